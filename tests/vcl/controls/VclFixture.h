#pragma once
// This library's platform installed over a headless application on a
// virtual clock, with a UI driver.

#include <memory>

#include "tests/toolkit/ToolkitFixture.h"
#include "vcl/controls/QMVPlatformVcl.h"

namespace wltest {

struct VclApp : ToolkitApp {
  VclApp() { qmv::QMVInstallVclPlatform(&loop); }
  ~VclApp() { qmv::QMVUninstallVclPlatform(); }
};

}  // namespace wltest
