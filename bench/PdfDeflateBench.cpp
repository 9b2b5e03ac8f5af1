// Deflate of PDF streams: zlib at several levels beside libdeflate at several
// levels, on the streams (page contents, font programs, ToUnicode maps) of our
// own export of the DOCX to PDF benchmark's document, so the level the writer
// uses is the one that measures best. Each row prints MB/s of raw stream bytes
// and the packed size against zlib level 6.
// The input: WORDLOOM_BENCH_PDF_DOCX, else build/bench/docx-pdf-bench.docx.
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "document/editor/QMVLogEditor.h"
#include "formats/docx/QMVReadDOCX.h"
#include "foundation/QMVErrors.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "pdf/QMVWritePDF.h"

namespace {

std::string InputPath() {
  if (const char* p = std::getenv("WORDLOOM_BENCH_PDF_DOCX")) return p;
  return std::string(WORDLOOM_SOURCE_DIR) + "/build/bench/docx-pdf-bench.docx";
}

// The raw bytes of every flate stream of our export of the input, made once.
const std::vector<std::string>& Streams() {
  // When the input is missing the empty list is kept for the whole run, and both benchmarks take
  // emptiness as the sign to skip.
  static std::vector<std::string> streams = [] {
    std::vector<std::string> out;
    const std::string path = InputPath();
    if (!std::filesystem::exists(path)) return out;
    const std::string pdfPath = std::filesystem::temp_directory_path() / "wl_deflate_bench.pdf";
    qmv::QMVInstallLinuxPlatform();
    qmv::TQMVErrorManager errors;
    qmv::TQMVLogDocEditor doc(qmv::aldtMain, &errors, nullptr);
    qmv::TQMVReadDOCX(&doc).LoadFromFile(qmv::U8(path));
    qmv::TQMVWritePDF pdf;
    pdf.SetDocument(&doc);
    pdf.SaveToFile(pdfPath);
    std::ifstream in(pdfPath, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string bytes = ss.str();
    // Finds each stream by its keyword instead of parsing the PDF objects. The same seven
    // characters also end "endstream" plus a line break, so a hit preceded by "end" is passed
    // over.
    for (size_t at = bytes.find("stream\n"); at != std::string::npos; at = bytes.find("stream\n", at + 1)) {
      if (at >= 3 && bytes.compare(at - 3, 3, "end") == 0) continue;
      const size_t begin = at + 7;
      const size_t end = bytes.find("endstream", begin);
      if (end == std::string::npos) break;
      // Room for 64 MiB of plain bytes. A stream that inflates to more, or that is not zlib data,
      // makes uncompress fail and is left out of the list.
      std::string raw(64 << 20, '\0');
      uLongf len = raw.size();
      if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &len, reinterpret_cast<const Bytef*>(bytes.data() + begin),
                     uLong(end - begin)) == Z_OK) {
        raw.resize(len);
        out.push_back(std::move(raw));
      }
      // The search goes on behind this stream's data, so a chance match inside packed bytes is not
      // taken for a keyword.
      at = end;
    }
    return out;
  }();
  return streams;
}

// The baseline for the size ratio, computed once. Report asks for it after the timed loop, so this
// extra compression does not count.
size_t Zlib6Size() {
  static size_t total = [] {
    size_t t = 0;
    for (const std::string& s : Streams()) {
      uLongf len = compressBound(uLong(s.size()));
      std::vector<Bytef> out(len);
      compress2(out.data(), &len, reinterpret_cast<const Bytef*>(s.data()), uLong(s.size()), 6);
      t += len;
    }
    return t;
  }();
  return total;
}

// raw and packed are the totals of one pass over the streams; only the throughput is multiplied by
// the iterations. A ratio of 1.25 means a quarter larger than zlib level 6, and 0 stands for no
// baseline.
void Report(benchmark::State& state, size_t raw, size_t packed) {
  state.SetBytesProcessed(int64_t(raw) * state.iterations());
  state.counters["streams"] = double(Streams().size());
  state.counters["raw_MB"] = double(raw) / (1 << 20);
  state.counters["size_vs_zlib6"] = Zlib6Size() ? double(packed) / double(Zlib6Size()) : 0;
}

void BM_PdfDeflateZlib(benchmark::State& state) {
  // This first call also makes the export if it has not been made yet, which keeps that work out
  // of the timing.
  if (Streams().empty()) {
    state.SkipWithError(("no input: run bench/make_docx_bench.py " + InputPath()).c_str());
    return;
  }
  const int level = int(state.range(0));
  size_t raw = 0, packed = 0;
  std::vector<Bytef> out;
  for (auto _ : state) {
    // Reset in each pass, so that the totals left for Report are those of a single pass.
    raw = packed = 0;
    for (const std::string& s : Streams()) {
      // compressBound gives the worst-case packed size, so the output always fits. compress2 takes
      // len as the room and returns the real length in it.
      uLongf len = compressBound(uLong(s.size()));
      out.resize(len);
      compress2(out.data(), &len, reinterpret_cast<const Bytef*>(s.data()), uLong(s.size()), level);
      raw += s.size();
      packed += len;
    }
  }
  Report(state, raw, packed);
}
BENCHMARK(BM_PdfDeflateZlib)->Arg(1)->Arg(3)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_PdfDeflateLibdeflate(benchmark::State& state) {
  if (Streams().empty()) {
    state.SkipWithError(("no input: run bench/make_docx_bench.py " + InputPath()).c_str());
    return;
  }
  // One compressor serves all streams and passes, while compress2 sets up its state anew on each
  // call. It is allocated after the early return, so that path has nothing to free.
  libdeflate_compressor* c = libdeflate_alloc_compressor(int(state.range(0)));
  size_t raw = 0, packed = 0;
  std::vector<char> out;
  for (auto _ : state) {
    raw = packed = 0;
    for (const std::string& s : Streams()) {
      out.resize(libdeflate_zlib_compress_bound(c, s.size()));
      // The zlib format, header and checksum included, as compress2 writes it, so the packed sizes
      // compare directly. It returns 0 when the output does not fit, which the bound above rules
      // out.
      packed += libdeflate_zlib_compress(c, s.data(), s.size(), out.data(), out.size());
      raw += s.size();
    }
  }
  libdeflate_free_compressor(c);
  Report(state, raw, packed);
}
BENCHMARK(BM_PdfDeflateLibdeflate)->Arg(1)->Arg(3)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond);

}  // namespace
