#pragma once
// Child processes of a batch: each runs one piece of work in a copy of the
// parent (fork without exec, so what the parent set up once is shared), with
// the signal handlers and mask of a fresh process, ended when the parent
// dies, optionally under an address-space limit, its standard output and
// error going to pipes the parent reads. No shell is ever involved.

#include <sys/types.h>

#include <cstdint>
#include <functional>

namespace qmv {

struct TQMVChildLimits {
  int64_t MaxMemoryBytes = 0;  // RLIMIT_AS; 0: none
};

struct TQMVChild {
  pid_t Pid = -1;
  int Out = -1;  // the child's standard output, read end (non-blocking)
  int Err = -1;  // the child's standard error, read end (non-blocking)
  int Exit = -1;  // readable once the child has ended (a pidfd); -1 where the kernel has none
};

// Forks; the child runs ABody and leaves with its result through _exit (no
// exit handlers of the parent run twice). Raises EQMVError when no process
// or pipe can be made.
TQMVChild QMVStartChild(const std::function<int()>& ABody, const TQMVChildLimits& ALimits);

struct TQMVChildEnd {
  pid_t Pid = -1;
  int Status = 0;      // as waitpid gives it
  int64_t PeakKiB = 0;  // the child's peak resident size
};

// One child of this process that has ended, without waiting; false when none has.
bool QMVReapChild(TQMVChildEnd& AEnd);

// The number of processors this process may run on (at least 1).
int QMVUsableProcessors();

// True when built with AddressSanitizer, whose shadow memory rules an
// address-space limit out.
bool QMVAddressLimitsWork();

}  // namespace qmv
