// What tagging costs on the main road: `wordloom convert IN.docx OUT.pdf`
// (tagged, the default) beside `--untagged`, in turns, as processes, on the
// DOCX load benchmark's document (bench/make_docx_bench.py: about 190
// pages). The row prints the best wall and CPU times of each, their ratios
// (`x_time`, `x_cpu`: tagged over untagged; on a shared machine the CPU time
// is the steadier), the file sizes and their ratio (`x_bytes`).
// The input: WORDLOOM_BENCH_DOCX, else build/bench/docx-bench.docx.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchProcess.h"

namespace {

namespace fs = std::filesystem;

std::string InputPath() {
  if (const char* p = std::getenv("WORDLOOM_BENCH_DOCX")) return p;
  return std::string(WORDLOOM_SOURCE_DIR) + "/build/bench/docx-bench.docx";
}

void BM_TaggedPdf190Pages(benchmark::State& state) {
  const std::string in = InputPath();
  if (!fs::exists(in)) {
    state.SkipWithError(("no input: run bench/make_docx_bench.py " + in).c_str());
    return;
  }
  const std::string dir = wlbench::WorkDir();
  const std::string tagged = dir + "/tagged.pdf", untagged = dir + "/untagged.pdf";
  auto convert = [&](bool ATagged) {
    const std::string& out = ATagged ? tagged : untagged;
    fs::remove(out);
    if (ATagged) return wlbench::Run({WORDLOOM_CLI, "convert", in, out}, dir + "/home");
    return wlbench::Run({WORDLOOM_CLI, "convert", in, out, "--untagged"}, dir + "/home");
  };
  // One untimed run each: neither pays for a cold file cache.
  convert(true);
  convert(false);
  wlbench::TRun best[2];
  for (auto _ : state) {
    for (bool t : {false, true}) {
      const wlbench::TRun r = convert(t);
      if (!r.Ok) {
        state.SkipWithError("wordloom convert failed");
        return;
      }
      wlbench::Best(best[t], r);
    }
    state.SetIterationTime(best[1].Wall);
  }
  const double taggedMB = fs::file_size(tagged) / 1e6, untaggedMB = fs::file_size(untagged) / 1e6;
  state.counters["untagged_s"] = best[0].Wall;
  state.counters["tagged_s"] = best[1].Wall;
  state.counters["x_time"] = best[1].Wall / best[0].Wall;
  state.counters["untagged_cpu_s"] = best[0].Cpu;
  state.counters["tagged_cpu_s"] = best[1].Cpu;
  state.counters["x_cpu"] = best[1].Cpu / best[0].Cpu;
  state.counters["untagged_MB"] = untaggedMB;
  state.counters["tagged_MB"] = taggedMB;
  state.counters["x_bytes"] = taggedMB / untaggedMB;
  state.counters["peak_MB"] = best[1].PeakMB;
}
BENCHMARK(BM_TaggedPdf190Pages)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

}  // namespace
