#pragma once
// Reads an input file into a document by its format: DOCX by the reader of
// the format layer, RTF by its reader, anything else as plain text. Shared by convert, render
// and dump until the document component takes loading over.
#include <string>

#include "document/QMVImportDoc.h"
#include "document/QMVLogEditor.h"
#include "formats/doc/QMVReadDOC.h"
#include "formats/docx/QMVReadDOCX.h"
#include "formats/rtf/QMVReadRTF.h"

namespace wordloom {

// True for the formats LoadDocument reads ("docx", "txt", "text").
inline bool CanLoad(const std::string& AFormat) {
  return AFormat == "docx" || AFormat == "rtf" || AFormat == "doc" || AFormat == "txt" || AFormat == "text";
}

// Raises EQMVError when the file cannot be read.
inline void LoadDocument(qmv::TQMVLogDocEditor& ADoc, const std::string& AIn, const std::string& AFormat) {
  if (AFormat == "docx") {
    qmv::TQMVReadDOCX reader(&ADoc);
    reader.LoadFromFile(qmv::U8(AIn));
    return;
  }
  if (AFormat == "doc") {
    qmv::TQMVReadDOC reader(&ADoc);
    reader.LoadFromFile(qmv::U8(AIn));
    return;
  }
  if (AFormat == "rtf") {
    qmv::TQMVReadRTF reader(&ADoc);
    reader.LoadFromFile(qmv::U8(AIn));
    return;
  }
  qmv::TQMVImportText reader(&ADoc);
  reader.LoadFromFile(qmv::U8(AIn));
}

// The lower-cased extension of APath without the dot.
inline std::string ExtensionOf(const std::string& APath) {
  const size_t slash = APath.find_last_of('/');
  const size_t dot = APath.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string e = APath.substr(dot + 1);
  for (char& c : e) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return e;
}

}  // namespace wordloom
