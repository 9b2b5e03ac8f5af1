#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "document/commands/QMVCommands.h"
#include "document/editor/QMVLogEditor.h"
#include "foundation/QMVAreas.h"
#include "foundation/QMVSysOptions.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "foundation/props/QMVSectionProps.h"
#include "layout/flow/QMVPaginate.h"
#include "layout/paint/QMVDocPaint.h"
#include "layout/surfaces/QMVGDIWin.h"
#include "vcl/editor/QMVEditor.h"

namespace {

using Clock = std::chrono::steady_clock;

// A mouse move over a 300-page document through the engine (the
// responder's hit test and the cursor it names) beside the paint of one of
// its pages on the raster surface, in the same run: "move_per_paint" is the
// share of a page paint that one move costs.
void BM_MouseMoveBesidePagePaint(benchmark::State& state) {
  qmv::QMVInstallLinuxPlatform();
  {
    auto doc = std::make_unique<qmv::TQMVLogDocEditor>(qmv::aldtMain, nullptr, nullptr);
    for (int i = 0; i < 300 * 33; ++i)  // 33 one-row paragraphs fill a page
      doc->AppendPara(u"The quick brown fox jumps over the lazy dog; \u00e9t\u00e9 \u20ac 42, layout and painting.");
    qmv::TQMVGDIWin g(96);
    g.SetSize(static_cast<int32_t>(g.PtToPixXF(doc->SEP()->GetPageWidth()) + 0.5),
              static_cast<int32_t>(g.PtToPixYF(doc->SEP()->GetPageHeight()) + 0.5));
    qmv::TQMVErrorManager errors;
    qmv::TQMVSysOptions options;
    qmv::TQMVArea area(0, 0, g.Width() - 1, g.Height() - 1);
    qmv::TQMVEditor e(&errors, &g, &options, &area, doc.get());
    qmv::TQMVPhyPages& pages = e.Paginator().Pages(doc.get());
    pages.Clear();
    e.Paginator().Paginate(doc.get(), doc->SEP()->GetClientWidth() + 1.0, true);
    const int count = pages.Count();
    const qmv::TQMVPhyPage& last = *pages.Items(count - 1);
    const double top = pages.Items(0)->AbsY1, height = last.AbsY2 - top;

    // The page paint, as the painter shows one page of the document.
    qmv::TQMVPaintDoc paint(&g);
    paint.SetDocument(doc.get());
    paint.SetPagesOf([&e](qmv::TQMVLogDocEditor* D) { return &e.Paginator().Pages(D); });
    paint.SetScrArea(&area);
    paint.SetFirstPage(count / 2);
    paint.SetLastPage(count / 2 + 1);
    g.BeginPrint(g.Context());
    paint.CalcPagesScroll();
    constexpr int kPaints = 20;
    const auto p0 = Clock::now();
    for (int i = 0; i < kPaints; ++i) {
      paint.PaintDoc(false);
      benchmark::DoNotOptimize(g.GetBitmap());
    }
    const double paintNs = std::chrono::duration<double, std::nano>(Clock::now() - p0).count() / kPaints;
    g.EndPrint();

    // Moves that walk the whole document, page after page.
    int64_t moves = 0;
    int32_t cursor = 0;
    const auto m0 = Clock::now();
    for (auto _ : state) {
      const double y = top + static_cast<double>((moves * 7919) % 100000) / 100000.0 * height;
      const int32_t x = 100 + static_cast<int32_t>(moves % 400);
      e.MouseCommand(qmv::qmcMouseMove, x, static_cast<int32_t>(y), 0);
      cursor += e.MouseCursor();
      ++moves;
    }
    const double moveNs = std::chrono::duration<double, std::nano>(Clock::now() - m0).count() / static_cast<double>(moves);
    benchmark::DoNotOptimize(cursor);
    state.counters["pages"] = count;
    state.counters["paint_us"] = paintNs / 1000.0;
    state.counters["move_us"] = moveNs / 1000.0;
    state.counters["move_per_paint"] = moveNs / paintNs;
  }
  qmv::QMVUninstallLinuxPlatform();
}
BENCHMARK(BM_MouseMoveBesidePagePaint)->Unit(benchmark::kMicrosecond);

}  // namespace
