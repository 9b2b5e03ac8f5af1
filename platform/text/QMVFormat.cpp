/*
 * Formats numbers and text by a printf-like pattern, with separators and currency taken from the
 * settings given. Format walks the pattern, picks an argument for each specifier, builds its text
 * and pads it to the width. For %f, %n and %m a double goes through ToDecimal to its shortest
 * decimal digits, Fixed rounds those digits as text, and WithSeparator inserts the separators; the
 * sign travels apart and is added last. %g takes the same path or turns to Scientific for very
 * large or small values, and %e goes to Scientific directly.
 */
#include "platform/text/QMVFormat.h"

#include <charconv>
#include <cmath>
#include <string>

#include "platform/QMVError.h"

namespace qmv {

// One shared instance, built on the first call, so the reference stays valid after the return.
const TQMVFormatSettings& TQMVFormatSettings::Invariant() {
  static const TQMVFormatSettings s;
  return s;
}

namespace {

// The shortest decimal digits that read back as V: V = 0.DIGITS x 10^exp10.
struct Decimal {
  std::string digits;  // no leading zeros; "0" for zero
  int exp10 = 0;
  bool negative = false;
};

// Takes the shortest scientific text and moves the point: 12.5 is 1.25e+01, so the digits are 125
// and exp10 is 2. The sign is kept apart, also for -0, and the callers decide whether it is
// written.
Decimal ToDecimal(double v) {
  Decimal d;
  d.negative = std::signbit(v);
  v = std::fabs(v);
  if (v == 0) {
    d.digits = "0";
    // Counts as one integer digit, so Fixed finds the 0 in front of the point.
    d.exp10 = 1;
    return d;
  }
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string s(buf, r.ptr);
  const auto e = s.find('e');
  std::string mant = s.substr(0, e);
  const int exp = std::stoi(s.substr(e + 1));
  for (char c : mant)
    if (c != '.') d.digits.push_back(c);
  d.exp10 = exp + 1;
  return d;
}

// Rounds to Frac digits after the point, halves away from zero on the decimal
// digits (what users see, not the binary value: 0.25 and 0.15 both round up).
std::string Fixed(const Decimal& d, int frac) {
  // Integer digits and fraction digits as one string with an implied point.
  std::string all;
  int intDigits = d.exp10;
  if (intDigits <= 0) {
    // 0.005 has exp10 -2 and gives 005, all of it fraction.
    all = std::string(static_cast<size_t>(-intDigits), '0') + d.digits;
    intDigits = 0;
  } else {
    all = d.digits;
    // 1000 arrives as the digit 1 with exp10 4; the zeros up to the point are put back here.
    if (static_cast<int>(all.size()) < intDigits) all.append(static_cast<size_t>(intDigits - static_cast<int>(all.size())), '0');
  }
  const int keep = intDigits + frac;
  if (static_cast<int>(all.size()) > keep) {
    // The first dropped digit decides alone, as halves go up. keep may be 0, as for 0.5 without
    // decimals; then no digit is left and the carry below supplies the 1.
    const bool up = all[static_cast<size_t>(keep)] >= '5';
    all.resize(static_cast<size_t>(keep));
    if (up) {
      int i = keep - 1;
      for (; i >= 0; --i) {
        if (all[static_cast<size_t>(i)] == '9') {
          all[static_cast<size_t>(i)] = '0';
        } else {
          ++all[static_cast<size_t>(i)];
          break;
        }
      }
      // The carry ran through all kept digits: 9.96 to one decimal goes from 99 to 00 to 100,
      // which with two integer digits reads 10.0.
      if (i < 0) {
        all.insert(all.begin(), '1');
        ++intDigits;
      }
    }
  } else {
    all.append(static_cast<size_t>(keep - static_cast<int>(all.size())), '0');
  }
  std::string ip = all.substr(0, static_cast<size_t>(intDigits));
  std::string fp = all.substr(static_cast<size_t>(intDigits));
  size_t nz = ip.find_first_not_of('0');
  ip = nz == std::string::npos ? "0" : ip.substr(nz);
  return frac > 0 ? ip + "." + fp : ip;
}

// Puts the whole pattern into the message. It never returns, so callers need no value or break
// after it.
[[noreturn]] void Invalid(UStringView fmt) {
  throw EQMVError(u"Format '" + UString(fmt) + u"' invalid or incompatible with argument");
}

// Text longer than the width is never cut.
UString Pad(UString s, int width, bool left) {
  if (static_cast<int>(s.size()) >= width) return s;
  UString fill(static_cast<size_t>(width) - s.size(), u' ');
  return left ? s + fill : fill + s;
}

// The number must come without a sign: grouping counts every character before the point, so -123
// would get a separator after its minus.
UString WithSeparator(std::string fixed, const TQMVFormatSettings& st, bool thousands) {
  UString r;
  const auto dot = fixed.find('.');
  std::string ip = fixed.substr(0, dot);
  for (size_t i = 0; i < ip.size(); ++i) {
    // A separator goes where a multiple of three digits is left: 1234567 gets one before the 2 and
    // one before the 5.
    if (thousands && i > 0 && (ip.size() - i) % 3 == 0) r.push_back(st.ThousandSeparator);
    r.push_back(static_cast<char16_t>(ip[i]));
  }
  if (dot != std::string::npos) {
    r.push_back(st.DecimalSeparator);
    for (size_t i = dot + 1; i < fixed.size(); ++i) r.push_back(static_cast<char16_t>(fixed[i]));
  }
  return r;
}

// 12345.678 with precision 4 gives 1.235E+004; a precision outside 1..18 counts as 15.
UString Scientific(double v, int prec, const TQMVFormatSettings& st) {
  // The run-time library's %e: one digit, Prec-1 decimals, "E", sign, 3 digits.
  if (prec <= 0 || prec > 18) prec = 15;
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, prec - 1);
  std::string s(buf, r.ptr);
  const auto e = s.find('e');
  std::string mant = s.substr(0, e);
  int exp = std::stoi(s.substr(e + 1));
  UString out;
  for (char c : mant) out.push_back(c == '.' ? st.DecimalSeparator : static_cast<char16_t>(c));
  out += exp < 0 ? u"E-" : u"E+";
  UString ed = IntToStr(exp < 0 ? -exp : exp);
  while (ed.size() < 3) ed.insert(ed.begin(), u'0');
  return out + ed;
}

UString General(double v, int prec, const TQMVFormatSettings& st) {
  if (prec <= 0 || prec > 15) prec = 15;
  Decimal d = ToDecimal(v);
  if (std::isnan(v)) return u"NAN";
  if (std::isinf(v)) return d.negative ? u"-INF" : u"INF";
  // Plain notation reaches down to 0.0001 (exp10 -3) and up to prec integer digits; 0.00001, or
  // 1234 at precision 3, goes to the scientific form.
  if (d.exp10 > prec || d.exp10 < -3) return Scientific(v, prec, st);
  // Prec significant digits: a number below 1 has -exp10 zeros after the
  // point before its first digit, and those are no digits of precision.
  std::string f = Fixed(d, std::max(0, prec - d.exp10));
  // Only zeros after a point may go; without this test 100 would shrink to 1.
  if (f.find('.') != std::string::npos) {
    while (!f.empty() && f.back() == '0') f.pop_back();
    if (!f.empty() && f.back() == '.') f.pop_back();
  }
  UString r = WithSeparator(f, st, false);
  return (d.negative && r != u"0") ? u"-" + r : r;
}

}  // namespace

