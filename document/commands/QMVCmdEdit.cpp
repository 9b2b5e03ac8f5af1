// The Control, Delete and Insert commands and the typing entry.
#include <algorithm>
#include <memory>

#include "document/runs/QMVCharRun.h"
#include "document/commands/QMVCommands.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/editor/QMVObservers.h"
#include "document/history/QMVRevision.h"
#include "document/tables/QMVTable.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/styles/QMVNumbering.h"
#include "foundation/graphics/QMVPictures.h"
#include "foundation/props/QMVSectionProps.h"
#include "foundation/QMVSmallLists.h"
#include "foundation/styles/QMVStyles.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

namespace {

// No run that shows text (text, objects, hyperlinks, fields, notes) has
// any; tabs, breaks, markers and field characters do not count.
bool ParaIsEmptyForList(const TQMVLogPara& P) {
  for (int I = 0; I < P.Count(); ++I) {
    const TQMVCharRun* R = P.Runs().Items(I);
    switch (R->Type_()) {
      case acrtText:
      case acrtGraphic:
      case acrtPicture:
      case acrtHyperlink:
      case acrtSimpleField:
      case acrtFootnote:
      case acrtFootnoteRef:
        if (!R->RawText().empty()) return false;
        break;
      default: break;
    }
  }
  return true;
}

TQMVNumbering* NumberingOf(const TQMVLogPara& P) {
  return P.PAPX() ? dynamic_cast<TQMVNumbering*>(P.PAPX()->GetNumbering()) : nullptr;
}

bool ProtectionEnforced(const TQMVLogDocEditor& D) { return D.DOP() && D.DOP()->GetProtection().GetEnforcement(); }

}  // namespace

// --- typing ---

void TQMVDocCommands::InsertTextUI(const UString& AText, bool AInCRLeft) {
  const TRangeEdit Follow(*this);
  if (AText.empty()) return;
  if (!EditableHere()) return;  // protected text, or a selection reaching into it
  if (HasSelection()) CmdDelete(qmcDelSelection);
  TQMVLogPhyPosition& C = FDoc.CaretPos();
  if (FDoc.Paras().Empty()) {
    // The new paragraph holds the text; the caret starts in front of it.
    TQMVLogPara* P = InsertParaUI(u"");
    PlaceCaretAt(P, 1);
    P->InsertText(AText, 1, AInCRLeft);
  } else {
    if (!C.Para()) PlaceCaretAt(FDoc.Paras().First(), 1);
    C.MakeValid();
    const int32_t Before = C.Para()->EndOfParaPos();
    C.Para()->InsertText(AText, C.CharPos(), AInCRLeft);
    // A protected run refuses the text; the caret then stays where it was.
    if (C.Para()->EndOfParaPos() == Before) return;
  }
  const int32_t Len = static_cast<int32_t>(AText.size());
  if (FDoc.Revision().TrackChanges()) {
    const auto Rec = FDoc.Revision().Add(FDoc.Author(), artInsert);
    C.Para()->ApplyRevision(*Rec, C.CharPos(), C.CharPos() + Len);
  }
  C.Para()->CombineCharRuns();
  const TQMVLogPos Start(C);
  C.MoveRelative(Len);
  if (OnInsertText) OnInsertText(Start);
  SetRepaint();
}

TQMVLogPara* TQMVDocCommands::InsertParaUI(const UString& AText) {
  TQMVLogPara* Caret = FDoc.CaretPos().Para();
  TQMVLogPara* P = nullptr;
  if (Caret)
    P = Caret->Paras()->_Insert(Caret->Index(), Caret, AText);
  else
    P = FDoc.AppendPara(AText);
  SetDirty();
  return P;
}

void TQMVDocCommands::InsertTabUI() {
  const TRangeEdit Follow(*this);
  if (!EditableHere()) return;
  if (HasSelection()) CmdDelete(qmcDelSelection);
  TQMVLogPhyPosition& C = FDoc.CaretPos();
  if (!C.Para()) return;
  const TQMVLogPos Start(C);
  C.Para()->InsertTab(C.CharPos());
  C.MovePosNext();
  if (OnInsertText) OnInsertText(Start);
  SetDirty();
  SetRepaint();
}

