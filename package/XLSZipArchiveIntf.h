#pragma once
// The one door to ZIP files for the package container: entries by name, data
// as streams. Entry names use "/" between folders and carry no leading "/".
// TXLSZipArchiveIntfStd is the implementation the system creates; tests may put
// any other (a plain folder, say) in its place.

#include <memory>

#include "platform/io/QMVStream.h"
#include "platform/text/QMVString.h"
#include "package/XLSZipArchive.h"

namespace qmv {

class TXLSZipArchiveIntf {
 public:
  virtual ~TXLSZipArchiveIntf() = default;

  // Number of entries.
  virtual int Count() = 0;
  // Opens the archive held in Stream for reading; Stream stays the caller's and must outlive the reads.
  virtual void LoadFromStream(TStream& stream) = 0;
  // Index of the entry of that name, -1 when there is none; never raises.
  virtual int Find(const UString& filename) = 0;
  // A stream of the entry's uncompressed data at its start; the caller owns it.
  // Raises "Can not find file %s in ZIP" ("The ZIP package is damaged or
  // truncated (file %s is missing)" when Damaged()).
  virtual std::unique_ptr<TStream> OpenStream(const UString& filename) = 0;
  // The entry's data copied into a new memory stream at position 0; the caller owns it.
  virtual std::unique_ptr<TStream> ReadStream(const UString& filename) = 0;
  // A new empty memory stream for an entry of that name, to be filled and handed to CloseStream.
  virtual std::unique_ptr<TStream> CreateStream(const UString& filename) = 0;
  virtual std::unique_ptr<TStream> CreateStream(const UString& folderName, const UString& filename) = 0;
  // Stores the pending entry (if CreateStream announced one) from Stream, then frees Stream.
  virtual void CloseStream(std::unique_ptr<TStream> stream) = 0;
  // Stores the whole content of Source (whatever its position) as an entry; Source stays the caller's.
  virtual void Write(const UString& filename, TStream& source) = 0;
  virtual void Write(const UString& folderName, const UString& filename, TStream& source) = 0;
  // A stream whose bytes become an entry of that name as they are written:
  // the entry takes its place among the entries now and its data is complete
  // when the stream is freed, which must be before Close (it may be written on
  // another thread meanwhile). nullptr when the archive stores entries only
  // whole (through CreateStream or Write).
  virtual std::unique_ptr<TStream> CreateEntryStream(const UString& /*folderName*/, const UString& /*filename*/) {
    return nullptr;
  }
  // Starts a new, empty archive written into Stream (the caller's; it must outlive Close).
  virtual void SaveToStream(TStream& stream) = 0;
  // Finishes the archive (when writing: writes its directory); raises on write errors.
  virtual void Close() = 0;

  // True when the archive read had no directory and its entries were taken
  // from what was left of it (a cut or damaged file).
  virtual bool Damaged() { return false; }

  // Folder + "/" + file name, or the file name alone when the folder is empty.
  static UString FormName(const UString& folderName, const UString& filename);
};

// The archive interface over the system's ZIP reader and writer. Entries are
// deflated on worker threads while the caller writes the next ones
// (TXLSZipArchive::QueueEntry); Close writes what is still queued.
class TXLSZipArchiveIntfStd : public TXLSZipArchiveIntf {
 public:
  TXLSZipArchiveIntfStd() = default;

  int Count() override;
  void LoadFromStream(TStream& stream) override;
  int Find(const UString& filename) override;
  std::unique_ptr<TStream> OpenStream(const UString& filename) override;
  std::unique_ptr<TStream> ReadStream(const UString& filename) override;
  std::unique_ptr<TStream> CreateStream(const UString& filename) override;
  std::unique_ptr<TStream> CreateStream(const UString& folderName, const UString& filename) override;
  void CloseStream(std::unique_ptr<TStream> stream) override;
  void Write(const UString& filename, TStream& source) override;
  void Write(const UString& folderName, const UString& filename, TStream& source) override;
  std::unique_ptr<TStream> CreateEntryStream(const UString& folderName, const UString& filename) override;
  void SaveToStream(TStream& stream) override;
  void Close() override;
  bool Damaged() override;

  // The archive behind the interface (for its limits and entry details).
  TXLSZipArchive& Zip() { return FZip; }

 private:
  TXLSZipArchive FZip;
  UString FCurrFilename;              // announced by CreateStream, not yet stored
  TStream* FWriteStream = nullptr;    // not owned
};

// The interface a package or OpenDocument reader opens its archive through.
// AUseAlternateZip True (what every caller inside the system passes) gives
// TXLSZipArchiveIntfStd; False gives the library's own adapter when the
// library installed one in G_QMVOwnZipInterface (libwordloom_fmx.so does),
// and TXLSZipArchiveIntfStd otherwise.
using TQMVZipInterfaceMaker = std::unique_ptr<TXLSZipArchiveIntf> (*)();
extern TQMVZipInterfaceMaker G_QMVOwnZipInterface;
std::unique_ptr<TXLSZipArchiveIntf> QMVMakeZipInterface(bool AUseAlternateZip);

}  // namespace qmv
