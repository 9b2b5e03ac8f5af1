/*
 * Packs and splits 0xRRGGBB colours, shades them, parses colour text and converts to and from
 * hue-based forms. The floating-point functions round and limit their results through ChannelByte,
 * so a channel cannot overflow into its neighbour. There are two families of conversions with
 * different scales: RGBToHSL gives the hue in degrees and HSLToRGB takes it as 0 to 255, while the
 * HLS pair works on bytes with integer arithmetic.
 */
#include "foundation/props/QMVColors.h"

#include <algorithm>
#include <cmath>

#include "foundation/QMVNumUtils.h"

namespace qmv {

namespace {

// Round half to even into a byte; out-of-range channels (a factor above 1 or
// below 0) must not spill into the neighbouring channel. NaN gives 0.
uint32_t ChannelByte(double v) {
  // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  const double r = std::nearbyint(v);
  // Written as a negated test because every comparison with NaN is false, so NaN ends here along
  // with zero and negatives.
  if (!(r > 0)) return 0;
  return r >= 255 ? 255u : static_cast<uint32_t>(r);
}

}  // namespace

uint32_t MakeRGB(uint8_t r, uint8_t g, uint8_t b) {
  return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b;
}

// The narrowing casts drop the higher bits, so a top byte such as the one in 0xFF000000 is
// ignored.
void SplitRGB(uint32_t color, uint8_t& r, uint8_t& g, uint8_t& b) {
  r = static_cast<uint8_t>(color >> 16);
  g = static_cast<uint8_t>(color >> 8);
  b = static_cast<uint8_t>(color);
}

// Clears the top byte: 0xFF112233 becomes 0x332211.
uint32_t RevRGB(uint32_t color) { return ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu); }

// Scales each channel by f: 0xFF8040 with 0.5 gives 0x804020, as 127.5 rounds to 128.
uint32_t DarkerColor(uint32_t color, double f) {
  uint8_t r, g, b;
  SplitRGB(color, r, g, b);
  return (ChannelByte(r * f) << 16) | (ChannelByte(g * f) << 8) | ChannelByte(b * f);
}

// Blends towards white: f of 1 keeps the colour and 0 gives white. Both shares are rounded
// separately, so 255 with 0.5 adds up to 128 + 128 = 256, which ChannelByte limits to 255.
uint32_t LighterColor(uint32_t color, double f) {
  uint8_t r, g, b;
  SplitRGB(color, r, g, b);
  const double white = std::nearbyint(255 - 255 * f);
  auto ch = [&](uint8_t c) { return ChannelByte(std::nearbyint(c * f) + white); };
  return (ch(r) << 16) | (ch(g) << 8) | ch(b);
}

uint32_t RGBStrToColor(UStringView s) {
  // Skips four characters without looking at them, so "rgb(255,128,0)" leaves "255,128,0)" and
  // ends up as 0xFF8000.
  UStringView body = s.size() > 4 ? s.substr(4) : UStringView();
  if (const size_t close = body.find(u')'); close != UStringView::npos) body = body.substr(0, close);
  uint32_t result = 0;
  int parts = 0;
  size_t start = 0;
  while (parts < 3) {
    const size_t comma = body.find(u',', start);
    const UStringView part = body.substr(start, comma == UStringView::npos ? UStringView::npos : comma - start);
    int64_t v = 0;
    if (!TryStrToInt(part, v)) v = 0;
    // Limited to a byte before it is added, so a part like 300 counts as 255 and cannot disturb
    // the parts already shifted up.
    result = (result << 8) | static_cast<uint32_t>(std::clamp<int64_t>(v, 0, 255));
    ++parts;
    if (comma == UStringView::npos) break;
    // After a trailing comma start equals the body's length, which substr still accepts and
    // answers with an empty part.
    start = comma + 1;
  }
  return result;
}

void RGBToHSL(uint8_t r, uint8_t g, uint8_t b, int32_t& h, int32_t& s, int32_t& l) {
  const int32_t mx = std::max({r, g, b}), mn = std::min({r, g, b});
  // l is the largest channel, and s is the spread as a share of it on a scale of 255. For 255,
  // 128, 0 the results are h 30, s 255, l 255.
  l = mx;
  if (mx == mn) {
    h = 0;
    s = 0;
    return;
  }
  const int32_t delta = mx - mn;  // > 0, and so is mx: no division by zero below
  s = QMVMulDiv(delta, 255, mx);
  if (r == mx)
    h = QMVMulDiv(60, g - b, delta);
  else if (g == mx)
    h = 120 + QMVMulDiv(60, b - r, delta);
  else
    h = 240 + QMVMulDiv(60, r - g, delta);
  // Happens when red is largest and blue exceeds green: 255, 0, 255 gives -60, which becomes 300.
  if (h < 0) h += 360;
}

