// Document pagination: the run, paragraphs and the page flow.
#include "layout/flow/QMVPaginate.h"

#include <algorithm>
#include <cmath>

#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVFields.h"
#include "foundation/QMVRenderData.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/styles/QMVStyles.h"

namespace qmv {

namespace {
// The body is never limited in web layout.
constexpr double kWebBottom = 2147483647.0;

// True when ARow ends with a page break run: the line breaker ends a row
// after every page break, so the rows after it belong to the next page.
bool EndsWithPageBreak(const TQMVPhyRow& ARow) { return ARow.CR2() && ARow.CR2()->IsPageBreak(); }

// True when ARow shows nothing: a page break alone, or the paragraph's end
// after one. Such a row takes no room on a page.
bool IsBlankRow(const TQMVPhyRow& ARow) {
  if (ARow.Width() > 0) return false;
  for (const TQMVCharRun* r = ARow.CR1(); r; r = r->Next()) {
    if (r->Type_() != acrtBreak && !(r->Type_() == acrtText && r->RawText().empty())) return false;
    if (r == ARow.CR2()) break;
  }
  return true;
}

// Paragraphs of one style where the first asks for contextual spacing have
// no space between them.
bool NoSpaceBetween(const TQMVLogPara& AFirst, const TQMVLogPara& ASecond) {
  const TQMVPAPX* a = AFirst.PAPX();
  const TQMVPAPX* b = ASecond.PAPX();
  if (!a || !a->GetStyledContextualSpacing()) return false;
  return (b ? b->GetStyle() : nullptr) == a->GetStyle();
}

// True when a paragraph of AParas (tables included) holds a field whose
// value counts over the whole document.
bool ParasHaveWholeDocumentField(TQMVLogParas& AParas) {
  for (int i = 0; i < AParas.Count(); ++i) {
    if (AParas.IsPara(i)) {
      TQMVLogPara* p = AParas.GetParas(i);
      for (int k = 0; k < p->Count(); ++k) {
        TQMVCharRun* r = p->GetItems(k);
        if (r->Type_() != acrtSimpleField) continue;
        const TQMVSimpleField* f = static_cast<TQMVCharRunSimpleField*>(r)->SimpField();
        if (f && (f->Type_() == asftNumpages || f->Type_() == asftAutonumLGL)) return true;
      }
    } else if (auto* t = dynamic_cast<TQMVTable*>(AParas.GetItems(i))) {
      for (int r = 0; r < t->Rows().Count(); ++r) {
        TQMVTableRow* row = t->Rows().Items(r);
        for (int c = 0; c < row->Count(); ++c)
          if (ParasHaveWholeDocumentField(row->Cells(c)->Paras())) return true;
      }
    }
  }
  return false;
}
}  // namespace

bool TQMVPaginatorDoc::HasWholeDocumentField(TQMVLogDocEditor& ADoc) {
  std::vector<TQMVLogDocEditor*> docs{&ADoc};
  for (TQMVHeadersFooters* set : {ADoc.Headers(), ADoc.Footers()})
    if (set) docs.insert(docs.end(), {set->Default_(), set->First(), set->Even()});
  if (TQMVLogDocEditors* boxes = ADoc.TextBoxes())
    for (int i = 0; i < boxes->Count(); ++i) docs.push_back(boxes->Items(i));
  for (TQMVLogDocEditor* d : docs)
    if (d && ParasHaveWholeDocumentField(d->Paras())) return true;
  return false;
}

TQMVPaginatorDoc::TQMVPaginatorDoc(TQMVLogDocEditor* AMainDoc, TQMVGDI* AGDI, TQMVClientArea* AArea)
    : FMainDoc(AMainDoc), FGDI(AGDI), FArea(AArea), FBreaker(std::make_unique<TQMVPaginatorImpl>(AMainDoc)) {}

TQMVPaginatorDoc::~TQMVPaginatorDoc() = default;

TQMVPhyPages& TQMVPaginatorDoc::Pages(TQMVLogDocEditor* ADoc) {
  return ADoc->Pages();
}

void TQMVPaginatorDoc::Paginate(TQMVLogDocEditor* ADoc, double AWidth, bool ACols) {
  double x = 0, y = 0;
  Paginate(ADoc, AWidth, x, y, ACols);
}

void TQMVPaginatorDoc::Paginate(TQMVLogDocEditor* ADoc, double AWidth, double& X, double& Y, bool) {
  // A nested run (headers, notes, text boxes) keeps the outer run's state.
  TQMVLogDocEditor* const outerDoc = FDoc;
  TQMVPhyPages* const outerPages = FCurPages;
  const double outerWidth = FWidth;
  const bool outerFlowTop = FFlowTop;
  FFlowTop = false;
  // Only a nested run sets the outer run's sections aside; the outermost
  // one leaves its own for the next.
  const bool nested = outerDoc != nullptr;
  const bool outerSectionsOfMain = FSectionsOfMain;
  std::unordered_map<const TQMVLogPara*, TQMVSEP*> outerSections;
  if (nested) outerSections = std::move(FSections);

  TQMVDOP* dop = ADoc->DOP();
  FWeb = dop && dop->GetWebLayout();
  double savedCY2 = 0;
  if (FWeb) {
    dop->SetWebHeight(kWebBottom);
    if (FArea) {
      savedCY2 = FArea->CY2();
      FArea->SetCY2(kWebBottom);
    }
  }
  FDoc = ADoc;
  FCurPages = &Pages(ADoc);
  FWidth = AWidth;
  FLaidWidth[ADoc] = AWidth;
  auto restoreOuter = [&] {
    FDoc = outerDoc;
    FCurPages = outerPages;
    FWidth = outerWidth;
    FFlowTop = outerFlowTop;
    if (nested) {
      FSections = std::move(outerSections);
      FSectionsOfMain = outerSectionsOfMain;
    }
    if (FDoc) FWeb = FDoc->DOP() && FDoc->DOP()->GetWebLayout();
  };
  if (ADoc == FMainDoc) FLastIncremental = false;
  if (ADoc == FMainDoc && !FWeb && PaginateChanges(*ADoc, AWidth)) {
    FLastIncremental = true;
    restoreOuter();
    return;
  }
  if (ADoc == FMainDoc) FBreaker->ClearFieldData();
  FCurPages->Clear();
  FCurPages->BeginPages(AWidth, false);
  CollectSections(ADoc->Paras());
  FSectionsOfMain = ADoc == FMainDoc;
  // Nested runs (headers, text boxes) never stop early and break at once.
  const bool outerLazy = FLazy;
  FLazy = false;
  const bool lazy = ADoc == FMainDoc && FLastPage > 0 && !FWeb && !HasWholeDocumentField(*ADoc);
  if (ADoc == FMainDoc) FStopped = false;
  if (lazy) {
    BeginBreaking(ADoc->Paras());
    FLazyNumbering = TQMVListNumbering();
    FLazyNext = 0;
  } else {
    DoPaginate(ADoc->Paras(), AWidth);
  }
  if (ADoc == FMainDoc && !FWeb) DoHeadersFooters(X, Y, AWidth);
  FLazy = lazy;

  TQMVLogParas& paras = ADoc->Paras();
  TQMVPhyPage* page = AddPage(paras.First());
  const double startY = Y;
  const bool outerRecord = FRecordMarks;
  FRecordMarks = ADoc == FMainDoc && !lazy && !FWeb;
  if (FRecordMarks) FMarks.assign(static_cast<size_t>(paras.Count()), TMark());
  DoParasHeight(page, Y, paras, 0);
  const bool recorded = FRecordMarks;
  FRecordMarks = outerRecord;
  TQMVLogPara* last = paras.Last();
  const TQMVPhyRow* lastRow = last && last->Rows().Count() ? last->Rows().Last() : nullptr;
  if (FStopped && FCurPages->Last()) {
    // The page begun after the last one asked for ends with what it holds.
    const TQMVPhyRowsList& on = FCurPages->Last()->Rows();
    lastRow = on.Count() ? on.Items(on.Count() - 1) : nullptr;
    if (lastRow && lastRow->Para()) last = lastRow->Para();
  }
  FCurPages->EndPage(last, lastRow);
  FLazy = outerLazy;
  if (FCurPages->Last()) DoFootnotesHeight(*FCurPages->Last());
  if (ADoc == FMainDoc && !FWeb) {
    if (FStopped) {
      if (ADoc->Endnotes()) Pages(ADoc->Endnotes()).Clear();
    } else {
      PlaceEndnotes(FCurPages->Last(), Y, last, lastRow);
    }
  }
  if (ADoc == FMainDoc) RecordRun(*ADoc, recorded && !FStopped);

  if (FWeb) {
    TQMVSEP* sep = ADoc->SEP();
    const double ppiy = FGDI->PixelsPerInchY();
    dop->SetWebHeight((Y - startY) / ppiy * 72 + 2 * (sep ? sep->GetMargWeb() : 0));
    if (FArea) FArea->SetCY2(savedCY2);
  }
  restoreOuter();
}

void TQMVPaginatorDoc::DoPaginate(TQMVLogParas& AParas, double AWidth) {
  BeginBreaking(AParas);
  TQMVListNumbering numbering;
  for (int i = 0; i < AParas.Count(); ++i) BreakItem(AParas, i, AWidth, numbering);
}

void TQMVPaginatorDoc::BeginBreaking(TQMVLogParas& AParas) {
  FBreaker->FloatSize().Clear();
  AParas.SetPPIX(FGDI->PixelsPerInchX());
  AParas.SetPPIY(FGDI->PixelsPerInchY());
  AParas.ClearRows();
}

void TQMVPaginatorDoc::BreakItem(TQMVLogParas& AParas, int AIndex, double AWidth, TQMVListNumbering& ANumbering) {
  const bool body = AParas.Level() == 0;
  const int i = AIndex;
  if (AParas.IsPara(i)) {
    TQMVLogPara* p = AParas.GetParas(i);
    NumberPara(*p, ANumbering);
    BreakPara(*p, body, AWidth);
  } else if (auto* t = dynamic_cast<TQMVTable*>(AParas.GetItems(i))) {
    for (int r = 0; r < t->Rows().Count(); ++r) {
      TQMVTableRow* row = t->Rows().Items(r);
      for (int c = 0; c < row->Count(); ++c) DoPaginate(row->Cells(c)->Paras(), row->Cells(c)->TextWidth());
    }
  }
}

void TQMVPaginatorDoc::BreakPara(TQMVLogPara& APara, bool ABody, double AWidth) {
  TQMVLogPara* const p = &APara;
  {
    int32_t wl = 0, hl = 0, wr = 0, hr = 0;
    if (TQMVGraphicObjList* g = p->Graphics())
      for (int k = 0; k < g->Count(); ++k) {
        TQMVGraphicObj* o = g->Items(k);
        const int32_t w = FGDI->PtToPixX(o->TotWidth());
        const int32_t h = FGDI->PtToPixY(o->TotHeight());
        if (o->Wrap() == agow_ParaLeft) wl = std::max(wl, w), hl = std::max(hl, h);
        if (o->Wrap() == agow_ParaRight) wr = std::max(wr, w), hr = std::max(hr, h);
      }
    FBreaker->SetPixGrWidthL(wl);
    FBreaker->SetPixGrHeightL(hl);
    FBreaker->SetPixGrWidthR(wr);
    FBreaker->SetPixGrHeightR(hr);
    const double w = ABody ? SectionWidth(SectionOf(p), AWidth) : AWidth;
    FBreaker->Paginate(FGDI, p, w * FGDI->PixelsPerInchX() / 72.0);
    ++FWork;
  }
}

bool TQMVPaginatorDoc::IsNumbered(const TQMVLogPara& P) {
  const auto* n = P.PAPX() ? dynamic_cast<const TQMVNumbering*>(P.PAPX()->GetNumbering()) : nullptr;
  return n != nullptr;
}

void TQMVPaginatorDoc::NumberPara(TQMVLogPara& APara, TQMVListNumbering& ANumbering) {
  if (IsNumbered(APara))
    QMVDoParaNumbering(APara, ANumbering);
  else
    QMVResetParaNumbering(APara, ANumbering);
}

TQMVPhyPage* TQMVPaginatorDoc::AddPage(TQMVLogPara* APara) {
  TQMVPhyPage* page = FCurPages->BeginPage(APara ? SectionOf(APara) : FDoc->SEP(), APara);
  page->SetFNotesHeight(NotesBandTop());
  if (FDoc == FMainDoc) {
    // The body gives up only what a header's (footer's) text needs beyond
    // the band between the page's margin and its distance: a header that
    // fits leaves the body where the margins put it (a pixel more than the
    // text set every body a pixel low, 0.75 pt beside LibreOffice's).
    const TQMVSEP* sep = page->SEP() ? page->SEP() : FDoc->SEP();
    const double hgap = sep ? FGDI->PtToPixYF(sep->GetHeightHeader()) : 0;
    const double fgap = sep ? FGDI->PtToPixYF(sep->GetHeightFooter()) : 0;
    auto ex = [&](double AHeight, double AGap) { return std::max(AHeight - AGap, 0.0); };
    if (TQMVHeadersFooters* h = FMainDoc->Headers()) {
      if (h->Default_()) page->DefHdrExHeight = ex(h->PixHeightDef(), hgap);
      if (h->First()) page->FirstHdrExHeight = ex(h->PixHeightFirst(), hgap);
      if (h->Even()) page->EvenHdrExHeight = ex(h->PixHeightEven(), hgap);
    }
    if (TQMVHeadersFooters* f = FMainDoc->Footers()) {
      if (f->Default_()) page->DefFtrExHeight = ex(f->PixHeightDef(), fgap);
      if (f->First()) page->FirstFtrExHeight = ex(f->PixHeightFirst(), fgap);
      if (f->Even()) page->EvenFtrExHeight = ex(f->PixHeightEven(), fgap);
    }
  }
  return page;
}

bool TQMVPaginatorDoc::DoParasHeight(TQMVPhyPage*& APage, double& Y, TQMVLogParas& AParas, double X, int AFrom) {
  bool moved = false;
  // Only the main document's own list is broken as it is placed.
  const bool lazy = FLazy && &AParas == &FDoc->Paras();
  const bool marks = FRecordMarks && FDoc == FMainDoc && &AParas == &FDoc->Paras();
  for (int i = AFrom; i < AParas.Count(); ++i) {
    if (marks) {
      if (FRestack.Active && i >= FRestack.ConvergeFrom && Converge(i, APage, Y)) {
        FRestack.Converged = true;
        break;
      }
      FMarks[static_cast<size_t>(i)] = MarkNow(*APage, Y);
      // Stacking a table moves its cells' rows by their place: a table
      // stacked again is broken again first.
      if (FRestack.Active && !AParas.IsPara(i) && !FRestack.Broken[static_cast<size_t>(i)]) {
        TQMVListNumbering cells;
        BreakItem(AParas, i, FWidth, cells);
        FRestack.Broken[static_cast<size_t>(i)] = 1;
      }
    }
    if (lazy) {
      if (FCurPages->Count() > FLastPage) {
        FStopped = true;
        break;
      }
      // One item ahead: a paragraph's spacing reads the next one's rows.
      for (const int to = std::min(i + 1, AParas.Count() - 1); FLazyNext <= to; ++FLazyNext)
        BreakItem(AParas, FLazyNext, FWidth, FLazyNumbering);
    }
    if (AParas.IsPara(i)) {
      moved = DoParaHeight(APage, Y, *AParas.GetParas(i), X) || moved;
    } else if (auto* t = dynamic_cast<TQMVTable*>(AParas.GetItems(i))) {
      moved = DoTableHeight(APage, Y, *t, X) || moved;
    }
  }
  return moved;
}

void TQMVPaginatorDoc::NewPage(TQMVPhyPage*& APage, double& Y, TQMVLogPara& APara, const TQMVPhyRow* ALastRow) {
  TQMVPhyPages* pages = APage->Pages();
  if (APage->Index() == pages->Count() - 1) {
    // The page ends with the last row it holds, which may be the previous
    // paragraph's when APara moves on whole.
    TQMVPhyRowsList& on = APage->Rows();
    const TQMVPhyRow* closing = on.Count() ? on.Items(on.Count() - 1) : ALastRow;
    pages->EndPage(closing && closing->Para() ? closing->Para() : &APara, closing);
    DoFootnotesHeight(*APage);
    APage = AddPage(&APara);
    // The page starts at the next row of the paragraph, not at its first.
    if (ALastRow) {
      const int r = APara.Rows().FindRow(std::max(ALastRow->LastPos(), 1));
      if (r >= 0) APage->FirstPos().AssignRow(&APara, r);
    }
  } else {
    APage = pages->Items(APage->Index() + 1);
  }
  Y = 0;
}

bool TQMVPaginatorDoc::DoParaHeight(TQMVPhyPage*& APage, double& Y, TQMVLogPara& APara, double X) {
  const double startY = Y;
  bool moved = false;
  TQMVPhyRows& rows = APara.Rows();
  // A section that starts a new page does so at its first paragraph, and a
  // body paragraph asking for a page break before it starts one.
  const bool pageBreakBefore = FDoc == FMainDoc && APara.PAPX() && APara.PAPX()->GetStyledPageBreakBefore();
  if (APara.Paras() && APara.Paras()->Level() == 0 && APage->Rows().Count() > 0 &&
      (pageBreakBefore || StartsNewPage(APara, *APage))) {
    TQMVPhyRow* last = APage->Rows().Items(APage->Rows().Count() - 1);
    APage->Pages()->EndPage(last->Para(), last);
    DoFootnotesHeight(*APage);
    APage = AddPage(&APara);
    Y = 0;
    FFlowTop = false;
    moved = true;
  }
  if (rows.Count()) Y += SpaceBefore(APara, *APage, Y);
  // The top border stands above the first row by its distance and width;
  // the row goes below it, not under the paragraph before.
  const double topBorder = rows.Count() ? TopBorderMargin(APara) : 0;
  if (topBorder > 0 && rows.Items(0)->Ascent() + rows.Items(0)->Descent() + Y + topBorder > BodyHeight(*APage) &&
      APage->Rows().Count() > 0) {
    NewPage(APage, Y, APara, nullptr);
    APage->FirstPos().AssignRow(&APara, 0);
    FFlowTop = true;
    moved = true;
  }
  Y += topBorder;
  bool breakPending = false;
  for (int i = 0; i < rows.Count(); ++i) {
    TQMVPhyRow* row = rows.Items(i);
    const TQMVRowPitch pitch = QMVRowPitch(*FGDI, rows.ParaData(), *row);
    const bool blank = IsBlankRow(*row);
    if (breakPending && blank && i == rows.Count() - 1) {
      // The paragraph's end after a page break stays with the break: it
      // takes no room, and what follows starts the next page.
      row->SetY(static_cast<float>(Y + pitch.Baseline));
      row->SetXOffset(static_cast<float>(row->XOffset() + X));
      APage->Rows().Add(row);
      row->SetIsPageBreak(false);
      ++FWork;
      continue;
    }
    if (breakPending) {
      NewPage(APage, Y, APara, rows.Items(i - 1));
      FFlowTop = false;
      moved = true;
      breakPending = false;
    } else if (!(blank && EndsWithPageBreak(*row)) && RowMovesOn(*APage, *row, pitch, Y)) {
      // A row moves on when it, or it with its notes, does not fit; a page
      // break alone takes no room and never does.
      NewPage(APage, Y, APara, i > 0 ? rows.Items(i - 1) : nullptr);
      if (i == 0) APage->FirstPos().AssignRow(&APara, 0);
      FFlowTop = true;
      moved = true;
    }
    if (row->Flags() & QMVRowFlag(aprfHasFootnote)) TakeFootnotes(*APage, *row, Y);
    row->SetY(static_cast<float>(Y + pitch.Baseline));
    row->SetXOffset(static_cast<float>(row->XOffset() + X));
    APage->Rows().Add(row);
    ++FWork;
    breakPending = EndsWithPageBreak(*row);
    if (!(blank && breakPending)) Y += pitch.Advance;
    row->SetIsPageBreak(breakPending);
  }
  // A break at the paragraph's very end moves what follows. The space after
  // stays on the page the paragraph ends on: the next page begins with the
  // next paragraph's own space before.
  const bool brokeAtEnd = breakPending;
  if (breakPending) {
    NewPage(APage, Y, APara, rows.Items(rows.Count() - 1));
    FFlowTop = false;
    moved = true;
  }
  if (rows.Count()) {
    if (!brokeAtEnd) Y += ParaSpacing(APara);
  } else if (APara.Paras() && APara.Count() == 0) {
    // A paragraph without runs shows no row but still takes the line of its
    // mark, as an empty paragraph of a file does.
    Y += SpaceBefore(APara, *APage, Y) + EmptyParaHeight(APara) + ParaSpacing(APara);
  }
  rows.SetHeight(Y - startY);
  return moved;
}

double TQMVPaginatorDoc::EmptyParaHeight(const TQMVLogPara& APara) {
  TQMVFontDataDoc font;
  const TQMVRootData* root = APara.RootData();
  if (root && root->GetMasterCHP())
    font.Apply(*root->GetMasterCHP());
  else
    font.Clear();
  const TQMVPAPX* papx = APara.PAPX();
  if (papx && papx->GetStyle()) font.Apply(*papx->GetStyle());
  if (papx && papx->GetCHPX()) font.Apply(*papx->GetCHPX());
  if (font.GetHidden()) return 0;
  FGDI->SetFont(font);
  FGDI->GetTextMetric();
  const TQMVTextmetrics& tm = FGDI->TM();
  const TQMVParaData& data = APara.Rows().ParaData();
  const double natural =
      tm.Ascent > tm.LineHeight ? tm.Ascent + tm.Descent : tm.LineHeight * QMVLineSpacingFactor(data);
  const double fixed = data.GetLineSpacing() > 0 ? FGDI->PtToPixYF(data.GetLineSpacing()) : 0;
  if (data.GetLineSpacingType() == aplstExactly && fixed > 0) return fixed;
  if (data.GetLineSpacingType() == aplstAtLeast) return std::max(natural, fixed);
  return natural;
}

double TQMVPaginatorDoc::ParaSpacing(TQMVLogPara& APara) const {
  const TQMVParaData& data = APara.Rows().ParaData();
  // Every paragraph keeps the space after the document gives it, but for
  // one followed by a paragraph of its style while it asks for contextual
  // spacing (the next one's space before only adds what is larger).
  const TQMVLogPara* next = APara.NextInParas();
  double y = next && NoSpaceBetween(APara, *next) ? 0 : FGDI->PtToPixYF(data.GetSpaceAfter());
  // The bottom border is drawn below the last row by its distance and width:
  // what follows starts below it, unless it goes on in the border group.
  if (const TQMVDocPropBorder* b = data.GetBorders().GetBottom(); b && !(next && QMVBorderGroupGoesOn(APara, *next)))
    y += FGDI->PtToPixYF(b->Margin());
  return y;
}

double TQMVPaginatorDoc::SpaceBefore(TQMVLogPara& APara, TQMVPhyPage& APage, double Y) const {
  // A page the text flowed onto starts without the space; the run's first
  // page and one begun by a break keep it.
  if (Y <= 0 && APage.Rows().Count() == 0 && FFlowTop) return 0;
  // A header's or footer's first paragraph is placed below its space by the
  // header band itself.
  if (FDoc != FMainDoc && Y <= 0 && APara.Paras() == &FDoc->Paras() && APara.Index() == 0) return 0;
  TQMVLogPara* prev = APara.PrevInParas();
  if (prev && NoSpaceBetween(*prev, APara)) return 0;
  const double before = std::max(0.0, FGDI->PtToPixYF(APara.Rows().ParaData().GetSpaceBefore()));
  // Between two paragraphs on one page the larger of the first's space after
  // (already below it) and the second's space before separates them, as
  // word processors set them.
  if (prev && (Y > 0 || APage.Rows().Count() > 0))
    return std::max(0.0, before - FGDI->PtToPixYF(prev->Rows().ParaData().GetSpaceAfter()));
  return before;
}

bool TQMVPaginatorDoc::RowMovesOn(TQMVPhyPage& APage, const TQMVPhyRow& ARow, const TQMVRowPitch& APitch,
                                  double Y) const {
  if (APage.Rows().Count() == 0) return false;
  // The line spacing below a row may run into the margin; its text may not.
  const double h = APitch.Height;
  if (h + Y > BodyHeight(APage)) return true;
  if (!(ARow.Flags() & QMVRowFlag(aprfHasFootnote))) return false;
  // Notes that no page could hold with their row do not push it on: the
  // row stays, and its notes go with it (TakeFootnotes).
  const double notes = NotesHeight(ARow);
  return h + Y + notes + NotesBandNeeded(APage) > BodyHeight(APage) && h + notes <= EmptyBodyHeight(APage);
}

double TQMVPaginatorDoc::EmptyBodyHeight(const TQMVPhyPage& APage) const {
  return BodyHeight(APage) + NotesRoom(APage) - NotesBandTop();
}

double TQMVPaginatorDoc::NotesRoom(const TQMVPhyPage& APage) const {
  return APage.FNotesHeight();
}

double TQMVPaginatorDoc::NotesBandNeeded(const TQMVPhyPage& APage) const {
  return APage.FNotesHeight() > 0 ? 0 : NotesBandTop();
}

double TQMVPaginatorDoc::NotesBandTop() const { return FGDI->PtToPixYF(QMVNotesBandTopPt); }

double TQMVPaginatorDoc::TopBorderMargin(const TQMVLogPara& APara) const {
  // Inside a border group the top border stands above the first paragraph only.
  if (const TQMVLogPara* prev = const_cast<TQMVLogPara&>(APara).PrevInParas(); prev && QMVBorderGroupGoesOn(*prev, APara))
    return 0;
  const TQMVDocPropBorder* t = APara.Rows().ParaData().GetBorders().GetTop();
  return t ? FGDI->PtToPixYF(t->Margin()) : 0;
}

void TQMVPaginatorDoc::LayoutAtWidth(TQMVLogDocEditor* ADoc, double AWidth) {
  if (!ADoc || ADoc == FMainDoc) return;
  auto it = FLaidWidth.find(ADoc);
  if (it != FLaidWidth.end() && std::fabs(it->second - AWidth) < 0.01) return;
  double x = 0, y = 0;
  Paginate(ADoc, AWidth, x, y, false);
}

double TQMVPaginatorDoc::BodyHeight(const TQMVPhyPage& APage) const {
  if (FWeb) return kWebBottom;
  const TQMVSEP* sep = APage.SEP() ? APage.SEP() : FDoc->SEP();
  // Sub-documents (headers, footers, notes, text boxes) run in one page.
  if (!sep || FDoc != FMainDoc) return kWebBottom;
  const double top = FGDI->PtToPixYF(sep->GetMargTop());
  const double bottom = FGDI->PtToPixYF(sep->GetPageHeight() - sep->GetMargBottom());
  // The band above the footnotes takes room only on a page that holds some:
  // without them the text runs to the bottom margin, and the space after its
  // last paragraph hangs below it, as word processors lay pages out.
  return APage.PageHeight(top, bottom) + APage.RawFNotesHeight() - NotesRoom(APage);
}

}  // namespace qmv
