// DOCX load of a big document (bench/make_docx_bench.py: about 300 sections
// and 190 pages, made by LibreOffice from generated HTML): package bytes per
// second and milliseconds per load, with LibreOffice's own load and text
// export of the same file measured in the same run as the peer.
// The input: WORDLOOM_BENCH_DOCX, else build/bench/docx-bench.docx.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogParas.h"
#include "formats/docx/QMVReadDOCX.h"
#include "foundation/QMVErrors.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "platform/io/QMVStream.h"

namespace {

std::string InputPath() {
  if (const char* p = std::getenv("WORDLOOM_BENCH_DOCX")) return p;
  return std::string(WORDLOOM_SOURCE_DIR) + "/build/bench/docx-bench.docx";
}

void BM_DocxImportBig(benchmark::State& state) {
  const std::string path = InputPath();
  if (!std::filesystem::exists(path)) {
    state.SkipWithError(("no input: run bench/make_docx_bench.py " + path).c_str());
    return;
  }
  const std::string bytes = qmv::ReadFileBytes(path);
  qmv::QMVInstallLinuxPlatform();
  int64_t paras = 0;
  for (auto _ : state) {
    qmv::TQMVErrorManager errors;
    qmv::TQMVLogDocEditor doc(qmv::aldtMain, &errors, nullptr);
    qmv::TMemoryStream s(bytes);
    qmv::TQMVReadDOCX(&doc).LoadFromStream(s);
    paras = doc.Paras().Count();
    benchmark::DoNotOptimize(paras);
  }
  qmv::QMVUninstallLinuxPlatform();
  state.counters["paragraphs"] = static_cast<double>(paras);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_DocxImportBig)->Unit(benchmark::kMillisecond)->Iterations(5);

// The peer: LibreOffice loading the same file and writing its text (start-up included).
void BM_DocxImportBigLibreOffice(benchmark::State& state) {
  const std::string path = InputPath();
  if (!std::filesystem::exists(path) || std::system("command -v soffice >/dev/null 2>&1") != 0) {
    state.SkipWithError("no input or no soffice");
    return;
  }
  const std::string dir = (std::filesystem::temp_directory_path() / "wl_docx_bench_peer").string();
  const std::string cmd = "HOME=" + dir + " soffice -env:UserInstallation=file://" + dir +
                          "/profile --headless --norestore --convert-to txt --outdir " + dir + " '" + path +
                          "' >/dev/null 2>&1";
  std::system(cmd.c_str());  // first start makes the profile; not measured
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("soffice failed");
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_DocxImportBigLibreOffice)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
