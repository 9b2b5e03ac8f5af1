#pragma once
// The ZIP archive's on-disk records as bytes, and what reading and writing
// them share (inside the package library only).

#include <cstdint>
#include <string>

#include "package/XLSZipArchive.h"

namespace qmv::zip {

constexpr uint32_t kLocalSig = 0x04034B50;
constexpr uint32_t kCentralSig = 0x02014B50;
constexpr uint32_t kEndSig = 0x06054B50;
constexpr uint32_t kZip64LocatorSig = 0x07064B50;
constexpr int64_t kLocalSize = 30;
constexpr int64_t kCentralSize = 46;
constexpr int64_t kEndSize = 22;
constexpr int64_t kMaxComment = 65535;
constexpr int kMaxEntries = 65535;
constexpr int64_t kMax32 = 0xFFFFFFFFLL;

extern const char* const kNotValid;

uint16_t Get16(const uint8_t* p);
uint32_t Get32(const uint8_t* p);
// Reads exactly Count bytes at Pos; false when the stream is shorter.
bool ReadAtPos(TStream& s, int64_t pos, void* buf, int64_t count);
bool ReadBytes(TStream& s, int64_t count, std::string& out);
// The fixed parts of the records, packed little-endian as on disk.
TLocalFile ParseLocal(const uint8_t* p);
TCentralDirectoryFile ParseCentral(const uint8_t* p);
TEndOfCentralDir ParseEnd(const uint8_t* p);
std::string FormatLocal(const TLocalFile& l);
std::string FormatCentral(const TCentralDirectoryFile& c);
std::string FormatEnd(const TEndOfCentralDir& e);
// Days from 1899-12-30 to the given civil date (proleptic Gregorian).
int64_t DaysFromEpoch(int y, int m, int d);
// Now, local time, in the MS-DOS form (time in the low word).
uint32_t CurrentDosDateTime();
TZipCompressionType PresetOf(uint16_t method, uint16_t flags);
// The entry's name bytes: ASCII as it is, anything else as UTF-8 (with bit 11).
std::string EncodeName(UStringView name, uint16_t& flags);

}  // namespace qmv::zip
