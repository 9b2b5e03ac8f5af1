// The control's view: the scroll range of a document of several pages, the
// wheel, the auto-scroll of a selection dragged below the page area, mouse
// capture and the caret kept in view.
#include <gtest/gtest.h>

#include <cmath>

#include "document/commands/QMVCommands.h"
#include "document/positions/QMVHitArea.h"
#include "document/positions/QMVPhyPage.h"
#include "document/tables/QMVTable.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/props/QMVSectionProps.h"
#include "layout/flow/QMVPaginate.h"
#include "layout/surfaces/QMVGDI.h"
#include "tests/vcl/writer/WriterFixture.h"

using namespace qmv;
using wltest::WriterApp;

namespace wltest {

void WriterApp::FillPages(int APages) {
  TStringList html;
  std::u16string body;
  // About 30 of these lines fill a page.
  for (int i = 0; i < 30 * APages - 15; ++i) body += u"<p>Line " + U8(std::to_string(i)) + u" of the filler text</p>";
  html.Add(body);
  writer->LoadFromStrings(html);
  ASSERT_EQ(E().Paginator().Pages(E().MainDoc()).Count(), APages);
}

}  // namespace wltest

TEST(WriterView, ScrollMaximumShowsTheLastPageWithItsGap) {
  WriterApp t;
  t.FillPages(3);
  TQMVScrollBarVcl& v = t.writer->VScroll();
  const TQMVArea& area = *t.writer->ScrArea();
  const double gap = t.writer->GDI()->PtToPixYF(t.E().MainDoc()->DOP()->GetInterpageSpace());
  ASSERT_GT(gap, 0);
  TQMVPhyPages& pages = t.E().Paginator().Pages(t.E().MainDoc());
  const double top = pages.Items(0)->AbsY1;
  EXPECT_NEAR(top, area.Y1() + gap, 0.5) << "the first page below one gap";
  // At the maximum the last page and one gap end where the area ends.
  v.SetPosition(v.Max());
  EXPECT_NEAR(pages.Items(2)->AbsY2 + gap, area.Y1() + area.Height(), 1.0);
  EXPECT_EQ(v.LargeChange(), static_cast<int>(std::lround(area.Height())));
  EXPECT_EQ(v.PageSize(), 0);
  // Each page more adds its height and a gap; a page that fits adds none.
  const double pagePx = pages.Items(0)->AbsY2 - pages.Items(0)->AbsY1;
  const int max3 = v.Max();
  t.FillPages(4);
  EXPECT_NEAR(v.Max() - max3, pagePx + gap, 1.0);
  t.writer->SetBounds(0, 0, 600, 2000);
  t.writer->Clear();
  EXPECT_EQ(v.Max(), 0);
}

TEST(WriterView, WheelScrollsTwentyFivePixelsANotchWithinTheRange) {
  WriterApp t;
  t.FillPages(2);
  TQMVScrollBarVcl& v = t.writer->VScroll();
  struct Case {
    int Delta;
    int Expected;
  };
  // Toward the user (negative delta) scrolls down.
  for (const Case& c : {Case{-120, 25}, Case{-240, 75}, Case{120, 50}, Case{360, 0}, Case{60, 0}}) {
    t.drive.Wheel(*t.writer, c.Delta);
    EXPECT_EQ(v.Position(), c.Expected) << c.Delta;
  }
  v.SetPosition(v.Max() - 10);
  t.drive.Wheel(*t.writer, -120);
  EXPECT_EQ(v.Position(), v.Max()) << "stops at the maximum";
  t.drive.Wheel(*t.writer, -120);
  EXPECT_EQ(v.Position(), v.Max());
  EXPECT_EQ(t.E().ScrollY(), v.Position()) << "the engine scrolls with the bar";
}

TEST(WriterView, SelectionDraggedBelowTheAreaScrollsAQuarterOfTheDistanceATick) {
  // The page area ends at y 500; the mouse stands at 580, 80 px below it.
  const int barH = 17;
  WriterApp t(600, 500 + barH + tk::TRuler::DefaultSize);
  ASSERT_EQ(t.writer->GetHorizScroll()->Height(), barH);
  ASSERT_EQ(t.writer->ScrArea()->Y2(), 500);
  t.FillPages(3);
  TQMVScrollBarVcl& v = t.writer->VScroll();
  t.drive.MouseDown(*t.writer, 150, 150);
  t.drive.Move(*t.writer, 150, 300);
  EXPECT_FALSE(t.writer->AutoScrolling());
  // (The driver's points are the control's: the ruler's height above.)
  const int top = t.writer->TopGutterSz();
  t.drive.Move(*t.writer, 150, 580 + top);
  EXPECT_TRUE(t.writer->AutoScrolling());
  for (int ms = 100; ms <= 1000; ms += 100) {
    t.drive.Advance(100);
    EXPECT_EQ(v.Position(), 20 * ms / 100) << ms << " ms";
  }
  EXPECT_TRUE(t.HasSelection());
  // Near the end it stops at the maximum.
  v.SetPosition(v.Max() - 50);
  for (int expected : {v.Max() - 30, v.Max() - 10, v.Max(), v.Max()}) {
    t.drive.Advance(100);
    EXPECT_EQ(v.Position(), expected);
  }
  // Back inside, the timer goes; the release frees the capture.
  t.drive.Move(*t.writer, 150, 400);
  EXPECT_FALSE(t.writer->AutoScrolling());
  t.drive.Move(*t.writer, 150, 700);
  EXPECT_TRUE(t.writer->AutoScrolling());
  t.drive.MouseUp(*t.writer, 150, 700);
  EXPECT_FALSE(t.writer->AutoScrolling());
  EXPECT_FALSE(t.writer->MouseCaptured());
  const int at = v.Position();
  t.drive.Advance(500);
  EXPECT_EQ(v.Position(), at);
}

