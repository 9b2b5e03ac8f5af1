#pragma once
// The one exception type of the system: misuse and unreadable input raise it
// with the system's exact English message.

#include <exception>
#include <string>

#include "platform/text/QMVString.h"

namespace qmv {

// What went wrong, for callers that answer each kind differently (a binding
// that raises a matching exception, a batch that retries only files): chosen
// where the error is raised, never read back from the message.
enum TQMVErrorKind {
  ekGeneral,   // misuse, or anything not below
  ekFormat,    // damaged or unknown input
  ekPassword,  // a protected document without its password, or a wrong one
  ekLimit,     // input past a bound a reader keeps (size, depth, count)
  ekFile,      // a file or folder that cannot be opened, read or written
};

class EQMVError : public std::exception {
 public:
  explicit EQMVError(UString message);
  explicit EQMVError(const char* utf8Message);
  explicit EQMVError(const std::string& utf8Message);
  EQMVError(TQMVErrorKind kind, UString message, int systemError = 0);
  EQMVError(TQMVErrorKind kind, const std::string& utf8Message, int systemError = 0);
  EQMVError(TQMVErrorKind kind, const char* utf8Message, int systemError = 0);

  const UString& Message() const noexcept { return FMessage; }
  // The message in UTF-8.
  const char* what() const noexcept override { return FUtf8.c_str(); }
  TQMVErrorKind Kind() const noexcept { return FKind; }
  // The errno value behind an ekFile error; 0 when none is known.
  int SystemError() const noexcept { return FSystemError; }

 private:
  UString FMessage;
  std::string FUtf8;
  TQMVErrorKind FKind = ekGeneral;
  int FSystemError = 0;
};

}  // namespace qmv
