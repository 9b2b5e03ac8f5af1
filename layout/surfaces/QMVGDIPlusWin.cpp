/*
 * Paints smoothed figures on the surface's cairo context with one stored pen and one stored brush.
 * The figure methods build a path and pass it to FillStrokePath, which fills first, strokes on top
 * and leaves the path empty. VML shapes end in the same place: the path player feeds TCairoSink,
 * whose EndSet paints what has been collected. Pen and brush are read only when painting, so they
 * must be set before the figure call. CircleAlpha puts the caller's brush back, but DrawGrip and
 * DrawShape replace the pen and may replace the brush.
 */
#include "layout/surfaces/QMVGDIPlusWin.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "layout/surfaces/QMVCairo.h"
#include "layout/surfaces/QMVGDIWin.h"

namespace qmv {

namespace {

// Splits 0xAARRGGBB into cairo's 0..1 components, alpha last and not multiplied into the colour:
// 0x80FF0000 gives red 1 and alpha 128 / 255, about 0.5.
void Source(cairo_t* cr, uint32_t ARGB) {
  QMVCairo().cairo_set_source_rgba(cr, ((ARGB >> 16) & 0xFF) / 255.0, ((ARGB >> 8) & 0xFF) / 255.0, (ARGB & 0xFF) / 255.0,
                        ((ARGB >> 24) & 0xFF) / 255.0);
}

// Dash, gap, ... in multiples of the pen width.
std::vector<double> DashPattern(TQMVGrLineDashStyle S) {
  switch (S) {
    case agldsRoundDot: return {1, 1};
    case agldsSquareDot: return {3, 1};
    case agldsDash: return {4, 3};
    case agldsDashDot: return {4, 3, 1, 3};
    case agldsLongDash: return {8, 3};
    case agldsLongDashDot: return {8, 3, 1, 3};
    case agldsLongDashDotDot: return {8, 3, 1, 3, 1, 3};
    // A solid line has no entries, and cairo turns dashing off when it gets a dash count of 0.
    default: return {};
  }
}

// Where the stripes of a compound line begin and end, as fractions of the
// width across the line.
std::vector<double> CompoundStripes(TQMVGrCompoundLineStyle S) {
  // Values come in begin and end pairs. A single pair is a plain line, which StrokePath recognises
  // by the size of 2.
  switch (S) {
    case agclsDouble: return {0, 0.333, 0.666, 1};
    case agclsThickThin: return {0, 0.5, 0.75, 1};
    case agclsThinThick: return {0, 0.25, 0.5, 1};
    case agclsTri: return {0, 0.18, 0.3, 0.7, 0.82, 1};
    default: return {0, 1};
  }
}

void EllipsePath(cairo_t* cr, double X, double Y, double W, double H) {
  QMVCairo().cairo_new_path(cr);
  // Written as a negated test so that NaN is caught too. A scale of zero would put the cairo
  // context into an error state, so an empty box just leaves an empty path.
  if (!(W > 0) || !(H > 0)) return;
  QMVCairo().cairo_save(cr);
  QMVCairo().cairo_translate(cr, X + W / 2, Y + H / 2);
  QMVCairo().cairo_scale(cr, W / 2, H / 2);
  QMVCairo().cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
  // Restored before anything is stroked: the points already lie in place, and a pen used under the
  // scale would be stretched with the ellipse.
  QMVCairo().cairo_restore(cr);
  QMVCairo().cairo_close_path(cr);
}

// Builds the played path on cairo; each finished set is painted at once.
class TCairoSink : public TQMVShapePathSink {
 public:
  // Starts from an empty path, so nothing left on the context gets into the first set.
  TCairoSink(cairo_t* ACr, TQMVGDIPlusWin& ALayer) : FCr(ACr), FLayer(ALayer) { QMVCairo().cairo_new_path(FCr); }
  void MoveTo(double X, double Y) override { QMVCairo().cairo_move_to(FCr, X, Y); }
  void LineTo(double X, double Y) override { QMVCairo().cairo_line_to(FCr, X, Y); }
  void CurveTo(double X1, double Y1, double X2, double Y2, double X3, double Y3) override {
    QMVCairo().cairo_curve_to(FCr, X1, Y1, X2, Y2, X3, Y3);
  }
  void Arc(double CX, double CY, double RX, double RY, double Start, double Sweep, bool NewFigure) override {
    // Without a new sub-path cairo would draw a straight line from the current point to the start
    // of the arc.
    if (NewFigure) QMVCairo().cairo_new_sub_path(FCr);
    const double a1 = Start * std::numbers::pi / 180, a2 = (Start + Sweep) * std::numbers::pi / 180;
    if (!(RX > 0) || !(RY > 0)) {  // a degenerate ellipse: a straight line to its start
      QMVCairo().cairo_line_to(FCr, CX + RX * std::cos(a1), CY + RY * std::sin(a1));
      return;
    }
    QMVCairo().cairo_save(FCr);
    QMVCairo().cairo_translate(FCr, CX, CY);
    QMVCairo().cairo_scale(FCr, RX, RY);
    // Cairo_arc raises an end angle that lies below the start by full turns. Start 90 with Sweep
    // -90 would then run from 90 to 360, three quarters of a circle, where the negative call draws
    // the quarter back to 0.
    if (Sweep >= 0)
      QMVCairo().cairo_arc(FCr, 0, 0, 1, a1, a2);
    else
      QMVCairo().cairo_arc_negative(FCr, 0, 0, 1, a1, a2);
    QMVCairo().cairo_restore(FCr);
  }
  void Close() override { QMVCairo().cairo_close_path(FCr); }
  // FillStrokePath also clears the path, so the next set starts empty.
  void EndSet(bool Fill, bool Stroke) override { FLayer.FillStrokePath(Fill, Stroke); }

