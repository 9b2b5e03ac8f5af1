/*
 * Converts dataset texts to integers, decimals, booleans and dates, and formats dates and floats
 * as text. The parsers strip outer blanks, accept a text only when all of it fits, and answer
 * false instead of raising. For dates, the helpers read a piece at the start and return its
 * length, so that ParseIsoDateTime can join date, separator, time and zone and see what is left
 * over.
 */
#include "platform/data/QMVDataText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace qmv {

namespace {

// Strips spaces and tabs only; a line break stays and makes the parsers refuse the text.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Wants exactly n digits at pos, with no sign or blank; out may hold a partial number when the
// result is false.
bool Digits(std::string_view s, size_t pos, size_t n, int& out) {
  if (pos + n > s.size()) return false;
  out = 0;
  for (size_t k = pos; k < pos + n; ++k) {
    if (s[k] < '0' || s[k] > '9') return false;
    out = out * 10 + (s[k] - '0');
  }
  return true;
}

// "yyyy-mm-dd" at the start of s; the length read, 0 when none.
size_t ReadDate(std::string_view s, TDateTime& d) {
  int y, m, day;
  // The size test stands before s[4] and s[7] are read; text after the tenth character is left to
  // the caller.
  if (!Digits(s, 0, 4, y) || s.size() < 10 || s[4] != '-' || !Digits(s, 5, 2, m) || s[7] != '-' ||
      !Digits(s, 8, 2, day) || !TryEncodeDate(y, m, day, d))
    return 0;
  return 10;
}

// "hh:nn[:ss[.fraction]]" at the start of s; the length read, 0 when none.
size_t ReadTime(std::string_view s, TDateTime& t) {
  int h, n, sec = 0, ms = 0;
  if (!Digits(s, 0, 2, h) || s.size() < 5 || s[2] != ':' || !Digits(s, 3, 2, n)) return 0;
  size_t pos = 5;
  if (pos < s.size() && s[pos] == ':') {
    // A second colon must bring two digits, so "12:30:" is refused rather than read as 12:30.
    if (!Digits(s, pos + 1, 2, sec)) return 0;
    pos += 3;
    if (pos < s.size() && s[pos] == '.') {
      ++pos;
      double frac = 0, scale = 0.1;
      size_t start = pos;
      while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
        frac += (s[pos] - '0') * scale;
        scale /= 10;
        ++pos;
      }
      if (pos == start) return 0;
      // ".25" gives 250. ".9996" rounds to 1000, which is held at 999 so that nothing carries into
      // the seconds.
      ms = static_cast<int>(std::nearbyint(frac * 1000));
      if (ms > 999) ms = 999;
    }
  }
  if (!TryEncodeTime(h, n, sec, ms, t)) return 0;
  return pos;
}

// Takes nothing, "Z", "+02", "+0230" or "+02:30". Only the form is checked, as the offset is not
// used.
bool ZoneOnly(std::string_view s) {
  if (s.empty()) return true;
  if (s == "Z") return true;
  if (s[0] != '+' && s[0] != '-') return false;
  int v;
  if (s.size() == 3) return Digits(s, 1, 2, v);
  if (s.size() == 6) return Digits(s, 1, 2, v) && s[3] == ':' && Digits(s, 4, 2, v);
  if (s.size() == 5) return Digits(s, 1, 4, v);
  return false;
}

}  // namespace

bool ParseInteger(std::string_view s, int64_t& v) {
  s = TrimBlanks(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // "12x" stops at the x and is refused, although v already holds 12; callers may use v only after
  // true.
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ParseDecimal(std::string_view s, double& v) {
  s = TrimBlanks(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  // from_chars would take "inf" and "nan"; a number has a digit.
  bool digit = false;
  for (char c : s) {
    if (c >= '0' && c <= '9') digit = true;
    else if (c != '.' && c != '-' && c != 'e' && c != 'E' && c != '+') return false;
  }
  if (!digit) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  // The end test refuses "1.2.3", where reading stops at the second dot.
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v);
}

bool ParseBoolean(std::string_view s, bool& v) {
  s = TrimBlanks(s);
  std::string l(s);
  // Lowers ASCII letters by hand to stay clear of the locale.
  for (char& c : l) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  if (l == "true" || l == "t" || l == "yes" || l == "y" || l == "on" || l == "1") {
    v = true;
    return true;
  }
  if (l == "false" || l == "f" || l == "no" || l == "n" || l == "off" || l == "0") {
    v = false;
    return true;
  }
  return false;
}

bool ParseIsoDateTime(std::string_view s, TFieldType type, TDateTime& v) {
  s = TrimBlanks(s);
  TDateTime d = 0, t = 0;
  size_t n = ReadDate(s, d);
  // After a date comes either a separator with a time or the end, so a zone directly after a date
  // is refused.
  if (n) {
    if (n < s.size() && (s[n] == ' ' || s[n] == 'T')) {
      size_t m = ReadTime(s.substr(n + 1), t);
      if (!m || !ZoneOnly(s.substr(n + 1 + m))) return false;
    } else if (n != s.size()) {
      return false;
    }
  } else {
    size_t m = ReadTime(s, t);
    if (!m || !ZoneOnly(s.substr(m))) return false;
  }
  // Before day 0 the time counts away from zero: day -2 at 06:00 is -2.25, not -1.75. A missing
  // part is 0.
  if (type == ftDate) v = d;
  else if (type == ftTime) v = t;
  else v = d < 0 ? d - t : d + t;
  return true;
}

std::string FormatIsoDateTime(TDateTime v, TFieldType type) {
  char buf[40];
  int y, m, d, h, n, sec, ms;
  DecodeDate(v, y, m, d);
  DecodeTime(v, h, n, sec, ms);
  std::string date, time;
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
  date = buf;
  if (ms) std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", h, n, sec, ms);
  else std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, n, sec);
  time = buf;
  if (type == ftDate) return date;
  if (type == ftTime) return time;
  return date + " " + time;
}

// Compares the shape only, not the ranges: "2024-99-99" passes for ftDate.
bool IsIsoForm(std::string_view s, TFieldType type) {
  const char* shape = type == ftDate ? "dddd-dd-dd" : type == ftTime ? "dd:dd:dd" : "dddd-dd-dd dd:dd:dd";
  const size_t n = std::strlen(shape);
  if (s.size() != n) return false;
  for (size_t k = 0; k < n; ++k)
    if (shape[k] == 'd' ? (s[k] < '0' || s[k] > '9') : s[k] != shape[k]) return false;
  return true;
}

// Without a format argument to_chars picks the shortest text that reads back exactly; it writes no
// end mark, so r.ptr gives the length.
std::string ShortestFloat(double v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace qmv
