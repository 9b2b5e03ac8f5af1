#pragma once
// What the binding fuzz targets do with a part: read it into its bound tree
// (bytes that do not bind may only fail with EQMVError), write the tree, and
// read what was written once more, which must not fail.
#include <string>

#include "platform/QMVError.h"
#include "platform/QMVStream.h"

template <typename TDoc>
void BindRoundTrip(const std::string& bytes) {
  TDoc doc;
  qmv::TMemoryStream in(bytes);
  try {
    doc.LoadFromStream(in);
  } catch (const qmv::EQMVError&) {
  }
  qmv::TMemoryStream out;
  doc.SaveToStream(out);
  TDoc again;
  qmv::TMemoryStream back(out.Bytes());
  again.LoadFromStream(back);
}
