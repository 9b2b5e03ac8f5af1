#pragma once
// The system's own ZIP reader and writer.
//
// Subset: one disk, 32-bit sizes and offsets, at most 65535 entries, methods 0
// (stored) and 8 (deflate), no encryption, no ZIP64. Archives are read through
// their central directory, found by searching the end record in the last 64 KB
// only; without one, local headers are scanned from the start.
//
// Archives come from strangers, so opening checks what reading will rely on:
// every record and every entry's data lies inside the stream, entries do not
// overlap (overlapping entries are the classic small-file zip bomb), and every
// entry's declared size is within the limits. Reading an entry never yields
// more than its declared size, and reading it to its end checks size and CRC-32.
// Entries are bounded streams over the shared archive stream: each keeps its
// own position, so several may be read in turn.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/io/QMVStream.h"
#include "platform/text/QMVString.h"
#include "package/QMVZLib.h"
#include "package/ZipDeflater.h"

namespace qmv {

// Local file header: 30 fixed bytes, then name and extra field.
struct TLocalFile {
  uint32_t Signature = 0;
  uint16_t VersionNeededToExtract = 0;
  uint16_t GeneralPurposeBitFlag = 0;
  uint16_t CompressionMethod = 0;
  uint32_t LastModFileTimeDate = 0;  // time in the low word, date in the high word (MS-DOS)
  uint32_t Crc32 = 0;
  uint32_t CompressedSize = 0;
  uint32_t UncompressedSize = 0;
  uint16_t FilenameLength = 0;
  uint16_t ExtraFieldLength = 0;
  std::string FileName;
  std::string ExtraField;
  int64_t CompressedDataPos = 0;  // archive offset of the entry's data
};

// Central directory file header: 46 fixed bytes, then name, extra field, comment.
struct TCentralDirectoryFile {
  uint32_t CentralFileHeaderSignature = 0;
  uint16_t VersionMadeBy = 0;
  uint16_t VersionNeededToExtract = 0;
  uint16_t GeneralPurposeBitFlag = 0;
  uint16_t CompressionMethod = 0;
  uint32_t LastModFileTimeDate = 0;
  uint32_t Crc32 = 0;
  uint32_t CompressedSize = 0;
  uint32_t UncompressedSize = 0;
  uint16_t FilenameLength = 0;
  uint16_t ExtraFieldLength = 0;
  uint16_t FileCommentLength = 0;
  uint16_t DiskNumberStart = 0;
  uint16_t InternalFileAttributes = 0;
  uint32_t ExternalFileAttributes = 0;
  uint32_t RelativeOffsetOfLocalHeader = 0;
  std::string FileName;
  std::string ExtraField;
  std::string FileComment;
};

// End of central directory record (22 bytes; the archive comment is not kept).
struct TEndOfCentralDir {
  uint32_t Signature = 0;
  uint16_t NumberOfThisDisk = 0;
  uint16_t NumberOfTheDiskWithStartOfCentralDir = 0;
  uint16_t EntriesOnThisDisk = 0;
  uint16_t TotalEntries = 0;
  uint32_t SizeOfCentralDir = 0;
  uint32_t OffsetOfCentralDir = 0;
  uint16_t CommentLength = 0;
};

enum class TXLSZipOpenMode { xzomClosed, xzomRead, xzomWrite };
enum class TZipCompressionType { ctNormal, ctMaximum, ctFast, ctSuperFast, ctNone, ctUnknown };

// Bounds applied to archives being read.
struct TXLSZipLimits {
  // Largest uncompressed size of one entry.
  int64_t MaxEntrySize = int64_t(1) << 30;
  // Largest uncompressed/compressed ratio; deflate itself cannot exceed about 1032.
  int64_t MaxRatio = 1100;
  // The reading budget of the whole archive: bytes delivered by all entry
  // streams together, every re-read counted, so that a small file cannot make
  // its reader inflate (or parse) gigabytes however its parts refer to each other.
  int64_t MaxTotalSize = int64_t(512) << 20;

