#include "formats/doc/QMVMSWordStreams.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/text/QMVCodePage1252.h"
#include "platform/QMVError.h"

namespace qmv {

void TQmMSWordStream::Short() const { throw EQMVError(u"Unexpected end of stream " + FName); }

void TQmMSWordStream::Seek(int64_t AOffset, int AOrigin) {
  const int64_t Base = AOrigin == 0 ? 0 : AOrigin == 1 ? static_cast<int64_t>(FPos) : static_cast<int64_t>(FBytes.size());
  const int64_t To = Base + AOffset;
  if (To < 0 || To > static_cast<int64_t>(FBytes.size())) Short();
  FPos = static_cast<size_t>(To);
}

void TQmMSWordStream::Read(void* ABuffer, uint32_t ACount) {
  if (!Fits(FPos, ACount)) Short();
  if (ACount) std::memcpy(ABuffer, FBytes.data() + FPos, ACount);
  FPos += ACount;
}

uint8_t TQmMSWordStream::ReadByte() {
  uint8_t B;
  Read(&B, 1);
  return B;
}

uint16_t TQmMSWordStream::ReadWord() {
  uint8_t B[2];
  Read(B, 2);
  return static_cast<uint16_t>(B[0] | B[1] << 8);
}

uint32_t TQmMSWordStream::ReadLw() {
  uint8_t B[4];
  Read(B, 4);
  return static_cast<uint32_t>(B[0]) | static_cast<uint32_t>(B[1]) << 8 | static_cast<uint32_t>(B[2]) << 16 |
         static_cast<uint32_t>(B[3]) << 24;
}

char16_t TQmMSWordStream::ReadChar(bool ACompressed) {
  if (ACompressed) {
    const char B = static_cast<char>(ReadByte());
    return FromCp1252(std::string_view(&B, 1))[0];
  }
  return static_cast<char16_t>(ReadWord());
}

UString TQmMSWordStream::ReadStr(bool ACompressed, uint32_t ALength) {
  const uint64_t Bytes = ACompressed ? ALength : uint64_t{ALength} * 2;
  if (!Fits(FPos, Bytes)) Short();
  UString Out;
  if (ACompressed) {
    Out = FromCp1252(std::string_view(FBytes.data() + FPos, ALength));
  } else {
    Out.resize(ALength);
    for (uint32_t I = 0; I < ALength; ++I)
      Out[I] = static_cast<char16_t>(static_cast<uint8_t>(FBytes[FPos + 2 * I]) |
                                     static_cast<uint8_t>(FBytes[FPos + 2 * I + 1]) << 8);
  }
  FPos += static_cast<size_t>(Bytes);
  return Out;
}

std::string TQmMSWordStream::Bytes(uint32_t AOffset, uint32_t ACount) const {
  if (!Fits(AOffset, ACount)) Short();
  return FBytes.substr(AOffset, ACount);
}

void TQmMSWordStreams::OpenRead(const UString& AFileName) {
  if (AFileName.empty()) throw EQMVError(u"Filename is missing");
  std::ifstream F(ToUtf8(AFileName), std::ios::binary);
  if (!F) throw EQMVError(u"Can not open file: " + AFileName);
  F.seekg(0, std::ios::end);
  const std::streamoff N = F.tellg();
  if (N < 0 || N > QMVCompoundMaxBytes) throw EQMVError(u"Can not open file: " + AFileName);
  F.seekg(0);
  std::string Bytes(static_cast<size_t>(N), '\0');
  F.read(Bytes.data(), N);
  if (F.gcount() != N) throw EQMVError(u"Can not open file: " + AFileName);
  OpenBytes(std::move(Bytes), AFileName);
}

void TQmMSWordStreams::OpenBytes(std::string ABytes, const UString& AName) {
  Close();
  if (!TQMVCompoundFile::IsCompoundFile(ABytes)) throw EQMVError(u"Can not open file: " + AName);
  FStorage = std::make_unique<TQMVCompoundFile>(std::move(ABytes));
  FDocStream = std::make_unique<TQmMSWordStream>(u"WordDocument", FStorage->ReadStream(u"WordDocument"));
  if (FStorage->HasStream(u"Data"))
    FDataStream = std::make_unique<TQmMSWordStream>(u"Data", FStorage->ReadStream(u"Data"));
}

void TQmMSWordStreams::OpenTable(bool ATable1) {
  const UString Name = ATable1 ? u"1Table" : u"0Table";
  FTblStream = std::make_unique<TQmMSWordStream>(Name, FStorage->ReadStream(Name));
}

void TQmMSWordStreams::Close() {
  FDocStream.reset();
  FTblStream.reset();
  FDataStream.reset();
  FStorage.reset();
}

}  // namespace qmv
