// Colour records to 0xRRGGBB, theme tints through the integer HSL pair, and
// the rule by which two colours are the same swatch.
#include <gtest/gtest.h>

#include <cstdio>

#include "foundation/QMVRenderData.h"
#include "vcl/ui/colours/QMVXc12Color.h"

namespace qmv {
namespace {

// The second argument of Xc12ColorToRGB is what an automatic colour turns into. 0x777777 is the
// result of no other row, so wherever it appears the record was taken as automatic.
TEST(ColourValues, RecordsToRGBTable) {
  TXc12Color unassigned;
  unassigned.ColorType = exctUnassigned;
  // A value is stored on purpose: the expected result of 0 shows that an unassigned record's ARGB
  // is not read.
  unassigned.ARGB = 0x123456;
  struct Case {
    const char* what;
    TXc12Color c;
    uint32_t rgb;
  } cases[] = {
      {"all bytes zero is automatic", TXc12Color{}, 0x777777},
      {"indexed red", Xc12IndexedColor(xcRed), 0xFF0000},
      {"indexed black", Xc12IndexedColor(xcBlack), 0},
      {"index 1 reads the working palette, whose first entries are 0", Xc12IndexedColor(xc1), 0},
      {"the automatic index", Xc12IndexedColor(xcAutomatic), 0x0F000000},
      {"index 65", Xc12IndexedColor(static_cast<TXc12IndexColor>(65)), 0x0F000000},
      {"an index past the palette is automatic", Xc12IndexedColor(static_cast<TXc12IndexColor>(66)), 0x777777},
      {"RGB drops the top byte", RGBColorToXc12(0xAB102030), 0x102030},
      {"accent 1 plain", Xc12ThemeColor(xscAccent1, 0), 0x4472C4},
      {"accent 1 lighter", Xc12ThemeColor(xscAccent1, 0.8), 0xD8E1F4},
      {"accent 1 darker", Xc12ThemeColor(xscAccent1, -0.25), 0x305396},
      {"white half darker (the half rounds to even)", Xc12ThemeColor(xscDk1, -0.5), 0x808080},
      {"black half lighter", Xc12ThemeColor(xscLt1, 0.5), 0x808080},
      {"unassigned", unassigned, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(Xc12ColorToRGB(k.c, 0x777777), k.rgb);
    // The pointer overload must agree with the other one for a real record. It differs in
    // accepting null, which counts as automatic and gives the fallback, as checked below.
    EXPECT_EQ(Xc12ColorToRGB(&k.c, 0x777777), k.rgb);
  }
  // The controls pass QMVAutoColor: automatic is never black.
  EXPECT_EQ(Xc12ColorToRGB(Xc12AutoColor(), QMVAutoColor), QMVAutoColor);
  EXPECT_EQ(Xc12ColorToRGB(Xc12AutoColor(), 0), 0u);
  EXPECT_EQ(Xc12ColorToRGB(nullptr, QMVAutoColor), QMVAutoColor);
  const TXc12Color keep = RGBColorToXc12(0xAB102030);
  // The record keeps all 32 bits and the top byte is dropped only on conversion. Matching depends
  // on this, since it tells 0xAB102030 from 0x102030.
  EXPECT_EQ(keep.OrigRGB, 0xAB102030u);
  EXPECT_EQ(keep.ARGB, 0xAB102030u);
  EXPECT_EQ(keep.ColorType, exctRgb);
  EXPECT_EQ(keep.Tint, 0);
}

TEST(ColourValues, TablesAndHSLRoundTrips) {
  EXPECT_EQ(Xc12DefColorSchemeValsRGB[xscDk1], 0xFFFFFFu);  // kept as given: the first entry white
  EXPECT_EQ(Xc12DefColorSchemeValsRGB[xscFolHLink], 0x954F72u);
  // The two default palettes hold the same entry with red and blue exchanged: 0xFF0000 here and
  // 0x0000FF in the next line. Taking the wrong table swaps the two colours.
  EXPECT_EQ(TXc12DefaultIndexColorPaletteRGB[2], 0xFF0000u);
  EXPECT_EQ(TXc12DefaultIndexColorPalette[2], 0x0000FFu);
  EXPECT_EQ(TXc12DefaultIndexColorPalette[64], 0x0F000000u);
  EXPECT_EQ(TXc12DefaultIndexColorPalette[57], 0x669933u);
  EXPECT_EQ(Xc12IndexColorPalette()[8], 0u);
  EXPECT_EQ(Xc12IndexColorPalette()[9], 0xFFFFFFu);
  struct Case {
    uint32_t c;
    // The order is hue, lightness, saturation, as in the arguments of TintHSLToRGB. Lightness is
    // the mean of the largest and smallest byte, rounded down: for 0x4472C4 that is (196 + 68) / 2
    // = 132, and for pure red 255 / 2 = 127.
    int h, l, s;
    uint32_t back;
  } cases[] = {
      {0x808080, 0, 128, 0, 0x808080},
      // The blue byte is read first: pure red lands at hue 170.
      {0xFF0000, 170, 127, 255, 0xFD0101},
      {0x0000FF, 0, 127, 255, 0x0101FD},
      {0x4472C4, 15, 132, 132, 0x4471C4}  // integer steps lose a little,
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.c);
    const TTintHSL hsl = TintRGBToHSL(k.c);
    EXPECT_EQ(hsl.H, k.h);
    EXPECT_EQ(hsl.L, k.l);
    EXPECT_EQ(hsl.S, k.s);
    // The way back starts from the values just computed, so a fault in the first step shows here
    // as well.
    EXPECT_EQ(TintHSLToRGB(hsl.H, hsl.L, hsl.S), k.back);
  }
  // A negative hue numerator truncates toward zero and wraps to a byte.
  EXPECT_EQ(TintRGBToHSL(0x0100FF).H, 0);  // (0 - 1) * 256 / 255 = -1, div 6 = 0
  EXPECT_EQ(TintRGBToHSL(0x0800FF).H, 255);  // -8 * 256 / 255 = -8, div 6 = -1 -> 255
}

TEST(ColourValues, MatchTable) {
  TXc12Color unassigned;
  unassigned.ColorType = exctUnassigned;
  TXc12Color autoOther = Xc12AutoColor();
  // Gives the two automatic records different ARGB values, so the first row shows that the value
  // is not compared.
  autoOther.ARGB = 0x123456;
  struct Case {
    const char* what;
    TXc12Color a, b;
    bool match;
  } cases[] = {
      {"automatic always", Xc12AutoColor(), autoOther, true},
      {"types differ", Xc12AutoColor(), RGBColorToXc12(0), false},
      {"same index", Xc12IndexedColor(xcRed), Xc12IndexedColor(xcRed), true},
      {"other index of the same value", Xc12IndexedColor(xcRed), Xc12IndexedColor(xc2), false},
      {"RGB compares all 32 bits", RGBColorToXc12(0xAB102030), RGBColorToXc12(0x102030), false},
      {"same RGB", RGBColorToXc12(0x102030), RGBColorToXc12(0x102030), true},
      {"tints within 0.0001", Xc12ThemeColor(xscAccent2, 0.5), Xc12ThemeColor(xscAccent2, 0.50005), true},
      {"tints further apart", Xc12ThemeColor(xscAccent2, 0.5), Xc12ThemeColor(xscAccent2, 0.5002), false},
      {"other theme", Xc12ThemeColor(xscAccent2, 0.5), Xc12ThemeColor(xscAccent3, 0.5), false},
      {"unassigned never, not even itself", unassigned, unassigned, false},
  };
  // Tints are compared with a tolerance: 0.5 and 0.50005 differ by 0.00005 and match, while 0.5002
  // is 0.0002 away and does not. As an unassigned colour does not match even itself, this is no
  // equality to search or sort by.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(Xc12ColorMatch(k.a, k.b), k.match);
  }
}

}  // namespace
}  // namespace qmv
