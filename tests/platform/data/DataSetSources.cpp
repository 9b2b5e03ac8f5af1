#include "tests/platform/data/DataSetSources.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/data/QMVCsv.h"
#include "platform/data/QMVCsvDataSet.h"
#include "platform/data/QMVMemDataSet.h"
#include "platform/data/QMVPgDataSet.h"
#include "platform/data/QMVSqliteDataSet.h"

namespace wltest {

using namespace qmv;

const char* KindName(Kind k) {
  switch (k) {
    case Kind::Memory: return "Memory";
    case Kind::Csv: return "Csv";
    case Kind::Sqlite: return "Sqlite";
    case Kind::Postgres: return "Postgres";
  }
  return "";
}

int Shell(const std::string& command) { return std::system(command.c_str()); }

std::string TempDir() {
  static std::string dir = [] {
    std::string d = (std::filesystem::temp_directory_path() / ("wordloom-data-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

std::string PgConnInfo() {
  const char* s = std::getenv("WORDLOOM_PG");
  return s ? s : "";
}

bool PgRequired() {
  const char* s = std::getenv("WORDLOOM_REQUIRE_PG");
  return s && *s && std::string(s) != "0";
}

namespace {

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'') q += '\'';
    q += c;
  }
  return q + "'";
}

std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'') q += "'\\''";
    else q += c;
  }
  return q + "'";
}

std::string Hex(const std::string& s) {
  static const char* h = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    out += h[c >> 4];
    out += h[c & 15];
  }
  return out;
}

std::string SqlType(TFieldType t, bool pg) {
  switch (t) {
    case ftLargeint: return "BIGINT";
    case ftInteger: return "INTEGER";
    case ftFloat: return "DOUBLE PRECISION";
    case ftBoolean: return "BOOLEAN";
    case ftDate: return "DATE";
    case ftTime: return "TIME";
    case ftDateTime: return "TIMESTAMP";
    case ftBlob: return pg ? "BYTEA" : "BLOB";
    default: return "VARCHAR(40)";
  }
}

std::string Literal(const Cell& c, TFieldType t, bool pg) {
  if (!c) return "NULL";
  if (t == ftBlob) return pg ? "'\\x" + Hex(*c) + "'::bytea" : "X'" + Hex(*c) + "'";
  if (t == ftLargeint || t == ftInteger || t == ftFloat) return *c;
  if (t == ftBoolean) return *c == "true" ? "TRUE" : "FALSE";
  return Quote(*c);
}

std::string Script(const std::vector<Table>& tables, bool pg, const std::string& prefix) {
  std::string sql;
  for (const auto& t : tables) {
    sql += "CREATE TABLE " + prefix + t.name + " (";
    for (size_t k = 0; k < t.defs.size(); ++k)
      sql += (k ? ", " : "") + ToUtf8(t.defs[k].Name) + " " + SqlType(t.defs[k].DataType, pg);
    sql += ");\n";
    for (const auto& r : t.rows) {
      sql += "INSERT INTO " + prefix + t.name + " VALUES (";
      for (size_t k = 0; k < r.size(); ++k) sql += (k ? ", " : "") + Literal(r[k], t.defs[k].DataType, pg);
      sql += ");\n";
    }
  }
  return sql;
}

}  // namespace

Sources::~Sources() {
  if (!FSchema.empty()) Shell("psql -q -X " + ShellQuote(PgConnInfo()) + " -c 'DROP SCHEMA " + FSchema + " CASCADE' >/dev/null 2>&1");
}

std::string Sources::SqlName(const std::string& ATable) const {
  return FSchema.empty() ? ATable : FSchema + "." + ATable;
}

void Sources::Exec(const std::string& ASql) {
  std::string file = TempDir() + "/exec.sql";
  std::ofstream(file, std::ios::binary) << ASql;
  int rc = FKind == Kind::Sqlite ? Shell("sqlite3 " + ShellQuote(FDb) + " < " + ShellQuote(file))
                                 : Shell("psql -q -X -v ON_ERROR_STOP=1 " + ShellQuote(PgConnInfo()) + " -f " +
                                         ShellQuote(file) + " >/dev/null");
  if (rc != 0) throw std::runtime_error("store refused: " + ASql);
}

void Sources::Load(const std::vector<Table>& ATables) {
  FDir = TempDir() + "/" + KindName(FKind);
  std::filesystem::create_directories(FDir);
  if (FKind == Kind::Csv) {
    for (const auto& t : ATables) {
      std::string text;
      for (size_t k = 0; k < t.defs.size(); ++k) {
        if (k) text += ',';
        CsvAppendField(text, ToUtf8(t.defs[k].Name), true);
      }
      text += "\r\n";
      for (const auto& r : t.rows) {
        for (size_t k = 0; k < r.size(); ++k) {
          if (k) text += ',';
          if (r[k]) CsvAppendField(text, *r[k], true);
        }
        text += "\r\n";
      }
      std::ofstream(FDir + "/" + t.name + ".csv", std::ios::binary) << text;
    }
  } else if (FKind == Kind::Sqlite) {
    FDb = FDir + "/data.db";
    std::filesystem::remove(FDb);
    Exec(Script(ATables, false, ""));
  } else if (FKind == Kind::Postgres) {
    FSchema = "wl_" + std::to_string(getpid());
    Exec("DROP SCHEMA IF EXISTS " + FSchema + " CASCADE; CREATE SCHEMA " + FSchema + ";\n" +
         Script(ATables, true, FSchema + "."));
  }
}

std::unique_ptr<TQMVDataSet> Sources::Make(const Table& ATable, const std::string& ASql) {
  std::unique_ptr<TQMVDataSet> ds;
  const std::string sql =
      !ASql.empty() ? ASql : "SELECT * FROM " + SqlName(ATable.name) + " ORDER BY " + ToUtf8(ATable.defs[0].Name);
  switch (FKind) {
    case Kind::Memory: {
      auto m = std::make_unique<TQMVMemDataSet>(ATable.defs);
      m->Open();
      for (const auto& r : ATable.rows) {
        m->Append();
        for (size_t k = 0; k < r.size(); ++k) {
          if (!r[k]) continue;
          if (ATable.defs[k].DataType == ftBlob) m->Fields(static_cast<int>(k))->SetAsBytes(*r[k]);
          else m->Fields(static_cast<int>(k))->SetAsString(U8(*r[k]));
        }
        m->Post();
      }
      m->Close();
      ds = std::move(m);
      break;
    }
    case Kind::Csv:
      ds = std::make_unique<TQMVCsvDataSet>(FDir + "/" + ATable.name + ".csv", ATable.defs);
      break;
    case Kind::Sqlite:
      ds = std::make_unique<TQMVSqliteDataSet>(FDb, sql);
      break;
    case Kind::Postgres:
      ds = std::make_unique<TQMVPgDataSet>(PgConnInfo(), sql);
      break;
  }
  ds->SetName(U8(ATable.name));
  return ds;
}

}  // namespace wltest
