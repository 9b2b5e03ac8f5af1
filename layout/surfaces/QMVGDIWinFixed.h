#pragma once
// The raster surface with the fixed metrics of TQMVGDIFixed: text is measured
// as the fixed font measures it and drawn as one box a character, so its
// pictures are the same on every machine whatever fonts are installed (the
// goldens of the engine's pictures are made with it). Everything else is
// drawn as the raster surface draws it.

#include "layout/surfaces/QMVGDIFixed.h"
#include "layout/surfaces/QMVGDIWin.h"

namespace qmv {

class TQMVGDIWinFixed : public TQMVGDIWin {
 public:
  explicit TQMVGDIWinFixed(int32_t DeviceDPI = 96, TQMVFixedMetrics Metrics = {});

  void TextOutF(double X, double Y, const UString& Text) override;
  void TextLabel(const UString&, int32_t, int32_t, TQMVTextLableStyle) override {}
  double TextWidthF(const UString& Text) override;
  double SetTextJustificationF(double BreakExtra, int32_t) override { return FBreakExtra = BreakExtra; }
  void SetFont(const TQMVFontData& Data) override;
  void GetTextMetric() override;
  void SetTextAlign(TXGDIHorizTextAlign HPos, TXGDIVertTextAlign VPos) override;
  double FitFontSize(const UString& Text, int32_t Width) override;

 private:
  TQMVFixedMetrics FMetrics;
  double FPixSize = 16;
  bool FItalic = false;
  double FBreakExtra = 0;
  TXGDIHorizTextAlign FHAlign = xhtaDefault;
  TXGDIVertTextAlign FVAlign = xvtaDefault;
};

}  // namespace qmv
