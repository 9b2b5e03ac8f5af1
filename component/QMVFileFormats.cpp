#include "component/QMVFileFormats.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "document/editor/QMVImportDoc.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogParas.h"
#ifndef WORDLOOM_FMX
#include "formats/crypto/QMVEncryption.h"
#include "formats/doc/QMVReadDOC.h"
#include "pdf/QMVWritePDF.h"
#endif
#include "formats/docx/QMVReadDOCX.h"
#include "formats/docx/QMVWriteDOCX.h"
#include "formats/html/QMVReadHTML.h"
#include "formats/html/QMVWriteHTML.h"
#include "formats/odt/QMVReadODT.h"
#include "formats/rtf/QMVReadRTF.h"
#include "formats/rtf/QMVWriteRTF.h"
#include "foundation/QMVDefTables.h"
#include "package/XLSZipArchive.h"
#include "platform/QMVError.h"
#include "platform/io/QMVCompoundFile.h"

namespace qmv {

namespace {

void ReadDocx(TQMVLogDocEditor& ADoc, TStream& AStream, const TQMVReadOptions& AOptions) {
  // A password-protected package is a compound file around the encrypted
  // package: the container decrypts it with the password asked for.
  const int64_t at = AStream.Position();
  const bool sealed = FileTypeFromMagic(AStream) == xkftCompound;
  AStream.SetPosition(at);
#ifdef WORDLOOM_FMX
  // This library is built without protected packages.
  (void)AOptions;
  if (sealed) throw EQMVError(ekFormat, QMVProtectedRefusal);
#else
  if (sealed) {
    TXLSEncryption crypt;
    if (AOptions.Password)
      crypt.SetOnPassword([&](void*, UString& APassword) {
        if (!AOptions.Password(APassword)) APassword.clear();
      });
    crypt.LoadFromStream(AStream);
    const TXLSCryptoResult result = crypt.CryptoResult();
    if (result != xcrOk)
      throw EQMVError(result == xcrMissingPassword || result == xcrWrongPassword ? ekPassword : ekFormat,
                      TXLSEncryption::ResultMessage(result));
    TQMVReadDOCX(&ADoc).LoadFromStream(crypt.OutStream());
    return;
  }
#endif
  TQMVReadDOCX(&ADoc).LoadFromStream(AStream);
}

#ifndef WORDLOOM_FMX
void ReadDoc(TQMVLogDocEditor& ADoc, TStream& AStream, const TQMVReadOptions& AOptions) {
  TQMVReadDOC reader(&ADoc);
  reader.SetFileName(AOptions.FileName);  // named in the messages
  reader.LoadFromStream(AStream, false);
}
#endif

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
#ifdef WORDLOOM_FMX
  throw EQMVError(ekFormat, QMVProtectedRefusal);
#else
  // With a password the package is made in memory and the container
  // writes it encrypted, wrapped in a compound file.
  TMemoryStream package;
  TQMVWriteDOCX(&ADoc).SaveToStream(package);
  package.SetPosition(0);
  TXLSEncryption crypt;
  crypt.SetInStream(&package);
  crypt.SetPassword(AOptions.Password);
  if (!crypt.SaveToStream(AStream)) throw EQMVError(TXLSEncryption::ResultMessage(xcrUnknown));
#endif
}

void WriteRtf(TQMVLogDocEditor& ADoc, TStream& AStream, const TQMVWriteOptions&) { QMVWriteRtfStream(ADoc, AStream, nullptr); }

#ifndef WORDLOOM_FMX
void WritePdf(TQMVLogDocEditor& ADoc, TStream& AStream, const TQMVWriteOptions&) {
  TQMVWritePDF pdf;
  pdf.SetDocument(&ADoc);
  pdf.SaveToStream(AStream);
}
#endif

// UTF-8 with LF line ends, so nothing is lost; converted in chunks, so a
// large document's text is not held a second time as UTF-8.
void WriteText(TQMVLogDocEditor& ADoc, TStream& AStream, const TQMVWriteOptions&) {
  // Item by item, so a large document is never held a second time as one
  // text; line ends are LF (the CR of the file text's CR LF is dropped).
  const TQMVLogParas& paras = ADoc.Paras();
  std::string out;
  constexpr size_t kChunk = size_t{1} << 16;
  for (int i = 0; i < paras.Count(); ++i) {
    // Appended in spans between CRs: a byte at a time was a third of writing.
    const std::string text = ToUtf8(paras.FileTextOf(i));
    std::string_view rest = text;
    for (size_t cr; (cr = rest.find('\r')) != std::string_view::npos; rest.remove_prefix(cr + 1))
      out.append(rest.substr(0, cr));
    out.append(rest);
    if (out.size() >= kChunk || i + 1 == paras.Count()) {
      AStream.WriteBuffer(out.data(), static_cast<int64_t>(out.size()));
      out.clear();
    }
  }
}

// Readers and writers the other formats bring fill their rows here.
const TQMVFileFormat kFormats[] = {
    {aftDOCX, u"DOCX", ReadDocx, WriteDocx},
#ifdef WORDLOOM_FMX
    // Named, so a DOC file is refused as such rather than as unknown.
    {aftDOC, u"DOC", nullptr, nullptr},
#else
    {aftDOC, u"DOC", ReadDoc, nullptr},
#endif
    {aftRTF, u"RTF", ReadRtf, WriteRtf},
    {aftHTML, u"HTML", ReadHtml, WriteHtml},
#ifdef WORDLOOM_FMX
    {aftPDF, u"PDF", nullptr, nullptr},
#else
    {aftPDF, u"PDF", nullptr, WritePdf},
#endif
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

std::vector<const TQMVFileFormat*> QMVFileFormats() {
  std::vector<const TQMVFileFormat*> all;
  for (const auto& f : kFormats) all.push_back(&f);
  return all;
}

std::vector<UString> QMVFileExtensions(TQMVFileType AType) {
  std::vector<UString> all;
  for (const auto& e : kExtensions)
    if (e.Type == AType) all.emplace_back(e.Ext);
  return all;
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

TQMVFileType QMVFileTypeOfContent(TStream& AStream) {
  const int64_t at = AStream.Position();
  struct Restore {
    TStream& s;
    int64_t at;
    ~Restore() { s.SetPosition(at); }
  } restore{AStream, at};
  // The first bytes tell the container; only a container's directory is
  // read beyond them, so a large text is not read twice.
  std::string head(1024, '\0');
  head.resize(static_cast<size_t>(std::max<int64_t>(0, AStream.Read(head.data(), static_cast<int64_t>(head.size())))));
  AStream.SetPosition(at);
  if (TQMVCompoundFile::IsCompoundFile(head)) {
    const int64_t n = AStream.Size() - at;
    if (n > QMVCompoundMaxBytes) throw EQMVError(ekLimit, u"Document is too large");
    std::string bytes(static_cast<size_t>(std::max<int64_t>(n, 0)), '\0');
    if (n > 0) AStream.ReadBuffer(bytes.data(), n);
    return TQMVCompoundFile(std::move(bytes)).HasStream(u"EncryptionInfo") ? aftDOCX : aftDOC;
  }
  if (head.rfind("PK\x03\x04", 0) == 0) {
    TXLSZipArchive zip;
    zip.OpenRead(AStream);
    if (zip.Find(u"word/document.xml") >= 0 || zip.Find(u"[Content_Types].xml") >= 0) return aftDOCX;
    const int mime = zip.Find(u"mimetype");
    if (mime >= 0 && zip.Find(u"content.xml") >= 0) {
      TXLSZipFile& entry = zip.GetItems(mime);
      entry.OpenRead();
      std::string type(64, '\0');
      type.resize(static_cast<size_t>(std::max<int64_t>(0, entry.Read(type.data(), 64))));
      if (type.rfind("application/vnd.oasis.opendocument.text", 0) == 0) return aftODT;
    }
    return aftUnknown;
  }
  if (head.rfind("{\\rtf", 0) == 0) return aftRTF;
  // Markup: past a byte-order mark and blanks, a page opens with a tag, a
  // declaration or a comment and names html, head or body early on.
  size_t i = head.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  while (i < head.size() && (head[i] == ' ' || head[i] == '\t' || head[i] == '\r' || head[i] == '\n')) ++i;
  if (i < head.size() && head[i] == '<') {
    std::string lower = head.substr(i);
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const char* tag : {"<!doctype html", "<html", "<head", "<body"})
      if (lower.find(tag) != std::string::npos) return aftHTML;
  }
  return aftTXT;
}

TQMVFileType QMVFileTypeOfFormatName(UStringView AName) {
  if (LowerCase(UString(AName)) == u"text") return aftTXT;
  return QMVFileTypeOfExtension(AName);
}

}  // namespace qmv
