// Line breaking of long paragraphs: time at 4x the size must stay near 4x.
#include <benchmark/benchmark.h>

#include "layout/surfaces/QMVGDIFixed.h"
#include "layout/flow/QMVLayoutPara.h"
#include "layout/flow/QMVPaginate.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "tests/document/ParaFixture.h"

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
// after one inserted character (every run starts from scratch).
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
