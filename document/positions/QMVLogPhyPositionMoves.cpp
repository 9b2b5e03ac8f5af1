// The physical position's row-wise comparison and row tests, and the moves
// that keep its cached row right. Row lookup and row moves are in
// QMVLogPhyPosition.cpp.

#include <algorithm>

#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVLogPhyPosition.h"
#include "document/positions/QMVPhyRow.h"
#include "document/tables/QMVTable.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

namespace {
int32_t RowCount(const TQMVLogPara* APara) { return APara ? APara->Rows().Count() : 0; }
// Row 0 when the paragraph has rows; not computed otherwise.
int32_t FirstRowOf(const TQMVLogPara* APara) { return RowCount(APara) > 0 ? 0 : -1; }
// Gives -1 for no paragraph or no rows, the same value FRowIndex uses for an unknown row.
int32_t LastRowOf(const TQMVLogPara* APara) { return RowCount(APara) - 1; }
}  // namespace

// --- comparison and tests -----------------------------------------------------

int32_t TQMVLogPhyPosition::ComputedRow() const {
  if (FRowIndex >= 0) return FRowIndex;
  const int32_t r = FindRow(FCharPos);
  if (r < 0) throw EQMVError(Format(u"Can not find row. Pos=%d", {FCharPos}));
  return r;
}

bool TQMVLogPhyPosition::EqualRow(const TQMVLogPhyPosition& LPP) const {
  return FPara && FPara == LPP.FPara && ComputedRow() == LPP.ComputedRow();
}

namespace {
// -1, 0, 1 for this before, on the row of, after LPP when both stand in one
// list; 2 when they do not.
int RowOrder(const TQMVLogPhyPosition& A, const TQMVLogPhyPosition& B) {
  if (!A.Para() || !B.Para() || A.Para()->Paras() != B.Para()->Paras()) return 2;
  // Different paragraphs are settled by index alone, so no row lookup, which can raise, is made
  // for them.
  if (A.Para() != B.Para()) return A.Para()->Index() > B.Para()->Index() ? 1 : -1;
  const int32_t a = A.ComputedRow(), b = B.ComputedRow();
  return a > b ? 1 : (a < b ? -1 : 0);
}
}  // namespace

bool TQMVLogPhyPosition::GreaterRow(const TQMVLogPhyPosition& LPP) const {
  const int o = RowOrder(*this, LPP);
  // The 2 has to be tested before the sign, since it would otherwise count as "after".
  return o == 2 ? Greater(LPP) : o > 0;
}
bool TQMVLogPhyPosition::GreaterEqualRow(const TQMVLogPhyPosition& LPP) const {
  const int o = RowOrder(*this, LPP);
  return o == 2 ? GreaterEqual(LPP) : o >= 0;
}
bool TQMVLogPhyPosition::LessRow(const TQMVLogPhyPosition& LPP) const {
  const int o = RowOrder(*this, LPP);
  return o == 2 ? Less(LPP) : o < 0;
}
bool TQMVLogPhyPosition::LessEqualRow(const TQMVLogPhyPosition& LPP) const {
  const int o = RowOrder(*this, LPP);
  return o == 2 ? LessEqual(LPP) : o <= 0;
}

bool TQMVLogPhyPosition::RowIsAtBeginningOfPara() { return RowIndex() == 0; }
bool TQMVLogPhyPosition::RowIsAtEndOfPara() { return RowIndex() == LastRowOf(FPara); }
// The paragraph tests come first, so no row is looked up, and no lookup error raised, unless the
// position is in the first paragraph.
bool TQMVLogPhyPosition::RowIsAtBeginningOfDoc() { return FPara && FPara == FPara->First() && RowIndex() == 0; }
bool TQMVLogPhyPosition::RowIsAtEndOfDoc() {
  return FPara && FPara == FPara->Last() && RowIndex() == LastRowOf(FPara);
}
bool TQMVLogPhyPosition::HaveNextRow() { return RowIndex() < LastRowOf(FPara) || FPara->Next() != nullptr; }
bool TQMVLogPhyPosition::HavePrevRow() { return RowIndex() >= 1 || FPara->Prev() != nullptr; }

// --- moves of the logical slots -----------------------------------------------

