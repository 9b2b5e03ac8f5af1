// BMP reader and writer of our own: the Windows device-independent bitmap file
// (BITMAPFILEHEADER, then a core, info or V4/V5 header), uncompressed or with
// bit fields; 1, 4, 8, 16, 24 and 32 bits per pixel. Run-length compressed
// files are refused with a clear error.
#include <cstring>

#include "platform/QMVError.h"
#include "platform/images/QMVImageCodecs.h"

namespace qmv {
namespace {

[[noreturn]] void Fail(const std::string& why) { throw EQMVError("Invalid BMP image: " + why); }

uint32_t U16(const uint8_t* p) { return p[0] | (p[1] << 8); }
// The top byte is widened to unsigned before the shift, because shifting a promoted int by 24
// could reach its sign bit.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

// Bit-field channel: shift to the lowest set bit and scale its width to 8 bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  // Counts the run of set bits that starts at the lowest one: 0x03E0 gives shift 5 and bits 5. A
  // zero mask must return early, since the search for a set bit would never find one.
  explicit Channel(uint32_t m) : mask(m) {
    if (!m) return;
    while (!((m >> shift) & 1)) ++shift;
    while (shift + bits < 32 && ((m >> (shift + bits)) & 1)) ++bits;
  }
  // Scales with rounding to the nearest value, so a full channel gives exactly 255: in 5 bits, 31
  // becomes 255 and 16 becomes (16 * 255 + 15) / 31 = 132. A channel without a mask yields the
  // caller's default instead of dividing by zero.
  uint8_t Get(uint32_t v, uint8_t absent) const {
    if (!mask) return absent;
    uint32_t x = (v & mask) >> shift;
    // Shifting a 32-bit one by 32 is undefined, so a full-width mask has its own case.
    uint32_t maxv = bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1);
    return static_cast<uint8_t>((static_cast<uint64_t>(x) * 255 + maxv / 2) / maxv);
  }
};

void Put16(std::string& s, uint32_t v) { s.push_back(char(v & 0xFF)); s.push_back(char((v >> 8) & 0xFF)); }
void Put32(std::string& s, uint32_t v) { Put16(s, v & 0xFFFF); Put16(s, v >> 16); }

}  // namespace

