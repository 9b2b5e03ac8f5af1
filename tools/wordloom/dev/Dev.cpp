// "wordloom dev NAME ...": tools for developers that inspect the model.
#include <algorithm>
#include <cstdio>

#include "tools/wordloom/Command.h"

namespace wordloom {

// Keeps the list of developer commands and runs the one named by the first argument, passing it
// the arguments that follow. The list is a function-local static, built on the first call, so code
// that registers a command during static initialisation finds it ready.
std::vector<Command>& DevCommands() {
  static std::vector<Command> commands;
  return commands;
}

namespace {

void PrintDevHelp() {
  auto& cmds = DevCommands();
  // cmds is a reference, so this reorders the shared list itself; RunDev searches by name and does
  // not depend on the order.
  std::sort(cmds.begin(), cmds.end(), [](const Command& a, const Command& b) { return a.name < b.name; });
  std::printf("Usage: wordloom dev NAME [ARGS...]\n\nDeveloper commands:\n");
  size_t width = 0;
  for (const auto& c : cmds) width = std::max(width, c.name.size());
  // Pads names to the longest one: with "bind" and "barcode" the width is 7. The '*' takes an int,
  // hence the cast.
  for (const auto& c : cmds) std::printf("  %-*s  %s\n", static_cast<int>(width), c.name.c_str(), c.summary.c_str());
}

int RunDev(const std::vector<std::string>& args) {
  if (args.empty()) {
    PrintDevHelp();
    return 2;
  }
  for (const auto& c : DevCommands()) {
    if (c.name != args[0]) continue;
    std::vector<std::string> rest(args.begin() + 1, args.end());
    // Help is recognised only directly after the command name; later on, "--help" is passed to the
    // command like any other argument.
    if (!rest.empty() && (rest[0] == "--help" || rest[0] == "-h")) {
      std::printf("%s\n%s\n", c.summary.c_str(), c.usage.c_str());
      return 0;
    }
    SetCurrentCommand("dev " + c.name);
    return c.run(rest);
  }
  return UsageError("unknown developer command '" + args[0] + "'");
}

const RegisterCommand kDev{{"dev", "developer tools that inspect the document model",
                            "Usage: wordloom dev NAME [ARGS...]  ('wordloom dev' lists them)", RunDev}};

}  // namespace
}  // namespace wordloom
