// libFuzzer entry for the WMF reader: the file rewritten as an EMF, the EMF
// read back record by record and replayed into a PDF page, whose content
// must come out balanced, and onto the raster surface.
// Built as a libFuzzer binary with -DWORDLOOM_FUZZ=ON and clang; the
// ordinary build replays tests/fixtures/fuzz/wmf/ through it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/MetafileReplay.h"
#include "platform/metafiles/QMVEmf.h"
#include "platform/QMVError.h"
#include "platform/metafiles/QMVWmf.h"

// fontconfig keeps its configuration for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;  // caps on work per input
  std::string emf;
  try {
    emf = qmv::QMVWmfToEmf(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)qmv::QMVEmfDump(emf);
  } catch (const qmv::EQMVError&) {
    return 0;
  }
  ReplayIntoBalancedPage(emf);
  ReplayOntoRaster(emf);
  return 0;
}
