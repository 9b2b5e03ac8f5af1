// libFuzzer entry for the EMF record reader and renderer: every record
// decoded with the fields its type has (points, polygons, text, fonts,
// bitmaps, comments), then the metafile replayed into a PDF page, whose
// content must come out balanced, and onto the raster surface.
// Built as a libFuzzer binary with -DWORDLOOM_FUZZ=ON and clang; the
// ordinary build replays tests/fixtures/fuzz/emf/ through it.
#include <cstdint>
#include <string_view>

#include <cstdlib>
#include <string>

#include "fuzz/MetafileReplay.h"
#include "platform/metafiles/QMVEmf.h"
#include "platform/QMVError.h"

// fontconfig keeps its configuration for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (4 << 20)) return 0;  // caps on work per input
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    (void)qmv::QMVEmfDump(bytes);
  } catch (const qmv::EQMVError&) {
  }
  ReplayIntoBalancedPage(bytes);
  ReplayOntoRaster(bytes);
  return 0;
}
