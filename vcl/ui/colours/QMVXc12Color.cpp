// Colour records, palettes and the integer HSL tint arithmetic.
#include "vcl/ui/colours/QMVXc12Color.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qmv {

// Builds colour records, works out the value each one displays and compares them. A record's type
// selects its source: the working palette, the scheme table or its own RGB value. Theme tints go
// through TintRGBToHSL, a change of lightness and TintHSLToRGB. The theme and indexed builders
// store the result in ARGB, while Xc12ColorMatch compares the sources and ignores ARGB.
const std::array<uint32_t, Xc12PaletteSize> TXc12DefaultIndexColorPaletteRGB = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,  //
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,  //
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,  //
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,  //
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,  //
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,  //
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,  //
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,  //
    0x0F000000, 0x0F000000};

namespace {
// Exchanges bits 0-7 with bits 16-23, so 0xFF6600 becomes 0x0066FF; a second call undoes it.
constexpr uint32_t Swap(uint32_t C) { return (C & 0xFF00FF00u) | ((C & 0xFF) << 16) | ((C >> 16) & 0xFF); }
std::array<uint32_t, Xc12PaletteSize> SwappedPalette() {
  std::array<uint32_t, Xc12PaletteSize> out{};
  for (int i = 0; i < Xc12PaletteSize; ++i) out[i] = Swap(TXc12DefaultIndexColorPaletteRGB[i]);
  return out;
}
std::array<uint32_t, Xc12PaletteSize> WorkingPalette() {
  std::array<uint32_t, Xc12PaletteSize> out = TXc12DefaultIndexColorPaletteRGB;
  // Index 1 therefore displays 0 here, though the default table has 0xFFFFFF.
  for (int i = 0; i <= 8; ++i) out[i] = 0;
  return out;
}
}  // namespace

const std::array<uint32_t, Xc12PaletteSize> TXc12DefaultIndexColorPalette = SwappedPalette();

// The enum value is the position: xscDk1 is 0 and reads white, xscLt1 is 1 and reads black.
// Reordering either one changes every theme colour.
const std::array<uint32_t, 12> Xc12DefColorSchemeValsRGB = {0xFFFFFF, 0x000000, 0x44546A, 0xE7E6E6,
                                                             0x4472C4, 0xED7D31, 0xA5A5A5, 0xFFC000,
                                                             0x5B9BD5, 0x70AD47, 0x0563C1, 0x954F72};

const std::array<uint32_t, Xc12PaletteSize>& Xc12IndexColorPalette() {
  static const std::array<uint32_t, Xc12PaletteSize> table = WorkingPalette();
  return table;
}

TTintHSL TintRGBToHSL(uint32_t C) {
  const int b0 = C & 0xFF, b1 = (C >> 8) & 0xFF, b2 = (C >> 16) & 0xFF;
  const int mx = std::max({b0, b1, b2}), mn = std::min({b0, b1, b2});
  const int delta = mx - mn, sum = mx + mn;
  TTintHSL r;
  const int l = sum / 2;
  r.L = static_cast<uint8_t>(l);
  // Greys leave with H and S at 0; going on would divide by a zero delta.
  if (mx == mn) return r;
  int s = l < 128 ? (delta * 256) / sum : (delta * 256) / (512 - sum);
  // A pure colour such as 0x0000FF gives 255 * 256 / 255 = 256, which would wrap to 0 in a byte.
  r.S = static_cast<uint8_t>(std::min(s, 255));
  int h;
  if (mx == b0)
    h = (b1 - b2) * 256 / delta;
  else if (mx == b1)
    h = (b2 - b0) * 256 / delta + 512;
  else
    h = (b0 - b1) * 256 / delta + 1024;
  // The mask wraps negative hues: 0xFF00FF gives h = -256, then -42, then 214.
  r.H = static_cast<uint8_t>((h / 6) & 0xFF);  // C++ division truncates toward zero
  return r;
}

