// The anti-aliased layer and the drawing-object painter on the raster
// surface, checked by their pixels; barcodes cross-checked with zbarimg.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/graphics/QMVGraphics.h"
#include "foundation/graphics/QMVShapePresets.h"
#include "layout/surfaces/QMVGDIPlusWin.h"
#include "layout/surfaces/QMVGDIWin.h"

// Draws shapes, grips and barcodes into an in-memory bitmap and judges them by what comes out. The
// fixture tests start from a white 300 by 200 surface, place objects by pixel and compare single
// pixels at points chosen just inside or outside the expected outline. The barcode test uses a
// surface of its own for each case, saves it as a PNG and compares the text a child process
// decodes from it.
extern char** environ;

using namespace qmv;

namespace {

// One pixel is 0.75 pt, so a width of 100 pixels is stored as 75 pt.
constexpr double kPt = 72.0 / 96;  // points per pixel at 96 dpi

class GDIPlus : public ::testing::Test {
 protected:
  void SetUp() override {
    // RectangleF includes its far corner, so (299,199) whitens the whole surface.
    g.SetSize(300, 200);
    g.SetPaintColor(0xFFFFFF);
    g.RectangleF(0, 0, 299, 199);
  }
  // Drops the alpha byte, so expected values are plain 0xRRGGBB.
  uint32_t Rgb(int32_t X, int32_t Y) { return g.Pixel(X, Y) & 0xFFFFFF; }
  static void Place(TQMVGraphicObj& O, double X, double Y, double W, double H) {
    O.SetCalcPosLeft(X * kPt), O.SetCalcPosTop(Y * kPt), O.SetRawWidth(W * kPt), O.SetRawHeight(H * kPt);
  }
  TQMVGDIWin g;
};

TEST_F(GDIPlus, CircleAlphaClampsItsOpacity) {
  // The circle's box runs from 10 to 50, so (30,30) is its centre. The invisible circle must come
  // first, as the opaque one covers the same spot.
  g.GDIPlus().CircleAlpha(10, 10, 40, -0.5, 0xFF0000);
  EXPECT_EQ(Rgb(30, 30), 0xFFFFFFu);
  g.GDIPlus().CircleAlpha(10, 10, 40, 2.0, 0xFF0000);
  EXPECT_EQ(Rgb(30, 30), 0xFF0000u);
}

TEST_F(GDIPlus, ShapeFromItsPathWithTranslucentFill) {
  TQMVShapeTypes types;
  TQMVShapeType* t = types.Add(nullptr);
  t->SetCoordSize(u"21600,21600");
  // Omitted coordinates count as 0, so this closed path is the full 21600 square and fills the
  // placed box, x 40 to 140 and y 30 to 80.
  t->Path().SetAsString(u"m,l21600,,21600,21600,,21600xe");
  TQMVGraphicShape shape(t);
  Place(shape, 40, 30, 100, 50);
  shape.SetFillColor(0x0000FF);
  shape.SetFillAlpha(0.5);
  shape.SetStroked(false);
  g.DrawF(0, 0, &shape);
  const uint32_t mid = Rgb(90, 55);
  // Blue is 255 in both fill and white, so it stays full; red falls from 255 to about 128.
  EXPECT_EQ(mid & 0xFF, 0xFFu);
  EXPECT_NEAR(static_cast<int>(mid >> 16), 128, 2);  // half over white
  EXPECT_EQ(Rgb(38, 55), 0xFFFFFFu);
  EXPECT_EQ(Rgb(145, 55), 0xFFFFFFu);
  EXPECT_EQ(shape.PixAbsX(), 40);
  EXPECT_EQ(shape.PixAbsY(), 30);
}

// Rectangles, ellipses and lines turn with their angle like shapes do.
TEST_F(GDIPlus, RotatedObjectsAreDrawnRotated) {
  TQMVGraphicRectangle rect;
  Place(rect, 100, 90, 100, 20);  // centre (150, 100)
  rect.SetFillColor(0xFF0000);
  rect.SetStroked(false);
  rect.SetAngle(M_PI / 2);
  g.DrawF(0, 0, &rect);
  EXPECT_EQ(Rgb(150, 60), 0xFF0000u);   // now 20 wide and 100 tall
  EXPECT_EQ(Rgb(110, 100), 0xFFFFFFu);  // where the unturned box lay
  TQMVGraphicEllipse ell;
  Place(ell, 10, 90, 60, 10);
  ell.SetFillColor(0x00FF00);
  ell.SetStroked(false);
  // The quarter turn about (40,95) makes the 60 by 10 box span x 35 to 45 and y 65 to 125.
  ell.SetAngle(M_PI / 2);
  g.DrawF(0, 0, &ell);
  EXPECT_EQ(Rgb(40, 70), 0x00FF00u);
  EXPECT_EQ(Rgb(15, 95), 0xFFFFFFu);
  // The surface's rotation is back to none afterwards.
  g.SetPaintColor(0x0000FF);
  // A rotation left over from the objects above would move this square off (250,10).
  g.RectangleF(250, 10, 260, 20);
  EXPECT_EQ(Rgb(250, 10), 0x0000FFu);
}

TEST_F(GDIPlus, ContentThatCannotBeDrawnGetsThePlaceholder) {
  TQMVGraphicShape noType(nullptr);  // an unknown shape name left no type
  Place(noType, 20, 20, 60, 40);
  noType.SetStrokeColor(0xFF000000);  // "automatic" where a colour belongs
  EXPECT_NO_THROW(g.DrawF(0, 0, &noType));
  EXPECT_EQ(Rgb(50, 40), 0x0000FFu);  // the crossing diagonals
  EXPECT_EQ(Rgb(20, 40), 0x0000FFu);  // the box
  TQMVShapeTypes types;
  TQMVShapeType* empty = types.Add(nullptr);  // coordinate size 0
  empty->Path().SetAsString(u"m,l10,10e");
  TQMVGraphicShape shape(empty);
  Place(shape, 150, 20, 60, 40);
  EXPECT_NO_THROW(g.DrawF(0, 0, &shape));
  EXPECT_EQ(Rgb(180, 40), 0x0000FFu);
}

TEST_F(GDIPlus, CropGripBarFollowsItsEdge) {
  TQMVGraphicGrip top, corner;
  top.Style = corner.Style = aggsCrop;
  top.Hit = aghN, top.OrigX = 100, top.OrigY = 50;
  corner.Hit = aghNW, corner.OrigX = 200, corner.OrigY = 50;
  g.DrawGrip(0, 0, &top);
  g.DrawGrip(0, 0, &corner);
  // A 32-pixel bar centred on x 100 reaches about 84 to 116, so 86 is near its end, while 14
  // pixels above the centre stays white.
  EXPECT_NE(Rgb(86, 50), 0xFFFFFFu);  // horizontal bar, 32 pixels
  EXPECT_EQ(Rgb(100, 36), 0xFFFFFFu);
  EXPECT_NE(Rgb(200, 36), 0xFFFFFFu);  // vertical at a corner
  EXPECT_EQ(Rgb(186, 50), 0xFFFFFFu);
  EXPECT_EQ(Rgb(100, 50), 0xAF0000u);
}

TEST_F(GDIPlus, DraggingOutlineIsGreyAndNeverFilled) {
  TQMVShapeTypes types;
  TQMVShapeType* t = QMVAddShapePresetType(types, QMVFindShapePreset(u"Oval") >= 0 ? QMVFindShapePreset(u"Donut") : 0);
  ASSERT_NE(t, nullptr);
  TQMVGraphicShape shape(t);
  Place(shape, 50, 50, 100, 100);
  // Red makes an unwanted fill visible: its red byte would be 255 and its blue byte 0.
  shape.SetFillColor(0xFF0000);
  g.DrawShape(50, 50, 1.0, 1.0, &shape, true);
  for (int32_t y = 50; y < 150; ++y)
    for (int32_t x = 50; x < 150; ++x) {
      const uint32_t p = Rgb(x, y);
      ASSERT_EQ((p >> 16) & 0xFF, p & 0xFF) << x << "," << y;  // grey only
    }
}

// zbarimg decodes what the surface drew; skipped where it is not installed.
std::string Zbar(const std::string& Png) {
  const std::string out = Png + ".txt";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // Standard output goes to a file, truncated on each call so that an earlier result can't be read
  // again.
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  const char* argv[] = {"zbarimg", "--quiet", Png.c_str(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, "zbarimg", &fa, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return "";
  // The output is complete only once the child has ended, so wait before reading; this also reaps
  // the process.
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(out);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool HaveZbar() {
  for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"})
    if (access((std::string(dir) + "zbarimg").c_str(), X_OK) == 0) return true;
  return false;
}

TEST(SurfaceBarcodeDecode, ZbarReadsTheQRCodeAndTheLinearBarcodes) {
  if (!HaveZbar()) GTEST_SKIP() << "zbarimg is not installed";
  // Expected strings carry the symbology prefix zbarimg prints, with text in UTF-8. The EAN-13
  // input has 12 digits and the drawn code adds the check digit: the weighted sum is 89, so 1
  // brings it to 90.
  const struct {
    TQMVBarcodeType Type;
    const char16_t* Text;
    const char* Expected;
    int32_t W, H;
  } cases[] = {{abctQR, u"Wordloom \u00e9t\u00e9 https://example.org/?a=1&b=2", "QR-Code:Wordloom \xc3\xa9t\xc3\xa9 https://example.org/?a=1&b=2", 200, 200},
               {abctEAN13, u"400638133393", "EAN-13:4006381333931", 300, 120},
               {abct128B, u"Wordloom-128", "CODE-128:Wordloom-128", 400, 100}};
  // The process id keeps test processes running side by side out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("wl_zbar_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  for (const auto& c : cases) {
    TQMVGDIWin g;
    // Leaves 40 white pixels on each side as the quiet zone a barcode reader needs.
    g.SetSize(c.W + 80, c.H + 80);
    g.SetPaintColor(0xFFFFFF);
    g.RectangleF(0, 0, c.W + 79, c.H + 79);
    g.SetPaintColor(0x000000);
    double size = 0;
    g.DrawBarcode(40, 40, c.W, c.H, c.Type, c.Text, size);
    g.SetOpacity(255);
    const std::string png = (dir / "code.png").string();
    g.SaveToPNG(png);
    // The streamed message is evaluated only on failure, so a passing case runs the decoder once.
    EXPECT_NE(Zbar(png).find(c.Expected), std::string::npos) << c.Expected << " got: " << Zbar(png);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
