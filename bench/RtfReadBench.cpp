// RTF import of a 300-page document (MB/s), beside the plain-text import of
// the same text in the same run.
#include <benchmark/benchmark.h>

#include <string>

#include "document/editor/QMVImportDoc.h"
#include "document/editor/QMVLogEditor.h"
#include "formats/rtf/QMVReadRTF.h"
#include "foundation/QMVErrors.h"

namespace {

// About 300 pages: 13,500 lines of 80 characters in paragraphs of three
// lines, a few words of each bold, italic or coloured.
struct Documents {
  // One loop fills both strings with the same words, so the two rows import equal text and differ
  // only in markup.
  std::string Rtf, Text;
  Documents() {
    Rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Times New Roman;}{\\f1 Arial;}}"
          "{\\colortbl;\\red200\\green0\\blue0;}\\paperw11906\\paperh16838\n";
    const std::string Words[] = {"lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing", "elit"};
    for (int P = 0; P < 4500; ++P) {
      std::string Para;
      // \pard drops the settings carried over from the paragraph before; \sa120 then adds 6 pt
      // after and \fi360 a quarter-inch first-line indent.
      Rtf += "\\pard\\sa120\\fi360 ";
      for (int W = 0; W < 40; ++W) {
        // The starting word shifts with each paragraph: paragraph 1 begins at 7 (elit), paragraph
        // 2 at 14 % 8 = 6 (adipiscing). Forty words are five turns of the list, so each paragraph
        // has 275 characters, spaces included.
        const std::string& Word = Words[(P * 7 + W) % 8];
        Para += Word + " ";
        // Words 3, 14, 25 and 36 are bold, 5, 18 and 31 italic and coloured; the closing brace
        // ends the formatting.
        if (W % 11 == 3)
          Rtf += "{\\b " + Word + "} ";
        else if (W % 13 == 5)
          Rtf += "{\\i\\cf1 " + Word + "} ";
        else
          Rtf += Word + " ";
      }
      Rtf += "\\par\n";
      Text += Para + "\r\n";
    }
    Rtf += "}";
  }
};

const Documents& Docs() {
  static const Documents D;
  return D;
}

void BM_RtfImport300Pages(benchmark::State& state) {
  const std::string& Bytes = Docs().Rtf;
  for (auto _ : state) {
    qmv::TQMVErrorManager Errors;
    qmv::TQMVLogDocEditor Doc(qmv::aldtMain, &Errors, nullptr);
    qmv::TMemoryStream Stream(Bytes);
    qmv::TQMVReadRTF(&Doc).LoadFromStream(Stream, nullptr);
    benchmark::DoNotOptimize(Doc.Paras().Count());
  }
  // This rate counts markup bytes too, so compare the rows by time, not by MB/s.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Bytes.size()));
}
BENCHMARK(BM_RtfImport300Pages)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RtfImport300PagesTextPeer(benchmark::State& state) {
  const std::string& Bytes = Docs().Text;
  for (auto _ : state) {
    qmv::TQMVErrorManager Errors;
    qmv::TQMVLogDocEditor Doc(qmv::aldtMain, &Errors, nullptr);
    qmv::TMemoryStream Stream(Bytes);
    qmv::TQMVImportText(&Doc).LoadFromStream(Stream, false);
    benchmark::DoNotOptimize(Doc.Paras().Count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Bytes.size()));
}
BENCHMARK(BM_RtfImport300PagesTextPeer)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
