/*
 * Runs one SQLite query and gives its rows to the base class one at a time. DoOpen opens the
 * database, prepares and binds the statement and steps once before it creates the fields, because
 * a column without a declared type is typed from the first row. From then on the statement stands
 * one row ahead: DoNext copies the waiting row with Take, then steps again, and FAhead tells
 * whether a row waits. FFresh lets the first DoFirst use the row that opening fetched; later calls
 * reset, bind and step anew.
 */
#include "platform/data/QMVSqliteDataSet.h"

#include <cstring>

#include "platform/QMVError.h"
#include "platform/data/QMVSqliteClient.h"

namespace qmv {

namespace {

const TQMVSqliteClient& Lite() { return QMVSqliteClient(); }

// Changes ASCII letters only, whatever the locale; null gives an empty string.
std::string Upper(const char* s) {
  std::string u(s ? s : "");
  for (char& c : u) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return u;
}

// Only blanks and comments may follow the one statement.
bool OnlyBlanks(const char* p) {
  while (*p) {
    if (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == ';') {
      ++p;
    } else if (p[0] == '-' && p[1] == '-') {
      while (*p && *p != '\n') ++p;
    } else if (p[0] == '/' && p[1] == '*') {
      const char* e = std::strstr(p + 2, "*/");
      // SQLite also lets an unclosed block comment run to the end of the text.
      if (!e) return true;
      p = e + 2;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

// Exact names are compared without the part in parentheses, so "timestamp(3)" gives ftDateTime.
// The substring tests then run in SQLite's affinity order, where the first hit wins: "VARCHAR(20)"
// gives ftString, "POINT" gives ftLargeint because it contains INT, and "DECIMAL(10,2)" matches
// nothing and ends as ftBCD.
TFieldType SqliteDeclaredType(const char* ADeclType) {
  if (!ADeclType || !*ADeclType) return ftUnknown;
  std::string t = Upper(ADeclType);
  std::string base = t.substr(0, t.find('('));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  if (base == "DATE") return ftDate;
  if (base == "TIME") return ftTime;
  if (base == "DATETIME" || base == "TIMESTAMP") return ftDateTime;
  if (base == "BOOLEAN" || base == "BOOL") return ftBoolean;
  if (t.find("INT") != std::string::npos) return ftLargeint;
  if (t.find("CHAR") != std::string::npos || t.find("CLOB") != std::string::npos ||
      t.find("TEXT") != std::string::npos)
    return ftString;
  if (t.find("BLOB") != std::string::npos) return ftBlob;
  if (t.find("REAL") != std::string::npos || t.find("FLOA") != std::string::npos ||
      t.find("DOUB") != std::string::npos)
    return ftFloat;
  return ftBCD;  // NUMERIC affinity: DECIMAL, NUMERIC, MONEY, ...
}

TQMVSqliteDataSet::TQMVSqliteDataSet(std::string AFileName, std::string ASql)
    : FFileName(std::move(AFileName)), FSql(std::move(ASql)) {}

TQMVSqliteDataSet::~TQMVSqliteDataSet() { DoClose(); }

void TQMVSqliteDataSet::SqlFail(const std::string& AWhat) const {
  Fail(AWhat + (FDb ? std::string(": ") + Lite().errmsg(FDb) : std::string()));
}

void TQMVSqliteDataSet::DoOpen() {
  // Read-only and no URI: the file name is a file name, never options. The
  // library may read names beginning "file:" as URIs whatever the flags say
  // (it is often built so, or the process configured it), and ":memory:"
  // names no file: such a name is made a path.
  std::string path = FFileName;
  // "file:a.db" becomes "./file:a.db". An empty name would otherwise mean a private temporary
  // database to SQLite.
  if (path.starts_with("file:") || path == ":memory:" || path.empty()) path.insert(0, "./");
  if (Lite().open_v2(path.c_str(), &FDb, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // SQLite may hand back a handle even when opening fails. The message belongs to that handle,
    // so it is copied before the close.
    std::string msg = FDb ? Lite().errmsg(FDb) : "out of memory";
    Lite().close(FDb);
    FDb = nullptr;
    Fail("can not open " + FFileName + ": " + msg);
  }
  try {
    const char* tail = nullptr;
    if (Lite().prepare_v3(FDb, FSql.c_str(), static_cast<int>(FSql.size()), 0, &FStmt, &tail) != SQLITE_OK)
      SqlFail("bad query");
    // Text of only blanks or comments prepares without error but yields no statement.
    if (!FStmt) Fail("the query is empty");
    if (tail && !OnlyBlanks(tail)) Fail("the query holds more than one statement");
    // Tested before the first step, while the statement has not yet run.
    if (!Lite().stmt_readonly(FStmt)) Fail("the query would change the database");
    Bind();
    Step();
    FFresh = true;
    const int n = Lite().column_count(FStmt);
    for (int k = 0; k < n; ++k) {
      TFieldType type = SqliteDeclaredType(Lite().column_decltype(FStmt, k));
      // Expressions such as COUNT(*) have no declared type. With no rows, or a null in the first
      // one, the field falls back to ftString.
      if (type == ftUnknown) {
        // An expression: the storage class of the first row tells.
        switch (FAhead ? Lite().column_type(FStmt, k) : SQLITE_TEXT) {
          case SQLITE_INTEGER: type = ftLargeint; break;
          case SQLITE_FLOAT: type = ftFloat; break;
          case SQLITE_BLOB: type = ftBlob; break;
          default: type = ftString; break;
        }
      }
      const char* name = Lite().column_name(FStmt, k);
      AddField(U8(name ? name : ""), type);
    }
  } catch (...) {
    DoClose();
    throw;
  }
}

void TQMVSqliteDataSet::DoClose() {
  // Nothing opened: the library need not be loaded to close it.
  if (FStmt) Lite().finalize(FStmt);
  FStmt = nullptr;
  // The statement must be finalized first: sqlite3_close refuses with SQLITE_BUSY while one is
  // still open.
  if (FDb) Lite().close(FDb);
  FDb = nullptr;
  FAhead = FFresh = false;
}

// The statement must be newly prepared or reset, since SQLite rejects binding while it is running.
// Values are asked for on each call, so a rerun uses the current ones.
void TQMVSqliteDataSet::Bind() {
  Lite().clear_bindings(FStmt);
  const int n = Lite().bind_parameter_count(FStmt);
  TQMVFieldValue v;
  // SQLite numbers parameters from 1 and reports names with their prefix, hence name + 1: ":a"
  // asks for "a". A plain "?" has no name and is refused.
  for (int k = 1; k <= n; ++k) {
    const char* name = Lite().bind_parameter_name(FStmt, k);
    if (!name || !name[0] || !name[1]) Fail("the query has an unnamed parameter; name each one as :name");
    ParamValue(U8(name + 1), v);
    int rc = SQLITE_OK;
    switch (v.kind) {
      case TQMVFieldValue::vkNull: rc = Lite().bind_null(FStmt, k); break;
      case TQMVFieldValue::vkInteger: rc = Lite().bind_int64(FStmt, k, v.i); break;
      case TQMVFieldValue::vkFloat: rc = Lite().bind_double(FStmt, k, v.f); break;
      case TQMVFieldValue::vkText:
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which it must because v is reused for the
        // next parameter.
        rc = Lite().bind_text64(FStmt, k, v.s.data(), v.s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
      case TQMVFieldValue::vkBlob:
        rc = Lite().bind_blob64(FStmt, k, v.s.data(), v.s.size(), SQLITE_TRANSIENT);
        break;
    }
    if (rc != SQLITE_OK) SqlFail("can not bind :" + std::string(name + 1));
  }
}

bool TQMVSqliteDataSet::Step() {
  int rc = Lite().step(FStmt);
  if (rc == SQLITE_ROW) return FAhead = true;
  // Cleared before an error is raised, so a later DoNext finds no row waiting.
  FAhead = false;
  if (rc != SQLITE_DONE) SqlFail("query failed");
  return false;
}

void TQMVSqliteDataSet::Take() {
  for (int k = 0; k < FieldCount(); ++k) {
    TQMVFieldValue& v = Fields(k)->Value();
    // SQLite types belong to values, not columns, so each value is read by its own storage class
    // whatever the field's type is.
    switch (Lite().column_type(FStmt, k)) {
      case SQLITE_NULL: v.SetNull(); break;
      case SQLITE_INTEGER: v.SetInteger(Lite().column_int64(FStmt, k)); break;
      case SQLITE_FLOAT: v.SetFloat(Lite().column_double(FStmt, k)); break;
      case SQLITE_BLOB: {
        const void* p = Lite().column_blob(FStmt, k);
        int n = Lite().column_bytes(FStmt, k);
        v.SetText(static_cast<const char*>(p), static_cast<size_t>(n), TQMVFieldValue::vkBlob);
        break;
      }
      default: {
        // The text is fetched before its length: this call may convert the value to UTF-8, and
        // column_bytes then counts the converted bytes.
        const unsigned char* p = Lite().column_text(FStmt, k);
        int n = Lite().column_bytes(FStmt, k);
        v.SetText(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
        break;
      }
    }
  }
}

bool TQMVSqliteDataSet::DoFirst() {
  if (!FFresh) {
    Lite().reset(FStmt);
    Bind();
    Step();
  }
  FFresh = false;
  return DoNext();
}

bool TQMVSqliteDataSet::DoNext() {
  if (!FAhead) return false;
  // Take has to precede Step, which replaces the row. An error in fetching the following row is
  // therefore raised by the call that copied this one.
  Take();
  Step();
  return true;
}

}  // namespace qmv
