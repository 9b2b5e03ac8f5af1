/*
 * Fills a table of SQLite entry points from the shared library on first use and hands the same
 * table to every caller.
 */
#include "platform/data/QMVSqliteClient.h"

#include "platform/QMVSharedLibrary.h"

namespace qmv {

namespace {

TQMVSqliteClient Load() {
  // The pointers are used long after lib leaves scope, so the library has to stay loaded beyond
  // the life of this object.
  const TQMVSharedLibrary lib("libsqlite3.so.0", "SQLite: the library");
  // The table starts out all null. A member added to the struct needs its own Bind line here, or
  // calling it jumps through a null pointer.
  TQMVSqliteClient c{};
  lib.Bind(c.bind_blob64, "sqlite3_bind_blob64");
  lib.Bind(c.bind_double, "sqlite3_bind_double");
  lib.Bind(c.bind_int64, "sqlite3_bind_int64");
  lib.Bind(c.bind_null, "sqlite3_bind_null");
  lib.Bind(c.bind_parameter_count, "sqlite3_bind_parameter_count");
  lib.Bind(c.bind_parameter_name, "sqlite3_bind_parameter_name");
  lib.Bind(c.bind_text64, "sqlite3_bind_text64");
  lib.Bind(c.clear_bindings, "sqlite3_clear_bindings");
  lib.Bind(c.close, "sqlite3_close");
  lib.Bind(c.column_blob, "sqlite3_column_blob");
  lib.Bind(c.column_bytes, "sqlite3_column_bytes");
  lib.Bind(c.column_count, "sqlite3_column_count");
  lib.Bind(c.column_decltype, "sqlite3_column_decltype");
  lib.Bind(c.column_double, "sqlite3_column_double");
  lib.Bind(c.column_int64, "sqlite3_column_int64");
  lib.Bind(c.column_name, "sqlite3_column_name");
  lib.Bind(c.column_text, "sqlite3_column_text");
  lib.Bind(c.column_type, "sqlite3_column_type");
  lib.Bind(c.errmsg, "sqlite3_errmsg");
  lib.Bind(c.finalize, "sqlite3_finalize");
  lib.Bind(c.open_v2, "sqlite3_open_v2");
  lib.Bind(c.prepare_v3, "sqlite3_prepare_v3");
  lib.Bind(c.reset, "sqlite3_reset");
  lib.Bind(c.step, "sqlite3_step");
  lib.Bind(c.stmt_readonly, "sqlite3_stmt_readonly");
  return c;
}

}  // namespace

// The static local makes threads that arrive together wait for a single load.
const TQMVSqliteClient& QMVSqliteClient() {
  // A failed load raises and is tried again by the next caller.
  static const TQMVSqliteClient client = Load();
  return client;
}

}  // namespace qmv
