// Content operations with the caret following, tables by caption, notes
// by paragraph, one property by id, and the watermark.
#include <gtest/gtest.h>

#include "document/editor/QMVFootnotes.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "foundation/props/QMVTableProps.h"
#include "platform/QMVError.h"
#include "tests/document/EditScriptCase.h"

using namespace qmv;

namespace {

// The empty script edits nothing; clearing Out first leaves just the dump of the current state in
// the result.
std::string DumpOf(wordloom::EditScript& S) {
  S.Out.clear();
  return S.Run("");
}

TEST(DocContentEdit, AppendsKeepTheCaretAtTheEnd) {
  wordloom::EditScript S;
  S.Cmds.AppendTextUI(u"ab");  // an empty body gets its paragraph first
  EXPECT_EQ(DumpOf(S), "0: \"ab\"\ncaret 0.3\n");
  // Moves the caret away to show that appending ignores it and then carries it to the end: two
  // letters, a tab and one letter put it at 0.5.
  S.Run("caret 0.1");
  S.Cmds.AppendTabUI();
  S.Cmds.AppendTextUI(u"c");
  EXPECT_EQ(DumpOf(S), "0: \"ab\" <tab> \"c\"\ncaret 0.5\n");
  S.Cmds.AppendParaUI();
  S.Cmds.AppendTextUI(u"d");
  EXPECT_EQ(DumpOf(S), "0: \"ab\" <tab> \"c\"\n1: \"d\"\ncaret 1.2\n");
  TQMVTable* T = S.Cmds.AppendTableUI(2, 1);
  ASSERT_NE(T, nullptr);
  EXPECT_EQ(S.Doc.CaretPos().Para(), T->GetRows(0)->Cells(0)->FirstPara());
  EXPECT_EQ(S.Cmds.AppendTableUI(0, 1), nullptr);
}

TEST(DocContentEdit, FindTableOuterFirst) {
  wordloom::EditScript S;
  S.Run("para a;table 1 1;table 1 1");
  // Item 1 is a table without this caption, so the search has to go past it and then down into the
  // cells of item 2.
  TQMVTable* Outer = S.Doc.Paras().GetItems(2)->AsTable();
  TQMVTable* Inner = Outer->GetRows(0)->Cells(0)->Paras().AddTable(1, 1);
  Inner->TAPX().SetCaption(u"Cap");
  EXPECT_EQ(S.Cmds.FindTable(u"Cap"), Inner);
  // With both captions equal, the enclosing table wins over the one nested in its cell. The
  // comparison is case-sensitive.
  Outer->TAPX().SetCaption(u"Cap");
  EXPECT_EQ(S.Cmds.FindTable(u"Cap"), Outer);
  EXPECT_EQ(S.Cmds.FindTable(u"cap"), nullptr);
}

TEST(DocContentEdit, NotesByParagraph) {
  wordloom::EditScript S;
  S.Run("para abcdef");
  TQMVLogPara* P = S.Doc.Paras().GetParas(0);
  S.Cmds.InsertFootnote(P, 0);  // at the end
  S.Cmds.InsertFootnote(P, 3);  // behind the third character
  const TQMVFootnotesList& L = *S.Doc.FootnotesList();
  ASSERT_EQ(L.Count(), 2);
  // The list follows text order, not insertion order. The note placed behind "abc" sits at 4 and
  // comes first; its mark takes one position, which pushes the note at the end from 7 to 8.
  EXPECT_EQ(L.Items(0)->CharRun()->StartPos(), 4);
  EXPECT_EQ(L.Items(1)->CharRun()->StartPos(), 8);
  EXPECT_NE(S.Cmds.AppendEndnote(), nullptr);
  EXPECT_EQ(S.Doc.EndnotesList()->Count(), 1);
}

TEST(DocContentEdit, PropertyById) {
  wordloom::EditScript S;
  // Position 6 lies inside "two", so without a selection the bold covers that whole word, while
  // the indent applies to the paragraph.
  S.Run("para one two;caret 0.6");
  S.Cmds.ApplyChpxBoolean(qmciBold);  // the word at the caret
  S.Cmds.ApplyPapxFloat(qmpiIndentLeft, 12);
  EXPECT_EQ(DumpOf(S), "0: \"one \" \"two\"{b} left=12.00\ncaret 0.6\n");
}

TEST(DocContentEdit, Watermark) {
  wordloom::EditScript S;
  S.Run("para a");
  EXPECT_EQ(S.Cmds.GetWatermark(), u"");
  S.Cmds.SetWatermark(u"DRAFT");
  S.Cmds.SetWatermark(u"FINAL");  // the same shape takes the new text
  EXPECT_EQ(S.Cmds.GetWatermark(), u"FINAL");
  EXPECT_EQ(S.Doc.Paras().GetParas(0)->Graphics()->Count(), 1);
  wordloom::EditScript T;
  T.Run("table 1 1");
  // The watermark is anchored in the body's first item, which must be a paragraph; a document
  // opening with a table raises an error.
  try {
    T.Cmds.SetWatermark(u"X");
    FAIL();
  } catch (const EQMVError& E) {
    EXPECT_STREQ(E.what(), "Para item is not para");
  }
}

}  // namespace
