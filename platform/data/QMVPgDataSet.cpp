/*
 * Reads the rows of a PostgreSQL query block by block through a cursor in a read-only transaction.
 * DoOpen connects, and Run binds the parameters, declares the cursor and fetches the first block,
 * whose columns become the fields. DoFirst uses that block once and runs the query again on later
 * calls; DoNext takes row after row and fetches when the block is used up. FRes owns the current
 * block, and FRow is the next row to take from it.
 */
#include "platform/data/QMVPgDataSet.h"

#include <charconv>

#include "platform/QMVError.h"
#include "platform/crypto/QMVCrypto.h"
#include "platform/data/QMVDataText.h"
#include "platform/data/QMVPgClient.h"
#include "platform/data/QMVSqlParams.h"

namespace qmv {

namespace {

// Null gives an empty text; the line break that libpq puts after its messages goes.
std::string Trimmed(const char* s) {
  std::string t(s ? s : "");
  while (!t.empty() && (t.back() == '\n' || t.back() == ' ')) t.pop_back();
  return t;
}

const TQMVPgClient& Pq() { return QMVPgClient(); }

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void QMVCheckConnInfo(const std::string& AConnInfo) {
  char* err = nullptr;
  PQconninfoOption* opts = Pq().conninfoParse(AConnInfo.c_str(), &err);
  if (!opts) {
    // Copied before freemem releases the library's text.
    std::string msg = Trimmed(err ? err : "invalid connection string");
    Pq().freemem(err);
    throw EQMVError("PostgreSQL: " + msg);
  }
  bool password = false;
  // The list ends at a null keyword. An empty password value does not count as one.
  for (PQconninfoOption* o = opts; o->keyword; ++o)
    if (std::string(o->keyword) == "password" && o->val && *o->val) password = true;
  Pq().conninfoFree(opts);
  if (password)
    throw EQMVError(
        "PostgreSQL: a password in the connection string is refused; give it in a password file "
        "(PGPASSFILE or ~/.pgpass)");
}

// Values arrive as text whatever the type; ftBlob alone changes how Take reads them. Unlisted
// types become ftString.
TFieldType PgTypeOfOid(unsigned AOid) {
  switch (AOid) {
    case 16: return ftBoolean;
    case 17: return ftBlob;
    case 20: return ftLargeint;
    case 21: return ftSmallint;
    case 23: case 26: return ftInteger;
    case 700: case 701: return ftFloat;
    case 790: return ftCurrency;
    case 1700: return ftBCD;
    case 1082: return ftDate;
    case 1083: case 1266: return ftTime;
    case 1114: case 1184: return ftDateTime;
    case 25: return ftMemo;
    default: return ftString;
  }
}

TQMVPgDataSet::TQMVPgDataSet(std::string AConnInfo, std::string ASql)
    : FConnInfo(std::move(AConnInfo)), FSql(std::move(ASql)) {}

TQMVPgDataSet::~TQMVPgDataSet() {
  // Has to be called here, because the base destructor can no longer reach this class's DoClose.
  DoClose();
  QMVCleanse(FPassword);
}

void TQMVPgDataSet::SetPassword(std::string APassword) {
  QMVCleanse(FPassword);
  FPassword = std::move(APassword);
}

// Takes over ARes: its message is copied, the result is cleared, and Fail raises. Without a result
// the connection's message is used.
void TQMVPgDataSet::PgFail(const std::string& AWhat, pg_result* ARes) const {
  std::string msg = Trimmed(ARes ? Pq().resultErrorMessage(ARes) : FConn ? Pq().errorMessage(FConn) : "");
  if (ARes) Pq().clear(ARes);
  Fail(AWhat + (msg.empty() ? std::string() : ": " + msg));
}

// For statements that return no rows; one that does would count as failed.
void TQMVPgDataSet::Exec(const char* ASql) {
  PGresult* r = Pq().exec(FConn, ASql);
  if (Pq().resultStatus(r) != PGRES_COMMAND_OK) PgFail(std::string("PostgreSQL ") + ASql, r);
  Pq().clear(r);
}

void TQMVPgDataSet::DoOpen() {
  QMVCheckConnInfo(FConnInfo);
  // Our timeout first, so one in the string wins; the string is expanded as
  // a whole (expand_dbname), never put together from pieces.
  // The password after the string, which holds none (refused above).
  const char* keys[] = {"connect_timeout", "fallback_application_name", "dbname",
                        FPassword.empty() ? nullptr : "password", nullptr};
  // Pairs with keys by position; an empty password puts null in both, which ends the list early.
  const char* vals[] = {"10", "wordloom", FConnInfo.c_str(), FPassword.empty() ? nullptr : FPassword.c_str(), nullptr};
  FConn = Pq().connectdbParams(keys, vals, 1);
  if (!FConn || Pq().status(FConn) != CONNECTION_OK) {
    // A failed connection is still an object to release, and DoClose frees its message, so the
    // text is copied first.
    std::string msg = Trimmed(FConn ? Pq().errorMessage(FConn) : "out of memory");
    DoClose();
    Fail("can not connect: " + msg);
  }
  try {
    // Set outside the transaction, since the ROLLBACK of a later Run would undo it. ISO gives
    // dates in the form ParseIsoDateTime reads.
    Exec("SET DateStyle TO ISO");
    Exec("SET extra_float_digits TO 1");
    Run();
    FFresh = true;
    // An empty result still describes its columns, so the fields exist without any row.
    for (int k = 0; k < Pq().nfields(FRes); ++k) AddField(U8(Pq().fname(FRes, k)), PgTypeOfOid(Pq().ftype(FRes, k)));
  } catch (...) {
    DoClose();
    throw;
  }
}

// Can run twice, or after a half-finished open: each pointer is tested and then set to null.
void TQMVPgDataSet::DoClose() {
  if (FRes) Pq().clear(FRes);
  FRes = nullptr;
  if (FConn) Pq().finish(FConn);
  FConn = nullptr;
  FInTx = FFresh = FMore = false;
  FRow = FRows = 0;
}

void TQMVPgDataSet::Run() {
  // On a repeated run the rollback also drops the old cursor, so its name is free again.
  if (FInTx) {
    Exec("ROLLBACK");
    FInTx = false;
  }
  Exec("BEGIN READ ONLY");
  FInTx = true;
  TQMVNumberedSql q = NumberSqlParams(FSql);
  if (q.Positional) Fail("the query has a $n parameter; name each one as :name");
  // The strings own the texts that ptrs points to, so both are sized now and not grown later.
  std::vector<std::string> values(q.Names.size());
  std::vector<const char*> ptrs(q.Names.size());
  TQMVFieldValue v;
  for (size_t k = 0; k < q.Names.size(); ++k) {
    ParamValue(U8(q.Names[k]), v);
    std::string& s = values[k];
    switch (v.kind) {
      case TQMVFieldValue::vkNull: break;
      case TQMVFieldValue::vkInteger: s = std::to_string(v.i); break;
      case TQMVFieldValue::vkFloat: s = ShortestFloat(v.f); break;
      case TQMVFieldValue::vkText: s = v.s; break;
      // Parameters go as text that ends at a zero byte, so bytes are sent in hex: 0x00 0xAB
      // becomes "\x00ab".
      case TQMVFieldValue::vkBlob: {
        static const char* hex = "0123456789abcdef";
        s = "\\x";
        for (unsigned char c : v.s) {
          s.push_back(hex[c >> 4]);
          s.push_back(hex[c & 15]);
        }
        break;
      }
    }
    ptrs[k] = v.kind == TQMVFieldValue::vkNull ? nullptr : s.c_str();
  }
  // The cursor's name is ours; the host's statement follows it unchanged
  // but for the numbered markers.
  const std::string declare = "DECLARE wordloom_rows NO SCROLL CURSOR FOR " + q.Sql;
  // No types are given, so the server infers them from the query; a null pointer is sent as NULL.
  PGresult* r = Pq().execParams(FConn, declare.c_str(), static_cast<int>(ptrs.size()), nullptr, ptrs.data(), nullptr,
                             nullptr, 0);
  if (Pq().resultStatus(r) != PGRES_COMMAND_OK) PgFail("bad query", r);
  Pq().clear(r);
  FMore = true;
  Fetch();
}

bool TQMVPgDataSet::Fetch() {
  // The fields hold copies, so the last record keeps its values after its block is cleared.
  if (FRes) Pq().clear(FRes);
  FRes = nullptr;
  FRow = FRows = 0;
  if (!FMore) return false;
  const std::string fetch = "FETCH FORWARD " + std::to_string(FBlock) + " FROM wordloom_rows";
  PGresult* r = Pq().exec(FConn, fetch.c_str());
  if (Pq().resultStatus(r) != PGRES_TUPLES_OK) PgFail("query failed", r);
  FRes = r;
  FRows = Pq().ntuples(r);
  // A short block is the last. With blocks of 100, 250 rows end at the third fetch, which brings
  // 50; 200 rows need a third that brings none.
  FMore = FRows == FBlock;
  return FRows > 0;
}

void TQMVPgDataSet::Take() {
  for (int k = 0; k < FieldCount(); ++k) {
    TQMVFieldValue& v = Fields(k)->Value();
    if (Pq().getisnull(FRes, FRow, k)) {
      v.SetNull();
      continue;
    }
    const char* p = Pq().getvalue(FRes, FRow, k);
    const size_t n = static_cast<size_t>(Pq().getlength(FRes, FRow, k));
    // "\x4142" becomes the two bytes 0x41 0x42; decoding stops at a character that is no hex
    // digit.
    if (Fields(k)->DataType() == ftBlob && n >= 2 && p[0] == '\\' && p[1] == 'x') {
      v.kind = TQMVFieldValue::vkBlob;
      v.s.clear();
      for (size_t j = 2; j + 1 < n; j += 2) {
        int hi = Hex(p[j]), lo = Hex(p[j + 1]);
        if (hi < 0 || lo < 0) break;
        v.s.push_back(static_cast<char>(hi * 16 + lo));
      }
    } else {
      v.SetText(p, n);
    }
  }
  ++FRow;
}

bool TQMVPgDataSet::DoFirst() {
  // The block fetched while opening serves the first call; later calls run the query again with
  // the current parameter values.
  if (!FFresh) Run();
  FFresh = false;
  return DoNext();
}

bool TQMVPgDataSet::DoNext() {
  if (FRow >= FRows && !Fetch()) return false;
  Take();
  return true;
}

}  // namespace qmv