void TQMVDocCommands::InsertLineBreakUI() {
  const TRangeEdit Follow(*this);
  if (!EditableHere()) return;
  if (HasSelection()) CmdDelete(qmcDelSelection);
  TQMVLogPhyPosition& C = FDoc.CaretPos();
  if (!C.Para()) return;
  // The break may go in behind an atom at the caret (a note reference):
  // the caret goes behind the break, wherever it landed.
  TQMVLogPara* P = C.Para();
  const TQMVCharRunBreak* Br = P->InsertBreak(acrbtLineBreak, C.CharPos());
  const TQMVLogPos Start(P, Br->StartPos());
  PlaceCaretAt(P, Br->EndPos());
  if (OnInsertText) OnInsertText(Start);
  SetDirty();
  SetRepaint();
}

void TQMVDocCommands::InsertPageBreakUI() {
  const TRangeEdit Follow(*this);
  if (!EditableHere()) return;
  if (HasSelection()) CmdDelete(qmcDelSelection);
  TQMVLogPhyPosition& C = FDoc.CaretPos();
  if (!C.Para()) return;
  const TQMVLogPos Start(C);
  // Inside the text the paragraph is split after the break and the caret
  // goes to the start of the second part: at the text's start it is there
  // already (the break went into a new paragraph before it). At the end the
  // break ends the paragraph and the caret stays behind it, in the same list
  // (the next item may be a table, or another cell).
  const bool Splits = C.CharPos() < C.Para()->EndOfParaPos(), AtStart = C.CharPos() <= 1;
  CaretParas().InsertPageBreak(C);
  if (!Splits) {
    C.MovePosNext();
  } else if (!AtStart) {
    C.MovePosNext();
    C.MovePosNext();
  }
  // What went in starts in the new paragraph in front of the caret's one
  // when the break came at the text's start.
  TQMVLogParas* List = C.Para()->Paras();
  const int32_t Index = C.Para()->Index();
  const TQMVLogPos From = Splits && AtStart && Index > 0 && List->IsPara(Index - 1)
                              ? TQMVLogPos(List->GetParas(Index - 1), 1)
                              : Start;
  if (OnInsertText) OnInsertText(From);
  SetDirty();
  SetRepaint();
}

// --- control ---

