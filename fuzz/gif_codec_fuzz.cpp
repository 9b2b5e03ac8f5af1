// libFuzzer entry for the GIF picture reader: the bytes as a GIF file, the
// first frame decoded to pixels or refused with EQMVError. Built as a
// libFuzzer binary with -DWORDLOOM_FUZZ=ON and clang; the ordinary build
// replays tests/fixtures/fuzz/gif_codec/ through it.
#include <cstdint>
#include <string_view>

#include "platform/QMVError.h"
#include "platform/images/QMVImageCodecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;  // caps on work per input
  try {
    const qmv::TQMVPixels px = qmv::DecodeGIF(std::string_view(reinterpret_cast<const char*>(data), size));
    if (px.Data.size() != size_t(px.Width) * size_t(px.Height) * 4) __builtin_trap();
  } catch (const qmv::EQMVError&) {
  }
  return 0;
}
