#include "tests/support/OfficePeer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace wltest {

namespace fs = std::filesystem;

namespace {

constexpr int kTimeoutSeconds = 600;

std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return "";
  std::stringstream all(path);
  std::string dir;
  while (std::getline(all, dir, ':')) {
    if (dir.empty()) continue;
    const std::string candidate = dir + "/" + name;
    std::error_code ec;
    if (fs::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

std::string FileUrl(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += hex[c >> 4];
      url += hex[c & 15];
    }
  }
  return url;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs ARGV without a shell, HOME replaced, output to LOG, in a process group
// of its own that is killed after kTimeoutSeconds. The exit code, -1 when
// killed or not started.
int Run(const std::vector<std::string>& argv, const std::string& home, const std::string& log) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> envStore;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "HOME=", 5) != 0) envStore.emplace_back(*e);
  envStore.push_back("HOME=" + home);
  std::vector<char*> env;
  for (std::string& e : envStore) env.push_back(e.data());
  env.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, args[0], &fa, &attr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeoutSeconds);
  int status = 0;
  bool killed = false;
  for (;;) {
    const pid_t w = ::waitpid(pid, &status, WNOHANG);
    if (w == pid) break;
    if (w < 0) return -1;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(-pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      killed = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::kill(-pid, SIGKILL);  // helpers left in its group
  if (killed || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Holds an exclusive lock on a file for its lifetime. Test programs run in
// parallel and share cache folders: one LibreOffice at a time per profile
// (a second one on the same profile fails), and the later one finds the
// first one's output.
class TFileLock {
 public:
  explicit TFileLock(const fs::path& p) : fd_(::open(p.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd_ >= 0)
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~TFileLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

 private:
  int fd_;
};

bool Fresh(const fs::path& p, const std::string& source) {
  std::error_code ec;
  return fs::is_regular_file(p, ec) && fs::last_write_time(p, ec) >= fs::last_write_time(source, ec);
}

}  // namespace

std::string OfficeProgram() {
  for (const char* name : {"soffice", "libreoffice"}) {
    const std::string p = FindOnPath(name);
    if (!p.empty()) return p;
  }
  return "";
}

std::map<std::string, std::string> PeerTexts(const std::string& AProgram, const std::vector<std::string>& AArgs,
                                             const std::vector<std::string>& AFiles, const std::string& ACacheDir,
                                             std::string* AWhy, int AMaxExit) {
  std::map<std::string, std::string> out;
  const std::string program = FindOnPath(AProgram);
  if (program.empty()) {
    if (AWhy) *AWhy = AProgram + " is not installed";
    return out;
  }
  std::error_code ec;
  fs::create_directories(ACacheDir, ec);
  const TFileLock lock(fs::path(ACacheDir) / ".lock");  // a parallel test program waits and reads the cache
  for (const std::string& f : AFiles) {
    const fs::path cached = fs::path(ACacheDir) / (fs::path(f).filename().string() + ".out");
    if (fs::exists(cached, ec) && fs::last_write_time(cached, ec) >= fs::last_write_time(f, ec)) {
      out[f] = ReadAll(cached);
      continue;
    }
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), AArgs.begin(), AArgs.end());
    argv.push_back(f);
    if (const int rc = Run(argv, ACacheDir, cached.string()); rc >= 0 && rc <= AMaxExit) out[f] = ReadAll(cached);
    else fs::remove(cached, ec);
  }
  return out;
}

std::string WithoutBlanksAtSlots(const std::string& AText) {
  std::string out;
  for (size_t i = 0; i < AText.size(); ++i) {
    if (AText[i] == ' ' && ((i + 1 < AText.size() && AText[i + 1] == kPeerSlot) || (i > 0 && AText[i - 1] == kPeerSlot)))
      continue;
    out += AText[i];
  }
  return out;
}

bool MatchWithSlots(const std::string& AOurs, const std::string& ATheirs) {
  size_t at = 0, pos = 0;
  bool slot = false;
  while (true) {
    const size_t next = AOurs.find(kPeerSlot, pos);
    const std::string lit = AOurs.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
    const bool last = next == std::string::npos;
    size_t k = 0;
    const size_t maxK = slot ? kMaxPeerSlot : 0;
    for (; k <= maxK; ++k) {
      if (at + k > ATheirs.size()) return false;
      if (ATheirs.compare(at + k, lit.size(), lit) != 0) continue;
      if (last && at + k + lit.size() != ATheirs.size()) continue;
      break;
    }
    if (k > maxK) return false;
    at += k + lit.size();
    if (last) return true;
    pos = next + 1;
    slot = true;
  }
}

std::string PeerCacheDir(const std::string& AKind) { return std::string(WORDLOOM_BINARY_DIR) + "/peer-cache/" + AKind; }

std::map<std::string, std::string> OfficeConverted(const std::vector<std::string>& AFiles, const std::string& ACacheDir,
                                                   const std::string& AFilter, const std::string& AExt,
                                                   std::string* AWhy) {
  std::map<std::string, std::string> out;
  const std::string office = OfficeProgram();
  if (office.empty()) {
    if (AWhy) *AWhy = "neither soffice nor libreoffice is on PATH";
    return out;
  }
  std::error_code ec;
  fs::create_directories(ACacheDir, ec);
  auto cached = [&](const std::string& f) { return fs::path(ACacheDir) / fs::path(f).filename().replace_extension(AExt); };
  // A file the suite could not convert is marked, so later runs do not
  // start the suite again for it.
  auto refused = [&](const std::string& f) { return fs::path(cached(f).string() + ".none"); };
  const fs::path work = fs::path(ACacheDir) / ".office";
  fs::create_directories(work / "home", ec);
  const TFileLock lock(work / "lock");
  std::vector<std::string> todo;
  for (const std::string& f : AFiles)
    if (!Fresh(cached(f), f) && !Fresh(refused(f), f)) todo.push_back(f);
  // The suite sometimes ends a long batch early and still exits with 0; the
  // files it left are given to it again (a few rounds while it makes
  // progress) before they count as refused.
  for (int round = 0; round < 3 && !todo.empty(); ++round) {
    std::vector<std::string> argv = {office,
                                     "-env:UserInstallation=" + FileUrl(fs::absolute(work / "profile").string()),
                                     "--headless", "--norestore", "--convert-to", AFilter,
                                     "--outdir", ACacheDir};
    for (const std::string& f : todo) argv.push_back(f);
    const int rc = Run(argv, (work / "home").string(), (work / "soffice.log").string());
    if (rc != 0) {
      if (AWhy) *AWhy = "soffice failed (exit " + std::to_string(rc) + "): " + ReadAll(work / "soffice.log");
      return out;
    }
    std::vector<std::string> left;
    for (const std::string& f : todo)
      if (!fs::is_regular_file(cached(f), ec)) left.push_back(f);
    const bool progress = left.size() < todo.size();
    todo.swap(left);
    if (!progress) break;
  }
  for (const std::string& f : todo) std::ofstream(refused(f)) << "";
  for (const std::string& f : AFiles) {
    const fs::path t = cached(f);
    if (fs::is_regular_file(t, ec)) out[f] = t.string();
  }
  return out;
}

std::map<std::string, std::string> OfficeTexts(const std::vector<std::string>& AFiles, const std::string& ACacheDir,
                                               std::string* AWhy) {
  std::map<std::string, std::string> out;
  for (const auto& [file, path] : OfficeConverted(AFiles, ACacheDir, "txt:Text (encoded):UTF8", ".txt", AWhy))
    out[file] = ReadAll(path);
  return out;
}

std::string NormalizeWhitespace(const std::string& AText) {
  std::string s = AText;
  if (s.rfind("\xEF\xBB\xBF", 0) == 0) s.erase(0, 3);
  std::string out;
  bool blank = false;
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    bool ws = c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
    if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xA0) {  // no-break space
      ws = true;
      ++i;
    }
    if (ws) {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += static_cast<char>(c);
  }
  return out;
}

}  // namespace wltest
