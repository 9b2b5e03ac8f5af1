/*
 * Opening an archive for reading finds its end record, loads the central directory and then each
 * entry's local header, or walks the local headers when there is no end record. The entries must
 * pass the range, overlap and name checks before the archive can be used. An entry's streams then
 * copy or inflate its data out of the one archive stream they share, charge what they deliver to a
 * budget the archive keeps, and compare the CRC-32 once the last byte has been read in order.
 * Entries belong to the archive and are destroyed by closing or reopening it, so no entry stream
 * may outlive that.
 */
#include "package/XLSZipArchive.h"

#include <libdeflate.h>

#include <algorithm>

#include "package/XLSZipRecords.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

using namespace zip;

// Bit 11 (0x0800) of the general purpose flags marks a UTF-8 name; without it each byte becomes
// one Latin-1 character.
UString ZipDecodeName(const std::string& bytes, uint16_t flags) {
  return (flags & 0x0800) ? U8(bytes) : FromLatin1(bytes);
}

// The high word holds the date and the low word the time: a low word of 0x6000 gives hour 12, so
// 0.5 is added to the day number. On false, date is left untouched and the callers here store 0
// instead of refusing the entry.
bool ZipDosDateTimeToDate(uint32_t dosTimeDate, double& date) {
  const uint32_t d = dosTimeDate >> 16, t = dosTimeDate & 0xFFFF;
  const int year = static_cast<int>(d >> 9) + 1980, month = static_cast<int>((d >> 5) & 15), day = static_cast<int>(d & 31);
  // Seconds are stored in units of two, so the five bits can reach 62; the range check below turns
  // down 60 and 62.
  const int hour = static_cast<int>(t >> 11), minute = static_cast<int>((t >> 5) & 63), second = static_cast<int>((t & 31) * 2);
  static const int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month == 2 && day == 29 && !leap) return false;
  if (hour > 23 || minute > 59 || second > 59) return false;
  date = static_cast<double>(DaysFromEpoch(year, month, day)) + (hour * 3600 + minute * 60 + second) / 86400.0;
  return true;
}

// ---------------------------------------------------------------------------
// Entry streams

TXLSZipEntryStream::TXLSZipEntryStream(const TXLSZipFile& entry) : FEntry(&entry), FArchive(entry.FParent->Stream()) {
  if (!FArchive) throw EQMVError("ZIP file is not open");
  const TLocalFile& l = entry.FLocalFile;
  const uint16_t method = entry.FCentralDirectoryFile.CompressionMethod;
  if (method != 0 && method != 8) throw EQMVError("Unsupported compression method");
  if (entry.FIsEncrypted) throw EQMVError("Encrypted ZIP entries are not supported");
  FSize = l.UncompressedSize;
  const TXLSZipLimits& lim = entry.FParent->FLimits;
  // A deflated entry may declare at most MaxRatio times its compressed size: with a ratio of 100,
  // 50 packed bytes may claim 5000. A compressed size of 0 counts as 1 so that the bound does not
  // become 0. Stored data cannot declare more bytes than it occupies.
  const bool tooBig = FSize > lim.MaxEntrySize ||
                      (method == 8 && FSize > std::max<int64_t>(l.CompressedSize, 1) * lim.MaxRatio) ||
                      (method == 0 && FSize > l.CompressedSize);
  if (tooBig) throw EQMVError(Format(u"ZIP entry \"%s\" is too large or damaged", {entry.GetName()}));
  // An entry larger than what is left of the budget is refused before any
  // reader sizes a buffer for it.
  if (FSize > lim.MaxTotalSize - entry.FParent->BytesRead()) entry.FParent->ChargeRead(FSize);
  Restart();
}

// Used at construction, for a backward seek in deflated data and after a failed whole-entry
// inflate. Bytes already charged to the archive's budget stay charged, so reading them again
// counts again.
void TXLSZipEntryStream::Restart() {
  FPos = 0;
  FCrc = 0;
  FCrcInOrder = true;
  if (FEntry->FCentralDirectoryFile.CompressionMethod == 8) {
    // The old inflater goes first because its destructor gives unread input back, which moves the
    // archive stream. The new one takes the position it finds at creation as its start, so the
    // seek has to come between the two.
    FDStream.reset();
    FArchive->Seek(FEntry->FLocalFile.CompressedDataPos, TSeekOrigin::soBeginning);
    FDStream = TDecompressionStream::CreateZip(*FArchive, FEntry->FLocalFile.CompressedSize);
  }
}

