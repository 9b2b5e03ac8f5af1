// Many small files and start-up: the rows where our cost per process, not
// per page, decides.
// - BM_BatchCorpusDocxToPdf: every corpus DOCX to PDF as one batch of
//   `wordloom convert --jobs 1` and of `--jobs N` (N: the cores this process
//   may use, at most 8), beside `soffice --convert-to pdf --outdir` of the
//   same files in one process, in turns, three rounds (the best of each: one
//   round swings by a tenth on a shared machine). Prints files per second of
//   each, ours over LibreOffice's (`x_lo_j1`, `x_lo_jN`), --jobs N over
//   --jobs 1 per core (`jN_per_core`) and the peak of each whole batch (the
//   resident sizes of the process and its children, added up while it runs).
// - BM_StartupVersion, BM_StartupSmallDocx: `wordloom --version` and a small
//   corpus DOCX to PDF, each run 20 times with a timer of its own; the
//   median and the minimum in milliseconds.
#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchProcess.h"

namespace {

namespace fs = std::filesystem;
using wlbench::Best;
using wlbench::Run;
using wlbench::TRun;
using wlbench::WorkDir;

std::vector<std::string> CorpusDocx() {
  std::vector<std::string> files;
  const fs::path dir = wlbench::CorpusDir();
  if (!fs::is_directory(dir)) return files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ".docx") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

int Cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  const int n = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
  return std::clamp(n, 1, 8);
}

// A batch that ran to its end: some corpus files may be refused by either
// side, so a batch exit of 1 (some failed) counts too, as long as it ran.
TRun Batch(const std::vector<std::string>& Argv, const std::string& OutDir) {
  fs::remove_all(OutDir);
  fs::create_directories(OutDir);
  TRun r = Run(Argv, WorkDir() + "/home", true);
  r.Ok = r.Exit == 0 || r.Exit == 1;
  return r;
}

TRun Ours(const std::vector<std::string>& Files, int Jobs) {
  const std::string out = WorkDir() + "/batch-j" + std::to_string(Jobs);
  std::vector<std::string> argv = {WORDLOOM_CLI, "convert", "--to", "pdf", "--outdir", out, "--jobs",
                                   std::to_string(Jobs)};
  argv.insert(argv.end(), Files.begin(), Files.end());
  return Batch(argv, out);
}

TRun LibreOffice(const std::vector<std::string>& Files) {
  const std::string out = WorkDir() + "/batch-lo";
  std::vector<std::string> argv = {"soffice", "-env:UserInstallation=file://" + WorkDir() + "/profile",
                                   "--headless", "--norestore", "--convert-to", "pdf", "--outdir", out};
  argv.insert(argv.end(), Files.begin(), Files.end());
  return Batch(argv, out);
}

size_t Pdfs(const std::string& ADir) {
  size_t n = 0;
  for (const auto& e : fs::directory_iterator(ADir)) n += e.path().extension() == ".pdf";
  return n;
}

void BM_BatchCorpusDocxToPdf(benchmark::State& state) {
  const std::vector<std::string> files = CorpusDocx();
  if (files.empty()) {
    state.SkipWithError(("no corpus DOCX under " + wlbench::CorpusDir()).c_str());
    return;
  }
  const int n = Cores();
  const bool lo = wlbench::HasTool("soffice");
  // Untimed first runs: the file cache and LibreOffice's profile for both.
  Ours(files, n);
  if (lo) LibreOffice({files.front()});
  TRun j1, jn, theirs;
  for (auto _ : state) {
    const TRun a = Ours(files, 1);
    const TRun b = Ours(files, n);
    if (!a.Ok || !b.Ok) {
      state.SkipWithError("wordloom convert did not finish its batch");
      return;
    }
    state.SetIterationTime(a.Wall);
    Best(j1, a);
    Best(jn, b);
    if (lo) Best(theirs, LibreOffice(files));
  }
  const double files_n = static_cast<double>(files.size());
  state.counters["files"] = files_n;
  state.counters["pdfs_j1"] = static_cast<double>(Pdfs(WorkDir() + "/batch-j1"));
  state.counters["jobs_N"] = n;
  state.counters["files_per_s_j1"] = files_n / j1.Wall;
  state.counters["files_per_s_jN"] = files_n / jn.Wall;
  state.counters["jN_per_core"] = j1.Wall / jn.Wall / n;
  state.counters["peak_MB_j1"] = j1.TreeMB;
  state.counters["peak_MB_jN"] = jn.TreeMB;
  if (theirs.Ok) {
    state.counters["pdfs_lo"] = static_cast<double>(Pdfs(WorkDir() + "/batch-lo"));
    state.counters["lo_files_per_s"] = files_n / theirs.Wall;
    state.counters["lo_peak_MB"] = theirs.TreeMB;
    state.counters["x_lo_j1"] = theirs.Wall / j1.Wall;
    state.counters["x_lo_jN"] = theirs.Wall / jn.Wall;
  }
}
BENCHMARK(BM_BatchCorpusDocxToPdf)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// 20 runs of one command with a timer of its own: the median and the least, in ms.
void Startup(benchmark::State& state, const std::vector<std::string>& Argv) {
  Run(Argv, WorkDir() + "/home");
  std::vector<double> ms;
  for (auto _ : state) {
    for (int i = 0; i < 20; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      const TRun r = Run(Argv, WorkDir() + "/home");
      if (!r.Ok) {
        state.SkipWithError("the command failed");
        return;
      }
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    state.SetIterationTime(ms.back() / 1000);
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["min_ms"] = ms.front();
}

void BM_StartupVersion(benchmark::State& state) { Startup(state, {WORDLOOM_CLI, "--version"}); }
BENCHMARK(BM_StartupVersion)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_StartupSmallDocx(benchmark::State& state) {
  const std::string in = wlbench::CorpusDir() + "/pandoc/docx/lists.docx";
  if (!fs::exists(in)) {
    state.SkipWithError(("no input " + in).c_str());
    return;
  }
  Startup(state, {WORDLOOM_CLI, "convert", in, WorkDir() + "/small.pdf"});
}
BENCHMARK(BM_StartupSmallDocx)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace
