#include "document/positions/QMVCaretLogPhyPosition.h"

#include <algorithm>

#include "document/runs/QMVCharRun.h"
#include "document/runs/QMVCharRuns.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVPhyRow.h"
#include "document/tables/QMVTable.h"
#include "document/tables/QMVTableWalk.h"
#include "platform/QMVError.h"

namespace qmv {

TQMVCaretLogPhyPosition::TQMVCaretLogPhyPosition(const TQMVCHP*, const TQMVPAP*) { Clear(); }

// --- the move cycle -------------------------------------------------------------

int32_t TQMVCaretLogPhyPosition::RowOrNone() const { return FRowIndex >= 0 ? FRowIndex : FindRow(FCharPos); }

void TQMVCaretLogPhyPosition::BeforeMove() {
  if (FBeforeMoveEvent) FBeforeMoveEvent(this);
  FOldPara = FPara;
  // The row the position stands on, also when it is not cached, so that a
  // move that goes nowhere does not count as a change of row.
  FOldRowIndex = RowOrNone();
  FOldCharPos = FCharPos;
}

void TQMVCaretLogPhyPosition::AfterMove() {
  FCharRun = FPara ? FPara->Runs().FindAbsolute(FCharPos, false) : nullptr;
  FEnterField = false;
  if (FCharRun && FCharRun->Type_() == acrtSimpleField) {
    TQMVSimpleField* f = static_cast<TQMVCharRunSimpleField*>(FCharRun)->SimpField();
    FEnterField = f != FField;
    FField = f;
  } else {
    FField = nullptr;
  }
  FRowIndex = -1;
  if (FAfterMoveEvent) FAfterMoveEvent(this);
}

bool TQMVCaretLogPhyPosition::PosChanged() const {
  if (FOldCharPos != FCharPos || FOldPara != FPara) return true;
  return RowOrNone() != FOldRowIndex;
}

bool TQMVCaretLogPhyPosition::RowChanged() const { return FOldPara != FPara || RowOrNone() != FOldRowIndex; }

void TQMVCaretLogPhyPosition::UpdatePosRelative(int32_t ARelativePos) {
  const int32_t b = BOLPos();
  if (b < 1) return;  // no row holds the position
  const int32_t l = EOLPlusPos(RowIndex());
  SetCharPos(std::clamp(b + ARelativePos - 1, b, l));
}

// --- saving and restoring -------------------------------------------------------

void TQMVCaretLogPhyPosition::SavePos() {
  FSavedCells.clear();
  FSavedParaIndex = FPara ? FPara->Index() : 0;
  FSavedCharPos = FCharPos;
  for (TQMVTableCell* c = FPara ? FPara->Cell() : nullptr; c; c = c->ParentCell())
    FSavedCells.insert(FSavedCells.begin(), TSavedCell{c->Table()->Index(), c->Row()->Index(), c->Index()});
}

void TQMVCaretLogPhyPosition::SavePos(const TQMVLogPos& ALogPos) {
  FSavedParaIndex = ALogPos.Para() ? ALogPos.Para()->Index() : 0;
  FSavedCharPos = ALogPos.CharPos();
}

// Without a table chain: the paragraph at the saved index at the saved
// position limited to it; beyond the list's end its last paragraph's end.
// With one: the tables are entered from the outermost while each still
// stands where it stood; the caret lands at the saved index and position of
// the innermost list reached (position 1 of the item where the walk stopped
// early).
void TQMVCaretLogPhyPosition::RestorePos(TQMVLogParas& ARootParas) {
  TQMVLogParas* L = &ARootParas;
  int32_t index = FSavedParaIndex, cp = FSavedCharPos;
  for (const TSavedCell& s : FSavedCells) {
    TQMVLogParaItem* item = s.TableIndex >= 0 && s.TableIndex < L->Count() ? L->Items(s.TableIndex) : nullptr;
    TQMVTable* t = item && item->IsTable() ? static_cast<TQMVTable*>(item) : nullptr;
    if (!t || s.Row < 0 || s.Row >= t->Count() || s.Col < 0 || s.Col >= t->GetRows(s.Row)->Count()) {
      index = s.TableIndex;
      cp = 1;
      break;
    }
    L = &t->GetCells(s.Col, s.Row)->Paras();
  }
  if (L->Count() == 0) {
    Clear();
    return;
  }
  TQMVLogPara* p;
  if (index >= L->Count()) {
    p = L->Last();
    cp = p ? p->EndOfParaPos() : 1;
  } else {
    index = std::max(index, 0);
    p = L == &ARootParas && FSavedCells.empty() ? L->GetParas(index) : QMVFirstParaOf(L->Items(index));
  }
  TQMVLogPos::Assign(p);
  FRowIndex = -1;
  if (p) SetCharPos(std::clamp(cp, 1, std::max(p->EndOfParaPos(), 1)));
}

TQMVBitmap* TQMVCaretLogPhyPosition::Bitmap() const {
  if (!FPara) return nullptr;
  TQMVCharRun* cr = FPara->Runs().FindAbsolute(FCharPos, false);
  if (cr && cr->Type_() != acrtPicture) cr = FPara->Runs().Next(cr);
  return cr && cr->Type_() == acrtPicture ? &static_cast<TQMVCharRunPicture*>(cr)->Bitmap() : nullptr;
}

// --- bracketed moves ------------------------------------------------------------

void TQMVCaretLogPhyPosition::MoveRelative(int32_t AOffset) {
  Bracket([&] { TQMVLogPhyPosition::MoveRelative(AOffset); });
}
void TQMVCaretLogPhyPosition::MovePosNext() {
  Bracket([&] { TQMVLogPhyPosition::MovePosNext(); });
}
void TQMVCaretLogPhyPosition::MovePosPrev() {
  Bracket([&] { TQMVLogPhyPosition::MovePosPrev(); });
}
void TQMVCaretLogPhyPosition::MoveEndOfPara() {
  Bracket([&] { TQMVLogPhyPosition::MoveEndOfPara(); });
}
void TQMVCaretLogPhyPosition::MoveBeginningOfPara() {
  Bracket([&] { TQMVLogPhyPosition::MoveBeginningOfPara(); });
}
void TQMVCaretLogPhyPosition::MoveEndOfDoc() {
  Bracket([&] { TQMVLogPhyPosition::MoveEndOfDoc(); });
}
void TQMVCaretLogPhyPosition::MoveBeginningOfDoc() {
  Bracket([&] { TQMVLogPhyPosition::MoveBeginningOfDoc(); });
}
void TQMVCaretLogPhyPosition::MoveParaNext() {
  Bracket([&] { TQMVLogPhyPosition::MoveParaNext(); });
}
void TQMVCaretLogPhyPosition::MoveParaPrev() {
  Bracket([&] { TQMVLogPhyPosition::MoveParaPrev(); });
}
void TQMVCaretLogPhyPosition::MoveCellNext() {
  Bracket([&] { TQMVLogPhyPosition::MoveCellNext(); });
}
void TQMVCaretLogPhyPosition::MoveCellPrev() {
  Bracket([&] { TQMVLogPhyPosition::MoveCellPrev(); });
}
bool TQMVCaretLogPhyPosition::MoveRevisionNext() {
  bool r = false;
  Bracket([&] { r = TQMVLogPhyPosition::MoveRevisionNext(); });
  return r;
}
bool TQMVCaretLogPhyPosition::MoveRevisionPrev() {
  bool r = false;
  Bracket([&] { r = TQMVLogPhyPosition::MoveRevisionPrev(); });
  return r;
}
bool TQMVCaretLogPhyPosition::MoveEditNext() {
  bool r = false;
  Bracket([&] { r = TQMVLogPhyPosition::MoveEditNext(); });
  return r;
}
bool TQMVCaretLogPhyPosition::MoveEditPrev() {
  bool r = false;
  Bracket([&] { r = TQMVLogPhyPosition::MoveEditPrev(); });
  return r;
}
bool TQMVCaretLogPhyPosition::MoveRowNext() {
  BeforeMove();
  const bool r = TQMVLogPhyPosition::MoveRowNext();
  AfterMoveKeepPos();
  return r;
}
bool TQMVCaretLogPhyPosition::MoveRowPrev() {
  bool r = false;
  Bracket([&] { r = TQMVLogPhyPosition::MoveRowPrev(); });
  return r;
}
void TQMVCaretLogPhyPosition::MoveCell(int ACol, int ARow) {
  Bracket([&] { TQMVLogPhyPosition::MoveCell(ACol, ARow); });
}
void TQMVCaretLogPhyPosition::MoveCell(TQMVTable* ATable, int ACol, int ARow) {
  Bracket([&] { TQMVLogPhyPosition::MoveCell(ATable, ACol, ARow); });
}
void TQMVCaretLogPhyPosition::MoveBOL() {
  Bracket([&] { TQMVLogPhyPosition::MoveBOL(); });
}
void TQMVCaretLogPhyPosition::MoveEOLPlus() {
  Bracket([&] { TQMVLogPhyPosition::MoveEOLPlus(); });
}

void TQMVCaretLogPhyPosition::CheckSameDocument(const TQMVLogPos& APos) const {
  TQMVLogParas* a = FPara ? QMVRootList(FPara->Paras()) : nullptr;
  TQMVLogParas* b = APos.Para() ? QMVRootList(APos.Para()->Paras()) : nullptr;
  if (a && a != b) throw EQMVError(u"Target position is in another document.");
}

void TQMVCaretLogPhyPosition::MoveToPos(const TQMVLogPhyPosition& APos) {
  CheckSameDocument(APos);
  Bracket([&] { TQMVLogPhyPosition::MoveToPos(APos); });
}

void TQMVCaretLogPhyPosition::MoveToPos(const TQMVLogPos& APos) {
  CheckSameDocument(APos);
  Bracket([&] { TQMVLogPhyPosition::MoveToPos(APos); });
}

// --- cell moves by Cell -----------------------------------------------------------

namespace {
// Where a move out of a table lands in the item next to it: a paragraph
// itself; a table that follows directly (asking for its paragraph raised
// "Para item is not para" on a key press) is entered at its first paragraph
// from above, or at its last row's first cell from below.
TQMVLogPara* ItemSeenFrom(TQMVLogParaItem* AItem, bool AFromBelow) {
  if (AItem->Type_() == alptPara) return static_cast<TQMVLogPara*>(AItem);
  const TQMVTable* T = AItem->AsTable();
  return AFromBelow ? T->LastRowCell0LastPara() : T->FirstPara();
}
}  // namespace

void TQMVCaretLogPhyPosition::KeepCharPosIn(TQMVLogPara* APara, int32_t ACharPos) {
  FPara = APara;
  FRowIndex = -1;
  // The old position may lie beyond the new paragraph's end, where no row
  // would hold it.
  FCharPos = std::clamp(ACharPos, 1, std::max(APara->EndOfParaPos(), 1));
}

void TQMVCaretLogPhyPosition::MoveCellDown() {
  if (!FCell) return;
  Bracket([&] {
    const int32_t cp = FCharPos;
    TQMVTable* t = FCell->Table();
    TQMVTableCell* c = FCell->NextCellDown();
    TQMVLogPara* p = nullptr;
    if (c)
      p = c->FirstPara();
    else if (t->Paras() && t->Index() < t->Paras()->Count() - 1)
      p = ItemSeenFrom(t->Paras()->Items(t->Index() + 1), false);
    if (p) KeepCharPosIn(p, cp);
    FCell = FPara ? FPara->Cell() : nullptr;
  });
}

void TQMVCaretLogPhyPosition::MoveCellUp() {
  if (!FCell) return;
  Bracket([&] {
    const int32_t cp = FCharPos;
    TQMVTable* t = FCell->Table();
    TQMVTableCell* c = FCell->NextCellUp();
    TQMVLogPara* p = nullptr;
    if (c)
      p = c->FirstPara();
    else if (t->Paras() && t->Index() > 0)
      p = ItemSeenFrom(t->Paras()->Items(t->Index() - 1), true);
    if (p) KeepCharPosIn(p, cp);
    FCell = FPara ? FPara->Cell() : nullptr;
  });
}

void TQMVCaretLogPhyPosition::MoveCellLeft() {
  if (!FCell) return;
  Bracket([&] {
    TQMVTableCell* c = FCell->NextCellLeft();
    if (c && c->FirstPara()) {
      KeepCharPosIn(c->FirstPara(), FCharPos);
      FCell = c;
    }
  });
}

void TQMVCaretLogPhyPosition::MoveCellRight() {
  if (!FCell) return;
  Bracket([&] {
    TQMVTableCell* c = FCell->NextCellRight();
    if (c && c->FirstPara()) {
      KeepCharPosIn(c->FirstPara(), FCharPos);
      FCell = c;
    }
  });
}

}  // namespace qmv
