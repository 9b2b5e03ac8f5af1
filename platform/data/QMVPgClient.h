#pragma once
// The PostgreSQL client library, loaded when a PostgreSQL dataset first needs
// it rather than linked: libpq brings about twenty libraries of its own
// (Kerberos, LDAP, TLS), which every start of the tool loaded and relocated
// although few documents have such a dataset.
#include <libpq-fe.h>

namespace qmv {

struct TQMVPgClient {
  decltype(&::PQclear) clear;
  decltype(&::PQconnectdbParams) connectdbParams;
  decltype(&::PQconninfoFree) conninfoFree;
  decltype(&::PQconninfoParse) conninfoParse;
  decltype(&::PQerrorMessage) errorMessage;
  decltype(&::PQexec) exec;
  decltype(&::PQexecParams) execParams;
  decltype(&::PQfinish) finish;
  decltype(&::PQfname) fname;
  decltype(&::PQfreemem) freemem;
  decltype(&::PQftype) ftype;
  decltype(&::PQgetisnull) getisnull;
  decltype(&::PQgetlength) getlength;
  decltype(&::PQgetvalue) getvalue;
  decltype(&::PQnfields) nfields;
  decltype(&::PQntuples) ntuples;
  decltype(&::PQresultErrorMessage) resultErrorMessage;
  decltype(&::PQresultStatus) resultStatus;
  decltype(&::PQstatus) status;
};

// Loaded once per process; raises "PostgreSQL: the client library ... cannot
// be loaded" when it is missing or lacks an entry point.
const TQMVPgClient& QMVPgClient();

}  // namespace qmv
