// Plain-text import of a 50 MB file (lines of 40 to 120 characters, some
// non-ASCII) into a document, from a memory stream: bytes read per second.
// The peer in the same run is the least any importer must do: decode the
// bytes as UTF-8 and split them into one string per line. The import's
// counter "x_naive" is its best CPU time over the peer's, the two run in
// turns (the target is at most 3).
// Both rows also show what one line costs in memory: operator new calls per
// line ("allocs_per_para") and heap bytes still held per line once the text
// is in ("bytes_per_para", malloc's own accounting, chunk headers included).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchClock.h"
#include "document/editor/QMVImportDoc.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogParas.h"
#include "foundation/QMVErrors.h"
#include "platform/io/QMVStream.h"
#include "platform/text/QMVTextDecode.h"

// Every operator new of this program (counted in XmlReaderBench.cpp).
extern uint64_t g_allocs;

namespace {

size_t HeapInUse() {
  const struct mallinfo2 M = mallinfo2();
  return M.uordblks + M.hblkhd;
}

// What AMake (which returns what it built and the number of lines in it)
// costs per line while its result lives.
template <typename F>
void CountPerLine(benchmark::State& state, F&& AMake) {
  const uint64_t A0 = g_allocs;
  const size_t B0 = HeapInUse();
  auto Made = AMake();
  const double Lines = static_cast<double>(Made.second);
  state.counters["allocs_per_para"] = static_cast<double>(g_allocs - A0) / Lines;
  state.counters["bytes_per_para"] = (static_cast<double>(HeapInUse()) - static_cast<double>(B0)) / Lines;
}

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
std::vector<qmv::UString> NaiveLines(const std::string& Bytes) {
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
  return Lines;
}

size_t NaiveSplit(const std::string& Bytes) { return NaiveLines(Bytes).size(); }

using wlbench::ThreadSeconds;

// The import's best CPU time over the peer's, the two run in turns five
// times each, so that a change of load during the run hits both alike.
template <typename F>
double BestRatio(const std::string& Bytes, F&& AImport) {
  double Naive = 1e9, Import = 1e9;
  for (int I = 0; I < 5; ++I) {
    double T0 = ThreadSeconds();
    benchmark::DoNotOptimize(NaiveSplit(Bytes));
    Naive = std::min(Naive, ThreadSeconds() - T0);
    T0 = ThreadSeconds();
    AImport();
    Import = std::min(Import, ThreadSeconds() - T0);
  }
  return Import / Naive;
}

// No trim and no mmap below 32 MiB (as the XML rows set it), so that what
// one run freed stays in the heap for the next on both sides.
const char* WarmHeap() {
  static const bool Ok = mallopt(M_TRIM_THRESHOLD, 1 << 30) == 1 && mallopt(M_MMAP_THRESHOLD, 32 << 20) == 1;
  return Ok ? "malloc warm (trim 1 GiB, mmap 32 MiB), one untimed run first" : "malloc defaults (mallopt refused)";
}

// Each row runs once untimed first, counting what a line costs, so that
// neither side pays for growing the heap in its timed runs.
void BM_TextNaiveSplit50MB(benchmark::State& state) {
  state.SetLabel(WarmHeap());
  const std::string& Bytes = FiftyMegabytes();
  CountPerLine(state, [&] {
    auto Lines = NaiveLines(Bytes);
    const size_t N = Lines.size();
    return std::make_pair(std::move(Lines), N);
  });
  for (auto _ : state) benchmark::DoNotOptimize(NaiveSplit(Bytes));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Bytes.size()));
}
BENCHMARK(BM_TextNaiveSplit50MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TextImport50MB(benchmark::State& state) {
  state.SetLabel(WarmHeap());
  const std::string& Bytes = FiftyMegabytes();
  qmv::TMemoryStream Stream(Bytes);
  qmv::TQMVErrorManager Errors;
  CountPerLine(state, [&] {
    auto Doc = std::make_unique<qmv::TQMVLogDocEditor>(qmv::aldtMain, &Errors, nullptr);
    Stream.SetPosition(0);
    qmv::TQMVImportText(Doc.get()).LoadFromStream(Stream, false);
    const size_t N = static_cast<size_t>(Doc->Paras().Count());
    return std::make_pair(std::move(Doc), N);
  });
  int64_t Paras = 0;
  for (auto _ : state) {
    qmv::TQMVLogDocEditor Doc(qmv::aldtMain, &Errors, nullptr);
    Stream.SetPosition(0);
    qmv::TQMVImportText(&Doc).LoadFromStream(Stream, false);
    Paras = Doc.Paras().Count();
    benchmark::DoNotOptimize(Paras);
  }
  state.counters["paragraphs"] = static_cast<double>(Paras);
  // Best CPU time over the peer's, each freeing what it made.
  state.counters["x_naive"] = BestRatio(Bytes, [&] {
    qmv::TQMVLogDocEditor Doc(qmv::aldtMain, &Errors, nullptr);
    Stream.SetPosition(0);
    qmv::TQMVImportText(&Doc).LoadFromStream(Stream, false);
  });
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Bytes.size()));
}
BENCHMARK(BM_TextImport50MB)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
