// Picture and barcode objects on the surfaces: cropped, mirrored, filled and
// bordered pictures by their pixels, the alternative picture path, what stands
// for a picture that cannot be shown, barcode objects drawn as the barcode
// painter draws them, and the selection frame of a picture by its calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/graphics/QMVGrBarcode.h"
#include "foundation/graphics/QMVGrPicture.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "foundation/QMVSysOptions.h"
#include "layout/surfaces/QMVGDIRecorder.h"
#include "layout/surfaces/QMVGDIWin.h"
#include "platform/io/QMVStream.h"
#include "tests/support/TestSupport.h"

namespace qmv {
namespace {

using Lines = std::vector<std::string>;

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF, kYellow = 0xFFFF00;
constexpr double kPt = 0.75;  // points per pixel at 96 dpi

// Opaque pixels given as 0xRRGGBB, one row.
void Row(TQMVBitmap& b, std::initializer_list<uint32_t> rgb) {
  b.SetPixSize(static_cast<int32_t>(rgb.size()), 1);
  uint8_t* row = b.GetScanline(0);
  for (uint32_t c : rgb) {
    row[0] = c & 0xFF, row[1] = (c >> 8) & 0xFF, row[2] = (c >> 16) & 0xFF, row[3] = 0xFF;
    row += 4;
  }
}

// Places an object at pixel box (20, 20)-(60, 40), 40 x 20 pixels.
void Place(TQMVGraphicObj& o) {
  o.SetCalcPosLeft(20 * kPt), o.SetCalcPosTop(20 * kPt);
  o.SetRawWidth(40 * kPt), o.SetRawHeight(20 * kPt);
}

class PictureObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    QMVInstallLinuxPlatform(&FLoop);
    Clear();
  }
  void TearDown() override { QMVUninstallLinuxPlatform(); }
  void Clear() {
    G.SetSize(80, 60);
    G.SetPaintColor(kWhite);
    G.RectangleF(0, 0, 79, 59);
  }
  // A picture without a store: the object made over it frees it.
  static TQMVPictureBMP* Picture(std::initializer_list<uint32_t> rgb) {
    auto* p = new TQMVPictureBMP(nullptr);
    if (rgb.size() > 0) Row(p->Bitmap(), rgb);
    return p;
  }
  ::testing::AssertionResult Near(int32_t x, int32_t y, uint32_t want, int tol = 24) {
    const uint32_t got = G.Pixel(x, y) & 0xFFFFFF;
    for (int sh : {0, 8, 16})
      if (std::abs(static_cast<int>((got >> sh) & 0xFF) - static_cast<int>((want >> sh) & 0xFF)) > tol)
        return ::testing::AssertionFailure() << "(" << x << "," << y << ") is " << std::hex << got << ", want " << want;
    return ::testing::AssertionSuccess();
  }
  TQMVEventLoop FLoop{true};
  TQMVPictures FStore;
  TQMVGDIWin G;
};

TEST_F(PictureObjects, CroppedAndMirroredIntoTheirBox) {
  TQMVGraphicPicture pict(Picture({kRed, kGreen, kBlue, 0x000000}));
  Place(pict);
  pict.SetCropLeft(0.25), pict.SetCropRight(0.25);  // green and blue remain
  G.DrawF(0, 0, &pict);
  EXPECT_TRUE(Near(25, 30, kGreen));
  EXPECT_TRUE(Near(55, 30, kBlue));
  for (auto [x, y] : {std::pair{18, 30}, {62, 30}, {40, 18}, {40, 42}}) EXPECT_TRUE(Near(x, y, kWhite, 0));
  EXPECT_EQ(pict.PixAbsX(), 20);
  EXPECT_EQ(pict.PixAbsY(), 20);
  Clear();
  pict.SetFlipX(true);
  G.DrawF(0, 0, &pict);
  EXPECT_TRUE(Near(25, 30, kBlue));
  EXPECT_TRUE(Near(55, 30, kGreen));
  // Half a turn about the centre of the box, on top of the mirror.
  Clear();
  pict.SetAngle(std::numbers::pi);
  G.DrawF(0, 0, &pict);
  EXPECT_TRUE(Near(25, 30, kGreen));
  EXPECT_TRUE(Near(55, 30, kBlue));
}

