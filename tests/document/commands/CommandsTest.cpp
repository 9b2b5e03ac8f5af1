// Command dispatch, caret moves, the selection commands and the restriction
// of a protected document.
#include <gtest/gtest.h>

#include <iterator>

#include "document/editor/QMVLogEditor.h"
#include "foundation/QMVMarkup.h"
#include "foundation/props/QMVSectionProps.h"
#include "tests/document/EditScriptCase.h"
#include "tests/document/FakeLayout.h"

using namespace qmv;

namespace {

using wltest::EditCase;

// A body whose paragraphs are laid out ten characters to a row.
struct Rows : ::testing::Test {
  wordloom::EditScript S;
  wltest::FakeLayout Fake;
  // Call this before Then: row moves need the rows made here. The layout is done once, after the
  // script has run, and Then does not repeat it, so later steps should move or select and leave
  // the text alone.
  void Build(const std::string& AScript) {
    S.Run(AScript);
    S.Out.clear();
    for (int I = 0; I < S.Doc.Paras().Count(); ++I)
      if (S.Doc.Paras().IsPara(I)) {
        // Tables among the body items are skipped by the test above, as GetParas is meant for
        // paragraphs.
        TQMVLogPara* P = S.Doc.Paras().GetParas(I);
        Fake.Layout(P->Runs(), P->Rows(), P);
      }
  }
  // Clears the output first, so the result holds this step's dump alone. The document and caret
  // carry over, and a step without its own caret command goes on from where the last one ended.
  std::string Then(const std::string& AScript) {
    S.Out.clear();
    return S.Run(AScript);
  }
};

// A collapse goes by document order, not by the direction of selecting: "select 0.5 0.2" leaves
// the caret at the front, and Right still lands on 0.5. The position behind the last character is
// a stop of its own, so ctrl+Left from 1.1 reaches 0.3, the end of "ab", before it gets to the
// word. A selection is dumped with its earlier end first, even when the caret has crossed the
// anchor.
TEST(Commands, MovesAndSelections) {
  const EditCase cases[] = {
      {"left collapses a selection to its start", "para abcdef;select 0.2 0.5;key VK_LEFT", "0: \"abcdef\"\ncaret 0.2\n"},
      {"right collapses a selection to its end", "para abcdef;select 0.5 0.2;key VK_RIGHT", "0: \"abcdef\"\ncaret 0.5\n"},
      {"word moves cross paragraphs", "para ab cd;para ef;caret 0.4;key ctrl+VK_RIGHT;key ctrl+VK_RIGHT",
       "0: \"ab cd\"\n1: \"ef\"\ncaret 1.1\n"},
      {"word left to the previous paragraph's end", "para ab;para ef;caret 1.1;key ctrl+VK_LEFT",
       "0: \"ab\"\n1: \"ef\"\ncaret 0.3\n"},
      {"document ends", "para ab;para ef;caret 0.2;key ctrl+VK_END;dump;key ctrl+VK_HOME",
       "0: \"ab\"\n1: \"ef\"\ncaret 1.3\n0: \"ab\"\n1: \"ef\"\ncaret 0.1\n"},
      {"shift+arrows extend from the anchor", "para abcdef;caret 0.3;key shift+VK_RIGHT;key shift+VK_RIGHT",
       "0: \"abcdef\"\ncaret 0.5\nsel 0.3-0.5\n"},
      {"anchor stays when the caret crosses it",
       "para abcdef;caret 0.3;key shift+VK_RIGHT;key shift+VK_LEFT;key shift+VK_LEFT",
       "0: \"abcdef\"\ncaret 0.2\nsel 0.2-0.3\n"},
      {"select word", "para one two;caret 0.6;key ctrl+7", "0: \"one two\"\ncaret 0.8\nsel 0.5-0.8\n"},
      {"select paragraph", "para one two;para x;caret 0.6;key ctrl+9", "0: \"one two\"\n1: \"x\"\ncaret 0.8\nsel 0.1-0.8\n"},
      {"select all", "para ab;para cd;caret 0.2;key ctrl+A", "0: \"ab\"\n1: \"cd\"\ncaret 1.3\nsel 0.1-1.3\n"},
      {"select clear", "para ab;select 0.1 0.3;cmd qmcSelectClear", "0: \"ab\"\ncaret 0.3\n"},
      {"cells by command", "table 2 2;caret 0/0/0/0.1;cmd qmcMoveCellDown;dump;cmd qmcMoveCellRight",
       "0: table 2x2\n  cell 0/0\n    0:\n  cell 0/1\n    0:\n  cell 1/0\n    0:\n  cell 1/1\n    0:\ncaret 0/1/0/0.1\n"
       "0: table 2x2\n  cell 0/0\n    0:\n  cell 0/1\n    0:\n  cell 1/0\n    0:\n  cell 1/1\n    0:\ncaret 0/1/1/0.1\n"},
      {"shift+right across cells goes by cells, right collapses",
       "table 3 1;caret 0/0/0/0.1;key shift+VK_RIGHT;key shift+VK_RIGHT;dump;key VK_RIGHT",
       "0: table 3x1\n  cell 0/0\n    0:\n  cell 0/1\n    0:\n  cell 0/2\n    0:\ncaret 0/0/2/0.1\nsel 0/0/0/0.1-0/0/2/0.1\n"
       "0: table 3x1\n  cell 0/0\n    0:\n  cell 0/1\n    0:\n  cell 0/2\n    0:\ncaret 0/0/2/0.1\n"},
      // Row moves need laid-out rows; without them they change nothing.
      {"row moves without rows", "para abc;caret 0.2;key VK_END;key VK_DOWN", "0: \"abc\"\ncaret 0.2\n"},
  };
  wltest::ExpectEdits(cases, std::size(cases));
}

// A move that would leave the range is dropped, not shortened: ctrl+Home from 1.3 stays at 1.3 and
// does not go to 1.1. Both ends of the range are valid caret positions. Protecting splits the text
// at a range end that falls inside it, which is why the dump shows "cd" and "ef" as two runs.
TEST(Commands, RestrictionKeepsTheCaretInTheEditableRange) {
  const EditCase cases[] = {
      {"right at the last editable position", "para ab;para cdef;protect 1.1 1.3;caret 1.3;key VK_RIGHT",
       "0: \"ab\"\n1: \"cd\" \"ef\"\ncaret 1.3\neditable 1.1-1.3\n"},
      {"moves inside the range", "para ab;para cdef;protect 1.1 1.4;caret 1.3;key VK_RIGHT;dump;key VK_LEFT",
       "0: \"ab\"\n1: \"cde\" \"f\"\ncaret 1.4\neditable 1.1-1.4\n0: \"ab\"\n1: \"cde\" \"f\"\ncaret 1.3\neditable 1.1-1.4\n"},
      {"document start lies outside", "para ab;para cdef;protect 1.1 1.4;caret 1.3;key ctrl+VK_HOME",
       "0: \"ab\"\n1: \"cde\" \"f\"\ncaret 1.3\neditable 1.1-1.4\n"},
      {"word right inside the range", "para ab;para cd ef;protect 1.1 1.6;caret 1.1;key ctrl+VK_RIGHT",
       "0: \"ab\"\n1: \"cd ef\"\ncaret 1.4\neditable 1.1-1.6\n"},
  };
  wltest::ExpectEdits(cases, std::size(cases));
}

// Twenty characters at ten to a row give rows starting at 1 and 11, with 21 as the end of the
// paragraph. The steps build on one another, so their order matters.
TEST_F(Rows, LineMovesAndSelections) {
  Build("para 0123456789abcdefghij;para short;caret 0.4");
  // End stops at 0.10, before the row's last character, because 0.11 already belongs to the second
  // row.
  EXPECT_EQ(Then("key VK_END"), "0: \"0123456789abcdefghij\"\n1: \"short\"\ncaret 0.10\n");
  EXPECT_EQ(Then("key VK_HOME;key VK_DOWN"), "0: \"0123456789abcdefghij\"\n1: \"short\"\ncaret 0.11\n");
  EXPECT_EQ(Then("key VK_DOWN"), "0: \"0123456789abcdefghij\"\n1: \"short\"\ncaret 1.1\n");
  // Up from the second paragraph lands on the last row of the first, not on its first row.
  EXPECT_EQ(Then("key VK_UP"), "0: \"0123456789abcdefghij\"\n1: \"short\"\ncaret 0.11\n");
  // Shift+End selects through the row's end and one position more.
  EXPECT_EQ(Then("caret 0.3;key shift+VK_END"), "0: \"0123456789abcdefghij\"\n1: \"short\"\ncaret 0.11\nsel 0.3-0.11\n");
  EXPECT_EQ(Then("caret 0.13;cmd qmcSelectLine"), "0: \"0123456789abcdefghij\"\n1: \"short\"\ncaret 0.21\nsel 0.11-0.21\n");
}

TEST(Commands, DispatchByClass) {
  wordloom::EditScript S;
  S.Run("para abc;caret 0.2");
  // The width is read from the document, so the test does not depend on a particular default page
  // size.
  const double Width = S.Doc.SEP()->GetPageWidth();
  // Settings and find/replace are not reachable through Command.
  S.Cmds.Command(qmcSettingPaperWidth);
  S.Cmds.Command(qmcFindNext);
  S.Cmds.Command(qmcSettingPaperWidth, 612.0);
  EXPECT_EQ(S.Doc.SEP()->GetPageWidth(), Width);
  // The same command and value take effect through CmdSetting, which shows that the refusal above
  // came from the route and not from the value.
  S.Cmds.CmdSetting(qmcSettingPaperWidth, 612.0);
  EXPECT_EQ(S.Cmds.CmdSettingValFloat(qmcSettingPaperWidth), 612);
  EXPECT_EQ(S.Cmds.CmdSettingValFloat(qmcSettingPageLandscape), 0);
  S.Cmds.CmdSetting(qmcSettingTblShowOutline, true);
  EXPECT_TRUE(S.Cmds.CmdSettingValBool(qmcSettingTblShowOutline));
  // The setting queries go by type: the width has just been set to 612, yet asking for it as a
  // bool answers false.
  EXPECT_FALSE(S.Cmds.CmdSettingValBool(qmcSettingPaperWidth));
  // Overloads of the wrong class change nothing.
  S.Cmds.Command(qmcFormatBold, int32_t{3});
  S.Cmds.Command(qmcMoveCharRight, u"text");
  EXPECT_EQ(S.Doc.CaretPos().CharPos(), 2);
  // Relative moves count from the caret: 2 plus 2 gives 4, the end of "abc".
  S.Cmds.Command(qmcMoveRelative, int32_t{2});
  EXPECT_EQ(S.Doc.CaretPos().CharPos(), 4);
  S.Cmds.Command(qmcMovePos, TQMVLogPos(S.Doc.Paras().GetParas(0), 1));
  EXPECT_EQ(S.Doc.CaretPos().CharPos(), 1);
  // The text goes to the position given, 4, although the caret stands at 1.
  S.Cmds.Command(qmcInsertAtPos, u"Z", TQMVLogPos(S.Doc.Paras().GetParas(0), 4));
  EXPECT_EQ(S.Doc.Paras().GetParas(0)->GetPlainText(), u"abcZ");
}

// A page move takes its target from the OnPhyPos handler. The command passes in a position, the
// handler changes it, and the caret is then set from the result.
TEST(Commands, PageMovesAskTheHost) {
  wordloom::EditScript S;
  S.Run("para abcdef;select 0.2 0.4");
  S.Cmds.CmdMove(qmcMovePgDown);  // no handler: the caret stays, the selection goes
  EXPECT_EQ(S.Doc.CaretPos().CharPos(), 4);
  EXPECT_FALSE(S.Cmds.HasSelection());
  // Starts with a different value, so the check for apstPageDown shows that the handler was called
  // with it.
  TQMVPhyPosType Asked = apstTopRow;
  S.Cmds.OnPhyPos = [&](TQMVPhyPosType T, TQMVLogPhyPosition& P) {
    Asked = T;
    P.SetCharPos(6);
  };
  S.Cmds.Command(qmcMovePgDown);
  EXPECT_EQ(Asked, apstPageDown);
  EXPECT_EQ(S.Doc.CaretPos().CharPos(), 6);
  S.Cmds.Command(qmcMoveTopOfNextPg);  // not a caret move at all
  EXPECT_EQ(S.Doc.CaretPos().CharPos(), 6);
}

// Commands with no behaviour say so: a host greys them out, and the edit
// script refuses them instead of recording a step that did nothing.
TEST(Commands, CommandsWithoutBehaviourAreNotEnabled) {
  // The check has two sides: Enabled must answer false for these commands, and the script must
  // throw when asked to run them by key or by name.
  wordloom::EditScript S;
  S.Run("para abc");
  for (TQMVCommand C : {qmcMoveTopOfNextPg, qmcMoveTopOfPrevPg, qmcMoveLastLocation, qmcSelectTopOfNextPg,
                        qmcSelectTopOfPrevPg, qmcTableSplitCells})
    EXPECT_FALSE(S.Cmds.Enabled(C)) << ToUtf8(CommandName(C));
  for (TQMVCommand C : {qmcMovePgDown, qmcSelectPgUp, qmcTableMergeCells, qmcFormatBold, qmcMoveEndOfDoc})
    EXPECT_TRUE(S.Cmds.Enabled(C)) << ToUtf8(CommandName(C));
  // The expected message is compared in full. A command reached by a key has that key added in
  // brackets; one given by name does not.
  struct Case {
    const char* script;
    const char* message;
  } cases[] = {
      {"key ctrl+VK_PRIOR", "Command not available: qmcMoveTopOfNextPg (ctrl+VK_PRIOR)"},
      {"key ctrl+shift+VK_NEXT", "Command not available: qmcSelectTopOfPrevPg (ctrl+shift+VK_NEXT)"},
      {"key ctrl+VK_F5", "Command not available: qmcMoveLastLocation (ctrl+VK_F5)"},
      {"cmd qmcTableSplitCells", "Command not available: qmcTableSplitCells"},
  };
  for (const Case& c : cases) {
    try {
      S.Run(c.script);
      // Reached only when Run returns without throwing. ADD_FAILURE records the failure and lets
      // the loop go on to the remaining cases.
      ADD_FAILURE() << c.script << " was accepted";
    } catch (const EQMVError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // The refused scripts have left the text as it was.
  EXPECT_EQ(ToUtf8(S.Doc.Paras().GetParas(0)->PlainText()), "abc");
}

TEST(Commands, Bookmarks) {
  wordloom::EditScript S;
  S.Run("para ab;para cd");
  // The bookmark brings its own text, so the second paragraph now begins with XY, and that is what
  // selecting the bookmark has to return.
  S.Doc.InsertBookmark(TQMVLogPos(S.Doc.Paras().GetParas(1), 1), u"Mark", u"XY");
  S.Cmds.CmdMove(qmcMoveBookmark, u"mark");  // names compare without case
  EXPECT_EQ(S.Doc.CaretPos().Para(), S.Doc.Paras().GetParas(1));
  // The caret is moved to the other paragraph first; otherwise an unknown name that wrongly jumped
  // to the bookmark would look the same as one that did nothing.
  S.Cmds.Command(qmcMovePos, TQMVLogPos(S.Doc.Paras().GetParas(0), 1));
  S.Cmds.CmdMove(qmcMoveBookmark, u"nothing");
  EXPECT_EQ(S.Doc.CaretPos().Para(), S.Doc.Paras().GetParas(0));
  S.Cmds.Command(qmcSelectBookmark, u"Mark");
  ASSERT_TRUE(S.Cmds.HasSelection());
  TQMVLogSelection Sel;
  // The text is read through a separate selection built from the two ends, which checks that both
  // ends enclose exactly the bookmark's text.
  Sel.Assign(S.Cmds.SelFirst().Para(), S.Cmds.SelFirst().CharPos(), S.Cmds.SelLast().Para(),
             S.Cmds.SelLast().CharPos());
  EXPECT_EQ(Sel.GetPlainText(), u"XY");
}

}  // namespace
