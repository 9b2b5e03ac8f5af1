#pragma once
// The union values of WordprocessingML attributes: a colour ("auto" or
// RRGGBB) and a language (a language identifier or a language tag). Each is
// a record with a selector: -1 while never set.

#include <cstdint>
#include <string_view>

#include "bindings/wordml/WmlEnums.h"
#include "platform/text/QMVString.h"

namespace qmv::wml {

// ST_HexColor: nVal 0 is "auto" (Val1), 1 an RGB value (Val2).
struct TST_HexColor {
  int32_t nVal = -1;
  TST_HexColorAuto Val1 = sthcaAuto;
  int32_t Val2 = 0;
  bool operator==(const TST_HexColor&) const = default;
};

// ST_Lang: nVal 0 is a language identifier (ST_LangCode, four hexadecimal
// digits: Val1), 1 a language tag ("de", "en-US": Val2). A tag made of hex
// digits only ("de", "be") stays a tag: only four digits make an identifier.
struct TST_Lang {
  int32_t nVal = -1;
  int32_t Val1 = 0;
  UString Val2;
  bool operator==(const TST_Lang&) const = default;
};

// Reads the attribute text; false (value unchanged) when it is none.
bool BndUnionRead(UStringView aText, TST_HexColor& aValue);
bool BndUnionRead(UStringView aText, TST_Lang& aValue);
// The same read from the bytes of a value.
bool BndUnionRead(std::string_view aBytes, TST_HexColor& aValue);
bool BndUnionRead(std::string_view aBytes, TST_Lang& aValue);
// The attribute text; empty while not set.
UString BndUnionWrite(const TST_HexColor& aValue);
UString BndUnionWrite(const TST_Lang& aValue);
inline bool BndUnionIsSet(const TST_HexColor& aValue) { return aValue.nVal >= 0; }
inline bool BndUnionIsSet(const TST_Lang& aValue) { return aValue.nVal >= 0; }

// A length in a unit of which aPerInch make an inch (1440 twips, 144 half
// points): an integer of that unit, or a universal measure (a decimal number
// and mm, cm, in, pt, pc or pi), converted and rounded to the nearest unit.
// False (value unchanged) for any other text.
bool BndStrToMeasure(UStringView aText, int aPerInch, int32_t& aValue);
// The same read from the bytes of a value.
bool BndStrToMeasure(std::string_view aBytes, int aPerInch, int32_t& aValue);

}  // namespace qmv::wml
