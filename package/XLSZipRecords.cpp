/*
 * Turns the fixed-size parts of ZIP records into structs and back one byte at a time, so host byte
 * order and struct padding play no part. The Parse functions read at fixed offsets from a buffer
 * the caller has filled, and the Format functions append the matching fields in the same order.
 * Names, extra fields and comments have variable length, so only their lengths appear here. The
 * remaining helpers serve entry metadata: dates, compression presets and name bytes.
 */
#include "package/XLSZipRecords.h"

#include <algorithm>
#include <ctime>

namespace qmv::zip {

const char* const kNotValid = "File is not a valid ZIP file";

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened before its shift, because p[3] << 24 as an int would overflow from 0x80 up.
// The bytes 50 4B 03 04 give 0x04034B50.
uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
void Put16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Fails when the seek lands elsewhere or one Read returns fewer bytes than asked. A count of 0
// still seeks but leaves buf untouched.
bool ReadAtPos(TStream& s, int64_t pos, void* buf, int64_t count) {
  if (s.Seek(pos, TSeekOrigin::soBeginning) != pos) return false;
  return count == 0 || s.Read(buf, count) == count;
}

// Count must not be negative, since it becomes a size_t. After a failure, out still has count
// bytes, with zeros where nothing was read.
bool ReadBytes(TStream& s, int64_t count, std::string& out) {
  out.assign(static_cast<size_t>(count), '\0');
  return count == 0 || s.Read(out.data(), count) == count;
}

// Needs kLocalSize (30) readable bytes. The signature is copied, not checked.
TLocalFile ParseLocal(const uint8_t* p) {
  TLocalFile l;
  l.Signature = Get32(p);
  l.VersionNeededToExtract = Get16(p + 4);
  l.GeneralPurposeBitFlag = Get16(p + 6);
  l.CompressionMethod = Get16(p + 8);
  // Time and date are two 16-bit fields read as one, which puts the date in the high word, as in
  // CurrentDosDateTime.
  l.LastModFileTimeDate = Get32(p + 10);
  l.Crc32 = Get32(p + 14);
  l.CompressedSize = Get32(p + 18);
  l.UncompressedSize = Get32(p + 22);
  l.FilenameLength = Get16(p + 26);
  l.ExtraFieldLength = Get16(p + 28);
  return l;
}

// Needs kCentralSize (46) bytes. VersionMadeBy comes first here, so the fields shared with the
// local header sit two bytes later.
TCentralDirectoryFile ParseCentral(const uint8_t* p) {
  TCentralDirectoryFile c;
  c.CentralFileHeaderSignature = Get32(p);
  c.VersionMadeBy = Get16(p + 4);
  c.VersionNeededToExtract = Get16(p + 6);
  c.GeneralPurposeBitFlag = Get16(p + 8);
  c.CompressionMethod = Get16(p + 10);
  c.LastModFileTimeDate = Get32(p + 12);
  c.Crc32 = Get32(p + 16);
  c.CompressedSize = Get32(p + 20);
  c.UncompressedSize = Get32(p + 24);
  c.FilenameLength = Get16(p + 28);
  c.ExtraFieldLength = Get16(p + 30);
  c.FileCommentLength = Get16(p + 32);
  c.DiskNumberStart = Get16(p + 34);
  c.InternalFileAttributes = Get16(p + 36);
  c.ExternalFileAttributes = Get32(p + 38);
  c.RelativeOffsetOfLocalHeader = Get32(p + 42);
  return c;
}

TEndOfCentralDir ParseEnd(const uint8_t* p) {
  TEndOfCentralDir e;
  e.Signature = Get32(p);
  e.NumberOfThisDisk = Get16(p + 4);
  e.NumberOfTheDiskWithStartOfCentralDir = Get16(p + 6);
  e.EntriesOnThisDisk = Get16(p + 8);
  e.TotalEntries = Get16(p + 10);
  e.SizeOfCentralDir = Get32(p + 12);
  e.OffsetOfCentralDir = Get32(p + 16);
  e.CommentLength = Get16(p + 20);
  return e;
}

std::string FormatLocal(const TLocalFile& l) {
  std::string o;
  Put32(o, l.Signature);
  Put16(o, l.VersionNeededToExtract);
  Put16(o, l.GeneralPurposeBitFlag);
  Put16(o, l.CompressionMethod);
  Put32(o, l.LastModFileTimeDate);
  Put32(o, l.Crc32);
  Put32(o, l.CompressedSize);
  Put32(o, l.UncompressedSize);
  Put16(o, l.FilenameLength);
  Put16(o, l.ExtraFieldLength);
  return o;
}

std::string FormatCentral(const TCentralDirectoryFile& c) {
  std::string o;
  Put32(o, c.CentralFileHeaderSignature);
  Put16(o, c.VersionMadeBy);
  Put16(o, c.VersionNeededToExtract);
  Put16(o, c.GeneralPurposeBitFlag);
  Put16(o, c.CompressionMethod);
  Put32(o, c.LastModFileTimeDate);
  Put32(o, c.Crc32);
  Put32(o, c.CompressedSize);
  Put32(o, c.UncompressedSize);
  Put16(o, c.FilenameLength);
  Put16(o, c.ExtraFieldLength);
  Put16(o, c.FileCommentLength);
  Put16(o, c.DiskNumberStart);
  Put16(o, c.InternalFileAttributes);
  Put32(o, c.ExternalFileAttributes);
  Put32(o, c.RelativeOffsetOfLocalHeader);
  return o;
}

std::string FormatEnd(const TEndOfCentralDir& e) {
  std::string o;
  Put32(o, e.Signature);
  Put16(o, e.NumberOfThisDisk);
  Put16(o, e.NumberOfTheDiskWithStartOfCentralDir);
  Put16(o, e.EntriesOnThisDisk);
  Put16(o, e.TotalEntries);
  Put32(o, e.SizeOfCentralDir);
  Put32(o, e.OffsetOfCentralDir);
  Put16(o, e.CommentLength);
  return o;
}

// Counts years from March, so a leap day ends its year and January and February belong to the year
// before. 1970-01-01 becomes year 1969, era 4, doe 135080, which gives 0 before the last addition
// and 25569 after it.
int64_t DaysFromEpoch(int y, int m, int d) {
  y -= m <= 2;
  // Division truncates towards zero, so negative years are shifted to round down.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 + 25569;  // 25569: 1899-12-30 to 1970-01-01
}

uint32_t CurrentDosDateTime() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  // The year field has seven bits, so it spans 1980 to 2107.
  const int year = std::clamp(t.tm_year + 1900, 1980, 2107);
  const uint32_t date = static_cast<uint32_t>(((year - 1980) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
  // Seconds have five bits and are stored halved: 59 becomes 29 and reads back as 58.
  const uint32_t time = static_cast<uint32_t>((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
  return (date << 16) | time;
}

TZipCompressionType PresetOf(uint16_t method, uint16_t flags) {
  if (method != 8 && method != 9) return TZipCompressionType::ctUnknown;
  static const TZipCompressionType kPresets[4] = {TZipCompressionType::ctNormal, TZipCompressionType::ctMaximum,
                                                  TZipCompressionType::ctFast, TZipCompressionType::ctSuperFast};
  // Bits 1 and 2 pick the preset: flags 0x0004 give index 2, ctFast.
  return kPresets[(flags >> 1) & 3];
}

// One character above 127 turns the whole name into UTF-8. Flags is overwritten, so other bits
// must be added afterwards.
std::string EncodeName(UStringView name, uint16_t& flags) {
  flags = 0;
  for (char16_t c : name) {
    if (c > 127) {
      flags = 0x0800;
      return ToUtf8(name);
    }
  }
  return ToLatin1(name);
}

}  // namespace qmv::zip
