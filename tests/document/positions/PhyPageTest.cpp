// Pages over paragraphs laid out by the fake layout: extra heights, closing a
// page, the five lookups, positions and points, split table rows, columns and
// floating objects.
#include <gtest/gtest.h>

#include "document/positions/QMVPhyPage.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/props/QMVSectionProps.h"
#include "tests/document/FakeLayout.h"
#include "tests/document/TableFixture.h"

using namespace qmv;

namespace {

// A value of -1 means not set. Index 0 is the first page and takes the first-page height, odd
// indexes are even pages, and the default fills in where the special value is unset; if that is
// unset too, the height is 0. The extra is header plus footer plus the raw footnote height of 20:
// 5 + 7 + 20 = 32 for index 1.
TEST(PhyPage, ExtraHeightsByPageIndex) {
  TQMVPhyPages pages(nullptr, aldtMain);
  struct {
    int32_t index;
    double defH, firstH, evenH, defF, evenF;
    double header, footer, extra;
  } cases[] = {
      {0, 30, 12, -1, -1, -1, 12, 0, 12 + 0 + 20},
      {1, -1, -1, 5, -1, 7, 5, 7, 5 + 7 + 20},
      {2, -1, 12, 5, 9, 7, 0, 9, 9 + 20},  // neither first nor even: the defaults
      {3, 4, -1, -1, -1, -1, 4, 0, 24},    // odd index without even value: the default
  };
  for (const auto& c : cases) {
    TQMVPhyPage p(&pages, nullptr);
    p.SetIndex(c.index);
    p.DefHdrExHeight = c.defH;
    p.FirstHdrExHeight = c.firstH;
    p.EvenHdrExHeight = c.evenH;
    p.DefFtrExHeight = c.defF;
    p.EvenFtrExHeight = c.evenF;
    EXPECT_EQ(p.HeaderExHeight(), c.header) << c.index;
    EXPECT_EQ(p.FooterExHeight(), c.footer) << c.index;
    EXPECT_EQ(p.PageExtra(), c.extra) << c.index;
  }
  TQMVPhyPage p(&pages, nullptr);
  p.AbsCY1 = 40;
  p.AbsCY2 = 700;
  // The raw 20 is still taken off the bottom edge, 700 - 20 = 680, even though the reported height
  // is 0. Once the raw height is 0, the footnote top falls back to AbsCY1.
  EXPECT_EQ(p.FNotesHeight(), 0);  // no footnotes, though the raw height is 20
  EXPECT_EQ(p.AbsDocCY2(), 680);
  EXPECT_EQ(p.AbsFNotesCY1(), 680);
  p.SetFNotesHeight(0);
  EXPECT_EQ(p.AbsFNotesCY1(), 40);
  EXPECT_EQ(p.PageHeight(40, 700), 660);
}

// Paragraph a (rows at 1, 11, 21; end 26) and b (one row; end 6) on two
// pages: a's first two rows on page 0, its third row and b on page 1.
struct TwoPages : ::testing::Test {
  wltest::ParaDoc doc;
  wltest::FakeLayout fake;
  TQMVPhyPages pages{&doc.sep, aldtMain};
  TQMVLogPara *a, *b;
  // The paragraphs are laid out first because the pages take their row objects. Each page then
  // goes through BeginPage, its rows and edges, and EndPage, whose row argument fixes the page's
  // last position.
  void SetUp() override {
    a = doc.paras.AppendPara(u"0123456789abcdefghijklmno");
    b = doc.paras.AppendPara(u"short");
    fake.Layout(a->Runs(), a->Rows(), a);
    fake.Layout(b->Runs(), b->Rows(), b);
    pages.BeginPages(600, false);
    TQMVPhyPage* p0 = pages.BeginPage(&doc.sep, a);
    p0->Rows().Add(a->Rows().Items(0));
    p0->Rows().Add(a->Rows().Items(1));
    p0->AbsX1 = 0, p0->AbsX2 = 600, p0->AbsY1 = 0, p0->AbsY2 = 29;
    pages.EndPage(a, a->Rows().Items(1));
    TQMVPhyPage* p1 = pages.BeginPage(&doc.sep, a);
    // BeginPage is told only the paragraph, and this one continues from the previous page, so the
    // row and first character have to be set by hand. Row 2 starts at 21, directly after the 20
    // that closes page 0.
    p1->FirstPos().AssignRow(a, 2, 21);  // layout puts the page's start on row 2
    p1->Rows().Add(a->Rows().Items(2));
    p1->Rows().Add(b->Rows());
    p1->AbsX1 = 0, p1->AbsX2 = 600, p1->AbsY1 = 30, p1->AbsY2 = 60;
    pages.EndPage(b, b->Rows().Items(0));
  }
};

TEST_F(TwoPages, EveryPositionLiesOnExactlyOnePage) {
  EXPECT_EQ(pages.Items(0)->LastPos().CharPos(), 20);  // row 1's last character
  EXPECT_EQ(pages.Items(1)->LastPos().CharPos(), 6);   // b ends on the page
  EXPECT_EQ(pages.Items(1)->Index(), 1);
  struct {
    TQMVLogPara* para;
    int32_t from, to, page;
  } spans[] = {{a, 1, 20, 0}, {a, 21, 26, 1}, {b, 1, 6, 1}};
  // Walks over all characters and end positions of both paragraphs with two overloads, one given a
  // logical and one a physical position. They must agree, above all at the page boundary between
  // 20 and 21 inside a.
  for (const auto& s : spans)
    for (int32_t cp = s.from; cp <= s.to; ++cp) {
      TQMVPhyPage* byPos = pages.FindPage(TQMVLogPos(s.para, cp));
      TQMVPhyPage* byRow = pages.FindPage(TQMVLogPhyPosition(s.para, cp));
      ASSERT_TRUE(byPos && byRow) << cp;
      EXPECT_EQ(byPos->Index(), s.page) << cp;
      EXPECT_EQ(byRow->Index(), s.page) << cp;
    }
  EXPECT_EQ(pages.FindPage(TQMVLogPos()), nullptr);
}

TEST_F(TwoPages, LookupsByParagraphAndPoint) {
  EXPECT_EQ(pages.FindPage(b), pages.Items(1));
  TQMVLogPara* c = doc.paras.AppendPara(u"later");  // beyond the pages: the page probed last
  EXPECT_EQ(pages.FindPage(c), pages.Items(1));
  EXPECT_EQ(pages.FindPage(5.0), pages.Items(0));  // inside row 0
  EXPECT_EQ(pages.FindPage(35.0), pages.Items(1));
  // A lookup by height alone throws when no page matches, whereas the lookup by x and y below
  // returns null. Callers have to handle the two differently.
  try {
    pages.FindPage(500.0);
    FAIL();
  } catch (const EQMVError& e) {
    EXPECT_STREQ(e.what(), "Can not find caret page");
  }
  EXPECT_EQ(pages.FindPage(10.0, 40.0), pages.Items(1));
  EXPECT_EQ(pages.FindPage(-1.0, 40.0), nullptr);  // left of the first page
  EXPECT_EQ(pages.FindPage(10.0, 70.0), nullptr);
  // With no pages at all, the paragraph and point lookups return null.
  TQMVPhyPages none(nullptr, aldtMain);
  EXPECT_EQ(none.FindPage(a), nullptr);
  EXPECT_EQ(none.FindPage(1.0, 1.0), nullptr);
}

TEST_F(TwoPages, PositionsAndPoints) {
  TQMVPhyPage* p1 = pages.Items(1);
  // Preset to values no hit would give here, so the check on x shows that a failed call leaves the
  // output alone.
  double x = -1, y = -1;
  EXPECT_FALSE(pages.Items(0)->LogPosToXY(TQMVLogPos(b, 2), x, y));
  EXPECT_EQ(x, -1);
  ASSERT_TRUE(p1->LogPosToXY(TQMVLogPos(b, 2), x, y));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, b->Rows().Items(0)->Y());
  TQMVLogPhyPosition pos;
  ASSERT_TRUE(p1->XYToLogPos(30, b->Rows().Items(0)->Y(), pos));
  EXPECT_EQ(pos.Para(), b);
  EXPECT_EQ(pos.CharPos(), 1);  // the row's start; the column is the engine's
  // The position comes back without a cached row index, so the row is looked up again when it is
  // next needed.
  EXPECT_EQ(pos.RowIndexRaw(), -1);
  TQMVPhyPage empty(&pages, nullptr);
  // A page without rows finds nothing and leaves pos as the previous hit set it.
  EXPECT_FALSE(empty.XYToLogPos(1, 1, pos));
  EXPECT_EQ(pos.Para(), b);
}

