/*
 * Measures text by arithmetic alone: code points times a fraction of the em. The constructor and
 * SetFont turn points into FCurrPixSize, which TextWidthF and GetTextMetric then read, so the font
 * must be set before measuring. FitFontSize tries its own sizes and ignores the current font.
 */
#include "layout/surfaces/QMVGDIFixed.h"

#include <algorithm>

namespace qmv {

size_t QMVCodePointCount(UStringView Text) {
  size_t n = 0;
  for (size_t i = 0; i < Text.size(); ++i, ++n) {
    // The size test comes before the read of the next unit; a lone surrogate counts as one.
    if (Text[i] >= 0xD800 && Text[i] < 0xDC00 && i + 1 < Text.size() && Text[i + 1] >= 0xDC00 && Text[i + 1] < 0xE000)
      ++i;
  }
  return n;
}

TQMVGDIFixed::TQMVGDIFixed(int32_t DeviceDPI, TQMVFixedMetrics Metrics) : FDeviceDPI(DeviceDPI), FMetrics(Metrics) {
  // At 96 DPI and zoom 1.0, 12 points give 16 pixels.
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

void QMVFixedTextMetric(const TQMVFixedMetrics& M, double s, bool AItalic, TQMVTextmetrics& ATM) {
  ATM.Ascent = M.Ascent * s;
  ATM.Descent = M.Descent * s;
  ATM.Height = (M.Ascent + M.Descent) * s;
  ATM.LineHeight = (M.Ascent + M.Descent + M.LineGap) * s;
  ATM.UnderscoreSize = std::max(M.UnderscoreSize * s, 1.0);
  ATM.UnderscorePosition = M.UnderscorePosition * s;
  ATM.SubscriptSize = M.SubscriptSize * s;
  ATM.SubscriptOffset = M.SubscriptOffset * s;
  ATM.SuperscriptSize = M.SuperscriptSize * s;
  ATM.SuperscriptOffset = M.SuperscriptOffset * s;
  ATM.BreakChar = u' ';
  ATM.ItalicCursorAngle = AItalic ? 0.2 : 0.0;
  ATM.Valid = false;
}

void TQMVGDIFixed::GetTextMetric() { QMVFixedTextMetric(FMetrics, FCurrPixSize, FFont.GetItalic(), FTM); }

double TQMVGDIFixed::FitFontSize(const UString& Text, int32_t Width) {
  const double n = static_cast<double>(QMVCodePointCount(Text));
  // Ten code points in 100 pixels at 96 DPI end at 14.28125 points: 19 pixels, width 95.
  return QMVFitFontSizeSearch(Ppi(), Width, [&](double px) { return n * FMetrics.CharWidthEm * px; });
}

}  // namespace qmv
