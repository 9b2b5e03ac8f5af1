// HTML import of 20,000 paragraphs under a style sheet of 100,000 rules,
// beside the same page without the rules in the same run. Most rules share
// a key with the paragraphs ("div.cN p", "p span.sN") but not their
// ancestors, as the style sheets of generated pages do.
#include <benchmark/benchmark.h>

#include <string>

#include "document/editor/QMVLogEditor.h"
#include "formats/html/QMVReadHTML.h"
#include "foundation/QMVErrors.h"

namespace {

struct Pages {
  std::string WithRules, Plain;
  Pages() {
    std::string Rules, Body;
    for (int I = 0; I < 100000; ++I) {
      const std::string N = std::to_string(I);
      switch (I % 4) {
        case 0: Rules += ".c" + N + " { color: #" + std::to_string(100000 + I % 800000) + "; }\n"; break;
        case 1: Rules += "#id" + N + " { font-weight: bold; }\n"; break;
        case 2: Rules += "div.c" + N + " p { margin-left: " + std::to_string(I % 50) + "px; }\n"; break;
        default: Rules += "p span.s" + N + " { font-style: italic; }\n"; break;
      }
    }
    for (int I = 0; I < 20000; ++I) {
      const std::string N = std::to_string(I * 4);
      Body += "<p class=\"c" + N + "\" id=\"id" + std::to_string(I * 4 + 1) + "\">Paragraph " + std::to_string(I) +
              " with <span class=\"s" + std::to_string(I * 4 + 3) + "\">some</span> words.</p>\n";
    }
    WithRules = "<html><head><style>\n" + Rules + "</style></head><body>\n" + Body + "</body></html>";
    Plain = "<html><head></head><body>\n" + Body + "</body></html>";
  }
};

const Pages& Html() {
  static const Pages P;
  return P;
}

// 100,000 rules that all end in the same two steps (".cN p span"), so the
// index by key and by the next step cannot tell them apart; only an
// ancestor filter can. The page: 20,000 paragraphs, each in a div of its
// own class; goal: within three times the page without the rules.
struct SharedKeyPages {
  std::string WithRules, Plain;
  SharedKeyPages() {
    std::string Rules, Body;
    for (int I = 0; I < 100000; ++I)
      Rules += ".c" + std::to_string(I) + " p span { color: #" + std::to_string(100000 + I % 800000) + "; }\n";
    for (int I = 0; I < 20000; ++I)
      Body += "<div class=\"c" + std::to_string(I * 5) + "\"><p>Paragraph " + std::to_string(I) +
              " with <span>some</span> words and <span>more</span>.</p></div>\n";
    WithRules = "<html><head><style>\n" + Rules + "</style></head><body>\n" + Body + "</body></html>";
    Plain = "<html><head></head><body>\n" + Body + "</body></html>";
  }
};

const SharedKeyPages& SharedKey() {
  static const SharedKeyPages P;
  return P;
}

void Import(benchmark::State& state, const std::string& ABytes) {
  for (auto _ : state) {
    qmv::TQMVErrorManager Errors;
    qmv::TQMVLogDocEditor Doc(qmv::aldtMain, &Errors, nullptr);
    qmv::TMemoryStream Stream(ABytes);
    qmv::TQMVReadHTML(&Doc).LoadFromStream(Stream, false);
    benchmark::DoNotOptimize(Doc.Paras().Count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(ABytes.size()));
}

void BM_HtmlImport20kParasUnder100kRules(benchmark::State& state) { Import(state, Html().WithRules); }
BENCHMARK(BM_HtmlImport20kParasUnder100kRules)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HtmlImport20kParasNoRules(benchmark::State& state) { Import(state, Html().Plain); }
BENCHMARK(BM_HtmlImport20kParasNoRules)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HtmlImport20kParasUnder100kSharedKeyRules(benchmark::State& state) { Import(state, SharedKey().WithRules); }
BENCHMARK(BM_HtmlImport20kParasUnder100kSharedKeyRules)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HtmlImport20kParasSharedKeyNoRules(benchmark::State& state) { Import(state, SharedKey().Plain); }
BENCHMARK(BM_HtmlImport20kParasSharedKeyNoRules)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
