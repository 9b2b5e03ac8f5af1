// "wordloom dev engine SCRIPT": the edit script run through the editor
// engine on a raster surface (see EngineScript.h), so the engine's refresh,
// undo, files and dumps can be tried without a screen.
#include <cstdio>
#include <exception>

#include "foundation/linux/QMVPlatformLinux.h"
#include "layout/QMVPlatformLayout.h"
#include "tools/wordloom/Command.h"
#include "tools/wordloom/dev/EngineScript.h"

namespace wordloom {
namespace {

int RunEngine(const std::vector<std::string>& args) {
  const bool Fixed = !args.empty() && args[0] == "--fixed-metrics";
  if (args.size() != (Fixed ? 2u : 1u)) return UsageError("dev engine takes one script");
  // A virtual clock: "advance" moves time, nothing waits.
  qmv::TQMVEventLoop Loop(true);
  qmv::QMVInstallLinuxPlatform(&Loop);
  qmv::QMVInstallLayoutPlatform();
  int Code = 0;
  try {
    EngineScript Script(Loop, Fixed);
    const std::string Out = Script.Run(args.back());
    std::fputs(Out.c_str(), stdout);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wordloom: %s\n", e.what());
    Code = 1;
  }
  qmv::QMVUninstallLayoutPlatform();
  qmv::QMVUninstallLinuxPlatform();
  return Code;
}

const RegisterDevCommand kEngine{
    {"engine", "drive the editor engine from a small script and print the document",
     "Usage: wordloom dev engine [--fixed-metrics] SCRIPT   (the lines of 'dev edit', plus open, save, zoom,\n"
     "       down, move, up, advance, png, dump runs|paras|pages|seps|rows, counters [reset]); with\n"
     "       --fixed-metrics text is measured with fixed metrics and drawn as boxes",
     RunEngine}};

}  // namespace
}  // namespace wordloom
