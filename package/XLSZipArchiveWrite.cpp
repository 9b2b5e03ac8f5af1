#include "package/XLSZipArchive.h"

#include <algorithm>

#include "package/XLSZipRecords.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

using namespace zip;

namespace {

// The largest entry deflated whole in memory (AddEntry).
constexpr int64_t kWholeEntry = 64LL << 20;

}  // namespace

void TXLSZipArchive::AddStream(UStringView filename, TStream& stream) {
  UString name(filename);
  const size_t cut = name.find_last_of(u"\\:");
  if (cut != UString::npos) name.erase(0, cut + 1);
  std::replace(name.begin(), name.end(), u'\\', u'/');
  if (const size_t p = name.find(u":/"); p != UString::npos) name.erase(0, p + 2);
  if (const size_t p = name.find(u"//"); p != UString::npos) {
    name.erase(0, p + 2);
    for (int i = 0; i < 2; ++i) {
      const size_t q = name.find(u'/');
      if (q != UString::npos) name.erase(0, q + 1);
    }
  }
  AddEntry(name, stream);
}

// The checks every added entry passes, and its local header before the
// data is known (CRC-32 and compressed size 0).
TLocalFile TXLSZipArchive::NewLocal(UStringView name, int64_t size) const {
  if (FOpenMode != TXLSZipOpenMode::xzomWrite || !FStream) throw EQMVError("ZIP file is not open");
  if (Find(name) >= 0) throw EQMVError(Format(u"Duplicate file \"%s\" in Zip", {name}));
  if (Count() >= kMaxEntries) throw EQMVError("Too many files in Zip");
  uint16_t flags = 0;
  std::string bytes = EncodeName(name, flags);
  if (bytes.size() > 65535) throw EQMVError("File name too long for Zip");
  if (size > kMax32) throw EQMVError("Zip file too large");
  TLocalFile l;
  l.Signature = kLocalSig;
  l.VersionNeededToExtract = 20;
  l.GeneralPurposeBitFlag = flags;
  l.CompressionMethod = size > 0 ? 8 : 0;
  l.LastModFileTimeDate = CurrentDosDateTime();
  l.UncompressedSize = static_cast<uint32_t>(size);
  l.FilenameLength = static_cast<uint16_t>(bytes.size());
  l.FileName = std::move(bytes);
  return l;
}

// Lists the entry whose local header L is complete and whose data ends at END.
void TXLSZipArchive::BookEntry(UStringView name, TLocalFile l, int64_t offset, int64_t end) {
  if (end > kMax32) throw EQMVError("Zip file too large");
  TXLSZipFile& f = NewEntry();
  FillEntry(f, std::move(l), offset);
  FIndex.emplace(LowerCase(name), Count() - 1);
  Booked(end);
}

void TXLSZipArchive::FillEntry(TXLSZipFile& f, TLocalFile l, int64_t offset) {
  TCentralDirectoryFile& c = f.FCentralDirectoryFile;
  c.CentralFileHeaderSignature = kCentralSig;
  c.VersionMadeBy = 20;
  c.VersionNeededToExtract = 20;
  c.GeneralPurposeBitFlag = l.GeneralPurposeBitFlag;
  c.CompressionMethod = l.CompressionMethod;
  c.LastModFileTimeDate = l.LastModFileTimeDate;
  c.Crc32 = l.Crc32;
  c.CompressedSize = l.CompressedSize;
  c.UncompressedSize = l.UncompressedSize;
  c.FilenameLength = l.FilenameLength;
  c.ExternalFileAttributes = 0x20;
  c.RelativeOffsetOfLocalHeader = static_cast<uint32_t>(offset);
  c.FileName = l.FileName;
  ZipDosDateTimeToDate(l.LastModFileTimeDate, f.FDate);
  f.FCompressionType = l.CompressionMethod == 8 ? TZipCompressionType::ctNormal : TZipCompressionType::ctUnknown;
  f.FLocalFile = std::move(l);
}

void TXLSZipArchive::Booked(int64_t end) {
  FWriteEnd = end;
  FEndOfCentralDir.OffsetOfCentralDir = static_cast<uint32_t>(end);
  FEndOfCentralDirPos = static_cast<uint32_t>(end);
  FEndOfCentralDir.SizeOfCentralDir = 0;
  FEndOfCentralDir.EntriesOnThisDisk = static_cast<uint16_t>(Count());
  FEndOfCentralDir.TotalEntries = static_cast<uint16_t>(Count());
}

