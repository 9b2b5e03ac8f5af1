// The bounded EMF record reader: records of real metafiles, and every size,
// count and offset of a hostile one checked.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/metafiles/QMVEmf.h"
#include "platform/QMVError.h"
#include "platform/io/QMVStream.h"
#include "tests/support/TestSupport.h"

using namespace qmv;

namespace {

// A metafile built record by record.
struct TEmf {
  std::string B;
  // Starts at 1 because the header written by the constructor is itself a record.
  uint32_t Count = 1;
  explicit TEmf(uint16_t Handles = 4) {
    // The header is 108 bytes, the size also stored at offset 4; fields not set below stay zero.
    B.assign(108, '\0');
    Put(0, EMR_HEADER), Put(4, 108), Put(8, 0), Put(12, 0), Put(16, 99), Put(20, 99);
    Put(32, 2000), Put(36, 2000);
    // The signature replaces exactly four bytes, so the later offsets do not move.
    B.replace(40, 4, " EMF");
    Put(44, 0x10000);
    // The handle count is a 16-bit field, so its two bytes are set directly; Put would also
    // overwrite the two bytes after it. The dump shows it as the last header number.
    B[56] = char(Handles & 0xFF), B[57] = char(Handles >> 8);
  }
  // Stores v low byte first on any host. The four bytes must already exist, since indexing does
  // not grow the string.
  void Put(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) B[at + i] = char(v >> (8 * i));
  }
  // Appends type, size and data words, and returns the object so that calls chain. SizeOverride
  // changes the stated size but not the bytes appended, which is how a record is made to lie; 0
  // means the true size, such as 16 for two words.
  TEmf& Rec(uint32_t Type, const std::vector<uint32_t>& Words, uint32_t SizeOverride = 0) {
    const size_t at = B.size();
    B.append(8 + Words.size() * 4, '\0');
    Put(at, Type), Put(at + 4, SizeOverride ? SizeOverride : uint32_t(8 + Words.size() * 4));
    for (size_t i = 0; i < Words.size(); ++i) Put(at + 8 + i * 4, Words[i]);
    ++Count;
    return *this;
  }
  // Adds the end record, then fills in the file size and record count, which are known only now.
  // The last word, 0x14, repeats that record's own size: 8 + 3 * 4 = 20. It changes the object, so
  // call it once, at the end.
  std::string Done() {
    Rec(EMR_EOF, {0, 0x10, 0x14});
    Put(48, uint32_t(B.size())), Put(52, Count);
    return B;
  }
};

}  // namespace

TEST(QMVEmf, RecordsOfABuiltMetafile) {
  // The first four words of the poly records are bounds, which the dump leaves out. A 16-bit point
  // packs x in the low half and y in the high half, so 0x00020001 prints as 1 2.
  const std::string emf = TEmf()
                              .Rec(EMR_SETMAPMODE, {8})
                              .Rec(EMR_POLYLINE16, {0, 0, 10, 10, 3, 0x00020001, 0x00040003, 0x00060005})
                              .Rec(EMR_POLYPOLYGON, {0, 0, 9, 9, 2, 3, 1, 2, 1, 2, 3, 4, 5, 6, 7, 8})
                              .Rec(EMR_MOVETOEX, {5, uint32_t(-7)})
                              .Done();
  EXPECT_EQ(QMVEmfDump(emf),
            "EMR_HEADER 0 0 99 99 4\n"
            "EMR_SETMAPMODE 8\n"
            "EMR_POLYLINE16 1 2 3 4 5 6\n"
            "EMR_POLYPOLYGON 1 2 1 2 3 4 5 6\n"
            "EMR_MOVETOEX 5 -7\n"
            "EMR_EOF\n");
}

TEST(QMVEmf, EveryCountAndSizeIsChecked) {
  // Each case spoils one thing and expects the exact message. In the sum case two counts of 5 make
  // 10 points where the total says 2. The polygon count 0x40000000 times 4 bytes is 2^32, which
  // would wrap to 0 in 32-bit arithmetic and pass a naive check.
  struct TCase {
    const char* Name;
    std::string Emf;
    const char* Message;
  } cases[] = {
      {"too few points for the count", TEmf().Rec(EMR_POLYLINE16, {0, 0, 0, 0, 1000000, 0}).Done(),
       "Invalid metafile: record EMR_POLYLINE16 too short"},
      {"a count that overflows", TEmf().Rec(EMR_POLYLINE, {0, 0, 0, 0, 0xFFFFFFFF, 0}).Done(),
       "Invalid metafile: record EMR_POLYLINE too short"},
      {"polygon counts not adding up", TEmf().Rec(EMR_POLYPOLYGON16, {0, 0, 0, 0, 2, 2, 5, 5, 0, 0}).Done(),
       "Invalid metafile: point counts of EMR_POLYPOLYGON16 do not add up"},
      {"polygon count past the record", TEmf().Rec(EMR_POLYPOLYLINE, {0, 0, 0, 0, 0x40000000, 0}).Done(),
       "Invalid metafile: record EMR_POLYPOLYLINE too short"},
      {"record size past the file", TEmf().Rec(EMR_SETMAPMODE, {1}, 4000).Done(),
       "Invalid metafile: record 1 (EMR_SETMAPMODE) has a wrong size"},
      {"record size not a multiple of 4", TEmf().Rec(EMR_SETMAPMODE, {1}, 10).Done(),
       "Invalid metafile: record 1 (EMR_SETMAPMODE) has a wrong size"},
      {"record size below 8", TEmf().Rec(EMR_SETMAPMODE, {1}, 4).Done(),
       "Invalid metafile: record 1 (EMR_SETMAPMODE) has a wrong size"},
      {"field past the record", TEmf().Rec(EMR_MOVETOEX, {1}).Done(), "Invalid metafile: record EMR_MOVETOEX too short"},
      {"text past the record", TEmf().Rec(EMR_EXTTEXTOUTW, {0, 0, 0, 0, 1, 0, 0, 0, 0, 500, 76, 0, 0, 0, 0, 0, 0}).Done(),
       "Invalid metafile: record EMR_EXTTEXTOUTW too short"},
      {"bitmap past the record",
       TEmf().Rec(EMR_STRETCHDIBITS, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 80, 40, 120, 1000000, 0, 0, 1, 1}).Done(),
       "Invalid metafile: record EMR_STRETCHDIBITS too short"},
      {"comment longer than its record", TEmf().Rec(EMR_GDICOMMENT, {64, 0}).Done(),
       "Invalid metafile: record EMR_GDICOMMENT too short"},
      {"not a metafile", std::string(200, 'x'), "Invalid metafile: unknown header"},
      {"cut off header", TEmf().Done().substr(0, 60), "Invalid metafile: truncated header"},
  };
  for (const TCase& c : cases) {
    try {
      QMVEmfDump(c.Emf);
      // Does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << c.Name << ": no error";
    } catch (const EQMVError& e) {
      EXPECT_STREQ(e.what(), c.Message) << c.Name;
    }
  }
}

TEST(QMVEmf, RealMetafilesRead) {
  int read = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(wltest::FixturePath("emf"))) {
    if (e.path().extension() != ".emf") continue;
    const std::string dump = QMVEmfDump(ReadFileBytes(e.path()));
    // A search limited to position 0 is a prefix test.
    EXPECT_EQ(dump.rfind("EMR_HEADER", 0), 0u) << e.path();
    EXPECT_NE(dump.find("EMR_EOF\n"), std::string::npos) << e.path();
    ++read;
  }
  // Without this the test would pass on a folder that holds no metafiles.
  EXPECT_GT(read, 0);
}
