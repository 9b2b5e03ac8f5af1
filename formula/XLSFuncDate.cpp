// Date and time functions: DATE, TIME, DAY .. SECOND, WEEKDAY, DAYS360,
// EDATE, EOMONTH, YEARFRAC, WORKDAY, NETWORKDAYS, NOW, TODAY, DATEVALUE,
// TIMEVALUE. Dates are serials: days since 30 December 1899.
#include <algorithm>
#include <cmath>
#include <ctime>
#include <set>

#include "formula/XLSDateUtil.h"
#include "formula/XLSValueStack.h"

namespace qmv {

namespace {

// Converts between date serials and calendar parts, and counts days under several calendar
// conventions. The methods pop their arguments last to first, return at once when a pop fails, and
// otherwise push a number or an error value. The whole part of a serial is the day and the
// fraction is the time, so the day-counting methods floor their inputs before comparing or
// stepping. Weekday logic rests on ISO numbering, with Monday as 1 and Sunday as 7.
constexpr double kMaxSerial = 2958465;  // 31 December 9999

bool IsLastOfMonth(int y, int m, int d) { return d == XLSDaysInMonth(y, m); }

}  // namespace

void TValueStack::DoDate() {
  int32_t d = 0, m = 0, y = 0;
  if (!PopResInt(d) || !PopResInt(m) || !PopResInt(y)) return;
  if (y < 0 || y > 9999) return Push(errNum);
  // Months and days outside their ranges roll into the neighbours.
  const int64_t months = int64_t(y) * 12 + (m - 1);
  if (months < 12 || months >= int64_t(10000) * 12) return Push(errNum);
  double s = 0;
  // The month total splits back into year and month: DATE(2023,14,1) gives 2023 * 12 + 13 = 24289,
  // which is year 2024 with remainder 1, so February 2024.
  if (!XLSEncodeDate(int(months / 12), int(months % 12) + 1, 1, s)) return Push(errNum);
  // The day is added to the first of the month, so any value rolls over: day 0 of March 2024 is 29
  // February. The range is checked again below because this can leave the permitted serials.
  s += d - 1;
  if (s < 1 || s > kMaxSerial) return Push(errNum);
  Push(s);
}

void TValueStack::DoTime() {
  int32_t s = 0, m = 0, h = 0;
  if (!PopResInt(s) || !PopResInt(m) || !PopResInt(h)) return;
  // Computed in double, so large arguments do not overflow an int. Negative minutes or seconds may
  // borrow from the hours: TIME(1,-30,0) is 1800 seconds, or 0:30.
  const double total = h * 3600.0 + m * 60.0 + s;
  if (h < 0 || total < 0) return Push(errNum);
  // The time of day: whole days fall away (TIME(25,0,0) is 1:00).
  Push(std::fmod(total, 86400.0) / 86400.0);
}

void TValueStack::DoExtractDateTime(int32_t AFuncId, int32_t AArgCount) {
  int32_t type = 1;
  if (AFuncId == 70 && AArgCount == 2 && !PopResInt(type)) return;
  const TXLSFormulaValueEx& top = PeekRes(0);
  double v = 0;
  // Text is tried as a date first and as a number second. An area goes to PopResFloat instead,
  // even if its type says string.
  if (top.ValType == xfvtString && top.RefType != xfrtArea) {
    const UString s = PopRes().vStr;
    if (!TextToDateTime(s, v) && !TextToFloat(s, v)) return Push(errValue);
  } else if (!PopResFloat(v)) {
    return;
  }
  if (v < 0 || v > kMaxSerial + 1) return Push(errNum);
  // Rounded to the second first, so 0.99999999 is the next day's midnight.
  const double t = std::floor(v * 86400 + 0.5) / 86400;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0, ms = 0;
  // Day, month and year come from the unrounded serial, so half a second before midnight still
  // belongs to the old day, while the hour taken from t already reads 0.
  XLSDecodeDate(AFuncId <= 70 ? std::floor(v) : t, y, mo, d);
  XLSDecodeTime(t, h, mi, se, ms);
  switch (AFuncId) {
    case 67: return Push(double(d));
    case 68: return Push(double(mo));
    case 69: return Push(double(y));
    case 71: return Push(double(h));
    case 72: return Push(double(mi));
    case 73: return Push(double(se));
    default: break;
  }
  const int iso = XLSDayOfWeekISO(v);  // Monday 1 .. Sunday 7
  switch (type) {
    // The remainder moves Sunday from 7 to 1 and Monday from 1 to 2.
    case 1: case 17: return Push(double(iso % 7 + 1));
    case 2: case 11: return Push(double(iso));
    case 3: return Push(double(iso - 1));
    // The first day of the chosen week maps to 1. For type 12, Tuesday gives (2 - 2 + 7) % 7 + 1 =
    // 1 and Monday gives (1 - 2 + 7) % 7 + 1 = 7.
    case 12: case 13: case 14: case 15: case 16:
      // Weeks starting Tuesday (12) to Saturday (16).
      return Push(double((iso - (type - 10) + 7) % 7 + 1));
    default: return Push(errNum);
  }
}

void TValueStack::DoDays360(int32_t AArgCount) {
  bool european = false;
  if (AArgCount >= 3 && !PopResBoolean(european)) return;
  double e = 0, s = 0;
  if (!PopResFloat(e) || !PopResFloat(s)) return;
  if (s < 0 || e < 0) return Push(errValue);
  int y1 = 0, m1 = 0, d1 = 0, y2 = 0, m2 = 0, d2 = 0;
  XLSDecodeDate(std::floor(s), y1, m1, d1);
  XLSDecodeDate(std::floor(e), y2, m2, d2);
  if (european) {
    if (d1 == 31) d1 = 30;
    if (d2 == 31) d2 = 30;
  } else {
    // The NASD rule as the spreadsheets apply it.
    if (IsLastOfMonth(y1, m1, d1) && (m1 != 2 || true)) {
      if (d1 == 31 || m1 == 2) d1 = 30;
    }
    // Depends on d1 as adjusted above. An end on the 31st becomes the 30th only if the start is at
    // day 30; otherwise it moves to the first of the next month. From 15 to 31 January that gives
    // 61 - 45 = 16 days.
    if (d2 == 31 && d1 >= 30) d2 = 30;
    else if (d2 == 31 && d1 < 30) {
      d2 = 1;
      if (++m2 > 12) m2 = 1, ++y2;
    }
  }
  Push(double((y2 * 360 + m2 * 30 + d2) - (y1 * 360 + m1 * 30 + d1)));
}

void TValueStack::DoEDate() {
  int32_t months = 0;
  double s = 0;
  if (!PopResInt(months) || !PopResDateTime(s)) return;
  double r = 0;
  if (!XLSIncMonth(std::floor(s), months, r)) return Push(errNum);
  Push(std::floor(r));
}

void TValueStack::DoEOMonth() {
  int32_t months = 0;
  double s = 0;
  if (!PopResInt(months) || !PopResDateTime(s)) return;
  double r = 0;
  if (!XLSIncMonth(std::floor(s), months, r)) return Push(errNum);
  int y = 0, m = 0, d = 0;
  // Only the year and month of the shifted date are used, so the day it lands on does not affect
  // the result.
  XLSDecodeDate(r, y, m, d);
  double e = 0;
  XLSEncodeDate(y, m, XLSDaysInMonth(y, m), e);
  Push(e);
}

void TValueStack::DoYearfrac(int32_t AArgCount) {
  int32_t basis = 0;
  if (AArgCount == 3 && !PopResPosInt(basis, 0)) return;
  double e = 0, s = 0;
  if (!PopResDateTime(e) || !PopResDateTime(s)) return;
  if (basis > 4) return Push(errNum);
  s = std::floor(s);
  e = std::floor(e);
  // Swapping makes the fraction independent of the argument order and never negative.
  if (s > e) std::swap(s, e);
  if (s == e) return Push(0.0);
  int y1 = 0, m1 = 0, d1 = 0, y2 = 0, m2 = 0, d2 = 0;
  XLSDecodeDate(s, y1, m1, d1);
  XLSDecodeDate(e, y2, m2, d2);
  // Captures by reference on purpose: the cases below adjust d1 and d2 first and then call this.
  auto days360 = [&] { return double((y2 * 360 + m2 * 30 + d2) - (y1 * 360 + m1 * 30 + d1)) / 360; };
  switch (basis) {
    case 0: {
      const bool lastFeb1 = m1 == 2 && IsLastOfMonth(y1, m1, d1);
      const bool lastFeb2 = m2 == 2 && IsLastOfMonth(y2, m2, d2);
      if (d1 == 31 && d2 == 31) d1 = d2 = 30;
      else if (d1 == 30 && d2 == 31) d2 = 30;
      else if (lastFeb1 && lastFeb2) d1 = d2 = 30;
      else if (lastFeb1) d1 = 30;
      else if (d1 == 31) d1 = 30;
      return Push(days360());
    }
    case 1: {
      // True when the dates are at most one year apart, so 1 July 2023 to 1 July 2024 still
      // qualifies.
      const bool withinYear = y1 == y2 || (y2 == y1 + 1 && (m1 > m2 || (m1 == m2 && d1 >= d2)));
      if (withinYear) {
        double len = 365;
        if (y1 == y2 && XLSIsLeapYear(y1)) {
          len = 366;
        } else {
          for (int y = y1; y <= y2; ++y) {
            double feb29 = 0;
            // Across two calendar years the divisor is 366 only if a 29 February lies between the
            // dates. From 1 March 2023 to 28 February 2024 it stays 365.
            if (XLSIsLeapYear(y) && XLSEncodeDate(y, 2, 29, feb29) && feb29 >= s && feb29 <= e) len = 366;
          }
          if (m2 == 2 && d2 == 29) len = 366;
        }
        return Push((e - s) / len);
      }
      // Longer spans are divided by the average length of the calendar years they touch: 2019 to
      // 2022 have 1461 days, so the divisor is 365.25.
      double j1 = 0, j2 = 0;
      XLSEncodeDate(y1, 1, 1, j1);
      XLSEncodeDate(y2 + 1, 1, 1, j2);
      return Push((e - s) / ((j2 - j1) / (y2 - y1 + 1)));
    }
    case 2: return Push((e - s) / 360);
    case 3: return Push((e - s) / 365);
    default:
      if (d1 == 31) d1 = 30;
      if (d2 == 31) d2 = 30;
      return Push(days360());
  }
}

namespace {

bool Weekend(double serial) { return XLSDayOfWeekISO(serial) >= 6; }

}  // namespace

void TValueStack::DoWorkday(int32_t AArgCount) {
  TDynDoubleArray holidays;
  if (AArgCount == 3 && !DoCollectValues(holidays)) return;
  int32_t days = 0;
  double s = 0;
  if (!PopResInt(days) || !PopResDateTime(s)) return;
  std::set<double> off;
  // Flooring drops times of day, and the set makes a holiday listed twice count once.
  for (double h : holidays) off.insert(std::floor(h));
  double d = std::floor(s);
  const int step = days < 0 ? -1 : 1;
  // Whole weeks first, then day by day (holidays can only add days).
  int64_t left = std::abs(int64_t(days));
  // Seven calendar days always hold five working days, so whole weeks can be jumped when no
  // holidays interfere. For 23 days, 3 weeks move the date by 21 and leave 8. At least 5 days
  // remain for the loop, which therefore ends on a working day.
  if (off.empty() && left > 10) {
    const int64_t weeks = (left - 5) / 5;
    d += step * weeks * 7;
    left -= weeks * 5;
  }
  int64_t guard = 0;
  while (left > 0) {
    // Stepping before testing means the start date itself is never counted.
    d += step;
    if (d < 1 || d > kMaxSerial || ++guard > 4000000) return Push(errNum);
    if (Weekend(d) || off.count(d)) continue;
    --left;
  }
  Push(d);
}

void TValueStack::DoNetWorkdays(int32_t AArgCount) {
  TDynDoubleArray holidays;
  if (AArgCount == 3 && !DoCollectValues(holidays)) return;
  double e = 0, s = 0;
  if (!PopResDateTime(e) || !PopResDateTime(s)) return;
  s = std::floor(s);
  e = std::floor(e);
  const double sign = e < s ? -1 : 1;
  if (e < s) std::swap(s, e);
  // Whole weeks hold five working days each; the rest is counted.
  const int64_t span = int64_t(e - s) + 1;
  int64_t n = span / 7 * 5;
  // Only the days after the whole weeks are walked. Monday to Wednesday of the following week is
  // 10 days inclusive: 5 from the full week plus 3 counted here.
  for (double d = s + double(span / 7 * 7); d <= e; ++d)
    if (!Weekend(d)) ++n;
  std::set<double> off;
  for (double h : holidays) off.insert(std::floor(h));
  // Holidays falling on a weekend are left out, since those days were never part of n.
  for (double h : off)
    if (h >= s && h <= e && !Weekend(h)) --n;
  Push(sign * double(n));
}

void TValueStack::DoNow(bool ADateOnly) {
  double now = 0;
  // A clock supplied in the settings replaces the system time; its result is used directly as a
  // serial.
  if (Settings().Clock) {
    now = Settings().Clock();
  } else {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    double d = 0;
    XLSEncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, d);
    now = d + (tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec) / 86400.0;
  }
  Push(ADateOnly ? std::floor(now) : now);
}

void TValueStack::DoDateValue(bool ATime) {
  UString s;
  if (!PopResStr(s, true)) return;
  double v = 0;
  if (!TextToDateTime(s, v)) return Push(errValue);
  // Must precede the check below, because a time without a date has a serial under 1 and is a
  // valid result here.
  if (ATime) return Push(v - std::floor(v));
  if (v < 1) return Push(errValue);  // a time alone has no date
  Push(std::floor(v));
}

}  // namespace qmv
