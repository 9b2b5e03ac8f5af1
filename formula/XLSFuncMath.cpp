// Mathematical functions: sums and products, rounding to digits and
// multiples, the one-argument functions, ROMAN.
#include <cmath>
#include <vector>

#include "formula/XLSValueStack.h"

namespace qmv {

namespace {

// Rounds half away from zero at ADigits decimals; the scaled value is
// corrected by one ulp-scale step first so that 2.675 (stored below) rounds as
// written, as spreadsheets do.
double RoundDigits(double x, int32_t digits, int mode) {  // mode 0 nearest, 1 up (away), -1 down (toward 0)
  // Zero, infinities and NaN come back unchanged; scaling could not round them.
  if (x == 0 || !std::isfinite(x)) return x;
  const double neg = x < 0 ? -1 : 1;
  // The work is done on the absolute value and the sign put back at the end, so up and down mean
  // away from and toward zero for negative numbers too.
  const double a = std::fabs(x);
  // The power is taken of the absolute digit count, and negative digits divide by it, since 100 is
  // exact in binary and 0.01 is not.
  const long double p = std::pow(10.0L, (long double)std::abs(digits));
  long double scaled = digits >= 0 ? a * p : a / p;
  // Up to 15 significant digits of the scaled value decide, not the binary tail.
  const long double eps = std::fabs(scaled) * 1e-15L;
  // 2.675 scaled by 100 is about 267.49999999999998. Adding 0.5 alone would floor to 267, but with
  // eps it reaches 268 and gives 2.68. Rounding up subtracts eps instead, so 1.1 at one digit
  // stays 1.1 although its scaled value lies just above 11.
  long double r;
  if (mode == 0)
    r = std::floor(scaled + 0.5L + eps);
  else if (mode > 0)
    r = std::ceil(scaled - eps);
  else
    r = std::floor(scaled + eps);
  const long double back = digits >= 0 ? r / p : r * p;
  return double(neg * back);
}

// Toward +infinity and -infinity, the last 15-digit step forgiven (3.0000000000000004 is 3).
double ApproxCeil(double q) { return std::ceil(q - std::fabs(q) * 1e-15); }
// The quotient 0.6 / 0.2 comes out as 2.9999999999999996; the small step lifts it over 3, where a
// plain floor would give 2.
double ApproxFloor(double q) { return std::floor(q + std::fabs(q) * 1e-15); }

}  // namespace

void TValueStack::DoSum(int32_t AArgCount) {
  long double sum = 0;
  for (int32_t i = 0; i < AArgCount; ++i) {
    const TXLSFormulaValueEx v = PopRes();
    FIterator.BeginIterate(v, true);
    while (FIterator.Next()) {
      const TXLSFormulaValueEx& r = *FIterator.PResult();
      // Truth values and texts count only when given directly. SUM(TRUE,"3") is 4, while the same
      // values in cells add nothing.
      const bool direct = r.RefType == xfrtNone;
      if (r.ValType == xfvtError && !FIterator.FIgnoreError) return Push(r.vErr);
      if (r.ValType == xfvtFloat) sum += r.vFloat;
      if (direct && r.ValType == xfvtBoolean) sum += r.vBool ? 1 : 0;
      if (direct && r.ValType == xfvtString) {
        double d = 0;
        // A direct text that does not read as a number fails the whole sum.
        if (!TextToFloat(r.vStr, d)) return Push(errValue);
        sum += d;
      }
    }
  }
  Push(double(sum));
}

void TValueStack::DoSumsq(int32_t AArgCount) {
  TDynDoubleArray a;
  // When collecting fails, nothing is pushed here, the same pattern as with the PopRes helpers
  // that return false.
  if (!DoCollectAllValues(AArgCount, a)) return;
  long double s = 0;
  for (double x : a) s += (long double)x * x;
  Push(double(s));
}

void TValueStack::DoSumXY(int32_t AKind) {
  const TXLSFormulaValueEx y = PopRes();
  const TXLSFormulaValueEx x = PopRes();
  // Two direct values form one pair and need no size check.
  if (x.RefType != xfrtNone || y.RefType != xfrtNone) {
    if (!AreasEqualSize(&x, &y)) return Push(errNA);
  }
  long double s = 0;
  // The two arguments are walked in step: PResult holds the value from x and Linked() the one from
  // y.
  FIterator.BeginIterate(x, y, false);
  while (FIterator.Next()) {
    TXc12CellError e = errUnknown;
    if (FIterator.ResIsError(e)) return Push(e);
    if (!FIterator.ResIsFloat()) continue;
    const long double a = FIterator.PResult()->vFloat, b = FIterator.Linked()->PResult()->vFloat;
    // Kind 0 sums the differences of squares, kind 1 the sums of squares, and the rest the squared
    // differences. For kind 0 the order of x and y decides the sign.
    s += AKind == 0 ? a * a - b * b : AKind == 1 ? a * a + b * b : (a - b) * (a - b);
  }
  Push(double(s));
}

void TValueStack::DoSumProduct(int32_t AArgCount) {
  std::vector<TXLSFormulaValueEx> args(static_cast<size_t>(AArgCount));
  // Popping yields the last argument first, so the array is filled from its end to restore the
  // written order.
  for (int32_t i = AArgCount - 1; i >= 0; --i) args[size_t(i)] = PopRes();
  const TXLSFormulaValueEx& a0 = args[0];
  // The first argument sets the shape the others must have; a direct value counts as one cell.
  const int32_t w = a0.RefType == xfrtNone ? 1 : a0.Col2 - a0.Col1 + 1;
  const int32_t h = a0.RefType == xfrtNone ? 1 : a0.Row2 - a0.Row1 + 1;
  for (const TXLSFormulaValueEx& a : args) {
    const int32_t aw = a.RefType == xfrtNone ? 1 : a.Col2 - a.Col1 + 1;
    const int32_t ah = a.RefType == xfrtNone ? 1 : a.Row2 - a.Row1 + 1;
    if (aw != w || ah != h) return Push(errValue);
    if (a.RefType == xfrtNone && a.ValType == xfvtError) return Push(a.vErr);
  }
  // Only rows and columns the store holds can give a product other than 0.
  const TXLSCellArea u = Cells() ? Cells()->Dimension() : TXLSCellArea();
  long double sum = 0;
  for (int32_t r = 0; r < h; ++r) {
    for (int32_t c = 0; c < w; ++c) {
      long double prod = 1;
      // A position adds to the sum only if every argument has a number there. Texts, truth values
      // and empty cells drop the whole product.
      bool all = true;
      for (const TXLSFormulaValueEx& a : args) {
        double d = 0;
        bool empty = false;
        if (a.RefType == xfrtNone) {
          if (a.ValType == xfvtFloat)
            d = a.vFloat;
          else
            empty = true;
        } else {
          const int32_t col = a.Col1 + c, row = a.Row1 + r;
          if (row < u.Row1 || row > u.Row2 || col < u.Col1 || col > u.Col2) {
            empty = true;
          } else {
            TXLSFormulaValueEx cell;
            GetCellValue(a.Cells, col, row, &cell);
            // An error in a cell ends the function, even when another factor at that position is
            // empty.
            if (cell.ValType == xfvtError) return Push(cell.vErr);
            if (cell.ValType == xfvtFloat)
              d = cell.vFloat;
            else
              empty = true;
          }
        }
        if (empty) all = false;
        prod *= d;
      }
      if (all) sum += prod;
    }
    // Once the first argument has passed the last used row, its factors are all empty and no later
    // row can add anything. This keeps whole-column arguments from running to the sheet's end.
    if (a0.RefType != xfrtNone && a0.Row1 + r > u.Row2 && h > 1) break;
  }
  Push(double(sum));
}

void TValueStack::DoProduct(int32_t AArgCount) {
  TDynDoubleArray a;
  if (!DoCollectAllValues(AArgCount, a)) return;
  // With no numbers the result is 0, not the 1 the loop would start from.
  if (a.empty()) return Push(0.0);
  long double p = 1;
  for (double x : a) p *= x;
  Push(double(p));
}

void TValueStack::DoCeiling() {
  double sig = 0, x = 0;
  if (!PopResFloat(sig) || !PopResFloat(x)) return;
  // A zero significance gives 0 and must be caught before the division.
  if (x == 0 || sig == 0) return Push(0.0);
  if (x > 0 && sig < 0) return Push(errNum);
  // With both signs negative the quotient is positive, so rounding goes away from zero: -2.5 and
  // -2 give 1.25, then 2, then -4. With significance 2 the quotient -1.25 becomes -1 and the
  // result -2.
  Push(ApproxCeil(x / sig) * sig);
}

void TValueStack::DoFloor() {
  double sig = 0, x = 0;
  if (!PopResFloat(sig) || !PopResFloat(x)) return;
  if (x > 0 && sig < 0) return Push(errNum);
  // Zero is answered before the significance is tested, so FLOOR(0,0) is 0 and not errDiv0.
  if (x == 0) return Push(0.0);
  if (sig == 0) return Push(errDiv0);
  Push(ApproxFloor(x / sig) * sig);
}

void TValueStack::DoCeilingFloorPrecise(int32_t AArgCount, bool ACeiling) {
  double sig = 1, x = 0;
  if (AArgCount == 2 && !PopResFloat(sig)) return;
  if (!PopResFloat(x)) return;
  // The sign of the significance is dropped, so the direction depends on ACeiling alone. For -2.5
  // and 2 the ceiling is -2 and the floor -4.
  sig = std::fabs(sig);
  if (sig == 0 || x == 0) return Push(0.0);
  Push((ACeiling ? ApproxCeil(x / sig) : ApproxFloor(x / sig)) * sig);
}

void TValueStack::DoRoundUp() {
  int32_t digits = 0;
  double x = 0;
  if (!PopResInt(digits) || !PopResFloat(x)) return;
  if (digits > 308 || digits < -308) return Push(digits > 0 ? x : 0.0);
  // Mode 1 goes away from zero: 3.14159 at two digits gives 3.15, and -3.14159 gives -3.15.
  Push(RoundDigits(x, digits, 1));
}

void TValueStack::DoTrunc(int32_t AArgCount) {
  int32_t digits = 0;
  double x = 0;
  if (AArgCount == 2 && !PopResInt(digits)) return;
  if (!PopResFloat(x)) return;
  if (digits >= 16) return Push(x);
  if (digits < -308) return Push(0.0);
  // Mode -1 cuts toward zero, so -2.79 at one digit gives -2.7.
  Push(RoundDigits(x, digits, -1));
}

void TValueStack::DoRound() {
  int32_t digits = 0;
  double x = 0;
  double dd = 0;
  if (!PopResFloat(dd)) return;
  if (!PopResFloat(x)) return;
  // The digit count is kept as a double until its range is checked, so a huge count never reaches
  // the conversion to int32_t.
  dd = std::trunc(dd);
  if (dd > 308 || dd < -308) return Push(dd > 0 ? x : 0.0);
  digits = int32_t(dd);
  // Halves away from zero at every digit count, as spreadsheets round.
  Push(RoundDigits(x, digits, 0));
}

void TValueStack::DoOdd() {
  double x = 0;
  if (!PopResFloat(x)) return;
  // Rounds away from zero first, then moves one further if that is even: 1.5 goes to 2 and then 3,
  // -1.5 to -2 and then -3, and 0 becomes 1.
  double r = x >= 0 ? std::ceil(x) : std::floor(x);
  if (std::fmod(r, 2) == 0) r += x >= 0 ? 1 : -1;
  Push(r);
}

void TValueStack::DoEven() {
  double x = 0;
  if (!PopResFloat(x)) return;
  // Halving turns even numbers into whole ones, so rounding the half away from zero and doubling
  // gives the next even number: 1.5 gives 2, -1.5 gives -2.
  Push(x < 0 ? 2 * std::floor(x / 2) : 2 * std::ceil(x / 2));
}

void TValueStack::DoQuotient() {
  double d = 0, n = 0;
  if (!PopResFloat(d) || !PopResFloat(n)) return;
  if (d == 0) return Push(errDiv0);
  // The fraction is cut toward zero, so -10 and 3 give -3, where floor would give -4.
  Push(std::trunc(n / d));
}

void TValueStack::DoPower() {
  double e = 0, b = 0;
  if (!PopResFloat(e) || !PopResFloat(b)) return;
  // Both zero-base cases are caught beforehand, because std::pow would give infinity for a
  // negative exponent and 1 for 0 to the power 0.
  if (b == 0 && e < 0) return Push(errDiv0);
  if (b == 0 && e == 0) return Push(errNum);
  Push(std::pow(b, e));
}

void TValueStack::DoMod() {
  double d = 0, n = 0;
  if (!PopResFloat(d) || !PopResFloat(n)) return;
  if (d == 0) return Push(errDiv0);
  // The result takes the divisor's sign, as spreadsheets give it.
  double r = n - d * std::floor(n / d);
  // If the quotient falls just short of a whole number, the remainder comes out almost equal to
  // the divisor. For 0.6 and 0.2 the floor is 2 and r is about 0.19999999999999996, which is set
  // to 0.
  if (std::fabs(r - d) < std::fabs(d) * 1e-15) r = 0;
  Push(r);
}

void TValueStack::DoLog(int32_t AArgCount) {
  double base = 10, x = 0;
  if (AArgCount == 2 && !PopResFloat(base)) return;
  if (!PopResFloat(x)) return;
  // Base 1 has its own error because its logarithm is 0 and would be the divisor below.
  if (x <= 0 || base <= 0 || base == 1) return Push(base == 1 ? errDiv0 : errNum);
  // Base 10 uses log10 directly, since the quotient of two logarithms can miss whole results: for
  // 1000 it gives 2.9999999999999996.
  Push(base == 10 ? std::log10(x) : std::log(x) / std::log(base));
}

void TValueStack::DoFact() {
  double x = 0;
  if (!PopResFloat(x)) return;
  if (x < 0) return Push(errNum);
  const double n = std::floor(x);
  // 170 is the largest number whose factorial fits a double.
  if (n > 170) return Push(errNum);
  long double r = 1;
  for (int i = 2; i <= int(n); ++i) r *= i;
  Push(double(r));
}

void TValueStack::DoCombin() {
  double k = 0, n = 0;
  if (!PopResFloat(k) || !PopResFloat(n)) return;
  n = std::trunc(n);
  k = std::trunc(k);
  if (n < 0 || k < 0 || k > n) return Push(errNum);
  // Working with logarithms of factorials avoids overflow in between. For 5 and 2 this is exp(ln
  // 120 - ln 2 - ln 6), about 10, and round removes the small error of the logarithms.
  Push(std::round(std::exp(std::lgamma(n + 1) - std::lgamma(k + 1) - std::lgamma(n - k + 1))));
}

void TValueStack::DoPermut() {
  double k = 0, n = 0;
  if (!PopResFloat(k) || !PopResFloat(n)) return;
  n = std::trunc(n);
  k = std::trunc(k);
  if (n < 0 || k < 0 || k > n) return Push(errNum);
  // As in DoCombin but without dividing by the factorial of k: 5 and 2 give 120 / 6 = 20.
  Push(std::round(std::exp(std::lgamma(n + 1) - std::lgamma(n - k + 1))));
}

void TValueStack::DoMath1(int32_t AFuncId) {
  if (AFuncId == 97) {  // ATAN2(x, y)
    // The formula gives x first, so y is popped first; std::atan2 also wants y first.
    double y = 0, x = 0;
    if (!PopResFloat(y) || !PopResFloat(x)) return;
    if (x == 0 && y == 0) return Push(errDiv0);
    return Push(std::atan2(y, x));
  }
  double x = 0;
  if (!PopResFloat(x)) return;
  // Arguments outside a function's domain are answered with errNum before the call, so that no NaN
  // or infinity from there reaches the stack. For atanh this shuts out 1 and -1 as well.
  switch (AFuncId) {
    case 15: return Push(std::sin(x));
    case 16: return Push(std::cos(x));
    case 17: return Push(std::tan(x));
    case 18: return Push(std::atan(x));
    case 20: return x < 0 ? Push(errNum) : Push(std::sqrt(x));
    case 21: return Push(std::exp(x));
    case 22: return x <= 0 ? Push(errNum) : Push(std::log(x));
    case 23: return x <= 0 ? Push(errNum) : Push(std::log10(x));
    case 24: return Push(std::fabs(x));
    // INT rounds down, as spreadsheets do (INT(-2.5) is -3).
    case 25: return Push(std::floor(x));
    case 26: return Push(x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0);
    case 98: return std::fabs(x) > 1 ? Push(errNum) : Push(std::asin(x));
    case 99: return std::fabs(x) > 1 ? Push(errNum) : Push(std::acos(x));
    case 229: return Push(std::sinh(x));
    case 230: return Push(std::cosh(x));
    case 231: return Push(std::tanh(x));
    case 232: return Push(std::asinh(x));
    case 233: return x < 1 ? Push(errNum) : Push(std::acosh(x));
    case 234: return std::fabs(x) >= 1 ? Push(errNum) : Push(std::atanh(x));
    case 342: return Push(x * M_PI / 180);
    default: return Push(x * 180 / M_PI);  // DEGREES
  }
}

void TValueStack::DoRoman(int32_t AArgCount) {
  int32_t form = 0, n = 0;
  if (AArgCount == 2 && !PopResInt(form)) return;
  if (!PopResPosInt(n, 0)) return;
  if (form < 0 || form > 4 || n >= 4000) return Push(errValue);
  // The values must stay in falling order with the subtractive pairs among them, since the loop
  // takes the largest that fits as often as it fits. 1994 becomes M, CM, XC, IV. For 0 nothing
  // fits and the text is empty.
  static const struct {
    int v;
    const char16_t* s;
  } kRoman[] = {{1000, u"M"}, {900, u"CM"}, {500, u"D"}, {400, u"CD"}, {100, u"C"}, {90, u"XC"}, {50, u"L"},
                {40, u"XL"},  {10, u"X"},   {9, u"IX"},  {5, u"V"},    {4, u"IV"},  {1, u"I"}};
  UString s;
  for (const auto& r : kRoman)
    while (n >= r.v) s += r.s, n -= r.v;
  Push(s);
}

}  // namespace qmv
