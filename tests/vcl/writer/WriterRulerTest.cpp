// The control's rulers at 96 ppi and zoom 1: shown or hidden (the gutters
// and the drop-down list follow), the unit of the options, and what a drag
// on them writes into the document: indents, a new tab, the margins and a
// table column; the guide line while a marker moves.
#include <gtest/gtest.h>

#include <cmath>

#include "document/commands/QMVCommands.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/positions/QMVCaretLogPhyPosition.h"
#include "document/tables/QMVTable.h"
#include "foundation/QMVFields.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/props/QMVSectionProps.h"
#include "foundation/props/QMVTabStops.h"
#include "foundation/props/QMVTableProps.h"
#include "document/positions/QMVPhyPage.h"
#include "layout/flow/QMVPaginate.h"
#include "layout/surfaces/QMVGDI.h"
#include "tests/vcl/writer/WriterFixture.h"

using namespace qmv;
using wltest::WriterApp;

namespace {

TQMVLogPara& CaretPara(WriterApp& t) { return *t.E().FocusDoc()->CaretPos().Para(); }
const TQMVPAPX& Props(WriterApp& t) { return *CaretPara(t).PAPX(); }

// A horizontal drag on the ruler at height Y.
void DragH(WriterApp& t, double X, double Y, double DX) {
  t.drive.Drag(*t.writer->HorizRuler(), X, Y, X + DX, Y, 4);
}

}  // namespace

TEST(WriterRuler, ShownRulersAreTheGuttersAndMoveTheDropDown) {
  WriterApp t;
  ASSERT_TRUE(t.writer->RulersVisible());
  const int s = tk::TRuler::DefaultSize;
  TQMVComplexFieldList field;
  field.Values().Add(u"One");
  struct Case {
    bool Shown;
    int Gutter;
  };
  for (const Case& c : {Case{true, s}, Case{false, 0}, Case{true, s}}) {
    SCOPED_TRACE(c.Shown);
    t.writer->SetRulersVisible(c.Shown);
    EXPECT_EQ(t.writer->RulersVisible(), c.Shown);
    EXPECT_EQ(t.writer->TopGutterSz(), c.Gutter);
    EXPECT_EQ(t.writer->LeftGutterSz(), c.Gutter);
    EXPECT_EQ(t.writer->HorizRuler() != nullptr, c.Shown);
    // The list of a field opens at the field's corner plus the rulers.
    t.E().OnDropDown(&field, 40, 50);
    ASSERT_NE(t.writer->ListBox(), nullptr);
    EXPECT_EQ(t.writer->ListBox()->Left(), 40 + c.Gutter);
    EXPECT_EQ(t.writer->ListBox()->Top(), 50 + c.Gutter);
    t.writer->CloseListBox();
  }
  // The unit of the options, through UpdateOptions.
  struct Unit {
    TQMVSysOptDistUnit Option;
    tk::TRulerUnit Ruler;
  };
  for (const Unit& u : {Unit{asoduInches, tk::ruInches}, Unit{asoduPoints, tk::ruPoints},
                        Unit{asoduMillimeters, tk::ruMillimeters}, Unit{asoduPicas, tk::ruPicas}}) {
    t.writer->SysOptions().SetUnits(u.Option);
    t.writer->UpdateOptions();
    EXPECT_EQ(t.writer->HorizRuler()->Units, u.Ruler);
    EXPECT_EQ(t.writer->VertRuler()->Units, u.Ruler);
  }
}

TEST(WriterRuler, IndentMarkersWriteTheParagraphsIndents) {
  // Wide enough for the whole page width on the ruler.
  WriterApp t(1000, 700);
  ASSERT_EQ(t.writer->GDI()->PixelsPerInchX(), 96);
  t.drive.TypeText(u"A plain paragraph");
  tk::TRuler& h = *t.writer->HorizRuler();
  // 48 px of the following-lines marker on a plain paragraph.
  DragH(t, h.LeftIndentPx(), 15, 48);
  EXPECT_NEAR(Props(t).GetIndentLeft(), 36, 1e-6);
  EXPECT_NEAR(Props(t).GetIndentHanging(), 36, 1e-6);
  EXPECT_NEAR(Props(t).GetIndentFirstLine(), 0, 1e-6);
  EXPECT_NEAR(h.LeftIndent, 1.27, 1e-9) << "the ruler shows the new indents";

  // A hanging paragraph: pressing and releasing a marker changes nothing.
  t.E().CommandUI(qmcFormatParaIndentLeft, 36.0);
  t.E().CommandUI(qmcFormatParaIndentHanging, 36.0);
  for (double x : {h.FirstIndentPx(), h.LeftIndentPx()}) {
    t.drive.MouseDown(h, x, x == h.FirstIndentPx() ? 5 : 15);
    t.drive.MouseUp(h, x, x == h.FirstIndentPx() ? 5 : 15);
    EXPECT_EQ(Props(t).GetIndentLeft(), 36);
    EXPECT_EQ(Props(t).GetIndentHanging(), 36);
    EXPECT_EQ(Props(t).GetIndentFirstLine(), 0);
  }
  // The first-line marker 48 px left of the following lines: first line 0
  // at the margin, following lines indented.
  t.E().CommandUI(qmcFormatParaIndentLeft, 0.0);
  t.E().CommandUI(qmcFormatParaIndentHanging, 0.0);
  DragH(t, h.FirstIndentPx(), 5, 48);
  EXPECT_NEAR(Props(t).GetIndentFirstLine(), 36, 1e-6) << "first line 36 pt in";
  EXPECT_NEAR(Props(t).GetIndentLeft(), 0, 1e-6);
  // The right indent.
  DragH(t, h.RightIndentPx(), 15, -48);
  EXPECT_NEAR(Props(t).GetIndentRight(), 36, 1e-6);
}

