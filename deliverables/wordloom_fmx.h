#pragma once
// The second shared library's own entry point: its version, for hosts that
// check which build they loaded. Loading the library installs its platform
// classes (fmx/QMVPlatformFmx.h).

namespace qmv {

const char* QMVWordloomFmxVersion();

}  // namespace qmv
