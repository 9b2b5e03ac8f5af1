// Loading and saving of the editor engine. Types come from the extension;
// readers and writers are the rows of the format table (component/), so the
// engine reads and writes what the document component does.
//
// A load reads into a new document and takes it only when the reader
// succeeded; the document, the undo log and the file name change only then.
// A document the host handed in is read into twice: once fresh, to prove the
// file loads, then into the host's own object.
#include <filesystem>

#include "component/QMVDefaultStyles.h"
#include "component/QMVFileFormats.h"
#include "document/commands/QMVCommands.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVCaretLogPhyPosition.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/props/QMVSectionProps.h"
#include "layout/flow/QMVCaretRow.h"
#include "layout/flow/QMVPaginate.h"
#include "layout/paint/QMVDocPaint.h"
#include "platform/QMVError.h"
#include "platform/io/QMVOutputFile.h"
#include "vcl/editor/QMVEditRecorder.h"
#include "vcl/editor/QMVEditor.h"
#include "vcl/editor/QMVGraphicClamp.h"

namespace qmv {

namespace {

UString UpperExt(const UString& AFilename) {
  const size_t slash = AFilename.find_last_of(u'/');
  const size_t dot = AFilename.find_last_of(u'.');
  if (dot == UString::npos || (slash != UString::npos && dot < slash)) return UString();
  UString ext = AFilename.substr(dot);
  for (char16_t& c : ext)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  return ext;
}

// The type of a name the engine reads; aftUnknown for any other.
TQMVFileType ReadType(const UString& AFilename) {
  const TQMVFileType t = QMVFileTypeOfName(AFilename);
  const TQMVFileFormat* f = QMVFileFormat(t);
  return f && f->Read ? t : aftUnknown;
}

// The type of a name the engine writes: ".DOCM" only reads.
TQMVFileType WriteType(const UString& AFilename) {
  if (UpperExt(AFilename) == u".DOCM") return aftUnknown;
  const TQMVFileType t = QMVFileTypeOfName(AFilename);
  const TQMVFileFormat* f = QMVFileFormat(t);
  return f && f->Write ? t : aftUnknown;
}

}  // namespace

std::unique_ptr<TQMVLogDocEditor> TQMVEditor::NewDocument() const {
  auto doc = std::make_unique<TQMVLogDocEditor>(aldtMain, FErrors, nullptr);
  doc->SEP()->Assign(*FMainDoc->SEP());
  doc->SetAuthor(FMainDoc->Author());
  doc->SetInitials(FMainDoc->Initials());
  QMVLoadDefaultStyles(*doc);
  return doc;
}

void TQMVEditor::ReadFile(TStream& AStream, TQMVFileType AType, const UString& AFileName) {
  const TQMVFileFormat* f = QMVFileFormat(AType);
  TQMVReadOptions options;
  options.FileName = AFileName;
  options.Password = [this](UString& APassword) {
    if (!FPassword.empty()) {
      APassword = FPassword;
      return true;
    }
    if (!OnPassword) return false;
    OnPassword(this, APassword);
    return !APassword.empty();
  };
  const int64_t start = AStream.Position();
  std::unique_ptr<TQMVLogDocEditor> doc = NewDocument();
  f->Read(*doc, AStream, options);
  // The file loads: the graphics deleted from the old document (and the
  // undo records that could bring them back) go before the document does.
  FRecorder->Reset(*FFocusDoc);
  FDeletedGraphics.clear();
  if (!FOwnedDoc) {
    // The host's object stays the host's: read it again now that the file
    // is known to load.
    AStream.SetPosition(start);
    FMainDoc->Clear();
    FMainDoc->SEP()->Assign(*doc->SEP());
    QMVLoadDefaultStyles(*FMainDoc);
    f->Read(*FMainDoc, AStream, options);
    doc.reset();
  }
  Reload(std::move(doc));
}

void TQMVEditor::Reload(std::unique_ptr<TQMVLogDocEditor> ADoc) {
  // The edited graphic belongs to the document that goes.
  ClearGrEditor();
  FCommands.clear();
  if (ADoc && FOwnedDoc) {
    // The view objects name the document: they are made again on the new one.
    FOwnedDoc.swap(ADoc);
    FMainDoc = FOwnedDoc.get();
    FFocusDoc = FMainDoc;
    FPaintDoc->SetDocument(FMainDoc);
    FPaginator = std::make_unique<TQMVPaginatorDoc>(FMainDoc, FGDI, &FPaintDoc->Area());
    FCaretRow = std::make_unique<TQMVCaretRowEditor>(FGDI, &FMainDoc->MasterCHP(), &FPaintDoc->Area());
    MakeResponders();
  }
  ApplyResolution();
  // What a file holds is made safe before any size is computed from it.
  QMVClampGraphics(FMainDoc->Paras());
  if (FMainDoc->Paras().Empty()) FMainDoc->Paras().SetPlainText(u"");
  FFocusDoc = nullptr;
  SetFocusDoc(FMainDoc);
  Clear();
  MarkSaved();
  FMainDoc->SetDirty(true);
  FMainDoc->SetRepaint(true);
  ADoc.reset();  // the old document goes after the views left it
}

void TQMVEditor::LoadFromFile(const UString& AFilename) {
  if (AFilename.empty()) throw EQMVError("Filename is missing");
  const TQMVFileType type = ReadType(AFilename);
  if (type == aftUnknown) throw EQMVError(u"Do not know how to read file type \"" + UpperExt(AFilename) + u"\"");
  const std::string path = ToUtf8(AFilename);
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) throw EQMVError(path + " is a directory");
  TFileStream stream(path, TFileMode::fmOpenRead);
  ReadFile(stream, type, AFilename);
  FMainDoc->DocumentProps()->SetFilename(AFilename);
  if (OnAfterRead) OnAfterRead(this);
  CalcArea();
  FScrollX = FScrollY = 0;
  FMainDoc->SetRepaint(true);
  UpdateUI();
  CaretPosChanged();
}

