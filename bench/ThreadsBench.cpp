// The corpus DOCX to PDF in one process: on 1 thread and on N (the cores, at
// most 8), each document with a component of its own, beside LibreOffice's
// one-process batch of the same files (`soffice --convert-to pdf` given all of
// them, start-up included) in the same run. files/s is the rate of each row;
// on N threads, x_1thread is its rate over the one-thread row's (per_thread:
// that over N); x_lo is a row's rate over LibreOffice's; busy_threads is
// the process's CPU time over the wall time, per_busy_thread the gain over
// it, waiting_for_core the threads ready to run that got no core (the
// kernel's run-queue time over the wall time); longest_share is the longest
// file's part of the one-thread time.
// The corpus: WORDLOOM_CORPUS, else ../shared/corpus beside the checkout.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "BenchProcess.h"
#include "component/QMVWordloom.h"
#include "platform/QMVError.h"
#include "platform/io/QMVStream.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> CorpusDocx() {
  const fs::path root = wlbench::CorpusDir();
  std::vector<std::string> files;
  for (const char* sub : {"pandoc/docx", "poi/docx"}) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(root / sub, ec))
      if (e.path().extension() == ".docx") files.push_back(e.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

int Threads() { return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u)); }

bool Convert(const std::string& AFile) {
  try {
    qmv::TWordloom w;
    w.LoadFromFile(qmv::U8(AFile));
    qmv::TMemoryStream pdf;
    w.SaveToStreamPDF(pdf, false, u"", u"", 0);
    return true;
  } catch (const qmv::EQMVError&) {
    return false;
  }
}

// The files, longest first by the time each takes alone (measured once, on
// one thread; this also loads the fonts and fontconfig's configuration
// before any row is timed). Handed out in that order, the threads do not
// wait at the end for one long file started last: the rows measure the
// library, not the order of the corpus. Also returns the longest file's share
// of the whole, which bounds any thread count's gain at 1 / share.
std::vector<std::string> LongestFirst(const std::vector<std::string>& AFiles, double& ALongestShare) {
  static std::vector<std::pair<double, std::string>> timed;
  if (timed.empty())
    for (const std::string& f : AFiles) {
      const auto t0 = std::chrono::steady_clock::now();
      Convert(f);
      timed.emplace_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), f);
    }
  std::sort(timed.begin(), timed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  double total = 0;
  for (const auto& t : timed) total += t.first;
  ALongestShare = total > 0 ? timed.front().first / total : 0;
  std::vector<std::string> out;
  for (const auto& t : timed) out.push_back(t.second);
  return out;
}

// The calling thread's time on a core and waiting for one, in ns, from the
// kernel's scheduler statistics.
void ThreadSchedTimes(uint64_t& ARun, uint64_t& AWait) {
  ARun = AWait = 0;
  if (FILE* f = std::fopen("/proc/thread-self/schedstat", "r")) {
    unsigned long long run = 0, wait = 0;
    if (std::fscanf(f, "%llu %llu", &run, &wait) == 2) ARun = run, AWait = wait;
    std::fclose(f);
  }
}

// Converts every file once on AThreads threads; returns the files converted
// and adds each thread's time waiting for a core to AWaitNs.
int ConvertAll(const std::vector<std::string>& AFiles, int AThreads, std::atomic<uint64_t>* AWaitNs = nullptr) {
  std::atomic<size_t> next{0};
  std::atomic<int> done{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < AThreads; ++t)
    threads.emplace_back([&] {
      uint64_t run0, wait0, run1, wait1;
      ThreadSchedTimes(run0, wait0);
      for (size_t i; (i = next++) < AFiles.size();) done += Convert(AFiles[i]);
      ThreadSchedTimes(run1, wait1);
      if (AWaitNs) *AWaitNs += wait1 - wait0;
    });
  for (auto& t : threads) t.join();
  return done;
}

double g_oneThreadRate = 0;
double g_oneThreadBusy = 0;  // the one-thread row's CPU over its wall time
double g_loRate = 0;  // LibreOffice's batch, files/s, when its row ran