// Whether a queued entry's data is still being written (its stream lives):
// waiting for it could wait for ever, as its writer may be our own caller.
bool TXLSZipArchive::WaitsOnAStream() const {
  for (const TPending& p : FPending)
    if (!FDeflater->Completed(*p.Job)) return true;
  return false;
}

// The stream copied into a queued entry piece by piece, for when the entries
// ahead cannot be waited for.
void TXLSZipArchive::QueueCopy(UStringView name, TStream& stream) {
  stream.SetPosition(0);
  std::unique_ptr<TStream> entry = QueueStream(name);
  std::string block(1 << 20, '\0');
  int64_t total = 0;
  for (int64_t n; (n = stream.Read(block.data(), static_cast<int64_t>(block.size()))) > 0;) {
    total += n;
    if (total > kMax32) throw EQMVError("Zip file too large");
    entry->WriteBuffer(block.data(), n);
  }
}

void TXLSZipArchive::AddEntry(UStringView name, TStream& stream) {
  if (WaitsOnAStream()) {
    QueueCopy(name, stream);
    return;
  }
  // Entries queued before go first.
  WritePending();
  stream.SetPosition(0);
  const int64_t size = stream.Size();
  TLocalFile l = NewLocal(name, size);
  const int64_t offset = FWriteEnd;
  l.CompressedDataPos = offset + kLocalSize + l.FilenameLength;

  FStream->SetPosition(offset);
  FStream->WriteBuffer(FormatLocal(l).data(), kLocalSize);
  FStream->WriteBuffer(l.FileName.data(), static_cast<int64_t>(l.FileName.size()));
  int64_t end = l.CompressedDataPos;
  // An entry that fits in memory is read whole and deflated at once by
  // libdeflate (zlib's stream at the same level took twice as long, a fifth
  // of writing a DOCX); a larger one, or a source holding more than its size
  // said, streams through zlib.
  if (size > 0) {
    std::string whole;
    // A part written to memory is taken where it is, others are read.
    std::string_view bytes;
    if (size <= kWholeEntry) {
      if (auto* m = dynamic_cast<TMemoryStream*>(&stream)) bytes = m->Bytes();
      else if (ReadWhole(stream, size, whole)) bytes = whole;
    }
    if (static_cast<int64_t>(bytes.size()) == size) {
      uint32_t crc = 0;
      const std::vector<uint8_t> out = CompressRawBuf(bytes.data(), bytes.size(), 6, crc);
      std::string().swap(whole);
      FStream->WriteBuffer(out.data(), static_cast<int64_t>(out.size()));
      l.Crc32 = crc;
    } else {
      std::string().swap(whole);
      stream.SetPosition(0);
      TCompressionStream z(TCompressionLevel::clDefault, *FStream, true);
      z.WriteStream(stream);
      z.Finish();
      // The source's own count of its bytes is not trusted over what was read.
      if (z.UncompressedSize() > kMax32) throw EQMVError("Zip file too large");
      l.UncompressedSize = static_cast<uint32_t>(z.UncompressedSize());
      l.Crc32 = z.CRC32();
    }
    end = FStream->Position();
    if (end - l.CompressedDataPos > kMax32) throw EQMVError("Zip file too large");
    l.CompressedSize = static_cast<uint32_t>(end - l.CompressedDataPos);
    FStream->SetPosition(offset);
    FStream->WriteBuffer(FormatLocal(l).data(), kLocalSize);
    FStream->SetPosition(end);
  }
  BookEntry(name, std::move(l), offset, end);
}

bool TXLSZipArchive::ReadWhole(TStream& stream, int64_t size, std::string& out) {
  out.resize(static_cast<size_t>(size));
  int64_t got = 0;
  for (int64_t n; got < size && (n = stream.Read(out.data() + got, size - got)) > 0;) got += n;
  char more;
  return got == size && stream.Read(&more, 1) <= 0;
}

