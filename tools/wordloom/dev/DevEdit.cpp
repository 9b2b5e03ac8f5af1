// "wordloom dev edit SCRIPT": builds a small document, drives the editor's
// command layer with typed text, keys and commands (see EditScript.h) and
// prints the document, so editing can be tried without a screen.
#include <cstdio>
#include <exception>

#include "foundation/linux/QMVPlatformLinux.h"
#include "tools/wordloom/Command.h"
#include "tools/wordloom/dev/EditScript.h"

namespace wordloom {
namespace {

int RunEdit(const std::vector<std::string>& args) {
  if (args.size() != 1) return UsageError("dev edit takes one script");
  // The in-process clipboard serves copy and paste within the script.
  qmv::TQMVEventLoop Loop;
  qmv::QMVInstallLinuxPlatform(&Loop);
  int Code = 0;
  try {
    EditScript Script;
    const std::string Out = Script.Run(args[0]);
    std::fputs(Out.c_str(), stdout);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wordloom: %s\n", e.what());
    Code = 1;
  }
  qmv::QMVUninstallLinuxPlatform();
  return Code;
}

const RegisterDevCommand kEdit{
    {"edit", "drive the editing commands from a small script and print the document",
     "Usage: wordloom dev edit SCRIPT   (e.g. 'para Hello;caret 0.6;type  world;key VK_RETURN;cmd qmcFormatBold')",
     RunEdit}};

}  // namespace
}  // namespace wordloom