TEST(PhyPageTable, PointInACellFindsItsParagraph) {
  wltest::ParaDoc doc;
  wltest::FakeLayout fake;
  TQMVTable* t = wltest::TextTable(doc.paras, {{"one/two/three"}});
  TQMVTableCell* cell = t->GetCells(0, 0);
  // The fake layout only fills paragraph rows, so the cell's box is given by hand: its sides come
  // from the cell, its top and bottom from the table row.
  cell->SetPixX1(0);
  cell->SetPixX2(200);
  t->GetRows(0)->SetPixY1(0);
  t->GetRows(0)->SetPixY2(60);
  for (int i = 0; i < 3; ++i) {
    auto* p = static_cast<TQMVLogPara*>(cell->Paras().Items(i));
    fake.Layout(p->Runs(), p->Rows(), p);
  }
  TQMVPhyPages pages(nullptr, aldtMain);
  TQMVPhyPage page(&pages, nullptr);
  // The page's own row list stays empty here. The table's hit area is the way in: from the point
  // to the table, then to the cell, then to the paragraph in it.
  page.HitAreas().AddByPaginate(ahatTable, 0, 0, 200, 60, t);
  auto* two = static_cast<TQMVLogPara*>(cell->Paras().Items(1));
  TQMVLogPhyPosition pos;
  ASSERT_TRUE(page.XYToLogPos(5, two->Rows().Items(0)->Y(), pos));
  EXPECT_EQ(pos.Para(), two);
  // Right of the text: the nearest row.
  ASSERT_TRUE(page.XYToLogPos(150, two->Rows().Items(0)->Y(), pos));
  EXPECT_EQ(pos.Para(), two);
  EXPECT_FALSE(page.XYToLogPos(250, 5, pos));  // no cell there
}

