/*
 * Collects output in a hidden temporary file in the target's own directory, then renames it into
 * place. The descriptor and the temporary name record what is left to clean up: Commit clears each
 * once it is done with it, and the destructor closes and removes what remains. Reading, writing
 * and seeking have to happen before Commit, which gives up the descriptor.
 */
#include "vcl/QMVAtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/QMVError.h"

namespace qmv {

TQMVAtomicFile::TQMVAtomicFile(const std::string& ATarget) : FTarget(ATarget) {
  const std::filesystem::path out(ATarget);
  // A rename cannot cross file systems, hence the same directory; a bare "a.txt" has no parent and
  // uses ".".
  const std::filesystem::path dir = out.parent_path().empty() ? std::filesystem::path(".") : out.parent_path();
  std::string tmpl = (dir / ("." + out.filename().string() + ".XXXXXX")).string();
  FFd = mkstemp(tmpl.data());
  if (FFd < 0) throw EQMVError("cannot create a file beside " + FTarget + ": " + std::strerror(errno));
  FTemp = tmpl;
}

TQMVAtomicFile::~TQMVAtomicFile() {
  if (FFd >= 0) close(FFd);
  if (!FTemp.empty()) unlink(FTemp.c_str());
}

void TQMVAtomicFile::Fail(const char* AWhat, int AErr) {
  throw EQMVError(std::string(AWhat) + " " + FTarget + ": " + std::strerror(AErr));
}

int64_t TQMVAtomicFile::Read(void* buffer, int64_t count) {
  for (;;) {
    const ssize_t n = ::read(FFd, buffer, static_cast<size_t>(count));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("cannot read", errno);
    return n;
  }
}

int64_t TQMVAtomicFile::Write(const void* buffer, int64_t count) {
  const char* p = static_cast<const char*>(buffer);
  int64_t done = 0;
  // One write may take only part of the data, so the loop continues from what was done.
  while (done < count) {
    const ssize_t n = ::write(FFd, p + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail("cannot write", n < 0 ? errno : ENOSPC);
    done += n;
  }
  return done;
}

int64_t TQMVAtomicFile::Seek(int64_t offset, TSeekOrigin origin) {
  const int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET : origin == TSeekOrigin::soCurrent ? SEEK_CUR : SEEK_END;
  const off_t at = lseek(FFd, offset, whence);
  if (at < 0) Fail("cannot seek in", errno);
  return at;
}

void TQMVAtomicFile::SetSize(int64_t size) {
  if (ftruncate(FFd, size) != 0) Fail("cannot write", errno);
}

void TQMVAtomicFile::Commit() {
  // The mask can only be read by setting it. mkstemp creates the file as 0600; a mask of 022 makes
  // it 0644.
  const mode_t mask = umask(0);
  umask(mask);
  if (fchmod(FFd, 0666 & ~mask) != 0) Fail("cannot set the permissions of", errno);
  if (fsync(FFd) != 0) Fail("cannot write", errno);
  const int fd = FFd;
  // Cleared before close, so the destructor cannot close the same descriptor again if this fails.
  FFd = -1;
  if (close(fd) != 0) Fail("cannot write", errno);
  if (std::rename(FTemp.c_str(), FTarget.c_str()) != 0) Fail("cannot replace", errno);
  FTemp.clear();
}

}  // namespace qmv
