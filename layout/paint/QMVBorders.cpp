// Paragraph shading and borders, table-cell fills, borders and grid lines.
#include <algorithm>

#include "document/editor/QMVLogDocument.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/tables/QMVTable.h"
#include "document/tables/QMVTableLook.h"
#include "foundation/styles/QMVStyles.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/QMVRenderData.h"
#include "layout/flow/QMVLayoutPara.h"
#include "layout/paint/QMVPageRender.h"

namespace qmv {

namespace {

// A missing border and the two styles that mean no line all count as not drawn, so callers can
// drop the border to null and test the pointer alone.
bool Drawn(const TQMVDocPropBorder* B) { return B && B->Style != stbNil && B->Style != stbNone; }

int32_t Half(int32_t N) { return N / 2; }

// A zero top byte marks a real colour, so 0x70AFEF is a fill and 0xFF000000 means there is none.
bool Filled(uint32_t AColor) { return (AColor & 0xFF000000u) == 0; }

// A cell's fill: its own, else the one its table's style gives it (the
// style's cells, then the conditional formats that apply to the cell, the
// later winning).
uint32_t FillOf(const TQMVTableCell& ACell) {
  uint32_t fill = ACell.FillColor();
  const TQMVTableRow* row = ACell.Row();
  const TQMVTable* table = row ? row->Table() : nullptr;
  if (Filled(fill) || !table) return fill;
  // Each filled style overwrites the one before it, and an unfilled one leaves the result as it
  // was. The conditional formats run second so that they win over the plain style cells.
  for (const TQMVTableStyle* s : QMVTableStyleChain(*table))
    if (const TQMVTableCellProps* cp = s->GetCellProps(); cp && Filled(cp->GetFillColor())) fill = cp->GetFillColor();
  for (const TQMVTableStyleProp* c : QMVCellConditions(*table, row->Index(), ACell.Index()))
    if (const TQMVTableCellProps* cp = c->GetCellProps(); cp && Filled(cp->GetFillColor())) fill = cp->GetFillColor();
  return fill;
}

}  // namespace

// Chooses the box that PaintParaBorders draws in: one per column run, the table cell, or the
// page's text width. It also leaves FSEP set to the section found for a paragraph in columns, or
// to the document's own section in the other cases.
void TQMVTextRender::SetupPAPX(TQMVLogPara* APara, double Y1, double Y2) {
  FSEP = nullptr;
  const TQMVPAPX* papx = APara->PAPX();
  const TQMVDocPropBorders& b = APara->Rows().ParaData().GetBorders();
  const bool shaded = papx && (papx->GetStyleColor() & 0xFF000000u) == 0;
  const bool bordered = b.GetLeft() || b.GetTop() || b.GetRight() || b.GetBottom();
  if (!shaded && !bordered) {
    FGDI->SetPaintColor(FDOP ? FDOP->GetColor() : 0xFFFFFF);
    // Zero ends a run of shading, so the next shaded paragraph starts from its own top instead of
    // joining one further up.
    FLastParaY2 = 0;
  } else if (APara->Rows().Count() > 0 && APara->Rows().First()->Col() >= 0) {
    // In section columns: one box per run of rows in the same column.
    FSEP = APara->FindPrevSEP();
    if (FSEP) {
      const TQMVPhyRows& rows = APara->Rows();
      const double ppi = FGDI->PixelsPerInchX();
      int i = 0;
      while (i < rows.Count()) {
        // With rows 0 to 2 in column 0 and rows 3 and 4 in column 1, the first pass ends with j at
        // 2 and the second starts at 3, which gives two boxes.
        int j = i;
        while (j + 1 < rows.Count() && rows.Items(j + 1)->Col() == rows.Items(i)->Col()) ++j;
        const TQMVPhyRow* r1 = rows.Items(i);
        const TQMVPhyRow* r2 = rows.Items(j);
        const int col = r1->Col();
        // A column number outside the section's list gives width 0. The width is in points and is
        // scaled below, while ColX is added to the pixel position as it is.
        const double w = col >= 0 && col < FSEP->GetCols().Count() ? FSEP->GetCols().GetItems(col)->Width : 0;
        const double x = r1->ColX();
        PaintParaBorders(APara, FPaintX + x, FPaintY1 + r1->Y() - r1->Ascent(), FPaintX + x + w * ppi / 72,
                         FPaintY1 + r2->Y() + r2->Descent());
        i = j + 1;
      }
    }
  } else if (TQMVTableCell* cell = APara->Cell()) {
    // The cell's PixX1 counts from FPaintX, and its width is in points, so only the width is
    // scaled.
    const double x1 = FPaintX + cell->PixX1();
    PaintParaBorders(APara, x1, Y1, x1 + cell->Width() * FGDI->PixelsPerInchX() / 72, Y2);
  } else {
    PaintParaBorders(APara, FPaintX, Y1, FPaintX + (FPage ? FPage->ClientWidth() : 0), Y2);
  }
  if (!FSEP && FDoc) FSEP = FDoc->SEP();
}

// Draws the shading first and the lines over it. FLastParaY2 and FLastSideY2 carry the end of the
// shading and of the side lines from one call to the next, so paragraphs must be painted from top
// to bottom.
void TQMVTextRender::PaintParaBorders(TQMVLogPara* APara, double X1, double Y1, double X2, double Y2) {
  TQMVGDI& g = *FGDI;
  const double k = g.PixelsPerInchX() / 72.0;
  const TQMVDocPropBorders& bs = APara->Rows().ParaData().GetBorders();
  const TQMVDocPropBorder *L = bs.GetLeft(), *T = bs.GetTop(), *R = bs.GetRight(), *B = bs.GetBottom();
  // A null border measures 0 here and in the next helper, so the sums below need no test for
  // borders dropped by the grouping.
  auto w = [&](const TQMVDocPropBorder* b) { return b ? b->Width * k : 0.0; };
  auto s = [&](const TQMVDocPropBorder* b) { return b ? b->Space * k : 0.0; };
  // Inside a border group (the layout gave it no room for them) the top and
  // bottom lines go; the side lines run on over the space below.
  const TQMVLogPara* prev = APara->PrevInParas();
  const TQMVLogPara* next = APara->NextInParas();
  const bool goesOn = prev && QMVBorderGroupGoesOn(*prev, *APara);
  if (goesOn) T = nullptr;
  double below = 0;
  // The old value is taken before the field is cleared, so a side line can be continued only by
  // the very next paragraph painted.
  const double lastSideY2 = FLastSideY2;
  FLastSideY2 = 0;
  const bool goesOnBelow = next && QMVBorderGroupGoesOn(*APara, *next);
  if (goesOnBelow) {
    B = nullptr;
    below = g.PtToPixYF(APara->Rows().ParaData().GetSpaceAfter());
  }
  const TQMVPAPX* papx = APara->PAPX();
  // The indents as the rows were laid out: the style's, then the paragraph's own.
  const TQMVParaData& pd = APara->Rows().ParaData();
  const double IL = pd.GetIndentLeft(), IH = pd.GetIndentHanging(), IR = pd.GetIndentRight();
  // The line stands outside the text by its space and its width. At 96 pixels per inch, indents of
  // 36 left and 18 hanging move it 24 pixels right, then a space of 6 points and a width of 1.5
  // take back 8 and 2, giving X1 + 14.
  const double bx1 = X1 + (IL - IH) * k - (L ? s(L) + w(L) : 0);
  const double bx2 = X2 - IR * k + (R ? s(R) + w(R) : 0);
  double by1 = Y1 - (T ? s(T) + w(T) : 0);
  const double by2 = Y2 + (B ? s(B) + w(B) : below);
  const uint32_t shade = papx ? papx->GetStyleColor() : 0xFF000000u;
  if ((shade & 0xFF000000u) == 0) {
    g.SetPaintColor(shade);
    // Shading joins that of the paragraph above: if that ended at 200, this starts at 201, closing
    // any gap between them. The top and side lines below use the changed by1 too.
    by1 = FLastParaY2 > 0 ? FLastParaY2 + 1 : Y1 - s(T);
    FLastParaY2 = Y2 + s(B);
    g.RectangleF(X1 - s(L), by1, X2 + s(R), FLastParaY2);
  } else {
    FLastParaY2 = 0;
  }
  // Side lines of a group go on from the paragraph above (the same page:
  // above this one's top), leaving no gap where the rows' leading lies.
  const double sy1 = goesOn && lastSideY2 > 0 && lastSideY2 <= by1 ? lastSideY2 : by1;
  // Set only inside a group; otherwise the zero from above stays, and the next paragraph's side
  // lines start at its own top.
  if (goesOnBelow) FLastSideY2 = by2;
  if (L) {
    g.SetPaintColor(L->Color);
    g.LineVertF(sy1, by2, bx1, w(L), true);
  }
  if (R) {
    g.SetPaintColor(R->Color);
    g.LineVertF(sy1, by2, bx2, w(R), false);
  }
  if (T) {
    g.SetPaintColor(T->Color);
    g.LineHorizF(bx1, bx2, by1, w(T), true);
    // A drawn top or bottom line ends the shading run, so the next shaded paragraph does not
    // stretch up to it.
    FLastParaY2 = 0;
  }
  if (B) {
    g.SetPaintColor(B->Color);
    g.LineHorizF(bx1, bx2, by2, w(B), false);
    FLastParaY2 = 0;
  }
}

// Paints a cell in layers: fill, then left, top, right and bottom lines, then the dotted outline.
// A later layer covers an earlier one where they meet, so the order matters.
void TQMVTextRender::DoCellBorders2(double X1, double Y1, double X2, double Y2, TQMVTableCell* ACell) {
  if (!ACell || Y2 < Y1) return;
  TQMVGDI& g = *FGDI;
  const int32_t ix1 = QMVRound(X1), iy1 = QMVRound(Y1), ix2 = QMVRound(X2), iy2 = QMVRound(Y2);
  const TQMVDocPropBorder* L = ACell->BorderLeft();
  const TQMVDocPropBorder* T = ACell->BorderTop();
  const TQMVDocPropBorder* R = ACell->BorderRight();
  const TQMVDocPropBorder* B = ACell->BorderBottom();
  if (!Drawn(L)) L = nullptr;
  if (!Drawn(T)) T = nullptr;
  if (!Drawn(R)) R = nullptr;
  if (!Drawn(B)) B = nullptr;
  const bool merged = ACell->Merged(), root = ACell->MergedRoot(), lastMerged = ACell->MergedLast();
  // A vertical merge looks like one box: the root gives up its bottom line, the cells between lose
  // both, and the last gives up its top line.
  if (root) B = nullptr;
  if (merged && !lastMerged) T = B = nullptr;
  if (lastMerged && !root) T = nullptr;
  const int32_t wl = L ? QMVRound(g.PtToPixYF(L->Width)) : 0;
  const int32_t wt = T ? QMVRound(g.PtToPixXF(T->Width)) : 0;
  const int32_t wr = R ? QMVRound(g.PtToPixYF(R->Width)) : 0;
  const int32_t wb = B ? QMVRound(g.PtToPixXF(B->Width)) : 0;
  // Cells below the root of a merge get no fill of their own.
  if (!merged || root) {
    const uint32_t fill = ACell->Selected() ? 0x70AFEFu : FillOf(*ACell);
    if ((fill & 0xFF000000u) == 0) {
      g.SetPaintColor(fill);
      // The fill keeps clear of the lines, by at least one pixel at the left, right and bottom.
      // With a left line of 4 and a top line of 3 it starts at ix1 + 2 and iy1 + 2; with no lines,
      // at ix1 + 1 and iy1.
      g.RectangleF(ix1 + std::max(1, Half(wl)), iy1 + std::max(1, wt) - 1, ix2 - std::max(1, Half(wr)),
                   iy2 - std::max(1, wb));
    }
  }
  TQMVTableRow* row = ACell->Row();
  const bool firstRow = row && row->IsTop();
  const bool lastRow = row && row->IsBottom();
  const bool isLeft = ACell->IsLeft(), isRight = ACell->IsRight();
  if (L) {
    g.SetPaintColor(L->Color);
    // Inner lines of the first row start below the top line so as not to cut through it. The
    // leftmost line of the last row runs on by the bottom line's width to close the corner.
    if (firstRow && !isLeft)
      g.LineVertCenter(iy1 + wt + 1, iy2, ix1, wl);
    else if (isLeft && lastRow)
      g.LineVertCenter(iy1, iy2 + wb, ix1, wl);
    else
      g.LineVertCenter(iy1, iy2, ix1, wl);
  }
  if (T) {
    g.SetPaintColor(T->Color);
    g.LineHoriz(isLeft ? ix1 + Half(wl) + 1 : ix1, ix2, iy1, wt);
  }
  if (R) {
    g.SetPaintColor(R->Color);
    if (firstRow && !isLeft && !isRight)
      g.LineVertCenter(iy1 + wt + 1, iy2, ix2, wr);
    else if (isRight && lastRow)
      g.LineVertCenter(iy1, iy2 + wb, ix2, wr);
    else
      g.LineVertCenter(iy1, iy2, ix2, wr);
  }
  if (B) {
    g.SetPaintColor(B->Color);
    // Cells at the table's sides stop short of the outer vertical line; those between run the full
    // width.
    if (isLeft)
      g.LineHoriz(ix1 + Half(wl) + 1, ix2, iy2, wb);
    else if (isRight)
      g.LineHoriz(ix1, ix2 - Half(wr) - 1, iy2, wb);
    else
      g.LineHoriz(ix1, ix2, iy2, wb);
  }
  if (FDOP && FDOP->GetShowTableOutline() && !g.Printing()) {
    g.SetPenWidthF(1);
    g.SetPenDotted(true);
    g.SetPenColor(0x5589F1);
    // Each cell draws its bottom and right guides, so only the first cell of a row has to add the
    // left one, and the first row the top one.
    if (ACell->Index() == 0) {
      g.LineVert(iy1, iy2, ix1, 1);
      g.LineHoriz(ix1, ix2, iy1, 1);
    } else if (firstRow) {
      g.LineHoriz(ix1, ix2, iy1, 1);
    }
    g.LineHoriz(ix1, ix2, iy2, 1);
    g.LineVert(iy1, iy2, ix2, 1);
    // The dotted pen is shared state and would carry over to whatever is drawn next.
    g.SetPenDotted(false);
  }
}

void TQMVTextRender::PaintHorizCellBorder(double X1, double X2, double Y, double Width, uint32_t AColor) {
  FGDI->SetPaintColor(AColor);
  FGDI->LineHorizF(X1, X2, Y, Width, true);
}

void TQMVTextRender::PaintVertCellBorder(double Y1, double Y2, double X, double Width, uint32_t AColor) {
  FGDI->SetPaintColor(AColor);
  FGDI->LineVertF(Y1, Y2, X, Width, true);
}

}  // namespace qmv