void TQMVDocCommands::CmdControl(TQMVCommand ACmd) {
  const TRangeEdit Follow(*this);
  TQMVLogPhyPosition& C = FDoc.CaretPos();
  // Commands that change the text or its paragraphs are refused where the
  // text is protected; the caret stays.
  const bool Changes = ACmd == qmcControlNewPara || ACmd == qmcControlSectionBreak ||
                       ACmd == qmcControlLineBreak || ACmd == qmcControlPageBreak || ACmd == qmcControlBullet ||
                       ACmd == qmcControlNumbering;
  if (Changes && !EditableHere()) return;
  switch (ACmd) {
    case qmcUpdateUI:
      SetRepaint();
      if (OnUpdateUI) OnUpdateUI();
      break;
    case qmcControlNewPara: {
      if (!C.Para()) break;
      if (HasSelection()) CmdDelete(qmcDelSelection);
      TQMVLogPara* P = C.Para();
      if (TQMVNumbering* N = NumberingOf(*P); N && ParaIsEmptyForList(*P)) {
        // An empty list paragraph steps back a level, or leaves the list.
        if (N->GetLevel() >= 1) {
          P->ChangeMultilevelLevel(N->GetLevel() - 1);
          SetOwnDirty();
        } else {
          P->RemoveBulletNumbering();
        }
        break;
      }
      const bool AtTextStart = C.CharPos() == 1 && P->Len() > 0;
      TQMVTableCell* Cell = P->Paras()->Cell();
      TQMVTable* Table = Cell ? Cell->Row()->Table() : nullptr;
      if (Table && C.CharPos() == 1 && Table->Index() == 0 && Table->GetRows(0)->Cells(0) == Cell &&
          P->Index() == 0) {
        // In front of a table that opens its list: a new empty paragraph above it.
        TQMVLogParas* Outer = Table->Paras();
        TQMVLogPara* NewP = Outer->_Insert(0, nullptr, u"");
        if (Outer->Cell()) PlaceCaretAt(NewP, 1);
        SetDirty();
        break;  // the caret does not move on
      }
      const int32_t Before = P->EndOfParaPos();
      TQMVLogPara* Second = CaretParas().SplitAtPos(C);
      // A protected run that refuses to move leaves the paragraph whole;
      // the caret then stays.
      if (!Second || (Second == P && P->EndOfParaPos() == Before)) break;
      SetDirty();
      if (!AtTextStart) {
        // The edit's own step, not a move the editable range must allow (its
        // end follows the split only when the edit is over).
        const bool Restricted = FRestricted;
        FRestricted = false;
        DoMoveCaret(qmcMoveCharRight);
        FRestricted = Restricted;
      }
      break;
    }
    case qmcControlSectionBreak: {
      // A section ends at the caret: the paragraph is split and its first
      // half ends a section with the settings of the section it stood in
      // (the document's when no later paragraph ends one).
      if (!C.Para() || C.Para()->Paras() != &FDoc.Paras()) break;
      if (HasSelection()) CmdDelete(qmcDelSelection);
      TQMVLogPara* First = C.Para();
      TQMVLogPara* Second = CaretParas().SplitAtPos(C);
      if (!Second) break;
      if (!First->SEP()) {
        const TQMVSEP* Current = Second->FindNextSEP();
        if (!Current) Current = FDoc.SEP();
        TQMVSEP* End = First->AddSEP(nullptr, nullptr, astContinous);
        if (Current) End->Assign(*Current);
        End->SetType_(astContinous);
      }
      PlaceCaretAt(Second, 1);
      SetOwnDirty();
      break;
    }
    case qmcControlLineBreak: InsertLineBreakUI(); break;
    case qmcControlPageBreak: InsertPageBreakUI(); break;
    case qmcControlTab:
    case qmcControlShiftTab: {
      const bool Next = ACmd == qmcControlTab;
      if (ProtectionEnforced(FDoc))
        DoMoveCaret(Next ? qmcMoveEditNext : qmcMoveEditPrev);
      else if (C.Para() && C.Para()->Paras()->Cell())
        DoMoveCaret(Next ? qmcMoveCellNext : qmcMoveCellPrev);
      else
        InsertTabUI();
      break;
    }
    case qmcControlBullet:
      if (C.Para()) {
        C.Para()->BeginBullet();
        SetDirty();
      }
      break;
    case qmcControlNumbering:
      if (C.Para()) {
        C.Para()->BeginNumbering(anstDecimal);
        SetDirty();
      }
      break;
    case qmcControlUpdateFields: FDoc.UpdateFields(); break;
    case qmcControl_F10: FDebugPos = C; break;
    case qmcControl_F11:
      if (FDebugPos.Para()) G_QMVDebug().SetText2(Format(u"%d", {FDebugPos.Compare(C)}));
      break;
    default: break;  // escape, undo, zoom, macros, spelling: the editor engine's
  }
  SetRepaint();
}

// --- delete ---

