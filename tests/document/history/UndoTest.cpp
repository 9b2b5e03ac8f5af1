/*
 * Edits a scripted document, undoes the edits and compares a text dump with the one taken before,
 * and also adds records by hand to check how the log groups, folds and replays them. Engine runs a
 * script, resets the log and wraps its editing helpers in recorder steps, except for table
 * columns, whose records it adds itself. The recorder and direct calls to Add write to the same
 * log, so tests compare record counts taken before and after a step. EndUndo closes a group, and
 * one Undo takes back a whole group.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "document/runs/QMVCharRun.h"
#include "document/positions/QMVLogSelection.h"
#include "document/tables/QMVTable.h"
#include "document/history/QMVUndo.h"
#include "tools/wordloom/dev/EditScript.h"

using namespace qmv;

namespace {

// Edits through the editor engine's recorder, every edit one undo step; the
// log itself (U) for the tests of its records.
struct Engine {
  wordloom::EditScript S;
  TQMVUndo& U = S.Undo;

  explicit Engine(const std::string& AScript) {
    S.Run(AScript);
    S.ResetUndo();
  }
  TQMVLogPos Caret() { return QMVCaretOf(S.Doc); }
  // The document's text and visible formatting; neighbouring plain runs are
  // joined, since a restored "not bold" is stored where nothing was.
  std::string Dump() {
    S.Out.clear();
    S.DumpParas(S.Doc.Paras(), "");
    std::string out;
    for (size_t i = 0; i < S.Out.size(); ++i) {
      // Quote, blank, quote is the seam between two plain runs; dropping it turns "h" "ello" into
      // "hello". The 2 added here and the loop's own increment skip its three characters.
      if (S.Out.compare(i, 3, "\" \"") == 0) {
        i += 2;
        continue;
      }
      out += S.Out[i];
    }
    return out;
  }

  void Step(TQMVCommand ACmd, const std::function<void()>& ADo, const UString* AText = nullptr) {
    // A step may fold into the one before; none of these may clear the log.
    ASSERT_NE(S.Recorder.Step(S.Doc, S.Cmds, ACmd, ADo, AText), asrCleared) << ToUtf8(CommandName(ACmd));
  }
  void Place(const TQMVLogPos& APos) {
    Step(qmcMovePos, [&] {
      S.Doc.Selections().Clear();
      S.Cmds.CmdMove(qmcMovePos, APos);
    });
  }
  void Select(const TQMVLogPos& A, const TQMVLogPos& B) {
    // Both moves lie in one step, so a single undo takes back the anchor and the range together.
    Step(qmcSelectToPos, [&] {
      S.Cmds.CmdMove(qmcMovePos, A);
      S.Cmds.CmdSelect(qmcSelectToPos, B);
    });
  }
  void Type(const UString& AText) {
    Step(qmcInsertAtCaret, [&] { S.Cmds.InsertTextUI(AText, false); }, &AText);
  }
  void NewPara() {
    Step(qmcControlNewPara, [&] { S.Cmds.CmdControl(qmcControlNewPara); });
  }
  // Deletes A to B (one list) through a selection.
  void Delete(const TQMVLogPos& A, const TQMVLogPos& B) {
    Select(A, B);
    Step(qmcDelAtCaret, [&] { S.Cmds.CmdDelete(qmcDelAtCaret); });
  }
  void Bold(const TQMVLogPos& A, const TQMVLogPos& B) {
    Select(A, B);
    Step(qmcFormatBold, [&] { S.Cmds.CmdFormat(qmcFormatBold); });
  }
  void AlignRight(const TQMVLogPos& A) {
    Place(A);
    Step(qmcFormatParaRight, [&] { S.Cmds.CmdFormat(qmcFormatParaRight); });
  }
  // The log's cell record, by hand: the engine clears the log for table edits.
  void InsertColLeft(TQMVTableCell& ACell) {
    U.Add(qmcMovePos, Caret());
    // Row and index are read before the insertion, because the new column takes the index of ACell
    // and pushes it one to the right. Cells(index) below is therefore the new cell, the one the
    // record has to name.
    TQMVTableRow* row = ACell.Row();
    const int index = ACell.Index();
    ACell.Table()->InsertCol(&ACell, true);
    U.Add(qmcTableInsertColsLeft, *row->Cells(index));
    U.EndUndo();
  }
};

// A random position in the body's paragraphs or in the first cell of the table.
TQMVLogPos RandomPos(Engine& E, std::mt19937& R, bool& AInCell) {
  TQMVLogParas* paras = &E.S.Doc.Paras();
  AInCell = R() % 3 == 0;
  if (AInCell) {
    for (int i = 0; i < paras->Count(); ++i)
      if (paras->IsTable(i)) {
        paras = &paras->GetItems(i)->AsTable()->GetRows(0)->Cells(0)->Paras();
        break;
      }
  }
  std::vector<TQMVLogPara*> candidates;
  for (int i = 0; i < paras->Count(); ++i)
    if (paras->IsPara(i)) candidates.push_back(paras->GetParas(i));
  TQMVLogPara* para = candidates[R() % candidates.size()];
  // Positions run from 1 to EndOfParaPos(), which lies one past the last character: "Hello world"
  // has 11 characters and gives 1 to 12.
  return TQMVLogPos(para, 1 + static_cast<int32_t>(R() % static_cast<unsigned>(para->EndOfParaPos())));
}

const char* const kStart = "para Hello world;para second line;table 2 2;para after the table;caret 0.1";

}  // namespace

TEST(Undo, RandomEditsThenAsManyUndosGiveTheStartingDocument) {
  // The seed alone fixes the sequence of edits, so a failure can be repeated from the seed in its
  // message.
  for (unsigned seed = 1; seed <= 40; ++seed) {
    Engine E(kStart);
    E.S.Doc.PlaceCaret(E.S.Doc.Paras().GetParas(0), 1);
    const std::string before = E.Dump();
    std::mt19937 R(seed);
    const int edits = 6;
    for (int n = 0; n < edits; ++n) {
      bool inCell = false;
      TQMVLogPos a = RandomPos(E, R, inCell);
      switch (R() % 6) {
        case 0:
          E.Place(a);
          E.Type(R() % 2 ? u"x" : u"typed");
          break;
        case 1:
          E.Place(a);
          E.NewPara();
          break;
        case 2: {
          // A range in one list, possibly across paragraphs.
          TQMVLogParas& paras = *a.Para()->Paras();
          int last = a.Para()->Index();
          while (last + 1 < paras.Count() && paras.IsPara(last + 1) && R() % 2) ++last;
          TQMVLogPara* pb = paras.GetParas(last);
          // Within one paragraph the range grows by 0 to 3 characters and is then cut at the
          // paragraph end: from 11 in "Hello world", 11 + 3 = 14 becomes 12. In a later paragraph
          // any position may come up. An empty range is skipped.
          int32_t cb = pb == a.Para() ? a.CharPos() + static_cast<int32_t>(R() % 4) : 1 + static_cast<int32_t>(R() % pb->EndOfParaPos());
          cb = std::min(cb, pb->EndOfParaPos());
          if (pb != a.Para() || cb != a.CharPos()) E.Delete(a, TQMVLogPos(pb, cb));
          break;
        }
        case 3: {
          const int32_t b = std::min(a.CharPos() + 1 + static_cast<int32_t>(R() % 5), a.Para()->EndOfParaPos());
          E.Bold(a, TQMVLogPos(a.Para(), b));
          break;
        }
        case 4:
          E.AlignRight(a);
          break;
        default:
          // Cell() is null for the body's list, which gets typed text instead of a column.
          if (TQMVTableCell* cell = a.Para()->Paras()->Cell())
            E.InsertColLeft(*cell);
          else {
            E.Place(a);
            E.Type(u"yz");
          }
          break;
      }
    }
    while (E.U.UndoData().Count() > 1) E.U.Undo();  // all but the record of the focus
    EXPECT_EQ(E.Dump(), before) << "seed " << seed;
  }
}

TEST(Undo, EmptyAndDisabledLogs) {
  TQMVUndo U;
  U.Undo();
  EXPECT_EQ(U.PeekGroup(), -1);
  EXPECT_EQ(U.PeekUndo(), audtNone);
  EXPECT_EQ(U.PeekCommand(), qmcNone);
  // A new log does not record until it is enabled, so this record is dropped.
  U.Add(qmcControlNewPara);
  U.EndUndo();
  EXPECT_TRUE(U.Empty());
  U.SetEnabled(true);
  U.Add(qmcControlNewPara);
  EXPECT_EQ(U.PeekGroup(), 0);
  U.EndUndo();
  U.Add(qmcInsertCharAtCaret, u'a');
  EXPECT_EQ(U.PeekGroup(), 1);
  // One character leaves a char record on top and two leave a text record; an empty string does
  // not change the kind on top.
  U.Add(qmcNone, UString(u"a"), nullptr);
  EXPECT_EQ(U.PeekUndo(), audtChar);
  U.Add(qmcNone, UString(u"ab"), nullptr);
  EXPECT_EQ(U.PeekUndo(), audtText);
  U.Add(qmcNone, UString(), nullptr);
  EXPECT_EQ(U.PeekUndo(), audtText);
}

TEST(Undo, UnmovedCaretIsRecordedOnceInTheBodyAndInCells) {
  Engine E("para abc;table 1 1;caret 0.2");
  TQMVLogPara* body = E.S.Doc.Paras().GetParas(0);
  TQMVLogPara* cell = &*E.S.Doc.Paras().GetItems(1)->AsTable()->GetRows(0)->Cells(0)->Paras().GetParas(0);
  const int before = E.U.UndoData().Count();
  E.U.Add(qmcMovePos, TQMVLogPos(body, 2));
  // The second Add of a pair repeats the position on top and adds no record, so four calls give
  // two.
  E.U.Add(qmcMovePos, TQMVLogPos(body, 2));
  E.U.Add(qmcMovePos, TQMVLogPos(cell, 1));
  E.U.Add(qmcMovePos, TQMVLogPos(cell, 1));
  EXPECT_EQ(E.U.UndoData().Count(), before + 2);
  EXPECT_EQ(E.U.PeekUndo(), audtLogPosTable);
  EXPECT_EQ(E.U.AsLogPosTable()->TableIndex(), 1);
  // Paragraph 0 of the cell is not paragraph 0 of the body.
  EXPECT_FALSE(E.U.AsLogPosTable()->Equal(TQMVLogPos(body, 1)));
}

TEST(Undo, BoldSnapshotsFoldEqualNeighbours) {
  Engine E("para ab;caret 0.1");
  E.Bold(TQMVLogPos(E.S.Doc.Paras().GetParas(0), 1), TQMVLogPos(E.S.Doc.Paras().GetParas(0), 2));  // "a" bold
  E.Select(TQMVLogPos(E.S.Doc.Paras().GetParas(0), 1), TQMVLogPos(E.S.Doc.Paras().GetParas(0), 3));
  // Counted after the selecting step, so only what the bold step writes is measured. With "a"
  // already bold the selection covers two differing runs: 1 + 2 = 3 records.
  const int before = E.U.UndoData().Count();
  E.Step(qmcFormatBold, [&] { E.S.Cmds.CmdFormat(qmcFormatBold); });
  EXPECT_EQ(E.U.UndoData().Count(), before + 3);  // the selection, then one per differing run
  Engine F("para ab cd;caret 0.1");
  F.Select(TQMVLogPos(F.S.Doc.Paras().GetParas(0), 1), TQMVLogPos(F.S.Doc.Paras().GetParas(0), 6));
  const int start = F.U.UndoData().Count();
  F.Step(qmcFormatBold, [&] { F.S.Cmds.CmdFormat(qmcFormatBold); });
  EXPECT_EQ(F.U.UndoData().Count(), start + 2);  // the selection and one snapshot
}

TEST(Undo, ParagraphSnapshotSavesTheCommandsProperty) {
  Engine E("para abc;caret 0.1");
  TQMVLogPara* p = E.S.Doc.Paras().GetParas(0);
  // The two indents differ so that a snapshot of the wrong one would show as 20.
  p->AddPAPX()->SetIndentRight(10);
  p->PAPX()->SetIndentHanging(20);
  E.U.Add(qmcSelectSelection, TQMVLogPos(p, 1));
  E.U.Add(qmcFormatParaIndentRight);
  ASSERT_EQ(E.U.PeekUndo(), audtDocProp);
  EXPECT_EQ(E.U.PeekCommand(), qmcFormatPAPX);
  EXPECT_EQ(E.U.AsDocProp()->Prop().ValFloat, 10);
}

TEST(Undo, AStepWithAParagraphListUndoesWhole) {
  Engine E("para abc;para def;para ghi;caret 2.3");
  const std::string before = E.Dump();
  // Removes "bc", all of "def" and "g", which leaves one paragraph "ahi"; a single undo has to
  // bring back three.
  E.Delete(TQMVLogPos(E.S.Doc.Paras().GetParas(0), 2), TQMVLogPos(E.S.Doc.Paras().GetParas(2), 2));
  E.U.Undo();
  EXPECT_EQ(E.Dump(), before);
  E.U.Undo();  // the selecting step
  EXPECT_EQ(E.S.Doc.CaretPos().Para(), E.S.Doc.Paras().GetParas(2));  // the older caret record replayed too
  EXPECT_EQ(E.S.Doc.CaretPos().CharPos(), 3);
}

TEST(Undo, DeletedRunsComeBackInOrder) {
  Engine E("para xy;caret 0.2");
  TQMVLogPara* p = E.S.Doc.Paras().GetParas(0);
  auto ab = p->Runs().GetItems(0)->Clone(1, 2);
  ab->SetRawText(u"ab");
  auto cd = p->Runs().GetItems(0)->Clone(1, 2);
  cd->SetRawText(u"cd");
  // No EndUndo falls between the two records, so one Undo brings both back at the caret. Putting
  // ab in first and then cd at the same place would give "xcdaby"; the expected text needs the
  // order of adding kept.
  E.U.Add(qmcDelSelection, std::move(ab));
  E.U.Add(qmcDelSelection, std::move(cd));
  E.U.Undo();
  EXPECT_EQ(p->PlainText(), u"xabcdy");
}

TEST(Undo, AFailingReplayLeavesRecordingOn) {
  Engine E("para abc;caret 0.1");
  E.U.Add(qmcMovePos, TQMVLogPos(E.S.Doc.Paras().GetParas(0), 2));
  E.S.Doc.Paras().GetParas(0);
  E.S.Doc.SetEmpty();  // paragraph 0 stays, but the record now names a cell
  E.U.Add(qmcMovePos, TQMVLogPos(E.S.Doc.Paras().GetParas(0), 3));
  // A table position whose table is gone.
  TQMVUndoListPath gone{{5, 0, 0}};
  // The emptied document has no item 5, so replaying this record raises the error. An exception
  // out of the replay must not leave recording switched off.
  E.U.Add(qmcFormatPAPX, gone, 0);
  try {
    E.U.Undo();
    FAIL() << "no error";
  } catch (const EQMVError& e) {
    EXPECT_STREQ(e.what(), "Undo record names no paragraph list");
  }
  EXPECT_TRUE(E.U.RecordUndo());
  {
    // The guard switches recording off for its scope and gives it back when it is destroyed.
    TQMVUndoSuspend s(&E.U);
    EXPECT_FALSE(E.U.RecordUndo());
  }
  EXPECT_TRUE(E.U.RecordUndo());
}
