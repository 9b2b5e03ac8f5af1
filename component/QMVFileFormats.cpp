#include "component/QMVFileFormats.h"

#include <algorithm>

#include "document/editor/QMVImportDoc.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogParas.h"
#include "formats/crypto/QMVEncryption.h"
#include "formats/doc/QMVReadDOC.h"
#include "formats/docx/QMVReadDOCX.h"
#include "formats/docx/QMVWriteDOCX.h"
#include "formats/html/QMVReadHTML.h"
#include "formats/html/QMVWriteHTML.h"
#include "formats/odt/QMVReadODT.h"
#include "formats/rtf/QMVReadRTF.h"
#include "formats/rtf/QMVWriteRTF.h"
#include "foundation/QMVDefTables.h"
#include "pdf/QMVWritePDF.h"
#include "platform/QMVError.h"

namespace qmv {

namespace {

void ReadDocx(TQMVLogDocEditor& ADoc, TStream& AStream, const TQMVReadOptions& AOptions) {
  // A password-protected package is a compound file around the encrypted
  // package: the container decrypts it with the password asked for.
  const int64_t at = AStream.Position();
  const bool sealed = FileTypeFromMagic(AStream) == xkftCompound;
  AStream.SetPosition(at);
  if (sealed) {
    TXLSEncryption crypt;
    if (AOptions.Password)
      crypt.SetOnPassword([&](void*, UString& APassword) {
        if (!AOptions.Password(APassword)) APassword.clear();
      });
    crypt.LoadFromStream(AStream);
    if (crypt.CryptoResult() != xcrOk) throw EQMVError(TXLSEncryption::ResultMessage(crypt.CryptoResult()));
    TQMVReadDOCX(&ADoc).LoadFromStream(crypt.OutStream());
    return;
  }
  TQMVReadDOCX(&ADoc).LoadFromStream(AStream);
}

void ReadDoc(TQMVLogDocEditor& ADoc, TStream& AStream, const TQMVReadOptions& AOptions) {
  TQMVReadDOC reader(&ADoc);
  reader.SetFileName(AOptions.FileName);  // named in the messages
  reader.LoadFromStream(AStream, false);
}

void ReadRtf(TQMVLogDocEditor& ADoc, TStream& AStream, const TQMVReadOptions&) {
  TQMVReadRTF(&ADoc).LoadFromStream(AStream, false);
}

// Plain text from the stream's position: byte-order marks and UTF-8 are
// recognised, anything else is Windows-1252. Text has no style sheet of
// its own, so the document keeps none.
void ReadText(TQMVLogDocEditor& ADoc, TStream& AStream, const TQMVReadOptions&) {
  ADoc.Clear();
  TQMVImportText(&ADoc).LoadFromStream(AStream, false);
}

void ReadHtml(TQMVLogDocEditor& ADoc, TStream& AStream, const TQMVReadOptions& AOptions) {
  TQMVReadHTML reader(&ADoc);
  reader.SetFilename(AOptions.FileName);  // pictures and style sheets beside the page, confined to its folder
  reader.LoadFromStream(AStream, false);
}

void ReadOdt(TQMVLogDocEditor& ADoc, TStream& AStream, const TQMVReadOptions&) {
  TQMVReadODT(&ADoc).LoadFromStream(AStream);
}

void WriteHtml(TQMVLogDocEditor& ADoc, TStream& AStream, const TQMVWriteOptions& AOptions) {
  TQMVWriteHTML writer(&ADoc);
  if (!AOptions.FileName.empty()) writer.SetPathsFor(AOptions.FileName);  // pictures into NAME_files beside the page
  writer.SetOutputFiles(AOptions.Files);
  writer.SaveToStream(AStream);
}

void WriteDocx(TQMVLogDocEditor& ADoc, TStream& AStream, const TQMVWriteOptions& AOptions) {
  if (AOptions.Password.empty()) {
    TQMVWriteDOCX(&ADoc).SaveToStream(AStream);
    return;
  }
  // With a password the package is made in memory and the container
  // writes it encrypted, wrapped in a compound file.
  TMemoryStream package;
  TQMVWriteDOCX(&ADoc).SaveToStream(package);
  package.SetPosition(0);
  TXLSEncryption crypt;
  crypt.SetInStream(&package);
  crypt.SetPassword(AOptions.Password);
  if (!crypt.SaveToStream(AStream)) throw EQMVError(TXLSEncryption::ResultMessage(xcrUnknown));
}

void WriteRtf(TQMVLogDocEditor& ADoc, TStream& AStream, const TQMVWriteOptions&) { QMVWriteRtfStream(ADoc, AStream, nullptr); }

void WritePdf(TQMVLogDocEditor& ADoc, TStream& AStream, const TQMVWriteOptions&) {
  TQMVWritePDF pdf;
  pdf.SetDocument(&ADoc);
  pdf.SaveToStream(AStream);
}

// UTF-8 with LF line ends, so nothing is lost; converted in chunks, so a
// large document's text is not held a second time as UTF-8.
void WriteText(TQMVLogDocEditor& ADoc, TStream& AStream, const TQMVWriteOptions&) {
  // Item by item, so a large document is never held a second time as one
  // text; line ends are LF (the CR of the file text's CR LF is dropped).
  const TQMVLogParas& paras = ADoc.Paras();
  std::string out;
  constexpr size_t kChunk = size_t{1} << 16;
  for (int i = 0; i < paras.Count(); ++i) {
    for (char c : ToUtf8(paras.Items(i)->FileText()))
      if (c != '\r') out += c;
    out += '\n';
    if (out.size() >= kChunk || i + 1 == paras.Count()) {
      AStream.WriteBuffer(out.data(), static_cast<int64_t>(out.size()));
      out.clear();
    }
  }
}

// Readers and writers the other formats bring fill their rows here.
const TQMVFileFormat kFormats[] = {
    {aftDOCX, u"DOCX", ReadDocx, WriteDocx},
    {aftDOC, u"DOC", ReadDoc, nullptr},
    {aftRTF, u"RTF", ReadRtf, WriteRtf},
    {aftHTML, u"HTML", ReadHtml, WriteHtml},
    {aftPDF, u"PDF", nullptr, WritePdf},
    {aftODT, u"ODT", ReadOdt, nullptr},
    {aftTXT, u"TXT", ReadText, WriteText},
};

struct TExtension {
  const char16_t* Ext;
  TQMVFileType Type;
};
// ".docm" is a DOCX package with macros; macros are never run.
const TExtension kExtensions[] = {{u"docx", aftDOCX}, {u"docm", aftDOCX}, {u"doc", aftDOC}, {u"rtf", aftRTF},
                                  {u"html", aftHTML}, {u"htm", aftHTML},  {u"pdf", aftPDF}, {u"odt", aftODT},
                                  {u"txt", aftTXT}};

}  // namespace

const TQMVFileFormat* QMVFileFormat(TQMVFileType AType) {
  for (const auto& f : kFormats)
    if (f.Type == AType) return &f;
  return nullptr;
}

TQMVFileType QMVFileTypeOfExtension(UStringView AExt) {
  if (!AExt.empty() && AExt[0] == u'.') AExt.remove_prefix(1);
  const UString lower = LowerCase(UString(AExt));
  for (const auto& e : kExtensions)
    if (lower == e.Ext) return e.Type;
  return aftUnknown;
}

TQMVFileType QMVFileTypeOfName(UStringView AFilename) {
  const size_t slash = AFilename.find_last_of(u'/');
  const UStringView base = slash == UStringView::npos ? AFilename : AFilename.substr(slash + 1);
  const size_t dot = base.find_last_of(u'.');
  if (dot == UStringView::npos) return aftUnknown;
  return QMVFileTypeOfExtension(base.substr(dot));
}

TQMVFileType QMVFileTypeOfFormatName(UStringView AName) {
  if (LowerCase(UString(AName)) == u"text") return aftTXT;
  return QMVFileTypeOfExtension(AName);
}

}  // namespace qmv
