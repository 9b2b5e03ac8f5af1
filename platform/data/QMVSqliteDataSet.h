#pragma once
// A read-only dataset over one SQLite query: the database is opened read-only,
// the host's SQL is prepared once as a single read-only statement, and values
// reach it only as bound ":name" parameters. Rows are stepped with one row of
// look-ahead, so the dataset knows its end before the last Next; First resets
// the statement and binds again.

#include <string>

#include "platform/data/QMVDataSet.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qmv {

class TQMVSqliteDataSet : public TQMVDataSet {
 public:
  TQMVSqliteDataSet(std::string AFileName, std::string ASql);
  ~TQMVSqliteDataSet() override;

 protected:
  void DoOpen() override;
  void DoClose() override;
  bool DoFirst() override;
  bool DoNext() override;

 private:
  void Bind();
  bool Step();
  void Take();
  [[noreturn]] void SqlFail(const std::string& AWhat) const;

  std::string FFileName;
  std::string FSql;
  sqlite3* FDb = nullptr;
  sqlite3_stmt* FStmt = nullptr;
  bool FAhead = false;  // the statement holds the next row, not yet taken
  bool FFresh = false;  // opened and stepped once, First need not run it again
};

// The field type of a declared column type: DATE, TIME, DATETIME, TIMESTAMP
// and BOOLEAN by name, else SQLite's affinity rules; ftUnknown for none.
TFieldType SqliteDeclaredType(const char* ADeclType);

}  // namespace qmv
