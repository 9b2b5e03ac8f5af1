// Master-detail reports from SQLite to DOCX and PDF through the
// command-line tool, beside the bare scan of the same rows through the
// datasets and LibreOffice converting the produced DOCX to PDF, in one run:
// 10^5 orders with two lines each, and 10^4 customers with ten orders each
// (110,000 records). Counters: records/s of the report and of the scan, the
// tool's peak resident memory, also a record, and the peak of the same
// report to text, whose writer streams: the output document held in memory,
// the floor of the other two. The 10^6 row is run only when
// WORDLOOM_BENCH_MILLION is set. A CSV file of 100 MB to text: its peak
// beside the file's size (the dataset reads a record at a time; the
// document the report builds is what grows).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/data/QMVSqliteDataSet.h"

namespace {

namespace fs = std::filesystem;

fs::path Work() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("wordloom-report-bench-" + std::to_string(getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// orders(id, customer) with N rows, lines(order_id, item, qty, price) with
// ALines a order.
std::string Database(long N, int ALines = 2) {
  const fs::path db = Work() / ("shop-" + std::to_string(N) + "x" + std::to_string(ALines) + ".db");
  if (fs::exists(db)) return db.string();
  sqlite3* h = nullptr;
  sqlite3_open(db.c_str(), &h);
  sqlite3_exec(h,
               "CREATE TABLE orders(id INTEGER PRIMARY KEY, customer TEXT);"
               "CREATE TABLE lines(order_id INTEGER, item TEXT, qty INTEGER, price REAL);"
               "CREATE INDEX lines_order ON lines(order_id); BEGIN;",
               nullptr, nullptr, nullptr);
  sqlite3_stmt *o = nullptr, *l = nullptr;
  sqlite3_prepare_v2(h, "INSERT INTO orders VALUES(?, ?)", -1, &o, nullptr);
  sqlite3_prepare_v2(h, "INSERT INTO lines VALUES(?, ?, ?, ?)", -1, &l, nullptr);
  for (long i = 1; i <= N; ++i) {
    const std::string name = "Customer " + std::to_string(i);
    sqlite3_bind_int64(o, 1, i);
    sqlite3_bind_text(o, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(o);
    sqlite3_reset(o);
    for (int k = 0; k < ALines; ++k) {
      sqlite3_bind_int64(l, 1, i);
      sqlite3_bind_text(l, 2, k % 2 ? "ink" : "pen", -1, SQLITE_STATIC);
      sqlite3_bind_int(l, 3, k + 1);
      sqlite3_bind_double(l, 4, 1.25 + k);
      sqlite3_step(l);
      sqlite3_reset(l);
    }
  }
  sqlite3_finalize(o);
  sqlite3_finalize(l);
  sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(h);
  return db.string();
}

// The invoice template, written once by the tool's own test helper script.
std::string Template() {
  const fs::path t = Work() / "invoice.docx";
  if (!fs::exists(t)) {
    const std::string cmd = "python3 " WORDLOOM_SOURCE_DIR "/tests/tools/report_docx.py " + t.string();
    if (std::system(cmd.c_str()) != 0) return std::string();
  }
  return t.string();
}

// Runs ACMD; the seconds it took and its peak resident kilobytes.
bool Run(const std::string& ACmd, double& ASeconds, long& APeakKb) {
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", ACmd.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage ru{};
  wait4(pid, &status, 0, &ru);
  ASeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  APeakKb = ru.ru_maxrss;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Report(benchmark::State& state, long N, int ALines = 2) {
  const std::string db = Database(N, ALines), tpl = Template();
  const double records = static_cast<double>(N) * (1 + ALines);
  if (tpl.empty()) {
    state.SkipWithError("no template");
    return;
  }
  const std::string sources = " --data sqlite:" + db +
                              " --query 'orders=SELECT id, customer FROM orders ORDER BY id'"
                              " --detail 'lines=SELECT item, qty, price FROM lines WHERE order_id = :id'";
  double docx = 0, pdf = 0, txt = 0, scan = 0, lo = 0;
  long peakDocx = 0, peakPdf = 0, peakTxt = 0, peakLo = 0;
  for (auto _ : state) {
    const fs::path out = Work() / "out.docx";
    if (!Run(std::string(WORDLOOM_CLI) + " report " + tpl + sources + " -o " + out.string() + " >/dev/null",
             docx, peakDocx) ||
        !Run(std::string(WORDLOOM_CLI) + " report " + tpl + sources + " -o " + (Work() / "out.txt").string() +
                 " >/dev/null",
             txt, peakTxt) ||
        !Run(std::string(WORDLOOM_CLI) + " report " + tpl + sources + " -o " + (Work() / "out.pdf").string() +
                 " >/dev/null",
             pdf, peakPdf)) {
      state.SkipWithError("wordloom report failed");
      return;
    }
    // The bare scan: the same master rows and, per master, its detail query.
    const auto t0 = std::chrono::steady_clock::now();
    qmv::TQMVSqliteDataSet orders(db, "SELECT id, customer FROM orders ORDER BY id");
    qmv::TQMVSqliteDataSet lines(db, "SELECT item, qty, price FROM lines WHERE order_id = :id");
    orders.SetName(u"orders");
    lines.SetMaster(&orders);
    orders.Open();
    lines.Open();
    long rows = 0;
    for (; !orders.Eof(); orders.Next())
      for (lines.First(); !lines.Eof(); lines.Next()) ++rows;
    benchmark::DoNotOptimize(rows);
    scan = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    Run("soffice -env:UserInstallation=file://" + (Work() / "lo").string() +
            " --headless --convert-to pdf --outdir " + (Work() / "lo-out").string() + " " + out.string() +
            " >/dev/null 2>&1",
        lo, peakLo);
  }
  state.counters["docx_records_per_s"] = records / docx;
  state.counters["pdf_records_per_s"] = records / pdf;
  state.counters["scan_records_per_s"] = records / scan;
  state.counters["docx_s"] = docx;
  state.counters["pdf_s"] = pdf;
  state.counters["libreoffice_pdf_s"] = lo;
  state.counters["docx_peak_mb"] = peakDocx / 1024.0;
  state.counters["pdf_peak_mb"] = peakPdf / 1024.0;
  state.counters["libreoffice_peak_mb"] = peakLo / 1024.0;
  state.counters["txt_peak_mb"] = peakTxt / 1024.0;
  state.counters["docx_kb_per_record"] = peakDocx / records;
  state.counters["pdf_kb_per_record"] = peakPdf / records;
  state.counters["txt_kb_per_record"] = peakTxt / records;
}

void BM_ReportMasterDetail(benchmark::State& state) { Report(state, 100000); }
BENCHMARK(BM_ReportMasterDetail)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ReportCustomers(benchmark::State& state) { Report(state, 10000, 10); }
BENCHMARK(BM_ReportCustomers)->Iterations(1)->Unit(benchmark::kSecond);

// A CSV file of about 100 MB (one band over its records) to text.
void BM_ReportCsv100MB(benchmark::State& state) {
  const fs::path csv = Work() / "big.csv", tpl = Work() / "csv.docx";
  long rows = 0;
  {
    std::ofstream f(csv);
    f << "id,name,city,amount\n";
    for (long size = 0; size < 100L << 20; ++rows) {
      const std::string line = std::to_string(rows) + ",Customer number " + std::to_string(rows) +
                               ",City of somewhere " + std::to_string(rows % 977) + "," +
                               std::to_string(rows % 10000 / 4.0) + "\n";
      f << line;
      size += static_cast<long>(line.size());
    }
  }
  const std::string script =
      "import sys; sys.path.insert(0, '" WORDLOOM_SOURCE_DIR "/tests/tools'); from report_docx import *; "
      "template(sys.argv[1], banded(1, field('id') + r(' ') + field('name') + r(' ') + field('city') + r(' ') + "
      "field('amount')), ['-band\\ndataset: big'])";
  if (std::system(("python3 -c \"" + script + "\" " + tpl.string()).c_str()) != 0) {
    state.SkipWithError("no template");
    return;
  }
  double secs = 0;
  long peak = 0;
  for (auto _ : state) {
    if (!Run(std::string(WORDLOOM_CLI) + " report " + tpl.string() + " --data csv:" + csv.string() + " -o " +
                 (Work() / "big.txt").string() + " >/dev/null",
             secs, peak)) {
      state.SkipWithError("wordloom report failed");
      return;
    }
  }
  state.counters["records_per_s"] = rows / secs;
  state.counters["csv_mb"] = static_cast<double>(fs::file_size(csv)) / (1 << 20);
  state.counters["peak_mb"] = peak / 1024.0;
  state.counters["kb_per_record"] = static_cast<double>(peak) / rows;
}
BENCHMARK(BM_ReportCsv100MB)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ReportMillion(benchmark::State& state) {
  if (!std::getenv("WORDLOOM_BENCH_MILLION")) {
    state.SkipWithError("set WORDLOOM_BENCH_MILLION to run the 10^6-record report");
    return;
  }
  Report(state, 1000000);
}
BENCHMARK(BM_ReportMillion)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
