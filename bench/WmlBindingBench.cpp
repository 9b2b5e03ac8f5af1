// The WordprocessingML binding on a 5 MB word/document.xml: reading it into
// its tree and writing the tree back, against the XML reader's bare event
// pass over the same bytes in the same run (the floor of any reading). The
// document comes from a small generator below: paragraphs with styles,
// spacing, indents and runs of formatted text, bookmarks, fields and tables
// with cell properties, as word processors write them.
//
// Run: cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DWORDLOOM_BENCH=ON
//      cmake --build build/bench --target wordloom_bench
//      build/bench/bench/wordloom_bench --benchmark_filter='WmlBind'
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "bindings/wordml/WmlStory.h"
#include "platform/io/QMVStream.h"
#include "xml/BndReadXML.h"

// Every operator new of this program (counted in XmlReaderBench.cpp).
extern uint64_t g_allocs;

namespace {

// A lower bound: the generator stops at the first paragraph or table that reaches it, then adds
// the closing section.
constexpr size_t kBytes = 5u << 20;

// These go into the markup unescaped, so the ampersand must already be an entity; it also gives
// the reader entities to decode.
const char* const kWords[] = {"lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing", "elit",
                              "sed", "do", "eiusmod", "tempor", "incididunt", "ut", "labore", "et", "dolore",
                              "magna", "aliqua", "&amp;", "quis", "nostrud"};

std::string Words(std::mt19937& rng, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    if (i) s += ' ';
    s += kWords[rng() % (sizeof kWords / sizeof *kWords)];
  }
  return s;
}

// Each property test takes its own draw, so adding, removing or reordering one changes the rest of
// the generated document and makes timings incomparable with earlier ones.
std::string Run(std::mt19937& rng) {
  std::string r = "<w:r w:rsidR=\"00A1B2C3\"><w:rPr>";
  if (rng() % 3 == 0) r += "<w:rFonts w:ascii=\"Liberation Serif\" w:hAnsi=\"Liberation Serif\" w:cs=\"Arial\"/>";
  if (rng() % 4 == 0) r += "<w:b/>";
  if (rng() % 5 == 0) r += "<w:i/>";
  if (rng() % 6 == 0) r += "<w:color w:val=\"1F3864\" w:themeColor=\"accent1\" w:themeShade=\"80\"/>";
  // Sizes are in half-points: 20 to 30 in steps of 2, or 10 to 15 pt.
  r += "<w:sz w:val=\"" + std::to_string(20 + 2 * (rng() % 6)) + "\"/><w:szCs w:val=\"22\"/>";
  r += "<w:lang w:val=\"en-US\" w:eastAsia=\"en-US\" w:bidi=\"ar-SA\"/></w:rPr>";
  // 4 to 15 words; without xml:space="preserve" the trailing space that parts this run from the
  // next would not be significant.
  r += "<w:t xml:space=\"preserve\">" + Words(rng, 4 + static_cast<int>(rng() % 12)) + " </w:t></w:r>";
  return r;
}

// The bookmark number belongs to the caller and is passed by reference, so numbering carries on
// across body and table paragraphs instead of starting again in each.
std::string Paragraph(std::mt19937& rng, int& bookmark) {
  std::string p = "<w:p w:rsidR=\"00C4D5E6\" w:rsidRDefault=\"00C4D5E6\" w:rsidP=\"00F7A8B9\"><w:pPr>";
  p += rng() % 8 == 0 ? "<w:pStyle w:val=\"Heading2\"/><w:keepNext/>" : "<w:pStyle w:val=\"BodyText\"/>";
  p += "<w:spacing w:before=\"120\" w:after=\"240\" w:line=\"276\" w:lineRule=\"auto\"/>";
  if (rng() % 3 == 0) p += "<w:ind w:left=\"720\" w:hanging=\"360\"/>";
  p += "<w:jc w:val=\"both\"/><w:rPr><w:lang w:val=\"en-GB\"/></w:rPr></w:pPr>";
  if (rng() % 10 == 0) p += "<w:bookmarkStart w:id=\"" + std::to_string(bookmark) + "\" w:name=\"_Ref" + std::to_string(bookmark) + "\"/>";
  const int runs = 2 + static_cast<int>(rng() % 5);
  for (int i = 0; i < runs; ++i) p += Run(rng);
  if (rng() % 10 == 0) p += "<w:bookmarkEnd w:id=\"" + std::to_string(bookmark++) + "\"/>";
  // A complete field in five runs: begin, instruction, separator, stored result, end. Keeping it
  // in one piece means no field is left open across paragraphs.
  if (rng() % 12 == 0)
    p += "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\"> PAGE </w:instrText></w:r>"
         "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>7</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
  return p + "</w:p>";
}

// Four rows of three cells, each cell holding one generated paragraph, since a cell must end with
// one. One table therefore adds twelve paragraphs with all their runs.
std::string Table(std::mt19937& rng, int& bookmark) {
  std::string t = "<w:tbl><w:tblPr><w:tblStyle w:val=\"TableGrid\"/><w:tblW w:w=\"5000\" w:type=\"pct\"/>"
                  "<w:tblBorders><w:top w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
                  "<w:bottom w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/></w:tblBorders>"
                  "<w:tblLook w:val=\"04A0\" w:firstRow=\"1\" w:lastRow=\"0\" w:firstColumn=\"1\" w:lastColumn=\"0\" w:noHBand=\"0\" w:noVBand=\"1\"/>"
                  "</w:tblPr><w:tblGrid><w:gridCol w:w=\"3005\"/><w:gridCol w:w=\"3005\"/><w:gridCol w:w=\"3006\"/></w:tblGrid>";
  for (int row = 0; row < 4; ++row) {
    t += "<w:tr w:rsidR=\"00B1C2D3\"><w:trPr><w:trHeight w:val=\"397\"/></w:trPr>";
    for (int col = 0; col < 3; ++col) {
      t += "<w:tc><w:tcPr><w:tcW w:w=\"3005\" w:type=\"dxa\"/><w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"D9E2F3\"/>"
           "<w:vAlign w:val=\"center\"/></w:tcPr>";
      t += Paragraph(rng, bookmark) + "</w:tc>";
    }
    t += "</w:tr>";
  }
  return t + "</w:tbl>";
}