UString FloatToStrInvariant(double v) { return General(v, 15, TQMVFormatSettings::Invariant()); }

UString Format(UStringView fmt, std::initializer_list<TVarRec> args, const TQMVFormatSettings& st) {
  UString out;
  size_t argIndex = 0;
  const TVarRec* argv = args.begin();
  for (size_t i = 0; i < fmt.size(); ++i) {
    const char16_t ch = fmt[i];
    if (ch != u'%') {
      out.push_back(ch);
      continue;
    }
    if (++i >= fmt.size()) Invalid(fmt);
    if (fmt[i] == u'%') {
      out.push_back(u'%');
      continue;
    }
    // [index:] [-] [width] [.prec] type
    size_t save = i;
    int num = -1;
    while (i < fmt.size() && fmt[i] >= u'0' && fmt[i] <= u'9') num = (num < 0 ? 0 : num * 10) + (fmt[i++] - u'0');
    // Only a colon makes the digits an index; otherwise they are the width and are read again from
    // save. The index counts from 0 and also moves the sequence: after %1:d a plain %s takes
    // argument 2.
    if (i < fmt.size() && fmt[i] == u':' && num >= 0) {
      argIndex = static_cast<size_t>(num);
      ++i;
    } else {
      i = save;
    }
    bool left = false;
    if (i < fmt.size() && fmt[i] == u'-') left = true, ++i;
    int width = 0, prec = -1;
    while (i < fmt.size() && fmt[i] >= u'0' && fmt[i] <= u'9') width = width * 10 + (fmt[i++] - u'0');
    if (i < fmt.size() && fmt[i] == u'.') {
      prec = 0;
      ++i;
      while (i < fmt.size() && fmt[i] >= u'0' && fmt[i] <= u'9') prec = prec * 10 + (fmt[i++] - u'0');
    }
    // Either the pattern ended before its type letter or no argument is left; surplus arguments
    // raise nothing.
    if (i >= fmt.size() || argIndex >= args.size()) Invalid(fmt);
    const TVarRec& a = argv[argIndex++];
    // Folds ASCII capitals to small letters, so %X and %x do the same.
    const char16_t type = static_cast<char16_t>(fmt[i] | 0x20);
    UString piece;
    auto asFloat = [&]() -> double {
      if (a.kind == TVarRec::vtFloat) return a.f;
      Invalid(fmt);
    };
    switch (type) {
      case u'd':
      case u'u': {
        if (a.kind != TVarRec::vtInt && a.kind != TVarRec::vtUInt) Invalid(fmt);
        const bool neg = a.kind == TVarRec::vtInt && a.i < 0;
        // Negated as unsigned, because the most negative int64 has no positive counterpart in its
        // own type.
        uint64_t mag = a.kind == TVarRec::vtUInt ? a.u : (neg ? 0 - static_cast<uint64_t>(a.i) : static_cast<uint64_t>(a.i));
        if (type == u'u' && neg) mag = static_cast<uint32_t>(a.i);  // the library's %u shows the 32-bit pattern
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, mag);
        piece = FromLatin1(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
        while (prec > 0 && static_cast<int>(piece.size()) < prec) piece.insert(piece.begin(), u'0');
        // Added after the zeros, since precision counts digits only: -7 under %.3d is -007.
        if (neg && type == u'd') piece.insert(piece.begin(), u'-');
        break;
      }
      case u'x': {
        if (a.kind != TVarRec::vtInt && a.kind != TVarRec::vtUInt) Invalid(fmt);
        uint64_t v = a.kind == TVarRec::vtUInt ? a.u : static_cast<uint64_t>(a.i);
        // A negative value that fits 32 bits shows 8 hex digits instead of 16, -1 as eight Fs; one
        // below INT32_MIN keeps all 64 bits.
        if (a.kind == TVarRec::vtInt && a.i < 0 && a.i >= INT32_MIN) v = static_cast<uint32_t>(a.i);
        piece = IntToHex(v, prec > 0 ? prec : 0);
        break;
      }
      case u's':
        if (a.kind == TVarRec::vtString) piece = UString(a.s);
        else if (a.kind == TVarRec::vtChar) piece = UString(1, a.c);
        else Invalid(fmt);
        // For text the precision is the greatest length: %.0s gives nothing, and -1 means none was
        // given.
        if (prec >= 0 && static_cast<int>(piece.size()) > prec) piece.resize(static_cast<size_t>(prec));
        break;
      case u'c':
        if (a.kind != TVarRec::vtChar) Invalid(fmt);
        piece = UString(1, a.c);
        break;
      case u'f':
      case u'n':
      case u'm': {
        const double v = asFloat();
        if (std::isnan(v)) { piece = u"NAN"; break; }
        if (std::isinf(v)) { piece = v < 0 ? u"-INF" : u"INF"; break; }
        const int frac = prec >= 0 ? prec : (type == u'm' ? st.CurrencyDecimals : 2);
        const Decimal d = ToDecimal(v);
        std::string f = Fixed(d, std::min(frac, 18));
        piece = WithSeparator(f, st, type != u'f');
        // Tested on the rounded digits, so -0.001 under %.2f is 0.00 without a minus.
        bool zero = f.find_first_not_of("0.") == std::string::npos;
        if (type == u'm') {
          // Only the two common currency layouts; a negative amount gets a leading minus.
          UString cur = st.CurrencyString;
          UString body = (st.CurrencyFormat == 1) ? piece + cur
                         : (st.CurrencyFormat == 2) ? cur + u" " + piece
                         : (st.CurrencyFormat == 3) ? piece + u" " + cur
                                                    : cur + piece;
          piece = (d.negative && !zero) ? u"-" + body : body;
        } else if (d.negative && !zero) {
          piece.insert(piece.begin(), u'-');
        }
        break;
      }
      case u'e':
        piece = Scientific(asFloat(), prec, st);
        break;
      case u'g':
        piece = General(asFloat(), prec, st);
        break;
      default:
        Invalid(fmt);
    }
    // Padding comes last, so the width includes sign, separators and currency symbol.
    out += Pad(std::move(piece), width, left);
  }
  return out;
}

}  // namespace qmv
