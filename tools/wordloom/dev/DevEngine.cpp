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
  if (args.size() != 1) return UsageError("dev engine takes one script");
  // A virtual clock: "advance" moves time, nothing waits.
  qmv::TQMVEventLoop Loop(true);
  qmv::QMVInstallLinuxPlatform(&Loop);
  qmv::QMVInstallLayoutPlatform();
  int Code = 0;
  try {
    EngineScript Script(Loop);
    const std::string Out = Script.Run(args[0]);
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
     "Usage: wordloom dev engine SCRIPT   (the lines of 'dev edit', plus open, save, zoom, down, move, up,\n"
     "       advance, png, dump runs|paras|pages|seps|rows, counters [reset])",
     RunEngine}};

}  // namespace
}  // namespace wordloom
