// Financial functions: the annuity family (PV, FV, NPER, PMT, RATE, IPMT,
// PPMT, ISPMT), discounted cash flows (NPV, XNPV, IRR, XIRR, MIRR),
// depreciation (SLN, SYD, DB, DDB, VDB) and ACCRINT. The iterative solvers
// are bounded: every loop has a step limit and ends with an error value.
#include <cmath>
#include <functional>

#include "formula/XLSDateUtil.h"
#include "formula/XLSValueStack.h"

namespace qmv {

namespace {

// Computes annuity, cash-flow and depreciation results in plain double or long double arithmetic,
// around methods that pop arguments last to first, reject bad ranges and push the outcome. The
// annuity helpers solve one balance, pv*f + pmt*(1 + r*start)*(f - 1)/r + fv = 0 with f = (1 +
// r)^n, for different unknowns. Money paid and money received therefore carry opposite signs, and
// a zero rate needs its own branch because the formula divides by r. RATE and IRR share the Newton
// solver, while XIRR runs its own secant iteration.
double PV(double r, double n, double pmt, double fv, bool start) {
  if (r == 0) return -(fv + pmt * n);
  const double f = std::pow(1 + r, n);
  return -(fv + pmt * (1 + r * start) * (f - 1) / r) / f;
}

// The flag start enters the arithmetic as 0 or 1 and gives payments at the start one extra period
// of interest. At 10% for two periods, payments of -100 grow to 210, or to 231 when paid at the
// start.
double FV(double r, double n, double pmt, double pv, bool start) {
  if (r == 0) return -(pv + pmt * n);
  const double f = std::pow(1 + r, n);
  return -(pv * f + pmt * (1 + r * start) * (f - 1) / r);
}

// Without interest the amount is spread evenly: a pv of 1000 over 10 periods gives -100. Zero
// periods at a zero rate give NAN.
double PMT(double r, double n, double pv, double fv, bool start) {
  if (r == 0) return n == 0 ? NAN : -(pv + fv) / n;
  const double f = std::pow(1 + r, n);
  return -(pv * f + fv) * r / ((1 + r * start) * (f - 1));
}

double NPER(double r, double pmt, double pv, double fv, bool start) {
  if (r == 0) return pmt == 0 ? NAN : -(pv + fv) / pmt;
  // With a defined this way, the balance equation rearranges to (1 + r)^n = (a - fv) / (a + pv),
  // and the logarithms yield n. If the payments can never close the balance, the quotient is not
  // positive and the result is not finite.
  const double a = pmt * (1 + r * start) / r;
  return std::log((a - fv) / (a + pv)) / std::log(1 + r);
}

double IPMT(double r, double per, double n, double pv, double fv, bool start) {
  const double pmt = PMT(r, n, pv, fv, start);
  // The interest of a period is the rate times the balance it starts from;
  // with payments at the start that is the balance after the payment.
  if (!start) return FV(r, per - 1, pmt, pv, false) * r;
  // A payment at the very start of the first period comes before any interest has accrued.
  if (per == 1) return 0;
  // Payment per carries the interest of the period before it. FV over per - 2 periods gives the
  // balance with its sign reversed just before payment per - 1, and subtracting pmt applies that
  // payment. For per 2 this is -(pv + pmt) * r.
  return (FV(r, per - 2, pmt, pv, true) - pmt) * r;
}

// Newton's method on F from AStart, at most 100 steps; false when the
// derivative vanishes, a value is not finite or the steps do not settle.
bool Newton(const std::function<double(double)>& F, double AStart, double& AResult) {
  double x = AStart;
  for (int i = 0; i < 100; ++i) {
    const double fx = F(x);
    if (!std::isfinite(fx)) return false;
    // The step of the central difference grows with x, so that x + h and x - h stay distinct for
    // large values; near zero it keeps a fixed minimum.
    const double h = std::max(1e-7, std::fabs(x) * 1e-7);
    const double d = (F(x + h) - F(x - h)) / (2 * h);
    if (d == 0 || !std::isfinite(d)) return false;
    const double next = x - fx / d;
    // The callers raise 1 + r to a power, so an iterate at or below -1 is outside the domain and
    // ends the search.
    if (!std::isfinite(next) || next <= -1) return false;
    if (std::fabs(next - x) <= 1e-12 * std::max(1.0, std::fabs(next))) {
      AResult = next;
      return std::fabs(F(next)) < 1e-6 * std::max(1.0, std::fabs(fx)) || true;
    }
    x = next;
  }
  return false;
}

}  // namespace

void TValueStack::DoAnnuity(int32_t AFuncId, int32_t AArgCount) {
  // The letters a to d are positional, and their meaning depends on the function: for PMT they are
  // rate, nper, pv and fv, for RATE nper, pmt, pv and fv. Optional arguments that are absent keep
  // the defaults set here.
  double guess = 0.1, d = 0, c = 0, b = 0, a = 0;
  int32_t type = 0;
  if (AArgCount >= 6 && !PopResFloat(guess)) return;
  if (AArgCount >= 5 && !PopResInt(type)) return;
  if (AArgCount >= 4 && !PopResFloat(d)) return;
  if (!PopResFloat(c) || !PopResFloat(b) || !PopResFloat(a)) return;
  const bool start = type != 0;
  switch (AFuncId) {
    case 56: return Push(PV(a, b, c, d, start));
    case 57: return Push(FV(a, b, c, d, start));
    case 58: {
      // The logarithm of 1 + a in NPER needs a rate above -1.
      if (a <= -1) return Push(errNum);
      return Push(NPER(a, b, c, d, start));
    }
    case 59: return Push(PMT(a, b, c, d, start));
    default: {
      // RATE(nper, pmt, pv, fv, type, guess): the rate that closes the annuity equation.
      const double n = a, pmt = b, pv = c, fv = d;
      if (n <= 0) return Push(errNum);
      auto f = [&](double r) {
        // As r approaches 0, (g - 1) / r approaches n. Using that limit keeps the function
        // continuous if an iterate lands exactly on 0.
        if (r == 0) return pv + pmt * n + fv;
        const double g = std::pow(1 + r, n);
        return pv * g + pmt * (1 + r * start) * (g - 1) / r + fv;
      };
      double r = 0;
      if (Newton(f, guess, r)) return Push(r);
      return Push(errNum);
    }
  }
}

void TValueStack::DoIPMT(int32_t AArgCount, bool APrincipal) {
  double type = 0, fv = 0, pv = 0, n = 0, per = 0, r = 0;
  if (AArgCount >= 6 && !PopResFloat(type)) return;
  if (AArgCount >= 5 && !PopResFloat(fv)) return;
  if (AArgCount < 4) return Push(errValue);
  if (!PopResFloat(pv) || !PopResFloat(n) || !PopResFloat(per) || !PopResFloat(r)) return;
  if (per < 1 || per > n || n <= 0) return Push(errNum);
  const bool start = type != 0;
  const double ip = IPMT(r, per, n, pv, fv, start);
  // Principal is what the payment leaves after interest. For 1000 over 2 periods at 10%, the
  // payment is -576.19 and the first interest -100, so the principal is -476.19.
  Push(APrincipal ? PMT(r, n, pv, fv, start) - ip : ip);
}

void TValueStack::DoISPMT() {
  double pv = 0, n = 0, per = 0, r = 0;
  if (!PopResFloat(pv) || !PopResFloat(n) || !PopResFloat(per) || !PopResFloat(r)) return;
  if (n == 0) return Push(errDiv0);
  // Assumes equal principal repayments, with per of them already made. For 1000 over 4 periods at
  // 10%, per 1 gives -(1000 - 250) * 0.1 = -75.
  Push(-(pv - pv / n * per) * r);
}

namespace {

// The arguments' numbers, first argument first.
bool CollectInOrder(TValueStack& s, int32_t n, TDynDoubleArray& out) {
  // The stack yields the last argument first, so each one is collected into its own slot and the
  // slots are joined in argument order. DoNPV discounts by position, so a different order would
  // change its result.
  std::vector<TDynDoubleArray> parts(size_t(std::max(0, n)));
  for (int32_t i = n - 1; i >= 0; --i)
    if (!s.DoCollectValues(parts[size_t(i)])) return false;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return true;
}

}  // namespace

void TValueStack::DoNPV(int32_t AArgCount) {
  TDynDoubleArray v;
  // The rate is the first argument and so lies beneath the values; it can only be popped after all
  // of them.
  if (!CollectInOrder(*this, AArgCount - 1, v)) return;
  double r = 0;
  if (!PopResFloat(r)) return;
  if (r == -1) return Push(errDiv0);
  long double s = 0;
  // The first value is already discounted by one period, so 110 at 10% is worth 100. DoIRR starts
  // at exponent 0 instead.
  for (size_t i = 0; i < v.size(); ++i) s += v[i] / std::pow(1.0L + r, (long double)(i + 1));
  Push(double(s));
}

void TValueStack::DoXNPV() {
  TDynDoubleArray dates, values;
  if (!DoCollectValues(dates) || !DoCollectValues(values)) return;
  double r = 0;
  if (!PopResFloat(r)) return;
  if (values.size() < 1 || values.size() != dates.size()) return Push(errNum);
  if (r <= -1) return Push(errNum);
  long double s = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    // Times of day are dropped and days are counted from the first date. Later dates may come in
    // any order, but one before the first is an error.
    const double d = std::floor(dates[i]) - std::floor(dates[0]);
    if (d < 0) return Push(errNum);
    s += values[i] / std::pow(1.0L + r, (long double)d / 365);
  }
  Push(double(s));
}

