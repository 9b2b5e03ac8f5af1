// wordloom convert --to FORMAT --outdir DIR IN...: many files, each in a
// child process of its own, so one that crashes, hangs or eats memory takes
// only itself down. The parent stays single-threaded, only looks at inputs
// (stat; a FIFO cannot block it), chooses each child's output name and
// renames it into place when the child succeeds, or removes it.
#include "tools/wordloom/ConvertBatch.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/QMVError.h"
#include "platform/crypto/QMVCrypto.h"
#include "platform/io/QMVOutputFile.h"
#include "platform/io/QMVTempFiles.h"
#include "platform/process/QMVChildProcess.h"
#include "tools/wordloom/BatchReport.h"
#include "tools/wordloom/Command.h"
#include "tools/wordloom/Component.h"

namespace wordloom {
namespace {

using Clock = std::chrono::steady_clock;

volatile sig_atomic_t gStop = 0;  // the signal that asks the batch to stop

void OnStop(int ASignal) { gStop = ASignal; }

bool ParseNumber(const std::string& AText, double& AValue) {
  char* end = nullptr;
  errno = 0;
  AValue = std::strtod(AText.c_str(), &end);
  return !AText.empty() && end && *end == '\0' && errno == 0 && AValue > 0;
}

// The inputs listed in AFile ("-": standard input), one a line or NUL-separated.
std::vector<std::string> ReadList(const std::string& AFile, bool ANul) {
  std::string bytes;
  if (AFile == "-") {
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) bytes.append(buffer, n);
  } else {
    FILE* f = std::fopen(AFile.c_str(), "rb");
    if (!f) throw qmv::EQMVError("cannot read " + AFile + ": " + std::strerror(errno));
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    std::fclose(f);
  }
  std::vector<std::string> names;
  const char sep = ANul ? '\0' : '\n';
  size_t from = 0;
  while (from < bytes.size()) {
    size_t end = bytes.find(sep, from);
    if (end == std::string::npos) end = bytes.size();
    std::string name = bytes.substr(from, end - from);
    if (!ANul && !name.empty() && name.back() == '\r') name.pop_back();
    if (!name.empty()) names.push_back(std::move(name));
    from = end + 1;
  }
  return names;
}

struct TJob {
  std::string Input, Output, Temp;
  off_t Size = 0;  // the input's
  TBatchResult Result;
  qmv::TQMVChild Child;
  Clock::time_point Started;
  bool TimedOut = false, Killed = false, Stopped = false, OverMemory = false;
  int Token = 0;  // the signal handler's registration of Temp
  std::string Out, Err;  // what the child wrote
};

// The folder of pictures an HTML page NAME.html has beside it: NAME_files.
std::string PicturesOf(const std::string& APage) {
  const std::filesystem::path p(APage);
  return (p.parent_path() / (p.stem().string() + "_files")).string();
}

// Removes the child's output: the name the parent chose, its pictures'
// folder, and the hidden names beside them that the child's own writer made.
void RemoveTemp(const std::string& ATemp) {
  std::error_code ec;
  std::filesystem::remove(ATemp, ec);
  const std::string pictures = PicturesOf(ATemp);
  std::filesystem::remove_all(pictures, ec);
  const std::filesystem::path p(ATemp);
  const std::string folder = p.parent_path().empty() ? "." : p.parent_path().string();
  for (const std::string& name : {p.filename().string(), std::filesystem::path(pictures).filename().string()}) {
    const std::string prefix = "." + name + ".";
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
      if (e.path().filename().string().starts_with(prefix)) std::filesystem::remove_all(e.path(), ec);
  }
}

// The batch's own folder, with anything a child left in it: every name
// there is the batch's.
void RemoveStage(const std::string& AStage) {
  std::error_code ec;
  std::filesystem::remove_all(AStage, ec);
}

void Drain(int& AFd, std::string& AInto) {
  if (AFd < 0) return;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(AFd, buffer, sizeof buffer);
    if (n > 0) {
      if (AInto.size() < (1u << 20)) AInto.append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n == 0) {
      close(AFd);
      AFd = -1;
    }
    return;
  }
}

