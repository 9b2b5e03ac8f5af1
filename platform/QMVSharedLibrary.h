#pragma once
// A system library loaded when its first user needs it rather than linked.
// Every start of the tool loaded and relocated each linked library and the
// libraries they bring (libcups alone brings about twenty five: TLS, Kerberos,
// D-Bus), although few runs print, decrypt, spell, read TIFF or a database.
// Each user keeps a table of the entry points it calls, made once per process.
#include <string>

namespace qmv {

class TQMVSharedLibrary {
 public:
  // ASoname as the linker would record it; AWhat begins the messages, e.g.
  // "PostgreSQL: the client library". Raises "AWhat ASoname cannot be
  // loaded: why" when it is missing. Never closed: what it made may live to
  // the end of the process.
  TQMVSharedLibrary(const char* ASoname, std::string AWhat);

  // Raises "AWhat ASoname has no AName".
  template <typename F>
  void Bind(F& AEntry, const char* AName) const {
    AEntry = reinterpret_cast<F>(Symbol(AName));
  }

 private:
  void* Symbol(const char* AName) const;

  void* FHandle = nullptr;
  const char* FSoname;
  std::string FWhat;
};

}  // namespace qmv
