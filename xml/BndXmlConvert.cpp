/*
 * Turns XML text into integers, floats, booleans, date-times and bytes and back again, and escapes
 * text for output. Decimal integers pass through TryInt32 and floats through XmlTryStrToFloat, so
 * the variants with a default differ just in what they return on failure. Both date-time readers
 * start with TryIsoDateTime; XmlTryStrToDateTime alone falls back to fixed character positions.
 * The two escapers are instances of one template that measures first and builds second. No state
 * is kept between calls, so they may come in any order.
 */
#include "xml/BndXmlConvert.h"

#include <charconv>
#include <cmath>

#include "platform/text/QMVCodePages.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {
namespace {

// ASCII text of a UTF-16 string; false when it holds anything else (no
// number text does).
bool AsciiOf(UStringView s, std::string& out) {
  out.clear();
  out.reserve(s.size());
  for (char16_t c : s) {
    if (c > 127) return false;
    out.push_back(static_cast<char>(c));
  }
  return true;
}

// Parses through 64 bits so that a number too large for 32 is refused instead of wrapped:
// "2147483648" gives false. V is written on success alone.
bool TryInt32(UStringView s, int32_t& v) {
  int64_t w;
  if (!TryStrToInt(s, w) || w < INT32_MIN || w > INT32_MAX) return false;
  v = static_cast<int32_t>(w);
  return true;
}

// Characters 1-based [From, From+Count) as an integer; 0 when not a number.
int PartInt(UStringView s, int64_t from, int64_t count) {
  return static_cast<int>(StrToIntDef(Copy(s, from, count), 0));
}

// Digits at [at, at + n) as a number; -1 when any is no digit.
int Digits(UStringView s, size_t at, size_t n) {
  // Text that ends early gives -1 as well, so a result of 0 or more also proves that all N
  // characters exist. TryIsoDateTime relies on this before it indexes separators. Signs and blanks
  // are refused.
  if (at + n > s.size()) return -1;
  int v = 0;
  for (size_t i = at; i < at + n; ++i) {
    if (s[i] < u'0' || s[i] > u'9') return -1;
    v = v * 10 + (s[i] - u'0');
  }
  return v;
}

// ISO 8601 extended form as documents write it, without the locale:
// YYYY-MM-DD, optionally followed by 'T' (or a blank) and hh:mm[:ss[.f...]]
// with an optional zone Z, +hh, +hhmm or +hh:mm. A zone offset is applied,
// giving UTC (which is how the value is written back: with a Z). Fractions
// are kept to the millisecond. False on anything else.
bool TryIsoDateTime(UStringView text, TDateTime& v) {
  const UString t = Trim(text);
  const UStringView s(t);
  const int y = Digits(s, 0, 4), mo = Digits(s, 5, 2), d = Digits(s, 8, 2);
  // The digit tests must come first: D >= 0 means that at least 10 characters are there, so s[4]
  // and s[7] exist.
  if (y < 0 || mo < 0 || d < 0 || s[4] != u'-' || s[7] != u'-') return false;
  int h = 0, mi = 0, sec = 0, ms = 0, offset = 0;
  size_t i = 10;
  if (i < s.size()) {
    if (s[i] != u'T' && s[i] != u' ') return false;
    h = Digits(s, i + 1, 2), mi = Digits(s, i + 4, 2);
    // MI >= 0 proves that the text reaches i + 5, so the colon at i + 3 can be read.
    if (h < 0 || mi < 0 || s[i + 3] != u':') return false;
    i += 6;
    if (i < s.size() && s[i] == u':') {
      sec = Digits(s, i + 1, 2);
      if (sec < 0) return false;
      i += 3;
      if (i < s.size() && (s[i] == u'.' || s[i] == u',')) {
        size_t k = ++i;
        for (; k < s.size() && s[k] >= u'0' && s[k] <= u'9'; ++k)
          if (k - i < 3) ms = ms * 10 + (s[k] - u'0');
        if (k == i) return false;
        // Scales short fractions to milliseconds: ".5" has one digit, so 5 is multiplied by 10
        // twice and gives 500.
        for (size_t n = k - i; n < 3; ++n) ms *= 10;
        i = k;
      }
    }
    if (i < s.size() && s[i] == u'Z') {
      ++i;
    } else if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
      const int sign = s[i] == u'-' ? -1 : 1;
      const int oh = Digits(s, i + 1, 2);
      if (oh < 0 || oh > 23) return false;
      i += 3;
      int om = 0;
      // The minutes may be missing, but a colon must be followed by two digits: "+05" and "+0530"
      // pass, "+05:" fails.
      if (i < s.size()) {
        if (s[i] == u':') ++i;
        om = Digits(s, i, 2);
        if (om < 0 || om > 59) return false;
        i += 2;
      }
      offset = sign * (oh * 60 + om);
    }
    // Anything left after the zone, even a single character, makes the whole text invalid.
    if (i != s.size()) return false;
  }
  TDateTime date, time;
  // The time is checked as written before the zone is applied. The wrapping below would otherwise
  // turn an hour of 25 into 01:00 of the next day.
  if (!TryEncodeDate(y, mo, d, date) || !TryEncodeTime(h, mi, sec, ms, time)) return false;
  // UTC = local time - offset; whole minutes move across midnight by days.
  int minutes = h * 60 + mi - offset;
  // Example: 2024-01-01T00:30+01:00 has offset 60, so minutes is 30 - 60 = -30. One turn of the
  // first loop makes that 1410 with dayShift -1, which is 23:30 on 2023-12-31.
  int dayShift = 0;
  while (minutes < 0) minutes += 1440, --dayShift;
  while (minutes >= 1440) minutes -= 1440, ++dayShift;
  if (!TryEncodeTime(minutes / 60, minutes % 60, sec, ms, time)) return false;
  // The day shift comes before the sign test below, because it can carry the date across day 0.
  date += dayShift;
  // Before 1899-12-30 the time counts backwards from the (negative) day.
  v = date >= 0 ? date + time : date - time;
  return true;
}

}  // namespace

