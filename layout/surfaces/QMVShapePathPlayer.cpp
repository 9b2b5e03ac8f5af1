/*
 * Turns the path commands of a shape type into pixel figures and hands them to a sink.
 * QMVPlayShapePath refuses a box without positive units, evaluates the formulas and lets a TPlayer
 * walk the path items in order. Coordinates, which may be formula results, are scaled to whole
 * pixels, while points derived from them (control points, arc ends, midpoints) stay fractional.
 * The player keeps the current point, the start of the figure and whether a figure is open, so
 * each command goes on from where the one before it stopped.
 */
#include "layout/surfaces/QMVShapePathPlayer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <vector>

namespace qmv {

namespace {

// a x b / c rounded half away from zero in 64 bits, as the device's MulDiv;
// the caller keeps c positive.
int32_t MulDivRound(int32_t a, int32_t b, int32_t c) {
  // Half of c is added in the direction of p before the truncating division: 7 x 1 / 2 gives (7 +
  // 1) / 2 = 4, and -7 x 1 / 2 gives -4.
  const int64_t p = int64_t{a} * b;
  const int64_t q = (p < 0 ? p - c / 2 : p + c / 2) / c;
  // A small c can leave a quotient beyond 32 bits; it is held at the limit instead of wrapping to
  // the other sign.
  return static_cast<int32_t>(std::clamp<int64_t>(q, INT32_MIN, INT32_MAX));
}

constexpr double kKappa = 0.5522847498307936;  // quarter ellipse as one cubic Bezier

struct TPt {
  double X = 0, Y = 0;
};

// Plays one path once. It holds references to the shape type and the sink, so both must outlive
// it.
class TPlayer {
 public:
  TPlayer(TQMVShapeType& AType, const TQMVShapePathBox& ABox, bool AFill, bool AStroke, TQMVShapePathSink& ASink)
      : FType(AType), FBox(ABox), FAllowFill(AFill), FAllowStroke(AStroke), FSink(ASink) {
    FCur = FStart = {double(ABox.X), double(ABox.Y)};  // the current point starts at the box corner
  }

  void Play() {
    const TQMVGrShapePath& path = FType.Path();
    for (int i = 0; i < path.Count(); ++i)
      if (!Item(*path.Items(i))) return;
  }

 private:
  // For a formula coordinate Val is the formula's index, and the result is the one left by the
  // last Calc.
  int32_t Value(const TQMVGrShapePathCoordItem& C) const {
    return C.IsFmla ? FType.GetFormulaParam(TQMVShapeTypeVal{asfvFormula, C.Val}) : C.Val;
  }
  // A scaled length without the box corner, so it serves offsets and half-axes as well as
  // positions. With PixW 50 and UnitsW 1000, 500 becomes 25; Abs then adds the box's X.
  double MapX(const TQMVGrShapePathCoordItem& C) const { return MulDivRound(Value(C), FBox.PixW, FBox.UnitsW); }
  double MapY(const TQMVGrShapePathCoordItem& C) const { return MulDivRound(Value(C), FBox.PixH, FBox.UnitsH); }
  TPt Abs(const TQMVGrShapePathCoord& C) const { return {FBox.X + MapX(C.X()), FBox.Y + MapY(C.Y())}; }
  TPt Rel(const TQMVGrShapePathCoord& C, TPt From) const { return {From.X + MapX(C.X()), From.Y + MapY(C.Y())}; }

