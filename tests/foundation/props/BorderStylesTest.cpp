#include <gtest/gtest.h>

#include <set>
#include <string>

#include "foundation/props/QMVBorderStyles.h"
#include "platform/text/QMVString.h"

using namespace qmv;

// Positions taken from the schema's ST_Border: the line styles, the first and
// last art borders, and the neighbours of values that differ between schema
// editions (earth1/earth2, tribal1..6).
TEST(BorderStyles, ValuesStandInSchemaOrder) {
  struct Case {
    TST_Border value;
    int index;
    const char16_t* name;
  } cases[] = {
      {stbNil, 0, u"Nil"},
      {stbNone, 1, u"None"},
      {stbSingle, 2, u"Single"},
      {stbThinThickSmallGap, 10, u"ThinThickSmallGap"},
      {stbThreeDEmboss, 23, u"ThreeDEmboss"},
      {stbInset, 26, u"Inset"},
      {stbApples, 27, u"Apples"},
      {stbArchedScallops, 28, u"ArchedScallops"},
      {stbEarth2, 84, u"Earth2"},
      {stbEclipsingSquares1, 85, u"EclipsingSquares1"},
      {stbPushPinNote2, 140, u"PushPinNote2"},
      {stbStars3d, 161, u"Stars3d"},
      {stbTriangles, 170, u"Triangles"},
      {stbTribal1, 171, u"Tribal1"},
      {stbTribal6, 176, u"Tribal6"},
      {stbXIllusions, 187, u"XIllusions"},
      {stbZigZag, 189, u"ZigZag"},
      {stbZigZagStitch, 190, u"ZigZagStitch"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<int>(c.value), c.index) << ToUtf8(c.name);
    EXPECT_EQ(UString(TST_BorderStr[c.value]), c.name);
  }
  EXPECT_EQ(TST_BorderCount, 191);
}

// Every name is an identifier tail ("stb" + name is a C identifier starting
// with an upper-case letter) and no two values share one.
TEST(BorderStyles, NamesAreDistinctIdentifierTails) {
  std::set<UString> seen;
  for (int v = 0; v < TST_BorderCount; ++v) {
    const UString name = TST_BorderStr[v];
    ASSERT_FALSE(name.empty()) << v;
    EXPECT_TRUE(name[0] >= u'A' && name[0] <= u'Z') << ToUtf8(name);
    for (char16_t c : name)
      EXPECT_TRUE((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) << ToUtf8(name);
    EXPECT_TRUE(seen.insert(name).second) << "duplicate " << ToUtf8(name);
  }
}
