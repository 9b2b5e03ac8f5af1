// Command dispatch, the caret-move engine, the restriction test and the
// selection commands.
#include "document/commands/QMVCommands.h"

#include <algorithm>
#include <vector>

#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/runs/QMVCharRun.h"
#include "document/runs/QMVCharRuns.h"
#include "document/positions/QMVPhyRow.h"
#include "document/history/QMVRevision.h"
#include "document/tables/QMVTable.h"
#include "foundation/QMVMarkup.h"
#include "foundation/QMVRenderData.h"

namespace qmv {

TQMVDocCommands::TQMVDocCommands(TQMVLogDocEditor& ADoc) : FDoc(ADoc) {
  // The editable range and the anchor name paragraphs: a removed one is
  // followed into the paragraph that took its text, or forgotten, before
  // it is freed (reading it afterwards read freed memory).
  FRoot = FDoc.Paras().RootData();
  if (!FRoot) return;
  FListener = FRoot->AddRemovalListener(
      [this](TQMVRootData::TQMVRemovedKind AKind, const void* AGone, void* AInto, int32_t AOffset) {
        if (AKind != TQMVRootData::arkPara) return;
        auto* Into = static_cast<TQMVLogPara*>(AInto);
        FAnchor.FollowRemoved(AGone, Into, AOffset);
        FDebugPos.FollowRemoved(AGone, Into, AOffset);
        // Each end alone: a range that loses one end keeps the other for
        // the range's follow-up after the edit.
        FRestriction.FirstPos().FollowRemoved(AGone, Into, AOffset);
        FRestriction.LastPos().FollowRemoved(AGone, Into, AOffset);
      });
}

TQMVDocCommands::~TQMVDocCommands() {
  if (FRoot) FRoot->RemoveRemovalListener(FListener);
}

// --- state ---

bool TQMVDocCommands::HasSelection() const { return FDoc.Selections().HasSelection(); }

TQMVLogPos TQMVDocCommands::SelFirst() const {
  return HasSelection() ? FDoc.Selections().FirstPos() : TQMVLogPos(FDoc.CaretPos());
}

TQMVLogPos TQMVDocCommands::SelLast() const {
  return HasSelection() ? FDoc.Selections().LastPos() : TQMVLogPos(FDoc.CaretPos());
}

void TQMVDocCommands::DropAnchor() {
  FAnchor = FDoc.CaretPos();
  // Without a selection, cell mode and the anchor's cell of an earlier one are gone.
  if (!HasSelection()) FDoc.Selections().Clear();
  FDoc.Selections().DropAnchor();
}

void TQMVDocCommands::KeepAnchor() {
  if (!HasSelection()) {
    DropAnchor();
    return;
  }
  // A selection made without the anchor (a found match, a command) leaves it
  // where an earlier one stood, in text that may have changed since.
  TQMVSelections& S = FDoc.Selections();
  if (S.CellMode()) return;
  const TQMVLogPos& first = S.FirstPos();
  const TQMVLogPos& last = S.LastPos();
  if (FAnchor.Valid() && (FAnchor.Equal(first) || FAnchor.Equal(last))) return;
  const TQMVLogPos caret(FDoc.CaretPos());
  FAnchor.Assign(caret.Equal(first) ? last : first);
}

void TQMVDocCommands::UpdateFromAnchor() {
  const TQMVLogPos Caret(FDoc.CaretPos());
  TQMVSelections& S = FDoc.Selections();
  if (!FAnchor.Para() || !Caret.Para() || !FAnchor.Comparable(Caret) || FAnchor.Equal(Caret) ||
      (FAnchor.Para() == Caret.Para() && FAnchor.CharPos() == Caret.CharPos())) {
    S.Clear();
    return;
  }
  // Anchor and caret in different cells (or one in a table, one outside):
  // the set rebuilds its range and turns cell mode on.
  if (FAnchor.Para()->Cell() != Caret.Para()->Cell()) {
    S.Anchor().Assign(FAnchor);
    S.Update();
    return;
  }
  // One range from the earlier to the later end.
  const TQMVLogPos* first = FAnchor.Less(Caret) ? &FAnchor : Caret.Less(FAnchor) ? &Caret : nullptr;
  S.Clear();
  if (!first) return;
  S.Anchor().Assign(FAnchor);
  const TQMVLogPos& last = first == &FAnchor ? Caret : FAnchor;
  S.Add(first->Para(), first->CharPos(), last.Para(), last.CharPos());
}

void TQMVDocCommands::SetRepaint() { FDoc.SetRepaint(true); }
void TQMVDocCommands::SetDirty() { FDoc.SetDirty(true); }
// Only this document's flag; the master is not told.
void TQMVDocCommands::SetOwnDirty() { FDoc.TQMVLogDocument::SetDirty(true); }

TQMVLogParas& TQMVDocCommands::CaretParas() const {
  TQMVLogPara* P = FDoc.CaretPos().Para();
  return P ? *P->Paras() : FDoc.Paras();
}

void TQMVDocCommands::PlaceCaretAt(TQMVLogPara* APara, int32_t ACharPos) {
  FDoc.PlaceCaret(APara, ACharPos < 1 ? 1 : ACharPos);
  if (APara) FDoc.CaretPos().MakeValid();
}

void TQMVDocCommands::MoveCurrentCaret() {
  if (FDoc.CaretPos().Para()) FDoc.CaretPos().MakeValid();
}

void TQMVDocCommands::ClearSelection() {
  if (!HasSelection()) return;
  FAnchor = FDoc.Selections().FirstPos();
  FDoc.Selections().Clear();
  SetRepaint();
}

// --- dispatch ---

bool TQMVDocCommands::Enabled(TQMVCommand ACmd) const {
  switch (ACmd) {
    case qmcMoveTopOfNextPg:
    case qmcMoveTopOfPrevPg:
    case qmcMoveLastLocation:
    case qmcSelectTopOfNextPg:
    case qmcSelectTopOfPrevPg:
    case qmcTableSplitCells: return false;
    default: return true;
  }
}

void TQMVDocCommands::Command(TQMVCommand ACmd) {
  switch (CommandClass(ACmd)) {
    case qmccControl: CmdControl(ACmd); break;
    case qmccMove: CmdMove(ACmd); break;
    case qmccFormat: CmdFormat(ACmd); break;
    case qmccClipboard: CmdClipboard(ACmd, acfNone); break;
    case qmccSelect: CmdSelect(ACmd); break;
    case qmccDelete: CmdDelete(ACmd); break;
    case qmccInsert: CmdInsert(ACmd); break;
    case qmccTable: CmdTable(ACmd); break;
    case qmccGraphic: CmdGraphic(ACmd); break;
    case qmccRevision: CmdRevision(ACmd); break;
    default: break;  // none, external, find and replace, layout, setting
  }
}

void TQMVDocCommands::Command(TQMVCommand ACmd, const UString& AText) {
  switch (CommandClass(ACmd)) {
    case qmccMove: CmdMove(ACmd, AText); break;
    case qmccSelect: CmdSelect(ACmd, AText); break;
    case qmccInsert: CmdInsert(ACmd, AText); break;
    default: break;
  }
}

void TQMVDocCommands::Command(TQMVCommand ACmd, const TQMVLogPos& APos) {
  switch (CommandClass(ACmd)) {
    case qmccMove: CmdMove(ACmd, APos); break;
    case qmccSelect: CmdSelect(ACmd, APos); break;
    default: break;  // an insert without text or object has nothing to insert
  }
}

void TQMVDocCommands::Command(TQMVCommand ACmd, const TQMVLogSelection& ASelection) {
  switch (CommandClass(ACmd)) {
    case qmccSelect: CmdSelect(ACmd, ASelection); break;
    case qmccDelete: CmdDelete(ACmd, ASelection); break;
    default: break;
  }
}

void TQMVDocCommands::Command(TQMVCommand ACmd, int32_t AV1, int32_t AV2) {
  if (CommandClass(ACmd) == qmccInsert) CmdInsert(ACmd, AV1, AV2);
}

void TQMVDocCommands::CommandObj(TQMVCommand ACmd, TStream* AStream) {
  if (CommandClass(ACmd) == qmccInsert) CmdInsert(ACmd, AStream);
}

void TQMVDocCommands::Command(TQMVCommand ACmd, const UString& AText, const TQMVLogPos& APos) {
  if (CommandClass(ACmd) == qmccInsert) CmdInsert(ACmd, AText, APos);
}

void TQMVDocCommands::Command(TQMVCommand ACmd, int32_t AValue) {
  if (CommandClass(ACmd) == qmccMove) CmdMove(ACmd, AValue);
}

void TQMVDocCommands::Command(TQMVCommand ACmd, double AValue) {
  if (CommandClass(ACmd) == qmccGraphic) CmdGraphic(ACmd, AValue);
}

// --- the caret-move engine ---

void TQMVDocCommands::DoMoveCaret(TQMVCommand ACmd) {
  if (FDoc.Paras().Empty()) return;
  if (FRestricted && !TestRestriction(ACmd)) return;
  TQMVLogPhyPosition& C = FDoc.CaretPos();
  if (!C.Para()) PlaceCaretAt(FDoc.Paras().First(), 1);
  switch (ACmd) {
    case qmcMoveCurrent: C.MakeValid(); break;
    case qmcMoveWordLeft: {
      int32_t CP = C.CharPos();
      if (C.Para()->FindPrevWord(CP)) {
        C.SetCharPos(CP);
      } else if (TQMVLogPara* P = C.Para(); P->Paras() == &FDoc.Paras() && P->Index() > 0) {
        TQMVLogPara* Prev = FDoc.Paras().Prev(P);
        if (Prev) C.AssignEnd(Prev);
      }
      break;
    }
    case qmcMoveWordRight: {
      int32_t CP = C.CharPos();
      if (C.Para()->FindNextWord(CP)) {
        C.SetCharPos(CP);
      } else if (TQMVLogPara* P = C.Para(); P->Paras() == &FDoc.Paras() && P->Index() < FDoc.Paras().Count() - 1) {
        TQMVLogPara* Next = FDoc.Paras().Next(P);
        if (Next) FDoc.PlaceCaret(Next, 1);
      }
      break;
    }
    case qmcMoveTopOfWindow:
    case qmcMoveEndOfWindow:
    case qmcMovePgUp:
    case qmcMovePgDown:
      if (OnPhyPos) {
        TQMVLogPhyPosition Copy;
        Copy.Assign(C);
        const TQMVPhyPosType T = ACmd == qmcMoveTopOfWindow   ? apstTopRow
                                 : ACmd == qmcMoveEndOfWindow ? apstBottomRow
                                 : ACmd == qmcMovePgUp        ? apstPageUp
                                                              : apstPageDown;
        OnPhyPos(T, Copy);
        C.MoveToPos(Copy);
      }
      break;
    case qmcMoveCharLeft:
    case qmcMoveCharRight:
    case qmcMoveLineUp:
    case qmcMoveLineDown:
    case qmcMoveCellLeft:
    case qmcMoveCellRight: MoveCopy(CellModeMove(ACmd), C); break;
    default: MoveCopy(ACmd, C); break;
  }
}

// In cell mode character and line moves go by cells; on a row selected as a
// whole, left and right go up and down.
TQMVCommand TQMVDocCommands::CellModeMove(TQMVCommand ACmd) const {
  // The caret keeps the cell it was placed in, so cell mode needs a selection too.
  const bool CellMode = HasSelection() && FDoc.Selections().CellMode();
  TQMVLogPara* P = FDoc.CaretPos().Para();
  TQMVTableCell* Cell = P ? P->Cell() : nullptr;
  const bool RowSelected = Cell && Cell->Row()->Selected();
  switch (ACmd) {
    case qmcMoveCharLeft: return CellMode ? CellModeMove(qmcMoveCellLeft) : ACmd;
    case qmcMoveCharRight: return CellMode ? CellModeMove(qmcMoveCellRight) : ACmd;
    case qmcMoveLineUp: return CellMode ? qmcMoveCellUp : ACmd;
    case qmcMoveLineDown: return CellMode ? qmcMoveCellDown : ACmd;
    case qmcMoveCellLeft: return RowSelected ? qmcMoveCellUp : ACmd;
    case qmcMoveCellRight: return RowSelected ? qmcMoveCellDown : ACmd;
    default: return ACmd;
  }
}

// The moves of the table in DoMoveCaret that the restriction test repeats on
// a copy: no cell-selection mode, no selected-row variants.
void TQMVDocCommands::MoveCopy(TQMVCommand ACmd, TQMVLogPhyPosition& P) {
  // Row moves need the rows layout gives a paragraph; without them the
  // move is not possible and changes nothing.
  const bool HasRows = P.Para() && P.Para()->Rows().Count() > 0 && P.FindRow(P.CharPos()) >= 0;
  switch (ACmd) {
    case qmcMoveLineUp:
    case qmcMoveLineDown:
    case qmcMoveEndOfLine:
    case qmcMoveBeginningOfLine:
      if (!HasRows) return;
      break;
    default: break;
  }
  switch (ACmd) {
    case qmcMoveCharLeft: P.MovePosPrev(); break;
    case qmcMoveCharRight: P.MovePosNext(); break;
    case qmcMoveWordLeft: P.MoveWordPrev(); break;
    case qmcMoveWordRight: P.MoveWordNext(); break;
    case qmcMoveParaUp: P.MoveParaPrev(); break;
    case qmcMoveParaDown: P.MoveParaNext(); break;
    case qmcMoveLineUp: P.MoveRowPrev(); break;
    case qmcMoveLineDown: P.MoveRowNext(); break;
    case qmcMoveEndOfLine: P.MoveEOLPlus(); break;
    case qmcMoveBeginningOfLine: P.MoveBOL(); break;
    case qmcMoveEndOfDoc: P.MoveEndOfDoc(); break;
    case qmcMoveBeginningOfDoc: P.MoveBeginningOfDoc(); break;
    case qmcMoveEditNext: P.MoveEditNext(); break;
    case qmcMoveEditPrev: P.MoveEditPrev(); break;
    case qmcMoveCellNext: P.MoveCellNext(); break;
    case qmcMoveCellPrev: P.MoveCellPrev(); break;
    case qmcMoveCellDown: P.MoveCellDown(); break;
    case qmcMoveCellUp: P.MoveCellUp(); break;
    case qmcMoveCellLeft: P.MoveCellLeft(); break;
    case qmcMoveCellRight: P.MoveCellRight(); break;
    case qmcMoveBeginningOfPara: P.MoveBeginningOfPara(); break;
    case qmcMoveEndOfPara: P.MoveEndOfPara(); break;
    default: break;  // top of next/previous page and last location included
  }
}

bool TQMVDocCommands::TestRestriction(TQMVCommand ACmd) {
  TQMVLogPhyPosition Copy;
  Copy.Assign(FDoc.CaretPos());
  if (!Copy.Para()) Copy.TQMVLogPos::Assign(FDoc.Paras().First(), 1);
  if (ACmd != qmcMoveEditNext && ACmd != qmcMoveEditPrev) MoveCopy(ACmd, Copy);
  return FRestriction.Valid() && FRestriction.Hit(Copy);
}

namespace {

// Every paragraph of the text that holds AAny, in reading order. Built by
// the forward step only: stepping back from a paragraph after a table goes
// to the last row's first cell, not to the cell before it.
std::vector<TQMVLogPara*> ParasInOrder(TQMVLogPara* AAny) {
  TQMVLogPara* First = AAny;
  while (TQMVLogPara* P = First->Prev()) First = P;
  std::vector<TQMVLogPara*> Walk;
  for (TQMVLogPara* P = First; P; P = P->Next()) Walk.push_back(P);
  return Walk;
}

}  // namespace

// The start's distance from the start of the text (every earlier paragraph
// with its break, then what precedes it in its paragraph) and the end's
// distance from the end of the text.
TQMVDocCommands::TRangeEdit::TRangeEdit(TQMVDocCommands& ACmds) : FCmds(ACmds) {
  if (FCmds.FEditDepth++ > 0 || !FCmds.FRestricted || !FCmds.FRestriction.Valid()) return;
  const TQMVLogPos& F = FCmds.FRestriction.FirstPos();
  const TQMVLogPos& L = FCmds.FRestriction.LastPos();
  int64_t Head = -1, Tail = -1, Sum = 0;
  for (TQMVLogPara* P : ParasInOrder(F.Para())) {
    if (P == F.Para()) Head = Sum + F.CharPos() - 1;
    if (P == L.Para()) Tail = Sum + L.CharPos();
    Sum += P->EndOfParaPos();
  }
  if (Head < 0 || Tail < 0) return;
  FHead = Head;
  FTail = Sum - Tail;
  // Undo may put back paragraphs the range named; the body outlives them.
  if (F.Para()->Paras() == &FCmds.FDoc.Paras()) FBody = &FCmds.FDoc.Paras();
}

TQMVDocCommands::TRangeEdit::~TRangeEdit() {
  --FCmds.FEditDepth;
  if (FTail < 0) return;
  TQMVLogPara* Any = FBody ? FBody->First() : FCmds.FRestriction.FirstPos().Para();
  if (!Any) Any = FCmds.FRestriction.LastPos().Para();
  if (!Any) return;
  const std::vector<TQMVLogPara*> Walk = ParasInOrder(Any);
  int64_t Rest = FHead;
  for (size_t I = 0; I < Walk.size(); ++I) {
    TQMVLogPara* P = Walk[I];
    if (Rest <= P->EndOfParaPos() - 1 || I + 1 == Walk.size()) {
      FCmds.FRestriction.FirstPos().Assign(P, static_cast<int32_t>(std::min<int64_t>(Rest + 1, P->EndOfParaPos())));
      break;
    }
    Rest -= P->EndOfParaPos();
  }
  Rest = FTail;
  for (size_t I = Walk.size(); I-- > 0;) {
    TQMVLogPara* P = Walk[I];
    if (Rest <= P->EndOfParaPos() - 1 || I == 0) {
      FCmds.FRestriction.LastPos().Assign(P, static_cast<int32_t>(std::max<int64_t>(1, P->EndOfParaPos() - Rest)));
      break;
    }
    Rest -= P->EndOfParaPos();
  }
  // The range's text stays writable: a run the edit made anew inside it (the
  // empty run of a paragraph whose text was all deleted, the runs an undo
  // puts back) starts read-only, like every run under enforcement, and the
  // next key there was refused.
  const TQMVLogPos& F = FCmds.FRestriction.FirstPos();
  const TQMVLogPos& L = FCmds.FRestriction.LastPos();
  bool In = false;
  for (TQMVLogPara* P : Walk) {
    In = In || P == F.Para();
    if (!In) continue;
    const int32_t From = P == F.Para() ? F.CharPos() : 1;
    const int32_t To = P == L.Para() ? L.CharPos() : P->EndOfParaPos() + 1;
    TQMVCharRuns& Runs = P->Runs();
    for (int K = 0; K < Runs.Count(); ++K) {
      TQMVCharRun* R = Runs.GetItems(K);
      if (R->StartPos() >= From && R->EndPos() <= To && R->ReadOnly()) R->SetReadOnly(false);
    }
    if (P == L.Para()) break;
  }
}

bool TQMVDocCommands::EditableHere() const {
  if (!FRestricted) return true;
  if (!FRestriction.Valid()) return false;
  if (HasSelection()) return FRestriction.Hit(SelFirst()) && FRestriction.Hit(SelLast());
  const TQMVLogPhyPosition& C = FDoc.CaretPos();
  return C.Para() && FRestriction.Hit(C);
}

// --- moves ---

void TQMVDocCommands::CmdMove(TQMVCommand ACmd) {
  if (HasSelection() && (ACmd == qmcMoveCharLeft || ACmd == qmcMoveCharRight)) {
    const TQMVLogPos Target = ACmd == qmcMoveCharLeft ? SelFirst() : SelLast();
    CmdMove(qmcMovePos, Target);
  } else {
    DoMoveCaret(ACmd);
  }
  ClearSelection();
}

void TQMVDocCommands::CmdMove(TQMVCommand ACmd, int32_t AValue) {
  ClearSelection();
  if (ACmd == qmcMoveRelative && FDoc.CaretPos().Para()) FDoc.CaretPos().MoveRelative(AValue);
}

void TQMVDocCommands::CmdMove(TQMVCommand ACmd, const TQMVLogPos& APos) {
  ClearSelection();
  if (ACmd == qmcMovePos && APos.Para()) PlaceCaretAt(APos.Para(), APos.CharPos());
}

void TQMVDocCommands::CmdMove(TQMVCommand ACmd, const UString& AName) {
  if (ACmd == qmcMoveBookmark) DoMoveCaretToBookmark(AName);
}

// --- selection ---

void TQMVDocCommands::CmdSelect(TQMVCommand ACmd) {
  KeepAnchor();
  TQMVLogPhyPosition& C = FDoc.CaretPos();
  switch (ACmd) {
    case qmcSelectClear: FDoc.Selections().Clear(); DropAnchor(); break;
    case qmcSelectCharLeft: DoMoveCaret(qmcMoveCharLeft); break;
    case qmcSelectCharRight: DoMoveCaret(qmcMoveCharRight); break;
    case qmcSelectWordLeft: DoMoveCaret(qmcMoveWordLeft); break;
    case qmcSelectWordRight: DoMoveCaret(qmcMoveWordRight); break;
    case qmcSelectParaUp: DoMoveCaret(qmcMoveParaUp); break;
    case qmcSelectParaDown: DoMoveCaret(qmcMoveParaDown); break;
    case qmcSelectLineUp: DoMoveCaret(qmcMoveLineUp); break;
    case qmcSelectLineDown: DoMoveCaret(qmcMoveLineDown); break;
    case qmcSelectEndOfLine:
      DoMoveCaret(qmcMoveEndOfLine);
      DoMoveCaret(qmcMoveCharRight);
      break;
    case qmcSelectBeginningOfLine: DoMoveCaret(qmcMoveBeginningOfLine); break;
    case qmcSelectPgUp: DoMoveCaret(qmcMovePgUp); break;
    case qmcSelectPgDown: DoMoveCaret(qmcMovePgDown); break;
    case qmcSelectTopOfNextPg: DoMoveCaret(qmcMoveTopOfNextPg); break;
    case qmcSelectTopOfPrevPg: DoMoveCaret(qmcMoveTopOfPrevPg); break;
    case qmcSelectEndOfDoc: DoMoveCaret(qmcMoveEndOfDoc); break;
    case qmcSelectBeginningOfDoc: DoMoveCaret(qmcMoveBeginningOfDoc); break;
    case qmcSelectWord: {
      int32_t P1 = 0, P2 = 0;
      if (C.Para() && C.Para()->WordAtPos(C.CharPos(), P1, P2)) {
        FDoc.Selections().Clear();
        FAnchor.Assign(C.Para(), P1);
        C.SetCharPos(P2);
      }
      break;
    }
    case qmcSelectLine: {
      if (!C.Para() || C.Para()->Rows().Count() == 0) break;
      const int32_t Row = C.FindRow(C.CharPos());
      if (Row < 0 || C.EOLPos(Row) <= 0) break;
      FDoc.Selections().Clear();
      FAnchor.Assign(C.Para(), C.BOLPos(Row));
      C.SetCharPos(C.EOLPlusPos(Row));
      C.MakeValid();
      break;
    }
    case qmcSelectPara:
      if (!FAnchor.Para()) break;
      FAnchor.MoveBeginningOfPara();
      DoMoveCaret(qmcMoveEndOfPara);
      break;
    case qmcSelectAll:
      if (FDoc.Paras().Empty()) break;
      FAnchor.Assign(FDoc.Paras().First(), 1);
      DoMoveCaret(qmcMoveEndOfDoc);
      break;
    default: return;  // nothing, and no update
  }
  UpdateFromAnchor();
  SetRepaint();
}

void TQMVDocCommands::CmdSelect(TQMVCommand, const TQMVLogPos& APos) {
  if (!APos.Para()) return;
  KeepAnchor();
  PlaceCaretAt(APos.Para(), APos.CharPos());
  UpdateFromAnchor();
  SetRepaint();
}

void TQMVDocCommands::CmdSelect(TQMVCommand ACmd, const TQMVLogSelection& ASelection) {
  if (ACmd != qmcSelectSelection || !ASelection.Assigned()) return;
  FDoc.Selections().Clear();
  CmdMove(qmcMovePos, ASelection.FirstPos());
  CmdSelect(qmcSelectToPos, ASelection.LastPos());
}

void TQMVDocCommands::CmdSelect(TQMVCommand ACmd, const UString& AName) {
  if (ACmd != qmcSelectBookmark) return;
  TQMVBookmark* B = FDoc.Bookmarks() ? FDoc.Bookmarks()->Find(AName) : nullptr;
  if (!B || !DoMoveCaretToBookmark(AName)) return;
  DropAnchor();
  const auto* Range = dynamic_cast<const TQMVFieldSelectionImpl*>(B->Selection());
  if (Range && Range->FFirstRun && Range->FLastRun && Range->FLastPara) {
    const auto* Start = dynamic_cast<const TQMVCharRunLinked*>(Range->FFirstRun);
    if (Start && Start->Position() != acrlpSingle) {
      // The anchor at the bookmark's start, the caret at the end of the run
      // in front of its end marker.
      FAnchor.Assign(Range->FFirstPara, Range->FFirstRun->StartPos());
      FDoc.PlaceCaret(Range->FLastPara, Range->FLastRun->StartPos());
    }
  }
  UpdateFromAnchor();
  SetRepaint();
}

void TQMVDocCommands::UpdateSelection(TQMVCommand ADirection) {
  KeepAnchor();
  DoMoveCaret(ADirection);
  UpdateFromAnchor();
}

// --- revisions ---

template <class F>
void TQMVDocCommands::KeepCaretByIndex(F AEdit) {
  TQMVLogPhyPosition& C = FDoc.CaretPos();
  // The caret's item in the body: its own paragraph, or the table holding it.
  int32_t Index = 0;
  int32_t CharPos = 1;
  bool InBody = false;
  if (C.Para()) {
    const TQMVLogParaItem* Item = C.Para();
    while (Item->Paras() && Item->Paras()->Cell()) Item = Item->Paras()->Cell()->Row()->Table();
    Index = Item->Index();
    InBody = Item == C.Para();
    CharPos = C.CharPos();
  }
  C.Clear();
  AEdit();
  TQMVLogParas& Body = FDoc.Paras();
  if (Body.Empty()) return;
  if (Index >= Body.Count()) Index = Body.Count() - 1;
  if (Body.IsPara(Index))
    PlaceCaretAt(Body.GetParas(Index), InBody ? CharPos : 1);
  else
    PlaceCaretAt(Body.ParaAtIndex(Index), 1);
}

void TQMVDocCommands::CmdRevision(TQMVCommand ACmd) {
  if (FDoc.Paras().Empty()) return;
  if (FRestricted && !TestRestriction(ACmd)) return;
  // Accepting or rejecting every revision changes text outside the
  // editable range too.
  if (FRestricted && (ACmd == qmcRevisionAcceptAll || ACmd == qmcRevisionRejectAll)) return;
  const TRangeEdit Follow(*this);
  TQMVLogPhyPosition& C = FDoc.CaretPos();
  if (!C.Para()) PlaceCaretAt(FDoc.Paras().First(), 1);
  TQMVRevision& Rev = FDoc.Revision();
  switch (ACmd) {
    case qmcRevisionTrackChanges: Rev.SetTrackChanges(!Rev.TrackChanges()); break;
    case qmcMoveRevisionNext: ClearSelection(); C.MoveRevisionNext(); break;
    case qmcMoveRevisionPrev: ClearSelection(); C.MoveRevisionPrev(); break;
    case qmcMoveRevisionBeginning: ClearSelection(); C.MoveRevisionBeginning(); break;
    case qmcMoveRevisionEnd: ClearSelection(); C.MoveRevisionEnd(); break;
    case qmcSelectRevisionNext:
    case qmcSelectRevisionPrev:
    case qmcRevisionAccept:
    case qmcRevisionReject:
    case qmcRevisionAcceptAll:
    case qmcRevisionRejectAll: DoCmdRevision(ACmd); break;
    default: break;
  }
  SetRepaint();
}

void TQMVDocCommands::CmdRevision(TQMVCommand, bool AValue) { FDoc.Revision().SetTrackChanges(AValue); }

namespace {

// Whether settling ARange (accepting it when AAccept, else rejecting it)
// changes nothing outside the editable range ARestriction: its text lies
// inside, and a paragraph an accept deletes every run of goes with its
// break, which must lie inside too.
bool SettlesInside(const TQMVLogSelection& ARestriction, const TQMVRevisionRange& ARange, bool AAccept) {
  TQMVLogPos First, Last;
  ARange.CopyFirstTo(First);
  ARange.CopyLastTo(Last);
  if (!ARestriction.Valid() || !ARestriction.Hit(First) || !ARestriction.Hit(Last)) return false;
  const TQMVRevisionType T = ARange.Revision() ? ARange.Revision()->GetRevType() : artUnknown;
  if (!AAccept || (T != artDelete && T != artMoveFrom && T != artMoveTo)) return true;
  for (TQMVLogPara* P = ARange.Para1(); P; P = P->Next()) {
    const bool FromStart = P != ARange.Para1() || (ARange.CR1() && ARange.CR1()->Index() == 0);
    const bool ToEnd = P != ARange.Para2() || !ARange.CR2() || ARange.CR2()->Index() == P->Count() - 1;
    if (FromStart && ToEnd) {
      TQMVLogPara* Next = P->Next();
      if (!Next || !ARestriction.Hit(TQMVLogPos(P, P->EndOfParaPos())) || !ARestriction.Hit(TQMVLogPos(Next, 1)))
        return false;
    }
    if (P == ARange.Para2()) break;
  }
  return true;
}

}  // namespace

void TQMVDocCommands::DoCmdRevision(TQMVCommand ACmd) {
  TQMVRevision& Rev = FDoc.Revision();
  if (ACmd == qmcRevisionAcceptAll || ACmd == qmcRevisionRejectAll) {
    FDoc.Selections().Clear();
    KeepCaretByIndex([&] {
      Rev.Collect();
      if (ACmd == qmcRevisionAcceptAll)
        Rev.AcceptAll();
      else
        Rev.RejectAll();
      FDoc.Paras().CombineCharRuns();  // settled text needs no runs of its own
    });
    SetDirty();
    SetRepaint();
    return;
  }
  TQMVCommand Direction = ACmd;
  if (ACmd == qmcRevisionAccept || ACmd == qmcRevisionReject) {
    if (Rev.IterRange() && !Rev.Invalid()) {
      // Under protection a change reaching beyond the editable range is
      // refused, as typing into read-only text is: the caret stays.
      if (FRestricted && !SettlesInside(FRestriction, *Rev.IterRange(), ACmd == qmcRevisionAccept)) return;
      FDoc.Selections().Clear();
      KeepCaretByIndex([&] {
        if (ACmd == qmcRevisionAccept)
          Rev.Accept(nullptr);
        else
          Rev.Reject(nullptr);
      });
      SetDirty();
      Direction = qmcNone;
    } else {
      Direction = qmcSelectRevisionNext;  // nothing current: select the next one
    }
  }
  bool Found = false;
  const TQMVLogPos Caret(FDoc.CaretPos());
  if (Rev.Invalid() || (Direction != qmcNone && !Rev.IterRange())) {
    Found = Rev.BeginIterate(Caret, Direction != qmcSelectRevisionPrev);
  } else if (Direction == qmcSelectRevisionNext) {
    Found = Rev.IterateNext();
  } else if (Direction == qmcSelectRevisionPrev) {
    Found = Rev.IteratePrev();
  } else {
    Rev.CheckInvalid();
    Found = Rev.Ranges().Count() > 0;
    if (Found && !Rev.IterRange()) Found = Rev.BeginIterate(Caret, true);
  }
  if (Found && Rev.IterRange()) {
    // The selection takes the range; the caret stands at its end going forward.
    TQMVLogPos First, Last;
    Rev.IterRange()->CopyFirstTo(First);
    Rev.IterRange()->CopyLastTo(Last);
    const bool Forward = Direction != qmcSelectRevisionPrev;
    FAnchor = Forward ? First : Last;
    const TQMVLogPos& To = Forward ? Last : First;
    PlaceCaretAt(To.Para(), To.CharPos());
    UpdateFromAnchor();
  } else {
    FDoc.Selections().Clear();
  }
  SetRepaint();
}

}  // namespace qmv