TZipDeflater& TXLSZipArchive::Queue(UStringView name) {
  TLocalFile l = NewLocal(name, 0);
  if (!FDeflater) FDeflater = std::make_shared<TZipDeflater>(TZipDeflater::DefaultThreads());
  // Listed now, so that names and counts are known; offsets, sizes and
  // CRC-32 are filled in as it is written.
  TXLSZipFile& f = NewEntry();
  f.FLocalFile = std::move(l);
  FIndex.emplace(LowerCase(name), Count() - 1);
  FPending.push_back({Count() - 1, nullptr});
  return *FDeflater;
}

void TXLSZipArchive::QueueEntry(UStringView name, std::string data) {
  if (static_cast<int64_t>(data.size()) > kMax32) throw EQMVError("Zip file too large");
  TZipDeflater& d = Queue(name);
  FPending.back().Job = d.Deflate(std::move(data));
}

std::unique_ptr<TStream> TXLSZipArchive::QueueStream(UStringView name) {
  TZipDeflater& d = Queue(name);
  FPending.back().Job = d.Begin();
  return std::make_unique<TZipDeflatingStream>(FDeflater, FPending.back().Job);
}

void TXLSZipArchive::QueueEntry(UStringView name, TStream& stream) {
  stream.SetPosition(0);
  const int64_t size = stream.Size();
  std::string data;
  if (size > 0 && size <= kWholeEntry) {
    if (auto* m = dynamic_cast<TMemoryStream*>(&stream)) {
      data = m->Bytes();
    } else if (!ReadWhole(stream, size, data)) {
      // A source holding other than its size said streams in turn.
      stream.SetPosition(0);
      AddEntry(name, stream);
      return;
    }
  } else if (size > 0) {
    AddEntry(name, stream);
    return;
  }
  QueueEntry(name, std::move(data));
}

void TXLSZipArchive::WritePending() {
  while (!FPending.empty()) {
    TPending& p = FPending.front();
    FDeflater->Wait(*p.Job);
    TXLSZipFile& f = *FItems.at(static_cast<size_t>(p.Index));
    TLocalFile l = std::move(f.FLocalFile);
    const int64_t offset = FWriteEnd;
    l.CompressedDataPos = offset + kLocalSize + l.FilenameLength;
    const uint64_t packed = p.Job->CompressedSize();
    if (packed > static_cast<uint64_t>(kMax32) || p.Job->Size() > static_cast<uint64_t>(kMax32))
      throw EQMVError("Zip file too large");
    l.UncompressedSize = static_cast<uint32_t>(p.Job->Size());
    l.CompressionMethod = l.UncompressedSize > 0 ? 8 : 0;
    l.Crc32 = p.Job->Crc32();
    l.CompressedSize = static_cast<uint32_t>(packed);
    const int64_t end = l.CompressedDataPos + static_cast<int64_t>(packed);
    if (end > kMax32) throw EQMVError("Zip file too large");
    FStream->SetPosition(offset);
    FStream->WriteBuffer(FormatLocal(l).data(), kLocalSize);
    FStream->WriteBuffer(l.FileName.data(), static_cast<int64_t>(l.FileName.size()));
    for (size_t i = 0; i < p.Job->PieceCount(); ++i)
      FStream->WriteBuffer(p.Job->PieceOutput(i).data(), static_cast<int64_t>(p.Job->PieceOutput(i).size()));
    FillEntry(f, std::move(l), offset);
    Booked(end);
    FPending.pop_front();
  }
}

void TXLSZipArchive::WriteCentralDirectory() {
  std::string dir;
  for (const auto& item : FItems) {
    dir += FormatCentral(item->FCentralDirectoryFile);
    dir += item->FCentralDirectoryFile.FileName;
  }
  const int64_t end = FWriteEnd + static_cast<int64_t>(dir.size());
  if (end > kMax32) throw EQMVError("Zip file too large");
  FEndOfCentralDir.OffsetOfCentralDir = static_cast<uint32_t>(FWriteEnd);
  FEndOfCentralDir.SizeOfCentralDir = static_cast<uint32_t>(dir.size());
  FEndOfCentralDirPos = static_cast<uint32_t>(end);
  dir += FormatEnd(FEndOfCentralDir);
  FStream->SetPosition(FWriteEnd);
  FStream->WriteBuffer(dir.data(), static_cast<int64_t>(dir.size()));
  // Whatever the stream held beyond the archive is no part of it.
  const int64_t total = FWriteEnd + static_cast<int64_t>(dir.size());
  if (FStream->Size() > total) FStream->SetSize(total);
}

}  // namespace qmv