  void MoveTo(TPt P) {
    FSink.MoveTo(P.X, P.Y);
    FCur = FStart = P;
    FFigure = true;
  }
  void LineTo(TPt P) {
    // Without an open figure the line's target becomes the start of a new one, and no line is
    // drawn to it from the current point.
    if (!FFigure) return MoveTo(P);
    FSink.LineTo(P.X, P.Y);
    FCur = P;
  }
  void CurveTo(TPt A, TPt B, TPt C) {
    // A curve needs a start, so unlike a line it opens the figure at the current point.
    if (!FFigure) MoveTo(FCur);
    FSink.CurveTo(A.X, A.Y, B.X, B.Y, C.X, C.Y);
    FCur = C;
  }
  // Ends at the arc's end point on the ellipse.
  void Arc(TPt Centre, double RX, double RY, double Start, double Sweep, bool NewFigure) {
    FSink.Arc(Centre.X, Centre.Y, RX, RY, Start, Sweep, NewFigure || !FFigure);
    const double a0 = Start * std::numbers::pi / 180;
    // An arc joined to an open figure leaves the start alone, so Close still returns to where that
    // figure began.
    if (NewFigure || !FFigure) FStart = {Centre.X + RX * std::cos(a0), Centre.Y + RY * std::sin(a0)};
    const double a = (Start + Sweep) * std::numbers::pi / 180;
    FCur = {Centre.X + RX * std::cos(a), Centre.Y + RY * std::sin(a)};
    FFigure = true;
  }
  // The parametric angle (degrees) of P on the ellipse in the box.
  static double AngleOf(TPt P, TPt C, double RX, double RY) {
    // Dividing by the half-axes gives the parametric angle the sink expects: with RX 20 and RY 10,
    // an offset of (10, 5) is 45 degrees, not 26.6. A flat axis divides by 1 instead of 0.
    return std::atan2((P.Y - C.Y) / (RY > 0 ? RY : 1), (P.X - C.X) / (RX > 0 ? RX : 1)) * 180 / std::numbers::pi;
  }
  // "at", "ar", "wa", "wr": box corners, start and end vectors.
  void VectorArcs(const TQMVGrShapePathCoords& Co, bool Clockwise, bool NewFigure) {
    // Points come in fours; an incomplete last group is ignored.
    for (int k = 0; k + 3 < Co.Count(); k += 4) {
      const TPt p1 = Abs(Co.Items(k)), p2 = Abs(Co.Items(k + 1)), s = Abs(Co.Items(k + 2)), e = Abs(Co.Items(k + 3));
      const TPt c{(p1.X + p2.X) / 2, (p1.Y + p2.Y) / 2};
      const double rx = std::fabs(p2.X - p1.X) / 2, ry = std::fabs(p2.Y - p1.Y) / 2;
      const double a1 = AngleOf(s, c, rx, ry), a2 = AngleOf(e, c, rx, ry);
      double sweep = a2 - a1;
      // The angles lie within -180..180, so one turn is enough to correct the direction. Clockwise
      // from 170 to -170 gives -340 + 360 = 20 degrees; equal angles give the full ellipse.
      if (Clockwise && sweep <= 0) sweep += 360;
      if (!Clockwise && sweep >= 0) sweep -= 360;
      Arc(c, rx, ry, a1, sweep, NewFigure);
    }
  }
  // Quarter ellipses from the current point, the first tangent horizontal
  // (XFirst) or vertical, alternating with each point.
  void Quadrants(const TQMVGrShapePathCoords& Co, bool XFirst) {
    for (int k = 0; k < Co.Count(); ++k, XFirst = !XFirst) {
      const TPt p0 = FCur, p = Abs(Co.Items(k));
      const double dx = p.X - p0.X, dy = p.Y - p0.Y;
      // From (0, 0) to (100, 50) with the horizontal tangent first, the control points are about
      // (55.2, 0) and (100, 22.4).
      if (XFirst)
        CurveTo({p0.X + kKappa * dx, p0.Y}, {p.X, p.Y - kKappa * dy}, p);
      else
        CurveTo({p0.X, p0.Y + kKappa * dy}, {p.X - kKappa * dx, p.Y}, p);
    }
  }
  // "qb": control points with implied on-curve midpoints (TrueType style),
  // the last point the end. Without a figure the end is also the start and
  // the figure is closed.
  void QuadraticBSpline(const TQMVGrShapePathCoords& Co) {
    if (Co.Count() == 0) return;
    std::vector<TPt> pts;
    for (int k = 0; k < Co.Count(); ++k) pts.push_back(Abs(Co.Items(k)));
    const bool closed = !FFigure;
    if (closed) MoveTo(pts.back());
    // In an open figure the last point is only the end, not a control point. Points A, B, C give
    // two curves: one to the midpoint of A and B, controlled by A, and one to C, controlled by B.
    const size_t controls = closed ? pts.size() : pts.size() - 1;
    if (controls == 0) return LineTo(pts.back());
    for (size_t i = 0; i < controls; ++i) {
      const TPt c = pts[i];
      const TPt end = i + 1 == controls ? pts.back() : TPt{(c.X + pts[i + 1].X) / 2, (c.Y + pts[i + 1].Y) / 2};
      const TPt p0 = FCur;
      // A quadratic curve written as a cubic: each control point lies two thirds of the way from
      // its end to c.
      CurveTo({p0.X + 2.0 / 3 * (c.X - p0.X), p0.Y + 2.0 / 3 * (c.Y - p0.Y)},
              {end.X + 2.0 / 3 * (c.X - end.X), end.Y + 2.0 / 3 * (c.Y - end.Y)}, end);
    }
    if (closed) Close();
  }
  void Close() {
    if (!FFigure) return;
    FSink.Close();
    // The current point returns to the figure's start, from which a following relative command is
    // measured.
    FCur = FStart;
    FFigure = false;
  }

