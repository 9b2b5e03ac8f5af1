#include "platform/io/QMVOutputFile.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/QMVError.h"
#include "platform/io/QMVTempFiles.h"

namespace qmv {
namespace {

constexpr size_t kBlock = 1 << 16;

std::atomic<bool> g_sync{true};

// Where a chain of symbolic links ends. Each link is followed only where
// the kernel's protected-symlinks rule would follow it: not in a sticky
// world-writable folder (/tmp) when the link belongs neither to us nor to
// the folder's owner, as another user may have planted it there to make us
// replace a file of ours. A link in /proc (/proc/self/fd/1, reached from
// /dev/stdout) names an open file rather than a path and is not resolved:
// its target is written in place. A loop, or a chain longer than the kernel
// follows, is refused with ELOOP: writing a file in its place would break
// the links the user made.
struct TResolved {
  std::string Path;
  bool Magic = false;  // a /proc link, opened through the kernel
};

TResolved ResolveLinks(const std::string& ATarget) {
  std::string path = ATarget;
  for (int hop = 0; hop <= 40; ++hop) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return {path, false};
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) folder = ".";
    struct stat dir;
    if (stat(folder.c_str(), &dir) == 0 && (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH) &&
        st.st_uid != geteuid() && st.st_uid != dir.st_uid)
      throw EQMVError(ekFile,
                      "cannot write " + ATarget + ": " + std::strerror(EACCES) + " (" + path +
                          " is a link another user made in a shared folder)",
                      EACCES);
    struct statfs fs;
    if (statfs(folder.c_str(), &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC) return {path, true};
    std::string link(PATH_MAX, '\0');
    const ssize_t n = readlink(path.c_str(), link.data(), link.size());
    if (n <= 0) return {path, false};
    link.resize(static_cast<size_t>(n));
    const std::filesystem::path next(link);
    path = next.is_absolute() ? link : (std::filesystem::path(path).parent_path() / next).string();
  }
  throw EQMVError(ekFile, "cannot write " + ATarget + ": " + std::strerror(ELOOP), ELOOP);
}

}  // namespace

void QMVSetOutputSync(bool ASync) { g_sync = ASync; }

TQMVOutputFile::TQMVOutputFile(const std::string& utf8Target) : FTarget(utf8Target) {
  const TResolved resolved = ResolveLinks(utf8Target);
  FResolved = resolved.Path;
  struct stat st;
  const bool found = stat(FResolved.c_str(), &st) == 0;
  // A device, FIFO, socket or terminal (and whatever a /proc link names, such
  // as our own standard output) is written in place as a shell redirect
  // would: replacing it by a regular file would break it for everyone.
  if (resolved.Magic || (found && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))) {
    OpenInPlace();
    return;
  }
  // A file we could not open for writing (read-only, or another's) is not
  // ours to replace, as cp or a redirect would refuse it too.
  if (found && S_ISREG(st.st_mode)) {
    const int probe = open(FResolved.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (probe >= 0) close(probe);
    else if (errno == EACCES || errno == EPERM)
      throw EQMVError(ekFile, "cannot write " + FTarget + ": " + std::strerror(EACCES), EACCES);
  }
  const std::filesystem::path path(FResolved);
  const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
  FTemp = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  // An existing target keeps its permission bits, but never setuid, setgid
  // or sticky: new content must not run with the old file's rights. A new
  // one gets what a plain create would give it (0666 less the umask).
  const bool existing = found && S_ISREG(st.st_mode);
  const mode_t mode = existing ? (st.st_mode & 0777) : 0666;
  {
    // Made and registered with the stops held back, so no stop finds the
    // file made but not yet known to the handler.
    TQMVStopSignalsHeld held;
    FFd = QMVCreateUnique(FTemp, mode, false);
    if (FFd >= 0) FToken = QMVRegisterTempName(FTemp);
  }
  if (FFd < 0) {
    const int err = errno;
    FTemp.clear();
    throw EQMVError(ekFile, "cannot create a file beside " + FTarget + ": " + std::strerror(err), err);
  }
  // The umask may have narrowed an existing file's bits: give them back.
  if (existing && fchmod(FFd, mode) != 0) Fail("cannot set the permissions of", errno);
}

