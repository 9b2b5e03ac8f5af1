// Value collection and the statistical aggregates: AVERAGE, COUNT, MAX, MIN,
// the spread and shape measures, SUBTOTAL and AGGREGATE.
#include <algorithm>
#include <cmath>
#include <limits>

#include "formula/XLSValueStack.h"

namespace qmv {

namespace {

// The list must not be empty, since its size is the divisor; the callers reject that case first,
// each with its own error. The sum runs in long double to lose less to rounding.
double Mean(const TDynDoubleArray& a) {
  long double s = 0;
  for (double x : a) s += x;
  return double(s / a.size());
}

double SumSqDev(const TDynDoubleArray& a, double m) {
  long double s = 0;
  for (double x : a) s += (long double)(x - m) * (x - m);
  return double(s);
}

}  // namespace

// Pops one argument and appends its numbers to AList without clearing it, so several arguments can
// share a list. On false the error has been pushed and the caller must just return.
bool TValueStack::DoCollectValues(TDynDoubleArray& AList) {
  const TXLSFormulaValueEx v = PopRes();
  FIterator.BeginIterate(v, false);
  while (FIterator.Next()) {
    const TXLSFormulaValueEx& r = *FIterator.PResult();
    const bool direct = r.RefType == xfrtNone;
    switch (r.ValType) {
      case xfvtFloat: AList.push_back(r.vFloat); break;
      case xfvtBoolean:
        // A boolean counts as 1 or 0 when given directly; one that comes from a reference is
        // passed over, and so is text.
        if (direct) AList.push_back(r.vBool ? 1 : 0);
        break;
      case xfvtError:
        // This break leaves the switch alone, so the walk goes on with the next value. DoAggregate
        // sets the flag for the length of one call.
        if (FIterator.FIgnoreError) break;
        Push(r.vErr);
        return false;
      case xfvtString: {
        double d = 0;
        if (direct && TextToFloat(r.vStr, d)) AList.push_back(d);
        else if (direct) {
          // A text given directly that is no number is an error of the call.
          Push(errValue);
          return false;
        }
        break;
      }
      default: break;
    }
  }
  return true;
}

// Differs from DoCollectValues in what it takes from references: booleans count as 1 or 0 and text
// counts as 0 instead of being skipped. A cell holding 4 beside one holding text thus averages 2
// here and 4 there.
bool TValueStack::DoCollectValuesA(TDynDoubleArray& AList) {
  const TXLSFormulaValueEx v = PopRes();
  FIterator.BeginIterate(v, false);
  while (FIterator.Next()) {
    const TXLSFormulaValueEx& r = *FIterator.PResult();
    switch (r.ValType) {
      case xfvtFloat: AList.push_back(r.vFloat); break;
      case xfvtBoolean: AList.push_back(r.vBool ? 1 : 0); break;
      case xfvtError:
        if (FIterator.FIgnoreError) break;
        Push(r.vErr);
        return false;
      case xfvtString: {
        double d = 0;
        if (r.RefType == xfrtNone && TextToFloat(r.vStr, d))
          AList.push_back(d);
        else if (r.RefType == xfrtNone) {
          Push(errValue);
          return false;
        } else {
          AList.push_back(0);
        }
        break;
      }
      default: break;
    }
  }
  return true;
}

// The last argument is collected first, so AList does not follow the order of the arguments. A
// failure stops the loop at once, with the arguments not yet reached still on the stack.
bool TValueStack::DoCollectAllValues(int32_t AArgCount, TDynDoubleArray& AList) {
  for (int32_t i = 0; i < AArgCount; ++i)
    if (!DoCollectValues(AList)) return false;
  return true;
}

bool TValueStack::DoCollectAllValuesA(int32_t AArgCount, TDynDoubleArray& AList) {
  for (int32_t i = 0; i < AArgCount; ++i)
    if (!DoCollectValuesA(AList)) return false;
  return true;
}

void TValueStack::DoAverage(int32_t AArgCount, bool AAll) {
  TDynDoubleArray a;
  if (!(AAll ? DoCollectAllValuesA(AArgCount, a) : DoCollectAllValues(AArgCount, a))) return;
  if (a.empty()) return Push(errDiv0);
  Push(Mean(a));
}

// Returns the count instead of pushing it, so the caller must push. Errors are neither counted nor
// passed on.
int32_t TValueStack::DoCount(int32_t AArgCount) {
  int64_t n = 0;
  for (int32_t i = 0; i < AArgCount; ++i) {
    const TXLSFormulaValueEx v = PopRes();
    if (v.RefType == xfrtNone) {
      double d = 0;
      // Directly given booleans and numeric text count here, whereas the two branches for
      // references accept numbers alone.
      if (v.ValType == xfvtFloat || v.ValType == xfvtBoolean || (v.ValType == xfvtString && TextToFloat(v.vStr, d)))
        ++n;
    } else if (v.RefType == xfrtRef) {
      if (v.ValType == xfvtFloat) ++n;
    } else {
      FIterator.BeginIterate(v, false);
      while (FIterator.Next())
        if (FIterator.PResult()->ValType == xfvtFloat) ++n;
    }
  }
  // The count runs in 64 bits and is capped, so a very large total cannot turn negative in the
  // cast.
  return static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX));
}

