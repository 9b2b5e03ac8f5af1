#include "platform/data/QMVPgClient.h"

#include "platform/QMVSharedLibrary.h"

namespace qmv {

namespace {

TQMVPgClient Load() {
  // The library's name as the linker would have recorded it (its soname).
  const TQMVSharedLibrary lib("libpq.so.5", "PostgreSQL: the client library");
  TQMVPgClient c{};
  lib.Bind(c.clear, "PQclear");
  lib.Bind(c.connectdbParams, "PQconnectdbParams");
  lib.Bind(c.conninfoFree, "PQconninfoFree");
  lib.Bind(c.conninfoParse, "PQconninfoParse");
  lib.Bind(c.errorMessage, "PQerrorMessage");
  lib.Bind(c.exec, "PQexec");
  lib.Bind(c.execParams, "PQexecParams");
  lib.Bind(c.finish, "PQfinish");
  lib.Bind(c.fname, "PQfname");
  lib.Bind(c.freemem, "PQfreemem");
  lib.Bind(c.ftype, "PQftype");
  lib.Bind(c.getisnull, "PQgetisnull");
  lib.Bind(c.getlength, "PQgetlength");
  lib.Bind(c.getvalue, "PQgetvalue");
  lib.Bind(c.nfields, "PQnfields");
  lib.Bind(c.ntuples, "PQntuples");
  lib.Bind(c.resultErrorMessage, "PQresultErrorMessage");
  lib.Bind(c.resultStatus, "PQresultStatus");
  lib.Bind(c.status, "PQstatus");
  return c;
}

}  // namespace

const TQMVPgClient& QMVPgClient() {
  // A failed load raises and is tried again by the next caller.
  static const TQMVPgClient client = Load();
  return client;
}

}  // namespace qmv
