#include "pdf/canvas/PdfMetafile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "pdf/canvas/PdfCanvas.h"
#include "pdf/objects/PdfDocument.h"
#include "pdf/fonts/PdfFont.h"
#include "pdf/images/PdfImage.h"
#include "pdf/objects/PdfInfo.h"
#include "pdf/canvas/PdfPage.h"
#include "pdf/objects/PdfWrite.h"
#include "platform/images/QMVDib.h"
#include "platform/metafiles/QMVEmf.h"
#include "platform/QMVError.h"

namespace qmv {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kMaxSavedDC = 32;

struct TAffine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;  // x' = a x + c y + e, y' = b x + d y + f
  void Map(double x, double y, double& ox, double& oy) const { ox = a * x + c * y + e, oy = b * x + d * y + f; }
  double Det() const { return a * d - b * c; }
};
// First P, then Q.
TAffine Then(const TAffine& P, const TAffine& Q) {
  return {P.a * Q.a + P.b * Q.c, P.a * Q.b + P.b * Q.d, P.c * Q.a + P.d * Q.c,
          P.c * Q.b + P.d * Q.d, P.e * Q.a + P.f * Q.c + Q.e, P.e * Q.b + P.f * Q.d + Q.f};
}

struct TPen {
  bool Null = false;
  uint32_t Color = 0, Style = 0;
  double Width = 0;  // logical units; 0: one device pixel
};
struct TBrush {
  bool Null = true;
  uint32_t Color = 0xFFFFFF;
};
struct TFontEntry {
  bool Set = false;
  TQMVLogFont Log;
};

struct TDC {
  TQMVEmfPoint Pos;
  int MapMode = 1;
  TQMVEmfPoint WinOrg, ViewOrg, WinExt{1, 1}, ViewExt{1, 1};
  TQMVEmfXForm World;
  int PolyFill = 1, ArcDir = 1, BkMode = 2;
  uint32_t TextAlign = 0, TextColor = 0, BkColor = 0xFFFFFF;
  TPen Pen;
  TBrush Brush;
  TFontEntry Font;
  int ClipQ = 0;  // "q"s opened for clips in this context
};

struct TObject {
  int Kind = 0;  // 0 free, 1 pen, 2 brush, 6 font
  TPen Pen;
  TBrush Brush;
  TFontEntry Font;
};

// One path element in logical units.
struct TSeg {
  char Op;  // m l c h
  double X[3], Y[3];
};

class TReplay {
 public:
  TReplay(TPdfCanvas& C, const TQMVEmfHeader& H, const TPdfBox& Box, bool EngineComments)
      : FC(C), FEngineComments(EngineComments) {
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
    FD2P = {sx, 0, 0, -sy, Box.Left - l * sx, Box.Top + t * sy};
    FDC.resize(1);
    Update();
  }

  void Record(const TQMVEmfRecord& r);
  // Closes every "q" the replay opened.
  void Balance() {
    while (FOpenQ > 0) Q();
  }

 private:
  TDC& S() { return FDC.back(); }
  void Update();
  void P(double x, double y, double& ox, double& oy) const { FL2P.Map(x, y, ox, oy); }
  void q() {
    FC.GSave();
    ++FOpenQ;
  }
  void Q() {
    FC.GRestore();
    --FOpenQ;
    FStroke = FFill = -1;
    FWidth = -1;
    FStyle = 0xFFFFFFFF;
  }
  void Move(double x, double y) { FPath.push_back({'m', {x}, {y}}); }
  void Line(double x, double y) { FPath.push_back({'l', {x}, {y}}); }
  void Curve(double x1, double y1, double x2, double y2, double x3, double y3) {
    FPath.push_back({'c', {x1, x2, x3}, {y1, y2, y3}});
  }
  void Close() { FPath.push_back({'h', {}, {}}); }
  void EmitPath();
  void PreparePen();
  void PrepareBrush();
  // Paints the collected path (unless a path bracket is open).
  void Paint(bool Fill, bool Stroke, bool Closed);
  void Poly(const std::vector<TQMVEmfPoint>& Pts, bool Bezier, bool Polygon, bool FromCurrent);
  void Ellipse(double l, double t, double r, double b, bool Connect);
  void Arc(const TQMVEmfRecord& r, int Kind);  // 0 arc, 1 chord, 2 pie, 3 arc-to
  void Select(uint32_t Index);
  void Clip(std::vector<TSeg> Path, bool EvenOdd, bool Replace);
  void ResetClip();
  void Text(const TQMVEmfRecord& r);
  void Bitmap(const TQMVEmfRecord& r, size_t OffBmi, double x, double y, double w, double h, int32_t sx, int32_t sy,
              int32_t sw, int32_t sh, std::optional<uint32_t> Key);
  void FillRect(double l, double t, double r, double b, uint32_t Color);
  void Comment(const TQMVEmfRecord& r);

