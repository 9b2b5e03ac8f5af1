#pragma once
// The SQLite library, loaded when a SQLite dataset first opens rather than
// linked: it is bound at load time (every one of its symbols looked up), a
// third of the symbol lookups of every start of the tool, although few
// documents have such a dataset.
#include <sqlite3.h>

namespace qmv {

struct TQMVSqliteClient {
  decltype(&::sqlite3_bind_blob64) bind_blob64;
  decltype(&::sqlite3_bind_double) bind_double;
  decltype(&::sqlite3_bind_int64) bind_int64;
  decltype(&::sqlite3_bind_null) bind_null;
  decltype(&::sqlite3_bind_parameter_count) bind_parameter_count;
  decltype(&::sqlite3_bind_parameter_name) bind_parameter_name;
  decltype(&::sqlite3_bind_text64) bind_text64;
  decltype(&::sqlite3_clear_bindings) clear_bindings;
  decltype(&::sqlite3_close) close;
  decltype(&::sqlite3_column_blob) column_blob;
  decltype(&::sqlite3_column_bytes) column_bytes;
  decltype(&::sqlite3_column_count) column_count;
  decltype(&::sqlite3_column_decltype) column_decltype;
  decltype(&::sqlite3_column_double) column_double;
  decltype(&::sqlite3_column_int64) column_int64;
  decltype(&::sqlite3_column_name) column_name;
  decltype(&::sqlite3_column_text) column_text;
  decltype(&::sqlite3_column_type) column_type;
  decltype(&::sqlite3_errmsg) errmsg;
  decltype(&::sqlite3_finalize) finalize;
  decltype(&::sqlite3_open_v2) open_v2;
  decltype(&::sqlite3_prepare_v3) prepare_v3;
  decltype(&::sqlite3_reset) reset;
  decltype(&::sqlite3_step) step;
  decltype(&::sqlite3_stmt_readonly) stmt_readonly;
};

// Loaded once per process; raises "SQLite: the library ... cannot be loaded"
// when it is missing or lacks an entry point.
const TQMVSqliteClient& QMVSqliteClient();

}  // namespace qmv
