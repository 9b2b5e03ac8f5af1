#include "component/QMVWordloom.h"

#include <filesystem>

#include "document/editor/QMVLogEditor.h"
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
  if (!f) throw EQMVError("Do not know how to read this file.");
  if (!f->Read) throw EQMVError(u"Do not know how to read file type " + UString(f->Name) + u".");
  return *f;
}

const TQMVFileFormat& Writable(TQMVFileType AType) {
  const TQMVFileFormat* f = QMVFileFormat(AType);
  if (!f) throw EQMVError("Do not know how to write this file.");
  if (!f->Write) throw EQMVError(u"Do not know how to write file type " + UString(f->Name) + u".");
  return *f;
}

}  // namespace

TWordloom::TWordloom() : FErrors(std::make_unique<TQMVErrorManager>()) {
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

std::unique_ptr<TQMVLogDocEditor> TWordloom::NewDocument() const {
  auto doc = std::make_unique<TQMVLogDocEditor>(aldtMain, FErrors.get(), nullptr);
  doc->SEP()->Assign(*FEditor->SEP());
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
  std::unique_ptr<TQMVLogDocEditor> doc = NewDocument();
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
  if (std::filesystem::is_directory(path, ec)) throw EQMVError(path + " is a directory");
  TFileStream stream(path, TFileMode::fmOpenRead);
  Load(stream, type, AFilename);
  FFilename = AFilename;
}

void TWordloom::SaveToStream(TStream& AStream, TQMVFileType AFiletype) {
  Writable(AFiletype).Write(*FEditor, AStream, TQMVWriteOptions{FPassword, UString()});
}

void TWordloom::SaveToFile(const UString& AFilename) {
  CheckName(AFilename);
  const TQMVFileType type = GetFiletype(AFilename);
  const TQMVFileFormat& f = Writable(type);
  if (type == aftTXT) {
    // Text is written in order, paragraph by paragraph, straight into the
    // file beside the target, which then replaces it.
    TQMVOutputFile file(ToUtf8(AFilename));
    f.Write(*FEditor, file, TQMVWriteOptions{FPassword, AFilename});
    file.Commit();
  } else {
    // Other writers may seek back over what they wrote, so the file is made
    // in memory and then written whole beside the target and renamed over it.
    TMemoryStream bytes;
    f.Write(*FEditor, bytes, TQMVWriteOptions{FPassword, AFilename});
    QMVWriteFileAtomically(ToUtf8(AFilename), bytes.Bytes());
  }
  FFilename = AFilename;
}

int TWordloom::SaveToStreamPDF(TStream& AStream, bool APDFA, const UString& AOpenPassword,
                               const UString& APermissionsPassword, TQMVPdfEncryptionPermissions APermissions) {
  TQMVWritePDF pdf(APDFA, AOpenPassword, APermissionsPassword, APermissions);
  pdf.SetDocument(FEditor.get());
  pdf.SaveToStream(AStream);
  return pdf.PageCount();
}

int TWordloom::SaveToFilePDF(const UString& AFilename, bool APDFA, const UString& AOpenPassword,
                             const UString& APermissionsPassword, TQMVPdfEncryptionPermissions APermissions) {
  TQMVWritePDF pdf(APDFA, AOpenPassword, APermissionsPassword, APermissions);
  pdf.SetDocument(FEditor.get());
  pdf.SaveToFile(ToUtf8(AFilename));
  return pdf.PageCount();
}

}  // namespace qmv
