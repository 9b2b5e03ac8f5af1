#pragma once
// The one exception type of the system: misuse and unreadable input raise it
// with the system's exact English message.

#include <exception>
#include <string>

#include "platform/text/QMVString.h"

namespace qmv {

class EQMVError : public std::exception {
 public:
  explicit EQMVError(UString message);
  explicit EQMVError(const char* utf8Message);
  explicit EQMVError(const std::string& utf8Message);

  const UString& Message() const noexcept { return FMessage; }
  // The message in UTF-8.
  const char* what() const noexcept override { return FUtf8.c_str(); }

 private:
  UString FMessage;
  std::string FUtf8;
};

}  // namespace qmv