// The inflater keeps its own place, so for deflated data FPos is not consulted and must be kept in
// step by the callers. Stored data is sought afresh on each call, since other users may have moved
// the shared stream. A short count is returned as it is; Read turns it into the "truncated" error.
int64_t TXLSZipEntryStream::ReadAt(void* buffer, int64_t count) {
  if (FDStream) return FDStream->Read(buffer, count);
  const int64_t at = FEntry->FLocalFile.CompressedDataPos + FPos;
  if (FArchive->Seek(at, TSeekOrigin::soBeginning) != at) return 0;
  return FArchive->Read(buffer, count);
}

// The whole of a deflated entry asked for at once (a part read into memory):
// libdeflate inflates it in a third of zlib's time. Anything but data that
// inflates to exactly the declared size leaves it to zlib's stream, which
// says what is wrong as it always does.
bool TXLSZipEntryStream::InflateWhole(void* buffer) {
  const TLocalFile& l = FEntry->FLocalFile;
  // Allocated with new[] so that the bytes are not zeroed before being overwritten, and with at
  // least one byte for an entry whose compressed size is 0.
  std::unique_ptr<uint8_t[]> packed(new uint8_t[std::max<uint32_t>(l.CompressedSize, 1)]);
  if (!ReadAtPos(*FArchive, l.CompressedDataPos, packed.get(), l.CompressedSize)) return false;
  struct TFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
  };
  // One decompressor a thread, kept: making one for each part (its tables
  // cleared each time) had cost a third of inflating them.
  thread_local std::unique_ptr<libdeflate_decompressor, TFree> d(libdeflate_alloc_decompressor());
  size_t out = 0;
  // Given a place to report the length, libdeflate also succeeds when the output is shorter than
  // the buffer, so the length is compared with FSize as well. Output that would be longer fails
  // for lack of space.
  return d && libdeflate_deflate_decompress(d.get(), packed.get(), l.CompressedSize, buffer, static_cast<size_t>(FSize),
                                            &out) == LIBDEFLATE_SUCCESS &&
         out == static_cast<size_t>(FSize);
}

// Returns either the full count, clamped to what is left of the entry, or throws; 0 means the end.
// With FSize 100 and FPos 90, a request for 4096 delivers 10. The budget is charged before any
// inflating, so an entry over the limit costs no work.
int64_t TXLSZipEntryStream::Read(void* buffer, int64_t count) {
  count = std::min(count, FSize - FPos);
  if (count <= 0) return 0;
  FEntry->FParent->ChargeRead(count);
  int64_t n = -1;
  // The shortcut needs an untouched inflater and a request for the entire entry. When it succeeds,
  // FDStream still stands at its start while FPos moves to FSize; later reads then return 0 and a
  // backward seek restarts, so the difference is never seen.
  if (FDStream && FPos == 0 && count == FSize && FDStream->TotalOut() == 0) {
    if (InflateWhole(buffer))
      n = count;
    else
      Restart();  // zlib's stream from the start
  }
  if (n < 0) n = ReadAt(buffer, count);
  if (n < count) throw EQMVError(Format(u"ZIP entry \"%s\" is truncated", {FEntry->GetName()}));
  // libdeflate's CRC-32 (the same sum) takes a tenth of zlib's instructions.
  if (FCrcInOrder) FCrc = libdeflate_crc32(FCrc, buffer, static_cast<size_t>(n));
  FPos += n;
  // The sum is complete only when the last byte has passed in order, so a caller that stops early,
  // or jumps ahead in stored data, gets no CRC check.
  if (FPos == FSize && FCrcInOrder && FCrc != FEntry->FLocalFile.Crc32)
    throw EQMVError(Format(u"CRC error in ZIP entry \"%s\"", {FEntry->GetName()}));
  return n;
}