bool XmlStrToBool(UStringView s) {
  const UString l = LowerCase(s);
  if (l == u"true" || l == u"1" || l == u"t") return true;
  if (l == u"false" || l == u"0" || l == u"f") return false;
  throw EQMVError(Format(u"Invalid boolean value \"%s\"", {s}));
}

bool XmlStrToBoolDef(UStringView s, bool aDefault) {
  const UString l = LowerCase(s);
  if (l == u"true" || l == u"1" || l == u"t") return true;
  if (l == u"false" || l == u"0" || l == u"f") return false;
  return aDefault;
}

bool XmlTryStrToBool(UStringView s, bool& v) {
  const UString l = LowerCase(s);
  if (l == u"true") return v = true, true;
  if (l == u"false") return v = false, true;
  return false;
}

UString XmlStrToBoolToStr(UStringView s) {
  const UString l = LowerCase(s);
  return l == u"1" || l == u"true" ? u"True" : u"False";
}

UString XmlBoolToStr(bool b) { return b ? u"1" : u"0"; }

int32_t XmlStrToIntDef(UStringView s, int32_t aDefault) {
  int32_t v;
  return TryInt32(s, v) ? v : aDefault;
}

bool XmlTryStrToInt(UStringView s, int32_t& v) { return TryInt32(s, v); }

bool XmlTryStrToInt(UStringView s, uint32_t& v) {
  int32_t w;
  // Because the text is read as signed, numbers above 2147483647 are refused here.
  if (!TryInt32(s, w)) return false;
  v = static_cast<uint32_t>(w);
  return true;
}

int32_t XmlStrHexToIntDef(UStringView s, int32_t aDefault) {
  if (!s.empty() && s[0] == u'#') {
    const UString hex = Trim(s.substr(1));
    // Eight digits are the most that fit in 32 bits, so the shifts below lose nothing.
    if (hex.empty() || hex.size() > 8) return aDefault;
    uint32_t v = 0;
    for (char16_t c : hex) {
      int d;
      if (c >= u'0' && c <= u'9') d = c - u'0';
      else if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
      else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
      else return aDefault;
      v = (v << 4) | static_cast<uint32_t>(d);
    }
    // "#FF0000" gives 16711680. Eight digits with the top bit set come out negative: "#FFFFFFFF"
    // gives -1.
    return static_cast<int32_t>(v);
  }
  return XmlStrToIntDef(s, aDefault);
}

UString XmlIntToStr(int64_t v) { return IntToStr(v); }

UString XmlIntToHexStr(uint32_t v, int digits) { return IntToHex(v, digits); }

bool XmlTryStrToFloat(UStringView s, double& v) {
  std::string a;
  if (!AsciiOf(Trim(s), a) || a.empty()) return false;
  const char* p = a.data();
  const char* end = p + a.size();
  // from_chars accepts a leading '-' but no '+', so the plus is stepped over.
  if (*p == '+') ++p;
  // from_chars also takes "inf" and "nan"; the run-time library does not.
  for (const char* q = p; q < end; ++q)
    if (!((*q >= '0' && *q <= '9') || *q == '.' || *q == 'e' || *q == 'E' || *q == '-' || *q == '+')) return false;
  double d;
  const auto r = std::from_chars(p, end, d, std::chars_format::general);
  // The end test refuses text that is a number only at its start, such as "1.5e" or "1-2". A value
  // out of range, such as "1e999", fails through r.ec.
  if (r.ec != std::errc() || r.ptr != end) return false;
  v = d;
  return true;
}