// The reason a child gives for its failure: its last error line, without
// the command's prefix.
std::string ReasonOf(const std::string& AErr) {
  std::string last;
  size_t from = 0;
  while (from < AErr.size()) {
    size_t end = AErr.find('\n', from);
    if (end == std::string::npos) end = AErr.size();
    const std::string line = AErr.substr(from, end - from);
    if (!line.empty() && line.find(": warning: ") == std::string::npos && line.rfind("Try '", 0) != 0) last = line;
    from = end + 1;
  }
  const std::string prefix = "wordloom convert: ";
  if (last.rfind(prefix, 0) == 0) last = last.substr(prefix.size());
  if (last.find("Wrong password") != std::string::npos || last.find("wrong password") != std::string::npos)
    return "wrong password";
  return last.empty() ? "failed" : last;
}

int CountWarnings(const std::string& AErr) {
  int n = 0;
  for (size_t at = AErr.find(": warning: "); at != std::string::npos; at = AErr.find(": warning: ", at + 1)) ++n;
  return n;
}

// "OUT: 3 pages written as PDF": the pages a child's summary names; -1 when none.
int PagesOf(const std::string& AOut) {
  const size_t at = AOut.rfind(": ");
  if (at == std::string::npos) return -1;
  int pages = 0;
  char word[16] = {};
  if (std::sscanf(AOut.c_str() + at + 2, "%d %15s", &pages, word) == 2 && std::strncmp(word, "page", 4) == 0)
    return pages;
  return -1;
}

// The test suite's switch that makes the child of one input fail as a real
// fault would: "abort:NAME", "oom:NAME" or "nosync:NAME" (NAME: the input's
// file name); "hog:NAME" makes it hold 1 GiB for a few seconds first, a
// job of known resident size for --max-memory. Returns whether AKind is the
// fault asked for AInput.
bool InjectedFault(const std::string& AInput, const char* AKind) {
  const char* fault = std::getenv("WORDLOOM_BATCH_TEST_FAULT");
  if (!fault) return false;
  const std::string f = fault;
  const size_t colon = f.find(':');
  return colon != std::string::npos && f.compare(0, colon, AKind) == 0 &&
         std::filesystem::path(AInput).filename().string() == f.substr(colon + 1);
}

// A child whose conversion succeeded: its standard output and error are
// closed first, which the parent takes as the end of its use of a
// processor, so the next file starts while this one waits for the disk.
// The stops are held back for that short wait: the output is finished and
// is kept. Syncing here, in every child at once, keeps the parent from
// waiting on the disk while the processors stand idle.
int SyncFinishedOutput(const std::string& AInput, const std::string& ATemp) {
  std::fflush(nullptr);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null >= 0) {
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    close(null);
  }
  sigset_t stops;
  sigemptyset(&stops);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, sig);
  sigprocmask(SIG_BLOCK, &stops, nullptr);
  const int fd = open(ATemp.c_str(), O_RDONLY | O_CLOEXEC);
  const bool synced = fd >= 0 && fsync(fd) == 0 && !InjectedFault(AInput, "nosync");
  if (fd >= 0) close(fd);
  return synced ? 0 : kSyncFailedStatus;
}

