// The grips of a selected graphic on its box: positions, styles and what
// dragging them does, for the 13 edit points, normal and small grips.
#include <gtest/gtest.h>

#include "vcl/editor/QMVGraphicGrips.h"

using namespace qmv;

namespace {

// Checks where a grip lands on a graphic's box and how it looks. The first test lays one grip at a
// time from a table of expected values, in normal and then small form. The second lays a whole
// array twice, the last argument saying whether a drag is under way, to separate the positions
// that follow the drag from those kept from its start.
TEST(GraphicGrips, EveryEditPointOnAnOddBox) {
  // 101 x 51: the halves round toward zero.
  struct Case {
    TQMVGrEditPoint point;
    int32_t x, y, smallY;
    TQMVGrGripStyle style;
    TQMVGrGripHit hit;
  } cases[] = {
      {agepN, 50, 0, -8, aggsSquare, aghN},         {agepS, 50, 51, 59, aggsSquare, aghS},
      {agepE, 101, 25, 25, aggsSquare, aghE},       {agepW, 0, 25, 25, aggsSquare, aghW},
      {agepNW, 0, 0, -8, aggsRound, aghNW},         {agepSW, 0, 51, 59, aggsRound, aghSW},
      {agepNE, 101, 0, -8, aggsRound, aghNE},       {agepSE, 101, 51, 59, aggsRound, aghSE},
      {agepCropN, 50, 15, 15, aggsCrop, aghN},      {agepCropS, 50, 36, 36, aggsCrop, aghS},
      {agepCropW, 15, 25, 25, aggsCrop, aghW},      {agepCropE, 86, 25, 25, aggsCrop, aghE},
      {agepRotate, 50, -30, -30, aggsRound, aghRotate},
  };
  for (const Case& c : cases) {
    TQMVGraphicGrip g;
    QMVLayGrip(g, c.point, 101, 51, false, false);
    EXPECT_EQ(g.DragX, c.x) << int(c.point);
    EXPECT_EQ(g.DragY, c.y) << int(c.point);
    EXPECT_EQ(g.OrigX, c.x) << int(c.point);
    EXPECT_EQ(g.OrigY, c.y) << int(c.point);
    EXPECT_EQ(g.Style, c.style) << int(c.point);
    EXPECT_EQ(g.Hit, c.hit) << int(c.point);
    // Small grips stand 8 pixels outside the box: N goes from 0 to -8 and S from 51 to 59. E and W
    // at half height, the crop grips and the rotate grip keep their Y.
    QMVLayGrip(g, c.point, 101, 51, true, false);
    EXPECT_EQ(g.DragY, c.smallY) << int(c.point);
    // This relies on the enum listing the eight size points, up to agepSE, before the crop and
    // rotate points. Only the size points change style when small.
    const bool sizeGrip = c.point <= agepSE;
    EXPECT_EQ(g.Style, sizeGrip ? aggsSmallSquare : c.style) << int(c.point);
  }
}

TEST(GraphicGrips, ADragMovesOnlyTheDraggedPositions) {
  TQMVGraphicGriparray grips;
  const TQMVGrEditPointArray points = {agepNW, agepSE, agepRotate};
  QMVLayGrips(grips, points, 40, 20, false, false);
  ASSERT_EQ(grips.size(), 3u);
  QMVLayGrips(grips, points, 60, 30, false, true);
  EXPECT_EQ(grips[1].DragX, 60);
  EXPECT_EQ(grips[1].DragY, 30);
  EXPECT_EQ(grips[1].OrigX, 40);  // where the drag began
  EXPECT_EQ(grips[1].OrigY, 20);
  EXPECT_EQ(grips[2].OrigX, 20);
  EXPECT_EQ(grips[2].DragX, 30);
  QMVLayGrips(grips, {agepN}, 60, 30, false, false);
  ASSERT_EQ(grips.size(), 1u);
  EXPECT_EQ(grips[0].Hit, aghN);
}

}  // namespace
