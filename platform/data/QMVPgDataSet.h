#pragma once
// A read-only dataset over one PostgreSQL query (libpq). The host's SQL runs
// through a cursor inside a read-only transaction, in text mode, with its
// ":name" markers numbered and every value bound as a parameter; rows come in
// blocks, so a large result is never held whole. Types come from the column
// OIDs; dates are ISO (the session's DateStyle is set to ISO). First runs the
// query again.

#include <memory>
#include <string>

#include "platform/data/QMVDataSet.h"

struct pg_conn;
struct pg_result;

namespace qmv {

class TQMVPgConnection;

class TQMVPgDataSet : public TQMVDataSet {
 public:
  // AConnInfo: a libpq connection string or URI. A password in it is
  // refused: passwords come from a password file (PGPASSFILE, ~/.pgpass).
  TQMVPgDataSet(std::string AConnInfo, std::string ASql);
  ~TQMVPgDataSet() override;
  // A password given apart from the connection string (a password file the
  // host read); wiped when the dataset goes.
  void SetPassword(std::string APassword);
  // Rows per fetch (1000 by default).
  void SetBlockSize(int ARows) { FBlock = ARows > 0 ? ARows : 1; }

 protected:
  void DoOpen() override;
  void DoClose() override;
  bool DoFirst() override;
  bool DoNext() override;

 private:
  void Run();
  bool Fetch();
  void Exec(const char* ASql);
  void Take();
  [[noreturn]] void PgFail(const std::string& AWhat, pg_result* ARes) const;

  std::string FConnInfo;
  std::string FSql;
  std::string FPassword;
  pg_conn* FConn = nullptr;
  pg_result* FRes = nullptr;
  int FRow = 0, FRows = 0, FBlock = 1000;
  bool FMore = false;   // the last block was full: the cursor may hold more
  bool FFresh = false;
  bool FInTx = false;
};

// Refuses a password in a connection string (EQMVError); any other fault of
// the string is left to libpq.
void QMVCheckConnInfo(const std::string& AConnInfo);

// The field type of a column's type OID (ftString for those it does not know).
TFieldType PgTypeOfOid(unsigned AOid);

}  // namespace qmv
