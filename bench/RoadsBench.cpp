// The roads users take, as they take them: the `wordloom convert` process
// (start-up included) beside LibreOffice's `soffice --convert-to` and, for
// roads to text and DOCX, pandoc, each converting the same file, run in turns
// in the same row. Each row prints the best wall time of each side, the ratio
// of theirs to ours (`x_lo`, `x_pandoc`) and the peak resident size of each
// process (children included).
// Inputs, made by the bench script beside the DOCX it writes (never committed):
//   python3 bench/make_docx_bench.py build/bench/docx-pdf-bench.docx
//   python3 bench/make_docx_bench.py --formats build/bench/docx-pdf-bench.docx
//   python3 bench/make_docx_bench.py --repeat 4 build/bench/docx-pdf-bench.docx build/bench/docx-pdf-bench-x4.docx
//   python3 bench/make_docx_bench.py --repeat 16 build/bench/docx-pdf-bench.docx build/bench/docx-pdf-bench-x16.docx
//   python3 bench/make_docx_bench.py --grow 4 build/bench/docx-pdf-bench.docx build/bench/docx-pdf-bench-g4.docx
//   python3 bench/make_docx_bench.py --grow 16 build/bench/docx-pdf-bench.docx build/bench/docx-pdf-bench-g16.docx
//   python3 bench/make_docx_bench.py --arabic build/bench/docx-pdf-bench-arabic.docx
//   python3 bench/make_docx_bench.py --empty 1000000 build/bench/docx-pdf-bench-empty.docx
// WORDLOOM_BENCH_PDF_DOCX names another DOCX (its other formats and repeats
// beside it, named alike).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchProcess.h"

