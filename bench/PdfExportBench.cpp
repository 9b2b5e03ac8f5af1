// The PDF export of a generated document of about 300 pages (paragraphs of
// varied length, as a plain-text import gives them): pages per second of
// the whole export (pagination, painting, fonts, saving) into memory,
// untagged (argument 0) and tagged (1: a structure tree, marked content),
// with the bytes written, so the cost of tagging shows beside the plain run.
// LibreOffice's time for the same input is taken outside, with
// `soffice --headless --convert-to pdf`, on the text written by
// WL_PDF_BENCH_TEXT when that variable names a file.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "document/editor/QMVImportDoc.h"
#include "document/editor/QMVLogEditor.h"
#include "foundation/QMVErrors.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "pdf/QMVWritePDF.h"
#include "platform/io/QMVStream.h"

namespace {

const std::string& Text300Pages() {
  static const std::string Text = [] {
    std::string s;
    uint32_t seed = 7;
    const char* words[] = {"layout", "page",  "caf\xC3\xA9", "wordloom", "export", "table", "list",
                           "section", "font", "\xE2\x80\x9Cquoted\xE2\x80\x9D", "na\xC3\xAFve", "PDF"};
    for (int p = 0; p < 3300; ++p) {
      seed = seed * 1103515245u + 12345u;
      int n = 8 + (seed >> 16) % 90;
      for (int w = 0; w < n; ++w) {
        seed = seed * 1103515245u + 12345u;
        s += words[(seed >> 16) % 12];
        s += ' ';
      }
      s += '\n';
    }
    if (const char* out = std::getenv("WL_PDF_BENCH_TEXT")) qmv::WriteFileBytes(out, s);
    return s;
  }();
  return Text;
}

void BM_PdfExport300Pages(benchmark::State& state) {
  qmv::QMVInstallLinuxPlatform();
  qmv::TQMVErrorManager errors;
  qmv::TQMVLogDocEditor doc(qmv::aldtMain, &errors, nullptr);
  qmv::TMemoryStream in(Text300Pages());
  qmv::TQMVImportText(&doc).LoadFromStream(in, false);
  int pages = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    qmv::TQMVWritePDF pdf;
    pdf.SetTagged(state.range(0) != 0);
    pdf.SetDocument(&doc);
    qmv::TMemoryStream out;
    pdf.SaveToStream(out);
    pages = pdf.PageCount();
    bytes = out.Bytes().size();
  }
  state.counters["pages"] = pages;
  state.counters["MB"] = bytes / 1e6;
  state.counters["pages/s"] = benchmark::Counter(pages * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
  qmv::QMVUninstallLinuxPlatform();
}
BENCHMARK(BM_PdfExport300Pages)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
