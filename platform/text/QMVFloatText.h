#pragma once
// Reading floating-point text the way the run-time library's StrToFloat does,
// with the decimal separator taken from settings passed in, never from the
// process locale. Grammar: optional blanks, optional '+' or '-', digits with at
// most one decimal separator (at least one digit), optional exponent 'e'/'E'
// with optional sign and at least one digit, optional blanks. Thousand
// separators, hexadecimal, "INF" and "NAN" are not numbers.

#include "platform/QMVSettings.h"
#include "platform/text/QMVString.h"

namespace qmv {

// Parses S into Value. False (Value untouched) when S is not a number or its
// magnitude overflows a double; a value too small for a double reads as zero.
bool TryStrToFloat(UStringView s, double& value,
                   const TQMVFormatSettings& settings = TQMVFormatSettings::Invariant());

// The number in S, or Def when S is not one (see TryStrToFloat).
double StrToFloatDef(UStringView s, double def,
                     const TQMVFormatSettings& settings = TQMVFormatSettings::Invariant());

}  // namespace qmv
