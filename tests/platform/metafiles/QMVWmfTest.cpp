// WMF pictures rewritten as enhanced metafiles: the records of a small
// placeable file as the EMF reader reads them back, and every size and count
// of a hostile one checked.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/metafiles/QMVEmf.h"
#include "platform/QMVError.h"
#include "platform/io/QMVStream.h"
#include "platform/metafiles/QMVWmf.h"
#include "tests/support/TestSupport.h"

using namespace qmv;

namespace {

void Put16(std::string& s, uint16_t v) { s.push_back(char(v & 0xFF)), s.push_back(char(v >> 8)); }

// A WMF built record by record (words as given), placeable or not.
struct TWmf {
  std::string B;
  bool Placeable;
  explicit TWmf(bool APlaceable = true) : Placeable(APlaceable) {}
  TWmf& Rec(uint16_t Function, std::initializer_list<int> Words) {
    Put16(B, uint16_t(3 + Words.size())), Put16(B, 0), Put16(B, Function);
    for (int w : Words) Put16(B, uint16_t(w));
    return *this;
  }
  std::string Done(uint16_t Objects = 4) const {
    std::string out;
    if (Placeable) {
      for (int w : {0xCDD7, 0x9AC6, 0, 0, 0, 100, 50, 100, 0, 0, 0}) Put16(out, uint16_t(w));
    }
    for (int w : {1, 9, 0x300, 0, 0, int(Objects), 0, 0, 0}) Put16(out, uint16_t(w));
    return out + B;
  }
};

}  // namespace

TEST(QMVWmf, RecordsBecomeTheirEnhancedCounterparts) {
  const std::string emf = QMVWmfToEmf(ReadFileBytes(wltest::FixturePath("wmf/shapes.wmf")));
  // The frame's box in device units, one more handle than slots; the
  // player's mapping first, then the file's window onto it. The green brush
  // takes the slot the deleted red one left (handle 1 again).
  EXPECT_EQ(QMVEmfDump(emf),
            "EMR_HEADER 0 0 1000 500 4\n"
            "EMR_SETMAPMODE 8\n"
            "EMR_SETWINDOWORGEX 0 0\nEMR_SETWINDOWEXTEX 1000 500\n"
            "EMR_SETVIEWPORTORGEX 0 0\nEMR_SETVIEWPORTEXTEX 1000 500\n"
            "EMR_SETMAPMODE 8\n"
            "EMR_SETWINDOWORGEX 0 0\nEMR_SETWINDOWEXTEX 1000 500\n"
            "EMR_SETWINDOWORGEX 0 0\nEMR_SETWINDOWEXTEX 2000 1000\n"
            "EMR_CREATEBRUSHINDIRECT 1 0 255\n"
            "EMR_SELECTOBJECT 1\n"
            "EMR_CREATEPEN 2 5 0 0\n"
            "EMR_SELECTOBJECT 2\n"
            "EMR_RECTANGLE 0 0 1000 1000\n"
            "EMR_DELETEOBJECT 1\n"
            "EMR_CREATEBRUSHINDIRECT 1 0 40960\n"
            "EMR_SELECTOBJECT 1\n"
            "EMR_POLYGON16 1200 100 1900 100 1900 900\n"
            "EMR_EXTCREATEFONTINDIRECTW 3 -200 400 Liberation Sans\n"
            "EMR_SELECTOBJECT 3\n"
            "EMR_SETTEXTCOLOR 0\n"
            "EMR_SETTEXTALIGN 24\n"
            "EMR_EXTTEXTOUTA 100 950 0 0 \"WMF\"\n"
            "EMR_EOF\n");
}

