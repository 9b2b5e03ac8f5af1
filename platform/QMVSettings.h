#pragma once
// Locale-dependent number settings. Nothing in the system reads the process
// locale: callers that follow a user's locale pass one of these explicitly.

#include <cstdint>

#include "platform/text/QMVString.h"

namespace qmv {

struct TQMVFormatSettings {
  char16_t DecimalSeparator = u'.';
  char16_t ThousandSeparator = u',';
  char16_t ListSeparator = u',';
  UString CurrencyString = u"$";
  // The run-time library's codes: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
  uint8_t CurrencyFormat = 0;
  // 0 "($1)", 1 "-$1", ... 15 "(1 $)", as the run-time library numbers them.
  uint8_t NegCurrFormat = 0;
  uint8_t CurrencyDecimals = 2;

  // '.' decimals, ',' lists, "$" currency: the settings files and tests use.
  static const TQMVFormatSettings& Invariant();
};

}  // namespace qmv
