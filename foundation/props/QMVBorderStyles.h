#pragma once
// Border line styles: the values of WordprocessingML's ST_Border in schema
// order. Each identifier is "stb" + the schema value with its first letter
// upper-cased; TST_BorderStr holds that tail, so "stb" + TST_BorderStr[v]
// spells the identifier of v. Both come from QMVBorderStyleList.h.
// stbNil and stbNone both mean no line.

#include <cstdint>

namespace qmv {

enum TST_Border : uint8_t {
#define QMV_ST_BORDER(Name) stb##Name,
#include "foundation/props/QMVBorderStyleList.h"
#undef QMV_ST_BORDER
};

inline constexpr int TST_BorderCount = stbZigZagStitch + 1;
static_assert(TST_BorderCount == 191, "ST_Border has 191 values");

// Name of every value without its "stb" prefix ("Nil" ... "ZigZagStitch").
extern const char16_t* const TST_BorderStr[TST_BorderCount];

}  // namespace qmv
