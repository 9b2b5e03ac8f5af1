#include "component/QMVWordloom.h"

#include <cerrno>
#include <filesystem>

#include "document/editor/QMVLogEditor.h"
#include "foundation/QMVFramework.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "foundation/props/QMVSectionProps.h"
#include "platform/crypto/QMVCrypto.h"
#include "platform/QMVError.h"
#include "platform/io/QMVOutputFile.h"
#include "component/QMVDefaultStyles.h"
#include "component/QMVFileFormats.h"

namespace qmv {

namespace {

void CheckName(const UString& AFilename) {
  if (AFilename.empty()) throw EQMVError("Filename is missing");
}

const TQMVFileFormat& Readable(TQMVFileType AType) {
  const TQMVFileFormat* f = QMVFileFormat(AType);
  if (!f) throw EQMVError(ekFormat, "Do not know how to read this file.");
  if (!f->Read) throw EQMVError(ekFormat, u"Do not know how to read file type " + UString(f->Name) + u".");
  return *f;
}

const TQMVFileFormat& Writable(TQMVFileType AType, [[maybe_unused]] const UString& APassword) {
  const TQMVFileFormat* f = QMVFileFormat(AType);
  if (!f) throw EQMVError("Do not know how to write this file.");
  if (!f->Write) throw EQMVError(u"Do not know how to write file type " + UString(f->Name) + u".");
#ifdef WORDLOOM_FMX
  if (AType == aftDOCX && !APassword.empty()) throw EQMVError(ekFormat, QMVProtectedRefusal);
#endif
  return *f;
}

}  // namespace

TWordloom::TWordloom() : FErrors(std::make_unique<TQMVErrorManager>()) {
  // A host that installed no platform classes of its own gets the Linux ones,
  // so a document with pictures loads without any start-up call.
  QMVStartLinuxPlatform();
  FEditor = std::make_unique<TQMVLogDocEditor>(aldtMain, FErrors.get(), nullptr);
  FEditor->Paras().SetPlainText(u"");
  QMVLoadDefaultStyles(*FEditor);
}

TWordloom::~TWordloom() {
  Clear();
  SetPassword(u"");
}

void TWordloom::SetPassword(const UString& AValue) {
  QMVCleanse(FPassword.data(), FPassword.size() * sizeof(char16_t));
  FPassword = AValue;
}

void TWordloom::Clear() {
  FErrors->Clear();
  FEditor->Clear();
}

std::unique_ptr<TQMVLogDocEditor> TWordloom::NewDocument(TQMVFileType AFiletype) const {
  auto doc = std::make_unique<TQMVLogDocEditor>(aldtMain, FErrors.get(), nullptr);
  // Plain text states no page: it keeps the page set up before. Every other
  // format states its own, and what it leaves out takes the format's
  // defaults, as in a new component, never the previous document's.
  if (AFiletype == aftTXT) doc->SEP()->Assign(*FEditor->SEP());
  doc->SetAuthor(FEditor->Author());
  doc->SetInitials(FEditor->Initials());
  QMVLoadDefaultStyles(*doc);
  return doc;
}

TQMVFileType TWordloom::GetFiletype(const UString& AFilename) { return QMVFileTypeOfName(AFilename); }

void TWordloom::LoadFromStream(TStream& AStream, TQMVFileType AFiletype) { Load(AStream, AFiletype, UString()); }

void TWordloom::Load(TStream& AStream, TQMVFileType AFiletype, const UString& AFileName) {
  FErrors->Clear();
  const TQMVFileFormat& f = Readable(AFiletype);
  std::unique_ptr<TQMVLogDocEditor> doc = NewDocument(AFiletype);
  TQMVReadOptions options;
  options.Password = OnPassword;
  options.FileName = AFileName;
  f.Read(*doc, AStream, options);
  FEditor.swap(doc);
  FFilename.clear();
}

void TWordloom::LoadFromFile(const UString& AFilename) {
  CheckName(AFilename);
  const TQMVFileType type = GetFiletype(AFilename);
  Readable(type);
  const std::string path = ToUtf8(AFilename);
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) throw EQMVError(ekFile, path + " is a directory", EISDIR);
  TFileStream stream(path, TFileMode::fmOpenRead);
  Load(stream, type, AFilename);
  FFilename = AFilename;
}

void TWordloom::SaveToOutput(TQMVOutputFileSet& AFiles, TQMVOutputFile& AFile, TQMVFileType AFiletype) {
  const TQMVFileFormat& f = Writable(AFiletype, FPassword);
  const TQMVWriteOptions options{FPassword, U8(AFile.Target()), &AFiles};
  if (AFiletype == aftTXT) {
    // Text is written in order, paragraph by paragraph, straight into the file.
    f.Write(*FEditor, AFile, options);
  } else {
    // Other writers may seek back over what they wrote: made in memory first.
    TMemoryStream bytes;
    f.Write(*FEditor, bytes, options);
    AFile.Append(bytes.Bytes());
  }
}

void TWordloom::SaveToStream(TStream& AStream, TQMVFileType AFiletype) {
  Writable(AFiletype, FPassword).Write(*FEditor, AStream, TQMVWriteOptions{FPassword, UString()});
}

void TWordloom::SaveToFile(const UString& AFilename) {
  CheckName(AFilename);
  const TQMVFileType type = GetFiletype(AFilename);
  Writable(type, FPassword);  // nothing is created for a type that is not written
  // The file (and what belongs with it, as a page's pictures) is written
  // beside the target and replaces it once complete.
  TQMVOutputFileSet files;
  SaveToOutput(files, files.Add(ToUtf8(AFilename)), type);
  files.Commit();
  FFilename = AFilename;
}

#ifndef WORDLOOM_FMX
int TWordloom::SaveToStreamPDF(TStream& AStream, bool APDFA, const UString& AOpenPassword,
                               const UString& APermissionsPassword, TQMVPdfEncryptionPermissions APermissions,
                               bool ATagged, bool APdfUA, const UString& ATitle) {
  TQMVWritePDF pdf(APDFA, AOpenPassword, APermissionsPassword, APermissions);
  pdf.SetTagged(ATagged);
  pdf.SetPdfUA(APdfUA);
  pdf.SetTitle(ATitle);
  pdf.SetDocument(FEditor.get());
  pdf.OnPageWritten = OnPdfPage;
  pdf.SaveToStream(AStream);
  return pdf.PageCount();
}

int TWordloom::SaveToFilePDF(const UString& AFilename, bool APDFA, const UString& AOpenPassword,
                             const UString& APermissionsPassword, TQMVPdfEncryptionPermissions APermissions,
                             bool ATagged, bool APdfUA, const UString& ATitle) {
  TQMVWritePDF pdf(APDFA, AOpenPassword, APermissionsPassword, APermissions);
  pdf.SetTagged(ATagged);
  pdf.SetPdfUA(APdfUA);
  pdf.SetTitle(ATitle);
  pdf.SetDocument(FEditor.get());
  pdf.OnPageWritten = OnPdfPage;
  pdf.SaveToFile(ToUtf8(AFilename));
  return pdf.PageCount();
}
#endif

}  // namespace qmv
