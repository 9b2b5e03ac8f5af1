/*
 * Turns a bitmap's info block and pixel rows into a TQMVDib. The header is checked first, then the
 * masks or the colour table, then the length of the bits, so that the loops can index without
 * further tests. Rows come out top to bottom; up to 8 bits they are unpacked to palette indices,
 * above that to B, G, R, A bytes, with masks scaling the 16- and 32-bit channels. Whether a 32-bit
 * alpha channel is real is known only after the last pixel, so it is settled in a final pass.
 */
#include "platform/images/QMVDib.h"

#include <climits>
#include <string>

#include "platform/QMVError.h"
#include "platform/images/QMVImageCodecs.h"

namespace qmv {

namespace {

// Little-endian whatever the host, with no need for alignment. The caller must have checked that
// at + 4 lies within b.
uint32_t U32(std::string_view b, size_t at) {
  return uint32_t(uint8_t(b[at])) | (uint32_t(uint8_t(b[at + 1])) << 8) | (uint32_t(uint8_t(b[at + 2])) << 16) |
         (uint32_t(uint8_t(b[at + 3])) << 24);
}
uint16_t U16(std::string_view b, size_t at) { return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8)); }

[[noreturn]] void Bad(const char* why) { throw EQMVError(std::string("Invalid bitmap: ") + why); }

// Position and width of a bit mask, for BI_BITFIELDS.
void MaskShift(uint32_t mask, int& shift, int& bits) {
  // 0x07E0 gives shift 5 and bits 6. A zero mask must return early, or the first loop would never
  // end.
  shift = bits = 0;
  if (!mask) return;
  while (!(mask & 1)) mask >>= 1, ++shift;
  while (mask & 1) mask >>= 1, ++bits;
}
// Scales to 0..255 with rounding: 16 in a 5-bit channel gives (16 * 255 + 15) / 31 = 132. A 32-bit
// mask is handled apart because shifting 1u by 32 is undefined.
uint8_t Channel(uint32_t v, uint32_t mask, int shift, int bits) {
  if (!mask || bits == 0) return 0;
  const uint32_t x = (v & mask) >> shift;
  const uint32_t max = (bits >= 32) ? 0xFFFFFFFFu : ((1u << bits) - 1);
  return uint8_t((uint64_t(x) * 255 + max / 2) / max);
}

}  // namespace

