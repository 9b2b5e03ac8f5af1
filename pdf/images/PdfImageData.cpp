/*
 * Turns pictures into the bytes an image object stores and reads the frame header of JPEG data.
 * True-colour bitmaps go through the pixel conversion, which splits alpha from colour, while
 * bitmaps of at most 8 bits per pixel keep their indices and get a textual lookup. The functions
 * share no state and return their results by value.
 */
#include "pdf/images/PdfImageData.h"

#include <cstdio>

#include "platform/images/QMVDib.h"
#include "platform/images/QMVImageCodecs.h"

namespace qmv {

TPdfJpegInfo PdfReadJpegInfo(std::string_view Data) {
  TPdfJpegInfo info;
  const size_t n = Data.size();
  auto u8 = [&](size_t at) { return uint8_t(Data[at]); };
  if (n < 4 || u8(0) != 0xFF || u8(1) != 0xD8) return info;
  // Here at stands on a marker's 0xFF; after the marker byte is read it stands on the two-byte
  // segment length.
  size_t at = 2;
  while (at + 8 < n) {
    if (u8(at) != 0xFF) return info;
    while (at < n && u8(at) == 0xFF) ++at;  // fill bytes
    if (at + 2 >= n) return info;
    const uint8_t marker = u8(at++);
    if ((marker >= 0xD0 && marker <= 0xD9) || marker == 0x01) continue;  // no length
    // The length counts its own two bytes, so adding it to at lands on the next marker, and a
    // value below 2 is malformed.
    const size_t len = (size_t(u8(at)) << 8) | u8(at + 1);
    if (len < 2 || len > n - at) return info;
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (marker == 0xEE && len >= 14 && Data.substr(at + 2, 5) == "Adobe") info.AdobeInverted = true;
    if (frame) {
      // Eight bytes reach through the component count: length 2, precision 1, height 2, width 2,
      // components 1.
      if (len < 8) return info;
      info.Frame = marker;
      info.Precision = u8(at + 2);
      info.Height = (u8(at + 3) << 8) | u8(at + 4);
      info.Width = (u8(at + 5) << 8) | u8(at + 6);
      info.Components = u8(at + 7);
      info.Progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
      info.Arithmetic = marker >= 0xC9;
      info.Valid = info.Width > 0 && info.Height > 0 &&
                   (info.Components == 1 || info.Components == 3 || info.Components == 4);
      // The Adobe marker may also precede grey or RGB frames, where the flag does not apply.
      if (info.Components != 4) info.AdobeInverted = false;
      return info;
    }
    at += len;
  }
  return info;
}

TPdfImageBits PdfImageBitsFromPixels(const TQMVPixels& Px) {
  TPdfImageBits b;
  b.Width = Px.Width;
  b.Height = Px.Height;
  const size_t count = size_t(Px.Width) * size_t(Px.Height);
  b.Color.resize(count * 3);
  bool opaque = true;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = Px.Data.data() + i * 4;
    b.Color[i * 3] = char(p[2]);
    b.Color[i * 3 + 1] = char(p[1]);
    b.Color[i * 3 + 2] = char(p[0]);
    // One pixel with alpha below 255 is enough to give the whole picture an alpha plane.
    opaque = opaque && p[3] == 255;
  }
  if (!opaque) {
    b.Alpha.resize(count);
    for (size_t i = 0; i < count; ++i) b.Alpha[i] = char(Px.Data[i * 4 + 3]);
  }
  return b;
}

TPdfImageBits PdfImageBitsFromDib(const TQMVDib& Dib) {
  if (Dib.BitsPerPixel > 8) {
    TQMVPixels px;
    px.Width = Dib.Width;
    px.Height = Dib.Height;
    px.Data = Dib.Pixels;
    return PdfImageBitsFromPixels(px);
  }
  TPdfImageBits b;
  b.Width = Dib.Width;
  b.Height = Dib.Height;
  b.Indexed = true;
  b.Color.assign(Dib.Indices.begin(), Dib.Indices.end());
  b.Lookup = PdfPaletteLookup(Dib.Palette);
  return b;
}

std::string PdfPaletteLookup(const std::vector<uint32_t>& Palette) {
  std::string s = "<";
  char buf[8];
  for (size_t i = 0; i < 256; ++i) {
    // Six digits, a space and the terminator fill buf exactly; the mask keeps a set top byte from
    // adding digits. 0x00FF8000 becomes "FF8000 ".
    std::snprintf(buf, sizeof buf, "%06X ", unsigned(i < Palette.size() ? Palette[i] & 0xFFFFFF : 0));
    s += buf;
  }
  s += '>';
  return s;
}

}  // namespace qmv
