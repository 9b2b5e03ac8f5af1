/*
 * Converts attribute text to measures, colours and languages, and colours and languages back to
 * text. Each reader exists for UTF-16 text and for raw bytes: the byte form settles the common
 * case itself and passes the rest to the text form, so both follow the same rules. Results are
 * assigned only on success, so a caller's default survives text that is refused.
 */
#include "bindings/wordml/WmlUnions.h"

#include <cmath>

#include "xml/BndBase.h"
#include "xml/BndXmlConvert.h"

namespace qmv::wml {

namespace {

// Hexadecimal digits only, 1 to 8 of them.
bool HexValue(UStringView s, int32_t& v) {
  // Eight digits fill 32 bits exactly, so the sum cannot overflow. FFFFFFFF comes out as -1, with
  // its bit pattern kept.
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

bool BndStrToMeasure(UStringView aText, int aPerInch, int32_t& aValue) {
  // Nearly every value is a plain number: read at once.
  if (!aText.empty() && aText.size() <= 9) {
    // Nine characters give at most 999999999, which fits an int32_t, so no overflow test is
    // needed. A lone minus sign or any other character falls through to the slower paths.
    size_t i = aText[0] == u'-' ? 1 : 0;
    int32_t v = 0;
    for (; i < aText.size() && aText[i] >= u'0' && aText[i] <= u'9'; ++i) v = v * 10 + (aText[i] - u'0');
    if (i == aText.size() && aText.size() > (aText[0] == u'-' ? 1u : 0u)) {
      aValue = aText[0] == u'-' ? -v : v;
      return true;
    }
  }
  // More than two characters leave at least one before the unit, so num[0] below can be read.
  if (aText.size() > 2) {
    const UStringView unit = aText.substr(aText.size() - 2);
    double inches = 0;  // of one unit
    if (unit == u"in") inches = 1;
    else if (unit == u"pt") inches = 1.0 / 72;
    else if (unit == u"pc" || unit == u"pi") inches = 1.0 / 6;
    else if (unit == u"cm") inches = 1 / 2.54;
    else if (unit == u"mm") inches = 1 / 25.4;
    if (inches != 0) {
      // -?digits(.digits)?: the schema's pattern, nothing looser.
      const UStringView num = aText.substr(0, aText.size() - 2);
      size_t i = num[0] == u'-' ? 1 : 0;
      // With 1440 to the inch, 2.54cm gives whole 2 and frac 0.54, which is one inch and so 1440;
      // -0.5in gives -720. Once a unit is recognised a malformed number fails at once: .5in lacks
      // digits before the point, 1.in lacks them after it.
      double whole = 0, frac = 0, scale = 1;
      size_t digits = 0;
      for (; i < num.size() && num[i] >= u'0' && num[i] <= u'9'; ++i, ++digits) whole = whole * 10 + (num[i] - u'0');
      if (digits == 0) return false;
      if (i < num.size() && num[i] == u'.') {
        size_t fd = 0;
        for (++i; i < num.size() && num[i] >= u'0' && num[i] <= u'9'; ++i, ++fd) {
          scale /= 10;
          frac += (num[i] - u'0') * scale;
        }
        if (fd == 0) return false;
      }
      if (i != num.size()) return false;
      double v = (whole + frac) * inches * aPerInch;
      if (num[0] == u'-') v = -v;
      // Halves round away from zero, and the sign is already applied, so negative lengths mirror
      // positive ones.
      v = std::round(v);
      // Far past any page: clamp rather than overflow.
      if (v > 2147483647.0) v = 2147483647.0;
      if (v < -2147483647.0) v = -2147483647.0;
      aValue = static_cast<int32_t>(v);
      return true;
    }
  }
  int32_t v;
  if (XmlTryStrToInt(aText, v)) {
    aValue = v;
    return true;
  }
  // Producers that write the unsigned form of a 32-bit value keep its bit pattern.
  uint32_t u;
  // For example 4294967295 does not fit the signed read above and becomes -1 here.
  if (XmlTryStrToInt(aText, u)) {
    aValue = static_cast<int32_t>(u);
    return true;
  }
  return false;
}

bool BndStrToMeasure(std::string_view aBytes, int aPerInch, int32_t& aValue) {
  if (!aBytes.empty() && aBytes.size() <= 9) {
    const bool neg = aBytes[0] == '-';
    size_t i = neg ? 1 : 0;
    int32_t v = 0;
    for (; i < aBytes.size() && aBytes[i] >= '0' && aBytes[i] <= '9'; ++i) v = v * 10 + (aBytes[i] - '0');
    if (i == aBytes.size() && aBytes.size() > (neg ? 1u : 0u)) {
      aValue = neg ? -v : v;
      return true;
    }
  }
  // The converted string is a temporary that lives until the call returns, long enough for the
  // view on it.
  return BndStrToMeasure(UStringView(U8(aBytes)), aPerInch, aValue);
}

bool BndUnionRead(UStringView aText, TST_HexColor& aValue) {
  TST_HexColorAuto a;
  if (TST_HexColorAutoFromStr(aText, a)) {
    aValue.nVal = 0;
    aValue.Val1 = a;
    return true;
  }
  // One to eight digits are accepted and taken as a plain number: FFF is 4095, not a short form of
  // FFFFFF. nVal alone tells which member counts; the other keeps what it held.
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
  // The digits are hexadecimal, so 0407 is stored as 1031, and BndUnionWrite asks for four digits
  // to get the leading zero back.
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

bool BndUnionRead(std::string_view aBytes, TST_HexColor& aValue) {
  // Six hex digits nearly always: read at once; anything else as text.
  if (aBytes.size() == 6) {
    // Six digits need 24 bits, so v stays positive: 2E74B5 becomes 3044533. The word auto has four
    // letters and cannot be missed here.
    int32_t v = 0;
    bool hex = true;
    for (char c : aBytes) {
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else {
        hex = false;
        break;
      }
      v = v * 16 + d;
    }
    if (hex) {
      aValue.nVal = 1;
      aValue.Val2 = v;
      return true;
    }
  }
  return BndUnionRead(UStringView(U8(aBytes)), aValue);
}

bool BndUnionRead(std::string_view aBytes, TST_Lang& aValue) {
  // Four hex digits are four bytes, so no other length can be an identifier and longer or shorter
  // values go straight to the tag.
  if (aBytes.size() == 4) return BndUnionRead(UStringView(U8(aBytes)), aValue);  // perhaps an identifier
  if (aBytes.empty()) return false;
  aValue.nVal = 1;
  BndAssignBytes(aValue.Val2, aBytes);
  return true;
}

UString BndUnionWrite(const TST_Lang& aValue) {
  if (aValue.nVal == 0) return XmlIntToHexStr(static_cast<uint32_t>(aValue.Val1), 4);
  if (aValue.nVal == 1) return aValue.Val2;
  return UString();
}

}  // namespace qmv::wml
