#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/props/QMVColors.h"

using namespace qmv;

TEST(Colors, PackingAndByteOrder) {
  EXPECT_EQ(MakeRGB(0x12, 0x34, 0x56), 0x123456u);
  uint8_t r, g, b;
  SplitRGB(0xFF123456u, r, g, b);
  EXPECT_EQ(r, 0x12);
  EXPECT_EQ(g, 0x34);
  EXPECT_EQ(b, 0x56);
  EXPECT_EQ(RevRGB(0x123456u), 0x563412u);
  EXPECT_EQ(RevRGB(RevRGB(0x123456u)), 0x123456u);
  EXPECT_EQ(RevRGB(0xFF000000u), 0u);  // the flag byte is cleared
}

TEST(Colors, DarkerAndLighter) {
  struct {
    uint32_t color;
    double f;
    uint32_t darker, lighter;
  } cases[] = {
      {0xFFFFFF, 0.5, 0x808080, 0xFFFFFF},  // 127.5 rounds to even 128; lighter stays white
      {0x000000, 0, 0x000000, 0xFFFFFF},    // F = 0: white
      {0x123456, 1, 0x123456, 0x123456},    // F = 1 keeps the colour
      {0x0A0B0C, 0.5, 0x050606, 0x858686},  // 5.5 -> 6, 6 -> 6; 128 + 5/6/6
      {0x808080, 0.25, 0x202020, 0xDFDFDF},  // 32 + Round(191.25)
      // Factors outside 0..1 stay inside each channel instead of spilling over.
      {0x80FF10, 2, 0xFFFF20, 0x01FF00},
      {0x80FF10, -1, 0x000000, 0xFFFFFF},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DarkerColor(c.color, c.f), c.darker) << std::hex << c.color << " " << c.f;
    EXPECT_EQ(LighterColor(c.color, c.f), c.lighter) << std::hex << c.color << " " << c.f;
  }
  EXPECT_EQ(DarkerColor(0xFFFFFF, NAN), 0u);
}

TEST(Colors, RGBStrToColor) {
  struct {
    const char16_t* text;
    uint32_t color;
  } cases[] = {{u"rgb(255,0,128)", 0xFF0080}, {u"rgb(300,-4,x)", 0xFF0000}, {u"rgb( 1, 2, 3)", 0x010203},
               {u"rgb(1,2,3", 0x010203},      {u"rgb(10)", 0x00000A},      {u"rgb(1,2)", 0x000102},
               {u"rgb()", 0},                 {u"rgb(", 0},                {u"", 0},
               {u"rgb(1,2,3,4)", 0x010203},   // no fourth byte: the result stays 0xRRGGBB
               {u"rgb(255,255,255,255,9)", 0xFFFFFF}, {u"rgb(99999999999999999999,0,0)", 0}};
  for (const auto& c : cases) EXPECT_EQ(RGBStrToColor(c.text), c.color) << ToUtf8(c.text);
}

TEST(Colors, RGBToHSLHexcone) {
  // Expected values from Python's colorsys.rgb_to_hsv (hue in degrees, S scaled
  // to 255); ours truncates, so it may be less than one off.
  struct {
    uint8_t r, g, b;
    double h, s;
    int32_t l;
  } cases[] = {{255, 0, 0, 0.000, 255.000, 255},      {0, 0, 255, 240.000, 255.000, 255},
               {0, 255, 0, 120.000, 255.000, 255},    {255, 128, 0, 30.118, 255.000, 255},
               {10, 200, 30, 126.316, 242.250, 200},  {90, 60, 200, 252.857, 178.500, 200},
               {200, 30, 120, 328.235, 216.750, 200}, {255, 255, 254, 60.000, 1.000, 255},
               {1, 0, 0, 0.000, 255.000, 1},          {128, 128, 128, 0, 0, 128}};
  for (const auto& c : cases) {
    int32_t h, s, l;
    RGBToHSL(c.r, c.g, c.b, h, s, l);
    SCOPED_TRACE(::testing::Message() << int(c.r) << "," << int(c.g) << "," << int(c.b));
    EXPECT_LT(std::fabs(h - c.h), 1);  // truncated towards zero before 360 is added
    EXPECT_LE(s, c.s);
    EXPECT_GT(s, c.s - 1);
    EXPECT_EQ(l, c.l);
    int32_t h2, s2, l2;
    RGBToHSL(MakeRGB(c.r, c.g, c.b), h2, s2, l2);
    EXPECT_EQ(h2, h);
    EXPECT_EQ(s2, s);
    EXPECT_EQ(l2, l);
  }
}