TEST_F(PictureObjects, FillShowsWhereTheCropReachesPastThePictureAndTheBorderLiesOutside) {
  TQMVGraphicPicture pict(Picture({kRed, kGreen}));
  Place(pict);
  pict.SetCropRight(-1);  // the picture fills the left half of the box
  pict.SetFilled(true);
  pict.SetFillColor(kYellow);
  pict.SetStroked(true);
  pict.SetStrokeWeight(3);  // 4 pixels
  pict.SetStrokeColor(kBlue);
  G.DrawF(0, 0, &pict);
  EXPECT_TRUE(Near(22, 30, kRed));
  EXPECT_TRUE(Near(35, 30, kGreen));
  EXPECT_TRUE(Near(50, 30, kYellow));
  EXPECT_TRUE(Near(57, 37, kYellow));
  for (auto [x, y] : {std::pair{17, 30}, {62, 30}, {40, 17}, {40, 42}}) EXPECT_TRUE(Near(x, y, kBlue)) << x << "," << y;
  EXPECT_TRUE(Near(13, 30, kWhite, 0));
  EXPECT_EQ(G.GetPenWidthF(), 1);

  // The alternative path: the same picture and fill, no border.
  Clear();
  G.SetAltPictDraw(true);
  G.DrawF(0, 0, &pict);
  EXPECT_TRUE(Near(22, 30, kRed));
  EXPECT_TRUE(Near(35, 30, kGreen));
  EXPECT_TRUE(Near(50, 30, kYellow));
  EXPECT_TRUE(Near(17, 30, kWhite, 0));
  Clear();
  G.DrawPictAlt(0, 0, &pict);  // on its own: the picture only
  EXPECT_TRUE(Near(22, 30, kRed));
  EXPECT_TRUE(Near(50, 30, kWhite, 0));
  G.DrawPictAlt(0, 0, nullptr);
}

TEST_F(PictureObjects, PicturesThatCannotBeShownGetAPlaceholder) {
  for (bool unsupported : {true, false})  // marked unsupported, or without pixels
    for (bool alt : {false, true}) {
      Clear();
      G.SetAltPictDraw(alt);
      TQMVPictureBMP* p = unsupported ? Picture({kRed}) : Picture({});
      p->SetUnsupported(unsupported);
      TQMVGraphicPicture pict(p);
      Place(pict);
      EXPECT_NO_THROW(G.DrawF(0, 0, &pict));
      // Both diagonals cross at the centre; the box is white inside.
      const uint32_t centre = G.Pixel(40, 30) & 0xFFFFFF;
      EXPECT_GT(centre & 0xFF, 0xC0u) << std::hex << centre;
      EXPECT_LT((centre >> 16) & 0xFF, 0x80u) << std::hex << centre;
      EXPECT_TRUE(Near(40, 24, kWhite, 0));
      EXPECT_TRUE(Near(20, 20, kBlue, 80));  // the outline
    }
}

