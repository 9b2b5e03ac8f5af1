/*
 * Turns the measuring and line helpers of the surface into calls on a few virtual primitives, so a
 * concrete surface supplies only those primitives and its resolution. Integer results and the
 * corners of thick lines go through QMVRound, while point conversions stay in floating point until
 * a caller asks for pixels. The horizontal and vertical dashed lines share one pattern counter,
 * which survives from call to call until Reset. Optional operations get a neutral default here: a
 * no-op, a flag or a constant.
 */
#include "layout/surfaces/QMVGDI.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/QMVError.h"

namespace qmv {

// A value beyond the int32_t range (a graphic 1e308 pt wide from a file)
// gives the nearest end and NaN gives 0: a pixel count never comes from an
// undefined conversion.
int32_t QMVRound(double Value) {
  // NaN compares false with both limits below, so without this test it would reach the cast.
  if (std::isnan(Value)) return 0;
  // Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  const double r = std::nearbyint(Value);
  if (r >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (r <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

const TQMVClassRef& TQMVGDI::ClassRef() {
  static const TQMVClassRef ref{u"TQMVGDI"};
  return ref;
}

// FontData() dereferences this pointer unchecked, so the object has to exist from construction on.
TQMVGDI::TQMVGDI() : FFontData(std::make_unique<TQMVFontData>()) {}
TQMVGDI::~TQMVGDI() = default;

bool TQMVGDI::Ready() { return true; }
void TQMVGDI::Reset() { FLSCounter = 0; }
void TQMVGDI::BeginPrint(void*) { FPrinting = true; }
void TQMVGDI::EndPrint() { FPrinting = false; }
void TQMVGDI::BeginRow() {}
void TQMVGDI::SaveHyperlink(double, double, double, double, const UString&, bool) {}
void TQMVGDI::SetOpacity(uint8_t) {}
int32_t TQMVGDI::Handle() { return 0; }
void TQMVGDI::BeginMarked(const TQMVMarked&) {}
void TQMVGDI::EndMarked() {}

// Dividing by 72.0 keeps the ratio fractional, since the resolution is an integer: 12 points at 96
// pixels per inch give 16 pixels, where 96 / 72 in integers would give 12.
double TQMVGDI::PtToPixXF(double Points) { return PixelsPerInchX() / 72.0 * Points; }
double TQMVGDI::PtToPixYF(double Points) { return PixelsPerInchY() / 72.0 * Points; }
int32_t TQMVGDI::PtToPixX(double Points) { return QMVRound(PtToPixXF(Points)); }
int32_t TQMVGDI::PtToPixY(double Points) { return QMVRound(PtToPixYF(Points)); }
double TQMVGDI::PixToPtX(double Pixels) { return Pixels / PixelsPerInchX() * 72.0; }
double TQMVGDI::PixToPtY(double Pixels) { return Pixels / PixelsPerInchY() * 72.0; }

int32_t TQMVGDI::GetPenWidth() { return QMVRound(GetPenWidthF()); }
int32_t TQMVGDI::TextWidth(const UString& Text) { return QMVRound(TextWidthF(Text)); }
int32_t TQMVGDI::SetTextJustification(int32_t BreakExtra, int32_t BreakCount) {
  return QMVRound(SetTextJustificationF(BreakExtra, BreakCount));
}

// The paint colour stays at Color afterwards; a caller that needs the former one must set it
// again.
void TQMVGDI::Dot(double X, double Y, uint32_t Color) {
  SetPaintColor(Color);
  CircleF(X, Y, 4.0);
}

void TQMVGDI::LineHoriz(int32_t X1, int32_t X2, int32_t Y, int32_t Width) {
  if (Width <= 1) {
    MoveTo(X1, Y);
    LineTo(X2 + 1, Y);  // include the end pixel
  } else {
    Rectangle(X1, Y, X2, Y + Width);
  }
}

void TQMVGDI::LineHorizCenter(int32_t X1, int32_t X2, int32_t Y, int32_t Width) {
  if (Width <= 1) return LineHoriz(X1, X2, Y, Width);
  // The half is truncated, so widths 4 and 5 both give corners at Y - 2 and Y + 2.
  const int32_t h = Width / 2;
  Rectangle(X1, Y - h, X2, Y + h);
}

void TQMVGDI::LineHorizF(double X1, double X2, double Y, double Width, bool BottomLine) {
  if (Width <= 1.0) {
    const int32_t y = QMVRound(Y);
    MoveTo(QMVRound(X1), y);
    LineTo(QMVRound(X2) + 1, y);
  } else if (BottomLine) {
    // Both edges are rounded, not the thickness, so bands that share an exact edge also share its
    // pixel. The thickness therefore depends on position: width 1.4 spans 10 to 11 from Y = 10,
    // but 10 to 12 from Y = 10.4.
    Rectangle(QMVRound(X1), QMVRound(Y), QMVRound(X2), QMVRound(Y + Width));
  } else {
    Rectangle(QMVRound(X1), QMVRound(Y - Width), QMVRound(X2), QMVRound(Y));
  }
}

void TQMVGDI::LineVert(int32_t Y1, int32_t Y2, int32_t X, int32_t Width) {
  if (Width <= 1)
    LineF(X, Y1, X, Y2);
  else
    Rectangle(X - Width, Y1, X, Y2);
}

void TQMVGDI::LineVertCenter(int32_t Y1, int32_t Y2, int32_t X, int32_t Width) {
  if (Width <= 1) {
    MoveTo(X, Y1);
    LineToF(X, Y2);
  } else {
    const int32_t h = Width / 2;
    Rectangle(X - h, Y1, X + h, Y2);
  }
}

// With RightLine the thickness extends right from X, otherwise left; a width of 1 or less ignores
// the flag.
void TQMVGDI::LineVertF(double Y1, double Y2, double X, double Width, bool RightLine) {
  if (Width <= 1.0) {
    const int32_t x = QMVRound(X);
    MoveTo(x, QMVRound(Y1));
    LineToF(x, QMVRound(Y2));  // end pixel not included, unlike LineHorizF
  } else if (RightLine) {
    Rectangle(QMVRound(X), QMVRound(Y1), QMVRound(X + Width), QMVRound(Y2));
  } else {
    Rectangle(QMVRound(X - Width), QMVRound(Y1), QMVRound(X), QMVRound(Y2));
  }
}

namespace {

// An odd count breaks the dash/gap pairing; an empty, negative or all-zero
// pattern would never advance along the line.
void CheckLineStyle(const std::vector<int32_t>& Style) {
  const bool negative = std::any_of(Style.begin(), Style.end(), [](int32_t v) { return v < 0; });
  // One positive entry is enough: {0, 3} passes and draws nothing, yet still moves along the line,
  // while {0, 0} is refused.
  const bool advances = std::any_of(Style.begin(), Style.end(), [](int32_t v) { return v > 0; });
  if (Style.size() % 2 != 0 || negative || !advances) throw EQMVError(u"Invalid line style");
}

}  // namespace

void TQMVGDI::LineHorizStyled(int32_t X1, int32_t X2, int32_t Y, int32_t Width,
                              const std::vector<int32_t>& Style) {
  CheckLineStyle(Style);
  const int32_t n = static_cast<int32_t>(Style.size());
  // The counter may come from a longer pattern used by an earlier call, horizontal or vertical,
  // and would then index past the end of this one.
  if (FLSCounter < 0 || FLSCounter >= n) FLSCounter = 0;
  // 64 bits let the position step past X2 without overflow when X2 or a segment length is near the
  // int32_t limit.
  int64_t x = X1;
  while (x < X2) {
    const int32_t len = Style[static_cast<size_t>(FLSCounter)];
    // Even entries are dashes and odd ones gaps; a dash of length 0 draws nothing but still takes
    // its turn.
    if (FLSCounter % 2 == 0 && len > 0) {
      const auto xi = static_cast<int32_t>(x);
      if (len == 1) {
        MoveTo(xi, Y);
        LineTo(xi, Y + Width);
      } else {
        Rectangle(xi, Y, static_cast<int32_t>(std::min<int64_t>(x + len, X2)), Y + Width);
      }
    }
    x += len;
    // The counter moves on even when X2 cut the dash short. With {4, 2} from 0 to 8 the dashes are
    // 0 to 4 and 6 to 8, and the counter ends at 1, so the next call opens with a full gap, not
    // the rest of the dash.
    FLSCounter = (FLSCounter + 1) % n;
  }
}

void TQMVGDI::LineVertStyled(int32_t Y1, int32_t Y2, int32_t X, int32_t Width,
                             const std::vector<int32_t>& Style) {
  CheckLineStyle(Style);
  const int32_t n = static_cast<int32_t>(Style.size());
  // This is the same counter as in LineHorizStyled, so a vertical line drawn after a horizontal
  // one continues its pattern.
  if (FLSCounter < 0 || FLSCounter >= n) FLSCounter = 0;
  int64_t y = Y1;
  while (y < Y2) {
    const int32_t len = Style[static_cast<size_t>(FLSCounter)];
    if (FLSCounter % 2 == 0 && len > 0) {
      const auto yi = static_cast<int32_t>(y);
      if (len == 1) {
        MoveTo(X, yi);
        LineToF(X + Width, yi);
      } else {
        Rectangle(X, yi, X + Width, static_cast<int32_t>(std::min<int64_t>(y + len, Y2)));
      }
    }
    y += len;
    FLSCounter = (FLSCounter + 1) % n;
  }
}

void TQMVGDI::LineWave(int32_t X1, int32_t X2, int32_t Y, int32_t Width, int32_t Step) {
  const int32_t h = std::max(Step, 1);  // a step of 0 would never reach X2
  MoveTo(X1, Y);
  int64_t x = X1;
  // Each pass adds one vertex at Y and one at Y + Width, and X2 is tested only between passes, so
  // the last vertex may lie up to one step beyond X2. From 0 to 10 with Width 6 and Step 3 the
  // vertices are at x = 0, 3, 6 and 9.
  while (x <= X2) {
    LineTo(static_cast<int32_t>(x), Y);
    x += h;
    LineTo(static_cast<int32_t>(x), Y + Width);
    x += h;
  }
}

// Width 1 halves to a step of 0 here, which LineWave raises to 1.
void TQMVGDI::LineHorizWave(int32_t X1, int32_t X2, int32_t Y, int32_t Width) { LineWave(X1, X2, Y, Width, Width / 2); }
void TQMVGDI::LineHorizWaveSmall(int32_t X1, int32_t X2, int32_t Y, int32_t Width) { LineWave(X1, X2, Y, Width, Width); }

void TQMVGDI::DrawRotateBox(const TQMVGrEditCoords& Coords) {
  const double w = Coords.Width(), h = Coords.Height(), t = Coords.Angle();
  const double r = std::hypot(w / 2, h / 2);
  const double p = std::atan2(h / 2, w / 2);
  // The corners lie at distance r from the centre, at angles t + p and t - p and their opposites,
  // so two absolute cosines cover all four. An 80 by 60 box turned a quarter has r = 50 and gets
  // ex = 30 and ey = 40, a 60 by 80 enclosure.
  const double ex = r * std::max(std::fabs(std::cos(t + p)), std::fabs(std::cos(t - p)));
  const double ey = r * std::max(std::fabs(std::sin(t + p)), std::fabs(std::sin(t - p)));
  const int32_t x0 = QMVRound(Coords.X1() + w / 2 - ex), y0 = QMVRound(Coords.Y1() + h / 2 - ey);
  // The size is rounded once and added to the rounded corner, so the four lines below use
  // identical corner coordinates.
  const int32_t W = QMVRound(2 * ex), H = QMVRound(2 * ey);
  LineF(x0, y0, x0, y0 + H);
  LineF(x0 + W, y0, x0 + W, y0 + H);
  LineF(x0, y0, x0 + W, y0);
  LineF(x0, y0 + H, x0 + W, y0 + H);
}

}  // namespace qmv