int64_t TXLSZipEntryStream::Write(const void*, int64_t) { throw EQMVError("Not implemented, write"); }

void TXLSZipEntryStream::SetSize(int64_t) { throw EQMVError("Not implemented, write"); }

// Targets outside the entry are clamped to 0..FSize rather than refused, and the resulting
// position is returned.
int64_t TXLSZipEntryStream::Seek(int64_t offset, TSeekOrigin origin) {
  int64_t target = offset;
  if (origin == TSeekOrigin::soCurrent) target = FPos + offset;
  if (origin == TSeekOrigin::soEnd) target = FSize + offset;
  target = std::clamp<int64_t>(target, 0, FSize);
  if (target == FPos) return FPos;
  if (!FDStream) {
    // Stored data: jump; after a jump ahead the CRC can no longer be followed.
    FPos = target;
    // Back at 0 the sum can start afresh, so checking resumes there; at any other position the
    // bytes before it are missing from the sum.
    FCrcInOrder = FPos == 0;
    FCrc = 0;
    return FPos;
  }
  // Inflating cannot run backwards: going from 1000 to 200 restarts and inflates the first 200
  // bytes again.
  if (target < FPos) Restart();
  // Skipped bytes go through Read so that the CRC stays in order. A seek can therefore raise the
  // truncation, CRC and budget errors. The loop ends because Read delivers all it was asked for or
  // throws.
  char scratch[8192];
  while (FPos < target) Read(scratch, std::min<int64_t>(sizeof scratch, target - FPos));
  return FPos;
}

// ---------------------------------------------------------------------------
// Entries

void TXLSZipFile::OpenRead() { FReader = CreateReadStream(); }

// Each stream has its own position and CRC, so several may be open on one entry; they keep a
// pointer to the entry and share its archive's stream and budget.
std::unique_ptr<TXLSZipEntryStream> TXLSZipFile::CreateReadStream() const {
  return std::make_unique<TXLSZipEntryStream>(*this);
}

// OpenRead must come first; calling it again replaces the reader and so starts over at the
// beginning.
int64_t TXLSZipFile::Read(void* buffer, int64_t count) {
  if (!FReader) throw EQMVError("ZIP file is not open");
  return FReader->Read(buffer, count);
}

int64_t TXLSZipFile::Write(const void*, int64_t) { throw EQMVError("Not implemented, write"); }

void TXLSZipFile::SetSize(int64_t) { throw EQMVError("Not implemented, write"); }

int64_t TXLSZipFile::Seek(int64_t offset, TSeekOrigin origin) {
  if (!FReader) throw EQMVError("ZIP file is not open");
  return FReader->Seek(offset, origin);
}

// The name and its encoding flag come from the local header, not from the central directory, so
// this is also the name that is checked and indexed on opening.
UString TXLSZipFile::GetName() const {
  return ZipDecodeName(FLocalFile.FileName, FLocalFile.GeneralPurposeBitFlag);
}

int64_t TXLSZipFile::GetCentralEntrySize() const {
  const auto& c = FCentralDirectoryFile;
  return kCentralSize + c.FilenameLength + c.ExtraFieldLength + c.FileCommentLength;
}

// Copies in pieces, so memory use does not grow with the entry: 10000 bytes go out as 4095, 4095
// and 1810. A damaged entry throws from Read after earlier pieces have already reached the
// destination.
void TXLSZipFile::_SaveToStream(TStream& stream) {
  OpenRead();
  char buf[4095];
  int64_t left = FLocalFile.UncompressedSize;
  while (left > 0) {
    const int64_t n = Read(buf, std::min<int64_t>(sizeof buf, left));
    if (n <= 0) break;
    stream.WriteBuffer(buf, n);
    left -= n;
  }
  Close();
}

// ---------------------------------------------------------------------------
// Archive: opening and reading the directory

TXLSZipLimits& TXLSZipLimits::Defaults() {
  // One instance serves the whole process, and a change made through the returned reference is
  // seen by every later caller.
  static TXLSZipLimits defaults;
  return defaults;
}

