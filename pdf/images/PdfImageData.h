#pragma once
// The bytes of image objects, apart from the object model: JPEG frame
// headers (the data itself passes through as DCTDecode), and bitmap pixels
// as the colour spaces want them (rows top to bottom, red-green-blue, palette
// indices with a lookup table, alpha as a separate soft mask).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qmv {

struct TQMVDib;
struct TQMVPixels;

struct TPdfJpegInfo {
  bool Valid = false;      // a frame header was found
  int Width = 0, Height = 0;
  int Components = 0;      // 1 grey, 3 RGB (YCbCr), 4 CMYK (YCCK)
  int Precision = 8;       // bits per component
  uint8_t Frame = 0;       // the start-of-frame marker (0xC0..0xCF)
  bool Progressive = false;
  bool Arithmetic = false; // arithmetic coding, which PDF readers cannot decode
  bool AdobeInverted = false;  // Adobe marker on a CMYK JPEG: components stored inverted
};

// Walks the markers from the start-of-image marker to the first frame
// header: baseline, extended, progressive and lossless, Huffman or
// arithmetic (0xC0..0xCF without DHT 0xC4, JPG 0xC8 and DAC 0xCC). Invalid
// (Valid false) for data that is not a JPEG or ends before a frame header.
TPdfJpegInfo PdfReadJpegInfo(std::string_view Data);

// Image content as written to the stream.
struct TPdfImageBits {
  int Width = 0, Height = 0;
  bool Indexed = false;    // one index byte per pixel, Lookup below
  std::string Color;       // RGB triples or indices, rows top to bottom
  std::string Alpha;       // one byte per pixel, empty when every pixel is opaque
  std::string Lookup;      // "<RRGGBB RRGGBB ... >" of 256 entries when Indexed
};

// From the platform's pixels (blue, green, red, alpha per pixel, rows top
// to bottom): red-green-blue rows, and the alpha as a soft mask when some
// pixel is not opaque.
TPdfImageBits PdfImageBitsFromPixels(const TQMVPixels& Px);
// From a device-independent bitmap: palette bitmaps (1, 4, 8 bits) as
// indices into a 256-entry lookup, others as red-green-blue (plus the soft
// mask of a 32-bit bitmap with alpha).
TPdfImageBits PdfImageBitsFromDib(const TQMVDib& Dib);
// The lookup text of a palette of 0x00RRGGBB entries, padded to 256 with black.
std::string PdfPaletteLookup(const std::vector<uint32_t>& Palette);

}  // namespace qmv
