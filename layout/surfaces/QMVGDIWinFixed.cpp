#include "layout/surfaces/QMVGDIWinFixed.h"

#include "foundation/QMVTextUtils.h"

namespace qmv {

TQMVGDIWinFixed::TQMVGDIWinFixed(int32_t DeviceDPI, TQMVFixedMetrics Metrics)
    : TQMVGDIWin(DeviceDPI), FMetrics(Metrics) {}

void TQMVGDIWinFixed::SetFont(const TQMVFontData& Data) {
  // No face is looked up: only the size, slant and colour count here.
  FPixSize = PixelsPerInchY() * Data.GetSize() / 72.0;
  FItalic = Data.GetItalic();
  SetFontColor(Data.GetColor());
}

void TQMVGDIWinFixed::GetTextMetric() { QMVFixedTextMetric(FMetrics, FPixSize, FItalic, FTM); }

double TQMVGDIWinFixed::TextWidthF(const UString& Text) {
  return static_cast<double>(QMVCodePointCount(Text)) * FMetrics.CharWidthEm * FPixSize;
}

double TQMVGDIWinFixed::FitFontSize(const UString& Text, int32_t Width) {
  const double n = static_cast<double>(QMVCodePointCount(Text));
  return QMVFitFontSizeSearch(PixelsPerInchY(), Width, [&](double px) { return n * FMetrics.CharWidthEm * px; });
}

void TQMVGDIWinFixed::SetTextAlign(TXGDIHorizTextAlign HPos, TXGDIVertTextAlign VPos) {
  FHAlign = HPos;
  FVAlign = VPos;
  TQMVGDIWin::SetTextAlign(HPos, VPos);
}

void TQMVGDIWinFixed::TextOutF(double X, double Y, const UString& Text) {
  if (Text.empty() || !Ready()) return;
  const double s = FPixSize, w = FMetrics.CharWidthEm * s;
  double adv = TextWidthF(Text);
  for (char16_t c : Text)
    if (c == u' ') adv += FBreakExtra;
  double x = X, y = Y;
  if (FHAlign == xhtaCenter) x -= adv / 2;
  if (FHAlign == xhtaRight) x -= adv;
  if (FVAlign == xvtaDefault || FVAlign == xvtaNone || FVAlign == xvtaTop) y += FMetrics.Ascent * s;
  if (FVAlign == xvtaBottom) y -= FMetrics.Descent * s;
  // A box of the character cell's middle from the baseline up to most of
  // the ascent, in the font colour; white space stays empty.
  const uint32_t brush = GetBrushColor();
  SetBrushColor(GetFontColor());
  for (size_t i = 0; i < Text.size(); ++i) {
    const char16_t c = Text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < Text.size()) ++i;  // one code point, one cell
    if (!CharIsWhitespace(c)) RectangleF(QMVRound(x + 0.1 * w), QMVRound(y - 0.7 * s), QMVRound(x + 0.9 * w), QMVRound(y));
    x += w + (c == u' ' ? FBreakExtra : 0);
  }
  SetBrushColor(brush);
}

}  // namespace qmv
