// The XML reader on the hot path of every DOCX load, against two peers in the
// same process over the same bytes (two rows of ours: values and text read
// as UTF-16, as the generated classes read them, and read as decoded bytes,
// what pugixml's parse gives): pugixml (builds its DOM in a copy of the
// buffer, as our reader copies the stream) and expat (streaming callbacks).
// The document is the word/document.xml of a real file from the shared corpus
// (a fixture when the corpus is absent), its body repeated to at least 20 MB;
// the label names the source used.
//
// Fair to both sides: every load here allocates its buffer afresh, and glibc
// would hand a freed 20 MB block back to the system (trim, mmap) so that the
// next load pays for new pages again, unevenly between the two readers. So
// malloc is set warm for all of them (no trim, blocks of the document's size
// from the heap), each side loads once untimed before it is measured, and
// the label says so. The counter x_pugixml is our CPU time over pugixml's,
// both the best of loads taken in turns in the same row (the target is <= 1).
//
// Run: cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DWORDLOOM_BENCH=ON
//      cmake --build build/bench --target wordloom_bench
//      build/bench/bench/wordloom_bench --benchmark_filter='Xml|Dom'
#include <benchmark/benchmark.h>
#include <expat.h>

#include <pugixml.hpp>

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>

#include "bench/BenchClock.h"
#include "platform/io/QMVStream.h"
#include "xml/BndReadXML.h"
#include "xml/BndSimpleDOM.h"
#include "package/XLSZipArchive.h"

