/*
 * Converts the number-or-name unions from and to attribute text. The overloads for coordinate and
 * angle share one pair of templates, so both types follow the same rule: "12700" gives nVal 0 and
 * Val1 12700, while "adj1" gives nVal 1 and Val2 "adj1".
 */
#include "bindings/drawingml/DmlUnions.h"

#include "xml/BndXmlConvert.h"

namespace qmv::dml {

namespace {

template <typename T>
bool ReadNumberOrName(UStringView aText, T& aValue) {
  if (aText.empty()) return false;
  int32_t v;
  if (XmlTryStrToInt(aText, v)) {
    aValue.nVal = 0;
    aValue.Val1 = v;
    aValue.Val2.clear();
  } else {
    aValue.nVal = 1;
    aValue.Val2 = UString(aText);
  }
  return true;
}

template <typename T>
UString WriteNumberOrName(const T& aValue) {
  if (aValue.nVal == 0) return XmlIntToStr(aValue.Val1);
  if (aValue.nVal == 1) return aValue.Val2;
  return UString();
}

}  // namespace

bool BndUnionRead(UStringView aText, TST_AdjCoordinate& aValue) { return ReadNumberOrName(aText, aValue); }
bool BndUnionRead(UStringView aText, TST_AdjAngle& aValue) { return ReadNumberOrName(aText, aValue); }
// The converted text is a temporary that lives until the call returns; Val2 takes its own copy of
// a name.
bool BndUnionRead(std::string_view aBytes, TST_AdjCoordinate& aValue) { return ReadNumberOrName(UStringView(U8(aBytes)), aValue); }
bool BndUnionRead(std::string_view aBytes, TST_AdjAngle& aValue) { return ReadNumberOrName(UStringView(U8(aBytes)), aValue); }
UString BndUnionWrite(const TST_AdjCoordinate& aValue) { return WriteNumberOrName(aValue); }
UString BndUnionWrite(const TST_AdjAngle& aValue) { return WriteNumberOrName(aValue); }

}  // namespace qmv::dml