void TValueStack::DoCounta(int32_t AArgCount) {
  int64_t n = 0;
  for (int32_t i = 0; i < AArgCount; ++i) {
    const TXLSFormulaValueEx v = PopRes();
    FIterator.BeginIterate(v, false);
    while (FIterator.Next()) {
      const TXLSFormulaValueEx& r = *FIterator.PResult();
      // A missing argument given directly counts, as in the spreadsheets.
      if (r.ValType != xfvtUnknown || (r.RefType == xfrtNone && !r.Empty && v.RefType == xfrtNone)) ++n;
    }
  }
  Push(double(n));
}

void TValueStack::DoCountblank() {
  const TXLSFormulaValueEx v = PopRes();
  if (v.RefType == xfrtNone) return Push(errValue);
  // A cell holding an empty string counts as blank. The result is taken from the area's full size:
  // if a 10-cell area yields 3 filled and 2 blank cells in the walk, 10 - 3 = 7 are blank.
  int64_t filled = 0, blank = 0;
  FIterator.BeginIterate(v, false);
  while (FIterator.Next()) {
    const TXLSFormulaValueEx& r = *FIterator.PResult();
    if (r.ValType == xfvtUnknown || (r.ValType == xfvtString && r.vStr.empty()))
      ++blank;
    else
      ++filled;
  }
  // Cells the walk skipped (outside the store's used range) are blank too.
  Push(double(AreaCellCount(&v) - filled));
  (void)blank;
}

void TValueStack::DoMaxMin(int32_t AArgCount, bool AMax, bool AAll) {
  TDynDoubleArray a;
  if (!(AAll ? DoCollectAllValuesA(AArgCount, a) : DoCollectAllValues(AArgCount, a))) return;
  // No numbers at all give 0 rather than an error, and this test also keeps the dereference below
  // off an end iterator.
  if (a.empty()) return Push(0.0);
  Push(AMax ? *std::max_element(a.begin(), a.end()) : *std::min_element(a.begin(), a.end()));
}

void TValueStack::DoAveDev(int32_t AArgCount) {
  TDynDoubleArray a;
  if (!DoCollectAllValues(AArgCount, a)) return;
  if (a.empty()) return Push(errNum);
  const double m = Mean(a);
  long double s = 0;
  // For 1, 5, 6 the mean is 4, the distances are 3, 1 and 2, and the result is 6 / 3 = 2.
  for (double x : a) s += std::fabs(x - m);
  Push(double(s / a.size()));
}

void TValueStack::DoDevSq(int32_t AArgCount) {
  TDynDoubleArray a;
  if (!DoCollectAllValues(AArgCount, a)) return;
  if (a.empty()) return Push(errNum);
  Push(SumSqDev(a, Mean(a)));
}

void TValueStack::DoGeomean(int32_t AArgCount) {
  TDynDoubleArray a;
  if (!DoCollectAllValues(AArgCount, a)) return;
  if (a.empty()) return Push(errNum);
  long double s = 0;
  for (double x : a) {
    if (x <= 0) return Push(errNum);
    // Adding logarithms avoids the overflow that a long product would run into. 2 and 8 give
    // exp((ln 2 + ln 8) / 2) = 4. Zero and negative values have no usable logarithm and end the
    // call above.
    s += std::log((long double)x);
  }
  Push(double(std::exp(s / a.size())));
}

