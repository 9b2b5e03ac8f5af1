#pragma once
// Plays the VML path of a shape type as device geometry: every command is
// turned into figures of lines, Bezier curves and elliptical arcs in pixels
// and handed to a sink, which the anti-aliased layer fills and strokes on
// cairo and tests record. Commands keep VML's meaning: "t" is a relative
// move, "r" a relative line, "qb" a quadratic B-spline; the angles of "ae"
// and "al" are 16.16 fixed-point degrees, their size pair the half-axes; each
// "e" fills and strokes the sub-paths since the previous one (its own
// "nf"/"ns" only) and starts an empty set. Playing never throws.

#include <cstdint>

#include "foundation/graphics/QMVShapeTypes.h"

namespace qmv {

class TQMVShapePathSink {
 public:
  virtual ~TQMVShapePathSink() = default;
  virtual void MoveTo(double X, double Y) = 0;  // starts a figure
  virtual void LineTo(double X, double Y) = 0;
  virtual void CurveTo(double X1, double Y1, double X2, double Y2, double X3, double Y3) = 0;
  // An arc of the ellipse centred at (CX, CY) with half-axes RX, RY from
  // Start over Sweep degrees (positive: clockwise on screen, y down; angles
  // from the +x axis, parametric). NewFigure: starts a figure at the arc's
  // start, else a line joins the current point to it.
  virtual void Arc(double CX, double CY, double RX, double RY, double Start, double Sweep, bool NewFigure) = 0;
  virtual void Close() = 0;
  // The set of figures since the last EndSet is filled and/or stroked, then dropped.
  virtual void EndSet(bool Fill, bool Stroke) = 0;
};

// Where and how large the shape box is: path units UnitsW x UnitsH map onto
// PixW x PixH pixels from (X, Y).
struct TQMVShapePathBox {
  int32_t X = 0, Y = 0;
  int32_t PixW = 0, PixH = 0;
  int32_t UnitsW = 0, UnitsH = 0;
};

// Evaluates AType's formulas for AAdjust (may be null) and plays its path
// into ASink. AllowFill/AllowStroke: whether the shape is filled and stroked
// at all. False, with nothing played, when a units size is 0 or less.
bool QMVPlayShapePath(TQMVShapeType& AType, const TQMVIntegerList* AAdjust, const TQMVShapePathBox& ABox,
                      bool AllowFill, bool AllowStroke, TQMVShapePathSink& ASink);

}  // namespace qmv
