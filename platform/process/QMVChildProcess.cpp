#include "platform/process/QMVChildProcess.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/QMVError.h"

namespace qmv {
namespace {

void CloseBoth(int (&AFds)[2]) {
  for (int& fd : AFds)
    if (fd >= 0) close(fd), fd = -1;
}

}  // namespace

TQMVChild QMVStartChild(const std::function<int()>& ABody, const TQMVChildLimits& ALimits) {
  int out[2] = {-1, -1}, err[2] = {-1, -1};
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    const int e = errno;
    CloseBoth(out);
    CloseBoth(err);
    throw EQMVError(std::string("cannot start a process: ") + std::strerror(e));
  }
  const pid_t parent = getpid();
  std::fflush(nullptr);  // nothing buffered is written twice
  const pid_t pid = fork();
  if (pid < 0) {
    const int e = errno;
    CloseBoth(out);
    CloseBoth(err);
    throw EQMVError(std::string("cannot start a process: ") + std::strerror(e));
  }
  if (pid == 0) {
    // A fresh process's signals: default handlers, nothing blocked.
    for (int sig = 1; sig < NSIG; ++sig)
      if (sig != SIGKILL && sig != SIGSTOP) signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(128 + SIGTERM);  // the parent died before the call
    if (ALimits.MaxMemoryBytes > 0) {
      const rlimit limit{static_cast<rlim_t>(ALimits.MaxMemoryBytes), static_cast<rlim_t>(ALimits.MaxMemoryBytes)};
      setrlimit(RLIMIT_AS, &limit);
    }
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    close(out[0]);
    close(err[0]);
    close(out[1]);
    close(err[1]);
    int code = 1;
    try {
      code = ABody();
    } catch (...) {
      code = 1;
    }
    std::fflush(nullptr);
    _exit(code);
  }
  close(out[1]);
  close(err[1]);
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  fcntl(err[0], F_SETFL, O_NONBLOCK);
  // A child may close its output well before it has ended (its memory is
  // still being given back): the parent waits on this to learn of the end
  // at once instead of polling for it.
  const int exitFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  return TQMVChild{pid, out[0], err[0], exitFd};
}

bool QMVReapChild(TQMVChildEnd& AEnd) {
  int status = 0;
  rusage usage{};
  const pid_t pid = wait4(-1, &status, WNOHANG, &usage);
  if (pid <= 0) return false;
  AEnd.Pid = pid;
  AEnd.Status = status;
  AEnd.PeakKiB = usage.ru_maxrss;
  return true;
}

int QMVUsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
  const long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<int>(n) : 1;
}

bool QMVAddressLimitsWork() {
#if defined(__SANITIZE_ADDRESS__)
  return false;
#else
  return true;
#endif
}

}  // namespace qmv