// A child's output, synced by the child: renamed into place, so a crash
// of the machine never leaves a name on half a file.
void PutInPlace(TJob& AJob) {
  TBatchResult& r = AJob.Result;
  // An HTML page's pictures go first, under the page's own name beside it;
  // an old folder of that name is swapped out whole and removed.
  const std::string pictures = PicturesOf(AJob.Temp), target = PicturesOf(AJob.Output);
  struct stat st;
  if (lstat(pictures.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    struct stat old;
    const bool exists = lstat(target.c_str(), &old) == 0;
    const int rc = exists && S_ISDIR(old.st_mode)
                       ? renameat2(AT_FDCWD, pictures.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE)
                       : renameat2(AT_FDCWD, pictures.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    if (rc != 0) {
      r.Status = "failed";
      r.Reason = std::string("cannot replace ") + target + ": " + std::strerror(exists && !S_ISDIR(old.st_mode) ? ENOTDIR : errno);
      RemoveTemp(AJob.Temp);
      return;
    }
    std::error_code ec;
    if (exists) std::filesystem::remove_all(pictures, ec);  // the old pictures, now in the stage
  }
  if (std::rename(AJob.Temp.c_str(), AJob.Output.c_str()) != 0) {
    r.Status = "failed";
    r.Reason = std::string("cannot replace ") + AJob.Output + ": " + std::strerror(errno);
    RemoveTemp(AJob.Temp);
  } else {
    r.Status = "converted";
    r.Pages = PagesOf(AJob.Out);
  }
}

// The resident size of a running process, in bytes; -1 when it cannot be read.
int64_t ResidentBytes(pid_t APid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/statm", static_cast<int>(APid));
  FILE* f = std::fopen(path, "r");
  if (!f) return -1;
  long long size = 0, resident = -1;
  if (std::fscanf(f, "%lld %lld", &size, &resident) != 2) resident = -1;
  std::fclose(f);
  return resident < 0 ? -1 : resident * static_cast<int64_t>(sysconf(_SC_PAGESIZE));
}

// The name of an output in the batch's folder: its own file name, unique
// among the outputs, so an HTML page links its pictures by the name they
// have once in place.
std::string TempName(const std::string& AStage, const std::string& AOutput) {
  return AStage + "/" + std::filesystem::path(AOutput).filename().string();
}

// A child made before its file is known, waiting to be told which: the
// next file then starts without waiting for a fork.
class TWaitingChild {
 public:
  TWaitingChild() = default;
  TWaitingChild(const TWaitingChild&) = delete;
  TWaitingChild& operator=(const TWaitingChild&) = delete;
  ~TWaitingChild() { Discard(); }

  bool Ready() const { return FChild.Pid > 0; }

  // Forks a child that runs ABody with the index it is given, or leaves
  // quietly when none comes. False, with AError, when no child can be made.
  bool Make(const std::function<int(size_t)>& ABody, const qmv::TQMVChildLimits& ALimits, std::string& AError) {
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sv) != 0) {
      AError = std::string("cannot start a process: ") + std::strerror(errno);
      return false;
    }
    const int mine = sv[0], theirs = sv[1];
    try {
      FChild = qmv::QMVStartChild(
          [&ABody, mine, theirs]() -> int {
            close(mine);
            size_t k = 0;
            if (recv(theirs, &k, sizeof k, 0) != static_cast<ssize_t>(sizeof k)) return 0;
            close(theirs);
            return ABody(k);
          },
          ALimits);
    } catch (const qmv::EQMVError& e) {
      close(mine);
      close(theirs);
      AError = e.what();
      return false;
    }
    close(theirs);
    FGive = mine;
    return true;
  }

  // Tells the waiting child its file; false when it is no longer there.
  bool Give(size_t K) {
    const bool sent = send(FGive, &K, sizeof K, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof K);
    close(FGive);
    FGive = -1;
    return sent;
  }

  // The child, now the running child of its file.
  qmv::TQMVChild Take() {
    const qmv::TQMVChild c = FChild;
    FChild = {};
    return c;
  }

  // Ends a child that has no file (it leaves when its socket closes) and
  // reaps it.
  void Discard() {
    if (FGive >= 0) close(FGive), FGive = -1;
    for (int fd : {FChild.Out, FChild.Err, FChild.Exit})
      if (fd >= 0) close(fd);
    if (FChild.Pid > 0) waitpid(FChild.Pid, nullptr, 0);
    FChild = {};
  }

 private:
  qmv::TQMVChild FChild;
  int FGive = -1;
};

// The children still converting: one whose output and error are both
// closed is only waiting for the disk.
int Converting(const std::vector<TJob*>& ARunning) {
  int n = 0;
  for (const TJob* j : ARunning) n += j->Child.Out >= 0 || j->Child.Err >= 0;
  return n;
}

}  // namespace

