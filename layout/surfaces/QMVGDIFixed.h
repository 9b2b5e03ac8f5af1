#pragma once
// A surface with fixed metrics for deterministic layout tests: every code
// point (a surrogate pair counts once) advances CharWidthEm of the em, and
// the font metrics are fixed fractions of the em, whatever the face. It keeps
// the state the setters give (colours, pen, mode, font) and draws nothing
// (but places graphics, as every surface does).

#include <algorithm>

#include "layout/surfaces/QMVGDI.h"

namespace qmv {

// Em fractions of the fixed font.
struct TQMVFixedMetrics {
  double CharWidthEm = 0.5;
  double Ascent = 0.8, Descent = 0.2, LineGap = 0.15;
  double UnderscoreSize = 0.05, UnderscorePosition = -0.1;
  double SubscriptSize = 0.6, SubscriptOffset = 0.15, SuperscriptSize = 0.6, SuperscriptOffset = 0.45;
};

class TQMVGDIFixed : public TQMVGDI {
 public:
  // DeviceDPI is the resolution at zoom 1.0.
  explicit TQMVGDIFixed(int32_t DeviceDPI = 96, TQMVFixedMetrics Metrics = {});

  uint32_t* GetBitmap() override { return nullptr; }
  uint32_t GetBrushColor() override { return FBrushColor; }
  uint32_t GetFontColor() override { return FFontColor; }
  uint32_t GetPenColor() override { return FPenColor; }
  double GetPenWidthF() override { return FPenWidth; }
  bool GetTransparentMode() override { return FTransparent; }
  void SetBrushColor(uint32_t Color) override { FBrushColor = Color; }
  void SetFontColor(uint32_t Color) override { FFontColor = Color; }
  void SetPaintColor(uint32_t Color) override { FPenColor = FBrushColor = Color; }
  void SetPenColor(uint32_t Color) override { FPenColor = Color; }
  void SetPenWidthF(double Width) override { FPenWidth = QMVRound(Width); }
  void SetTransparentMode(bool Value) override { FTransparent = Value; }
  void SetPenDotted(bool Value) override { FDotted = Value; }
  void SetXorMode(bool Value) override { FXor = Value; }
  void DrawGrip(int32_t, int32_t, const TQMVGraphicGrip*) override {}
  void DrawSelectedBitmap(TQMVGraphicPicture*, const TQMVGrEditCoords&) override {}
  bool Ready() override { return FWidth > 0 && FHeight > 0; }
  void SetSize(int32_t Width, int32_t Height) override;
  void BeginMatrix() override {}
  void RotateMatrix(const TQMVGrEditCoords&, double) override {}
  void EndMatrix() override {}
  void TextOutF(double, double, const UString&) override {}
  void TextLabel(const UString&, int32_t, int32_t, TQMVTextLableStyle) override {}
  double TextWidthF(const UString& Text) override;
  double SetTextJustificationF(double BreakExtra, int32_t) override { return FBreakExtra = BreakExtra; }
  void SetFont(const TQMVFontData& Data) override;
  void GetTextMetric() override;
  void SetTextAlign(TXGDIHorizTextAlign HPos, TXGDIVertTextAlign VPos) override {
    FHAlign = HPos;
    FVAlign = VPos;
  }
  double FitFontSize(const UString& Text, int32_t Width) override;
  int32_t PixelsPerInchX() override { return Ppi(); }
  int32_t PixelsPerInchY() override { return Ppi(); }
  void MoveToF(double X, double Y) override { FCurrX = X, FCurrY = Y; }
  void LineToF(double X, double Y) override { FCurrX = X, FCurrY = Y; }
  void LineF(double, double, double X2, double Y2) override { FCurrX = X2, FCurrY = Y2; }
  void RectangleF(double, double, double, double) override {}
  void RectOutlineF(double, double, double, double) override {}
  void CircleF(double, double, double) override {}
  void CircleAlpha(double, double, double, double, uint32_t) override {}
  void EllipseF(double, double, double, double) override {}
  void DrawF(double, double, double, double, TQMVBitmap*) override {}
  using TQMVGDI::DrawF;  // the painter: places the object, draws nothing
  void DrawShape(double, double, double, double, TQMVGraphicShape*, bool) override {}
  void BitBlt(double, double, void*, double, double, double, double) override {}
  void BeginClip(double, double, double, double) override { ++FClipDepth; }
  void EndClip() override {
    if (FClipDepth > 0) --FClipDepth;
  }
  void Test() override {}

  const TQMVFontData& CurrentFont() const { return FFont; }
  double CurrPixSize() const { return FCurrPixSize; }
  int32_t ClipDepth() const { return FClipDepth; }

 private:
  int32_t Ppi() const { return QMVRound(FDeviceDPI * FZoom); }  // not a logged query

 protected:
  int32_t FDeviceDPI;
  TQMVFixedMetrics FMetrics;
  uint32_t FBrushColor = 0xFFFFFF, FFontColor = 0, FPenColor = 0;
  double FPenWidth = 1;
  bool FTransparent = true, FDotted = false, FXor = false;
  TXGDIHorizTextAlign FHAlign = xhtaDefault;
  TXGDIVertTextAlign FVAlign = xvtaDefault;
  TQMVFontData FFont;
  double FCurrPixSize = 16;
  double FBreakExtra = 0;
  int32_t FClipDepth = 0;
};

// Metrics given as fractions of the em, scaled to a font of PixSize pixels
// (the underline at least one pixel thick), as every surface reports them.
inline TQMVTextmetrics QMVScaledTextMetrics(const TQMVTextmetrics& Em, double PixSize) {
  TQMVTextmetrics tm = Em;
  tm.Height = Em.Height * PixSize;
  tm.LineHeight = Em.LineHeight * PixSize;
  tm.Ascent = Em.Ascent * PixSize;
  tm.Descent = Em.Descent * PixSize;
  tm.UnderscorePosition = Em.UnderscorePosition * PixSize;
  tm.SubscriptSize = Em.SubscriptSize * PixSize;
  tm.SubscriptOffset = Em.SubscriptOffset * PixSize;
  tm.SuperscriptSize = Em.SuperscriptSize * PixSize;
  tm.SuperscriptOffset = Em.SuperscriptOffset * PixSize;
  tm.UnderscoreSize = std::max(Em.UnderscoreSize * PixSize, 1.0);
  return tm;
}

// The size search shared by the surfaces: binary search from 4 to 72 points
// for a size whose width (given by MeasureAtPixels of a pixel size) lies
// between Round(0.85 x Width) and Width; 8.0 when none fits.
template <typename Measure>
double QMVFitFontSizeSearch(int32_t PPIY, int32_t Width, Measure MeasureAtPixels) {
  double low = 4.0, high = 72.0;
  const int32_t minimum = QMVRound(0.85 * Width);
  while (low <= high) {
    const double mid = (low + high) / 2;
    const double w = MeasureAtPixels(static_cast<double>(QMVRound(PPIY * mid / 72)));
    if (minimum <= w && w <= Width) return mid;
    if (w > Width)
      high = mid - 0.5;
    else
      low = mid + 0.5;
  }
  return 8.0;
}

// Number of code points (a valid surrogate pair counts once).
size_t QMVCodePointCount(UStringView Text);

// The text metrics of the fixed font at APixSize pixels to the em (shared by
// the fixed surfaces that draw nothing and that draw boxes).
void QMVFixedTextMetric(const TQMVFixedMetrics& AMetrics, double APixSize, bool AItalic, TQMVTextmetrics& ATM);

}  // namespace qmv
