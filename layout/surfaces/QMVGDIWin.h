#pragma once
// The raster drawing surface: an off-screen cairo image (ARGB32, rows top to
// bottom) kept between paints and recreated only when the size changes.
// One-pixel lines, outlines and XOR drawing are set pixel by pixel with the
// device rules that layout relies on (a line leaves out its end pixel, a
// rectangle covers both corners); fills, ellipses, text and everything drawn
// under a rotation go through cairo. Text is measured and placed by the font
// cache (TQMVFontCache), one code path for both. The rotation of
// BeginMatrix/RotateMatrix applies to everything drawn, text included.
// Clips nest: each BeginClip narrows the one in force and EndClip restores it.

#include <memory>
#include <string>
#include <vector>

#include "foundation/graphics/QMVPictures.h"
#include "layout/surfaces/QMVFontCache.h"
#include "layout/surfaces/QMVGDI.h"
#include "platform/fonts/QMVSymbolFonts.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace qmv {

class TQMVGDIPlusWin;

class TQMVGDIWin : public TQMVGDI {
 public:
  // DeviceDPI: the device resolution at zoom 1.0.
  explicit TQMVGDIWin(int32_t DeviceDPI = 96);
  ~TQMVGDIWin() override;

  uint32_t* GetBitmap() override;
  uint32_t GetBrushColor() override { return FBrushColor; }
  uint32_t GetFontColor() override { return FFontColor; }
  uint32_t GetPenColor() override { return FPenColor; }
  double GetPenWidthF() override { return FPenWidth; }
  bool GetTransparentMode() override { return FTransparent; }
  void SetBrushColor(uint32_t Color) override { FBrushColor = Color & 0xFFFFFF; }
  void SetFontColor(uint32_t Color) override { FFontColor = Color & 0xFFFFFF; }
  void SetPaintColor(uint32_t Color) override { FPenColor = FBrushColor = Color & 0xFFFFFF; }
  void SetPenColor(uint32_t Color) override { FPenColor = Color & 0xFFFFFF; }
  void SetPenWidthF(double Width) override { FPenWidth = QMVRound(Width); }
  void SetTransparentMode(bool Value) override { FTransparent = Value; }
  void SetPenDotted(bool Value) override { FDotted = Value; }
  void SetXorMode(bool Value) override { FXor = Value; }
  void DrawGrip(int32_t X, int32_t Y, const TQMVGraphicGrip* Grip) override;
  void DrawSelectedBitmap(TQMVGraphicPicture* Graphic, const TQMVGrEditCoords& Coords) override;
  bool Ready() override { return FCr != nullptr; }
  void SetSize(int32_t Width, int32_t Height) override;
  void BeginPrint(void* Handle) override;  // Handle: a cairo_t of the target device
  void EndPrint() override;
  void BeginMatrix() override;
  void RotateMatrix(const TQMVGrEditCoords& Coords, double Angle) override;
  void EndMatrix() override;
  void TextOutF(double X, double Y, const UString& Text) override;
  void TextLabel(const UString& Text, int32_t X, int32_t Y, TQMVTextLableStyle Style) override;
  double TextWidthF(const UString& Text) override;
  double SetTextJustificationF(double BreakExtra, int32_t BreakCount) override;
  void SetFont(const TQMVFontData& Data) override;
  void GetTextMetric() override;
  void SetTextAlign(TXGDIHorizTextAlign HPos, TXGDIVertTextAlign VPos) override;
  double FitFontSize(const UString& Text, int32_t Width) override;
  int32_t PixelsPerInchX() override { return QMVRound(FDeviceDPI * FZoom); }
  int32_t PixelsPerInchY() override { return QMVRound(FDeviceDPI * FZoom); }
  void MoveToF(double X, double Y) override;
  void LineToF(double X, double Y) override;
  void LineF(double X1, double Y1, double X2, double Y2) override;
  void RectangleF(double X1, double Y1, double X2, double Y2) override;
  void RectOutlineF(double X1, double Y1, double X2, double Y2) override;
  void CircleF(double X, double Y, double Radius) override;
  void CircleAlpha(double X, double Y, double Radius, double Alpha, uint32_t Color) override;
  void EllipseF(double X1, double Y1, double X2, double Y2) override;
  void DrawF(double X, double Y, double Width, double Height, TQMVBitmap* Bitmap) override;
  using TQMVGDI::DrawF;
  void DrawShape(double X, double Y, double XScale, double YScale, TQMVGraphicShape* Graphic, bool Outline) override;
  void BitBlt(double, double, void*, double, double, double, double) override {}
  void BeginClip(double X1, double Y1, double X2, double Y2) override;
  void EndClip() override;
  void Test() override {}
  void SetOpacity(uint8_t Value) override;

