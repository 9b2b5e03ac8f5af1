/*
 * Reads the system clock as a day number whose fraction is the time of day, and writes the date
 * part of such a number by walking a format string. The clock functions follow the system's local
 * time zone; the text follows the settings passed in.
 */
#include "platform/text/QMVDateText.h"

#include <cmath>
#include <ctime>

namespace qmv {

const TQMVDateSettings& TQMVDateSettings::Default() {
  static const TQMVDateSettings s;
  return s;
}

TDateTime Now() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  TDateTime d = 0, tm = 0;
  // The C library counts years from 1900 and months from 0.
  TryEncodeDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, d);
  // A leap second (tm_sec 60) is not a valid time; count it as 59.
  TryEncodeTime(t.tm_hour, t.tm_min, t.tm_sec > 59 ? 59 : t.tm_sec, 0, tm);
  return d + tm;
}

TDateTime Date() { return std::floor(Now()); }

namespace {

UString Padded(int AValue, size_t AWidth) {
  UString s = IntToStr(AValue);
  while (s.size() < AWidth) s.insert(s.begin(), u'0');
  return s;
}

}  // namespace

UString DateToStr(TDateTime ADate, const TQMVDateSettings& ASettings) {
  int year = 0, month = 0, day = 0;
  DecodeDate(ADate, year, month, day);
  const UString& f = ASettings.ShortDateFormat;
  UString out;
  size_t i = 0;
  while (i < f.size()) {
    const char16_t c = f[i];
    const char16_t lc = CharLower(c);
    if (c == u'"' || c == u'\'') {
      const size_t close = f.find(c, i + 1);
      // An unclosed quote runs to the end of the format.
      const size_t end = close == UString::npos ? f.size() : close;
      out.append(f, i + 1, end - i - 1);
      i = end + 1;
      continue;
    }
    if (lc == u'd' || lc == u'm' || lc == u'y') {
      size_t n = 1;
      while (i + n < f.size() && CharLower(f[i + n]) == lc) ++n;
      // A run of one letter, in either case, is one code: for 7 March 2005, d gives 7, dd 07, yy
      // 05 and yyyy 2005.
      if (lc == u'd') out += Padded(day, n >= 2 ? 2 : 1);
      else if (lc == u'm') out += Padded(month, n >= 2 ? 2 : 1);
      else if (n <= 2) out += Padded(year % 100, 2);
      else out += Padded(year, 4);
      i += n;
      continue;
    }
    out.push_back(c == u'/' ? ASettings.DateSeparator : c);
    ++i;
  }
  return out;
}

}  // namespace qmv
