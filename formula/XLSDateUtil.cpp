/*
 * Works on date serials, with whole days in the integer part and the time of day in the fraction,
 * and converts them to and from calendar parts, clock parts and text. Text is tried as a time,
 * then as a date, then as a date and a time parted by a blank; the result is written only on
 * success. Separators, month names and the order of day, month and year come from the settings
 * passed in.
 */
#include "formula/XLSDateUtil.h"

#include <cmath>
#include <vector>

#include "platform/QMVDateTime.h"
#include "platform/text/QMVFloatText.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

bool XLSEncodeDate(int AYear, int AMonth, int ADay, double& ASerial) { return TryEncodeDate(AYear, AMonth, ADay, ASerial); }

void XLSDecodeDate(double ASerial, int& AYear, int& AMonth, int& ADay) { DecodeDate(ASerial, AYear, AMonth, ADay); }

void XLSDecodeTime(double ASerial, int& AHour, int& AMinute, int& ASecond, int& AMSec) {
  // Rounded to the millisecond, so 0.5/24 is 00:30:00 and not 00:29:59.999.
  const double frac = std::fabs(ASerial) - std::floor(std::fabs(ASerial));
  int64_t ms = std::llround(frac * 86400000.0);
  // A fraction just under 1 can round up to a full day, which would read as 24:00:00. It is held
  // at 23:59:59.999, because the day is not carried over.
  if (ms >= 86400000) ms = 86399999;
  AHour = int(ms / 3600000);
  AMinute = int(ms / 60000 % 60);
  ASecond = int(ms / 1000 % 60);
  AMSec = int(ms % 1000);
}

bool XLSIsLeapYear(int AYear) { return (AYear % 4 == 0 && AYear % 100 != 0) || AYear % 400 == 0; }

int XLSDaysInMonth(int AYear, int AMonth) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // AMonth must be at least 1, as 0 would index before the table.
  return AMonth == 2 && XLSIsLeapYear(AYear) ? 29 : kDays[(AMonth - 1) % 12];
}

int XLSDayOfWeekISO(double ASerial) {
  // Serial 2 (1 January 1900) was a Monday.
  const int64_t d = int64_t(std::floor(ASerial)) - 2;
  // The second modulo keeps serials below 2 in range: serial 1 gives -1, then 6, then 7 for
  // Sunday. Monday is 1.
  return int(((d % 7) + 7) % 7) + 1;
}

bool XLSIncMonth(double ASerial, int AMonths, double& AResult) {
  int y = 0, m = 0, d = 0;
  XLSDecodeDate(ASerial, y, m, d);
  // Months counted from year 0, so the year carries by itself. 31 January 2024 plus 1 is 2024 * 12
  // + 0 + 1 = 24289, giving year 2024 and month 2; the day is then cut from 31 to 29.
  const int64_t total = int64_t(y) * 12 + (m - 1) + AMonths;
  // Keeps the year within 1 to 9999.
  if (total < 12 || total >= int64_t(10000) * 12) return false;
  y = int(total / 12);
  m = int(total % 12) + 1;
  d = std::min(d, XLSDaysInMonth(y, m));
  double s = 0;
  if (!XLSEncodeDate(y, m, d, s)) return false;
  // The encoded date is a whole day, so the time of day is put back.
  AResult = s + (ASerial - std::floor(ASerial));
  return true;
}

