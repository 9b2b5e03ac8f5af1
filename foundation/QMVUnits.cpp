/*
 * Converts lengths between points and display units or EMU, and formats and parses them. Points
 * are the hub: PtToUnitStr converts from them and applies the unit's format from kUnits, while
 * UnitStrToPt parses a number and converts it back through UnitToPt. No state is kept, so calls
 * may come in any order.
 */
#include "foundation/QMVUnits.h"

#include <cmath>

#include "platform/text/QMVFloatText.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

namespace {

struct TUnitInfo {
  const char16_t* format;
  const char16_t* suffix;
  const char16_t* shortName;
};

// Indexed by the unit's ordinal, so rows must stay in enumeration order.
constexpr TUnitInfo kUnits[] = {
    {u"%.1f", u" pt", u"pt"},  // asoduPoints
    {u"%.2f", u" cm", u"cm"},  // asoduCentimeters
    {u"%.1f", u" mm", u"mm"},  // asoduMillimeters
    {u"%.2f", u" ln", u"ln"},  // asoduInches
    {u"%.1f", u" pc", u"pc"},  // asoduPicas
};

bool Known(TQMVSysOptDistUnit unit) { return unit <= asoduPicas; }

}  // namespace

double PtToUnit(double pt, TQMVSysOptDistUnit unit) {
  switch (unit) {
    case asoduCentimeters: return pt / 72 * 2.54;
    case asoduMillimeters: return pt / 72 * 25.4;
    case asoduInches: return pt / 72;
    case asoduPicas: return pt / 12;  // a pica is 12 points (a sixth of an inch)
    default: return pt;
  }
}

double UnitToPt(double value, TQMVSysOptDistUnit unit) {
  switch (unit) {
    case asoduCentimeters: return value / 2.54 * 72;
    case asoduMillimeters: return value / 25.4 * 72;
    case asoduInches: return value * 72;
    case asoduPicas: return value * 12;
    default: return value;
  }
}

UString PtToUnitStr(double pt, TQMVSysOptDistUnit unit, bool addUnit, const TQMVFormatSettings& settings) {
  // An unknown unit prints with the points format, unconverted and without a suffix. With the
  // suffix asked for, 72 pt in centimeters gives "2.54 cm".
  const TUnitInfo& info = kUnits[Known(unit) ? unit : asoduPoints];
  UString out = Format(info.format, {PtToUnit(pt, unit)}, settings);
  if (addUnit) out += SysOptDistUnitSuffix(unit);
  return out;
}

UStringView SysOptDistUnitShortName(TQMVSysOptDistUnit unit) { return Known(unit) ? kUnits[unit].shortName : u""; }
UStringView SysOptDistUnitSuffix(TQMVSysOptDistUnit unit) { return Known(unit) ? kUnits[unit].suffix : u""; }

bool TryIntToSysOptDistUnit(int64_t value, TQMVSysOptDistUnit& unit) {
  // The range is tested on the 64-bit value, before the narrowing cast could turn a large number
  // into an existing unit.
  if (value < asoduPoints || value > asoduPicas) return false;
  unit = static_cast<TQMVSysOptDistUnit>(value);
  return true;
}

double UnitStrToPt(UStringView s, TQMVSysOptDistUnit unit, const TQMVFormatSettings& settings) {
  const UString t = Trim(s);
  size_t n = 0;
  if (n < t.size() && t[n] == u'-') ++n;  // negative indents are lengths too
  while (n < t.size() && ((t[n] >= u'0' && t[n] <= u'9') || t[n] == settings.DecimalSeparator)) ++n;
  double v = 0;
  // With '.' as separator, "-1.5 x" yields the run "-1.5", which is -108 pt in inches; a run such
  // as "1.2.3" fails to parse and counts as 0.
  if (!TryStrToFloat(UStringView(t).substr(0, n), v, settings)) v = 0;
  return UnitToPt(v, unit);
}

double PtToCm(double pt) { return pt / 72 * 2.54; }
double CmToPt(double cm) { return cm / 2.54 * 72; }

double EmuToPts(int32_t emu) { return emu / static_cast<double>(QMVEmuPerPoint); }

int64_t PtsToEmu(double pt) {
  const double e = std::nearbyint(pt * QMVEmuPerPoint);
  // NaN would fail both range tests below, and casting it to an integer is undefined.
  if (std::isnan(e)) return 0;
  // 2^63 is exactly representable; anything at or beyond it saturates.
  if (e >= 9223372036854775808.0) return INT64_MAX;
  if (e < -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(e);
}

}  // namespace qmv