// Checks every offset against the file size before reading there, then writes rows top first as B,
// G, R, A bytes, whatever the stored depth and row order. Failures throw through Fail.
TQMVPixels DecodeBMP(std::string_view bytes) {
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t size = bytes.size();
  if (size < 14 + 12 || b[0] != 'B' || b[1] != 'M') Fail("missing header");
  const uint32_t dataOffs = U32(b + 10);
  const uint32_t hdrSize = U32(b + 14);
  if (hdrSize < 12 || hdrSize > 1024 || 14 + static_cast<size_t>(hdrSize) > size) Fail("truncated header");
  const uint8_t* h = b + 14;
  int64_t w, hgt;
  uint32_t bpp, compression = 0, clrUsed = 0;
  if (hdrSize == 12) {
    w = U16(h + 4);
    hgt = static_cast<int16_t>(U16(h + 6));
    bpp = U16(h + 10);
  } else {
    // The info fields read below end at byte 36 of the header, so 40 bytes cover them all.
    if (hdrSize < 40) Fail("unsupported header size");
    w = static_cast<int32_t>(U32(h + 4));
    hgt = static_cast<int32_t>(U32(h + 8));
    bpp = U16(h + 14);
    compression = U32(h + 16);
    clrUsed = U32(h + 32);
  }
  const bool topDown = hgt < 0;
  // The 64-bit height lets even the lowest 32-bit value be negated.
  if (topDown) hgt = -hgt;
  if (w <= 0 || hgt <= 0) Fail("empty or negative size");
  QMVCheckImageSize(w, hgt);

  uint32_t rMask = 0, gMask = 0, bMask = 0, aMask = 0;
  if (compression == 3 || compression == 6) {  // BI_BITFIELDS, BI_ALPHABITFIELDS
    if (bpp != 16 && bpp != 32) Fail("bit fields need 16 or 32 bits per pixel");
    // Headers of 52 bytes or more hold the masks inside, at offset 40; shorter ones are followed
    // by them. For a 40-byte header both give file offset 54.
    const size_t maskAt = hdrSize >= 52 ? 14 + 40 : 14 + hdrSize;
    const size_t maskCount = compression == 6 || hdrSize >= 56 ? 4 : 3;
    if (maskAt + 4 * maskCount > size) Fail("truncated bit fields");
    rMask = U32(b + maskAt);
    gMask = U32(b + maskAt + 4);
    bMask = U32(b + maskAt + 8);
    if (maskCount == 4) aMask = U32(b + maskAt + 12);
  } else if (compression == 1 || compression == 2) {
    Fail("run-length compression is not supported");
  } else if (compression != 0) {
    Fail("unsupported compression " + std::to_string(compression));
  } else if (bpp == 16) {
    // Uncompressed 16-bit pixels are 5-5-5; the alpha mask stays zero, so they decode as opaque.
    rMask = 0x7C00; gMask = 0x03E0; bMask = 0x001F;
  }
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
    Fail("unsupported bit count " + std::to_string(bpp));

  // Palette for 1, 4 and 8 bits: entries of 3 bytes (core) or 4 bytes.
  std::vector<uint32_t> palette;
  if (bpp <= 8) {
    const size_t entry = hdrSize == 12 ? 3 : 4;
    // A zero count means the full table, 16 entries at 4 bits.
    size_t count = clrUsed ? clrUsed : (1u << bpp);
    if (count > 256) Fail("palette too large");
    const size_t at = 14 + hdrSize;
    if (at + count * entry > size) Fail("truncated palette");
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* e = b + at + i * entry;
      palette.push_back(e[0] | (e[1] << 8) | (e[2] << 16) | 0xFF000000u);
    }
  }

  // Rows are padded to whole 32-bit words: 3 pixels at 24 bits are 72 bits, which take 12 bytes.
  const uint64_t stride = ((static_cast<uint64_t>(w) * bpp + 31) / 32) * 4;
  // The offset is tested first so that the subtraction cannot wrap.
  if (dataOffs > size || stride * static_cast<uint64_t>(hgt) > size - dataOffs) Fail("truncated pixel data");

  TQMVPixels px;
  px.Resize(w, hgt);
  const Channel cr(rMask), cg(gMask), cb(bMask), ca(aMask);
  bool anyAlpha = false;
  for (int64_t y = 0; y < hgt; ++y) {
    const uint8_t* src = b + dataOffs + stride * static_cast<uint64_t>(topDown ? y : hgt - 1 - y);
    uint8_t* dst = px.Row(static_cast<int32_t>(y));
    for (int64_t x = 0; x < w; ++x, dst += 4) {
      uint32_t c;  // 0xAARRGGBB
      if (bpp <= 8) {
        const uint64_t bit = static_cast<uint64_t>(x) * bpp;
        // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by
        // 0.
        const uint32_t idx = (src[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
        // An index past a short palette draws opaque black.
        c = idx < palette.size() ? palette[idx] : 0xFF000000u;
      } else if (bpp == 24) {
        const uint8_t* p = src + x * 3;
        c = p[0] | (p[1] << 8) | (p[2] << 16) | 0xFF000000u;
      } else {
        const uint32_t v = bpp == 16 ? U16(src + x * 2) : U32(src + x * 4);
        if (bpp == 32 && !rMask) {
          c = v;
          // Remembers whether any fourth byte is set, which decides after the loop if those bytes
          // are kept as alpha.
          if (c >> 24) anyAlpha = true;
        } else {
          c = cb.Get(v, 0) | (cg.Get(v, 0) << 8) | (cr.Get(v, 0) << 16) |
              (static_cast<uint32_t>(ca.Get(v, 255)) << 24);
        }
      }
      dst[0] = uint8_t(c); dst[1] = uint8_t(c >> 8); dst[2] = uint8_t(c >> 16); dst[3] = uint8_t(c >> 24);
    }
  }
  // Plain 32-bit files usually leave the fourth byte 0: treat them as opaque.
  if (bpp == 32 && !rMask && !anyAlpha)
    for (size_t i = 3; i < px.Data.size(); i += 4) px.Data[i] = 255;
  return px;
}

std::string EncodeBMP(const TQMVPixels& px) {
  if (px.Empty()) throw EQMVError("Can not save an empty bitmap");
  bool opaque = true;
  // One alpha byte below 255 is enough to choose 32 bits; otherwise alpha is dropped and 24 bits
  // suffice.
  for (size_t i = 3; i < px.Data.size() && opaque; i += 4) opaque = px.Data[i] == 255;
  const uint32_t bpp = opaque ? 24 : 32;
  const uint32_t stride = ((static_cast<uint32_t>(px.Width) * bpp + 31) / 32) * 4;
  const uint32_t imageSize = stride * static_cast<uint32_t>(px.Height);
  std::string s;
  s.reserve(54 + imageSize);
  s += "BM";
  Put32(s, 54 + imageSize);
  Put32(s, 0);
  // Pixels follow the 14-byte file header and 40-byte info header directly, as no palette is
  // written.
  Put32(s, 54);
  Put32(s, 40);
  Put32(s, static_cast<uint32_t>(px.Width));
  Put32(s, static_cast<uint32_t>(px.Height));  // bottom-up
  Put16(s, 1);
  Put16(s, bpp);
  Put32(s, 0);  // BI_RGB
  Put32(s, imageSize);
  Put32(s, 3780);  // 96 ppi in pixels per metre
  Put32(s, 3780);
  Put32(s, 0);
  Put32(s, 0);
  for (int32_t y = px.Height - 1; y >= 0; --y) {
    const uint8_t* row = px.Row(y);
    const size_t start = s.size();
    for (int32_t x = 0; x < px.Width; ++x)
      s.append(reinterpret_cast<const char*>(row + x * 4), bpp / 8);
    // Fills the row up to the stride: 3 pixels at 24 bits write 9 bytes and get 3 zeros.
    s.append(stride - (s.size() - start), '\0');
  }
  return s;
}

}  // namespace qmv
