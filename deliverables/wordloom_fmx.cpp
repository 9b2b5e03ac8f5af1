#include "deliverables/wordloom_fmx.h"

#include "fmx/QMVPlatformFmx.h"

namespace qmv {

const char* QMVWordloomFmxVersion() { return WORDLOOM_VERSION; }

namespace {
// The library's start-up and shut-down, run by loading and unloading it.
struct TStartUp {
  TStartUp() { QMVInstallFmxPlatform(); }
  ~TStartUp() { QMVUninstallFmxPlatform(); }
} g_startUp;
}  // namespace

}  // namespace qmv
