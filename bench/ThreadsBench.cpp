// The corpus DOCX to PDF in one process: on 1 thread and on N (the cores, at
// most 8), each document with a component of its own, beside LibreOffice's
// one-process batch of the same files (`soffice --convert-to pdf` given all of
// them, start-up included) in the same run. files/s is the rate of each row;
// on N threads, x_1thread is its rate over the one-thread row's.
// The corpus: WORDLOOM_CORPUS, else ../shared/corpus beside the checkout.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "component/QMVWordloom.h"
#include "platform/QMVError.h"
#include "platform/io/QMVStream.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> CorpusDocx() {
  const char* env = std::getenv("WORDLOOM_CORPUS");
  const fs::path root = env ? env : WORDLOOM_CORPUS_DIR;
  std::vector<std::string> files;
  for (const char* sub : {"pandoc/docx", "poi/docx"}) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(root / sub, ec))
      if (e.path().extension() == ".docx") files.push_back(e.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

int Threads() { return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u)); }

// Converts every file once on AThreads threads; returns the files converted.
int ConvertAll(const std::vector<std::string>& AFiles, int AThreads) {
  std::atomic<size_t> next{0};
  std::atomic<int> done{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < AThreads; ++t)
    threads.emplace_back([&] {
      for (size_t i; (i = next++) < AFiles.size();) {
        try {
          qmv::TWordloom w;
          w.LoadFromFile(qmv::U8(AFiles[i]));
          qmv::TMemoryStream pdf;
          w.SaveToStreamPDF(pdf, false, u"", u"", 0);
          ++done;
        } catch (const qmv::EQMVError&) {
        }
      }
    });
  for (auto& t : threads) t.join();
  return done;
}

double g_oneThreadRate = 0;

void BM_CorpusDocxToPdfThreads(benchmark::State& state) {
  const std::vector<std::string> files = CorpusDocx();
  if (files.empty()) {
    state.SkipWithError("no corpus: set WORDLOOM_CORPUS");
    return;
  }
  const int threads = state.range(0) == 0 ? Threads() : static_cast<int>(state.range(0));
  ConvertAll(files, threads);  // fonts and fontconfig's configuration loaded once, untimed
  int done = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) done = ConvertAll(files, threads);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double rate = done * static_cast<double>(state.iterations()) / seconds;
  if (threads == 1) g_oneThreadRate = rate;
  state.counters["threads"] = threads;
  state.counters["files"] = static_cast<double>(files.size());
  state.counters["converted"] = done;
  state.counters["files/s"] = rate;
  if (threads > 1 && g_oneThreadRate > 0) state.counters["x_1thread"] = rate / g_oneThreadRate;
}
// 1 thread first, then N (0 stands for the cores, at most 8).
BENCHMARK(BM_CorpusDocxToPdfThreads)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The peer: one soffice process converting the same files.
void BM_CorpusDocxToPdfLibreOfficeBatch(benchmark::State& state) {
  const std::vector<std::string> files = CorpusDocx();
  if (files.empty() || std::system("command -v soffice >/dev/null 2>&1") != 0) {
    state.SkipWithError("no corpus or no soffice");
    return;
  }
  const fs::path dir = fs::temp_directory_path() / "wl_threads_bench_lo";
  fs::create_directories(dir);
  std::string cmd = "HOME=" + dir.string() + " soffice -env:UserInstallation=file://" + dir.string() +
                    "/profile --headless --norestore --convert-to pdf --outdir " + (dir / "out").string();
  for (const std::string& f : files) cmd += " '" + f + "'";  // corpus names carry no quote
  cmd += " >/dev/null 2>&1";
  int made = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    fs::remove_all(dir / "out");
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("soffice failed");
    made = 0;
    for (const auto& e : fs::directory_iterator(dir / "out")) made += e.path().extension() == ".pdf";
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["files"] = static_cast<double>(files.size());
  state.counters["converted"] = made;
  state.counters["files/s"] = made * static_cast<double>(state.iterations()) / seconds;
}
BENCHMARK(BM_CorpusDocxToPdfLibreOfficeBatch)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
