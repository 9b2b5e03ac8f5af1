#pragma once
// The anti-aliased layer of the raster surface: one pen and one brush over
// the surface's cairo context (its rotation and clip included), for what
// needs smoothing or translucency: outlines and fills of drawing objects,
// translucent discs, the grips of the graphic editor and VML shapes, whose
// path it plays through QMVPlayShapePath. Colours are 0xAARRGGBB. Nothing
// here throws; an operation without a cairo context draws nothing.

#include <cstdint>

#include "foundation/graphics/QMVGraphics.h"
#include "layout/surfaces/QMVShapePathPlayer.h"

typedef struct _cairo cairo_t;

namespace qmv {

class TQMVGDIWin;

class TQMVGDIPlusWin {
 public:
  // AGDI: the surface drawn on (not owned; it owns the layer).
  explicit TQMVGDIPlusWin(TQMVGDIWin* AGDI) : FGDI(AGDI) {}

  // Colour and width (pixels); solid, single.
  void SetPen(uint32_t ARGB, double Width);
  // Dash pattern in multiples of the width, compound stripes as fractions of it.
  void SetPen(uint32_t ARGB, double Width, TQMVGrLineDashStyle DashStyle, TQMVGrCompoundLineStyle CompoundStyle);
  void ClearPen() { SetPen(0xFF000000, 1.0); }  // black, 1 pixel
  void SetBrush(uint32_t ARGB) { FBrush = ARGB; }
  uint32_t PenColor() const { return FPenColor; }
  double PenWidth() const { return FPenWidth; }
  uint32_t BrushColor() const { return FBrush; }

  void Rect(double X, double Y, double W, double H);          // filled with the brush
  void OutlineRect(double X, double Y, double W, double H);   // outlined with the pen
  void Ellipse(double X, double Y, double W, double H, bool Fill = true, bool Stroke = true);
  // Corner radius R (pixels); filled and/or outlined.
  void RoundRect(double X, double Y, double W, double H, double R, bool Fill, bool Stroke);
  // Disc in the box (X, Y, Radius, Radius), Color with opacity Alpha (0..1).
  void CircleAlpha(double X, double Y, double Radius, double Alpha, uint32_t Color);
  void Line(double X1, double Y1, double X2, double Y2);
  // A grip of the graphic editor at (X + OrigX, Y + OrigY); nothing for a null grip.
  void DrawGrip(int32_t X, int32_t Y, const TQMVGraphicGrip* Grip);
  // A VML shape at (X, Y) in its box scaled by 1 / XScale, 1 / YScale;
  // Outline: grey dashed outline only. False (nothing drawn) when the shape
  // has no shape type or the box or coordinate size is empty.
  bool DrawShape(int32_t X, int32_t Y, double XScale, double YScale, TQMVGraphicShape* Shape, bool Outline);

  // Strokes (and with Fill fills) the current cairo path with pen and brush, then clears it.
  void FillStrokePath(bool Fill, bool Stroke);

 private:
  cairo_t* Cr() const;
  void StrokePath();

  TQMVGDIWin* FGDI;
  uint32_t FPenColor = 0xFF7F7F7F;
  double FPenWidth = 1.0;
  TQMVGrLineDashStyle FDash = agldsSolid;
  TQMVGrCompoundLineStyle FCompound = agclsSingle;
  bool FOutlineDash = false;  // the dragging outline: 4, 4 pixels
  uint32_t FBrush = 0xFFFFFFFF;
};

}  // namespace qmv