const std::string& Document() {
  static const std::string doc = [] {
    // The fixed seed gives every run the same bytes. The standard fixes the output of mt19937, and
    // plain remainders are used instead of the distribution classes, whose results may vary
    // between libraries.
    std::mt19937 rng(20261217);
    std::string d =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document"
        " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
        " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><w:body>";
    int bookmark = 0;
    while (d.size() < kBytes) d += rng() % 15 == 0 ? Table(rng, bookmark) : Paragraph(rng, bookmark);
    // The body's section properties must be its last child, so they come after the loop. The page
    // is A4 in twips.
    return d + "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" w:bottom=\"1440\""
               " w:left=\"1440\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/><w:cols w:space=\"708\"/></w:sectPr>"
               "</w:body></w:document>";
  }();
  return doc;
}

// Every row divides by the size of the generated input, the writing row included, so their rates
// share one base.
void Report(benchmark::State& state, size_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

// The reader's events and nothing else: what every reading of these bytes pays.
struct BarePass : qmv::TBndReadXML {
  // Start and end tags both count as events, so an element adds two; text adds none.
  uint64_t events = 0, attributes = 0;
  void BeginTag() override {
    ++events;
    attributes += static_cast<uint64_t>(Attributes().Count());
  }
  void EndTag() override { ++events; }
};

void BM_WmlBind_BareEventPass(benchmark::State& state) {
  const std::string& doc = Document();
  BarePass r;
  qmv::TMemoryStream m(doc);
  for (auto _ : state) {
    // Loading leaves the stream at its end, so each pass has to rewind it first.
    m.SetPosition(0);
    // The reader is reused, so without this reset the reported attribute count would grow with the
    // number of iterations instead of describing one pass.
    r.events = r.attributes = 0;
    r.LoadFromStream(m);
    benchmark::DoNotOptimize(r.events);
  }
  state.counters["attributes"] = static_cast<double>(r.attributes);
  Report(state, doc.size());
}
BENCHMARK(BM_WmlBind_BareEventPass)->Unit(benchmark::kMillisecond);

// The same with a new reader for every load, as every bound part has.
void BM_WmlBind_BareEventPassNewReader(benchmark::State& state) {
  const std::string& doc = Document();
  qmv::TMemoryStream m(doc);
  for (auto _ : state) {
    BarePass r;
    m.SetPosition(0);
    r.LoadFromStream(m);
    benchmark::DoNotOptimize(r.events);
  }
  Report(state, doc.size());
}
BENCHMARK(BM_WmlBind_BareEventPassNewReader)->Unit(benchmark::kMillisecond);

// Times the building of the tree and counts its allocations. The reported count is that of the
// last iteration, not a sum.
void BM_WmlBind_Read(benchmark::State& state) {
  const std::string& doc = Document();
  qmv::TMemoryStream m(doc);
  uint64_t allocs = 0;
  for (auto _ : state) {
    // Held by pointer so that the tree can be freed while the timer is paused; a local object
    // would be destroyed inside the timed part.
    auto d = std::make_unique<qmv::wml::TDocxDocument>();
    m.SetPosition(0);
    // Taken after the document object is made, so only the allocations of the load itself are
    // counted.
    const uint64_t before = g_allocs;
    d->LoadFromStream(m);
    allocs = g_allocs - before;
    benchmark::DoNotOptimize(d.get());
    state.PauseTiming();  // freeing the tree is not reading
    d.reset();
    state.ResumeTiming();
  }
  // An untimed pass over the same bytes supplies the number of attributes to divide by; a result
  // of 2 would mean two operator new calls per attribute.
  BarePass bare;
  m.SetPosition(0);
  bare.LoadFromStream(m);
  state.counters["allocs"] = static_cast<double>(allocs);
  state.counters["allocs_per_attr"] = static_cast<double>(allocs) / static_cast<double>(bare.attributes);
  Report(state, doc.size());
}
BENCHMARK(BM_WmlBind_Read)->Unit(benchmark::kMillisecond);

void BM_WmlBind_Write(benchmark::State& state) {
  const std::string& doc = Document();
  // The tree is loaded once, before timing, and saved again in each iteration.
  qmv::wml::TDocxDocument d;
  {
    qmv::TMemoryStream m(doc);
    d.LoadFromStream(m);
  }
  size_t written = 0;
  for (auto _ : state) {
    // A new stream each time, so growing the output buffer is part of the measured cost.
    qmv::TMemoryStream out;
    d.SaveToStream(out);
    written = out.Bytes().size();
    benchmark::DoNotOptimize(written);
  }
  // The output may differ in length from the input, which the rate is based on, so its size is
  // shown separately.
  state.counters["written_MB"] = static_cast<double>(written) / 1e6;
  Report(state, doc.size());
}
BENCHMARK(BM_WmlBind_Write)->Unit(benchmark::kMillisecond);

}  // namespace
