/*
 * Tests the drag handles of a shape type, which turn adjust values into pixel positions and pixel
 * positions back into adjust values. A handle's position text can name an adjust value (#n), a
 * formula result (@n), a constant or a fixed place such as center. Calc evaluates these for one
 * shape and scales the type's 21600-unit coordinates to the shape's pixel box. Formulas must
 * therefore be evaluated before a limit such as @0 can be used.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/graphics/QMVGraphicHandles.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/graphics/QMVShapePresets.h"
#include "foundation/graphics/QMVShapeTypes.h"

using namespace qmv;

namespace {

// Types owns the shape type and must stay declared before Type, since members are initialized in
// declaration order and Type is made by calling Types.
struct THandleFixture {
  TQMVShapeTypes Types;
  TQMVShapeType* Type;
  THandleFixture() : Type(Types.Add(nullptr)) { Type->SetCoordSize(u"21600,21600"); }
};

}  // namespace

TEST(GraphicHandles, PixelPositions) {
  struct TCase {
    const char16_t* Position;
    const char16_t* Adjust;
    int32_t X, Y;
  };
  // In a 200 x 100 box, #0 = 5400 gives 5400 x 200 / 21600 = 50, and @0 = 2160 gives 2160 x 100 /
  // 21600 = 10. The corner names lie 16 pixels outside the box, hence -16 and 100 + 16 = 116.
  const std::vector<TCase> cases = {
      {u"#0,center", u"5400", 50, 50},
      {u"topLeft,bottomRight", u"", -16, 116},
      {u"10800,@0", u"2160", 100, 10},  // @0 is "val #0"
  };
  for (const auto& c : cases) {
    THandleFixture f;
    f.Type->AddFormula(u"val #0");
    TQMVGraphicHandle* h = f.Type->Handles().Add();
    h->SetStrPosition(c.Position);
    TQMVGraphicShape shape(f.Type);
    shape.UpdateAdjust(c.Adjust);
    f.Type->Handles().Calc(false, shape, 200, 100);
    EXPECT_EQ(h->DragX(), c.X) << ToUtf8(c.Position);
    EXPECT_EQ(h->DragY(), c.Y) << ToUtf8(c.Position);
    EXPECT_EQ(h->OrigX(), c.X);
    EXPECT_EQ(h->StrPosition(), c.Position);
  }
}

TEST(GraphicHandles, DragKeepsOriginAndClampsToRange) {
  THandleFixture f;
  TQMVGraphicHandle* h = f.Type->Handles().Add();
  h->SetStrPosition(u"#0,center");
  h->SetStrXRange(u"0,10800");
  // AdjustX is the index of the adjust value the handle changes, here 0 from #0; -1 means that the
  // axis changes none.
  EXPECT_EQ(h->AdjustX(), 0);
  EXPECT_EQ(h->AdjustY(), -1);
  EXPECT_EQ(h->CalcAdjustX(150, 200, 21600), 10800);  // 16200 clamped
  EXPECT_EQ(h->CalcAdjustX(-10, 200, 21600), 0);
  EXPECT_EQ(h->CalcAdjustX(50, 200, 21600), 5400);
  EXPECT_EQ(h->CalcAdjustX(50, 0, 21600), 0);  // a box of no width

  // The drag, as the editor does it: new adjust value, recalc while dragging.
  TQMVGraphicShape shape(f.Type);
  shape.UpdateAdjust(u"5400");
  f.Type->Handles().Calc(false, shape, 200, 100);
  // 80 x 21600 / 200 = 8640, which the next Calc turns back into pixel 80. Passing true there
  // moves only the drag position and leaves the origin at 50.
  shape.UpdateAdjust(IntToStr(h->CalcAdjustX(80, 200, f.Type->CoordsWidth())));
  f.Type->Handles().Calc(true, shape, 200, 100);
  EXPECT_EQ(h->OrigX(), 50);
  EXPECT_EQ(h->DragX(), 80);

  h->SetStrXRange(u"");
  EXPECT_EQ(h->CalcAdjustX(300, 200, 21600), 32400);
  EXPECT_EQ(h->StrXRange(), u",");
  // A formula as the upper limit, taken from the last evaluation.
  f.Type->AddFormula(u"val 1000");
  // Formula results are stored by this call, so it must come before the range check: pixel 100 of
  // 100 is 21600 and is cut to the 1000 of @0.
  f.Type->Calc(nullptr);
  h->SetStrYRange(u"-5,@0");
  EXPECT_EQ(h->CalcAdjustY(100, 100, 21600), 1000);
  EXPECT_EQ(h->CalcAdjustY(-100, 100, 21600), -5);
  EXPECT_EQ(h->StrYRange(), u"-5,@0");
}

TEST(GraphicHandles, AttributeTexts) {
  THandleFixture f;
  TQMVGraphicHandle* h = f.Type->Handles().Add();
  EXPECT_EQ(h->StrMap(), u"0,1000");
  // The part that is no number reads as 0; the default of 1000 is not kept.
  h->SetStrMap(u"10,x");
  EXPECT_DOUBLE_EQ(h->MapX(), 10);
  EXPECT_DOUBLE_EQ(h->MapY(), 0);
  EXPECT_EQ(h->StrPolar(), u"");
  h->SetStrPolar(u"@0,@1");
  EXPECT_TRUE(h->Polar());
  EXPECT_EQ(h->StrPolar(), u"@0,@1");  // kept for writing back
  h->SetStrPolar(u"10800,5400");
  EXPECT_DOUBLE_EQ(h->PolarY(), 5400);
  h->SetStrRadRange(u"0,10800");
  EXPECT_EQ(h->StrRadRange(), u"0,10800");
  TQMVGraphicHandle* none = f.Type->Handles().Add();
  // Neither a formula reference nor a constant can be dragged, so both axes report -1.
  none->SetStrPosition(u"@1,10");
  EXPECT_EQ(none->AdjustX(), -1);
  EXPECT_EQ(none->AdjustY(), -1);
}

TEST(GraphicHandles, PolarHandleFollowsAngleAndRadius) {
  TQMVShapeTypes types;
  // The arc preset: radius @2 (#4) and angle #0 around the centre (@0, @1).
  TQMVShapeType* arc = QMVAddShapePresetType(types, QMVFindShapePreset(u"Arc"));
  ASSERT_EQ(arc->Handles().Count(), 2);
  TQMVGraphicShape shape(arc);
  // Both expected points lie 216 pixels from (0, 216), one straight above it and one to its right.
  arc->Handles().Calc(false, shape, 216, 216);
  // Start at -90 degrees: the top-left corner; end at 0 degrees: bottom right.
  EXPECT_EQ(arc->Handles().Items(0)->DragX(), 0);
  EXPECT_EQ(arc->Handles().Items(0)->DragY(), 0);
  EXPECT_EQ(arc->Handles().Items(1)->DragX(), 216);
  EXPECT_EQ(arc->Handles().Items(1)->DragY(), 216);
}
