#pragma once
// What a file given to the tool holds, told by its content rather than its
// name: the component chooses a reader by extension, the tool looks first,
// so a misnamed file is read as what it is (with a warning) and a file no
// reader takes gets a message that says what it is.

#include <string>

#include "component/QMVWordloom.h"

namespace wordloom {

enum class TContentKind {
  Readable,      // Type names the reader for it
  Empty,         // no bytes at all
  Unknown,       // none of the formats below
  WordML,        // Word 2003 XML
  WordPerfect,
  OldWord,       // Word 2.0, 6.0 or 95 (What says which)
  EncryptedDoc,  // a Word 97-2003 document with a password
};

struct TContent {
  TContentKind Kind = TContentKind::Unknown;
  qmv::TQMVFileType Type = qmv::aftUnknown;  // for Readable
  std::string What;  // "Word 6.0/95" for OldWord
};

// The content of the regular file APath, looked at from its first bytes
// (and for a ZIP or compound file, its directory). AByName is the type its
// extension gives; text is what a file is when nothing else fits and its
// name says text or HTML. Raises nothing: a file that cannot be read is
// left to the load to report.
TContent DetectContent(const std::string& APath, qmv::TQMVFileType AByName);

// The name of a format in messages: "DOCX", "RTF", ...
std::string TypeName(qmv::TQMVFileType AType);

}  // namespace wordloom