// Every operator new of this program is counted, so that a benchmark can show
// how many allocations one load makes (the benchmarks run on one thread).
// Not inlined, so the compiler does not pair malloc with a delete it sees.
// The counter is shared by the benchmarks of the other files (extern there).
uint64_t g_allocs = 0;
[[gnu::noinline]] void* operator new(size_t n) {
  ++g_allocs;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](size_t n) { return ::operator new(n); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

constexpr size_t kMinBytes = 20u << 20;

std::string g_source;  // what the document was made from, for the label

std::string RealDocumentXml() {
  const char* env = std::getenv("WORDLOOM_CORPUS");
  const std::string docx = std::string(env ? env : WORDLOOM_CORPUS_DIR) + "/poi/docx/bug59058.docx";
  g_source = "fixture i18n_blocks.document.xml (no corpus: set WORDLOOM_CORPUS)";
  if (std::filesystem::exists(docx)) {
    g_source = "corpus poi/docx/bug59058.docx";
    qmv::TXLSZipArchive zip;
    zip.OpenRead(docx);
    const int i = zip.Find(u"word/document.xml");
    if (i >= 0) {
      qmv::TMemoryStream m;
      zip.GetItems(i)._SaveToStream(m);
      return m.Bytes();
    }
  }
  std::ifstream f(std::string(WORDLOOM_SOURCE_DIR) + "/tests/fixtures/xml/i18n_blocks.document.xml", std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The body's content (before its closing sectPr) repeated until the document
// has at least AMinBytes.
std::string RepeatedDocument(size_t aMinBytes) {
  {
    const std::string x = RealDocumentXml();
    const size_t b = x.find("<w:body>");
    size_t e = x.rfind("<w:sectPr");
    if (e == std::string::npos || e < b) e = x.rfind("</w:body>");
    if (b == std::string::npos || e == std::string::npos) throw std::runtime_error("no w:body in the document");
    const std::string head = x.substr(0, b + 8), body = x.substr(b + 8, e - b - 8), tail = x.substr(e);
    std::string out = head;
    do out += body;
    while (out.size() < aMinBytes);
    return out + tail;
  }
}

const std::string& BigDocument() {
  static const std::string doc = RepeatedDocument(kMinBytes);
  return doc;
}

// No trim and no mmap for blocks up to glibc's largest mmap threshold (32 MB
// on 64-bit): the freed document buffers stay in the heap for the next load.
// Set once and kept for the rest of the run (all rows alike).
const char* WarmMalloc() {
  static const bool ok = mallopt(M_TRIM_THRESHOLD, 1 << 30) == 1 && mallopt(M_MMAP_THRESHOLD, 32 << 20) == 1;
  return ok ? "malloc warm (trim 1 GiB, mmap 32 MiB), one untimed load first" : "malloc defaults (mallopt refused)";
}

void Report(benchmark::State& state, size_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  state.SetLabel(g_source + "; " + WarmMalloc());
}

using wlbench::ThreadSeconds;

template <class F>
double Seconds(F&& f) {
  const double t0 = ThreadSeconds();
  f();
  return ThreadSeconds() - t0;
}

void PugixmlLoad(const std::string& aDoc) {
  pugi::xml_document d;
  if (!d.load_buffer(aDoc.data(), aDoc.size())) throw std::runtime_error("pugixml refused the document");
  benchmark::DoNotOptimize(d.first_child());
}

// Ours over pugixml's, each the best of loads taken in turns (a loaded
// machine slows both alike within one turn, and the best of each is the
// least disturbed).
template <class F>
double RatioToPugixml(const std::string& aDoc, F&& aOurs) {
  double ours = 1e9, peer = 1e9;
  for (int i = 0; i < 7; ++i) {
    ours = std::min(ours, Seconds(aOurs));
    peer = std::min(peer, Seconds([&] { PugixmlLoad(aDoc); }));
  }
  return ours / peer;
}

// As a generated class reads: the local name of every tag, the local name
// and value (as a string) of its attributes, and the element text.
struct BindingLikeReader : qmv::TBndReadXML {
  uint64_t sum = 0;
  void BeginTag() override {
    sum += FTag.View().size();
    qmv::TBndXMLAttributeList& a = Attributes();
    for (int i = 0; i < a.Count(); ++i) sum += a.LocalName(i).size() + a.Values(i).size();
    if (HasText()) sum += Text().size();
  }
  void EndTag() override { ++sum; }
};

// What pugixml's parse leaves behind, read from our reader: every tag name,
// each attribute's name as written and its value with references decoded in
// place, and the decoded text, all as bytes (no UTF-16), as a consumer that
// keeps UTF-8 reads them.
struct BytesReader : qmv::TBndReadXML {
  uint64_t sum = 0;
  void BeginTag() override {
    sum += FTag.View().size();
    qmv::TBndXMLAttributeList& a = Attributes();
    for (int i = 0; i < a.Count(); ++i) sum += a.QNameBytes(i).size() + DecodedValue(i).Length();
    if (HasText()) sum += TextBytes().size();
  }
  void EndTag() override { ++sum; }
};

// Allocations of one load by a new reader: the same for the body once and for
// the 20 MB document when nothing is allocated per element or attribute.
double AllocsPerLoad(const std::string& aDoc) {
  BindingLikeReader r;
  qmv::TMemoryStream m(aDoc);
  const uint64_t before = g_allocs;
  r.LoadFromStream(m);
  return static_cast<double>(g_allocs - before);
}

// One row of our reader with the consumer R, the ratio to pugixml beside it.
template <class R>
void ReaderRow(benchmark::State& state, const std::string& doc) {
  WarmMalloc();
  R r;
  qmv::TMemoryStream m(doc);  // read (copied) into the reader's buffer by every load
  auto load = [&] {
    m.SetPosition(0);
    r.LoadFromStream(m);
    benchmark::DoNotOptimize(r.sum);
  };
  load();
  for (auto _ : state) load();
  Report(state, doc.size());
  state.counters["x_pugixml"] = RatioToPugixml(doc, load);
}

void BM_Xml_TBndReadXML(benchmark::State& state) {
  const std::string& doc = BigDocument();
  state.counters["allocs_1x"] = AllocsPerLoad(RepeatedDocument(0));
  state.counters["allocs_20MB"] = AllocsPerLoad(doc);
  ReaderRow<BindingLikeReader>(state, doc);
}
BENCHMARK(BM_Xml_TBndReadXML)->Unit(benchmark::kMillisecond);

void BM_Xml_TBndReadXMLBytes(benchmark::State& state) { ReaderRow<BytesReader>(state, BigDocument()); }
BENCHMARK(BM_Xml_TBndReadXMLBytes)->Unit(benchmark::kMillisecond);

void BM_Xml_Pugixml(benchmark::State& state) {
  const std::string& doc = BigDocument();
  WarmMalloc();
  PugixmlLoad(doc);
  for (auto _ : state) PugixmlLoad(doc);
  Report(state, doc.size());
}
BENCHMARK(BM_Xml_Pugixml)->Unit(benchmark::kMillisecond);

struct ExpatSink {
  uint64_t sum = 0;
};

void BM_Xml_Expat(benchmark::State& state) {
  const std::string& doc = BigDocument();
  WarmMalloc();
  for (auto _ : state) {
    ExpatSink sink;
    XML_Parser p = XML_ParserCreate("UTF-8");
    XML_SetUserData(p, &sink);
    XML_SetElementHandler(
        p,
        [](void* u, const XML_Char* name, const XML_Char** attrs) {
          auto* s = static_cast<ExpatSink*>(u);
          s->sum += strlen(name);
          for (; *attrs; attrs += 2) s->sum += strlen(attrs[1]);
        },
        [](void* u, const XML_Char*) { ++static_cast<ExpatSink*>(u)->sum; });
    XML_SetCharacterDataHandler(p, [](void* u, const XML_Char*, int len) {
      static_cast<ExpatSink*>(u)->sum += static_cast<uint64_t>(len);
    });
    if (XML_Parse(p, doc.data(), static_cast<int>(doc.size()), XML_TRUE) != XML_STATUS_OK)
      state.SkipWithError(XML_ErrorString(XML_GetErrorCode(p)));
    XML_ParserFree(p);
    benchmark::DoNotOptimize(sink.sum);
  }
  Report(state, doc.size());
}
BENCHMARK(BM_Xml_Expat)->Unit(benchmark::kMillisecond);

// The small DOM over the same document against pugixml's DOM (the row above:
// x_pugixml compares the two loads, each freeing its tree as it goes).
void BM_Dom_SimpleDomLoad(benchmark::State& state) {
  const std::string& doc = BigDocument();
  WarmMalloc();
  auto load = [&] {
    qmv::TBndSimpleDOM dom;
    qmv::TMemoryStream m(doc);
    dom.LoadFromStream(m);
    benchmark::DoNotOptimize(dom.Root());
  };
  load();
  for (auto _ : state) load();
  Report(state, doc.size());
  state.counters["x_pugixml"] = RatioToPugixml(doc, load);
}
BENCHMARK(BM_Dom_SimpleDomLoad)->Unit(benchmark::kMillisecond);

}  // namespace
