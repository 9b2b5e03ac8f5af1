#pragma once
// printf-like formatting with the run-time library's Format rules, never the
// process locale: %d %u %x %X %s %f %e %g %n %m %c %%, with optional "-", width
// and ".precision" ("%.8X" pads to 8 digits, "%.1f" gives one decimal). The
// decimal separator comes from the settings passed in, '.' by default.
// A specifier with no matching argument or of the wrong kind raises EQMVError
// "Format '<fmt>' invalid or incompatible with argument".

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <type_traits>

#include "platform/QMVSettings.h"
#include "platform/text/QMVString.h"

namespace qmv {

// One Format argument.
struct TVarRec {
  enum Kind { vtInt, vtUInt, vtFloat, vtString, vtChar } kind;
  int64_t i = 0;
  uint64_t u = 0;
  double f = 0;
  UStringView s;
  char16_t c = 0;

  template <typename T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T> && !std::is_same_v<T, char>, int> = 0>
  TVarRec(T v) : kind(vtInt), i(v) {}
  template <typename T, std::enable_if_t<std::is_integral_v<T> && std::is_unsigned_v<T> && !std::is_same_v<T, char16_t> && !std::is_same_v<T, bool>, int> = 0>
  TVarRec(T v) : kind(vtUInt), u(v) {}
  TVarRec(double v) : kind(vtFloat), f(v) {}
  TVarRec(UStringView v) : kind(vtString), s(v) {}
  TVarRec(const UString& v) : kind(vtString), s(v) {}
  TVarRec(const char16_t* v) : kind(vtString), s(v) {}
  TVarRec(char16_t v) : kind(vtChar), c(v) {}
};

UString Format(UStringView fmt, std::initializer_list<TVarRec> args,
               const TQMVFormatSettings& settings = TQMVFormatSettings::Invariant());

// Shortest text that reads back as the same double, '.' as separator ("0.1", "12").
UString FloatToStrInvariant(double v);

}  // namespace qmv