uint32_t TintHSLToRGB(uint8_t H, uint8_t L, uint8_t S) {
  if (S == 0) return static_cast<uint32_t>(L) | (static_cast<uint32_t>(L) << 8) | (static_cast<uint32_t>(L) << 16);
  const int l = L, s = S;
  const int m2 = l < 128 ? (l * (s + 256)) / 256 : l + s - (l * s) / 256;
  const int m1 = 2 * l - m2;
  const int k = 6 * (m2 - m1);
  auto channel = [&](int h) -> uint32_t {
    if (h < 0) h += 256;
    if (h > 256) h -= 256;
    int v;
    if (h < 43)
      v = m1 + (k * h) / 256;
    else if (h < 128)
      v = m2;
    else if (h < 171)
      v = m1 + ((170 - h) * k) / 256;
    else
      v = m1;
    // Rounding can pass 255: L 200 with S 255 makes m2 = 200 + 255 - 199 = 256.
    return static_cast<uint32_t>(std::clamp(v, 0, 255));
  };
  return channel(H + 85) | (channel(H) << 8) | (channel(H - 85) << 16);
}

uint32_t Xc12ColorToRGB(PXc12Color AColor, uint32_t AutoColor) {
  if (!AColor) return AutoColor;
  const TXc12Color& c = *AColor;
  switch (c.ColorType) {
    case exctAuto: return AutoColor;
    case exctIndexed:
      if (c.Indexed >= Xc12PaletteSize) return AutoColor;
      return Xc12IndexColorPalette()[c.Indexed];
    // Without the mask a stored 0xFF000000 would come out as QMVAutoColor; it gives 0.
    case exctRgb: return c.OrigRGB & 0xFFFFFFu;
    case exctTheme: {
      const uint32_t base = c.Theme < Xc12DefColorSchemeValsRGB.size() ? Xc12DefColorSchemeValsRGB[c.Theme] : 0;
      // The HSL round trip is not exact, so an untinted colour skips it: 0x4472C4 would come back
      // as 0x4471C4.
      if (c.Tint == 0) return base;
      TTintHSL hsl = TintRGBToHSL(base);
      double l = hsl.L;
      // Lightening moves L towards 255 and darkening scales it towards 0: L 132 gives 230.4 at
      // tint 0.8 and 99 at -0.25.
      if (c.Tint > 0)
        l = l * (1 - c.Tint) + (255 - 255 * (1 - c.Tint));
      else
        l = l * (1 + c.Tint);
      // Round to nearest, halves to even (the default rounding mode).
      const long long r = std::llrint(l);
      hsl.L = static_cast<uint8_t>(r & 0xFF);
      return TintHSLToRGB(hsl.H, hsl.L, hsl.S);
    }
    case exctUnassigned: return 0;
  }
  return 0;
}

uint32_t Xc12ColorToRGB(const TXc12Color& AColor, uint32_t AutoColor) { return Xc12ColorToRGB(&AColor, AutoColor); }

TXc12Color RGBColorToXc12(uint32_t RGB) {
  TXc12Color c;
  c.ColorType = exctRgb;
  c.OrigRGB = RGB;
  c.ARGB = RGB;
  return c;
}

TXc12Color Xc12AutoColor() {
  TXc12Color c;
  c.ColorType = exctAuto;
  c.Auto = true;
  return c;
}

TXc12Color Xc12ThemeColor(TXc12ClrSchemeColor Theme, double Tint) {
  TXc12Color c;
  c.ColorType = exctTheme;
  // Clears all four bytes of the union before the one-byte member is written. ARGB comes last
  // because it is computed from the other fields.
  c.OrigRGB = 0;
  c.Theme = Theme;
  c.Tint = Tint;
  c.ARGB = Xc12ColorToRGB(c, 0);
  return c;
}

TXc12Color Xc12IndexedColor(TXc12IndexColor Index) {
  TXc12Color c;
  c.ColorType = exctIndexed;
  c.OrigRGB = 0;
  c.Indexed = Index;
  c.ARGB = Xc12ColorToRGB(c, 0);
  return c;
}

bool Xc12ColorMatch(const TXc12Color& Swatch, const TXc12Color& B) {
  if (Swatch.ColorType != B.ColorType) return false;
  switch (Swatch.ColorType) {
    case exctAuto: return true;
    case exctIndexed: return Swatch.Indexed == B.Indexed;
    case exctRgb: return Swatch.OrigRGB == B.OrigRGB;
    // The tolerance is far below the 0.1 that separates the closest tints in a theme swatch
    // column, so it cannot pick a neighbour.
    case exctTheme: return Swatch.Theme == B.Theme && std::fabs(Swatch.Tint - B.Tint) <= 0.0001;
    case exctUnassigned: return false;
  }
  return false;
}

}  // namespace qmv
