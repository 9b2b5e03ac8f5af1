// The canvas against the pixels it sets: pens, brushes, XOR, focus frames,
// text metrics from the font's tables, wrapped and centred text, images.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <string>

#include "foundation/linux/QMVPlatformLinux.h"
#include "layout/surfaces/QMVGDIWin.h"
#include "platform/fonts/QMVFontFiles.h"
#include "toolkit/graphics/QMVCanvas.h"
#include "toolkit/graphics/QMVColors.h"

namespace qmv::tk {
namespace {

struct Surface {
  TQMVGDIWin gdi{96};
  TCanvas c{gdi};
  explicit Surface(int w = 40, int h = 20) {
    gdi.SetSize(w, h);
    c.Brush.Color = clWhite;
    c.FillRect({0, 0, w, h});
  }
  // One character per pixel of row Y: '#' not white, '.' white.
  std::string Row(int Y, int X1, int X2) {
    std::string s;
    for (int x = X1; x < X2; ++x) s += c.Pixels(x, Y) == clWhite ? '.' : '#';
    return s;
  }
};

TEST(Canvas, PensSetExactPixels) {
  struct Case {
    const char* what;
    TPen pen;
    std::string row;  // row 5, x 0..15, after a line from (1,5) to (13,5)
  } cases[] = {
      {"cosmetic solid leaves out the end pixel", TPen{}, ".############..."},
      {"alternate-pixel hair", TPen{0, 1, psAlternate, false, pcRound, {}}, ".#.#.#.#.#.#...."},
      {"dots of three", TPen{0, 1, psDot, false, pcRound, {}}, ".###...###......"},
      {"clear draws nothing", TPen{0, 1, psClear, false, pcRound, {}}, "................"},
      {"geometric flat caps stop at the ends", TPen{0, 3, psSolid, true, pcFlat, {}}, ".############..."},
      {"geometric dash array in widths", TPen{0, 2, psSolid, true, pcFlat, {2, 1}}, ".####..####....."},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Surface s;
    s.c.Pen = k.pen;
    s.c.MoveTo(1, 5);
    s.c.LineTo(13, 5);
    if (k.pen.Geometric && k.pen.Dashes.empty()) {
      EXPECT_EQ(s.Row(4, 0, 16), k.row);  // three rows thick
      EXPECT_EQ(s.Row(6, 0, 16), k.row);
      EXPECT_EQ(s.Row(7, 0, 16), "................");
    }
    EXPECT_EQ(s.Row(5, 0, 16), k.row);
  }
}

TEST(Canvas, XorAndFocusFramesUndoThemselves) {
  Surface s;
  s.c.Brush.Color = 0x336699;
  s.c.FillRect({0, 0, 20, 20});
  const uint32_t before = s.c.Pixels(5, 5);
  s.c.XorMode = true;
  s.c.Pen.Color = 0xFFFFFF;
  s.c.MoveTo(0, 5);
  s.c.LineTo(20, 5);
  EXPECT_EQ(s.c.Pixels(5, 5), before ^ 0xFFFFFF);
  s.c.MoveTo(0, 5);
  s.c.LineTo(20, 5);
  EXPECT_EQ(s.c.Pixels(5, 5), before);
  s.c.XorMode = false;
  s.c.DrawFocusRect({2, 2, 12, 8});
  EXPECT_NE(s.c.Pixels(2, 2), before);
  EXPECT_EQ(s.c.Pixels(3, 2), before);  // every other pixel
  s.c.DrawFocusRect({2, 2, 12, 8});
  for (int x = 0; x < 20; ++x) EXPECT_EQ(s.c.Pixels(x, 2), before);
}

TEST(Canvas, RectanglesExcludeRightAndBottom) {
  Surface s;
  s.c.Brush.Color = 0x00FF00;
  s.c.Pen.Color = 0xFF0000;
  s.c.Rectangle(2, 2, 8, 6);
  EXPECT_EQ(s.c.Pixels(2, 2), 0xFF0000u);
  EXPECT_EQ(s.c.Pixels(7, 5), 0xFF0000u);
  EXPECT_EQ(s.c.Pixels(8, 5), clWhite);
  EXPECT_EQ(s.c.Pixels(4, 4), 0x00FF00u);
  s.c.Brush.Style = bsClear;
  s.c.Rectangle(10, 2, 16, 6);
  EXPECT_EQ(s.c.Pixels(12, 4), clWhite);
  s.c.Brush = TBrush{0x0000FF, bsSolid};
  s.c.Pen.Style = psClear;
  s.c.Polygon({{20, 2}, {30, 2}, {20, 12}});
  EXPECT_EQ(s.c.Pixels(22, 4), 0x0000FFu);
  EXPECT_EQ(s.c.Pixels(29, 11), clWhite);
}

TEST(Canvas, TextMetricsComeFromTheFontTables) {
  // The font file fontconfig gives for Arial, read here with FreeType.
  TQMVFontFile file;
  ASSERT_TRUE(QMVMatchFontFile(QMVFontStandIn(u"Arial"), false, false, file));
  FT_Library lib = QMVFreeType();
  FT_Face face;
  ASSERT_EQ(FT_New_Face(lib, file.Path.c_str(), file.Index, &face), 0);
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  ASSERT_NE(os2, nullptr);
  const double px = 9 * 96 / 72.0;  // 9 pt at 96 ppi
  const int avg = static_cast<int>(std::lround(os2->xAvgCharWidth * px / face->units_per_EM));
  const int height = static_cast<int>(std::lround((os2->usWinAscent + os2->usWinDescent) * px / face->units_per_EM));
  FT_Done_Face(face);
  Surface s(200, 60);
  EXPECT_EQ(s.c.AverageCharWidth(), avg);
  EXPECT_EQ(s.c.TextHeight(u"Aj"), height);
  EXPECT_GT(s.c.TextWidth(u"WWW"), s.c.TextWidth(u"iii"));
  s.c.Font.Size = 18;
  EXPECT_NEAR(s.c.TextHeight(u"Aj"), 2 * height, 1);
}

TEST(Canvas, DrawTextWrapsAndCentres) {
  Surface s(200, 100);
  const int lh = s.c.TextHeight(u"Aj");
  const int two = s.c.TextWidth(u"aaaa aaaa");
  for (auto [width, lines] : {std::pair{two, 2}, {two - 1, 3}, {1, 3}}) {
    TRect calc{0, 0, width, 100};
    EXPECT_EQ(s.c.DrawText(u"aaaa aaaa aaaa", calc, DT_WORDBREAK | DT_CALCRECT), lines * lh);
    EXPECT_EQ(calc.Bottom, lines * lh);
  }
  EXPECT_EQ(s.c.Pixels(30, 50), clWhite);  // CALCRECT draws nothing
  TRect line{0, 0, 200, 40};
  s.c.DrawText(u"mid", line, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // Ink only in the middle of the box.
  int minX = 200, maxX = -1, minY = 40, maxY = -1;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x)
      if (s.c.Pixels(x, y) != clWhite) minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y),
                                        maxY = std::max(maxY, y);
  ASSERT_GE(maxX, 0);
  EXPECT_NEAR((minX + maxX) / 2.0, 100, 3);
  EXPECT_NEAR((minY + maxY) / 2.0, 20, 4);
}

TEST(Canvas, DisabledImagesAreGreyAndLight) {
  TQMVBitmapLinux bmp;
  bmp.SetPixSize(4, 4);
  for (int y = 0; y < 4; ++y) {
    uint8_t* row = bmp.GetScanline(y);
    for (int x = 0; x < 4; ++x) row[4 * x] = 0, row[4 * x + 1] = 0, row[4 * x + 2] = 200, row[4 * x + 3] = 255;
  }
  Surface s;
  s.c.Draw(0, 0, bmp, true);
  s.c.Draw(10, 0, bmp, false);
  EXPECT_EQ(s.c.Pixels(1, 1), 0xC80000u);
  const uint32_t grey = s.c.Pixels(11, 1);
  EXPECT_EQ(grey >> 16, grey & 0xFF);  // red = blue: grey
  EXPECT_GT(grey & 0xFF, 0x80u);
  EXPECT_EQ(ColorFromPlatform(0x0000FF), 0xFF0000u);  // the desktop's red
}

}  // namespace
}  // namespace qmv::tk
