#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/QMVError.h"
#include "platform/images/QMVImageCodecs.h"
#include "platform/io/QMVStream.h"

namespace qmv {
namespace {

// A small opaque picture, a distinct colour per pixel in smooth ramps (so
// that JPEG's error stays small and a swapped channel shows).
TQMVPixels Fixture(int w = 7, int h = 5) {
  TQMVPixels px;
  px.Resize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = px.Row(y) + x * 4;
      p[0] = static_cast<uint8_t>(x * 8);
      p[1] = static_cast<uint8_t>(40 + y * 8);
      p[2] = static_cast<uint8_t>(220 - x * 5);
      p[3] = 255;
    }
  return px;
}

struct Codec {
  const char* name;
  TQMVImageFormat format;
  int tolerance;  // JPEG is lossy
};

class CodecRoundTrip : public ::testing::TestWithParam<Codec> {};

TEST_P(CodecRoundTrip, EncodeThenDecodeKeepsPixels) {
  const Codec c = GetParam();
  const TQMVPixels in = Fixture(c.tolerance ? 16 : 7, c.tolerance ? 16 : 5);
  const std::string bytes = EncodeImage(in, c.format);
  EXPECT_EQ(SniffImageFormat(bytes), c.format);
  const TQMVPixels out = DecodeImage(bytes, TQMVImageFormat::ifUnknown);
  ASSERT_EQ(out.Width, in.Width);
  ASSERT_EQ(out.Height, in.Height);
  // Lossless codecs give every byte back; JPEG comes close on average.
  int64_t sum = 0;
  int worst = 0;
  for (size_t i = 0; i < in.Data.size(); ++i) {
    const int d = std::abs(in.Data[i] - out.Data[i]);
    sum += d;
    worst = std::max(worst, d);
  }
  if (c.tolerance == 0)
    EXPECT_EQ(worst, 0) << c.name;
  else
    EXPECT_LE(sum / static_cast<int64_t>(in.Data.size()), c.tolerance) << c.name;
}

TEST_P(CodecRoundTrip, TruncatedAndCorruptDataRaise) {
  const Codec c = GetParam();
  const std::string bytes = EncodeImage(Fixture(), c.format);
  // Cut inside the header: a clear error. Cut later: an error, or (JPEG fills
  // missing rows, PNG needs no trailer) a picture of the full size.
  for (size_t cut : {size_t{2}, size_t{10}}) EXPECT_THROW(DecodeImage(bytes.substr(0, cut), c.format), EQMVError);
  for (size_t cut : {bytes.size() / 2, bytes.size() - 1}) {
    try {
      TQMVPixels px = DecodeImage(bytes.substr(0, cut), c.format);
      EXPECT_EQ(px.Width, 7) << c.name << " cut " << cut;
    } catch (const EQMVError&) {
    }
  }
  std::string bad = bytes;
  for (size_t i = 16; i < bad.size(); i += 7) bad[i] = static_cast<char>(bad[i] ^ 0x5A);
  try {
    DecodeImage(bad, c.format);
  } catch (const EQMVError&) {
  }
}

INSTANTIATE_TEST_SUITE_P(All, CodecRoundTrip,
                         ::testing::Values(Codec{"BMP", TQMVImageFormat::ifBMP, 0}, Codec{"PNG", TQMVImageFormat::ifPNG, 0},
                                           Codec{"TIFF", TQMVImageFormat::ifTIFF, 0},
                                           Codec{"JPEG", TQMVImageFormat::ifJPEG, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImageCodecs, AlphaSurvivesLosslessFormats) {
  TQMVPixels in = Fixture();
  in.Row(0)[3] = 0;  // one fully transparent pixel (colour irrelevant there)
  in.Row(0)[0] = in.Row(0)[1] = in.Row(0)[2] = 0;
  for (auto f : {TQMVImageFormat::ifBMP, TQMVImageFormat::ifPNG, TQMVImageFormat::ifTIFF}) {
    const TQMVPixels out = DecodeImage(EncodeImage(in, f), f);
    EXPECT_EQ(out.Data, in.Data) << ImageFormatName(f);
  }
}

// Hand-made BMP headers: 8-bit palette, bottom-up, and sizes from strangers.
std::string BmpHeader(int32_t w, int32_t h, uint16_t bpp, uint32_t dataSize) {
  std::string s = "BM";
  auto put32 = [&s](uint32_t v) { for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i))); };
  auto put16 = [&s](uint16_t v) { s.push_back(static_cast<char>(v)); s.push_back(static_cast<char>(v >> 8)); };
  const uint32_t palette = bpp <= 8 ? (1u << bpp) * 4 : 0;
  put32(54 + palette + dataSize); put32(0); put32(54 + palette);
  put32(40); put32(static_cast<uint32_t>(w)); put32(static_cast<uint32_t>(h)); put16(1); put16(bpp);
  put32(0); put32(dataSize); put32(0); put32(0); put32(0); put32(0);
  return s;
}