int ParseBatchOption(const std::vector<std::string>& args, size_t& i, TBatchOptions& b) {
  const std::string& a = args[i];
  if (a == "--overwrite") return b.Overwrite = true, 1;
  if (a == "--verbose") return b.Verbose = true, 1;
  if (a == "-0") return b.Nul = true, 1;
  if (a != "--outdir" && a != "--files-from" && a != "--report" && a != "--jobs" && a != "--timeout" &&
      a != "--max-memory")
    return 0;
  if (i + 1 >= args.size()) {
    b.Bad = a + " needs a value";
    return -1;
  }
  const std::string& v = args[++i];
  double n = 0;
  if (a == "--outdir") b.OutDir = v;
  else if (a == "--files-from") b.FilesFrom = v;
  else if (a == "--report") b.Report = v;
  else if (!ParseNumber(v, n) || (a != "--timeout" && n != static_cast<double>(static_cast<int64_t>(n)))) {
    b.Bad = a + " takes a number above 0";
    return -1;
  } else if (a == "--jobs") b.Jobs = static_cast<int>(std::min(n, 1024.0));
  else if (a == "--timeout") b.Timeout = n;
  else b.MaxMemoryMiB = static_cast<int64_t>(n);
  return 1;
}

std::string BatchOptionsUsage() {
  return "Many files: wordloom convert --to FORMAT --outdir DIR [--files-from LIST [-0]] [--jobs N] [--timeout S]\n"
         "            [--max-memory MiB] [--overwrite] [--report FILE.jsonl] [--verbose] [IN...]\n"
         "Converts every IN (and each name in LIST, '-' for standard input, one a line or NUL-separated with -0)\n"
         "into DIR/NAME.FORMAT, N at once (default: the processors), each in a process of its own, stopped after S\n"
         "seconds (default 600) or once it holds more than MiB of memory (its resident size). DIR is made when missing. An existing output is skipped unless --overwrite. The summary\n"
         "and each failure go to standard error; --report writes one JSON line per input. Exit code 0 when every\n"
         "file converted or was skipped, 1 when any failed, 2 on usage errors, 130 when stopped by Ctrl+C.\n";
}