void TValueStack::DoHarmean(int32_t AArgCount) {
  TDynDoubleArray a;
  if (!DoCollectAllValues(AArgCount, a)) return;
  if (a.empty()) return Push(errNum);
  long double s = 0;
  for (double x : a) {
    if (x <= 0) return Push(errNum);
    // 2 and 6 give 2 / (1/2 + 1/6) = 3. The test for x <= 0 also prevents a division by zero here.
    s += 1.0L / x;
  }
  Push(double(a.size() / s));
}

void TValueStack::DoSkew(int32_t AArgCount) {
  TDynDoubleArray a;
  if (!DoCollectAllValues(AArgCount, a)) return;
  const double n = double(a.size());
  // The formula divides by n - 1 and n - 2, so three values are the least it can take. Equal
  // values give a zero deviation, which is caught separately below.
  if (n < 3) return Push(errDiv0);
  const double m = Mean(a);
  const double sd = std::sqrt(SumSqDev(a, m) / (n - 1));
  if (sd == 0) return Push(errDiv0);
  long double s3 = 0;
  for (double x : a) s3 += std::pow((x - m) / sd, 3);
  Push(double(n * s3 / (n - 1) / (n - 2)));
}

void TValueStack::DoKurt(int32_t AArgCount) {
  TDynDoubleArray a;
  if (!DoCollectAllValues(AArgCount, a)) return;
  const double n = double(a.size());
  if (n < 4) return Push(errDiv0);
  const double m = Mean(a);
  const double sd = std::sqrt(SumSqDev(a, m) / (n - 1));
  if (sd == 0) return Push(errDiv0);
  long double s4 = 0;
  for (double x : a) s4 += std::pow((x - m) / sd, 4);
  // Sample excess kurtosis, whose n - 3 divisor is why four values are needed. For 1, 2, 3, 4 the
  // fourth powers sum to 3.69, the first term is 3.69 * 20 / 6 = 12.3, the second is 27 / 2 =
  // 13.5, and the result is -1.2.
  Push(double(s4 * n * (n + 1) / ((n - 1) * (n - 2) * (n - 3)) - 3 * (n - 1) * (n - 1) / ((n - 2) * (n - 3))));
}

void TValueStack::DoStDev(int32_t AArgCount, bool AAll, bool APopulation) {
  TDynDoubleArray a;
  if (!(AAll ? DoCollectAllValuesA(AArgCount, a) : DoCollectAllValues(AArgCount, a))) return;
  const size_t n = a.size();
  // The sample form divides by n - 1 and needs two values; the population form accepts one and
  // gives 0. For 1 and 3 the squared deviations sum to 2, so the results are the root of 2 and 1.
  if (n == 0 || (!APopulation && n < 2)) return Push(errDiv0);
  Push(std::sqrt(SumSqDev(a, Mean(a)) / double(APopulation ? n : n - 1)));
}

void TValueStack::DoVar(int32_t AArgCount, bool AAll, bool APopulation) {
  TDynDoubleArray a;
  if (!(AAll ? DoCollectAllValuesA(AArgCount, a) : DoCollectAllValues(AArgCount, a))) return;
  const size_t n = a.size();
  if (n == 0 || (!APopulation && n < 2)) return Push(errDiv0);
  Push(SumSqDev(a, Mean(a)) / double(APopulation ? n : n - 1));
}

void TValueStack::DoFisher() {
  double x = 0;
  if (!PopResFloat(x)) return;
  // The bounds themselves are excluded: 1 would divide by zero and -1 would take the logarithm of
  // zero.
  if (x <= -1 || x >= 1) return Push(errNum);
  Push(0.5 * std::log((1 + x) / (1 - x)));
}

void TValueStack::DoFisherInv() {
  double y = 0;
  if (!PopResFloat(y)) return;
  // The hyperbolic tangent inverts DoFisher, and it levels off at 1 or -1 for large y instead of
  // overflowing.
  Push(std::tanh(y));
}

