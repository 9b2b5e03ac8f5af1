// Pixels of the raster surface.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "layout/surfaces/QMVGDIWin.h"
#include "platform/QMVError.h"

using namespace qmv;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;

class Raster : public ::testing::Test {
 protected:
  void SetUp() override { Clear(100, 60); }
  void Clear(int w, int h) {
    G.SetSize(w, h);
    G.SetPaintColor(0xFFFFFF);
    G.SetPenWidth(1);
    G.RectangleF(0, 0, w - 1, h - 1);
  }
  // Pixels in the box (inclusive) that are not white.
  int Inked(int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += G.Pixel(x, y) != kWhite;
    return n;
  }
  void Font(const char16_t* name, double size) {
    TQMVFontData d;
    d.SetName(name);
    d.SetSize(size);
    G.SetFont(d);
  }
  // Leftmost inked column in rows y1..y2, or -1.
  int LeftInk(int y1, int y2) {
    for (int x = 0; x < G.Width(); ++x)
      if (Inked(x, y1, x, y2) > 0) return x;
    return -1;
  }
  TQMVGDIWin G;
};

TEST(RasterSize, BitmapFollowsTheSize) {
  TQMVGDIWin g;
  g.SetSize(0, 0);
  EXPECT_FALSE(g.Ready());
  EXPECT_EQ(g.GetBitmap(), nullptr);
  g.SetSize(20, 10);
  ASSERT_TRUE(g.Ready());
  uint32_t* first = g.GetBitmap();
  g.SetSize(20, 10);
  EXPECT_EQ(g.GetBitmap(), first);
  g.SetSize(30, 10);
  EXPECT_EQ(g.Width(), 30);
  EXPECT_THROW(g.SetSize(-1, 10), EQMVError);
  EXPECT_THROW(g.SetSize(40000, 10), EQMVError);
}

TEST_F(Raster, RectangleCoversBothCorners) {
  G.SetPaintColor(0x000000);
  G.RectangleF(10, 10, 20, 20);
  EXPECT_EQ(Inked(0, 0, 99, 59), 121);  // 11 x 11
  EXPECT_EQ(Inked(10, 10, 20, 20), 121);
}

TEST_F(Raster, LinesLeaveOutTheirEndPixel) {
  G.SetPenColor(0x000000);
  G.LineHoriz(10, 20, 5, 1);  // helper adds the end pixel back
  EXPECT_EQ(Inked(0, 5, 99, 5), 11);
  EXPECT_EQ(Inked(10, 5, 20, 5), 11);
  G.MoveTo(30, 10);
  G.LineTo(30, 20);
  EXPECT_EQ(Inked(30, 10, 30, 19), 10);
  EXPECT_EQ(G.Pixel(30, 20), kWhite);
}

TEST_F(Raster, DashesAndTheirPhase) {
  G.SetPaintColor(0x000000);
  G.LineHorizStyled(0, 7, 5, 2, {3, 2});
  // Rectangle (0,5,3,7) and (5,5,7,7): columns 0..3 and 5..7, rows 5..7.
  EXPECT_EQ(Inked(0, 5, 3, 7), 12);
  EXPECT_EQ(Inked(4, 0, 4, 59), 0);
  EXPECT_EQ(Inked(5, 5, 7, 7), 9);
  EXPECT_EQ(Inked(8, 0, 99, 59), 0);
}

TEST_F(Raster, NestedClipsNarrowAndRestore) {
  G.SetPaintColor(0x000000);
  G.BeginClip(0, 0, 10, 10);
  G.BeginClip(5, 5, 50, 50);  // never wider than the outer clip
  G.RectangleF(0, 0, 99, 59);
  EXPECT_EQ(Inked(0, 0, 99, 59), 25);
  G.EndClip();
  G.SetPaintColor(0xFF0000);
  G.RectangleF(0, 0, 99, 59);
  EXPECT_EQ(Inked(0, 0, 99, 59), 100);
  G.MoveTo(0, 20);
  G.LineTo(99, 20);  // pixel-set lines obey the clip too
  EXPECT_EQ(Inked(0, 20, 99, 20), 0);
  G.EndClip();
  G.RectangleF(0, 0, 99, 59);
  EXPECT_EQ(Inked(0, 0, 99, 59), 6000);
}

TEST_F(Raster, ColoursReachThePixels) {
  G.SetPaintColor(0x123456);
  G.RectangleF(1, 1, 2, 2);
  EXPECT_EQ(G.Pixel(1, 1), 0xFF123456u);
  G.CircleAlpha(40, 20, 20, 2.0, 0x00FF00);  // limited to opaque
  EXPECT_EQ(G.Pixel(50, 30), 0xFF00FF00u);
  G.CircleAlpha(70, 20, 20, -0.5, 0x00FF00);  // limited to invisible
  EXPECT_EQ(G.Pixel(80, 30), kWhite);
}

