// Document painting: page geometry, the visible or printed range, and the
// layers of every page.
#include "layout/paint/QMVDocPaint.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "document/editor/QMVFootnotes.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVSelections.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVFramework.h"
#include "foundation/props/QMVSectionProps.h"
#include "layout/flow/QMVLayoutPara.h"
#include "layout/flow/QMVPaginate.h"
#include "layout/paint/QMVMarks.h"
#include "layout/paint/QMVPageRender.h"

namespace qmv {

namespace {

constexpr uint32_t kViewBackground = 0xAFAFAF;
constexpr uint32_t kMarginGuide = 0xAFAFAF;

// Gives null for a null run, a run that is no footnote, or a note of another type, so the caller
// needs one test only.
TQMVFootnoteItem* NoteOf(TQMVCharRun* ARun) {
  auto* f = dynamic_cast<TQMVCharRunFootnote*>(ARun);
  return f ? dynamic_cast<TQMVFootnoteItem*>(f->Footnote()) : nullptr;
}

}  // namespace

// The device is held as a plain pointer and used without a null test, so it must outlive this
// object. The page area is owned here.
TQMVPaintDoc::TQMVPaintDoc(TQMVGDI* AGDI) : FGDI(AGDI), FArea(std::make_unique<TQMVClientArea>()) {}

TQMVPaintDoc::~TQMVPaintDoc() = default;

// The first page's section comes before the document's own, since a document may open with a
// section of another size.
TQMVSEP* TQMVPaintDoc::AreaSEP() const {
  if (!FDocument) return nullptr;
  TQMVPhyPages* pages = PagesOf(FDocument);
  if (pages && pages->Count() > 0 && pages->Items(0)->SEP()) return pages->Items(0)->SEP();
  return FDocument->SEP();
}

// Sets the area of one page in pixels with its corner at 0,0. Without a section the earlier area
// stays as it was.
void TQMVPaintDoc::CalcArea() {
  TQMVSEP* s = AreaSEP();
  if (!s) return;
  const double w = FGDI->PtToPixXF(s->GetPageWidth()), h = FGDI->PtToPixYF(s->GetPageHeight());
  FArea->SetX1(0), FArea->SetY1(0), FArea->SetX2(w), FArea->SetY2(h);
  FArea->SetCX1(FGDI->PtToPixXF(s->GetMargLeft()));
  FArea->SetCY1(FGDI->PtToPixYF(s->GetMargTop()));
  FArea->SetCX2(w - FGDI->PtToPixXF(s->GetMargRight()));
  FArea->SetCY2(h - FGDI->PtToPixYF(s->GetMargBottom()));
}

// May return null, which callers test for. FDocument must be set when the page has no section.
const TQMVSEP* TQMVPaintDoc::PageSEP(const TQMVPhyPage& APage) const {
  return APage.SEP() ? APage.SEP() : FDocument->SEP();
}

// Turns a page's corner into all its absolute bounds. At 96 pixels per inch a page 612 points wide
// with side margins of 72 spans 816 pixels, with its text from X1 + 96 to X1 + 720. Extra header
// and footer height shrinks the body from above and below. Without a section, FArea gives the size
// and the margins are zero.
void TQMVPaintDoc::PlacePage(TQMVPhyPage& APage, double X1, double Y1) const {
  const TQMVSEP* s = PageSEP(APage);
  const double pw = s ? FGDI->PtToPixXF(s->GetPageWidth()) : FArea->X2() - FArea->X1();
  const double ph = s ? FGDI->PtToPixYF(s->GetPageHeight()) : FArea->Y2() - FArea->Y1();
  APage.AbsX1 = X1;
  APage.AbsY1 = Y1;
  APage.AbsX2 = X1 + pw;
  APage.AbsY2 = Y1 + ph;
  APage.AbsCX1 = X1 + (s ? FGDI->PtToPixXF(s->GetMargLeft()) : 0);
  APage.AbsCY1 = Y1 + (s ? FGDI->PtToPixYF(s->GetMargTop()) : 0) + APage.HeaderExHeight();
  APage.AbsCX2 = APage.AbsX2 - (s ? FGDI->PtToPixXF(s->GetMargRight()) : 0);
  APage.AbsCY2 = APage.AbsY2 - (s ? FGDI->PtToPixYF(s->GetMargBottom()) : 0) - APage.FooterExHeight();
}

// Gives pages their absolute positions, which PaintDoc then uses to find the visible ones. AFirst
// and ALast count only when printing, with ALast one past the end. CalcArea runs first because
// FArea stands in for a page without a section.
void TQMVPaintDoc::CalcPagesScroll(int32_t AFirst, int32_t ALast) {
  CalcArea();
  TQMVPhyPages* pages = PagesOf(FDocument);
  if (!pages || !FScrArea) return;
  // Every page takes its own section's size and margins (a landscape
  // section among portrait ones), each centred in the view by its width.
  // Printed pages all stand at the top of the view, one at a time.
  const bool printing = FGDI->Printing();
  const TQMVDOP* dop = FDocument->DOP();
  const double gap = printing || !dop ? 0.0 : FGDI->PtToPixYF(dop->GetInterpageSpace());
  // The first page has a gap above it too: with a gap of 10 and pages 1000 high, they start at 10,
  // 1020 and 2030.
  double y = gap;
  const int first = printing ? std::max(AFirst, 0) : 0;
  const int end = printing ? std::min(ALast, pages->Count()) : pages->Count();
  for (int i = first; i < end; ++i) {
    TQMVPhyPage& p = *pages->Items(i);
    const TQMVSEP* s = PageSEP(p);
    const double pw = s ? FGDI->PtToPixXF(s->GetPageWidth()) : FArea->X2() - FArea->X1();
    double xoff = (FScrArea->Width() - pw) / 2;
    // A page of 816 in a view of 1000 is centred at 92 and ignores the horizontal scroll. One
    // wider than the view would get a negative offset, so it follows FScrollX instead.
    if (xoff < 0) xoff = -FScrollX;
    PlacePage(p, FScrArea->X1() + xoff, FScrArea->Y1() + y - FScrollY);
    if (!printing) y += p.AbsY2 - p.AbsY1 + gap;
  }
}

// Swaps in an area of the given size until RestoreArea puts the saved one back, so the two calls
// must be paired.
void TQMVPaintDoc::SaveArea(int32_t ANewWidth, int32_t ANewHeight, TQMVGDI*) {
  FArea->Save();
  if (FScrArea) FScrArea->Save();
  // The top and bottom margins are measured before the bounds are overwritten. With 96 each and a
  // new height of 800, the client area runs from 96 to 704, while its width takes the whole
  // device.
  const double mt = FArea->CY1() - FArea->Y1(), mb = FArea->Y2() - FArea->CY2();
  FArea->SetX1(0), FArea->SetY1(0), FArea->SetX2(ANewWidth), FArea->SetY2(ANewHeight);
  FArea->SetCX1(0), FArea->SetCX2(ANewWidth);
  FArea->SetCY1(mt), FArea->SetCY2(ANewHeight - mb);
  if (FScrArea) {
    // The device's pixels, in the inclusive bounds pages are centred in: a
    // page as wide as the device stands at its left edge, not half a pixel
    // to the right of it.
    FScrArea->Assign(static_cast<const TQMVArea&>(*FArea));
    FScrArea->SetX2(ANewWidth - 1);
    FScrArea->SetY2(ANewHeight - 1);
  }
}

void TQMVPaintDoc::RestoreArea() {
  FArea->Restore();
  if (FScrArea) FScrArea->Restore();
}

// APage counts from zero, so an odd index is an even page to the reader: index 3 is the fourth
// page. A variant that does not exist falls back to the default one, for the first page as well.
TQMVLogDocEditor* TQMVPaintDoc::ChooseVariant(TQMVHeadersFooters* ASet, int32_t APage) {
  if (!ASet) return nullptr;
  if (APage == 0 && ASet->First()) return ASet->First();
  if (APage % 2 == 1 && ASet->Even()) return ASet->Even();
  return ASet->Default_();
}

// Headers and footers are painted from their first page only. Null means the document has no pages
// laid out.
TQMVPhyPage* TQMVPaintDoc::SinglePage(TQMVLogDocEditor* ADoc) const {
  TQMVPhyPages* pages = PagesOf(ADoc);
  return pages && pages->Count() > 0 ? pages->Items(0) : nullptr;
}

// The same header page serves many body pages and is moved to each in turn, so its coordinates
// hold only until the next call. For an index outside the body the header is returned without
// being moved.
TQMVLogDocEditor* TQMVPaintDoc::GetAndUpdateHeader(int32_t APage) {
  TQMVPhyPages* body = PagesOf(FDocument);
  TQMVLogDocEditor* doc = ChooseVariant(FDocument ? FDocument->Headers() : nullptr, APage);
  TQMVPhyPage* page = SinglePage(doc);
  if (!page || !body || APage < 0 || APage >= body->Count()) return page ? doc : nullptr;
  const TQMVPhyPage& b = *body->Items(APage);
  // The body page's coordinates are taken over first, then the top is replaced by the header
  // distance; in the other order that distance would be lost.
  page->AssignCoords(b);
  const TQMVSEP* s = PageSEP(b);
  page->AbsCY1 = b.AbsY1 + (s ? FGDI->PtToPixYF(s->GetMargHeader()) : 0) + FGDI->PtToPixYF(doc->Paras().SpaceBefore());
  page->AssignClientY();
  return doc;
}

TQMVLogDocEditor* TQMVPaintDoc::GetAndUpdateFooter(int32_t APage) {
  TQMVPhyPages* body = PagesOf(FDocument);
  TQMVLogDocEditor* doc = ChooseVariant(FDocument ? FDocument->Footers() : nullptr, APage);
  TQMVPhyPage* page = SinglePage(doc);
  if (!page || !body || APage < 0 || APage >= body->Count()) return page ? doc : nullptr;
  const TQMVPhyPage& b = *body->Items(APage);
  page->AssignCoords(b);
  const TQMVSEP* s = PageSEP(b);
  // Only the bottom is fixed here. The top depends on the footer's height and is set in
  // PaintHeaderFooter.
  page->AbsCY2 = b.AbsY2 - (s ? FGDI->PtToPixYF(s->GetMargFooter()) : 0);
  page->AssignClientY();
  return doc;
}

// Keeps a failure in one part from stopping the rest of the page: a placeholder fills the
// rectangle, and painting goes on. The bounds are passed by value, so they are those from before
// APart ran. Exceptions not derived from std::exception still pass through.
void TQMVPaintDoc::Safely(const std::function<void()>& APart, double X1, double Y1, double X2, double Y2) {
  try {
    APart();
  } catch (const std::exception&) {
    FGDI->DrawPlaceholder(X1, Y1, X2, Y2);
  }
}

// Paints the pages in the printed range or in view, using one renderer for all of them. On screen
// the pages must already have been placed by CalcPagesScroll.
void TQMVPaintDoc::PaintDoc(bool) {
  if (!FDocument) return;
  TQMVTextRender render(FGDI, FDocument->DOP(), FGDI->SysOptions());
  render.SetPagesOf(FPagesOf);
  TQMVPhyPages* pages = PagesOf(FDocument);
  const bool printing = FGDI->Printing();
  if (pages && pages->Count() > 0 && (printing || FScrArea)) {
    int first = 0, last = -1;
    if (printing) {
      first = std::max(FFirstPage, 0);
      // FLastPage is one past the end: 0 and 3 in a document of five pages print indexes 0 to 2.
      last = std::min(FLastPage - 1, pages->Count() - 1);
    } else {
      // Pages are stacked downwards, so the visible ones form one unbroken run. If none is in
      // view, first reaches the page count, last stays one below it, and the loop paints nothing.
      while (first < pages->Count() &&
             !FScrArea->HitAreaY(pages->Items(first)->AbsY1, pages->Items(first)->AbsY2))
        ++first;
      last = first - 1;
      while (last + 1 < pages->Count() &&
             FScrArea->HitAreaY(pages->Items(last + 1)->AbsY1, pages->Items(last + 1)->AbsY2))
        ++last;
      FGDI->SetBrushColor(kViewBackground);
      FGDI->SetPenColor(0);
      FGDI->RectangleF(FScrArea->X1(), FScrArea->Y1(), FScrArea->X2(), FScrArea->Y2());
    }
    TQMVPhyPage& page0 = *pages->Items(0);
    for (int i = first; i <= last; ++i) {
      TQMVPhyPage& p = *pages->Items(i);
      PaintPage(render, p, page0);
      // The printer's next sheet takes the size of the page printed on it.
      if (printing && i < last && FPrinter) {
        // The new sheet is asked for only between two pages, so no empty one follows the last.
        TQMVPhyPage& next = *pages->Items(i + 1);
        FPrinter->NewPage(next.SEP() ? next.SEP() : FDocument->SEP());
      }
    }
  }
  FDocument->SetRepaint(false);
}

void TQMVPaintDoc::PaintMargins(const TQMVPhyPage& APage) {
  FGDI->SetPenColor(kMarginGuide);
  FGDI->SetPenWidthF(1);
  // The guides use the page's placed bounds, so the body's top guide moves down with a header that
  // needs extra room.
  FGDI->LineF(APage.AbsCX1, APage.AbsY1, APage.AbsCX1, APage.AbsY2);
  FGDI->LineF(APage.AbsCX2, APage.AbsY1, APage.AbsCX2, APage.AbsY2);
  FGDI->LineF(APage.AbsX1 - 1, APage.AbsCY1, APage.AbsX2 + 1, APage.AbsCY1);
  FGDI->LineF(APage.AbsX1 - 1, APage.AbsCY2, APage.AbsX2 + 1, APage.AbsCY2);
  const TQMVDOP* dop = FDocument->DOP();
  const TQMVSEP* s = PageSEP(APage);
  if (s && !(dop && dop->GetWebLayout())) {
    const double yh = APage.AbsY1 + FGDI->PtToPixYF(s->GetMargHeader());
    const double yf = APage.AbsY2 - FGDI->PtToPixYF(s->GetMargFooter());
    FGDI->LineF(APage.AbsX1 - 1, yh, APage.AbsX2 + 1, yh);
    FGDI->LineF(APage.AbsX1 - 1, yf, APage.AbsX2 + 1, yf);
  }
}

void TQMVPaintDoc::PaintHeaderFooter(TQMVTextRender& R, TQMVPhyPage& APage) {
  const int32_t idx = APage.Index();
  // Headers and footers run across this page's own text width.
  if (FLayoutAt) {
    const TQMVSEP* s = PageSEP(APage);
    // FLayoutAt takes points, so the fallback width is converted back from pixels. This layout has
    // to come before the header and footer are placed, because their pages and heights result from
    // it.
    const double w = s ? s->GetClientWidth() : FGDI->PixToPtX(APage.ClientWidth());
    for (TQMVLogDocEditor* d : {ChooseVariant(FDocument->Headers(), idx), ChooseVariant(FDocument->Footers(), idx)})
      if (d) FLayoutAt(d, w);
  }
  if (TQMVLogDocEditor* hdr = GetAndUpdateHeader(idx)) {
    TQMVPhyPage* hp = SinglePage(hdr);
    // Set again for every body page, since the header's pages are shared between them.
    hp->Pages()->SetOwnerPage(&APage);
    // The header may fill the space down to the body's top, one pixel over. AbsY2 changes too, so
    // a placeholder covers the same height.
    hp->AbsY2 = hp->AbsCY2 = APage.AbsCY1 + 1;
    FGDI->BeginMarked(QMVArtifact(amkArtifactPagination));
    Safely([&] { R.Render(hdr, hp->AbsCX1, hp->AbsCY1, hp->AbsCY2, hp, &hdr->Selections()); }, hp->AbsX1,
           hp->AbsY1, hp->AbsX2, hp->AbsY2);
    // Safely lies inside the marked part, so a caught exception still lets the mark be closed.
    FGDI->EndMarked();
  }
  if (TQMVLogDocEditor* ftr = GetAndUpdateFooter(idx)) {
    TQMVPhyPage* fp = SinglePage(ftr);
    fp->Pages()->SetOwnerPage(&APage);
    // The footer's last line ends at the footer distance above the page's
    // bottom edge; a short footer stands there, not at the body's end.
    const double h = FDocument->Footers()->PixHeightOf(ftr);
    // With the footer's bottom at 1000, the body's end at 900 and no space before, a height of 40
    // starts at 960. A height of 150 would start at 850 and is held at 899, so that it does not
    // run up into the body.
    fp->AbsY1 = fp->AbsCY1 = std::max(APage.AbsCY2 - 1, fp->AbsCY2 - h + FGDI->PtToPixYF(ftr->Paras().SpaceBefore()));
    FGDI->BeginMarked(QMVArtifact(amkArtifactPagination));
    Safely([&] { R.Render(ftr, fp->AbsCX1, fp->AbsCY1, fp->AbsCY2, fp, &ftr->Selections()); }, fp->AbsX1,
           fp->AbsY1, fp->AbsX2, fp->AbsY2);
    FGDI->EndMarked();
  }
}

// Gathers the rows of all notes referred to on this page into a temporary page and renders that at
// the foot of the body. The separator line is drawn only if a note has paragraphs.
void TQMVPaintDoc::PaintFootnotes(TQMVTextRender& R, TQMVPhyPage& APage) {
  TQMVLogDocEditor* notes = FDocument->Footnotes();
  if (!notes || APage.Footnotes().empty()) return;
  TQMVPhyPage tmp(PagesOf(notes), APage.SEP());
  TQMVLogPara *firstPara = nullptr, *lastPara = nullptr;
  TQMVTextRender::TNoteOf noteOf;
  for (TQMVCharRun* run : APage.Footnotes()) {
    TQMVFootnoteItem* note = NoteOf(run);
    if (!note || !note->StartPara()) continue;
    // The end paragraph is included: p becomes null only after it has been handled, or earlier if
    // the list runs out.
    for (TQMVLogPara* p = note->StartPara(); p; p = p == note->EndPara() ? nullptr : p->NextInParas()) {
      if (!firstPara) firstPara = p;
      lastPara = p;
      noteOf[p] = note;
      for (int r = 0; r < p->Rows().Count(); ++r) tmp.Rows().Add(p->Rows().Items(r));
    }
  }
  if (!firstPara) return;
  tmp.AssignCoords(APage);
  // The notes stand in the band that ends at the body's bottom and is as high as the page's
  // FNotesHeight.
  tmp.AbsCY1 = tmp.AbsY1 = APage.AbsCY2 - APage.FNotesHeight();
  tmp.FirstPos().AssignRow(firstPara, 0);
  // The lower bound of 0 keeps the row index from becoming -1 when the last paragraph has no rows.
  tmp.LastPos().AssignRow(lastPara, std::max(lastPara->Rows().Count() - 1, 0));
  FGDI->SetPaintColor(0);
  const double y = tmp.AbsCY1 + FGDI->PtToPixYF(20.0) / 2;
  FGDI->BeginMarked(QMVArtifact());
  // The thickness is rounded to whole pixels: one point at 96 pixels per inch is 1.33 and becomes
  // 1.
  FGDI->LineHorizF(tmp.AbsCX1, tmp.AbsCX1 + FGDI->PtToPixXF(150.0), y, std::nearbyint(FGDI->PtToPixYF(1.0)), true);
  FGDI->EndMarked();
  R.SetNoteOf(&noteOf);
  Safely([&] { R.Render(notes, tmp.AbsCX1, tmp.AbsCY1, tmp.AbsCY2, &tmp, &notes->Selections()); }, tmp.AbsX1,
         tmp.AbsCY1, tmp.AbsX2, tmp.AbsCY2);
  // The map is a local of this method, so the renderer must not keep its address after the return.
  R.SetNoteOf(nullptr);
}

void TQMVPaintDoc::PaintEndnotes(TQMVTextRender& R, TQMVPhyPage& APage) {
  TQMVLogDocEditor* notes = FDocument->Endnotes();
  TQMVFootnotesList* list = FDocument->EndnotesList();
  TQMVPhyPages* on = PagesOf(notes);
  TQMVPhyPages* body = PagesOf(FDocument);
  if (!on || !body || !list || notes->Paras().Empty() || on->Count() == 0 || on->Count() > body->Count()) return;
  // Endnote pages line up with the last body pages: with 10 body pages and 3 of notes, indexes 7,
  // 8 and 9 show note pages 0, 1 and 2, and index 6 gives -1 and shows none.
  const int k = APage.Index() - (body->Count() - on->Count());
  if (k < 0 || k >= on->Count()) return;
  TQMVPhyPage& np = *on->Items(k);
  if (np.Rows().Count() == 0) return;
  TQMVTextRender::TNoteOf noteOf;
  // All notes are mapped, not just those on this page, because the paragraphs are not sorted by
  // page here.
  for (int i = 0; i < list->Count(); ++i) {
    TQMVFootnoteItem* note = list->Items(i);
    for (TQMVLogPara* p = note->StartPara(); p; p = p == note->EndPara() ? nullptr : p->NextInParas())
      noteOf[p] = note;
  }
  np.AssignCoords(APage);
  if (k == 0) {
    // The separator stands in the band above the first note, where the
    // footnotes' stands in theirs.
    const TQMVPhyRow& first = *np.Rows().Items(0);
    const TQMVLogPara* para = first.Para();
    // Finds the top of the first row by taking its baseline distance off its Y; the band is then
    // measured upwards from there.
    const double top = first.Y() - (para ? QMVRowPitch(*FGDI, para->Rows().ParaData(), first).Baseline : first.Ascent());
    const double band = FGDI->PtToPixYF(QMVNotesBandTopPt);
    const double y = APage.AbsCY1 + top - band + FGDI->PtToPixYF(20.0) / 2;
    FGDI->SetPaintColor(0);
    FGDI->BeginMarked(QMVArtifact());
    FGDI->LineHorizF(np.AbsCX1, np.AbsCX1 + FGDI->PtToPixXF(150.0), y, std::nearbyint(FGDI->PtToPixYF(1.0)), true);
    FGDI->EndMarked();
  }
  R.SetNoteOf(&noteOf);
  Safely([&] { R.Render(notes, APage.AbsCX1, APage.AbsCY1, APage.AbsCY2, &np, &notes->Selections()); }, APage.AbsX1,
         APage.AbsCY1, APage.AbsX2, APage.AbsCY2);
  R.SetNoteOf(nullptr);
}

// Paints one page from back to front: paper, margin guides, header and footer, body, then notes.
// The paper must come first, as its filled rectangle covers whatever lies beneath it.
void TQMVPaintDoc::PaintPage(TQMVTextRender& R, TQMVPhyPage& APage, TQMVPhyPage& AFirst) {
  // The hit areas of the last painting are dropped first, or each repaint would add to them.
  TQMVHitAreaList& painted = APage.HitAreas().ByPaint();
  while (painted.Count() > 0) painted.Remove(painted.Items(painted.Count() - 1));
  // Without a view to place them in, printed pages stand where the first
  // one does, each with its own size.
  if (FGDI->Printing() && !FScrArea && &APage != &AFirst) PlacePage(APage, AFirst.AbsX1, AFirst.AbsY1);
  const TQMVDOP* dop = FDocument->DOP();
  FGDI->SetPaintColor(dop ? dop->GetColor() : 0xFFFFFF);
  FGDI->BeginMarked(QMVArtifact());
  FGDI->RectangleF(APage.AbsX1, APage.AbsY1, APage.AbsX2, APage.AbsY2);
  FGDI->EndMarked();
  if (FShowMargins) PaintMargins(APage);
  // Graphics are prepared before any text is rendered. A failure here leaves a placeholder over
  // the page, and the layers below are still painted.
  Safely([&] { APage.PrepareGraphics({FGDI->PixelsPerInchX(), FGDI->PixelsPerInchY()}); }, APage.AbsX1,
         APage.AbsY1, APage.AbsX2, APage.AbsY2);
  if (!(dop && dop->GetWebLayout())) PaintHeaderFooter(R, APage);
  // Every floating object of our model belongs to a paragraph of the page;
  // the renderer draws those behind and in front of the body text itself.
  const double bottom = FScrArea ? FScrArea->Y2() : APage.AbsY2;
  Safely([&] { R.Render(FDocument, APage.AbsCX1, APage.AbsCY1, bottom, &APage, &FDocument->Selections()); },
         APage.AbsCX1, APage.AbsCY1, APage.AbsCX2, APage.AbsCY2);
  PaintFootnotes(R, APage);
  PaintEndnotes(R, APage);
}

}  // namespace qmv
