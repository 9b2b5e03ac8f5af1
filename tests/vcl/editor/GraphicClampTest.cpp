// Crop fractions and boxes as files hold them, made safe by the editor:
// opposite crops that leave nothing of the picture, negative and NaN ones.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/graphics/QMVGrPicture.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/graphics/QMVPictures.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "platform/images/QMVImageCodecs.h"
#include "platform/io/QMVStream.h"
#include "vcl/editor/QMVGraphicClamp.h"

using namespace qmv;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(GraphicClamp, OppositeCropsLeaveSomeOfThePicture) {
  struct Case {
    double low, high;
    double wantLow, wantHigh;
  } cases[] = {
      {0.25, 0.25, 0.25, 0.25},  // a sound crop stays
      {-0.5, 0.2, -0.5, 0.2},    // a negative one extends the picture and stays
      {0.5, 0.5, 0.495, 0.495},  // nothing left: both give way in proportion
      {0.7, 0.6, 0.99 * 0.7 / 1.3, 0.99 * 0.6 / 1.3},
      {1.5, -0.2, 1.19, -0.2},   // the positive one gives way
      {kNaN, 0.3, 0, 0.3},
      {0.4, kInf, 0.4, 0},
      {-kInf, 1, 0, 0.99},
  };
  for (const Case& c : cases) {
    double low = c.low, high = c.high;
    QMVClampCropPair(low, high);
    EXPECT_NEAR(low, c.wantLow, 1e-12) << c.low << " " << c.high;
    EXPECT_NEAR(high, c.wantHigh, 1e-12) << c.low << " " << c.high;
    const double whole = QMVUncroppedSize(100, c.low, c.high);
    EXPECT_TRUE(std::isfinite(whole) && whole > 0) << c.low << " " << c.high << ": " << whole;
  }
  EXPECT_DOUBLE_EQ(QMVUncroppedSize(100, 0.25, 0.25), 200);
  EXPECT_NEAR(QMVUncroppedSize(100, 0.5, 0.5), 10000, 1e-6);
  EXPECT_EQ(QMVUncroppedSize(kNaN, 0.1, 0.1), 0);
}

class GraphicClampPicture : public ::testing::Test {
 protected:
  void SetUp() override { QMVInstallLinuxPlatform(); }
  void TearDown() override { QMVUninstallLinuxPlatform(); }
};

TEST_F(GraphicClampPicture, AGraphicKeepsFiniteValues) {
  TQMVPictures store;
  TQMVPixels px;
  px.Resize(4, 4);
  TMemoryStream png(EncodePNG(px));
  TQMVGraphicPicture pict(store.AddPicture(png));
  pict.SetWidth(72), pict.SetHeight(36);
  EXPECT_FALSE(QMVClampGraphic(pict));
  pict.SetCropLeft(0.7), pict.SetCropRight(0.6), pict.SetCropTop(kNaN), pict.SetCropBottom(-0.1);
  pict.SetAngle(kNaN);
  pict.SetPosLeft(kInf);
  EXPECT_TRUE(QMVClampGraphic(pict));
  EXPECT_LT(pict.CropLeft() + pict.CropRight(), 1);
  EXPECT_EQ(pict.CropTop(), 0);
  EXPECT_EQ(pict.CropBottom(), -0.1);
  EXPECT_EQ(pict.Angle(), 0);
  EXPECT_EQ(pict.PosLeft(), 0);
  EXPECT_EQ(pict.Width(), 72);
  EXPECT_FALSE(QMVClampGraphic(pict));  // clamped values stay as they are

  TQMVGraphicRectangle rect;
  rect.SetWidth(kNaN), rect.SetHeight(-kInf), rect.SetPosTop(kNaN);
  EXPECT_TRUE(QMVClampGraphic(rect));
  EXPECT_EQ(rect.Width(), 0);
  EXPECT_EQ(rect.Height(), 0);
  EXPECT_EQ(rect.PosTop(), 0);
}

}  // namespace
