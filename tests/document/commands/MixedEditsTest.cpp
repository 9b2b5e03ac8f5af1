// Edit scripts that mix track changes, tables, find, the clipboard and undo
// with deletions: each once read freed memory, failed or lost text.
#include <gtest/gtest.h>

#include "document/runs/QMVCharRun.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "tests/document/EditScriptCase.h"

using namespace qmv;

namespace {

struct MixedEdits : ::testing::Test {
  TQMVEventLoop Loop{true};
  void SetUp() override { QMVInstallLinuxPlatform(&Loop); }
  void TearDown() override { QMVUninstallLinuxPlatform(); }
};

TEST_F(MixedEdits, Scripts) {
  const wltest::EditCase cases[] = {
      // Accepting the deletion freed the run whose format-change record the
      // format range still named.
      {"accept all after a tracked format change and deletion",
       "para hello world;track on;select 0.1 0.6;cmd qmcFormatBold;key VK_DELETE;cmd qmcRevisionAcceptAll", "0: \" world\"\ncaret 0.6\n"},
      {"reject all after the same", 
       "para hello world;track on;select 0.1 0.6;cmd qmcFormatBold;key VK_DELETE;cmd qmcRevisionRejectAll", "0: \"hello\"{b} \" world\"\ncaret 0.6\n"},
      // Emptying the cells deleted untracked and freed the paragraph read next.
      {"tracked delete across two table cells",
       "table 2 1;caret 0/0/0/0.1;type ab;key VK_RETURN;type cd;caret 0/0/1/0.1;type ef;track on;"
       "select 0/0/0/1.2 0/0/1/0.2;key VK_DELETE",
       "0: table 2x1\n  cell 0/0\n    0: \"ab\"+del\n    1: \"cd\"+del\n  cell 0/1\n    0: \"ef\"+del\ncaret 0/0/1/0.2\n"},
      // The observer of the deletion named runs the accept freed.
      {"paste after accepting the deletion it observed",
       "para hello world;track on;select 0.1 0.6;cmd qmcClipboardCopy;key VK_DELETE;cmd qmcRevisionAcceptAll;"
       "caret 0.1;cmd qmcClipboardPaste",
       "0: \"hello\"+ins \" world\"\ncaret 0.6\n"},
      // The end marker was detached by an index the first detach made stale.
      {"move-paste within one paragraph",
       "para hello world;track on;select 0.1 0.6;cmd qmcClipboardCut;caret 0.12;cmd qmcClipboardPaste", "0: \"hello\"+from \" world\" \"hello\"+to\ncaret 0.17\n"},
      // The harness kept the freed start of the replaced selection.
      {"typing over two paragraphs, then undo", "para ab;para cd;select 0.1 1.2;type XY;undo", "0: \"ab\"\n1: \"cd\"\ncaret 1.2\n"},
      // Redo started from the caret undo left, so the selection the typing
      // replaced was not replaced again; either direction of selecting.
      {"redo of typing over a backwards selection", "para abc;para defgh;select 1.4 0.2;type a;undo;redo", "0: \"aagh\"\ncaret 0.3\n"},
      // Formatting a range from a cell to the text after its table raised
      // "Position is not in this list": the table is taken whole, and a range
      // between cells takes the cells between in reading order.
      {"bold from a table cell into the paragraph after the table",
       "table 2 1;para after;caret 0/0/0/0.1;type xy;select 0/0/0/0.1 1.3;cmd qmcFormatBold",
       "0: table 2x1\n  cell 0/0\n    0: \"xy\"{b}\n  cell 0/1\n    0:\n1: \"af\"{b} \"ter\"\ncaret 1.3\nsel 0/0/0/0.1-1.3\n"},
      {"bold between cells of two rows",
       "table 2 2;para after;caret 0/0/0/0.1;type xy;caret 0/0/1/0.1;type zw;caret 0/1/0/0.1;type uv;"
       "select 0/0/1/0.2 0/1/0/0.2;cmd qmcFormatBold",
       "0: table 2x2\n  cell 0/0\n    0: \"xy\"\n  cell 0/1\n    0: \"zw\"{b}\n  cell 1/0\n    0: \"uv\"{b}\n"
       "  cell 1/1\n    0:\n1: \"after\"\ncaret 0/1/0/0.2\nsel 0/0/1/0.2-0/1/0/0.2\n"},
      {"italic and indent from a paragraph into the table after it",
       "para before;table 2 1;caret 1/0/1/0.1;type xy;select 0.3 1/0/1/0.2;cmd qmcFormatItalic;cmd qmcFormatParaIndentLeft 10.5",
       "0: \"be\" \"fore\"{i} left=10.50\n1: table 2x1\n  cell 0/0\n    0:\n  cell 0/1\n    0: \"xy\"{i}\ncaret 1/0/1/0.2\n"
       "sel 0.3-1/0/1/0.2\n"},
      // Deleting to the end of a later paragraph keeps an empty paragraph;
      // undo gave one paragraph too many.
      {"undo of deleting to the end of the next paragraph", "para abc;para def;para ghi;select 0.2 1.4;key VK_DELETE;undo",
       "0: \"abc\"\n1: \"def\"\n2: \"ghi\"\ncaret 1.4\n"},
      // Without a selection a character format takes the word at the caret;
      // the snapshot covered only the caret, so undo left the word bold.
      {"undo of bold on the word at the caret", "para hello world;caret 0.3;cmd qmcFormatBold;undo",
       "0: \"hello\" \" world\"\ncaret 0.3\n"},
      {"undo of a new paragraph over the same selection", "para abc;para def;para ghi;select 0.2 1.4;key VK_RETURN;undo",
       "0: \"abc\"\n1: \"def\"\n2: \"ghi\"\ncaret 1.4\n"},
      {"undo of backspace over three paragraphs from an end", "para abc;para mid;para def;para ghi;select 0.4 2.4;key VK_BACK;undo",
       "0: \"abc\"\n1: \"mid\"\n2: \"def\"\n3: \"ghi\"\ncaret 2.4\n"},
      // The same over a table, which the deletion takes away: the kept
      // paragraph stands where the table stood (the join was not recorded).
      // Enter in an empty list paragraph takes it out of the list and adds
      // no paragraph: the log cannot take that back, so undo has nothing
      // (undone as a new paragraph, it joined paragraphs that were never split).
      // A selection ending in an empty paragraph joins it: no paragraph is
      // kept, and undo joined one that was not there ("Undo record names no
      // paragraph").
      {"undo of a new paragraph over a selection ending in an empty paragraph",
       "para abc;para def;para;select 0.2 2.1;key VK_RETURN;undo",
       "0: \"abc\"\n1: \"def\"\n2:\ncaret 2.1\n"},
      // The change found first stood in a row deleted afterwards: accepting
      // it read the freed row (the ranges are taken again after items left
      // their lists).
      {"accepting a change whose row was deleted",
       "para a;track on;table 2 2;para c;cmd qmcRevisionAccept;caret 1/0/0/0.1;cmd qmcTableDeleteRow;cmd qmcRevisionAccept",
       "0: \"a\"\n1: table 2x1\n  cell 0/0\n    0:\n  cell 0/1\n    0:\n2: \"c\"\ncaret 1/0/0/0.1\n"},
      // A delete key at the end of the text deleted nothing; undone and
      // redone after a paragraph was appended, it joined that paragraph.
      {"undo and redo after a paragraph was appended", "para abc;caret 0.4;key VK_DELETE;para more;undo;redo",
       "0: \"abc\"\n1: \"more\"\ncaret 0.4\n"},
      // Formatting left an empty run before the next paragraph's first
      // run; the copy of the selection took that empty run for the
      // character after it, and undo lost the "s".
      {"undo of typing over a selection ending after the first character of a formatted run",
       "para hello world;para second line;select 1.11 0.3;cmd qmcFormatItalic;select 1.2 0.9;type ab;undo",
       "0: \"he\" \"llo world\"{i}\n1: \"second lin\"{i} \"e\"\ncaret 0.9\n"},
      // A delete key joins the paragraphs of a cell as the engine does; the
      // log took it for a key that deleted nothing, and undo kept the join.
      {"undo of a delete key joining two paragraphs of a cell",
       "para a;table 1 1;caret 1/0/0/0.1;key VK_RETURN;caret 1/0/0/0.1;key VK_DELETE;undo",
       "0: \"a\"\n1: table 1x1\n  cell 0/0\n    0:\n    1:\ncaret 1/0/0/0.1\n"},
      // Backspace at the start of a list paragraph takes it out of the list
      // and deletes nothing: undone as a join, it split the paragraph before.
      {"undo of backspace that took a paragraph out of its list",
       "para abc;para def;caret 1.1;cmd qmcFormatParaBullet;key VK_BACK;undo",
       "0: \"abc\"\n1: \"def\"\ncaret 1.1\n"},
      // Enter at the start of a table that opens the document adds a
      // paragraph above it, which no delete at the caret takes back: undo
      // left it, redo added another (and with other records before it, undo
      // raised "Undo record names no paragraph list").
      {"undo and redo of Enter above a table that opens the document",
       "table 1 1;para after;caret 0/0/0/0.1;key VK_RETURN;undo;redo",
       "0:\n1: table 1x1\n  cell 0/0\n    0:\n2: \"after\"\ncaret 1/0/0/0.1\n"},
      // Backspace over a selection made backwards to the start of a cell
      // kept the text (the caret's place decided first), while the log took
      // it as deleted: undo doubled it.
      {"backspace over a selection ending at the start of a cell",
       "para a;table 1 1;caret 1/0/0/0.1;type xy;key shift+VK_LEFT;key shift+VK_LEFT;key VK_BACK",
       "0: \"a\"\n1: table 1x1\n  cell 0/0\n    0:\ncaret 1/0/0/0.1\n"},
      {"backspace over a selection ending at the start of a list paragraph",
       "para abc;caret 0.1;cmd qmcFormatParaBullet;select 0.3 0.1;key VK_BACK",
       "0: \"c\" list 0\ncaret 0.1\n"},
      // The copy of the empty range at the start of the empty run the
      // format command had left took the run before it whole: undo of the
      // join gave a second space.
      {"undo of a delete key joining after a format command at a paragraph's end",
       "para second line;key VK_RETURN;caret 0.1;type  ;cmd qmcFormatItalic;key VK_DELETE;undo",
       "0: \" \"\n1: \"second line\"\ncaret 0.2\n"},
      {"undo of Enter that took an empty paragraph out of its list",
       "para abc;caret 0.4;cmd qmcFormatParaBullet;key VK_RETURN;key VK_RETURN;undo",
       "0: \"abc\" list 0\n1:\ncaret 1.1\n"},
      {"undo of deleting over a table to a paragraph's end",
       "para abc;table 1 1;para def;para ghi;select 0.2 2.4;key VK_DELETE;undo",
       "0: \"abc\"\n1: table 1x1\n  cell 0/0\n    0:\n2: \"def\"\n3: \"ghi\"\ncaret 2.4\n"},
      {"undo of a new paragraph over a table to the last paragraph's end",
       "para abc;table 1 1;para def;select 0.2 2.4;key VK_RETURN;undo",
       "0: \"abc\"\n1: table 1x1\n  cell 0/0\n    0:\n2: \"def\"\ncaret 2.4\n"},
      {"redo of typing over a forwards selection", "para abc;para defgh;select 0.2 1.4;type a;undo;redo", "0: \"aagh\"\ncaret 0.3\n"},
      // A match selected by the search left the caret where the search
      // began, so redo of typing over it replaced other text.
      {"a selected match puts the caret at its end", "para hello world;caret 0.1;find o;findselect;findselect",
       "0: \"hello world\"\ncaret 0.9\nsel 0.8-0.9\n"},
      {"typing over a selected match, undo and redo", "para hello world;caret 0.1;find o;findselect;type X;undo;redo",
       "0: \"hellX world\"\ncaret 0.6\n"},
      // The paragraph holding the search position was joined away: the next
      // search starts from the caret.
      {"search on after its paragraph was joined away",
       "para ab;para cd c;caret 0.1;find c;findselect;select 0.2 1.3;key VK_DELETE;findselect;type X", "0: \"a X\"\ncaret 0.4\n"},
      // The searched paragraph lost all its runs for a moment while a word
      // deletion took the rest of it: keeping the search inside it raised
      // "Invalid char pos".
      {"deleting words under a search", "para hello world;para second line;find a;key ctrl+VK_DELETE;key ctrl+VK_DELETE",
       "0: \"second line\"\ncaret 0.1\n"},
      // Leaving a table's last or first row for a table right next to it read
      // that table as a paragraph ("Para item is not para").
      {"cell move down into the next table", "table 1 1;table 1 1;caret 0/0/0/0.1;cmd qmcMoveCellDown",
       "0: table 1x1\n  cell 0/0\n    0:\n1: table 1x1\n  cell 0/0\n    0:\ncaret 1/0/0/0.1\n"},
      {"cell move up into the table before", "table 1 1;table 1 1;caret 1/0/0/0.1;cmd qmcMoveCellUp",
       "0: table 1x1\n  cell 0/0\n    0:\n1: table 1x1\n  cell 0/0\n    0:\ncaret 0/0/0/0.1\n"},
      // Replace all is one step; the typing before it is taken back next.
      {"undo after replace all", "para Hello World;type a;replaceall o 0;undo", "0: \"aHello World\"\ncaret 0.2\n"},
      {"two undos after replace all", "para Hello World;type a;replaceall o 0;undo;undo", "0: \"Hello World\"\ncaret 0.1\n"},
  };
  wltest::ExpectEdits(cases, std::size(cases));
}

// Undo of a typed character took the paragraph's last run away with it,
// leaving a paragraph without runs (which the list's repair would have to mend).
TEST_F(MixedEdits, EveryParagraphKeepsARun) {
  const char* const scripts[] = {
      "table 2 2;caret 0/0/1/0.1;type a;undo",
      "para ab;table 1 1;caret 1/0/0/0.1;type x;key VK_BACK;undo;undo",
      "para ;caret 0.1;type a;undo",
  };
  for (const char* script : scripts) {
    wordloom::EditScript S;
    S.Run(script);
    std::vector<const TQMVLogParas*> lists{&S.Doc.Paras()};
    while (!lists.empty()) {
      const TQMVLogParas& L = *lists.back();
      lists.pop_back();
      for (int I = 0; I < L.Count(); ++I) {
        if (!L.IsTable(I)) {
          EXPECT_GT(L.GetParas(I)->Count(), 0) << script << ": paragraph " << I;
          continue;
        }
        const TQMVTable* T = L.GetItems(I)->AsTable();
        for (int R = 0; R < T->Count(); ++R)
          for (int C = 0; C < T->GetRows(R)->Count(); ++C) lists.push_back(&T->GetRows(R)->Cells(C)->Paras());
      }
    }
  }
}

// Typing into a run with a case transformation stored the shown text.
TEST_F(MixedEdits, CaseTransformationStaysAProperty) {
  wordloom::EditScript S;
  S.Run("para abc");
  TQMVLogPara* P = S.Doc.Paras().GetParas(0);
  P->GetItems(0)->AddCHPX()->SetAllCaps(true);
  S.Line("caret 0.4");
  S.Line("type d");
  EXPECT_EQ(P->GetItems(0)->RawText(), u"abcd");
  EXPECT_EQ(P->GetText(), u"ABCD");

  wordloom::EditScript T;
  T.Run("para Hello World");
  TQMVLogPara* Q = T.Doc.Paras().GetParas(0);
  Q->GetItems(0)->AddCHPX()->SetAllCaps(true);
  T.Doc.FindReplace().BeginReplaceUI(u"World", u"Earth");
  EXPECT_EQ(T.Doc.FindReplace().ReplaceAll(), 1);
  EXPECT_EQ(Q->GetPlainText(), u"Hello Earth");
}

// Text appended after a table goes into a new paragraph after it.
TEST_F(MixedEdits, AppendingAfterATable) {
  wordloom::EditScript S;
  S.Run("para before;table 1 1");
  S.Doc.AppendPlainText(u"after");
  ASSERT_EQ(S.Doc.Paras().Count(), 3);
  ASSERT_TRUE(S.Doc.Paras().IsPara(2));
  EXPECT_EQ(S.Doc.Paras().GetParas(2)->GetPlainText(), u"after");
  S.Doc.AppendPlainText(u" more");
  EXPECT_EQ(S.Doc.Paras().Count(), 3);
}

}  // namespace
