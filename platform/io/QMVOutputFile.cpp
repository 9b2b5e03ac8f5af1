#include "platform/io/QMVOutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/QMVError.h"

namespace qmv {
namespace {

constexpr size_t kBlock = 1 << 16;

// The file a chain of symbolic links ends at (the path itself when it is no
// link or does not exist). A loop ends after as many steps as the kernel takes.
std::string ResolveLinks(std::string path) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string link(PATH_MAX, '\0');
    const ssize_t n = readlink(path.c_str(), link.data(), link.size());
    if (n <= 0) return path;
    link.resize(static_cast<size_t>(n));
    const std::filesystem::path next(link);
    path = next.is_absolute() ? link : (std::filesystem::path(path).parent_path() / next).string();
  }
  return path;
}

}  // namespace

TQMVOutputFile::TQMVOutputFile(const std::string& utf8Target) : FTarget(utf8Target) {
  FResolved = ResolveLinks(utf8Target);
  const std::filesystem::path resolved(FResolved);
  const std::filesystem::path folder = resolved.parent_path().empty() ? "." : resolved.parent_path();
  FTemp = (folder / ("." + resolved.filename().string() + ".XXXXXX")).string();
  FFd = mkostemp(FTemp.data(), O_CLOEXEC);
  if (FFd < 0) {
    const int err = errno;
    FTemp.clear();
    throw EQMVError("cannot create a file beside " + FTarget + ": " + std::strerror(err));
  }
  // mkstemp makes 0600; the result should look like any other file the user
  // writes, or keep the bits the target had.
  mode_t mode;
  struct stat st;
  if (stat(FResolved.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  if (fchmod(FFd, mode) != 0) Fail("cannot set the permissions of", errno);
}

TQMVOutputFile::~TQMVOutputFile() {
  if (FFd >= 0) close(FFd);
  if (!FRenamed && !FTemp.empty()) unlink(FTemp.c_str());
}

void TQMVOutputFile::Fail(const char* what, int err) {
  if (FFd >= 0) close(FFd);
  FFd = -1;
  if (!FTemp.empty()) unlink(FTemp.c_str());
  FTemp.clear();
  throw EQMVError(std::string(what) + " " + FTarget + ": " + std::strerror(err));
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
  if (fsync(FFd) != 0) Fail("cannot write", errno);
  const int fd = FFd;
  FFd = -1;
  if (close(fd) != 0) Fail("cannot write", errno);
}

void TQMVOutputFile::Rename() {
  if (FRenamed) return;
  if (FFd >= 0 || FTemp.empty()) throw EQMVError("cannot replace " + FTarget + ": the file is not finished");
  if (std::rename(FTemp.c_str(), FResolved.c_str()) != 0) Fail("cannot replace", errno);
  FRenamed = true;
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

TQMVOutputFile& TQMVOutputFileSet::Add(const std::string& utf8Target) {
  FFiles.push_back(std::make_unique<TQMVOutputFile>(utf8Target));
  return *FFiles.back();
}

void TQMVOutputFileSet::Commit() {
  for (auto& f : FFiles) f->Finish();
  // Each existing target is kept under a second name until all are
  // replaced, so a rename that fails half-way can put the old ones back.
  struct Kept {
    std::string target, backup;
  };
  std::vector<Kept> kept;
  std::vector<std::string> created;  // targets that did not exist before
  auto restore = [&] {
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) std::rename(it->backup.c_str(), it->target.c_str());
    for (const std::string& c : created) unlink(c.c_str());
  };
  for (auto& f : FFiles) {
    struct stat st;
    if (lstat(f->FResolved.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      Kept k{f->FResolved, f->FTemp + ".old"};
      if (link(k.target.c_str(), k.backup.c_str()) == 0) kept.push_back(std::move(k));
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
  for (const Kept& k : kept) unlink(k.backup.c_str());
}

}  // namespace qmv
