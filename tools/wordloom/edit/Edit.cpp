// wordloom edit: the editor in a window, through the wordloom-edit program
// beside this one (the tool itself never loads GTK), or headless.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/wordloom/Command.h"
#include "tools/wordloom/edit/EditSession.h"

namespace wordloom {
namespace {

// The folder of the running program.
std::string OwnFolder() {
  // readlink adds no terminating zero, so the path is built from the returned length n.
  std::vector<char> buf(4096);
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  // Without a link to read, the lookup falls back to the current directory.
  if (n <= 0) return ".";
  std::string path(buf.data(), static_cast<size_t>(n));
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

int RunEdit(const std::vector<std::string>& args) {
  EditOptions o;
  const std::string error = ParseEditOptions(args, o);
  if (!error.empty()) return UsageError(error);
  if (o.headless) return RunEditHeadless(o);
  const std::string program = OwnFolder() + "/wordloom-edit";
  // Checked ahead of the exec so that a missing program gets its own message and code 2; an exec
  // that fails later gives 1.
  if (::access(program.c_str(), X_OK) != 0) {
    std::fprintf(stderr,
                 "wordloom edit: built without GTK: the window needs %s (--headless works without it)\n",
                 program.c_str());
    return 2;
  }
  // The pointers lead into name and copy, so neither may change or go away before execv. The
  // arguments passed on leave out the word "edit".
  std::vector<char*> argv;
  std::string name = "wordloom-edit";
  argv.push_back(name.data());
  std::vector<std::string> copy(args);
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  // execv replaces the process image, and text still in the stdio buffers would be lost with it.
  std::fflush(nullptr);
  ::execv(program.c_str(), argv.data());
  // Reached only when execv failed, since on success it does not return.
  std::fprintf(stderr, "wordloom edit: cannot run %s: %s\n", program.c_str(), std::strerror(errno));
  return 1;
}

const RegisterCommand kEdit{{"edit", "edit a document in a window (or headless, with a screenshot)", kEditUsage,
                             RunEdit}};

}  // namespace
}  // namespace wordloom
