// Text on the PDF drawing surface: measured by the raster surface's font
// cache (so both surfaces lay a document out alike), written with the PDF
// font of the same family and style.
#include <algorithm>
#include <cmath>

#include "layout/surfaces/QMVGDIFixed.h"
#include "pdf/canvas/PdfCanvas.h"
#include "pdf/objects/PdfDocument.h"
#include "pdf/canvas/PdfPage.h"
#include "pdf/QMVGDIPDF.h"

namespace qmv {

TQMVFontCacheData* TQMVGDIPDF::CurrFont() {
  if (!FCurrFont) FCurrFont = FFontCache.UpdateFont(u"Arial", false, false);
  return FCurrFont;
}

void TQMVGDIPDF::SetFont(const TQMVFontData& Data) {
  // A document switches between a few faces run by run: each is looked up
  // once (the cache lowercases and hashes the name, the symbol test trims and
  // lowercases it) and then found here by its exact name and style.
  const UString& name = Data.GetName();
  const bool bold = Data.GetBold(), italic = Data.GetItalic();
  const TFace* face = nullptr;
  for (const TFace& f : FFaces)
    if (f.Bold == bold && f.Italic == italic && f.Name == name) {
      face = &f;
      break;
    }
  if (!face) {
    if (FFaces.size() >= 64) FFaces.clear();  // a document of many faces: start over
    FFaces.push_back({name, ToUtf8(name), bold, italic, QMVSymbolEncodingOf(name), FFontCache.UpdateFont(name, bold, italic)});
    face = &FFaces.back();
  }
  FFace = static_cast<size_t>(face - FFaces.data());
  FFontName = face->Name;
  FFontNameUtf8 = face->Utf8;
  FSymbol = face->Symbol;
  FBold = bold;
  FItalic = italic;
  FCurrFont = face->Font;
  FStrikeOut = Data.GetStrikeOut();
  FFontSize = std::clamp(Data.GetSize(), 0.0, 512.0);
  FSubSuperOffs = Data.GetSubsSuperOffs() == 0 ? 0 : std::nearbyint(Data.GetSubsSuperOffs());
  FFontColor = Data.GetColor() & 0xFFFFFF;
  FFont = nullptr;  // chosen when text is written, on the page in force then
}

void TQMVGDIPDF::GetTextMetric() {
  FTM = QMVScaledTextMetrics(CurrFont()->GetTM(), FFontSize);
}

double TQMVGDIPDF::TextWidthF(const UString& Text) {
  if (Text.empty()) return 0;
  if (FSymbol != asyNone) return CurrFont()->TextWidth(FFontSize, QMVSymbolTextToUnicode(FSymbol, Text));
  return CurrFont()->TextWidth(FFontSize, Text);
}

double TQMVGDIPDF::SetTextJustificationF(double BreakExtra, int32_t) {
  // A negative extra (a row wider than its space) is written as none.
  FBreakExtra = std::isfinite(BreakExtra) && BreakExtra > 0 ? BreakExtra : 0;
  return FBreakExtra;
}

void TQMVGDIPDF::SetTextAlign(TXGDIHorizTextAlign HPos, TXGDIVertTextAlign VPos) {
  FHAlign = HPos;
  FVAlign = VPos;
}

double TQMVGDIPDF::FitFontSize(const UString& Text, int32_t Width) {
  TQMVFontCacheData* font = CurrFont();
  const UString text = QMVSymbolTextToUnicode(FSymbol, Text);
  return QMVFitFontSizeSearch(72, Width, [&](double px) { return font->TextWidth(px, text); });
}

void TQMVGDIPDF::TextOutF(double X, double Y, const UString& AText) {
  if (AText.empty()) return;
  const UString mapped = FSymbol != asyNone ? QMVSymbolTextToUnicode(FSymbol, AText) : UString();
  const UString& Text = FSymbol != asyNone ? mapped : AText;
  TQMVFontCacheData* font = CurrFont();
  const double s = FFontSize;
  // X already holds the justification extra of the runs before this one
  // (the row printer adds it), as on the raster surface.
  double x = X;
  double y = Y + FSubSuperOffs;
  // The advance places centred and right-aligned text and sizes the
  // background and the strike-out; left-aligned plain text needs none.
  double adv = 0;
  if (FHAlign == xhtaCenter || FHAlign == xhtaRight || !FTransparent || FStrikeOut) {
    std::vector<TQMVFontCacheData::TPlaced>& placed = FPlaced;  // reused: one text out per run
    double extra = 0;
    adv = font->Layout(s, FBreakExtra, Text, placed, extra);
  }
  if (FHAlign == xhtaCenter) x -= adv / 2;
  if (FHAlign == xhtaRight) x -= adv;
  const double asc = font->WinAscent() * s, desc = font->WinDescent() * s;
  if (FVAlign == xvtaDefault || FVAlign == xvtaNone || FVAlign == xvtaTop) y += asc;
  if (FVAlign == xvtaBottom) y -= desc;
  if (!FCanvas->HasPage()) return;
  if (!FTransparent) FillRect(x, y - asc, adv, asc + desc, FBrushColor);
  EnsureFill(FFontColor);
  // Word spacing widens the blanks of WinAnsi runs; glyph runs get the
  // same extra through positioning (Unicode text output).
  FCanvas->SetWordSpace(static_cast<float>(FBreakExtra));
  // Each face's PDF font is looked up once; later runs only select it.
  TFace* face = FFace < FFaces.size() ? &FFaces[FFace] : nullptr;
  if (face && face->PdfKnown && face->Pdf) {
    FFont = face->Pdf;
    FCanvas->SetPDFFont(FFont, static_cast<float>(s));
  } else {
    FFont = FCanvas->SetFont(FFontNameUtf8, static_cast<float>(s), (FBold ? 1 : 0) | (FItalic ? 2 : 0));
    if (face) face->Pdf = FFont, face->PdfKnown = true;
  }
  FCanvas->TextOutW(static_cast<float>(x), static_cast<float>(MapY(y)), Text);
  if (FStrikeOut) {
    const double top = y - std::nearbyint(font->StrikeoutPosition() * s);
    FillRect(x, top, adv, std::max(1.0, std::nearbyint(font->StrikeoutSize() * s)), FFontColor);
  }
}

}  // namespace qmv
