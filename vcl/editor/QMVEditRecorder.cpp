#include "vcl/editor/QMVEditRecorder.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "document/commands/QMVCommands.h"
#include "document/commands/QMVFindReplace.h"
#include "document/editor/QMVLogEditor.h"
#include "document/history/QMVRevision.h"
#include "document/history/QMVUndo.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVLogSelection.h"
#include "document/runs/QMVCharRun.h"
#include "document/tables/QMVTable.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/styles/QMVNumbering.h"

namespace qmv {

TQMVLogPos QMVCaretOf(const TQMVLogDocEditor& ADoc) {
  return TQMVLogPos(ADoc.CaretPos().Para(), ADoc.CaretPos().CharPos());
}

namespace {

// Every paragraph's text, each ended by a line feed.
UString AllText(TQMVLogDocEditor& ADoc) {
  UString T;
  if (ADoc.Paras().Empty()) return T;
  for (TQMVLogPara* P = ADoc.Paras().First(); P; P = P->Next()) {
    T += P->AsPlainText(1, P->EndOfParaPos());
    T += u'\n';
  }
  return T;
}

// The caret at the start of the first cell of a table that opens its list.
bool AboveTable(const TQMVLogDocEditor& ADoc) {
  const TQMVLogPara* P = ADoc.CaretPos().Para();
  const TQMVTableCell* Cell = P && P->Paras() ? P->Paras()->Cell() : nullptr;
  if (!Cell || ADoc.CaretPos().CharPos() != 1 || P->Index() != 0) return false;
  const TQMVTable* Table = Cell->Row()->Table();
  return Table && Table->Index() == 0 && Table->Count() > 0 && Table->GetRows(0)->Count() > 0 &&
         Table->GetRows(0)->Cells(0) == Cell;
}

// The paragraphs of AList and of its tables' cells, at any depth.
int ParaCount(const TQMVLogParas& AList) {
  int N = 0;
  for (int I = 0; I < AList.Count(); ++I) {
    if (AList.IsPara(I)) ++N;
    else TQMVLogParas::ForEachCellList(*AList.Items(I), [&](TQMVLogParas& ACell) { N += ParaCount(ACell); });
  }
  return N;
}

// The range one delete key takes without a selection (A == B: nothing).
void DeleteRange(const TQMVLogDocEditor& ADoc, TQMVCommand ACmd, TQMVLogPos& A, TQMVLogPos& B) {
  TQMVLogPara* P = ADoc.CaretPos().Para();
  const int32_t C = ADoc.CaretPos().CharPos();
  const TQMVLogParas& L = *P->Paras();
  A = B = TQMVLogPos(P, C);
  // Both keys join paragraphs of one list, a cell's too (only a cell's
  // first paragraph has nothing before it, its last nothing after it); the
  // command layer never reaches into another list.
  if (ACmd == qmcDelCharLeft) {
    if (C > 1) A = TQMVLogPos(P, C - 1);
    else if (P->Index() > 0 && L.IsPara(P->Index() - 1)) {
      TQMVLogPara* Prev = L.GetParas(P->Index() - 1);
      A = TQMVLogPos(Prev, Prev->EndOfParaPos());
    }
  } else {
    if (C < P->EndOfParaPos()) B = TQMVLogPos(P, C + 1);
    else if (P->Index() + 1 < L.Count() && L.IsPara(P->Index() + 1)) B = TQMVLogPos(L.GetParas(P->Index() + 1), 1);
  }
}

// Commands whose every change to the text reaches the log through the
// command layer's delete-text, insert-text and replace hooks.
bool Hooked(TQMVCommand ACmd) {
  switch (ACmd) {
    case qmcDelWordLeft:
    case qmcDelWordRight:
    case qmcControlLineBreak:
    case qmcControlPageBreak:
    case qmcControlTab:
    case qmcControlShiftTab:
    case qmcClipboardCopy:  // (changes nothing)
    case qmcClipboardCut:
    case qmcClipboardPaste:
    case qmcClipboardPastePlain:
    case qmcReplaceSelection:
    case qmcExternalReplace: return true;
    default: return false;
  }
}

bool IsListPara(const TQMVLogPara* P) {
  return P && P->PAPX() && dynamic_cast<TQMVNumbering*>(P->PAPX()->GetNumbering());
}

// Format commands whose inverse the log knows: a property snapshot of the
// selection (or caret) taken by the command record.
bool Snapshotted(TQMVCommand ACmd) {
  return (CommandIsCHPX(ACmd) && ACmd != qmcFormatFontName && ACmd != qmcHighlightColor &&
          ACmd != qmcFormatClearAllChar && ACmd != qmcFormatCHPX) ||
         (CommandIsPAPX(ACmd) && ACmd != qmcFormatPAPX);
}

}  // namespace

void TQMVEditRecorder::Reset(TQMVLogDocEditor& ADoc) {
  FDoc = &ADoc;
  FUndo.Clear();
  FUndo.Add(&ADoc);
  FUndo.EndUndo();
  FSteps = 0;
  ++FResets;
}

bool TQMVEditRecorder::Undo() {
  if (FSteps <= 0) return false;
  --FSteps;
  FUndo.Undo();
  return true;
}

bool TQMVEditRecorder::RecordContent(TQMVLogDocEditor& ADoc, const TQMVLogPos& A, const TQMVLogPos& B) {
  if (!A.Para() || !B.Para() || A.Para()->Paras() != B.Para()->Paras()) return false;
  if (A.Para() == B.Para()) {
    for (int I = 0; I < A.Para()->Count(); ++I) {
      const TQMVCharRun* R = A.Para()->GetItems(I);
      const int32_t From = std::max(R->StartPos(), A.CharPos()), To = std::min(R->EndPos(), B.CharPos());
      if (From < To) FUndo.Add(qmcDelSelection, R->Clone(From, To));
    }
    return true;
  }
  auto Copy = std::make_unique<TQMVLogParas>(&ADoc, ADoc.ParaManager());
  A.Para()->Paras()->Clone(*Copy, A, B);
  // The copy ends inside B's paragraph, which undo joins to what follows
  // it. A reader's paste mark copied onto that last paragraph would keep it
  // apart and give a paragraph too many (RTF and HTML set the mark).
  if (Copy->Count() > 0 && Copy->IsPara(Copy->Count() - 1)) Copy->GetParas(Copy->Count() - 1)->SetPilcrow(false);
  FUndo.Add(qmcDelSelection, std::move(Copy));
  return true;
}

bool TQMVEditRecorder::RecordSelection(TQMVLogDocEditor& ADoc) {
  if (!ADoc.Selections().HasSelection()) return true;
  if (!RecordContent(ADoc, ADoc.Selections().FirstPos(), ADoc.Selections().LastPos())) return false;
  RecordKeptParagraph(ADoc.Selections().FirstPos(), ADoc.Selections().LastPos());
  return true;
}

// Deleting a selection that ends at the end of a later paragraph keeps an
// empty paragraph after the start's one (its mark stays). The recorded copy
// brings its own marks back, so undo joins the kept paragraph first. (A
// selection from a paragraph's start takes that paragraph whole.) The join
// is recorded once the deletion is done: before it, a table or paragraphs
// between the two may stand where the kept paragraph will be.
void TQMVEditRecorder::RecordKeptParagraph(const TQMVLogPos& A, const TQMVLogPos& B) {
  // (An empty last paragraph loses no text, so nothing keeps it apart.)
  if (A.Para() == B.Para() || A.Para()->Paras() != B.Para()->Paras() || A.CPIsAtBOP() || !B.CPIsAtEOP() ||
      B.CharPos() <= 1)
    return;
  FPendingJoin.push_back({A.Para()->Paras(), A.Para()->Index(), A.CharPos()});
}

void TQMVEditRecorder::AddKeptJoin() {
  for (const KeptJoin& J : FPendingJoin)
    if (J.Index + 1 < J.List->Count() && J.List->IsPara(J.Index) && J.List->IsPara(J.Index + 1))
      FUndo.Add(qmcDelSelection, TQMVLogPos(J.List->GetParas(J.Index), J.CharPos),
                TQMVLogPos(J.List->GetParas(J.Index + 1), 1));
  FPendingJoin.clear();
}

// --- the hooks of the command layer ---

// While a hooked command runs, the command layer tells the recorder of every
// deletion, insertion and replacement; the handlers the document had before
// come back afterwards.
struct TQMVEditRecorder::THookScope {
  TQMVEditRecorder& Rec;
  TQMVLogDocEditor& Doc;
  TQMVDocCommands& Cmds;
  decltype(TQMVDocCommands::OnInsertText) WasInsert;
  decltype(TQMVDocCommands::OnDeleteText) WasDelete;
  decltype(TQMVFindReplaceText::OnReplacing) WasReplacing;

