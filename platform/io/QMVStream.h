#pragma once
// Byte streams with a position and a size, as the run-time library's streams:
// Read/Write move as far as they can and return the count; ReadBuffer and
// WriteBuffer insist on the whole count and raise otherwise.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/text/QMVString.h"

namespace qmv {

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
 public:
  virtual ~TStream() = default;
  // Reads up to Count bytes; returns how many were read (0 at the end).
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  // Writes up to Count bytes; returns how many were written.
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  // Moves the position; returns the new position.
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
  virtual int64_t Size();
  virtual void SetSize(int64_t size) = 0;

  int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(int64_t pos) { Seek(pos, TSeekOrigin::soBeginning); }
  // Raise EQMVError("Stream read error" / "Stream write error") on a short count.
  void ReadBuffer(void* buffer, int64_t count);
  void WriteBuffer(const void* buffer, int64_t count);
  // Copies Count bytes from Source (all of it from position 0 when Count is 0).
  int64_t CopyFrom(TStream& source, int64_t count);
};

// Growable in-memory stream; owns its bytes.
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::string bytes) : FData(std::move(bytes)) {}
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override { return static_cast<int64_t>(FData.size()); }
  void SetSize(int64_t size) override;
  void Clear() { FData.clear(); FPos = 0; }

  const std::string& Bytes() const { return FData; }
  // Hands the bytes over, leaving the stream empty: for a reader that would
  // otherwise copy the whole stream.
  std::string TakeBytes() {
    FPos = 0;
    std::string bytes = std::move(FData);
    FData.clear();
    return bytes;
  }
  const char* Memory() const { return FData.data(); }

 private:
  std::string FData;
  int64_t FPos = 0;
};

enum class TFileMode { fmOpenRead, fmCreate, fmOpenReadWrite };

// A file on disk. Opening for reading lets other readers and writers share it.
// Raises EQMVError when the file cannot be opened.
class TFileStream : public TStream {
 public:
  TFileStream(const std::string& utf8Path, TFileMode mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t size) override;

 private:
  std::FILE* FFile = nullptr;
};

// Whole-file helpers; raise EQMVError when the file cannot be read or written.
std::string ReadFileBytes(const std::string& utf8Path);
void WriteFileBytes(const std::string& utf8Path, const std::string& bytes);

}  // namespace qmv