void TQMVLogPhyPosition::MoveRelative(int32_t AOffset) {
  if (!FPara || AOffset == 0) return;
  int32_t t = FCharPos + AOffset;
  if (t < 1) t = 1;
  if (t > EndOfParaPos()) {
    while (t > FPara->EndOfParaPos()) {
      TQMVLogPara* n = FPara->Next();
      if (!n) break;
      // The end position counts as a place of its own: from 4 in a paragraph ending at 6, an
      // offset of 5 gives 9, and 9 - 6 is position 3 of the next paragraph.
      t -= FPara->EndOfParaPos();
      FPara = n;
    }
    t = std::max(std::min(t, FPara->EndOfParaPos()), 1);
  }
  SetCharPos(t);
}

void TQMVLogPhyPosition::MovePosNext() {
  TQMVLogPos::MovePosNext();
  FRowIndex = -1;
}

void TQMVLogPhyPosition::MovePosPrev() {
  TQMVLogPos::MovePosPrev();
  FRowIndex = -1;
}

void TQMVLogPhyPosition::MoveEndOfPara() {
  TQMVLogPos::MoveEndOfPara();
  // Set after the base move, because a SetCharPos call in it would clear the row. The end position
  // belongs to the last row, so no search is needed.
  FRowIndex = LastRowOf(FPara);
}

void TQMVLogPhyPosition::MoveBeginningOfPara() {
  TQMVLogPos::MoveBeginningOfPara();
  FRowIndex = FirstRowOf(FPara);
}

void TQMVLogPhyPosition::MoveEndOfDoc() {
  TQMVLogPos::MoveEndOfDoc();
  FRowIndex = LastRowOf(FPara);
}

void TQMVLogPhyPosition::MoveBeginningOfDoc() {
  TQMVLogPos::MoveBeginningOfDoc();
  FRowIndex = FirstRowOf(FPara);
}

void TQMVLogPhyPosition::MoveParaNext() {
  FParaChanged = false;
  if (!FPara) return;
  // Without a next paragraph the position stays as it is and ParaChanged() is false.
  if (TQMVLogPara* n = FPara->Next()) {
    FPara = n;
    SetCharPos(1);
    FParaChanged = true;
  }
}

void TQMVLogPhyPosition::MoveParaPrev() {
  FParaChanged = false;
  if (!FPara) return;
  // In the first row the move goes to the paragraph before. A paragraph not
  // laid out has no rows: its start stands for the first row then (asking
  // for the row raised "Can not find row").
  const bool FirstRow = RowCount(FPara) > 0 ? RowIndex() == 0 : FCharPos <= 1;
  if (FirstRow) {
    if (TQMVLogPara* p = FPara->Prev()) {
      FPara = p;
      FParaChanged = true;
    }
  }
  // Reached whether or not the paragraph changed: from a later row this is the whole move, and a
  // second call then leaves for the previous paragraph.
  SetCharPos(1);
}

void TQMVLogPhyPosition::MoveCellNext() {
  TQMVTableCell* cell = FPara ? FPara->Cell() : nullptr;
  if (!cell) return;
  TQMVTableCell* c = cell->NextCell();
  if (!c) {
    // This step edits the document: going on from the last cell grows the table by a row, so code
    // that only wants to look around must not use it.
    TQMVTableRow* row = cell->Table()->Append();
    c = row->CellN(0);
  }
  TQMVLogPara* p = c ? c->FirstPara() : nullptr;
  if (!p) return;  // a cell without paragraphs offers no place
  FPara = p;
  SetCharPos(1);
  FParaChanged = true;
}

namespace {
// The paragraph before ATable in reading order, whatever paragraph of its
// first cell a step starts from; null at the start of the document.
TQMVLogPara* ParaBefore(TQMVTable* ATable) {
  TQMVLogParas* L = ATable->Paras();
  if (!L) return nullptr;
  // A table standing just before this one gives its last paragraph, the nearest in reading order.
  if (ATable->Index() > 0) {
    TQMVLogParaItem* item = L->Items(ATable->Index() - 1);
    return item->IsTable() ? static_cast<TQMVTable*>(item)->LastPara() : static_cast<TQMVLogPara*>(item);
  }
  // The table opens its list: inside a cell the search goes on from the owner cell, while at root
  // level nothing comes before it.
  TQMVTableCell* owner = L->Cell();
  return owner ? owner->PrevPara(ATable) : nullptr;
}
}  // namespace

