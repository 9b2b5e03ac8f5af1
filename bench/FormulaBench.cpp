// The formula encoder on a mixed set of formula texts, against the same set
// merely tokenized: the difference is the encoder's own share.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "formula/XLSEncoder.h"

namespace {

// The list is built on the first call and then reused, so at most one pass in the whole run pays
// for building it.
const std::vector<qmv::UString>& MixedFormulas() {
  static const std::vector<qmv::UString> f = {
      u"1+2*3",
      u"SUM(A1:B20,C3,-D4)/COUNT(A1:A20)",
      u"IF(AND(A1>0,B1<>\"x\"),ROUND(A1*1.175,2),\"none\")",
      u"VLOOKUP(\"key\",Sheet1!$A$1:$D$500,3,FALSE)",
      u"CONCATENATE(\"Total: \",TEXT(SUM(E1:E99),\"#,##0.00\"))",
      u"(A1,B1) C1:D4",
      u"{1,2,3;4,5,6}",
      u"PMT(0.05/12,360,-250000)+MYFUNC(1,,3)",
      u"-2^2%&\"a\"\"b\"",
      u"'My Sheet'!B2+[Book1]Data!C3*2147483648",
  };
  return f;
}

void BM_FormulaTokenize(benchmark::State& state) {
  qmv::TQMVErrorManager errors;
  int64_t n = 0;
  for (auto _ : state) {
    for (const qmv::UString& text : MixedFormulas()) {
      // A new tokenizer for each formula, so its construction is part of the measured time.
      qmv::TXLSTokenizer t(errors);
      t.SetFormula(text);
      auto list = t.Parse();
      benchmark::DoNotOptimize(list);
      ++n;
    }
  }
  // n runs over all iterations, ten formulas a pass, and kIsRate divides it by the measured time:
  // 1,000 passes in 0.5 s show as 20,000 formulas/s.
  state.counters["formulas/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FormulaTokenize);

void BM_FormulaEncode(benchmark::State& state) {
  qmv::TQMVErrorManager errors;
  qmv::TXc12Manager manager(errors);
  int64_t n = 0;
  // Like the manager, the block is made once outside the loop and handed to each encode call, so
  // neither construction is timed.
  qmv::TXLSPtgsBlock ptgs;
  for (auto _ : state) {
    for (const qmv::UString& text : MixedFormulas()) {
      qmv::XLSEncodeFormula(manager, text, ptgs, true);
      benchmark::DoNotOptimize(ptgs.data());
      ++n;
    }
  }
  state.counters["formulas/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FormulaEncode);

}  // namespace