  THookScope(TQMVEditRecorder& ARec, TQMVLogDocEditor& ADoc, TQMVDocCommands& ACmds)
      : Rec(ARec), Doc(ADoc), Cmds(ACmds) {
    WasInsert = std::move(Cmds.OnInsertText);
    WasDelete = std::move(Cmds.OnDeleteText);
    WasReplacing = std::move(Doc.FindReplace().OnReplacing);
    Cmds.OnDeleteText = [this](const TQMVLogPos& A, const TQMVLogPos& B) {
      if (WasDelete) WasDelete(A, B);
      Rec.BeforeDeleteText(Doc, A, B);
    };
    Cmds.OnInsertText = [this](const TQMVLogPos& AStart) {
      if (WasInsert) WasInsert(AStart);
      Rec.AfterInsertText(Doc, AStart);
    };
    Doc.FindReplace().OnReplacing = [this](const TQMVLogSelection& AMatch) {
      if (WasReplacing) WasReplacing(AMatch);
      Rec.BeforeReplace(Doc, AMatch);
    };
  }
  ~THookScope() {
    Cmds.OnInsertText = std::move(WasInsert);
    Cmds.OnDeleteText = std::move(WasDelete);
    Doc.FindReplace().OnReplacing = std::move(WasReplacing);
  }
  THookScope(const THookScope&) = delete;
  THookScope& operator=(const THookScope&) = delete;
};

// The content goes back where the deletion starts: the caret is put there
// first (the records replay newest first).
void TQMVEditRecorder::BeforeDeleteText(TQMVLogDocEditor& ADoc, const TQMVLogPos& A, const TQMVLogPos& B) {
  FHookFired = true;
  AddKeptJoin();
  if (!RecordContent(ADoc, A, B)) {
    FHookFailed = true;
    return;
  }
  FUndo.Add(qmcMovePos, A);
  RecordKeptParagraph(A, B);
}

// The range from the insertion point to the caret goes on undo: one list,
// no table inside it (a range delete over a table empties its cells).
void TQMVEditRecorder::AfterInsertText(TQMVLogDocEditor& ADoc, const TQMVLogPos& AStart) {
  FHookFired = true;
  AddKeptJoin();
  const TQMVLogPos End = QMVCaretOf(ADoc);
  const TQMVLogParas* L = AStart.Para() ? AStart.Para()->Paras() : nullptr;
  if (!L || !End.Para() || End.Para()->Paras() != L || End.Less(AStart)) {
    FHookFailed = true;
    return;
  }
  for (int I = AStart.Para()->Index(); I <= End.Para()->Index(); ++I)
    if (!L->IsPara(I)) {
      FHookFailed = true;
      return;
    }
  // Taking back paragraphs that end where the pasted text ended keeps an
  // empty one (as any such deletion does): it is joined after the range goes.
  if (AStart.Para() != End.Para() && !AStart.CPIsAtBOP() && End.CPIsAtEOP() && End.CharPos() > 1)
    FUndo.Add(qmcDelSelection, AStart, TQMVLogPos(L->GetParas(AStart.Para()->Index() + 1), 1));
  if (AStart.Para() == End.Para() && End.CharPos() == AStart.CharPos() + 1)
    FUndo.Add(qmcDelAtCaret);
  else if (AStart.Para() != End.Para() || End.CharPos() != AStart.CharPos())
    FUndo.Add(qmcDelSelection, AStart, End);
}

// A match inside one paragraph: its runs, then the replacement's range.
// Matches come last to first, so each record's positions hold once the
// replacements before it in the text are taken back.
void TQMVEditRecorder::BeforeReplace(TQMVLogDocEditor& ADoc, const TQMVLogSelection& AMatch) {
  FHookFired = true;
  AddKeptJoin();
  const TQMVLogPos A = AMatch.FirstPos(), B = AMatch.LastPos();
  if (!A.Para() || A.Para() != B.Para() || !RecordContent(ADoc, A, B)) {
    FHookFailed = true;
    return;
  }
  FUndo.Add(qmcMovePos, A);
  const int32_t N = static_cast<int32_t>(ADoc.FindReplace().CurrReplace().size());
  if (N > 0) FUndo.Add(qmcDelSelection, A, TQMVLogPos(A.Para(), A.CharPos() + N));
}

TQMVStepResult TQMVEditRecorder::RemoveGraphic(
    TQMVLogDocEditor& ADoc, TQMVLogPara& APara, TQMVGraphicObj& AGraphic,
    const std::function<void(std::unique_ptr<TQMVGraphicObj>)>& AKeep,
    std::function<std::unique_ptr<TQMVGraphicObj>(TQMVGraphicObj*)> AGiveBack) {
  int At = -1;
  for (int I = 0; APara.Graphics() && I < APara.Graphics()->Count() && At < 0; ++I)
    if (APara.Graphics()->Items(I) == &AGraphic) At = I;
  if (At < 0) return asrNone;
  if (FDoc != &ADoc) Reset(ADoc);
  const bool Ok = FUndo.Enabled() && !ADoc.Revision().TrackChanges() && ADoc.CaretPos().Para() && APara.Paras() &&
                  APara.Paras()->RootParas() == &ADoc.Paras();
  if (Ok) {
    FUndo.Add(qmcMovePos, QMVCaretOf(ADoc));
    FUndo.Add(qmcDelAtCaret, APara, At, &AGraphic, std::move(AGiveBack));
  }
  AKeep(APara.SnatchGraphic(&AGraphic));
  if (!Ok) {
    Reset(ADoc);
    return asrCleared;
  }
  FUndo.EndUndo();
  ++FSteps;
  return asrStep;
}

TQMVStepResult TQMVEditRecorder::Step(TQMVLogDocEditor& ADoc, TQMVDocCommands& ACmds, TQMVCommand ACmd,
                                      const std::function<void()>& ADo, const UString* AText) {
  const TQMVCommandClass Class = CommandClass(ACmd);
  const bool Sel = ADoc.Selections().HasSelection();
  if (FDoc != &ADoc) Reset(ADoc);
  const int Before = FUndo.UndoData().Count();
  FPendingJoin.clear();
  // Tracked edits change revision marks the log does not keep.
  bool Ok = !ADoc.Revision().TrackChanges() && ADoc.CaretPos().Para() && FUndo.Enabled();
  std::function<void()> After;
  bool NewPara = false, Hooks = false;
  // A format command over a selection gives the selection back (its record
  // puts the caret at its end): a caret record replayed after it would drop it.
  if (Ok && !(Sel && Snapshotted(ACmd))) FUndo.Add(qmcMovePos, QMVCaretOf(ADoc));
  if (!Ok) {
  } else if (AText) {
    Ok = RecordSelection(ADoc);
    const size_t N = AText->size();
    // The typed text ends at the caret, in one paragraph. A position kept
    // from before would name a paragraph the replaced selection freed.
    After = [this, &ADoc, N] {
      const TQMVLogPos End = QMVCaretOf(ADoc);
      if (N == 1) FUndo.Add(qmcDelAtCaret);
      else if (N > 1)
        FUndo.Add(qmcDelSelection, TQMVLogPos(End.Para(), End.CharPos() - static_cast<int32_t>(N)), End);
    };
  } else if (Class == qmccMove || Class == qmccSelect) {
  } else if (ACmd == qmcControlNewPara) {
    Ok = RecordSelection(ADoc);
    After = [this] { FUndo.Add(qmcControlNewPara); };
    NewPara = true;
  } else if (ACmd == qmcDelCharLeft || ACmd == qmcDelCharRight || ACmd == qmcDelAtCaret || ACmd == qmcDelSelection) {
    if (Sel) Ok = RecordSelection(ADoc);
    else if (ACmd == qmcDelCharLeft && ADoc.CaretPos().CharPos() == 1 && IsListPara(ADoc.CaretPos().Para()))
      Ok = false;  // backspace there takes the paragraph out of its list, which the log cannot take back
    else if (ACmd != qmcDelSelection) {
      TQMVLogPos A, B;
      DeleteRange(ADoc, ACmd, A, B);
      Ok = RecordContent(ADoc, A, B);
    }
  } else if (Snapshotted(ACmd)) {
    // The snapshot covers what the command formats: without a selection a
    // character command takes the word at the caret, which a caret record
    // alone would leave formatted after undo.
    TQMVLogPos A, B;
    bool IsWord = false;
    if (Sel) {
      TQMVLogSelection S;
      S.Assign(ADoc.Selections().FirstPos().Para(), ADoc.Selections().FirstPos().CharPos(),
               ADoc.Selections().LastPos().Para(), ADoc.Selections().LastPos().CharPos());
      FUndo.Add(qmcSelectSelection, S);
    } else if (CommandIsCHPX(ACmd) && ACmds.ChpxRange(A, B, IsWord) && IsWord && A.Para() == B.Para()) {
      TQMVLogSelection S;
      S.Assign(A.Para(), A.CharPos(), B.Para(), B.CharPos());
      FUndo.Add(qmcSelectSelection, S);
    } else {
      FUndo.Add(qmcSelectSelection, QMVCaretOf(ADoc));
    }
    const bool List = ACmd == qmcFormatParaBullet || ACmd == qmcFormatParaNumbering ||
                      ACmd == qmcFormatParaMultilevel || ACmd == qmcFormatParaBulletNumbering;
    FUndo.Add(List ? qmcFormatRemoveBulletNumbering
                   : ACmd == qmcFormatRemoveBulletNumbering ? qmcFormatParaBulletNumbering : ACmd);
  } else if (Hooked(ACmd) && !ACmds.Restricted()) {
    // (Under protection a paste or replacement may go in only in part.)
    Hooks = true;
  } else {
    Ok = false;
  }
  FHookFired = FHookFailed = false;
  try {
    if (NewPara && Ok) {
      // The selection goes first, as the command itself takes it. An Enter
      // that then adds no paragraph changed the list of an empty list
      // paragraph (a level back, or out of the list), which the log cannot
      // take back: undone as a new paragraph, the list was lost.
      if (ADoc.Selections().HasSelection()) ACmds.Command(qmcDelSelection);
      // At the start of a table that opens its list, Enter adds a paragraph
      // above the table (in the list around it) and the caret stays: no
      // delete at the caret takes that back.
      if (AboveTable(ADoc)) Ok = false;
      const int Count = ParaCount(ADoc.Paras());
      ADo();
      if (ParaCount(ADoc.Paras()) == Count) Ok = false;
    } else {
      // Under protection a refused edit changes nothing, but the log has
      // already recorded how to take it back.
      const bool Guarded = ACmds.Restricted() && Class != qmccMove && Class != qmccSelect;
      const UString Was = Guarded || Hooks ? AllText(ADoc) : UString();
      {
        std::optional<THookScope> Scope;
        if (Hooks) Scope.emplace(*this, ADoc, ACmds);
        ADo();
      }
      if (Guarded && AllText(ADoc) == Was) Ok = false;
      // A change that reached no hook (a picture pasted, say) is not in the
      // log: undo could not take it back.
      if (Hooks && (FHookFailed || (!FHookFired && AllText(ADoc) != Was))) Ok = false;
      // Text refused (protected runs) or only partly typed: the log's
      // delete of N characters before the caret would not take it back.
      if (Ok && AText) {
        const TQMVLogPos End = QMVCaretOf(ADoc);
        const int32_t N = static_cast<int32_t>(AText->size());
        if (!End.Para() || End.CharPos() - N < 1 ||
            End.Para()->AsPlainText(End.CharPos() - N, End.CharPos() - 1) != *AText)
          Ok = false;
      }
    }
  } catch (...) {
    Reset(ADoc);
    throw;
  }
  if (!Ok) {
    Reset(ADoc);
    return asrCleared;
  }
  AddKeptJoin();
  if (After) After();
  FUndo.EndUndo();
  // A step whose records all folded into older ones is no step of its own.
  if (FUndo.UndoData().Count() <= Before) return asrNone;
  ++FSteps;
  return asrStep;
}

}  // namespace qmv