int RunBatch(const TConvertOptions& o, const TBatchOptions& b, std::vector<std::string> inputs) {
  if (b.OutDir.empty()) return UsageError("--files-from needs --outdir DIR");
  if (o.To.empty()) return UsageError("--outdir needs --to FORMAT");
  const qmv::TQMVFileType outType = FormatType(o.To, "");
  if (int code = CheckFormat("convert", outType, o.To, true, false, o.To)) return code;
  if (o.Ansi && outType != qmv::aftTXT) return UsageError("--ansi applies to text output only");
  if (!o.SetPasswordFile.empty() && outType != qmv::aftDOCX)
    return UsageError("--set-password-file applies to DOCX output only");
  if (!b.FilesFrom.empty()) {
    std::vector<std::string> listed = ReadList(b.FilesFrom, b.Nul);
    inputs.insert(inputs.end(), listed.begin(), listed.end());
  }
  if (inputs.empty()) return UsageError("no inputs: give IN... or --files-from LIST");
  // A missing output folder is made, with its parents, as the umask allows.
  struct stat dirSt;
  if (stat(b.OutDir.c_str(), &dirSt) != 0) {
    std::error_code ec;
    std::filesystem::create_directories(b.OutDir, ec);
    if (ec) {
      std::fprintf(stderr, "wordloom convert: cannot create %s: %s\n", b.OutDir.c_str(), ec.message().c_str());
      return 1;
    }
  } else if (!S_ISDIR(dirSt.st_mode)) {
    std::fprintf(stderr, "wordloom convert: %s: not a folder\n", b.OutDir.c_str());
    return 1;
  }

  // The extension of the outputs: the format's usual one.
  std::string ext;
  for (char c : o.To) ext += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "text") ext = "txt";
  if (ext == "htm") ext = "html";

  std::vector<TJob> jobs(inputs.size());
  std::map<std::string, size_t> byOutput;
  for (size_t k = 0; k < inputs.size(); ++k) {
    TJob& j = jobs[k];
    j.Input = inputs[k];
    const std::filesystem::path in(inputs[k]);
    j.Output = (std::filesystem::path(b.OutDir) / (in.stem().string() + "." + ext)).string();
    j.Result.Input = j.Input;
    j.Result.Output = j.Output;
    const auto [it, fresh] = byOutput.emplace(j.Output, k);
    if (!fresh) {
      // Refused before anything is written: one would replace the other.
      std::fprintf(stderr, "wordloom convert: %s and %s would both be written as %s\n",
                   jobs[it->second].Input.c_str(), j.Input.c_str(), j.Output.c_str());
      return 2;
    }
  }

  // Each input is looked at, never opened: a FIFO cannot block the parent.
  // Each is looked at once: the inputs an output would replace are found by
  // file identity (a pair of stat calls per two files had cost a batch of
  // 140 a twentieth of its time).
  std::vector<size_t> todo;
  std::map<std::pair<dev_t, ino_t>, size_t> inputAt;  // the last input of each file
  for (size_t k = 0; k < jobs.size(); ++k) {
    TJob& j = jobs[k];
    struct stat in, out;
    const bool outExists = lstat(j.Output.c_str(), &out) == 0;
    const bool inExists = stat(j.Input.c_str(), &in) == 0;
    if (inExists) {
      inputAt[{in.st_dev, in.st_ino}] = k;
      j.Size = in.st_size;
    }
    if (!inExists) {
      j.Result.Status = "failed";
      j.Result.Reason = std::strerror(errno);
    } else if (S_ISDIR(in.st_mode)) {
      j.Result.Status = "failed";
      j.Result.Reason = "is a directory";
    } else if (outExists && stat(j.Output.c_str(), &out) == 0 && out.st_dev == in.st_dev && out.st_ino == in.st_ino) {
      j.Result.Status = "failed";
      j.Result.Reason = "input and output are the same file";
    } else if (outExists && !b.Overwrite) {
      j.Result.Status = "skipped";
      j.Result.Reason = "the output exists (--overwrite replaces it)";
    } else {
      todo.push_back(k);
    }
  }
  for (size_t k : todo) {
    struct stat c;
    if (stat(jobs[k].Output.c_str(), &c) != 0) continue;
    if (const auto it = inputAt.find({c.st_dev, c.st_ino}); it != inputAt.end()) {
      jobs[k].Result.Status = "failed";
      jobs[k].Result.Reason = "the output would replace the input " + jobs[it->second].Input;
    }
  }

  // What every child needs is read once, here: the password and the fonts.
  if (!o.PasswordFile.empty()) {
    HoldSecretToTheEnd();
    qmv::UString password = ReadPasswordFile(o.PasswordFile);
    SetPresetPassword(password);
    qmv::QMVCleanse(password.data(), password.size() * sizeof(char16_t));
  }
  TConvertOptions child = o;
  child.PasswordFile.clear();
  // --max-memory bounds what a child holds in memory (its resident size),
  // watched here: a limit on its address space failed jobs that reserve far
  // more than they touch (thread stacks, mapped fonts).
  const qmv::TQMVChildLimits limits;
  const int64_t maxResident = b.MaxMemoryMiB > 0 ? b.MaxMemoryMiB << 20 : 0;
  // Side by side, the largest inputs go first: a long file started last
  // would leave the batch waiting on it alone.
  const int maxJobs = b.Jobs > 0 ? b.Jobs : qmv::QMVUsableProcessors();
  if (maxJobs > 1)
    std::stable_sort(todo.begin(), todo.end(), [&](size_t x, size_t y) { return jobs[x].Size > jobs[y].Size; });
  WarmUpConversions();

  TBatchReport report(b.Report, b.Verbose, jobs.size());
  for (TJob& j : jobs)
    if (!j.Result.Status.empty()) report.Finished(j.Result);

  struct sigaction stop {}, oldInt {}, oldTerm {}, oldHup {};
  stop.sa_handler = OnStop;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGINT, &stop, &oldInt);
  sigaction(SIGTERM, &stop, &oldTerm);
  sigaction(SIGHUP, &stop, &oldHup);
  gStop = 0;

  // The children's outputs are written in a folder of the batch's own
  // beside the outputs (the same file system, so each is renamed into
  // place), named by the parent without making a file: a file made and
  // replaced for each output had cost the parent a tenth of its time in
  // the file system's search for a free inode.
  std::string stage = (std::filesystem::path(b.OutDir) / ".wordloom-batch-XXXXXX").string();
  std::string stageError;
  if (qmv::QMVCreateUnique(stage, 0700, true) < 0) {
    stageError = "cannot create a folder in " + b.OutDir + ": " + std::strerror(errno);
    stage.clear();
  }
  // What a child does once it is given its file, by its index.
  const std::function<int(size_t)> body = [&](size_t k) -> int {
    const std::string& input = jobs[k].Input;
    const std::string temp = TempName(stage, jobs[k].Output);
    qmv::QMVRemoveTempFilesOnSignals();
    qmv::QMVSetOutputSync(false);  // synced once the processor is free
    try {
      if (InjectedFault(input, "abort")) std::abort();
      if (InjectedFault(input, "oom")) throw std::bad_alloc();
      if (InjectedFault(input, "hog")) {
        std::vector<char> held(size_t(1) << 30);
        volatile char* touch = held.data();  // resident, not only reserved
        for (size_t at = 0; at < held.size(); at += 4096) touch[at] = 1;
        sleep(5);
      }
      const int code = ConvertOne(child, input, temp);
      return code == 0 ? SyncFinishedOutput(input, temp) : code;
    } catch (const std::bad_alloc&) {
      std::fprintf(stderr, "wordloom convert: out of memory\n");
      return kOutOfMemoryStatus;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "wordloom convert: %s\n", e.what());
      return 1;
    }
  };
  TWaitingChild spare;
  int rarerFaces = 0;  // the next face to read while the children run; -1: all read
  std::vector<TJob*> running;
  size_t next = 0;
  int passedOn = 0;
  while ((!gStop && next < todo.size()) || !running.empty()) {
    // Stopped: SIGINT reached the whole group already; SIGTERM and SIGHUP
    // are passed on. No new child starts.
    if (gStop && passedOn != gStop) {
      passedOn = gStop;
      if (gStop != SIGINT)
        for (TJob* j : running) kill(j->Child.Pid, gStop);
      for (TJob* j : running) j->Stopped = true;
    }
    // A child waiting for the disk leaves its processor to the next file;
    // no more than maxJobs of them wait at once.
    while (!gStop && next < todo.size() && Converting(running) < maxJobs &&
           running.size() < 2 * static_cast<size_t>(maxJobs)) {
      const size_t k = todo[next++];
      TJob& j = jobs[k];
      if (stage.empty()) {
        j.Result.Status = "failed";
        j.Result.Reason = stageError;
        report.Finished(j.Result);
        continue;
      }
      // The output's name is chosen here, in the batch's own folder, where
      // no other name can be; the child writes it, the parent renames it
      // into place or removes it.
      j.Temp = TempName(stage, j.Output);
      j.Token = qmv::QMVRegisterTempName(j.Temp);
      j.Started = Clock::now();
      std::string error;
      // A child that waited has died (the system's memory killer): the
      // file goes to a new one.
      bool given = (spare.Ready() || spare.Make(body, limits, error)) && spare.Give(k);
      if (!given && error.empty()) {
        spare.Discard();
        given = spare.Make(body, limits, error) && spare.Give(k);
      }
      if (!given) {
        spare.Discard();
        qmv::QMVForgetTempName(j.Token);
        j.Result.Status = "failed";
        j.Result.Reason = error.empty() ? "cannot start a process" : error;
        report.Finished(j.Result);
        continue;
      }
      j.Child = spare.Take();
      running.push_back(&j);
      report.Started(j.Input);
    }
    // The child for the next file is made now, while the others convert.
    if (!gStop && next < todo.size() && !stage.empty() && !spare.Ready()) {
      std::string error;
      spare.Make(body, limits, error);  // tried again when its file comes
    }
    if (running.empty()) continue;
    // With every processor busy, the parent reads a face for the children
    // still to come: one at a time, so a child that ends waits little.
    if (rarerFaces >= 0 && Converting(running) >= maxJobs && !WarmUpRarerFace(static_cast<size_t>(rarerFaces++)))
      rarerFaces = -1;

    // Woken by a child's output or its end; without the kernel's word of
    // the end, a child that closed its output is looked for every
    // millisecond rather than at the next round.
    std::vector<pollfd> fds;
    int wait = 50;
    for (TJob* j : running) {
      for (int fd : {j->Child.Out, j->Child.Err, j->Child.Exit})
        if (fd >= 0) fds.push_back(pollfd{fd, POLLIN, 0});
      if (j->Child.Exit < 0 && j->Child.Out < 0 && j->Child.Err < 0) wait = 1;
    }
    poll(fds.data(), fds.size(), wait);
    for (TJob* j : running) {
      Drain(j->Child.Out, j->Out);
      Drain(j->Child.Err, j->Err);
    }
    const auto now = Clock::now();
    for (TJob* j : running) {
      if (maxResident > 0 && !j->OverMemory && ResidentBytes(j->Child.Pid) > maxResident) {
        j->OverMemory = true;
        kill(j->Child.Pid, SIGKILL);
      }
      const double age = std::chrono::duration<double>(now - j->Started).count();
      if (!j->TimedOut && age > b.Timeout) {
        j->TimedOut = true;
        kill(j->Child.Pid, SIGTERM);
      } else if (j->TimedOut && !j->Killed && age > b.Timeout + 2) {
        j->Killed = true;
        kill(j->Child.Pid, SIGKILL);
      }
    }
    qmv::TQMVChildEnd end;
    while (qmv::QMVReapChild(end)) {
      for (size_t r = 0; r < running.size(); ++r) {
        TJob& j = *running[r];
        if (j.Child.Pid != end.Pid) continue;
        Drain(j.Child.Out, j.Out);
        Drain(j.Child.Err, j.Err);
        for (int* fd : {&j.Child.Out, &j.Child.Err, &j.Child.Exit})
          if (*fd >= 0) close(*fd), *fd = -1;
        j.Result.Seconds = std::chrono::duration<double>(Clock::now() - j.Started).count();
        j.Result.PeakKiB = end.PeakKiB;
        j.Result.Warnings = CountWarnings(j.Err);
        const int st = end.Status;
        if (WIFEXITED(st) && WEXITSTATUS(st) == 0) {
          PutInPlace(j);
          qmv::QMVForgetTempName(j.Token);
          report.Finished(j.Result);
          running.erase(running.begin() + static_cast<std::ptrdiff_t>(r));
          break;
        }
        j.Result.Status = "failed";
        if (j.OverMemory) j.Result.Reason = "out of memory (past --max-memory " + std::to_string(b.MaxMemoryMiB) + " MiB)";
        else if (j.TimedOut) j.Result.Reason = "timed out after " + FormatSeconds(b.Timeout) + " s";
        else if (WIFEXITED(st) && WEXITSTATUS(st) == kOutOfMemoryStatus) j.Result.Reason = "out of memory";
        else if (WIFEXITED(st) && WEXITSTATUS(st) == kSyncFailedStatus)
          j.Result.Reason = "cannot write " + j.Output + ": it did not reach the disk";
        else if (WIFSIGNALED(st) && (j.Stopped || WTERMSIG(st) == SIGINT)) j.Result.Reason = "stopped";
        else if (WIFSIGNALED(st)) j.Result.Reason = "crashed (signal " + std::to_string(WTERMSIG(st)) + ")";
        else j.Result.Reason = ReasonOf(j.Err);
        j.Result.Error = j.Err;
        RemoveTemp(j.Temp);
        qmv::QMVForgetTempName(j.Token);
        report.Finished(j.Result);
        running.erase(running.begin() + static_cast<std::ptrdiff_t>(r));
        break;
      }
    }
    report.Progress();
  }
  // Inputs never started because the batch was stopped are in the report too.
  for (; next < todo.size(); ++next) {
    TJob& j = jobs[todo[next]];
    j.Result.Status = "failed";
    j.Result.Reason = "not started: the batch was stopped";
    report.Finished(j.Result);
  }
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGTERM, &oldTerm, nullptr);
  sigaction(SIGHUP, &oldHup, nullptr);
  spare.Discard();
  if (!stage.empty()) RemoveStage(stage);
  report.Summary();
  if (gStop) return 128 + gStop;
  return report.Failed() > 0 ? 1 : 0;
}

}  // namespace wordloom