  TPdfCanvas& FC;
  bool FEngineComments;
  double FPxPerMmX = 1, FPxPerMmY = 1;
  TAffine FD2P, FL2P;
  std::vector<TDC> FDC;
  int FIgnoredSaves = 0;
  std::vector<TObject> FObjects;
  std::vector<TSeg> FPath;
  bool FInPath = false;
  int FOpenQ = 0;
  int64_t FStroke = -1, FFill = -1;
  double FWidth = -1;
  uint32_t FStyle = 0xFFFFFFFF;
};

void TReplay::Update() {
  const TDC& s = S();
  TAffine world{s.World.M11, s.World.M12, s.World.M21, s.World.M22, s.World.Dx, s.World.Dy};
  if (!std::isfinite(world.Det()) || !std::isfinite(world.e) || !std::isfinite(world.f)) world = {};
  // Page space to device space by the mapping mode.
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
  if (s.MapMode >= 2 && s.MapMode <= 6) {
    // Fixed scales: origins still apply.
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
      case 'm': FC.MoveTo(float(x[0]), float(y[0])); break;
      case 'l': FC.LineTo(float(x[0]), float(y[0])); break;
      case 'c': FC.CurveToC(float(x[0]), float(y[0]), float(x[1]), float(y[1]), float(x[2]), float(y[2])); break;
      default: FC.Closepath(); break;
    }
  }
}

void TReplay::PreparePen() {
  const TPen& p = S().Pen;
  if (p.Null) return;
  if (FStroke != int64_t(p.Color)) FC.SetRGBStrokeColor(int32_t(p.Color)), FStroke = p.Color;
  const double scale = std::sqrt(std::fabs(FL2P.Det()));
  const double devScale = std::sqrt(std::fabs(FD2P.Det()));
  double w = p.Width > 0 ? p.Width * scale : devScale;
  if (!std::isfinite(w) || w <= 0) w = devScale;
  if (w != FWidth) FC.SetLineWidth(float(w)), FWidth = w;
  if (p.Style != FStyle) {
    FStyle = p.Style;
    // A dash longer than any page means nothing; bounded, four of it fit an int.
    const int unit = int(std::clamp(std::round(w), 1.0, 100000.0));
    switch (p.Style & 0xF) {
      case 1: FC.SetDash({4 * unit, 4 * unit}, 0); break;
      case 2: FC.SetDash({unit, unit}, 0); break;
      case 3: FC.SetDash({4 * unit, unit, unit, unit}, 0); break;
      case 4: FC.SetDash({4 * unit, unit, unit, unit, unit, unit}, 0); break;
      default: FC.SetDash({}, 0); break;
    }
    const uint32_t cap = p.Style & 0xF00, join = p.Style & 0xF000;
    FC.SetLineCap(cap == 0x100 ? lcProjectingSquareEnd : cap == 0x200 ? lcButt_End : lcRound_End);
    FC.SetLineJoin(join == 0x1000 ? ljBevelJoin : join == 0x2000 ? ljMiterJoin : ljRoundJoin);
  }
}