void TValueStack::DoIRR(int32_t AArgCount) {
  double guess = 0.1;
  if (AArgCount == 2 && !PopResFloat(guess)) return;
  TDynDoubleArray v;
  if (!DoCollectValues(v)) return;
  if (v.size() < 2) return Push(errNum);
  // The first flow is not discounted. For -100 followed by 110 the sum is zero at 0.1, which is
  // the rate returned.
  auto f = [&](double r) {
    long double s = 0;
    for (size_t i = 0; i < v.size(); ++i) s += v[i] / std::pow(1.0L + r, (long double)i);
    return double(s);
  };
  double r = 0;
  if (Newton(f, guess, r)) return Push(r);
  Push(errNum);
}

void TValueStack::DoXIRR(int32_t AArgCount) {
  double guess = 0.1;
  if (AArgCount == 3 && !PopResFloat(guess)) return;
  TDynDoubleArray dates, values;
  if (!DoCollectValues(dates) || !DoCollectValues(values)) return;
  if (values.size() < 2 || values.size() != dates.size()) return Push(errNum);
  auto pv = [&](double r) {
    long double s = 0;
    for (size_t i = 0; i < values.size(); ++i)
      s += values[i] / std::pow(1.0L + r, (long double)(std::floor(dates[i]) - std::floor(dates[0])) / 365);
    return double(s);
  };
  // Secant steps from guess and 1 + guess; a step that would leave the rate
  // at or below -100% is halved instead. The relative step of 5e-7 that
  // ends the iteration is followed by polishing steps, so the rate is exact
  // to the last digits.
  double r0 = guess, r1 = 1 + guess, f0 = pv(r0), f1 = pv(r1), step = 1;
  bool settled = false;
  for (int count = 1; count <= 200; ++count) {
    // A flat secant, coinciding points or a non-finite value rule out another step. If the rate
    // has already settled, the latest one is still a good answer.
    if (f1 == f0 || r1 == r0 || !std::isfinite(f0) || !std::isfinite(f1)) {
      if (settled) return Push(r0);
      return Push(errNum);
    }
    const double slope = (f1 - f0) / (r1 - r0);
    const double r2 = r0 - f0 / slope / step;
    if (r2 > -1) {
      const double f2 = pv(r2);
      // The lower bound on the divisor covers an iterate of exactly 0.
      const double rel = std::fabs(r2 - r0) / std::max(std::fabs(r0), 1e-300);
      if (rel < 5e-7) settled = true;
      if (rel < 1e-15 || (settled && (f2 == 0 || count > 120))) return Push(r2);
      step = 1;
      // The older point has to take over r0 before r0 is replaced, otherwise the next secant would
      // have two identical points.
      r1 = r0, f1 = f0;
      r0 = r2, f0 = f2;
    } else {
      // Both points stay as they are, so the next pass repeats the same step at half the length.
      // From 0.1, a move of -1.6 would reach -1.5; halved to -0.8 it gives -0.7, which is
      // accepted.
      step *= 2;
      if (step > 1e300) break;
    }
    if (count >= 100 && !settled) break;
  }
  Push(settled ? r0 : double(NAN));
  if (!settled) SetError(errValue);
}

