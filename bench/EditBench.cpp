// Editing operations that must grow linearly with the document: deleting
// across paragraphs, replacing every match and accepting every revision.
// Each runs at two sizes 4x apart; the time should grow about 4x (it grew
// 16x to 40x while they were quadratic). Building the document is measured
// too, as the reference a linear operation should stay near.
#include <benchmark/benchmark.h>

#include <memory>

#include "document/runs/QMVCharRun.h"
#include "document/commands/QMVFindReplace.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVLogPos.h"
#include "document/history/QMVRevision.h"
#include "foundation/QMVErrors.h"

namespace {

struct Doc {
  qmv::TQMVErrorManager Errors;
  qmv::TQMVLogDocEditor Ed{qmv::aldtMain, &Errors, nullptr};
  // ATracked: every paragraph's text a tracked insertion; ADeleted: every
  // other paragraph's text a tracked deletion instead.
  explicit Doc(int AParas, bool ATracked = false, bool ADeleted = false) {
    for (int I = 0; I < AParas; ++I) {
      qmv::TQMVLogPara* P = Ed.Paras().AppendPara(u"abc x def");
      if (ATracked) P->GetItems(0)->AddRevision(Ed.Revision().Add(u"bench", qmv::artInsert));
      if (ADeleted && I % 2) P->GetItems(0)->AddRevision(Ed.Revision().Add(u"bench", qmv::artDelete));
    }
    Ed.Revision().SetInvalid(true);
  }
};

void BM_BuildDocument(benchmark::State& AState) {
  for (auto _ : AState) {
    Doc D(static_cast<int>(AState.range(0)));
    benchmark::DoNotOptimize(D.Ed.Paras().Count());
  }
  AState.SetComplexityN(AState.range(0));
}
BENCHMARK(BM_BuildDocument)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_DeleteTextAcrossParagraphs(benchmark::State& AState) {
  for (auto _ : AState) {
    AState.PauseTiming();
    auto D = std::make_unique<Doc>(static_cast<int>(AState.range(0)));
    qmv::TQMVLogParas& L = D->Ed.Paras();
    AState.ResumeTiming();
    L.DeleteText(qmv::TQMVLogPos(L.GetParas(0), 2), qmv::TQMVLogPos(L.GetParas(L.Count() - 1), 2), nullptr);
    benchmark::DoNotOptimize(L.Count());
    AState.PauseTiming();
    D.reset();
    AState.ResumeTiming();
  }
  AState.SetComplexityN(AState.range(0));
}
BENCHMARK(BM_DeleteTextAcrossParagraphs)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond)->Complexity();

// The middle half: every removal used to shift the quarter of the document
// after the range as well.
void BM_DeleteTextMiddleHalf(benchmark::State& AState) {
  for (auto _ : AState) {
    AState.PauseTiming();
    const int N = static_cast<int>(AState.range(0));
    auto D = std::make_unique<Doc>(N);
    qmv::TQMVLogParas& L = D->Ed.Paras();
    AState.ResumeTiming();
    L.DeleteText(qmv::TQMVLogPos(L.GetParas(N / 4), 2), qmv::TQMVLogPos(L.GetParas(3 * N / 4), 2), nullptr);
    benchmark::DoNotOptimize(L.Count());
    AState.PauseTiming();
    D.reset();
    AState.ResumeTiming();
  }
  AState.SetComplexityN(AState.range(0));
}
BENCHMARK(BM_DeleteTextMiddleHalf)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond)->Complexity();

// Times one replace all of "x" by "yy" in the documents AMake builds.
template <class Make>
void TimeReplaceAll(benchmark::State& AState, Make AMake) {
  for (auto _ : AState) {
    AState.PauseTiming();
    std::unique_ptr<Doc> D = AMake(AState.range(0));
    qmv::TQMVFindReplaceText& F = D->Ed.FindReplace();
    F.BeginReplaceUI(u"x", u"yy");
    AState.ResumeTiming();
    benchmark::DoNotOptimize(F.ReplaceAll());
    AState.PauseTiming();
    D.reset();
    AState.ResumeTiming();
  }
  AState.SetComplexityN(AState.range(0));
}

void BM_ReplaceAll(benchmark::State& AState) {
  TimeReplaceAll(AState, [](int64_t N) { return std::make_unique<Doc>(static_cast<int>(N)); });
}
BENCHMARK(BM_ReplaceAll)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond)->Complexity();

// Every match in one long paragraph: replaced one by one, each copied the
// whole run.
void BM_ReplaceAllInOneParagraph(benchmark::State& AState) {
  TimeReplaceAll(AState, [](int64_t N) {
    auto D = std::make_unique<Doc>(0);
    qmv::UString Text;
    for (int64_t I = 0; I < N; ++I) Text += u"abc x def ";
    D->Ed.Paras().AppendPara(Text);
    return D;
  });
}
BENCHMARK(BM_ReplaceAllInOneParagraph)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_AcceptAll(benchmark::State& AState) {
  for (auto _ : AState) {
    AState.PauseTiming();
    auto D = std::make_unique<Doc>(static_cast<int>(AState.range(0)), true);
    AState.ResumeTiming();
    D->Ed.Revision().AcceptAll();
    benchmark::DoNotOptimize(D->Ed.Revision().Ranges().Count());
    AState.PauseTiming();
    D.reset();
    AState.ResumeTiming();
  }
  AState.SetComplexityN(AState.range(0));
}
BENCHMARK(BM_AcceptAll)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

namespace {

// Accepting deletions takes their paragraphs away: each removal renumbered
// the body and shifted every paragraph after it.
void BM_AcceptAllDeletions(benchmark::State& AState) {
  for (auto _ : AState) {
    AState.PauseTiming();
    auto D = std::make_unique<Doc>(static_cast<int>(AState.range(0)), false, true);
    AState.ResumeTiming();
    D->Ed.Revision().AcceptAll();
    benchmark::DoNotOptimize(D->Ed.Paras().Count());
    AState.PauseTiming();
    D.reset();
    AState.ResumeTiming();
  }
  AState.SetComplexityN(AState.range(0));
}
BENCHMARK(BM_AcceptAllDeletions)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