TXLSZipArchive::~TXLSZipArchive() {
  try {
    // In write mode this still writes to the destination, so a stream handed to OpenWrite must be
    // alive until then.
    Close();
  } catch (...) {
    // Nothing can be reported from here; writers call Close themselves.
  }
}

// Leaves the stream, the open mode and the limits alone, which lets ReadDirectory call it after
// they are set. Zeroing FBytesRead gives each opened archive a fresh budget.
void TXLSZipArchive::Reset() {
  FPending.clear();
  FDeflater.reset();
  FItems.clear();
  FIndex.clear();
  FEndOfCentralDir = TEndOfCentralDir{};
  FEndOfCentralDirPos = 0;
  FHasBadEntries = false;
  FLocalHeaderNumFiles = 0;
  FWriteEnd = 0;
  FBytesRead = 0;
}

void TXLSZipArchive::OpenRead(const std::string& utf8Filename) {
  Close();
  FOwnedStream = std::make_unique<TFileStream>(utf8Filename, TFileMode::fmOpenRead);
  FStream = FOwnedStream.get();
  FOpenMode = TXLSZipOpenMode::xzomRead;
  ReadDirectory();
}

void TXLSZipArchive::OpenRead(TStream& stream) {
  Close();
  FStream = &stream;
  FOpenMode = TXLSZipOpenMode::xzomRead;
  ReadDirectory();
}

void TXLSZipArchive::OpenWrite(const std::string& utf8Filename) {
  Close();
  auto file = std::make_unique<TFileStream>(utf8Filename, TFileMode::fmCreate);
  // The file stays in a local variable during this call because the other overload runs Close,
  // which releases FOwnedStream; storing it there first would destroy the file just created.
  OpenWrite(*file);
  FOwnedStream = std::move(file);
}

void TXLSZipArchive::OpenWrite(TStream& stream) {
  Close();
  FStream = &stream;
  FOpenMode = TXLSZipOpenMode::xzomWrite;
  FEndOfCentralDir.Signature = kEndSig;
}

void TXLSZipArchive::Close() {
  if (FStream && FOpenMode == TXLSZipOpenMode::xzomWrite) {
    // Leave write mode first, so that a failure is not repeated by the destructor.
    FOpenMode = TXLSZipOpenMode::xzomClosed;
    try {
      // Pending entries go out before the directory that has to list them. If either step throws,
      // the archive still ends up closed and empty before the error goes on to the caller.
      WritePending();
      WriteCentralDirectory();
    } catch (...) {
      FStream = nullptr;
      FOwnedStream.reset();
      Reset();
      throw;
    }
  }
  FStream = nullptr;
  FOwnedStream.reset();
  FOpenMode = TXLSZipOpenMode::xzomClosed;
  Reset();
}

// Returns an index into the entries, or -1; letter case is ignored because the keys are stored in
// lower case.
int TXLSZipArchive::Find(UStringView filename) const {
  const auto it = FIndex.find(LowerCase(filename));
  return it == FIndex.end() ? -1 : it->second;
}

// Comparing with the remainder avoids a sum that could overflow. A refused charge leaves the total
// unchanged. The entry stream's constructor calls this with a size it already knows will not fit,
// just to raise this error.
void TXLSZipArchive::ChargeRead(int64_t count) {
  if (count > FLimits.MaxTotalSize - FBytesRead)
    throw EQMVError(ekLimit, Format(u"ZIP archive inflates to more than %d MB", {static_cast<int>(FLimits.MaxTotalSize >> 20)}));
  FBytesRead += count;
}

// Entries are held by pointer, so the returned reference stays valid when the list grows.
TXLSZipFile& TXLSZipArchive::NewEntry() {
  FItems.push_back(std::make_unique<TXLSZipFile>(*this));
  return *FItems.back();
}