void RGBToHSL(uint32_t color, int32_t& h, int32_t& s, int32_t& l) {
  uint8_t r, g, b;
  SplitRGB(color, r, g, b);
  RGBToHSL(r, g, b, h, s, l);
}

namespace {

// h is a fraction of the circle. Callers add or subtract at most a third to a value from 0 to 1,
// so a single wrap is enough.
double HueToRGB(double m1, double m2, double h) {
  if (h < 0) h += 1;
  if (h > 1) h -= 1;
  if (6 * h < 1) return m1 + (m2 - m1) * 6 * h;
  if (2 * h < 1) return m2;
  if (3 * h < 2) return m1 + (m2 - m1) * (2.0 / 3 - h) * 6;
  return m1;
}

}  // namespace

uint32_t HSLToRGB(int32_t hi, int32_t si, int32_t li) {
  const double h = std::clamp(hi, 0, 255) / 255.0;
  const double s = std::clamp(si, 0, 255) / 255.0;
  const double l = std::clamp(li, 0, 255) / 255.0;
  if (s == 0) {
    const uint32_t v = ChannelByte(l * 255);
    return (v << 16) | (v << 8) | v;
  }
  // m2 and m1 are the highest and lowest channel levels. Hue 0, saturation 255, lightness 128
  // gives 1 and 1/255, hence 0xFF0101.
  const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
  const double m1 = 2 * l - m2;
  return (ChannelByte(255 * HueToRGB(m1, m2, h + 1.0 / 3)) << 16) | (ChannelByte(255 * HueToRGB(m1, m2, h)) << 8) |
         ChannelByte(255 * HueToRGB(m1, m2, h - 1.0 / 3));
}

uint32_t HSLToRGB(uint32_t packed) {
  return HSLToRGB(static_cast<int32_t>((packed >> 16) & 0xFF), static_cast<int32_t>((packed >> 8) & 0xFF),
                  static_cast<int32_t>(packed & 0xFF));
}

THLSRec RGBToHLS(TRGBRec rgb) {
  const int32_t red = rgb.Red(), green = rgb.Green(), blue = rgb.Blue();
  const int32_t mx = std::max({red, green, blue}), mn = std::min({red, green, blue});
  const int32_t delta = mx - mn, sum = mx + mn;
  THLSRec out;
  out.L = static_cast<uint8_t>(sum / 2);
  if (mx == mn) return out;  // H = S = 0
  // delta > 0 and sum >= 1 here, and 512 - sum >= 2: every divisor is positive.
  const int32_t s = out.L < 128 ? delta * 256 / sum : delta * 256 / (512 - sum);
  // The quotient can reach 256: pure red has delta and sum 255, so the cap is what stops it from
  // wrapping to 0.
  out.S = static_cast<uint8_t>(std::min(s, 255));
  int32_t hue;  // in 1/1536 of a circle
  if (mx == red)
    hue = (green - blue) * 256 / delta;
  else if (mx == green)
    hue = (blue - red) * 256 / delta + 512;
  else
    hue = (red - green) * 256 / delta + 1024;
  // Magenta shows the wrap: hue -256 divided by 6 is -42, stored as 214.
  out.H = static_cast<uint8_t>(static_cast<uint32_t>(hue / 6));  // negative hues wrap modulo 256
  return out;
}

// Undoes RGBToHLS only roughly: pure red becomes H 0, L 127, S 255 and returns as 253, 1, 1.
TRGBRec HLSToRGB(THLSRec hls) {
  const int32_t h = hls.H, l = hls.L, s = hls.S;
  TRGBRec out;
  if (s == 0) {
    out.SetRed(hls.L);
    out.SetGreen(hls.L);
    out.SetBlue(hls.L);
    return out;
  }
  // Every value below stays small and non-negative (l, s <= 255), so the
  // shifts are plain divisions by 256.
  const int32_t m2 = l < 128 ? (l * (s + 256)) >> 8 : l + s - ((l * s) >> 8);
  const int32_t m1 = 2 * l - m2;
  const int32_t d = (m2 - m1) * 6;
  // The circle has 256 steps, so 85 is about a third, and 43, 128 and 171 mark a sixth, a half and
  // two thirds. Inputs run from -85 to 340, so one wrap suffices.
  auto channel = [&](int32_t hv) -> uint8_t {
    if (hv < 0) hv += 256;
    if (hv > 256) hv -= 256;
    int32_t v;
    if (hv < 43)
      v = m1 + ((d * hv) >> 8);
    else if (hv < 128)
      v = m2;
    else if (hv < 171)
      v = m1 + (((170 - hv) * d) >> 8);
    else
      v = m1;
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
  };
  out.SetRed(channel(h + 85));
  out.SetGreen(channel(h));
  out.SetBlue(channel(h - 85));
  return out;
}

}  // namespace qmv
