#include "layout/surfaces/QMVGDIFixed.h"

#include <algorithm>

namespace qmv {

size_t QMVCodePointCount(UStringView Text) {
  size_t n = 0;
  for (size_t i = 0; i < Text.size(); ++i, ++n) {
    if (Text[i] >= 0xD800 && Text[i] < 0xDC00 && i + 1 < Text.size() && Text[i + 1] >= 0xDC00 && Text[i + 1] < 0xE000)
      ++i;
  }
  return n;
}

TQMVGDIFixed::TQMVGDIFixed(int32_t DeviceDPI, TQMVFixedMetrics Metrics) : FDeviceDPI(DeviceDPI), FMetrics(Metrics) {
  FCurrPixSize = Ppi() * FFont.GetSize() / 72.0;
}

void TQMVGDIFixed::SetSize(int32_t Width, int32_t Height) {
  if (FPrinting) return;
  FWidth = Width;
  FHeight = Height;
}

void TQMVGDIFixed::SetFont(const TQMVFontData& Data) {
  FFont.Assign(Data);
  FFontColor = Data.GetColor();
  FCurrPixSize = Ppi() * Data.GetSize() / 72.0;
}

double TQMVGDIFixed::TextWidthF(const UString& Text) {
  return static_cast<double>(QMVCodePointCount(Text)) * FMetrics.CharWidthEm * FCurrPixSize;
}

void TQMVGDIFixed::GetTextMetric() {
  const double s = FCurrPixSize;
  FTM.Ascent = FMetrics.Ascent * s;
  FTM.Descent = FMetrics.Descent * s;
  FTM.Height = (FMetrics.Ascent + FMetrics.Descent) * s;
  FTM.LineHeight = (FMetrics.Ascent + FMetrics.Descent + FMetrics.LineGap) * s;
  FTM.UnderscoreSize = std::max(FMetrics.UnderscoreSize * s, 1.0);
  FTM.UnderscorePosition = FMetrics.UnderscorePosition * s;
  FTM.SubscriptSize = FMetrics.SubscriptSize * s;
  FTM.SubscriptOffset = FMetrics.SubscriptOffset * s;
  FTM.SuperscriptSize = FMetrics.SuperscriptSize * s;
  FTM.SuperscriptOffset = FMetrics.SuperscriptOffset * s;
  FTM.BreakChar = u' ';
  FTM.ItalicCursorAngle = FFont.GetItalic() ? 0.2 : 0.0;
  FTM.Valid = false;
}

double TQMVGDIFixed::FitFontSize(const UString& Text, int32_t Width) {
  const double n = static_cast<double>(QMVCodePointCount(Text));
  return QMVFitFontSizeSearch(Ppi(), Width, [&](double px) { return n * FMetrics.CharWidthEm * px; });
}

}  // namespace qmv
