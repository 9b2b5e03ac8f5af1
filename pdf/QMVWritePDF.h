#pragma once
// TQMVWritePDF: a paginated document as one PDF file. It lays nothing out
// and paints nothing itself: the print engine paginates the document for the
// PDF drawing surface and paints each laid-out page onto a PDF page of that
// page's own section size (as `wordloom render` paints each page on its own
// surface), with the section margins unchanged, so the PDF shows what the
// screen and the PNG renders show. Bookmarks become named destinations (and
// outline entries, unless hidden), so internal links jump to them.
//
// The export announces new pages to a printer of its own and leaves the
// process's printer (G_QMVPrinter) alone, so exports run side by side on
// threads, each with its own document. One component serves one export:
// created, given a document, saved, freed.

#include <functional>
#include <memory>
#include <string>

#include "document/editor/QMVLogEditor.h"
#include "foundation/QMVFramework.h"
#include "pdf/objects/PdfEncryption.h"
#include "platform/io/QMVStream.h"

namespace qmv {

class TPdfDocument;
class TPdfCanvas;
class TQMVGDIPDF;
class TQMVPrintDoc;
class TQMVGDI;
class TQMVSEP;

// A set of TPdfEncryptionPermission bits.
using TQMVPdfEncryptionPermissions = TPdfEncryptionPermissions;
enum TQMVPdfEncryptionPermission {
  aepPrinting,
  aepGeneralEditing,
  aepContentCopy,
  aepAuthoringComment,
  aepFillingForms,
  aepContentExtraction,
  aepDocumentAssembly,
  aepPrintingHighResolution
};

// The export's own printer: it only reports new pages.
class TQMVPrinterPDF : public TQMVPrinter {
 public:
  int32_t GetPageHeight() override { return 0; }
  int32_t GetPageNumber() override { return 0; }
  int32_t GetPageWidth() override { return 0; }
  bool GetPortrait() override { return true; }
  UString GetTitle() override { return UString(); }
  void SetPageHeight(int32_t) override {}
  void SetPageNumber(int32_t) override {}
  void SetPageWidth(int32_t) override {}
  void SetPortrait(bool) override {}
  void SetTitle(const UString&) override {}
  void Abort() override {}
  void BeginDoc() override {}
  void EndDoc() override {}
  void NewPage(TQMVSEP* ASEP) override;
  void Refresh() override {}
  bool Aborted() override { return false; }
  int32_t Copies() override { return 0; }
  int32_t _Count() override { return 0; }
  const TStringList& Fonts() override;
  bool Printing() override { return true; }
  void* Handle() override { return nullptr; }
};

class TQMVWritePDF {
 public:
  // Plain PDF 1.3, no encryption.
  TQMVWritePDF();
  // PDF/A-1b when APDFA1; 128-bit RC4 when either password is given (an
  // empty owner password becomes a random one). PDF/A-1 with a password
  // raises "PDF/A-1 not allowed when encryption is enabled".
  TQMVWritePDF(bool APDFA1, UStringView AUserPassword, UStringView AOwnerPassword,
               TQMVPdfEncryptionPermissions APermissions);
  ~TQMVWritePDF();
  TQMVWritePDF(const TQMVWritePDF&) = delete;
  TQMVWritePDF& operator=(const TQMVWritePDF&) = delete;

  TQMVLogDocEditor* Document() const { return FDoc; }
  void SetDocument(TQMVLogDocEditor* ADoc) { FDoc = ADoc; }

  // Writes beside FileName and renames into place; raises on failure and
  // leaves no partial file.
  void SaveToFile(const std::string& FileName);
  // The whole PDF at AStream's position. Raises EQMVError without a document.
  void SaveToStream(TStream& AStream);

  // Tagged output: a structure tree of the document's headings and
  // paragraphs, headers and footers as artifacts (off by default).
  bool Tagged() const { return FTagged; }
  void SetTagged(bool V) { FTagged = V; }
  // PDF/UA-1: tagged, marked in the XMP metadata, with a title (the one
  // given here, else the document's; SaveToStream raises EQMVError with
  // neither).
  bool PdfUA() const { return FPdfUA; }
  void SetPdfUA(bool V) { FPdfUA = V; }
  // The title of the PDF over the document's own (empty: the document's).
  void SetTitle(const UString& ATitle) { FTitle = ATitle; }

  // The number of pages of the last export.
  int PageCount() const { return FPageCount; }
  // Told the pages written and the pages laid out: (0, n) once the document
  // is laid out, then after each page.
  std::function<void(int ADone, int ATotal)> OnPageWritten;

  // Page by page, for a print target that paints the pages itself: the
  // surface they are painted on (in PDF units, 72 a inch), a new PDF page
  // of a section's page size (its size in AWidth x AHeight), and the
  // finished PDF with the document information of Document() when set.
  TQMVGDI& Surface();
  // ATurned: the page is shown turned a quarter clockwise (its sheet in
  // the other orientation).
  void AddSheet(const TQMVSEP& ASEP, int32_t& AWidth, int32_t& AHeight, bool ATurned = false);
  void FinishSheets(TStream& AStream);
  TPdfDocument* PDF() const { return FPDF.get(); }

 private:
  void Init(TPdfEncryption* AEncryption, bool APDFA1);
  void SaveInfo();
  void NewPage();
  void StartPage(int AIndex);
  void SaveBookmarks();

  TQMVLogDocEditor* FDoc = nullptr;
  std::unique_ptr<TPdfDocument> FPDF;
  TPdfCanvas* FCanvas = nullptr;
  std::unique_ptr<TQMVGDIPDF> FGDI;
  int FCurrPage = 0;
  int FPageCount = 0;
  bool FTagged = false;
  bool FPdfUA = false;
  UString FTitle;
  std::unique_ptr<TQMVPrinterPDF> FPrinter;
  std::unique_ptr<TQMVPrintDoc> FQMVPrint;
};

}  // namespace qmv