TEST(WriterRuler, ANewTabAndTheMarginGrips) {
  WriterApp t(1000, 700);
  t.drive.TypeText(u"Tabs\there");
  tk::TRuler& h = *t.writer->HorizRuler();
  // A press on the empty tab area drags out a left tab.
  const double x = h.CmToPx(h.MarginStart + 2);
  DragH(t, x, 16, 19);
  const TQMVTabStops* stops = CaretPara(t).TabStops();
  ASSERT_NE(stops, nullptr);
  ASSERT_EQ(stops->Count(), 1);
  EXPECT_EQ(stops->GetItems(0)->Alignment, atsaLeft);
  EXPECT_NEAR(stops->GetItems(0)->Position, (x + 19 - h.CmToPx(h.MarginStart)) * 72 / 96, 1e-6);
  ASSERT_EQ(h.Tabs.size(), 1u) << "the ruler shows it";

  // The right margin's grip (above the right indent marker).
  TQMVSEP& sep = *t.E().MainDoc()->SEP();
  const double right = sep.GetMargRight(), left = sep.GetMargLeft();
  DragH(t, h.CmToPx(h.PageLength - h.MarginEnd), 4, -48);
  EXPECT_NEAR(sep.GetMargRight(), right + 36, 1e-6);
  EXPECT_NEAR(sep.GetMargLeft(), left, 1e-6);
  // The left one, once the paragraph's indents stand away from it.
  t.E().CommandUI(qmcFormatParaIndentLeft, 72.0);
  DragH(t, h.CmToPx(h.MarginStart), 4, 24);
  EXPECT_NEAR(sep.GetMargLeft(), left + 18, 1e-6);
  EXPECT_NEAR(h.MarginStart * 72 / 2.54, left + 18, 1e-6);
}

TEST(WriterRuler, TableColumnsAndTheRowOfTheVerticalRuler) {
  WriterApp t;
  t.E().CommandUI(qmcInsertTableAtCaret, 3, 2);
  TQMVLogPara& p = CaretPara(t);
  ASSERT_NE(p.Paras()->Cell(), nullptr) << "the caret stands in the table";
  TQMVTable* table = p.Paras()->Cell()->Table();
  // Into the second row's second cell.
  t.drive.Key(tk::VK_DOWN);
  t.drive.Key(tk::VK_TAB);
  TQMVTableCell* cell = CaretPara(t).Paras()->Cell();
  ASSERT_NE(cell, nullptr);
  tk::TRuler& h = *t.writer->HorizRuler();
  tk::TRuler& v = *t.writer->VertRuler();
  ASSERT_TRUE(h.TableActive);
  ASSERT_EQ(h.Cells.size(), 3u);
  EXPECT_EQ(h.CellIndex, cell->Index());
  EXPECT_EQ(v.CellIndex, cell->Row()->Index()) << "the vertical ruler takes the row";
  ASSERT_EQ(v.Cells.size(), 2u);
  // The border after the first column, 48 px right.
  const double before = table->GetRows(0)->Cells(0)->Props().GetWidth();
  DragH(t, h.CellBorderPx(0), 15, 48);
  EXPECT_NEAR(table->GetRows(0)->Cells(0)->Props().GetWidth(), before + 36, 0.5);
}

TEST(WriterRuler, AGuideLineFollowsTheDraggedMarker) {
  WriterApp t;
  t.drive.TypeText(u"Guide");
  tk::TRuler& h = *t.writer->HorizRuler();
  const double x0 = h.LeftIndentPx();
  t.drive.MouseDown(h, x0, 15);
  t.drive.Move(h, x0 + 30, 15);
  TQMVGDI& g = *t.writer->GDI();
  const int x = h.GuidePos() - t.writer->LeftGutterSz();
  int blue = 0;
  for (int y = 0; y < g.Height(); ++y) blue += (g.GetBitmap()[y * g.Width() + x] & 0xFFFFFF) == 0x0000FF;
  EXPECT_GT(blue, g.Height() / 3) << "a dotted blue line over the surface";
  t.drive.MouseUp(h, x0 + 30, 15);
}

// The ruler's zero stands at the page's left edge after every resize (the
// page is centred again, wider or narrower), not where the old size put it.
TEST(WriterRuler, StaysOverThePageAfterAResize) {
  WriterApp t(600, 400);
  for (int width : {1100, 500, 900}) {
    SCOPED_TRACE(width);
    t.writer->SetBounds(0, 0, width, 400);
    TQMVPhyPages& pages = t.E().Paginator().Pages(t.E().MainDoc());
    ASSERT_GT(pages.Count(), 0);
    EXPECT_EQ(t.writer->HorizRuler()->Inset,
              static_cast<int>(std::lround(pages.Items(0)->AbsX1)) + t.writer->LeftGutterSz());
  }
}