void TQMVDocCommands::CmdDelete(TQMVCommand ACmd) {
  const TRangeEdit Follow(*this);
  TQMVLogPhyPosition& C = FDoc.CaretPos();
  const bool HadSelection = HasSelection();
  // A delete key never reaches across a cell's or a table's edge: the anchor
  // moved into another paragraph list (the next cell, a table after the
  // paragraph) would make a selection over cells that takes their whole text.
  auto LeavesParas = [&] {
    if (!FAnchor.Para() || !C.Para() || FAnchor.Para()->Paras() == C.Para()->Paras()) return false;
    FAnchor = FDoc.CaretPos();
    return true;
  };
  switch (ACmd) {
    case qmcDelCharLeft: {
      if (FDoc.Paras().Empty() || !C.Para()) return;
      // Only the cell's first paragraph has nothing before it in the cell to
      // join; later paragraphs of a cell join like any other. (A selection
      // goes wherever the caret stands: with the caret at the start of a
      // cell or of a list paragraph, backspace kept the selected text.)
      const bool Sel = HasSelection();
      if (!Sel && C.CharPos() == 1 && C.Para()->Paras()->Cell() && C.Para()->Index() == 0) return;
      if (!Sel && C.CharPos() == 1 && NumberingOf(*C.Para())) {
        C.Para()->RemoveBulletNumbering();
        SetRepaint();
        return;
      }
      if (!HasSelection()) {
        DropAnchor();
        FAnchor.MovePosPrev();
        if (LeavesParas()) return;
        UpdateFromAnchor();
      }
      FCurrDeleteCmd = ACmd;
      break;
    }
    case qmcDelAtCaret:
      if (HasSelection()) break;  // an existing selection goes unchanged
      [[fallthrough]];
    case qmcDelCharRight:
      if (!C.Para()) return;
      if (!HasSelection()) {
        DropAnchor();
        FAnchor.MovePosNext();
        if (LeavesParas()) return;
        UpdateFromAnchor();
      }
      FCurrDeleteCmd = ACmd;
      break;
    case qmcDelWordLeft:
    case qmcDelWordRight:
      if (!C.Para()) return;
      if (!HasSelection()) {
        DropAnchor();
        if (ACmd == qmcDelWordLeft)
          FAnchor.MoveWordPrev();
        else
          FAnchor.MoveWordNext();
        if (LeavesParas()) return;
        UpdateFromAnchor();
      }
      FCurrDeleteCmd = ACmd;
      break;
    case qmcDelSelection: break;
    default: return;
  }
  if (!HasSelection()) {
    FCurrDeleteCmd = qmcNone;
    return;
  }
  // Under enforced protection nothing outside the editable range goes, a
  // paragraph break included: a deletion reaching past it is refused as
  // typing into read-only text is, and the caret stays.
  if (!EditableHere()) {
    if (!HadSelection) {
      DropAnchor();
      UpdateFromAnchor();
    }
    FCurrDeleteCmd = qmcNone;
    return;
  }
  const TQMVLogPos First = SelFirst(), Last = SelLast();
  TQMVRevision& Rev = FDoc.Revision();
  struct TRevisionUpdate {
    TQMVRevision& R;
    explicit TRevisionUpdate(TQMVRevision& AR) : R(AR) { R.BeginUpdate(); }
    ~TRevisionUpdate() { R.EndUpdate(); }
  } Bracket(Rev);
  if (OnDeleteText) OnDeleteText(First, Last);
  C.Clear();
  if (Rev.TrackChanges()) {
    // The text stays, marked as deleted; the observer remembers it so that
    // pasting it again elsewhere can become a move.
    const auto Rec = Rev.Add(FDoc.Author(), artDelete);
    {
      TQMVLogSelection Sel;
      Sel.Assign(First.Para(), First.CharPos(), Last.Para(), Last.CharPos());
      Sel.Delete(Rec.get());
    }
    FDoc.Observers().Clear();
    TQMVCharRun* Run1 = First.Para()->Runs().FindAbsolute(First.CharPos(), false);
    TQMVCharRun* Run2 = Last.Para()->Runs().FindAbsolute(std::max(Last.CharPos() - 1, 1), false);
    if (Run1 && Run2) FDoc.Observers().Add(First.Para(), Last.Para(), Run1, Run2);
    FDoc.Selections().Clear();
    FAnchor.Clear();
    PlaceCaretAt(Last.Para(), Last.CharPos());
    MoveCurrentCaret();
    if (ACmd == qmcDelCharLeft) C.MovePosPrev();  // in front of the text now marked
  } else {
    // The caret returns to the first paragraph by its index, since deleting
    // may merge or free the paragraphs the positions name.
    TQMVLogParas* List = First.Para()->Paras();
    const int32_t Index = First.Para()->Index();
    const int32_t CharPos = First.CharPos();
    {
      TQMVLogSelection Sel;
      Sel.Assign(First.Para(), First.CharPos(), Last.Para(), Last.CharPos());
      Sel.Delete(nullptr);
    }
    FDoc.Selections().Clear();
    FAnchor.Clear();
    if (Index < List->Count() && List->IsPara(Index))
      PlaceCaretAt(List->GetParas(Index), CharPos);
    else if (List->Last())
      C.AssignEnd(List->Last());
    MoveCurrentCaret();
  }
  FCurrDeleteCmd = qmcNone;
  SetDirty();
  SetRepaint();
}

