#pragma once
// The canvas the controls paint on, over the raster surface. Pens are
// cosmetic (one pixel, exact pixels: solid, dash, dot, the alternate-pixel
// hair, clear) or geometric (any width, flat or round caps, a dash array in
// multiples of the width); brushes are solid or clear; XOR mode inverts what
// a line or rectangle crosses, so drawing twice restores the picture. Text
// uses fontconfig fonts through the surface's font cache, measured from the
// font's own tables. Rectangles take right and bottom as exclusive, as the
// desktop's did. Colours are 0xRRGGBB.

#include <cstdint>
#include <vector>

#include "foundation/QMVFramework.h"
#include "toolkit/controls/QMVControl.h"

namespace qmv {
class TQMVGDIWin;
}

namespace qmv::tk {

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psClear, psAlternate };
enum TBrushStyle { bsSolid, bsClear };
enum TPenCap { pcFlat, pcRound, pcSquare };

struct TPen {
  uint32_t Color = 0x000000;
  int Width = 1;
  TPenStyle Style = psSolid;
  // Geometric: Width honoured, Cap and Dashes (units of Width) apply.
  bool Geometric = false;
  TPenCap Cap = pcRound;
  std::vector<double> Dashes;
};

struct TBrush {
  uint32_t Color = 0xFFFFFF;
  TBrushStyle Style = bsSolid;
};

struct TFont {
  UString Name = u"Arial";
  double Size = 9;  // points
  bool Bold = false, Italic = false;
  uint32_t Color = 0x000000;
};

// DrawText flags (the desktop's numbers).
enum TDrawTextFlag : uint32_t {
  DT_LEFT = 0,
  DT_CENTER = 1,
  DT_RIGHT = 2,
  DT_VCENTER = 4,
  DT_BOTTOM = 8,
  DT_WORDBREAK = 16,
  DT_SINGLELINE = 32,
  DT_CALCRECT = 1024
};

struct TPoint {
  int X = 0, Y = 0;
};

class TCanvas {
 public:
  explicit TCanvas(TQMVGDIWin& ASurface);
  TQMVGDIWin& Surface() { return FSurface; }

  TPen Pen;
  TBrush Brush;
  TFont Font;
  bool XorMode = false;
  // Set by the host when the surface still holds the frame last painted on
  // it: controls that keep their pixels then paint only what changed.
  bool Retained = false;

  // Origin and clip (the clip in current coordinates; narrows the one in
  // force). TCanvasState puts both back.
  void MoveOrigin(int DX, int DY) {
    FOX += DX;
    FOY += DY;
  }
  void ClipTo(int X1, int Y1, int X2, int Y2);
  int OriginX() const { return FOX; }
  int OriginY() const { return FOY; }

  void MoveTo(int X, int Y);
  void LineTo(int X, int Y);  // leaves out the end pixel
  void Rectangle(int X1, int Y1, int X2, int Y2);  // brush inside, pen outline
  void FillRect(const TRect& R);                   // brush only
  void FrameRect(const TRect& R);                  // one pixel in the brush colour
  void Polygon(const std::vector<TPoint>& Points);
  void Polyline(const std::vector<TPoint>& Points);
  void Ellipse(int X1, int Y1, int X2, int Y2);
  // The dotted XOR frame of the focused control: drawn twice it is gone.
  void DrawFocusRect(const TRect& R);

  void TextOut(int X, int Y, const UString& Text);
  int TextWidth(const UString& Text);
  int TextHeight(const UString& Text);
  // The font's own average character width, pixels.
  int AverageCharWidth();
  // Text inside R by Flags; returns the height of the text drawn. With
  // DT_CALCRECT nothing is drawn and R's bottom (and right, for one line)
  // becomes the text's extent.
  int DrawText(const UString& Text, TRect& R, uint32_t Flags);

  // A bitmap at (X, Y) in its pixel size; disabled: greyed and lightened.
  void Draw(int X, int Y, TQMVBitmap& Bitmap, bool Enabled = true);
  // A plain copy of W x H pixels from (SX, SY) of a top-down 0xAARRGGBB
  // block (SrcW x SrcH, rows of SrcW) to (DX, DY); parts outside either side
  // are left out.
  void CopyPixels(const uint32_t* Src, int SrcW, int SrcH, int SX, int SY, int W, int H, int DX, int DY);
  // The colour at a point (0xRRGGBB), for tests.
  uint32_t Pixels(int X, int Y);

 private:
  friend class TCanvasState;
  void SelectFont();
  void CosmeticSegment(int X0, int Y0, int X1, int Y1, uint32_t Color, TPenStyle Style, bool Xor);
  void Plot(int X, int Y, uint32_t Color, bool Xor);  // surface coordinates
  void GeometricPath(const std::vector<TPoint>& P, bool Close, bool Fill);
  std::vector<UString> WrapLines(const UString& Text, int Width);

  TQMVGDIWin& FSurface;
  int FOX = 0, FOY = 0;
  int FCX1 = -1000000, FCY1 = -1000000, FCX2 = 1000000, FCY2 = 1000000;  // surface coordinates
  int FClipDepth = 0;
  int FPenX = 0, FPenY = 0;
  int FDashPhase = 0;
};

// Keeps origin, clip, pen, brush, font and mode, and puts them back.
class TCanvasState {
 public:
  explicit TCanvasState(TCanvas& C);
  ~TCanvasState();
  TCanvasState(const TCanvasState&) = delete;
  TCanvasState& operator=(const TCanvasState&) = delete;

 private:
  TCanvas& FC;
  int FOX, FOY, FCX1, FCY1, FCX2, FCY2, FDepth;
  TPen FPen;
  TBrush FBrush;
  TFont FFont;
  bool FXor;
};

}  // namespace qmv::tk
