#pragma once
// Colours are 0xRRGGBB at every interface of the toolkit and the controls.
// The desktop kept them as 0x00BBGGRR; values in that order (stored
// layouts, the system's constants) are turned here and nowhere else.

#include <cstdint>

namespace qmv::tk {

inline constexpr uint32_t clNone = 0x1FFFFFFF;
inline constexpr uint32_t clBlack = 0x000000, clWhite = 0xFFFFFF, clGray = 0x808080, clSilver = 0xC0C0C0;
inline constexpr uint32_t clBtnFace = 0xF0F0F0, clBtnShadow = 0xA0A0A0, clHighlight = 0x0078D7,
                          clWindow = 0xFFFFFF, clGrayText = 0x6D6D6D;

// 0x00BBGGRR (the desktop's order) to 0xRRGGBB, and back.
constexpr uint32_t ColorFromPlatform(uint32_t BGR) {
  return ((BGR & 0xFF) << 16) | (BGR & 0xFF00) | ((BGR >> 16) & 0xFF);
}
constexpr uint32_t ColorToPlatform(uint32_t RGB) { return ColorFromPlatform(RGB); }

}  // namespace qmv::tk
