// wordloom: converts, renders and inspects documents from the shell.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "deliverables/qmvwriter_vcl.h"
#include "platform/io/QMVTempFiles.h"
#include "tools/wordloom/Command.h"
#include "tools/wordloom/Component.h"

namespace wordloom {

// The list is a function-local static, built on the first call, so code that runs during static
// initialization can already add to it. Callers get a reference to the one shared list, not a
// copy.
std::vector<Command>& Commands() {
  static std::vector<Command> commands;
  return commands;
}

namespace {
std::string& CurrentCommand() {
  static std::string name;
  return name;
}
}  // namespace

void SetCurrentCommand(const std::string& name) { CurrentCommand() = name; }

// Returns 2, so a caller can report and leave in one statement. The hint depends on whether main
// has stored a command name yet: with "edit" stored it reads "Try 'wordloom edit --help'.", before
// that it points to the general help.
int UsageError(const std::string& message) {
  const std::string help = CurrentCommand().empty() ? "wordloom --help" : "wordloom " + CurrentCommand() + " --help";
  std::fprintf(stderr, "wordloom: %s\nTry '%s'.\n", message.c_str(), help.c_str());
  return 2;
}

// An empty plural means noun plus "s": 0 with "page" gives "0 pages" and 1 gives "1 page". An
// irregular form has to be passed in, as "entries" for "entry".
std::string Plural(long long count, const std::string& noun, const std::string& plural) {
  return std::to_string(count) + " " + (count == 1 ? noun : plural.empty() ? noun + "s" : plural);
}

namespace {

void PrintHelp() {
  std::printf(
      "Usage: wordloom [--version] [--help] COMMAND [ARGS...]\n"
      "\n"
      "Loads, converts, renders and inspects word-processing documents.\n"
      "\n"
      "Options:\n"
      "  --version   print the version and exit\n"
      "  --help      print this help and exit\n"
      "\n"
      "Files are written under a hidden name beside their target (.NAME.XXXXXX) and renamed when\n"
      "complete; a stop by Ctrl+C, SIGTERM, SIGHUP or SIGPIPE removes it. After SIGKILL nothing can\n"
      "run, and the hidden file may stay.\n");
  auto& cmds = Commands();
  if (!cmds.empty()) {
    // Sorts the shared list itself, so the order of registration is lost; main returns right after
    // printing the help.
    std::sort(cmds.begin(), cmds.end(), [](const Command& a, const Command& b) { return a.name < b.name; });
    std::printf("\nCommands:\n");
    // Names are padded to the longest one so the summaries line up: with "edit" and "convert" the
    // width is 7.
    size_t width = 0;
    for (const auto& c : cmds) width = std::max(width, c.name.size());
    for (const auto& c : cmds) std::printf("  %-*s  %s\n", static_cast<int>(width), c.name.c_str(), c.summary.c_str());
    std::printf("\n'wordloom COMMAND --help' describes one command.\n");
  }
}

}  // namespace
}  // namespace wordloom

int main(int argc, char** argv) {
  using namespace wordloom;
  // A stop by Ctrl+C, kill, a closed terminal or a closed pipe leaves no
  // temporary output file behind.
  qmv::QMVRemoveTempFilesOnSignals();
  std::vector<std::string> args(argv + 1, argv + argc);
  // A bare call prints the same help as --help but exits with 2, so a script can tell it from a
  // request for help.
  if (args.empty()) {
    PrintHelp();
    return 2;
  }
  const std::string& first = args[0];
  if (first == "--help" || first == "-h") {
    PrintHelp();
    return 0;
  }
  if (first == "--version") {
    std::printf("wordloom %s\n", qmv::QMVWriterVersion());
    return 0;
  }
  // Options are ruled out before the lookup, so a command whose name starts with '-' could not be
  // reached.
  if (!first.empty() && first[0] == '-') return UsageError("unknown option '" + first + "'");
  for (const auto& c : Commands()) {
    if (c.name != first) continue;
    std::vector<std::string> rest(args.begin() + 1, args.end());
    // Help is recognised only directly after the command name; in a later position it is passed on
    // to the command like any other argument.
    if (!rest.empty() && (rest[0] == "--help" || rest[0] == "-h")) {
      std::printf("%s\n%s\n", c.summary.c_str(), c.usage.c_str());
      return 0;
    }
    // Has to come before run, so that a UsageError raised inside the command names it in the hint.
    SetCurrentCommand(c.name);
    try {
      // The code is held until standard output has been finished; an exception from that step
      // lands in the handlers below and turns even a 0 into 1.
      const int code = c.run(rest);
      // What went to standard output counts: a full disk or a closed pipe
      // is a failure, not "written".
      FinishStandardOutput();
      return code;
    } catch (const std::bad_alloc&) {
      // Never the bare "std::bad_alloc": say what ran out.
      std::fprintf(stderr, "wordloom %s: out of memory (the input is too large for this machine)\n", c.name.c_str());
      return 1;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "wordloom %s: %s\n", c.name.c_str(), e.what());
      return 1;
    }
  }
  return UsageError("unknown command '" + first + "'");
}
