#pragma once
// TWordloom: the non-visual document component. It owns one main document
// and the error manager its readers report to, loads a file or stream of
// any format of the format table (component/QMVFileFormats.h) into it and saves
// it in any format the table writes, PDF included. TWordloomVcl is the
// same component under its palette name.
//
// Design:
// - A load reads into a new document and takes it only when the reader
//   succeeded, so a failed load keeps the document (and the file name) the
//   host had. The new document starts as a reset one: the built-in default
//   styles and, for plain text only, the previous section properties (page
//   size and margins); a file of any other format gets the page it states,
//   as in a new component. Editor() therefore changes with every successful
//   load.
// - Threads: a component, its document and its editor belong to one thread
//   at a time; components on different threads load, lay out, paint and
//   save side by side.
// - Types come from extensions; an unknown extension, or a type without a
//   reader or writer, is refused before any file is opened or created.
// - Files are saved beside their target and renamed over it.

#include <functional>
#include <memory>

#include "foundation/QMVDefs.h"
#include "foundation/QMVErrors.h"
#ifndef WORDLOOM_FMX
#include "pdf/QMVWritePDF.h"
#endif
#include "platform/io/QMVStream.h"
#include "platform/text/QMVString.h"

namespace qmv {

class TQMVLogDocEditor;
class TQMVOutputFile;
class TQMVOutputFileSet;

class TWordloom {
 public:
  // The error manager and a document of one empty paragraph with the
  // built-in default styles. The first one made in a process whose host set
  // no class factory installs the Linux platform classes (pictures, timers).
  TWordloom();
  virtual ~TWordloom();
  TWordloom(const TWordloom&) = delete;
  TWordloom& operator=(const TWordloom&) = delete;

  TQMVLogDocEditor* Editor() const { return FEditor.get(); }
  TQMVErrorManager& Errors() const { return *FErrors; }
  // The last file loaded or saved by name; emptied by LoadFromStream.
  const UString& Filename() const { return FFilename; }
  // Always the version of this code; a written value is ignored.
  UString ComponentVersion() const { return u"2.00.53"; }
  void SetComponentVersion(const UString&) {}

  // Asked for a password when a protected document is opened (see
  // TQMVReadOptions); empty: such documents cannot be opened.
  std::function<bool(UString& APassword)> OnPassword;
  // Told the pages of a PDF export as they are written (TQMVWritePDF::OnPageWritten).
  std::function<void(int ADone, int ATotal)> OnPdfPage;

  // The password DOCX saves are protected with (Standard encryption);
  // empty: DOCX is written plain. It stays set over loads and saves until
  // it is cleared, and is wiped from memory when replaced.
  const UString& Password() const { return FPassword; }
  void SetPassword(const UString& AValue);

  // Empties the error list and the document.
  void Clear();
  // Raises "Filename is missing" for an empty name, "Do not know how to
  // read this file." for an unknown extension and the reader's errors.
  void LoadFromFile(const UString& AFilename);
  // Reads AStream from its position as AFiletype.
  void LoadFromStream(TStream& AStream, TQMVFileType AFiletype);
  // As LoadFromFile; nothing is created when the type cannot be written.
  void SaveToFile(const UString& AFilename);
  void SaveToStream(TStream& AStream, TQMVFileType AFiletype);
  // Writes the document as AFiletype into AFile, one file of AFiles (made
  // by the caller, who commits it): what belongs with the file, as an HTML
  // page's picture folder, joins the set. SaveToFile is this and a commit.
  void SaveToOutput(TQMVOutputFileSet& AFiles, TQMVOutputFile& AFile, TQMVFileType AFiletype);
#ifndef WORDLOOM_FMX
  // PDF with export settings (PDF/A-1, passwords, permissions, tagged
  // structure, PDF/UA-1 with a title over the document's own); returns the
  // number of pages written. Filename does not change. PDF/UA without any
  // title raises EQMVError.
  int SaveToFilePDF(const UString& AFilename, bool APDFA, const UString& AOpenPassword,
                    const UString& APermissionsPassword, TQMVPdfEncryptionPermissions APermissions,
                    bool ATagged = false, bool APdfUA = false, const UString& ATitle = UString());
  int SaveToStreamPDF(TStream& AStream, bool APDFA, const UString& AOpenPassword,
                      const UString& APermissionsPassword, TQMVPdfEncryptionPermissions APermissions,
                      bool ATagged = false, bool APdfUA = false, const UString& ATitle = UString());
#endif

  // The type a file name's extension gives (case-insensitive); aftUnknown
  // for an unknown extension or none.
  static TQMVFileType GetFiletype(const UString& AFilename);

 private:
  std::unique_ptr<TQMVLogDocEditor> NewDocument(TQMVFileType AFiletype) const;
  // AFileName: the file AStream reads, for what a format finds beside it.
  void Load(TStream& AStream, TQMVFileType AFiletype, const UString& AFileName);

  std::unique_ptr<TQMVErrorManager> FErrors;
  std::unique_ptr<TQMVLogDocEditor> FEditor;
  UString FFilename;
  UString FPassword;
};

#ifdef WORDLOOM_FMX
// The component of libwordloom_fmx.so, built without PDF, DOC and protected
// packages: those are refused ("Do not know how to read file type DOC.")
// before any file is opened or created.
class TWordloomFmx : public TWordloom {};
#else
class TWordloomVcl : public TWordloom {};
#endif

}  // namespace qmv
