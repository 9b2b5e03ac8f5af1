// Line breaking of long paragraphs: time at 4x the size must stay near 4x.
#include <benchmark/benchmark.h>

#include "layout/surfaces/QMVGDIFixed.h"
#include "layout/flow/QMVLayoutPara.h"
#include "layout/flow/QMVPaginate.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "tests/document/ParaFixture.h"
#include "bench/BenchClock.h"
#include "fuzz/RepaginateSession.h"

#include <algorithm>
#include <string>

// Under callgrind (bench/edit_instructions.sh) the edit rows also count the
// instructions of one edit and of one full run: unlike times on a shared
// machine, those counts repeat.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define WL_CALLGRIND 1
#endif

namespace {

void LayOut(benchmark::State& state, bool AWords) {
  wltest::ParaDoc d;
  qmv::TQMVGDIFixed gdi(96);
  qmv::TQMVPaginator pag(&d.MasterCHP(), &d.styles.GetMasterPAP());
  qmv::UString text;
  const size_t n = static_cast<size_t>(state.range(0));
  text.reserve(n);
  while (text.size() < n) text += AWords ? u"lorem ipsum dolor " : u"abcdefghijklmnopqr";
  text.resize(n);
  qmv::TQMVLogPara* p = d.paras.AppendPara();
  p->Runs().Add()->SetRawText(text);
  for (auto _ : state) {
    pag.Paginate(&gdi, p, 600);
    benchmark::DoNotOptimize(p->Rows().Count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n * 2));
}

// A single-run paragraph of words: 256 K and 1 M characters.
void BM_LayoutSingleRun(benchmark::State& state) { LayOut(state, true); }
BENCHMARK(BM_LayoutSingleRun)->Arg(256 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// One unbroken word cut over many rows: 25 K and 100 K characters.
void BM_LayoutUnbrokenWord(benchmark::State& state) { LayOut(state, false); }
BENCHMARK(BM_LayoutUnbrokenWord)->Arg(25 << 10)->Arg(100 << 10)->Unit(benchmark::kMillisecond);

}  // namespace

// A plain-text document of about 500 A4 pages, paginated whole, and again
// after one inserted character (the paginator alone, without incremental runs:
// nothing reports the change, so every run starts from scratch).
namespace {

struct BigDoc {
  qmv::TQMVLogDocEditor doc{qmv::aldtMain, nullptr, nullptr};
  qmv::TQMVGDIFixed gdi{96};
  qmv::TQMVPaginatorDoc pag{&doc, &gdi, nullptr};
  BigDoc() {
    for (int i = 0; i < 500 * 54; ++i) doc.AppendPara(u"The quick brown fox jumps over the lazy dog again and again.");
  }
  void Run() { pag.Paginate(&doc, doc.SEP()->GetClientWidth(), false); }
};

void BM_Paginate500Pages(benchmark::State& state) {
  BigDoc d;
  for (auto _ : state) {
    d.Run();
    benchmark::DoNotOptimize(d.pag.Pages(&d.doc).Count());
  }
  state.counters["pages"] = d.pag.Pages(&d.doc).Count();
}
BENCHMARK(BM_Paginate500Pages)->Unit(benchmark::kMillisecond);

void BM_Repaginate500PagesAfterOneChar(benchmark::State& state) {
  BigDoc d;
  d.Run();
  qmv::TQMVLogPara* p = d.doc.Paras().GetParas(1000);
  for (auto _ : state) {
    p->GetItems(0)->SetRawText(p->GetItems(0)->RawText() + u"x");
    d.Run();
  }
}
BENCHMARK(BM_Repaginate500PagesAfterOneChar)->Unit(benchmark::kMillisecond);

}  // namespace

// A table of N rows by three columns whose first column merges every five
// rows: 1,000 and 4,000 rows (the merge heights are summed once per merge).
namespace {

void BM_PaginateTableWithMerges(benchmark::State& state) {
  qmv::TQMVLogDocEditor doc{qmv::aldtMain, nullptr, nullptr};
  qmv::TQMVGDIFixed gdi{96};
  qmv::TQMVPaginatorDoc pag{&doc, &gdi, nullptr};
  const int n = static_cast<int>(state.range(0));
  qmv::TQMVTable* t = doc.Paras().AddTable(3, n);
  for (int r = 0; r < n; ++r) {
    qmv::TQMVTableRow* row = t->GetRows(r);
    for (int c = 0; c < 3; ++c) {
      row->Cells(c)->SetWidth(120);
      row->Cells(c)->Paras().First()->Runs().Add()->SetRawText(u"cell text of a row");
    }
    qmv::TQMVTableCell* first = row->Cells(0);
    if (r % 5 == 0) first->SetMergedRoot(true);
    else first->SetMerged(true);
    if (r % 5 == 4) first->SetMergedLast(true);
  }
  doc.AppendPara(u"after");
  for (auto _ : state) {
    pag.Paginate(&doc, doc.SEP()->GetClientWidth(), false);
    benchmark::DoNotOptimize(pag.Pages(&doc).Count());
  }
  state.counters["pages"] = pag.Pages(&doc).Count();
}
BENCHMARK(BM_PaginateTableWithMerges)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace

// Edits through the editor engine in a document of about 300 pages with a
// page break every twenty pages (chapters), each row beside a full run of
// the same document in the same run: x_full is the edit's refresh time over
// the full run's. One character typed mid-document, one Enter there, and one
// character on page 1 that pushes a row onto the next page. Each edit is
// taken back (untimed) before the next.
namespace {

struct EngineDoc {
  repaginate::TSession s{5200, 7};
  EngineDoc() {
    qmv::TQMVEditor& e = *s.E;
    for (int chapter = 1; chapter < 15; ++chapter) {
      e.CommandUI(qmv::qmcMoveBeginningOfDoc);
      for (int i = 0; i < chapter * 350; ++i) e.CommandUI(qmv::qmcMoveParaDown);
      e.CommandUI(qmv::qmcControlPageBreak);
    }
  }
  // Moves the caret into the first word of a paragraph of words near
  // paragraph APara.
  void CaretNear(int APara) {
    qmv::TQMVEditor& e = *s.E;
    e.CommandUI(qmv::qmcMoveBeginningOfDoc);
    for (int i = 0; i < APara; ++i) e.CommandUI(qmv::qmcMoveParaDown);
    while (e.MainDoc()->CaretPos().Para()->PlainText().size() < 40) e.CommandUI(qmv::qmcMoveParaDown);
    e.CommandUI(qmv::qmcMoveCharRight);
  }
  double FullSeconds() {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
      const double t0 = wlbench::ThreadSeconds();
      s.E->FullPaginationWork();
      best = std::min(best, wlbench::ThreadSeconds() - t0);
    }
    return best;
  }
};

void EditRow(benchmark::State& state, const char* AName, int APara, bool AEnter, bool APushRow) {
  EngineDoc d;
  qmv::TQMVEditor& e = *d.s.E;
  d.CaretNear(APara);
  if (APushRow) {
    // The end of the paragraph's last row, filled until one more character
    // starts a new row.
    qmv::TQMVLogPara* p = e.MainDoc()->CaretPos().Para();
    e.CommandUI(qmv::qmcMoveEndOfPara);
    const int rows = p->Rows().Count();
    while (p->Rows().Count() == rows) e.KeyPress(u'w');
    e.CommandUI(qmv::qmcDelCharLeft);
  }
#ifdef WL_CALLGRIND
  if (RUNNING_ON_VALGRIND) {
    // Once per row, not per iteration.
    // (Named strings: the request reads the text after the statement that
    // would end a temporary.)
    const std::string edit = std::string("edit ") + AName, fullRun = std::string("full ") + AName;
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_ZERO_STATS;
    if (AEnter) e.CommandUI(qmv::qmcControlNewPara);
    else e.KeyPress(u'x');
    CALLGRIND_DUMP_STATS_AT(edit.c_str());
    e.CommandUI(qmv::qmcDelCharLeft);
    CALLGRIND_ZERO_STATS;
    e.FullPaginationWork();
    CALLGRIND_DUMP_STATS_AT(fullRun.c_str());
    CALLGRIND_STOP_INSTRUMENTATION;
  }
#else
  (void)AName;
#endif
  const double full = d.FullSeconds();
  const int pages = e.MainDoc()->Pages().Count();
  double edits = 0;
  uint64_t work = 0, fullWork = 0;
  for (auto _ : state) {
    e.ResetCounters();
    const double t0 = wlbench::ThreadSeconds();
    if (AEnter) e.CommandUI(qmv::qmcControlNewPara);
    else e.KeyPress(u'x');
    edits += wlbench::ThreadSeconds() - t0;
    state.PauseTiming();
    work = e.PaginationWork();
    e.CommandUI(qmv::qmcDelCharLeft);
    fullWork = e.FullPaginationWork();
    state.ResumeTiming();
  }
  state.counters["pages"] = pages;
  state.counters["full_ms"] = full * 1000;
  state.counters["x_full"] = edits / static_cast<double>(state.iterations()) / full;
  state.counters["work"] = static_cast<double>(work);
  state.counters["full_work"] = static_cast<double>(fullWork);
}

void BM_Engine300PagesTypedCharacter(benchmark::State& state) { EditRow(state, "TypedCharacter", 2600, false, false); }
BENCHMARK(BM_Engine300PagesTypedCharacter)->Unit(benchmark::kMillisecond);
void BM_Engine300PagesEnter(benchmark::State& state) { EditRow(state, "Enter", 2600, true, false); }
BENCHMARK(BM_Engine300PagesEnter)->Unit(benchmark::kMillisecond);
void BM_Engine300PagesRowPushedFromPage1(benchmark::State& state) { EditRow(state, "RowPushedFromPage1", 3, false, true); }
BENCHMARK(BM_Engine300PagesRowPushedFromPage1)->Unit(benchmark::kMillisecond);

}  // namespace