void TQMVDocCommands::CmdDelete(TQMVCommand ACmd, const TQMVLogSelection& ASelection) {
  if (ACmd != qmcDelSelection || !ASelection.Assigned()) return;
  TQMVLogPhyPosition& C = FDoc.CaretPos();
  TQMVLogParas& Root = *ASelection.FirstPos().Para()->Paras()->RootParas();
  // The caret's place survives the deletion as indexes.
  const bool CaretBefore = C.Para() && C.LessEqual(ASelection.FirstPos());
  const int32_t Index = ASelection.FirstPos().Para()->Index();
  const int32_t CharPos = ASelection.FirstPos().CharPos();
  TQMVLogParas* List = ASelection.FirstPos().Para()->Paras();
  const TQMVLogPos Saved(C);
  List->DeleteText(ASelection.FirstPos(), ASelection.LastPos(), nullptr);
  FDoc.Selections().Clear();
  SetRepaint();
  if (CaretBefore) {
    FDoc.PlaceCaret(Saved.Para(), Saved.CharPos());
  } else if (Index < List->Count() && List->IsPara(Index)) {
    PlaceCaretAt(List->GetParas(Index), CharPos);
  } else if (Root.Last()) {
    C.AssignEnd(Root.Last());
  }
  MoveCurrentCaret();
  SetDirty();
}

// --- insert ---

void TQMVDocCommands::CmdInsert(TQMVCommand ACmd) {
  const TRangeEdit Follow(*this);
  if (!EditableHere()) return;
  TQMVLogPhyPosition& C = FDoc.CaretPos();
  switch (ACmd) {
    case qmcInsertHorizLineAtCaret:
      if (C.Para()) C.Para()->InsertHorizontalLine(C.CharPos(), agohatCentered, 2);
      break;
    case qmcInsertFootnote:
    case qmcInsertEndnote:
      // Two spaces follow the note's mark; replacing the paragraph's text
      // would drop the mark and leave the note without its number.
      if (C.Para())
        if (TQMVLogPara* NoteP = DoInsertFootnoteEndnote(C, ACmd == qmcInsertEndnote)) NoteP->AppendPlainText(u"  ");
      break;
    case qmcGraphicInsertTextBox:
      if (C.Para() && !C.Para()->Paras()->Cell()) {
        TQMVGraphicShape* Box = C.Para()->AddTextBox();
        if (Box) {
          const double Width = Box->Width();
          Box->SetPosLeft((FDoc.SEP()->GetClientWidth() - Width) / 2);
          Box->SetPosTop(50);
          if (TQMVLogDocEditor* BoxDoc = GetTextboxEditor(Box)) {
            if (BoxDoc->Paras().Empty()) BoxDoc->AppendPara();
            BoxDoc->Paras().Validate();
          }
        }
      }
      break;
    default: return;  // nothing to insert without text or an object
  }
  SetDirty();
  SetRepaint();
}

TQMVGraphicPicture* TQMVDocCommands::CmdInsert(TQMVCommand ACmd, const UString& AText) {
  TQMVLogPhyPosition& C = FDoc.CaretPos();
  TQMVGraphicPicture* Result = nullptr;
  switch (ACmd) {
    case qmcInsertAtCaret: InsertTextUI(AText, false); break;
    case qmcInsertImageAtCaret:
    case qmcInsertImageAtCaretPara: {
      if (!C.Para() || !FDoc.Pictures()) return nullptr;
      if (!EditableHere()) return nullptr;
      TQMVPicture* Pict = FDoc.Pictures()->AddPicture(AText);
      if (ACmd == qmcInsertImageAtCaret)
        Result = C.Para()->InsertPicture(Pict, C.CharPos());
      else
        Result = C.Para()->AddPicture(Pict, true);
      SetRepaint();
      break;
    }
    default: return nullptr;
  }
  SetDirty();
  return Result;
}