namespace {

namespace fs = std::filesystem;

std::string DocxPath() {
  if (const char* p = std::getenv("WORDLOOM_BENCH_PDF_DOCX")) return p;
  return std::string(WORDLOOM_SOURCE_DIR) + "/build/bench/docx-pdf-bench.docx";
}

// The input of one format: the DOCX with its extension swapped, or a repeat.
std::string Input(const std::string& Ext, const std::string& Suffix = "") {
  fs::path p = DocxPath();
  return (p.parent_path() / (p.stem().string() + Suffix + "." + Ext)).string();
}

using wlbench::Best;
using wlbench::HasTool;
using wlbench::Run;
using wlbench::TRun;
using wlbench::WorkDir;

TRun Ours(const std::string& In, const std::string& OutExt) {
  const std::string out = WorkDir() + "/ours." + OutExt;
  fs::remove(out);
  TRun r = Run({WORDLOOM_CLI, "convert", In, out}, WorkDir() + "/home");
  r.Ok = r.Ok && fs::exists(out);
  return r;
}

TRun LibreOffice(const std::string& In, const std::string& OutExt) {
  // The filter names LibreOffice wants for text (UTF-8) and DOCX.
  const std::string to = OutExt == "txt" ? "txt:Text (encoded):UTF8" : OutExt == "docx" ? "docx:MS Word 2007 XML" : OutExt;
  const std::string dir = WorkDir() + "/lo";
  fs::create_directories(dir);
  const std::string out = dir + "/" + fs::path(In).stem().string() + "." + OutExt;
  fs::remove(out);
  TRun r = Run({"soffice", "-env:UserInstallation=file://" + WorkDir() + "/profile", "--headless", "--norestore",
                "--convert-to", to, "--outdir", dir, In},
               WorkDir() + "/home");
  r.Ok = r.Ok && fs::exists(out);
  return r;
}

TRun Pandoc(const std::string& In, const std::string& OutExt) {
  const std::string out = WorkDir() + "/pandoc." + OutExt;
  fs::remove(out);
  TRun r = Run({"pandoc", "-t", OutExt == "txt" ? "plain" : OutExt, "-o", out, In}, WorkDir() + "/home");
  r.Ok = r.Ok && fs::exists(out);
  return r;
}

// One road: ours, LibreOffice and (when it reads the format and writes the
// target) pandoc, in turns, each iteration; the row's time is ours.
void Road(benchmark::State& state, const std::string& InExt, const std::string& OutExt, bool WithPandoc,
          const std::string& Suffix = "", bool WithLibreOffice = true) {
  const std::string in = Input(InExt, Suffix);
  if (!fs::exists(in)) {
    state.SkipWithError(("no input " + in + ": see bench/RoadsBench.cpp for the bench script's calls").c_str());
    return;
  }
  const bool lo = WithLibreOffice && HasTool("soffice");
  const bool pandoc = WithPandoc && HasTool("pandoc");
  // One untimed conversion each, so no side pays for a cold file cache or a
  // first profile of LibreOffice's.
  Ours(in, OutExt);
  if (lo) LibreOffice(in, OutExt);
  TRun ours, theirs, pan;
  for (auto _ : state) {
    const TRun r = Ours(in, OutExt);
    if (!r.Ok) {
      state.SkipWithError("wordloom convert failed");
      return;
    }
    state.SetIterationTime(r.Wall);
    Best(ours, r);
    if (lo) Best(theirs, LibreOffice(in, OutExt));
    if (pandoc) Best(pan, Pandoc(in, OutExt));
  }
  state.counters["peak_MB"] = ours.PeakMB;
  if (theirs.Ok) {
    state.counters["lo_s"] = theirs.Wall;
    state.counters["lo_peak_MB"] = theirs.PeakMB;
    state.counters["x_lo"] = theirs.Wall / ours.Wall;
  }
  // A peer that writes next to nothing did not do the work it is timed for
  // (pandoc reads LibreOffice's ODT of the benchmark as an empty document):
  // its row shows pandoc_lost instead of a ratio.
  std::error_code e1, e2;
  const auto theirBytes = fs::file_size(WorkDir() + "/pandoc." + OutExt, e1);
  const auto ourBytes = fs::file_size(WorkDir() + "/ours." + OutExt, e2);
  if (pan.Ok && !e1 && !e2 && theirBytes * 4 < ourBytes) {
    state.counters["pandoc_lost"] = 1;
    pan.Ok = false;
  }
  if (pan.Ok) {
    state.counters["pandoc_s"] = pan.Wall;
    state.counters["pandoc_peak_MB"] = pan.PeakMB;
    state.counters["x_pandoc"] = pan.Wall / ours.Wall;
  }
}

#define WL_ROAD(name, in, out, pandoc)                                          \
  void BM_Road_##name(benchmark::State& state) { Road(state, in, out, pandoc); } \
  BENCHMARK(BM_Road_##name)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime()

// The main road first, then the other roads to PDF, then those to text, DOCX and HTML.
WL_ROAD(DocxToPdf, "docx", "pdf", false);
WL_ROAD(OdtToPdf, "odt", "pdf", false);
WL_ROAD(RtfToPdf, "rtf", "pdf", false);
WL_ROAD(DocToPdf, "doc", "pdf", false);
WL_ROAD(HtmlToPdf, "html", "pdf", false);
WL_ROAD(DocxToTxt, "docx", "txt", true);
WL_ROAD(OdtToTxt, "odt", "txt", true);
WL_ROAD(RtfToTxt, "rtf", "txt", true);
WL_ROAD(DocToTxt, "doc", "txt", false);  // pandoc reads no DOC
WL_ROAD(HtmlToTxt, "html", "txt", true);
WL_ROAD(DocxToDocx, "docx", "docx", true);
WL_ROAD(OdtToDocx, "odt", "docx", true);
WL_ROAD(RtfToDocx, "rtf", "docx", true);
WL_ROAD(DocToDocx, "doc", "docx", false);
WL_ROAD(HtmlToDocx, "html", "docx", true);
WL_ROAD(DocxToHtml, "docx", "html", true);

// Complex script: the 120-page right-to-left Arabic document, every line shaped.
void BM_Road_ArabicDocxToPdf(benchmark::State& state) { Road(state, "docx", "pdf", false, "-arabic"); }
BENCHMARK(BM_Road_ArabicDocxToPdf)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();

// DOCX to PDF (or text) at 1, 4 and 16 times the document: time and peak of
// each over those of the single document (linear: 4 and 16; the goal allows
// 10% more). The repeats (-x4, -x16) hold the body N times over one numbering
// part; the grown ones (-g4, -g16) give each copy lists of its own, as a
// longer document saved by LibreOffice has.
void Scaling(benchmark::State& state, const std::string& Kind, const std::string& OutExt) {
  const std::vector<std::pair<int, std::string>> sizes = {{1, Input("docx")}, {4, Input("docx", "-" + Kind + "4")},
                                                          {16, Input("docx", "-" + Kind + "16")}};
  for (const auto& s : sizes)
    if (!fs::exists(s.second)) {
      state.SkipWithError(("no input " + s.second + ": see bench/RoadsBench.cpp").c_str());
      return;
    }
  std::vector<TRun> best(sizes.size());
  for (auto _ : state) {
    double total = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
      const TRun r = Ours(sizes[i].second, OutExt);
      if (!r.Ok) {
        state.SkipWithError("wordloom convert failed");
        return;
      }
      total += r.Wall;
      if (!best[i].Ok || r.Wall < best[i].Wall) best[i] = r;
    }
    state.SetIterationTime(total);
  }
  for (size_t i = 0; i < sizes.size(); ++i) {
    const std::string n = "x" + std::to_string(sizes[i].first);
    state.counters[n + "_s"] = best[i].Wall;
    state.counters[n + "_MB"] = best[i].PeakMB;
    if (i > 0) {
      state.counters[n + "_time_ratio"] = best[i].Wall / best[0].Wall;
      state.counters[n + "_peak_ratio"] = best[i].PeakMB / best[0].PeakMB;
    }
  }
}
void BM_DocxToPdfScaling(benchmark::State& state) { Scaling(state, "x", "pdf"); }
BENCHMARK(BM_DocxToPdfScaling)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();
void BM_DocxToPdfScalingGrown(benchmark::State& state) { Scaling(state, "g", "pdf"); }
BENCHMARK(BM_DocxToPdfScalingGrown)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();
void BM_DocxToTxtScalingGrown(benchmark::State& state) { Scaling(state, "g", "txt"); }
BENCHMARK(BM_DocxToTxtScalingGrown)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();

// 10^6 empty paragraphs to PDF and to text: the memory the model, layout and
// PDF writer hold per paragraph (the goal: at most 600 MB to PDF). No peer:
// LibreOffice takes hours over it.
void BM_EmptyParagraphsToPdf(benchmark::State& state) { Road(state, "docx", "pdf", false, "-empty", false); }
BENCHMARK(BM_EmptyParagraphsToPdf)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
void BM_EmptyParagraphsToTxt(benchmark::State& state) { Road(state, "docx", "txt", false, "-empty", false); }
BENCHMARK(BM_EmptyParagraphsToTxt)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace
