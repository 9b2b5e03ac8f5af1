#pragma once
// A file written beside its target and renamed over it on Commit, so a
// failed save never leaves an empty or half-written file, nor destroys the
// file it would have replaced. Without Commit the temporary file is removed.

#include <string>

#include "platform/QMVStream.h"

namespace qmv {

class TQMVAtomicFile : public TStream {
 public:
  // Raises EQMVError (naming ATarget and the reason) when the temporary
  // file cannot be made.
  explicit TQMVAtomicFile(const std::string& ATarget);
  ~TQMVAtomicFile() override;
  TQMVAtomicFile(const TQMVAtomicFile&) = delete;
  TQMVAtomicFile& operator=(const TQMVAtomicFile&) = delete;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t size) override;

  // Flushes the data to disk and renames the file over the target, with
  // the permissions a plain create would give it.
  void Commit();

 private:
  [[noreturn]] void Fail(const char* AWhat, int AErr);
  std::string FTarget, FTemp;
  int FFd = -1;
};

}  // namespace qmv
