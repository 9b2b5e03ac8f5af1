/*
 * Turns elliptical arcs into cubic Bezier curves, choosing as few equal parametric steps as the
 * tolerance allows. EllipticalArcSegments tries 1, 2, 4 and so on, asking EstimateCubicError about
 * each step, and both curve builders take their count from it. EllipticalArcBeziers works from
 * parametric angles and yields bare curves, while EllipticalArcToPath first derives those angles
 * from two radial points and adds the moves and lines its arc type needs. No state is kept between
 * calls.
 */
#include "pdf/canvas/PdfArc.h"

#include <cmath>

namespace qmv {

namespace {

constexpr double kTwoPi = 2 * M_PI;
constexpr double kTolerance = 0.5;

// Coefficients of the cubic error estimate: [0..1][0..3][0..3] for b/a below
// 1/4 and from 1/4 to 1, then the safety factors.
const double kCoeffsLow[2][4][4] = {
    {{3.85268, -21.229, -0.330434, 0.0127842},
     {-1.61486, 0.706564, 0.225945, 0.263682},
     {-0.910164, 0.388383, 0.00551445, 0.00671814},
     {-0.630184, 0.192402, 0.0098871, 0.0102527}},
    {{-0.162211, 9.94329, 0.13723, 0.0124084},
     {-0.253135, 0.00187735, 0.0230286, 0.01264},
     {-0.0695069, -0.0437594, 0.0120636, 0.0163087},
     {-0.0328856, -0.00926032, -0.00173573, 0.00527385}}};
const double kCoeffsHigh[2][4][4] = {
    {{0.0899116, -19.2349, -4.11711, 0.183362},
     {0.138148, -1.45804, 1.32044, 1.38474},
     {0.230903, -0.450262, 0.219963, 0.414038},
     {0.0590565, -0.101062, 0.0430592, 0.0204699}},
    {{0.0164649, 9.89394, 0.0919496, 0.00760802},
     {0.0191603, -0.0322058, 0.0134667, -0.0825018},
     {0.0156192, -0.017535, 0.00326508, -0.228157},
     {-0.0236752, 0.0405821, -0.0173086, 0.176187}}};
const double kSafety[4] = {0.001, 4.98, 0.207, 0.0067};

// Evaluates (c0 x² + c1 x + c2) / (x + c3).
double RationalFunction(double x, const double c[4]) { return (x * (x * c[0] + c[1]) + c[2]) / (x + c[3]); }

}  // namespace

// Fits the logarithm of the error as c0 + c1 times the step, with both terms built from harmonics
// of the middle angle. The result scales with a, so a larger ellipse needs more curves for the
// same tolerance. The fit expects b / a between 0 and 1, which the caller ensures by swapping the
// axes.
double EstimateCubicError(double a, double b, double EtaA, double EtaB) {
  if (a <= 0) return 0;
  double x = b / a;
  double eta = (EtaA + EtaB) / 2;
  double cos2 = std::cos(2 * eta), cos4 = std::cos(4 * eta), cos6 = std::cos(6 * eta);
  const auto& k = x < 0.25 ? kCoeffsLow : kCoeffsHigh;
  double c0 = RationalFunction(x, k[0][0]) + cos2 * RationalFunction(x, k[0][1]) +
              cos4 * RationalFunction(x, k[0][2]) + cos6 * RationalFunction(x, k[0][3]);
  double c1 = RationalFunction(x, k[1][0]) + cos2 * RationalFunction(x, k[1][1]) +
              cos4 * RationalFunction(x, k[1][2]) + cos6 * RationalFunction(x, k[1][3]);
  return RationalFunction(x, kSafety) * a * std::exp(c0 + c1 * (EtaB - EtaA));
}

int EllipticalArcSegments(double a, double b, double Eta1, double Eta2) {
  // The estimate wants a >= b; swapping the axes turns the angles by a quarter.
  double shift = 0;
  if (b > a) {
    std::swap(a, b);
    shift = M_PI / 2;
  }
  for (int n = 1; n < 1024; n *= 2) {
    double d = (Eta2 - Eta1) / n;
    // A full turn therefore needs at least four curves: steps of 360 and 180 degrees are skipped,
    // and 90 passes. The small margin keeps rounding from rejecting an exact quarter.
    if (d > M_PI / 2 + 1e-12) continue;
    bool ok = true;
    for (int i = 0; i < n && ok; ++i) {
      double e = Eta1 + i * d - shift;
      ok = EstimateCubicError(a, b, e, e + d) <= kTolerance;
    }
    if (ok) return n;
  }
  return 1024;
}

void EllipticalArcBeziers(double cx, double cy, double a, double b, double Eta1, double Eta2,
                          std::vector<std::array<double, 6>>& Out) {
  Out.clear();
  // The negated comparisons also reject NaN axes, which a plain a <= 0 would let through.
  if (!(a > 0) || !(b > 0) || !std::isfinite(Eta1) || !std::isfinite(Eta2) || Eta1 == Eta2) return;
  // The segment count is the same for the arc run backwards.
  int n = Eta2 > Eta1 ? EllipticalArcSegments(a, b, Eta1, Eta2) : EllipticalArcSegments(a, b, Eta2, Eta1);
  double d = (Eta2 - Eta1) / n;
  double t = std::tan(d / 2);
  // Length of the control handles as a fraction of the tangent vector. For a quarter turn t is 1,
  // giving (sqrt(7) - 1) / 3, about 0.549. A backward arc makes d and so alpha negative, which
  // turns the handles round without a separate case.
  double alpha = std::sin(d) * (std::sqrt(4 + 3 * t * t) - 1) / 3;
  double e = Eta1;
  double px = cx + a * std::cos(e), py = cy + b * std::sin(e), dx = -a * std::sin(e), dy = b * std::cos(e);
  for (int i = 0; i < n; ++i) {
    // Computed from the start angle each time, so rounding does not build up from curve to curve.
    double e2 = Eta1 + (i + 1) * d;
    double qx = cx + a * std::cos(e2), qy = cy + b * std::sin(e2), ex = -a * std::sin(e2), ey = b * std::cos(e2);
    Out.push_back({px + alpha * dx, py + alpha * dy, qx - alpha * ex, qy - alpha * ey, qx, qy});
    px = qx, py = qy, dx = ex, dy = ey;
  }
}

bool EllipticalArcToPath(double cx, double cy, double w, double h, double xA, double yA, double xB, double yB,
                         bool Direction, TPdfCanvasArcType Kind, std::vector<TEllipticalArcPathItem>& Path) {
  Path.clear();
  double a = (w - 1) / 2, b = (h - 1) / 2;
  if (a <= 0 || b <= 0) return false;
  // These are the angles as seen from the centre; only the direction of a radial point counts, so
  // it need not lie on the ellipse.
  double lA = std::atan2(yA - cy, xA - cx), lB = std::atan2(yB - cy, xB - cx);
  double l1 = Direction ? lA : lB, l2 = Direction ? lB : lA;
  // Converts a visual angle to the ellipse's parametric angle, which differs unless a equals b.
  // With a = 2, b = 1 and 45 degrees, the result is about 63.4 degrees, whose point (0.894, 0.894)
  // does lie on the 45 degree ray.
  double eta1 = std::atan2(std::sin(l1) / b, std::cos(l1) / a);
  double eta2 = std::atan2(std::sin(l2) / b, std::cos(l2) / a);
  // Brings the end into the turn that follows the start. From 90 to -90 degrees the difference is
  // -180, the floor is -1, and the end becomes 270.
  eta2 -= kTwoPi * std::floor((eta2 - eta1) / kTwoPi);
  if (std::fabs(eta2 - eta1) < 1e-11) eta2 += kTwoPi;
  double x1 = cx + a * std::cos(eta1), y1 = cy + b * std::sin(eta1);
  double x2 = cx + a * std::cos(eta2), y2 = cy + b * std::sin(eta2);

  int n = EllipticalArcSegments(a, b, eta1, eta2);
  double d = (eta2 - eta1) / n;
  double t = std::tan(d / 2);
  double alpha = std::sin(d) * (std::sqrt(4 + 3 * t * t) - 1) / 3;

  auto point = [&](TEllipticalArcPathItem::TKind k, double x, double y) {
    TEllipticalArcPathItem it;
    it.Kind = k;
    it.Pts[0] = static_cast<float>(x);
    it.Pts[1] = static_cast<float>(y);
    Path.push_back(it);
  };
  // x1, y1 is where the curves start, which is radial point A only when Direction is true. For
  // acArcTo the joining line goes to A either way, followed by a move to the curve start.
  // acArcAngle gets curves alone.
  switch (Kind) {
    case acArc:
    case acChoord:
      point(TEllipticalArcPathItem::kMoveTo, x1, y1);
      break;
    case acArcTo:
      if (Direction)
        point(TEllipticalArcPathItem::kLineTo, x1, y1);
      else
        point(TEllipticalArcPathItem::kLineTo, x2, y2);
      point(TEllipticalArcPathItem::kMoveTo, x1, y1);
      break;
    case acPie:
      point(TEllipticalArcPathItem::kMoveTo, cx, cy);
      point(TEllipticalArcPathItem::kLineTo, x1, y1);
      break;
    case acArcAngle:
      break;
  }
  double eta = eta1;
  double px = x1, py = y1, dx = -a * std::sin(eta), dy = b * std::cos(eta);
  for (int i = 0; i < n; ++i) {
    double e2 = eta1 + (i + 1) * d;
    double qx = cx + a * std::cos(e2), qy = cy + b * std::sin(e2);
    double ex = -a * std::sin(e2), ey = b * std::cos(e2);
    TEllipticalArcPathItem it;
    it.Kind = TEllipticalArcPathItem::kCurveTo;
    it.Pts[0] = static_cast<float>(px + alpha * dx);
    it.Pts[1] = static_cast<float>(py + alpha * dy);
    it.Pts[2] = static_cast<float>(qx - alpha * ex);
    it.Pts[3] = static_cast<float>(qy - alpha * ey);
    it.Pts[4] = static_cast<float>(qx);
    it.Pts[5] = static_cast<float>(qy);
    Path.push_back(it);
    px = qx, py = qy, dx = ex, dy = ey;
  }
  // acArcTo reports the end at radial point B as the new position, whichever way the curves ran.
  // The pie and the chord are closed by an explicit line.
  switch (Kind) {
    case acArcTo:
      if (Direction)
        point(TEllipticalArcPathItem::kNewPosition, x2, y2);
      else
        point(TEllipticalArcPathItem::kNewPosition, x1, y1);
      break;
    case acPie:
      point(TEllipticalArcPathItem::kLineTo, cx, cy);
      break;
    case acChoord:
      point(TEllipticalArcPathItem::kLineTo, x1, y1);
      break;
    default:
      break;
  }
  return Path.size() > 1;
}

}  // namespace qmv
