/*
 * Finds elements and attributes in a parsed part by the name after the colon and turns attribute
 * values into text, integers or on/off flags. The element lookups scan direct children and take
 * the first match. The attribute readers share one search that accepts a null node, so a lookup
 * can be chained onto a child that may not exist and ends in the default. A namespace is not
 * checked, so two names that differ only in prefix count as equal.
 */
#include "formats/docx/QMVDocxXml.h"

#include <charconv>
#include <iterator>
#include <string>

namespace qmv {

UStringView DocxLocalName(UStringView AQName) {
  const size_t colon = AQName.find(u':');
  return colon == UStringView::npos ? AQName : AQName.substr(colon + 1);
}

const TBndDOMNode* DocxRootElement(TBndSimpleDOM& ADom, UStringView ALocal) {
  TBndDOMNode* top = ADom.Root();
  for (int i = 0; i < top->Count(); ++i)
    if (DocxLocalName(top->Items(i)->QName()) == ALocal) return top->Items(i);
  return nullptr;
}

const TBndDOMNode* DocxChild(const TBndDOMNode* ANode, UStringView ALocal) {
  if (!ANode) return nullptr;
  for (int i = 0; i < ANode->Count(); ++i)
    if (DocxLocalName(ANode->Items(i)->QName()) == ALocal) return ANode->Items(i);
  return nullptr;
}

static const TBndDOMAttribute* FindAttr(const TBndDOMNode* ANode, UStringView ALocal) {
  if (!ANode) return nullptr;
  const TBndDOMAttributes& a = ANode->Attributes();
  for (int i = 0; i < a.Count(); ++i)
    if (DocxLocalName(a.Items(i)->Name()) == ALocal) return a.Items(i);
  return nullptr;
}

UString DocxAttr(const TBndDOMNode* ANode, UStringView ALocal) {
  const TBndDOMAttribute* a = FindAttr(ANode, ALocal);
  return a ? a->Value() : UString();
}

bool DocxHasAttr(const TBndDOMNode* ANode, UStringView ALocal) { return FindAttr(ANode, ALocal) != nullptr; }

// Parsing stops at the first character that is no digit, so "12pt" gives 12. A leading space or
// plus sign, an empty value or a number beyond 32 bits gives ADefault.
int32_t DocxAttrInt(const TBndDOMNode* ANode, UStringView ALocal, int32_t ADefault) {
  const TBndDOMAttribute* a = FindAttr(ANode, ALocal);
  if (!a) return ADefault;
  const std::string s = ToUtf8(a->Value());
  int32_t v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() ? v : ADefault;
}

// An element without val is on, as a bare w:b is. The comparison ignores case, so "False" is off,
// while an empty val counts as on.
bool DocxIsOn(const TBndDOMNode* ANode) {
  if (!ANode) return false;
  const TBndDOMAttribute* a = FindAttr(ANode, u"val");
  if (!a) return true;
  const UString v = LowerCase(a->Value());
  return !(v == u"0" || v == u"false" || v == u"off");
}

// The position is the enum value: "decimal" is 0 and "bullet" 23. An entry inserted in the middle
// shifts the meaning of those after it.
const char16_t* const kDocxNumFmt[] = {u"decimal", u"upperRoman", u"lowerRoman", u"upperLetter", u"lowerLetter", u"ordinal", u"cardinalText", u"ordinalText", u"hex", u"chicago", u"ideographDigital", u"japaneseCounting", u"aiueo", u"iroha", u"decimalFullWidth", u"decimalHalfWidth", u"japaneseLegal", u"japaneseDigitalTenThousand", u"decimalEnclosedCircle", u"decimalFullWidth2", u"aiueoFullWidth", u"irohaFullWidth", u"decimalZero", u"bullet", u"ganada", u"chosung", u"decimalEnclosedFullstop", u"decimalEnclosedParen", u"decimalEnclosedCircleChinese", u"ideographEnclosedCircle", u"ideographTraditional", u"ideographZodiac", u"ideographZodiacTraditional", u"taiwaneseCounting", u"ideographLegalTraditional", u"taiwaneseCountingThousand", u"taiwaneseDigital", u"chineseCounting", u"chineseLegalSimplified", u"chineseCountingThousand", u"koreanDigital", u"koreanCounting", u"koreanLegal", u"koreanDigital2", u"vietnameseCounting", u"russianLower", u"russianUpper", u"none", u"numberInDash", u"hebrew1", u"hebrew2", u"arabicAlpha", u"arabicAbjad", u"hindiVowels", u"hindiConsonants", u"hindiNumbers", u"hindiCounting", u"thaiLetters", u"thaiNumbers", u"thaiCounting"};
const int kDocxNumFmtCount = static_cast<int>(std::size(kDocxNumFmt));

}  // namespace qmv
