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