void TValueStack::DoStandardize() {
  double sd = 0, mean = 0, x = 0;
  if (!PopResFloat(sd) || !PopResFloat(mean) || !PopResFloat(x)) return;
  if (sd <= 0) return Push(errNum);
  Push((x - mean) / sd);
}

void TValueStack::DoSubtotal(int32_t AArgCount) {
  // The function number is the first argument and so lies deepest. It is read in place, because
  // the data above it must stay on the stack for the aggregate to pop.
  const TXLSFormulaValueEx& first = PeekRes(AArgCount - 1);
  double d = 0;
  TXc12CellError e = errUnknown;
  // A conversion that fails without naming an error becomes errValue, so errUnknown afterwards
  // means success.
  if (!GetAsFloat(first, d, e) && e == errUnknown) e = errValue;
  if (e != errUnknown) return Push(e);
  const int32_t fn = int32_t(std::trunc(d));
  const int32_t k = fn > 100 ? fn - 100 : fn;
  if (k < 1 || k > 11) return Push(errValue);
  // 109 gives k = 9, a sum that leaves out hidden cells, while 9 itself includes them. The flag
  // sits on the shared iterator, so it must be set before the aggregate starts its walk.
  FIterator.FIgnoreHidden = fn > 100;
  const int32_t n = AArgCount - 1;
  switch (k) {
    case 1: DoAverage(n, false); break;
    case 2: Push(double(DoCount(n))); break;
    case 3: DoCounta(n); break;
    case 4: DoMaxMin(n, true, false); break;
    case 5: DoMaxMin(n, false, false); break;
    case 6: DoProduct(n); break;
    case 7: DoStDev(n, false, false); break;
    case 8: DoStDev(n, false, true); break;
    case 9: DoSum(n); break;
    case 10: DoVar(n, false, false); break;
    default: DoVar(n, false, true); break;
  }
  // An aggregate that fails returns to this point too, so the flag is cleared either way. Left
  // set, it would change the walks of later functions.
  FIterator.FIgnoreHidden = false;
}

void TValueStack::DoAggregate(int32_t AArgCount) {
  double fd = 0, od = 0;
  TXc12CellError e = errUnknown;
  // The function number and the option are the two deepest arguments. Both are read in place,
  // leaving the data on top for the routine chosen below.
  if (!GetAsFloat(PeekRes(AArgCount - 1), fd, e) && e == errUnknown) e = errValue;
  if (e != errUnknown) return Push(e);
  if (!GetAsFloat(PeekRes(AArgCount - 2), od, e) && e == errUnknown) e = errValue;
  if (e != errUnknown) return Push(e);
  const int32_t fn = int32_t(std::trunc(fd)), opt = int32_t(std::trunc(od));
  if (opt < 0 || opt > 7 || fn < 1 || fn > 19) return Push(errValue);
  // From 14 on the routine pops a k and then one array, which with the two leading arguments makes
  // four. Those calls therefore take no n.
  if (fn >= 14 && AArgCount < 4) return Push(errValue);
  FIterator.FIgnoreHidden = opt == 1 || opt == 5 || opt == 3 || opt == 7;
  FIterator.FIgnoreError = opt == 3 || opt == 7 || opt == 6;
  const int32_t n = AArgCount - 2;
  switch (fn) {
    case 1: DoAverage(n, false); break;
    case 2: Push(double(DoCount(n))); break;
    case 3: DoCounta(n); break;
    case 4: DoMaxMin(n, true, false); break;
    case 5: DoMaxMin(n, false, false); break;
    case 6: DoProduct(n); break;
    case 7: DoStDev(n, false, false); break;
    case 8: DoStDev(n, false, true); break;
    case 9: DoSum(n); break;
    case 10: DoVar(n, false, false); break;
    case 11: DoVar(n, false, true); break;
    case 12: DoMedian(n); break;
    case 13: DoMode(n); break;
    case 14: DoSmallLarge(true); break;
    case 15: DoSmallLarge(false); break;
    case 16: case 18: DoPercentile(); break;
    default: DoQuartile(); break;
  }
  // Both flags belong to the shared iterator and must be cleared before another function walks
  // with it.
  FIterator.FIgnoreHidden = false;
  FIterator.FIgnoreError = false;
}

}  // namespace qmv
