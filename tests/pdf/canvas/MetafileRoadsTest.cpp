// One metafile player for both roads: every EMF and WMF fixture drawn by
// the raster road (cairo) and by the PDF road (painted back by poppler)
// gives the same picture, compared block by block as tests/tools/png_diff.py
// compares pages (4 x 4 pixel blocks, so anti-aliasing counts little), but
// per colour channel: a grey-level mean misses red and blue swapped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/linux/QMVPlatformLinux.h"
#include "layout/surfaces/QMVEmfCairo.h"
#include "layout/surfaces/QMVGDIWin.h"
#include "pdf/canvas/PdfMetafile.h"
#include "platform/images/QMVImageCodecs.h"
#include "platform/io/QMVStream.h"
#include "platform/metafiles/QMVWmf.h"
#include "tests/pdf/PdfPeer.h"
#include "tests/support/TestSupport.h"

using namespace qmv;
using pdftest::Sh;

namespace {

// Mean over 4 x 4 blocks of the largest channel difference of the block
// averages, 0..255.
double BlockDifference(const TQMVPixels& A, const TQMVPixels& B) {
  constexpr int n = 4;
  double sum = 0;
  int blocks = 0;
  for (int by = 0; by + n <= A.Height; by += n)
    for (int bx = 0; bx + n <= A.Width; bx += n) {
      double d = 0;
      for (int k = 0; k < 3; ++k) {
        double a = 0, b = 0;
        for (int y = by; y < by + n; ++y)
          for (int x = bx; x < bx + n; ++x) {
            const size_t at = (size_t(y) * size_t(A.Width) + size_t(x)) * 4 + size_t(k);
            a += A.Data[at], b += B.Data[at];
          }
        d = std::max(d, std::fabs(a - b) / (n * n));
      }
      sum += d, ++blocks;
    }
  return blocks ? sum / blocks : 255;
}

// A metafile of one text record in a font of Face (40 pixels to the em).
std::string TextEmf(const std::u16string& Face, const std::u16string& Text) {
  std::string b(108, '\0');
  auto put = [&](size_t at, uint32_t v) {
    if (b.size() < at + 4) b.resize(at + 4, '\0');
    for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i));
  };
  put(0, 1), put(4, 108), put(16, 99), put(20, 99), put(32, 2000), put(36, 2000);
  b.replace(40, 4, " EMF");
  put(44, 0x10000), put(56, 4), put(72, 100), put(76, 100), put(80, 26), put(84, 26);  // 4 handles
  auto record = [&](uint32_t Type, size_t Size) {
    const size_t at = b.size();
    b.append(Size, '\0');
    put(at, Type), put(at + 4, uint32_t(Size));
    return at;
  };
  size_t at = record(82, 12 + 92);  // EMR_EXTCREATEFONTINDIRECTW: handle 1, a LOGFONTW
  put(at + 8, 1), put(at + 12, uint32_t(-40)), put(at + 28, 400);
  for (size_t i = 0; i < Face.size(); ++i) b[at + 40 + 2 * i] = char(Face[i]), b[at + 41 + 2 * i] = char(Face[i] >> 8);
  at = record(37, 12);  // EMR_SELECTOBJECT
  put(at + 8, 1);
  const size_t chars = (Text.size() * 2 + 3) / 4 * 4;
  at = record(84, 76 + chars);  // EMR_EXTTEXTOUTW at (10, 10), no advances
  put(at + 24, 1), put(at + 36, 10), put(at + 40, 10), put(at + 44, uint32_t(Text.size())), put(at + 48, 76);
  for (size_t i = 0; i < Text.size(); ++i) b[at + 76 + 2 * i] = char(Text[i]), b[at + 77 + 2 * i] = char(Text[i] >> 8);
  at = record(14, 20);
  return b;
}

}  // namespace

TEST(MetafileRoads, RasterAndPdfDrawEveryFixtureAlike) {
  PDF_REQUIRE_TOOL("pdftoppm");
  PDF_REQUIRE_TOOL("python3");
  QMVInstallLinuxPlatform();
  const struct {
    const char* File;
    bool Wmf;
    double Limit;
  } cases[] = {// Limits about twice what each measures. The embedded-document icon is
               // mostly small digits, placed by each road's own font metrics (the
               // raster road's face comes from fontconfig, its ascent is GDI's).
               {"emf/lo-drawing.emf", false, 3},
               {"emf/poi-attachment-icon.emf", false, 3},
               {"emf/poi-embedded-document.emf", false, 8},
               {"wmf/shapes.wmf", true, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    const std::string bytes = ReadFileBytes(wltest::FixturePath(c.File));
    const std::string emf = c.Wmf ? QMVWmfToEmf(bytes) : bytes;
    // The picture's own shape, 400 points on its longer side, at the top
    // left of the page; at 72 dots per inch a point is a pixel.
    const TPdfBox natural = PdfMetaFileBox(emf);
    const double scale = 400.0 / std::max(natural.Width, natural.Height);
    const int w = int(std::lround(natural.Width * scale)), h = int(std::lround(natural.Height * scale));
    TPdfDocument doc;
    doc.AddPage();
    const float top = float(doc.DefaultPageHeight());
    PdfRenderMetaFile(*doc.Canvas(), emf, PdfBox(0, top, float(w), float(h)));
    const std::string base = pdftest::TempPath(std::string("roads-") + (c.Wmf ? "wmf-" : "emf-") +
                                               std::to_string(&c - cases));
    doc.SaveToFile(base + ".pdf");
    const std::string size = " -x 0 -y 0 -W " + std::to_string(w) + " -H " + std::to_string(h) + " ";
    ASSERT_EQ(Sh("pdftoppm -r 72 -png -singlefile" + size + base + ".pdf " + base + "-pdf").rc, 0);
    TQMVGDIWin g;
    g.SetSize(w, h);
    g.SetPaintColor(0xFFFFFF);
    g.RectangleF(0, 0, w - 1, h - 1);
    QMVDrawMetafileCairo(g.Context(), g.FontCache(), bytes, c.Wmf, 0, 0, w, h);
    g.SaveToPNG(base + "-raster.png");
    const TQMVPixels raster = DecodePNG(ReadFileBytes(base + "-raster.png"));
    const TQMVPixels pdf = DecodePNG(ReadFileBytes(base + "-pdf.png"));
    ASSERT_EQ(raster.Width, pdf.Width);
    ASSERT_EQ(raster.Height, pdf.Height);
    const double d = BlockDifference(raster, pdf);
    std::printf("%s: %.2f\n", c.File, d);
    EXPECT_LT(d, c.Limit);
  }
  QMVUninstallLinuxPlatform();
}

// Text in a symbol font is drawn as the Unicode character its code stands
// for, as the raster surface draws such text itself: "a" and U+F061 in
// Symbol are an alpha, whatever face stands in for Symbol.
TEST(MetafileRoads, RasterDrawsSymbolFontTextAsItsUnicode) {
  QMVInstallLinuxPlatform();
  auto draw = [](const std::u16string& Face, const std::u16string& Text) {
    return DecodePNG(QMVMetafileToPNG(TextEmf(Face, Text), false, 77, 77)).Data;
  };
  const auto alpha = draw(u"Symbol", u"\u03B1");
  EXPECT_GT(std::count_if(alpha.begin(), alpha.end(), [](uint8_t v) { return v > 0; }), 100);
  EXPECT_EQ(draw(u"Symbol", u"a"), alpha);
  EXPECT_EQ(draw(u"Symbol", u"\uF061"), alpha);
  EXPECT_NE(draw(u"Symbol", u"b"), alpha);
  QMVUninstallLinuxPlatform();
}
