#include "pdf/QMVWritePDF.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "document/paragraphs/QMVLogPara.h"
#include "document/positions/QMVLogSelection.h"
#include "document/positions/QMVPhyPage.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVMarkup.h"
#include "foundation/props/QMVSectionProps.h"
#include "layout/paint/QMVPrintDoc.h"
#include "pdf/canvas/PdfCanvas.h"
#include "pdf/objects/PdfDocument.h"
#include "pdf/canvas/PdfPage.h"
#include "pdf/objects/PdfWrite.h"
#include "pdf/QMVGDIPDF.h"
#include "platform/io/QMVOutputFile.h"
#include "platform/text/QMVStringList.h"

namespace qmv {

void TQMVPrinterPDF::NewPage(TQMVSEP* ASEP) {
  FSEP = ASEP;
  if (FNewPage) FNewPage(this);
}

const TStringList& TQMVPrinterPDF::Fonts() {
  static const TStringList none;
  return none;
}

TQMVWritePDF::TQMVWritePDF() { Init(nullptr, false); }

TQMVWritePDF::TQMVWritePDF(bool APDFA1, UStringView AUserPassword, UStringView AOwnerPassword,
                           TQMVPdfEncryptionPermissions APermissions) {
  std::unique_ptr<TPdfEncryption> enc;
  if (!AUserPassword.empty() || !AOwnerPassword.empty())
    enc = TPdfEncryption::New(elRC4_128, AUserPassword, AOwnerPassword, APermissions);
  Init(enc.release(), APDFA1);
}

void TQMVWritePDF::Init(TPdfEncryption* AEncryption, bool APDFA1) {
  // Outlines on: bookmarks of the document become outline entries.
  FPDF = std::make_unique<TPdfDocument>(true, 0, APDFA1, AEncryption);
  // Fonts are embedded as subsets, so every reader shows the faces the
  // layout measured; characters a face lacks come from DejaVu Sans, as on
  // the raster surface; right-to-left and complex scripts are shaped.
  FPDF->fEmbeddedTTF = true;
  FPDF->fFontFallBackIndex = FPDF->GetTrueTypeFontIndex("DejaVu Sans");
  FPDF->fUseUniscribe = true;
  FCanvas = FPDF->Canvas();
  FGDI = std::make_unique<TQMVGDIPDF>(FCanvas);
  FGDI->BeginPrint(FGDI.get());
  FPrinter = std::make_unique<TQMVPrinterPDF>();
  FPrinter->SetOnNewPage([this](void*) { NewPage(); });
  FQMVPrint = std::make_unique<TQMVPrintDoc>();
}

TQMVWritePDF::~TQMVWritePDF() = default;

void TQMVWritePDF::SaveInfo() {
  TPdfInfo* info = FPDF->Info();
  if (TQMVDocumentProperties* p = FDoc->DocumentProps()) {
    if (!p->GetTags().empty()) info->SetKeywords(p->GetTags());
    if (!p->GetTitle().empty()) info->SetTitle(p->GetTitle());
    if (!p->GetAuthor().empty()) info->SetAuthor(p->GetAuthor());
    if (!p->GetSubject().empty()) info->SetSubject(p->GetSubject());
    UString creator = Trim(p->GetApplication() + u" " + p->GetAppVersion());
    if (!creator.empty()) info->SetCreator(creator);
  }
  if (!FTitle.empty()) info->SetTitle(FTitle);
  info->SetCreationDate(PdfNowUTC());
  // The catalog's language, which a screen reader speaks the text in, came
  // with PDF 1.4: only tagged output (raised to 1.4 or more) names it. None
  // is made up where the document gives none.
  if ((FTagged || FPdfUA) && FDoc->DOP()) FPDF->SetLanguage(ToUtf8(FDoc->DOP()->GetLanguage()));
}

// The PDF page for laid-out page AIndex, sized from that page's own section.
void TQMVWritePDF::StartPage(int AIndex) {
  TPdfPage* page = FPDF->AddPage();
  TQMVPhyPages* pages = FQMVPrint->Pages();
  TQMVSEP* sep = FDoc->SEP();
  if (pages && AIndex < pages->Count() && pages->Items(AIndex)->SEP()) sep = pages->Items(AIndex)->SEP();
  int w = static_cast<int>(std::nearbyint(sep->GetPageWidth()));
  int h = static_cast<int>(std::nearbyint(sep->GetPageHeight()));
  page->SetPageWidth(w);
  page->SetPageHeight(h);
  FCanvas->SetPage(page);
  FGDI->SetSize(w, h);
  FCurrPage = AIndex;
}

void TQMVWritePDF::NewPage() {
  // Only a painter run over several pages announces them; the export paints
  // page by page, so this keeps the page list right if one ever does.
  StartPage(FCurrPage + 1);
}

void TQMVWritePDF::SaveBookmarks() {
  TQMVBookmarks* marks = FDoc->Bookmarks();
  TQMVPhyPages* pages = FQMVPrint->Pages();
  if (!marks || !pages) return;
  struct TMark {
    int Page;
    double Top;
    UString Name;
  };
  std::vector<TMark> found;
  for (int i = 0; i < marks->Count(); ++i) {
    TQMVBookmark* b = marks->Items(i);
    auto* sel = dynamic_cast<TQMVFieldSelectionImpl*>(b->Selection());
    if (!sel || !sel->FFirstPara || b->Name().empty()) continue;
    TQMVPhyPage* page = pages->FindPage(sel->FFirstPara);
    if (!page) continue;
    int index = -1;
    for (int k = 0; k < pages->Count(); ++k)
      if (pages->Items(k) == page) index = k;
    if (index < 0 || index >= static_cast<int>(FPDF->RawPages().size())) continue;
    double x = 0, y = 0;
    int32_t pos = sel->FFirstRun ? sel->FFirstRun->StartPos() : 1;
    TQMVLogPos lp(sel->FFirstPara, pos);
    double top = 0;
    if (page->LogPosToXY(lp, x, y)) top = std::max(0.0, y - page->AbsY1 - 14);  // a line above the baseline
    found.push_back({index, top, b->Name()});
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const TMark& a, const TMark& b) { return a.Page != b.Page ? a.Page < b.Page : a.Top < b.Top; });
  TPdfPage* current = FCanvas->HasPage() ? FCanvas->Page() : nullptr;
  for (const TMark& m : found) {
    TPdfPage* page = FPDF->RawPages()[m.Page];
    FCanvas->SetPage(page);
    const float top = static_cast<float>(page->PageHeight() - m.Top);
    std::string name = QMVPdfTargetName(m.Name);
    if (FPDF->HasBookMark(name)) continue;
    FPDF->CreateBookMark(top, name);
    // Word's hidden bookmarks (_Toc..., _GoBack) name no heading of their own.
    if (m.Name[0] != u'_') FPDF->CreateOutline(m.Name, 1, top);
  }
  FCanvas->SetPage(current);
}

