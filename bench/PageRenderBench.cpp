#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>

#include "bench/BenchClock.h"
#include "layout/surfaces/QMVGDIWin.h"
#include "platform/images/QMVImageCodecs.h"
#include "platform/io/QMVStream.h"

namespace {

// One A4 page of body text (11 pt, 50 rows, justified) onto a 96-dpi bitmap:
// background, fonts, widths and glyphs, as the page renderer draws a page.
void PaintA4TextPage(qmv::TQMVGDIWin& g) {
  qmv::TQMVFontData body, head;
  body.SetName(u"Times New Roman");
  body.SetSize(11);
  head.SetName(u"Arial");
  head.SetSize(11);
  head.SetBold(true);
  const qmv::UString words[] = {u"The quick brown fox ", u"jumps over the lazy dog; ", u"\u00e9t\u00e9 \u20ac 42, ",
                                u"layout and painting "};
  {
    g.SetPaintColor(0xFFFFFF);
    g.RectangleF(0, 0, 793, 1122);
    g.SetTextAlign(qmv::xhtaLeft, qmv::xvtaBaseline);
    double y = 96;
    for (int row = 0; row < 50; ++row, y += 19) {
      g.BeginRow();
      g.SetTextJustificationF(row % 7 == 6 ? 0 : 1.5, 0);
      double x = 96;
      for (int i = 0; i < 5; ++i) {
        g.SetFont(i == 0 && row % 10 == 0 ? head : body);
        const qmv::UString& w = words[(row + i) % 4];
        g.TextOutF(x, y, w);
        x += g.TextWidthF(w);
      }
      g.SetTextJustificationF(0, 0);
    }
  }
}

// The peer: the same page straight through cairo's own text calls (the same
// words at the same places, fonts found by fontconfig as ours are, each
// word's advance from cairo), which is what our surface's layer costs over.
void CairoA4TextPage(cairo_t* cr) {
  const char* const words[] = {"The quick brown fox ", "jumps over the lazy dog; ", "\u00e9t\u00e9 \u20ac 42, ",
                               "layout and painting "};
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, 0, 0, 794, 1123);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  const double px = 11.0 * 96 / 72;  // 11 pt at 96 dpi
  double y = 96;
  for (int row = 0; row < 50; ++row, y += 19) {
    double x = 96;
    for (int i = 0; i < 5; ++i) {
      const bool head = i == 0 && row % 10 == 0;
      cairo_select_font_face(cr, head ? "Arial" : "Times New Roman", CAIRO_FONT_SLANT_NORMAL,
                             head ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
      cairo_set_font_size(cr, px);
      const char* w = words[(row + i) % 4];
      cairo_move_to(cr, x, y);
      cairo_show_text(cr, w);
      cairo_text_extents_t e;
      cairo_text_extents(cr, w, &e);
      x += e.x_advance;
    }
  }
}

using wlbench::ThreadSeconds;

// x_cairo is our CPU time over the peer's, the best of five pages each, the
// two taken in turns (a shared machine moves both alike).
void BM_RenderA4TextPage(benchmark::State& state) {
  qmv::TQMVGDIWin g;
  g.SetSize(794, 1123);
  for (auto _ : state) {
    PaintA4TextPage(g);
    benchmark::DoNotOptimize(g.GetBitmap());
  }
  state.SetItemsProcessed(state.iterations());
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 794, 1123);
  cairo_t* cr = cairo_create(s);
  CairoA4TextPage(cr);  // fonts found and glyphs cached before timing, as ours are
  double best[2] = {1e9, 1e9};
  for (int i = 0; i < 5; ++i)
    for (int k = 0; k < 2; ++k) {
      const double t0 = ThreadSeconds();
      if (k == 0) {
        PaintA4TextPage(g);
        benchmark::DoNotOptimize(g.GetBitmap());
      } else {
        CairoA4TextPage(cr);
        cairo_surface_flush(s);
      }
      best[k] = std::min(best[k], ThreadSeconds() - t0);
    }
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  state.counters["x_cairo"] = best[0] / best[1];
}
BENCHMARK(BM_RenderA4TextPage)->Unit(benchmark::kMillisecond);

// The painted page written as PNG: our writer (zlib level 1, the Sub filter)
// against cairo's own (zlib's default level, adaptive filters), the writer
// the page renderer used before. x_cairo is our time over cairo's (best of
// five each, in turns); bytes and cairo_bytes the two files' sizes.
void BM_PagePng(benchmark::State& state) {
  qmv::TQMVGDIWin g;
  g.SetSize(794, 1123);
  PaintA4TextPage(g);
  uint32_t* bits = g.GetBitmap();
  const int w = 794, h = 1123, stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w);
  cairo_surface_t* s =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(bits), CAIRO_FORMAT_ARGB32, w, h, stride);
  size_t cairoBytes = 0;
  auto cairoWrite = [&] {
    cairoBytes = 0;
    cairo_surface_write_to_png_stream(
        s,
        [](void* c, const unsigned char*, unsigned int n) -> cairo_status_t {
          *static_cast<size_t*>(c) += n;
          return CAIRO_STATUS_SUCCESS;
        },
        &cairoBytes);
  };
  size_t ours = 0;
  auto ourWrite = [&] {
    qmv::TMemoryStream m;
    qmv::WritePagePNG(m, bits, w, h, stride);
    ours = m.Bytes().size();
  };
  for (auto _ : state) ourWrite();
  double best[2] = {1e9, 1e9};
  for (int i = 0; i < 5; ++i)
    for (int k = 0; k < 2; ++k) {
      const auto t0 = std::chrono::steady_clock::now();
      k == 0 ? ourWrite() : cairoWrite();
      best[k] = std::min(best[k], std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
  cairo_surface_destroy(s);
  state.counters["x_cairo"] = best[0] / best[1];
  state.counters["bytes"] = static_cast<double>(ours);
  state.counters["cairo_bytes"] = static_cast<double>(cairoBytes);
}
BENCHMARK(BM_PagePng)->Unit(benchmark::kMillisecond);

}  // namespace
