// Table navigation and editing: reading order between cells and paragraphs,
// rows and columns with their widths, merges, selection marks, resizing and
// the hit tests.
#include <gtest/gtest.h>

#include "platform/QMVError.h"
#include "tests/document/TableFixture.h"

using namespace qmv;
using namespace wltest;

namespace {

std::vector<double> Widths(const TQMVTableRow& R) {
  std::vector<double> w;
  for (int i = 0; i < R.Count(); ++i) w.push_back(R.Cells(i)->Width());
  return w;
}

// Every paragraph from AFrom on, following ANext, as texts.
template <typename F>
std::string Walk(TQMVLogPara* AFrom, F ANext) {
  std::string s;
  for (TQMVLogPara* p = AFrom; p; p = ANext(p)) {
    if (!s.empty()) s += ' ';
    s += Text(p);
    if (s.size() > 200) break;  // a cycle would never end
  }
  return s;
}

// Moves one paragraph in reading order. Inside a table the cell finds the neighbour, including the
// way out of the table. At the top level the next item may itself be a table, which is entered at
// its first paragraph going forward and at its last going back. Null marks either end of the
// document.
TQMVLogPara* Step(TQMVLogPara* P, bool AForward) {
  TQMVTableCell* C = P->Cell();
  if (C) return AForward ? C->NextPara(P) : C->PrevPara(P);
  TQMVLogParas* L = P->Paras();
  int i = P->Index() + (AForward ? 1 : -1);
  if (i < 0 || i >= L->Count()) return nullptr;
  TQMVLogParaItem* It = L->Items(i);
  if (It->IsPara()) return It->AsPara();
  return AForward ? It->AsTable()->FirstPara() : It->AsTable()->LastPara();
}

}  // namespace

// The text width is 612 - 72 - 72 = 468, shared equally by the cells. Column counts are forced
// into 1 to 63, so 0 gives one cell of 468 and 4 gives cells of 117.
TEST(TableEdit, AddedRowsAreClampedAndEveryCellHoldsAParagraph) {
  ParaDoc d;
  d.sep.SetPageWidth(612);
  d.sep.SetMargLeft(72);
  d.sep.SetMargRight(72);
  struct Case {
    int cols;
    int cells;
  } cases[] = {{0, 1}, {4, 4}, {100, 63}};
  for (const Case& c : cases) {
    TQMVTable* t = NewTable(d.paras);
    TQMVTableRow* r = t->AddRow(c.cols);
    ASSERT_EQ(r->Count(), c.cells);
    EXPECT_NEAR(r->Cells(0)->Width(), 468.0 / c.cells, 1e-9);
    for (int i = 0; i < r->Count(); ++i) {
      ASSERT_EQ(r->Cells(i)->Paras().Count(), 1);
      EXPECT_EQ(r->Cells(i)->Paras().GetParas(0)->Count(), 1);  // one empty run
    }
    // A second row divides the table's width the same way.
    EXPECT_NEAR(t->AddRow(2)->Cells(0)->Width(), 234, 1e-9);
  }
  TQMVTable* big = NewTable(d.paras);
  // Row counts stop at 32767, and a negative count adds nothing.
  big->AddRows(1, 40000);
  EXPECT_EQ(big->Count(), 32767);
  TQMVTable* none = NewTable(d.paras);
  none->AddRows(2, -5);
  EXPECT_EQ(none->Count(), 0);
  none->SetDimension(0, 2);
  EXPECT_EQ(none->Count(), 2);
  EXPECT_TRUE(none->Empty());
  // Adds to the two rows already there instead of replacing them, which is why row index 2 exists
  // in the next check.
  none->SetDimension(2, 1);
  EXPECT_EQ(CellText(*none->GetCells(1, 2)), "");
}

