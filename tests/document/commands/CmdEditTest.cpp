// Editing commands driven like the control drives them: typing, keys
// through the key map, commands by name; each case checks the whole dump.
#include <gtest/gtest.h>

#include <iterator>

#include "tests/document/EditScriptCase.h"

namespace {

using wltest::EditCase;

TEST(CmdEdit, TypingAndDeleting) {
  const EditCase cases[] = {
      {"type in the middle", "para abc;caret 0.2;type XY", "0: \"aXYbc\"\ncaret 0.4\n"},
      {"type into an empty body", "type hi", "0: \"hi\"\ncaret 0.3\n"},
      {"backspace joins paragraphs", "para ab;para cd;caret 1.1;key VK_BACK", "0: \"abcd\"\ncaret 0.3\n"},
      {"delete joins paragraphs", "para ab;para cd;caret 0.3;key VK_DELETE", "0: \"abcd\"\ncaret 0.3\n"},
      {"typing replaces the selection", "para abc;select 0.1 0.3;type Z", "0: \"Zc\"\ncaret 0.2\n"},
      {"delete takes the selection only", "para abc;select 0.2 0.3;key VK_DELETE", "0: \"ac\"\ncaret 0.2\n"},
      {"backspace takes the selection only", "para abc;select 0.2 0.3;key VK_BACK", "0: \"ac\"\ncaret 0.2\n"},
      {"ctrl+backspace a word", "para one two three;caret 0.8;key ctrl+VK_BACK", "0: \"one  three\"\ncaret 0.5\n"},
      {"ctrl+delete a word", "para one two three;caret 0.5;key ctrl+VK_DELETE", "0: \"one three\"\ncaret 0.5\n"},
      {"delete across paragraphs", "para ab;para cd;para ef;select 0.2 2.2;key VK_DELETE", "0: \"af\"\ncaret 0.2\n"},
      {"backspace at the start of a cell does nothing", "para x;table 2 1;caret 1/0/1/0.1;key VK_BACK",
       "0: \"x\"\n1: table 2x1\n  cell 0/0\n    0:\n  cell 0/1\n    0:\ncaret 1/0/1/0.1\n"},
      {"backspace joins the paragraphs of a cell", "table 2 1;caret 0/0/0/0.1;type ab;key VK_RETURN;type cd;caret 0/0/0/1.1;key VK_BACK",
       "0: table 2x1\n  cell 0/0\n    0: \"abcd\"\n  cell 0/1\n    0:\ncaret 0/0/0/0.3\n"},
      // A delete key that would reach into the next cell or a table took the
      // whole text of the cell instead (and left an undo record of nothing).
      {"delete at the end of a cell keeps its text", "table 2 2;caret 0/0/0/0.1;type ab;key VK_DELETE",
       "0: table 2x2\n  cell 0/0\n    0: \"ab\"\n  cell 0/1\n    0:\n  cell 1/0\n    0:\n  cell 1/1\n    0:\n"
       "caret 0/0/0/0.3\n"},
      {"delete in an empty last paragraph of a cell, then undo to the table as made",
       "table 2 2;caret 0/0/1/0.1;key VK_RETURN;key VK_DELETE;undo;undo",
       "0: table 2x2\n  cell 0/0\n    0:\n  cell 0/1\n    0:\n  cell 1/0\n    0:\n  cell 1/1\n    0:\n"
       "caret 0/0/1/0.1\n"},
      {"ctrl+delete at the end of a cell keeps its text", "table 2 1;caret 0/0/0/0.1;type ab;key ctrl+VK_DELETE",
       "0: table 2x1\n  cell 0/0\n    0: \"ab\"\n  cell 0/1\n    0:\ncaret 0/0/0/0.3\n"},
      {"delete before a table keeps the paragraph", "para ab;table 2 1;caret 0.3;key VK_DELETE",
       "0: \"ab\"\n1: table 2x1\n  cell 0/0\n    0:\n  cell 0/1\n    0:\ncaret 0.3\n"},
      {"backspace after a table keeps the paragraph", "table 2 1;para cd;caret 1.1;key VK_BACK",
       "0: table 2x1\n  cell 0/0\n    0:\n  cell 0/1\n    0:\n1: \"cd\"\ncaret 1.1\n"},
      {"backspace at the start of a list paragraph leaves the list",
       "para a;caret 0.1;cmd qmcControlNumbering;dump;key VK_BACK", "0: \"a\" list 0\ncaret 0.1\n0: \"a\"\ncaret 0.1\n"},
      {"a protected run refuses typing and the caret stays", "para ab;para cd;protect 1.1 1.3;caret 0.1;type X",
       "0: \"ab\"\n1: \"cd\"\ncaret 0.1\neditable 1.1-1.3\n"},
  };
  wltest::ExpectEdits(cases, std::size(cases));
}

TEST(CmdEdit, EnterBreaksAndTabs) {
  const EditCase cases[] = {
      {"enter splits", "para abc;caret 0.2;key VK_RETURN", "0: \"a\"\n1: \"bc\"\ncaret 1.1\n"},
      {"enter at the start of text keeps the caret at the text", "para abc;caret 0.1;key VK_RETURN",
       "0:\n1: \"abc\"\ncaret 1.1\n"},
      {"enter before a table that opens the document", "table 2 1;para after;caret 0/0/0/0.1;key VK_RETURN",
       "0:\n1: table 2x1\n  cell 0/0\n    0:\n  cell 0/1\n    0:\n2: \"after\"\ncaret 1/0/0/0.1\n"},
      {"enter in empty list paragraphs steps back, then leaves the list",
       "para a;caret 0.2;cmd qmcFormatParaMultilevel 0;key VK_RETURN;cmd qmcFormatParaMultilevelLevel 2;dump;"
       "key VK_RETURN;dump;key VK_RETURN;dump;key VK_RETURN;dump;key VK_RETURN",
       "0: \"a\" list 0\n1: list 2\ncaret 1.1\n0: \"a\" list 0\n1: list 1\ncaret 1.1\n"
       "0: \"a\" list 0\n1: list 0\ncaret 1.1\n0: \"a\" list 0\n1:\ncaret 1.1\n"
       "0: \"a\" list 0\n1:\n2:\ncaret 2.1\n"},
      {"line break", "para ab;caret 0.3;key shift+VK_RETURN;type c", "0: \"ab\" <br> \"c\"\ncaret 0.5\n"},
      {"page break", "para ab;caret 0.2;key ctrl+VK_RETURN;type c", "0: \"a\" <page>\n1: \"cb\"\ncaret 1.2\n"},
      // The section break command splits the paragraph and ends a section there.
      {"section break", "para abcd;caret 0.3;cmd qmcControlSectionBreak", "0: \"ab\" section-end\n1: \"cd\"\ncaret 1.1\n"},
      {"tab", "para ab;caret 0.2;key VK_TAB", "0: \"a\" <tab> \"b\"\ncaret 0.3\n"},
      {"tab and shift+tab move between cells",
       "table 2 2;caret 0/0/0/0.1;type a;key VK_TAB;type b;key shift+VK_TAB;type c",
       "0: table 2x2\n  cell 0/0\n    0: \"ca\"\n  cell 0/1\n    0: \"b\"\n  cell 1/0\n    0:\n  cell 1/1\n    0:\n"
       "caret 0/0/0/0.2\n"},
  };
  wltest::ExpectEdits(cases, std::size(cases));
}

TEST(CmdEdit, Tables) {
  const EditCase cases[] = {
      {"a table replaces an empty last paragraph", "para;caret 0.1;cmd qmcInsertTableAtCaret 3 2",
       "0: table 3x2\n  cell 0/0\n    0:\n  cell 0/1\n    0:\n  cell 0/2\n    0:\n  cell 1/0\n    0:\n"
       "  cell 1/1\n    0:\n  cell 1/2\n    0:\ncaret 0/0/0/0.1\n"},
      // Inside a paragraph the table goes between its halves instead of nowhere.
      {"a table inside a paragraph", "para abcd;caret 0.3;cmd qmcInsertTableAtCaret 2 1",
       "0: \"ab\"\n1: table 2x1\n  cell 0/0\n    0:\n  cell 0/1\n    0:\n2: \"cd\"\ncaret 1/0/0/0.1\n"},
      {"typing and tabbing through a new table",
       "para ab;para;caret 1.1;cmd qmcInsertTableAtCaret 2 1;type X;key VK_TAB;type Y",
       "0: \"ab\"\n1: table 2x1\n  cell 0/0\n    0: \"X\"\n  cell 0/1\n    0: \"Y\"\ncaret 1/0/1/0.2\n"},
      {"rows and columns", "table 2 1;caret 0/0/0/0.1;cmd qmcTableInsertRowsBelow;cmd qmcTableInsertColsRight",
       "0: table 3x2\n  cell 0/0\n    0:\n  cell 0/1\n    0:\n  cell 0/2\n    0:\n  cell 1/0\n    0:\n"
       "  cell 1/1\n    0:\n  cell 1/2\n    0:\ncaret 0/0/0/0.1\n"},
      {"deleting the caret's row moves the caret out of it",
       "table 1 2;caret 0/0/0/0.1;type a;caret 0/1/0/0.1;type b;cmd qmcTableDeleteRow",
       "0: table 1x1\n  cell 0/0\n    0: \"a\"\ncaret 0/0/0/0.1\n"},
      {"deleting the caret's column", "table 2 1;caret 0/0/1/0.1;type b;caret 0/0/0/0.1;cmd qmcTableDeleteCol",
       "0: table 1x1\n  cell 0/0\n    0: \"b\"\ncaret 0/0/0/0.1\n"},
  };
  wltest::ExpectEdits(cases, std::size(cases));
}

}  // namespace
