#pragma once
// The streams of a Word 97-2003 document: "WordDocument", the table stream
// ("0Table" or "1Table") and "Data", each as a cursor with typed
// little-endian reads. A read past the end of a stream raises
// "Unexpected end of stream NAME" instead of returning short: every offset
// in a Word file comes from the file itself.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/io/QMVCompoundFile.h"
#include "platform/text/QMVString.h"

namespace qmv {

class TQmMSWordStream {
 public:
  TQmMSWordStream(UString AName, std::string ABytes) : FName(std::move(AName)), FBytes(std::move(ABytes)) {}

  // Origin 0 from the start, 1 from the position, 2 from the end; a
  // position outside the stream raises.
  void Seek(int64_t AOffset, int AOrigin = 0);
  uint32_t Pos() const { return static_cast<uint32_t>(FPos); }
  uint32_t Size() const { return static_cast<uint32_t>(FBytes.size()); }
  // True when ACount bytes lie at AOffset.
  bool Fits(uint64_t AOffset, uint64_t ACount) const { return AOffset <= FBytes.size() && ACount <= FBytes.size() - AOffset; }
  void Read(void* ABuffer, uint32_t ACount);
  uint8_t ReadByte();
  uint16_t ReadWord();
  uint32_t ReadLw();
  // One character: a byte through Windows-1252 when ACompressed, else a UTF-16 code unit.
  char16_t ReadChar(bool ACompressed);
  // ALength characters, as ReadChar.
  UString ReadStr(bool ACompressed, uint32_t ALength);
  // ACount bytes at AOffset, checked.
  std::string Bytes(uint32_t AOffset, uint32_t ACount) const;
  const std::string& All() const { return FBytes; }
  const UString& Name() const { return FName; }

 private:
  [[noreturn]] void Short() const;
  UString FName;
  std::string FBytes;
  size_t FPos = 0;
};

class TQmMSWordStreams {
 public:
  // "Filename is missing" for an empty name; "Can not open file: NAME"
  // when the file is not a compound file.
  void OpenRead(const UString& AFileName);
  // The same for bytes already in memory (AName only for messages).
  void OpenBytes(std::string ABytes, const UString& AName);
  // "1Table" when ATable1, else "0Table".
  void OpenTable(bool ATable1);
  void Close();

  TQmMSWordStream* Doc() const { return FDocStream.get(); }
  TQmMSWordStream* Tbl() const { return FTblStream.get(); }
  // Null when the file has no "Data" stream.
  TQmMSWordStream* Data() const { return FDataStream.get(); }
  const TQMVCompoundFile* Storage() const { return FStorage.get(); }

 private:
  std::unique_ptr<TQMVCompoundFile> FStorage;
  std::unique_ptr<TQmMSWordStream> FDocStream, FTblStream, FDataStream;
};

}  // namespace qmv
