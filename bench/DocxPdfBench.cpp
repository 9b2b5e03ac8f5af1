// DOCX to PDF, the product's main road, on a generated document of about 300
// pages (bench/make_docx_bench.py OUT.docx 160: sections, two-column blocks,
// tables, lists, bold and italic runs): pages per second and the peak memory
// of a process doing nothing else, beside LibreOffice converting the same
// file in the same run (start-up included, as a user meets it).
// The input: WORDLOOM_BENCH_PDF_DOCX, else build/bench/docx-pdf-bench-300.docx.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "document/editor/QMVLogEditor.h"
#include "formats/docx/QMVReadDOCX.h"
#include "foundation/QMVErrors.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "pdf/QMVWritePDF.h"
#include "platform/io/QMVStream.h"

namespace {

std::string InputPath() {
  if (const char* p = std::getenv("WORDLOOM_BENCH_PDF_DOCX")) return p;
  return std::string(WORDLOOM_SOURCE_DIR) + "/build/bench/docx-pdf-bench-300.docx";
}

struct ChildResult {
  int pages = -1;
  long peakKB = 0;
};

// Loads and exports in a forked child, so that its peak resident size is the
// conversion's own and not the benchmark process's history.
ChildResult ConvertInChild(const std::string& path, const std::string& out) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    ChildResult r;
    try {
      qmv::QMVInstallLinuxPlatform();
      qmv::TQMVErrorManager errors;
      qmv::TQMVLogDocEditor doc(qmv::aldtMain, &errors, nullptr);
      qmv::TQMVReadDOCX(&doc).LoadFromFile(qmv::U8(path));
      qmv::TQMVWritePDF pdf;
      pdf.SetDocument(&doc);
      pdf.SaveToFile(out);
      r.pages = pdf.PageCount();
    } catch (...) {
      r.pages = -1;
    }
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    r.peakKB = ru.ru_maxrss;
    (void)!write(fds[1], &r, sizeof r);
    _exit(0);
  }
  close(fds[1]);
  ChildResult r;
  if (pid < 0 || read(fds[0], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) r = {};
  close(fds[0]);
  if (pid > 0) waitpid(pid, nullptr, 0);
  return r;
}

void BM_DocxToPdf300Pages(benchmark::State& state) {
  const std::string path = InputPath();
  if (!std::filesystem::exists(path)) {
    state.SkipWithError(("no input: run bench/make_docx_bench.py " + path + " 160").c_str());
    return;
  }
  const std::string out = std::filesystem::temp_directory_path() / "wl_docx_pdf_bench.pdf";
  ChildResult r;
  for (auto _ : state) {
    r = ConvertInChild(path, out);
    if (r.pages < 0) state.SkipWithError("conversion failed");
  }
  state.counters["pages"] = r.pages;
  state.counters["peak_MB"] = r.peakKB / 1024.0;
  state.counters["pages/s"] =
      benchmark::Counter(r.pages * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DocxToPdf300Pages)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The peer on the same file, in the same run.
void BM_DocxToPdf300PagesLibreOffice(benchmark::State& state) {
  const std::string path = InputPath();
  if (!std::filesystem::exists(path) || std::system("command -v soffice >/dev/null 2>&1") != 0) {
    state.SkipWithError("no input or no soffice");
    return;
  }
  const std::string dir = std::filesystem::temp_directory_path() / "wl_docx_pdf_bench_lo";
  std::filesystem::create_directories(dir);
  const std::string cmd = "HOME=" + dir + " soffice -env:UserInstallation=file://" + dir +
                          "/profile --headless --norestore --convert-to pdf --outdir " + dir + " '" + path +
                          "' >/dev/null 2>&1";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("soffice failed");
}
BENCHMARK(BM_DocxToPdf300PagesLibreOffice)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
