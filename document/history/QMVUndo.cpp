// The undo log: recording (with property snapshots and folding) and replay.
#include "document/history/QMVUndo.h"

#include <algorithm>
#include <vector>

#include "document/runs/QMVCharRun.h"
#include "document/runs/QMVCharRuns.h"
#include "document/commands/QMVCommands.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVLogPos.h"
#include "document/positions/QMVLogSelection.h"
#include "document/tables/QMVTable.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/props/QMVParaProps.h"
#include "platform/QMVError.h"

namespace qmv {

// --- recording ---------------------------------------------------------------

void TQMVUndo::Clear() {
  // Restarting the numbers at 0 cannot mix steps, since no earlier record is left to share a
  // number with. FEnabled and FFocusDoc keep their values.
  FUndoData.Clear();
  FGroupCount = 0;
  FRecordUndo = 0;
}

TQMVUndoDataType TQMVUndo::PeekUndo() const { return Empty() ? audtNone : FUndoData.Last()->Type_(); }
// Steps are numbered upwards from 0, so -1 cannot match a recorded step.
int32_t TQMVUndo::PeekGroup() const { return Empty() ? -1 : FUndoData.Last()->Group(); }
TQMVCommand TQMVUndo::PeekCommand() const { return Empty() ? qmcNone : FUndoData.Last()->Cmd(); }

void TQMVUndo::DEBUG_Dump(TStringList& ALines) const {
  for (int i = 0; i < FUndoData.Count(); ++i) ALines.Add(FUndoData.Items(i)->AsString());
}

// The single way into the log: it stamps the record with the number of the open step, which is
// what later lets Undo take a step back whole. It does not test CanRecord itself, so each caller
// does. The returned pointer stays good until the record is extracted or the log is cleared, as
// the list owns records through unique_ptr and does not move them when it grows.
TQMVUndoData* TQMVUndo::Append(std::unique_ptr<TQMVUndoData> AData) {
  AData->SetGroup(FGroupCount);
  return FUndoData.Add(std::move(AData));
}

// The focus changes here only when the record is really added. AddCHP and AddPAP save nothing
// while FFocusDoc is null, so this must come before any format command in a fresh log.
void TQMVUndo::Add(TQMVLogDocEditor* AFocusDoc) {
  if (!CanRecord()) return;
  Append(std::make_unique<TQMVUndoDataFocusDoc>(AFocusDoc));
  FFocusDoc = AFocusDoc;
}

// For a format command the snapshots read the values the text has now, so the call must come
// before the command changes the text, and after the position or selection record that gives the
// range.
void TQMVUndo::Add(TQMVCommand ACmd) {
  if (!CanRecord()) return;
  if (CommandIsCHPX(ACmd))
    AddCHP(ACmd);
  else if (CommandIsPAPX(ACmd))
    AddPAP(ACmd);
  else
    Append(std::make_unique<TQMVUndoData>(ACmd));
}

void TQMVUndo::Add(TQMVCommand ACmd, char16_t AChar) {
  if (CanRecord()) Append(std::make_unique<TQMVUndoDataChar>(ACmd, AChar));
}

void TQMVUndo::Add(TQMVCommand ACmd, const UString& AText) {
  if (CanRecord()) Append(std::make_unique<TQMVUndoDataText>(ACmd, AText));
}

// The content records (run, paragraphs, character, text) hold no position: replay puts them in at
// the caret. Because replay runs newest first, a position record meant to place them has to be
// added after them.
void TQMVUndo::Add(TQMVCommand ACmd, std::unique_ptr<TQMVCharRun> ACR) {
  if (CanRecord() && ACR) Append(std::make_unique<TQMVUndoDataCharRun>(ACmd, std::move(ACR)));
}

void TQMVUndo::Add(TQMVCommand ACmd, std::unique_ptr<TQMVLogParas> AParas) {
  if (CanRecord() && AParas) Append(std::make_unique<TQMVUndoDataParas>(ACmd, std::move(AParas)));
}

void TQMVUndo::Add(TQMVCommand ACmd, const TQMVLogPos& ALogPos) {
  // A paragraph outside any list has no path that replay could follow later, so it gets no record.
  if (!CanRecord() || !ALogPos.Para() || !ALogPos.Para()->Paras()) return;
  TQMVUndoListPath path = UndoListPathOf(*ALogPos.Para()->Paras());
  // The kind is worked out before the comparison because AsLogPos casts unchecked. The same kind
  // is required, so a body position is not compared with a cell position.
  const TQMVUndoDataType kind = path.empty() ? audtLogPos : audtLogPosTable;
  // An unmoved caret recorded again leaves one record.
  if (PeekUndo() == kind && AsLogPos()->Equal(ALogPos)) return;
  if (path.empty())
    Append(std::make_unique<TQMVUndoDataLogPos>(ACmd, ALogPos.CharPos(), ALogPos.Para()->Index()));
  else
    Append(std::make_unique<TQMVUndoDataLogPosTable>(ACmd, ALogPos.CharPos(), ALogPos.Para()->Index(),
                                                     std::move(path)));
}

void TQMVUndo::Add(TQMVCommand ACmd, const TQMVLogSelection& ASelection) {
  if (CanRecord()) Append(std::make_unique<TQMVUndoDataSelection>(ACmd, ASelection.FirstPos(), ASelection.LastPos()));
}

void TQMVUndo::Add(TQMVCommand ACmd, const TQMVLogPos& ALogPos1, const TQMVLogPos& ALogPos2) {
  if (CanRecord()) Append(std::make_unique<TQMVUndoDataDelete>(ACmd, ALogPos1, ALogPos2));
}

void TQMVUndo::Add(TQMVCommand ACmd, const TQMVTableCell& ACell) {
  if (CanRecord()) Append(std::make_unique<TQMVUndoDataCell>(ACmd, ACell));
}

void TQMVUndo::Add(TQMVCommand ACmd, const TQMVLogPara& APara, int32_t AGraphicIndex, TQMVGraphicObj* AGraphic,
                   TQMVUndoDataGraphic::TGiveBack AGiveBack) {
  if (!CanRecord() || !APara.Paras()) return;
  Append(std::make_unique<TQMVUndoDataGraphic>(ACmd, UndoListPathOf(*APara.Paras()), APara.Index(), AGraphicIndex,
                                               AGraphic, std::move(AGiveBack)));
}

// Size counts char16_t units: "a" becomes a character record, while an empty text or a character
// stored as a surrogate pair (size 2) becomes a text record.
void TQMVUndo::Add(TQMVCommand ACmd, const UString& AText, const TQMVCHPX* /*ACHPX*/) {
  if (!CanRecord()) return;
  if (AText.size() == 1)
    Add(ACmd, AText[0]);
  else
    Add(ACmd, AText);
}

// Returns a pointer into the record just added, so the caller fills the item in place. The item
// belongs to the log and goes when the record does.
PQMVPropItem TQMVUndo::Add(TQMVCommand ACmd, const TQMVUndoListPath& APath, int32_t AIndex) {
  if (!CanRecord()) return nullptr;
  return &static_cast<TQMVUndoDataDocProp*>(Append(std::make_unique<TQMVUndoDataDocProp>(ACmd, APath, AIndex)))->Prop();
}

PQMVPropItem TQMVUndo::Add(TQMVCommand ACmd, const TQMVUndoListPath& APath, int32_t AIndex, int32_t ACP1,
                           int32_t ACP2) {
  if (!CanRecord()) return nullptr;
  return &static_cast<TQMVUndoDataDocPropSel*>(
              Append(std::make_unique<TQMVUndoDataDocPropSel>(ACmd, APath, AIndex, ACP1, ACP2)))
              ->Prop();
}

// --- property snapshots --------------------------------------------------------

namespace {

// The range of the newest position or selection record, each end with its list.
struct TRange {
  // The defaults stand for a caret at position 1 of paragraph 0 of the body; they are what
  // NewestRange returns when the log has no position or selection record.
  TQMVUndoListPath Path1, Path2;
  int32_t P1 = 0, C1 = 1, P2 = 0, C2 = 1;
};

// Walks back from the newest record and stops at the first position or selection, so snapshots and
// other records added after it do not hide the range. Both position kinds share one branch because
// Path is virtual and yields the empty path for the body. A plain deletion record is passed over,
// although it too holds two positions.
TRange NewestRange(const TQMVUndoDataList& AList) {
  TRange r;
  for (int i = AList.Count() - 1; i >= 0; --i) {
    TQMVUndoData* d = AList.Items(i);
    if (d->Type_() == audtLogPos || d->Type_() == audtLogPosTable) {
      auto* p = static_cast<TQMVUndoDataLogPos*>(d);
      r.Path1 = r.Path2 = p->Path();
      r.P1 = r.P2 = p->ParaIndex();
      r.C1 = r.C2 = p->CharPos();
      return r;
    }
    if (d->Type_() == audtSelection) {
      auto* s = static_cast<TQMVUndoDataSelection*>(d);
      r.Path1 = s->Path1();
      r.Path2 = s->Path2();
      r.P1 = s->ParaIndex1();
      r.C1 = s->CharPos1();
      r.P2 = s->ParaIndex2();
      r.C2 = s->CharPos2();
      return r;
    }
  }
  return r;
}

// Calls AProc(path, paragraph index) for every paragraph of the range: all of
// them when both ends share a list, else the two end paragraphs only.
template <class F>
void ForRangeParas(TQMVLogDocEditor& D, const TRange& R, F AProc) {
  if (R.Path1 == R.Path2) {
    TQMVLogParas& paras = UndoListAt(D, R.Path1);
    // A list holds tables as well as paragraphs, sharing one index sequence, so IsPara filters
    // them out: with P1 = 2, P2 = 5 and a table at 3, AProc sees 2, 4 and 5. The bound on Count
    // copes with a range that reaches past the end of the list.
    for (int32_t i = R.P1; i <= R.P2 && i < paras.Count(); ++i)
      if (i >= 0 && paras.IsPara(i)) AProc(R.Path1, i);
    return;
  }
  if (UndoListAt(D, R.Path1).IsPara(R.P1)) AProc(R.Path1, R.P1);
  if (UndoListAt(D, R.Path2).IsPara(R.P2)) AProc(R.Path2, R.P2);
}

// Maps a command to the one property it changes. Commands that alter the same property share an
// id, so growing, shrinking or setting the font size all save the size itself. With -1, AddCHP
// takes no snapshot.
int32_t ChpIdOf(TQMVCommand ACmd) {
  switch (ACmd) {
    case qmcFormatColor: return qmciColor;
    case qmcFormatBold: return qmciBold;
    case qmcFormatItalic: return qmciItalic;
    case qmcFormatUnderline: return qmciUnderline;
    case qmcFormatSubscript:
    case qmcFormatSuperscript:
    case qmcFormatSubSuperscript: return qmciSubSuperscript;
    case qmcFormatStrikeThrough: return qmciStrikeThrough;
    case qmcFormatFontSize:
    case qmcFormatDecFont:
    case qmcFormatIncFont: return qmciSize;
    default: return -1;  // font name, highlight, clear all: nothing is saved
  }
}

// The value AId has in AList, read through to its record when absent.
TQMVPropItem ChpValue(const TQMVCHPX& AList, int32_t AId) {
  // Each value goes into the field that suits its type, and ReplayDocPropSel picks the field by
  // ChpxVarType of the same id. A new id therefore needs a case here that agrees with its type
  // there; enums travel as integers.
  TQMVPropItem item;
  item.Id = AId;
  switch (AId) {
    case qmciColor: item.SetValDWord(AList.GetColor()); break;
    case qmciBold: item.SetValBool(AList.GetBold()); break;
    case qmciItalic: item.SetValBool(AList.GetItalic()); break;
    case qmciStrikeThrough: item.SetValBool(AList.GetStrikeThrough()); break;
    case qmciUnderline: item.ValInt = static_cast<int32_t>(AList.GetUnderline()); break;
    case qmciSubSuperscript: item.ValInt = static_cast<int32_t>(AList.GetSubSuperscript()); break;
    case qmciSize: item.ValFloat = AList.GetSize(); break;
    default: break;
  }
  return item;
}

// Relative commands share the id of the absolute one. An indent raised from 20 to 30 is saved as
// 20, so replay puts back the old value and does not depend on the size of the step.
int32_t PapIdOf(TQMVCommand ACmd) {
  switch (ACmd) {
    case qmcFormatParaColor: return qmpiColor;
    case qmcFormatParaLeft:
    case qmcFormatParaCenter:
    case qmcFormatParaRight:
    case qmcFormatParaJustify: return qmpiAlignment;
    case qmcFormatParaIncIndentLeft:
    case qmcFormatParaDecIndentLeft:
    case qmcFormatParaIndentLeft: return qmpiIndentLeft;
    case qmcFormatParaIncIndentHanging:
    case qmcFormatParaDecIndentHanging:
    case qmcFormatParaIndentHanging: return qmpiIndentHanging;
    case qmcFormatParaIndentRight: return qmpiIndentRight;
    case qmcFormatParaIndentFirstLine: return qmpiIndentFirstLine;
    case qmcFormatParaLineSpacing: return qmpiLineSpacing;
    case qmcFormatParaSpaceBefore: return qmpiSpaceBefore;
    case qmcFormatParaSpaceAfter: return qmpiSpaceAfter;
    case qmcFormatParaBulletNumbering:
    case qmcFormatRemoveBulletNumbering: return qmpiNumbering;
    default: return -1;
  }
}

// The counterpart of ChpValue for paragraphs. The id is set first because the switch and, later,
// AddPAP and ReplayDocProp all go by it; a negative id makes replay leave the paragraph alone.
void FillPapValue(TQMVCommand ACmd, const TQMVPAPX& AList, TQMVPropItem& AItem) {
  AItem.Id = PapIdOf(ACmd);
  switch (AItem.Id) {
    case qmpiColor: AItem.SetValDWord(AList.GetColor()); break;
    case qmpiAlignment: AItem.ValInt = static_cast<int32_t>(AList.GetAlignment()); break;
    case qmpiIndentLeft: AItem.ValFloat = AList.GetIndentLeft(); break;
    case qmpiIndentHanging: AItem.ValFloat = AList.GetIndentHanging(); break;
    case qmpiIndentRight: AItem.ValFloat = AList.GetIndentRight(); break;
    case qmpiIndentFirstLine: AItem.ValFloat = AList.GetIndentFirstLine(); break;
    case qmpiLineSpacing: AItem.ValFloat = AList.GetLineSpacing(); break;
    case qmpiSpaceBefore: AItem.ValFloat = AList.GetSpaceBefore(); break;
    case qmpiSpaceAfter: AItem.ValFloat = AList.GetSpaceAfter(); break;
    case qmpiNumbering:
      if (ACmd == qmcFormatParaBulletNumbering) {
        AItem.ValObj = AList.GetNumbering();
        if (!AItem.ValObj) AItem.Id = -1;  // no numbering: restores nothing
      }
      break;
    default: break;
  }
}

}  // namespace

// Saves one property value for positions A up to, but not including, B. The stretch must lie
// within a single run, as one value is read for all of it; AddCHP does the splitting.
void TQMVUndo::SnapshotCHP(TQMVCommand ACmd, int32_t AId, const TQMVUndoListPath& APath, TQMVLogPara& APara,
                           int32_t A, int32_t B) {
  // The run's value at A stands for the range (the runs were cut by the caller).
  TQMVCharRun* run = APara.Runs().FindAbsolute(A, false);
  TQMVPropItem value;
  if (run && run->CHPX()) {
    value = ChpValue(*run->CHPX(), AId);
  } else {
    // A run without a CHPX has no list to ask, so a temporary one over the focus document's master
    // supplies the value.
    TQMVCHPX master(&FFocusDoc->MasterCHP());
    value = ChpValue(master, AId);
  }
  // An adjacent snapshot of the same command, step, paragraph and value grows.
  if (PeekUndo() == audtDocPropSel) {
    TQMVUndoDataDocPropSel* last = AsDocPropSel();
    // Folding example: neighbouring runs 1 to 4 and 4 to 9, both not bold, give one record 1 to 9,
    // as the first ends exactly where the second starts. The group test keeps a record from
    // growing into a later step, which would make Undo of that step miss part of its range.
    if (last->Cmd() == ACmd && last->Group() == FGroupCount && last->Index() == APara.Index() &&
        last->Path() == APath && last->CharPos2() == A && CmpDocPropChpx(&last->Prop(), &value)) {
      last->SetCharPos2(B);
      return;
    }
  }
  PQMVPropItem item = Add(ACmd, APath, APara.Index(), A, B);
  if (item) *item = std::move(value);
}

// Splits the newest recorded range by paragraph and then by run, so that text with mixed
// formatting gets back each of its old values and not one value for the whole range.
void TQMVUndo::AddCHP(TQMVCommand ACmd) {
  const int32_t id = ChpIdOf(ACmd);
  if (id < 0 || !FFocusDoc) return;
  // One copy of the range serves the whole call; the loop below appends records to the list it was
  // read from.
  const TRange r = NewestRange(FUndoData);
  const bool onePara = r.Path1 == r.Path2 && r.P1 == r.P2;
  ForRangeParas(*FFocusDoc, r, [&](const TQMVUndoListPath& APath, int32_t AIndex) {
    TQMVLogPara& para = UndoParaAt(*FFocusDoc, APath, AIndex);
    const bool first = AIndex == r.P1 && APath == r.Path1;
    const bool last = AIndex == r.P2 && APath == r.Path2;
    // For a range from paragraph 2, position 4, to paragraph 4, position 3, the pieces are 4 to
    // the end in paragraph 2, 1 to the end in paragraph 3, and 1 to 3 in paragraph 4.
    const int32_t a = onePara || first ? r.C1 : 1;
    const int32_t b = onePara || last ? r.C2 : para.EndOfParaPos();
    TQMVCharRun* r1 = para.Runs().FindAbsolute(a, false);
    // The end is exclusive, so the last character covered is at b - 1. Looking up b itself could
    // find the next run, which the range does not touch.
    TQMVCharRun* r2 = para.Runs().FindAbsolute(b - 1, false);
    if (!r1 || !r2) return;
    if (r1 == r2) {
      SnapshotCHP(ACmd, id, APath, para, a, b);
      return;
    }
    // Several runs: the tail of the first, the whole of those between, the head of the last. With
    // runs 1 to 4, 4 to 9 and 9 to 12, a range of 2 to 10 gives 2 to 4, 4 to 9 and 9 to 10, which
    // SnapshotCHP may fold again.
    SnapshotCHP(ACmd, id, APath, para, a, r1->EndPos());
    for (int i = r1->Index() + 1; i < r2->Index(); ++i) {
      TQMVCharRun* mid = para.GetItems(i);
      SnapshotCHP(ACmd, id, APath, para, mid->StartPos(), mid->EndPos());
    }
    SnapshotCHP(ACmd, id, APath, para, r2->StartPos(), b);
  });
}

// Takes one snapshot per paragraph, whole paragraphs being the unit here, so the character
// positions of the range play no part.
void TQMVUndo::AddPAP(TQMVCommand ACmd) {
  if (PapIdOf(ACmd) < 0 || !FFocusDoc) return;
  const TRange r = NewestRange(FUndoData);
  ForRangeParas(*FFocusDoc, r, [&](const TQMVUndoListPath& APath, int32_t AIndex) {
    TQMVLogPara& para = UndoParaAt(*FFocusDoc, APath, AIndex);
    if (!para.PAPX()) return;
    // The records carry qmcFormatPAPX and not ACmd; which property was saved is told by the item's
    // id alone.
    PQMVPropItem item = Add(qmcFormatPAPX, APath, AIndex);
    if (!item) return;
    FillPapValue(ACmd, *para.PAPX(), *item);
    // AsDocProp is the record added just above, as nothing has been appended since. Has tells a
    // value set on the paragraph itself from one inherited: the getters used in FillPapValue give
    // a value either way.
    if (item->Id >= 0) AsDocProp()->SetPresent(para.PAPX()->Has(static_cast<TQMVPapId>(item->Id)));
  });
}

// --- replay --------------------------------------------------------------------

namespace {

// Caret, selection, deletion and table replays go through the document's
// commands. Taking back a new paragraph joins it to the one before it
// directly: the delete command does not join the paragraphs of a cell.

void MoveCaret(TQMVLogDocEditor& D, TQMVLogPara* APara, int32_t ACharPos) {
  // The selection is dropped before the caret moves, so none is left naming text that the replay
  // has changed.
  D.ClearSelection();
  D.PlaceCaret(APara, ACharPos);
}

// Deletes the character before the caret; at the start of a paragraph joins
// it to the paragraph before it in its list.
void DeleteCharLeft(TQMVLogDocEditor& D) {
  TQMVLogPara* para = D.CaretPos().Para();
  if (!para) return;
  // Positions start at 1, so cp > 1 means there is a character to the left: with cp = 5 the range
  // 4 to 5 goes and the caret ends at 4.
  const int32_t cp = D.CaretPos().CharPos();
  TQMVLogParas* paras = para->Paras();
  if (cp > 1) {
    // Through the list: taking the last character away keeps an empty run,
    // as every paragraph has one (the paragraph's own deletion leaves none).
    if (paras) paras->DeleteText(TQMVLogPos(para, cp - 1), TQMVLogPos(para, cp), nullptr);
    else para->DeleteText(cp - 1, cp, nullptr);
    MoveCaret(D, para, cp - 1);
    return;
  }
  const int32_t index = para->Index();
  if (!paras || index < 1 || !paras->IsPara(index - 1)) return;
  TQMVLogPara* prev = paras->GetParas(index - 1);
  // Read before the merge, while it still marks the seam between the two paragraphs; afterwards
  // the end of prev would lie behind the joined text.
  const int32_t join = prev->EndOfParaPos();
  MoveCaret(D, prev, join);  // before the caret's paragraph goes
  paras->MergeNext(index - 1);
}

void ReplayDocProp(TQMVLogDocEditor& D, TQMVUndoDataDocProp& R) {
  const TQMVPropItem& prop = R.Prop();
  if (prop.Id < 0) return;
  TQMVPAPX* list = UndoParaAt(D, R.Path(), R.Index()).AddPAPX();
  // The current item goes first in either case. When the paragraph had none of its own before the
  // command, stopping here is the whole restoration, and writing the saved value would pin what
  // used to be inherited.
  list->Remove(prop.Id);
  if (!R.Present()) return;
  switch (PapxVarType(prop.Id)) {
    case qmcitBoolean: list->AddBoolean(prop.Id, prop.ValBool()); break;
    case qmcitInteger: list->AddInteger(prop.Id, prop.ValInt); break;
    case qmcitFloat: list->AddFloat(prop.Id, prop.ValFloat); break;
    case qmcitObject:
      if (prop.ValObj) list->AddObject(prop.Id, prop.ValObj);  // none: the id stays absent
      break;
    default: break;
  }
}

void ReplayDocPropSel(TQMVLogDocEditor& D, TQMVUndoDataDocPropSel& R) {
  TQMVLogPara& para = UndoParaAt(D, R.Path(), R.Index());
  TQMVLogSelection sel(nullptr);
  sel.Assign(&para, R.CharPos1(), &para, R.CharPos2());
  // An empty range comes from a caret without a selection, so the word around that position is
  // formatted instead.
  if (R.CharPos1() == R.CharPos2()) sel.SelectWordAtFirstPos(false);
  // The temporary list has just the one saved property set on it, and Format then applies it to
  // the range. The value is written explicitly; Present is not consulted for character properties.
  TQMVCHPX chpx(&D.MasterCHP());
  const TQMVPropItem& prop = R.Prop();
  switch (ChpxVarType(prop.Id)) {
    case qmcitBoolean: chpx.SetAsBoolean(prop.Id, prop.ValBool()); break;
    case qmcitInteger: chpx.SetAsInteger(prop.Id, prop.ValInt); break;
    case qmcitFloat: chpx.SetAsFloat(prop.Id, prop.ValFloat); break;
    case qmcitObject: chpx.SetAsObject(prop.Id, prop.ValObj); break;
    default: break;
  }
  sel.Format(&chpx);
}

void ReplayParas(TQMVLogDocEditor& D, TQMVUndoDataParas& R) {
  TQMVLogPara* para = D.CaretPos().Para();
  if (!para || !para->Paras() || R.Paras().Count() == 0) return;
  TQMVLogParas& paras = *para->Paras();
  // The insertion may replace the caret's paragraph: keep indexes, not it.
  const int32_t index = para->Index(), cp = D.CaretPos().CharPos();
  // The caret must not name a paragraph while Insert may replace it, so it is detached first and
  // set again by index afterwards.
  D.PlaceCaret(nullptr, 1);
  paras.Insert(TQMVLogPos(para, cp), R.Paras());
  if (paras.IsPara(index)) D.PlaceCaret(paras.GetParas(index), cp);
  // With three saved paragraphs put in at index 5, last is 2, so paragraph 7 is the one that takes
  // over the last saved paragraph's attributes when that one has no Pilcrow.
  const int last = R.Paras().Count() - 1;
  if (R.Paras().IsPara(last) && !R.Paras().GetParas(last)->Pilcrow() && paras.IsPara(index + last))
    paras.GetParas(index + last)->Assign(*R.Paras().GetParas(last), false);
}

}  // namespace

void TQMVUndo::Replay(TQMVUndoData& AData) {
  // Handled ahead of the null check, since this record is what supplies the document for the older
  // records replayed after it.
  if (AData.Type_() == audtFocusDoc) {
    FFocusDoc = static_cast<TQMVUndoDataFocusDoc&>(AData).Doc();
    return;
  }
  if (!FFocusDoc) return;
  TQMVLogDocEditor& D = *FFocusDoc;
  // Read afresh for each record, because the record replayed just before may have moved the caret
  // to where this one has to act.
  TQMVLogPara* caretPara = D.CaretPos().Para();
  const int32_t caretPos = D.CaretPos().CharPos();
  switch (AData.Type_()) {
    case audtCommand:
      if (AData.Cmd() == qmcControlNewPara || AData.Cmd() == qmcDelAtCaret) DeleteCharLeft(D);
      break;
    case audtDocProp:
      ReplayDocProp(D, static_cast<TQMVUndoDataDocProp&>(AData));
      break;
    case audtDocPropSel:
      ReplayDocPropSel(D, static_cast<TQMVUndoDataDocPropSel&>(AData));
      break;
    case audtChar:
      if (caretPara) caretPara->InsertText(UString(1, static_cast<TQMVUndoDataChar&>(AData).Char()), caretPos, true);
      break;
    case audtText:
      if (caretPara) {
        const UString& text = static_cast<TQMVUndoDataText&>(AData).Text();
        caretPara->InsertText(text, caretPos, true);
        // Leaves the caret behind the restored text: from position 3, a text of 4 units takes it
        // to 7.
        D.CaretPos().SetCharPos(caretPos + static_cast<int32_t>(text.size()));
      }
      break;
    case audtCharRun:
      if (caretPara) {
        // Ownership passes from the record to the paragraph, and the record is left with a null
        // run. Without a caret paragraph the run stays in the record and is freed with it.
        std::unique_ptr<TQMVCharRun> run = static_cast<TQMVUndoDataCharRun&>(AData).ReleaseCharRun();
        // At the paragraph's end the run goes last: the run found there may
        // be an atom (a note reference), in front of which it would land.
        if (caretPos >= caretPara->EndOfParaPos()) caretPara->AppendCharRun(std::move(run));
        else caretPara->InsertCharRun(caretPos, std::move(run));
        // Joins the restored run with its neighbours where they can be one run again, undoing the
        // cut made to insert it.
        caretPara->CombineCharRuns();
      }
      break;
    case audtParas:
      ReplayParas(D, static_cast<TQMVUndoDataParas&>(AData));
      break;
    case audtLogPos:
    case audtLogPosTable: {
      auto& r = static_cast<TQMVUndoDataLogPos&>(AData);
      // UndoParaAt raises when the index names no paragraph; the error leaves through Undo.
      TQMVDocCommands(D).CmdMove(qmcMovePos, TQMVLogPos(&UndoParaAt(D, r.Path(), r.ParaIndex()), r.CharPos()));
      break;
    }
    case audtSelection:
    case audtDelete: {
      // One cast serves both kinds because the selection record derives from the deletion record
      // and adds no data.
      auto& r = static_cast<TQMVUndoDataDelete&>(AData);
      const TQMVLogPos p1(&UndoParaAt(D, r.Path1(), r.ParaIndex1()), r.CharPos1());
      const TQMVLogPos p2(&UndoParaAt(D, r.Path2(), r.ParaIndex2()), r.CharPos2());
      TQMVLogSelection sel(nullptr);
      sel.Assign(p1.Para(), p1.CharPos(), p2.Para(), p2.CharPos());
      if (AData.Type_() == audtSelection)
        TQMVDocCommands(D).CmdSelect(qmcSelectSelection, sel);
      else
        TQMVDocCommands(D).CmdDelete(qmcDelSelection, sel);
      break;
    }
    case audtGraphic: {
      auto& r = static_cast<TQMVUndoDataGraphic&>(AData);
      TQMVLogPara& p = UndoParaAt(D, r.Path(), r.Index());
      std::unique_ptr<TQMVGraphicObj> g = r.GiveBack();
      if (!g) break;
      // Back at its place in the objects' order (which decides what is
      // drawn over what): the ones after it go to the end behind it.
      TQMVGraphicObj* back = p.AddGraphic(std::move(g));
      // Example: B was taken from A, B, C at index 1. AddGraphic gives A, C, B; the objects from
      // index 1 on, other than B, are just C; moving C to the end gives A, B, C. They are
      // collected first because snatching while walking would shift the indexes.
      std::vector<TQMVGraphicObj*> after;
      for (int i = std::max(r.GraphicIndex(), 0); i < p.Graphics()->Count(); ++i)
        if (p.Graphics()->Items(i) != back) after.push_back(p.Graphics()->Items(i));
      for (TQMVGraphicObj* o : after) p.AddGraphic(p.SnatchGraphic(o));
      break;
    }
    case audtCell:
      if (AData.Cmd() == qmcTableInsertColsLeft) {
        // The path is resolved in the table as it stands now, and the column of the cell found
        // there is removed.
        TQMVTableCell& cell = static_cast<TQMVUndoDataCell&>(AData).Cell(D);
        TQMVDocCommands(D).CmdTable(qmcTableDeleteCol, &cell);
      }
      break;
    default:
      break;
  }
}

void TQMVUndo::Undo() {
  if (Empty()) return;
  // Replay runs document commands, and what they record must not reach the log: a new record would
  // become the newest one and upset the loop below. The guard also lifts the suspension when a
  // replay raises.
  TQMVUndoSuspend suspend(this);
  // With records of groups 7, 7, 8, 8 this takes both of group 8 and stops at 7. FGroupCount is
  // not turned back, so later records still get a number of their own.
  const int32_t group = PeekGroup();
  // The whole step goes back; a record is taken out before its replay, so
  // one that raises is freed and the error passes on.
  while (!Empty() && PeekGroup() == group) {
    std::unique_ptr<TQMVUndoData> record = FUndoData.Extract();
    Replay(*record);
  }
}

}  // namespace qmv
