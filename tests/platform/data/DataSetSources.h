#pragma once
// The same small tables as a memory, CSV, SQLite and PostgreSQL dataset, for
// the behaviour table every dataset passes. SQLite files are made with the
// sqlite3 tool and PostgreSQL tables with psql on the throwaway server of
// scripts/with_postgres.sh (WORDLOOM_PG).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/QMVDataSet.h"

namespace wltest {

enum class Kind { Memory, Csv, Sqlite, Postgres };
const char* KindName(Kind k);

using Cell = std::optional<std::string>;  // text as a user writes it; nullopt is NULL
struct Table {
  std::string name;
  std::vector<qmv::TQMVFieldDef> defs;
  std::vector<std::vector<Cell>> rows;
};

// Runs a shell command; its exit code.
int Shell(const std::string& command);
// A folder of its own for this test program.
std::string TempDir();
// The server's connection string, or "" (then the PostgreSQL rows skip,
// unless WORDLOOM_REQUIRE_PG is set, when they fail).
std::string PgConnInfo();
bool PgRequired();

class Sources {
 public:
  explicit Sources(Kind AKind) : FKind(AKind) {}
  ~Sources();
  // Makes the tables in this kind's store (once per program for the files
  // and the server schema).
  void Load(const std::vector<Table>& ATables);
  // A dataset over the table (SQL kinds: the query given, else
  // "SELECT * FROM <table> ORDER BY <first column>"). Not opened.
  std::unique_ptr<qmv::TQMVDataSet> Make(const Table& ATable, const std::string& ASql = "");
  // The name to use for a table in SQL (schema-qualified on the server).
  std::string SqlName(const std::string& ATable) const;
  // Runs statements in the store (SQL kinds only).
  void Exec(const std::string& ASql);

 private:
  Kind FKind;
  std::string FDir, FDb, FSchema;
};

}  // namespace wltest
