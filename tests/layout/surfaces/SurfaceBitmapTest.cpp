// Bitmaps on the surfaces: scaled into their box, clipped, rotated, their
// alpha honoured, cropped and mirrored while selected; logged by the recorder.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <numbers>

#include "foundation/linux/QMVPlatformLinux.h"
#include "layout/surfaces/QMVGDIRecorder.h"
#include "layout/surfaces/QMVGDIWin.h"

namespace qmv {
namespace {

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

// Pixels given as 0xAARRGGBB, row by row.
void Fill(TQMVBitmap& b, int32_t w, int32_t h, std::initializer_list<uint32_t> argb) {
  b.SetPixSize(w, h);
  auto it = argb.begin();
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* row = b.GetScanline(y);
    for (int32_t x = 0; x < w; ++x, ++it) {
      row[x * 4] = *it & 0xFF, row[x * 4 + 1] = (*it >> 8) & 0xFF, row[x * 4 + 2] = (*it >> 16) & 0xFF;
      row[x * 4 + 3] = *it >> 24;
    }
  }
}

class SurfaceBitmap : public ::testing::Test {
 protected:
  void SetUp() override {
    QMVInstallLinuxPlatform(&FLoop);
    G.SetSize(40, 40);
    G.SetPaintColor(kWhite);
    G.RectangleF(0, 0, 39, 39);
    // Red, green / blue, transparent.
    Fill(FQuad, 2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x00000000});
  }
  void TearDown() override { QMVUninstallLinuxPlatform(); }
  // The pixel as 0xRRGGBB is within Tol of Want in every channel.
  ::testing::AssertionResult Near(int32_t x, int32_t y, uint32_t want, int tol = 24) {
    const uint32_t got = G.Pixel(x, y) & 0xFFFFFF;
    for (int sh : {0, 8, 16})
      if (std::abs(static_cast<int>((got >> sh) & 0xFF) - static_cast<int>((want >> sh) & 0xFF)) > tol)
        return ::testing::AssertionFailure() << "(" << x << "," << y << ") is " << std::hex << got << ", want " << want;
    return ::testing::AssertionSuccess();
  }
  TQMVEventLoop FLoop{true};
  TQMVGDIWin G;
  TQMVBitmapLinux FQuad;
};

TEST_F(SurfaceBitmap, ScaledIntoTheBoxAboveItsBottomEdge) {
  G.DrawF(10, 30, 20, 20, &FQuad);  // box 10..29 x 10..29
  EXPECT_TRUE(Near(12, 12, kRed));
  EXPECT_TRUE(Near(27, 12, kGreen));
  EXPECT_TRUE(Near(12, 27, kBlue));
  EXPECT_TRUE(Near(27, 27, kWhite, 0));  // transparent: the page shows through
  for (auto [x, y] : {std::pair{9, 12}, {30, 12}, {12, 9}, {12, 30}}) EXPECT_TRUE(Near(x, y, kWhite, 0));
}

TEST_F(SurfaceBitmap, AlphaClipAndRotation) {
  TQMVBitmapLinux half;
  Fill(half, 1, 1, {0x80FF0000});
  G.DrawF(0, 10, 10, 10, &half);
  EXPECT_TRUE(Near(5, 5, 0xFF7F7F, 3));  // half red over white

  G.BeginClip(0, 0, 20, 40);  // the right half of the box is outside
  G.DrawF(10, 30, 20, 20, &FQuad);
  G.EndClip();
  EXPECT_TRUE(Near(12, 12, kRed));
  EXPECT_TRUE(Near(27, 12, kWhite, 0));

  // A quarter turn counter-clockwise about the box centre: red goes from the
  // top left to the bottom left, green to the top left.
  TQMVGrEditCoords box;
  box.SetX1(10), box.SetY1(10), box.SetX2(30), box.SetY2(30);
  G.SetPaintColor(kWhite);
  G.RectangleF(0, 0, 39, 39);
  G.BeginMatrix();
  G.RotateMatrix(box, std::numbers::pi / 2);
  G.DrawF(10, 30, 20, 20, &FQuad);
  G.EndMatrix();
  EXPECT_TRUE(Near(12, 27, kRed));
  EXPECT_TRUE(Near(12, 12, kGreen));
  EXPECT_TRUE(Near(27, 12, kWhite, 8));
}

