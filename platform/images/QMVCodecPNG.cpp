// PNG through libpng's simplified interface: decoded to 8-bit BGRA, encoded
// from it. The size in the header is checked before the pixels are read.
// Page bitmaps go through the full interface, which sets zlib's level.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <exception>
#include <vector>

#include "platform/QMVError.h"
#include "platform/images/QMVImageCodecs.h"

namespace qmv {

TQMVPixels DecodePNG(std::string_view bytes) {
  if (bytes.size() < 8 || std::memcmp(bytes.data(), "\x89PNG\r\n\x1A\n", 8) != 0)
    throw EQMVError("Invalid PNG image: missing signature");
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size()))
    throw EQMVError(std::string("Invalid PNG image: ") + img.message);
  TQMVPixels px;
  try {
    QMVCheckImageSize(img.width, img.height);
    if (img.width == 0 || img.height == 0) throw EQMVError("Invalid PNG image: empty size");
    px.Resize(img.width, img.height);
  } catch (...) {
    png_image_free(&img);
    throw;
  }
  img.format = PNG_FORMAT_BGRA;
  if (!png_image_finish_read(&img, nullptr, px.Data.data(), static_cast<png_int_32>(img.width * 4), nullptr))
    throw EQMVError(std::string("Invalid PNG image: ") + img.message);  // finish_read frees on failure
  return px;
}

std::string EncodePNG(const TQMVPixels& px) {
  if (px.Empty()) throw EQMVError("Can not save an empty bitmap");
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(px.Width);
  img.height = static_cast<png_uint_32>(px.Height);
  img.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&img, nullptr, &size, 0, px.Data.data(), px.Width * 4, nullptr))
    throw EQMVError(std::string("Can not write PNG image: ") + img.message);
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&img, out.data(), &size, 0, px.Data.data(), px.Width * 4, nullptr))
    throw EQMVError(std::string("Can not write PNG image: ") + img.message);
  out.resize(size);
  return out;
}

}  // namespace qmv

namespace qmv {
namespace {

struct TPageWrite {
  TStream* Out;
  std::exception_ptr Failure;  // the stream's, carried past libpng's C frames
};

[[noreturn]] void PageError(png_structp png, png_const_charp msg) {
  // Only the message is kept; the caller raises once libpng has unwound.
  auto* w = static_cast<TPageWrite*>(png_get_error_ptr(png));
  if (!w->Failure) w->Failure = std::make_exception_ptr(EQMVError(std::string("Can not write PNG image: ") + msg));
  png_longjmp(png, 1);
}

void PageWarning(png_structp, png_const_charp) {}

void PageData(png_structp png, png_bytep data, png_size_t length) {
  auto* w = static_cast<TPageWrite*>(png_get_io_ptr(png));
  try {
    w->Out->WriteBuffer(data, static_cast<int64_t>(length));
  } catch (...) {
    w->Failure = std::current_exception();
  }
  // Outside the handler: libpng leaves by longjmp, which must not skip one.
  if (w->Failure) png_error(png, "the output failed");
}

void PageFlush(png_structp) {}

// Row Y of the bitmap as RGB or straight RGBA bytes.
void PageRow(const uint32_t* ARow, int32_t AWidth, bool AAlpha, uint8_t* AOut) {
  for (int32_t x = 0; x < AWidth; ++x) {
    const uint32_t p = ARow[x];
    const uint32_t a = p >> 24;
    uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    if (AAlpha) {
      if (a == 0) r = g = b = 0;
      else if (a != 255) r = (r * 255 + a / 2) / a, g = (g * 255 + a / 2) / a, b = (b * 255 + a / 2) / a;
      *AOut++ = static_cast<uint8_t>(r), *AOut++ = static_cast<uint8_t>(g), *AOut++ = static_cast<uint8_t>(b);
      *AOut++ = static_cast<uint8_t>(a);
    } else {
      *AOut++ = static_cast<uint8_t>(r), *AOut++ = static_cast<uint8_t>(g), *AOut++ = static_cast<uint8_t>(b);
    }
  }
}

// The libpng part, apart so that nothing with a destructor lives in the
// frame that setjmp returns to. Returns false after a libpng error.
bool WritePageRows(png_structp png, png_infop info, const uint32_t* APixels, int32_t AWidth, int32_t AHeight,
                   int32_t AStride, bool AAlpha, int ALevel, uint8_t* ARow) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(AWidth), static_cast<png_uint_32>(AHeight), 8,
               AAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, ALevel);
  // Sub alone: white space and runs of one colour become zeros, and no
  // filter is tried per row.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_write_info(png, info);
  for (int32_t y = 0; y < AHeight; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(APixels) +
                                                        static_cast<size_t>(y) * static_cast<size_t>(AStride));
    PageRow(row, AWidth, AAlpha, ARow);
    png_write_row(png, ARow);
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

void WritePagePNG(TStream& AOut, const uint32_t* APixels, int32_t AWidth, int32_t AHeight, int32_t AStride,
                  int ALevel) {
  if (!APixels || AWidth <= 0 || AHeight <= 0) throw EQMVError("Can not save an empty bitmap");
  bool alpha = false;
  for (int32_t y = 0; y < AHeight && !alpha; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(APixels) +
                                                        static_cast<size_t>(y) * static_cast<size_t>(AStride));
    for (int32_t x = 0; x < AWidth; ++x)
      if ((row[x] >> 24) != 255) {
        alpha = true;
        break;
      }
  }
  std::vector<uint8_t> rowBytes(static_cast<size_t>(AWidth) * (alpha ? 4 : 3));
  TPageWrite w{&AOut, nullptr};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &w, PageError, PageWarning);
  if (!png) throw EQMVError("Can not write PNG image: out of memory");
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw EQMVError("Can not write PNG image: out of memory");
  }
  png_set_write_fn(png, &w, PageData, PageFlush);
  const bool ok = WritePageRows(png, info, APixels, AWidth, AHeight, AStride, alpha, std::clamp(ALevel, 0, 9),
                                rowBytes.data());
  png_destroy_write_struct(&png, &info);
  if (!ok || w.Failure) {
    if (w.Failure) std::rethrow_exception(w.Failure);
    throw EQMVError("Can not write PNG image");
  }
}

}  // namespace qmv