// The descriptor N when APath is one of ours in /proc (/proc/self/fd/N, as
// /dev/stdout and /dev/fd/N lead to), else -1.
static int OwnDescriptor(const std::string& APath) {
  for (const std::string& prefix : {std::string("/proc/self/fd/"), "/proc/" + std::to_string(getpid()) + "/fd/"}) {
    if (APath.rfind(prefix, 0) != 0) continue;
    const std::string n = APath.substr(prefix.size());
    if (n.empty() || n.size() > 9 || n.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoi(n);
  }
  return -1;
}

void TQMVOutputFile::OpenInPlace() {
  // One of our own descriptors is written through a copy of it, sharing
  // its place and mode (standard output sent to a file with >> goes on
  // appending), as a program writing to it would. Else: no O_CREAT, the
  // thing is there; a regular file a /proc link names is truncated, as a
  // redirect truncates it; a FIFO waits for its reader here.
  struct stat st;
  int fd;
  const int own = OwnDescriptor(FResolved);
  if (own >= 0) {
    fd = fcntl(own, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
      const int err = errno == EBADF ? ENOENT : errno;
      throw EQMVError(ekFile, "cannot write " + FTarget + ": " + std::strerror(err), err);
    }
    const int mode = fcntl(fd, F_GETFL);
    if (mode >= 0 && (mode & O_ACCMODE) == O_RDONLY) {
      close(fd);
      throw EQMVError(ekFile, "cannot write " + FTarget + ": " + std::strerror(EBADF), EBADF);
    }
    FFd = fd;
    FInPlace = true;
    return;
  }
  do fd = open(FResolved.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int err = errno;
    throw EQMVError(ekFile, "cannot write " + FTarget + ": " + std::strerror(err), err);
  }
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ftruncate(fd, 0) != 0) {
    const int err = errno;
    close(fd);
    throw EQMVError(ekFile, "cannot write " + FTarget + ": " + std::strerror(err), err);
  }
  FFd = fd;
  FInPlace = true;
}

TQMVOutputFile::~TQMVOutputFile() {
  if (FFd >= 0) close(FFd);
  if (!FRenamed && !FTemp.empty()) unlink(FTemp.c_str());
  QMVForgetTempName(FToken);
}

void TQMVOutputFile::Fail(const char* what, int err) {
  if (FFd >= 0) close(FFd);
  FFd = -1;
  if (!FTemp.empty() && !FInPlace) unlink(FTemp.c_str());
  FTemp.clear();
  QMVForgetTempName(FToken);
  FToken = 0;
  throw EQMVError(ekFile, std::string(what) + " " + FTarget + ": " + std::strerror(err), err);
}

void TQMVOutputFile::Flush() {
  for (size_t done = 0; done < FBuffer.size();) {
    const ssize_t n = write(FFd, FBuffer.data() + done, FBuffer.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail("cannot write", n < 0 ? errno : ENOSPC);
    done += static_cast<size_t>(n);
  }
  FBuffer.clear();
}

void TQMVOutputFile::Append(std::string_view bytes) {
  if (FFd < 0) throw EQMVError("cannot write " + FTarget + ": the file is closed");
  FWritten += static_cast<int64_t>(bytes.size());
  if (FBuffer.size() + bytes.size() < kBlock) {
    FBuffer.append(bytes);
    return;
  }
  Flush();
  if (bytes.size() < kBlock) {
    FBuffer.append(bytes);
    return;
  }
  FBuffer.assign(bytes);  // large writes go out at once
  Flush();
  FBuffer.shrink_to_fit();
}

int64_t TQMVOutputFile::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  Append(std::string_view(static_cast<const char*>(buffer), static_cast<size_t>(count)));
  return count;
}