TEST(ImageCodecs, BmpPaletteBottomUp) {
  std::string s = BmpHeader(2, 2, 1, 8);
  s += std::string("\x00\x00\xFF\x00", 4);  // index 0: red
  s += std::string("\xFF\x00\x00\x00", 4);  // index 1: blue
  s += std::string("\x80\x00\x00\x00", 4);  // bottom row: 1, 0
  s += std::string("\x40\x00\x00\x00", 4);  // top row: 0, 1
  const TQMVPixels px = DecodeBMP(s);
  ASSERT_EQ(px.Width, 2);
  EXPECT_EQ(px.Row(0)[2], 255);  // top-left red
  EXPECT_EQ(px.Row(0)[4], 255);  // top-right blue
  EXPECT_EQ(px.Row(1)[0], 255);  // bottom-left blue
  EXPECT_EQ(px.Row(1)[3], 255);
}

TEST(ImageCodecs, HeaderSizesAreBounded) {
  struct Case {
    int32_t w, h;
    const char* message;
  };
  const Case cases[] = {
      {30001, 1, "Image too large (30001 x 1 pixels)"},
      {20000, 20000, "Image too large (20000 x 20000 pixels)"},
      {0, 5, "Invalid BMP image: empty or negative size"},
      {100, 100, "Invalid BMP image: truncated pixel data"},
  };
  for (const auto& c : cases) {
    try {
      DecodeBMP(BmpHeader(c.w, c.h, 24, 16) + std::string(16, '\0'));
      ADD_FAILURE() << c.message;
    } catch (const EQMVError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  EXPECT_THROW(TQMVPixels().Resize(40000, 10), EQMVError);
}

// A GIF in the bytes of the format: a 3 x 2 frame at (1, 1) on a 4 x 3
// screen, a four-colour global table, index 3 transparent, the rows stored
// interlaced when asked (the rows then arrive 0, 1 for a two-row frame),
// then a second frame that must not be shown. LZW with 2-bit codes: the
// data is written as clear + literal codes, which every decoder reads.
std::string GifBytes(bool interlaced, bool secondFrame = true) {
  std::string g = "GIF89a";
  g += std::string("\x04\x00\x03\x00\xF1\x00\x00", 7);  // screen, global table of 4
  g += std::string("\xFF\x00\x00" "\x00\xFF\x00" "\x00\x00\xFF" "\x10\x20\x30", 12);
  g += std::string("\x21\xF9\x04\x01\x00\x00\x03\x00", 8);  // graphics control: index 3 transparent
  auto frame = [&](uint8_t flags, const std::vector<int>& idx) {
    g += std::string("\x2C\x01\x00\x01\x00\x03\x00\x02\x00", 9);
    g += static_cast<char>(flags);
    g += '\x02';  // minimum code size
    // Codes of 3 bits (2 + 1): clear (4) before each literal keeps the width at 3.
    std::vector<int> codes;
    for (int i : idx) { codes.push_back(4); codes.push_back(i); }
    codes.push_back(5);  // end
    std::string data;
    uint32_t acc = 0;
    int bits = 0;
    for (int c : codes) {
      acc |= static_cast<uint32_t>(c) << bits;
      bits += 3;
      while (bits >= 8) { data += static_cast<char>(acc & 0xFF); acc >>= 8; bits -= 8; }
    }
    if (bits) data += static_cast<char>(acc & 0xFF);
    g += static_cast<char>(data.size());
    g += data;
    g += '\0';
  };
  frame(interlaced ? 0x40 : 0x00, {0, 1, 2, 3, 2, 1});
  if (secondFrame) frame(0x00, {1, 1, 1, 1, 1, 1});
  g += ';';
  return g;
}

TEST(ImageCodecs, GifFirstFrameWithTransparency) {
  for (bool interlaced : {false, true}) {
    const std::string bytes = GifBytes(interlaced);
    EXPECT_EQ(SniffImageFormat(bytes), TQMVImageFormat::ifGIF);
    const TQMVPixels px = DecodeImage(bytes, TQMVImageFormat::ifUnknown);
    ASSERT_EQ(px.Width, 4);
    ASSERT_EQ(px.Height, 3);
    auto at = [&](int x, int y) {
      const uint8_t* p = px.Row(y) + x * 4;
      return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    using V = std::vector<int>;
    EXPECT_EQ(at(0, 0), (V{0, 0, 0, 0})) << "outside the frame";
    EXPECT_EQ(at(1, 1), (V{0, 0, 255, 255})) << "red";  // BGRA
    EXPECT_EQ(at(2, 1), (V{0, 255, 0, 255})) << "green";
    EXPECT_EQ(at(3, 1), (V{255, 0, 0, 255})) << "blue";
    EXPECT_EQ(at(1, 2), (V{0, 0, 0, 0})) << "transparent index";
    EXPECT_EQ(at(2, 2), (V{255, 0, 0, 255}));
    EXPECT_EQ(at(3, 2), (V{0, 255, 0, 255})) << "first frame, not the second";
  }
}

TEST(ImageCodecs, BadGifRaisesTheCodecError) {
  const std::string good = GifBytes(false, false);
  std::string huge = good;
  huge[6] = huge[7] = '\xFF';  // screen 65535 wide
  huge[8] = huge[9] = '\xFF';
  const std::string cases[] = {
      std::string("GIF89a\x01\x00\x01\x00", 10),  // cut in the screen
      good.substr(0, good.size() - 6),           // cut in the pixel data
      good.substr(0, 25),                        // cut before the frame
      std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14),  // no frame
      huge,
  };
  for (const std::string& c : cases) {
    try {
      DecodeGIF(c);
      ADD_FAILURE() << c.size();
    } catch (const EQMVError& e) {
      const std::string m = e.what();
      EXPECT_TRUE(m.rfind("Invalid GIF image: ", 0) == 0 || m.rfind("Image too large", 0) == 0) << m;
    }
  }
  EXPECT_THROW(DecodeImage("hello", TQMVImageFormat::ifUnknown), EQMVError);
  EXPECT_THROW(EncodePNG(TQMVPixels{}), EQMVError);
}

// Page bitmaps (premultiplied 0xAARRGGBB words, rows padded as a surface
// pads them): an opaque page is written as RGB, one with transparency as
// straight RGBA; both decode to the colours painted; a failing output's own
// error reaches the caller.
TEST(ImageCodecs, PagePngKeepsThePaintedColours) {
  const int w = 5, h = 3, stride = 8 * 4;
  for (bool transparent : {false, true}) {
    std::vector<uint32_t> bits(static_cast<size_t>(stride / 4 * h), 0xDEADBEEF);  // padding is never read
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) bits[static_cast<size_t>(y * stride / 4 + x)] = 0xFF000000u | (x * 40u << 16) | (y * 90u << 8) | 7u;
    // Half-transparent red, premultiplied: 0x80 alpha, red 0x80 stands for 0xFF.
    if (transparent) bits[1] = 0x80800000u;
    TMemoryStream out;
    WritePagePNG(out, bits.data(), w, h, stride);
    const std::string& png = out.Bytes();
    ASSERT_GT(png.size(), 26u);
    EXPECT_EQ(static_cast<int>(png[25]), transparent ? 6 : 2) << "colour type";
    const TQMVPixels px = DecodePNG(png);
    ASSERT_EQ(px.Width, w);
    ASSERT_EQ(px.Height, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t* p = px.Row(y) + x * 4;  // B G R A
        if (transparent && y == 0 && x == 1) {
          EXPECT_EQ(p[2], 255);
          EXPECT_EQ(p[3], 128);
          continue;
        }
        EXPECT_EQ(p[0], 7);
        EXPECT_EQ(p[1], y * 90);
        EXPECT_EQ(p[2], x * 40);
        EXPECT_EQ(p[3], 255);
      }
  }
  struct TFull : TMemoryStream {
    int64_t Write(const void*, int64_t) override { throw EQMVError("disk full"); }
  } full;
  const uint32_t one = 0xFFFFFFFF;
  try {
    WritePagePNG(full, &one, 1, 1, 4);
    ADD_FAILURE();
  } catch (const EQMVError& e) {
    EXPECT_STREQ(e.what(), "disk full");
  }
  EXPECT_THROW(WritePagePNG(full, nullptr, 0, 0, 0), EQMVError);
}

}  // namespace
}  // namespace qmv