void TXLSZipArchive::ReadDirectory() {
  Reset();
  const int64_t size = FStream->Size();
  try {
    if (size < 0) throw EQMVError(kNotValid);
    // Only a missing end record leads to the scan; once one is found, a damaged directory is an
    // error and is not worked around.
    if (FindEndOfCentralDir(size))
      ReadCentralDirectory();
    else
      ScanLocalHeaders(size);
    CheckEntries(size);
    // Two entries of one name (letter case aside) are refused: readers differ
    // in which one they take, so such a file could show another program
    // another document than it shows us.
    for (int i = 0; i < Count(); ++i) {
      const UString name = FItems[static_cast<size_t>(i)]->GetName();
      if (!ZipIsSafeName(name)) {
        UString shown;  // a NUL shown as "\0", since the message is a C string too
        for (char16_t c : name) c == u'\0' ? shown += u"\\0" : shown += c;
        throw EQMVError(Format(u"Unsafe file name \"%s\" in ZIP", {shown}));
      }
      if (!FIndex.emplace(LowerCase(name), i).second)
        throw EQMVError(Format(u"Duplicate file \"%s\" in ZIP", {name}));
    }
  } catch (...) {
    Reset();  // no half-read directory stays behind
    throw;
  }
}

// The end record lies within the last 22 + 65535 bytes (the longest comment).
// Searching backwards, the first candidate whose comment ends inside the
// stream and whose directory lies before it is taken.
bool TXLSZipArchive::FindEndOfCentralDir(int64_t size) {
  if (size < kEndSize) return false;
  const int64_t tailLen = std::min(size, kEndSize + kMaxComment);
  const int64_t tailPos = size - tailLen;
  std::string tail;
  if (!ReadAtPos(*FStream, tailPos, nullptr, 0) || !ReadBytes(*FStream, tailLen, tail)) throw EQMVError(kNotValid);
  const auto* t = reinterpret_cast<const uint8_t*>(tail.data());
  for (int64_t i = tailLen - kEndSize; i >= 0; --i) {
    // The single-byte test spares the full comparison at most positions.
    if (t[i] != 0x50 || Get32(t + i) != kEndSig) continue;
    const TEndOfCentralDir e = ParseEnd(t + i);
    const int64_t pos = tailPos + i;
    // In a 1000-byte stream, a candidate at 978 with no comment ends exactly at 1000 and passes;
    // one claiming a 5-byte comment would end at 1005 and is skipped as a chance match. Bytes
    // after the comment are tolerated.
    if (pos + kEndSize + e.CommentLength > size) continue;
    if (static_cast<int64_t>(e.OffsetOfCentralDir) + e.SizeOfCentralDir > pos) continue;
    // The ZIP64 locator is 20 bytes long and sits directly before the end record. Such archives
    // are refused because the 32-bit fields may then hold only placeholders.
    if (i >= 20 && Get32(t + i - 20) == kZip64LocatorSig) throw EQMVError("ZIP64 archives are not supported");
    FEndOfCentralDir = e;
    FEndOfCentralDirPos = static_cast<uint32_t>(pos);
    return true;
  }
  return false;
}