  // The picture of a drawing object being moved, sized or cropped, into the
  // box of Coords from the part its crop fractions leave, mirrored when
  // FlipX; pen 0x7F7F7F, and the pen width 1 afterwards. Bitmaps only (a
  // metafile being dragged draws nothing); a null picture, an empty box
  // or a crop leaving nothing draws nothing.
  void DrawSelectedPicture(TQMVPicture* Picture, bool FlipX, const TQMVGrEditCoords& Coords);
  // The alternative picture path (AltPictDraw): the picture object's box
  // from the origin (X, Y) as DrawF computes it, filled with the cropped
  // picture, mirrored when flipped; neither fill nor border. Null draws nothing.
  void DrawPictAlt(int32_t X, int32_t Y, TQMVGraphicPicture* Graphic);
  // The anti-aliased layer (owned).
  TQMVGDIPlusWin& GDIPlus() { return *FGDIP; }
  // A plain face of Name at Size points in Color (no style, no offset).
  void DoSetFont(const UString& Name, double Size, uint32_t Color);
  // Writes the off-screen bitmap as a PNG file; throws EQMVError when the
  // surface has no bitmap or the file cannot be written.
  void SaveToPNG(const std::string& FileName);
  // The same PNG written to Stream (an output file that appears whole).
  void SaveToPNG(TStream& Stream);
  // The pixel at (X, Y) as 0xAARRGGBB; 0 outside the bitmap.
  uint32_t Pixel(int32_t X, int32_t Y);
  TQMVFontCache& FontCache() { return FFontCache; }
  TQMVFontCacheData* CurrFont();
  double CurrPixSize() const { return FCurrPixSize; }
  cairo_t* Context() const { return FCr; }

 private:
  struct TClip {
    int32_t X1, Y1, X2, Y2;  // right and bottom exclusive
  };

  void ReleaseSurface();
  // The drawing-object painter's primitives (TQMVGDI::DrawF): fills and
  // outlines through the anti-aliased layer, the rectangle's fill and the
  // line through the surface's pixel operations.
  bool DrawsObjects() override { return FCr != nullptr; }
  void BeginObject(const TQMVGrEditCoords& Box, double Angle, bool Turned) override;
  void EndObject(bool Turned) override;
  void AbandonPath() override;
  void DrawObjectFigure(TQMVObjectFigure Figure, double X, double Y, double W, double H, double Corner, bool Filled,
                        uint32_t FillARGB, bool Stroked, const TQMVObjectPen& Pen) override;
  // The picture of Graphic cropped into the pixel box, mirrored when
  // flipped; a placeholder for a picture that cannot be shown.
  void DrawPictureObject(double X, double Y, double W, double H, TQMVGraphicPicture* Graphic) override;
  // A picture that is no bitmap: a WMF or EMF played into the box by the
  // metafile player; a placeholder for one that cannot be read.
  void DrawMetafilePicture(double X, double Y, double W, double H, TQMVPicture* Picture) override;
  void DrawWatermark(double X, double Y, const UString& Text) override;
  bool PixelPath() const;  // pixels may be set directly (own bitmap, no rotation)
  void ApplyMatrix();
  void SetSource(uint32_t Color, double Alpha = 1.0);
  void Segment(int32_t X0, int32_t Y0, int32_t X1, int32_t Y1);  // end pixel left out
  void PutPixel(int32_t X, int32_t Y);
  // The source rectangle (pixels of Bitmap, may reach past its edges) scaled
  // into the destination box under the rotation and clip in force, the
  // bitmap's alpha honoured; what lies past the bitmap's edges stays
  // untouched. Nothing without scan lines or with an empty box.
  void PaintBitmap(TQMVBitmap& Bitmap, double DX, double DY, double DW, double DH, double SX, double SY, double SW,
                   double SH, bool FlipX);
  void StrokeSegmentCairo(double X0, double Y0, double X1, double Y1);
  void DrawGlyphs(TQMVFontCacheData* Font, double PixSize, double X, double Baseline, const UString& Text,
                  uint32_t Color, double BreakExtra, double* ExtraAdded, int32_t* Advance);

  int32_t FDeviceDPI;
  std::unique_ptr<TQMVGDIPlusWin> FGDIP;
  cairo_surface_t* FSurface = nullptr;
  cairo_t* FCr = nullptr;
  cairo_t* FSavedCr = nullptr;
  uint32_t FBrushColor = 0xFFFFFF, FPenColor = 0, FFontColor = 0, FBkColor = 0xFFFFFF;
  int32_t FPenWidth = 1;
  bool FTransparent = true, FDotted = false, FXor = false;
  int32_t FDotPhase = 0;
  int32_t FCurX = 0, FCurY = 0;
  TQMVFontCache FFontCache;
  TQMVFontCacheData* FCurrFont = nullptr;
  double FCurrPixSize = 16;
  // Characters of a symbol-encoded font are recoded before they are measured or drawn.
  TQMVSymbolEncoding FSymbol = asyNone;
  int32_t FSubSuperOffs = 0;
  bool FStrikeOut = false;
  TXGDIHorizTextAlign FHAlign = xhtaDefault;
  TXGDIVertTextAlign FVAlign = xvtaDefault;
  double FBreakExtra = 0;
  bool FMatrixActive = false;
  double FMatrix[6] = {1, 0, 0, 1, 0, 0};  // xx, yx, xy, yy, x0, y0
  // The rotation in force when each object being drawn began.
  struct TSavedMatrix {
    double M[6];
    bool Active;
  };
  std::vector<TSavedMatrix> FObjectMatrices;
  std::vector<TClip> FClips;
  std::vector<TQMVFontCacheData::TPlaced> FPlaced;  // reused by every text call
};

}  // namespace qmv