void TQMVWritePDF::SaveToStream(TStream& AStream) {
  if (!FDoc) throw EQMVError("TQMVWritePDF: no document");
  SaveInfo();
  if (FPdfUA && Trim(FPDF->Info()->Title()).empty())
    throw EQMVError("PDF/UA needs a title: the document has none and none was given");
  FPDF->SetTagged(FTagged || FPdfUA);
  FPDF->SetPdfUA(FPdfUA);
  FQMVPrint->SetDocument(FDoc);
  FGDI->SetErrors(FDoc->Errors());
  // The painter announces further pages to this export's own printer, never
  // to the process's: exports on other threads, and the host's printing,
  // keep theirs.
  FQMVPrint->SetPrinter(FPrinter.get());
  FQMVPrint->Paginate(FGDI.get());
  TQMVPhyPages* pages = FQMVPrint->Pages();
  const int n = pages ? std::max(pages->Count(), 1) : 1;
  if (OnPageWritten) OnPageWritten(0, n);
  for (int i = 0; i < n; ++i) {
    StartPage(i);
    {
      FQMVPrint->_SaveArea(FCanvas->Page()->PageWidth(), FCanvas->Page()->PageHeight(), FGDI.get());
      struct TRestore {
        TQMVPrintDoc& P;
        ~TRestore() { P._RestoreArea(); }
      } restore{*FQMVPrint};
      FQMVPrint->PaintRange(FGDI.get(), i, i + 1);
    }
    // A painted page's content waits for the file packed, not at full size.
    if (TPdfStream* contents = FCanvas->Contents()) contents->Pack();
    if (OnPageWritten) OnPageWritten(i + 1, n);
  }
  FPageCount = n;
  SaveBookmarks();
  FPDF->SaveToStream(AStream);
  FDoc->SetDirty(true);
  FDoc->SetRepaint(true);
}

TQMVGDI& TQMVWritePDF::Surface() { return *FGDI; }

void TQMVWritePDF::AddSheet(const TQMVSEP& ASEP, int32_t& AWidth, int32_t& AHeight, bool ATurned) {
  TPdfPage* page = FPDF->AddPage();
  if (ATurned) page->AddItem("Rotate", int32_t{90});
  AWidth = static_cast<int32_t>(std::nearbyint(ASEP.GetPageWidth()));
  AHeight = static_cast<int32_t>(std::nearbyint(ASEP.GetPageHeight()));
  page->SetPageWidth(AWidth);
  page->SetPageHeight(AHeight);
  FCanvas->SetPage(page);
  FGDI->SetSize(AWidth, AHeight);
  ++FPageCount;
}

void TQMVWritePDF::FinishSheets(TStream& AStream) {
  if (FDoc) SaveInfo();
  FPDF->SaveToStream(AStream);
}

void TQMVWritePDF::SaveToFile(const std::string& FileName) {
  TQMVOutputFile f(FileName);
  SaveToStream(f);
  f.Commit();
}

}  // namespace qmv