namespace {

// Reads at most maxDigits digits and leaves i after them. Further digits stay for the caller,
// which fails on them: in "20240" the last 0 is not a separator.
bool ReadInt(UStringView s, size_t& i, int& v, size_t maxDigits) {
  size_t n = 0;
  int64_t x = 0;
  while (i < s.size() && n < maxDigits && s[i] >= u'0' && s[i] <= u'9') {
    x = x * 10 + (s[i] - u'0');
    ++i;
    ++n;
  }
  v = int(x);
  return n > 0;
}

int MonthByName(UStringView s, const TXLSFormulaSettings& st) {
  for (int m = 0; m < 12; ++m)
    if (SameText(s, st.LongMonthNames[m]) || SameText(s, st.ShortMonthNames[m])) return m + 1;
  return 0;
}

// Reads the date part at the start of S (up to a blank or the end).
bool ReadDate(UStringView s, const TXLSFormulaSettings& st, double& serial) {
  // The two lists grow together, one entry for each part of the date.
  std::vector<int> nums;
  std::vector<bool> isName;
  size_t i = 0;
  const char16_t sep = st.DateSeparator;
  while (i < s.size()) {
    int v = 0;
    if (s[i] >= u'0' && s[i] <= u'9') {
      if (!ReadInt(s, i, v, 4)) return false;
      nums.push_back(v);
      isName.push_back(false);
    } else {
      // Only ASCII letters count, with the 0x20 bit folding their case; a name ends at the first
      // other character.
      size_t j = i;
      while (j < s.size() && ((s[j] | 0x20) >= u'a' && (s[j] | 0x20) <= u'z')) ++j;
      const int m = j > i ? MonthByName(s.substr(i, j - i), st) : 0;
      if (!m) return false;
      nums.push_back(m);
      isName.push_back(true);
      i = j;
    }
    if (i < s.size()) {
      // These separators are accepted whatever the settings say, and may be mixed in one date.
      if (s[i] != sep && s[i] != u'-' && s[i] != u'/' && s[i] != u'.') return false;
      ++i;
      // A separator must be followed by another part, so "1/2/" fails.
      if (i == s.size()) return false;
    }
  }
  int y = 0, m = 0, d = 0;
  if (nums.size() == 3) {
    if (s.size() >= 10 && s[4] == u'-' && !isName[1]) {  // ISO 2024-01-31
      y = nums[0], m = nums[1], d = nums[2];
    } else if (isName[1]) {
      // A month name settles the order by its place, whatever the settings say: "31-Jan-2024" is
      // day, month, year and "Jan-31-2024" month, day, year.
      d = nums[0], m = nums[1], y = nums[2];
    } else if (isName[0]) {
      m = nums[0], d = nums[1], y = nums[2];
    } else {
      const UString& o = st.ShortDateOrder;
      // Each letter's position picks the number: with "DMY", 3/4/2024 is day 3, month 4.
      for (size_t k = 0; k < 3 && k < o.size(); ++k) {
        if (o[k] == u'D') d = nums[k];
        if (o[k] == u'M') m = nums[k];
        if (o[k] == u'Y') y = nums[k];
      }
    }
  } else if (nums.size() == 2) {
    // Day and month of the current year are not guessed: the year must be given.
    return false;
  } else {
    return false;
  }
  // Goes by value and not by digits typed: "0029" becomes 2029 just as "29" does, and "30" becomes
  // 1930.
  if (y < 100 && !(s.size() > 0 && false)) {
    // Two-digit years as the spreadsheets read them: 00-29 are 2000-2029.
    if (y < 30)
      y += 2000;
    else if (y < 100)
      y += 1900;
  }
  // Day and month have not been checked until here; 31 February fails in the encoder.
  return XLSEncodeDate(y, m, d, serial);
}

bool ReadTime(UStringView s, const TXLSFormulaSettings& st, double& frac) {
  size_t i = 0;
  int h = 0, mi = 0, sec = 0;
  // Holds the fraction of a second in seconds: ".25" adds 2 * 0.1 and 5 * 0.01.
  double msec = 0;
  if (!ReadInt(s, i, h, 2)) return false;
  // Hour and minute are both required. A date such as "1/2/2024" normally stops here, which lets
  // the caller go on to read it as a date.
  if (i >= s.size() || (s[i] != st.TimeSeparator && s[i] != u':')) return false;
  ++i;
  if (!ReadInt(s, i, mi, 2)) return false;
  if (i < s.size() && (s[i] == st.TimeSeparator || s[i] == u':')) {
    ++i;
    if (!ReadInt(s, i, sec, 2)) return false;
    if (i < s.size() && (s[i] == st.Number.DecimalSeparator || s[i] == u'.')) {
      ++i;
      double scale = 0.1;
      while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') msec += (s[i++] - u'0') * scale, scale /= 10;
    }
  }
  while (i < s.size() && s[i] == u' ') ++i;
  const UStringView rest = s.substr(i);
  if (!rest.empty()) {
    const bool am = SameText(rest, st.TimeAMString) || SameText(rest, u"AM");
    const bool pm = SameText(rest, st.TimePMString) || SameText(rest, u"PM");
    if (!am && !pm) return false;
    // With AM or PM the hour is on the 12-hour clock, so "13:00 PM" and "0:30 AM" fail.
    if (h < 1 || h > 12) return false;
    // 12 AM is hour 0, 12 PM stays 12 and 1 PM becomes 13.
    if (am && h == 12) h = 0;
    if (pm && h != 12) h += 12;
  }
  if (h > 23 || mi > 59 || sec > 59) return false;
  frac = (h * 3600.0 + mi * 60.0 + sec + msec) / 86400.0;
  return true;
}

}  // namespace

bool XLSTextToDateTime(UStringView AText, const TXLSFormulaSettings& ASettings, double& ASerial) {
  const UString t = Trim(AText);
  if (t.empty()) return false;
  const UStringView s(t);
  double frac = 0, date = 0;
  // Must come before the split at a blank: "10:30 PM" has one too, and its "10:30" would then be
  // read as a date.
  if (ReadTime(s, ASettings, frac)) {
    ASerial = frac;
    return true;
  }
  // The first blank ends the date, so "31 Jan 2024" fails, while a time after it may keep its own
  // blank before AM or PM.
  const size_t blank = s.find(u' ');
  if (blank == UStringView::npos) {
    if (!ReadDate(s, ASettings, date)) return false;
    ASerial = date;
    return true;
  }
  if (!ReadDate(s.substr(0, blank), ASettings, date)) return false;
  UString rest = Trim(s.substr(blank + 1));
  if (!ReadTime(rest, ASettings, frac)) return false;
  ASerial = date + frac;
  return true;
}

UString XLSFloatToText(double AValue, const TQMVFormatSettings& ASettings) {
  // Also catches negative zero, which would otherwise carry its sign into the text.
  if (AValue == 0) return u"0";
  return Format(u"%g", {AValue}, ASettings);
}

UString XLSTimeToText(double ASerial, const TXLSFormulaSettings& ASettings) {
  int h = 0, m = 0, s = 0, ms = 0;
  XLSDecodeTime(ASerial, h, m, s, ms);
  const UString sep(1, ASettings.TimeSeparator);
  auto two = [](int v) { return (v < 10 ? u"0" : u"") + IntToStr(v); };
  // Whole days and milliseconds are dropped and the hour is not padded: 1.25 gives "6:00:00" with
  // ":" as separator.
  return IntToStr(h) + sep + two(m) + sep + two(s);
}

}  // namespace qmv