void TQMVEditor::LoadFromStream(TStream& AStream) {
  ReadFile(AStream, aftDOCX, UString());
  CalcArea();
  UpdateUI();
}

void TQMVEditor::LoadFromStreamRTF(TStream& AStream) {
  ReadFile(AStream, aftRTF, UString());
  CalcArea();
  UpdateUI();
}

void TQMVEditor::LoadFromStreamHTML(TStream& AStream) {
  ReadFile(AStream, aftHTML, UString());
  if (OnAfterRead) OnAfterRead(this);
  CalcArea();
  UpdateUI();
}

void TQMVEditor::LoadFromStrings(const TStringList& AStrings) {
  // The lines as a page in UTF-8, each ended by a line break.
  const std::string text = ToUtf8(AStrings.Text());
  TMemoryStream bytes;
  if (!text.empty()) bytes.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
  bytes.SetPosition(0);
  LoadFromStreamHTML(bytes);
}

void TQMVEditor::SaveToFile(const UString& AFilename, bool AExport) {
  if (AFilename.empty()) throw EQMVError("Filename is missing");
  const TQMVFileType type = WriteType(AFilename);
  if (type == aftUnknown) throw EQMVError(u"Do not know how to write file type \"" + UpperExt(AFilename) + u"\"");
  const TQMVFileFormat* f = QMVFileFormat(type);
  // Written beside the target and renamed over it: a failed save leaves
  // the old file whole.
  TMemoryStream bytes;
  f->Write(*FMainDoc, bytes, TQMVWriteOptions{FPassword, AFilename});
  QMVWriteFileAtomically(ToUtf8(AFilename), bytes.Bytes());
  if (!AExport) FMainDoc->DocumentProps()->SetFilename(AFilename);
  // A copy in another format (PDF, an export) leaves the document as unsaved as it was.
  if (!AExport && type != aftPDF) MarkSaved();
  if (type == aftPDF) UpdateUI();
}

void TQMVEditor::SaveToStream(TStream& AStream) {
  QMVFileFormat(aftDOCX)->Write(*FMainDoc, AStream, TQMVWriteOptions{FPassword, UString()});
}

void TQMVEditor::SaveToStreamRTF(TStream& AStream) {
  QMVFileFormat(aftRTF)->Write(*FMainDoc, AStream, TQMVWriteOptions{UString(), UString()});
}

void TQMVEditor::SaveToFilePDF(const UString& AFilename, bool APDFA, const UString& AOpenPassword,
                               const UString& APermissionsPassword, TQMVPdfEncryptionPermissions APermissions) {
  if (AFilename.empty()) throw EQMVError("Filename is missing");
  TQMVWritePDF pdf(APDFA, AOpenPassword, APermissionsPassword, APermissions);
  pdf.SetDocument(FMainDoc);
  pdf.SaveToFile(ToUtf8(AFilename));
  // The export laid the document out on its own surface.
  FMainDoc->SetDirty(true);
}

}  // namespace qmv