  // False: the interpretation ends here.
  bool Item(const TQMVGrShapePathItem& It) {
    const TQMVGrShapePathCoords& co = It.Coords();
    switch (It.Command()) {
      case agspcMoveTo:
        if (co.Count() > 0) MoveTo(Abs(co.Items(0)));
        return true;
      case agspcLineTo:
        for (int k = 0; k < co.Count(); ++k) LineTo(Abs(co.Items(k)));
        return true;
      case agspcCurveTo:
        for (int k = 0; k + 2 < co.Count(); k += 3) CurveTo(Abs(co.Items(k)), Abs(co.Items(k + 1)), Abs(co.Items(k + 2)));
        return true;
      case agspcRelMoveTo:  // "t"
        // Each point is relative to the one before it, since MoveTo updates FCur; the same holds
        // for the relative lines below.
        for (int k = 0; k < co.Count(); ++k) MoveTo(Rel(co.Items(k), FCur));
        return true;
      case agspcRelLineTo:  // "r"
        for (int k = 0; k < co.Count(); ++k) LineTo(Rel(co.Items(k), FCur));
        return true;
      case agspcRelCurveTo: {  // "v": relative to the point where the command starts
        const TPt from = FCur;
        for (int k = 0; k + 2 < co.Count(); k += 3)
          CurveTo(Rel(co.Items(k), from), Rel(co.Items(k + 1), from), Rel(co.Items(k + 2), from));
        return true;
      }
      case agspcClose: Close(); return true;
      case agspcEnd:
        FSink.EndSet(FAllowFill && !FNoFill, FAllowStroke && !FNoStroke);
        // The flags and the open figure end with the set, but the current point carries over to
        // the next one.
        FNoFill = FNoStroke = FFigure = false;
        return true;
      case agspcNoFill: FNoFill = true; return true;
      case agspcNoStroke: FNoStroke = true; return true;
      case agspcAngleEllipseTo:
      case agspcAngleEllipse:
        for (int k = 0; k + 2 < co.Count(); k += 3) {
          const TPt c = Abs(co.Items(k));
          // Half-axes are lengths, so the box corner is not added and a negative size counts as
          // positive.
          const double rx = std::fabs(MapX(co.Items(k + 1).X())), ry = std::fabs(MapY(co.Items(k + 1).Y()));
          Arc(c, rx, ry, Value(co.Items(k + 2).X()) / 65536.0, Value(co.Items(k + 2).Y()) / 65536.0,
              It.Command() == agspcAngleEllipse);
        }
        return true;
      case agspcArcTo: VectorArcs(co, false, false); return true;
      case agspcArc: VectorArcs(co, false, true); return true;
      case agspcClockWiseArcTo: VectorArcs(co, true, false); return true;
      case agspcClockWiseArc: VectorArcs(co, true, true); return true;
      case agspcEllipticalQudrantX: Quadrants(co, true); return true;
      case agspcEllipticalQudrantY: Quadrants(co, false); return true;
      case agspcQuadraticBezier: QuadraticBSpline(co); return true;
      case agspUnknown: return false;
    }
    return false;
  }

  TQMVShapeType& FType;
  TQMVShapePathBox FBox;
  bool FAllowFill, FAllowStroke;
  TQMVShapePathSink& FSink;
  TPt FCur{}, FStart{};
  // True from a figure's first point until Close or the end of the set.
  bool FFigure = false;
  bool FNoFill = false, FNoStroke = false;
};

}  // namespace

bool QMVPlayShapePath(TQMVShapeType& AType, const TQMVIntegerList* AAdjust, const TQMVShapePathBox& ABox,
                      bool AllowFill, bool AllowStroke, TQMVShapePathSink& ASink) {
  // The units are the divisors of every coordinate, so they are checked before anything is
  // calculated or played.
  if (ABox.UnitsW <= 0 || ABox.UnitsH <= 0) return false;
  AType.Calc(AAdjust);
  TPlayer player(AType, ABox, AllowFill, AllowStroke, ASink);
  player.Play();
  return true;
}

}  // namespace qmv
