// Font embedding: a document of 100 pages in Carlito (about 2,800 glyphs)
// saved with the font subset to the glyphs used, and with the whole font,
// in the same run. Counters: the file size of each and the whole font's
// size, so the ratio is the figure.
#include <benchmark/benchmark.h>

#include "pdf/canvas/PdfCanvas.h"
#include "pdf/objects/PdfDocument.h"
#include "pdf/fonts/PdfFont.h"
#include "pdf/canvas/PdfPage.h"
#include "pdf/objects/PdfWrite.h"
#include "platform/text/QMVCodePage1252.h"
#include "platform/io/QMVStream.h"

namespace {

using namespace qmv;

const std::u16string kLines[] = {
    u"The quick brown fox jumps over the lazy dog; \u00E9t\u00E9 \u00E0 la plage, na\u00EFve caf\u00E9.",
    u"\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC \u03BA\u03B5\u03AF\u03BC\u03B5\u03BD\u03BF \u2013 "
    u"\u0420\u0443\u0441\u0441\u043A\u0438\u0439 \u0442\u0435\u043A\u0441\u0442 \u2116 42",
    u"Invoice 2024-03-05: 1,234.56 \u20AC \u00B1 0.5% \u2192 total \u2264 limit \u2022 \u2122",
};

// 100 pages of 45 lines; returns the saved file's size.
size_t Build(bool Whole) {
  TPdfDocument doc;
  doc.fEmbeddedTTF = true;
  doc.fEmbeddedWholeTTF = Whole;
  const int index = doc.GetTrueTypeFontIndex("Carlito");
  TQMVLogFont lf;
  lf.Height = -1000;
  lf.FaceName = u"Carlito";
  TPdfFontTrueType* f = nullptr;
  for (int p = 0; p < 100; ++p) {
    doc.AddPage();
    if (!f) f = new TPdfFontTrueType(&doc, index, TPdfFontStyles(0), lf);
    TPdfFontTrueType* u = f->CreateAssociatedUnicodeFont();
    auto* fonts = doc.Canvas()->Page()->PdfDictionaryByName("Resources")->PdfDictionaryByName("Font");
    fonts->AddItem(f->ShortCut(), f->Data());
    fonts->AddItem(u->ShortCut(), u->Data());
    TPdfWrite& w = doc.Canvas()->Contents()->Writer();
    for (int l = 0; l < 45; ++l) {
      const std::u16string& text = kLines[size_t(l + p) % 3];
      w.Add("BT\n/").Add(u->ShortCut()).Add(" 11 Tf\n72 ").Add(800 - l * 16).Add(" Td\n<");
      for (char16_t c : text) {
        const std::string b = ToCp1252(std::u16string_view(&c, 1));
        if (b != "?") f->AddUsedWinAnsiChar(uint8_t(b[0]));
        char hex[8];
        std::snprintf(hex, sizeof hex, "%04X", f->UsedWide()[size_t(f->FindOrAddUsedWideChar(c))].Glyph);
        w.Add(hex);
      }
      w.Add("> Tj\nET\n");
    }
  }
  TMemoryStream m;
  doc.SaveToStream(m);
  return m.Bytes().size();
}

void BM_PdfFontSubset100Pages(benchmark::State& state) {
  size_t size = 0;
  for (auto _ : state) size = Build(false);
  state.counters["pdf_bytes"] = double(size);
}
BENCHMARK(BM_PdfFontSubset100Pages)->Unit(benchmark::kMillisecond);

void BM_PdfFontWhole100Pages(benchmark::State& state) {
  size_t size = 0;
  for (auto _ : state) size = Build(true);
  state.counters["pdf_bytes"] = double(size);
}
BENCHMARK(BM_PdfFontWhole100Pages)->Unit(benchmark::kMillisecond);

}  // namespace