// Metafile pictures are played into the object's box: the WMF's red
// rectangle fills the left half of it, nothing is drawn outside it; one that
// cannot be read (an EMF said to be a WMF, a cut EMF, no bytes at all)
// gets the placeholder, never an empty box.
TEST_F(PictureObjects, MetafilesArePlayedIntoTheBoxOrStandIn) {
  const std::string emf = ReadFileBytes(wltest::FixturePath("emf/lo-drawing.emf"));
  const std::string wmf = ReadFileBytes(wltest::FixturePath("wmf/shapes.wmf"));
  const struct {
    const char* Name;
    TQMVPictureType Type;
    std::string Bytes;
    bool Drawn;
  } cases[] = {{"emf", aptEMF, emf, true},
               {"wmf", aptWMF, wmf, true},
               {"emf said to be wmf", aptWMF, emf, false},
               {"cut emf", aptEMF, emf.substr(0, 200), false},
               {"empty", aptEMF, std::string(), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Clear();
    auto* meta = new TQMVGraphicMetafile(nullptr);
    if (!c.Bytes.empty()) {
      TMemoryStream in(c.Bytes);
      meta->LoadFromStream(in);
    }
    meta->SetOrigType(c.Type);
    TQMVGraphicPicture pict(meta);
    Place(pict);
    EXPECT_NO_THROW(G.DrawF(0, 0, &pict));
    int inked = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 80; ++x) {
        const bool inside = x >= 18 && x <= 61 && y >= 18 && y <= 41;  // the placeholder's outline reaches past the box
        if (!inside) {
          ASSERT_TRUE(Near(x, y, kWhite, 0)) << x << "," << y;
        }
        inked += inside && !Near(x, y, kWhite, 8);
      }
    EXPECT_GT(inked, 40);
    const bool placeholder = Near(20, 20, kBlue, 80) && Near(40, 24, kWhite, 0);
    EXPECT_EQ(placeholder, !c.Drawn);
    if (c.Type == aptWMF && c.Drawn) {
      EXPECT_TRUE(Near(25, 30, kRed, 40));
    }
  }
}

TEST_F(PictureObjects, SelectedPictureUsesTheObjectsPictureAndFlip) {
  TQMVGraphicPicture pict(Picture({kRed, kGreen, kBlue, 0x000000}));
  pict.SetFlipX(true);
  TQMVGrEditCoords c;
  c.SetX1(0), c.SetY1(0), c.SetX2(20), c.SetY2(10);
  c.SetCropLeft(0.25), c.SetCropRight(0.25);  // the crop of the edit box, not the object's
  G.DrawSelectedBitmap(&pict, c);
  EXPECT_TRUE(Near(3, 5, kBlue));
  EXPECT_TRUE(Near(17, 5, kGreen));
  EXPECT_EQ(G.GetPenWidthF(), 1);
  c.SetY1(30), c.SetY2(40);
  G.DrawSelectedBitmap(nullptr, c);
  EXPECT_TRUE(Near(10, 35, kWhite, 0));
}

// A barcode object draws exactly what the barcode painter draws for its type
// and text, in its box, and keeps the fitted size of its text.
TEST_F(PictureObjects, BarcodeObjectsDrawLikeTheBarcodePainter) {
  const struct {
    TQMVBarcodeType Type;
    const char16_t* Text;
    uint32_t Fill;
  } cases[] = {{abctEAN13, u"400638133393", 0}, {abct128B, u"Wordloom", 0x123456}, {abctQR, u"wordloom", 0xCC0000}};
  for (const auto& c : cases) {
    TQMVGDIWin g, ref;
    for (TQMVGDIWin* s : {&g, &ref}) {
      s->SetSize(240, 120);
      s->SetPaintColor(kWhite);
      s->RectangleF(0, 0, 239, 119);
    }
    TQMVGraphicBarcode b(FStore.AddCanvas(u"", 1, 1), c.Type);
    b.SetText(c.Text);
    b.SetFillColor(c.Fill);
    b.SetCalcPosLeft(10 * kPt), b.SetCalcPosTop(10 * kPt);
    b.SetRawWidth(200 * kPt), b.SetRawHeight(100 * kPt);
    g.DrawF(0, 0, &b);
    double size = 0;
    ref.SetPaintColor(c.Fill);
    ref.DrawBarcode(10, 10, 200, 100, c.Type, c.Text, size);
    EXPECT_EQ(b.Fontsize(), size) << static_cast<int>(c.Type);
    EXPECT_TRUE(std::equal(g.GetBitmap(), g.GetBitmap() + 240 * 120, ref.GetBitmap())) << static_cast<int>(c.Type);
    // Ink in the box only, but for the leading EAN-13 digit, which stands
    // left of the bars as on printed symbols.
    int ink = 0;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 240; ++x)
        if ((g.Pixel(x, y) & 0xFFFFFF) != kWhite) {
          ++ink;
          ASSERT_TRUE((x >= 10 || c.Type == abctEAN13) && x < 212 && y >= 10 && y <= 110) << x << "," << y;
        }
    EXPECT_GT(ink, 2000) << static_cast<int>(c.Type);
  }
  // QR modules take the object's fill colour.
  TQMVGraphicBarcode qr(FStore.AddCanvas(u"", 1, 1), abctQR);
  qr.SetFillColor(kRed);
  Place(qr);
  G.DrawF(0, 0, &qr);
  bool red = false;
  for (int y = 20; y < 40; ++y)
    for (int x = 20; x < 60; ++x) {
      const uint32_t p = G.Pixel(x, y) & 0xFFFFFF;
      ASSERT_TRUE(p == kWhite || p == kRed) << std::hex << p;
      red = red || p == kRed;
    }
  EXPECT_TRUE(red);
}

