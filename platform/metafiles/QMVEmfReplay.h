#pragma once
// The player's device-context machine, shared by its two halves: the state,
// path and paint helpers (QMVEmfPlayer.cpp) and the record dispatch
// (QMVEmfRecords.cpp). Internal to the player.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/metafiles/QMVEmf.h"
#include "platform/metafiles/QMVEmfPlayer.h"

namespace qmv::emfplay {

constexpr double kPi = 3.14159265358979323846;
constexpr int kMaxSavedDC = 32;

struct TAffine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;  // x' = a x + c y + e, y' = b x + d y + f
  void Map(double x, double y, double& ox, double& oy) const { ox = a * x + c * y + e, oy = b * x + d * y + f; }
  double Det() const { return a * d - b * c; }
};
// First P, then Q.
inline TAffine Then(const TAffine& P, const TAffine& Q) {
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
  int ClipQ = 0;  // Saves opened for clips in this context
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
  TReplay(TQMVEmfDevice& D, const TQMVEmfHeader& H, const TQMVEmfBox& Box, bool EngineComments);

  void Record(const TQMVEmfRecord& r);
  // Restores every Save the replay made.
  void Balance() {
    while (FOpenQ > 0) Q();
  }

 private:
  TDC& S() { return FDC.back(); }
  void Update();
  void P(double x, double y, double& ox, double& oy) const { FL2P.Map(x, y, ox, oy); }
  void q() {
    FD.Save();
    ++FOpenQ;
  }
  void Q() {
    FD.Restore();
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
  void Rect(double l, double t, double r, double b) { Move(l, t), Line(r, t), Line(r, b), Line(l, b), Close(); }
  void EmitPath();
  void Fill(uint32_t Color) {
    if (FFill != int64_t(Color)) FD.SetFillColor(Color), FFill = Color;
  }
  void PreparePen();
  void PrepareBrush();
  // Paints the collected path (unless a path bracket is open).
  void Paint(bool Fill, bool Stroke, bool Closed);
  void Poly(const std::vector<TQMVEmfPoint>& Pts, bool Bezier, bool Polygon, bool FromCurrent);
  void Ellipse(double l, double t, double r, double b);
  void RoundRect(const TQMVEmfRecord& r);
  void Arc(const TQMVEmfRecord& r, int Kind);  // 0 arc, 1 chord, 2 pie, 3 arc-to
  void PolyDraw(const TQMVEmfRecord& r);
  void RestoreDC(int32_t Level);
  void ModifyWorld(const TQMVEmfRecord& r);
  void Select(uint32_t Index);
  void CreateObject(const TQMVEmfRecord& r);
  void Clip(std::vector<TSeg> Path, bool EvenOdd, bool Replace);
  void ClipRegion(const TQMVEmfRecord& r);
  void ResetClip();
  void Text(const TQMVEmfRecord& r);
  void Blit(const TQMVEmfRecord& r);
  void Bitmap(const TQMVEmfRecord& r, size_t OffBmi, double x, double y, double w, double h, int32_t sx, int32_t sy,
              int32_t sw, int32_t sh, std::optional<uint32_t> Key);
  void FillRect(double l, double t, double r, double b, uint32_t Color);
  void FillRegion(const TQMVEmfRecord& r);
  void Gradient(const TQMVEmfRecord& r);
  void Comment(const TQMVEmfRecord& r);

  TQMVEmfDevice& FD;
  bool FEngineComments;
  bool FYUp;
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

}  // namespace qmv::emfplay
