#pragma once
// The temporary files and folders that output files are made in, known to
// the process so that a stop by SIGINT, SIGTERM, SIGHUP or SIGPIPE removes
// them: the handler only unlinks the names registered here (files first,
// then folders) and ends the process with the same signal. After SIGKILL
// nothing can run, and a hidden ".NAME.XXXXXX" may stay beside the target.

#include <signal.h>
#include <sys/types.h>

#include <string>

namespace qmv {

// Installs the handlers for SIGINT, SIGTERM, SIGHUP and SIGPIPE where their
// disposition is the default one (a host's own handlers are kept). A program
// calls it once at its start; without it, nothing changes.
void QMVRemoveTempFilesOnSignals();

// Removes every registered name now; async-signal-safe (a batch's parent
// calls it before passing a signal on).
void QMVRemoveTempFilesNow();

// Registers the name of a temporary file (AFolder: a temporary folder) that
// the signal handler removes; returns a token for QMVForgetTempName (0 when
// every slot is taken: the name is then not removed on a signal).
int QMVRegisterTempName(const std::string& APath, bool AFolder = false);
// Holds SIGINT, SIGTERM, SIGHUP and SIGPIPE back on this thread while it
// lives: a name made and registered inside is either not made yet or known
// to the handler when a stop arrives, never made but unknown. A signal that
// came meanwhile is handled when it ends.
class TQMVStopSignalsHeld {
 public:
  TQMVStopSignalsHeld();
  ~TQMVStopSignalsHeld();
  TQMVStopSignalsHeld(const TQMVStopSignalsHeld&) = delete;
  TQMVStopSignalsHeld& operator=(const TQMVStopSignalsHeld&) = delete;

 private:
  sigset_t FOld;
};

// Forgets a registered name (after it was renamed or removed); 0 is ignored.
void QMVForgetTempName(int AToken);

// Makes a new file (AFolder: folder) named ATemplate with its last six
// characters ("XXXXXX") made random, exclusively, so a planted name is never
// followed, with AMode, which the kernel narrows by the umask as for
// anything the user makes. Returns the open file (a folder: 0), or -1 with
// errno set.
int QMVCreateUnique(std::string& ATemplate, mode_t AMode, bool AFolder);

}  // namespace qmv
