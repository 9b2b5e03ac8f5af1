// Scanning 10^6 rows through each dataset (memory, CSV, SQLite, PostgreSQL),
// every value read as the report reads it (AsString), beside the least a
// reader of the same rows must do in the same run: a bare sqlite3_step loop
// and a bare PQgetvalue loop over the same cursor, each value made a UTF-16
// string too. Counters: rows per second, "x_bare" (best time over the bare
// loop's best, the two run in turns; the goal is at most 1.5) and
// "peak_growth_mb" (how far the resident peak rose during the scan: flat
// memory means a few MB whatever the row count).
// PostgreSQL rows run when WORDLOOM_PG names a server
// (scripts/with_postgres.sh starts a throwaway one).
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "bench/BenchClock.h"
#include "platform/data/QMVCsv.h"
#include "platform/data/QMVCsvDataSet.h"
#include "platform/data/QMVMemDataSet.h"
#include "platform/data/QMVPgDataSet.h"
#include "platform/data/QMVSqliteDataSet.h"

namespace {

using namespace qmv;

constexpr int kRows = 1000000;
const char* kQuery = "SELECT id, name, price, day FROM rows ORDER BY id";

double Wall() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Resident set, kB, from /proc: the current size and the peak since the last reset.
long StatusKb(const char* key) {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
  return 0;
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

std::string Dir() {
  static std::string d = [] {
    auto p = std::filesystem::temp_directory_path() / "wordloom-dataset-bench";
    std::filesystem::create_directories(p);
    return p.string();
  }();
  return d;
}

std::string Name(int i) { return "row " + std::to_string(i) + (i % 7 ? "" : " \"quoted\", with comma"); }

const std::string& SqliteFile() {
  static std::string path = [] {
    std::string p = Dir() + "/rows.db";
    std::filesystem::remove(p);
    sqlite3* db = nullptr;
    sqlite3_open(p.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE rows (id BIGINT, name VARCHAR(60), price DOUBLE PRECISION, day DATE); BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO rows VALUES (?, ?, ?, ?)", -1, &st, nullptr);
    for (int i = 1; i <= kRows; ++i) {
      std::string name = Name(i);
      char day[16];
      std::snprintf(day, sizeof day, "20%02d-%02d-%02d", i % 30, 1 + i % 12, 1 + i % 28);
      sqlite3_bind_int64(st, 1, i);
      sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(st, 3, i * 0.25);
      sqlite3_bind_text(st, 4, day, -1, SQLITE_TRANSIENT);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return p;
  }();
  return path;
}

const std::string& CsvFile() {
  static std::string path = [] {
    std::string p = Dir() + "/rows.csv";
    std::ofstream out(p, std::ios::binary);
    std::string buf = "id,name,price,day\r\n";
    for (int i = 1; i <= kRows; ++i) {
      char tail[64];
      std::snprintf(tail, sizeof tail, ",%g,20%02d-%02d-%02d\r\n", i * 0.25, i % 30, 1 + i % 12, 1 + i % 28);
      buf += std::to_string(i) + ",";
      CsvAppendField(buf, Name(i), true);
      buf += tail;
      if (buf.size() > (1 << 20)) {
        out << buf;
        buf.clear();
      }
    }
    out << buf;
    return p;
  }();
  return path;
}

std::string PgInfo() {
  const char* s = std::getenv("WORDLOOM_PG");
  return s ? s : "";
}

bool PgTable() {
  static bool ok = [] {
    PGconn* c = PQconnectdb(PgInfo().c_str());
    bool good = PQstatus(c) == CONNECTION_OK;
    if (good) {
      PGresult* r = PQexec(c,
                           "DROP TABLE IF EXISTS rows; CREATE TABLE rows AS SELECT g::bigint AS id, "
                           "'row ' || g AS name, g * 0.25::float8 AS price, date '2000-01-01' + g % 9000 AS day "
                           "FROM generate_series(1, 1000000) g");
      good = PQresultStatus(r) == PGRES_COMMAND_OK;
      PQclear(r);
    }
    PQfinish(c);
    return good;
  }();
  return ok;
}

// One scan of the dataset; the rows read.
int64_t Scan(TQMVDataSet& ds) {
  int64_t n = 0;
  size_t chars = 0;
  for (ds.First(); !ds.Eof(); ds.Next(), ++n)
    for (int k = 0; k < ds.FieldCount(); ++k) chars += ds.Fields(k)->AsString().size();
  benchmark::DoNotOptimize(chars);
  return n;
}

int64_t BareSqlite() {
  sqlite3* db = nullptr;
  sqlite3_open_v2(SqliteFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, kQuery, -1, &st, nullptr);
  int64_t n = 0;
  size_t chars = 0;
  const int cols = sqlite3_column_count(st);
  while (sqlite3_step(st) == SQLITE_ROW) {
    ++n;
    for (int k = 0; k < cols; ++k) {
      const unsigned char* p = sqlite3_column_text(st, k);
      chars += U8(std::string_view(reinterpret_cast<const char*>(p), sqlite3_column_bytes(st, k))).size();
    }
  }
  benchmark::DoNotOptimize(chars);
  sqlite3_finalize(st);
  sqlite3_close(db);
  return n;
}

int64_t BarePg() {
  PGconn* c = PQconnectdb(PgInfo().c_str());
  PQclear(PQexec(c, "BEGIN READ ONLY"));
  PQclear(PQexec(c, (std::string("DECLARE bare NO SCROLL CURSOR FOR ") + kQuery).c_str()));
  int64_t n = 0;
  size_t chars = 0;
  for (;;) {
    PGresult* r = PQexec(c, "FETCH FORWARD 1000 FROM bare");
    const int rows = PQntuples(r), cols = PQnfields(r);
    for (int i = 0; i < rows; ++i, ++n)
      for (int k = 0; k < cols; ++k)
        chars += U8(std::string_view(PQgetvalue(r, i, k), PQgetlength(r, i, k))).size();
    PQclear(r);
    if (rows < 1000) break;
  }
  benchmark::DoNotOptimize(chars);
  PQfinish(c);
  return n;
}

// Runs the dataset's scan and the bare loop in turns; reports the dataset's.
// AClock: this thread's CPU time where all the work is ours (on a machine
// shared with builds, wall time mostly measures the others), wall time
// where a server does part of it.
template <typename Make>
void Measure(benchmark::State& state, Make&& make, const std::function<int64_t()>& bare,
             double (*AClock)() = wlbench::ThreadSeconds) {
  double best = 1e30, bestBare = 1e30;
  long growth = 0;
  int64_t rows = 0;
  for (auto _ : state) {
    auto ds = make();
    const long before = StatusKb("VmRSS:");
    ResetPeak();
    double t0 = AClock();
    ds->Open();
    rows = Scan(*ds);
    ds->Close();
    double t = AClock() - t0;
    growth = std::max(growth, StatusKb("VmHWM:") - before);
    state.SetIterationTime(t);
    best = std::min(best, t);
    if (bare) {
      t0 = AClock();
      if (bare() != rows) state.SkipWithError("the bare loop read other rows");
      bestBare = std::min(bestBare, AClock() - t0);
    }
  }
  if (rows != kRows) state.SkipWithError("rows missing");
  state.SetItemsProcessed(state.iterations() * rows);
  state.counters["rows_per_s"] = static_cast<double>(rows) / best;
  state.counters["peak_growth_mb"] = static_cast<double>(growth) / 1024.0;
  if (bare) state.counters["x_bare"] = best / bestBare;
}

void BM_DataSetScanSqlite(benchmark::State& state) {
  Measure(state, [] { return std::make_unique<TQMVSqliteDataSet>(SqliteFile(), kQuery); }, BareSqlite);
}

void BM_DataSetScanPostgres(benchmark::State& state) {
  if (PgInfo().empty() || !PgTable()) {
    state.SkipWithError("no PostgreSQL server (WORDLOOM_PG)");
    for (auto _ : state) {
    }
    return;
  }
  Measure(state, [] { return std::make_unique<TQMVPgDataSet>(PgInfo(), kQuery); }, BarePg, Wall);
}

void BM_DataSetScanCsv(benchmark::State& state) {
  std::vector<TQMVFieldDef> schema = {{u"id", ftLargeint}, {u"price", ftFloat}, {u"day", ftDate}};
  Measure(state, [&] { return std::make_unique<TQMVCsvDataSet>(CsvFile(), schema); }, nullptr);
}

void BM_DataSetScanMemory(benchmark::State& state) {
  // The memory dataset holds its records by design; its scan alone is measured.
  static TQMVMemDataSet* mem = [] {
    auto* m = new TQMVMemDataSet({{u"id", ftLargeint}, {u"name", ftString}, {u"price", ftFloat}, {u"day", ftDate}});
    m->Open();
    for (int i = 1; i <= kRows; ++i) {
      m->Append();
      m->Fields(0)->SetAsInteger(i);
      m->Fields(1)->SetAsString(U8(Name(i)));
      m->Fields(2)->SetAsFloat(i * 0.25);
      m->Fields(3)->SetAsFloat(36526 + i % 9000);
      m->Post();
    }
    return m;
  }();
  int64_t rows = 0;
  for (auto _ : state) rows = Scan(*mem);
  state.SetItemsProcessed(state.iterations() * rows);
}

BENCHMARK(BM_DataSetScanSqlite)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataSetScanPostgres)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataSetScanCsv)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataSetScanMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
