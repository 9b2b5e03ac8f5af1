#pragma once
// Colour values are 0xRRGGBB in 32 bits (red in bits 16..23). The platform's
// TColor order is 0xBBGGRR; RevRGB converts between the two. None of these
// routines produces the "no colour" marker 0xFF000000. No state.

#include <cstdint>

#include "foundation/QMVDefs.h"
#include "platform/text/QMVString.h"

namespace qmv {

uint32_t MakeRGB(uint8_t r, uint8_t g, uint8_t b);
void SplitRGB(uint32_t color, uint8_t& r, uint8_t& g, uint8_t& b);
// Red and blue exchanged (0xRRGGBB <-> 0xBBGGRR); bits 24..31 become 0.
uint32_t RevRGB(uint32_t color);

// Each channel times F, rounded half to even and kept in 0..255.
uint32_t DarkerColor(uint32_t color, double f);
// A blend towards white: Round(c * F) + Round(255 - 255 * F) per channel,
// kept in 0..255. F = 1 keeps the colour, F = 0 gives white.
uint32_t LighterColor(uint32_t color, double f);

// A CSS "rgb(r,g,b)" text from its fifth character to the closing parenthesis
// (or the end): comma-separated integers, each 0 when not a number and kept
// in 0..255, packed in order as 0xRRGGBB; components after the third are
// ignored. Never throws.
uint32_t RGBStrToColor(UStringView s);

// Hexcone hue (degrees 0..359), saturation (0..255) and value (the largest
// channel, 0..255). Equal channels give H = S = 0.
void RGBToHSL(uint8_t r, uint8_t g, uint8_t b, int32_t& h, int32_t& s, int32_t& l);
void RGBToHSL(uint32_t color, int32_t& h, int32_t& s, int32_t& l);
// HSL to 0xRRGGBB; H, S and L are each on a 0..255 scale (255 = a full hue
// circle, full saturation, full lightness), values outside it clamped. The
// packed form is 0xHHSSLL.
uint32_t HSLToRGB(int32_t h, int32_t s, int32_t l);
uint32_t HSLToRGB(uint32_t packed);

// Integer hue, lightness and saturation on a 0..255 scale over the record's
// bytes 0, 1 and 2; HLSToRGB writes the bytes back in the same places with
// Flag 0, so the byte order of the input does not matter.
THLSRec RGBToHLS(TRGBRec rgb);
TRGBRec HLSToRGB(THLSRec hls);

}  // namespace qmv