TQMVDib QMVReadDib(std::string_view Info, std::string_view Bits) {
  if (Info.size() < 40) Bad("header too short");
  const uint32_t headerSize = U32(Info, 0);
  if (headerSize < 40 || headerSize > Info.size()) Bad("header size");
  const int32_t width = int32_t(U32(Info, 4));
  const int32_t rawHeight = int32_t(U32(Info, 8));
  const uint16_t bpp = U16(Info, 14);
  const uint32_t compression = U32(Info, 16);
  uint32_t clrUsed = U32(Info, 32);
  // INT32_MIN has no positive counterpart, so it is refused before the negation below.
  if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN) Bad("size");
  const int32_t height = rawHeight < 0 ? -rawHeight : rawHeight;
  QMVCheckImageSize(width, height);
  const bool bottomUp = rawHeight > 0;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) Bad("bits per pixel");
  constexpr uint32_t BI_RGB = 0, BI_BITFIELDS = 3;
  if (compression != BI_RGB && !(compression == BI_BITFIELDS && (bpp == 16 || bpp == 32))) Bad("compression");
  TQMVDib d;
  d.Width = width;
  d.Height = height;
  d.BitsPerPixel = bpp;
  size_t tableAt = headerSize;
  uint32_t rMask = 0x7C00, gMask = 0x03E0, bMask = 0x001F, aMask = 0;
  if (bpp == 32) rMask = 0xFF0000, gMask = 0xFF00, bMask = 0xFF, aMask = 0xFF000000;
  if (compression == BI_BITFIELDS) {
    // Masks follow a 40-byte header; larger headers hold them inside.
    const size_t at = 40;
    if (Info.size() < at + 12) Bad("bit masks");
    rMask = U32(Info, at), gMask = U32(Info, at + 4), bMask = U32(Info, at + 8);
    // The alpha mask lies at 52 to 55, inside the header only from 56 bytes up; without it the
    // pixels are opaque.
    aMask = headerSize >= 56 ? U32(Info, 52) : 0;
    if (headerSize == 40) tableAt += 12;
  }
  if (bpp <= 8) {
    const uint32_t maxColors = 1u << bpp;
    if (clrUsed == 0 || clrUsed > maxColors) clrUsed = maxColors;
    if (Info.size() < tableAt || (Info.size() - tableAt) / 4 < clrUsed) Bad("colour table");
    // Sized for every index the depth can express: a 4-bit bitmap with 10 colours gets 16 entries,
    // the last 6 black, so no index falls outside.
    d.Palette.resize(maxColors, 0);
    for (uint32_t i = 0; i < clrUsed; ++i) d.Palette[i] = U32(Info, tableAt + i * 4) & 0xFFFFFF;
  }
  // Rows are padded to 4 bytes: 10 pixels of 24 bits take 30 bytes and a stride of (240 + 31) / 32
  // * 4 = 32.
  const uint64_t stride = ((uint64_t(width) * bpp + 31) / 32) * 4;
  if (Bits.size() / stride < uint64_t(height)) Bad("bits shorter than the rows");
  int rs, rb, gs, gb, bs, bb, as, ab;
  MaskShift(rMask, rs, rb), MaskShift(gMask, gs, gb), MaskShift(bMask, bs, bb), MaskShift(aMask, as, ab);
  if (bpp <= 8)
    d.Indices.resize(size_t(width) * size_t(height));
  else
    d.Pixels.resize(size_t(width) * size_t(height) * 4);
  bool anyAlpha = false;
  for (int32_t y = 0; y < height; ++y) {
    const char* row = Bits.data() + (bottomUp ? size_t(height - 1 - y) : size_t(y)) * stride;
    if (bpp <= 8) {
      uint8_t* out = d.Indices.data() + size_t(y) * size_t(width);
      const int perByte = 8 / bpp;
      for (int32_t x = 0; x < width; ++x) {
        const uint8_t byte = uint8_t(row[x / perByte]);
        // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by
        // 0.
        const int shift = 8 - bpp * (x % perByte + 1);
        out[x] = uint8_t((byte >> shift) & ((1 << bpp) - 1));
      }
      continue;
    }
    uint8_t* out = d.Pixels.data() + size_t(y) * size_t(width) * 4;
    for (int32_t x = 0; x < width; ++x, out += 4) {
      if (bpp == 24) {
        out[0] = uint8_t(row[x * 3]), out[1] = uint8_t(row[x * 3 + 1]), out[2] = uint8_t(row[x * 3 + 2]), out[3] = 255;
        continue;
      }
      const uint32_t v = bpp == 16 ? U16(std::string_view(row, size_t(stride)), size_t(x) * 2)
                                   : U32(std::string_view(row, size_t(stride)), size_t(x) * 4);
      out[0] = Channel(v, bMask, bs, bb);
      out[1] = Channel(v, gMask, gs, gb);
      out[2] = Channel(v, rMask, rs, rb);
      out[3] = aMask ? Channel(v, aMask, as, ab) : 255;
      if (aMask && out[3] != 0) anyAlpha = true;
    }
  }
  // 32-bit bitmaps usually leave the fourth byte 0: then it is no alpha.
  if (aMask && !anyAlpha)
    for (size_t i = 3; i < d.Pixels.size(); i += 4) d.Pixels[i] = 255;
  // Stops at the first pixel that is not opaque.
  for (size_t i = 3; aMask && anyAlpha && i < d.Pixels.size() && !d.HasAlpha; i += 4) d.HasAlpha = d.Pixels[i] != 255;
  return d;
}

}  // namespace qmv