  // The limits each archive starts with, a setting of the process: an
  // embedder may raise or lower them before it loads (not while a load runs).
  static TXLSZipLimits& Defaults();
};

class TXLSZipArchive;
class TXLSZipFile;

// A read-only stream over one entry's uncompressed data. Holds its own
// position (and inflater), so it may be used beside other entry streams of the
// same archive. The archive and its stream must outlive it. Reading to the end
// raises EQMVError when the data is truncated or its CRC-32 is wrong.
class TXLSZipEntryStream : public TStream {
 public:
  // Raises "Unsupported compression method" for methods other than 0 and 8.
  explicit TXLSZipEntryStream(const TXLSZipFile& entry);

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;  // raises "Not implemented, write"
  // Any position from 0 to the size; backwards in deflated data restarts inflating.
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override { return FSize; }
  void SetSize(int64_t size) override;  // raises "Not implemented, write"

 private:
  int64_t ReadAt(void* buffer, int64_t count);
  bool InflateWhole(void* buffer);
  void Restart();

  const TXLSZipFile* FEntry;
  TStream* FArchive;
  std::unique_ptr<TDecompressionStream> FDStream;  // deflated entries
  int64_t FSize = 0;   // declared uncompressed size
  int64_t FPos = 0;    // position in the uncompressed data
  uint32_t FCrc = 0;   // CRC-32 of [0, FPos) while read in order
  bool FCrcInOrder = true;
};

// One entry of an archive; owned by the archive. As a stream it reads the
// entry after OpenRead ("ZIP file is not open" otherwise).
class TXLSZipFile : public TStream {
 public:
  explicit TXLSZipFile(TXLSZipArchive& parent) : FParent(&parent) {}

  // Opens the entry's data for reading; raises "Unsupported compression method".
  void OpenRead();
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;  // raises "Not implemented, write"
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override { return FLocalFile.UncompressedSize; }
  void SetSize(int64_t size) override;  // raises "Not implemented, write"
  void Close() { FReader.reset(); }

  // A new, independent stream over the entry's data; the caller owns it.
  std::unique_ptr<TXLSZipEntryStream> CreateReadStream() const;

  UString GetName() const;
  int64_t GetCentralEntrySize() const;
  // Copies the uncompressed data to AStream.
  void _SaveToStream(TStream& stream);

  TXLSZipArchive* FParent;  // not owned
  double FDate = 0;         // days since 1899-12-30; 0 when the stored date is not valid
  bool FIsEncrypted = false;
  bool FIsFolder = false;
  TZipCompressionType FCompressionType = TZipCompressionType::ctUnknown;
  TCentralDirectoryFile FCentralDirectoryFile;
  TLocalFile FLocalFile;

 private:
  std::unique_ptr<TXLSZipEntryStream> FReader;  // while open
};

class TXLSZipArchive {
 public:
  TXLSZipArchive() = default;
  // Closes the archive; a write error while completing it is lost then, so
  // writers call Close themselves.
  ~TXLSZipArchive();
  TXLSZipArchive(const TXLSZipArchive&) = delete;
  TXLSZipArchive& operator=(const TXLSZipArchive&) = delete;

  // Reads the directory of a file (owned) or of the caller's stream (which must
  // outlive the archive). Raises "File is not a valid ZIP file", "Unknown zip file",
  // "Unsafe file name \"%s\" in ZIP" and "Duplicate file \"%s\" in ZIP".
  void OpenRead(const std::string& utf8Filename);
  void OpenRead(TStream& stream);
  // Starts a new archive at position 0 of a new file (owned) or the caller's stream.
  void OpenWrite(const std::string& utf8Filename);
  void OpenWrite(TStream& stream);
  // Writing: writes the central directory and end record. Then forgets stream and entries.
  void Close();

  // Index of the first entry of that name, ASCII letter case ignored; -1 when none.
  int Find(UStringView filename) const;
  TXLSZipFile& GetItems(int index) { return *FItems.at(static_cast<size_t>(index)); }
  int Count() const { return static_cast<int>(FItems.size()); }

