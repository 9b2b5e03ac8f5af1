#include "platform/data/QMVPgClient.h"

#include <dlfcn.h>

#include <string>

#include "platform/QMVError.h"

namespace qmv {

namespace {

// The library's name as the linker would have recorded it (its soname).
constexpr const char* kLibrary = "libpq.so.5";

template <typename F>
void Bind(void* ALib, F& AEntry, const char* AName) {
  void* p = dlsym(ALib, AName);
  if (!p) throw EQMVError(std::string("PostgreSQL: the client library ") + kLibrary + " has no " + AName);
  AEntry = reinterpret_cast<F>(p);
}

TQMVPgClient Load() {
  // Never closed: results and connections of it may live to the end.
  void* lib = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* why = dlerror();
    throw EQMVError(std::string("PostgreSQL: the client library ") + kLibrary + " cannot be loaded" +
                    (why ? std::string(": ") + why : std::string()));
  }
  TQMVPgClient c{};
  Bind(lib, c.clear, "PQclear");
  Bind(lib, c.connectdbParams, "PQconnectdbParams");
  Bind(lib, c.conninfoFree, "PQconninfoFree");
  Bind(lib, c.conninfoParse, "PQconninfoParse");
  Bind(lib, c.errorMessage, "PQerrorMessage");
  Bind(lib, c.exec, "PQexec");
  Bind(lib, c.execParams, "PQexecParams");
  Bind(lib, c.finish, "PQfinish");
  Bind(lib, c.fname, "PQfname");
  Bind(lib, c.freemem, "PQfreemem");
  Bind(lib, c.ftype, "PQftype");
  Bind(lib, c.getisnull, "PQgetisnull");
  Bind(lib, c.getlength, "PQgetlength");
  Bind(lib, c.getvalue, "PQgetvalue");
  Bind(lib, c.nfields, "PQnfields");
  Bind(lib, c.ntuples, "PQntuples");
  Bind(lib, c.resultErrorMessage, "PQresultErrorMessage");
  Bind(lib, c.resultStatus, "PQresultStatus");
  Bind(lib, c.status, "PQstatus");
  return c;
}

}  // namespace

const TQMVPgClient& QMVPgClient() {
  // A failed load raises and is tried again by the next caller.
  static const TQMVPgClient client = Load();
  return client;
}

}  // namespace qmv
