// libFuzzer entry for the EMF record reader: every record decoded with the
// fields its type has (points, polygons, text, fonts, bitmaps, comments).
// Built as a libFuzzer binary with -DWORDLOOM_FUZZ=ON and clang; the
// ordinary build replays tests/fixtures/fuzz/emf/ through it.
#include <cstdint>
#include <string_view>

#include "platform/QMVEmf.h"
#include "platform/QMVError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (4 << 20)) return 0;  // caps on work per input
  try {
    (void)qmv::QMVEmfDump(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const qmv::EQMVError&) {
  }
  return 0;
}
