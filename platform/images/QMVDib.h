#pragma once
// Device-independent bitmaps as metafiles and the clipboard carry them: a
// BITMAPINFOHEADER (or a larger header of the same start), its colour table
// and the pixel rows. Read into one plain form that keeps what the PDF
// engine writes differently: the palette and 1-byte indices of 1-, 4- and
// 8-bit bitmaps, or blue-green-red(-alpha) pixels of 16-, 24- and 32-bit
// ones. Every size is checked before anything is read or allocated.

#include <cstdint>
#include <string_view>
#include <vector>

namespace qmv {

struct TQMVDib {
  int32_t Width = 0;
  int32_t Height = 0;       // rows below are top to bottom, whatever the file's order
  int BitsPerPixel = 0;     // of the source: 1, 4, 8, 16, 24 or 32
  std::vector<uint32_t> Palette;  // 0x00RRGGBB, for 1, 4 and 8 bits
  std::vector<uint8_t> Indices;   // Width x Height palette indices (1, 4, 8 bits)
  std::vector<uint8_t> Pixels;    // Width x Height x 4 bytes B, G, R, A (16, 24, 32 bits)
  // Some pixel is not opaque (an alpha channel that is not 0 everywhere,
  // which 32-bit bitmaps without alpha leave it).
  bool HasAlpha = false;
};

// Reads a bitmap from its info block (header and colour table) and its bits.
// Raises EQMVError "Invalid bitmap: REASON" for a header, colour table,
// compression or size it cannot read, or bits shorter than the rows need.
TQMVDib QMVReadDib(std::string_view Info, std::string_view Bits);

}  // namespace qmv