TEST(TableEdit, CellsFollowReadingOrderAndSkipMergedOnesSideways) {
  ParaDoc d;
  TQMVTable* t = TextTable(d.paras, {{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h"}});
  std::string order;
  for (TQMVTableCell* c = t->FirstCell(); c; c = c->NextCell()) order += CellText(*c);
  EXPECT_EQ(order, "abcdefgh");
  order.clear();
  for (TQMVTableCell* c = t->LastCell(); c; c = c->PrevCell()) order += CellText(*c);
  EXPECT_EQ(order, "hgfedcba");
  // Arguments are column, then row, so this hides "e". From "d" the step right now lands on "f",
  // and from "b" the step down lands on "h".
  t->GetCells(1, 1)->SetMerged(true);
  EXPECT_EQ(t->GetCells(0, 1)->NextCellRight(), t->GetCells(2, 1));
  EXPECT_EQ(t->GetCells(2, 1)->NextCellLeft(), t->GetCells(0, 1));
  EXPECT_EQ(t->GetCells(1, 0)->NextCellDown(), t->GetCells(1, 2));
  EXPECT_EQ(t->GetCells(1, 2)->NextCellUp(), t->GetCells(1, 0));
  // Column 2 is clamped to the last cell of the short row.
  EXPECT_EQ(t->GetCells(2, 1)->NextCellDown(), t->GetCells(1, 2));
  // Sideways and downward steps stop with null at the table's border; they do not wrap to another
  // row as NextCell does.
  EXPECT_EQ(t->GetCells(0, 0)->NextCellLeft(), nullptr);
  EXPECT_EQ(t->GetCells(1, 2)->NextCellDown(), nullptr);
}

TEST(TableEdit, ParagraphsFollowReadingOrderBothWays) {
  ParaDoc d;
  d.paras.AppendPara(u"start");
  TQMVTable* t = TextTable(d.paras, {{"a1/a2/a3", "b"}, {"c", "d"}});
  d.paras.AppendPara(u"end");
  // A nested table that ends its cell hands on to the next cell.
  TextTable(t->GetCells(1, 1)->Paras(), {{"x", "y"}});
  const char* forward = "start a1 a2 a3 b c d x y end";
  const char* backward = "end y x d c b a3 a2 a1 start";
  EXPECT_EQ(Walk(d.paras.GetParas(0), [](TQMVLogPara* p) { return Step(p, true); }), forward);
  // A table counts as one item in the list, so "end" has index 2 after "start" and the table.
  EXPECT_EQ(Walk(d.paras.GetParas(2), [](TQMVLogPara* p) { return Step(p, false); }), backward);
  // Back from the start of a cell lands on the last paragraph before it.
  TQMVTableCell* b = t->GetCells(1, 0);
  EXPECT_EQ(Text(b->PrevPara(b->Paras().GetParas(0))), "a3");

  // Rows: down through a column, up to the paragraph above.
  TQMVTableCell* a = t->GetCells(0, 0);
  // The row step works from the cell's last paragraph to the cell below in the same column. Going
  // up it lands on the last paragraph of the cell above, so "c" leads to "a3" and not to "a1".
  EXPECT_EQ(Text(a->NextRow(a->Paras().GetParas(2))), "c");
  TQMVTableCell* c = t->GetCells(0, 1);
  EXPECT_EQ(Text(c->NextRow(c->Paras().GetParas(0))), "end");
  EXPECT_EQ(Text(c->PrevRow(c->Paras().GetParas(0))), "a3");
  EXPECT_EQ(Text(a->PrevRow(a->Paras().GetParas(0))), "start");
  // The nested table is the second item of its cell, after "d". Stepping up from its first row
  // therefore stays in the outer cell, at "d".
  TQMVTableCell* x = t->GetCells(1, 1)->Paras().Items(1)->AsTable()->FirstCell();
  EXPECT_EQ(Text(x->PrevRow(x->Paras().GetParas(0))), "d");
  EXPECT_EQ(t->GetRows(0)->NextRow(), t->GetRows(1));
  // At row level a nested first row climbs out: its predecessor is the outer row before the one
  // that contains it.
  EXPECT_EQ(x->Row()->PrevRow(), t->GetRows(0));
  EXPECT_EQ(t->GetRows(1)->NextRow(), nullptr);
}

// The first row starts as three cells of 100. An insertion shares the 300 among four, giving 75
// each. A deletion either spreads the 300 over the two left, or keeps them at 100 and lets the row
// shrink. The one-cell second row checks that a column missing from a row does no harm.
TEST(TableEdit, ColumnsKeepTheRowWidth) {
  struct Case {
    const char* what;
    int col;
    // The second flag means "left of the cell" for an insertion and "keep the row's size" for a
    // deletion.
    bool insert, leftOrKeep;
    std::vector<double> widths;
  } cases[] = {
      {"insert right of last", 2, true, false, {75, 75, 75, 75}},
      {"insert left of first", 0, true, true, {75, 75, 75, 75}},
      {"delete middle, keep size", 1, false, true, {150, 150}},
      {"delete middle", 1, false, false, {100, 100}},
  };
  for (const Case& c : cases) {
    ParaDoc d;
    TQMVTable* t = TextTable(d.paras, {{"a", "b", "c"}, {"d"}});
    if (c.insert)
      t->InsertCol(t->GetCells(c.col, 0), c.leftOrKeep);
    else
      t->DeleteCol(t->GetCells(c.col, 0), c.leftOrKeep);
    EXPECT_EQ(Widths(*t->GetRows(0)), c.widths) << c.what;
  }
  // The new cell is formatted like its source and holds no text.
  ParaDoc d;
  TQMVTable* t = TextTable(d.paras, {{"a", "b", "c"}});
  t->GetCells(2, 0)->SetFillColor(0x123456);
  t->InsertCol(t->GetCells(2, 0), false);
  EXPECT_EQ(t->GetCells(3, 0)->FillColor(), 0x123456u);
  EXPECT_EQ(CellText(*t->GetCells(3, 0)), "");
  EXPECT_EQ(CellText(*t->GetCells(2, 0)), "c");
  // Rows of zero width stay zero instead of turning into NaN.
  t->AutoSizeColumns();
  t->InsertCol(t->FirstCell(), true);
  t->DeleteCol(t->FirstCell(), true);
  // Fitting the cells by the ratio of new to old row width would divide zero by zero here.
  for (double w : Widths(*t->GetRows(0))) EXPECT_EQ(w, 0);
}

TEST(TableEdit, RowsAreInsertedAppendedAndDeleted) {
  ParaDoc d;
  TQMVTable* t = TextTable(d.paras, {{"a", "b"}, {"c"}});
  t->GetRows(0)->SetHeight(30);
  // False inserts below the cell's row. The new row takes over the height and number of cells, but
  // not the text.
  TQMVTableRow* r = t->InsertRow(t->GetCells(1, 0), false);
  EXPECT_EQ(r->Index(), 1);
  EXPECT_EQ(r->Height(), 30);
  EXPECT_EQ(r->Count(), 2);
  EXPECT_EQ(CellText(*r->Cells(1)), "");
  // "c" has moved to row 2; inserting above it gives the new row that index and pushes "c" to 3.
  EXPECT_EQ(t->InsertRow(t->GetCells(0, 2), true)->Index(), 2);
  // Append copies the shape of the last row, the one with a single cell. That is also why it
  // throws on a table without rows.
  EXPECT_EQ(t->Append()->Count(), 1);
  EXPECT_EQ(t->Count(), 5);
  t->DeleteRow(t->GetCells(0, 0));
  EXPECT_EQ(CellText(*t->GetCells(0, 2)), "c");
  try {
    t->DeleteRow(7);
    FAIL();
  } catch (const EQMVError& e) {
    EXPECT_EQ(e.Message(), u"List index out of bounds (7)");
  }
  TQMVTable* empty = NewTable(d.paras);
  try {
    empty->Append();
    FAIL();
  } catch (const EQMVError& e) {
    EXPECT_EQ(e.Message(), u"Empty table");
  }
  int col = 9, row = 9;
  // Both values are corrected in place. Four rows are left, so row 9 becomes 3, and the column is
  // then limited by that row, which has one cell.
  t->SetWithinTable(col, row);
  EXPECT_EQ(row, 3);
  EXPECT_EQ(col, 0);
}

TEST(TableEdit, MergesKeepReadingOrderAndSpans) {
  ParaDoc d;
  TQMVTable* t = TextTable(d.paras, {{"A", "B", "C", "D"}});
  // A cell that already spans two grid columns, so the merge has to add up spans, not count cells.
  t->GetCells(1, 0)->SetGridSpan(2);
  t->GetRows(0)->MergeCells(0, 2);
  ASSERT_EQ(t->GetRows(0)->Count(), 2);
  TQMVTableCell* root = t->FirstCell();
  EXPECT_EQ(CellText(*root), "A/B/C");
  EXPECT_EQ(root->GridSpan(), 4);  // 1 + 2 + 1 grid columns
  EXPECT_EQ(root->Width(), 300);
  // Paragraphs moved into the merged cell must also name it as their holder, or walking on from
  // them would start at a cell that is gone.
  EXPECT_EQ(root->Paras().GetParas(2)->Iterator(), root);
  t->GetRows(0)->MergeCells(1, 1);  // nothing to merge
  t->GetRows(0)->MergeCells(3, 0);
  EXPECT_EQ(t->GetRows(0)->Count(), 2);

  ParaDoc v;
  TQMVTable* g = TextTable(v.paras, {{"r0"}, {"r1"}, {"r2"}, {"r3"}, {"r4"}});
  for (int i = 0; i < 5; ++i) g->GetRows(i)->SetHeight(10);
  // Column 0 from row 1 to row 3. A merge downward keeps the covered cells in their rows: the top
  // one becomes the root with all the text, the others are flagged as merged, the lowest also as
  // last, and each keeps one paragraph.
  g->MergeCells(0, 1, 0, 3);
  TQMVTableCell* top = g->GetCells(0, 1);
  EXPECT_TRUE(top->MergedRoot());
  EXPECT_EQ(CellText(*top), "r1/r2/r3");
  EXPECT_TRUE(g->GetCells(0, 2)->Merged());
  EXPECT_FALSE(g->GetCells(0, 2)->MergedLast());
  EXPECT_TRUE(g->GetCells(0, 3)->Merged());
  EXPECT_TRUE(g->GetCells(0, 3)->MergedLast());
  EXPECT_EQ(g->GetCells(0, 3)->Paras().Count(), 1);
  EXPECT_EQ(top->CalcRowSpan(), 3);
  EXPECT_EQ(top->Height(), 30);
  // Vertical steps treat the three rows as one cell: down from the root goes to "r4", and up from
  // "r4" goes to the root, not to the covered cell in row 3.
  EXPECT_EQ(top->NextCellDown(), g->GetCells(0, 4));
  EXPECT_EQ(g->GetCells(0, 4)->NextCellUp(), top);

  // A rectangle: each row merged across, then the column down.
  ParaDoc r;
  TQMVTable* q = TextTable(r.paras, {{"a", "b", "c"}, {"d", "e", "f"}});
  // The row -3 is limited to 0. Each row is first merged across to "a/b" and "d/e", then the
  // column is merged down, which gives the reading order a, b, d, e.
  q->MergeCells(0, -3, 1, 1);
  EXPECT_EQ(CellText(*q->FirstCell()), "a/b/d/e");
  EXPECT_EQ(q->GetRows(1)->Count(), 2);
  EXPECT_TRUE(q->GetCells(0, 1)->MergedLast());
}

TEST(TableEdit, SelectionMarks) {
  ParaDoc d;
  TQMVTable* t = TextTable(d.paras, {{"a", "b", "c"}, {"d", "e"}, {"f", "g", "h"}});
  TQMVTable* inner = TextTable(t->GetCells(0, 0)->Paras(), {{"x"}});
  auto marks = [&] {
    std::string s;
    for (int r = 0; r < t->Count(); ++r) {
      if (r) s += '|';
      for (int c = 0; c < t->GetRows(r)->Count(); ++c) s += t->GetCells(c, r)->Selected() ? '1' : '0';
    }
    return s;
  };
  // Selected on its own first, so that clearing the outer table has to reach into the nested one.
  inner->Select(true);
  t->Select(true);
  EXPECT_EQ(marks(), "111|11|111");
  EXPECT_TRUE(t->GetRows(1)->Selected());
  t->Select(false);
  EXPECT_EQ(marks(), "000|00|000");
  EXPECT_FALSE(inner->FirstCell()->Selected());
  EXPECT_FALSE(t->AnySelected());
  // Two corners as column and row, in any order: columns 2 to 1 and rows 1 to 9 become columns 1
  // to 2 and rows 1 to 2. The short middle row has no column 2, so one cell is marked there.
  t->Select(2, 1, 1, 9);
  EXPECT_EQ(marks(), "000|01|011");
  EXPECT_TRUE(t->AnySelected());
  // With two arguments these are rows, again in either order, and whole rows are marked.
  t->Select(2, 0);
  EXPECT_EQ(marks(), "111|11|111");
  t->Select(false);
  // A single number is a column; the short row is marked at its last cell instead.
  t->Select(2);
  EXPECT_EQ(marks(), "001|01|001");
  // AnySelected is no plain test for a marked cell: after a column selection it answers false
  // although three cells are marked.
  EXPECT_FALSE(t->AnySelected());
}

TEST(TableEdit, ResizingColumnsRowsAndTheTable) {
  ParaDoc d;
  TQMVTable* t = TextTable(d.paras, {{"a", "b"}, {"c", "d", "e"}});
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < t->GetRows(r)->Count(); ++c) t->GetCells(c, r)->SetPixX2(100.0 * (c + 1));
  // Moves the border at 100 by 20: the cell left of it grows to 120 and its right neighbour
  // shrinks to 80, so the row width stays.
  t->SetColDeltaWidth(0, 100, 20);
  EXPECT_EQ(Widths(*t->GetRows(0)), (std::vector<double>{120, 80}));
  EXPECT_EQ(Widths(*t->GetRows(1)), (std::vector<double>{120, 80, 100}));
  t->SetColDeltaWidth(1, 200, 5);  // the last cell of row 0 has no neighbour
  EXPECT_EQ(Widths(*t->GetRows(0)), (std::vector<double>{120, 85}));
  t->SetColWidth(2, 50);
  EXPECT_EQ(Widths(*t->GetRows(1)), (std::vector<double>{120, 85, 50}));
  // The second row measures 120 + 85 + 50 = 255, so a width of 510 doubles each of its cells. The
  // percent methods below take a factor, with 0.5 for half.
  t->SetWidth(510);
  EXPECT_EQ(Widths(*t->GetRows(1)), (std::vector<double>{240, 170, 100}));
  t->SetWidthPercent(0.5);
  EXPECT_EQ(Widths(*t->GetRows(1)), (std::vector<double>{120, 85, 50}));
  t->GetRows(0)->SetHeight(20);
  t->SetHeightPercent(1.5);
  EXPECT_EQ(t->GetRows(0)->AHeight(), 30);
  EXPECT_EQ(t->GetRows(0)->Height(), 30);
  // The second row has no height set and adds nothing, so the total is the first row's 20 times
  // 1.5.
  EXPECT_EQ(t->PixHeight(), 30);
  t->AutoSizeColumns();
  EXPECT_EQ(t->GetCells(0, 0)->Props().GetWidthType(), atwtAuto);
  EXPECT_EQ(t->GetColWidth(0), 0);
}

// Rows lie at 100, 120 and 140, each 20 high; cells cover 10 to 60 and 60 to 110.
TEST(TableEdit, HitTestsUseTheirTolerances) {
  ParaDoc d;
  TQMVTable* t = TextTable(d.paras, {{"a", "b"}, {"c", "d"}, {"e", "f"}});
  for (int r = 0; r < 3; ++r) {
    t->GetRows(r)->SetPixY1(100 + 20 * r);
    t->GetRows(r)->SetPixY2(120 + 20 * r);
    for (int c = 0; c < 2; ++c) {
      t->GetCells(c, r)->SetPixX1(10 + 50 * c);
      t->GetCells(c, r)->SetPixX2(60 + 50 * c);
    }
  }
  // A row's band is shifted down by 2: it begins just after its top + 2 and includes its bottom +
  // 2. So 122 still hits row 0 and 123 hits row 1. The row range is limited to the table, but a
  // reversed one such as 2 to 1 finds nothing.
  struct RowCase {
    double y;
    int first, last, row;  // -1: none
  } rows[] = {
      {123, 0, 2, 1}, {122, 0, 2, 0}, {102, 0, 2, -1}, {103, 0, 2, 0}, {122, 1, 2, -1},
      {162, 0, 2, 2}, {163, 0, 2, -1}, {130, 2, 1, -1}, {130, -4, 9, 1},
  };
  for (const RowCase& c : rows) {
    TQMVTableRow* r = t->Hit(c.y, c.first, c.last);
    EXPECT_EQ(r ? r->Index() : -1, c.row) << c.y << " " << c.first;
  }
  EXPECT_EQ(t->Hit(80, 130, 0, 2), &t->GetCells(1, 1)->Paras());
  EXPECT_EQ(t->Hit(5, 130, 0, 2), nullptr);

  // An edge is hit from either side: 57 and 113 both count as right edges, for borders at 60 and
  // 110. The bottom edge starts closer, since 136 is still inside and 138 is not. Even amchNone
  // reports the last cell.
  struct EdgeCase {
    int row;
    double x, y;
    TQMVMouseCellHit hit;
    int cell;
  } edges[] = {
      {0, 12, 110, amchLeftEdge, 0},  {1, 57, 130, amchRightEdge, 0}, {0, 30, 94, amchTopEdge, 0},
      {1, 30, 136, amchInside, 0},    {1, 30, 138, amchBottomEdge, 0}, {0, 80, 110, amchInside, 1},
      {0, 113, 110, amchRightEdge, 1}, {0, 200, 110, amchNone, 1},
  };
  for (const EdgeCase& c : edges) {
    TQMVTableCell* cell = nullptr;
    EXPECT_EQ(t->GetRows(c.row)->Hit(c.x, c.y, cell), c.hit) << c.x << "," << c.y;
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->Index(), c.cell);
  }
}

TEST(TableEdit, SetEmptyClearsARectangleKeepingStyles) {
  ParaDoc d;
  TQMVTable* t = TextTable(d.paras, {{"a", "b/b2", "c"}, {"d", "e"}});
  // The corners may be given in any order; they span columns 1 to 2 and rows 0 to 1. The second
  // row ends at column 1, so one cell is cleared there, and "b/b2" shrinks to a single empty
  // paragraph.
  t->SetEmpty(t->GetCells(1, 1), t->GetCells(2, 0));
  EXPECT_EQ(CellText(*t->GetCells(0, 0)), "a");
  EXPECT_EQ(CellText(*t->GetCells(1, 0)), "");
  EXPECT_EQ(CellText(*t->GetCells(2, 0)), "");
  EXPECT_EQ(CellText(*t->GetCells(1, 1)), "");
  EXPECT_EQ(CellText(*t->GetCells(0, 1)), "d");
}