TEST(WriterView, AboveTheAreaScrollsUpAndTypingBringsTheCaretBack) {
  const int barH = 17;
  WriterApp t(600, 500 + barH + tk::TRuler::DefaultSize);
  t.FillPages(3);
  TQMVScrollBarVcl& v = t.writer->VScroll();
  v.SetPosition(400);
  t.drive.MouseDown(*t.writer, 150, 200);
  const int top = t.writer->TopGutterSz();
  t.drive.Move(*t.writer, 150, top - 40);
  t.drive.Advance(100);
  EXPECT_EQ(v.Position(), 390) << "40 px above: 10 px a tick";
  t.drive.MouseUp(*t.writer, 150, top - 40);
  // The caret far out of view comes back into it when typed at.
  t.drive.Key(tk::VK_END, tk::ssCtrl);
  // (The caret stands in the control, the area below the ruler.)
  const double y = t.writer->Caret()->Y() - top;
  EXPECT_GE(y - t.writer->Caret()->Height(), t.writer->ScrArea()->Y1() - 1);
  EXPECT_LE(y, t.writer->ScrArea()->Y2() + 1);
  EXPECT_GT(v.Position(), 1000);
}

TEST(WriterView, RightButtonPressMovesNoCaret) {
  WriterApp t;
  t.drive.TypeText(u"Hello world");
  const int32_t at = t.E().FocusDoc()->CaretPos().CharPos();
  t.drive.Click(*t.writer, 120, 110, tk::mbRight);
  EXPECT_EQ(t.E().FocusDoc()->CaretPos().CharPos(), at);
  t.drive.Click(*t.writer, 60, 60);
  EXPECT_NE(t.E().FocusDoc()->CaretPos().CharPos(), at) << "a left press moves it";
}

// A border drag through the control: the moves go to the responder that
// holds the mouse (not to the text selection), and the control's cursor
// follows the responder's code.
TEST(WriterView, RowBorderDragThroughTheControlSetsTheRowHeight) {
  WriterApp t;
  t.drive.TypeText(u"Hello");
  t.E().CommandUI(qmcInsertTableAtCaret, static_cast<int32_t>(2), static_cast<int32_t>(2));
  TQMVPhyPage& page = *t.E().Paginator().Pages(t.E().MainDoc()).Items(0);
  TQMVHitArea* area = page.HitAreas().ByPaginate().Find(ahatTable);
  ASSERT_NE(area, nullptr);
  TQMVTable& table = *static_cast<TQMVTable*>(area->Obj());
  TQMVTableRow& row = *table.GetRows(0);
  TQMVTableCell& cell = *row.Cells(0);
  // Page-text pixels to the control's points (the rulers' gutters before them).
  const double x = t.writer->LeftGutterSz() + page.AbsCX1 + (cell.PixX1() + cell.PixX2()) / 2;
  const double y = t.writer->TopGutterSz() + page.AbsCY1 + row.PixY2();
  const double h = row.Height();
  t.drive.Move(*t.writer, x, y);
  EXPECT_EQ(t.writer->Cursor(), -15) << "vertical split over a row border";
  t.drive.MouseDown(*t.writer, x, y, tk::mbLeft);
  t.drive.Move(*t.writer, x, y + 48, tk::ssLeft | tk::ssAlt);  // 48 px = 36 pt, the grid off
  EXPECT_FALSE(t.HasSelection()) << "the drag is the responder's, not a selection";
  t.drive.MouseUp(*t.writer, x, y + 48, tk::mbLeft, tk::ssAlt);
  EXPECT_NEAR(table.GetRows(0)->AHeight(), h + 36, 1e-6);
  // (The release laid the document out again: its pages are new.)
  const TQMVPhyPage& again = *t.E().Paginator().Pages(t.E().MainDoc()).Items(0);
  t.drive.Move(*t.writer, x, t.writer->TopGutterSz() + again.AbsCY1 + (row.PixY1() + row.PixY2()) / 2);
  EXPECT_EQ(t.writer->Cursor(), tk::crIBeam) << "text beam inside a cell";
}
