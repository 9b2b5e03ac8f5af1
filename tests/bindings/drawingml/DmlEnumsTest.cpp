// DrawingML enumerations (every text, in any letter case, written back
// exactly; types sharing a key prefix stay apart) and the number-or-name
// unions of the geometry vocabulary.

#include <gtest/gtest.h>

#include "bindings/drawingml/DmlEnums.h"
#include "bindings/drawingml/DmlUnions.h"

using namespace qmv;
using namespace qmv::dml;

namespace {

UString Upper(UString s) {
  for (char16_t& c : s)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  return s;
}

TEST(DmlEnums, EveryTextReadsInAnyCaseAndWritesExactly) {
  int texts = 0;
  for (const TBndEnumType& t : DmlEnumsTypes()) {
    const std::vector<UString>& names = t.names();
    for (size_t i = 0; i < names.size(); ++i, ++texts) {
      SCOPED_TRACE(std::string(t.name) + " " + ToUtf8(names[i]));
      EXPECT_EQ(t.fromStr(names[i]), static_cast<int>(i));
      EXPECT_EQ(t.fromStr(Upper(names[i])), static_cast<int>(i));
    }
  }
  EXPECT_EQ(DmlEnumsTypes().size(), 41u);
  EXPECT_EQ(texts, 806);
}

TEST(DmlEnums, SharedPrefixesAndUnknownTexts) {
  TST_SchemeColorVal sc = stscvBg1;
  ASSERT_TRUE(TST_SchemeColorValFromStr(u"ACCENT1", sc));
  EXPECT_EQ(sc, stscvAccent1);
  // An unknown text is no value (the reader reports it and keeps the field).
  EXPECT_FALSE(TST_SchemeColorValFromStr(u"accent7", sc));
  EXPECT_EQ(sc, stscvAccent1);
  // "ctr", "just" and "dist" of the alignment and the anchoring types.
  TST_TextAnchoringType anchor{};
  TST_TextAlignType align{};
  ASSERT_TRUE(TST_TextAnchoringTypeFromStr(u"dist", anchor));
  ASSERT_TRUE(TST_TextAlignTypeFromStr(u"dist", align));
  EXPECT_EQ(anchor, sttatDist1);
  EXPECT_EQ(static_cast<int>(anchor), 4);
  EXPECT_EQ(static_cast<int>(align), 5);
  EXPECT_EQ(TST_TextAnchoringTypeToStr(anchor), u"dist");
  // System colours are not scheme colours, though their keys share "stscv".
  TST_SystemColorVal sys{};
  EXPECT_TRUE(TST_SystemColorValFromStr(u"3dDkShadow", sys));
  EXPECT_FALSE(TST_SchemeColorValFromStr(u"windowText", sc));
  EXPECT_EQ(TST_ShapeTypeToStr(static_cast<TST_ShapeType>(255)), u"");
}

TEST(DmlUnions, NumberOrGuideName) {
  struct TCase {
    UString in;
    bool read;
    int32_t nVal;
    UString out;
  };
  const TCase cases[] = {
      {u"-12700", true, 0, u"-12700"}, {u"w", true, 1, u"w"}, {u"adj1", true, 1, u"adj1"},
      {u"", false, -1, u""},           {u"1.5", true, 1, u"1.5"},  // no integer: a (strange) guide name
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.in));
    TST_AdjCoordinate x;
    EXPECT_EQ(BndUnionRead(c.in, x), c.read);
    EXPECT_EQ(x.nVal, c.nVal);
    EXPECT_EQ(BndUnionWrite(x), c.out);
    TST_AdjAngle a;
    BndUnionRead(c.in, a);
    EXPECT_EQ(BndUnionWrite(a), c.out);
  }
  TST_AdjCoordinate unset;
  EXPECT_FALSE(BndUnionIsSet(unset));
  EXPECT_EQ(BndUnionWrite(unset), u"");
}

}  // namespace
