#include <benchmark/benchmark.h>
#include <hb.h>

#include "layout/surfaces/QMVFontCache.h"
#include "layout/surfaces/QMVGDIWin.h"

namespace {

const qmv::UString kText = u"The quick brown fox jumps over the lazy dog, \u00e9t\u00e9 \u20ac 42.";

// Cold: a new cache each time, so the face is matched, opened and measured.
void BM_TextWidthCold(benchmark::State& state) {
  for (auto _ : state) {
    qmv::TQMVFontCache cache;
    benchmark::DoNotOptimize(cache.UpdateFont(u"Arial", false, false)->TextWidth(16.0, kText));
  }
}
BENCHMARK(BM_TextWidthCold);

// Warm: the surface's TextWidthF on a selected font, as layout calls it.
void BM_TextWidthWarm(benchmark::State& state) {
  qmv::TQMVGDIWin g;
  qmv::TQMVFontData d;
  d.SetName(u"Arial");
  g.SetFont(d);
  g.TextWidthF(kText);
  for (auto _ : state) benchmark::DoNotOptimize(g.TextWidthF(kText));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextWidthWarm);

// SetFont plus a width, the pattern of one text run.
void BM_SetFontAndWidth(benchmark::State& state) {
  qmv::TQMVGDIWin g;
  qmv::TQMVFontData a, b;
  a.SetName(u"Arial");
  b.SetName(u"Times New Roman");
  b.SetBold(true);
  for (auto _ : state) {
    g.SetFont(a);
    benchmark::DoNotOptimize(g.TextWidthF(kText));
    g.SetFont(b);
    benchmark::DoNotOptimize(g.TextWidthF(kText));
  }
  state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_SetFontAndWidth);

}  // namespace

namespace {

// Shaped text: an Arabic sentence through the bidi algorithm and HarfBuzz,
// as layout measures it, against HarfBuzz shaping the same text alone with a
// font made once (the floor for any shaping layout).
const qmv::UString kArabic = u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645\u060C "
                             u"\u0647\u0630\u0647 \u062C\u0645\u0644\u0629 \u0639\u0631\u0628\u064A\u0629.";

void BM_TextWidthShapedArabic(benchmark::State& state) {
  qmv::TQMVFontCache cache;
  qmv::TQMVFontCacheData* f = cache.UpdateFont(u"Arial", false, false);
  f->TextWidth(16.0, kArabic);
  for (auto _ : state) benchmark::DoNotOptimize(f->TextWidth(16.0, kArabic));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextWidthShapedArabic);

void BM_HarfBuzzAloneArabic(benchmark::State& state) {
  qmv::TQMVFontFile file;
  if (!qmv::QMVMatchFontForChar(U'\u0628', false, false, file)) {
    state.SkipWithError("no Arabic font");
    return;
  }
  hb_blob_t* blob = hb_blob_create_from_file(file.Path.c_str());
  hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(file.Index));
  hb_font_t* font = hb_font_create(face);
  hb_buffer_t* buf = hb_buffer_create();
  for (auto _ : state) {
    hb_buffer_clear_contents(buf);
    hb_buffer_add_utf16(buf, reinterpret_cast<const uint16_t*>(kArabic.data()), static_cast<int>(kArabic.size()), 0,
                        -1);
    hb_buffer_guess_segment_properties(buf);
    hb_shape(font, buf, nullptr, 0);
    benchmark::DoNotOptimize(hb_buffer_get_length(buf));
  }
  state.SetItemsProcessed(state.iterations());
  hb_buffer_destroy(buf);
  hb_font_destroy(font);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
}
BENCHMARK(BM_HarfBuzzAloneArabic);

}  // namespace