TEST_F(SurfaceBitmap, PrintedLikeOnScreen) {
  cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 30, 30);
  cairo_t* cr = cairo_create(page);
  G.BeginPrint(cr);
  G.DrawF(5, 25, 20, 20, &FQuad);  // the whole bitmap into the box, as on screen
  G.EndPrint();
  cairo_surface_flush(page);
  const auto* px = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(page));
  const int stride = cairo_image_surface_get_stride(page) / 4;
  EXPECT_EQ(px[7 * stride + 7], 0xFFFF0000u);
  EXPECT_EQ(px[22 * stride + 7], 0xFF0000FFu);
  EXPECT_EQ(px[2 * stride + 2], 0u);  // outside the box
  cairo_destroy(cr);
  cairo_surface_destroy(page);
  EXPECT_TRUE(Near(12, 12, kWhite, 0));  // the own bitmap untouched
}

TEST_F(SurfaceBitmap, NothingToDrawDrawsNothing) {
  TQMVBitmapLinux empty;
  G.DrawF(10, 30, 20, 20, &empty);
  G.DrawF(10, 30, 20, 20, nullptr);
  G.DrawF(10, 30, 0, 20, &FQuad);
  G.DrawF(10, 30, -5, 20, &FQuad);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_TRUE(Near(x, y, kWhite, 0));
  TQMVGDIWin unsized;  // no bitmap yet: not Ready, and no crash
  unsized.DrawF(0, 10, 10, 10, &FQuad);
  EXPECT_EQ(unsized.GetBitmap(), nullptr);
}

TEST_F(SurfaceBitmap, SelectedPictureIsCroppedAndMirrored) {
  TQMVPictures store;
  TQMVPictureBMP pict(&store);
  Fill(pict.Bitmap(), 4, 1, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF000000});
  TQMVGrEditCoords c;
  c.SetX1(0), c.SetY1(0), c.SetX2(20), c.SetY2(10);
  c.SetCropLeft(0.25), c.SetCropRight(0.25);  // green and blue remain
  G.DrawSelectedPicture(&pict, false, c);
  EXPECT_TRUE(Near(3, 5, kGreen));
  EXPECT_TRUE(Near(17, 5, kBlue));
  EXPECT_TRUE(Near(3, 12, kWhite, 0));
  EXPECT_EQ(G.GetPenWidthF(), 1);
  EXPECT_EQ(G.GetPenColor(), 0x7F7F7FU);
  c.SetY1(20), c.SetY2(30);
  G.DrawSelectedPicture(&pict, true, c);
  EXPECT_TRUE(Near(3, 25, kBlue));
  EXPECT_TRUE(Near(17, 25, kGreen));
  // A crop that leaves nothing, a metafile and no picture draw nothing.
  c.SetY1(32), c.SetY2(39);
  c.SetCropLeft(0.6), c.SetCropRight(0.5);
  G.DrawSelectedPicture(&pict, false, c);
  TQMVGraphicMetafile meta(&store);
  G.DrawSelectedPicture(&meta, false, c);
  G.DrawSelectedPicture(nullptr, false, c);
  for (int x = 0; x < 40; ++x) ASSERT_TRUE(Near(x, 35, kWhite, 0));
}

TEST(SurfaceBitmapLog, RecorderLogsTheBitmapBySize) {
  TQMVGDIRecorder r;
  TQMVBitmapLinux b;
  b.SetPixSize(4, 3);
  r.DrawF(10, 50.5, 40, 30, &b);
  r.DrawF(0, 0, 1, 1, nullptr);
  EXPECT_EQ(r.LogOf("DrawF"), (std::vector<std::string>{"DrawF(10,50.5,40,30,bitmap 4x3)", "DrawF(0,0,1,1,nil)"}));
}

}  // namespace
}  // namespace qmv