  // Adds the whole content of AStream as an entry: the name is cut to its last
  // "\" or ":" part. Raises "Duplicate file \"%s\" in Zip" and the size limits.
  void AddStream(UStringView filename, TStream& stream);
  // Adds an entry under exactly this name (folders separated by "/"). While
  // a queued entry's stream is still open the entry is queued after it
  // instead (its data copied), so adding never waits on a writer that may be
  // the caller itself.
  void AddEntry(UStringView name, TStream& stream);
  // The same, deflated on worker threads while the caller goes on (the
  // package writer's way): the entry is listed at once and written, in the
  // order added, by the next AddEntry or by Close. Its data is zlib's at the
  // default level, deflated in pieces (package/ZipDeflater.h). A stream is
  // copied (a source of more than 64 MB, or holding other than its size
  // says, is added by AddEntry, which streams it through zlib, or queues it
  // piece by piece while an entry ahead is still being written).
  void QueueEntry(UStringView name, std::string data);
  void QueueEntry(UStringView name, TStream& stream);
  // The same for data still to come: the entry takes its place now, its
  // data is what is written into the stream (deflated piece by piece as it
  // comes, TZipDeflatingStream) until the stream is freed. The stream may be
  // written on another thread than the archive's, and must be freed before
  // the archive writes the entry (the next AddEntry, or Close, waits for it).
  std::unique_ptr<TStream> QueueStream(UStringView name);

  TStream* Stream() const { return FStream; }
  TXLSZipOpenMode OpenMode() const { return FOpenMode; }
  bool HasBadEntries() const { return FHasBadEntries; }
  int LocalHeaderNumFiles() const { return FLocalHeaderNumFiles; }
  const TEndOfCentralDir& EndOfCentralDir() const { return FEndOfCentralDir; }

  TXLSZipLimits FLimits = TXLSZipLimits::Defaults();
  // Bytes read from entries since the archive was opened.
  int64_t BytesRead() const { return FBytesRead; }
  // Counts COUNT more bytes read; raises "ZIP archive inflates to more than
  // %d MB" when the budget would be passed.
  void ChargeRead(int64_t count);

 private:
  void ReadDirectory();
  bool FindEndOfCentralDir(int64_t size);
  void ReadCentralDirectory();
  void ScanLocalHeaders(int64_t size);
  void CheckEntries(int64_t size);
  TXLSZipFile& NewEntry();
  void WriteCentralDirectory();
  void Reset();
  TLocalFile NewLocal(UStringView name, int64_t size) const;
  void BookEntry(UStringView name, TLocalFile l, int64_t offset, int64_t end);
  static void FillEntry(TXLSZipFile& f, TLocalFile l, int64_t offset);
  void Booked(int64_t end);
  static bool ReadWhole(TStream& stream, int64_t size, std::string& out);
  TZipDeflater& Queue(UStringView name);
  // Writes the queued entries, waiting for their data.
  void WritePending();
  bool WaitsOnAStream() const;
  void QueueCopy(UStringView name, TStream& stream);

  struct TPending {
    int Index;  // in FItems
    std::shared_ptr<TZipDeflateJob> Job;
  };

  std::vector<std::unique_ptr<TXLSZipFile>> FItems;
  std::unordered_map<UString, int> FIndex;  // lower-cased name -> first index
  TXLSZipOpenMode FOpenMode = TXLSZipOpenMode::xzomClosed;
  TStream* FStream = nullptr;
  std::unique_ptr<TStream> FOwnedStream;
  uint32_t FEndOfCentralDirPos = 0;
  TEndOfCentralDir FEndOfCentralDir;
  bool FHasBadEntries = false;
  int FLocalHeaderNumFiles = 0;
  int64_t FWriteEnd = 0;  // end of the entries' data while writing
  int64_t FBytesRead = 0;
  std::deque<TPending> FPending;
  std::shared_ptr<TZipDeflater> FDeflater;  // while entries are queued (and their streams live)
};

// False for names that would leave the archive's own tree if ever used as a
// path: a leading "/", a drive letter, a backslash or a ".." component; and
// for a name holding a NUL.
// Reading refuses archives holding one ("Unsafe file name \"%s\" in ZIP").
bool ZipIsSafeName(UStringView name);
// The entry name as stored: UTF-8 when general purpose bit 11 is set, else one code unit per byte.
UString ZipDecodeName(const std::string& bytes, uint16_t flags);
// MS-DOS time (low word) and date (high word) as days since 1899-12-30; false when not a valid date.
bool ZipDosDateTimeToDate(uint32_t dosTimeDate, double& date);

}  // namespace qmv
