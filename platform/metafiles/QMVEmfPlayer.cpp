// The player's device-context state, paths, paints, clips, text and bitmaps.
#include "platform/metafiles/QMVEmfPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/QMVError.h"
#include "platform/images/QMVDib.h"
#include "platform/metafiles/QMVEmfReplay.h"
#include "platform/metafiles/QMVWmf.h"

namespace qmv {

void TQMVEmfDevice::EngineComment(TQMVEmfEngineComment, uint8_t, const std::string&, double, double, double, double,
                                  double) {}

namespace emfplay {

TReplay::TReplay(TQMVEmfDevice& D, const TQMVEmfHeader& H, const TQMVEmfBox& Box, bool EngineComments)
    : FD(D), FEngineComments(EngineComments), FYUp(Box.YUp) {
  FObjects.resize(H.Handles);
  // Device pixels of the reference device to the box.
  const double pxPerMmX = H.MillimetersCx > 0 ? double(H.DeviceCx) / H.MillimetersCx : 96 / 25.4;
  const double pxPerMmY = H.MillimetersCy > 0 ? double(H.DeviceCy) / H.MillimetersCy : 96 / 25.4;
  FPxPerMmX = pxPerMmX > 0 ? pxPerMmX : 96 / 25.4;
  FPxPerMmY = pxPerMmY > 0 ? pxPerMmY : 96 / 25.4;
  double l = H.Frame.Left * FPxPerMmX / 100, t = H.Frame.Top * FPxPerMmY / 100;
  // In doubles: the corners are any 32-bit values, their difference may not fit.
  double w = (double(H.Frame.Right) - H.Frame.Left) * FPxPerMmX / 100;
  double h = (double(H.Frame.Bottom) - H.Frame.Top) * FPxPerMmY / 100;
  if (!(w > 0) || !(h > 0)) {
    l = H.Bounds.Left, t = H.Bounds.Top;
    w = double(H.Bounds.Right) - H.Bounds.Left + 1.0, h = double(H.Bounds.Bottom) - H.Bounds.Top + 1.0;
  }
  if (!(w > 0)) w = 1;
  if (!(h > 0)) h = 1;
  const double sx = Box.Width / w, sy = Box.Height / h;
  FD2P = Box.YUp ? TAffine{sx, 0, 0, -sy, Box.Left - l * sx, Box.Top + t * sy}
                 : TAffine{sx, 0, 0, sy, Box.Left - l * sx, Box.Top - t * sy};
  FDC.resize(1);
  Update();
}

void TReplay::Update() {
  const TDC& s = S();
  TAffine world{s.World.M11, s.World.M12, s.World.M21, s.World.M22, s.World.Dx, s.World.Dy};
  if (!std::isfinite(world.Det()) || !std::isfinite(world.e) || !std::isfinite(world.f)) world = {};
  // Page space to device space by the mapping mode; the fixed scales keep their origins.
  double sx = 1, sy = 1;
  switch (s.MapMode) {
    case 2: sx = 0.1 * FPxPerMmX, sy = -0.1 * FPxPerMmY; break;      // low metric
    case 3: sx = 0.01 * FPxPerMmX, sy = -0.01 * FPxPerMmY; break;    // high metric
    case 4: sx = 0.254 * FPxPerMmX, sy = -0.254 * FPxPerMmY; break;  // low English
    case 5: sx = 0.0254 * FPxPerMmX, sy = -0.0254 * FPxPerMmY; break;
    case 6: sx = 25.4 / 1440 * FPxPerMmX, sy = -25.4 / 1440 * FPxPerMmY; break;  // twips
    case 7:
    case 8:
      sx = s.WinExt.X ? double(s.ViewExt.X) / s.WinExt.X : 1;
      sy = s.WinExt.Y ? double(s.ViewExt.Y) / s.WinExt.Y : 1;
      if (s.MapMode == 7 && std::fabs(sx) != std::fabs(sy)) {
        const double m = std::min(std::fabs(sx), std::fabs(sy));
        sx = std::copysign(m, sx), sy = std::copysign(m, sy);
      }
      break;
    default: break;
  }
  const TAffine page{sx, 0, 0, sy, s.ViewOrg.X - s.WinOrg.X * sx, s.ViewOrg.Y - s.WinOrg.Y * sy};
  FL2P = Then(Then(world, page), FD2P);
}

void TReplay::EmitPath() {
  for (const TSeg& g : FPath) {
    double x[3], y[3];
    const int n = g.Op == 'c' ? 3 : g.Op == 'h' ? 0 : 1;
    for (int i = 0; i < n; ++i) P(g.X[i], g.Y[i], x[i], y[i]);
    switch (g.Op) {
      case 'm': FD.MoveTo(x[0], y[0]); break;
      case 'l': FD.LineTo(x[0], y[0]); break;
      case 'c': FD.CurveTo(x[0], y[0], x[1], y[1], x[2], y[2]); break;
      default: FD.ClosePath(); break;
    }
  }
}

void TReplay::PreparePen() {
  const TPen& p = S().Pen;
  if (p.Null) return;
  if (FStroke != int64_t(p.Color)) FD.SetStrokeColor(p.Color), FStroke = p.Color;
  const double scale = std::sqrt(std::fabs(FL2P.Det()));
  const double devScale = std::sqrt(std::fabs(FD2P.Det()));
  double w = p.Width > 0 ? p.Width * scale : devScale;
  if (!std::isfinite(w) || w <= 0) w = devScale;
  if (w != FWidth) FD.SetLineWidth(w), FWidth = w;
  if (p.Style != FStyle) {
    FStyle = p.Style;
    // A dash longer than any page means nothing; bounded, four of it fit an int.
    const int unit = int(std::clamp(std::round(w), 1.0, 100000.0));
    switch (p.Style & 0xF) {
      case 1: FD.SetDash({4 * unit, 4 * unit}); break;
      case 2: FD.SetDash({unit, unit}); break;
      case 3: FD.SetDash({4 * unit, unit, unit, unit}); break;
      case 4: FD.SetDash({4 * unit, unit, unit, unit, unit, unit}); break;
      default: FD.SetDash({}); break;
    }
    const uint32_t cap = p.Style & 0xF00, join = p.Style & 0xF000;
    FD.SetLineCap(cap == 0x100 ? aelcSquare : cap == 0x200 ? aelcButt : aelcRound);
    FD.SetLineJoin(join == 0x1000 ? aeljBevel : join == 0x2000 ? aeljMiter : aeljRound);
  }
}

void TReplay::PrepareBrush() {
  const TBrush& b = S().Brush;
  if (!b.Null) Fill(b.Color);
}

void TReplay::Paint(bool Fill, bool Stroke, bool Closed) {
  if (FInPath) return;  // painted by the path records
  Fill = Fill && !S().Brush.Null;
  Stroke = Stroke && !S().Pen.Null;
  if (FPath.empty() || (!Fill && !Stroke)) {
    FPath.clear();
    return;
  }
  if (Fill) PrepareBrush();
  if (Stroke) PreparePen();
  EmitPath();
  const bool eo = S().PolyFill == 1;
  if (Fill && Stroke)
    FD.PaintPath(eo ? aepEoFillStroke : aepFillStroke);
  else if (Fill)
    FD.PaintPath(eo ? aepEoFill : aepFill);
  else
    FD.PaintPath(Closed ? aepCloseStroke : aepStroke);
  FPath.clear();
}

void TReplay::Poly(const std::vector<TQMVEmfPoint>& Pts, bool Bezier, bool Polygon, bool FromCurrent) {
  if (Pts.empty()) return;
  size_t i = 0;
  if (FromCurrent) {
    if (FPath.empty() || !FInPath) Move(S().Pos.X, S().Pos.Y);
  } else {
    Move(Pts[0].X, Pts[0].Y);
    i = 1;
  }
  if (Bezier) {
    for (; i + 2 < Pts.size(); i += 3) Curve(Pts[i].X, Pts[i].Y, Pts[i + 1].X, Pts[i + 1].Y, Pts[i + 2].X, Pts[i + 2].Y);
  } else {
    for (; i < Pts.size(); ++i) Line(Pts[i].X, Pts[i].Y);
  }
  if (Polygon) Close();
  S().Pos = Pts.back();
}

void TReplay::Ellipse(double l, double t, double r, double b) {
  const double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2, k = 0.5522847498;
  Move(cx + rx, cy);
  Curve(cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry);
  Curve(cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy);
  Curve(cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry);
  Curve(cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy);
  Close();
}

void TReplay::RoundRect(const TQMVEmfRecord& r) {
  const TQMVEmfRect b = r.Rect(8);
  const double rx = std::min(std::fabs(r.I32(24) / 2.0), std::fabs(double(b.Right) - b.Left) / 2.0);
  const double ry = std::min(std::fabs(r.I32(28) / 2.0), std::fabs(double(b.Bottom) - b.Top) / 2.0);
  const double k = 0.5522847498, l = b.Left, t = b.Top, rr = b.Right, bb = b.Bottom;
  Move(l + rx, t), Line(rr - rx, t), Curve(rr - rx + k * rx, t, rr, t + ry - k * ry, rr, t + ry);
  Line(rr, bb - ry), Curve(rr, bb - ry + k * ry, rr - rx + k * rx, bb, rr - rx, bb);
  Line(l + rx, bb), Curve(l + rx - k * rx, bb, l, bb - ry + k * ry, l, bb - ry);
  Line(l, t + ry), Curve(l, t + ry - k * ry, l + rx - k * rx, t, l + rx, t), Close();
}

void TReplay::Arc(const TQMVEmfRecord& r, int Kind) {
  const TQMVEmfRect box = r.Rect(8);
  const TQMVEmfPoint p1 = r.Point(24), p2 = r.Point(32);
  const double cx = (double(box.Left) + box.Right) / 2.0, cy = (double(box.Top) + box.Bottom) / 2.0;
  const double rx = std::fabs(double(box.Right) - box.Left) / 2.0, ry = std::fabs(double(box.Bottom) - box.Top) / 2.0;
  if (rx <= 0 || ry <= 0) return;
  // Angles in the logical space; GDI draws counter-clockwise in device space
  // (with y down, decreasing angle) unless the arc direction says clockwise.
  double a1 = std::atan2((p1.Y - cy) / ry, (p1.X - cx) / rx), a2 = std::atan2((p2.Y - cy) / ry, (p2.X - cx) / rx);
  const bool clockwise = S().ArcDir == 2;
  double sweep = a2 - a1;
  if (!clockwise) {
    while (sweep >= 0) sweep -= 2 * kPi;
  } else {
    while (sweep <= 0) sweep += 2 * kPi;
  }
  if (std::fabs(sweep) < 1e-9) sweep = clockwise ? 2 * kPi : -2 * kPi;
  const int n = std::max(1, int(std::ceil(std::fabs(sweep) / (kPi / 2) - 1e-9)));
  const double d = sweep / n, k = 4.0 / 3.0 * std::tan(d / 4);
  auto pt = [&](double a, double& x, double& y) { x = cx + rx * std::cos(a), y = cy + ry * std::sin(a); };
  double x0, y0;
  pt(a1, x0, y0);
  if (Kind == 2) {
    Move(cx, cy);
    Line(x0, y0);
  } else if (Kind == 3) {
    if (FPath.empty() || !FInPath) Move(S().Pos.X, S().Pos.Y);
    Line(x0, y0);
  } else {
    Move(x0, y0);
  }
  double a = a1;
  for (int i = 0; i < n; ++i, a += d) {
    const double b = a + d;
    double x1 = cx + rx * (std::cos(a) - k * std::sin(a)), y1 = cy + ry * (std::sin(a) + k * std::cos(a));
    double x2 = cx + rx * (std::cos(b) + k * std::sin(b)), y2 = cy + ry * (std::sin(b) - k * std::cos(b));
    double x3, y3;
    pt(b, x3, y3);
    Curve(x1, y1, x2, y2, x3, y3);
    if (i == n - 1 && Kind == 3) S().Pos = {int32_t(std::lround(x3)), int32_t(std::lround(y3))};
  }
  if (Kind == 1 || Kind == 2) Close();
}

void TReplay::Select(uint32_t Index) {
  TDC& s = S();
  if (Index & 0x80000000u) {
    switch (Index & 0x7FFFFFFF) {
      case 0: s.Brush = {false, 0xFFFFFF}; break;
      case 1: s.Brush = {false, 0xC0C0C0}; break;
      case 2: s.Brush = {false, 0x808080}; break;
      case 3: s.Brush = {false, 0x404040}; break;
      case 4: s.Brush = {false, 0x000000}; break;
      case 5: s.Brush = {true, 0}; break;
      case 6: s.Pen = {false, 0xFFFFFF, 0, 0}; break;
      case 7: s.Pen = {false, 0x000000, 0, 0}; break;
      case 8: s.Pen = {true, 0, 5, 0}; break;
      case 18: s.Brush = {false, 0xFFFFFF}; break;
      case 19: s.Pen = {false, 0, 0, 0}; break;
      default: if ((Index & 0x7FFFFFFF) >= 10 && (Index & 0x7FFFFFFF) <= 17) s.Font = {}; break;
    }
    return;
  }
  if (Index == 0 || Index >= FObjects.size()) return;  // outside the handle table
  const TObject& o = FObjects[Index];
  if (o.Kind == 1) s.Pen = o.Pen;
  if (o.Kind == 2) s.Brush = o.Brush;
  if (o.Kind == 6) s.Font = o.Font;
}

void TReplay::Clip(std::vector<TSeg> Path, bool EvenOdd, bool Replace) {
  if (Replace) ResetClip();
  q();
  ++S().ClipQ;
  std::swap(FPath, Path);
  EmitPath();
  FPath = std::move(Path);
  FD.ClipPath(EvenOdd);
}

void TReplay::ResetClip() {
  while (S().ClipQ > 0) {
    Q();
    --S().ClipQ;
  }
}

void TReplay::FillRect(double l, double t, double r, double b, uint32_t Color) {
  std::vector<TSeg> saved;
  std::swap(saved, FPath);
  Rect(l, t, r, b);
  Fill(Color);
  EmitPath();
  FD.PaintPath(aepFill);
  FPath = std::move(saved);
}

void TReplay::Text(const TQMVEmfRecord& r) {
  const TQMVEmfText t = r.Text();
  if (t.Chars.empty()) return;
  TDC& s = S();
  TQMVLogFont log = s.Font.Set ? s.Font.Log : TQMVLogFont{};
  if (!s.Font.Set) log.Height = -12, log.FaceName = u"Liberation Sans";
  double fAscent = 0, fDescent = 0;
  if (!FD.SelectFont(log, fAscent, fDescent)) return;
  // The em in logical units: a negative height is the character height, a
  // positive one the cell height (ascent plus descent).
  const double cell = fAscent - fDescent;
  double em = log.Height < 0 ? -double(log.Height) : log.Height * 1000.0 / (cell > 0 ? cell : 1000.0);
  if (em == 0) em = 12;
  const double ascent = em * fAscent / 1000.0, descent = -em * fDescent / 1000.0;
  double natural = 0;
  for (char16_t c : t.Chars) natural += FD.CharWidth(c) * em / 1000.0;
  double total = natural;
  if (!t.Dx.empty()) {
    total = 0;
    for (int32_t d : t.Dx) total += d;
  }
  // Direction of the baseline and of the glyphs' up in logical space: up
  // is against the logical y axis unless the mapping mirrors it.
  const bool mirrored = FYUp ? !(FL2P.Det() < 0) : !(FL2P.Det() > 0);
  const double flip = mirrored ? 1 : -1;
  const double angle = (log.Escapement ? log.Escapement : log.Orientation) * kPi / 1800.0;
  const double ux = std::cos(angle), uy = flip * std::sin(angle), vx = -std::sin(angle), vy = flip * std::cos(angle);
  TQMVEmfPoint ref = (s.TextAlign & 1) ? s.Pos : t.Reference;
  double x = ref.X, y = ref.Y;
  const uint32_t h = s.TextAlign & 6;
  const double dx = h == 6 ? -total / 2 : h == 2 ? -total : 0;
  const uint32_t v = s.TextAlign & 24;
  // Offset to the baseline along the up vector (top: one ascent down).
  const double dv = v == 24 ? 0 : v == 8 ? descent : -ascent;
  x += dx * ux + dv * vx, y += dx * uy + dv * vy;
  // Background and clip rectangle in logical units.
  const TQMVEmfRect& rc = t.Rect;
  const bool clipped = (t.Options & 0x4) && rc.Right > rc.Left && rc.Bottom > rc.Top;
  if ((t.Options & 0x2) && rc.Right > rc.Left && rc.Bottom > rc.Top) FillRect(rc.Left, rc.Top, rc.Right, rc.Bottom, s.BkColor);
  if (clipped) {
    q();
    std::vector<TSeg> saved;
    std::swap(saved, FPath);
    Rect(rc.Left, rc.Top, rc.Right, rc.Bottom);
    EmitPath();
    FD.ClipPath(false);
    FPath = std::move(saved);
  }
  Fill(s.TextColor);
  TQMVEmfDevPoint o, a, b;
  P(x, y, o.X, o.Y);
  P(x + ux * em, y + uy * em, a.X, a.Y);
  P(x + vx * em, y + vy * em, b.X, b.Y);
  // The record's advances instead of the glyphs' own, in 1/1000 em.
  std::vector<double> advances;
  if (!t.Dx.empty())
    for (size_t i = 0; i + 1 < t.Chars.size() && i < t.Dx.size(); ++i) advances.push_back(t.Dx[i] * 1000.0 / em);
  FD.ShowText(t.Chars, advances, o, a, b);
  if (log.Underline || log.StrikeOut) {
    const TPen pen = s.Pen;
    s.Pen = {false, s.TextColor, 0, std::max(1.0, em / 15)};
    for (int k = 0; k < 2; ++k) {
      if ((k == 0 && !log.Underline) || (k == 1 && !log.StrikeOut)) continue;
      const double off = k == 0 ? -em / 8 : em / 3;  // along the up vector
      Move(x - off * vx, y - off * vy);
      Line(x + total * ux - off * vx, y + total * uy - off * vy);
      Paint(false, true, false);
    }
    s.Pen = pen;
  }
  if (clipped) Q();
  if (s.TextAlign & 1) s.Pos = {int32_t(std::lround(ref.X + total * ux)), int32_t(std::lround(ref.Y + total * uy))};
}

void TReplay::Bitmap(const TQMVEmfRecord& r, size_t OffBmi, double x, double y, double w, double h, int32_t sx,
                     int32_t sy, int32_t sw, int32_t sh, std::optional<uint32_t> Key) {
  TQMVDib dib;
  if (!r.Dib(OffBmi, dib)) return;
  // The source rectangle, when it is a part of the bitmap.
  const bool part = sw > 0 && sh > 0 && sx >= 0 && sy >= 0 && (sx > 0 || sy > 0 || sw < dib.Width || sh < dib.Height) &&
                    sx + int64_t(sw) <= dib.Width && sy + int64_t(sh) <= dib.Height;
  if (!part) sx = 0, sy = 0, sw = dib.Width, sh = dib.Height;
  TQMVEmfDevPoint bl, br, tl;
  P(x, y + h, bl.X, bl.Y);
  P(x + w, y + h, br.X, br.Y);
  P(x, y, tl.X, tl.Y);
  FD.Image(dib, sx, sy, sw, sh, Key, bl, br, tl);
}

// Outline, bookmark and link comments (kind byte, then level or rectangle,
// then UTF-8 text).
void TReplay::Comment(const TQMVEmfRecord& r) {
  const uint32_t len = r.U32(8);
  const std::string_view d = r.Slice(12, len);
  if (d.size() < 2 || uint8_t(d[0]) > aecLinkNoBorder) return;
  double x, y;
  P(S().Pos.X, S().Pos.Y, x, y);
  auto trimmed = [](std::string_view t) {
    while (!t.empty() && uint8_t(t.front()) <= ' ') t.remove_prefix(1);
    while (!t.empty() && uint8_t(t.back()) <= ' ') t.remove_suffix(1);
    return std::string(t);
  };
  const auto kind = TQMVEmfEngineComment(uint8_t(d[0]));
  switch (kind) {
    case aecOutline: FD.EngineComment(kind, uint8_t(d[1]), trimmed(d.substr(2)), y, 0, 0, 0, 0); break;
    case aecBookmark: FD.EngineComment(kind, 0, trimmed(d.substr(1)), y, 0, 0, 0, 0); break;
    default: {
      if (d.size() < 18) return;
      TQMVEmfRecord rect = r;
      rect.Bytes = r.Slice(13, 16);
      const TQMVEmfRect b = rect.Rect(0);
      double l, t, rr, bb;
      P(b.Left, b.Top, l, t);
      P(b.Right, b.Bottom, rr, bb);
      FD.EngineComment(kind, 0, trimmed(d.substr(17)), y, l, t, rr, bb);
      break;
    }
  }
}

}  // namespace emfplay

void QMVPlayEmf(TQMVEmfDevice& Device, std::string_view Emf, const TQMVEmfBox& Box, bool EngineComments) {
  TQMVEmfReader reader(Emf);
  emfplay::TReplay replay(Device, reader.Header(), Box, EngineComments);
  // The outer Save is restored last, after every one the replay left open,
  // also when a record raises.
  Device.Save();
  struct TOuter {
    TQMVEmfDevice& D;
    ~TOuter() { D.Restore(); }
  } outer{Device};
  struct TBalance {
    emfplay::TReplay& R;
    ~TBalance() { R.Balance(); }
  } balance{replay};
  TQMVEmfRecord r;
  while (reader.Next(r)) replay.Record(r);
}

void QMVPlayMetafile(TQMVEmfDevice& Device, std::string_view Bytes, bool Wmf, const TQMVEmfBox& Box) {
  if (!Wmf) return QMVPlayEmf(Device, Bytes, Box);
  const std::string emf = QMVWmfToEmf(Bytes);
  QMVPlayEmf(Device, emf, Box);
}

}  // namespace qmv
