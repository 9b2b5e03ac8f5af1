// Barcodes, rules, handles, the selection frame and shape paths, seen through
// the calls they make on the recording surface.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "foundation/graphics/QMVGraphics.h"
#include "foundation/graphics/QMVShapePresets.h"
#include "foundation/QMVSysOptions.h"
#include "layout/surfaces/QMVGDIRecorder.h"
#include "layout/surfaces/QMVShapePathPlayer.h"

using namespace qmv;

namespace {

using Lines = std::vector<std::string>;

// Parses "RectangleF(a,b,c,d)" into its four numbers.
std::vector<double> Args(const std::string& Line) {
  std::vector<double> r;
  // Skips the call name and the bracket. The last piece still carries the closing bracket, which
  // does no harm because stod stops at the first character that is not part of the number. A
  // quoted text argument would make stod throw, so use this on purely numeric calls.
  std::stringstream ss(Line.substr(Line.find('(') + 1));
  for (std::string t; std::getline(ss, t, ',');) r.push_back(std::stod(t));
  return r;
}

TEST(SurfaceBarcode, QRModulesFillTheSmallerSideFromTheCorner) {
  TQMVGDIRecorder g;
  // Leaves the log to the drawing calls.
  g.LogQueries = false;
  double size = 0;
  // The smaller side decides: 100 pixels over 29 modules gives 3 whole pixels a module, and the
  // remaining 13 pixels stay unused at the right.
  g.DrawBarcode(10, 20, 100, 120, abctQR, u"1", size);  // version 1: 21 + 2 x 4 modules
  const Lines rects = g.LogOf("RectangleF");
  // Stops here if hardly anything was drawn; with no rectangles the loop below would check nothing
  // and the extremes would keep their start values.
  ASSERT_GT(rects.size(), 100u);
  double minX = 1e9, minY = 1e9, maxX = 0, maxY = 0;
  for (const auto& l : rects) {
    const auto a = Args(l);
    // Holds for every rectangle, so neighbouring dark modules are not merged into wider runs.
    EXPECT_EQ(a[2] - a[0], 2) << l;  // module 3 pixels, corners inclusive
    minX = std::min(minX, a[0]), minY = std::min(minY, a[1]);
    maxX = std::max(maxX, a[2]), maxY = std::max(maxY, a[3]);
  }
  // The finder pattern starts after the quiet zone; 29 x 3 = 87 pixels in all.
  EXPECT_EQ(minX, 10 + 4 * 3);
  // Four quiet modules of 3 pixels: 20 + 12 = 32.
  EXPECT_EQ(minY, 20 + 4 * 3);
  // The symbol covers modules 4 to 24, so its last pixel is one before module 25: 10 + 75 - 1 =
  // 84.
  EXPECT_EQ(maxX, 10 + 25 * 3 - 1);
  EXPECT_EQ(maxY, 20 + 25 * 3 - 1);
  EXPECT_TRUE(g.LogOf("SetPaintColor").empty());  // the caller's colour
}

TEST(SurfaceBarcode, Ean13DigitsSitOnWhiteBoxesAndTheSizeIsFittedOnce) {
  TQMVGDIRecorder g;
  // Goes in as 0, meaning not fitted yet, and comes back with the fitted font size. Passing it in
  // again is what lets later calls skip the search.
  double size = 0;
  g.DrawBarcode(0, 0, 190, 80, abctEAN13, u"400638133393", size);
  EXPECT_GT(size, 0);
  EXPECT_EQ(g.LogOf("TextOutF").size(), 3u);
  const Lines text = g.LogOf("TextOutF");
  EXPECT_NE(text[0].find("\"4\""), std::string::npos);
  EXPECT_NE(text[1].find("\"006381\""), std::string::npos);
  // Twelve digits went in. The weighted sum is 20 + 3 x 23 = 89, so the check digit is 1 and
  // closes the right half.
  EXPECT_NE(text[2].find("\"333931\""), std::string::npos);  // with the check digit
  EXPECT_EQ(g.LogOf("FitFontSize").size(), 1u);
  // Already fitted: not again on screen, but on every print.
  g.ClearLog();
  g.DrawBarcode(0, 0, 190, 80, abctEAN13, u"400638133393", size);
  EXPECT_TRUE(g.LogOf("FitFontSize").empty());
  // The size is still the fitted one from the screen, so the new FitFontSize call below comes from
  // printing alone.
  g.BeginPrint(&g);
  g.DrawBarcode(0, 0, 190, 80, abctEAN13, u"400638133393", size);
  EXPECT_EQ(g.LogOf("FitFontSize").size(), 1u);
  g.EndPrint();
}

TEST(SurfaceBarcode, Ean8ShowsFourAndFourDigits) {
  TQMVGDIRecorder g;
  double size = 0;
  // Seven digits with the weighted sum 60, so the check digit added at the end is 0.
  g.DrawBarcode(0, 0, 140, 60, abctEAN8, u"1234567", size);
  const Lines text = g.LogOf("TextOutF");
  ASSERT_EQ(text.size(), 2u);
  EXPECT_NE(text[0].find("\"1234\""), std::string::npos);
  EXPECT_NE(text[1].find("\"5670\""), std::string::npos);
}

// Text a symbology cannot carry, a type without an encoder, an empty QR text:
// the placeholder, never an exception.
TEST(SurfaceBarcode, UnencodableTextGivesTheInvalidPlaceholder) {
  // For the box at (5,6) of 100 x 50, the text is centred at 5 + 50 = 55 and 6 + 25 = 31. The
  // second line stands 16 pixels lower, the height of a 12 pt font at 96 dpi.
  const Lines expected = {"SetBrushColor(0xFFFFFF)",
                          "SetPenColor(0x000000)",
                          "SetFont(\"Arial\",12,\"Bold\",0,0x000000)",
                          "SetTextAlign(2,3)",
                          "RectangleF(5,6,105,56)",
                          "TextOutF(55,31,\"Invalid \")",
                          "TextOutF(55,47,\"Barcode\")"};
  const struct {
    TQMVBarcodeType Type;
    const char16_t* Text;
  } cases[] = {{abctEAN13, u"12345A"}, {abctUnknown, u"123"}, {abctQR, u""}};
  for (const auto& c : cases) {
    TQMVGDIRecorder g;
    g.LogQueries = false;
    double size = 0;
    EXPECT_NO_THROW(g.DrawBarcode(5, 6, 100, 50, c.Type, c.Text, size));
    Lines log = g.Log();
    // GetTextMetric is logged even with LogQueries off. How often the metrics are fetched is not
    // part of what this test pins, so those lines are dropped.
    log.erase(std::remove(log.begin(), log.end(), "GetTextMetric()"), log.end());
    EXPECT_EQ(log, expected) << int(c.Type);
  }
}

TEST(SurfaceRule, WidthAndAlignment) {
  const struct {
    TQMVGrObjHorizAlignmentType Align;
    double Percent;
    const char* Expected;
  } cases[] = {{agohatCentered, 0.5, "RectangleF(150,10,450,12)"},
               {agohatLeft, 0.5, "RectangleF(0,10,300,12)"},
               {agohatRight, 0.25, "RectangleF(450,10,600,12)"}};  // ends at the right edge
  // The rule is Percent of the full 600 pixels wide. Centred at 0.5 it is 300 wide and starts at
  // (600 - 300) / 2 = 150; right-aligned at 0.25 it is 150 wide and starts at 600 - 150 = 450.
  for (const auto& c : cases) {
    TQMVGDIRecorder g;
    TQMVGraphicHorizLine rule;
    rule.SetStroked(false);
    rule.SetRawHeight(1.5);  // 2 pixels at 96 dpi
    rule.SetFullWidth(600);
    rule.SetPercent(c.Percent);
    rule.SetAlign(c.Align);
    g.DrawHorizLine(0, 10, &rule);
    EXPECT_EQ(g.LogOf("RectangleF"), Lines{c.Expected});
  }
}

TEST(SurfaceSelection, HandleIsAMagentaSquare) {
  TQMVGDIRecorder g;
  g.LogQueries = false;
  TQMVShapeTypes types;
  TQMVShapeType* t = types.Add(nullptr);
  TQMVGraphicHandle* h = t->Handles().Add();
  h->SetStrPosition(u"10,20");
  t->SetCoordSize(u"100,100");
  TQMVGraphicShape shape(t);
  shape.SetRawWidth(75), shape.SetRawHeight(75);  // 100 pixels
  // Works out the handle's position for a shape of 100 x 100 pixels, and so has to come before
  // DrawHandle. With a coordinate size of 100 one unit is one pixel, which puts the handle at
  // (10,20) in the shape.
  t->Handles().Calc(false, shape, 100, 100);
  g.DrawHandle(50, 60, *h);
  // The origin (50,60) plus (10,20) gives the centre (60,80), and the square reaches 4 pixels to
  // each side. The pen width is put back to 1 at the end.
  EXPECT_EQ(g.Log(), (Lines{"SetPenColor(0x7F7F7F)", "SetPenWidthF(2)", "SetBrushColor(0xFF00FF)",
                            "RectangleF(56,76,64,84)", "SetPenWidthF(1)"}));
}

TEST(SurfaceSelection, DraggedShapeShowsItsOutlineOnlyAndSelectedItsLabels) {
  TQMVShapeTypes types;
  TQMVShapeType* t = QMVAddShapePresetType(types, QMVFindShapePreset(u"Smiley Face"));
  TQMVGraphicShape shape(t);
  shape.SetPixAbsX(40), shape.SetPixAbsY(30);
  TQMVGrEditCoords c;
  c.SetX1(40), c.SetY1(30), c.SetX2(140), c.SetY2(80);
  c.SetAngle(-M_PI / 2);
  // Three grips left at their defaults; only the number of DrawGrip calls matters below.
  TQMVGraphicGriparray grips(3);
  TQMVSysOptions opts;
  // Turned on for both states, so the missing labels during the drag come from the state and not
  // from the option.
  opts.SetGraphicShowSizeLabels(true);
  TQMVGDIRecorder g;
  g.LogQueries = false;
  g.SetSysOptions(&opts);
  shape.SetState(agosDrag);
  g.DrawSelected(0, 0, &shape, c, grips, &t->Handles());
  EXPECT_EQ(g.LogOf("RotateMatrix"), Lines{"RotateMatrix([40,30,140,80],-1.5707963267948966)"});
  EXPECT_EQ(g.LogOf("DrawShape"), Lines{"DrawShape(40,30,1,1,obj,true)"});
  EXPECT_TRUE(g.LogOf("TextLabel").empty());
  EXPECT_EQ(g.LogOf("DrawGrip"), Lines(3, "DrawGrip(40,30,obj)"));
  // One matrix pair around the rotated drawing. An unmatched BeginMatrix would leave the rotation
  // in force for whatever is drawn next.
  EXPECT_EQ(g.LogOf("BeginMatrix,EndMatrix"), (Lines{"BeginMatrix()", "EndMatrix()"}));
  g.ClearLog();
  shape.SetState(agosSelected);
  // The same shape when selected but not dragged; here no handles are passed either.
  g.DrawSelected(0, 0, &shape, c, grips, nullptr);
  EXPECT_TRUE(g.LogOf("DrawShape").empty());
  const Lines labels = g.LogOf("TextLabel");
  ASSERT_EQ(labels.size(), 3u);
  // The first label sits at the middle of the bottom edge: x (40 + 140) / 2 = 90, y 80. Only the
  // position is compared, not its text.
  EXPECT_TRUE(labels[0].ends_with(",90,80,0)")) << labels[0];
  // The angle label stands at the middle of the top edge and shows the turn of -90 degrees with
  // its sign reversed.
  EXPECT_EQ(labels[2], "TextLabel(\"90 \u00b0\",90,30,2)");
}

// The sink as text: one line per call, numbers rounded to 0.01.
class TRecordingSink : public TQMVShapePathSink {
 public:
  Lines Log;
  void MoveTo(double X, double Y) override { Add("M", {X, Y}); }
  void LineTo(double X, double Y) override { Add("L", {X, Y}); }
  void CurveTo(double X1, double Y1, double X2, double Y2, double X3, double Y3) override {
    Add("C", {X1, Y1, X2, Y2, X3, Y3});
  }
  // "AN" marks an arc that begins a new subpath, "A" one that continues the current one.
  void Arc(double CX, double CY, double RX, double RY, double S, double W, bool New) override {
    Add(New ? "AN" : "A", {CX, CY, RX, RY, S, W});
  }
  void Close() override { Add("X", {}); }
  // The letters after E tell what the finished set gets: f for fill, s for stroke, nothing for
  // neither.
  void EndSet(bool Fill, bool Stroke) override { Add(Fill ? (Stroke ? "E fs" : "E f") : (Stroke ? "E s" : "E"), {}); }

