#pragma once
// Compound files (OLE structured storage): the container of Word 97-2003
// documents and of password-protected OOXML packages. Our own bounded reader
// and a small writer; the system only ever needs the named streams of the
// root storage.
//
// The reader takes files from strangers: every sector number, chain, count
// and size is checked against the file before it is used, chains that loop
// or run past the file are refused, and a damaged file raises EQMVError with
// "Compound file is damaged: " and the reason.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/QMVString.h"

namespace qmv {

// Largest compound file the reader takes (the whole file is held in memory).
inline constexpr int64_t QMVCompoundMaxBytes = int64_t{1} << 31;

// One stream or storage of the directory.
struct TQMVCompoundEntry {
  UString Name;
  uint8_t Type = 0;  // 1 storage, 2 stream, 5 root
  uint32_t Left = 0xFFFFFFFF, Right = 0xFFFFFFFF, Child = 0xFFFFFFFF;
  uint32_t Start = 0;
  uint64_t Size = 0;
};

class TQMVCompoundFile {
 public:
  // Parses header, DIFAT, FAT, directory and mini FAT of ABytes.
  explicit TQMVCompoundFile(std::string ABytes);

  // True when ABytes begins with the compound-file signature.
  static bool IsCompoundFile(std::string_view ABytes);

  // Names of the streams directly under the root storage.
  std::vector<UString> StreamNames() const;
  // Compared as the format does: case-insensitively.
  bool HasStream(UStringView AName) const;
  // The bytes of a stream of the root storage; raises EQMVError
  // ("Stream not found: NAME") when it is absent.
  std::string ReadStream(UStringView AName) const;

  int SectorSize() const { return static_cast<int>(FSectorSize); }

 private:
  int32_t FindStream(UStringView AName) const;
  std::vector<uint32_t> Chain(uint32_t AStart, const std::vector<uint32_t>& AFat, uint64_t ALimit) const;
  const char* Sector(uint32_t ASid) const;
  std::string ReadChain(uint32_t AStart, uint64_t ASize) const;
  std::string ReadMiniChain(uint32_t AStart, uint64_t ASize) const;

  std::string FBytes;
  uint32_t FSectorSize = 512;
  uint32_t FSectorCount = 0;
  uint32_t FMiniCutoff = 4096;
  std::vector<uint32_t> FFat;
  std::vector<uint32_t> FMiniFat;
  std::vector<TQMVCompoundEntry> FEntries;
  std::string FMiniStream;
};

// Writes a version-3 compound file (512-byte sectors) whose root storage
// holds the given streams; streams below 4096 bytes go to the mini stream,
// as readers expect.
class TQMVCompoundWriter {
 public:
  void AddStream(const UString& AName, std::string AData);
  std::string Save() const;

 private:
  struct TItem {
    UString Name;
    std::string Data;
  };
  std::vector<TItem> FItems;
};

}  // namespace qmv
