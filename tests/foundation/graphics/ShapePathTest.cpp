/*
 * Checks how shape path texts, single formula values, value lists and edit boxes are read, changed
 * and written back. The parsing tests are tables of texts with expected results. A path is parsed,
 * flattened by Items() into plain structs and compared, then written out and parsed again, so that
 * errors in the reader and in the writer both show. The last test works on coordinates alone and
 * follows a box that is linked to a second one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/graphics/QMVShapePath.h"
#include "platform/QMVError.h"

using namespace qmv;

namespace {

// One coordinate pair in a form that compares by value. XF and YF tell whether the number before
// them is a formula index or a literal, so @4 and 4 are not equal.
struct TPair {
  int32_t X;
  bool XF;
  int32_t Y;
  bool YF;
  bool operator==(const TPair&) const = default;
};
struct TItem {
  TQMVGrShapePathCommand Cmd;
  std::vector<TPair> Pairs;
  bool operator==(const TItem&) const = default;
};

// Copies the path command by command into value structs, so that EXPECT_EQ can compare whole
// paths. A command without parameters keeps the empty pair list it starts with and equals an
// expected {command, {}}.
std::vector<TItem> Items(const TQMVGrShapePath& P) {
  std::vector<TItem> r;
  for (int i = 0; i < P.Count(); ++i) {
    TItem it{P.Items(i)->Command(), {}};
    const auto& c = P.Items(i)->Coords();
    for (int k = 0; k < c.Count(); ++k)
      it.Pairs.push_back({c.Items(k).X().Val, c.Items(k).X().IsFmla, c.Items(k).Y().Val, c.Items(k).Y().IsFmla});
    r.push_back(it);
  }
  return r;
}

// C builds a pair of literals and F a pair of formula references. A mixed pair such as @4,3 has to
// be spelled out as {4, true, 3, false}.
TPair C(int32_t x, int32_t y) { return {x, false, y, false}; }
TPair F(int32_t x, int32_t y) { return {x, true, y, true}; }

}  // namespace

TEST(ShapePath, ParsesVmlPathTexts) {
  struct TCase {
    const char16_t* Text;
    std::vector<TItem> Expected;
  };
  // An omitted number reads as 0 while its comma still holds the place: l,21600 is the pair
  // 0,21600 and r21600, is 21600,0. An @ also starts a new value by itself, so @4@5 is a pair
  // without any comma.
  const std::vector<TCase> cases = {
      {u"", {}},
      // 'r' is VML's relative line-to, 't' its relative move-to.
      {u"m,l,21600r21600,l21600,xe",
       {{agspcMoveTo, {C(0, 0)}},
        {agspcLineTo, {C(0, 21600)}},
        {agspcRelLineTo, {C(21600, 0)}},
        {agspcLineTo, {C(21600, 0)}},
        {agspcClose, {}},
        {agspcEnd, {}}}},
      {u"t10,20r5,-5e", {{agspcRelMoveTo, {C(10, 20)}}, {agspcRelLineTo, {C(5, -5)}}, {agspcEnd, {}}}},
      {u"m@4@5l@4@11e", {{agspcMoveTo, {F(4, 5)}}, {agspcLineTo, {F(4, 11)}}, {agspcEnd, {}}}},
      {u"m@4,3", {{agspcMoveTo, {{4, true, 3, false}}}}},
      {u"m0,0 l10,10 e", {{agspcMoveTo, {C(0, 0)}}, {agspcLineTo, {C(10, 10)}}, {agspcEnd, {}}}},
      // Blanks separate numbers without making empty ones.
      {u"m 10 20 l 1,200, 200,200 x e",
       {{agspcMoveTo, {C(10, 20)}}, {agspcLineTo, {C(1, 200), C(200, 200)}}, {agspcClose, {}}, {agspcEnd, {}}}},
      {u"ar0,0,10,10,0,0,0,0e", {{agspcArc, {C(0, 0), C(10, 10), C(0, 0), C(0, 0)}}, {agspcEnd, {}}}},
      {u"qb1,2,3,4e", {{agspcQuadraticBezier, {C(1, 2), C(3, 4)}}, {agspcEnd, {}}}},
      {u"m0,0nfnsxe", {{agspcMoveTo, {C(0, 0)}}, {agspcNoFill, {}}, {agspcNoStroke, {}}, {agspcClose, {}},
                        {agspcEnd, {}}}},
      {u"ae1,2,3,4,5,6al1,1,1,1,0,0at0,0,4,4,0,0,4,4wa0,0,4,4,0,0,4,4wr0,0,4,4,4,4,0,0qx5,5qy6,6v1,1,2,2,3,3",
       {{agspcAngleEllipseTo, {C(1, 2), C(3, 4), C(5, 6)}},
        {agspcAngleEllipse, {C(1, 1), C(1, 1), C(0, 0)}},
        {agspcArcTo, {C(0, 0), C(4, 4), C(0, 0), C(4, 4)}},
        {agspcClockWiseArcTo, {C(0, 0), C(4, 4), C(0, 0), C(4, 4)}},
        {agspcClockWiseArc, {C(0, 0), C(4, 4), C(4, 4), C(0, 0)}},
        {agspcEllipticalQudrantX, {C(5, 5)}},
        {agspcEllipticalQudrantY, {C(6, 6)}},
        {agspcRelCurveTo, {C(1, 1), C(2, 2), C(3, 3)}}}},
      // Pairs whose character codes add up like known commands are not those commands.
      {u"ma1,2l3,4", {{agspcMoveTo, {}}, {agspcLineTo, {C(3, 4)}}}},
      {u"m1,2bq5,5l3,4", {{agspcMoveTo, {C(1, 2)}}, {agspcLineTo, {C(3, 4)}}}},
      // An unknown command takes its parameters with it.
      {u"m1,2hb7,8,9l3,4e", {{agspcMoveTo, {C(1, 2)}}, {agspcLineTo, {C(3, 4)}}, {agspcEnd, {}}}},
      {u"z9,9l1,1", {{agspcLineTo, {C(1, 1)}}}},
      // An unpaired X is dropped; bad numbers read 0; a text ending in parameters keeps them.
      {u"m1,2,3l", {{agspcMoveTo, {C(1, 2)}}, {agspcLineTo, {}}}},
      {u"m1.5,99999999999l0,0", {{agspcMoveTo, {C(0, 0)}}, {agspcLineTo, {C(0, 0)}}}},
      {u"e ", {{agspcEnd, {}}}},
  };
  for (const auto& c : cases) {
    TQMVGrShapePath p;
    p.SetAsString(c.Text);
    EXPECT_EQ(Items(p), c.Expected) << ToUtf8(c.Text);
    // Written back, the text reads to the same path.
    TQMVGrShapePath again;
    // The second reading is held against the expected items and not against the original text,
    // because writing normalizes: omitted zeros are filled in, and unknown commands and unpaired
    // numbers do not come back.
    again.SetAsString(p.AsString());
    EXPECT_EQ(Items(again), c.Expected) << ToUtf8(p.AsString());
  }
}

TEST(ShapePath, WritesCompactVml) {
  TQMVGrShapePath p;
  p.SetAsString(u"m,l,21600r21600,l21600,xe");
  EXPECT_EQ(ToUtf8(p.AsString()), "m0,0l0,21600r21600,0l21600,0xe");
  // Uses the same object again, so SetAsString has to replace the six commands read before. The
  // blank between -1 and -2 is written as a comma.
  p.SetAsString(u"m@4,3 t -1 -2");
  EXPECT_EQ(ToUtf8(p.AsString()), "m@4,3t-1,-2");
  TQMVGrShapePath copy;
  copy.Assign(p);
  EXPECT_EQ(Items(copy), Items(p));
  // Two commands are left in the path, so index 2 is the first one past the end.
  EXPECT_THROW(p.Items(2), EQMVError);
}

TEST(ShapePath, DecodesAndEncodesValues) {
  struct TCase {
    const char16_t* Text;
    // Stands in for a number that cannot be read: #x with 5 becomes adjustment 5. An empty text
    // does not use it and gives asfvUnknown.
    int32_t Default;
    TQMVShapeFmlaVal Type;
    int32_t Val;
    const char16_t* Encoded;
  };
  // Case matters for these names. The text center is a named value, but Center is not recognized
  // and ends as a constant holding the default 7.
  const std::vector<TCase> cases = {
      {u"", 5, asfvUnknown, 0, u""},
      {u"#2", 5, asfvAdjustment, 2, u"#2"},
      {u"#x", 5, asfvAdjustment, 5, u"#5"},
      {u"@12", 0, asfvFormula, 12, u"@12"},
      {u"center", 0, asfvCenter, 0, u"center"},
      {u"topLeft", 0, asfvTopLeft, 0, u"topLeft"},
      {u"bottomRight", 0, asfvBottomRight, 0, u"bottomRight"},
      {u"Center", 7, asfvConstant, 7, u"7"},
      {u"-21600", 0, asfvConstant, -21600, u"-21600"},
  };
  for (const auto& c : cases) {
    const TQMVShapeTypeVal v = DecodeShapeFmlaVal(c.Text, c.Default);
    EXPECT_EQ(v.Type_, c.Type) << ToUtf8(c.Text);
    // The number is compared only for known types that come before asfvCenter in the enum. For the
    // other rows the Val column is not checked, so reordering the enum changes what this test
    // covers.
    if (v.Type_ != asfvUnknown && v.Type_ < asfvCenter) {
      EXPECT_EQ(v.Val, c.Val) << ToUtf8(c.Text);
    }
    EXPECT_EQ(EncodeShapeFmlaVal(v), c.Encoded) << ToUtf8(c.Text);
  }
  EXPECT_EQ(EncodeShapeFmlaVal({asfvSeparator, 0}), u";");
  EXPECT_EQ(EncodeShapeFmlaVal({asfvPixelWidth, 0}), u"");
}

TEST(ShapePath, ValueListTexts) {
  struct TCase {
    const char16_t* Text;
    std::vector<TQMVShapeTypeVal> Values;
    const char16_t* Written;
  };
  // A semicolon is stored as an item of its own, so it counts in Count() and shifts the indexes
  // after it: 1,2;;3 makes five items.
  const TQMVShapeTypeVal sep{asfvSeparator, 0};
  // An empty place between two commas is kept as asfvUnknown, which preserves the positions after
  // it. A comma or semicolon at the very end adds no item and is not written back.
  const std::vector<TCase> cases = {
      {u"", {}, u""},
      {u"1,2;;3", {{asfvConstant, 1}, {asfvConstant, 2}, sep, sep, {asfvConstant, 3}}, u"1,2;;3"},
      {u"@1,,#0,", {{asfvFormula, 1}, {asfvUnknown, 0}, {asfvAdjustment, 0}}, u"@1,,#0"},
      {u"1800,1800,19800,19800;8100,8100,13500,13500;",
       {{asfvConstant, 1800}, {asfvConstant, 1800}, {asfvConstant, 19800}, {asfvConstant, 19800}, sep,
        {asfvConstant, 8100}, {asfvConstant, 8100}, {asfvConstant, 13500}, {asfvConstant, 13500}},
       u"1800,1800,19800,19800;8100,8100,13500,13500"},
  };
  for (const auto& c : cases) {
    TQMVShapeTypeValList l;
    l.SetAsString(c.Text);
    std::vector<TQMVShapeTypeVal> got;
    for (int i = 0; i < l.Count(); ++i) got.push_back(l.Items(i));
    EXPECT_EQ(got, c.Values) << ToUtf8(c.Text);
    EXPECT_EQ(l.AsString(), c.Written);
  }
  TQMVShapeTypeValList l;
  // Writing to index 2 of an empty list grows it to three items, and the skipped places are filled
  // with asfvUnknown.
  l.AddValue(2, 7, asfvConstant);
  EXPECT_EQ(l.Count(), 3);
  EXPECT_EQ(l.Items(0).Type_, asfvUnknown);
  // Catches by hand because the message is checked too. ADD_FAILURE reports the case where nothing
  // is thrown.
  try {
    l.Items(3);
    ADD_FAILURE();
  } catch (const EQMVError& e) {
    EXPECT_STREQ(e.what(), "Index out of range");
  }
}

TEST(ShapePath, EditCoords) {
  TQMVGrEditCoords before;
  before.SetX2(200);
  before.SetY2(100);
  // The scales compare the linked box with this one: 200 / (110 - 10) gives 2 across and 100 / (60
  // - 10) gives 2 down. The link is a plain pointer, so before has to outlive box.
  TQMVGrEditCoords box(&before);
  box.SetX1(10);
  box.SetY1(10);
  box.SetX2(110);
  box.SetY2(60);
  box.SetAngle(1.5);
  EXPECT_EQ(box.Width(), 100);
  EXPECT_EQ(box.CentreX(), 60);
  EXPECT_DOUBLE_EQ(box.XScale(), 2.0);
  EXPECT_DOUBLE_EQ(box.YScale(), 2.0);
  // Edges count as inside: 10 is X1 and 60 is Y2. One unit further left already misses.
  EXPECT_TRUE(box.Hit(10, 60));
  EXPECT_FALSE(box.Hit(9, 60));
  // Both corners shift together, so X1 goes from 10 to 0 and Y2 from 60 to 65, and the size stays.
  box.Move(-10, 5);
  EXPECT_EQ(box.X1(), 0);
  EXPECT_EQ(box.Y2(), 65);
  TQMVGrEditCoords copy;
  // Assign takes over the angle but not the link.
  copy.Assign(box);
  EXPECT_EQ(copy.Linked(), nullptr);
  EXPECT_DOUBLE_EQ(copy.Angle(), 1.5);
  EXPECT_DOUBLE_EQ(copy.XScale(), 1.0);  // no linked box
  TQMVGrEditCoords flat(&before);
  EXPECT_DOUBLE_EQ(flat.XScale(), 1.0);  // width 0
  // Odd widths halve toward zero.
  TQMVGrEditCoords odd;
  odd.SetX1(-5);
  odd.SetX2(0);
  // The expected value is X1 plus half the width: 5 / 2 gives 2, and -5 + 2 is -3. Halving the sum
  // of the edges would truncate to -2 instead.
  EXPECT_EQ(odd.CentreX(), -3);
}
