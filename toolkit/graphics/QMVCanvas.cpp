// The canvas over the raster surface: exact pixels for cosmetic pens and
// XOR, cairo for geometric pens, fills and polygons, the surface's font
// cache for text.
#include "toolkit/graphics/QMVCanvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/QMVRenderData.h"
#include "layout/surfaces/QMVCairo.h"
#include "layout/surfaces/QMVGDIWin.h"

namespace qmv::tk {
namespace {
// Colours are 0xRRGGBB, while cairo wants parts from 0 to 1: 0xFF8000 gives 1.0, about 0.5 and 0.
void Source(cairo_t* cr, uint32_t c) {
  QMVCairo().cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
}
// On and off runs of the cosmetic styles, in pixels (the desktop's).
const std::vector<int>& Pattern(TPenStyle s) {
  // Even places are runs drawn, odd places are gaps. The empty solid pattern has period 0, which
  // CosmeticSegment takes as no dashing.
  static const std::vector<int> solid{}, dash{18, 6}, dot{3, 3}, dashdot{9, 6, 3, 6}, alt{1, 1};
  switch (s) {
    case psDash: return dash;
    case psDot: return dot;
    case psDashDot: return dashdot;
    case psAlternate: return alt;
    default: return solid;
  }
}
}  // namespace

TCanvas::TCanvas(TQMVGDIWin& ASurface) : FSurface(ASurface) {}

// The rectangle comes in canvas coordinates, is shifted by the origin and intersected with the
// current clip, so a clip can only shrink. It is kept twice: on the surface for cairo, and in the
// FC fields for Plot, which writes pixels without cairo.
void TCanvas::ClipTo(int X1, int Y1, int X2, int Y2) {
  FCX1 = std::max(FCX1, X1 + FOX);
  FCY1 = std::max(FCY1, Y1 + FOY);
  FCX2 = std::min(FCX2, X2 + FOX);
  FCY2 = std::min(FCY2, Y2 + FOY);
  // Rectangles that do not meet would come out inverted: 0..10 with 20..30 leaves 20..10. The
  // surface gets the empty 20..20, and Plot's own test rejects every pixel.
  FSurface.BeginClip(FCX1, FCY1, std::max(FCX1, FCX2), std::max(FCY1, FCY2));
  ++FClipDepth;
}

TCanvasState::TCanvasState(TCanvas& C)
    : FC(C), FOX(C.FOX), FOY(C.FOY), FCX1(C.FCX1), FCY1(C.FCY1), FCX2(C.FCX2), FCY2(C.FCY2), FDepth(C.FClipDepth),
      FPen(C.Pen), FBrush(C.Brush), FFont(C.Font), FXor(C.XorMode) {}

// Ends just the surface clips begun since the snapshot, then puts the fields back. Snapshots must
// therefore end in reverse order, as scopes do. The pen position and dash phase are not part of
// the snapshot.
TCanvasState::~TCanvasState() {
  while (FC.FClipDepth > FDepth) {
    FC.FSurface.EndClip();
    --FC.FClipDepth;
  }
  FC.FOX = FOX;
  FC.FOY = FOY;
  FC.FCX1 = FCX1;
  FC.FCY1 = FCY1;
  FC.FCX2 = FCX2;
  FC.FCY2 = FCY2;
  FC.Pen = FPen;
  FC.Brush = FBrush;
  FC.Font = FFont;
  FC.XorMode = FXor;
}

// Takes surface coordinates: callers add the origin. Clip and surface bounds are both tested
// because the write below goes straight to memory.
void TCanvas::Plot(int X, int Y, uint32_t Color, bool Xor) {
  if (X < FCX1 || Y < FCY1 || X >= FCX2 || Y >= FCY2) return;
  if (X < 0 || Y < 0 || X >= FSurface.Width() || Y >= FSurface.Height()) return;
  uint32_t* bits = FSurface.GetBitmap();
  if (!bits) return;
  cairo_surface_t* s = QMVCairo().cairo_get_target(FSurface.Context());
  // The stride is in bytes, so it is divided by 4 to count pixels; it need not equal the width.
  uint32_t& p = bits[static_cast<size_t>(Y) * (QMVCairo().cairo_image_surface_get_stride(s) / 4) + X];
  // The top byte stays FF either way. Plotting the same colour twice with Xor restores the pixel.
  p = Xor ? 0xFF000000u | ((p ^ Color) & 0xFFFFFFu) : 0xFF000000u | (Color & 0xFFFFFFu);
  // Cairo must be told of pixels changed behind its back.
  QMVCairo().cairo_surface_mark_dirty_rectangle(s, X, Y, 1, 1);
}

void TCanvas::CosmeticSegment(int X0, int Y0, int X1, int Y1, uint32_t Color, TPenStyle Style, bool Xor) {
  // Bresenham, end pixel left out; the dash pattern runs on across segments.
  const std::vector<int>& pat = Pattern(Style);
  int period = 0;
  for (int v : pat) period += v;
  int dx = std::abs(X1 - X0), dy = -std::abs(Y1 - Y0);
  int sx = X0 < X1 ? 1 : -1, sy = Y0 < Y1 ? 1 : -1, err = dx + dy;
  int x = X0, y = Y0;
  // A segment of length zero draws nothing, since its only pixel is the end pixel.
  while (x != X1 || y != Y1) {
    bool on = true;
    if (period) {
      // The phase advances for clipped pixels too, so clipping does not shift the dashes. With the
      // dot pattern 3, 3, phase 4 passes the first run, leaving 1 in run 1, which is a gap.
      int ph = FDashPhase++ % period, i = 0;
      while (ph >= pat[i]) ph -= pat[i++];
      on = i % 2 == 0;
    }
    if (on) Plot(x + FOX, y + FOY, Color, Xor);
    // From (0,0) to (3,1), dx is 3, dy is -1 and err starts at 2. The pixels are (0,0), (1,0) and
    // (2,1): y steps together with x after the second, when e2 is 2 and so not above dx.
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, x += sx;
    if (e2 <= dx) err += dx, y += sy;
  }
}

// Strokes, and on request fills, one path with the current pen and brush. Points are in canvas
// coordinates; the translation adds the origin.
void TCanvas::GeometricPath(const std::vector<TPoint>& P, bool Close, bool Fill) {
  cairo_t* cr = FSurface.Context();
  if (!cr || P.empty()) return;
  QMVCairo().cairo_save(cr);
  QMVCairo().cairo_new_path(cr);
  QMVCairo().cairo_translate(cr, FOX, FOY);
  // Odd widths sit on pixel centres, so a 3-pixel line covers three rows;
  // the ends of an open path then come back half a pixel, so a flat-capped
  // line covers its start pixel and leaves out its end pixel, as a one-pixel
  // line does. Edges fall on pixel boundaries: no antialiasing needed.
  const double half = (std::max(1, Pen.Width) % 2) ? 0.5 : 0.0;
  std::vector<std::pair<double, double>> q;
  for (const TPoint& p : P) q.emplace_back(p.X + half, p.Y + half);
  if (!Close && half > 0 && q.size() >= 2) {
    auto back = [](std::pair<double, double>& end, const std::pair<double, double>& from,
                   const std::pair<double, double>& to) {
      // Worked out before end is changed, because end and from or to are the same point of q.
      // Coincident points have length 0 and stay where they are.
      const double dx = to.first - from.first, dy = to.second - from.second, len = std::hypot(dx, dy);
      if (len > 0) end.first -= 0.5 * dx / len, end.second -= 0.5 * dy / len;
    };
    // A 3-pixel line from (0,0) to (10,0) is first centred at 0.5 to 10.5, then moved back to 0 to
    // 10. It covers columns 0 to 9 and rows -1 to 1.
    back(q.front(), q[0], q[1]);
    back(q.back(), q[q.size() - 2], q.back());
  }
  QMVCairo().cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  QMVCairo().cairo_move_to(cr, q[0].first, q[0].second);
  for (size_t i = 1; i < q.size(); ++i) QMVCairo().cairo_line_to(cr, q[i].first, q[i].second);
  if (Close) QMVCairo().cairo_close_path(cr);
  // Difference with white inverts what is there, so pen and brush colours play no part in this
  // mode, unlike in Plot.
  if (XorMode) QMVCairo().cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
  if (Fill && Brush.Style == bsSolid) {
    Source(cr, XorMode ? 0xFFFFFF : Brush.Color);
    // Preserve keeps the path for the stroke that follows.
    QMVCairo().cairo_fill_preserve(cr);
  }
  if (Pen.Style != psClear) {
    Source(cr, XorMode ? 0xFFFFFF : Pen.Color);
    QMVCairo().cairo_set_line_width(cr, std::max(1, Pen.Width));
    QMVCairo().cairo_set_line_cap(cr, Pen.Cap == pcFlat ? CAIRO_LINE_CAP_BUTT
                           : Pen.Cap == pcSquare ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_ROUND);
    QMVCairo().cairo_set_line_join(cr, Pen.Cap == pcRound ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
    std::vector<double> d;
    // Dash lengths count in pen widths: 3, 1 with a pen of width 2 gives 6 and 2 pixels. Negative
    // lengths are raised to 0, as cairo treats them as an error.
    for (double v : Pen.Dashes) d.push_back(std::max(0.0, v) * std::max(1, Pen.Width));
    if (!d.empty()) QMVCairo().cairo_set_dash(cr, d.data(), static_cast<int>(d.size()), 0);
    QMVCairo().cairo_stroke(cr);
  }
  // The path is not part of what cairo_save keeps, so restore alone would leave it for the next
  // drawing.
  QMVCairo().cairo_new_path(cr);
  QMVCairo().cairo_restore(cr);
}

void TCanvas::MoveTo(int X, int Y) {
  FPenX = X;
  FPenY = Y;
  // Only a new start resets the pattern; LineTo calls that follow one another carry the dashes
  // round the corners.
  FDashPhase = 0;
}

void TCanvas::LineTo(int X, int Y) {
  if (Pen.Style != psClear) {
    // A geometric pen of width 1 without dashes takes the exact-pixel way as well. There the end
    // pixel is left out, so joined lines touch each joint once, which XOR depends on.
    if (Pen.Geometric && (Pen.Width > 1 || !Pen.Dashes.empty())) {
      TBrush keep = Brush;
      GeometricPath({{FPenX, FPenY}, {X, Y}}, false, false);
      Brush = keep;
    } else {
      CosmeticSegment(FPenX, FPenY, X, Y, Pen.Color, Pen.Style, XorMode);
    }
  }
  FPenX = X;
  FPenY = Y;
}

void TCanvas::Polyline(const std::vector<TPoint>& Points) {
  if (Points.empty()) return;
  if (Pen.Geometric && (Pen.Width > 1 || !Pen.Dashes.empty())) {
    TBrushStyle keep = Brush.Style;
    Brush.Style = bsClear;
    // Drawn as one path, so cairo joins the segments at the corners; separate LineTo calls would
    // give each its own caps.
    GeometricPath(Points, false, false);
    Brush.Style = keep;
    return;
  }
  MoveTo(Points[0].X, Points[0].Y);
  for (size_t i = 1; i < Points.size(); ++i) LineTo(Points[i].X, Points[i].Y);
}

void TCanvas::Polygon(const std::vector<TPoint>& Points) {
  if (Points.size() < 2) return;
  if (Pen.Width <= 1 && !Pen.Geometric) {
    TPenStyle keep = Pen.Style;
    // For a cosmetic pen cairo only fills; the outline is then laid over it with exact pixels.
    Pen.Style = psClear;
    GeometricPath(Points, true, true);
    Pen.Style = keep;
    std::vector<TPoint> ring = Points;
    // Closes the ring. The end pixel the last segment leaves out is the first point, which the
    // first segment has drawn.
    ring.push_back(Points[0]);
    Polyline(ring);
    return;
  }
  GeometricPath(Points, true, true);
}

void TCanvas::FillRect(const TRect& R) {
  if (Brush.Style == bsClear || R.Right <= R.Left || R.Bottom <= R.Top) return;
  cairo_t* cr = FSurface.Context();
  if (!cr) return;
  QMVCairo().cairo_save(cr);
  QMVCairo().cairo_new_path(cr);
  // Right and bottom are excluded: a rectangle 0, 0, 4, 2 fills 8 pixels.
  QMVCairo().cairo_rectangle(cr, R.Left + FOX, R.Top + FOY, R.Width(), R.Height());
  if (XorMode) {
    QMVCairo().cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
    Source(cr, 0xFFFFFF);
  } else {
    Source(cr, Brush.Color);
  }
  QMVCairo().cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  QMVCairo().cairo_fill(cr);
  QMVCairo().cairo_restore(cr);
}

void TCanvas::FrameRect(const TRect& R) {
  if (R.Right <= R.Left || R.Bottom <= R.Top) return;
  const int x2 = R.Right - 1, y2 = R.Bottom - 1;
  FDashPhase = 0;
  for (auto [a, b, c, d] : {std::array<int, 4>{R.Left, R.Top, x2, R.Top}, {x2, R.Top, x2, y2}, {x2, y2, R.Left, y2},
                             {R.Left, y2, R.Left, R.Top}})
    CosmeticSegment(a, b, c, d, Brush.Color, psSolid, XorMode);
  // The last corner is the end pixel of the last segment.
  Plot(R.Left + FOX, R.Top + FOY, Brush.Color, XorMode);
  // In XOR mode the first segment has already inverted this corner and the plot above undid it; a
  // third one sets it again.
  if (XorMode) Plot(R.Left + FOX, R.Top + FOY, Brush.Color, XorMode);
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  if (X2 < X1) std::swap(X1, X2);
  if (Y2 < Y1) std::swap(Y1, Y2);
  const int w = Pen.Style == psClear ? 0 : std::max(1, Pen.Width);
  // The fill stops where the pen begins, so the two never overlap and XOR does not cancel along
  // the border. With a clear pen w is 0 and the whole rectangle is filled.
  FillRect({X1 + w, Y1 + w, X2 - w, Y2 - w});
  if (!w) return;
  if (w == 1 && !Pen.Geometric) {
    // The phase is reset once, so the pattern runs on around all four sides.
    FDashPhase = 0;
    const int x2 = X2 - 1, y2 = Y2 - 1;
    CosmeticSegment(X1, Y1, x2, Y1, Pen.Color, Pen.Style, XorMode);
    CosmeticSegment(x2, Y1, x2, y2, Pen.Color, Pen.Style, XorMode);
    CosmeticSegment(x2, y2, X1, y2, Pen.Color, Pen.Style, XorMode);
    CosmeticSegment(X1, y2, X1, Y1, Pen.Color, Pen.Style, XorMode);
    return;
  }
  // A wide pen lies inside the rectangle.
  TBrushStyle keep = Brush.Style;
  Brush.Style = bsClear;
  // h and e place the centre line so the stroke fills exactly w pixels inward. For 0 to 10 with w
  // = 3 both are 1: the lines lie at 1.5 and 8.5 and cover 0..3 and 7..10. With w = 4 they are 2
  // and 1, the lines lie at 2 and 8, and they cover 0..4 and 6..10.
  const int h = w / 2;
  const int e = w - 1 - h;
  GeometricPath({{X1 + h, Y1 + h}, {X2 - 1 - e, Y1 + h}, {X2 - 1 - e, Y2 - 1 - e}, {X1 + h, Y2 - 1 - e}}, true, false);
  Brush.Style = keep;
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  cairo_t* cr = FSurface.Context();
  if (!cr || X2 <= X1 || Y2 <= Y1) return;
  QMVCairo().cairo_save(cr);
  QMVCairo().cairo_new_path(cr);
  QMVCairo().cairo_translate(cr, FOX + (X1 + X2) / 2.0, FOY + (Y1 + Y2) / 2.0);
  // One less than the box, so a one-pixel pen stays inside: a box from 0 to 11 gives radius 5
  // around 5.5, and the stroke reaches 0 and 11.
  QMVCairo().cairo_scale(cr, (X2 - X1 - 1) / 2.0, (Y2 - Y1 - 1) / 2.0);
  QMVCairo().cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  // Undone before stroking, or the pen would be scaled with the circle. The path keeps its shape.
  QMVCairo().cairo_restore(cr);
  if (Brush.Style == bsSolid) {
    Source(cr, Brush.Color);
    QMVCairo().cairo_fill_preserve(cr);
  }
  if (Pen.Style != psClear) {
    Source(cr, Pen.Color);
    QMVCairo().cairo_set_line_width(cr, std::max(1, Pen.Width));
    QMVCairo().cairo_stroke(cr);
  }
  QMVCairo().cairo_new_path(cr);
}

void TCanvas::DrawFocusRect(const TRect& R) {
  // Every other pixel inverted, the pattern fixed to the surface, so a second
  // call inverts the same pixels back.
  if (R.Right <= R.Left || R.Bottom <= R.Top) return;
  auto dot = [&](int x, int y) {
    const int sx = x + FOX, sy = y + FOY;
    if (((sx + sy) & 1) == 0) Plot(sx, sy, 0xFFFFFF, true);
  };
  for (int x = R.Left; x < R.Right; ++x) {
    dot(x, R.Top);
    // A rectangle one pixel high has one row; inverting it twice would erase it.
    if (R.Bottom - 1 != R.Top) dot(x, R.Bottom - 1);
  }
  // The corners belong to the rows above, so the sides leave them out.
  for (int y = R.Top + 1; y < R.Bottom - 1; ++y) {
    dot(R.Left, y);
    if (R.Right - 1 != R.Left) dot(R.Right - 1, y);
  }
}

// Font can be assigned at any time without the surface hearing of it, so the text methods call
// this before they measure or draw.
void TCanvas::SelectFont() {
  TQMVFontData d;
  d.SetName(Font.Name);
  d.SetSize(Font.Size);
  d.SetBold(Font.Bold);
  d.SetItalic(Font.Italic);
  FSurface.SetFont(d);
  FSurface.SetFontColor(Font.Color);
  FSurface.SetTextAlign(xhtaLeft, xvtaTop);
}

void TCanvas::TextOut(int X, int Y, const UString& Text) {
  SelectFont();
  if (Brush.Style == bsSolid) {
    TRect r{X, Y, X + TextWidth(Text), Y + TextHeight(Text)};
    FillRect(r);
    SelectFont();
  }
  FSurface.SetTransparentMode(true);
  FSurface.TextOutF(X + FOX, Y + FOY, Text);
}

int TCanvas::TextWidth(const UString& Text) {
  SelectFont();
  return static_cast<int>(std::lround(FSurface.TextWidthF(Text)));
}

int TCanvas::TextHeight(const UString&) {
  SelectFont();
  // Refreshes the metrics read on the next line. The height is that of one line of the font,
  // whatever the text holds.
  FSurface.GetTextMetric();
  return static_cast<int>(std::lround(FSurface.TM().Height));
}

int TCanvas::AverageCharWidth() {
  SelectFont();
  return static_cast<int>(std::lround(FSurface.CurrFont()->AvgCharWidth() * FSurface.CurrPixSize()));
}

std::vector<UString> TCanvas::WrapLines(const UString& Text, int Width) {
  std::vector<UString> lines;
  size_t start = 0;
  while (start <= Text.size()) {
    // Text that is empty or ends in a newline still yields a last empty line: "a\n" gives "a" and
    // "".
    size_t nl = Text.find(u'\n', start);
    UString para = Text.substr(start, nl == UString::npos ? UString::npos : nl - start);
    if (!para.empty() && para.back() == u'\r') para.pop_back();
    // Greedy by words; a word wider than the line stands alone.
    UString line;
    size_t i = 0;
    while (i < para.size()) {
      size_t j = para.find(u' ', i);
      UString word = para.substr(i, j == UString::npos ? UString::npos : j - i);
      // A space before the first word of a line is dropped, because an empty line takes the next
      // word alone; doubled spaces inside a line survive.
      UString trial = line.empty() ? word : line + u" " + word;
      if (!line.empty() && TextWidth(trial) > Width) {
        lines.push_back(line);
        line = word;
      } else {
        line = trial;
      }
      if (j == UString::npos) break;
      i = j + 1;
    }
    lines.push_back(line);
    if (nl == UString::npos) break;
    start = nl + 1;
  }
  return lines;
}

int TCanvas::DrawText(const UString& Text, TRect& R, uint32_t Flags) {
  const int lh = TextHeight(u"Aj");
  std::vector<UString> lines;
  if (Flags & DT_SINGLELINE) {
    UString one;
    for (char16_t c : Text)
      if (c != u'\r' && c != u'\n') one += c;
    lines.push_back(one);
  } else if (Flags & DT_WORDBREAK) {
    lines = WrapLines(Text, R.Width());
  } else {
    // A width no text reaches, so only newlines break.
    lines = WrapLines(Text, 1 << 30);
  }
  const int total = lh * static_cast<int>(lines.size());
  // Measures without drawing. With DT_WORDBREAK the width was given, so only the bottom changes.
  if (Flags & DT_CALCRECT) {
    int w = 0;
    for (const UString& l : lines) w = std::max(w, TextWidth(l));
    if (!(Flags & DT_WORDBREAK)) R.Right = R.Left + w;
    R.Bottom = R.Top + total;
    return total;
  }
  int y = R.Top;
  if (Flags & DT_SINGLELINE) {
    // Vertical placement works for single lines only: a 16-pixel line in a height of 30 starts 7
    // down. DT_BOTTOM overrides DT_VCENTER, as DT_RIGHT overrides DT_CENTER below.
    if (Flags & DT_VCENTER) y = R.Top + (R.Height() - lh) / 2;
    if (Flags & DT_BOTTOM) y = R.Bottom - lh;
  }
  // Restores the clip and the brush on return.
  TCanvasState keep(*this);
  ClipTo(R.Left, R.Top, R.Right, R.Bottom);
  // Keeps TextOut from painting a background behind each line.
  Brush.Style = bsClear;
  for (const UString& l : lines) {
    const int w = TextWidth(l);
    int x = R.Left;
    if (Flags & DT_CENTER) x = R.Left + (R.Width() - w) / 2;
    if (Flags & DT_RIGHT) x = R.Right - w;
    TextOut(x, y, l);
    y += lh;
  }
  return total;
}

void TCanvas::Draw(int X, int Y, TQMVBitmap& Bitmap, bool Enabled) {
  const int w = Bitmap.PixWidth(), h = Bitmap.PixHeight();
  if (w <= 0 || h <= 0) return;
  if (Enabled) {
    // DrawF is handed the bottom edge of the image, hence the added height.
    FSurface.DrawF(X + FOX, Y + FOY + h, w, h, &Bitmap);
    return;
  }
  std::unique_ptr<TQMVBitmap> grey = Bitmap.CreateSame();
  for (int y = 0; y < h; ++y) {
    uint8_t* row = grey->GetScanline(y);
    for (int x = 0; x < w; ++x) {
      uint8_t* p = row + 4 * x;  // blue, green, red, alpha
      const int lum = (p[2] * 299 + p[1] * 587 + p[0] * 114) / 1000;
      // Black becomes 128 and white stays 255; pure red has lum 76 and becomes 166. Alpha is left
      // as it was.
      const uint8_t v = static_cast<uint8_t>(128 + lum / 2);  // grey, half way to white
      p[0] = p[1] = p[2] = v;
    }
  }
  FSurface.DrawF(X + FOX, Y + FOY + h, w, h, grey.get());
}

void TCanvas::CopyPixels(const uint32_t* Src, int SrcW, int SrcH, int SX, int SY, int W, int H, int DX, int DY) {
  cairo_t* cr = FSurface.Context();
  if (!cr || !Src || SrcW <= 0 || SrcH <= 0) return;
  // Clamp the source rectangle to the block.
  if (SX < 0) W += SX, DX -= SX, SX = 0;
  // A start above the block shortens the copy and moves the target by the same amount: SY = -2, H
  // = 10, DY = 5 become 0, 8 and 7. DY has to be adjusted before SY is cleared.
  if (SY < 0) H += SY, DY -= SY, SY = 0;
  W = std::min(W, SrcW - SX);
  H = std::min(H, SrcH - SY);
  if (W <= 0 || H <= 0) return;
  // The image only borrows Src, whose rows must be packed without padding; it is destroyed before
  // returning, so Src need not outlive the call.
  cairo_surface_t* img = QMVCairo().cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(Src)), CAIRO_FORMAT_RGB24, SrcW, SrcH, SrcW * 4);
  QMVCairo().cairo_save(cr);
  QMVCairo().cairo_new_path(cr);
  QMVCairo().cairo_rectangle(cr, DX + FOX, DY + FOY, W, H);
  QMVCairo().cairo_clip(cr);
  QMVCairo().cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  // Offsets the image so that its pixel (SX, SY) lands on the target corner; the clip cuts away
  // the rest.
  QMVCairo().cairo_set_source_surface(cr, img, DX + FOX - SX, DY + FOY - SY);
  QMVCairo().cairo_paint(cr);
  QMVCairo().cairo_restore(cr);
  QMVCairo().cairo_surface_destroy(img);
}

// Drops the top byte, so the result compares directly with 0xRRGGBB colours.
uint32_t TCanvas::Pixels(int X, int Y) { return FSurface.Pixel(X + FOX, Y + FOY) & 0xFFFFFF; }

}  // namespace qmv::tk