void TReplay::PrepareBrush() {
  const TBrush& b = S().Brush;
  if (!b.Null && FFill != int64_t(b.Color)) FC.SetRGBFillColor(int32_t(b.Color)), FFill = b.Color;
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
    eo ? FC.EofillStroke() : FC.FillStroke();
  else if (Fill)
    eo ? FC.EoFill() : FC.Fill();
  else
    Closed ? FC.ClosePathStroke() : FC.Stroke();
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

void TReplay::Ellipse(double l, double t, double r, double b, bool) {
  const double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2, k = 0.5522847498;
  Move(cx + rx, cy);
  Curve(cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry);
  Curve(cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy);
  Curve(cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry);
  Curve(cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy);
  Close();
}

void TReplay::Arc(const TQMVEmfRecord& r, int Kind) {
  const TQMVEmfRect box = r.Rect(8);
  const TQMVEmfPoint p1 = r.Point(24), p2 = r.Point(32);
  const double cx = (double(box.Left) + box.Right) / 2.0, cy = (double(box.Top) + box.Bottom) / 2.0;
  const double rx = std::fabs(double(box.Right) - box.Left) / 2.0, ry = std::fabs(double(box.Bottom) - box.Top) / 2.0;
  if (rx <= 0 || ry <= 0) return;
  // Angles in the logical space; GDI draws counter-clockwise in device space
  // (with y down) unless the arc direction says clockwise.
  double a1 = std::atan2((p1.Y - cy) / ry, (p1.X - cx) / rx), a2 = std::atan2((p2.Y - cy) / ry, (p2.X - cx) / rx);
  const bool clockwise = S().ArcDir == 2;
  // In y-down space counter-clockwise on screen is decreasing angle.
  double sweep = clockwise ? a2 - a1 : -(a1 - a2);
  if (!clockwise) {
    sweep = a2 - a1;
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
  EvenOdd ? FC.EoClip() : FC.Clip();
  FC.NewPath();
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
  Move(l, t), Line(r, t), Line(r, b), Line(l, b), Close();
  if (FFill != int64_t(Color)) FC.SetRGBFillColor(int32_t(Color)), FFill = Color;
  EmitPath();
  FC.Fill();
  FPath = std::move(saved);
}

TPdfFontTrueType* FontFor(TPdfDocument& Doc, const TQMVLogFont& Log) {
  int index = Doc.GetTrueTypeFontIndex(ToUtf8(Log.FaceName));
  if (index < 0 && Doc.fFontFallBackIndex >= 0) index = Doc.fFontFallBackIndex;
  if (index < 0) index = Doc.GetTrueTypeFontIndex("DejaVu Sans");
  if (index < 0) index = Doc.GetTrueTypeFontIndex("Liberation Sans");
  if (index < 0) return nullptr;
  TPdfFontStyles style = TPdfFontStyles((Log.Weight >= 600 ? pfsBold : 0) | (Log.Italic ? pfsItalic : 0));
  if (auto* f = PdfGetRegisteredTrueTypeFont(Doc, index + 1, style, Log.CharSet)) return f;
  return new TPdfFontTrueType(&Doc, index, style, Log);
}

void TReplay::Text(const TQMVEmfRecord& r) {
  const TQMVEmfText t = r.Text();
  if (t.Chars.empty()) return;
  TDC& s = S();
  TQMVLogFont log = s.Font.Set ? s.Font.Log : TQMVLogFont{};
  if (!s.Font.Set) log.Height = -12, log.FaceName = u"Liberation Sans";
  TPdfFontTrueType* f = FontFor(*FC.Doc(), log);
  if (!f) return;
  TPdfFontTrueType* u = f->CreateAssociatedUnicodeFont();
  // The em in logical units: a negative height is the character height, a
  // positive one the cell height (ascent plus descent).
  const double cell = double(f->Ascent() - f->Descent());
  double em = log.Height < 0 ? -double(log.Height) : log.Height * 1000.0 / (cell > 0 ? cell : 1000.0);
  if (em == 0) em = 12;
  const double ascent = em * f->Ascent() / 1000.0, descent = -em * f->Descent() / 1000.0;
  // Glyphs and natural advance.
  std::vector<uint16_t> glyphs;
  double natural = 0;
  for (char16_t c : t.Chars) {
    const TUsedWide w = f->UsedWide()[size_t(f->FindOrAddUsedWideChar(c))];
    glyphs.push_back(w.Glyph);
    natural += w.Width * em / 1000.0;
  }
  double total = natural;
  if (!t.Dx.empty()) {
    total = 0;
    for (int32_t d : t.Dx) total += d;
  }
  // Direction of the baseline and of the glyphs' up in logical space.
  const double flip = FL2P.Det() < 0 ? -1 : 1;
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
    Move(rc.Left, rc.Top), Line(rc.Right, rc.Top), Line(rc.Right, rc.Bottom), Line(rc.Left, rc.Bottom), Close();
    EmitPath();
    FC.Clip();
    FC.NewPath();
    FPath = std::move(saved);
  }
  if (FFill != int64_t(s.TextColor)) FC.SetRGBFillColor(int32_t(s.TextColor)), FFill = s.TextColor;
  double ox, oy, ax, ay, bx, by;
  P(x, y, ox, oy);
  P(x + ux * em, y + uy * em, ax, ay);
  P(x + vx * em, y + vy * em, bx, by);
  auto* fonts = FC.Page()->PdfDictionaryByName("Resources")->PdfDictionaryByName("Font");
  if (fonts && !fonts->ValueByName(u->ShortCut())) fonts->AddItem(u->ShortCut(), u->Data());
  TPdfWrite& w = FC.Contents()->Writer();
  FC.BeginText();
  FC.SetTextMatrix(float(ax - ox), float(ay - oy), float(bx - ox), float(by - oy), float(ox), float(oy));
  w.Add('/').Add(u->ShortCut()).Add(" 1 Tf\n[<");
  char hex[8];
  for (size_t i = 0; i < glyphs.size(); ++i) {
    std::snprintf(hex, sizeof hex, "%04X", glyphs[i]);
    w.Add(hex);
    if (!t.Dx.empty() && i + 1 < glyphs.size()) {
      // The record's advance instead of the glyph's own, in 1/1000 em.
      const double own = f->UsedWide()[size_t(f->FindOrAddUsedWideChar(t.Chars[i]))].Width;
      const double adj = own - t.Dx[i] * 1000.0 / em;
      if (std::fabs(adj) > 0.5) w.Add(">").Add(' ').AddWithSpace(float(adj)).Add("<");
    }
  }
  w.Add(">] TJ\n");
  FC.EndText();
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
  TPdfImageBits bits = PdfImageBitsFromDib(dib);
  // The source rectangle, when it is a part of the bitmap.
  if (sw > 0 && sh > 0 && sx >= 0 && sy >= 0 && (sx > 0 || sy > 0 || sw < bits.Width || sh < bits.Height) &&
      sx + int64_t(sw) <= bits.Width && sy + int64_t(sh) <= bits.Height) {
    const size_t bpp = bits.Indexed ? 1 : 3;
    TPdfImageBits c = bits;
    c.Width = sw, c.Height = sh;
    c.Color.clear(), c.Alpha.clear();
    for (int32_t row = 0; row < sh; ++row) {
      c.Color.append(bits.Color, (size_t(sy + row) * size_t(bits.Width) + size_t(sx)) * bpp, size_t(sw) * bpp);
      if (!bits.Alpha.empty())
        c.Alpha.append(bits.Alpha, size_t(sy + row) * size_t(bits.Width) + size_t(sx), size_t(sw));
    }
    bits = std::move(c);
  }
  const std::string name = PdfCreateOrGetImage(*FC.Doc(), bits, Key);
  double x0, y0, x1, y1, x2, y2;
  P(x, y + h, x0, y0);  // the image's lower-left corner
  P(x + w, y + h, x1, y1);
  P(x, y, x2, y2);
  auto* list = dynamic_cast<TPdfDictionary*>(FC.Page()->GetResources("XObject"));
  if (list && !list->ValueByName(name)) list->AddItem(name, FC.Doc()->GetXObject(name));
  FC.GSave();
  FC.ConcatToCTM(float(x1 - x0), float(y1 - y0), float(x2 - x0), float(y2 - y0), float(x0), float(y0));
  FC.ExecuteXObject(name);
  FC.GRestore();
}

// Outline, bookmark and link comments (kind byte, then level or rectangle,
// then UTF-8 text).
void TReplay::Comment(const TQMVEmfRecord& r) {
  const uint32_t len = r.U32(8);
  const std::string_view d = r.Slice(12, len);
  if (d.size() < 2 || uint8_t(d[0]) > pgcLinkNoBorder) return;
  TPdfDocument& doc = *FC.Doc();
  double x, y;
  P(S().Pos.X, S().Pos.Y, x, y);
  auto trimmed = [](std::string_view t) {
    while (!t.empty() && uint8_t(t.front()) <= ' ') t.remove_prefix(1);
    while (!t.empty() && uint8_t(t.back()) <= ' ') t.remove_suffix(1);
    return std::string(t);
  };
  try {
    switch (uint8_t(d[0])) {
      case pgcOutline:
        if (doc.UseOutlines()) doc.CreateOutline(U8(trimmed(d.substr(2))), uint8_t(d[1]), float(y));
        break;
      case pgcBookmark: doc.CreateBookMark(float(y), trimmed(d.substr(1))); break;
      default: {
        if (d.size() < 18) return;
        TQMVEmfRecord rect = r;
        rect.Bytes = r.Slice(13, 16);
        const TQMVEmfRect b = rect.Rect(0);
        double l, t, rr, bb;
        P(b.Left, b.Top, l, t);
        P(b.Right, b.Bottom, rr, bb);
        doc.CreateLink(PdfRect(float(std::min(l, rr)), float(std::max(t, bb)), float(std::max(l, rr)), float(std::min(t, bb))),
                       trimmed(d.substr(17)), abSolid, uint8_t(d[0]) == pgcLink ? 1.0f : 0.0f);
        break;
      }
    }
  } catch (const EQMVError&) {
    // A duplicated bookmark, or outlines without a root: the drawing goes on.
  }
}

void TReplay::Record(const TQMVEmfRecord& r) {
  TDC& s = S();
  switch (r.Type) {
    case EMR_HEADER: case EMR_EOF: break;
    case EMR_POLYBEZIER: case EMR_POLYBEZIER16:
      Poly(r.Points(r.Type == EMR_POLYBEZIER16), true, false, false);
      Paint(false, true, false);
      break;
    case EMR_POLYGON: case EMR_POLYGON16:
      Poly(r.Points(r.Type == EMR_POLYGON16), false, true, false);
      Paint(true, true, true);
      break;
    case EMR_POLYLINE: case EMR_POLYLINE16:
      Poly(r.Points(r.Type == EMR_POLYLINE16), false, false, false);
      Paint(false, true, false);
      break;
    case EMR_POLYBEZIERTO: case EMR_POLYBEZIERTO16:
      Poly(r.Points(r.Type == EMR_POLYBEZIERTO16), true, false, true);
      Paint(false, true, false);
      break;
    case EMR_POLYLINETO: case EMR_POLYLINETO16:
      Poly(r.Points(r.Type == EMR_POLYLINETO16), false, false, true);
      Paint(false, true, false);
      break;
    case EMR_POLYPOLYLINE: case EMR_POLYPOLYGON: case EMR_POLYPOLYLINE16: case EMR_POLYPOLYGON16: {
      std::vector<uint32_t> counts;
      std::vector<TQMVEmfPoint> pts;
      r.PolyPoints(r.Type >= EMR_POLYPOLYLINE16, counts, pts);
      const bool polygon = r.Type == EMR_POLYPOLYGON || r.Type == EMR_POLYPOLYGON16;
      size_t at = 0;
      for (uint32_t c : counts) {
        if (c == 0) continue;
        Move(pts[at].X, pts[at].Y);
        for (uint32_t i = 1; i < c; ++i) Line(pts[at + i].X, pts[at + i].Y);
        if (polygon) Close();
        at += c;
      }
      Paint(polygon, true, polygon);
      break;
    }
    case EMR_POLYDRAW: case EMR_POLYDRAW16: {
      std::vector<TQMVEmfPoint> pts;
      std::vector<uint8_t> types;
      r.PolyDraw(r.Type == EMR_POLYDRAW16, pts, types);
      if (FPath.empty() || !FInPath) Move(s.Pos.X, s.Pos.Y);
      for (size_t i = 0; i < pts.size(); ++i) {
        const uint8_t t = types[i] & 0x6;
        if (t == 0x6 && i + 2 < pts.size()) {
          Curve(pts[i].X, pts[i].Y, pts[i + 1].X, pts[i + 1].Y, pts[i + 2].X, pts[i + 2].Y);
          i += 2;
        } else if (t == 0x2) {
          Line(pts[i].X, pts[i].Y);
        } else {
          Move(pts[i].X, pts[i].Y);
        }
        if (types[std::min(i, types.size() - 1)] & 0x1) Close();
      }
      if (!pts.empty()) s.Pos = pts.back();
      Paint(false, true, false);
      break;
    }
    case EMR_SETWINDOWEXTEX: s.WinExt = r.Point(8), Update(); break;
    case EMR_SETWINDOWORGEX: s.WinOrg = r.Point(8), Update(); break;
    case EMR_SETVIEWPORTEXTEX: s.ViewExt = r.Point(8), Update(); break;
    case EMR_SETVIEWPORTORGEX: s.ViewOrg = r.Point(8), Update(); break;
    case EMR_SETMAPMODE: s.MapMode = r.I32(8), Update(); break;
    case EMR_SETBKMODE: s.BkMode = r.I32(8); break;
    case EMR_SETPOLYFILLMODE: s.PolyFill = r.I32(8); break;
    case EMR_SETTEXTALIGN: s.TextAlign = r.U32(8); break;
    case EMR_SETTEXTCOLOR: s.TextColor = r.U32(8) & 0xFFFFFF; break;
    case EMR_SETBKCOLOR: s.BkColor = r.U32(8) & 0xFFFFFF; break;
    case EMR_SETARCDIRECTION: s.ArcDir = r.I32(8); break;
    case EMR_MOVETOEX:
      s.Pos = r.Point(8);
      if (FInPath) Move(s.Pos.X, s.Pos.Y);
      break;
    case EMR_LINETO: {
      const TQMVEmfPoint p = r.Point(8);
      if (FPath.empty() || !FInPath) Move(s.Pos.X, s.Pos.Y);
      Line(p.X, p.Y);
      s.Pos = p;
      Paint(false, true, false);
      break;
    }
    case EMR_SAVEDC:
      if (FDC.size() >= size_t(kMaxSavedDC)) {
        ++FIgnoredSaves;
        break;
      }
      q();
      FDC.push_back(s);
      FDC.back().ClipQ = 0;
      break;
    case EMR_RESTOREDC: {
      int n = r.I32(8);
      n = n < 0 ? -n : int(FDC.size()) - 1 - n;  // relative, or an absolute level
      for (; n > 0; --n) {
        if (FIgnoredSaves > 0) {
          --FIgnoredSaves;
          continue;
        }
        if (FDC.size() <= 1) break;
        ResetClip();
        Q();
        FDC.pop_back();
      }
      Update();
      break;
    }
    case EMR_SETWORLDTRANSFORM: s.World = r.XForm(8), Update(); break;
    case EMR_MODIFYWORLDTRANSFORM: {
      const TQMVEmfXForm m = r.XForm(8);
      const uint32_t mode = r.U32(32);
      const TAffine x{m.M11, m.M12, m.M21, m.M22, m.Dx, m.Dy};
      const TAffine cur{s.World.M11, s.World.M12, s.World.M21, s.World.M22, s.World.Dx, s.World.Dy};
      TAffine res = cur;
      if (mode == 1) res = {};
      if (mode == 2) res = Then(x, cur);  // left multiply: the record's first
      if (mode == 3) res = Then(cur, x);
      if (mode == 4) res = x;
      s.World = {float(res.a), float(res.b), float(res.c), float(res.d), float(res.e), float(res.f)};
      Update();
      break;
    }
    case EMR_SELECTOBJECT: Select(r.U32(8)); break;
    case EMR_CREATEPEN: case EMR_EXTCREATEPEN: {
      const uint32_t ih = r.U32(8);
      if (ih == 0 || ih >= FObjects.size()) break;
      TObject o;
      o.Kind = 1;
      if (r.Type == EMR_CREATEPEN) {
        o.Pen.Style = r.U32(12), o.Pen.Width = r.I32(16), o.Pen.Color = r.U32(24) & 0xFFFFFF;
      } else {
        o.Pen.Style = r.U32(28), o.Pen.Width = r.U32(32), o.Pen.Color = r.U32(40) & 0xFFFFFF;
        if (r.U32(36) == 1) o.Pen.Null = true;  // a null brush for the pen
      }
      if ((o.Pen.Style & 0xF) == 5) o.Pen.Null = true;
      FObjects[ih] = o;
      break;
    }
    case EMR_CREATEBRUSHINDIRECT: {
      const uint32_t ih = r.U32(8);
      if (ih == 0 || ih >= FObjects.size()) break;
      TObject o;
      o.Kind = 2;
      o.Brush = {r.U32(12) == 1, r.U32(16) & 0xFFFFFF};
      FObjects[ih] = o;
      break;
    }
    case EMR_CREATEDIBPATTERNBRUSHPT: case EMR_CREATEMONOBRUSH: {
      // Patterns are drawn as a mid grey: visible, never a wrong solid colour.
      const uint32_t ih = r.U32(8);
      if (ih == 0 || ih >= FObjects.size()) break;
      TObject o;
      o.Kind = 2;
      o.Brush = {false, 0x808080};
      FObjects[ih] = o;
      break;
    }
    case EMR_EXTCREATEFONTINDIRECTW: {
      const uint32_t ih = r.U32(8);
      if (ih == 0 || ih >= FObjects.size()) break;
      TObject o;
      o.Kind = 6;
      o.Font = {true, r.LogFont(12)};
      FObjects[ih] = o;
      break;
    }
    case EMR_DELETEOBJECT: {
      const uint32_t ih = r.U32(8);
      if (ih > 0 && ih < FObjects.size()) FObjects[ih] = {};
      break;
    }
    case EMR_RECTANGLE: {
      const TQMVEmfRect b = r.Rect(8);
      Move(b.Left, b.Top), Line(b.Right, b.Top), Line(b.Right, b.Bottom), Line(b.Left, b.Bottom), Close();
      Paint(true, true, true);
      break;
    }
    case EMR_ROUNDRECT: {
      const TQMVEmfRect b = r.Rect(8);
      const double rx = std::min(std::fabs(r.I32(24) / 2.0), std::fabs(double(b.Right) - b.Left) / 2.0);
      const double ry = std::min(std::fabs(r.I32(28) / 2.0), std::fabs(double(b.Bottom) - b.Top) / 2.0);
      const double k = 0.5522847498, l = b.Left, t = b.Top, rr = b.Right, bb = b.Bottom;
      Move(l + rx, t), Line(rr - rx, t), Curve(rr - rx + k * rx, t, rr, t + ry - k * ry, rr, t + ry);
      Line(rr, bb - ry), Curve(rr, bb - ry + k * ry, rr - rx + k * rx, bb, rr - rx, bb);
      Line(l + rx, bb), Curve(l + rx - k * rx, bb, l, bb - ry + k * ry, l, bb - ry);
      Line(l, t + ry), Curve(l, t + ry - k * ry, l + rx - k * rx, t, l + rx, t), Close();
      Paint(true, true, true);
      break;
    }
    case EMR_ELLIPSE: {
      const TQMVEmfRect b = r.Rect(8);
      Ellipse(b.Left, b.Top, b.Right, b.Bottom, false);
      Paint(true, true, true);
      break;
    }
    case EMR_ARC: Arc(r, 0), Paint(false, true, false); break;
    case EMR_ARCTO: Arc(r, 3), Paint(false, true, false); break;
    case EMR_CHORD: Arc(r, 1), Paint(true, true, true); break;
    case EMR_PIE: Arc(r, 2), Paint(true, true, true); break;
    case EMR_BEGINPATH: FPath.clear(), FInPath = true; break;
    case EMR_ENDPATH: FInPath = false; break;
    case EMR_CLOSEFIGURE: if (!FPath.empty()) Close(); break;
    case EMR_ABORTPATH: FPath.clear(), FInPath = false; break;
    case EMR_FILLPATH: FInPath = false, Paint(true, false, true); break;
    case EMR_STROKEPATH: FInPath = false, Paint(false, true, false); break;
    case EMR_STROKEANDFILLPATH: FInPath = false, Paint(true, true, true); break;
    case EMR_SELECTCLIPPATH: {
      FInPath = false;
      const uint32_t mode = r.U32(8);
      std::vector<TSeg> path;
      std::swap(path, FPath);
      if (mode == 1 || mode == 5) Clip(std::move(path), s.PolyFill == 1, mode == 5);  // AND, COPY
      break;
    }
    case EMR_INTERSECTCLIPRECT: {
      const TQMVEmfRect b = r.Rect(8);
      std::vector<TSeg> saved;
      std::swap(saved, FPath);
      Move(b.Left, b.Top), Line(b.Right, b.Top), Line(b.Right, b.Bottom), Line(b.Left, b.Bottom), Close();
      std::vector<TSeg> rect;
      std::swap(rect, FPath);
      FPath = std::move(saved);
      Clip(std::move(rect), false, false);
      break;
    }
    case EMR_EXTSELECTCLIPRGN: {
      const uint32_t len = r.U32(8), mode = r.U32(12);
      if (mode == 5 && len == 0) {  // RGN_COPY without a region: no clip
        ResetClip();
        break;
      }
      if ((mode != 1 && mode != 5) || len < 32) break;
      const uint32_t count = r.U32(16 + 8);
      if (count > (len - 32) / 16) r.TooShort();
      // Region rectangles are in device units.
      const TAffine keep = FL2P;
      FL2P = FD2P;
      std::vector<TSeg> saved, rects;
      std::swap(saved, FPath);
      for (uint32_t i = 0; i < count; ++i) {
        const TQMVEmfRect b = r.Rect(16 + 32 + size_t(i) * 16);
        Move(b.Left, b.Top), Line(b.Right, b.Top), Line(b.Right, b.Bottom), Line(b.Left, b.Bottom), Close();
      }
      std::swap(rects, FPath);
      FPath = std::move(saved);
      if (!rects.empty()) Clip(std::move(rects), false, mode == 5);
      FL2P = keep;
      break;
    }
    case EMR_SETMITERLIMIT: {
      const float m = r.F32(8);
      if (m > 0.1f && m < 1000) FC.SetMiterLimit(m);
      break;
    }
    case EMR_SETPIXELV: {
      const TQMVEmfPoint p = r.Point(8);
      FillRect(p.X, p.Y, p.X + 1, p.Y + 1, r.U32(16) & 0xFFFFFF);
      break;
    }
    case EMR_EXTTEXTOUTA: case EMR_EXTTEXTOUTW: Text(r); break;
    case EMR_GDICOMMENT: if (FEngineComments) Comment(r); break;
    case EMR_BITBLT: case EMR_STRETCHBLT: {
      const double x = r.I32(24), y = r.I32(28), w = r.I32(32), h = r.I32(36);
      const uint32_t rop = r.U32(40);
      if (r.U32(88) == 0) {
        // No bitmap: the brush (PATCOPY) or a constant fills the box; any
        // other operation only combines what is there (0xAA0029 leaves it
        // as it is, producers end pictures with one), which a PDF page
        // cannot do: the box is left alone rather than painted over.
        uint32_t color = 0xFFFFFFFF;
        if (rop == 0x42) color = 0;
        else if (rop == 0xFF0062) color = 0xFFFFFF;
        else if (rop == 0xF00021 && !s.Brush.Null) color = s.Brush.Color;
        if (color != 0xFFFFFFFF) FillRect(x, y, x + w, y + h, color);
        break;
      }
      const int32_t sw = r.Type == EMR_STRETCHBLT ? r.I32(100) : int32_t(w);
      const int32_t sh = r.Type == EMR_STRETCHBLT ? r.I32(104) : int32_t(h);
      Bitmap(r, 84, x, y, w, h, r.I32(44), r.I32(48), sw, sh, std::nullopt);
      break;
    }
    case EMR_STRETCHDIBITS: {
      Bitmap(r, 48, r.I32(24), r.I32(28), r.I32(72), r.I32(76), r.I32(32), r.I32(36), r.I32(40), r.I32(44),
             std::nullopt);
      break;
    }
    case EMR_TRANSPARENTBLT: {
      const uint32_t key = r.U32(40);
      // The key is a colour reference (0x00BBGGRR): the image wants RGB.
      const uint32_t rgb = ((key & 0xFF) << 16) | (key & 0xFF00) | ((key >> 16) & 0xFF);
      Bitmap(r, 84, r.I32(24), r.I32(28), r.I32(32), r.I32(36), r.I32(44), r.I32(48), r.I32(100), r.I32(104), rgb);
      break;
    }
    case EMR_ALPHABLEND:
      Bitmap(r, 84, r.I32(24), r.I32(28), r.I32(32), r.I32(36), r.I32(44), r.I32(48), r.I32(100), r.I32(104),
             std::nullopt);
      break;
    case EMR_FILLRGN: {
      const uint32_t len = r.U32(24), ih = r.U32(28);
      const TQMVEmfRect b = r.Rect(8);  // the region's bounds, logical
      (void)len;
      TBrush brush = s.Brush;
      if (ih > 0 && ih < FObjects.size() && FObjects[ih].Kind == 2) brush = FObjects[ih].Brush;
      if (!brush.Null) FillRect(b.Left, b.Top, b.Right + 1.0, b.Bottom + 1.0, brush.Color);
      break;
    }
    case EMR_GRADIENTFILL: {
      // Each rectangle or triangle in the colour of its first vertex.
      const uint32_t nVer = r.U32(24), nTri = r.U32(28), mode = r.U32(32);
      if (nVer > (r.Size() - 36) / 16) r.TooShort();
      auto vcol = [&](uint32_t i) {
        const size_t at = 36 + size_t(i) * 16;
        return uint32_t(r.U16(at + 8) >> 8) | (uint32_t(r.U16(at + 10) >> 8) << 8) | (uint32_t(r.U16(at + 12) >> 8) << 16);
      };
      const size_t objAt = 36 + size_t(nVer) * 16;
      const size_t each = mode == 2 ? 12 : 8;
      if (nTri > (r.Size() - std::min(r.Size(), objAt)) / each) r.TooShort();
      for (uint32_t i = 0; i < nTri; ++i) {
        const uint32_t a = r.U32(objAt + i * each), b = r.U32(objAt + i * each + 4);
        if (a >= nVer || b >= nVer) continue;
        const TQMVEmfPoint pa = r.Point(36 + size_t(a) * 16), pb = r.Point(36 + size_t(b) * 16);
        if (mode == 2) {
          const uint32_t c = r.U32(objAt + i * each + 8);
          if (c >= nVer) continue;
          const TQMVEmfPoint pc = r.Point(36 + size_t(c) * 16);
          std::vector<TSeg> saved;
          std::swap(saved, FPath);
          Move(pa.X, pa.Y), Line(pb.X, pb.Y), Line(pc.X, pc.Y), Close();
          const uint32_t col = vcol(a);
          if (FFill != int64_t(col)) FC.SetRGBFillColor(int32_t(col)), FFill = col;
          EmitPath();
          FC.Fill();
          FPath = std::move(saved);
        } else {
          FillRect(pa.X, pa.Y, pb.X, pb.Y, vcol(a));
        }
      }
      break;
    }
    default: break;
  }
}

}  // namespace

TPdfBox PdfMetaFileBox(std::string_view Emf) {
  const TQMVEmfReader reader(Emf);
  const TQMVEmfRect& f = reader.Header().Frame;
  return PdfBox(0, 0, float((double(f.Right) - f.Left) * 72.0 / 2540.0), float((double(f.Bottom) - f.Top) * 72.0 / 2540.0));
}

void PdfRenderMetaFile(TPdfCanvas& Canvas, std::string_view Emf, const TPdfBox& Box, bool EngineComments) {
  if (!Canvas.HasPage()) return;
  TQMVEmfReader reader(Emf);
  TReplay replay(Canvas, reader.Header(), Box, EngineComments);
  // The outer "q" closes last, after every one the replay left open, also
  // when a record raises.
  Canvas.GSave();
  struct TOuter {
    TPdfCanvas& C;
    ~TOuter() { C.GRestore(); }
  } outer{Canvas};
  struct TBalance {
    TReplay& R;
    ~TBalance() { R.Balance(); }
  } balance{replay};
  TQMVEmfRecord r;
  while (reader.Next(r)) replay.Record(r);
}

}  // namespace qmv