void TQMVDocCommands::CmdInsert(TQMVCommand ACmd, const UString& AText, const TQMVLogPos& APos) {
  TQMVCommand AtCaret;
  switch (ACmd) {
    case qmcInsertAtPos: AtCaret = qmcInsertAtCaret; break;
    case qmcInsertImageAtPos: AtCaret = qmcInsertImageAtCaret; break;
    case qmcInsertImageAtPosPara: AtCaret = qmcInsertImageAtCaretPara; break;
    default: return;
  }
  CmdMove(qmcMovePos, APos);
  CmdInsert(AtCaret, AText);
}

TQMVGraphicPicture* TQMVDocCommands::CmdInsert(TQMVCommand ACmd, TStream* AStream) {
  if (!EditableHere()) return nullptr;
  TQMVLogPhyPosition& C = FDoc.CaretPos();
  if (!AStream || !C.Para() || !FDoc.Pictures()) return nullptr;
  if (ACmd != qmcInsertImageAtCaret && ACmd != qmcInsertImageAtCaretPara) return nullptr;
  TQMVPicture* Pict = FDoc.Pictures()->AddPicture(*AStream);
  TQMVGraphicPicture* Result =
      ACmd == qmcInsertImageAtCaret ? C.Para()->InsertPicture(Pict, C.CharPos()) : C.Para()->AddPicture(Pict, true);
  SetDirty();
  SetRepaint();
  return Result;
}

TQMVGraphicPicture* TQMVDocCommands::CmdInsert(TQMVCommand ACmd, TQMVPicture* APicture) {
  if (!EditableHere()) return nullptr;
  TQMVLogPhyPosition& C = FDoc.CaretPos();
  if (ACmd != qmcInsertImageAtCaret || !APicture || !C.Para()) return nullptr;
  TQMVGraphicPicture* Result = C.Para()->InsertPicture(APicture, C.CharPos());
  SetDirty();
  SetRepaint();
  return Result;
}

void TQMVDocCommands::CmdInsert(TQMVCommand ACmd, int32_t ACols, int32_t ARows) {
  if (!EditableHere()) return;  // nor a table where the text is protected
  if (ACmd != qmcInsertTableAtCaret || ACols < 1 || ARows < 1) return;
  TQMVLogPhyPosition& C = FDoc.CaretPos();
  if (FDoc.Paras().Empty()) FDoc.AppendPara();
  if (!C.Para()) PlaceCaretAt(FDoc.Paras().First(), 1);
  TQMVLogPara* P = C.Para();
  TQMVLogParas& List = *P->Paras();
  const double Width = List.Cell() ? List.Cell()->ClientWidth() : FDoc.SEP()->GetClientWidth();
  TQMVTable* Table = nullptr;
  const bool EmptyLast =
      &List == &FDoc.Paras() && P->Index() == List.Count() - 1 && (P->Count() == 0 || (P->Count() == 1 && P->Len() == 0));
  if (EmptyLast) {
    List.Delete(P->Index());
    C.Clear();
    Table = List.InsertTable(-1);
  } else {
    // Inside a paragraph the table goes between its two halves.
    if (C.CharPos() > 1 && C.CharPos() < P->EndOfParaPos()) {
      TQMVLogPara* Second = List.SplitAtPos(C);
      Table = List.InsertTable(Second->Index());
    } else {
      Table = List.InsertTableAtPos(C);
    }
  }
  if (!Table) return;
  Table->SetDimension(ACols, ARows);
  if (FDoc.Styles())
    if (auto* S = dynamic_cast<TQMVTableStyle*>(FDoc.Styles()->Find(u"TableGrid"))) Table->TAPX().SetStyle(S);
  Table->SetWidth(Width);
  PlaceCaretAt(Table->GetRows(0)->Cells(0)->FirstPara(), 1);
  SetRepaint();
  SetDirty();
}

void TQMVDocCommands::CmdFindReplace(TQMVCommand ACmd, const UString& AText) {
  if (ACmd != qmcReplaceSelection) return;
  if (HasSelection()) CmdDelete(qmcDelSelection);
  CmdInsert(qmcInsertAtCaret, AText);
}

}  // namespace qmv