double XmlStrToFloat(UStringView s) {
  double v = 0;
  return XmlTryStrToFloat(s, v) ? v : 0.0;
}

UString XmlFloatToStr(double v) { return FloatToStrInvariant(v); }

UString XmlFloatToStr(double v, int digits) {
  if (!std::isfinite(v)) return FloatToStrInvariant(v);
  if (digits < 0) digits = 0;
  if (digits > 18) digits = 18;
  // Round to 15 significant digits first, as the run-time library does.
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
  // Starts as V because from_chars leaves it alone when the 15-digit text is out of range, as
  // happens for the largest double, whose digits round up past the limit. Otherwise the rounding
  // matters near a tie: 1.4999999999999998 becomes 1.5, which prints as "2" with 0 digits instead
  // of "1".
  double rounded = v;
  std::from_chars(buf, r.ptr, rounded);
  // The longest result has a sign, 309 integer digits, a point and 18 decimals, 329 characters in
  // all, so it fits the buffer.
  r = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed, digits);
  if (r.ec != std::errc()) return FloatToStrInvariant(v);
  return FromLatin1(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
}

UString XmlDateTimeToStr(TDateTime v) {
  int y, mo, d, h, mi, s, ms;
  DecodeDate(v, y, mo, d);
  DecodeTime(v, h, mi, s, ms);
  return Format(u"%d-%.2d-%.2dT%.2d:%.2d:%.2dZ", {y, mo, d, h, mi, s});
}

bool XmlTryStrToDate(UStringView s, TDateTime& v) {
  // A part that is no number arrives as 0, and TryEncodeDate decides whether the date stands. The
  // separators are not looked at.
  return TryEncodeDate(PartInt(s, 1, 4), PartInt(s, 6, 2), PartInt(s, 9, 2), v);
}

bool XmlTryStrToTime(UStringView s, TDateTime& v) {
  // Missing parts count as 0, so "12:30" is 12:30:00 and empty text is midnight.
  // XmlTryStrToDateTime uses this for text without a 'T'.
  return TryEncodeTime(PartInt(s, 1, 2), PartInt(s, 4, 2), PartInt(s, 7, 2), 0, v);
}

bool XmlTryStrToDateTime(UStringView s, TDateTime& v) {
  if (TryIsoDateTime(s, v)) return true;
  // Not ISO 8601: the fixed character positions, fraction and zone ignored.
  const size_t t = s.find(u'T');
  // Example: "2024/03/05T07:08:09" is not ISO because of its slashes, yet its digits stand at the
  // expected positions and it is read here.
  const UStringView date = t == UStringView::npos ? s : s.substr(0, t);
  const UStringView time = t == UStringView::npos ? UStringView() : s.substr(t + 1);
  TDateTime d, tm;
  if (!XmlTryStrToDate(date, d) || !XmlTryStrToTime(time, tm)) return false;
  v = d + tm;
  return true;
}

TDateTime XmlStrToDateTime(UStringView s) {
  TDateTime v = 0;
  // There is no fallback to fixed positions, so "2024/03/05" gives 0 here.
  return TryIsoDateTime(s, v) ? v : 0;
}

TDateTime XmlStrToTime(UStringView) { throw EQMVError("Not implemented: XmlStrToTime"); }
TDateTime XmlStrToDate(UStringView) { throw EQMVError("Not implemented: XmlStrToDate"); }

