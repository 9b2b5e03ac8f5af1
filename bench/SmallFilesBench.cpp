// The per-file cost of the C++ call for small documents: the 30 smallest
// corpus DOCX loaded and written as text, each with a component of its own,
// as the Python package does per call. bench/python_bench.py runs this row
// beside the package's own loop over the same files, in the same run.
// The corpus: WORDLOOM_CORPUS, else ../shared/corpus beside the checkout.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchProcess.h"
#include "component/QMVWordloom.h"
#include "platform/io/QMVStream.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> SmallestDocx(size_t ACount) {
  const fs::path root = wlbench::CorpusDir();
  std::vector<std::pair<uintmax_t, std::string>> all;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(root, ec))
    if (e.is_regular_file() && e.path().extension() == ".docx") all.emplace_back(e.file_size(), e.path().string());
  std::sort(all.begin(), all.end());
  std::vector<std::string> files;
  for (size_t i = 0; i < all.size() && i < ACount; ++i) files.push_back(all[i].second);
  return files;
}

void BM_SmallDocxToText(benchmark::State& state) {
  const std::vector<std::string> files = SmallestDocx(30);
  if (files.empty()) {
    state.SkipWithError("no corpus");
    return;
  }
  for (auto _ : state)
    for (const std::string& f : files) {
      qmv::TWordloom w;
      w.LoadFromFile(qmv::U8(f));
      qmv::TMemoryStream s;
      w.SaveToStream(s, qmv::aftTXT);
      benchmark::DoNotOptimize(s.Bytes().size());
    }
  // Per file: the row's time over this count.
  state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_SmallDocxToText)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
