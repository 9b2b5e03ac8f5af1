/*
 * Creates uniquely named temporary files and folders and keeps a table of those to delete if a
 * stop signal ends the process. A creator holds the signals back, makes the name, registers it and
 * later gives the token back once the name is renamed or removed. The signal handler walks the
 * same table, which is shared by the whole process.
 */
#include "platform/io/QMVTempFiles.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <string.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace qmv {
namespace {

// Fixed slots, so the handler reads them without locks or allocation. A
// name is copied to the heap before it is published and freed only after
// its slot is cleared.
constexpr int kSlots = 1024;
struct TSlot {
  std::atomic<char*> Path{nullptr};
  std::atomic<bool> Folder{false};
};
TSlot gSlots[kSlots];

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

void OnSignal(int ASignal) {
  QMVRemoveTempFilesNow();
  // Ends the process as the signal would have: the caller sees the signal.
  signal(ASignal, SIG_DFL);
  // The signal is blocked while its handler runs, so this one stays pending and ends the process
  // when the handler returns.
  raise(ASignal);
}

}  // namespace

void QMVRemoveTempFilesNow() {
  // Files go first, since rmdir removes only an empty folder.
  for (bool folders : {false, true})
    for (TSlot& s : gSlots) {
      char* p = s.Path.load();
      if (p && s.Folder.load() == folders) {
        if (folders) rmdir(p);
        else unlink(p);
      }
    }
}

void QMVRemoveTempFilesOnSignals() {
  for (int sig : kSignals) {
    struct sigaction old {};
    // Only a default disposition is replaced: a signal the parent set to be ignored, as nohup does
    // with SIGHUP, stays ignored.
    if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL || (old.sa_flags & SA_SIGINFO)) continue;
    struct sigaction now {};
    now.sa_handler = OnSignal;
    sigemptyset(&now.sa_mask);
    // Blocks the other stops during the handler, so a second one cannot interrupt the removal.
    for (int other : kSignals) sigaddset(&now.sa_mask, other);
    sigaction(sig, &now, nullptr);
  }
}

int QMVRegisterTempName(const std::string& APath, bool AFolder) {
  char* copy = strdup(APath.c_str());
  if (!copy) return 0;
  for (int i = 0; i < kSlots; ++i) {
    char* expected = nullptr;
    if (gSlots[i].Path.compare_exchange_strong(expected, copy)) {
      gSlots[i].Folder.store(AFolder);
      // Tokens run from 1 to kSlots, leaving 0 for a name that could not be registered, which
      // QMVForgetTempName ignores.
      return i + 1;
    }
  }
  std::free(copy);
  return 0;
}

TQMVStopSignalsHeld::TQMVStopSignalsHeld() {
  sigset_t held;
  sigemptyset(&held);
  for (int sig : kSignals) sigaddset(&held, sig);
  // Saving the earlier mask lets guards nest; a stop that arrives meanwhile is delivered once the
  // mask is restored.
  pthread_sigmask(SIG_BLOCK, &held, &FOld);
}

TQMVStopSignalsHeld::~TQMVStopSignalsHeld() { pthread_sigmask(SIG_SETMASK, &FOld, nullptr); }

// A cleared slot can be taken by another name, so a caller must drop its token after this call.
void QMVForgetTempName(int AToken) {
  if (AToken <= 0 || AToken > kSlots) return;
  std::free(gSlots[AToken - 1].Path.exchange(nullptr));
}

// Overwrites the last six characters of ATemplate, which holds the name made on success. Returns a
// descriptor for a file, 0 for a folder, or -1 with errno set.
int QMVCreateUnique(std::string& ATemplate, mode_t AMode, bool AFolder) {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  if (ATemplate.size() < 6) {
    errno = EINVAL;
    return -1;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char r[6];
    if (getrandom(r, sizeof r, 0) != static_cast<ssize_t>(sizeof r)) {
      const uint64_t t = static_cast<uint64_t>(clock()) * 2654435761u + static_cast<uint64_t>(getpid()) * 40503u +
                         static_cast<uint64_t>(attempt);
      for (size_t k = 0; k < sizeof r; ++k) r[k] = static_cast<unsigned char>(t >> (k * 8));
    }
    // A byte of 200 gives index 14, the letter O.
    for (size_t k = 0; k < sizeof r; ++k) ATemplate[ATemplate.size() - 6 + k] = kChars[r[k] % 62];
    const int fd = AFolder ? mkdir(ATemplate.c_str(), AMode)
                           : open(ATemplate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, AMode);
    // Only a name already taken is worth another try.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace qmv