TEST(Colors, HSLToRGBMatchesColorsys) {
  // Bytes mapped to 0..1 as x / 255; expected from Python's
  // colorsys.hls_to_rgb with results rounded half to even.
  struct {
    int32_t h, s, l;
    uint32_t rgb;
  } cases[] = {{0, 255, 128, 0xFF0101u},   {85, 255, 128, 0x01FF01u}, {170, 255, 128, 0x0101FFu},
               {21, 200, 100, 0xB26316u},  {200, 128, 200, 0xD3ACE4u}, {128, 64, 32, 0x182828u},
               {255, 255, 127, 0xFE0000u}, {40, 10, 250, 0xFAFAFAu},  {100, 255, 0, 0x000000u},
               {250, 1, 1, 0x010101u},     {33, 0, 77, 0x4D4D4Du},    {0, 0, 255, 0xFFFFFFu}};
  for (const auto& c : cases) {
    EXPECT_EQ(HSLToRGB(c.h, c.s, c.l), c.rgb) << c.h << "," << c.s << "," << c.l;
    EXPECT_EQ(HSLToRGB(uint32_t((c.h << 16) | (c.s << 8) | c.l)), c.rgb);
  }
  // Arguments beyond a byte are clamped rather than leaving the hue circle.
  EXPECT_EQ(HSLToRGB(-40, 300, 128), HSLToRGB(0, 255, 128));
}

TEST(Colors, HLSRecordConversions) {
  struct {
    uint32_t value;
    uint8_t h, l, s;
    uint32_t back;
  } cases[] = {
      {0x808080, 0, 128, 0, 0x808080},
      {0xFF0000, 170, 127, 255, 0xFD0101},  // byte 0 is the DOCX reader's "red", the blue of 0xRRGGBB
      {0x0000FF, 0, 127, 255, 0x0101FD},
      {0x00FF00, 85, 127, 255, 0x01FD01},
      {0x0000FE, 0, 127, 255, 0x0101FD},
      {0xFF00FF, 214, 127, 255, 0xF301FD},  // hue -42 wraps to a byte; the 1/256 hue step shows
      {0xFFFFFF, 0, 255, 0, 0xFFFFFF},
      {0x000000, 0, 0, 0, 0x000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.value);
    TRGBRec in;
    in.Value = c.value;
    const THLSRec hls = RGBToHLS(in);
    EXPECT_EQ(hls.H, c.h);
    EXPECT_EQ(hls.L, c.l);
    EXPECT_EQ(hls.S, c.s);
    EXPECT_EQ(HLSToRGB(hls).Value, c.back);
  }
  // The flag byte plays no part and comes back 0.
  TRGBRec flagged;
  flagged.Value = 0xFF808080u;
  const TRGBRec out = HLSToRGB(RGBToHLS(flagged));
  EXPECT_EQ(out.Value, 0x808080u);
  EXPECT_EQ(out.Flag(), 0);
}

TEST(Colors, HLSRoundTripStaysClose) {
  // The integer model keeps the hue in 1/256 of a circle and truncates twice,
  // so a saturated channel may move by up to two hue steps (about 12), never
  // more; a swapped channel or a wrong sector would move it far more.
  int worst = 0;
  for (int r = 0; r < 256; r += 15)
    for (int g = 0; g < 256; g += 17)
      for (int b = 0; b < 256; b += 15) {
        TRGBRec in;
        in.Value = MakeRGB(uint8_t(r), uint8_t(g), uint8_t(b));
        const TRGBRec out = HLSToRGB(RGBToHLS(in));
        worst = std::max({worst, std::abs(out.Red() - in.Red()), std::abs(out.Green() - in.Green()),
                          std::abs(out.Blue() - in.Blue())});
      }
  EXPECT_LE(worst, 12);
  // Exact for every grey.
  for (int v = 0; v < 256; ++v) {
    TRGBRec grey;
    grey.Value = MakeRGB(uint8_t(v), uint8_t(v), uint8_t(v));
    EXPECT_EQ(HLSToRGB(RGBToHLS(grey)).Value, grey.Value) << v;
  }
}
