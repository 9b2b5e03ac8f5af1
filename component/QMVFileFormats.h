#pragma once
// The file formats the document components read and write, in one table:
// a row per TQMVFileType with its name, its reader and its writer, and the
// extensions that name it. A new reader or writer plugs in by filling its
// row (QMVFileFormats.cpp); the components never dispatch on a type
// themselves.

#include <functional>
#include <vector>

#include "foundation/QMVDefs.h"
#include "platform/io/QMVStream.h"
#include "platform/text/QMVString.h"

namespace qmv {

class TQMVOutputFileSet;

class TQMVLogDocEditor;

struct TQMVReadOptions {
  // Asked for the password of a protected document; false when the user
  // has none to give. Empty: protected documents cannot be opened.
  std::function<bool(UString& APassword)> Password;
  // The file the stream reads ("" for a stream): a page finds its pictures
  // and style sheets beside it.
  UString FileName;
};

struct TQMVWriteOptions {
  // Not empty: a DOCX package is written password-protected (Standard
  // encryption in a compound file). Other formats have no password.
  UString Password;
  // The file being written ("" for a stream): a page's pictures go beside it.
  UString FileName;
  // The set the file is written in: files that belong with it (a page's
  // pictures) join it, so they appear together or not at all.
  TQMVOutputFileSet* Files = nullptr;
};

// Reads AStream (from its position) into ADoc, a new document of the
// component that holds the built-in default styles. Raises EQMVError on
// unreadable input.
using TQMVFormatReader = void (*)(TQMVLogDocEditor& ADoc, TStream& AStream, const TQMVReadOptions& AOptions);
// Writes ADoc to AStream at its position.
using TQMVFormatWriter = void (*)(TQMVLogDocEditor& ADoc, TStream& AStream, const TQMVWriteOptions& AOptions);

struct TQMVFileFormat {
  TQMVFileType Type;
  const char16_t* Name;  // "DOCX", for messages and listings
  TQMVFormatReader Read;  // null: the format is not read
  TQMVFormatWriter Write;  // null: the format is not written
};

#ifdef WORDLOOM_FMX
// What this library, built without protected packages, says of one.
inline constexpr const char16_t* QMVProtectedRefusal =
    u"Password-protected documents are not supported by this library.";
#endif

// The row of AType; null for aftUnknown.
const TQMVFileFormat* QMVFileFormat(TQMVFileType AType);
// Every row of the table, in its order (DOCX first).
std::vector<const TQMVFileFormat*> QMVFileFormats();
// The extensions that name AType, without the full stop ("docx", "docm").
std::vector<UString> QMVFileExtensions(TQMVFileType AType);
// The type an extension names (with or without the full stop, any case);
// aftUnknown for any other, also for none.
TQMVFileType QMVFileTypeOfExtension(UStringView AExt);
// The type of a file name by its extension (from the last full stop of the
// last path element on).
TQMVFileType QMVFileTypeOfName(UStringView AFilename);
// The type AStream's bytes (from its position, which is kept) show: a ZIP
// package with a word-processing part is DOCX, one with an OpenDocument
// text mimetype ODT; a compound file with an encrypted package is DOCX,
// any other DOC; "{\rtf" is RTF; markup that opens an HTML page is HTML;
// anything else is text. aftUnknown for a package of neither kind.
TQMVFileType QMVFileTypeOfContent(TStream& AStream);
// The type of a format name as a user gives it ("docx", "TXT", "text",
// "htm"); aftUnknown when none.
TQMVFileType QMVFileTypeOfFormatName(UStringView AName);

}  // namespace qmv