TEST(PhyPageTable, SplitRows) {
  wltest::ParaDoc doc;
  doc.paras.AppendPara(u"top");
  TQMVTable* t = wltest::TextTable(doc.paras, {{"a/b/c"}, {"d/e"}});
  auto cellPara = [&](int row, int i) { return static_cast<TQMVLogPara*>(t->GetCells(0, row)->Paras().Items(i)); };
  TQMVPhyPages pages(nullptr, aldtMain);
  // Sets both ends of a page directly and leaves out EndPage, since splitting is judged here from
  // the first and last positions alone.
  auto page = [&](TQMVLogPara* first, TQMVLogPara* last) {
    TQMVPhyPage* p = pages.BeginPage(nullptr, first);
    p->LastPos().AssignRow(last, 0, 1);
  };
  page(doc.paras.First(), cellPara(0, 0));  // ends inside row 0
  page(cellPara(0, 1), cellPara(1, 0));     // row 0 goes on, row 1 begins
  page(cellPara(1, 1), cellPara(1, 1));     // row 1 ends
  // A row is split at the top when it began on an earlier page, and at the bottom when it goes on
  // to a later one. Page 1 has both, with different rows: row 0 ends there and row 1 begins.
  struct {
    int page;
    TQMVPhyPageSplittedCell kind;
    TQMVTableRow *top, *bottom;
  } cases[] = {{0, appscBottom, nullptr, t->GetRows(0)},
               {1, appscTopAndBottom, t->GetRows(0), t->GetRows(1)},
               {2, appscTop, t->GetRows(1), nullptr}};
  for (const auto& c : cases) {
    EXPECT_EQ(pages.Items(c.page)->HasSplittedCell(), c.kind) << c.page;
    // Both pointers start out non-null, so a null result proves that the call cleared them.
    TQMVTableRow *top = t->GetRows(0), *bottom = t->GetRows(0);
    pages.Items(c.page)->GetSplittedRows(top, bottom);
    EXPECT_EQ(top, c.top) << c.page;
    EXPECT_EQ(bottom, c.bottom) << c.page;
  }
  // One row over three pages: the middle page lies inside it.
  TQMVPhyPages inside(nullptr, aldtMain);
  // Page 1 starts and ends in the same row, which is also cut at both edges. That gives appscBoth,
  // as opposed to appscTopAndBottom for two different rows.
  for (int i = 0; i < 3; ++i) {
    TQMVPhyPage* p = inside.BeginPage(nullptr, cellPara(0, i));
    p->LastPos().AssignRow(cellPara(0, i), 0, 1);
  }
  EXPECT_EQ(inside.Items(1)->HasSplittedCell(), appscBoth);
  EXPECT_EQ(inside.Items(0)->HasSplittedCell(), appscBottom);
}