 private:
  void Add(const char* Op, std::initializer_list<double> V) {
    std::string s = Op;
    for (double v : V) {
      std::ostringstream o;
      // Rounding hides the noise of scaling and trigonometry and keeps the expected lines short:
      // 43.3333 becomes 43.33.
      o << std::round(v * 100) / 100;
      s += " " + o.str();
    }
    Log.push_back(s);
  }
};

struct PathCase {
  const char* Name;
  const char16_t* Path;
  Lines Expected;
};

class ShapePaths : public ::testing::TestWithParam<PathCase> {};

// A 21600-unit type drawn at (10, 20) into 100 x 50 pixels.
TEST_P(ShapePaths, PlayAsVMLDefinesThem) {
  TQMVShapeTypes types;
  TQMVShapeType* t = types.Add(nullptr);
  t->SetCoordSize(u"21600,21600");
  // The first formula of the type, which paths refer to as @0. Its 10800 is half the coordinate
  // size, so @0,@0 lands at 10 + 50 = 60 and 20 + 25 = 45.
  t->AddFormula(u"val 10800");
  t->Path().SetAsString(GetParam().Path);
  TRecordingSink sink;
  TQMVShapePathBox box{10, 20, 100, 50, 21600, 21600};
  // No shape is passed, so the path and formulas come from the type alone. The result is asserted
  // first because a refused path leaves the sink empty.
  ASSERT_TRUE(QMVPlayShapePath(*t, nullptr, box, true, true, sink));
  EXPECT_EQ(sink.Log, GetParam().Expected);
}

// An omitted number counts as 0, so "m," moves to the origin. The ellipse's 23592960 / 65536 is
// 360 degrees. The spline's control point lies at (60,70), and two thirds of the way to it from
// (10,20) is (43.33,53.33), the first cubic control point. The arc's box has its centre at
// (0,21600) and half-axes of 21600, hence centre (10,70) and radii 100 and 50. The quadrant uses
// the usual cubic factor 0.5523: 10 + 55.23 = 65.23 and 70 - 27.61 = 42.39.
INSTANTIATE_TEST_SUITE_P(
    Surface, ShapePaths,
    ::testing::Values(
        PathCase{"DiagonalLine", u"m,l21600,21600e", {"M 10 20", "L 110 70", "E fs"}},
        PathCase{"NothingWithoutEnd", u"m,l21600,21600", {"M 10 20", "L 110 70"}},
        // "t" moves relative to the current point and the path goes on.
        PathCase{"RelativeMoveGoesOn", u"m,t10800,10800r10800,0e", {"M 10 20", "M 60 45", "L 110 45", "E fs"}},
        PathCase{"FormulaReference", u"m@0,@0l21600,0e", {"M 60 45", "L 110 20", "E fs"}},
        // Angles in 16.16 degrees, the size pair the half-axes: a full ellipse.
        PathCase{"AngleEllipseIsFixedPoint", u"al10800,10800,10800,10800,0,23592960e",
                 {"AN 60 45 50 25 0 360", "E fs"}},
        PathCase{"QuadraticBSpline", u"m,qb10800,21600,21600,0e",
                 {"M 10 20", "C 43.33 53.33 76.67 53.33 110 20", "E fs"}},
        // "nf" holds for its own set only.
        PathCase{"NoFillPerSet", u"m,l21600,0nfem,21600l21600,21600e",
                 {"M 10 20", "L 110 20", "E s", "M 10 70", "L 110 70", "E fs"}},
        PathCase{"ClockwiseArcFromTopToRight", u"wr-21600,,21600,43200,,,21600,21600e",
                 {"AN 10 70 100 50 -90 90", "E fs"}},
        PathCase{"QuadrantXFirst", u"m,qx21600,21600e", {"M 10 20", "C 65.23 20 110 42.39 110 70", "E fs"}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(ShapePaths, EmptyCoordinateSizeIsRefused) {
  TQMVShapeTypes types;
  TQMVShapeType* t = types.Add(nullptr);
  t->Path().SetAsString(u"m,l10,10e");
  TRecordingSink sink;
  // A coordinate width of 0 leaves no scale to pixels. The player returns false before its first
  // call to the sink, so no half-drawn path is left behind.
  EXPECT_FALSE(QMVPlayShapePath(*t, nullptr, TQMVShapePathBox{0, 0, 10, 10, 0, 21600}, true, true, sink));
  EXPECT_TRUE(sink.Log.empty());
}

}  // namespace
