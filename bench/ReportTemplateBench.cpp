// Loading and analysing a report template of 500 bands (each a commented
// paragraph with two merge fields and a few parameter lines) beside loading
// the same DOCX with the document component alone, in the same run. The
// counter "x_load" is the report's best CPU time over the plain load's:
// the analysis should cost less than the load (below 2).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "bench/BenchClock.h"
#include "component/QMVWordloom.h"
#include "platform/data/QMVMemDataSet.h"
#include "platform/io/QMVStream.h"
#include "report/QMVReport.h"
#include "tests/formats/docx/DocxTestSupport.h"

namespace {

using namespace qmv;

// Generates the DOCX once, as a string kept for the whole process, and loads it by turns into a
// report and into the plain document component. Each paragraph is tied by its id to a Word
// comment, whose lines carry the band's parameters. The first call to Template builds the package
// while the stream is constructed, before the clock is read, so neither load is charged for it.
const std::string& Template() {
  static const std::string bytes = [] {
    std::string body, comments = "<w:comments xmlns:w=\"" + docxtest::kW + "\">";
    // A complex field: begin, instruction, separate, a cached result of x, end. The instruction
    // goes into the XML unescaped, so it must hold no & or <.
    auto field = [](const std::string& instr) {
      return "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\">" + instr +
             "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>x</w:t></w:r>"
             "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
    };
    for (int i = 1; i <= 500; ++i) {
      const std::string id = std::to_string(i);
      body += "<w:p><w:commentRangeStart w:id=\"" + id + "\"/><w:r><w:t xml:space=\"preserve\">Line " + id +
              ": </w:t></w:r>" + field(" MERGEFIELD Amount \\* mask: \"0.00\" ") + field(" MERGEFIELD Orders.Country ") +
              "<w:commentRangeEnd w:id=\"" + id + "\"/><w:r><w:commentReference w:id=\"" + id + "\"/></w:r></w:p>";
      // Parents form a binary tree: band 1 has none, 2 and 3 name B1, 500 names B250. A parent
      // thus stands before its children.
      comments += "<w:comment w:id=\"" + id + "\" w:author=\"b\"><w:p><w:r><w:t>-band</w:t></w:r></w:p>"
                  "<w:p><w:r><w:t>name: B" + id + "</w:t></w:r></w:p><w:p><w:r><w:t>dataset: Orders</w:t></w:r></w:p>"
                  "<w:p><w:r><w:t>maxrows: 10</w:t></w:r></w:p><w:p><w:r><w:t>colors: +(red)(240,240,240)</w:t>"
                  "</w:r></w:p>" + (i > 1 ? "<w:p><w:r><w:t>parentband: B" + std::to_string(i / 2) +
                  "</w:t></w:r></w:p>" : std::string()) + "</w:comment>";
    }
    comments += "</w:comments>";
    docxtest::TPackage p;
    p.Document = docxtest::Document(body);
    p.Parts["word/comments.xml"] = {"comments", comments};
    return docxtest::Build(p);
  }();
  return bytes;
}

void BM_ReportTemplateLoad(benchmark::State& state) {
  // The names must match the template: Orders is the dataset the comments ask for, Amount and
  // Country the merge fields. No rows are added.
  TQMVMemDataSet orders({{u"Amount", ftFloat}, {u"Country", ftString}});
  orders.SetName(u"Orders");
  orders.Open();
  // Starts above any real time, so the first measurement replaces it.
  double best = 1e30, bestPlain = 1e30;
  for (auto _ : state) {
    {
      TQMVReport report;
      report.SetDataSet(&orders);
      TMemoryStream s(Template());
      // Construction, the band check and destruction stay outside the timed span.
      const double t0 = wlbench::ThreadSeconds();
      report.LoadFromStream(s);
      best = std::min(best, wlbench::ThreadSeconds() - t0);
      if (report.Bands().Count() != 500) state.SkipWithError("bands missing");
    }
    {
      TWordloom plain;
      TMemoryStream s(Template());
      const double t0 = wlbench::ThreadSeconds();
      plain.LoadFromStream(s, aftDOCX);
      bestPlain = std::min(bestPlain, wlbench::ThreadSeconds() - t0);
    }
  }
  state.counters["report_ms"] = best * 1e3;
  state.counters["plain_load_ms"] = bestPlain * 1e3;
  // Divides two minima, which may come from different iterations: 30 ms over 20 ms gives 1.5.
  state.counters["x_load"] = best / bestPlain;
}

BENCHMARK(BM_ReportTemplateLoad)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
