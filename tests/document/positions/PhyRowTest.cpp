// Physical rows: length and text across runs, justification extra, lookups
// by position and by point, the rows list of a page.
#include <gtest/gtest.h>

#include "document/positions/QMVPhyRow.h"
#include "tests/document/FakeLayout.h"
#include "tests/document/RunsFixture.h"

using namespace qmv;

namespace {

// Builds character runs on a small document and checks the physical rows that refer to them: first
// single rows set up by hand, then the three rows a fake layout writes, and last the rows list
// that looks them up by height. Positions count from 1 and carry on from run to run. Each test
// gets its own fixture, so edits to rows do not reach the next test.
struct RowsFixture : ::testing::Test {
  wltest::RunsDoc doc;
  TQMVCharRuns runs{&doc.root};
};

TEST_F(RowsFixture, LenAndTextWithinOneRunAndAcrossRuns) {
  TQMVCharRun* a = wltest::AddText(runs, "abcdefghij");
  TQMVCharRun* b = wltest::AddText(runs, "KLM");
  TQMVCharRun* c = wltest::AddText(runs, "nopq");
  TQMVPhyRow r;
  r.SetCR1(a);
  r.SetCR2(a);
  r.SetCRPos1(3);
  // Both ends count within their run and are inclusive, so 3 to 7 is 7 - 3 + 1 = 5 characters.
  // LastPos is one past the end, here 8.
  r.SetCRPos2(7);
  EXPECT_EQ(r.Len(), 5);
  EXPECT_EQ(ToUtf8(r.PlainText()), "cdefg");
  EXPECT_EQ(r.FirstPos(), 3);
  EXPECT_EQ(r.LastPos(), 8);
  r.SetCR2(c);
  r.SetCRPos2(2);
  // The first run gives 10 - 3 + 1 = 8 characters. The row names only its end runs, so the run
  // between them counts in full.
  EXPECT_EQ(r.Len(), 8 + 3 + 2);
  EXPECT_EQ(ToUtf8(r.PlainText()), "cdefghijKLMno");
  EXPECT_EQ(r.LastPos(), c->StartPos() + 2);
  (void)b;
  TQMVPhyRow empty;
  EXPECT_TRUE(empty.Empty());
  EXPECT_EQ(empty.Len(), 0);
  EXPECT_EQ(empty.LastPos(), 0);
}

TEST_F(RowsFixture, NewRowAndAssignKeepPlacement) {
  TQMVPhyRow r;
  EXPECT_EQ(r.Flags(), QMVRowFlag(aprfDirty));
  EXPECT_EQ(r.Col(), -1);
  r.SetY(100);
  r.SetColX(30);
  r.SetXOffset(5);
  TQMVPhyRow s;
  s.SetWidth(77);
  s.SetY(12);
  s.SetColX(4);
  s.SetAscent(9);
  s.SetLogPos1(11);
  s.SetFlags(QMVRowFlag(aprfLast));
  // Measurements, log position and flags are copied, but r keeps its own Y and column X, so X is
  // still 30 + 5.
  r.Assign(s);
  EXPECT_EQ(r.Width(), 77);
  EXPECT_EQ(r.Ascent(), 9);
  EXPECT_EQ(r.LogPos1(), 11);
  EXPECT_EQ(r.Flags(), QMVRowFlag(aprfLast));
  EXPECT_EQ(r.Y(), 100);
  EXPECT_EQ(r.ColX(), 30);
  EXPECT_EQ(r.X(), 35);
  r.SetDescent(3);
  EXPECT_EQ(r.Y1(), 91);
  // The top is 100 - 9 = 91. The bottom lies one past the descent: 100 + 3 + 1 = 104.
  EXPECT_EQ(r.Y2(), 104);
  r.SetIsPageBreak(true);
  EXPECT_TRUE(r.IsPageBreak());
  r.SetIsPageBreak(false);
  EXPECT_FALSE(r.IsPageBreak());
}

TEST_F(RowsFixture, JustificationExtra) {
  struct Case {
    const char* text;
    float width;
    float avail;
    float extra;
  } cases[] = {
      {"ab cd ef", 90, 100, 5},     // two spaces share 10
      {"ab cd ef", 80, 100, 0},     // 20 % free: not justified
      {"abcdef", 90, 100, 0},       // no space
      {"ab cd   ", 90, 100, 10},    // trailing spaces do not count
      {"ab cd ef", 110, 100, -5},   // too wide: negative extra
      {"ab cd ef", 90, 0, 0},       // no width to justify to
  };
  for (const Case& c : cases) {
    TQMVCharRuns rr(&doc.root);
    TQMVCharRun* a = wltest::AddText(rr, c.text);
    TQMVPhyRow r;
    r.SetCR1(a);
    r.SetCR2(a);
    r.SetCRPos1(1);
    r.SetCRPos2(a->Len());
    r.SetWidth(c.width);
    // The free width is divided among the inner spaces: (100 - 90) / 2 = 5. It needs the row's
    // ends and width set first.
    r.CollectBreakChars(c.avail);
    EXPECT_FLOAT_EQ(r.BreakCharExtra(), c.extra) << c.text << " " << c.width;
  }
}

// Rows at 1, 11, 21 over a paragraph of 25 characters (end position 26).
struct LaidOut : RowsFixture {
  wltest::FakeLayout fake;
  TQMVPhyRows rows;
  void SetUp() override {
    wltest::AddText(runs, "0123456789");
    // This run spans two rows: ten letters fill row 1, and row 2 starts inside the run with the
    // last five.
    wltest::AddText(runs, "abcdefghijklmno");
    fake.Layout(runs, rows);
  }
};

TEST_F(LaidOut, FakeLayoutWritesRowsAsLayoutDoes) {
  ASSERT_EQ(rows.Count(), 3);
  EXPECT_EQ(rows.Items(0)->LogPos1(), 1);
  EXPECT_EQ(rows.Items(1)->LogPos1(), 11);
  EXPECT_EQ(rows.Items(2)->LogPos1(), 21);
  EXPECT_EQ(ToUtf8(rows.Items(1)->PlainText()), "abcdefghij");
  EXPECT_EQ(rows.Items(2)->Len(), 5);
  EXPECT_EQ(rows.Items(2)->LogPos1() + rows.Items(2)->Len(), runs.EndOfParaPos());
  EXPECT_TRUE(rows.First()->IsFirst());
  EXPECT_EQ(rows.Last()->Flags() & QMVRowFlag(aprfLast), QMVRowFlag(aprfLast));
  EXPECT_EQ(rows.Width(), 100);
  EXPECT_EQ(rows.Y1(), 0);
}

TEST_F(LaidOut, FindRowByPosition) {
  struct {
    int32_t pos, row;
  } cases[] = {{1, 0}, {10, 0}, {11, 1}, {20, 1}, {21, 2}, {26, 2}, {27, -1}, {0, -1}, {-5, -1}};
  // The end position 26 belongs to the last row although no character stands there; 27 is already
  // outside.
  for (auto c : cases) EXPECT_EQ(rows.FindRow(c.pos), c.row) << c.pos;
  TQMVPhyRows none;
  EXPECT_EQ(none.FindRow(1), -1);
}

TEST_F(LaidOut, FindRowByPointKeepsTheNearest) {
  // Rows: tops 0, 16, 32; bottoms 12, 28, 44; x 0..100 (last row 0..50).
  struct {
    float x, y;
    int32_t row;
  } hits[] = {{5, 0, 0}, {100, 12, 0}, {5, 20, 1}, {50, 44, 2}, {5, 16, 1}};
  for (auto c : hits) {
    double best = 2147483647.0;
    int32_t bestRow = -7;
    EXPECT_EQ(rows.Find(c.x, c.y, best, bestRow), c.row) << c.x << "," << c.y;
    // A hit leaves the nearest-row record alone, even when rows above the hit were missed. The odd
    // start value -7 would reveal a write.
    EXPECT_EQ(bestRow, -7);
  }
  double best = 2147483647.0;
  int32_t bestRow = -1;
  EXPECT_EQ(rows.Find(80, 40, best, bestRow), -1);  // right of the short last row
  // A miss still returns -1, but the nearest row and its distance are left in the reference
  // arguments, so one search can go on over several row sets.
  EXPECT_EQ(bestRow, 2);
  EXPECT_DOUBLE_EQ(best, 4.0);
  // A nearer miss in a later call replaces it, a farther one does not.
  EXPECT_EQ(rows.Find(1000, 200, best, bestRow), -1);
  EXPECT_EQ(bestRow, 2);
  EXPECT_DOUBLE_EQ(best, 4.0);
  EXPECT_EQ(rows.Find(2, 0, 5, 5, best, bestRow), -1);  // empty range records nothing
  EXPECT_EQ(bestRow, 2);
}

TEST_F(LaidOut, EditingTheList) {
  rows.OffsetRows(100);
  EXPECT_EQ(rows.First()->Y(), 108);
  rows.ClearColX(1);
  auto r = std::make_unique<TQMVPhyRow>();
  r->SetWidth(300);
  // The list takes ownership of the new row; r is null afterwards, so reach the row through Items.
  rows.Replace(1, std::move(r));
  EXPECT_EQ(rows.Items(1)->Width(), 300);
  rows.ClearFirstLast();
  EXPECT_FALSE(rows.First()->IsFirst());
  rows.Clear();
  EXPECT_EQ(rows.Count(), 0);
  EXPECT_EQ(rows.Width(), 0);
  EXPECT_EQ(rows.Height(), 0);
  EXPECT_EQ(rows.Y1(), 0);
  EXPECT_THROW(rows.First(), EQMVError);
}

TEST_F(LaidOut, RowsListByHeight) {
  TQMVPhyRowsList list;
  EXPECT_EQ(list.Find(5), -1);
  EXPECT_EQ(list.Height(), 0);
  list.Add(rows);
  struct {
    float y;
    int32_t row;
  } cases[] = {{-3, 0}, {0, 0}, {14, 0}, {16, 1}, {30, 1}, {44, 2}, {500, 2}};
  // Heights outside the rows go to the first or last one, and a gap belongs to the row above: 14
  // lies between bottom 12 and top 16 and gives row 0.
  for (auto c : cases) EXPECT_EQ(list.Find(c.y), c.row) << c.y;
  EXPECT_EQ(list.Find(2, 1, 20), -1);
  // Rows at Y 8 and 40 with ascent 8 and descent 3: (40 - 8) + 11.
  EXPECT_FLOAT_EQ(list.Height(), (40 - 8) + 11);
}

TEST(PhyRowsList, HeightOfTwoRows) {
  TQMVPhyRow a, b;
  a.SetY(20);
  a.SetAscent(10);
  a.SetDescent(4);
  b.SetY(50);
  TQMVPhyRowsList list;
  // The rows live on the stack and are declared before the list, so they outlast its pointers to
  // them.
  list.Add(&a);
  EXPECT_EQ(list.Height(), 14);
  list.Add(&b);
  // The distance between the two Y values, 50 - 20 = 30, plus the first row's 10 + 4.
  EXPECT_EQ(list.Height(), 44);
}

}  // namespace
