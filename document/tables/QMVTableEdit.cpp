// Table structure edits, selection marks, resizing and hit tests.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "document/paragraphs/QMVLogPara.h"
#include "document/tables/QMVTable.h"
#include "platform/QMVError.h"

namespace qmv {

namespace {

// Edits a table's rows and cells in place, keeps the selection marks, scales widths and heights,
// and finds the cell under a pixel position. Column edits address a cell by its place within its
// row, and rows may differ in cell count, so each row is worked out on its own. New rows and cells
// are moved into the list that owns them, and callers get plain pointers. The hit tests compare
// against the pixel edges of rows and cells, so those must be current.
constexpr int MaxCols = 63;
constexpr int MaxRows = 32767;
// Pixel tolerances of the hit tests.
constexpr double EdgeTol = 3;
constexpr double TopEdgeTol = 6;

// A span below 1 counts as one grid column, so every cell adds to a sum of spans.
int SpanOf(const TQMVTableCell& ACell) { return std::max(ACell.GridSpan(), 1); }

}  // namespace

// --- rows ---

TQMVTableRow* TQMVTable::AddRow(int ACols) {
  ACols = std::clamp(ACols, 1, MaxCols);
  // The clamp above rules out a division by zero. A table 600 wide with 4 columns gets cells of
  // 150.
  return AddRowOf(ACols, PixWidth() / ACols);
}

TQMVTableRow* TQMVTable::AddRowOf(int ACols, double W) {
  TQMVTableRow* Row = Add();
  for (int i = 0; i < ACols; ++i) {
    TQMVTableCell* C = Row->Add();
    C->SetWidth(W);
    // Every cell holds a paragraph, so positions and navigation never meet
    // an empty cell.
    QMVAddEmptyPara(C->Paras());
  }
  return Row;
}

void TQMVTable::AddRows(int ACols, int ARows) {
  ARows = std::clamp(ARows, 0, MaxRows);
  if (ARows == 0) return;
  // Each new row is as wide as the table was, so the table's width, and the
  // cells' share of it, stay what the first row found.
  ACols = std::clamp(ACols, 1, MaxCols);
  const double W = PixWidth() / ACols;
  TQMVIndexObjectListUpdate Update(*FRows);  // renumber once
  for (int i = 0; i < ARows; ++i) AddRowOf(ACols, W);
}

// Appends to the rows already there and sets no cell widths. Only upper limits are applied: a row
// count of zero or less adds nothing.
void TQMVTable::SetDimension(int ACols, int ARows) {
  ARows = std::min(ARows, MaxRows);
  ACols = std::min(ACols, MaxCols);
  TQMVIndexObjectListUpdate Update(*FRows);  // renumber once
  for (int r = 0; r < ARows; ++r) {
    TQMVTableRow* Row = Add();
    for (int c = 0; c < ACols; ++c) QMVAddEmptyPara(Row->Add()->Paras());
  }
}

TQMVTableRow* TQMVTable::Append() {
  if (Count() == 0) throw EQMVError(u"Empty table");
  std::unique_ptr<TQMVTableRow> R = LastRow()->Clone();
  // Taken before the move, which leaves R null.
  TQMVTableRow* Result = R.get();
  FRows->Add(std::move(R));
  return Result;
}

// Builds a row of the same height from clones of the cells in ACell's row. That row must belong to
// this table, because its index is used in FRows: for row 2 the copy goes in at 2 when above,
// pushing the source down, or at 3 when below.
TQMVTableRow* TQMVTable::InsertRow(TQMVTableCell* ACell, bool AAbove) {
  const TQMVTableRow* Src = ACell->Row();
  auto R = std::make_unique<TQMVTableRow>(this);
  R->SetHeight(Src->Height());
  for (int i = 0; i < Src->Count(); ++i) R->Add(Src->Cells(i)->Clone(R.get()));
  TQMVTableRow* Result = R.get();
  FRows->Insert(Src->Index() + (AAbove ? 0 : 1), std::move(R));
  return Result;
}

void TQMVTable::DeleteRow(TQMVTableCell* ACell) { DeleteRow(ACell->Row()->Index()); }

void TQMVTable::DeleteRow(int AIndex) { FRows->Delete(AIndex); }

// --- columns ---

void TQMVTable::InsertCol(TQMVTableCell* ACell, bool ALeft) {
  const int Pos = ACell->Index() + (ALeft ? 0 : 1);
  for (int r = 0; r < Count(); ++r) {
    TQMVTableRow* Row = GetRows(r);
    if (Row->Count() == 0) continue;
    TQMVTableCell* Src = Row->CellN(Pos);
    std::unique_ptr<TQMVTableCell> New = Src->Clone(Row);
    const double W = Src->Width();
    New->SetWidth(W);
    // In a row with fewer than Pos cells the new one goes at the end.
    Row->Insert(std::min(Pos, Row->Count()), std::move(New));
    // Keep the row's total: a row of zero width stays as it is.
    const double Before = Row->Width() - W;
    if (Before <= 0) continue;
    // Two cells of 100 and a copy of 100 make 300, so Before is 200 and Factor 1.5. Each cell
    // shrinks to 66.7 and the row is 200 wide again.
    const double Factor = W / Before + 1;
    for (int i = 0; i < Row->Count(); ++i) Row->Cells(i)->SetWidth(Row->Cells(i)->Width() / Factor);
  }
}

void TQMVTable::DeleteCol(TQMVTableCell* ACell, bool AKeepSize) { DeleteCol(ACell->Index(), ACell->Row()->Index(), AKeepSize); }

// The row index is ignored, as every row that has cells loses one.
void TQMVTable::DeleteCol(int ACol, int, bool AKeepSize) {
  for (int r = 0; r < Count(); ++r) {
    TQMVTableRow* Row = GetRows(r);
    if (Row->Count() == 0) continue;
    TQMVTableCell* C = Row->CellN(ACol);
    // Both widths are read before Delete, while the cell still exists and counts in the row.
    const double W = C->Width();
    const double RowW = Row->Width();
    Row->Delete(C->Index());
    // Keep the row's total: nothing to spread over cells of zero width.
    if (!AKeepSize || RowW - W <= 0) continue;
    // Removing 200 from cells of 100, 200 and 300 gives 200 / 400 + 1 = 1.5. The others grow to
    // 150 and 450, and the total stays 600.
    const double Factor = W / (RowW - W) + 1;
    for (int i = 0; i < Row->Count(); ++i) Row->Cells(i)->SetWidth(Row->Cells(i)->Width() * Factor);
  }
}

// --- merging ---

void TQMVTableRow::MergeCells(int ACol1, int ACol2) {
  if (Count() == 0) return;
  ACol1 = ClampCol(ACol1);
  ACol2 = ClampCol(ACol2);
  // Reversed columns are not swapped: like a single cell, they leave the row unchanged.
  if (ACol2 <= ACol1) return;
  TQMVTableCell* Root = Cells(ACol1);
  // The root spans every grid column its merged cells spanned, and takes
  // their content in reading order.
  int Span = SpanOf(*Root);
  double Sum = 0;
  for (int i = ACol1 + 1; i <= ACol2; ++i) {
    TQMVTableCell* C = Cells(i);
    Root->Paras().SnatchParas(C->Paras());
    Sum += C->Width();
    Span += SpanOf(*C);
  }
  const double RootW = Root->Width();
  // The paragraphs have already moved to the root. Going from right to left keeps the indexes of
  // the cells still to be deleted valid.
  for (int i = ACol2; i > ACol1; --i) Delete(i);
  Root->SetGridSpan(Span);
  Root->SetWidth(RootW + Sum);
}

// Merges across first, then down. After the first pass each row's merged cell sits at ACol1, so
// the second pass looks only there. Cells merged across are deleted, while cells merged down stay
// in their rows, give up their paragraphs and are only flagged.
void TQMVTable::MergeCells(int ACol1, int ARow1, int ACol2, int ARow2) {
  if (Count() == 0) return;
  ARow1 = std::clamp(ARow1, 0, Count() - 1);
  ARow2 = std::clamp(ARow2, 0, Count() - 1);
  if (ACol1 < ACol2 && ARow2 >= ARow1)
    for (int r = ARow1; r <= ARow2; ++r) GetRows(r)->MergeCells(ACol1, ACol2);
  if (ARow2 <= ARow1) return;
  TQMVTableCell* Root = GetRows(ARow1)->CellN(ACol1);
  if (!Root) return;
  Root->SetMergedRoot(true);
  TQMVTableCell* Last = nullptr;
  for (int r = ARow1 + 1; r <= ARow2; ++r) {
    TQMVTableCell* C = GetRows(r)->CellN(ACol1);
    if (!C) continue;
    Root->Paras().SnatchParas(C->Paras());
    C->SetMerged(true);
    Last = C;
  }
  // Rows without a cell at ACol1 are skipped, so the end mark goes on the last cell found, which
  // need not be in ARow2.
  if (Last) Last->SetMergedLast(true);
}

// The two cells are opposite corners of a block, in either order. The cells themselves stay, and a
// row shorter than the block is emptied up to its end.
void TQMVTable::SetEmpty(TQMVTableCell* ACell1, TQMVTableCell* ACell2) {
  const int R1 = std::min(ACell1->Row()->Index(), ACell2->Row()->Index());
  const int R2 = std::max(ACell1->Row()->Index(), ACell2->Row()->Index());
  const int C1 = std::min(ACell1->Index(), ACell2->Index());
  const int C2 = std::max(ACell1->Index(), ACell2->Index());
  for (int r = R1; r <= R2; ++r) {
    TQMVTableRow* Row = GetRows(r);
    for (int c = C1; c <= C2 && c < Row->Count(); ++c) Row->Cells(c)->Paras().SetEmptyKeepStyles();
  }
}

void TQMVTable::SetWithinTable(int& ACol, int& ARow) const {
  // The row is settled first because the column limit depends on it. The inner max keeps clamp's
  // bounds in order for an empty table, which yields 0, 0 although no such cell exists.
  ARow = std::clamp(ARow, 0, std::max(Count() - 1, 0));
  ACol = Count() ? GetRows(ARow)->ClampCol(ACol) : 0;
}

// --- selection marks ---

void TQMVTable::Select(bool AFlag) {
  for (int r = 0; r < Count(); ++r) {
    TQMVTableRow* Row = GetRows(r);
    for (int c = 0; c < Row->Count(); ++c) {
      TQMVTableCell* C = Row->Cells(c);
      C->SetSelected(AFlag);
      // Marking stops at this table's own cells, but clearing goes on into nested tables, so no
      // mark is left behind inside a cell.
      if (AFlag) continue;
      TQMVLogParas& L = C->Paras();
      for (int i = 0; i < L.Count(); ++i)
        if (L.Items(i)->Type_() == alptTable) static_cast<TQMVTable*>(L.Items(i))->Select(false);
    }
  }
  FAnySelected = AFlag;
}

// The huge last column means whole rows, since the marking loop also stops at each row's cell
// count.
void TQMVTable::Select(int ARow1, int ARow2) { Select(0, ARow1, std::numeric_limits<int>::max(), ARow2); }

void TQMVTable::Select(int ACol1, int ARow1, int ACol2, int ARow2) {
  Select(false);
  if (Count() == 0) return;
  ARow2 = std::min(ARow2, Count() - 1);
  if (ARow1 > ARow2) std::swap(ARow1, ARow2);
  if (ACol1 > ACol2) std::swap(ACol1, ACol2);
  ARow1 = std::max(ARow1, 0);
  ACol1 = std::max(ACol1, 0);
  for (int r = ARow1; r <= ARow2; ++r) {
    TQMVTableRow* Row = GetRows(r);
    for (int c = ACol1; c <= ACol2 && c < Row->Count(); ++c) Row->Cells(c)->SetSelected(true);
  }
  FAnySelected = true;
}

void TQMVTable::Select(int ACol) {
  for (int r = 0; r < Count(); ++r)
    if (TQMVTableCell* C = GetRows(r)->CellN(ACol)) C->SetSelected(true);
}

// --- resizing ---

void TQMVTable::SetColWidth(int ACol, double AWidth) {
  if (ACol < 0) return;
  for (int r = 0; r < Count(); ++r)
    if (ACol < GetRows(r)->Count()) GetRows(r)->Cells(ACol)->SetWidth(AWidth);
}

// Moves one column border. Only rows whose cell ends at AX2 follow, with a small tolerance for
// rounding. The right neighbour gives up what the cell gains: cells of 100 and 100 with a delta of
// 20 become 120 and 80. A row's last cell has no neighbour, so there the row itself grows.
void TQMVTable::SetColDeltaWidth(int AIndex, double AX2, double ADelta) {
  for (int r = 0; r < Count(); ++r) {
    TQMVTableRow* Row = GetRows(r);
    TQMVTableCell* C = Row->CellN(AIndex);
    if (!C || std::fabs(C->PixX2() - AX2) > 1e-5) continue;
    // Read before the neighbour changes, as that may alter what a relative width reads.
    const double W = C->Width();
    if (!C->IsRight()) {
      TQMVTableCell* N = Row->Cells(C->Index() + 1);
      N->SetWidth(N->Width() - ADelta);
    }
    C->SetWidth(W + ADelta);
  }
}

namespace {

// Every cell's width as it reads now, row by row: changing one cell may
// change what a relative width reads, so all are taken before any is set.
std::vector<std::vector<double>> TakeWidths(const TQMVTable& ATable) {
  std::vector<std::vector<double>> W(ATable.Count());
  for (int r = 0; r < ATable.Count(); ++r)
    for (int c = 0; c < ATable.GetRows(r)->Count(); ++c) W[r].push_back(ATable.GetRows(r)->Cells(c)->Width());
  return W;
}

}  // namespace

void TQMVTable::SetWidth(double AWidth) {
  const auto W = TakeWidths(*this);
  for (int r = 0; r < Count(); ++r) {
    double RowW = 0;
    for (double w : W[r]) RowW += w;
    // Each cell keeps its share: 100 and 300 set to 800 become 200 and 600. Skipping zero widths
    // also avoids dividing by zero in a row whose cells all read zero.
    for (int c = 0; c < GetRows(r)->Count(); ++c)
      if (W[r][c] > 0) GetRows(r)->Cells(c)->SetWidth(AWidth * W[r][c] / RowW);
  }
}

// AFactor is a plain multiplier, not a percentage: 1.5 makes every cell half as wide again.
void TQMVTable::SetWidthPercent(double AFactor) {
  const auto W = TakeWidths(*this);
  for (int r = 0; r < Count(); ++r)
    for (int c = 0; c < GetRows(r)->Count(); ++c) GetRows(r)->Cells(c)->SetWidth(W[r][c] * AFactor);
}

void TQMVTable::SetHeightPercent(double AFactor) {
  for (int r = 0; r < Count(); ++r) GetRows(r)->SetAHeight(GetRows(r)->Height() * AFactor);
}

void TQMVTable::AutoSizeColumns() {
  for (int r = 0; r < Count(); ++r)
    for (int c = 0; c < GetRows(r)->Count(); ++c) {
      TQMVTableCellProps& P = GetRows(r)->Cells(c)->Props();
      P.SetWidth(0);
      P.SetWidthType(atwtAuto);
    }
}

// --- hit tests ---

TQMVTableRow* TQMVTable::Hit(double AY, int AFirst, int ALast) const {
  // Binary search, which relies on rows lying in order from top to bottom.
  int Lo = std::max(AFirst, 0);
  int Hi = std::min(ALast, Count() - 1);
  while (Lo <= Hi) {
    const int Mid = (Lo + Hi) / 2;
    TQMVTableRow* Row = GetRows(Mid);
    // The band is shifted down by the tolerance so that a point just under a border still finds
    // the row above. With rows at 0-20 and 20-40, 22 gives the first row and 23 the second.
    if (Row->PixY1() + EdgeTol <= AY && AY < Row->PixY2() + EdgeTol) return Row;
    if (Row->PixY2() <= AY)
      Lo = Mid + 1;
    else
      Hi = Mid - 1;
  }
  return nullptr;
}

TQMVLogParas* TQMVTable::Hit(double AX, double AY, int AFirst, int ALast) const {
  TQMVTableRow* Row = Hit(AY, AFirst, ALast);
  if (!Row) return nullptr;
  for (int i = 0; i < Row->Count(); ++i) {
    TQMVTableCell* C = Row->Cells(i);
    // Both ends count, so a point on a shared edge goes to the left cell.
    if (C->PixX1() <= AX && AX <= C->PixX2()) return &C->Paras();
  }
  return nullptr;
}

// The first match from the left wins, and edges are tested before the inside. Side edges and the
// inside ignore AY, so the caller must have picked the row already. ACell follows the scan: with
// amchNone it holds the last cell, or is untouched if the row has none.
TQMVMouseCellHit TQMVTableRow::Hit(double AX, double AY, TQMVTableCell*& ACell) const {
  auto Near = [](double V, double Edge, double Tol) { return Edge - Tol <= V && V <= Edge + Tol; };
  for (int i = 0; i < Count(); ++i) {
    TQMVTableCell* C = Cells(i);
    ACell = C;
    const bool InX = C->PixX1() <= AX && AX <= C->PixX2();
    // Only the first cell has a left edge of its own; further in, that border is the previous
    // cell's right edge.
    if (i == 0 && Near(AX, C->PixX1(), EdgeTol)) return amchLeftEdge;
    if (Near(AX, C->PixX2(), EdgeTol)) return amchRightEdge;
    // Tested before the bottom edge, so the top wins where the two zones overlap in a low row.
    if (IsTop() && InX && Near(AY, FPixY1, TopEdgeTol)) return amchTopEdge;
    if (InX && Near(AY, FPixY2, EdgeTol)) return amchBottomEdge;
    if (InX) return amchInside;
  }
  return amchNone;
}

}  // namespace qmv
