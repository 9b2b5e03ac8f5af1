#pragma once
// Encoded formulas back to formula text: canonical spreadsheet syntax
// (no whitespace, "." decimals, "," separators), for tools and tests.

#include <cstdint>

#include "foundation/QMVFormulaIntf.h"
#include "platform/text/QMVString.h"

namespace qmv {

// The text of the ASize bytes at APtgs. Sheets show as "Sheet" and their
// index + 1 (the encoded form keeps no names); a defined name by index as
// "Name" and its index. Raises EQMVError for bytes that are no encoded formula.
UString XLSDecodeFormula(const uint8_t* APtgs, int32_t ASize);

// The bytes in hexadecimal, two digits each, separated by blanks.
std::string XLSPtgsToHex(const uint8_t* APtgs, int32_t ASize);

}  // namespace qmv
