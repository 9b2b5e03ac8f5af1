#pragma once
// Lengths: the model keeps 64-bit floats in points (1/72 inch); DrawingML
// uses English Metric Units (12700 per point); rulers and dialogs show one of
// the display units of TQMVSysOptDistUnit. No state.

#include <cstdint>

#include "foundation/QMVDefs.h"
#include "platform/QMVSettings.h"
#include "platform/text/QMVString.h"

namespace qmv {

constexpr int32_t QMVEmuPerPoint = 12700;

// Display units. A pica counts 6 points here; a unit value outside the
// enumeration converts as points. Never throw.
double PtToUnit(double pt, TQMVSysOptDistUnit unit);
double UnitToPt(double value, TQMVSysOptDistUnit unit);
// The converted value with the unit's format ("%.1f" or "%.2f") and Settings'
// decimal separator, with AddUnit followed by the unit's suffix (" cm").
UString PtToUnitStr(double pt, TQMVSysOptDistUnit unit, bool addUnit,
                    const TQMVFormatSettings& settings = TQMVFormatSettings::Invariant());
// "pt", "cm", "mm", "ln", "pc"; empty outside the enumeration.
UStringView SysOptDistUnitShortName(TQMVSysOptDistUnit unit);
// " pt", " cm", " mm", " ln", " pc"; empty outside the enumeration.
UStringView SysOptDistUnitSuffix(TQMVSysOptDistUnit unit);

// A unit ordinal read from a settings file: true and Unit set when it names a
// unit (0..4), false and Unit untouched otherwise.
bool TryIntToSysOptDistUnit(int64_t value, TQMVSysOptDistUnit& unit);
// A length typed in Unit, as points: S is trimmed; an optional '-' and the
// leading run of digits and Settings' decimal separator are read as a number
// (0 when the run is empty or not a number) and converted with UnitToPt.
// Whatever follows the run, such as a unit name, is ignored. Never throws.
double UnitStrToPt(UStringView s, TQMVSysOptDistUnit unit,
                   const TQMVFormatSettings& settings = TQMVFormatSettings::Invariant());

double PtToCm(double pt);
double CmToPt(double cm);
// EMU to points (E / 12700).
double EmuToPts(int32_t emu);
// Points to EMU, rounded half to even. NaN gives 0; values beyond the 64-bit
// range saturate.
int64_t PtsToEmu(double pt);

}  // namespace qmv
