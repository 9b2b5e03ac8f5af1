/*
 * Gives streams their shared behaviour and two concrete forms, one over a string in memory and one
 * over a C FILE. The base class builds size queries, exact-count transfers and copying out of the
 * virtual Read, Write and Seek, so a new stream type supplies just those and SetSize. The
 * whole-file helpers at the end open a file stream and move the contents through the exact-count
 * calls, which turn a short transfer into an exception.
 */
#include "platform/io/QMVStream.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/QMVError.h"

namespace qmv {

// Measures by seeking to the end and back, so the position survives the call. An override whose
// Seek refuses to move still works here as long as its position is its end.
int64_t TStream::Size() {
  const int64_t pos = Position();
  const int64_t size = Seek(0, TSeekOrigin::soEnd);
  Seek(pos, TSeekOrigin::soBeginning);
  return size;
}

void TStream::ReadBuffer(void* buffer, int64_t count) {
  // A zero count never reaches Read, so the buffer may then be null.
  if (count != 0 && Read(buffer, count) != count) throw EQMVError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
  if (count != 0 && Write(buffer, count) != count) throw EQMVError("Stream write error");
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
  // Size() puts the position back where it was, so the copy starts at 0. An empty source leaves
  // count at 0 and nothing is copied.
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  char buf[65536];
  int64_t done = 0;
  while (done < count) {
    // Copying 150000 bytes takes rounds of 65536, 65536 and 18928.
    const int64_t n = std::min<int64_t>(sizeof buf, count - done);
    source.ReadBuffer(buf, n);
    WriteBuffer(buf, n);
    done += n;
  }
  return done;
}

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
  // Negative when the position was moved past the end; the clamp below then makes the read return
  // 0.
  const int64_t avail = static_cast<int64_t>(FData.size()) - FPos;
  const int64_t n = std::max<int64_t>(0, std::min(count, avail));
  if (n > 0) std::memcpy(buffer, FData.data() + FPos, static_cast<size_t>(n));
  FPos += n;
  return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  const auto end = static_cast<size_t>(FPos + count);
  if (static_cast<size_t>(FPos) == FData.size()) {
    // Appended (nearly every write): no zeros written first to be overwritten.
    FData.append(static_cast<const char*>(buffer), static_cast<size_t>(count));
  } else {
    // A write past the end fills the gap with zeros: with 4 bytes held and the position at 6,
    // writing 3 grows the data to 9 and bytes 4 and 5 are zero.
    if (end > FData.size()) FData.resize(end);
    std::memcpy(FData.data() + FPos, buffer, static_cast<size_t>(count));
  }
  FPos += count;
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  int64_t base = 0;
  if (origin == TSeekOrigin::soCurrent) base = FPos;
  if (origin == TSeekOrigin::soEnd) base = static_cast<int64_t>(FData.size());
  // Clamped at the start but not at the end, so a later write can extend the data.
  FPos = std::max<int64_t>(0, base + offset);
  return FPos;
}

void TMemoryStream::SetSize(int64_t size) {
  FData.resize(static_cast<size_t>(std::max<int64_t>(0, size)));
  FPos = std::min(FPos, size);
}

TFileStream::TFileStream(const std::string& utf8Path, TFileMode mode) {
  // w+b empties an existing file, while r+b needs the file to be there already.
  const char* m = mode == TFileMode::fmOpenRead ? "rb" : mode == TFileMode::fmCreate ? "w+b" : "r+b";
  FFile = std::fopen(utf8Path.c_str(), m);
  if (!FFile) {
    const int err = errno;
    const char* what = mode == TFileMode::fmCreate ? "Cannot create file \"" : "Cannot open file \"";
    throw EQMVError(ekFile, std::string(what) + utf8Path + "\". " + std::strerror(err), err);
  }
  // A folder opens for reading but reads as nothing: refuse it, so that it
  // is never taken for an empty document.
  struct stat st;
  if (fstat(fileno(FFile), &st) == 0 && S_ISDIR(st.st_mode)) {
    // Closed by hand, because a constructor that throws does not run its destructor.
    std::fclose(FFile);
    FFile = nullptr;
    throw EQMVError(ekFile, "Cannot open file \"" + utf8Path + "\". " + std::strerror(EISDIR), EISDIR);
  }
}

TFileStream::~TFileStream() {
  if (FFile) std::fclose(FFile);
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
  if (count <= 0) return 0;
  return static_cast<int64_t>(std::fread(buffer, 1, static_cast<size_t>(count), FFile));
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  return static_cast<int64_t>(std::fwrite(buffer, 1, static_cast<size_t>(count), FFile));
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
  const int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET : origin == TSeekOrigin::soCurrent ? SEEK_CUR : SEEK_END;
  // Failure comes back as -1, not as an exception.
  if (fseeko(FFile, offset, whence) != 0) return -1;
  return ftello(FFile);
}

void TFileStream::SetSize(int64_t size) {
  // Buffered writes must reach the file before its length changes, or they would land after the
  // cut and lengthen it again.
  std::fflush(FFile);
  if (ftruncate(fileno(FFile), size) != 0) throw EQMVError("Stream write error");
}

std::string ReadFileBytes(const std::string& utf8Path) {
  TFileStream f(utf8Path, TFileMode::fmOpenRead);
  std::string bytes(static_cast<size_t>(f.Size()), '\0');
  f.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  return bytes;
}

void WriteFileBytes(const std::string& utf8Path, const std::string& bytes) {
  TFileStream f(utf8Path, TFileMode::fmCreate);
  f.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

}  // namespace qmv
