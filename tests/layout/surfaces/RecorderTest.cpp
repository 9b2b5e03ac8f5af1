// The helpers of the surface, seen through the calls they make.
#include <gtest/gtest.h>

#include <cmath>

#include "layout/surfaces/QMVGDIRecorder.h"

using namespace qmv;

namespace {

using Lines = std::vector<std::string>;

// One row of the table. Draw takes the base class, so it runs the shared helper code while the
// recorder notes the primitive calls the helper makes. Expected is the whole log in order, so an
// extra, missing or swapped call fails the row.
struct HelperCase {
  // Also becomes the test's name through the generator at the end of the table, so it must be
  // unique and made only of characters gtest accepts there.
  const char* Name;
  std::function<void(TQMVGDI&)> Draw;
  Lines Expected;
};

class Helpers : public ::testing::TestWithParam<HelperCase> {};

TEST_P(Helpers, DrawWithTheseCalls) {
  TQMVGDIRecorder g;
  // Keeps queries such as text widths out of the log, leaving the drawing calls to compare.
  g.LogQueries = false;
  GetParam().Draw(g);
  EXPECT_EQ(g.Log(), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Surface, Helpers,
    ::testing::Values(
        HelperCase{"ThinHorizIncludesEndPixel", [](TQMVGDI& g) { g.LineHoriz(10, 20, 5, 1); },
                   {"MoveToF(10,5)", "LineToF(21,5)"}},
        HelperCase{"ThickHorizGrowsDown", [](TQMVGDI& g) { g.LineHoriz(10, 20, 5, 3); }, {"RectangleF(10,5,20,8)"}},
        HelperCase{"CenterEvenAndOdd",
                   [](TQMVGDI& g) {
                     // Width 4 about y 10 reaches 2 to either side, 8 to 12. The odd width 5 gives
                     // the same box, since its half counts as 2 as well.
                     g.LineHorizCenter(1, 9, 10, 4);
                     g.LineHorizCenter(1, 9, 10, 5);
                   },
                   {"RectangleF(1,8,9,12)", "RectangleF(1,8,9,12)"}},
        HelperCase{"HorizFAboveAndBelow",
                   [](TQMVGDI& g) {
                     // Coordinates become whole pixels first: 1.4 gives 1, 9.6 gives 10, and the
                     // half in 10.5 goes to the even 10. The flag then picks the side: true grows
                     // from 10 down to 12, false up to 8.
                     g.LineHorizF(1.4, 9.6, 10.5, 2.0, true);
                     g.LineHorizF(1.4, 9.6, 10.5, 2.0, false);
                   },
                   {"RectangleF(1,10,10,12)", "RectangleF(1,8,10,10)"}},
        HelperCase{"VertFLeavesEndPixel", [](TQMVGDI& g) { g.LineVertF(2, 8, 3, 1, false); },
                   {"MoveToF(3,2)", "LineToF(3,8)"}},
        HelperCase{"ThickVertGrowsLeft", [](TQMVGDI& g) { g.LineVert(2, 8, 10, 3); }, {"RectangleF(7,2,10,8)"}},
        HelperCase{"DashCutAtEndThenGapFirst",
                   [](TQMVGDI& g) {
                     // Dash 0 to 3, gap to 5, then a dash that would reach 8 but is cut at 7. The
                     // cut dash counts as done, so the next call on the same surface opens with
                     // the gap: 10 to 12 empty, dashes 12 to 15 and 17 to 20.
                     g.LineHorizStyled(0, 7, 4, 2, {3, 2});
                     g.LineHorizStyled(10, 20, 4, 2, {3, 2});
                   },
                   {"RectangleF(0,4,3,6)", "RectangleF(5,4,7,6)", "RectangleF(12,4,15,6)",
                    "RectangleF(17,4,20,6)"}},
        HelperCase{"UnitDashesAreColumns", [](TQMVGDI& g) { g.LineHorizStyled(0, 4, 1, 2, {1, 1}); },
                   {"MoveToF(0,1)", "LineToF(0,3)", "MoveToF(2,1)", "LineToF(2,3)"}},
        HelperCase{"VertDashGrowsRight", [](TQMVGDI& g) { g.LineVertStyled(0, 6, 5, 2, {4, 1}); },
                   {"RectangleF(5,0,7,4)", "RectangleF(5,5,7,6)"}},
        HelperCase{"Wave",
                   [](TQMVGDI& g) { g.LineHorizWave(0, 10, 0, 4); },
                   {"MoveToF(0,0)", "LineToF(0,0)", "LineToF(2,4)", "LineToF(4,0)", "LineToF(6,4)", "LineToF(8,0)",
                    "LineToF(10,4)"}},
        HelperCase{"WaveOvershootsByAtMostAStep",
                   [](TQMVGDI& g) { g.LineHorizWave(0, 9, 0, 4); },
                   {"MoveToF(0,0)", "LineToF(0,0)", "LineToF(2,4)", "LineToF(4,0)", "LineToF(6,4)", "LineToF(8,0)",
                    "LineToF(10,4)"}},
        HelperCase{"SmallWaveAt45Degrees", [](TQMVGDI& g) { g.LineHorizWaveSmall(0, 3, 0, 2); },
                   {"MoveToF(0,0)", "LineToF(0,0)", "LineToF(2,2)"}},
        HelperCase{"ThinWaveStillEnds", [](TQMVGDI& g) { g.LineHorizWave(0, 1, 0, 1); },
                   {"MoveToF(0,0)", "LineToF(0,0)", "LineToF(1,1)"}},
        HelperCase{"Dot", [](TQMVGDI& g) { g.Dot(5, 6, 0xFF0000); }, {"SetPaintColor(0xFF0000)", "CircleF(5,6,4)"}},
        HelperCase{"RotateBoxUnrotated",
                   [](TQMVGDI& g) {
                     TQMVGrEditCoords c;
                     c.SetX1(10), c.SetY1(20), c.SetX2(110), c.SetY2(70);
                     g.DrawRotateBox(c);
                   },
                   {"LineF(10,20,10,70)", "LineF(110,20,110,70)", "LineF(10,20,110,20)", "LineF(10,70,110,70)"}},
        HelperCase{"RotateBoxQuarterTurn",
                   [](TQMVGDI& g) {
                     TQMVGrEditCoords c;
                     // The box has its centre at (50,25) and half sizes 50 and 25. A quarter turn
                     // swaps the half sizes, so the enclosing box runs from 25 to 75 across and
                     // from -25 to 75 down.
                     c.SetX1(0), c.SetY1(0), c.SetX2(100), c.SetY2(50), c.SetAngle(M_PI / 2);
                     g.DrawRotateBox(c);
                   },
                   {"LineF(25,-25,25,75)", "LineF(75,-25,75,75)", "LineF(25,-25,75,-25)", "LineF(25,75,75,75)"}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Pins the text form of the log, which the other tests compare against: strings quoted and in
// UTF-8, colours as six hex digits, numbers without trailing zeros, font styles by name.
TEST(Recorder, LogsArgumentsOfEveryKind) {
  TQMVGDIRecorder g;
  TQMVFontData d;
  d.SetName(u"Arial");
  d.SetSize(10.5);
  d.SetBold(true);
  d.SetColor(0x0000FF);
  g.SetFont(d);
  g.TextOutF(1.25, 2, u"h\u00e9");
  g.CircleAlpha(1, 2, 3, 0.4, 0xABCDEF);
  g.SaveHyperlink(0, 0, 5, 5, u"http://example.com", true);
  // LogQueries is left at its default here, so this measurement shows up as the last line of the
  // log too.
  EXPECT_EQ(g.TextWidthF(u"ab"), 14.0);  // fixed metrics: 0.5 em of 14 px each
  EXPECT_EQ(g.LogText(),
            "SetFont(\"Arial\",10.5,\"Bold\",0,0x0000FF)\n"
            "TextOutF(1.25,2,\"h\xC3\xA9\")\n"
            "CircleAlpha(1,2,3,0.4,0xABCDEF)\n"
            "SaveHyperlink(0,0,5,5,\"http://example.com\",true)\n"
            "TextWidthF(\"ab\")\n");
  // LogOf takes several call names separated by commas and keeps the calls matching one of them.
  EXPECT_EQ(g.LogOf("CircleAlpha,TextOutF").size(), 2u);
}

TEST(Recorder, FixedMetricsAreFractionsOfThePixelSize) {
  // No font is set, so the figures below rest on the default size of 12 pt.
  TQMVGDIFixed g;  // 96 dpi: 12 pt = 16 px
  g.GetTextMetric();
  // 0.8 of 16 pixels; the full height is the em itself.
  EXPECT_DOUBLE_EQ(g.TM().Ascent, 12.8);
  EXPECT_DOUBLE_EQ(g.TM().Height, 16.0);
  // Four glyphs at half an em, 8 pixels each. Counting UTF-16 units instead would give five glyphs
  // and 40.
  EXPECT_DOUBLE_EQ(g.TextWidthF(u"abc\U0001D11E"), 32.0);  // a surrogate pair is one glyph
}

}  // namespace
