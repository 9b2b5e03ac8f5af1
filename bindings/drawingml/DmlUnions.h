#pragma once
// The number-or-name unions of the DrawingML geometry vocabulary: a
// coordinate (EMU) or an angle (60000ths of a degree), or the name of a shape
// guide. Selector -1 while never set.

#include <cstdint>
#include <string_view>

#include "platform/text/QMVString.h"

namespace qmv::dml {

// nVal 0: the number (Val1); 1: a guide name (Val2).
struct TST_AdjCoordinate {
  int32_t nVal = -1;
  int32_t Val1 = 0;
  UString Val2;
  bool operator==(const TST_AdjCoordinate&) const = default;
};
struct TST_AdjAngle {
  int32_t nVal = -1;
  int32_t Val1 = 0;
  UString Val2;
  bool operator==(const TST_AdjAngle&) const = default;
};

// A decimal integer is the number, any other non-empty text a guide name;
// an empty text is none (false, value unchanged).
bool BndUnionRead(UStringView aText, TST_AdjCoordinate& aValue);
bool BndUnionRead(UStringView aText, TST_AdjAngle& aValue);
// The same read from the bytes of a value.
bool BndUnionRead(std::string_view aBytes, TST_AdjCoordinate& aValue);
bool BndUnionRead(std::string_view aBytes, TST_AdjAngle& aValue);
// The attribute text; empty while not set.
UString BndUnionWrite(const TST_AdjCoordinate& aValue);
UString BndUnionWrite(const TST_AdjAngle& aValue);
inline bool BndUnionIsSet(const TST_AdjCoordinate& aValue) { return aValue.nVal >= 0; }
inline bool BndUnionIsSet(const TST_AdjAngle& aValue) { return aValue.nVal >= 0; }

}  // namespace qmv::dml