std::string BNDEncodeBase64(std::string_view s) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((s.size() + 2) / 3 * 4);
  size_t i = 0;
  // Written as i + 2 < size, since size - 2 would wrap around for input shorter than two bytes.
  for (; i + 2 < s.size(); i += 3) {
    const uint32_t v = static_cast<uint32_t>(static_cast<unsigned char>(s[i])) << 16 |
                       static_cast<uint32_t>(static_cast<unsigned char>(s[i + 1])) << 8 |
                       static_cast<unsigned char>(s[i + 2]);
    for (int k = 18; k >= 0; k -= 6) out.push_back(kAlphabet[(v >> k) & 63]);
  }
  // One or two bytes remain. "M" gives "TQ==" and "Ma" gives "TWE=": the missing bytes count as
  // zero bits and '=' fills the group to four.
  if (i < s.size()) {
    const bool two = i + 1 < s.size();
    const uint32_t v = static_cast<uint32_t>(static_cast<unsigned char>(s[i])) << 16 |
                       (two ? static_cast<uint32_t>(static_cast<unsigned char>(s[i + 1])) << 8 : 0u);
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(two ? kAlphabet[(v >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

std::string BNDDecodeBase64(std::string_view s) {
  std::string out;
  out.reserve(s.size() / 4 * 3 + 3);
  uint32_t acc = 0;
  int n = 0;
  // '=' is skipped like any other foreign byte and does not end the text; the number of digits
  // left over decides the tail.
  for (char ch : s) {
    const unsigned char c = static_cast<unsigned char>(ch);
    int d;
    if (c >= 'A' && c <= 'Z') d = c - 'A';
    else if (c >= 'a' && c <= 'z') d = c - 'a' + 26;
    else if (c >= '0' && c <= '9') d = c - '0' + 52;
    else if (c == '+') d = 62;
    else if (c == '/') d = 63;
    else continue;
    acc = (acc << 6) | static_cast<uint32_t>(d);
    if (++n == 4) {
      out.push_back(static_cast<char>(acc >> 16));
      out.push_back(static_cast<char>(acc >> 8));
      out.push_back(static_cast<char>(acc));
      acc = 0, n = 0;
    }
  }
  // Three digits hold 18 bits, of which the upper 16 are two bytes: "TWE=" leaves 79236, and
  // shifting by 10 and by 2 gives 'M' and 'a'. Two digits hold 12 bits and give one byte. A single
  // digit is less than a byte and is dropped.
  if (n == 3) {
    out.push_back(static_cast<char>(acc >> 10));
    out.push_back(static_cast<char>(acc >> 2));
  } else if (n == 2) {
    out.push_back(static_cast<char>(acc >> 4));
  }
  return out;
}

void HtmlCheckText(UString& s) {
  // W never passes R, as each step reads at least as many characters as it writes, so the text can
  // be rewritten in place. A TAB between line breaks splits the run: LF TAB LF becomes two blanks.
  size_t w = 0;
  for (size_t r = 0; r < s.size();) {
    const char16_t c = s[r];
    if (c == u'\t') {
      ++r;
    } else if (c == u'\r' || c == u'\n') {
      while (r < s.size() && (s[r] == u'\r' || s[r] == u'\n')) ++r;
      s[w++] = u' ';
    } else {
      s[w++] = c, ++r;
    }
  }
  s.resize(w);
}

UString NameOfQName(UStringView s) {
  const size_t p = s.find(u':');
  return UString(p == UStringView::npos ? s : s.substr(p + 1));
}

UString QmCodepageCvtText(int aCodePage, std::string_view s) {
  UString out;
  // A code page this platform cannot convert keeps every byte as Latin-1.
  if (!QMVTryFromCodePage(aCodePage, s, out)) return FromLatin1(s);
  return out;
}

namespace {

// Characters XML 1.0 cannot hold in any form: the control characters it
// drops, and the two non-characters.
bool NoXmlChar(char16_t c) { return XmlDropsChar(c) || c == 0xFFFE || c == 0xFFFF; }

// The first pass sums how far the text can grow, for instance 3 for '<', whose "&lt;" has four
// characters. Characters to be dropped or replaced are counted too, so a total of 0 proves that
// the text needs no change and can be copied as it is. Otherwise the sum is an upper bound for the
// reservation.
template <bool Attr>
UString Escape(UStringView s) {
  size_t extra = 0;
  for (char16_t c : s) {
    if (NoXmlChar(c)) ++extra;  // a control character is dropped, a non-character becomes a space
    switch (c) {
      case u'\'': case u'"': extra += 5; break;
      case u'&': extra += 4; break;
      case u'<': case u'>': extra += 3; break;
      case u'\n': case u'\r': if (Attr) extra += 4; break;
      case u'\t': if (Attr) extra += 3; break;
      default: break;
    }
  }
  if (extra == 0) return UString(s);
  UString out;
  out.reserve(s.size() + extra);
  for (char16_t c : s) {
    if (NoXmlChar(c)) {
      if (c >= 0xFFFE) out.push_back(u' ');
      continue;
    }
    switch (c) {
      case u'\'': out += u"&apos;"; break;
      case u'"': out += u"&quot;"; break;
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      case u'\n': Attr ? out += u"&#10;" : out += c; break;
      case u'\r': Attr ? out += u"&#13;" : out += c; break;
      case u'\t': Attr ? out += u"&#9;" : out += c; break;
      default: out.push_back(c);
    }
  }
  return out;
}

}  // namespace

UString XmlEscape(UStringView s) { return Escape<false>(s); }
UString XmlEscapeAttr(UStringView s) { return Escape<true>(s); }

}  // namespace qmv