int64_t TQMVOutputFile::Seek(int64_t offset, TSeekOrigin origin) {
  // Asking where the end is (as Size() does) is fine; moving is not.
  if ((offset == 0 && origin != TSeekOrigin::soBeginning) || (origin == TSeekOrigin::soBeginning && offset == FWritten))
    return FWritten;
  throw EQMVError("cannot write " + FTarget + ": the output is written in order");
}

void TQMVOutputFile::SetSize(int64_t) { throw EQMVError("cannot write " + FTarget + ": the output is written in order"); }

void TQMVOutputFile::Finish() {
  if (FFd < 0) return;
  Flush();
  if (FInPlace) {
    // A pipe or a device has nothing to sync; a file a /proc link names is
    // synced as any other.
    struct stat st;
    if (g_sync && fstat(FFd, &st) == 0 && S_ISREG(st.st_mode) && fsync(FFd) != 0) Fail("cannot write", errno);
  } else if (g_sync) {
    if (fsync(FFd) != 0) Fail("cannot write", errno);
  } else {
    // The one who renames it last syncs it; starting the write-back now
    // leaves that sync little to wait for.
    sync_file_range(FFd, 0, 0, SYNC_FILE_RANGE_WRITE);
  }
  const int fd = FFd;
  FFd = -1;
  if (close(fd) != 0) Fail("cannot write", errno);
}

void TQMVOutputFile::Rename() {
  if (FRenamed) return;
  if (FInPlace && FFd < 0) {
    FRenamed = true;  // written where it stands: nothing to rename
    return;
  }
  if (FFd >= 0 || FTemp.empty()) throw EQMVError("cannot replace " + FTarget + ": the file is not finished");
  if (std::rename(FTemp.c_str(), FResolved.c_str()) != 0) Fail("cannot replace", errno);
  FRenamed = true;
  QMVForgetTempName(FToken);
  FToken = 0;
}

void TQMVOutputFile::Commit() {
  Finish();
  Rename();
}

void QMVWriteFileAtomically(const std::string& utf8Target, std::string_view bytes) {
  TQMVOutputFile f(utf8Target);
  f.Append(bytes);
  f.Commit();
}

TQMVOutputFolder::TQMVOutputFolder(const std::string& utf8Target) : FTarget(utf8Target) {
  std::filesystem::path target(utf8Target);
  if (!target.has_filename()) target = target.parent_path();
  const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  FTemp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  int made = -1;
  {
    TQMVStopSignalsHeld held;  // made and registered as one step, as for a file
    made = QMVCreateUnique(FTemp, 0777, true);
    if (made == 0) FToken = QMVRegisterTempName(FTemp, true);
  }
  if (made != 0) {
    const int err = errno;
    FTemp.clear();
    throw EQMVError(ekFile, "cannot create a folder beside " + FTarget + ": " + std::strerror(err), err);
  }
}

TQMVOutputFolder::~TQMVOutputFolder() {
  for (int t : FFileTokens) QMVForgetTempName(t);
  QMVForgetTempName(FToken);
  // FTemp holds the new files unless they took the target's place; after an
  // exchange it holds the old ones. Either way it goes.
  if (!FTemp.empty() && !(FRenamed && !FExchanged)) {
    std::error_code ec;
    std::filesystem::remove_all(FTemp, ec);
  }
}

void TQMVOutputFolder::Add(const std::string& AName, std::string_view ABytes) {
  const std::string what = FTarget + "/" + AName;
  if (AName.empty() || AName.find('/') != std::string::npos || AName == "." || AName == "..")
    throw EQMVError("cannot write " + what + ": not a plain file name");
  const std::string path = FTemp + "/" + AName;
  int fd = -1;
  {
    TQMVStopSignalsHeld held;  // made and registered as one step, as above
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0) FFileTokens.push_back(QMVRegisterTempName(path));
  }
  if (fd < 0) {
    const int e = errno;
    throw EQMVError(ekFile, "cannot write " + what + ": " + std::strerror(e), e);
  }
  for (size_t done = 0; done < ABytes.size();) {
    const ssize_t n = write(fd, ABytes.data() + done, ABytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = n < 0 ? errno : ENOSPC;
      close(fd);
      throw EQMVError(ekFile, "cannot write " + what + ": " + std::strerror(err), err);
    }
    done += static_cast<size_t>(n);
  }
  const int err = fsync(fd) != 0 ? errno : 0;
  if (close(fd) != 0 || err) {
    const int e = err ? err : errno;
    throw EQMVError(ekFile, "cannot write " + what + ": " + std::strerror(e), e);
  }
}

