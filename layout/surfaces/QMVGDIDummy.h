/*
 * Stands in where code needs a surface but has nothing to draw on. No state is kept: a value given
 * to a setter does not come back from its getter, and matrix and clip calls are not counted, so
 * calls may come in any order.
 */
#pragma once
// An empty surface: every abstract operation does nothing and every query
// answers 0, false or nullptr (so its resolution is 0: not for layout).

#include "layout/surfaces/QMVGDI.h"

namespace qmv {

class TQMVGDIDummy : public TQMVGDI {
 public:
  // There are no pixels behind this surface, so a caller must check for null before writing.
  uint32_t* GetBitmap() override { return nullptr; }
  uint32_t GetBrushColor() override { return 0; }
  uint32_t GetFontColor() override { return 0; }
  uint32_t GetPenColor() override { return 0; }
  double GetPenWidthF() override { return 0; }
  bool GetTransparentMode() override { return false; }
  void SetBrushColor(uint32_t) override {}
  void SetFontColor(uint32_t) override {}
  void SetPaintColor(uint32_t) override {}
  void SetPenColor(uint32_t) override {}
  void SetPenWidthF(double) override {}
  void SetTransparentMode(bool) override {}
  void SetPenDotted(bool) override {}
  void SetXorMode(bool) override {}
  void DrawGrip(int32_t, int32_t, const TQMVGraphicGrip*) override {}
  void DrawSelectedBitmap(TQMVGraphicPicture*, const TQMVGrEditCoords&) override {}
  void SetSize(int32_t, int32_t) override {}
  void BeginMatrix() override {}
  void RotateMatrix(const TQMVGrEditCoords&, double) override {}
  void EndMatrix() override {}
  void TextOutF(double, double, const UString&) override {}
  void TextLabel(const UString&, int32_t, int32_t, TQMVTextLableStyle) override {}
  double TextWidthF(const UString&) override { return 0; }
  double SetTextJustificationF(double, int32_t) override { return 0; }
  void SetFont(const TQMVFontData&) override {}
  // FTM keeps whatever it held, so heights read from it afterwards do not follow the font last
  // set.
  void GetTextMetric() override {}
  void SetTextAlign(TXGDIHorizTextAlign, TXGDIVertTextAlign) override {}
  // If TQMVGDI::DrawBarcode fits a size here it stores this 0, and a size of 0 makes it fit again
  // next time.
  double FitFontSize(const UString&, int32_t) override { return 0; }
  int32_t PixelsPerInchX() override { return 0; }
  int32_t PixelsPerInchY() override { return 0; }
  void MoveToF(double, double) override {}
  void LineToF(double, double) override {}
  void LineF(double, double, double, double) override {}
  void RectangleF(double, double, double, double) override {}
  void RectOutlineF(double, double, double, double) override {}
  void CircleF(double, double, double) override {}
  void CircleAlpha(double, double, double, double, uint32_t) override {}
  void EllipseF(double, double, double, double) override {}
  void DrawF(double, double, double, double, TQMVBitmap*) override {}
  // Replaces the shared object painter, so PlaceGraphic is not reached from here and the object
  // keeps the pixel position it had.
  void DrawF(double, double, TQMVGraphicObj*) override {}
  void DrawShape(double, double, double, double, TQMVGraphicShape*, bool) override {}
  void BitBlt(double, double, void*, double, double, double, double) override {}
  void BeginClip(double, double, double, double) override {}
  void EndClip() override {}
  void Test() override {}
};

}  // namespace qmv
