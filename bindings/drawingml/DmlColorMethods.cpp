// Hand-written members of the generated colour and rectangle classes.
#include <cmath>

#include "bindings/drawingml/DmlFills.h"

namespace qmv::dml {

namespace {

// A channel of 1000ths of a percent as a byte, clamped to 0..255: a value
// outside 0..100 % must not spill into the neighbouring channel.
int32_t PercentToByte(int32_t aValue) {
  const double v = std::nearbyint(static_cast<double>(aValue) / 100000.0 * 255.0);
  return v < 0 ? 0 : v > 255 ? 255 : static_cast<int32_t>(v);
}

int32_t ByteToScaled(int32_t aByte, double aFull) {
  return static_cast<int32_t>(std::nearbyint(static_cast<double>(aByte & 0xFF) * aFull / 255.0));
}

constexpr double kPercent = 100000.0;    // 100 % in 1000ths of a percent
constexpr double kFullTurn = 21600000.0;  // 360 degrees in 60000ths

int32_t ScaledToByte(int32_t aValue, double aFull) {
  const double v = std::nearbyint(static_cast<double>(aValue) * 255.0 / aFull);
  return v < 0 ? 0 : v > 255 ? 255 : static_cast<int32_t>(v);
}

}  // namespace

int32_t TCT_ScRgbColor::GetRGB() const {
  return (PercentToByte(FR) << 16) | (PercentToByte(FG) << 8) | PercentToByte(FB);
}

void TCT_ScRgbColor::SetRGB(int32_t aValue) {
  FR = ByteToScaled(aValue >> 16, kPercent);
  FG = ByteToScaled(aValue >> 8, kPercent);
  FB = ByteToScaled(aValue, kPercent);
}

// The attributes hold the file's units (hue in 60000ths of a degree, the
// others in 1000ths of a percent); the packed form has one byte each, so the
// hue cannot overflow into the bits above and what is written stays valid.
int32_t TCT_HslColor::GetHSL() const {
  return (ScaledToByte(FHue, kFullTurn) << 16) | (ScaledToByte(FSat, kPercent) << 8) | ScaledToByte(FLum, kPercent);
}

void TCT_HslColor::SetHSL(int32_t aValue) {
  FHue = ByteToScaled(aValue >> 16, kFullTurn);
  FSat = ByteToScaled(aValue >> 8, kPercent);
  FLum = ByteToScaled(aValue, kPercent);
}

bool TCT_RelativeRect::Equal(int32_t aL, int32_t aR, int32_t aT, int32_t aB) const {
  return FL == aL && FR == aR && FT == aT && FB == aB;
}

bool TCT_RelativeRect::SetValues(int32_t aL, int32_t aR, int32_t aT, int32_t aB) {
  FL = aL;
  FR = aR;
  FT = aT;
  FB = aB;
  return true;
}

}  // namespace qmv::dml