void TQMVOutputFolder::Finish() {
  const int fd = open(FTemp.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

void TQMVOutputFolder::Rename() {
  struct stat st;
  const bool exists = lstat(FTarget.c_str(), &st) == 0;
  if (exists && !S_ISDIR(st.st_mode))
    throw EQMVError(ekFile, "cannot replace " + FTarget + ": " + std::strerror(ENOTDIR), ENOTDIR);
  // An existing folder is swapped with the new one in one step, so the old
  // pictures stay until every other file of the set is in place.
  const int rc = exists ? renameat2(AT_FDCWD, FTemp.c_str(), AT_FDCWD, FTarget.c_str(), RENAME_EXCHANGE)
                        : renameat2(AT_FDCWD, FTemp.c_str(), AT_FDCWD, FTarget.c_str(), RENAME_NOREPLACE);
  if (rc != 0) {
    const int e = errno;
    throw EQMVError(ekFile, "cannot replace " + FTarget + ": " + std::strerror(e), e);
  }
  FRenamed = true;
  FExchanged = exists;
  for (int t : FFileTokens) QMVForgetTempName(t);
  FFileTokens.clear();
  if (!exists) {
    QMVForgetTempName(FToken);
    FToken = 0;
  }
}

void TQMVOutputFolder::Restore() {
  if (!FRenamed) return;
  if (FExchanged) renameat2(AT_FDCWD, FTemp.c_str(), AT_FDCWD, FTarget.c_str(), RENAME_EXCHANGE);
  else std::rename(FTarget.c_str(), FTemp.c_str());
  FRenamed = FExchanged = false;
}

TQMVOutputFile& TQMVOutputFileSet::Add(const std::string& utf8Target) {
  FFiles.push_back(std::make_unique<TQMVOutputFile>(utf8Target));
  return *FFiles.back();
}

TQMVOutputFolder& TQMVOutputFileSet::Folder(const std::string& utf8Target) {
  for (auto& f : FFolders)
    if (f->Target() == utf8Target) return *f;
  FFolders.push_back(std::make_unique<TQMVOutputFolder>(utf8Target));
  return *FFolders.back();
}

void TQMVOutputFileSet::Commit() {
  for (auto& f : FFiles) f->Finish();
  for (auto& f : FFolders) f->Finish();
  // Each existing target is kept under a second name until all are
  // replaced, so a rename that fails half-way can put the old ones back.
  struct Kept {
    std::string target, backup;
    int token;
  };
  std::vector<Kept> kept;
  std::vector<std::string> created;  // targets that did not exist before
  auto restore = [&] {
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
      std::rename(it->backup.c_str(), it->target.c_str());
      QMVForgetTempName(it->token);
    }
    for (const std::string& c : created) unlink(c.c_str());
    for (auto& f : FFolders) f->Restore();
  };
  try {
    for (auto& f : FFolders) f->Rename();
  } catch (...) {
    restore();
    throw;
  }
  for (auto& f : FFiles) {
    if (f->FInPlace) {
      f->Rename();
      continue;
    }
    struct stat st;
    if (lstat(f->FResolved.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      Kept k{f->FResolved, f->FTemp + ".old", 0};
      if (link(k.target.c_str(), k.backup.c_str()) == 0) {
        k.token = QMVRegisterTempName(k.backup);
        kept.push_back(std::move(k));
      }
    }
    const bool isNew = lstat(f->FResolved.c_str(), &st) != 0;
    try {
      f->Rename();
      if (isNew) created.push_back(f->FResolved);
    } catch (...) {
      restore();
      throw;
    }
  }
  for (const Kept& k : kept) {
    unlink(k.backup.c_str());
    QMVForgetTempName(k.token);
  }
}

}  // namespace qmv
