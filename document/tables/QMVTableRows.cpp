// Rows and cells: construction, copying, widths, spans and the borders that
// layout and the writers read.
#include <algorithm>
#include <cmath>

#include "document/paragraphs/QMVLogPara.h"
#include "document/tables/QMVTable.h"
#include "platform/QMVError.h"

namespace qmv {

namespace {

// Slack for widths that were added up in floating point: a sum of 99.999995 still counts as
// reaching 100 in HitWidth.
constexpr double WidthEps = 1e-5;

// A border that is present with style nil or none counts as not drawn, the same as a null one.
// DrawnWidth then gives 0, whatever width the border stores.
bool Drawn(const TQMVDocPropBorder* B) { return B && B->Style != stbNil && B->Style != stbNone; }

double DrawnWidth(const TQMVDocPropBorder* B) { return Drawn(B) ? B->Width : 0; }

}  // namespace

// ---------------------------------------------------------------------------
// Rows list

TQMVTableRow* TQMVTableRows::Add() {
  auto R = std::make_unique<TQMVTableRow>(FTable);
  // The plain pointer is taken before the move, because the list owns the row afterwards and R is
  // empty.
  TQMVTableRow* Result = R.get();
  TQMVIndexObjectListOf<TQMVTableRow>::Add(std::move(R));
  return Result;
}

TQMVTableRow* TQMVTableRows::Insert(int AIndex) {
  auto R = std::make_unique<TQMVTableRow>(FTable);
  TQMVTableRow* Result = R.get();
  TQMVIndexObjectListOf<TQMVTableRow>::Insert(AIndex, std::move(R));
  return Result;
}

// Rows and cells stay; only the cells' paragraph lists are emptied. No empty paragraph is put back
// here, as the cell's Assign does.
void TQMVTableRows::ClearContent() {
  for (int i = 0; i < Count(); ++i) Items(i)->ClearContent();
}

void TQMVTableRows::Assign(const TQMVTableRows& ARows, bool AWithContent) {
  Assign(ARows, 0, ARows.Count() - 1, AWithContent);
}

// Both bounds are inclusive and are cut to the source's rows: with 3 source rows, -2 to 9 copies
// rows 0 to 2. A range that ends before it starts leaves this list empty, since Clear has already
// run.
void TQMVTableRows::Assign(const TQMVTableRows& ARows, int AFromRow, int AToRow, bool AWithContent) {
  // Must come before Clear, or a self-assignment would empty its own source.
  if (&ARows == this) return;
  Clear();
  AFromRow = std::max(AFromRow, 0);
  AToRow = std::min(AToRow, ARows.Count() - 1);
  for (int i = AFromRow; i <= AToRow; ++i) Add()->Assign(*ARows.Items(i), AWithContent);
}

// ---------------------------------------------------------------------------
// Row

TQMVTableRow::TQMVTableRow(TQMVTable* ATable) : FTable(ATable) {}

// Cells are destroyed here, while the row's other members still exist, because a cell's content
// may look outward through its row as it goes.
TQMVTableRow::~TQMVTableRow() { FCells.Clear(); }

// The inner max keeps the clamp's bounds in order for an empty row. The result is then 0, which is
// no valid index, so the caller has to check Count first, as CellN does.
int32_t TQMVTableRow::ClampCol(int ACol) const { return std::clamp(ACol, 0, std::max(Count() - 1, 0)); }

// Null only for an empty row. A column outside the row gives the nearest cell: with 3 cells,
// CellN(7) is the last one, so callers that walk down a column get a cell from shorter rows too.
TQMVTableCell* TQMVTableRow::CellN(int ACol) const { return Count() ? Cells(ClampCol(ACol)) : nullptr; }

TQMVTableCell* TQMVTableRow::Add() { return Add(std::make_unique<TQMVTableCell>(this)); }

TQMVTableCell* TQMVTableRow::Add(std::unique_ptr<TQMVTableCell> ACell) {
  TQMVTableCell* C = ACell.get();
  // The cell may have been made for another row, so its back pointer is set to the row that now
  // owns it.
  C->FRow = this;
  FCells.Add(std::move(ACell));
  return C;
}

TQMVTableCell* TQMVTableRow::Insert(int AIndex) { return Insert(AIndex, std::make_unique<TQMVTableCell>(this)); }

TQMVTableCell* TQMVTableRow::Insert(int AIndex, std::unique_ptr<TQMVTableCell> ACell) {
  TQMVTableCell* C = ACell.get();
  C->FRow = this;
  FCells.Insert(AIndex, std::move(ACell));
  return C;
}

// Created on first use. A row without props sets no borders of its own, and EffectiveBorder then
// goes straight to the table.
TQMVTableRowProps* TQMVTableRow::AddProps() {
  if (!FProps) FProps = std::make_unique<TQMVTableRowProps>();
  return FProps.get();
}

double TQMVTableRow::Width() const {
  double W = 0;
  for (int i = 0; i < Count(); ++i) W += Cells(i)->Width();
  return W;
}

// An empty row counts as selected, since no cell speaks against it.
bool TQMVTableRow::Selected() const {
  for (int i = 0; i < Count(); ++i)
    if (!Cells(i)->Selected()) return false;
  return true;
}

TQMVLogPara* TQMVTableRow::FirstPara() const { return Count() ? Cells(0)->FirstPara() : nullptr; }

TQMVLogPara* TQMVTableRow::LastPara() const { return Count() ? Last()->LastPara() : nullptr; }

// From a nested table's top row the search goes on from the row that holds that table, level by
// level. It gives null once the outermost table has no earlier row. It does not descend into
// tables nested in the row it finds.
TQMVTableRow* TQMVTableRow::PrevRow() const {
  for (const TQMVTableRow* R = this; R;) {
    if (R->Index() > 0) return R->FTable->GetRows(R->Index() - 1);
    TQMVTableCell* C = R->FTable->OwnerCell();
    R = C ? C->Row() : nullptr;
  }
  return nullptr;
}

// The mirror of PrevRow: from a bottom row it steps out to the holding row and tries the one after
// that.
TQMVTableRow* TQMVTableRow::NextRow() const {
  for (const TQMVTableRow* R = this; R;) {
    if (!R->IsBottom()) return R->FTable->GetRows(R->Index() + 1);
    TQMVTableCell* C = R->FTable->OwnerCell();
    R = C ? C->Row() : nullptr;
  }
  return nullptr;
}

bool TQMVTableRow::IsBottom() const { return Index() == FTable->Count() - 1; }

bool TQMVTableRow::HasText() const {
  for (int i = 0; i < Count(); ++i) {
    const TQMVLogParas& L = Cells(i)->Paras();
    for (int j = 0; j < L.Count(); ++j) {
      const TQMVLogParaItem* Item = L.Items(j);
      // A table in a cell counts as text, as it does for a list.
      if (Item->Type_() == alptTable || static_cast<const TQMVLogPara*>(Item)->HasText()) return true;
    }
  }
  return false;
}

void TQMVTableRow::MakeDirty(TQMVLogPara* APara) { FTable->MakeDirty(APara); }

void TQMVTableRow::ClearContent() {
  for (int i = 0; i < Count(); ++i) Cells(i)->ClearContent();
}

bool TQMVTableRow::IsMergedChild(int AIndex) const {
  if (Index() == 0 || Count() == 0) return false;
  return CellN(AIndex) == FTable->GetRows(Index() - 1)->CellN(AIndex);
}

// Finds the first cell whose right edge lies at or beyond AX, measured from the row's first cell.
// With widths 100 and 100, AX 100 gives cell 0, AX 150 gives cell 1, and AX 500 falls through to
// the last cell.
TQMVTableCell* TQMVTableRow::HitWidth(double AX) const {
  double Right = 0;
  for (int i = 0; i < Count(); ++i) {
    Right += Cells(i)->Width();
    if (std::fabs(Right - AX) <= WidthEps || Right > AX) return Cells(i);
  }
  return Last();
}

// Takes the widest border over the cells, each resolved in order: the cell's own, the table's
// inside line if asked for, the table's outer line, then 0.5. A border that is set but not drawn
// stops the search with 0. So an own border of 1.5 beside a cell with nothing set gives 1.5, and
// an empty row gives 0.
double TQMVTableRow::BorderMaxSize(bool ATop, bool AUseInsideH) const {
  const TQMVTAPX& T = FTable->TAPX();
  double M = 0;
  for (int i = 0; i < Count(); ++i) {
    const TQMVDocPropBorders& Own = Cells(i)->Props().GetBorders();
    const TQMVDocPropBorder* B = ATop ? Own.GetTop() : Own.GetBottom();
    double W;
    if (B)
      W = DrawnWidth(B);
    else if (AUseInsideH && T.GetBorderInsideHoriz())
      W = DrawnWidth(T.GetBorderInsideHoriz());
    else if (const TQMVDocPropBorder* TB = ATop ? T.GetBorderTop() : T.GetBorderBottom())
      W = DrawnWidth(TB);
    else
      W = 0.5;
    M = std::max(M, W);
  }
  return M;
}

double TQMVTableRow::TopBorderMaxSize(bool AUseInsideH) const { return BorderMaxSize(true, AUseInsideH); }

double TQMVTableRow::BottomBorderMaxSize(bool AUseInsideH) const { return BorderMaxSize(false, AUseInsideH); }

// A full copy of the row's format. The cells are built anew through Add, so they belong to this
// row and share nothing with the source's cell objects.
void TQMVTableRow::Assign(const TQMVTableRow& ARow, bool AWithContent) {
  if (&ARow == this) return;
  FHeight = ARow.Height();
  FAHeight = ARow.FAHeight;
  FHeaderRow = ARow.FHeaderRow;
  FCantSplit = ARow.FCantSplit;
  FGridBefore = ARow.FGridBefore;
  FWBefore = ARow.FWBefore;
  // Row borders are part of the row's format; a copy keeps them.
  if (ARow.FProps) {
    AddProps()->Clear();
    FProps->Assign(*ARow.FProps);
  } else {
    // Props left over from before would still override the table's borders, so a source without
    // props must leave none here.
    FProps.reset();
  }
  FCells.Clear();
  for (int i = 0; i < ARow.Count(); ++i) Add()->Assign(*ARow.Cells(i), AWithContent);
}

// Only the two height fields are copied; a row's width is the sum of its cells' widths.
void TQMVTableRow::AssignWidthHeight(const TQMVTableRow& ARow) {
  FHeight = ARow.FHeight;
  FAHeight = ARow.FAHeight;
}

// Gives a row with the same heights and cell formats but no text. The header, split and indent
// fields and the row props keep their defaults; Assign is the one that copies them. The new row
// names the same table but is not in its list, so the caller has to insert it.
std::unique_ptr<TQMVTableRow> TQMVTableRow::Clone() const {
  auto R = std::make_unique<TQMVTableRow>(FTable);
  R->AssignWidthHeight(*this);
  for (int i = 0; i < Count(); ++i) R->Add(Cells(i)->Clone(R.get()));
  return R;
}

// ---------------------------------------------------------------------------
// Cell

TQMVTableCell::TQMVTableCell(TQMVTableRow* ARow) : FRow(ARow) {
  TQMVTable* T = ARow ? ARow->Table() : nullptr;
  // A row without a table, or a table outside any list, leaves the root data null.
  TQMVRootData* Root = T && T->Paras() ? T->Paras()->RootData() : nullptr;
  FParas = std::make_unique<TQMVLogParas>(this, Root, this);
  // Both callbacks hold this cell's address. Cells are handed around by unique_ptr, so a change of
  // owner leaves that address valid.
  FParas->OnDirtyPara = [this](TQMVLogPara* APara) { DirtyPara(APara); };
  FProps = std::make_unique<TQMVTableCellProps>();
  FProps->Set_OnBorderChanged([this](TQMVDocPropBorder* ABorder, bool ALeft, bool ATop, bool ARight, bool ABottom) {
    BorderChanged(ABorder, ALeft, ATop, ARight, ABottom);
  });
}

TQMVTableCell::~TQMVTableCell() {
  // The content goes while the cell is whole: nested tables find their way
  // outward through it.
  FParas.reset();
}

TQMVTable* TQMVTableCell::Table() const { return FRow ? FRow->Table() : nullptr; }

bool TQMVTableCell::IsRight() const { return FRow && Index() == FRow->Count() - 1; }

void TQMVTableCell::ClearContent() { FParas->ClearItems(); }

// True for an empty last paragraph directly after a table. A table then an empty paragraph gives
// true; a lone empty paragraph, or two of them, gives false.
bool TQMVTableCell::LastParaIsAutoHidden() const {
  const int N = FParas->Count();
  if (N < 2) return false;
  const TQMVLogParaItem* Last = FParas->Items(N - 1);
  return Last->Type_() == alptPara && static_cast<const TQMVLogPara*>(Last)->Len() == 0 &&
         FParas->Items(N - 2)->Type_() == alptTable;
}

// Climbs to the outermost table and returns that table as the item; null when the cell has no
// table.
TQMVLogParaItem* TQMVTableCell::RootPara() const {
  TQMVTable* T = Table();
  while (T && T->OwnerCell()) T = T->OwnerCell()->Table();
  return T;
}

TQMVTableCell* TQMVTableCell::ParentCell() const {
  TQMVTable* T = Table();
  return T ? T->OwnerCell() : nullptr;
}

TQMVTableCell* TQMVTableCell::ParentCell(int32_t ALevel) const {
  TQMVTable* T = nullptr;
  return ParentCell(ALevel, T);
}

// Climbs from this cell until the table's level is ALevel. From level 3 to level 1 that is two
// steps out, and asking for the cell's own level returns the cell itself. ATable follows the
// climb. For a level deeper than the cell's own the result is null, though ATable still holds the
// cell's table.
TQMVTableCell* TQMVTableCell::ParentCell(int32_t ALevel, TQMVTable*& ATable) const {
  ATable = Table();
  if (!ATable) return nullptr;
  int32_t Level = ATable->Level();
  if (ALevel > Level) return nullptr;
  const TQMVTableCell* C = this;
  while (C && Level > ALevel) {
    C = ATable->OwnerCell();
    if (C) ATable = C->Table();
    --Level;
  }
  return const_cast<TQMVTableCell*>(C);
}

// Positive when ACell comes later: from row 1 to row 3 the result is 2, and from column 4 to
// column 1 of one row it is -3. Columns count only within the same row.
int32_t TQMVTableCell::Compare(const TQMVTableCell& ACell) const {
  if (ACell.Table() != Table()) throw EQMVError(u"Cell is not in the same table");
  if (ACell.FRow != FRow) return ACell.FRow->Index() - FRow->Index();
  return ACell.Index() - Index();
}

// The list reports a changed paragraph here, and it travels on through the row to the table. A
// cell without a row drops the report.
void TQMVTableCell::DirtyPara(TQMVLogPara* APara) {
  if (FRow) FRow->MakeDirty(APara);
}

void TQMVTableCell::Assign(const TQMVTableCell& ACell, bool AWithContent) {
  if (&ACell == this) return;
  FFlags = ACell.FFlags;
  FAlignVert = ACell.FAlignVert;
  FGridSpan = ACell.FGridSpan;
  FProps->Clear();
  FProps->Assign(*ACell.FProps);
  FParas->ClearItems();
  if (AWithContent) {
    const TQMVLogParas& Src = ACell.Paras();
    // Each clone is given this cell's list as its target, so the copies do not stay tied to the
    // source's list.
    for (int i = 0; i < Src.Count(); ++i) Src.Items(i)->Clone(FParas.get());
  }
  // A cell always holds a paragraph.
  if (FParas->Count() == 0) QMVAddEmptyPara(*FParas);
  FReadOnly = ACell.FReadOnly;
}

// Copies the cell's props but not its text. The one empty paragraph takes the format of the
// source's last paragraph, which may lie inside a nested table.
std::unique_ptr<TQMVTableCell> TQMVTableCell::Clone(TQMVTableRow* ARow) const {
  auto C = std::make_unique<TQMVTableCell>(ARow);
  C->FProps->Assign(*FProps);
  const TQMVLogPara* Src = const_cast<TQMVTableCell*>(this)->LastPara();
  TQMVLogPara* P = Src ? C->FParas->AppendPara(Src->PAPX()) : C->FParas->AppendPara();
  // The empty text is there to carry the character format, so that the new cell keeps the source's
  // look.
  P->AppendTextUncond(Src ? Src->LastCHPX() : nullptr, UString());
  return C;
}

// A percent width is a fraction of the table's base: 0.25 of 400 gives 100. Other widths are
// capped by the table's maximum, so 600 under a maximum of 450 gives 450. A maximum of 1 or less
// counts as no limit.
double TQMVTableCell::CalculatedWidth() const {
  TQMVTable* T = Table();
  if (FProps->GetWidthType() == atwtPercent) return T ? T->PercentCellBase() * FProps->GetWidth() : 0;
  const double W = FProps->GetWidth();
  return T && T->MaxWidth() > 1 ? std::min(W, T->MaxWidth()) : W;
}

void TQMVTableCell::SetWidth(double AValue) {
  // Type and value change together, since a width in points would otherwise be read as a fraction.
  FProps->SetWidthType(atwtPoints);
  FProps->SetWidth(AValue);
}

double TQMVTableCell::PercentWidth() const {
  return FProps->GetWidthType() == atwtPercent ? FProps->GetWidth() : 0;
}

// Takes a fraction, not a number out of a hundred: 0.5 is half, while 50 is cut to 1.
void TQMVTableCell::SetPercentWidth(double AValue) {
  FProps->SetWidthType(atwtPercent);
  FProps->SetWidth(std::clamp(AValue, 0.0, 1.0));
}

double TQMVTableCell::Left() const {
  double L = 0;
  for (int i = 0; i < Index(); ++i) L += FRow->Cells(i)->Width();
  return L;
}

// A margin set on the cell wins over the table's, each side on its own. The result is not held
// above zero.
double TQMVTableCell::TextWidth() const {
  const TQMVTAPX& T = Table()->TAPX();
  const double L = FProps->GetMargLeftSet() ? FProps->GetMargLeft() : T.GetCellMargLeft();
  const double R = FProps->GetMargRightSet() ? FProps->GetMargRight() : T.GetCellMargRight();
  return Width() - L - R;
}

// Unlike TextWidth, this starts from the calculated width, so percentages and the table's maximum
// are already applied.
double TQMVTableCell::ClientWidth() const {
  const TQMVTAPX& T = Table()->TAPX();
  return CalculatedWidth() - T.CalcCellMargLeft(*FProps) - T.CalcCellMargRight(*FProps);
}

// A merged root is as tall as its own row plus the merged rows right below it: rows of 20, 15 and
// 15 give 50. The first unmerged cell in the column ends the sum.
float TQMVTableCell::Height() const {
  double H = FRow->Height();
  if (MergedRoot()) {
    TQMVTable* T = Table();
    for (int r = FRow->Index() + 1; r < T->Count(); ++r) {
      TQMVTableRow* Row = T->GetRows(r);
      TQMVTableCell* C = Row->CellN(Index());
      if (!C || !C->Merged()) break;
      H += Row->Height();
    }
  }
  return static_cast<float>(H);
}

// Counts this row and the merged cells directly below. A row too short for this column ends the
// span, so Cells is not asked for an index out of range.
int32_t TQMVTableCell::CalcRowSpan() const {
  if (!MergedRoot()) return 1;
  TQMVTable* T = Table();
  int32_t N = 1;
  for (int r = FRow->Index() + 1; r < T->Count(); ++r) {
    TQMVTableRow* Row = T->GetRows(r);
    if (Index() >= Row->Count() || !Row->Cells(Index())->Merged()) break;
    ++N;
  }
  return N;
}

int32_t TQMVTableCell::CalcGridSpan() const {
  TQMVTable* T = Table();
  const int R = FRow->Index();
  // The row above serves as the measure, or the row below for the first row. A table of one row
  // has neither.
  TQMVTableRow* Other = R > 0 ? T->GetRows(R - 1) : (R + 1 < T->Count() ? T->GetRows(R + 1) : nullptr);
  if (!Other) return 1;
  TQMVTableCell* C = Other->HitWidth(Left() + Width());
  return C ? C->Index() + 1 : 1;
}

// Looks in the cell, then the row, then the table, and the first border found wins, even one with
// style none. The result may be null, which DrawnWidth accepts.
TQMVDocPropBorder* TQMVTableCell::EffectiveBorder(TQMVBorderSide ASide) const {
  if (TQMVDocPropBorder* Own = FProps->GetBorders().Side(ASide)) return Own;
  // True for the left and right sides, whose lines between cells are the vertical inside borders.
  const bool Horizontal = ASide == abLeft || ASide == abRight;
  bool OnEdge = false;
  switch (ASide) {
    case abLeft: OnEdge = IsLeft(); break;
    case abRight: OnEdge = IsRight(); break;
    case abTop: OnEdge = FRow->IsTop(); break;
    case abBottom: OnEdge = FRow->IsBottom(); break;
  }
  if (const TQMVTableRowProps* RP = FRow->Props()) {
    TQMVDocPropBorder* B = OnEdge ? RP->GetBorders().Side(ASide)
                                  : (Horizontal ? RP->GetBorderInsideVert() : RP->GetBorderInsideHoriz());
    // A row that sets only some borders leaves the others to the table.
    if (B) return B;
  }
  const TQMVTAPX& T = Table()->TAPX();
  if (OnEdge) {
    // Indexed by the side itself, so the order here must match the values of TQMVBorderSide.
    static constexpr TQMVTapId Ids[4] = {qmtiBorderLeft, qmtiBorderTop, qmtiBorderRight, qmtiBorderBottom};
    return T.GetBorder(Ids[ASide]);
  }
  return Horizontal ? T.GetBorderInsideVert() : T.GetBorderInsideHoriz();
}

TQMVDocPropBorder* TQMVTableCell::BorderLeft() const { return EffectiveBorder(abLeft); }
TQMVDocPropBorder* TQMVTableCell::BorderTop() const { return EffectiveBorder(abTop); }
TQMVDocPropBorder* TQMVTableCell::BorderRight() const { return EffectiveBorder(abRight); }
TQMVDocPropBorder* TQMVTableCell::BorderBottom() const { return EffectiveBorder(abBottom); }

// Half the line lies on each side of the edge: a drawn border of 1.5 gives 0.75, one not drawn
// gives 0.
double TQMVTableCell::TopHalfBorderHeight() const { return DrawnWidth(BorderTop()) / 2; }

double TQMVTableCell::BottomHalfBorderHeight() const { return DrawnWidth(BorderBottom()) / 2; }

// Right and bottom changes are not passed on. The neighbours are written on just those sides, so
// an update cannot travel back and forth between two cells.
void TQMVTableCell::BorderChanged(TQMVDocPropBorder* ABorder, bool ALeft, bool ATop, bool, bool) {
  // Neighbours share an edge: the left side is the left neighbour's right,
  // the top side the upper neighbour's bottom.
  if (!ABorder || !FRow) return;
  if (ALeft && Index() > 0) FRow->Cells(Index() - 1)->FProps->AddBorderRight()->Assign(*ABorder);
  if (ATop && FRow->Index() > 0) {
    TQMVTableCell* Up = Table()->GetRows(FRow->Index() - 1)->CellN(Index());
    if (Up) Up->FProps->AddBorderBottom()->Assign(*ABorder);
  }
}

}  // namespace qmv
