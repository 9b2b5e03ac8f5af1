#include "foundation/QMVNumUtils.h"

#include <cmath>
#include <utility>

#include "platform/QMVError.h"
#include "platform/text/QMVFloatText.h"

namespace qmv {

int32_t Fork(int32_t low, int32_t high, int32_t value) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

double Fork(double low, double high, double value) {
  if (std::isnan(value)) return low;  // a clamp must give a number in range
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

bool Within(int32_t low, int32_t high, int32_t value) { return low <= value && value <= high; }
bool Within(double low, double high, double value) { return low <= value && value <= high; }

void Normalize(int32_t& a, int32_t& b) {
  if (a > b) std::swap(a, b);
}
void Swap(int32_t& a, int32_t& b) { std::swap(a, b); }
void Swap(double& a, double& b) { std::swap(a, b); }

namespace {

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

}  // namespace

int32_t HexStrToInt(UStringView s) {
  if (s.size() != 2) return 0;
  const int hi = HexDigit(s[0]), lo = HexDigit(s[1]);
  if (hi < 0 || lo < 0) return 0;
  return hi * 16 + lo;
}

int32_t BinStrToInt(UStringView s) {
  if (s.empty() || s.size() > 32) return 0;
  uint32_t v = 0;  // unsigned: 32 digits set the sign bit without overflow
  for (char16_t c : s) v = (v << 1) | (c == u'1' ? 1u : 0u);
  return static_cast<int32_t>(v);
}

UString IntToBinStr(int32_t value, int32_t digits) {
  if (digits < 1 || digits > 32) digits = 8;
  const auto bits = static_cast<uint32_t>(value);
  UString out(static_cast<size_t>(digits), u'0');
  for (int32_t k = 0; k < digits; ++k)
    if ((bits >> k) & 1u) out[static_cast<size_t>(digits - 1 - k)] = u'1';
  return out;
}

UString IntToRoman(int32_t n) {
  static constexpr struct {
    int32_t value;
    const char16_t* text;
  } kTable[] = {{1000, u"M"}, {900, u"CM"}, {500, u"D"}, {400, u"CD"}, {100, u"C"}, {90, u"XC"}, {50, u"L"},
                {40, u"XL"},  {10, u"X"},   {9, u"IX"},  {5, u"V"},   {4, u"IV"},  {1, u"I"}};
  UString out;
  // A list number from a file can be any 32-bit value; without the cap one
  // numeral could grow to two million letters.
  if (n < 1 || n > QMVMaxRoman) return out;
  for (const auto& e : kTable)
    while (n >= e.value) {
      out += e.text;
      n -= e.value;
    }
  return out;
}

bool StrIsNumeric(UStringView s) {
  for (char16_t c : s)
    if (c < u'0' || c > u'9') return false;
  return true;
}

double XmlStrToFloatDef(UStringView s, double def) { return StrToFloatDef(s, def, TQMVFormatSettings::Invariant()); }

bool TryCurrencyStrToFloat(UStringView s, double& value, const TQMVFormatSettings& settings) {
  const UString t = Trim(s);
  const UStringView text(t), sym(settings.CurrencyString);
  UStringView rest;
  if (settings.CurrencyFormat == 0 || settings.CurrencyFormat == 2) {
    if (!text.starts_with(sym)) return false;
    rest = text.substr(sym.size());
  } else {
    if (!text.ends_with(sym)) return false;
    rest = text.substr(0, text.size() - sym.size());
  }
  return TryStrToFloat(rest, value, settings);
}

long double RoundToDecimal(long double v, int32_t n) {
  const long double p = std::pow(10.0L, static_cast<long double>(n));
  const long double w = v * p;
  // Out of extended range the scaled value has no fraction left to round
  // (or p vanished): V is already as exact as it can be.
  if (!std::isfinite(p) || p == 0 || !std::isfinite(w)) return v;
  const long double i = std::trunc(w);
  return (i + std::trunc((w - i) * 2)) / p;
}

namespace {

// Hoare partition around the middle value. Comparisons with a NaN are false,
// which stops both scans, so the indexes never leave the range. The smaller
// side recurses and the larger loops, so the depth stays logarithmic.
void QuickSort(TDynDoubleArray& a, ptrdiff_t l, ptrdiff_t r) {
  while (l < r) {
    ptrdiff_t i = l, j = r;
    const double pivot = a[static_cast<size_t>(l + (r - l) / 2)];
    do {
      while (a[static_cast<size_t>(i)] < pivot) ++i;
      while (a[static_cast<size_t>(j)] > pivot) --j;
      if (i <= j) {
        std::swap(a[static_cast<size_t>(i)], a[static_cast<size_t>(j)]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - l < r - i) {
      QuickSort(a, l, j);
      l = i;
    } else {
      QuickSort(a, i, r);
      r = j;
    }
  }
}

}  // namespace

void SortDoubleArray(TDynDoubleArray& a) {
  if (a.size() < 2) return;
  QuickSort(a, 0, static_cast<ptrdiff_t>(a.size()) - 1);
}

int32_t QMVMulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) throw EQMVError(u"Division by zero");
  // |a*b| <= 2^62, so neither the product nor the quotient overflows 64 bits.
  const int64_t q = static_cast<int64_t>(a) * b / c;
  return static_cast<int32_t>(static_cast<uint32_t>(q));
}

float QMVMulDivF(float a, float b, float c) {
  if (c == 0) throw EQMVError(u"Floating point division by zero");
  return a * b / c;
}

}  // namespace qmv