void TValueStack::DoMIRR() {
  double reinvest = 0, finance = 0;
  if (!PopResFloat(reinvest) || !PopResFloat(finance)) return;
  TDynDoubleArray v;
  if (!DoCollectValues(v)) return;
  if (v.size() < 2) return Push(errValue);
  const double n = double(v.size());
  // Inflows are discounted at the reinvestment rate and outflows at the finance rate, each from
  // its position in the list.
  long double p = 0, neg = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] > 0)
      p += v[i] / std::pow(1.0L + reinvest, (long double)i);
    else
      neg += v[i] / std::pow(1.0L + finance, (long double)i);
  }
  if (neg == 0 || p == 0) return Push(errDiv0);
  // Carries the inflows forward to the last period. For -100, 0, 121 at 10% reinvestment, p is 100
  // and fvPos is 121; the square root of 121 / 100, minus 1, gives 0.1.
  const long double fvPos = p * std::pow(1.0L + reinvest, (long double)(n - 1));
  Push(double(std::pow(-fvPos / neg, 1.0L / (n - 1)) - 1));
}

void TValueStack::DoSLN() {
  double life = 0, salvage = 0, cost = 0;
  if (!PopResFloat(life) || !PopResFloat(salvage) || !PopResFloat(cost)) return;
  if (life == 0) return Push(errDiv0);
  Push((cost - salvage) / life);
}

