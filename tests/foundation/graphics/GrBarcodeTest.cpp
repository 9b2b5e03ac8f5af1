/*
 * Paints barcodes through TQMVGraphicBarcode onto canvases held by a picture store and reads the
 * pixels back. A painted row is turned back into a module string, compared with what TQMVBarcode
 * gives for the same type and text, then passed to the independent decoders. The other tests cover
 * defaults and assignment, the limits on canvas size, text that gives no symbol, and the bytes
 * written before saving. Pixel checks rely on PaintCanvas having run first, since it sizes the
 * canvas as well as drawing on it.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "foundation/graphics/QMVGrBarcode.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "platform/QMVError.h"
#include "platform/images/QMVImageCodecs.h"
#include "tests/foundation/barcode/BarcodeDecode.h"

namespace qmv {
namespace {

// FStore is a member, so it is built before SetUp installs the platform and destroyed after
// TearDown has removed it.
class GrBarcode : public ::testing::Test {
 protected:
  void SetUp() override { QMVInstallLinuxPlatform(); }
  void TearDown() override { QMVUninstallLinuxPlatform(); }
  TQMVPictures FStore;
};

// Looks at the first of a pixel's four bytes, which is enough for black on white. A fill colour
// whose first byte is 128 or more would read as a space.
bool IsBar(const TQMVPixels& px, int x, int y) { return px.Row(y)[x * 4] < 128; }

// Reads one pixel row back into a module string: runs of bars and spaces, each
// APer pixels a narrow width; the quiet zones (white at either end) dropped.
// Empty when a run is not a whole number of widths from 1 to 4.
UString ModulesFromRow(const TQMVPixels& px, int y, int APer) {
  UString m;
  int x = 0;
  while (x < px.Width && !IsBar(px, x, y)) ++x;
  // The scan stops at x, so an all-white row ends with x == end and gives an empty string, the
  // same result as a row that cannot be read.
  int end = px.Width;
  while (end > x && !IsBar(px, end - 1, y)) --end;
  while (x < end) {
    const bool bar = IsBar(px, x, y);
    int n = 0;
    while (x < end && IsBar(px, x, y) == bar) ++x, ++n;
    // With APer 3, a bar run of 6 pixels is 2 widths and becomes '6'; a space run of 3 pixels
    // becomes '0'. The 1 to 4 limit keeps bars within '5' to '8' and spaces within '0' to '3'.
    if (n % APer != 0 || n / APer < 1 || n / APer > 4) return u"";
    m.push_back(static_cast<char16_t>((bar ? u'5' : u'0') + n / APer - 1));
  }
  return m;
}

// Narrow widths of the symbol, as the encoder lays it out.
int Units(TQMVBarcodeType type, const UString& text) {
  TQMVBarcode b;
  b.SetType_(type);
  b.SetText(text);
  std::vector<int32_t> lines;
  // DoLines returns one entry more than there are pixel columns, hence the minus one below. An
  // empty module string gives a single entry, so text that cannot be encoded counts as 0 units.
  b.DoLines(b.MakeData(), lines);
  return static_cast<int>(lines.size()) - 1;
}

TEST_F(GrBarcode, Defaults) {
  // An unknown type is passed on purpose: the object must come up as EAN-13.
  TQMVGraphicBarcode b(FStore.AddCanvas(u"Barcode1", 120, 40), abctUnknown);
  EXPECT_EQ(b.Type_(), agtBarcode);
  EXPECT_EQ(b.BarcodeType(), abctEAN13);
  EXPECT_EQ(b.Text(), u"12345678");
  EXPECT_DOUBLE_EQ(b.Fontsize(), 0);
  EXPECT_EQ(b.FillColor(), 0u);
  EXPECT_DOUBLE_EQ(b.Width(), 120);
  EXPECT_DOUBLE_EQ(b.Height(), 40);
  EXPECT_EQ(b.Canvas()->RefCount(), 1);
  b.SetText(u"");
  EXPECT_EQ(b.Text(), u"12345678");

  TQMVGraphicBarcode other(FStore.AddCanvas(u"Barcode2", 10, 10), abct39);
  other.SetText(u"ABC");
  other.SetFontsize(9);
  b.Assign(other);
  EXPECT_EQ(b.BarcodeType(), abct39);
  EXPECT_EQ(b.Text(), u"ABC");
  EXPECT_DOUBLE_EQ(b.Fontsize(), 9);
  EXPECT_EQ(b.Canvas()->IdName(), u"Barcode1");  // the picture stays the object's own

  // A 1x1 PNG makes a stored picture that is not a canvas, which CreateSame must refuse.
  TQMVPixels px;
  px.Resize(1, 1);
  TMemoryStream png(EncodePNG(px));
  try {
    b.CreateSame(nullptr, FStore.AddPicture(png));
    ADD_FAILURE();
  } catch (const EQMVError& e) {
    EXPECT_STREQ(e.what(), "Picture is not BMP Canvas");
  }
}

// Painted bars read back from a PNG of the canvas give the encoder's module
// string, and a reader independent of the encoder decodes them to the data.
TEST_F(GrBarcode, PaintedBarsDecodeBack) {
  struct Case {
    TQMVBarcodeType type;
    const char16_t* text;
    std::string decoded;  // "" when the decoder below does not cover the type
  };
  // Expected strings include the check digit. The five digits "12345" gain one to complete the
  // last pair: 5*3 + 4 + 3*3 + 2 + 1*3 = 33, so 7 follows.
  const Case cases[] = {
      {abctEAN13, u"400638133393", "4006381333931"},
      {abctEAN8, u"9638507", "96385074"},
      {abctUPC_A, u"03600029145", "036000291452"},
      {abct39, u"WORD-42", "WORD-42"},
      {abct128B, u"Wordloom 1", ""},
      {abct2_5_interleaved, u"12345", "123457"},
  };
  for (const Case& c : cases) {
    const int units = Units(c.type, c.text);
    ASSERT_GT(units, 0) << ToUtf8(c.text);
    const int per = 3, quiet = 10;
    TQMVGraphicBarcode b(FStore.AddCanvas(u"bc", 1, 1), c.type);
    b.SetText(c.text);
    // Gives each narrow width exactly 3 pixels, as ModulesFromRow needs. EAN-13 has 95 widths, so
    // its canvas is (95 + 20) * 3 = 345 pixels wide.
    b.SetWidth((units + 2 * quiet) * per);
    b.SetHeight(30);
    ASSERT_TRUE(b.PaintCanvas(1.0, quiet)) << ToUtf8(c.text);

    TMemoryStream m;
    b.Canvas()->Bitmap().SaveToStream(m, aptPNG);
    const TQMVPixels px = DecodePNG(m.Bytes());
    // Fatal on mismatch, because the loops below index pixels by the expected width.
    ASSERT_EQ(px.Width, (units + 2 * quiet) * per);
    for (int x = 0; x < quiet * per; ++x) {
      EXPECT_FALSE(IsBar(px, x, 15)) << "left quiet zone " << x;
      EXPECT_FALSE(IsBar(px, px.Width - 1 - x, 15)) << "right quiet zone " << x;
    }
    const UString modules = ModulesFromRow(px, 15, per);
    TQMVBarcode enc;
    enc.SetType_(c.type);
    enc.SetText(c.text);
    EXPECT_EQ(modules, enc.MakeData()) << ToUtf8(c.text);
    EXPECT_EQ(ModulesFromRow(px, 0, per), modules);  // full-height bars
    std::string out;
    switch (c.type) {
      case abctEAN13: EXPECT_TRUE(bctest::DecodeEan13(modules, out)); break;
      case abctEAN8: EXPECT_TRUE(bctest::DecodeEan8(modules, out)); break;
      case abctUPC_A: EXPECT_TRUE(bctest::DecodeUpcA(modules, out)); break;
      // The decoder keeps the modulo-43 character, so the result is cut to the length of the data.
      case abct39: EXPECT_TRUE(bctest::DecodeCode39(modules, out)); out = out.substr(0, c.decoded.size()); break;
      case abct2_5_interleaved: EXPECT_TRUE(bctest::DecodeInterleaved(modules, out)); break;
      default: {
        std::vector<int> values;
        int start = 0;
        EXPECT_TRUE(bctest::DecodeCode128(modules, values, start));
        // Set B values count from the space: 'W' is 55. The text is checked here and out is
        // cleared, so the shared comparison below meets the empty expected string.
        for (int v : values) out.push_back(static_cast<char>(' ' + v));
        EXPECT_EQ(out, "Wordloom 1");
        out.clear();
      }
    }
    EXPECT_EQ(out, c.decoded) << ToUtf8(c.text);
  }
}

TEST_F(GrBarcode, CanvasSizeIsBounded) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double width, height, ppp;
    int pixW, pixH;
  };
  // Each side is size times scale, held between 1 and QMVBarcodeMaxCanvasSide. NaN and negative
  // sizes give 1, positive infinity gives the maximum, and a NaN scale makes both sides 1.
  const Case cases[] = {
      {200, 50, 1, 200, 50},       {200, 50, 2, 400, 100},    {1e9, 50, 1, QMVBarcodeMaxCanvasSide, 50},
      {-5, 1e12, 1, 1, QMVBarcodeMaxCanvasSide}, {nan, 40, 1, 1, 40}, {inf, -inf, 1, QMVBarcodeMaxCanvasSide, 1},
      {100, 100, nan, 1, 1},
  };
  for (const Case& c : cases) {
    TQMVGraphicBarcode b(FStore.AddCanvas(u"bc", 1, 1), abctEAN13);
    b.SetRawWidth(c.width);
    b.SetRawHeight(c.height);
    // The result is ignored: the canvas must get its bounded size whether or not a symbol is
    // painted.
    b.PaintCanvas(c.ppp);
    EXPECT_EQ(b.Canvas()->Width(), c.pixW) << c.width;
    EXPECT_EQ(b.Canvas()->Height(), c.pixH) << c.height;
  }
}

TEST_F(GrBarcode, TextThatCannotBeEncodedPaintsNothing) {
  struct Case {
    TQMVBarcodeType type;
    const char16_t* text;
  };
  // Letters in EAN-13, too many digits for EAN-8, and a letter in set C. For QR,
  // TQMVBarcode::MakeData throws, but PaintCanvas must return false instead.
  const Case cases[] = {{abctEAN13, u"12ab"}, {abctEAN8, u"123456789"}, {abctQR, u"hello"},
                        {abct128C, u"12a4"}};
  for (const Case& c : cases) {
    TQMVGraphicBarcode b(FStore.AddCanvas(u"bc", 1, 1), c.type);
    b.SetText(c.text);
    b.SetWidth(150);
    b.SetHeight(20);
    EXPECT_FALSE(b.PaintCanvas()) << ToUtf8(c.text);
    EXPECT_EQ(b.Text(), c.text);  // the data stays as given
    TQMVBitmap& bmp = b.Canvas()->Bitmap();
    for (int y = 0; y < bmp.PixHeight(); ++y)
      for (int x = 0; x < bmp.PixWidth(); ++x) ASSERT_EQ(bmp.GetScanline(y)[x * 4], 0xFF) << x << "," << y;
  }
}

TEST_F(GrBarcode, NarrowCanvasAndHalfHeightBars) {
  // Fewer pixels than widths: squeezed, never out of range.
  TQMVGraphicBarcode narrow(FStore.AddCanvas(u"n", 1, 1), abct128B);
  narrow.SetText(u"a fairly long text for a narrow canvas");
  // The two quiet zones alone ask for 20 widths, more than the 17 pixels available.
  narrow.SetWidth(17);
  narrow.SetHeight(4);
  EXPECT_TRUE(narrow.PaintCanvas(1.0, 10));

  // POSTNET's short bars fill only the lower half.
  TQMVGraphicBarcode post(FStore.AddCanvas(u"p", 1, 1), abctPostNet);
  post.SetText(u"12345");
  post.SetWidth(Units(abctPostNet, u"12345") * 2);
  post.SetHeight(20);
  ASSERT_TRUE(post.PaintCanvas());
  TQMVBitmap& bmp = post.Canvas()->Bitmap();
  // Row 2 of 20 crosses the tall bars alone, row 17 the short ones too, so the lower row must hold
  // more black pixels.
  int top = 0, bottom = 0;
  for (int x = 0; x < bmp.PixWidth(); ++x) {
    top += bmp.GetScanline(2)[x * 4] == 0;
    bottom += bmp.GetScanline(17)[x * 4] == 0;
  }
  EXPECT_GT(top, 0);
  EXPECT_GT(bottom, top);
}

TEST_F(GrBarcode, BeforeSaveWritesTheLastPaintedImage) {
  TQMVGraphicBMPCanvas* canvas = FStore.AddIfNotHas(u"Barcode1", 1, 1);
  // Stale bytes and a PNG type are planted so that the test can tell they were replaced.
  canvas->OrigData().WriteBuffer("old bytes", 9);
  canvas->SetOrigType(aptPNG);
  TQMVGraphicBarcode b(canvas, abctEAN8);
  b.SetText(u"9638507");
  // 67 modules and 20 quiet widths do not divide 134 pixels evenly, so colours are checked below
  // rather than modules.
  b.SetWidth(134);
  b.SetHeight(30);
  b.SetFillColor(0x102030);
  ASSERT_TRUE(b.PaintCanvas(1.0, 10));
  b.BeforeSave();
  const std::string& bytes = canvas->OrigData().Bytes();
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  // The stream must be rewound, so that the next read starts at the first byte.
  EXPECT_EQ(canvas->OrigData().Position(), 0);
  EXPECT_EQ(canvas->OrigType(), aptBMP);
  const TQMVPixels px = DecodeBMP(bytes);
  EXPECT_EQ(px.Width, 134);
  EXPECT_EQ(px.Height, 30);
  // Bars in the fill colour (blue, green, red byte order) on white.
  bool seenBar = false;
  // A pixel must have either the exact fill colour or a first byte of 0xFF, so a blended bar edge
  // would fail.
  for (int x = 0; x < px.Width; ++x) {
    const uint8_t* p = px.Row(10) + x * 4;
    if (p[0] == 0x30 && p[1] == 0x20 && p[2] == 0x10) seenBar = true;
    else EXPECT_EQ(p[0], 0xFF) << x;
  }
  EXPECT_TRUE(seenBar);

  // A canvas never painted (no pixels) keeps the bytes it was read with.
  TQMVGraphicBMPCanvas* empty = FStore.AddCanvas(u"Barcode2", 0, 0);
  empty->OrigData().WriteBuffer("BMread", 6);
  TQMVGraphicBarcode unpainted(empty, abctEAN13);
  unpainted.BeforeSave();
  EXPECT_EQ(empty->OrigData().Bytes(), "BMread");
}

}  // namespace
}  // namespace qmv