 private:
  cairo_t* FCr;
  TQMVGDIPlusWin& FLayer;
};

}  // namespace

cairo_t* TQMVGDIPlusWin::Cr() const { return FGDI ? FGDI->Context() : nullptr; }

void TQMVGDIPlusWin::SetPen(uint32_t ARGB, double Width) { SetPen(ARGB, Width, agldsSolid, agclsSingle); }

void TQMVGDIPlusWin::SetPen(uint32_t ARGB, double Width, TQMVGrLineDashStyle DashStyle,
                            TQMVGrCompoundLineStyle CompoundStyle) {
  FPenColor = ARGB;
  // NaN would pass through the clamp, so a width that is not finite becomes 1. Zero is kept here,
  // but StrokePath draws it 1 pixel wide.
  FPenWidth = std::isfinite(Width) ? std::clamp(Width, 0.0, 10000.0) : 1.0;
  FDash = DashStyle;
  FCompound = CompoundStyle;
  // Each SetPen ends the dragging dash, so DrawShape must raise the flag after its own SetPen
  // call.
  FOutlineDash = false;
}

// Strokes the current path and leaves it on the context for the caller to clear. It needs a
// context, which FillStrokePath has checked before the call.
void TQMVGDIPlusWin::StrokePath() {
  cairo_t* cr = Cr();
  const double w = std::max(FPenWidth, 1.0);
  QMVCairo().cairo_set_line_width(cr, w);
  QMVCairo().cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  QMVCairo().cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  std::vector<double> dash = DashPattern(FDash);
  // Scaled by the width really drawn: agldsDash at 2 pixels gives dashes of 8 and gaps of 6. The
  // dragging outline then replaces this with fixed lengths.
  for (double& d : dash) d *= w;
  if (FOutlineDash) dash = {4, 4};
  QMVCairo().cairo_set_dash(cr, dash.data(), static_cast<int>(dash.size()), 0);
  const std::vector<double> stripes = CompoundStripes(FCompound);
  if (stripes.size() == 2) {
    Source(cr, FPenColor);
    QMVCairo().cairo_stroke_preserve(cr);
  } else {
    // Cairo strokes bands symmetric about the middle of the line: each
    // stripe is the band between its distances from the middle, drawn from
    // the outside in (a band's hole only clears what lies nearer the middle)
    // into a mask. Thick-thin stripes, which do not mirror each other, are
    // drawn as a double line.
    const bool mirrored = std::fabs(stripes[1] - (1 - stripes[stripes.size() - 2])) < 0.01;
    // The double line compares 0.333 with 1 - 0.666 and counts as mirrored. Thick-thin compares
    // 0.5 with 1 - 0.75 = 0.25 and takes the double stripes instead.
    const std::vector<double> sym = mirrored ? stripes : CompoundStripes(agclsDouble);
    // Cairo_stroke consumes the path, yet each band needs it again, so a copy is kept and freed at
    // the end.
    cairo_path_t* path = QMVCairo().cairo_copy_path(cr);
    // The group collects the bands off the surface, so the clearing operator below cuts holes into
    // the mask and not into what is already painted.
    QMVCairo().cairo_push_group(cr);
    QMVCairo().cairo_set_source_rgba(cr, 0, 0, 0, 1);
    const size_t pairs = sym.size() / 2;
    // Two pairs need one pass and three pairs need two, the second being the middle stripe.
    for (size_t i = 0; i < (pairs + 1) / 2; ++i) {  // the outer half; the rest mirror it
      const double a = sym[2 * i], b = sym[2 * i + 1];
      const double outer = std::max(std::fabs(a - 0.5), std::fabs(b - 0.5));
      // A stripe across the middle has no hole. For agclsTri at width 10 the first pass strokes 10
      // and clears 6.4, leaving the two outer stripes; the second strokes 4 for the centre.
      const double inner = (a < 0.5 && b > 0.5) ? 0 : std::min(std::fabs(a - 0.5), std::fabs(b - 0.5));
      QMVCairo().cairo_new_path(cr);
      QMVCairo().cairo_append_path(cr, path);
      QMVCairo().cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      QMVCairo().cairo_set_line_width(cr, 2 * outer * w);
      QMVCairo().cairo_stroke(cr);
      if (inner > 0) {
        QMVCairo().cairo_append_path(cr, path);
        QMVCairo().cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        QMVCairo().cairo_set_line_width(cr, 2 * inner * w);
        QMVCairo().cairo_stroke(cr);
      }
    }
    QMVCairo().cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    QMVCairo().cairo_pop_group_to_source(cr);
    cairo_pattern_t* mask = QMVCairo().cairo_get_source(cr);
    // The context owns its source pattern, and Source replaces it. The extra reference keeps the
    // mask alive until it has been used.
    QMVCairo().cairo_pattern_reference(mask);
    Source(cr, FPenColor);
    QMVCairo().cairo_mask(cr, mask);
    QMVCairo().cairo_pattern_destroy(mask);
    QMVCairo().cairo_new_path(cr);
    // Puts the path back, so this branch ends like the plain one, which strokes with preserve.
    QMVCairo().cairo_append_path(cr, path);
    QMVCairo().cairo_path_destroy(path);
  }
  QMVCairo().cairo_set_dash(cr, nullptr, 0, 0);
}

void TQMVGDIPlusWin::FillStrokePath(bool Fill, bool Stroke) {
  cairo_t* cr = Cr();
  if (!cr) return;
  QMVCairo().cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  // A figure nested inside another becomes a hole, whichever way the two run.
  QMVCairo().cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);  // the alternate fill mode
  if (Fill) {
    Source(cr, FBrush);
    QMVCairo().cairo_fill_preserve(cr);
  }
  if (Stroke) StrokePath();
  // Done even when neither fill nor stroke was asked for; the winding rule, cairo's default, is
  // put back for later drawing on this context.
  QMVCairo().cairo_new_path(cr);
  QMVCairo().cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void TQMVGDIPlusWin::Rect(double X, double Y, double W, double H) {
  cairo_t* cr = Cr();
  if (!cr) return;
  QMVCairo().cairo_new_path(cr);
  QMVCairo().cairo_rectangle(cr, X, Y, W, H);
  FillStrokePath(true, false);
}

void TQMVGDIPlusWin::OutlineRect(double X, double Y, double W, double H) {
  cairo_t* cr = Cr();
  if (!cr) return;
  QMVCairo().cairo_new_path(cr);
  QMVCairo().cairo_rectangle(cr, X, Y, W, H);
  FillStrokePath(false, true);
}

void TQMVGDIPlusWin::Ellipse(double X, double Y, double W, double H, bool Fill, bool Stroke) {
  cairo_t* cr = Cr();
  if (!cr) return;
  EllipsePath(cr, X, Y, W, H);
  FillStrokePath(Fill, Stroke);
}

void TQMVGDIPlusWin::RoundRect(double X, double Y, double W, double H, double R, bool Fill, bool Stroke) {
  cairo_t* cr = Cr();
  if (!cr) return;
  R = std::clamp(R, 0.0, std::min(W, H) / 2);
  QMVCairo().cairo_new_path(cr);
  if (!(W > 0) || !(H > 0)) return;
  const double pi = std::numbers::pi;
  QMVCairo().cairo_new_sub_path(cr);
  // The four quarter arcs run clockwise from the top right corner, and cairo joins each to the one
  // before with a straight edge. With R = 0 they shrink to the corner points, which leaves a plain
  // rectangle.
  QMVCairo().cairo_arc(cr, X + W - R, Y + R, R, -pi / 2, 0);
  QMVCairo().cairo_arc(cr, X + W - R, Y + H - R, R, 0, pi / 2);
  QMVCairo().cairo_arc(cr, X + R, Y + H - R, R, pi / 2, pi);
  QMVCairo().cairo_arc(cr, X + R, Y + R, R, pi, 3 * pi / 2);
  QMVCairo().cairo_close_path(cr);
  FillStrokePath(Fill, Stroke);
}

void TQMVGDIPlusWin::CircleAlpha(double X, double Y, double Radius, double Alpha, uint32_t Color) {
  cairo_t* cr = Cr();
  if (!cr) return;
  const double a = std::isnan(Alpha) ? 0 : std::clamp(Alpha, 0.0, 1.0);
  // Alpha 0.2 gives 51, or 0x33, so 0xFF0000 becomes 0x33FF0000. Any alpha byte in Color is masked
  // away.
  const uint32_t argb = static_cast<uint32_t>(QMVRound(255 * a)) << 24 | (Color & 0xFFFFFF);
  const uint32_t brush = FBrush;
  FBrush = argb;
  // Radius is the side of the box, so a value of 10 gives a disc 10 pixels across.
  Ellipse(X, Y, Radius, Radius, true, false);
  FBrush = brush;
}

void TQMVGDIPlusWin::Line(double X1, double Y1, double X2, double Y2) {
  cairo_t* cr = Cr();
  if (!cr) return;
  QMVCairo().cairo_new_path(cr);
  QMVCairo().cairo_move_to(cr, X1, Y1);
  QMVCairo().cairo_line_to(cr, X2, Y2);
  FillStrokePath(false, true);
}

void TQMVGDIPlusWin::DrawGrip(int32_t X, int32_t Y, const TQMVGraphicGrip* Grip) {
  if (!Grip || !Cr()) return;
  const double px = X + Grip->OrigX, py = Y + Grip->OrigY;
  const double size = Grip->Style == aggsSmallSquare ? 6 : 8;
  // Centred on the point; small squares with a known hit are moved below. For aghSE at (100, 50)
  // the square runs from (94, 44) to (100, 50).
  double l = px - size / 2, t = py - size / 2;
  if (Grip->Style == aggsSmallSquare) {  // inside the frame, next to the point
    switch (Grip->Hit) {
      case aghN: l = px - 3, t = py; break;
      case aghS: l = px - 3, t = py - 6; break;
      case aghE: l = px - 6, t = py - 3; break;
      case aghW: l = px, t = py - 3; break;
      case aghNW: l = px, t = py; break;
      case aghSW: l = px, t = py - 6; break;
      case aghNE: l = px - 6, t = py; break;
      case aghSE: l = px - 6, t = py - 6; break;
      default: break;
    }
  }
  SetPen(0xFF7F7F7F, 2.0);
  switch (Grip->Style) {
    case aggsSquare:
      SetBrush(0xFFA6CAF0);
      Rect(l, t, size, size);
      OutlineRect(l, t, size, size);
      break;
    case aggsSmallSquare:
      SetBrush(0xFF668AB0);
      Rect(l, t, size, size);
      break;
    case aggsRound:
      if (Grip->Hit == aghRotate) {
        SetBrush(0xFF00FF00);
        Line(px, py, px, Y);  // the stem down to the object's top edge
      } else {
        SetBrush(0xFFA6CAF0);
      }
      // Drawn after the stem, so the disc covers the stem's end at the grip.
      Ellipse(l, t, size, size);
      break;
    case aggsCrop:
      SetPen(0xFF000000, 1.0);
      if (Grip->Hit == aghN || Grip->Hit == aghS)
        Line(px - 16, py, px + 16, py);
      else
        Line(px, py - 16, px, py + 16);
      SetBrush(0xFFAF0000);
      Rect(l, t, size, size);
      OutlineRect(l, t, size, size);
      break;
    case aggsAdjust: break;  // adjust handles are drawn by DrawHandle
  }
  // Only the width and line style go back; the pen keeps the colour of the grip just drawn.
  SetPen(FPenColor, 1.0);
}

bool TQMVGDIPlusWin::DrawShape(int32_t X, int32_t Y, double XScale, double YScale, TQMVGraphicShape* Shape,
                               bool Outline) {
  if (!Shape || !Shape->ShapeType() || !FGDI) return false;
  TQMVShapeType& type = *Shape->ShapeType();
  // Turns anything not finite, not positive or too near the int32_t limit into 0, which the check
  // below rejects. 21600 units at a scale of 0.5 give 10800.
  const auto units = [](int32_t Coords, double Scale) {
    const double v = Coords * Scale;
    return std::isfinite(v) && v > 0 && v < 2e9 ? QMVRound(v) : 0;
  };
  TQMVShapePathBox box;
  box.X = X, box.Y = Y;
  box.PixW = QMVRound(FGDI->PtToPixXF(Shape->Width()));
  box.PixH = QMVRound(FGDI->PtToPixYF(Shape->Height()));
  box.UnitsW = units(type.CoordsWidth(), XScale);
  box.UnitsH = units(type.CoordsHeight(), YScale);
  if (box.UnitsW <= 0 || box.UnitsH <= 0) return false;
  if (Outline) {
    SetPen(0xFF7F7F7F, 1.0);
    FOutlineDash = true;
  } else {
    SetPen(0xFF000000u | (Shape->StrokeColor() & 0xFFFFFF), QMVRound(FGDI->PtToPixXF(Shape->StrokeWeight())),
           Shape->LineDashStyle(), Shape->LineStyle());
    SetBrush(Shape->FillARGB());
  }
  if (cairo_t* cr = Cr()) {
    TCairoSink sink(cr, *this);
    // The fill needs the consent of both the shape and its type, whereas the stroke asks only the
    // shape. The dragging outline is never filled and always stroked.
    QMVPlayShapePath(type, Shape->Adjust(), box, !Outline && Shape->Filled() && type.Filled(),
                     Outline || Shape->Stroked(), sink);
    // Drops segments the player may have added after the last finished set.
    QMVCairo().cairo_new_path(cr);
  }
  // Also ends the dragging dash, so it cannot carry over into the next stroke.
  SetPen(0xFF000000, 1.0);
  return true;
}

}  // namespace qmv
