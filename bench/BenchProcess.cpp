/*
 * Starts a command as a child process, waits for it, and reports its wall time, exit status and
 * memory peaks. When tree sampling is asked for, the wait turns into a poll that adds up resident
 * sizes from /proc between checks. Repeated results can then be folded into one record, which
 * ignores failed runs.
 */
#include "BenchProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace wlbench {

namespace {

namespace fs = std::filesystem;

long RssKiB(pid_t APid) {
  std::ifstream f("/proc/" + std::to_string(APid) + "/statm");
  long size = 0, resident = 0;
  // A process that has already gone counts as 0.
  if (!(f >> size >> resident)) return 0;
  // statm counts pages: with 4096-byte pages, 300 resident ones give 300 * 4 = 1200 KiB.
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The process and its descendants, through /proc's children lists.
long TreeKiB(pid_t APid, int ADepth = 0) {
  long sum = RssKiB(APid);
  if (ADepth > 4) return sum;
  std::ifstream f("/proc/" + std::to_string(APid) + "/task/" + std::to_string(APid) + "/children");
  pid_t child = 0;
  while (f >> child) sum += TreeKiB(child, ADepth + 1);
  return sum;
}

}  // namespace

TRun Run(const std::vector<std::string>& Argv, const std::string& Home, bool ATree) {
  std::vector<char*> argv;
  for (const std::string& a : Argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> envs;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("HOME=", 0) != 0) envs.push_back(*e);
  envs.push_back("HOME=" + Home);
  std::vector<char*> envp;
  // Pointers are taken only once envs is complete, since growing it could move the strings.
  for (std::string& e : envs) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  TRun r;
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return r;
  int status = 0;
  rusage ru{};
  long tree = 0;
  for (;;) {
    // Without ATree this blocks until the child ends, so no sampling happens; with WNOHANG, 0
    // means still running.
    const pid_t w = wait4(pid, &status, ATree ? WNOHANG : 0, &ru);
    if (w == pid) break;
    if (w != 0) return r;
    tree = std::max(tree, TreeKiB(pid));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  r.Wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  r.PeakMB = ru.ru_maxrss / 1024.0;
  // Samples 5 ms apart can miss a short peak, so the kernel's own figure is the floor.
  r.TreeMB = std::max(tree / 1024.0, r.PeakMB);
  r.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.Ok = r.Exit == 0;
  return r;
}

bool HasTool(const char* Name) { return std::system((std::string("command -v ") + Name + " >/dev/null 2>&1").c_str()) == 0; }

void Best(TRun& Into, const TRun& R) {
  if (!R.Ok) return;
  // The first success is taken whatever its time, as the initial Wall of 0 would beat it.
  if (!Into.Ok || R.Wall < Into.Wall) Into.Wall = R.Wall;
  Into.PeakMB = std::max(Into.PeakMB, R.PeakMB);
  Into.TreeMB = std::max(Into.TreeMB, R.TreeMB);
  Into.Ok = true;
}

const std::string& WorkDir() {
  static const std::string dir = [] {
    const fs::path d = fs::temp_directory_path() / ("wl_process_bench_" + std::to_string(getpid()));
    fs::create_directories(d / "home");
    return d.string();
  }();
  return dir;
}

std::string CorpusDir() {
  const char* env = std::getenv("WORDLOOM_CORPUS");
  // A variable set but empty counts as unset.
  return env && *env ? env : WORDLOOM_CORPUS_DIR;
}

}  // namespace wlbench
