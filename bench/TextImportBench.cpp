// Plain-text import of a 50 MB file (lines of 40 to 120 characters, some
// non-ASCII) into a document, from a memory stream: bytes read per second.
// The peer in the same run is the least any importer must do: decode the
// bytes as UTF-8 and split them into one string per line. The import's
// counter "x_naive" is its time over the peer's (the target is at most 3).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "document/QMVImportDoc.h"
#include "document/QMVLogEditor.h"
#include "document/QMVLogParas.h"
#include "foundation/QMVErrors.h"
#include "platform/QMVStream.h"
#include "platform/QMVTextDecode.h"

namespace {

const std::string& FiftyMegabytes() {
  static const std::string Text = [] {
    std::string S;
    S.reserve(50u << 20);
    uint32_t Seed = 12345;
    while (S.size() < (50u << 20)) {
      Seed = Seed * 1103515245u + 12345u;
      const size_t Len = 40 + (Seed >> 16) % 81;
      for (size_t I = 0; I < Len; ++I) S += (I % 17 == 16) ? ' ' : static_cast<char>('a' + (I * 7 + Seed) % 26);
      S += "caf\xC3\xA9\n";
    }
    return S;
  }();
  return Text;
}

// Decode and split, nothing more: the floor of the import.
size_t NaiveSplit(const std::string& Bytes) {
  std::vector<qmv::UString> Lines;
  size_t Start = 0;
  while (Start < Bytes.size()) {
    size_t End = Bytes.find('\n', Start);
    if (End == std::string::npos) End = Bytes.size();
    qmv::UString Line;
    qmv::QMVDecodeUtf8(std::string_view(Bytes).substr(Start, End - Start), Line);
    Lines.push_back(std::move(Line));
    Start = End + 1;
  }
  return Lines.size();
}

double NaiveSeconds() {
  static const double Seconds = [] {
    const std::string& Bytes = FiftyMegabytes();
    double Best = 1e9;
    for (int I = 0; I < 3; ++I) {
      const auto T0 = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(NaiveSplit(Bytes));
      Best = std::min(Best, std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count());
    }
    return Best;
  }();
  return Seconds;
}

void BM_TextNaiveSplit50MB(benchmark::State& state) {
  const std::string& Bytes = FiftyMegabytes();
  for (auto _ : state) benchmark::DoNotOptimize(NaiveSplit(Bytes));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Bytes.size()));
}
BENCHMARK(BM_TextNaiveSplit50MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TextImport50MB(benchmark::State& state) {
  const std::string& Bytes = FiftyMegabytes();
  int64_t Paras = 0;
  for (auto _ : state) {
    qmv::TQMVErrorManager Errors;
    qmv::TQMVLogDocEditor Doc(qmv::aldtMain, &Errors, nullptr);
    qmv::TMemoryStream Stream(Bytes);
    qmv::TQMVImportText(&Doc).LoadFromStream(Stream, false);
    Paras = Doc.Paras().Count();
    benchmark::DoNotOptimize(Paras);
  }
  state.counters["paragraphs"] = static_cast<double>(Paras);
  // Wall time per iteration over the peer's best, both warm in this process.
  state.counters["x_naive"] = benchmark::Counter(static_cast<double>(state.iterations()) * NaiveSeconds(),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Bytes.size()));
}
BENCHMARK(BM_TextImport50MB)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
