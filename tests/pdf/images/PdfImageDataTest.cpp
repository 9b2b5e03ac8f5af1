// Image bytes apart from the object model: JPEG frame headers and the pixel
// layouts of bitmaps (rows, colour order, palettes, alpha).

#include <gtest/gtest.h>

#include "pdf/images/PdfImageData.h"
#include "platform/images/QMVDib.h"
#include "platform/QMVError.h"
#include "platform/images/QMVImageCodecs.h"

using namespace qmv;

namespace {

// FF D8, an APP0 segment, an optional extra segment, then a frame header of
// marker Sof with Comp components over 300 x 200, then filler.
std::string Jpeg(uint8_t Sof, int Comp, std::string Extra = {}) {
  // The explicit length of 20 keeps the NUL bytes, at which a plain literal would end. The segment
  // length 00 10 is 16, which is the 20 bytes less FF D8 and the marker FF E0.
  std::string s("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20);
  s += Extra;
  // The length field counts itself: 2 for the length, 1 for the precision, 4 for the two sizes, 1
  // for the component count and 3 for each component. Three components give 17.
  const int len = 8 + 3 * Comp;
  s += "\xFF";
  s += char(Sof);
  s += char(len >> 8), s += char(len & 0xFF), s += char(8);
  // Height stands before width in a frame header, both high byte first: 200 is 00 C8 and 300 is 01
  // 2C. The two differ so that swapping them shows.
  s += char(200 >> 8), s += char(200 & 0xFF), s += char(300 >> 8), s += char(300 & 0xFF), s += char(Comp);
  for (int i = 0; i < Comp; ++i) s += char(i + 1), s += char(0x11), s += char(0);
  // There is no scan behind the header, so the result can be used to read the header but not to
  // decode a picture.
  s += std::string(16, '\0');
  return s;
}

}  // namespace

TEST(PdfJpegInfo, EveryFrameKindIsRead) {
  // C4 lies between the frame markers C0 and CF but starts a table, so a reader that takes the
  // whole range for frames would stop here with wrong sizes.
  const std::string dht("\xFF\xC4\x00\x04\x00\x00", 6);
  // The literal is split after 0E because "Ad" would otherwise be read as further hex digits of
  // that escape.
  const std::string adobe("\xFF\xEE\x00\x0E" "Adobe\x00\x64\x00\x00\x00\x00\x02", 16);
  // For rows with Valid false the fields after it are fillers. The cut-off row ends at byte 12,
  // inside a segment that claims 16 bytes from byte 4; the last row claims 65535 bytes where 26
  // exist in all.
  struct TCase {
    const char* Name;
    std::string Data;
    bool Valid;
    int Components;
    bool Progressive, Arithmetic, Inverted;
  } cases[] = {
      {"baseline grey", Jpeg(0xC0, 1), true, 1, false, false, false},
      {"extended RGB", Jpeg(0xC1, 3), true, 3, false, false, false},
      {"progressive", Jpeg(0xC2, 3), true, 3, true, false, false},
      {"lossless", Jpeg(0xC3, 3), true, 3, false, false, false},
      {"differential", Jpeg(0xC5, 3), true, 3, false, false, false},
      {"arithmetic", Jpeg(0xC9, 3), true, 3, false, true, false},
      {"arithmetic progressive", Jpeg(0xCA, 3), true, 3, true, true, false},
      {"huffman table before the frame", Jpeg(0xC0, 3, dht), true, 3, false, false, false},
      {"fill bytes before a marker", Jpeg(0xC0, 3, "\xFF\xFF"), true, 3, false, false, false},
      {"CMYK of Adobe", Jpeg(0xC0, 4, adobe), true, 4, false, false, true},
      {"not a JPEG", "\x89PNG\r\n\x1A\n" + std::string(40, '\0'), false, 0, false, false, false},
      {"cut off in a segment", Jpeg(0xC0, 3).substr(0, 12), false, 0, false, false, false},
      {"segment length past the end", std::string("\xFF\xD8\xFF\xE0\xFF\xFF", 6) + std::string(20, '\0'), false, 0,
       false, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TPdfJpegInfo i = PdfReadJpegInfo(c.Data);
    EXPECT_EQ(i.Valid, c.Valid);
    if (!c.Valid) continue;
    EXPECT_EQ(i.Width, 300);
    EXPECT_EQ(i.Height, 200);
    EXPECT_EQ(i.Components, c.Components);
    EXPECT_EQ(i.Progressive, c.Progressive);
    EXPECT_EQ(i.Arithmetic, c.Arithmetic);
    EXPECT_EQ(i.AdobeInverted, c.Inverted);
  }
  // A real one from the platform's encoder.
  TQMVPixels px;
  // Neither 7 nor 5 is a multiple of 8, so sizes rounded up to whole JPEG blocks would be noticed.
  px.Resize(7, 5);
  const TPdfJpegInfo real = PdfReadJpegInfo(EncodeJPEG(px));
  EXPECT_TRUE(real.Valid);
  EXPECT_EQ(real.Width, 7);
  EXPECT_EQ(real.Height, 5);
}

namespace {

// A BITMAPINFOHEADER of W x H (negative H: top-down) and Bpp, with a palette.
std::string Info(int32_t W, int32_t H, uint16_t Bpp, const std::vector<uint32_t>& Palette = {}, uint32_t Compression = 0) {
  // The 40 bytes start as zeros, so fields not set below stay 0. The palette is appended behind
  // them, which is why the fixed fields are written by offset and the colours by appending.
  std::string s(40, '\0');
  // Writes the low byte first. A height of -1 arrives as FFFFFFFF and gives four FF bytes, the
  // two's complement form that marks a top-down bitmap.
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = char(v >> (8 * i));
  };
  put32(0, 40), put32(4, uint32_t(W)), put32(8, uint32_t(H));
  s[12] = 1, s[14] = char(Bpp);
  put32(16, Compression), put32(32, uint32_t(Palette.size()));
  for (uint32_t c : Palette)
    for (int i = 0; i < 4; ++i) s += char(c >> (8 * i));
  return s;
}

}  // namespace

TEST(PdfImageBits, RowsTopToBottomInRedGreenBlue) {
  // 3 x 2, bottom-up in the file: the last row stored first. Top row red,
  // green, blue; bottom row white, black, grey.
  std::string bits;
  // Takes red, green, blue but stores blue first, as 24-bit bitmaps do. The expected string at the
  // end is in the opposite order, so a missing swap fails.
  auto bgr = [&](uint8_t r, uint8_t g, uint8_t b) { bits += char(b), bits += char(g), bits += char(r); };
  bgr(255, 255, 255), bgr(0, 0, 0), bgr(128, 128, 128), bits += std::string(3, '\0');  // padded to 12
  bgr(255, 0, 0), bgr(0, 255, 0), bgr(0, 0, 255), bits += std::string(3, '\0');
  const TQMVDib dib = QMVReadDib(Info(3, 2, 24), bits);
  const TPdfImageBits b = PdfImageBitsFromDib(dib);
  EXPECT_FALSE(b.Indexed);
  EXPECT_TRUE(b.Alpha.empty());
  EXPECT_EQ(b.Color, std::string("\xFF\0\0\0\xFF\0\0\0\xFF\xFF\xFF\xFF\0\0\0\x80\x80\x80", 18));
}

TEST(PdfImageBits, PaletteBitmapsBecomeIndexedImages) {
  // 1 bit: 10 pixels 1010110000 in one top-down row.
  const TQMVDib one = QMVReadDib(Info(10, -1, 1, {0x000000, 0xFF8000}), std::string("\xAC\x00\x00\x00", 4));
  // The byte AC is 1010 1100; with the next two bits from the following byte this gives the ten
  // pixels. Each index becomes a byte of its own.
  const TPdfImageBits b1 = PdfImageBitsFromDib(one);
  EXPECT_TRUE(b1.Indexed);
  EXPECT_EQ(b1.Color, std::string("\1\0\1\0\1\1\0\0\0\0", 10));
  EXPECT_EQ(b1.Lookup.substr(0, 15), "<000000 FF8000 ");
  // One opening character, 256 entries of six digits and a space, and one closing character: 1794
  // in all, although the bitmap has just two colours.
  EXPECT_EQ(b1.Lookup.size(), 1 + 256 * 7 + 1u);
  // 4 bits: 3 pixels 2, 15, 1.
  const TQMVDib four = QMVReadDib(Info(3, 1, 4, std::vector<uint32_t>(16, 0x123456)), std::string("\x2F\x10\0\0", 4));
  // The high half of a byte is the left pixel: 2F gives 2 and 15, 10 gives 1. The remaining 0 is
  // row padding and must not become a fourth pixel.
  EXPECT_EQ(PdfImageBitsFromDib(four).Color, std::string("\x02\x0F\x01", 3));
  // 8 bits with fewer colours than 256 used.
  const TQMVDib eight = QMVReadDib(Info(2, 1, 8, {0xAABBCC, 0x010203}), std::string("\1\0\0\0", 4));
  EXPECT_EQ(PdfImageBitsFromDib(eight).Lookup.substr(0, 15), "<AABBCC 010203 ");
}

TEST(PdfImageBits, AlphaBecomesASoftMask) {
  TQMVPixels px;
  px.Resize(2, 1);
  px.Data = {10, 20, 30, 255, 40, 50, 60, 128};
  const TPdfImageBits b = PdfImageBitsFromPixels(px);
  // Pixels are stored as blue, green, red, alpha, so 10, 20, 30 comes out as 1E 14 0A. The alpha
  // bytes 255 and 128 go to a plane of their own.
  EXPECT_EQ(b.Color, std::string("\x1E\x14\x0A\x3C\x32\x28", 6));
  EXPECT_EQ(b.Alpha, std::string("\xFF\x80", 2));
  // A 32-bit bitmap whose fourth bytes are all 0 has no alpha.
  const TQMVDib noAlpha = QMVReadDib(Info(1, 1, 32), std::string("\1\2\3\0", 4));
  EXPECT_FALSE(noAlpha.HasAlpha);
  EXPECT_TRUE(PdfImageBitsFromDib(noAlpha).Alpha.empty());
  const TQMVDib alpha = QMVReadDib(Info(2, 1, 32), std::string("\1\2\3\x40\1\2\3\xFF", 8));
  EXPECT_TRUE(alpha.HasAlpha);
  EXPECT_EQ(PdfImageBitsFromDib(alpha).Alpha, std::string("\x40\xFF", 2));
  // 16 bits, 5-5-5: pure red.
  EXPECT_EQ(PdfImageBitsFromDib(QMVReadDib(Info(1, 1, 16), std::string("\x00\x7C\0\0", 4))).Color,
            std::string("\xFF\0\0", 3));
}

TEST(PdfImageBits, BrokenBitmapsRaise) {
  // The member Info hides the function of that name only inside the struct, so the rows below
  // still call the function. "Bits cut off" needs 4 rows of 12 bytes, 48, and gets 40; the colour
  // table row keeps 2 of the 4 bytes of its one colour.
  struct TCase {
    const char* Name;
    std::string Info, Bits;
  } cases[] = {
      {"short header", std::string(20, '\0'), ""},
      {"bits per pixel", Info(1, 1, 7), std::string(4, '\0')},
      {"run-length compression", Info(1, 1, 8, {0}, 1), std::string(4, '\0')},
      {"bits cut off", Info(4, 4, 24), std::string(40, '\0')},
      {"colour table cut off", Info(1, 1, 8, {0}).substr(0, 42), std::string(4, '\0')},
      {"too large", Info(100000, 100000, 1), std::string(4, '\0')},
      {"no width", Info(0, 1, 24), std::string(4, '\0')},
  };
  // The reader itself must throw, before any conversion to PDF bits. EXPECT_THROW lets the later
  // rows run after a failure, and the name tells which row it was.
  for (const TCase& c : cases) EXPECT_THROW(QMVReadDib(c.Info, c.Bits), EQMVError) << c.Name;
}
