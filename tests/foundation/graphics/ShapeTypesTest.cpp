/*
 * Checks shape types from single guide formulas up to the built-in presets. A type gets its
 * formulas, coordinate size and default adjust values first; Calc then evaluates the formulas with
 * the shape's own adjust values, and the results are read from Res. Paths and text boxes refer to
 * formulas by index, so they depend on those results. The table tests cover how types are shared
 * and counted, and the preset tests put each built-in type through the same steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "foundation/graphics/QMVShapePresets.h"
#include "foundation/graphics/QMVShapeTypes.h"
#include "platform/QMVError.h"

using namespace qmv;

namespace {

// A 21600 x 21600 type with the formula lines, evaluated for AAdj (null: none).
std::vector<int32_t> Eval(const std::vector<UString>& ALines, const TQMVIntegerList* AAdj,
                          const char16_t* ADefaults = u"") {
  // The table is local and owns the type, so the results are copied into r before both go away.
  TQMVShapeTypes types;
  TQMVShapeType* t = types.Add(&ALines);
  t->SetCoordSize(u"21600,21600");
  // Without a default text the type's adjust list stays as Add left it, which lets a test see what
  // happens when there is no default at all.
  if (*ADefaults) t->Adjust().SetAsString(ADefaults);
  t->Calc(AAdj);
  std::vector<int32_t> r;
  for (int i = 0; i < t->FormulaCount(); ++i) r.push_back(t->Formulas(i).Res);
  return r;
}

TQMVIntegerList Adj(const char16_t* AText) {
  TQMVIntegerList l;
  l.SetAsString(AText);
  return l;
}

}  // namespace

TEST(ShapeTypes, EvaluatesGuideFormulas) {
  const std::vector<UString> lines{u"val #0", u"sum width 0 #0", u"prod #0 1 2"};
  const auto a5400 = Adj(u"5400");
  // With 5400 for #0 and a width of 21600, the sum is 21600 + 0 - 5400 = 16200 and the product is
  // 5400 * 1 / 2 = 2700.
  EXPECT_EQ(Eval(lines, &a5400), (std::vector<int32_t>{5400, 16200, 2700}));
  const TQMVIntegerList empty;
  // With neither an adjust value nor a default, #0 reads as 10800, so the sum gives 21600 - 10800
  // = 10800 and the product 5400. An empty list and a null pointer must behave alike.
  EXPECT_EQ(Eval(lines, &empty), (std::vector<int32_t>{10800, 10800, 5400}));
  EXPECT_EQ(Eval(lines, nullptr), (std::vector<int32_t>{10800, 10800, 5400}));
  // An empty adjust value, or none at all, takes the type's default.
  const auto marker = Adj(u",");
  EXPECT_EQ(Eval({u"val #0"}, &marker, u"3000"), std::vector<int32_t>{3000});
  EXPECT_EQ(Eval({u"val #0"}, &empty, u"3000"), std::vector<int32_t>{3000});
  EXPECT_EQ(Eval({u"val #1"}, &empty, u"3000,,5"), std::vector<int32_t>{0});  // empty default
  // An index outside the list is no error and reads 10800, whereas an existing but empty default
  // reads 0.
  EXPECT_EQ(Eval({u"val #-1"}, &a5400), std::vector<int32_t>{10800});
}

TEST(ShapeTypes, OperatorTable) {
  struct TCase {
    const char16_t* Line;
    // Left empty in the rows whose formula does not use #0.
    const char16_t* Adjust;
    int32_t Result;
  };
  // Angles are in 1/65536 of a degree: 2949120 is 45 degrees, 5898240 is 90 and 11796480 is 180.
  // Some rows by hand: cosatan2 100 3 4 is 100 * 3 / 5 = 60, mod 3 4 0 is the root of 9 + 16, and
  // ellipse 0 10 7 is 7 times the root of 1 - (0 / 10) squared. Fractions are cut toward zero, so
  // mid gives 1 for 1.5 and -1 for -1.5, and prod 7 3 2 gives 10 for 10.5.
  const std::vector<TCase> cases = {
      {u"if #0 1 2", u"0", 2},
      {u"if #0 1 2", u"1", 1},
      {u"mid 3 0", u"", 1},
      {u"mid -3 0", u"", -1},
      {u"atan2 1 1", u"", 2949120},
      {u"sin 100 5898240", u"", 100},
      {u"cos 100 11796480", u"", -100},
      {u"tan 100 2949120", u"", 100},
      {u"cosatan2 100 3 4", u"", 60},
      {u"sinatan2 100 3 4", u"", 80},
      {u"sumangle 0 1 0", u"", 65536},
      {u"mod 3 4 0", u"", 5},
      {u"sqrt 17", u"", 4},
      {u"abs -7", u"", 7},
      {u"min 4 -2", u"", -2},
      {u"max 4 -2", u"", 4},
      {u"ellipse 0 10 7", u"", 7},
      {u"prod 7 3 2", u"", 10},
      {u"sum 2147483647 1 0", u"", -2147483647 - 1},  // sums wrap
      // Defined results where arithmetic has none; nothing throws.
      {u"prod 7 3 0", u"", 0},
      {u"ellipse 5 0 7", u"", 0},
      {u"ellipse 20 10 7", u"", 0},
      {u"sqrt -4", u"", 0},
      {u"mod 50000 50000 0", u"", 70711},  // no 32-bit square overflow
      {u"tan 100 5898240", u"", 2147483647},
      {u"foo 1 2 3", u"", 0},
      {u"tan 1 0", u"", 0},  // 'tan' and 'val' share a character-code sum
      {u"val nosuchname", u"", 0},
      {u"sum  1   2 0", u"", 3},  // runs of blanks
      {u"val @0", u"", 0},        // reads itself while being computed
      {u"val @99", u"", 0},
  };
  for (const auto& c : cases) {
    const auto a = Adj(c.Adjust);
    // The line is the only formula of its type, so @0 means the line itself and @99 points at
    // nothing.
    EXPECT_EQ(Eval({c.Line}, &a), std::vector<int32_t>{c.Result}) << ToUtf8(c.Line);
  }
}

TEST(ShapeTypes, NamedValuesFollowVmlSpelling) {
  // The picture frame's formulas, as VML writes them.
  const std::vector<UString> lines{u"if lineDrawn pixelLineWidth 0", u"sum @0 1 0", u"prod @1 21600 pixelWidth",
                                   u"val xcenter", u"val ycenter", u"val hasFill", u"val emuHeight2"};
  TQMVShapeTypes types;
  TQMVShapeType* t = types.Add(&lines);
  EXPECT_EQ(t->Formulas(0).v.Type_, asfvHasStroke);
  EXPECT_EQ(t->Formulas(0).P1.Type_, asfvPixelLineWidth);
  EXPECT_EQ(t->Formulas(2).P2.Type_, asfvPixelWidth);
  // Inside a formula this name is found in capitals as well, unlike Center in DecodeShapeFmlaVal.
  EXPECT_EQ(ParseShapeFormula(u"val PIXELWIDTH", 0, 0).v.Type_, asfvPixelWidth);
  // lineDrawn and hasStroke are two spellings of one value type. The type does not remember which
  // was read, so the text written back can differ from the source.
  EXPECT_EQ(ToUtf8(ShapeFormulaText(t->Formulas(0))), "if hasStroke pixelLineWidth 0");
  t->SetCoordSize(u"1000,600");
  t->Calc(nullptr);
  std::vector<int32_t> r;
  for (int i = 0; i < t->FormulaCount(); ++i) r.push_back(t->Formulas(i).Res);
  // The centres are half of the 1000 by 600 space, 500 and 300. The second result is the first one
  // plus 1.
  EXPECT_EQ(r, (std::vector<int32_t>{0, 1, 0, 500, 300, 1, 0}));
}

TEST(ShapeTypes, LaterFormulaReadsPreviousEvaluation) {
  const std::vector<UString> lines{u"val @1", u"val #0"};
  TQMVShapeTypes types;
  TQMVShapeType* t = types.Add(&lines);
  t->SetCoordSize(u"21600,21600");
  const auto a = Adj(u"7");
  t->Calc(&a);
  // Formula 0 refers forward to @1, which has no result yet in the first run, so it reads 0. The
  // second Calc finds the 7 left by the first, so the outcome depends on how often Calc has run.
  EXPECT_EQ(t->Formulas(0).Res, 0);
  t->Calc(&a);
  EXPECT_EQ(t->Formulas(0).Res, 7);
  EXPECT_THROW(t->Formulas(2), EQMVError);
}

TEST(ShapeTypes, CoordSizeAndTextBox) {
  TQMVShapeTypes types;
  TQMVShapeType* t = types.Add(nullptr);
  t->SetCoordSize(u"1000");
  EXPECT_EQ(t->CoordsWidth(), 1000);
  // A missing second number sets the height to 0, and an empty text resets both sizes; neither
  // keeps the earlier value.
  EXPECT_EQ(t->CoordsHeight(), 0);
  t->SetCoordSize(u"");
  EXPECT_EQ(t->CoordSize(), u"0,0");
  t->SetCoordSize(u"21600,10800");
  EXPECT_EQ(t->CoordSize(), u"21600,10800");

  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // No rectangle has been set yet, so there is nothing to compute.
  EXPECT_FALSE(t->CalcTextBox(nullptr, x1, y1, x2, y2));
  t->AddFormula(u"prod #0 1 2");
  // A default that has to lose against the 8640 passed in below; if it were used, x2 would be
  // about 0.185.
  t->Adjust().SetAsString(u"4000");
  // Only the four values before the semicolon make the box. They are resolved and divided by the
  // coordinate size: @0 is 8640 / 2 = 4320, #0 is 8640 / 21600 = 0.4, and 10800 / 10800 is 1.
  t->TextBoxRect().SetAsString(u"@0,0,#0,10800;1,2,3,4");
  const auto a = Adj(u"8640");
  ASSERT_TRUE(t->CalcTextBox(&a, x1, y1, x2, y2));
  EXPECT_DOUBLE_EQ(x1, 0.2);  // 4320 / 21600
  EXPECT_DOUBLE_EQ(y1, 0.0);
  EXPECT_DOUBLE_EQ(x2, 0.4);  // the shape's own adjust value
  EXPECT_DOUBLE_EQ(y2, 1.0);
  // The first rectangle has three values, and the ones after the semicolon must not be borrowed to
  // complete it.
  t->TextBoxRect().SetAsString(u"1,2,3;4,5,6,7");
  EXPECT_FALSE(t->CalcTextBox(&a, x1, y1, x2, y2));
}

TEST(ShapeTypes, TableSharesTypes) {
  TQMVShapeTypes other;
  TQMVShapeType* src = QMVAddShapePresetType(other, QMVFindShapePreset(u"Octagon"));
  ASSERT_NE(src, nullptr);
  // Set on the source by hand, so that the InvX check below looks for it on the copy.
  src->Handles().Items(0)->SetInvX(true);

  TQMVShapeTypes table;
  // The first call copies the type into this table, and the second finds that copy and returns the
  // same pointer. Neither counts as a use, so both reference counts stay 0.
  TQMVShapeType* a = table.AddIfNotHas(*src);
  TQMVShapeType* b = table.AddIfNotHas(*src);
  EXPECT_EQ(a, b);
  EXPECT_EQ(table.Count(), 1);
  EXPECT_EQ(a->RefCount(), 0);
  EXPECT_EQ(src->RefCount(), 0);
  EXPECT_EQ(a->Owner(), &table);
  EXPECT_EQ(a->Id(), u"_x0000_t10");
  EXPECT_EQ(a->Path().AsString(), src->Path().AsString());
  EXPECT_EQ(a->FormulaCount(), src->FormulaCount());
  EXPECT_EQ(a->Adjust().AsString(), u"6326");
  EXPECT_EQ(a->TextBoxRect().AsString(), src->TextBoxRect().AsString());
  ASSERT_EQ(a->Handles().Count(), 1);
  // The copied handle has to point at its new type; one still owned by src would depend on the
  // other table's lifetime.
  EXPECT_EQ(a->Handles().Items(0)->Owner(), a);
  EXPECT_TRUE(a->Handles().Items(0)->InvX());
  // Ids are matched with their case, so a capital T finds nothing.
  EXPECT_EQ(table.Find(u"_x0000_T10"), nullptr);

  // Unlike AddIfNotHas, each of these calls also takes a reference: three calls leave one type
  // with a count of 3.
  for (int i = 0; i < 3; ++i) table.AddIfNotHasTextBox();
  TQMVShapeType* tb = table.Find(QMVTextBoxShapeTypeId);
  ASSERT_NE(tb, nullptr);
  EXPECT_EQ(table.Count(), 2);
  EXPECT_EQ(tb->RefCount(), 3);
  EXPECT_EQ(tb->Path().AsString(), u"m0,0l0,21600r21600,0l21600,0xe");
  {
    // Holds a reference for the length of the block, so the count goes to 4 and falls back to 3 at
    // the closing brace.
    TQMVShapeTypeUse use(tb);
    EXPECT_EQ(tb->RefCount(), 4);
  }
  EXPECT_EQ(tb->RefCount(), 3);
}

TEST(ShapeTypes, EveryPresetParsesAndEvaluates) {
  const auto& rows = QMVMetadataShapesAll();
  // The [^>]* keeps the search inside the opening tag, so a path attribute of some later element
  // cannot match.
  const std::regex pathAttr("<v:shapetype[^>]* path=\"([^\"]*)\"");
  for (int i = 0; i < QMVMetadataShapesCount; ++i) {
    // Both tables are read with the same index, and the name check below confirms that their rows
    // line up.
    const auto& p = QMVShapePresets()[static_cast<size_t>(i)];
    const std::string data = ToUtf8(rows[static_cast<size_t>(i)].Data);
    EXPECT_EQ(rows[static_cast<size_t>(i)].Name, p.Name);
    EXPECT_TRUE(rows[static_cast<size_t>(i)].TextBox);
    TQMVShapeTypes types;
    TQMVShapeType* t = QMVAddShapePresetType(types, i);
    // A preset with Spt 0 has no shape type: the call returns null, the fragment must not define
    // one, and the remaining checks do not apply.
    if (p.Spt == 0) {
      EXPECT_EQ(t, nullptr);
      EXPECT_EQ(data.find("<v:shapetype"), std::string::npos) << data;
      continue;
    }
    ASSERT_NE(t, nullptr) << i;
    SCOPED_TRACE(ToUtf8(p.Name));
    // The fragment carries the same path, which parses into items.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(data, m, pathAttr));
    TQMVGrShapePath fromData;
    fromData.SetAsString(U8(m[1].str()));
    // Both paths pass through the same writer, so mere spelling differences such as omitted zeros
    // do not matter.
    EXPECT_EQ(fromData.AsString(), t->Path().AsString());
    EXPECT_GT(t->Path().Count(), 0);
    EXPECT_NE(data.find("type=\"#_x0000_t" + std::to_string(p.Spt) + "\""), std::string::npos);
    // Every operator is known and every reference points at something.
    for (int f = 0; f < t->FormulaCount(); ++f) {
      const TQMVShapeTypeFormula fm = t->Formulas(f);
      EXPECT_NE(fm.Op, asfoUnknown) << f;
      for (const auto* a : {&fm.v, &fm.P1, &fm.P2})
        if (a->Type_ == asfvFormula) {
          // Formulas may only look back. A reference to the formula itself or to a later one would
          // read a result that is not ready in this run.
          EXPECT_LT(a->Val, f) << f;
        }
    }
    for (int k = 0; k < t->Path().Count(); ++k) {
      const auto& c = t->Path().Items(k)->Coords();
      for (int n = 0; n < c.Count(); ++n)
        for (const auto& v : {c.Items(n).X(), c.Items(n).Y()})
          if (v.IsFmla) {
            // Path points are read after the whole evaluation, so here the index only has to
            // exist.
            EXPECT_LT(v.Val, t->FormulaCount());
          }
    }
    // With the defaults, path points stay near the coordinate space.
    t->Calc(nullptr);
    for (int f = 0; f < t->FormulaCount(); ++f) EXPECT_NE(t->Formulas(f).Res, QMVFormulaBeingComputed);
    double x1, y1, x2, y2;
    if (t->TextBoxRect().Count() >= 4) {
      ASSERT_TRUE(t->CalcTextBox(nullptr, x1, y1, x2, y2));
      EXPECT_LE(x1, x2);
      EXPECT_LE(y1, y2);
      // The corners are fractions of the coordinate size, so the box may reach past the left or
      // bottom edge by one percent at most.
      EXPECT_GE(x1, -0.01);
      EXPECT_LE(y2, 1.01);
    }
  }
  // Preset names are found regardless of case, and an unknown name gives -1.
  EXPECT_EQ(QMVFindShapePreset(u"smiley face"), 24);
  EXPECT_EQ(QMVFindShapePreset(u"nothing"), -1);
  EXPECT_THROW(QMVAddShapePresetType(*std::make_unique<TQMVShapeTypes>(), 39), EQMVError);
}

TEST(ShapeTypes, PresetGeometryExamples) {
  TQMVShapeTypes types;
  // Smiley: the mouth's control points follow the adjust value.
  TQMVShapeType* smile = QMVAddShapePresetType(types, QMVFindShapePreset(u"Smiley Face"));
  smile->Calc(nullptr);
  EXPECT_EQ(smile->Formulas(0).Res, 15510);
  EXPECT_EQ(smile->Formulas(3).Res, 18190);
  // Parallelogram with adjust 0 divides by zero in one formula: defined as 0.
  TQMVShapeType* par = QMVAddShapePresetType(types, QMVFindShapePreset(u"Paralellogram"));
  const auto zero = Adj(u"0");
  par->Calc(&zero);
  EXPECT_EQ(par->Formulas(6).Res, 0);
  // 'No' symbol: the chord points lie on the inner circle.
  TQMVShapeType* no = QMVAddShapePresetType(types, QMVFindShapePreset(u"'No' Symbol"));
  no->Calc(nullptr);
  const double dx = no->Formulas(11).Res - 10800.0, dy = no->Formulas(12).Res - 10800.0;
  // The distance is taken from the centre at 10800,10800, and the inner radius is 10800 - 2700 =
  // 8100. Formula results are whole numbers, hence the tolerance of 3 units.
  EXPECT_NEAR(std::hypot(dx, dy), 10800 - 2700, 3);
}
