#pragma once
// What the binding fuzz targets do with a part: read it into its bound tree
// (bytes that do not bind may only fail with EQMVError), write the tree, and
// read what was written once more, which must not fail.
#include <string>

#include "platform/QMVError.h"
#include "platform/io/QMVStream.h"

// The bytes a bound tree of TDoc writes after reading Bytes.
template <typename TDoc>
std::string BindRewrite(const std::string& bytes) {
  TDoc doc;
  qmv::TMemoryStream in(bytes);
  try {
    doc.LoadFromStream(in);
  } catch (const qmv::EQMVError&) {
  }
  qmv::TMemoryStream out;
  doc.SaveToStream(out);
  return out.Bytes();
}

template <typename TDoc>
void BindRoundTrip(const std::string& bytes) {
  TDoc again;
  qmv::TMemoryStream back(BindRewrite<TDoc>(bytes));
  again.LoadFromStream(back);
}
