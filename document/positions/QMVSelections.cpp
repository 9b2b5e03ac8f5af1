/*
 * Turns an editor's anchor and caret into selections, works out which table rows or cells such a
 * selection covers, and passes formatting, list and table commands on to the result. DropAnchor
 * fixes one end; after the caret has moved, Update orders the two ends through Normalize, drops an
 * empty selection and lets CheckForCells mark tables. FAnchorCell and the cell stored in the caret
 * carry cell mode from one update to the next, and Clear resets both. Table commands start from
 * the cell of the caret's own paragraph, so they also work outside cell mode. The deleting ones
 * read their indexes first and end in FinishDelete, which puts the caret back.
 */
#include "document/positions/QMVSelections.h"

#include <algorithm>

#include "document/positions/QMVCaretLogPhyPosition.h"
#include "document/editor/QMVFootnotes.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/history/QMVRevision.h"
#include "document/tables/QMVTable.h"
#include "foundation/QMVMarkup.h"

namespace qmv {

TQMVSelections::TQMVSelections(TQMVLogDocEditor* ADoc, TQMVCaretLogPhyPosition* ACaret)
    : FDoc(ADoc),
      FAnchor(std::make_unique<TQMVLogPos>()),
      FCaretPos(ACaret),
      FTempPos1(std::make_unique<TQMVLogPos>()),
      FTempPos2(std::make_unique<TQMVLogPos>()),
      FFormFields(std::make_unique<TQMVComplexFields>()) {
  // FRevision stays null without a document, and UpdateFromRevision then does nothing.
  if (ADoc) FRevision = &ADoc->Revision();
}

TQMVSelections::~TQMVSelections() = default;

TQMVLogParas* TQMVSelections::Body() const { return FDoc ? &FDoc->Paras() : nullptr; }

// The cell that contains the caret's paragraph, which is not the same as FCaretPos->Cell(): that
// one is set in cell mode. A non-null result also proves FCaretPos non-null, and the table
// commands rely on this when they use the caret without testing it.
TQMVTableCell* TQMVSelections::CaretCell() const {
  return FCaretPos && FCaretPos->Para() ? FCaretPos->Para()->Cell() : nullptr;
}


// The base class takes care of the selections and the loop of the three positions owned here, so
// another owned position would have to join that loop.
void TQMVSelections::FollowRemoved(const void* AGone, TQMVLogPara* AInto, int32_t AOffset) {
  TQMVLogSelections::FollowRemoved(AGone, AInto, AOffset);
  for (TQMVLogPos* P : {FAnchor.get(), FTempPos1.get(), FTempPos2.get()}) P->FollowRemoved(AGone, AInto, AOffset);
  // Still whole: told before it is freed.
  const auto* Gone = static_cast<const TQMVLogPara*>(AGone);
  if (FAnchorCell && Gone->Paras() && Gone->Paras()->Cell() == FAnchorCell) FAnchorCell = nullptr;
}

bool TQMVSelections::CellMode() const { return FCaretPos && FCaretPos->Cell(); }

// ---- life

void TQMVSelections::Clear() {
  // The root list is reached through the caret's paragraph, so this has to run while that
  // paragraph still exists.
  if (Count() > 0 && FCaretPos && FCaretPos->Para() && FCaretPos->Para()->Paras())
    FCaretPos->Para()->Paras()->RootParas()->ClearSelectedTables();
  TQMVLogSelections::Clear();
  FAnchor->Clear();
  FStatus = assNone;
  FAnchorCell = nullptr;
  if (FCaretPos) FCaretPos->SetCell(nullptr);
  FFormFields->Clear();
}

TQMVLogSelection* TQMVSelections::Add() {
  // AddPlain leaves the positions unset; they stay so when there is no body or it has no items.
  TQMVLogSelection* S = AddPlain();
  if (TQMVLogParas* B = Body(); B && !B->Empty()) {
    S->FirstPos().Assign(B->First(), 1);
    S->LastPos().Assign(B->First(), 1);
  }
  return S;
}

TQMVLogSelection* TQMVSelections::Add(int32_t AParaIndex1, int32_t AParaIndex2) {
  TQMVLogParas* B = Body();
  if (!B) return nullptr;
  // Both paragraphs are fetched before anything is added, so an index that raises leaves the set
  // as it was.
  TQMVLogPara* P1 = B->GetParas(AParaIndex1);
  TQMVLogPara* P2 = B->GetParas(AParaIndex2);
  return TQMVLogSelections::Add(P1, P2);
}

TQMVLogSelection* TQMVSelections::AddBeginning() {
  TQMVLogSelection* S = Add();
  S->SetToBeginningOfDoc();
  return S;
}

TQMVLogSelection* TQMVSelections::AddEnd() {
  TQMVLogSelection* S = Add();
  S->SetToEndOfDoc();
  return S;
}

TQMVLogSelection* TQMVSelections::AddCaret() {
  TQMVLogSelection* S = AddPlain();
  if (FCaretPos && Body() && !Body()->Empty()) {
    S->FirstPos().Assign(*FCaretPos);
    S->LastPos().Assign(*FCaretPos);
  }
  return S;
}

// Fixes the end that stays put while the caret moves on. The selections do not change until Update
// or Normalize runs.
void TQMVSelections::DropAnchor() {
  if (FCaretPos) FAnchor->Assign(*FCaretPos);
  FStatus = assUpdating;
}

// Collapses the first selection onto the caret. The anchor is not moved, so a later Normalize
// still measures from the old anchor.
void TQMVSelections::SetToCaret() {
  if (Count() == 0) Add();
  if (FCaretPos) {
    First()->FirstPos().Assign(*FCaretPos);
    First()->LastPos().Assign(*FCaretPos);
  }
  FStatus = assUpdating;
}

// Writes anchor and caret into the first selection in document order, whichever way the user
// moved. With the anchor at position 8 and the caret at 3 of one paragraph, the selection runs
// from 3 to 8. A selection is created when the set is empty, even if there is no caret to fill it
// from.
void TQMVSelections::Normalize() {
  if (Count() == 0) Add();
  if (!FCaretPos) return;
  TQMVLogSelection* S = First();
  // Compare > 0: the caret lies after the anchor.
  if (FAnchor->Compare(*FCaretPos) >= 0) {
    S->FirstPos().Assign(*FAnchor);
    S->LastPos().Assign(*FCaretPos);
  } else {
    S->FirstPos().Assign(*FCaretPos);
    S->LastPos().Assign(*FAnchor);
  }
}

void TQMVSelections::Update() {
  // Normalize may have just created an empty selection, so the emptiness test must follow it. When
  // anchor and caret coincide, this is how the set ends up without a selection.
  Normalize();
  if (Count() > 0 && Last()->IsEmpty()) DeleteAt(Count() - 1);
  if (FAnchor->Para()) CheckForCells();
}

void TQMVSelections::UpdateFromRevision(bool ACaretLast) {
  // Ranges taken before items left their lists may name freed ones.
  TQMVRevisionRange* R = FRevision && !FRevision->Invalid() ? FRevision->IterRange() : nullptr;
  if (!R || !FCaretPos) return;
  // Normalize writes to the first selection alone, so the set is reduced or filled to exactly one
  // before the range goes in.
  if (Count() != 1) {
    ClearList();
    Add();
  }
  TQMVLogPos P1, P2;
  R->CopyFirstTo(P1);
  R->CopyLastTo(P2);
  // ACaretLast chooses the end at which the caret lands; the anchor takes the other, and Normalize
  // restores document order. Unlike Update, this keeps a range of zero length as an empty
  // selection.
  if (ACaretLast) {
    FAnchor->Assign(P1);
    FCaretPos->MoveToPos(P2);
  } else {
    FCaretPos->MoveToPos(P1);
    FAnchor->Assign(P2);
  }
  Normalize();
  if (FAnchor->Para()) CheckForCells();
}

// False for a set without selections, so it is not the opposite of HasSelection. With several
// selections the first one decides.
bool TQMVSelections::IsEmpty() const { return Count() > 0 && First()->IsEmpty(); }

void TQMVSelections::ClearEmpty() {
  // Runs backwards because a deletion shifts the later items down, and a forward loop would skip
  // the one after it.
  for (int I = Count() - 1; I >= 0; --I)
    if (Items(I)->IsEmpty()) DeleteAt(I);
}

void TQMVSelections::CopyToTemp() {
  // Needs at least one selection, since FirstPos and LastPos read the first.
  FTempPos1->Assign(FirstPos());
  FTempPos2->Assign(LastPos());
}

// ---- cell mode

void TQMVSelections::CheckForCells() {
  // Marks what lies between anchor and caret, depending on where the two stand relative to tables.
  // In each case R > 0 means that the caret comes after the anchor. Some cases fill the caret's
  // cell and FAnchorCell just when FAnchorCell is null, so the first cells found stay in force
  // over later updates.
  if (!FCaretPos || !FCaretPos->Para() || !FAnchor->Para()) return;
  // Marks from the previous update must not stay on cells the caret has left.
  if (FAnchor->Para()->Paras()) FAnchor->Para()->Paras()->RootParas()->ClearSelectedTables();
  TQMVPosCompareData D;
  const int32_t R = FAnchor->Compare(*FCaretPos, D);
  auto LastRow = [](TQMVTable* T) { return T->Count() - 1; };
  switch (D.CompareRes) {
    // Both ends are in one paragraph list, so a table between them is covered whole and cell mode
    // ends. With the anchor at item 5, the caret at item 2 and a table at item 3, the swap gives
    // the loop 2 to 5 and item 3 is selected.
    case apcrParaInSameParas: {
      TQMVLogParas* L = FAnchor->Para()->Paras();
      int32_t I1 = FAnchor->Para()->Index(), I2 = FCaretPos->Para()->Index();
      if (I1 > I2) std::swap(I1, I2);
      for (int32_t I = I1; L && I <= I2; ++I)
        if (L->IsTable(I)) static_cast<TQMVTable*>(L->Items(I))->Select(true);
      FCaretPos->SetCell(nullptr);
      FAnchorCell = nullptr;
      break;
    }
    // The caret entered a table from outside. Coming from above with the caret in row 2, rows 0 to
    // 2 are marked; coming from below into a table of five rows, rows 2 to 4. The anchor has no
    // cell in this table, so the first cell takes that role.
    case apcrRootParasAndTable: {
      TQMVTableCell* C = D.Cell1;  // the caret's cell in the document-level table
      if (!C) break;
      TQMVTable* T = C->Table();
      const int32_t Row = C->Row()->Index();
      if (R > 0) T->Select(0, Row);
      else T->Select(Row, LastRow(T));
      if (!FAnchorCell) {
        FCaretPos->SetCell(C);
        FAnchorCell = T->GetCells(0, 0);
      }
      break;
    }
    // The caret left the table that holds the anchor. Going up marks the rows from the top to the
    // anchor's row, going down those from the anchor's row to the last.
    case apcrTableAndRootPara: {
      TQMVTableCell* C = D.Cell1;  // the anchor's cell in the document-level table
      if (!C) break;
      if (!FAnchorCell) {
        FCaretPos->SetCell(C);
        FAnchorCell = C;
      }
      TQMVTable* T = C->Table();
      // FAnchorCell may date from an update in another table, and its row number would mean
      // nothing in T; the anchor's present cell is used then.
      const int32_t Row = (FAnchorCell->Table() == T ? FAnchorCell : C)->Row()->Index();
      if (R < 1) T->Select(0, Row);
      else T->Select(Row, LastRow(T));
      break;
    }
    // The anchor is in a nested table and the caret in the text of the cell around it. The rows on
    // the caret's side of the anchor are marked, and cell mode ends because the caret is in plain
    // text.
    case apcrCellAndParaInSameCell: {
      TQMVTableCell* A = D.Cell2;  // the anchor's cell in the nested table
      if (A) {
        TQMVTable* T = A->Table();
        const int32_t Row = A->Row()->Index();
        if (R > 0) T->Select(Row, LastRow(T));
        else T->Select(0, Row);
      }
      FCaretPos->SetCell(nullptr);
      FAnchorCell = nullptr;
      break;
    }
    // The reverse: the caret is in the nested table. FAnchorCell stays null, so the caret's cell
    // is stored afresh on each such update.
    case apcrParaAndCellInSameCell: {
      TQMVTableCell* C = D.Cell2;  // the caret's cell in the nested table
      if (!C) break;
      TQMVTable* T = C->Table();
      const int32_t Row = C->Row()->Index();
      if (R > 0) T->Select(0, Row);
      else T->Select(Row, LastRow(T));
      FCaretPos->SetCell(C);
      FAnchorCell = nullptr;
      break;
    }
    // Two cells of one table span a rectangle. An anchor in column 1, row 0 and a caret in column
    // 2, row 3 call Select(1, 0, 2, 3); the corners are passed unsorted, anchor first.
    case apcrDifferentCells: {
      TQMVTableCell* C = D.Cell1;  // caret side
      TQMVTableCell* A = D.Cell2;  // anchor side
      if (!C || !A) break;
      if (!FAnchorCell) {
        FCaretPos->SetCell(C);
        FAnchorCell = A;
      }
      TQMVTable* T = FAnchorCell->Table() == C->Table() ? FAnchorCell->Table() : C->Table();
      T->Select(A->Index(), A->Row()->Index(), C->Index(), C->Row()->Index());
      break;
    }
    // The earlier table is marked from its end cell's row to its last row, the later one from row
    // 0 down. With the anchor in row 1 of a three-row table and the caret in row 0 of a later one,
    // that is rows 1 to 2 and row 0.
    case apcrDifferentTables: {
      TQMVTableCell* C = D.Cell1;
      TQMVTableCell* A = D.Cell2;
      if (!C || !A) break;
      TQMVTable* TA = A->Table();
      TQMVTable* TC = C->Table();
      const int32_t RA = A->Row()->Index(), RC = C->Row()->Index();
      if (R < 1) {
        TA->Select(0, RA);
        TC->Select(RC, LastRow(TC));
      } else {
        TA->Select(RA, LastRow(TA));
        TC->Select(0, RC);
      }
      break;
    }
  }
}

// ---- selecting

void TQMVSelections::SelectAll() {
  Clear();
  TQMVLogParas* B = Body();
  if (!B || B->Empty()) return;
  TQMVLogSelection* S = AddPlain();
  S->FirstPos().Assign(B->First(), 1);
  S->LastPos().AssignEnd(B->Last());
  if (FCaretPos) {
    FCaretPos->MoveToPos(TQMVLogPos(B->First(), 1));
    FCaretPos->MoveEndOfPara();
  }
}

bool TQMVSelections::SelectWordAtCaret(bool AInsideWord) {
  if (!FCaretPos) return false;
  // The word is looked for on a local selection, so when none is found the current selections and
  // the anchor are untouched.
  TQMVLogSelection Temp;
  Temp.FirstPos().Assign(*FCaretPos);
  Temp.LastPos().Assign(*FCaretPos);
  if (!Temp.SelectWordAtFirstPos(AInsideWord)) return false;
  Clear();
  TQMVLogSelections::Add(Temp);
  return true;
}

void TQMVSelections::SelectBetweenTags(const UString& AStartTag, const UString& AEndTag) {
  TQMVLogParas* B = Body();
  // An empty tag matches everywhere and would select nothing useful.
  if (!B || B->Empty() || AStartTag.empty() || AEndTag.empty()) return;
  const int32_t LS = static_cast<int32_t>(AStartTag.size()), LE = static_cast<int32_t>(AEndTag.size());
  for (TQMVLogPara* P = B->First(); P; P = P->Iterator() ? P->Iterator()->NextPara(P) : nullptr) {
    const UString Text = P->GetText();
    // Every step moves past what it matched, so tags that begin with one
    // another (or are equal) cannot bring the search back to the same place.
    int32_t From = 1;
    for (;;) {
      const int32_t S = Pos(AStartTag, Text, From);
      if (S < 1) break;
      // The end tag is searched behind the whole start tag. In "x[ab]y" with tags "[" and "]", S
      // is 2 and E is 5, so the selection runs from 2 to 6, tags included, and the search resumes
      // at 6.
      const int32_t E = Pos(AEndTag, Text, S + LS);
      if (E < 1) {
        From = S + LS;
        continue;
      }
      TQMVLogSelections::Add(P, S, P, E + LE);
      From = E + LE;
    }
  }
}

bool TQMVSelections::TableSelect(int32_t ATableN) {
  TQMVLogParas* B = Body();
  if (!B) return false;
  int32_t N = 0;
  for (int I = 0; I < B->Count(); ++I) {
    if (!B->IsTable(I)) continue;
    // Counts the tables that are direct items of the body, from 0. If items 1 and 3 are tables,
    // ATableN 1 stops at item 3; a negative number matches none.
    if (N++ != ATableN) continue;
    TQMVTable* T = static_cast<TQMVTable*>(B->Items(I));
    TQMVTableCell* C = T->GetCells(0, 0);
    if (!C || !C->FirstPara() || !FCaretPos) return false;
    FAnchor->Assign(C->FirstPara(), 1);
    FCaretPos->MoveToPos(TQMVLogPos(C->FirstPara(), 1));
    Update();
    return true;
  }
  return false;
}

void TQMVSelections::TableSelect(int32_t ACol1, int32_t ARow1, int32_t ACol2, int32_t ARow2) {
  if (TQMVTableCell* C = CaretCell()) TableSelect(C->Table(), ACol1, ARow1, ACol2, ARow2);
}

void TQMVSelections::TableSelect(TQMVTable* ATable, int32_t ACol1, int32_t ARow1, int32_t ACol2, int32_t ARow2) {
  // The row test must come first: for a table without rows the upper bound of the clamp would be
  // -1, below the lower one, which std::clamp does not allow. Rows out of range move to the
  // nearest, so in a table of three rows 7 becomes 2.
  if (!ATable || ATable->Count() == 0 || !FCaretPos) return;
  auto CellAt = [ATable](int32_t ACol, int32_t ARow) {
    TQMVTableRow* Row = ATable->GetRows(std::clamp(ARow, 0, ATable->Count() - 1));
    return Row->CellN(ACol);
  };
  TQMVTableCell* C1 = CellAt(ACol1, ARow1);
  TQMVTableCell* C2 = CellAt(ACol2, ARow2);
  // Both cells are checked before the anchor moves, so a refused call changes nothing.
  if (!C1 || !C2 || !C1->FirstPara() || !C2->FirstPara()) return;
  FAnchor->Assign(C1->FirstPara(), 1);
  FCaretPos->MoveToPos(TQMVLogPos(C2->FirstPara(), 1));
  Update();
}

// ---- formatting and lists

void TQMVSelections::Format(const TQMVCHPX* ACHPX) {
  // Without a selection the loop does not run, so this and the list commands below have no effect
  // at a bare caret.
  for (int I = 0; I < Count(); ++I) Items(I)->Format(ACHPX);
}

void TQMVSelections::Format() { Format(FDoc ? FDoc->TempCHPX() : nullptr); }

void TQMVSelections::MakeBullet(TQMVBulletListStyle ABulletStyle) {
  for (int I = 0; I < Count(); ++I) Items(I)->MakeBullet(ABulletStyle);
}

void TQMVSelections::MakeNumbering(TQMVNumberingStyleType ANumberingStyle) {
  for (int I = 0; I < Count(); ++I) Items(I)->MakeNumbering(ANumberingStyle);
}

void TQMVSelections::MakeMultilevelList(TQMVMultilevelListStyle AStyle) {
  for (int I = 0; I < Count(); ++I) Items(I)->MakeMultilevelList(AStyle, 0);
}

void TQMVSelections::ChangeMultilevelListLevel(int32_t ALevel) {
  for (int I = 0; I < Count(); ++I) Items(I)->ChangeMultilevelListLevel(ALevel);
}

void TQMVSelections::IncMultilevelListLevel() {
  for (int I = 0; I < Count(); ++I) Items(I)->IncMultilevelListLevel();
}

void TQMVSelections::DecMultilevelListLevel() {
  for (int I = 0; I < Count(); ++I) Items(I)->DecMultilevelListLevel();
}

void TQMVSelections::RemoveBulletNumbering() {
  for (int I = 0; I < Count(); ++I) Items(I)->RemoveBulletNumbering();
}

// ---- table commands

void TQMVSelections::TableInsertRow(bool AAbove) {
  if (TQMVTableCell* C = CaretCell()) C->Table()->InsertRow(C, AAbove);
}

void TQMVSelections::TableInsertCol(bool ALeft) {
  TQMVTableCell* C = CaretCell();
  if (!C) return;
  TQMVTable* T = C->Table();
  T->InsertCol(C, ALeft);
  // The new column lies beside the caret's cell on the side asked for, so one step that way enters
  // it. The whole column is then selected from row 0 to the last.
  if (ALeft) FCaretPos->MoveCellPrev();
  else FCaretPos->MoveCellNext();
  TQMVTableCell* N = CaretCell();
  // The step may have ended outside the table, and selecting by its index would then hit the wrong
  // column.
  if (!N || N->Table() != T) return;
  const int32_t Col = N->Index();
  TableSelect(T, Col, 0, Col, T->Count() - 1);
}

void TQMVSelections::FinishDelete(TQMVTable* ATable, int32_t ACol, int32_t ARow) {
  // Goes from the last row up, so that deleting a row does not shift those still to be looked at.
  for (int I = ATable->Count() - 1; I >= 0; --I)
    if (ATable->GetRows(I)->Count() == 0) ATable->DeleteRow(I);
  FCaretPos->MoveCell(ATable, ACol, ARow);
}

void TQMVSelections::TableDeleteCol(bool AKeepTblSize) {
  TQMVTableCell* C = CaretCell();
  if (!C) return;
  TQMVTable* T = C->Table();
  // Taken now because the cell may be gone after the deletion.
  const int32_t Col = C->Index(), Row = C->Row()->Index();
  // The marks go while the caret's paragraph still exists.
  Clear();
  if (C->Row()->Count() > 1) {
    if (C->IsRight()) FCaretPos->MoveCellPrev();
    else FCaretPos->MoveCellNext();
  } else {
    // The caret's cell is the only one of its row: nowhere in the row survives.
    FCaretPos->Clear();
  }
  T->DeleteCol(Col, Row, AKeepTblSize);
  FinishDelete(T, Col, Row);
}

void TQMVSelections::TableDeleteRow() {
  TQMVTableCell* C = CaretCell();
  if (!C) return;
  TQMVTable* T = C->Table();
  const int32_t Col = C->Index(), Row = C->Row()->Index();
  int32_t R1 = Row, R2 = Row;
  // The anchor must be read before Clear empties it. It widens the range just when it is in the
  // same table: an anchor in row 4 and a caret in row 2 delete rows 4, 3 and 2. Otherwise the
  // caret's row goes alone.
  if (FAnchor->Para()) {
    if (TQMVTableCell* A = FAnchor->Para()->Cell(); A && A->Table() == T) {
      R1 = std::min(A->Row()->Index(), Row);
      R2 = std::max(A->Row()->Index(), Row);
    }
  }
  Clear();
  FCaretPos->Clear();  // its paragraph goes with its row
  // Bottom up, so the indexes of the rows still to go stay valid.
  for (int32_t I = R2; I >= R1; --I) T->DeleteRow(I);
  FinishDelete(T, Col, Row);
}

void TQMVSelections::TableColWidth(int32_t ACol, double AWidth) {
  if (TQMVTableCell* C = CaretCell()) C->Table()->SetColWidth(ACol, AWidth);
}

void TQMVSelections::TableRowHeight(int32_t ARow, double AHeight) {
  TQMVTableCell* C = CaretCell();
  if (!C) return;
  TQMVTable* T = C->Table();
  if (ARow >= 0 && ARow < T->Count()) T->GetRows(ARow)->SetAHeight(AHeight);
}

bool TQMVSelections::CanMergeCells() const {
  // An empty set must be refused here, since the loop below would find nothing against it.
  if (Count() == 0) return false;
  for (int I = 0; I < Count(); ++I)
    if (!Items(I)->IsRectCells()) return false;
  return true;
}

void TQMVSelections::MergeCells() {
  for (int I = 0; I < Count(); ++I) Items(I)->MergeCells();
}

}  // namespace qmv