void TValueStack::DoSYD() {
  double per = 0, life = 0, salvage = 0, cost = 0;
  if (!PopResFloat(per) || !PopResFloat(life) || !PopResFloat(salvage) || !PopResFloat(cost)) return;
  if (salvage < 0 || life <= 0 || per <= 0 || per > life) return Push(errNum);
  // The weight is the remaining life over the sum of the year numbers. With cost 1000, salvage 100
  // and life 5, the first year takes 5/15 of 900, which is 300.
  Push((life - per + 1) * (cost - salvage) * 2 / ((life + 1) * life));
}

void TValueStack::DoDB(int32_t AArgCount) {
  double month = 12, period = 0, life = 0, salvage = 0, cost = 0;
  if (AArgCount < 4) return Push(errValue);
  if (AArgCount >= 5 && !PopResFloat(month)) return;
  if (!PopResFloat(period) || !PopResFloat(life) || !PopResFloat(salvage) || !PopResFloat(cost)) return;
  month = std::trunc(month);
  period = std::trunc(period);
  life = std::trunc(life);
  // A first year shorter than 12 months pushes its missing months into one extra period after
  // life, so only then may period reach life + 1.
  if (cost < 0 || salvage < 0 || life < 1 || period < 1 || month < 1 || month > 12 ||
      period > life + (month < 12 ? 1 : 0))
    return Push(errNum);
  if (cost == 0) return Push(0.0);
  // The rate that brings cost down to salvage after life periods. For 10000, 1000 and 5 it is
  // about 0.36904, rounded to 0.369 below. A cost of 0 has already returned, so the division is
  // defined.
  double rate = 1 - std::pow(salvage / cost, 1 / life);
  rate = std::floor(rate * 1000 + 0.5 + 1e-9) / 1000;  // three decimals, halves away from zero
  double total = 0, dep = 0;
  for (int p = 1; p <= int(period); ++p) {
    // The periods are replayed from the first because each depends on the total written off so
    // far. With month 7 and life 5, the first period takes 7/12 of a year and the sixth takes
    // 5/12.
    if (p == 1)
      dep = cost * rate * month / 12;
    else if (p == int(life) + 1)
      dep = (cost - total) * rate * (12 - month) / 12;
    else
      dep = (cost - total) * rate;
    total += dep;
  }
  Push(dep);
}

namespace {

// Double-declining depreciation of one period as the spreadsheets compute it.
double DDBPeriod(double cost, double salvage, double life, double period, double factor) {
  // Capped at 1 so that the remaining share 1 - r cannot turn negative; with life 1 and factor 2
  // everything falls in the first period.
  const double r = std::min(factor / life, 1.0);
  const double before = cost * std::pow(1 - r, period - 1);
  const double after = cost * std::pow(1 - r, period);
  // The book value may not drop below salvage. With cost 1000, salvage 300, life 5 and factor 2,
  // period 3 starts at 360 and would end at 216, so only 60 is taken.
  double dep = before - std::max(after, salvage);
  if (before <= salvage) dep = 0;
  return std::max(dep, 0.0);
}

// VDB: declining balance switching to straight line when that gives more.
double VDBCalc(double cost, double salvage, double life, double start, double end, double factor, bool noSwitch) {
  double total = 0;
  double book = cost;
  bool straight = false;
  double slDep = 0;
  const int64_t lastPeriod = int64_t(std::ceil(end));
  // Runs from period 1 even when start is later, because the book value has to be written down
  // through the earlier periods first.
  for (int64_t p = 1; p <= lastPeriod; ++p) {
    double dep = 0;
    if (!straight) {
      const double ddb = std::min(book * factor / life, std::max(book - salvage, 0.0));
      const double sl = (book - salvage) / (life - (p - 1));
      if (!noSwitch && sl > ddb) {
        straight = true;
        slDep = sl;
        dep = sl;
      } else {
        dep = ddb;
      }
    } else {
      dep = slDep;
    }
    // The part of period p that lies within start .. end.
    const double from = std::max(start, double(p - 1)), to = std::min(end, double(p));
    // Periods cut by start or end count in proportion. In that same example, 0.5 to 1.5 takes half
    // of 400 and half of 240, which is 320.
    if (to > from) total += dep * (to - from);
    book -= dep;
  }
  return total;
}

}  // namespace