TEST_F(Raster, XorTwiceRestoresThePicture) {
  G.SetPaintColor(0x3366CC);
  G.RectangleF(10, 10, 30, 30);
  std::vector<uint32_t> before(G.GetBitmap(), G.GetBitmap() + 100 * 60);
  G.SetPenColor(0x000000);
  G.SetXorMode(true);
  for (int i = 0; i < 2; ++i) {
    G.RectOutlineF(5, 5, 40, 40);
    G.LineF(0, 0, 99, 59);
  }
  G.SetXorMode(false);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), G.GetBitmap()));
}

TEST_F(Raster, RotationTurnsShapesAndText) {
  G.SetPaintColor(0x000000);
  TQMVGrEditCoords box;
  box.SetX1(30), box.SetY1(25), box.SetX2(70), box.SetY2(35);  // 40 x 10 about (50, 30)
  G.BeginMatrix();
  G.RotateMatrix(box, M_PI / 2);
  G.RectangleF(30, 25, 70, 35);
  G.EndMatrix();
  EXPECT_GT(Inked(48, 12, 52, 15), 0);  // now upright: 10 wide, 40 high
  EXPECT_EQ(Inked(30, 28, 40, 32), 0);  // the unrotated ends stay empty
  Clear(100, 60);
  Font(u"Arial", 20);
  G.SetTextAlign(xhtaLeft, xvtaBaseline);
  G.BeginMatrix();
  G.RotateMatrix(box, M_PI / 2);
  G.TextOutF(30, 35, u"HHHH");
  G.EndMatrix();
  // Upright text would run right from x 30; turned, it climbs from (55, 50)
  // with the glyphs to the left of that line.
  EXPECT_EQ(Inked(60, 0, 99, 59), 0);
  EXPECT_GT(Inked(35, 0, 56, 59), 20);
}

TEST_F(Raster, TextInkMatchesItsMeasuredWidthBeyondLatin1) {
  Font(u"Arial", 24);
  G.SetTextAlign(xhtaLeft, xvtaBaseline);
  const UString text = u"\u0100\u0411\u2603\u20AC";
  G.TextOutF(10, 40, text);
  const int w = G.TextWidth(text);
  EXPECT_GT(Inked(10, 0, 10 + w, 59), 50);
  EXPECT_EQ(Inked(10 + w + 3, 0, 99, 59), 0);
}

// The extra widens the blanks of the text drawn with it; text drawn after
// it stands where its caller puts it (the row printer has added the extra
// to that x already).
TEST_F(Raster, JustificationWidensOnlyTheBlanksOfItsOwnText) {
  Font(u"Arial", 20);
  G.SetTextAlign(xhtaLeft, xvtaBaseline);
  G.TextOutF(40, 30, u"I");
  const int plain = LeftInk(5, 35);
  ASSERT_GT(plain, 0);
  Clear(100, 60);
  G.BeginRow();
  G.SetTextJustificationF(3.0, 1);
  G.TextOutF(0, 59, u"a b");  // below the rows probed
  G.TextOutF(40, 30, u" I");  // its blank is widened
  EXPECT_NEAR(LeftInk(5, 35), plain + G.TextWidthF(u" ") + 3, 1);
  Clear(100, 60);
  G.SetTextJustificationF(3.0, 1);
  G.TextOutF(0, 59, u"a b");
  G.SetTextJustificationF(0, 0);
  G.TextOutF(40, 30, u"I");
  EXPECT_EQ(LeftInk(5, 35), plain);
}

TEST_F(Raster, OpacityAndPngOfAPage) {
  Clear(120, 80);
  Font(u"Times New Roman", 18);
  G.SetTextAlign(xhtaLeft, xvtaTop);
  G.TextOutF(5, 5, u"Wordloom");
  G.SetPaintColor(0x0000FF);
  G.EllipseF(60, 40, 110, 75);
  G.SetOpacity(255);
  EXPECT_EQ(G.Pixel(0, 79) >> 24, 255u);
  const std::string path = (std::filesystem::temp_directory_path() / "wl_raster_test.png").string();
  G.SaveToPNG(path);
  cairo_surface_t* back = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(back), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(back), 120);
  const auto* px = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(back));
  const int stride = cairo_image_surface_get_stride(back) / 4;
  int inked = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x) inked += px[y * stride + x] != kWhite;
  EXPECT_GT(inked, 200);
  cairo_surface_destroy(back);
  std::filesystem::remove(path);
  EXPECT_THROW(G.SaveToPNG("/nonexistent-dir/x.png"), EQMVError);
}

}  // namespace
