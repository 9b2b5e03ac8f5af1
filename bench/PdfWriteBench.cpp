// The PDF writer: 1,000 pages with 100 text objects each, built through the
// engine's canvas and saved to a temporary file, against writing the same
// bytes to a file with plain fwrite in the same run. Counters: MB/s of PDF
// written by each, and the ratio (engine time / fwrite time).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "pdf/canvas/PdfCanvas.h"
#include "pdf/objects/PdfDocument.h"
#include "pdf/canvas/PdfPage.h"
#include "pdf/objects/PdfWrite.h"
#include "platform/io/QMVStream.h"

namespace {

// Builds a PDF in memory, saves it to disk and reads it back, then writes the returned bytes again
// with stdio as the yardstick. Run times the two halves with a steady clock and adds them up over
// the iterations, so the engine's share covers building, saving and reading back. The two
// benchmarks differ only in whether the document keeps its default compression or is set to
// cmNone, which must happen before any page is added here.
std::string BuildAndSave(const std::string& path, bool compress) {
  qmv::TPdfDocument doc;
  if (!compress) doc.SetCompressionMethod(qmv::cmNone);
  auto* font = new qmv::TPdfDictionary(doc.Xref());
  // One font object serves the whole document: each page enters it in its resources as F0, the
  // name SetFontAndSize selects below.
  doc.Xref()->AddObject(font);
  font->AddItem("Type", "Font");
  font->AddItem("Subtype", "Type1");
  font->AddItem("BaseFont", "Helvetica");
  for (int p = 0; p < 1000; ++p) {
    qmv::TPdfPage* page = doc.AddPage();
    page->PdfDictionaryByName("Resources")->PdfDictionaryByName("Font")->AddItem("F0", font);
    qmv::TPdfCanvas& c = *doc.Canvas();
    for (int t = 0; t < 100; ++t) {
      c.BeginText();
      c.SetFontAndSize("F0", 10);
      // Lays the texts out in 5 columns and 20 rows; t / 5 is integer division. For t = 7 the
      // point is (253, 762.75), for the last, t = 99, (434, 92.25).
      c.MoveTextPoint(72 + (t % 5) * 90.5f, 800 - (t / 5) * 37.25f);
      c.W().Add("(Text object ").Add(t).Add(" on page ").Add(p).Add(") Tj\n");
      c.EndText();
    }
  }
  doc.SaveToFile(path);
  return qmv::ReadFileBytes(path);
}

void Run(benchmark::State& state, bool compress) {
  const std::string path = (std::filesystem::temp_directory_path() / "wl_pdf_bench.pdf").string();
  const std::string copy = path + ".fwrite";
  double engine = 0, plain = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    std::string pdf = BuildAndSave(path, compress);
    auto t1 = std::chrono::steady_clock::now();
    FILE* f = std::fopen(copy.c_str(), "wb");
    std::fwrite(pdf.data(), 1, pdf.size(), f);
    std::fclose(f);
    auto t2 = std::chrono::steady_clock::now();
    engine += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
    bytes = pdf.size();
  }
  const double n = static_cast<double>(state.iterations());
  // The size is that of the last iteration, while the times are sums, hence the factor n in the
  // rates; in the ratio it cancels out.
  state.counters["MB"] = bytes / 1e6;
  state.counters["engine_MB/s"] = bytes * n / engine / 1e6;
  state.counters["fwrite_MB/s"] = bytes * n / plain / 1e6;
  state.counters["ratio"] = engine / plain;
  std::filesystem::remove(path);
  std::filesystem::remove(copy);
}

void BM_PdfWrite1000Pages(benchmark::State& state) { Run(state, true); }
void BM_PdfWrite1000PagesUncompressed(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_PdfWrite1000Pages)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PdfWrite1000PagesUncompressed)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