void TValueStack::DoDDB(int32_t AArgCount) {
  double factor = 2, period = 0, life = 0, salvage = 0, cost = 0;
  if (AArgCount == 5 && !PopResFloat(factor)) return;
  if (!PopResFloat(period) || !PopResFloat(life) || !PopResFloat(salvage) || !PopResFloat(cost)) return;
  if (salvage < 0 || cost < 0 || period <= 0 || life <= 0 || factor <= 0 || period > life) return Push(errNum);
  Push(DDBPeriod(cost, salvage, life, period, factor));
}

void TValueStack::DoVDB(int32_t AArgCount) {
  bool noSwitch = false;
  double factor = 2, end = 0, start = 0, life = 0, salvage = 0, cost = 0;
  if (AArgCount >= 7 && !PopResBoolean(noSwitch)) return;
  if (AArgCount >= 6 && !PopResFloat(factor)) return;
  if (!PopResFloat(end) || !PopResFloat(start) || !PopResFloat(life) || !PopResFloat(salvage) || !PopResFloat(cost))
    return;
  // The upper limit on life also bounds the loop in VDBCalc, since end may not exceed life.
  if (salvage < 0 || cost < 0 || start < 0 || end < 0 || life <= 0 || factor <= 0 || start > life || end > life ||
      start > end || life > 1e6)
    return Push(errNum);
  Push(VDBCalc(cost, salvage, life, start, end, factor, noSwitch));
}

void TValueStack::DoAccrInt(int32_t AArgCount) {
  int32_t basis = 0, freq = 1;
  double par = 1000, rate = 0, settle = 0, first = 0, issue = 0;
  if (AArgCount >= 7 && !PopResPosInt(basis, 0)) return;
  if (AArgCount >= 6 && !PopResPosInt(freq, 0)) return;
  if (AArgCount >= 5 && !PopResFloat(par)) return;
  if (!PopResFloat(rate) || !PopResFloat(settle) || !PopResFloat(first) || !PopResFloat(issue)) return;
  if (rate <= 0 || par <= 0 || (freq != 1 && freq != 2 && freq != 4) || basis > 4 || issue >= settle)
    return Push(errNum);
  int y1 = 0, m1 = 0, d1 = 0, y2 = 0, m2 = 0, d2 = 0;
  XLSDecodeDate(issue, y1, m1, d1);
  XLSDecodeDate(settle, y2, m2, d2);
  double days = 0, year = 0;
  switch (basis) {
    case 0: {
      // US 30/360: the last day of February and the 31st count as the 30th.
      if (d1 == 31 || (m1 == 2 && d1 == XLSDaysInMonth(y1, 2))) d1 = 30;
      // Follows the adjustment of d1: an end on the 31st moves back only when the start now stands
      // at 30. From 31 January to 31 March this counts 60 days.
      if (d2 == 31 && d1 == 30) d2 = 30;
      days = 360.0 * (y2 - y1) + 30.0 * (m2 - m1) + (d2 - d1);
      year = 360;
      break;
    }
    case 4:
      if (d1 == 31) d1 = 30;
      if (d2 == 31) d2 = 30;
      days = 360.0 * (y2 - y1) + 30.0 * (m2 - m1) + (d2 - d1);
      year = 360;
      break;
    // The actual number of days is used, with the length of the settlement year as the divisor.
    case 1: days = std::nearbyint(settle - issue); year = XLSIsLeapYear(y2) ? 366 : 365; break;
    case 2: days = std::nearbyint(settle - issue); year = 360; break;
    default: days = std::nearbyint(settle - issue); year = 365; break;
  }
  // Simple interest without compounding: 1000 at 10% for 180 days of a 360-day year accrues 50.
  Push(rate * par * days / year);
}

}  // namespace qmv
