#pragma once
// The subcommands of the wordloom tool. Each command file registers itself in
// the table with a static WordloomCommand; main() dispatches by name.

#include <functional>
#include <string>
#include <vector>

namespace wordloom {

struct Command {
  std::string name;
  std::string summary;  // one line for --help
  std::string usage;    // "wordloom NAME ..." lines for NAME --help
  // Gets the arguments after the command name; returns the exit code.
  std::function<int(const std::vector<std::string>&)> run;
};

std::vector<Command>& Commands();

struct RegisterCommand {
  explicit RegisterCommand(Command c) { Commands().push_back(std::move(c)); }
};

// Developer subcommands: "wordloom dev NAME ...", same shape as Command.
std::vector<Command>& DevCommands();

struct RegisterDevCommand {
  explicit RegisterDevCommand(Command c) { DevCommands().push_back(std::move(c)); }
};

// Prints "wordloom: MESSAGE" to stderr, points to the running command's
// help ("wordloom COMMAND --help") and returns 2 (usage error).
int UsageError(const std::string& message);

// The command whose help a usage error points to ("render", "dev find"); set
// by the dispatchers before a command runs.
void SetCurrentCommand(const std::string& name);

// "1 page", "2 pages": COUNT and NOUN, plural by adding "s" (or PLURAL).
std::string Plural(long long count, const std::string& noun, const std::string& plural = "");

}  // namespace wordloom
