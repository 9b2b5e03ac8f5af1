// Formatting commands and the format queries.
#include <gtest/gtest.h>

#include <iterator>

#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "foundation/props/QMVParaProps.h"
#include "tests/document/EditScriptCase.h"

using namespace qmv;

namespace {

using wltest::EditCase;

// Formatting commands run here as edit scripts whose dumped document is compared with an expected
// text, and the query tests then ask the command object what value a range holds. Positions read
// paragraph.character, with paragraphs counted from 0 and characters from 1, so 0.2 in "abc" lies
// between a and b. The dump lists runs with their properties in braces, then the caret and any
// selection. The query tests share one script object, so each answer depends on the selection and
// formatting that earlier steps left behind.
TEST(CmdFormat, CharacterCommands) {
  const EditCase cases[] = {
      {"bold takes the word at the caret", "para abc def;caret 0.2;key ctrl+B", "0: \"abc\"{b} \" def\"\ncaret 0.2\n"},
      {"bold between spaces formats what is typed next", "para abc  def;caret 0.5;key ctrl+B;type x",
       "0: \"abc \" \"x\"{b} \" def\"\ncaret 0.6\n"},
      {"italic and underline on a selection", "para abcdef;select 0.2 0.4;key ctrl+I;key ctrl+U",
       "0: \"a\" \"bc\"{i,u} \"def\"\ncaret 0.4\nsel 0.2-0.4\n"},
      {"superscript twice restores", "para abc;caret 0.2;cmd qmcFormatSuperscript;cmd qmcFormatSuperscript",
       "0: \"abc\"\ncaret 0.2\n"},
      {"subscript", "para abc;caret 0.2;cmd qmcFormatSubscript", "0: \"abc\"{pos=1}\ncaret 0.2\n"},
      {"smaller stops at 3 pt", "para abc;caret 0.2;cmd qmcFormatFontSize 4.0;cmd qmcFormatDecFont;cmd qmcFormatDecFont",
       "0: \"abc\"{sz=3}\ncaret 0.2\n"},
      {"larger stops at 72 pt", "para abc;caret 0.2;cmd qmcFormatFontSize 71.0;key ctrl+VK_ADD;key ctrl+VK_OEM_PLUS",
       "0: \"abc\"{sz=72}\ncaret 0.2\n"},
      {"font name", "para abc;caret 0.2;cmd qmcFormatFontName \"Courier New\"", "0: \"abc\"{font=Courier New}\ncaret 0.2\n"},
      {"colour and underline style by value", "para abc;select 0.1 0.4;cmd qmcFormatColor 255;cmd qmcFormatUnderline 2",
       "0: \"abc\"{u,color=255}\ncaret 0.4\nsel 0.1-0.4\n"},
      // Ctrl+Space removes the direct character formatting of the range.
      {"clear character formatting", "para abc def;select 0.1 0.8;key ctrl+B;key ctrl+I;key ctrl+VK_SPACE",
       "0: \"abc def\"\ncaret 0.8\nsel 0.1-0.8\n"},
  };
  wltest::ExpectEdits(cases, std::size(cases));
}

// A "dump" inside a script writes the state at that moment, so such cases expect two states in a
// row. Two indent steps give 130.4 and one step back leaves 65.20, a step of 65.2; taking that
// from 30.0 would be negative, so the result is held at 0.
TEST(CmdFormat, ParagraphCommands) {
  const EditCase cases[] = {
      {"alignment over the selected paragraphs", "para abc;para def;para g;select 0.2 1.2;key ctrl+E",
       "0: \"abc\" align=center\n1: \"def\" align=center\n2: \"g\"\ncaret 1.2\nsel 0.2-1.2\n"},
      {"indent steps", "para abc;caret 0.2;key ctrl+M;key ctrl+M;dump;key ctrl+shift+M",
       "0: \"abc\" left=130.4\ncaret 0.2\n0: \"abc\" left=65.20\ncaret 0.2\n"},
      {"decreasing never goes below 0", "para abc;caret 0.2;cmd qmcFormatParaIndentLeft 30.0;key ctrl+shift+M",
       "0: \"abc\" left=0.000\ncaret 0.2\n"},
      {"bullets and their removal", "para a;para b;select 0.1 1.2;cmd qmcFormatParaBullet;dump;cmd qmcFormatRemoveBulletNumbering",
       "0: \"a\" list 0\n1: \"b\" list 0\ncaret 1.2\nsel 0.1-1.2\n0: \"a\"\n1: \"b\"\ncaret 1.2\nsel 0.1-1.2\n"},
      {"numbering none removes the list", "para a;caret 0.1;cmd qmcFormatParaNumbering 1;dump;cmd qmcFormatParaNumbering 0",
       "0: \"a\" list 0\ncaret 0.1\n0: \"a\"\ncaret 0.1\n"},
  };
  wltest::ExpectEdits(cases, std::size(cases));
}

TEST(CmdFormat, QueriesReportMixedState) {
  wordloom::EditScript S;
  // Bold covers 0.1-0.3, the letters "ab"; the wider selection 0.1-0.5 adds the plain "cd", which
  // makes the range mixed.
  S.Run("para abcdef;select 0.1 0.3;key ctrl+B;select 0.1 0.5");
  bool B = false;
  EXPECT_FALSE(S.Cmds.CmdFormatValue(qmcFormatBold, B));  // bold, then not
  EXPECT_TRUE(B);
  S.Run("select 0.1 0.3");
  // Reset first, so that the true expected below has to come from the query and not from the call
  // before.
  B = false;
  EXPECT_TRUE(S.Cmds.CmdFormatValue(qmcFormatBold, B));
  EXPECT_TRUE(B);
  // A command without a property of the asked type leaves the value alone.
  bool Untouched = true;
  EXPECT_TRUE(S.Cmds.CmdFormatValue(qmcFormatParaLeft, Untouched));
  EXPECT_TRUE(Untouched);
  double Size = -1;
  S.Run("caret 0.5;cmd qmcFormatFontSize 14.0");
  EXPECT_TRUE(S.Cmds.CmdFormatValue(qmcFormatFontSize, Size));
  EXPECT_EQ(Size, 14);
  UString Font;
  EXPECT_TRUE(S.Cmds.CmdFormatValue(qmcFormatFontName, Font));
  EXPECT_EQ(Font, u"Arial");
  int32_t Underline = -1;
  // The runs still differ in bold, yet the underline is the same throughout, so the query answers
  // true: it compares the asked property, not whole runs.
  S.Run("select 0.1 0.7;cmd qmcFormatUnderline 1");
  EXPECT_TRUE(S.Cmds.CmdFormatValue(qmcFormatUnderline, Underline));
  EXPECT_EQ(Underline, 1);
}

}  // namespace
