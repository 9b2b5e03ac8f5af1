// The page renderer: one page part of one document.
#include "layout/paint/QMVPageRender.h"

#include <cmath>
#include <exception>

#include "document/editor/QMVLogDocument.h"
#include "document/editor/QMVLogEditor.h"
#include "document/positions/QMVSelections.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/tables/QMVTable.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/props/QMVParaProps.h"
#include "layout/paint/QMVMarks.h"

namespace qmv {

namespace {

// Closes the page's clip whatever happens while painting inside it.
class TClipGuard {
 public:
  // BeginClip and EndClip are tied to this object's lifetime, so it has to be a named local: the
  // clip ends where that local goes out of scope, during unwinding too.
  TClipGuard(TQMVGDI& G, double X1, double Y1, double X2, double Y2) : FGDI(G) { FGDI.BeginClip(X1, Y1, X2, Y2); }
  ~TClipGuard() { FGDI.EndClip(); }
  TClipGuard(const TClipGuard&) = delete;
  TClipGuard& operator=(const TClipGuard&) = delete;

 private:
  TQMVGDI& FGDI;
};

// Integer nearest to V, halves to the even neighbour.
double Nearest(double V) { return std::nearbyint(V); }

// Deeper nesting of text boxes is not painted.
constexpr int kMaxBoxDepth = 8;

}  // namespace

TQMVTextRender::TQMVTextRender(TQMVGDI* AGDI, TQMVDOP* ADOP, TQMVSysOptions* ASysOptions)
    : FGDI(AGDI), FSysOptions(ASysOptions), FDOP(ADOP), FTextPrint(std::make_unique<TQMVTextPrint>(AGDI, ADOP, ASysOptions)) {}

TQMVTextRender::~TQMVTextRender() = default;

// Rows are placed by their baseline (a row's top is Y less Ascent, its bottom Y plus Descent), so
// text has to be set with baseline alignment before any row is printed.
void TQMVTextRender::SetupText() {
  FGDI->SetTransparentMode(true);
  FGDI->SetTextAlign(xhtaDefault, xvtaBaseline);
}

// X and Y are the origin the object's computed position is relative to; that position and the size
// are in points and are scaled per axis. The mark opens outside the try block, so a placeholder
// drawn after a failure still falls inside the object's marked unit.
void TQMVTextRender::DrawObjectSafely(double X, double Y, TQMVGraphicObj* AGr) {
  if (!AGr) return;
  const double x1 = X + FGDI->PtToPixXF(AGr->CalcPosLeft()), y1 = Y + FGDI->PtToPixYF(AGr->CalcPosTop());
  TQMVMarkScope mark(*FGDI, QMVGraphicMark(*AGr, x1, y1, x1 + FGDI->PtToPixXF(AGr->Width()),
                                           y1 + FGDI->PtToPixYF(AGr->Height())));
  try {
    FGDI->DrawF(X, Y, AGr);
  } catch (const std::exception&) {
    const double x1 = X + FGDI->PtToPixXF(AGr->CalcPosLeft()), y1 = Y + FGDI->PtToPixYF(AGr->CalcPosTop());
    FGDI->DrawPlaceholder(x1, y1, x1 + FGDI->PtToPixXF(AGr->Width()), y1 + FGDI->PtToPixYF(AGr->Height()));
  }
}

void TQMVTextRender::Render(TQMVLogDocument* ADoc, double APaintX, double APaintY1, double APaintY2,
                            TQMVPhyPage* APage, const TQMVLogSelections* ASelections) {
  FDoc = ADoc;
  FPaintX = APaintX;
  FPaintY1 = APaintY1;
  FPaintY2 = APaintY2;
  FPage = APage;
  // A null page still leaves the fields above assigned but paints nothing. Everything below
  // dereferences FPage.
  if (!APage) return;
  FTextPrint->_BeginPrinting(ASelections, ADoc ? &ADoc->MasterCHP() : nullptr);
  SetupText();
  TQMVResolution res{FGDI->PixelsPerInchX(), FGDI->PixelsPerInchY()};
  // A failure while preparing the floating objects is swallowed, so the text of the page is still
  // painted.
  try {
    APage->PrepareGraphics(res);
  } catch (const std::exception&) {
  }
  // Objects behind the text are drawn before the clip opens and may reach past the page rectangle.
  // The rows, the objects in front and the table handles are cut at it, since the guard lives
  // until Render returns.
  for (int i = 0; i < APage->GrBehind().Count(); ++i) DrawWithTextBox(APage->AbsX1, APage->AbsY1, APage->GrBehind().Items(i));
  TClipGuard clip(*FGDI, APage->AbsX1, APage->AbsY1, APage->AbsX2, APage->AbsY2);
  PaintPage();
  for (int i = 0; i < APage->GrInFront().Count(); ++i)
    DrawWithTextBox(APage->AbsX1, APage->AbsY1, APage->GrInFront().Items(i));
  PaintHitAreas();
}

// The paragraph's row at a page position, falling back to its first (last)
// row when the position names none.
TQMVPhyRow* TQMVTextRender::PageRow(TQMVLogPhyPosition& APos, TQMVLogPara* APara, bool AFirst) {
  // Finds where a paragraph's part on this page begins or ends. If the page position lies in this
  // paragraph, its stored row index is used, or, when that is out of range, the row holding its
  // character position. If it lies in another paragraph, this one begins (or ends) within the
  // page, and its own first (last) row is the limit.
  TQMVPhyRows& rows = APara->Rows();
  if (APos.Para() == APara) {
    int32_t idx = APos.RowIndex();
    if (idx < 0 || idx >= rows.Count()) idx = rows.FindRow(APos.CharPos());
    if (idx >= 0 && idx < rows.Count()) return rows.Items(idx);
  }
  return AFirst ? rows.First() : rows.Last();
}

// Runs once per paragraph, for the first of its rows that gets painted. That need not be the
// paragraph's first row: the paragraph may continue from an earlier page or start above the band,
// hence the IsFirst tests below.
void TQMVTextRender::PaintParagraphStart(TQMVPhyRow* Row, TQMVTableCell*& ALastCell) {
  TQMVLogPara* para = Row->Para();
  TQMVPhyRow* r1 = PageRow(FPage->FirstPos(), para, true);
  TQMVPhyRow* r2 = PageRow(FPage->LastPos(), para, false);
  // With the paint origin at 100, a first row at Y 20 with ascent 12 and a last row at Y 60 with
  // descent 4, the decoration spans 108 to 164.
  const double y1 = FPaintY1 + r1->Y() - r1->Ascent();
  const double y2 = FPaintY1 + r2->Y() + r2->Descent();
  TQMVTableCell* cell = para->Cell();
  {
    // Shading and borders are decoration, outside the text's structure.
    TQMVMarkScope mark(*FGDI, QMVArtifact());
    SetupPAPX(para, y1, y2);
  }
  // Successive paragraphs of one cell paint its fill and borders once, with the first of them.
  // Rows cut by the page are left to PaintSplitRows, because the rectangle here is the full height
  // of the row.
  if (cell && cell != ALastCell) {
    TQMVMarkScope mark(*FGDI, QMVArtifact());
    ALastCell = cell;
    TQMVTableRow* top = nullptr;
    TQMVTableRow* bottom = nullptr;
    FPage->GetSplittedRows(top, bottom);
    TQMVTableRow* tr = cell->Row();
    if (tr != top && tr != bottom)
      DoCellBorders2(FPage->AbsCX1 + cell->PixX1(), FPage->AbsCY1 + tr->PixY1(), FPage->AbsCX1 + cell->PixX2(),
                     FPage->AbsCY1 + tr->PixY2(), cell);
  }
  if (para->Graphics()) {
    for (int i = 0; i < para->Graphics()->Count(); ++i) {
      TQMVGraphicObj* gr = para->Graphics()->Items(i);
      // Objects standing beside the paragraph go with its first row only, so a continuation does
      // not repeat them. Their computed position is zeroed because x and y1 already give the final
      // corner. On the right, a width of 144 points at 96 pixels per inch is 192 pixels, so a
      // client edge at 700 puts the object at 508.
      if (gr->Wrap() == agow_ParaLeft || gr->Wrap() == agow_ParaRight) {
        if (!Row->IsFirst()) continue;
        gr->SetCalcPosLeft(0);
        gr->SetCalcPosTop(0);
        const double x = gr->Wrap() == agow_ParaLeft ? FPaintX : FPage->AbsCX2 - gr->Width() * FGDI->PixelsPerInchX() / 72;
        DrawWithTextBox(x, y1, gr);
      } else if (gr->Type_() >= agtRotate && static_cast<TQMVGraphicRotate*>(gr)->TextBox()) {
        FPage->ApplyGraphicPosition(*gr, {FGDI->PixelsPerInchX(), FGDI->PixelsPerInchY()},
                                    FPage->PageExtra() * 72 / FGDI->PixelsPerInchY());
        DrawWithTextBox(FPage->AbsX1, FPage->AbsY1, gr);
      }
    }
  }
  // The label belongs to the first row alone, so a paragraph continued on this page gets no second
  // one. It starts from the left edge of the cell or text, or from the right edge for
  // right-to-left paragraphs, on the first row's baseline.
  if (para->PAPX() && para->PAPX()->GetNumbering() && Row->IsFirst()) {
    const bool rtl = para->PAPX()->RTL;
    double x = FPaintX;
    if (cell)
      x += rtl ? cell->PixX2() : cell->PixX1();
    else if (rtl)
      x += FPage->ClientWidth();
    TQMVMarkScope mark(*FGDI, QMVLabelMark(*para, FDoc, NoteOf(para)));
    FTextPrint->PrintNumbering(para, x, FPaintY1 + para->Rows().First()->Y());
  }
}

void TQMVTextRender::PaintRowSafely(TQMVPhyRow* Row, double Baseline, double Width) {
  try {
    FTextPrint->PrintRow(&FPage->HitAreas(), FPage, Row, FPaintX, Baseline, Width, 0);
  } catch (const std::exception&) {
    FGDI->DrawPlaceholder(FPaintX + Row->X(), Baseline - Row->Ascent(), FPaintX + Row->X() + Row->Width(),
                          Baseline + Row->Descent());
  }
}

// Null, for a missing map or an unlisted paragraph, makes the mark omit its note group.
const void* TQMVTextRender::NoteOf(const TQMVLogPara* APara) const {
  if (!FNoteOf) return nullptr;
  auto it = FNoteOf->find(APara);
  return it != FNoteOf->end() ? it->second : nullptr;
}

void TQMVTextRender::PaintPage() {
  // Both values carry from one paragraph to the next within a page and must not leak in from the
  // page painted before.
  FLastParaY2 = FLastSideY2 = 0;
  TQMVLogPara* prev = nullptr;
  TQMVTableCell* lastCell = nullptr;
  TQMVPhyRowsList& rows = FPage->Rows();
  for (int i = 0; i < rows.Count(); ++i) {
    TQMVPhyRow* row = rows.Items(i);
    TQMVLogPara* para = row->Para();
    if (!para) continue;
    const double baseline = FPaintY1 + row->Y();
    // Rows are tested with one pixel of slack on each side: baseline 100, ascent 10 and descent 4
    // count as 89 to 105. Skipping happens before prev is updated, so a paragraph starting above
    // the band still gets its decoration with its first row inside it.
    if (FBandOn && (baseline - row->Ascent() - 1 > FBandY2 || baseline + row->Descent() + 1 < FBandY1)) continue;
    if (para != prev) {
      // Set before the attempt, so decoration that raises is not tried again for each further row.
      prev = para;
      try {
        PaintParagraphStart(row, lastCell);
      } catch (const std::exception&) {
        // Decoration that cannot be painted is left out; the rows still are.
      }
    }
    // Each row is one marked sequence of its paragraph.
    FPage->TxtBoxInline().Clear();
    TQMVTableCell* cell = para->Cell();
    // A cell's width is in points and needs scaling (144 points at 96 pixels per inch give 192),
    // while PagWidth is passed on as it is.
    const double width = cell ? cell->ClientWidth() * FGDI->PixelsPerInchX() / 72 : row->PagWidth();
    {
      TQMVMarkScope mark(*FGDI, QMVParagraphMark(*para, FDoc, NoteOf(para)));
      PaintRowSafely(row, baseline, width);
    }
    // The list was cleared before this row, so it holds only boxes met while printing it. They are
    // rendered after the row's mark has closed, which keeps their paragraphs' marks from nesting
    // in it.
    TQMVGraphicObjList& inl = FPage->TxtBoxInline();
    for (int k = 0; k < inl.Count(); ++k) RenderTextBoxInline(inl.Items(k));
  }
  PaintSplitRows();
}

// A row cut at the top of the page is drawn from the client area's top to the row's end, one cut
// at the bottom from its start to the client area's bottom.
void TQMVTextRender::PaintSplitRows() {
  TQMVTableRow* top = nullptr;
  TQMVTableRow* bottom = nullptr;
  FPage->GetSplittedRows(top, bottom);
  TQMVMarkScope mark(*FGDI, QMVArtifact());
  if (top)
    for (int i = 0; i < top->Count(); ++i) {
      TQMVTableCell* c = top->Cells(i);
      DoCellBorders2(FPage->AbsCX1 + c->PixX1(), FPage->AbsCY1, FPage->AbsCX1 + c->PixX2(), FPaintY1 + top->PixY2(), c);
    }
  if (bottom) {
    double t = bottom->PixY1();
    if (t == 0 && bottom->Index() > 0 && bottom->Table()) t = bottom->Table()->GetRows(bottom->Index() - 1)->PixY1();
    for (int i = 0; i < bottom->Count(); ++i) {
      TQMVTableCell* c = bottom->Cells(i);
      DoCellBorders2(FPage->AbsCX1 + c->PixX1(), FPaintY1 + t, FPage->AbsCX1 + c->PixX2(), FPage->AbsCY2, c);
    }
  }
}

// The shape goes first so that its fill cannot cover the text. The text follows outside the
// shape's mark, with marks of its own.
void TQMVTextRender::DrawWithTextBox(double X, double Y, TQMVGraphicObj* AGr) {
  DrawObjectSafely(X, Y, AGr);
  if (AGr && AGr->Type_() >= agtRotate) RenderTextBox(X, Y, AGr);
}

bool TQMVTextRender::TextBoxOf(TQMVGraphicObj* AGr, TQMVGrTextBox*& ABox, TQMVLogDocEditor*& ADoc,
                               TQMVPhyPage*& APage) const {
  // The page's own renderer has depth 0 and each box adds one, so eight levels of boxes are
  // painted and a ninth is not. On false the output arguments may be partly set and must not be
  // used.
  if (!AGr || AGr->Type_() < agtRotate || !FPagesOf || FDepth >= kMaxBoxDepth) return false;
  ABox = static_cast<TQMVGraphicRotate*>(AGr)->TextBox();
  ADoc = ABox ? static_cast<TQMVLogDocEditor*>(ABox->Owner()) : nullptr;
  TQMVPhyPages* pages = ADoc ? FPagesOf(ADoc) : nullptr;
  APage = pages && pages->Count() > 0 ? pages->Items(0) : nullptr;
  return APage != nullptr;
}

// dy of the box's text inside its page for the box's vertical alignment;
// ATop is the offset used for top alignment.
static double BoxShift(const TQMVGrTextBox& ABox, TQMVLogDocEditor& ADoc, const TQMVPhyPage& APage, TQMVGDI& G,
                       double ATop) {
  // With 200 pixels between AbsY1 and AbsY2, 120 of text and a bottom margin of 10, rest is 70:
  // centred text moves down 35, bottom-aligned text 70. Text taller than the room makes rest
  // negative and moves up.
  const double rest = (APage.AbsY2 - APage.AbsY1) - ADoc.Paras().PixHeight() - Nearest(G.PtToPixYF(ABox.RealMargBottom()));
  switch (ABox.VertAlign()) {
    case atbvaCenter: return rest / 2;
    case atbvaBottom: return rest;
    default: return ATop;
  }
}

// A separate renderer keeps this one's document, page and origin intact for the rows still to
// come. The page lookup is handed on so boxes inside the box are found; the band is not, so the
// box is painted whole.
void TQMVTextRender::RenderBoxPage(TQMVLogDocEditor* ADoc, TQMVPhyPage* APage, double X, double Y1, double Y2) {
  TQMVTextRender box(FGDI, FDOP, FSysOptions);
  box.FPagesOf = FPagesOf;
  box.FDepth = FDepth + 1;
  try {
    box.Render(ADoc, X, Y1, Y2, APage, &ADoc->Selections());
  } catch (const std::exception&) {
    FGDI->DrawPlaceholder(APage->AbsX1, APage->AbsY1, APage->AbsX2, APage->AbsY2);
  }
}

void TQMVTextRender::RenderTextBox(double X, double Y, TQMVGraphicObj* AGr) {
  TQMVGrTextBox* tb = nullptr;
  TQMVLogDocEditor* doc = nullptr;
  TQMVPhyPage* page = nullptr;
  if (!TextBoxOf(AGr, tb, doc, page)) return;
  TQMVGDI& g = *FGDI;
  // Horizontal insets through the horizontal scale, vertical ones through
  // the vertical scale, so the box stays right on non-square pixels.
  const double ml = Nearest(g.PtToPixXF(tb->RealMargLeft())), mt = Nearest(g.PtToPixYF(tb->RealMargTop()));
  const double mr = Nearest(g.PtToPixXF(tb->RealMargRight())), mb = Nearest(g.PtToPixYF(tb->RealMargBottom()));
  // The page rectangle becomes the box's interior. At 96 pixels per inch, with X 100, position 72,
  // width 144 and side margins of 7.2 points, AbsX1 is 100 + 106 = 206 and AbsX2 is 206 + 192 - 10
  // - 10 = 378.
  page->AbsX1 = X + Nearest(g.PtToPixXF(tb->RealMargLeft() + AGr->CalcPosLeft()));
  page->AbsY1 = Y + Nearest(g.PtToPixYF(tb->RealMargTop() + AGr->CalcPosTop()));
  page->AbsX2 = page->AbsX1 + Nearest(g.PtToPixXF(AGr->Width())) - mr - ml;
  page->AbsY2 = page->AbsY1 + Nearest(g.PtToPixYF(AGr->Height())) - mb - mt;
  page->AbsCX1 = page->AbsX1, page->AbsCY1 = page->AbsY1, page->AbsCX2 = page->AbsX2, page->AbsCY2 = page->AbsY2;
  tb->SetPixX1(page->AbsX1), tb->SetPixY1(page->AbsY1), tb->SetPixX2(page->AbsX2), tb->SetPixY2(page->AbsY2);
  tb->SetHitMarg(Nearest(g.PtToPixXF(5.0)));
  const double dy = BoxShift(*tb, *doc, *page, g, 0);
  // The text turns with its shape, about the shape's centre, as word
  // processors show it; an upright text in a turned box reads wrongly.
  const auto* rot = dynamic_cast<const TQMVGraphicRotate*>(AGr);
  const double angle = rot ? rot->Angle() : 0;
  if (angle != 0) {
    // The matrix takes the whole shape's rectangle, not the interior, so unequal margins do not
    // move the centre of rotation.
    TQMVGrEditCoords c;
    c.SetX1(static_cast<int32_t>(Nearest(X + g.PtToPixXF(AGr->CalcPosLeft()))));
    c.SetY1(static_cast<int32_t>(Nearest(Y + g.PtToPixYF(AGr->CalcPosTop()))));
    c.SetX2(c.X1() + static_cast<int32_t>(Nearest(g.PtToPixXF(AGr->Width()))));
    c.SetY2(c.Y1() + static_cast<int32_t>(Nearest(g.PtToPixYF(AGr->Height()))));
    g.BeginMatrix();
    g.RotateMatrix(c, angle);
  }
  // Only the paint origin is shifted by dy; the page rectangle, which is also the clip, stays put.
  // RenderBoxPage catches standard exceptions, so the matrix opened above is closed after them as
  // well.
  RenderBoxPage(doc, page, page->AbsCX1, page->AbsCY1 + dy, page->AbsCY2 + dy);
  if (angle != 0) g.EndMatrix();
}

// Unlike RenderTextBox, the page rectangle here is the whole object, and the left and top margins
// enter through the paint origin instead. The position comes from PixAbsX and PixAbsY, so
// PaintPage calls this only after the row has been printed.
void TQMVTextRender::RenderTextBoxInline(TQMVGraphicObj* AGr) {
  TQMVGrTextBox* tb = nullptr;
  TQMVLogDocEditor* doc = nullptr;
  TQMVPhyPage* page = nullptr;
  if (!TextBoxOf(AGr, tb, doc, page)) return;
  TQMVGDI& g = *FGDI;
  page->AbsX1 = Nearest(AGr->PixAbsX());
  page->AbsY1 = Nearest(AGr->PixAbsY());
  page->AbsX2 = page->AbsX1 + Nearest(g.PtToPixXF(AGr->Width()));
  page->AbsY2 = page->AbsY1 + Nearest(g.PtToPixYF(AGr->Height()));
  page->AbsCX1 = page->AbsX1, page->AbsCY1 = page->AbsY1, page->AbsCX2 = page->AbsX2, page->AbsCY2 = page->AbsY2;
  const double dy = BoxShift(*tb, *doc, *page, g, Nearest(g.PtToPixYF(tb->RealMargTop())));
  RenderBoxPage(doc, page, page->AbsCX1 + Nearest(g.PtToPixXF(tb->RealMargLeft())), page->AbsCY1 + dy,
                page->AbsCY2 + dy);
}

// Draws just the two table handle kinds, as white boxes with a black outline, the select handle
// also with a diagonal cross. Their coordinates are relative to the paint origin, like those of
// the rows.
void TQMVTextRender::PaintHitAreas() {
  const TQMVHitAreaList& list = FPage->HitAreas().ByPaginate();
  for (int i = 0; i < list.Count(); ++i) {
    const TQMVHitArea* a = list.Items(i);
    if (a->Type_() != ahatTableSize && a->Type_() != ahatTableSelect) continue;
    const double x1 = FPaintX + a->X1(), y1 = FPaintY1 + a->Y1(), x2 = FPaintX + a->X2(), y2 = FPaintY1 + a->Y2();
    FGDI->SetPenColor(0);
    FGDI->SetBrushColor(0xFFFFFF);
    FGDI->RectangleF(x1, y1, x2, y2);
    if (a->Type_() == ahatTableSelect) {
      FGDI->LineF(x1, y1, x2, y2);
      FGDI->LineF(x1, y2, x2, y1);
    }
  }
}

}  // namespace qmv
