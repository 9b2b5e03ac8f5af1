// The editor engine's LoadFromFile of a big DOCX (bench/make_docx_bench.py,
// about 190 pages): load, reset, paginate and paint on the raster surface,
// beside the document component's TWordloom::LoadFromFile of the same file
// (load only) in the same run, so the engine's share (layout and paint)
// shows. The input: WORDLOOM_BENCH_DOCX, else build/bench/docx-bench.docx;
// `make_docx_bench.py OUT.docx 160` makes the 300-page one.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "component/QMVWordloom.h"
#include "foundation/QMVAreas.h"
#include "foundation/QMVSysOptions.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "layout/QMVPlatformLayout.h"
#include "layout/surfaces/QMVGDIWin.h"
#include "platform/text/QMVString.h"
#include "vcl/editor/QMVEditor.h"

namespace {

std::string EditorBenchInput() {
  if (const char* p = std::getenv("WORDLOOM_BENCH_DOCX")) return p;
  return std::string(WORDLOOM_SOURCE_DIR) + "/build/bench/docx-bench.docx";
}

void BM_EditorLoadFromFile(benchmark::State& state) {
  const std::string path = EditorBenchInput();
  if (!std::filesystem::exists(path)) {
    state.SkipWithError(("no input: run bench/make_docx_bench.py " + path).c_str());
    return;
  }
  qmv::QMVInstallLinuxPlatform();
  qmv::QMVInstallLayoutPlatform();
  {
    qmv::TQMVErrorManager errors;
    qmv::TQMVGDIWin gdi(96);
    gdi.SetSize(900, 1200);
    qmv::TQMVSysOptions options;
    qmv::TQMVArea area(0, 0, 899, 1199);
    qmv::TQMVEditor e(&errors, &gdi, &options, &area);
    int64_t pages = 0;
    for (auto _ : state) {
      e.LoadFromFile(qmv::U8(path));
      pages = e.Counters().Paginate;
      benchmark::DoNotOptimize(pages);
    }
    state.counters["paints"] = static_cast<double>(e.Counters().Paint);
  }
  qmv::QMVUninstallLayoutPlatform();
  qmv::QMVUninstallLinuxPlatform();
}
BENCHMARK(BM_EditorLoadFromFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// The peer in the same run: the document component's load of the same file.
void BM_EditorLoadPeerComponent(benchmark::State& state) {
  const std::string path = EditorBenchInput();
  if (!std::filesystem::exists(path)) {
    state.SkipWithError(("no input: run bench/make_docx_bench.py " + path).c_str());
    return;
  }
  qmv::QMVInstallLinuxPlatform();
  {
    qmv::TWordloom w;
    for (auto _ : state) w.LoadFromFile(qmv::U8(path));
  }
  qmv::QMVUninstallLinuxPlatform();
}
BENCHMARK(BM_EditorLoadPeerComponent)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
