// The editor's selection set: cell mode over a table, tag searches and
// bookmark naming that always end, hyperlink groups, text columns and the
// table commands that delete under the caret.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "foundation/QMVErrors.h"
#include "foundation/QMVMarkup.h"
#include "foundation/props/QMVSectionProps.h"
#include "tests/document/TableFixture.h"

namespace {

using namespace qmv;

// "above", a 2 x 4 table with cell texts cCR, "below".
struct TableDoc {
  // Declared before D, which is given its address: members are built in this order and destroyed
  // in reverse, so the error manager outlives the editor.
  TQMVErrorManager Errors;
  TQMVLogDocEditor D{aldtMain, &Errors, nullptr};
  // Nothing resets this pointer when a command removes the table, so Cell and Marks may be used
  // only while the table is in the document.
  TQMVTable* T = nullptr;
  TableDoc() {
    D.AppendPara(u"above");
    // The inner lists are rows, while the digits in a text give the column first: "c10" is column
    // 1 of row 0.
    T = wltest::TextTable(D.Paras(), {{"c00", "c10"}, {"c01", "c11"}, {"c02", "c12"}, {"c03", "c13"}});
    D.AppendPara(u"below");
    D.PlaceCaret(D.Paras().GetParas(0), 1);
  }
  TQMVLogPara* Cell(int C, int R) const { return T->GetCells(C, R)->Paras().First(); }
  TQMVLogPara* Para(int I) const { return D.Paras().GetParas(I); }
  // Selected cells as "CR" pairs, row by row.
  std::string Marks() const {
    std::string S;
    // Each pair is followed by a space, so the expected strings end in one too.
    for (int r = 0; r < T->Count(); ++r)
      for (int c = 0; c < T->GetRows(r)->Count(); ++c)
        if (T->GetCells(c, r)->Selected()) S += std::to_string(c) + std::to_string(r) + " ";
    return S;
  }
};

struct CellCase {
  const char* Name;
  int AnchorCol, AnchorRow;  // -1: "above", -2: "below"
  int CaretCol, CaretRow;
  const char* Marks;
  bool CellMode;
};

TEST(Selections, CellModeMarksTheCoveredCells) {
  const CellCase Cases[] = {
      {"above into row 2", -1, 0, 0, 2, "00 10 01 11 02 12 ", true},
      {"below up into row 2", -2, 0, 1, 2, "02 12 03 13 ", true},
      {"cell rectangle", 0, 1, 1, 2, "01 11 02 12 ", true},
      {"cell rectangle backwards", 1, 2, 0, 1, "01 11 02 12 ", true},
      {"over the whole table", -1, 0, -2, 0, "00 10 01 11 02 12 03 13 ", false},
      {"over the whole table backwards", -2, 0, -1, 0, "00 10 01 11 02 12 03 13 ", false},
  };
  for (const CellCase& K : Cases) {
    SCOPED_TRACE(K.Name);
    TableDoc M;
    // Items are indexed with the table included. It takes index 1, which makes "below" item 2. The
    // row is ignored for -1 and -2.
    auto At = [&](int C, int R) { return C == -1 ? M.Para(0) : C == -2 ? M.Para(2) : M.Cell(C, R); };
    TQMVSelections& S = M.D.Selections();
    M.D.CaretPos().MoveToPos(TQMVLogPos(At(K.AnchorCol, K.AnchorRow), 1));
    // The anchor is dropped where the caret stands, so the caret must be at the starting point
    // first. Update then works out the selection between the anchor and the moved caret.
    S.DropAnchor();
    M.D.CaretPos().MoveToPos(TQMVLogPos(At(K.CaretCol, K.CaretRow), 2));
    S.Update();
    // With one end outside the table, whole rows are marked from the table's near edge to the
    // caret's row. With both ends outside, every cell is marked but cell mode stays off.
    EXPECT_EQ(M.Marks(), K.Marks);
    EXPECT_EQ(S.CellMode(), K.CellMode);
    ASSERT_EQ(S.Count(), 1);
    // The ends come out in reading order even when the caret moved backwards from the anchor.
    EXPECT_TRUE(S.FirstPos().LessEqual(S.LastPos()));
  }
}

TEST(Selections, LeavingTheTableDropsItsMarksAndClearEndsCellMode) {
  TableDoc M;
  TQMVSelections& S = M.D.Selections();
  M.D.CaretPos().MoveToPos(TQMVLogPos(M.Para(0), 1));
  S.DropAnchor();
  M.D.CaretPos().MoveToPos(TQMVLogPos(M.Cell(0, 1), 1));
  S.Update();
  EXPECT_EQ(M.Marks(), "00 10 01 11 ");
  M.D.CaretPos().MoveToPos(TQMVLogPos(M.Para(0), 3));
  // Marks are worked out afresh from the current caret, so going back to "above" removes those set
  // by the update before.
  S.Update();
  EXPECT_EQ(M.Marks(), "");
  S.Clear();
  EXPECT_FALSE(S.CellMode());
  EXPECT_EQ(S.AnchorCell(), nullptr);
  EXPECT_EQ(S.Status(), assNone);
}

struct TagCase {
  const char* Text;
  const char16_t* Start;
  const char16_t* End;
  // The expected texts include the tags themselves.
  std::vector<std::string> Found;
};

TEST(Selections, TagSearchesEndWhateverTheTags) {
  const TagCase Cases[] = {
      {"x[a]y[bb]", u"[", u"]", {"[a]", "[bb]"}},
      {"[a", u"[", u"]", {}},
      {"|a|b|c", u"|", u"|", {"|a|"}},  // equal tags: pairs, never the same place twice
      {"<<a<<b", u"<<", u"<", {"<<a<"}},  // one tag begins with the other
      {"abc", u"", u"]", {}},
  };
  for (const TagCase& K : Cases) {
    SCOPED_TRACE(K.Text);
    TQMVErrorManager Errors;
    TQMVLogDocEditor D(aldtMain, &Errors, nullptr);
    D.AppendPara(U8(K.Text));
    // The search resumes behind the closing tag. In "|a|b|c" the first pair uses up two bars and
    // the third finds no partner; in "<<a<<b" only "<b" is left, which holds no opening tag.
    D.Selections().SelectBetweenTags(K.Start, K.End);
    std::vector<std::string> Got;
    for (int I = 0; I < D.Selections().Count(); ++I) Got.push_back(ToUtf8(D.Selections().Items(I)->GetPlainText()));
    EXPECT_EQ(Got, K.Found);
  }
}

TEST(Selections, BookmarksFromTagsTakeFreeNames) {
  TQMVErrorManager Errors;
  TQMVLogDocEditor D(aldtMain, &Errors, nullptr);
  D.AppendPara(u"[a] and [a]");
  // A name is the prefix plus the text between the tags, so both places ask for "Pa" and the
  // second becomes "Pa2". The selections used for the search are gone afterwards.
  D.Selections().MakeBookmarksFromTags(u"[", u"]", u"P");
  ASSERT_NE(D.Bookmarks()->Find(u"Pa"), nullptr);
  ASSERT_NE(D.Bookmarks()->Find(u"Pa2"), nullptr);
  EXPECT_EQ(D.Selections().Count(), 0);

  // Base and first numbered name taken: the naming goes on to a free one.
  TQMVLogDocEditor E(aldtMain, &Errors, nullptr);
  TQMVLogPara* P = E.AppendPara(u"x [b] y");
  ASSERT_NE(P->InsertBookmark(1, u"Pb"), nullptr);
  ASSERT_NE(P->InsertBookmark(1, u"Pb1"), nullptr);
  E.Selections().MakeBookmarksFromTags(u"[", u"]", u"P");
  EXPECT_NE(E.Bookmarks()->Find(u"Pb2"), nullptr);
}

TEST(Selections, FindHyperlinksGroupsTheRunsOfOneLink) {
  TQMVErrorManager Errors;
  TQMVLogDocEditor D(aldtMain, &Errors, nullptr);
  TQMVLogPara* P = D.AppendPara(u"x ");
  P->AppendHyperlink(u"http://a.example/", u"first");
  P->InsertText(u" ", QMVEndOfPara);
  P->AppendHyperlink(u"http://b.example/", u"second");
  D.Selections().FindHyperlinks(u"http://b.example/");
  ASSERT_EQ(D.Selections().Count(), 1);
  EXPECT_EQ(D.Selections().First()->GetPlainText(), u"second");
  // Clearing first makes the count of 2 below come from the second search alone. An empty address
  // matches both links.
  D.Selections().Clear();
  D.Selections().FindHyperlinks(u"");
  EXPECT_EQ(D.Selections().Count(), 2);
}

TEST(Selections, TextColumns) {
  TQMVErrorManager Errors;
  TQMVLogDocEditor D(aldtMain, &Errors, nullptr);
  TQMVLogPara* P = D.AppendPara(u"one");
  D.AppendPara(u"two");
  D.PlaceCaret(P, 1);
  TQMVSelections& S = D.Selections();
  EXPECT_EQ(S.Columns(), 1);  // no section properties yet
  S.SetColumns(3);
  EXPECT_EQ(S.Columns(), 3);
  S.SetColumns(1000);
  // Larger requests are cut down to the maximum.
  EXPECT_EQ(S.Columns(), QMVMaxTextColumns);
  S.SetColumns(0);  // taken as 1: the columns go
  EXPECT_EQ(S.Columns(), 0);
  S.Add(P, 1, P, 2);
  // With a text range selected the count reads -1 instead of a number of columns.
  EXPECT_EQ(S.Columns(), -1);
}

TEST(Selections, DeletingColumnsAndRowsKeepsTheCaretInTheDocument) {
  {
    TableDoc M;
    M.D.CaretPos().MoveToPos(TQMVLogPos(M.Cell(1, 2), 1));  // last cell of its row
    M.D.Selections().TableDeleteCol(false);
    // The caret's own column was deleted, so the caret moves to the left neighbour in the same
    // row.
    EXPECT_EQ(M.D.CaretPos().Para(), M.Cell(0, 2));
    EXPECT_EQ(M.T->GetRows(0)->Count(), 1);
    // The last column: the table goes and the caret stays in the document.
    M.D.Selections().TableDeleteCol(false);
    EXPECT_EQ(M.D.Paras().Count(), 2);
    ASSERT_NE(M.D.CaretPos().Para(), nullptr);
    // The caret's paragraph must belong to the body's list, not to a cell of the removed table.
    // The assertion before it ends the test on a null paragraph, which would otherwise be
    // dereferenced here.
    EXPECT_EQ(M.D.CaretPos().Para()->Paras(), &M.D.Paras());
  }
  {
    TableDoc M;
    TQMVSelections& S = M.D.Selections();
    M.D.CaretPos().MoveToPos(TQMVLogPos(M.Cell(0, 0), 1));
    S.DropAnchor();
    M.D.CaretPos().MoveToPos(TQMVLogPos(M.Cell(0, 3), 1));
    // Anchor in row 0 and caret in row 3 cover all four rows, so deleting the selected rows leaves
    // nothing of the table.
    S.Update();
    S.TableDeleteRow();  // every row: the table goes
    EXPECT_EQ(M.D.Paras().Count(), 2);
    ASSERT_NE(M.D.CaretPos().Para(), nullptr);
    EXPECT_EQ(M.D.CaretPos().Para()->Paras(), &M.D.Paras());
    EXPECT_EQ(S.Count(), 0);
  }
  {
    TableDoc M;
    M.D.CaretPos().MoveToPos(TQMVLogPos(M.Cell(1, 1), 1));
    M.D.Selections().TableInsertCol(false);
    EXPECT_EQ(M.T->GetRows(0)->Count(), 3);
    // With false the new column goes to the right of the caret's column 1, at index 2, and its
    // four cells end up selected.
    EXPECT_EQ(M.Marks(), "20 21 22 23 ");
  }
}

}  // namespace
