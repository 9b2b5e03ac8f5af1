/*
 * Turns list values into XML text and back. Writing asks the concrete list for its whole text or
 * for its items one by one, while parsing clears the list and refills it token by token. Numbers,
 * dates and booleans go through small conversion structs with a raising and a non-raising parser.
 * Enumerations are kept as positions in a borrowed key table, and strings have their own quoting
 * so that items may contain the delimiter.
 */
#include "xml/BndLists.h"

#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"
#include "xml/BndXmlConvert.h"

namespace qmv {
namespace {

int32_t StrToIntOrRaise(const UString& s) {
  int32_t v;
  if (!XmlTryStrToInt(s, v)) throw EQMVError(Format(u"'%s' is not a valid integer value", {s}));
  return v;
}

}  // namespace

void TBaseBndList::Write(TBndWriteXML& aWriter, const UString& aName) const {
  const UString t = DelimitedText();
  // A string list holding one empty item also has empty text, so it writes no element either.
  if (!t.empty()) aWriter.SimpleTextTag(aName, t);
}

void TBaseBndList::WriteElements(TBndWriteXML& aWriter, const UString& aName) const {
  for (int i = 0; i < Count(); ++i) aWriter.SimpleTextTag(aName, AsString(i));
}

// ---- conversions of the typed members ----

int32_t TBndIntTraits::FromText(const UString& s) { return StrToIntOrRaise(s); }
UString TBndIntTraits::ToText(int32_t v) { return XmlIntToStr(v); }
bool TBndIntTraits::TryToken(UStringView s, int32_t& v) { return XmlTryStrToInt(s, v); }

uint32_t TBndLongwordTraits::FromText(const UString& s) { return static_cast<uint32_t>(StrToIntOrRaise(s)); }
UString TBndLongwordTraits::ToText(uint32_t v) { return XmlIntToStr(v); }
bool TBndLongwordTraits::TryToken(UStringView s, uint32_t& v) { return XmlTryStrToInt(s, v); }

long double TBndFloatTraits::FromText(const UString& s) { return XmlStrToFloat(s); }
// Narrowed to double first, so digits beyond double precision are not written.
UString TBndFloatTraits::ToText(long double v) { return XmlFloatToStr(static_cast<double>(v)); }
bool TBndFloatTraits::TryToken(UStringView s, long double& v) {
  // Parsed into a local, so v keeps its value when the token is refused.
  double d;
  if (!XmlTryStrToFloat(s, d)) return false;
  v = d;
  return true;
}

TDateTime TBndDateTimeTraits::FromText(const UString& s) { return XmlStrToDateTime(s); }
UString TBndDateTimeTraits::ToText(TDateTime v) { return XmlDateTimeToStr(v); }
bool TBndDateTimeTraits::TryToken(UStringView s, TDateTime& v) { return XmlTryStrToDateTime(s, v); }

bool TBndBoolTraits::FromText(const UString& s) { return XmlStrToBool(s); }
UString TBndBoolTraits::ToText(bool v) { return v ? u"true" : u"false"; }
bool TBndBoolTraits::TryToken(UStringView s, bool& v) { return XmlTryStrToBool(s, v); }

// ---- TEnumBndList ----

bool TEnumBndList::Lookup(UStringView aKey, TBndEnumData& d) const {
  // On a miss d is left untouched; callers use it only after true.
  const int i = FEnums->IndexOf(aKey);
  if (i < 0) return false;
  d.Enum = static_cast<int32_t>(FEnums->Objects(i));
  d.Index = i;
  return true;
}

void TEnumBndList::Add(const UString& aKey) {
  TBndEnumData d;
  if (Lookup(aKey, d)) FItems.push_back(d);
  else ReportError();
}

void TEnumBndList::Add(int32_t) { throw EQMVError("Not implemented"); }

// The name is read from the table through the stored position, so reordering the table while the
// list holds items would change their names.
UString TEnumBndList::GetAsString(int aIndex) const { return (*FEnums)[FItems.at(static_cast<size_t>(aIndex)).Index]; }

void TEnumBndList::SetAsString(int aIndex, const UString& aValue) {
  // The index is checked before the key, so a bad index raises even with an unknown key. An
  // unknown key leaves the item as it was.
  TBndEnumData& slot = FItems.at(static_cast<size_t>(aIndex));
  TBndEnumData d;
  if (Lookup(aValue, d)) slot = d;
  else ReportError();
}

UString TEnumBndList::GetDelimitedText() const {
  UString r;
  for (size_t i = 0; i < FItems.size(); ++i) {
    if (i) r.push_back(u' ');
    // The prefix is cut by length, not compared: with prefix "jc", "jcLeft" gives "Left". The min
    // keeps substr in range for a key shorter than the prefix, which gives an empty name.
    r += UStringView((*FEnums)[FItems[i].Index]).substr(std::min(FPrefix.size(), (*FEnums)[FItems[i].Index].size()));
  }
  return r;
}

void TEnumBndList::SetDelimitedText(const UString& aValue) {
  Clear();
  SplitTokens(aValue, [this](UStringView tok) {
    TBndEnumData d;
    // Puts back the prefix that GetDelimitedText cut, so "Left" is looked up as "jcLeft". An empty
    // token between two delimiters is looked up as the prefix alone.
    if (Lookup(FPrefix + UString(tok), d)) FItems.push_back(d);
    else ReportError();
  });
}

// ---- TStringBndList ----

void TStringBndList::AddNameValue(const UString& aName, const UString& aValue) {
  FItems.Add(aName + u"=\"" + XmlEscapeAttr(aValue) + u"\" ");
}

int TStringBndList::IndexOf(UStringView aValue) const {
  // A scan of its own, because FItems is set to case-sensitive; among duplicates the first wins.
  for (int i = 0; i < FItems.Count(); ++i)
    if (SameText(FItems[i], aValue)) return i;
  return -1;
}

UString TStringBndList::GetDelimitedText() const {
  UString r;
  for (int i = 0; i < FItems.Count(); ++i) {
    if (i) r.push_back(FDelimiter);
    const UString& s = FItems[i];
    // Quotes are needed only where SetDelimitedText would misread the item: a"b becomes "a""b".
    if (s.find(FDelimiter) != UString::npos || s.find(u'"') != UString::npos) {
      r.push_back(u'"');
      for (char16_t c : s) {
        if (c == u'"') r.push_back(u'"');
        r.push_back(c);
      }
      r.push_back(u'"');
    } else {
      r += s;
    }
  }
  return r;
}

void TStringBndList::SetDelimitedText(const UString& aValue) {
  FItems.Clear();
  size_t i = 0;
  const size_t n = aValue.size();
  if (n == 0) return;
  while (true) {
    UString item;
    // A quote opens a quoted item only as its first character. Characters between the closing
    // quote and the next delimiter are appended, so "a"b reads as ab.
    if (i < n && aValue[i] == u'"') {
      // Quoted: doubled quotes stand for one; the item ends at the closing quote.
      ++i;
      while (i < n) {
        if (aValue[i] == u'"') {
          if (i + 1 < n && aValue[i + 1] == u'"') item.push_back(u'"'), i += 2;
          else { ++i; break; }
        } else {
          item.push_back(aValue[i++]);
        }
      }
      while (i < n && aValue[i] != FDelimiter) item.push_back(aValue[i++]);
    } else {
      while (i < n && aValue[i] != FDelimiter) item.push_back(aValue[i++]);
    }
    // Empty items are kept: with a comma as delimiter, a,,b gives three items.
    FItems.Add(item);
    if (i >= n) break;
    ++i;  // the delimiter
    // A delimiter at the very end stands before one more empty item: "a," gives "a" and "".
    // SplitTokens yields no such last token.
    if (i >= n) {
      FItems.Add(UString());
      break;
    }
  }
}

}  // namespace qmv
