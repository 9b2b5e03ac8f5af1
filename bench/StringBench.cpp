/*
 * Converts 19,000 bytes of UTF-8, mixing one-, two- and three-byte characters, through U8 and back
 * with ToUtf8, counting input bytes only.
 */
#include <benchmark/benchmark.h>

#include "platform/text/QMVString.h"

static void BM_Utf8RoundTrip(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "Wordloom \xC3\xA9t\xC3\xA9 \xE2\x82\xAC ";
  for (auto _ : state) {
    auto u = qmv::U8(text);
    benchmark::DoNotOptimize(qmv::ToUtf8(u));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Utf8RoundTrip);
