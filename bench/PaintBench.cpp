/*
 * Measures how long the document painter takes to draw one page that is already laid out. The
 * document is filled and paginated first, the surface is then sized to the page, and the painter
 * gets the document, its pages and the visible area before printing starts. Only PaintDoc and
 * fetching the bitmap are inside the timed loop.
 */
#include <benchmark/benchmark.h>

#include "document/editor/QMVLogEditor.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "foundation/props/QMVSectionProps.h"
#include "layout/paint/QMVDocPaint.h"
#include "layout/surfaces/QMVGDIWin.h"
#include "layout/flow/QMVPaginate.h"

namespace {

// One full A4 page of plain text (about 50 rows) painted by the document
// painter onto the raster surface in printing mode, at the resolution given.
void BM_PaintFullPage(benchmark::State& state) {
  qmv::QMVInstallLinuxPlatform();
  {
    const int32_t dpi = static_cast<int32_t>(state.range(0));
    qmv::TQMVLogDocEditor doc{qmv::aldtMain, nullptr, nullptr};
    // More paragraphs than one page holds, so that the first page is full.
    for (int i = 0; i < 120; ++i)
      doc.AppendPara(u"The quick brown fox jumps over the lazy dog; \u00e9t\u00e9 \u20ac 42, layout and painting.");
    qmv::TQMVGDIWin g(dpi);
    qmv::TQMVPaginatorDoc pag{&doc, &g, nullptr};
    pag.Paginate(&doc, doc.SEP()->GetClientWidth(), false);
    // Adding 0.5 before the cast rounds to the nearest pixel: 793.7 becomes 794, not 793.
    g.SetSize(static_cast<int32_t>(g.PtToPixXF(doc.SEP()->GetPageWidth()) + 0.5),
              static_cast<int32_t>(g.PtToPixYF(doc.SEP()->GetPageHeight()) + 0.5));
    qmv::TQMVPaintDoc paint(&g);
    paint.SetDocument(&doc);
    paint.SetPagesOf([&pag](qmv::TQMVLogDocEditor* D) { return &pag.Pages(D); });
    qmv::TQMVArea view(0, 0, g.Width() - 1, g.Height() - 1);
    paint.SetScrArea(&view);
    paint.SetFirstPage(0);
    paint.SetLastPage(1);
    g.BeginPrint(g.Context());
    paint.CalcPagesScroll();
    for (auto _ : state) {
      paint.PaintDoc(false);
      benchmark::DoNotOptimize(g.GetBitmap());
    }
    g.EndPrint();
    state.counters["rows"] = pag.Pages(&doc).Items(0)->Rows().Count();
  }
  qmv::QMVUninstallLinuxPlatform();
}
BENCHMARK(BM_PaintFullPage)->Arg(96)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
