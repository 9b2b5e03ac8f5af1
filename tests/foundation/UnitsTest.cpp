#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/QMVUnits.h"

using namespace qmv;

namespace {

const auto kBadUnit = static_cast<TQMVSysOptDistUnit>(7);

TQMVFormatSettings Comma() {
  TQMVFormatSettings fs;
  fs.DecimalSeparator = u',';
  return fs;
}

}  // namespace

TEST(Units, DisplayUnitTable) {
  struct {
    TQMVSysOptDistUnit unit;
    double perInch;  // display units in 72 points
    const char16_t* shortName;
    const char16_t* text72;  // PtToUnitStr(72, unit, true)
  } cases[] = {{asoduPoints, 72, u"pt", u"72.0 pt"},       {asoduCentimeters, 2.54, u"cm", u"2.54 cm"},
               {asoduMillimeters, 25.4, u"mm", u"25.4 mm"}, {asoduInches, 1, u"ln", u"1.00 ln"},
               {asoduPicas, 6, u"pc", u"6.0 pc"},              {kBadUnit, 72, u"", u"72.0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.unit));
    EXPECT_DOUBLE_EQ(PtToUnit(72, c.unit), c.perInch);
    EXPECT_DOUBLE_EQ(UnitToPt(c.perInch, c.unit), 72);
    EXPECT_EQ(SysOptDistUnitShortName(c.unit), c.shortName);
    EXPECT_EQ(PtToUnitStr(72, c.unit, true), c.text72);
    // Round trip through the display unit.
    EXPECT_NEAR(UnitToPt(PtToUnit(-17.3, c.unit), c.unit), -17.3, 1e-12);
  }
  EXPECT_DOUBLE_EQ(PtToUnit(12, asoduPicas), 1);  // a pica is 12 points (it was taken as 6)
  EXPECT_NEAR(UnitToPt(10, asoduMillimeters), 28.3464566929, 1e-9);
  EXPECT_EQ(PtToUnitStr(72, asoduCentimeters, true, Comma()), u"2,54 cm");
  EXPECT_EQ(PtToUnitStr(72, asoduCentimeters, false, Comma()), u"2,54");
  EXPECT_EQ(PtToUnitStr(-18, asoduInches, true), u"-0.25 ln");
  EXPECT_EQ(SysOptDistUnitSuffix(asoduInches), u" ln");
}

TEST(Units, UnitStrToPtKeepsTheSign) {
  struct {
    const char16_t* text;
    TQMVSysOptDistUnit unit;
    double pt;
  } cases[] = {{u"2.54 cm", asoduCentimeters, 72}, {u"  2.54cm ", asoduCentimeters, 72}, {u"-2.54 cm", asoduCentimeters, -72},
               {u"-1", asoduInches, -72},          {u"", asoduCentimeters, 0},          {u"-", asoduCentimeters, 0},
               {u"- 1", asoduInches, 0},           {u"cm", asoduCentimeters, 0},        {u"1.2.3", asoduPoints, 0},
               {u"1-2", asoduPoints, 1},           {u"1e3", asoduPoints, 1},            {u"1", asoduPicas, 12},
               {u"3", kBadUnit, 3}};
  for (const auto& c : cases) EXPECT_NEAR(UnitStrToPt(c.text, c.unit), c.pt, 1e-9) << ToUtf8(c.text);
  EXPECT_NEAR(UnitStrToPt(u"-2,54 cm", asoduCentimeters, Comma()), -72, 1e-9);
  EXPECT_NEAR(UnitStrToPt(u"2.54 cm", asoduCentimeters, Comma()), CmToPt(2), 1e-9);  // the run stops at the point
  // What PtToUnitStr writes reads back.
  for (double pt : {-36.0, 0.0, 10.5, 144.0})
    EXPECT_NEAR(UnitStrToPt(PtToUnitStr(pt, asoduMillimeters, true, Comma()), asoduMillimeters, Comma()), pt, 0.2);
}

TEST(Units, UnitOrdinalFromSettingsIsRangeChecked) {
  struct {
    int64_t value;
    bool ok;
  } cases[] = {{0, true}, {1, true}, {4, true}, {5, false}, {-1, false}, {255, false}, {256, false}, {INT64_MIN, false}};
  for (const auto& c : cases) {
    TQMVSysOptDistUnit u = asoduCentimeters;
    EXPECT_EQ(TryIntToSysOptDistUnit(c.value, u), c.ok) << c.value;
    EXPECT_EQ(u, c.ok ? static_cast<TQMVSysOptDistUnit>(c.value) : asoduCentimeters) << c.value;
  }
}

TEST(Units, EmuAndCentimetres) {
  EXPECT_EQ(QMVEmuPerPoint, 12700);
  EXPECT_EQ(EmuToPts(12700), 1);
  EXPECT_EQ(EmuToPts(91440), 7.2);
  EXPECT_EQ(EmuToPts(-12700), -1);
  EXPECT_EQ(EmuToPts(INT32_MIN), INT32_MIN / 12700.0);
  struct {
    double pt;
    int64_t emu;
  } cases[] = {{1.5, 19050},   {1, 12700},       {-1, -12700}, {0.5 / 12700, 0},  // half an EMU rounds to even
               {1.5 / 12700, 2}, {-2.5 / 12700, -2}, {std::numeric_limits<double>::quiet_NaN(), 0},
               {INFINITY, INT64_MAX}, {-INFINITY, INT64_MIN}, {1e300, INT64_MAX}};
  for (const auto& c : cases) EXPECT_EQ(PtsToEmu(c.pt), c.emu) << c.pt;
  for (int32_t e : {0, 1, 12699, 914400, -635000, INT32_MAX}) EXPECT_EQ(PtsToEmu(EmuToPts(e)), e);
  EXPECT_NEAR(PtToCm(72), 2.54, 1e-12);
  EXPECT_NEAR(CmToPt(2.54), 72, 1e-12);
}
