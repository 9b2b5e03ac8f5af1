// libFuzzer entry for the picture readers of the PDF engine: the bytes as
// JPEG data (frame header walk) and as a device-independent bitmap (the
// first two bytes give the length of the info block, the rest are the
// bits), turned into image bytes. Built as a libFuzzer binary with
// -DWORDLOOM_FUZZ=ON and clang; the ordinary build replays
// tests/fixtures/fuzz/pdf_image/ through it.
#include <cstdint>
#include <string_view>

#include "pdf/images/PdfImageData.h"
#include "platform/images/QMVDib.h"
#include "platform/QMVError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;  // caps on work per input
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const qmv::TPdfJpegInfo info = qmv::PdfReadJpegInfo(bytes);
  if (info.Valid && (info.Width <= 0 || info.Height <= 0)) __builtin_trap();
  if (size < 2) return 0;
  const size_t infoLen = std::min<size_t>((size_t(data[0]) << 8) | data[1], size - 2);
  try {
    const qmv::TQMVDib dib = qmv::QMVReadDib(bytes.substr(2, infoLen), bytes.substr(2 + infoLen));
    const qmv::TPdfImageBits b = qmv::PdfImageBitsFromDib(dib);
    const size_t pixels = size_t(b.Width) * size_t(b.Height);
    if (b.Color.size() != pixels * (b.Indexed ? 1 : 3)) __builtin_trap();
  } catch (const qmv::EQMVError&) {
  }
  return 0;
}
