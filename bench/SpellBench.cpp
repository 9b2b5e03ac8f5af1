// Spell checking of a 300-page document (words per second), beside the
// hunspell command-line tool on the same text in the same run. Both use
// /usr/share/hunspell/en_US; without it both skip.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/editor/QMVLogEditor.h"
#include "foundation/QMVErrors.h"
#include "vcl/QMVSpellChecker.h"

namespace {

const std::string kDicts = "/usr/share/hunspell";

// About 300 pages: 6,000 paragraphs of 20 words taken from the dictionary
// itself in a fixed stride, every 50th word with two letters swapped.
struct SpellText {
  std::string Text;
  int64_t Words = 0;
  SpellText() {
    std::ifstream dic(kDicts + "/en_US.dic");
    std::vector<std::string> words;
    std::string line;
    std::getline(dic, line);  // the count
    while (std::getline(dic, line)) {
      const std::string w = line.substr(0, line.find('/'));
      if (w.size() > 2 && w.find_first_of("0123456789.'") == std::string::npos) words.push_back(w);
    }
    if (words.empty()) return;
    size_t k = 0;
    for (int p = 0; p < 6000; ++p) {
      for (int i = 0; i < 20; ++i, ++Words) {
        std::string w = words[(k += 7919) % words.size()];
        if (Words % 50 == 49) std::swap(w[1], w[2]);
        Text += w;
        Text += i % 9 == 8 ? ", " : " ";
      }
      Text += "\n";
    }
  }
};

const SpellText& Text() {
  static const SpellText t;
  return t;
}

void BM_Spell300Pages(benchmark::State& state) {
  if (Text().Words == 0) return state.SkipWithError("en_US not installed");
  qmv::TQMVErrorManager errors;
  qmv::TQMVLogDocEditor doc(qmv::aldtMain, &errors, nullptr);
  doc.SetFileText(qmv::U8(Text().Text));
  qmv::TQMVSpellChecker checker;
  checker.Checker().Dictionaries().AddAll(kDicts);
  checker.BeginCheck(u"en_US");
  for (auto _ : state) {
    state.PauseTiming();
    doc.Paras().ClearMisspelled();
    state.ResumeTiming();
    checker.BeginCheck(u"en_US");
    checker.Check(doc.Paras());
    benchmark::DoNotOptimize(checker.ErrorCount());
  }
  state.counters["words/s"] = benchmark::Counter(static_cast<double>(Text().Words) * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
  state.counters["misspelled"] = checker.ErrorCount();
}
BENCHMARK(BM_Spell300Pages)->Unit(benchmark::kMillisecond)->Iterations(3);

// The peer: "hunspell -l" over the same text as a file, its start-up included.
void BM_Spell300PagesHunspellPeer(benchmark::State& state) {
  if (Text().Words == 0 || std::system("command -v hunspell > /dev/null") != 0)
    return state.SkipWithError("hunspell or en_US not installed");
  const std::string file = (std::filesystem::temp_directory_path() / ("wl_spell_bench_" + std::to_string(getpid()) + ".txt")).string();
  std::ofstream(file) << Text().Text;
  const std::string cmd = "hunspell -l -i UTF-8 -d " + kDicts + "/en_US " + file + " > /dev/null";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("hunspell failed");
  std::filesystem::remove(file);
  state.counters["words/s"] = benchmark::Counter(static_cast<double>(Text().Words) * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Spell300PagesHunspellPeer)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