void TXLSZipArchive::ReadCentralDirectory() {
  const TEndOfCentralDir& e = FEndOfCentralDir;
  if (e.NumberOfThisDisk != 0 || e.NumberOfTheDiskWithStartOfCentralDir != 0) throw EQMVError(kNotValid);
  const int64_t n = e.EntriesOnThisDisk;
  // Each record takes at least kCentralSize bytes, so an impossible entry count is refused before
  // the directory is read into memory.
  if (n * kCentralSize > e.SizeOfCentralDir) throw EQMVError(kNotValid);
  std::string dir;
  if (!ReadAtPos(*FStream, e.OffsetOfCentralDir, nullptr, 0) || !ReadBytes(*FStream, e.SizeOfCentralDir, dir))
    throw EQMVError(kNotValid);
  const auto* d = reinterpret_cast<const uint8_t*>(dir.data());
  const int64_t dirLen = static_cast<int64_t>(dir.size());
  int64_t p = 0;
  for (int64_t i = 0; i < n; ++i) {
    if (p + kCentralSize > dirLen) throw EQMVError(kNotValid);
    TCentralDirectoryFile c = ParseCentral(d + p);
    if (c.CentralFileHeaderSignature != kCentralSig) throw EQMVError(kNotValid);
    p += kCentralSize;
    const int64_t var = int64_t(c.FilenameLength) + c.ExtraFieldLength + c.FileCommentLength;
    if (p + var > dirLen) throw EQMVError(kNotValid);
    c.FileName = dir.substr(static_cast<size_t>(p), c.FilenameLength);
    c.ExtraField = dir.substr(static_cast<size_t>(p + c.FilenameLength), c.ExtraFieldLength);
    c.FileComment = dir.substr(static_cast<size_t>(p + c.FilenameLength + c.ExtraFieldLength), c.FileCommentLength);
    p += var;
    TXLSZipFile& f = NewEntry();
    if (!ZipDosDateTimeToDate(c.LastModFileTimeDate, f.FDate)) f.FDate = 0;
    f.FIsEncrypted = (c.GeneralPurposeBitFlag & 1) != 0;
    f.FIsFolder = (c.ExternalFileAttributes & 0x10) != 0;
    f.FCompressionType = PresetOf(c.CompressionMethod, c.GeneralPurposeBitFlag);
    f.FCentralDirectoryFile = std::move(c);
  }
  for (auto& item : FItems) {
    const TCentralDirectoryFile& c = item->FCentralDirectoryFile;
    uint8_t h[kLocalSize];
    const int64_t at = c.RelativeOffsetOfLocalHeader;
    if (!ReadAtPos(*FStream, at, h, kLocalSize) || Get32(h) != kLocalSig) throw EQMVError("Unknown zip file");
    TLocalFile l = ParseLocal(h);
    if (!ReadBytes(*FStream, l.FilenameLength, l.FileName) || !ReadBytes(*FStream, l.ExtraFieldLength, l.ExtraField))
      throw EQMVError("Unknown zip file");
    // The data position is worked out from the local header's own lengths, since its extra field
    // may differ in length from the one in the central directory.
    l.CompressedDataPos = at + kLocalSize + l.FilenameLength + l.ExtraFieldLength;
    // Bit 3 says that the CRC and sizes follow the data, so the local fields may be 0. Without the
    // directory's values such an entry would read as empty.
    if (l.GeneralPurposeBitFlag & 8) {
      l.Crc32 = c.Crc32;
      l.CompressedSize = c.CompressedSize;
      l.UncompressedSize = c.UncompressedSize;
    }
    item->FLocalFile = std::move(l);
  }
}

