#include "platform/text/QMVFloatText.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace qmv {

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

bool TryStrToFloat(UStringView s, double& value, const TQMVFormatSettings& settings) {
  size_t i = 0, n = s.size();
  while (i < n && s[i] <= u' ') ++i;
  while (n > i && s[n - 1] <= u' ') --n;
  bool negative = false;
  if (i < n && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';

  // Rebuild the number in the "C" form that from_chars reads, and track its
  // decimal magnitude so that underflow can be told apart from overflow.
  std::string text;
  text.reserve(n - i + 2);
  int64_t intDigits = 0;          // significant digits before the separator
  int64_t leadingFracZeros = 0;   // zeros after the separator before the first significant digit
  bool anyDigit = false, anySignificant = false, inFraction = false;
  for (; i < n; ++i) {
    const char16_t c = s[i];
    if (IsDigit(c)) {
      anyDigit = true;
      if (c != u'0') anySignificant = true;
      if (!inFraction) {
        if (anySignificant) ++intDigits;
      } else if (!anySignificant) {
        ++leadingFracZeros;
      }
      text.push_back(static_cast<char>(c));
    } else if (c == settings.DecimalSeparator && !inFraction) {
      inFraction = true;
      text.push_back('.');
    } else {
      break;
    }
  }
  if (!anyDigit) return false;
  int64_t exponent = 0;
  if (i < n && (s[i] == u'e' || s[i] == u'E')) {
    text.push_back('e');
    ++i;
    bool expNegative = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) {
      expNegative = s[i] == u'-';
      text.push_back(static_cast<char>(s[i++]));
    }
    if (i >= n || !IsDigit(s[i])) return false;
    for (; i < n && IsDigit(s[i]); ++i) {
      text.push_back(static_cast<char>(s[i]));
      if (exponent < 1000000000) exponent = exponent * 10 + (s[i] - u'0');  // saturates: only the sign of the magnitude matters
    }
    if (expNegative) exponent = -exponent;
  }
  if (i != n) return false;

  double v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    const int64_t magnitude = (intDigits > 0 ? intDigits : -leadingFracZeros) + exponent;
    if (!anySignificant || magnitude < 0) {
      v = 0;  // underflow
    } else {
      return false;  // overflow
    }
  } else if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
    return false;
  }
  value = negative ? -v : v;
  return true;
}

double StrToFloatDef(UStringView s, double def, const TQMVFormatSettings& settings) {
  double v = 0;
  return TryStrToFloat(s, v, settings) ? v : def;
}

}  // namespace qmv