void TQMVLogPhyPosition::MoveCellPrev() {
  TQMVTableCell* cell = FPara ? FPara->Cell() : nullptr;
  if (!cell) return;
  TQMVTableCell* c = cell->PrevCell();
  TQMVLogPara* p = c ? c->FirstPara() : ParaBefore(cell->Table());
  if (!p) return;
  FPara = p;
  SetCharPos(1);
  FParaChanged = true;
}

// --- own moves ----------------------------------------------------------------

void TQMVLogPhyPosition::Reset(TQMVLogPara* APara) {
  if (FPara) return;
  FPara = APara;
  FRowIndex = -1;
  SetCharPos(1);
}

bool TQMVLogPhyPosition::IterateNext() {
  if (!FPara) return false;
  FParaChanged = false;
  const int32_t row = RowIndex();
  if (row < LastRowOf(FPara)) {
    FRowIndex = row + 1;
    SetCharPos(BOLPos());
    return true;
  }
  // Unlike MoveRowNext, this goes by Next(), accepts a paragraph without rows, and at the end
  // leaves the position where it is.
  TQMVLogPara* p = FPara->Next();
  if (!p) return false;
  FPara = p;
  FRowIndex = FirstRowOf(p);
  // In a paragraph without rows BOLPos() would return 0, which SetCharPos rejects, so position 1
  // is used.
  SetCharPos(FRowIndex >= 0 ? BOLPos() : 1);
  FParaChanged = true;
  return true;
}

bool TQMVLogPhyPosition::IteratePrev() {
  if (!FPara) return false;
  FParaChanged = false;
  const int32_t row = RowIndex();
  if (row >= 1) {
    FRowIndex = row - 1;
    SetCharPos(BOLPos());
    return true;
  }
  TQMVLogPara* p = FPara->Prev();
  if (!p) return false;
  FPara = p;
  // Going backward enters a paragraph at the start of its last row.
  FRowIndex = LastRowOf(p);
  SetCharPos(FRowIndex >= 0 ? BOLPos() : 1);
  FParaChanged = true;
  return true;
}

void TQMVLogPhyPosition::MoveCell(int ACol, int ARow) {
  TQMVTableCell* cell = FPara ? FPara->Cell() : nullptr;
  if (!cell) return;
  TQMVTable* t = cell->Table();
  // The row number is checked before GetRows uses it, and the column is checked against the cell
  // count of that row.
  if (ARow < 0 || ARow >= t->Count() || ACol < 0 || ACol >= t->GetRows(ARow)->Count()) return;
  TQMVLogPara* p = t->GetCells(ACol, ARow)->FirstPara();
  if (!p) return;
  FPara = p;
  SetCharPos(1);
  FParaChanged = true;
}

void TQMVLogPhyPosition::MoveCell(TQMVTable* ATable, int ACol, int ARow) {
  if (!ATable) return;
  if (ATable->Empty()) {
    TQMVLogParas* L = ATable->Paras();
    if (!L) return;
    // Read now, because the table no longer exists after Delete.
    int idx = ATable->Index();
    L->Delete(idx);  // frees the table
    if (L->Count() == 0) {
      // The list needs a paragraph for the position to stand in.
      L->AppendPara();
      idx = 0;
    } else {
      // The item after the table has moved into its index. If the table was last, at index 4 of 5
      // items, the index drops to 3.
      idx = std::min(idx, L->Count() - 1);
    }
    FPara = L->GetParas(idx);
    SetCharPos(1);
    return;
  }
  // The other overload ignores a cell out of range; here the numbers are brought into range before
  // GetCells uses them.
  ATable->SetWithinTable(ACol, ARow);
  TQMVLogPara* p = ATable->GetCells(ACol, ARow)->FirstPara();
  if (!p) return;
  FPara = p;
  SetCharPos(1);
}

void TQMVLogPhyPosition::MoveToPos(const TQMVLogPhyPosition& APos) { Assign(APos); }

void TQMVLogPhyPosition::MoveToPos(const TQMVLogPos& APos) {
  // The base Assign writes the fields without calling SetCharPos, so the cached row has to be
  // dropped by hand.
  TQMVLogPos::Assign(APos);
  FRowIndex = -1;
}

}  // namespace qmv