TEST(PictureObjectsLog, BarcodeObjectKeepsItsFittedSize) {
  QMVInstallLinuxPlatform();
  {
    TQMVPictures store;
    TQMVGraphicBarcode b(store.AddCanvas(u"", 1, 1), abctEAN8);
    b.SetText(u"1234567");
    TQMVGDIRecorder g, ref;
    g.DrawBarcode(0, 0, 140, 60, &b);
    double size = 0;
    ref.DrawBarcode(0, 0, 140, 60, abctEAN8, u"1234567", size);
    EXPECT_EQ(g.Log(), ref.Log());
    EXPECT_GT(b.Fontsize(), 0);
    EXPECT_EQ(b.Fontsize(), size);
    g.ClearLog();
    g.DrawBarcode(0, 0, 140, 60, &b);  // fitted once on screen
    EXPECT_TRUE(g.LogOf("FitFontSize").empty());
    // Text the symbology cannot hold draws the placeholder and keeps the size.
    b.SetText(u"12x4567");
    g.ClearLog();
    g.DrawBarcode(0, 0, 140, 60, &b);
    EXPECT_EQ(g.LogOf("TextOutF").front(), "TextOutF(70,30,\"Invalid \")");
    EXPECT_EQ(b.Fontsize(), size);
    g.ClearLog();
    g.DrawBarcode(0, 0, 140, 60, nullptr);
    EXPECT_TRUE(g.Log().empty());
  }
  QMVUninstallLinuxPlatform();
}

TEST(PictureObjectsLog, SelectedPictureDrawsItsBitmapTurnedAfterTheRotateBox) {
  QMVInstallLinuxPlatform();
  {
    auto* p = new TQMVPictureBMP(nullptr);
    Row(p->Bitmap(), {kRed, kGreen});
    TQMVGraphicPicture pict(p);
    pict.SetPixAbsX(40), pict.SetPixAbsY(30);
    pict.SetState(agosSelected);
    pict.SetWrap(agowInLine);
    TQMVGrEditCoords c;
    c.SetX1(40), c.SetY1(30), c.SetX2(140), c.SetY2(80);
    c.SetAngle(std::numbers::pi / 2);
    TQMVSysOptions opts;
    opts.SetGraphicShowRotateBox(true);
    TQMVGDIRecorder g;
    g.LogQueries = false;
    g.SetSysOptions(&opts);
    g.DrawSelected(0, 0, &pict, c, {}, nullptr);
    const Lines calls = g.LogOf("LineF,RotateMatrix,DrawSelectedBitmap");
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0], "LineF(65,5,65,105)");  // the box enclosing the turned edit box
    EXPECT_EQ(calls[4], "RotateMatrix([40,30,140,80],1.5707963267948966)");
    EXPECT_EQ(calls[5], "DrawSelectedBitmap(obj,[40,30,140,80])");
    // Behind or in front of the text: no rotate box.
    for (TQMVGrObjWrap wrap : {agowBehind, agowInFront}) {
      pict.SetWrap(wrap);
      g.ClearLog();
      g.DrawSelected(0, 0, &pict, c, {}, nullptr);
      EXPECT_EQ(g.LogOf("LineF,DrawSelectedBitmap"), Lines{"DrawSelectedBitmap(obj,[40,30,140,80])"});
    }
  }
  QMVUninstallLinuxPlatform();
}

}  // namespace
}  // namespace qmv
