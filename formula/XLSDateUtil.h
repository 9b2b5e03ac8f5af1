#pragma once
// Date serials (days since 30 December 1899, the time as the fraction), the
// general number text, and the reading of numbers and dates from text under
// the formula settings.

#include "formula/XLSCellStore.h"
#include "platform/text/QMVString.h"

namespace qmv {

// The serial of a date; false outside years 1..9999 or for an invalid day.
bool XLSEncodeDate(int AYear, int AMonth, int ADay, double& ASerial);
void XLSDecodeDate(double ASerial, int& AYear, int& AMonth, int& ADay);
void XLSDecodeTime(double ASerial, int& AHour, int& AMinute, int& ASecond, int& AMSec);
bool XLSIsLeapYear(int AYear);
int XLSDaysInMonth(int AYear, int AMonth);
// Monday = 1 .. Sunday = 7.
int XLSDayOfWeekISO(double ASerial);
// The date AMonths months after ASerial's date, the day clamped to the
// target month's length; false outside years 1..9999.
bool XLSIncMonth(double ASerial, int AMonths, double& AResult);

// A date, a time or both as the settings write them (short date in their
// order with their separator, ISO dates, times with or without seconds and
// AM/PM), as a serial.
bool XLSTextToDateTime(UStringView AText, const TXLSFormulaSettings& ASettings, double& ASerial);
// Fifteen significant digits, the settings' decimal separator.
UString XLSFloatToText(double AValue, const TQMVFormatSettings& ASettings);
// The long time format: h:mm:ss.
UString XLSTimeToText(double ASerial, const TXLSFormulaSettings& ASettings);

}  // namespace qmv