TEST(QMVWmf, MappingRecordsAndFramesWithoutAPlaceableHeader) {
  // Offsets and scales become absolute window records, restored with the
  // context; a file without a placeable header takes its first window as
  // its frame.
  const std::string wmf = TWmf(false)
                              .Rec(0x020B, {10, 20})          // window origin y, x
                              .Rec(0x020C, {200, 400})        // window extent y, x
                              .Rec(0x001E, {})                // SaveDC
                              .Rec(0x020F, {5, 6})            // offset the origin by y 5, x 6
                              .Rec(0x0410, {1, 2, 2, 1})      // extent: y * 2 / 1, x * 1 / 2
                              .Rec(0x0127, {0xFFFF})          // RestoreDC -1
                              .Rec(0x0410, {1, 1, 0, 1})      // a zero denominator: ignored
                              .Rec(0x0538, {2, 2, 1, 1, 2, 3, 4, 5, 6})  // PolyPolygon: 2 + 1 points
                              .Rec(0x0000, {})
                              .Done();
  EXPECT_EQ(QMVEmfDump(QMVWmfToEmf(wmf)),
            "EMR_HEADER 20 10 420 210 5\n"
            "EMR_SETMAPMODE 8\n"
            "EMR_SETWINDOWORGEX 20 10\nEMR_SETWINDOWEXTEX 400 200\n"
            "EMR_SETVIEWPORTORGEX 20 10\nEMR_SETVIEWPORTEXTEX 400 200\n"
            "EMR_SETWINDOWORGEX 20 10\nEMR_SETWINDOWEXTEX 400 200\n"
            "EMR_SETWINDOWORGEX 20 10\nEMR_SETWINDOWEXTEX 400 200\n"
            "EMR_SAVEDC\n"
            "EMR_SETWINDOWORGEX 26 15\nEMR_SETWINDOWEXTEX 400 200\n"
            "EMR_SETWINDOWORGEX 26 15\nEMR_SETWINDOWEXTEX 200 400\n"
            "EMR_RESTOREDC -1\n"
            "EMR_POLYPOLYGON16 2 1 1 2 3 4 5 6\n"
            "EMR_EOF\n");
}

TEST(QMVWmf, EverySizeAndCountIsChecked) {
  const std::string good = TWmf().Rec(0x041B, {10, 10, 0, 0}).Rec(0x0000, {}).Done();
  ASSERT_NO_THROW(QMVWmfToEmf(good));
  std::string wrongSize = good;
  wrongSize[40] = char(0xFF);  // the rectangle's size, past the end
  struct TCase {
    const char* Name;
    std::string Wmf;
    const char* Message;
  } cases[] = {
      {"empty", "", "Invalid metafile: truncated header"},
      {"placeable key only", good.substr(0, 10), "Invalid metafile: truncated header"},
      {"header cut", good.substr(0, 30), "Invalid metafile: truncated header"},
      {"an EMF", std::string("\x01\0\0\0", 4) + std::string(100, '\0'), "Invalid metafile: unknown header"},
      {"record past the end", wrongSize, "Invalid metafile: record 1 has a wrong size"},
      {"rectangle without its corners", TWmf().Rec(0x041B, {10, 10}).Done(), "Invalid metafile: record 1 too short"},
      {"more points than the record holds", TWmf().Rec(0x0324, {1000, 1, 2}).Done(),
       "Invalid metafile: record 1 too short"},
      {"polygon counts past the points", TWmf().Rec(0x0538, {2, 30000, 30000, 1, 2}).Done(),
       "Invalid metafile: record 1 too short"},
      {"text longer than its record", TWmf().Rec(0x0521, {500, 0x4241}).Done(), "Invalid metafile: record 1 too short"},
      {"no frame at all", TWmf(false).Rec(0x041B, {10, 10, 0, 0}).Done(), "Invalid metafile: no picture frame"},
      {"zero units per inch",
       [&] {
         std::string s = good;
         s[14] = s[15] = 0;
         return s;
       }(),
       "Invalid metafile: zero units per inch"},
  };
  for (const TCase& c : cases) {
    try {
      QMVWmfToEmf(c.Wmf);
      ADD_FAILURE() << c.Name << " did not raise";
    } catch (const EQMVError& e) {
      EXPECT_STREQ(e.what(), c.Message) << c.Name;
    }
  }
  // More objects than the table has slots: the extra one is not made.
  const std::string full = TWmf().Rec(0x02FC, {0, 0, 0, 0}).Rec(0x02FC, {0, 0, 0, 0}).Done(1);
  EXPECT_EQ(QMVEmfDump(QMVWmfToEmf(full)).find("EMR_CREATEBRUSHINDIRECT 2"), std::string::npos);
}