// Rebuilds the directory by stepping from each entry's data to the next header: a 30-byte header
// at 0 with an 8-byte name, no extra field and 100 packed bytes puts the data at 38 and the next
// header at 138. It stops at the first thing that is not a local header.
void TXLSZipArchive::ScanLocalHeaders(int64_t size) {
  int64_t pos = 0;
  uint8_t h[kLocalSize];
  int64_t dirSize = 0;
  bool started = false;  // the file begins as a ZIP package does
  while (Count() < kMaxEntries && ReadAtPos(*FStream, pos, h, kLocalSize) && Get32(h) == kLocalSig) {
    started = true;
    TLocalFile l = ParseLocal(h);
    if (!ReadBytes(*FStream, l.FilenameLength, l.FileName) || !ReadBytes(*FStream, l.ExtraFieldLength, l.ExtraField))
      break;
    ++FLocalHeaderNumFiles;
    l.CompressedDataPos = pos + kLocalSize + l.FilenameLength + l.ExtraFieldLength;
    // An entry whose data is cut off is dropped and the earlier ones are kept; let through, it
    // would make CheckEntries refuse the whole archive. It has already been counted in
    // FLocalHeaderNumFiles.
    if (l.CompressedDataPos + l.CompressedSize > size) break;
    TCentralDirectoryFile c;
    c.CentralFileHeaderSignature = kCentralSig;
    c.VersionMadeBy = 20;
    c.VersionNeededToExtract = l.VersionNeededToExtract;
    c.GeneralPurposeBitFlag = l.GeneralPurposeBitFlag;
    c.CompressionMethod = l.CompressionMethod;
    c.LastModFileTimeDate = l.LastModFileTimeDate;
    c.Crc32 = l.Crc32;
    c.CompressedSize = l.CompressedSize;
    c.UncompressedSize = l.UncompressedSize;
    c.FilenameLength = l.FilenameLength;
    c.ExtraFieldLength = l.ExtraFieldLength;
    // Local headers carry no attributes, so a trailing slash in the name decides between the
    // folder bit (0x10) and the archive bit (0x20).
    c.ExternalFileAttributes = (!l.FileName.empty() && l.FileName.back() == '/') ? 0x10 : 0x20;
    c.RelativeOffsetOfLocalHeader = static_cast<uint32_t>(pos);
    c.FileName = l.FileName;
    c.ExtraField = l.ExtraField;
    TXLSZipFile& f = NewEntry();
    if (!ZipDosDateTimeToDate(c.LastModFileTimeDate, f.FDate)) f.FDate = 0;
    f.FIsEncrypted = (c.GeneralPurposeBitFlag & 1) != 0;
    f.FIsFolder = (c.ExternalFileAttributes & 0x10) != 0;
    f.FCompressionType = PresetOf(c.CompressionMethod, c.GeneralPurposeBitFlag);
    dirSize += f.GetCentralEntrySize();
    const bool deferred = (l.GeneralPurposeBitFlag & 8) != 0;
    pos = l.CompressedDataPos + l.CompressedSize;
    f.FCentralDirectoryFile = std::move(c);
    f.FLocalFile = std::move(l);
    // Sizes deferred to a data descriptor are unknown here, so the end of the data is too.
    if (deferred) break;
  }
  FEndOfCentralDir = TEndOfCentralDir{};
  FEndOfCentralDir.Signature = kEndSig;
  FEndOfCentralDir.EntriesOnThisDisk = static_cast<uint16_t>(Count());
  FEndOfCentralDir.TotalEntries = static_cast<uint16_t>(Count());
  FEndOfCentralDir.SizeOfCentralDir = static_cast<uint32_t>(std::min(dirSize, kMax32));
  FEndOfCentralDir.OffsetOfCentralDir = static_cast<uint32_t>(std::min(pos, kMax32));
  // Set when at least one local header was found; a stream that does not start with one gives an
  // empty archive with this flag false.
  FHasBadEntries = started;
}

// Every entry's data must lie inside the stream, and no two entries may share
// bytes: a directory that points several entries at the same data makes a
// small file inflate to any size.
void TXLSZipArchive::CheckEntries(int64_t size) {
  std::vector<std::pair<int64_t, int64_t>> ranges;
  ranges.reserve(FItems.size());
  for (const auto& item : FItems) {
    const TLocalFile& l = item->FLocalFile;
    const int64_t end = l.CompressedDataPos + l.CompressedSize;
    if (end > size) throw EQMVError(kNotValid);
    ranges.emplace_back(item->FCentralDirectoryFile.RelativeOffsetOfLocalHeader, end);
  }
  // Once sorted by start, comparing neighbours is enough. Ranges 0-138 and 138-300 only touch and
  // pass; 0-138 and 100-200 are refused.
  std::sort(ranges.begin(), ranges.end());
  for (size_t i = 1; i < ranges.size(); ++i)
    if (ranges[i].first < ranges[i - 1].second) throw EQMVError(kNotValid);
}

bool ZipIsSafeName(UStringView name) {
  if (name.empty()) return true;
  if (name.front() == u'/' || name.find(u'\\') != UStringView::npos) return false;
  // A NUL would cut the name short wherever it is used as a C string.
  if (name.find(u'\0') != UStringView::npos) return false;
  if (name.size() >= 2 && name[1] == u':') return false;  // a drive letter
  size_t start = 0;
  // Only a segment that is exactly ".." is refused: "a/../b" fails while "a..b" passes. With <= a
  // name ending in a slash gets one last empty segment, after which start passes the size and the
  // loop ends.
  while (start <= name.size()) {
    size_t end = name.find(u'/', start);
    if (end == UStringView::npos) end = name.size();
    if (name.substr(start, end - start) == u"..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace qmv
