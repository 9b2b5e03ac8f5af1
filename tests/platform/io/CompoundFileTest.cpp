// Compound files: what the writer makes the reader gives back (mini stream,
// regular sectors, DIFAT), and damaged files are refused with a reason.
#include <gtest/gtest.h>

#include <string>

#include "platform/io/QMVCompoundFile.h"
#include "platform/QMVError.h"

namespace {

using namespace qmv;

std::string Pattern(size_t N, int Seed) {
  std::string S(N, '\0');
  for (size_t I = 0; I < N; ++I) S[I] = static_cast<char>((I * 131 + static_cast<size_t>(Seed) * 7) & 0xFF);
  return S;
}

void Put32(std::string& S, size_t At, uint32_t V) {
  for (int I = 0; I < 4; ++I) S[At + static_cast<size_t>(I)] = static_cast<char>((V >> (8 * I)) & 0xFF);
}

std::string Message(const std::string& ABytes) {
  try {
    TQMVCompoundFile F(ABytes);
    for (const UString& N : F.StreamNames()) F.ReadStream(N);
  } catch (const EQMVError& E) {
    return E.what();
  }
  return "";
}

TEST(CompoundFile, WrittenStreamsReadBack) {
  // Sizes around the mini-stream cutoff and the sector size; 8 MB needs
  // more FAT sectors than the header lists, so DIFAT sectors too.
  const std::vector<size_t> Sizes = {0, 1, 63, 64, 65, 4095, 4096, 4097, 70000, 8u << 20};
  TQMVCompoundWriter W;
  for (size_t I = 0; I < Sizes.size(); ++I) W.AddStream(u"S" + U8(std::to_string(I)), Pattern(Sizes[I], static_cast<int>(I)));
  const std::string Bytes = W.Save();
  TQMVCompoundFile F(Bytes);
  EXPECT_EQ(F.StreamNames().size(), Sizes.size());
  for (size_t I = 0; I < Sizes.size(); ++I) {
    const UString Name = u"s" + U8(std::to_string(I));  // names compare case-insensitively
    ASSERT_TRUE(F.HasStream(Name));
    EXPECT_EQ(F.ReadStream(Name), Pattern(Sizes[I], static_cast<int>(I))) << I;
  }
  EXPECT_FALSE(F.HasStream(u"missing"));
  EXPECT_THROW(F.ReadStream(u"missing"), EQMVError);
}

TEST(CompoundFile, DamagedFilesAreRefused) {
  TQMVCompoundWriter W;
  W.AddStream(u"Big", Pattern(5000, 1));
  W.AddStream(u"Small", Pattern(100, 2));
  const std::string Good = W.Save();
  ASSERT_EQ(Message(Good), "");
  // Layout of the writer: sector 0 the FAT, 1 the directory, 2 the mini
  // FAT, 3 the mini stream, then "Big" from sector 4.
  struct Case {
    const char* Name;
    size_t At;
    uint32_t Value;
    const char* Why;
  } Cases[] = {
      {"FAT loop", 512 + 4 * 5, 4, "sector chain loops"},
      {"chain leaves the table", 512 + 4 * 5, 100000, "chain names a sector outside its table"},
      {"FAT sector outside the file", 76, 999, "sector number outside the file"},
      {"too many FAT sectors", 44, 0x7FFFFFFF, "more FAT sectors than the file holds"},
      {"directory outside the file", 48, 5000, "chain names a sector outside its table"},
      {"sector size", 30, 10, "unknown version or sector size"},
      {"big stream past its chain", 1024 + 128 + 120, 600000, "stream larger than the file"},
  };
  for (const Case& C : Cases) {
    std::string B = Good;
    if (C.At == 30)
      B[30] = static_cast<char>(C.Value);
    else
      Put32(B, C.At, C.Value);
    EXPECT_EQ(Message(B), std::string("Compound file is damaged: ") + C.Why) << C.Name;
  }
  EXPECT_EQ(Message("PK\x03\x04 not a compound file"), "Not a compound file");
  EXPECT_EQ(Message(Good.substr(0, 300)), "Compound file is damaged: header cut short");
}

}  // namespace
