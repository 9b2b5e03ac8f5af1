#pragma once
// Picture codecs: BMP (our own), PNG (libpng), JPEG (libjpeg-turbo) and TIFF
// (libtiff), decoding to and encoding from one plain pixel buffer.
// Every decoder takes bytes from strangers: sizes are checked against the
// limits below before anything is allocated, and a truncated or corrupt image
// raises EQMVError with a message naming the format; none of them crashes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/QMVStream.h"

namespace qmv {

// 32 bits per pixel, bytes in the order blue, green, red, alpha (straight,
// not premultiplied alpha); rows top-down, Width * 4 bytes each, no padding.
struct TQMVPixels {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint8_t> Data;

  bool Empty() const { return Width <= 0 || Height <= 0; }
  uint8_t* Row(int32_t y) { return Data.data() + static_cast<size_t>(y) * static_cast<size_t>(Width) * 4; }
  const uint8_t* Row(int32_t y) const { return Data.data() + static_cast<size_t>(y) * static_cast<size_t>(Width) * 4; }
  // Resizes to W x H pixels, all transparent black; raises as QMVCheckImageSize.
  void Resize(int64_t w, int64_t h);
};

// Largest picture any decoder or SetPixSize accepts.
inline constexpr int64_t QMVMaxImageSide = 30000;
inline constexpr int64_t QMVMaxImageBytes = 500LL * 1024 * 1024;

// Raises EQMVError "Invalid image size (W x H)" for a side below 0, and
// "Image too large (W x H pixels)" beyond the limits above.
void QMVCheckImageSize(int64_t w, int64_t h);

enum class TQMVImageFormat { ifUnknown, ifBMP, ifPNG, ifJPEG, ifTIFF, ifGIF };

// Format from the first bytes (signature); ifUnknown when none matches.
TQMVImageFormat SniffImageFormat(std::string_view bytes);
// "BMP", "PNG", "JPEG", "TIFF", "GIF", "unknown".
const char* ImageFormatName(TQMVImageFormat f);

// Decoders: raise EQMVError on anything they cannot read.
TQMVPixels DecodeBMP(std::string_view bytes);
TQMVPixels DecodePNG(std::string_view bytes);
TQMVPixels DecodeJPEG(std::string_view bytes);
TQMVPixels DecodeTIFF(std::string_view bytes);
TQMVPixels DecodeGIF(std::string_view bytes);  // first frame of an animation
// Dispatches by format (ifUnknown: by signature); unknown content raises
// "Can not decode <name> image".
TQMVPixels DecodeImage(std::string_view bytes, TQMVImageFormat f);

// Encoders: return the file's bytes; raise EQMVError for an empty buffer.
// BMP is 24-bit when every pixel is opaque, else 32-bit; JPEG drops alpha.
std::string EncodeBMP(const TQMVPixels& px);
std::string EncodePNG(const TQMVPixels& px);

// Page bitmaps: 32-bit pixels 0xAARRGGBB with premultiplied alpha (a cairo
// image surface), AStride bytes from row to row. A bitmap whose every pixel
// is opaque is written as RGB, any other as straight RGBA. A page is written
// once and read by people, not archived: zlib level 1 with the Sub filter
// encodes a text page several times faster than the defaults for a few per
// cent more bytes. Raises EQMVError when AOut fails (its error passes on).
inline constexpr int QMVPagePngLevel = 1;
void WritePagePNG(TStream& AOut, const uint32_t* APixels, int32_t AWidth, int32_t AHeight, int32_t AStride,
                  int ALevel = QMVPagePngLevel);
std::string EncodeJPEG(const TQMVPixels& px, int quality = 90);
std::string EncodeTIFF(const TQMVPixels& px);
std::string EncodeImage(const TQMVPixels& px, TQMVImageFormat f);

}  // namespace qmv
