#pragma once
// Helpers of the formula tests: encoding text, and a readable notation of
// reverse-Polish token strings that the tests turn into bytes on their own.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/QMVErrors.h"
#include "foundation/QMVFormulaIntf.h"

namespace wltest {

// Bytes for a blank-separated token notation, for example "i:1 i:2 +":
//   i:N integer, n:X double, s:TEXT string ("_" stands for a blank), b:0/1,
//   e:N error, ref:$B$3, area:A1:B2 (or A:C, 2:5), r1d:A1, a1d:A1:B2 (sheet 0),
//   + - * / ^ & < <= = >= > <> u- u+ % ( union range isect:N,
//   f:ID, fv:COUNT:ID, uf:COUNT:NAME, name:NAME, miss, ws:N, arr:COLS:ROWS.
std::vector<uint8_t> Rpn(const std::string& ANotation);

std::string Hex(const std::vector<uint8_t>& ABytes);

struct TEncoded {
  bool Ok = false;
  std::vector<uint8_t> Bytes;
  std::vector<int32_t> Codes;  // error numbers reported, in order
};
TEncoded EncodeText(const std::string& AUtf8);

}  // namespace wltest
