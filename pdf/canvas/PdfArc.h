#pragma once
// Elliptical arcs as PDF path elements. PDF has no arc operator, so an
// axis-aligned elliptical arc given in the device style (bounding box and
// two radial points) becomes a path of lines and cubic Bezier curves. The
// number of curves is the smallest power of two whose curves each stay
// within 0.5 unit of the true ellipse by Maisonobe's error estimate for
// cubic Bezier approximations of elliptical arcs (2003), and never more than
// one curve per quarter turn is skipped: a sub-arc spans at most 90 degrees.

#include <array>
#include <cstdint>
#include <vector>

namespace qmv {

enum TPdfCanvasArcType { acArc, acArcTo, acArcAngle, acPie, acChoord };

struct TEllipticalArcPathItem {
  enum TKind : uint8_t { kMoveTo, kLineTo, kCurveTo, kNewPosition } Kind = kMoveTo;
  float Pts[6] = {0, 0, 0, 0, 0, 0};  // one point, or control 1, control 2, end
};

// Fills Path (emptied first) for the arc of the ellipse centred at (cx, cy)
// inside a box of the given width and height (semi-axes (w - 1) / 2 and
// (h - 1) / 2, as device boxes include both edges), from the angle of the
// first radial point to that of the second (Clockwise false) or the other
// way. Equal radial points give the whole ellipse. Returns true when Path
// holds more than one element.
bool EllipticalArcToPath(double cx, double cy, double w, double h, double xA, double yA, double xB, double yB,
                         bool Direction, TPdfCanvasArcType Kind, std::vector<TEllipticalArcPathItem>& Path);

// The cubic curves of the arc of the ellipse centred at (cx, cy) with
// semi-axes a, b from parametric angle Eta1 to Eta2 (radians, either
// direction): each item is control 1, control 2 and end point; the start
// point is (cx + a cos Eta1, cy + b sin Eta1).
void EllipticalArcBeziers(double cx, double cy, double a, double b, double Eta1, double Eta2,
                          std::vector<std::array<double, 6>>& Out);

// Maisonobe's upper bound of the distance between the ellipse (semi-axes a,
// b) and one cubic Bezier curve from parametric angle EtaA to EtaB.
double EstimateCubicError(double a, double b, double EtaA, double EtaB);

// The number of curves EllipticalArcToPath uses for Eta1..Eta2.
int EllipticalArcSegments(double a, double b, double Eta1, double Eta2);

}  // namespace qmv