TEST(PhyPages, ColumnsAndWidths) {
  TQMVSEP master{nullptr, nullptr};
  wltest::ParaDoc doc;
  TQMVLogPara* p = doc.paras.AppendPara(u"x");
  TQMVPhyPages pages(&master, aldtMain);
  pages.BeginPages(500, true);
  EXPECT_EQ(pages.PaginateWidth(), 500);
  EXPECT_FALSE(pages.DoColHeight(100));  // one column: nothing
  EXPECT_EQ(pages.CurrCol(), 0);
  p->SetSEP(std::make_unique<TQMVSEP>(nullptr, nullptr));
  p->SEP()->AddCols(2, 10);
  p->SEP()->SetType_(astContinous);
  // The section starts at height 40, and the column heights below are measured from there. The
  // call also raises the flag that ColCountChanged reads and resets.
  EXPECT_FALSE(pages.UpdateSEP(p, 40));
  EXPECT_TRUE(pages.ColCountChanged());
  EXPECT_FALSE(pages.ColCountChanged());  // read and reset
  EXPECT_TRUE(pages.DoSectionBreak());
  EXPECT_EQ(pages.PaginateWidth(), p->SEP()->GetCols().GetItems(0)->Width);
  // True means there is another column to go on with. False, as after the second column, means the
  // page is full, and the column index returns to 0.
  EXPECT_TRUE(pages.DoColHeight(140));  // end of column 0
  EXPECT_EQ(pages.CurrCol(), 1);
  EXPECT_EQ(pages.ColXOffs(), p->SEP()->GetCols().GetItems(1)->XOffs);
  EXPECT_FALSE(pages.DoColHeight(120));  // end of column 1: the page is full
  EXPECT_EQ(pages.CurrCol(), 0);
  // The columns add up to (140 - 40) + (120 - 40) = 180. Shared evenly that is 90 each, so the
  // balanced break lies at 40 + 90 = 130, while the greatest height reached stays 140.
  EXPECT_EQ(pages.ColsHeight(), 100 + 80);
  EXPECT_EQ(pages.SectBreakY(), 90 + 40);
  EXPECT_EQ(pages.ColMaxY(), 140);
  // Inside a cell the cell's width replaces the column width for pagination, until EndCell.
  pages.BeginCell(77);
  EXPECT_EQ(pages.PaginateWidth(), 77);
  pages.EndCell();
  pages.BeforeDoingSectBreak(4);
  // Reading while the flag is off gives 0 but keeps the stored row: once the flag is set, the same
  // 4 comes back, and only that read resets it.
  EXPECT_EQ(pages.GetAndResetColsStartRow(), 0);  // not balancing
  pages.SetDoingSectBreak(true);
  EXPECT_EQ(pages.GetAndResetColsStartRow(), 4);
  EXPECT_EQ(pages.GetAndResetColsStartRow(), 0);
  pages.Clear();
  EXPECT_EQ(pages.CurrSEP(), &master);
}

TEST(PhyPageGraphics, ListsAndPlacement) {
  wltest::ParaDoc doc;
  wltest::FakeLayout fake;
  TQMVLogPara* p = doc.paras.AppendPara(u"anchor");
  fake.Layout(p->Runs(), p->Rows(), p);
  TQMVSEP sep{nullptr, nullptr};
  sep.SetPageWidth(600);
  sep.SetMargLeft(60);
  sep.SetMargRight(100);
  sep.SetPageHeight(800);
  sep.SetMargTop(50);
  sep.SetMargBottom(70);
  TQMVPhyPages pages(&sep, aldtMain);
  TQMVPhyPage* page = pages.BeginPage(&sep, p);
  // The wrap decides the list: the default goes in front, agowBehind goes behind, and an object
  // wrapped beside the paragraph enters neither.
  TQMVGraphicObj front, behind, beside;
  behind.SetWrap(agowBehind);
  beside.SetWrap(agow_ParaLeft);
  for (TQMVGraphicObj* g : {&front, &behind, &beside}) {
    g->SetOwner(p);
    g->SetRawWidth(80);
    g->SetHorizPosType(agoptAlignment);
    g->SetHorizPosRel(agohprPage);
    g->SetHorizPos(agohpCenter);
    // A marker value that shows afterwards which objects were placed.
    g->SetCalcPosLeft(-5);
    page->AddGraphic(g);
  }
  EXPECT_EQ(page->GrInFront().Count(), 1);
  EXPECT_EQ(page->GrBehind().Count(), 1);
  // Placement needs a resolution, so an empty one is refused before the real call.
  try {
    page->PrepareGraphics(TQMVResolution{});
    FAIL();
  } catch (const EQMVError& e) {
    EXPECT_STREQ(e.what(), "Resolution is not set");
  }
  page->PrepareGraphics(TQMVResolution{96, 96});
  // Centred on the full page width of 600. Centring between the margins, 60 and 500, would give
  // 240 instead, so this also shows that agohprPage ignores them.
  EXPECT_EQ(front.CalcPosLeft(), 260);  // 300 - 40
  EXPECT_EQ(behind.CalcPosLeft(), 260);
  EXPECT_EQ(beside.CalcPosLeft(), -5);  // in no list: not placed
}

}  // namespace
