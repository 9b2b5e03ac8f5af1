#pragma once
// Output files that appear whole or not at all. The bytes go to a new file
// with a random name made exclusively beside the target (so nothing planted under a fixed
// temporary name is followed, and concurrent writers never share one), which
// is renamed over the target once complete. A target that is a symbolic link
// is written through to the file it names (a loop of links is refused, and
// so is a link the kernel's protected-symlinks rule would not follow: one
// another user made in a sticky world-writable folder). A target that is no
// regular file (a device, FIFO, terminal, /dev/stdout, /proc/self/fd/N) is
// written in place, as a shell redirect would, never replaced; a file the
// caller could not open for writing is refused ("cannot write TARGET:
// Permission denied"). An existing target keeps its permission bits but setuid, setgid and sticky, a
// new one gets what a plain create would give it. The temporary names are
// removed on SIGINT, SIGTERM, SIGHUP and SIGPIPE where the program asked
// for it (QMVRemoveTempFilesOnSignals). Errors
// name the target and the reason; a failure leaves the old target untouched
// and no temporary file behind.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/QMVStream.h"

namespace qmv {

class TQMVOutputFile : public TStream {
 public:
  // Creates the temporary file; raises EQMVError "cannot create a file beside
  // TARGET: REASON" when the folder does not take it.
  explicit TQMVOutputFile(const std::string& utf8Target);
  // Removes the temporary file unless it was renamed.
  ~TQMVOutputFile() override;
  TQMVOutputFile(const TQMVOutputFile&) = delete;
  TQMVOutputFile& operator=(const TQMVOutputFile&) = delete;

  // Appends; raises "cannot write TARGET: REASON".
  void Append(std::string_view bytes);
  // Flushes to disk and closes the temporary file, not yet renamed.
  void Finish();
  // Renames the finished file over the target; raises "cannot replace TARGET: REASON".
  void Rename();
  // Finish() then Rename().
  void Commit();

  const std::string& Target() const { return FTarget; }

  // TStream: sequential writing only; Read returns 0, Seek reports the size.
  int64_t Read(void*, int64_t) override { return 0; }
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  void SetSize(int64_t) override;

 private:
  friend class TQMVOutputFileSet;
  void Flush();
  void OpenInPlace();
  [[noreturn]] void Fail(const char* what, int err);

  std::string FTarget;    // as the caller named it, for messages
  std::string FResolved;  // the file a symbolic link names, else the target
  std::string FTemp;
  int FFd = -1;
  int FToken = 0;  // the signal handler's registration of FTemp
  bool FRenamed = false;
  bool FInPlace = false;  // a device, FIFO or /proc link: written where it stands
  int64_t FWritten = 0;
  std::string FBuffer;  // small writes are gathered into blocks
};

// Whether Finish() waits until the bytes are on disk (fsync) before the
// rename; on by default. A batch's child turns it off for its process: its
// parent syncs each output before renaming it into place, while the next
// child already converts. Off, Finish() only starts the write-back.
void QMVSetOutputSync(bool ASync);

// Writes BYTES as UTF8TARGET through a TQMVOutputFile.
void QMVWriteFileAtomically(const std::string& utf8Target, std::string_view bytes);

// A folder that replaces its target whole (the pictures of an HTML page):
// its files are written into a new hidden folder beside the target, which
// then takes the target's place, so no old file stays among new ones.
class TQMVOutputFolder {
 public:
  explicit TQMVOutputFolder(const std::string& utf8Target);
  // Removes the new folder unless it took the target's place, and the old
  // one when it did.
  ~TQMVOutputFolder();
  TQMVOutputFolder(const TQMVOutputFolder&) = delete;
  TQMVOutputFolder& operator=(const TQMVOutputFolder&) = delete;

  // Writes ANAME (a plain file name) in the folder; raises "cannot write
  // TARGET/NAME: REASON".
  void Add(const std::string& AName, std::string_view ABytes);
  const std::string& Target() const { return FTarget; }

 private:
  friend class TQMVOutputFileSet;
  void Finish();
  void Rename();   // raises "cannot replace TARGET: REASON"
  void Restore();  // puts the old folder back after a later failure

  std::string FTarget, FTemp;
  int FToken = 0;
  std::vector<int> FFileTokens;
  bool FRenamed = false, FExchanged = false;
};

// A set of output files (pages of one render, an HTML page and its picture
// folder) that replace their targets together: all are written and finished
// first, then all renamed, so a failure on the last leaves every old target
// in place.
class TQMVOutputFileSet {
 public:
  TQMVOutputFile& Add(const std::string& utf8Target);
  // The folder UTF8TARGET, made on first use; the same one when asked again.
  TQMVOutputFolder& Folder(const std::string& utf8Target);
  void Commit();
  size_t Count() const { return FFiles.size(); }

 private:
  std::vector<std::unique_ptr<TQMVOutputFile>> FFiles;
  std::vector<std::unique_ptr<TQMVOutputFolder>> FFolders;
};

}  // namespace qmv