// The peer first: one soffice process converting the same files; the
// thread rows print their rate over its rate (x_lo).
void BM_CorpusDocxToPdfLibreOfficeBatch(benchmark::State& state) {
  const std::vector<std::string> files = CorpusDocx();
  if (files.empty() || std::system("command -v soffice >/dev/null 2>&1") != 0) {
    state.SkipWithError("no corpus or no soffice");
    return;
  }
  const fs::path dir = fs::temp_directory_path() / "wl_threads_bench_lo";
  fs::create_directories(dir);
  std::string cmd = "HOME=" + dir.string() + " soffice -env:UserInstallation=file://" + dir.string() +
                    "/profile --headless --norestore --convert-to pdf --outdir " + (dir / "out").string();
  for (const std::string& f : files) cmd += " '" + f + "'";  // corpus names carry no quote
  cmd += " >/dev/null 2>&1";
  // Untimed: LibreOffice makes its profile on the first start.
  if (std::system((cmd.substr(0, cmd.find(" '")) + " '" + files.front() + "' >/dev/null 2>&1").c_str()) != 0) {
    state.SkipWithError("soffice failed");
    return;
  }
  int made = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    fs::remove_all(dir / "out");
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("soffice failed");
    made = 0;
    for (const auto& e : fs::directory_iterator(dir / "out")) made += e.path().extension() == ".pdf";
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["files"] = static_cast<double>(files.size());
  state.counters["converted"] = made;
  state.counters["files/s"] = made * static_cast<double>(state.iterations()) / seconds;
  g_loRate = state.counters["files/s"];
}
BENCHMARK(BM_CorpusDocxToPdfLibreOfficeBatch)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_CorpusDocxToPdfThreads(benchmark::State& state) {
  const std::vector<std::string> corpus = CorpusDocx();
  if (corpus.empty()) {
    state.SkipWithError("no corpus: set WORDLOOM_CORPUS");
    return;
  }
  const int threads = state.range(0) == 0 ? Threads() : static_cast<int>(state.range(0));
  double longest = 0;
  const std::vector<std::string> files = LongestFirst(corpus, longest);
  ConvertAll(files, threads);  // untimed: every thread's first documents
  int done = 0;
  const double cpu0 = ProcessCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  std::atomic<uint64_t> waitNs{0};
  for (auto _ : state) done = ConvertAll(files, threads, &waitNs);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Below the thread count: threads waited (a lock, the disk, or a machine
  // with fewer free cores than threads).
  state.counters["busy_threads"] = (ProcessCpuSeconds() - cpu0) / seconds;
  // Threads ready to run that the machine had no core for; the rest of the
  // N is blocked (a lock, the disk) or done before the others.
  state.counters["waiting_for_core"] = static_cast<double>(waitNs.load()) * 1e-9 / seconds;
  const double rate = done * static_cast<double>(state.iterations()) / seconds;
  if (threads == 1) {
    g_oneThreadRate = rate;
    g_oneThreadBusy = state.counters["busy_threads"];
  }
  // Neither on a core nor waiting for one: waiting for a lock or the disk,
  // or done while the others still convert.
  state.counters["blocked_threads"] =
      std::max(0.0, threads - state.counters["busy_threads"] - state.counters["waiting_for_core"]);
  state.counters["threads"] = threads;
  state.counters["files"] = static_cast<double>(files.size());
  state.counters["converted"] = done;
  state.counters["files/s"] = rate;
  state.counters["longest_share"] = longest;
  if (threads > 1 && g_oneThreadRate > 0) {
    state.counters["x_1thread"] = rate / g_oneThreadRate;
    state.counters["per_thread"] = rate / g_oneThreadRate / threads;  // 1: no loss to sharing
    // The rate per core the threads were given over the one-thread row's:
    // near 1 when nothing of ours serialises them, whatever else the machine runs.
    if (g_oneThreadBusy > 0)
      state.counters["per_busy_thread"] = (rate / state.counters["busy_threads"]) / (g_oneThreadRate / g_oneThreadBusy);
  }
  if (g_loRate > 0) state.counters["x_lo"] = rate / g_loRate;
}
// 1 thread first, then N (0 stands for the cores, at most 8).
BENCHMARK(BM_CorpusDocxToPdfThreads)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
