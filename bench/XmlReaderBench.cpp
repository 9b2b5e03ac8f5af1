// The XML reader on the hot path of every DOCX load, against two peers in the
// same process over the same bytes: pugixml (builds its DOM in a copy of the
// buffer, as our reader copies the stream) and expat (streaming callbacks).
// The document is the word/document.xml of a real file from the shared corpus
// (a fixture when the corpus is absent), its body repeated to at least 20 MB.
//
// Run: cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DWORDLOOM_BENCH=ON
//      cmake --build build/bench --target wordloom_bench
//      build/bench/bench/wordloom_bench --benchmark_filter='Xml|Dom'
#include <benchmark/benchmark.h>
#include <expat.h>

#include <pugixml.hpp>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/QMVStream.h"
#include "xml/BndReadXML.h"
#include "xml/BndSimpleDOM.h"
#include "xml/XLSZipArchive.h"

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

std::string RealDocumentXml() {
  const char* env = std::getenv("WORDLOOM_CORPUS");
  const std::string docx = std::string(env ? env : WORDLOOM_CORPUS_DIR) + "/poi/docx/bug59058.docx";
  if (std::filesystem::exists(docx)) {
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

void Report(benchmark::State& state, size_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

// As a generated class reads: the name hash of every tag, the hash and value
// of its attributes, and the element text.
struct BindingLikeReader : qmv::TBndReadXML {
  uint64_t sum = 0;
  void BeginTag() override {
    sum += QNameHashA();
    qmv::TBndXMLAttributeList& a = Attributes();
    for (int i = 0; i < a.Count(); ++i) sum += a.HashA(i) + a.Values(i).size();
    if (HasText()) sum += Text().size();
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

void BM_Xml_TBndReadXML(benchmark::State& state) {
  const std::string& doc = BigDocument();
  state.counters["allocs_1x"] = AllocsPerLoad(RepeatedDocument(0));
  state.counters["allocs_20MB"] = AllocsPerLoad(doc);
  BindingLikeReader r;
  qmv::TMemoryStream m(doc);  // read (copied) into the reader's buffer by every load
  for (auto _ : state) {
    m.SetPosition(0);
    r.LoadFromStream(m);
    benchmark::DoNotOptimize(r.sum);
  }
  Report(state, doc.size());
}
BENCHMARK(BM_Xml_TBndReadXML)->Unit(benchmark::kMillisecond);

void BM_Xml_Pugixml(benchmark::State& state) {
  const std::string& doc = BigDocument();
  for (auto _ : state) {
    pugi::xml_document d;
    const pugi::xml_parse_result res = d.load_buffer(doc.data(), doc.size());
    if (!res) state.SkipWithError(res.description());
    benchmark::DoNotOptimize(d.first_child());
  }
  Report(state, doc.size());
}
BENCHMARK(BM_Xml_Pugixml)->Unit(benchmark::kMillisecond);

struct ExpatSink {
  uint64_t sum = 0;
};

void BM_Xml_Expat(benchmark::State& state) {
  const std::string& doc = BigDocument();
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

// The small DOM over the same document (it is meant for small parts; shown
// for scale).
void BM_Dom_SimpleDomLoad(benchmark::State& state) {
  const std::string& doc = BigDocument();
  for (auto _ : state) {
    qmv::TBndSimpleDOM dom;
    qmv::TMemoryStream m(doc);
    dom.LoadFromStream(m);
    benchmark::DoNotOptimize(dom.Root());
  }
  Report(state, doc.size());
}
BENCHMARK(BM_Dom_SimpleDomLoad)->Unit(benchmark::kMillisecond);

}  // namespace
