// Order statistics (MEDIAN, MODE, SMALL, LARGE, PERCENTILE, QUARTILE,
// PERCENTRANK, RANK, TRIMMEAN, PROB) and paired-data statistics (CORREL,
// PEARSON, RSQ, SLOPE, INTERCEPT, FORECAST, STEYX, COVAR).
#include <algorithm>
#include <cmath>

#include "formula/XLSValueStack.h"

namespace qmv {

// Sorting puts the middle at a[n / 2] for an odd count. An even count averages the two middle
// values: 9, 1, 5, 3 sorts to 1, 3, 5, 9 and gives (3 + 5) / 2 = 4. A failed collection has
// already pushed its error, so the method returns without a second push.
void TValueStack::DoMedian(int32_t AArgCount) {
  TDynDoubleArray a;
  if (!DoCollectAllValues(AArgCount, a)) return;
  if (a.empty()) return Push(errNum);
  std::sort(a.begin(), a.end());
  const size_t n = a.size();
  Push(n % 2 ? a[n / 2] : (a[n / 2 - 1] + a[n / 2]) / 2);
}

void TValueStack::DoMode(int32_t AArgCount) {
  TDynDoubleArray a;
  if (!DoCollectAllValues(AArgCount, a)) return;
  if (a.empty()) return Push(errNA);
  std::sort(a.begin(), a.end());
  size_t best = 0, bestLen = 0;
  // Equal values are adjacent after the sort, so i jumps from one run to the next. The strict
  // comparison keeps the earlier run on a tie: 5, 2, 5, 2 gives 2.
  for (size_t i = 0; i < a.size();) {
    size_t j = i;
    while (j < a.size() && a[j] == a[i]) ++j;
    if (j - i > bestLen) best = i, bestLen = j - i;
    i = j;
  }
  if (bestLen < 2) return Push(errNA);
  Push(a[best]);
}

void TValueStack::DoSmallLarge(bool ALarge) {
  int32_t k = 0;
  if (!PopResPosInt(k, 1)) {
    // The array still waits below; a failed k is the call's result.
    return;
  }
  TDynDoubleArray a;
  if (!DoCollectValues(a)) return;
  if (a.empty() || size_t(k) > a.size()) return Push(errNum);
  std::sort(a.begin(), a.end());
  // k counts from one at either end: with 4, 7, 9 and k = 1, LARGE reads a[2] = 9 and SMALL reads
  // a[0] = 4. The size test above keeps both indexes inside the array.
  Push(ALarge ? a[a.size() - size_t(k)] : a[size_t(k) - 1]);
}

// False means that an error is already on the stack, so callers push a result on true alone.
// APercent must lie between 0 and 1, which both callers check first, because it scales straight to
// an index.
bool TValueStack::Percentile(double APercent, double& AResult) {
  TDynDoubleArray a;
  if (!DoCollectValues(a)) return false;
  if (a.empty()) {
    Push(errNum);
    return false;
  }
  std::sort(a.begin(), a.end());
  // For 10, 20, 30, 40 at 0.25, pos is 3 * 0.25 = 0.75, so i is 0, f is 0.75 and the result is 10
  // + 10 * 0.75 = 17.5. At 1, pos is the last index and there is no a[i + 1] to read.
  const double pos = (double(a.size()) - 1) * APercent;
  const size_t i = size_t(std::floor(pos));
  const double f = pos - double(i);
  AResult = f == 0 || i + 1 >= a.size() ? a[i] : a[i] + (a[i + 1] - a[i]) * f;
  return true;
}

void TValueStack::DoPercentile() {
  double k = 0;
  if (!PopResFloat(k)) return;
  if (k < 0 || k > 1) return Push(errNum);
  double r = 0;
  if (Percentile(k, r)) Push(r);
}

void TValueStack::DoQuartile() {
  int32_t q = 0;
  if (!PopResInt(q)) return;
  if (q < 0 || q > 4) return Push(errNum);
  double r = 0;
  if (Percentile(q * 0.25, r)) Push(r);
}

void TValueStack::DoPercentRank(int32_t AArgCount) {
  int32_t sig = 3;
  if (AArgCount == 3) {
    if (!PopResInt(sig)) return;
    if (sig < 1) return Push(errNum);
  }
  double x = 0;
  if (!PopResFloat(x)) return;
  TDynDoubleArray a;
  if (!DoCollectValues(a)) return;
  if (a.empty()) return Push(errNum);
  std::sort(a.begin(), a.end());
  const size_t n = a.size();
  if (x < a[0] || x > a[n - 1]) return Push(errNA);
  double r = 0;
  // The range test leaves x equal to the single value, and n - 1 would be a zero divisor below.
  if (n == 1) {
    r = 1;
  } else {
    // lo climbs to the last element not above x, then steps back to the first of its duplicates.
    // In 1, 2, 2, 4 the value 2 ends at lo = 1 and ranks 1 / 3, while 3 ends at lo = 2 and ranks
    // (2 + 0.5) / 3. If a[lo] differs from x, a larger element must follow, since x is not above
    // the maximum.
    size_t lo = 0;
    while (lo + 1 < n && a[lo + 1] <= x) ++lo;
    while (lo >= 1 && a[lo - 1] == x) --lo;
    if (a[lo] == x)
      r = double(lo) / double(n - 1);
    else
      r = (double(lo) + (x - a[lo]) / (a[lo + 1] - a[lo])) / double(n - 1);
  }
  // Truncated to the significance's digits, as the spreadsheets give it.
  const double p = std::pow(10.0, sig);
  // The small addend keeps a product that rounding left just under a whole number from losing its
  // last digit.
  Push(std::floor(r * p + 1e-9) / p);
}

void TValueStack::DoRank(int32_t AArgCount) {
  int32_t order = 0;
  if (AArgCount == 3 && !PopResInt(order)) return;
  const TXLSFormulaValueEx ref = PopRes();
  double x = 0;
  if (!PopResFloat(x)) return;
  if (ref.RefType == xfrtNone) return Push(errValue);
  // Both counts are strict, so ties with x add to neither. Ranking 5 in 7, 5, 5, 3 gives ge = 1
  // and so place 2 in descending order.
  int64_t le = 0, ge = 0;
  bool found = false;
  FIterator.BeginIterate(ref, false);
  while (FIterator.Next()) {
    const TXLSFormulaValueEx& r = *FIterator.PResult();
    if (r.ValType == xfvtError) return Push(r.vErr);
    if (r.ValType != xfvtFloat) continue;
    if (r.vFloat == x) found = true;
    if (r.vFloat < x) ++le;
    if (r.vFloat > x) ++ge;
  }
  if (!found) return Push(errNA);
  // Tied values share the best place of their group.
  Push(double(order != 0 ? le + 1 : ge + 1));
}

void TValueStack::DoTrimMean() {
  double pct = 0;
  if (!PopResFloat(pct)) return;
  if (pct < 0 || pct >= 1) return Push(errNum);
  TDynDoubleArray a;
  if (!DoCollectValues(a)) return;
  if (a.empty()) return Push(errNum);
  std::sort(a.begin(), a.end());
  const size_t n = a.size();
  size_t k = size_t(std::floor(double(n) * pct));
  // The same number must go from both ends, so an odd k drops by one. With 10 values and 0.3, k
  // goes from 3 to 2, t is 1, and the mean covers the 8 values between the smallest and the
  // largest.
  if (k % 2) --k;
  const size_t t = k / 2;
  long double s = 0;
  for (size_t i = t; i < n - t; ++i) s += a[i];
  Push(double(s / double(n - 2 * t)));
}

void TValueStack::DoProb(int32_t AArgCount) {
  double lower = 0, upper = 0;
  if (AArgCount == 4 && !PopResFloat(upper)) return;
  if (!PopResFloat(lower)) return;
  // Without an upper limit the range shrinks to one point, and the result is the probability of x
  // equal to lower.
  if (AArgCount < 4) upper = lower;
  const TXLSFormulaValueEx probs = PopRes();
  const TXLSFormulaValueEx xs = PopRes();
  if (!AreasEqualSize(&xs, &probs) && (xs.RefType != xfrtNone || probs.RefType != xfrtNone)) return Push(errNA);
  long double sum = 0, total = 0;
  FIterator.BeginIterate(xs, probs, false);
  while (FIterator.NextFloat()) {
    const double x = FIterator.PResult()->vFloat, p = FIterator.Linked()->PResult()->vFloat;
    if (p < 0 || p > 1) return Push(errNum);
    total += p;
    if (x >= lower && x <= upper) sum += p;
  }
  // total covers the whole distribution, also outside the limits, and must come to 1 within a
  // tolerance for rounding.
  if (std::fabs(double(total) - 1) > 1e-7) return Push(errNum);
  Push(double(sum));
}

void TValueStack::DoPaired(int32_t AFuncId) {
  // CORREL, PEARSON, RSQ, COVAR, COVARIANCE.*: (array1, array2);
  // SLOPE, INTERCEPT, STEYX: (known_y, known_x); FORECAST: (x, known_y, known_x).
  const TXLSFormulaValueEx second = PopRes();
  // Arguments come off in reverse, so the second array is on top and the extra x of FORECAST lies
  // under both.
  const TXLSFormulaValueEx first = PopRes();
  double fx = 0;
  if (AFuncId == 309 && !PopResFloat(fx)) return;
  if (!AreasEqualSize(&first, &second) && (first.RefType != xfrtNone || second.RefType != xfrtNone))
    return Push(errNA);
  std::vector<std::pair<double, double>> pairs;
  FIterator.BeginIterate(first, second, false);
  while (FIterator.Next()) {
    TXc12CellError e = errUnknown;
    if (FIterator.ResIsError(e)) return Push(e);
    if (FIterator.ResIsFloat()) pairs.emplace_back(FIterator.PResult()->vFloat, FIterator.Linked()->PResult()->vFloat);
  }
  const bool yx = AFuncId == 315 || AFuncId == 311 || AFuncId == 314 || AFuncId == 309;
  const double n = double(pairs.size());
  if (n == 0) return Push(errDiv0);
  long double sa = 0, sb = 0;
  // The means need a full pass before the deviations can be summed, which is why the pairs are
  // stored first.
  for (const auto& [a, b] : pairs) sa += a, sb += b;
  const double ma = double(sa / n), mb = double(sb / n);
  long double sab = 0, saa = 0, sbb = 0;
  for (const auto& [a, b] : pairs) {
    sab += (a - ma) * (b - mb);
    saa += (a - ma) * (a - ma);
    sbb += (b - mb) * (b - mb);
  }
  // For the regressions the first array is y and the second x.
  const double sxy = double(sab), sxx = double(yx ? sbb : saa), syy = double(yx ? saa : sbb);
  // With y = 2, 4, 6 and x = 1, 2, 3 the means are 4 and 2, sxy is 4 and sxx is 2. SLOPE is then
  // 2, INTERCEPT 4 - 2 * 2 = 0, and FORECAST at 5 gives 4 + 2 * 3 = 10.
  const double mx = yx ? mb : ma, my = yx ? ma : mb;
  switch (AFuncId) {
    case 307: case 312: case 313: {
      if (sxx == 0 || syy == 0) return Push(errDiv0);
      const double r = sxy / std::sqrt(sxx * syy);
      return Push(AFuncId == 313 ? r * r : r);
    }
    case 308: case 852: return Push(sxy / n);
    case 834: return n < 2 ? Push(errDiv0) : Push(sxy / (n - 1));
    case 315: return sxx == 0 ? Push(errDiv0) : Push(sxy / sxx);
    case 311: return sxx == 0 ? Push(errDiv0) : Push(my - sxy / sxx * mx);
    case 309: return sxx == 0 ? Push(errDiv0) : Push(my + sxy / sxx * (fx - mx));
    default:  // STEYX
      if (n < 3 || sxx == 0) return Push(errDiv0);
      // The residual sum can come out slightly negative through rounding when the points lie on a
      // line, so it is held at zero before the root.
      return Push(std::sqrt(std::max(0.0, (syy - sxy * sxy / sxx) / (n - 2))));
  }
}

}  // namespace qmv
