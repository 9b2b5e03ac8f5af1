#include "bindings/wordml/WmlUnions.h"

#include "xml/BndXmlConvert.h"

namespace qmv::wml {

namespace {

// Hexadecimal digits only, 1 to 8 of them.
bool HexValue(UStringView s, int32_t& v) {
  if (s.empty() || s.size() > 8) return false;
  uint32_t r = 0;
  for (char16_t c : s) {
    uint32_t d;
    if (c >= u'0' && c <= u'9') d = c - u'0';
    else if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
    else return false;
    r = r * 16 + d;
  }
  v = static_cast<int32_t>(r);
  return true;
}

}  // namespace

bool BndUnionRead(UStringView aText, TST_HexColor& aValue) {
  TST_HexColorAuto a;
  if (TST_HexColorAutoFromStr(aText, a)) {
    aValue.nVal = 0;
    aValue.Val1 = a;
    return true;
  }
  int32_t v;
  if (!HexValue(aText, v)) return false;
  aValue.nVal = 1;
  aValue.Val2 = v;
  return true;
}

UString BndUnionWrite(const TST_HexColor& aValue) {
  if (aValue.nVal == 0) return TST_HexColorAutoToStr(aValue.Val1);
  if (aValue.nVal == 1) return XmlIntToHexStr(static_cast<uint32_t>(aValue.Val2));
  return UString();
}

bool BndUnionRead(UStringView aText, TST_Lang& aValue) {
  if (aText.empty()) return false;
  int32_t v;
  if (aText.size() == 4 && HexValue(aText, v)) {
    aValue.nVal = 0;
    aValue.Val1 = v;
    aValue.Val2.clear();
    return true;
  }
  aValue.nVal = 1;
  aValue.Val2 = UString(aText);
  return true;
}

UString BndUnionWrite(const TST_Lang& aValue) {
  if (aValue.nVal == 0) return XmlIntToHexStr(static_cast<uint32_t>(aValue.Val1), 4);
  if (aValue.nVal == 1) return aValue.Val2;
  return UString();
}

}  // namespace qmv::wml
