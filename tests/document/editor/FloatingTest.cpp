// Floating objects placed on a page: alignment, absolute and percent forms
// horizontally and vertically, percent sizes (computed before the position),
// anchors from the first row of the anchor paragraph, and the resolution
// that must be set.
#include <gtest/gtest.h>

#include "document/editor/QMVFloating.h"
#include "document/positions/QMVPhyRow.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/props/QMVSectionProps.h"
#include "platform/QMVError.h"

using namespace qmv;

namespace {

// Places a rectangle of 80 by 40 on a section of 600 by 800 and compares the computed positions
// and sizes with values worked out by hand. Left and Top store the three position settings of one
// axis, run the placement and return that axis's result. The rectangle and the section live for a
// whole test, so offsets, percentages and computed positions carry over from one call to the next,
// and some expectations depend on that order. The last test leaves placement aside and checks how
// an anchor is derived from laid-out rows.
struct Floating : ::testing::Test {
  TQMVSEP sep{nullptr, nullptr};
  TQMVGraphicRectangle gr;
  TQMVFloatingAnchor none;  // no paragraph owner
  void SetUp() override {
    // The four margins all differ, so taking the wrong one shows up in the result.
    sep.SetPageWidth(600);
    sep.SetMargLeft(60);
    sep.SetMargRight(100);  // client width 440
    sep.SetPageHeight(800);
    sep.SetMargTop(50);
    sep.SetMargBottom(70);  // client height 680
    gr.SetRawWidth(80);
    gr.SetRawHeight(40);
  }
  double Left(TQMVGrObjPositionType AType, TQMVGrObjHorizPosRelative ARel, TQMVGrObjHorizPos APos,
              const TQMVFloatingAnchor& A) {
    gr.SetHorizPosType(AType);
    gr.SetHorizPosRel(ARel);
    gr.SetHorizPos(APos);
    QMVPlaceFloating(gr, sep, A, false, 0);
    return gr.CalcPosLeft();
  }
  // AEx is an extra shift of the body's top. For a paragraph-relative position it counts in the
  // body but not in a header, as the pair of checks with 25 in VerticalForms shows.
  double Top(TQMVGrObjPositionType AType, TQMVGrObjVertPosRelative ARel, TQMVGrObjVertPos APos,
             const TQMVFloatingAnchor& A, bool AHeader = false, double AEx = 0) {
    gr.SetVertPosType(AType);
    gr.SetVertPosRel(ARel);
    gr.SetVertPos(APos);
    QMVPlaceFloating(gr, sep, A, AHeader, AEx);
    return gr.CalcPosTop();
  }
};

TEST_F(Floating, HorizontalAlignment) {
  TQMVFloatingAnchor a;
  a.ParaOwner = true;
  a.ColX = 15;
  // Stays set for the whole table but shows only in the absolute rows and in the last one, where
  // Inside gives 60 + 20 = 80. ColX counts only in the column row. For positions, the outside
  // margin acts as the left one and the inside margin as the right one, which starts at 600 - 100
  // = 500.
  gr.SetPosLeft(20);
  struct {
    TQMVGrObjHorizPosRelative rel;
    TQMVGrObjHorizPos pos;
    double left;
  } cases[] = {
      {agohprMargin, agohpCenter, 240},      // 60 + 220 - 40
      {agohprPage, agohpCenter, 260},        // 300 - 40
      {agohprMargin, agohpRight, 420},
      {agohprPage, agohpRight, 520},
      {agohprCharacter, agohpRight, -20},    // 60 - 80
      {agohprMargin, agohpLeft, 60},
      {agohprColumn, agohpAbsolute, 95},     // 60 + 20 + 15
      {agohprPage, agohpLeft, 0},
      {agohprPage, agohpAbsolute, 80},       // kept: MargLeft + PosLeft
      {agohprLeftMargin, agohpCenter, -10},  // 30 - 40
      {agohprOutsideMargin, agohpRight, -20},
      {agohprRightMargin, agohpLeft, 500},
      {agohprInsideMargin, agohpCenter, 510},  // 600 - 50 - 40
      {agohprMargin, agohpInside, 80},
  };
  for (auto c : cases) EXPECT_DOUBLE_EQ(Left(agoptAlignment, c.rel, c.pos, a), c.left) << int(c.rel) << "/" << int(c.pos);
}

TEST_F(Floating, HorizontalAbsoluteAndPercent) {
  TQMVFloatingAnchor a;
  a.ParaOwner = true;
  a.XOffs = 7;  // the first row's indent moves nothing
  a.ColX = 5;
  gr.SetPosLeft(20);
  // Here the page form is the bare offset 20, whereas the same reference under the alignment type
  // adds the left margin and gives 80.
  EXPECT_DOUBLE_EQ(Left(agoptAbsolute, agohprPage, agohpAbsolute, a), 20);
  EXPECT_DOUBLE_EQ(Left(agoptAbsolute, agohprMargin, agohpAbsolute, a), 80);
  EXPECT_DOUBLE_EQ(Left(agoptAbsolute, agohprRightMargin, agohpAbsolute, a), 520);
  EXPECT_DOUBLE_EQ(Left(agoptAbsolute, agohprColumn, agohpAbsolute, a), 85);  // 60 + 20 + 5
  // From here the offset of 20 no longer counts. The fraction is taken of the reference area and
  // added to its start: the left margin gives 0.25 * 60 = 15, the inside margin 500 + 0.25 * 100 =
  // 525.
  gr.SetPercentLeft(0.25);
  EXPECT_DOUBLE_EQ(Left(agoptPercent, agohprMargin, agohpAbsolute, a), 170);  // 60 + 110
  EXPECT_DOUBLE_EQ(Left(agoptPercent, agohprPage, agohpAbsolute, a), 150);
  EXPECT_DOUBLE_EQ(Left(agoptPercent, agohprLeftMargin, agohpAbsolute, a), 15);
  EXPECT_DOUBLE_EQ(Left(agoptPercent, agohprInsideMargin, agohpAbsolute, a), 525);
  // A marker that none of the formulas here would give: finding it again shows that a percentage
  // of the column writes no position at all.
  gr.SetCalcPosLeft(-123);
  EXPECT_DOUBLE_EQ(Left(agoptPercent, agohprColumn, agohpAbsolute, a), -123);  // left as it was
}

TEST_F(Floating, VerticalForms) {
  TQMVFloatingAnchor a;
  a.ParaOwner = true;
  a.Top = 30;
  a.OwnerTop = 12;
  gr.SetPosTop(10);
  EXPECT_DOUBLE_EQ(Top(agoptAlignment, agovprMargin, agovpCenter, a), 50 + 340 - 20);
  EXPECT_DOUBLE_EQ(Top(agoptAlignment, agovprPage, agovpBottom, a), 760);
  EXPECT_DOUBLE_EQ(Top(agoptAlignment, agovprPage, agovpAbsolute, a), 90);  // 50 + 10 + 30
  EXPECT_DOUBLE_EQ(Top(agoptAlignment, agovprParagraph, agovpAbsolute, a, false, 25), 50 + 25 + 10 + 12);
  // Without a paragraph owner only the top margin and the offset remain, 50 + 10.
  EXPECT_DOUBLE_EQ(Top(agoptAlignment, agovprParagraph, agovpAbsolute, none), 60);  // no owner: kept
  EXPECT_DOUBLE_EQ(Top(agoptAlignment, agovprLine, agovpCenter, a), 30);
  // The bottom margin starts at 800 - 70 = 730; the absolute form below adds the offset of 10 to
  // it.
  EXPECT_DOUBLE_EQ(Top(agoptAlignment, agovprBottomMargin, agovpTop, a), 730);
  EXPECT_DOUBLE_EQ(Top(agoptAbsolute, agovprBottomMargin, agovpAbsolute, a), 740);
  EXPECT_DOUBLE_EQ(Top(agoptAbsolute, agovprTopMargin, agovpAbsolute, a), 10);
  // In a header the body starts at 0.
  EXPECT_DOUBLE_EQ(Top(agoptAbsolute, agovprParagraph, agovpAbsolute, a, true, 25), 22);
  EXPECT_DOUBLE_EQ(Top(agoptAbsolute, agovprParagraph, agovpAbsolute, a, false, 25), 97);
  gr.SetPercentTop(0.5);
  // Half the client height below the top margin, 50 + 0.5 * 680 = 390. The next check takes half
  // of the bottom margin instead, 730 + 35 = 765.
  EXPECT_DOUBLE_EQ(Top(agoptPercent, agovprMargin, agovpAbsolute, a), 390);
  EXPECT_DOUBLE_EQ(Top(agoptPercent, agovprBottomMargin, agovpAbsolute, a), 765);
  // Depends on the check before it, whose 765 is still stored in the rectangle.
  EXPECT_DOUBLE_EQ(Top(agoptPercent, agovprLine, agovpAbsolute, a), 765);  // left as it was
}

TEST_F(Floating, PercentSizeComesBeforeTheAlignment) {
  gr.SetPercentWidth(0.5);
  gr.SetWidthRel(agowrPage);
  gr.SetPercentHeight(0.25);
  gr.SetHeightRel(agohrMargin);
  // The width becomes 0.5 * 600 = 300 first, then (600 - 300) / 2 = 150. With the old width of 80
  // the result would be 260.
  EXPECT_DOUBLE_EQ(Left(agoptAlignment, agohprPage, agohpCenter, none), 150);  // centred at its new width 300
  EXPECT_DOUBLE_EQ(gr.Width(), 300);
  EXPECT_DOUBLE_EQ(gr.Height(), 170);
  // The percentages stay, so a new section size is followed.
  sep.SetPageWidth(800);
  EXPECT_DOUBLE_EQ(Left(agoptAlignment, agohprPage, agohpCenter, none), 200);
  EXPECT_DOUBLE_EQ(gr.Width(), 400);
  // The section is 800 wide by now, so the client width is 800 - 60 - 100 = 640. For widths the
  // inside margin is the left one (0.5 * 60 = 30) and the outside margin the right one (0.5 * 100
  // = 50), the reverse of what the positions use.
  struct {
    TQMVGrObjWidthRelative rel;
    double w;
  } widths[] = {{agowrMargin, 0.5 * 640}, {agowrLeftMargin, 30}, {agowrInsideMargin, 30}, {agowrOutsideMargin, 50}};
  for (auto c : widths) {
    gr.SetWidthRel(c.rel);
    QMVPlaceFloating(gr, sep, none, false, 0);
    EXPECT_DOUBLE_EQ(gr.Width(), c.w) << int(c.rel);
  }
}

TEST_F(Floating, AnchorFromTheFirstRow) {
  // The two resolutions differ, so a mixed-up axis is noticed: pixels become points by 72 / 144 =
  // 0.5 across and 72 / 96 = 0.75 down.
  TQMVResolution res{144, 96};
  EXPECT_THROW(QMVFloatingAnchorOf(nullptr, nullptr, TQMVResolution{}), EQMVError);
  try {
    // One missing axis is enough for the error. The null rows are not the cause, since the same
    // call with a full resolution succeeds below.
    QMVFloatingAnchorOf(nullptr, nullptr, TQMVResolution{96, 0});
    FAIL();
  } catch (const EQMVError& e) {
    EXPECT_STREQ(e.what(), "Resolution is not set");
  }
  TQMVFloatingAnchor empty = QMVFloatingAnchorOf(nullptr, nullptr, res);  // not laid out yet
  EXPECT_TRUE(empty.ParaOwner);
  EXPECT_EQ(empty.Top, 0);
  TQMVPhyRows rows;
  // A row list that exists but holds no rows gives a zero ColX.
  EXPECT_EQ(QMVFloatingAnchorOf(&rows, nullptr, res).ColX, 0);
  TQMVPhyRow* r = rows.Add();
  r->SetColX(288);
  r->SetXOffset(144);
  r->SetY(192);
  r->SetAscent(96);
  // Top is the row's Y less its ascent, 192 - 96 = 96 pixels, or 72 points. With a null second
  // argument OwnerTop comes out the same.
  TQMVFloatingAnchor a = QMVFloatingAnchorOf(&rows, nullptr, res);
  EXPECT_DOUBLE_EQ(a.XOffs, 72);
  EXPECT_DOUBLE_EQ(a.ColX, 144);
  EXPECT_DOUBLE_EQ(a.Top, 72);
  EXPECT_DOUBLE_EQ(a.OwnerTop, 72);
}

}  // namespace
