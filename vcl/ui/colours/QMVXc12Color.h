#pragma once
// Colour records of the user interface: automatic, an entry of the indexed
// palette, an explicit RGB value or a theme colour with a tint, each with the
// value it displays. The editor takes plain 0xRRGGBB numbers with
// QMVAutoColor (0xFF000000) for automatic; Xc12ColorToRGB makes them.
// Tints are applied with the integer HSL arithmetic below, whose rounding
// the palettes' expected values depend on.

#include <array>
#include <cstdint>

namespace qmv {

enum TXc12ColorType : uint8_t { exctAuto, exctIndexed, exctRgb, exctTheme, exctUnassigned };

enum TXc12IndexColor : uint8_t {
  xc0, xc1, xc2, xc3, xc4, xc5, xc6, xc7, xcBlack, xcWhite, xcRed, xcBrightGreen, xcBlue, xcYellow, xcPink,
  xcTurquoise, xcDarkRed, xcGreen, xcDarkBlue, xcBrownGreen, xcViolet, xcBlueGreen, xcGray25, xcGray50,
  xc24, xc25, xc26, xc27, xc28, xc29, xc30, xc31, xc32, xc33, xc34, xc35, xc36, xc37, xc38, xc39,
  xcSky, xcPaleTurquois, xcPaleGreen, xcLightYellow, xcPaleSky, xcRose, xcLilac, xcLightBrown, xcDarkSky,
  xcDarkTurquois, xcGrass, xcGold, xcLightOrange, xcOrange, xcDarkBlueGray, xcGray40, xcDarkGreenGray,
  xcEmerald, xcDarkGreen, xcOlive, xcBrown, xcCherry, xcIndigo, xcGray80, xcAutomatic
};

// Prefixed xsc: the drawing model's scheme colours (foundation/graphics)
// hold the csc names in the same namespace.
enum TXc12ClrSchemeColor : uint8_t {
  xscDk1, xscLt1, xscLt2, xscDk2, xscAccent1, xscAccent2, xscAccent3, xscAccent4, xscAccent5, xscAccent6,
  xscHLink, xscFolHLink
};

// A plain record copied by value; all bytes zero is automatic with display 0.
// Only the union member of ColorType means anything.
struct TXc12Color {
  uint32_t ARGB = 0;  // what is displayed, 0xRRGGBB
  double Tint = 0;    // theme colours: > 0 lighter, < 0 darker
  TXc12ColorType ColorType = exctAuto;
  union {
    uint32_t OrigRGB = 0;  // exctRgb, all 32 bits kept
    bool Auto;             // exctAuto
    TXc12IndexColor Indexed;
    TXc12ClrSchemeColor Theme;
  };
};
using PXc12Color = const TXc12Color*;

inline constexpr int Xc12PaletteSize = 66;
// Indexes 0 to 65 in 0xRRGGBB; 64 and 65 are 0x0F000000.
extern const std::array<uint32_t, Xc12PaletteSize> TXc12DefaultIndexColorPaletteRGB;
// The same in the desktop's 0x00BBGGRR order (top byte kept).
extern const std::array<uint32_t, Xc12PaletteSize> TXc12DefaultIndexColorPalette;
// The theme colours by TXc12ClrSchemeColor (the first entry white).
extern const std::array<uint32_t, 12> Xc12DefColorSchemeValsRGB;
// The working palette: entries 0 to 8 are 0, the rest as the default.
const std::array<uint32_t, Xc12PaletteSize>& Xc12IndexColorPalette();

// The record as 0xRRGGBB; AutoColor is what an automatic colour gives
// (QMVAutoColor on every path of the controls). Unassigned gives 0.
uint32_t Xc12ColorToRGB(const TXc12Color& AColor, uint32_t AutoColor);
uint32_t Xc12ColorToRGB(PXc12Color AColor, uint32_t AutoColor);
// An RGB record with OrigRGB and ARGB both RGB, unmasked.
TXc12Color RGBColorToXc12(uint32_t RGB);
// The automatic colour (Auto true, display 0) and the record of a theme
// colour with a tint (display computed).
TXc12Color Xc12AutoColor();
TXc12Color Xc12ThemeColor(TXc12ClrSchemeColor Theme, double Tint);
TXc12Color Xc12IndexedColor(TXc12IndexColor Index);

struct TTintHSL {
  uint8_t H = 0, L = 0, S = 0;
};
// Integer HSL on 0..255 scales. The first channel read is bits 0-7 (the
// blue byte of 0xRRGGBB); the way back writes the same positions.
TTintHSL TintRGBToHSL(uint32_t C);
uint32_t TintHSLToRGB(uint8_t H, uint8_t L, uint8_t S);

// Whether Swatch and B count as the same colour: same type and same index,
// RGB (all 32 bits), or theme with tints within 0.0001; automatic always,
// unassigned never.
bool Xc12ColorMatch(const TXc12Color& Swatch, const TXc12Color& B);

}  // namespace qmv
