#include "xml/BndXmlAttributeList.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/text/QMVFormat.h"
#include "platform/text/QMVUtf8Assign.h"
#include "xml/BndXmlConvert.h"
#include "xml/BndXmlHash.h"
#include "xml/BndXmlScan.h"

namespace qmv {

namespace {

// Writes code point CP as UTF-8 at W; a value that is no character (0,
// surrogates, beyond U+10FFFF) gives U+FFFD. Returns the new write position.
char* PutUtf8(char* w, uint32_t cp) {
  if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
  if (cp < 0x80) {
    *w++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *w++ = static_cast<char>(0xC0 | (cp >> 6));
    *w++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *w++ = static_cast<char>(0xE0 | (cp >> 12));
    *w++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *w++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *w++ = static_cast<char>(0xF0 | (cp >> 18));
    *w++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *w++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *w++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return w;
}

// "#233" or "#x20AC": true with the code point (capped above U+10FFFF so it
// cannot overflow); false when the digits are malformed.
bool NumericRef(std::string_view name, uint32_t& cp) {
  if (name.size() < 2 || name[0] != '#') return false;
  const bool hex = name[1] == 'x';
  const std::string_view digits = name.substr(hex ? 2 : 1);
  if (digits.empty()) return false;
  uint32_t v = 0;
  for (char c : digits) {
    uint32_t d;
    if (c >= '0' && c <= '9') d = static_cast<uint32_t>(c - '0');
    else if (hex && c >= 'a' && c <= 'f') d = static_cast<uint32_t>(c - 'a' + 10);
    else if (hex && c >= 'A' && c <= 'F') d = static_cast<uint32_t>(c - 'A' + 10);
    else return false;
    v = v * (hex ? 16 : 10) + d;
    if (v > 0x10FFFF) v = 0x110000;
  }
  cp = v;
  return true;
}

// Longest reference name looked at; longer "&...;" runs are plain text.
constexpr size_t kMaxRefName = 32;

// Decodes the references of [r, end) to W (W <= r); returns the new end.
char* DecodeRun(char* w, char* r, char* const end) {
  while (r < end) {
    char* amp = static_cast<char*>(memchr(r, '&', static_cast<size_t>(end - r)));
    if (!amp) amp = end;
    if (w != r) memmove(w, r, static_cast<size_t>(amp - r));
    w += amp - r;
    r = amp;
    if (r == end) break;
    // A reference is '&', a name without blanks or markup, ';'. An '&' that
    // starts none (a bare ampersand in sloppy input) stays as written instead
    // of swallowing the text up to some later ';'.
    char* q = r + 1;
    const char* const limit = std::min(end, r + 1 + kMaxRefName);
    while (q < limit && *q != ';' && *q != '&' && *q != '<' && static_cast<unsigned char>(*q) > 32) ++q;
    if (q >= limit || *q != ';' || q == r + 1) {
      *w++ = *r++;
      continue;
    }
    // Names matched exactly; numeric references give their character. Other
    // names vanish: there is no DTD, so nothing can define them and nothing
    // ever expands (the output is never longer than the input).
    const std::string_view name(r + 1, static_cast<size_t>(q - r - 1));
    uint32_t cp;
    if (name == "amp") *w++ = '&';
    else if (name == "gt") *w++ = '>';
    else if (name == "lt") *w++ = '<';
    else if (name == "apos") *w++ = '\'';
    else if (name == "quot") *w++ = '"';
    else if (NumericRef(name, cp)) w = PutUtf8(w, cp);  // at most 4 bytes for a reference of at least 4
    r = q + 1;
  }
  return w;
}

}  // namespace

// ---- TBndXmlAttribute ----

void TBndXmlAttribute::DecodeReferences() const {
  Pending &= static_cast<uint8_t>(~pendValue);
  if (Value.Empty()) return;
  const size_t n = BndDecodeEntities(Value.pStart, Value.Length());
  Value.pEnd = Value.pStart + n - 1;
}

void TBndXmlAttribute::BuildName() const {
  const std::string_view name = Attribute.View();
  // Names are UTF-8 like values; nearly all are ASCII, one character per byte (reuses the capacity).
  if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    sAttr.assign(name.begin(), name.end());
  else
    AssignU8(sAttr, name);
  Pending &= static_cast<uint8_t>(~pendName);
}

void TBndXmlAttribute::BuildVal() const {
  DecodeValue();  // only a value with an '&' has anything to decode
  // Nearly every value is ASCII: widened in one pass.
  if (!BndWidenAscii(sVal, Value.View())) AssignU8(sVal, Value.View());  // reuses the capacity
  Pending &= static_cast<uint8_t>(~pendString);
}

size_t BndDecodeEntities(char* p, size_t len) {
  if (BndHasNeither(std::string_view(p, len), '&', '&')) return len;  // nearly every value
  return static_cast<size_t>(DecodeRun(p, p, p + len) - p);
}

size_t BndDecodeText(char* p, size_t len, bool entities) {
  char* const end = p + len;
  char* w = p;
  char* r = p;
  // Element text holds a '<' only where a CDATA section stands in it.
  while (r < end) {
    char* cd = static_cast<char*>(memchr(r, '<', static_cast<size_t>(end - r)));
    char* const plainEnd = cd ? cd : end;
    if (entities) {
      w = DecodeRun(w, r, plainEnd);
    } else {
      if (w != r) memmove(w, r, static_cast<size_t>(plainEnd - r));
      w += plainEnd - r;
    }
    if (!cd) break;
    if (end - cd < 9 || memcmp(cd, "<![CDATA[", 9) != 0) {  // not expected; kept as it is
      *w++ = *cd;
      r = cd + 1;
      continue;
    }
    // The section's content is taken as it stands; an unterminated one runs
    // to the end of the text.
    char* const cs = cd + 9;
    const size_t k = std::string_view(cs, static_cast<size_t>(end - cs)).find("]]>");
    char* const ce = k == std::string_view::npos ? end : cs + k;
    memmove(w, cs, static_cast<size_t>(ce - cs));
    w += ce - cs;
    r = ce < end ? ce + 3 : end;
  }
  return static_cast<size_t>(w - p);
}

// ---- TBndXMLAttributeList ----

void TBndXMLAttributeList::OutOfRange() { throw std::out_of_range("attribute index out of range"); }

void TBndXMLAttributeList::Clear() {
  FCount = 0;
  FNsIds = nullptr;
  FSorted = false;
  FAttributes = &FOwn;
}

void TBndXMLAttributeList::Add(TBndXmlAttributeArray& aAttributes, int aCount) {
  Clear();
  FAttributes = &aAttributes;
  FCount = std::clamp(aCount, 0, static_cast<int>(aAttributes.size()));
  // Nothing is decoded or built here: each record does it on first use.
  for (int i = 0; i < FCount; ++i) {
    TBndXmlAttribute& a = aAttributes[static_cast<size_t>(i)];
    a.Flag = 0;
    a.Pending = TBndXmlAttribute::pendValue | TBndXmlAttribute::pendName | TBndXmlAttribute::pendString;
  }
}

void TBndXMLAttributeList::Add(const UString& aName, const UString& aValue) {
  if (static_cast<size_t>(FCount) >= FAttributes->size()) FAttributes->resize(FAttributes->size() + kBndAttributeStep);
  TBndXmlAttribute& a = (*FAttributes)[static_cast<size_t>(FCount++)];
  a.Attribute.Clear();
  a.Value.Clear();
  a.sNarrow.clear();
  a.sAttr = aName;
  a.sVal = aValue;
  a.Flag = 0;
  a.Pending = 0;
  FSorted = false;  // the sort list could point into moved storage
}

void TBndXMLAttributeList::Assign(const TBndXmlAttributeArray& aAttributes, int aCount) {
  const int n = std::clamp(aCount, 0, static_cast<int>(aAttributes.size()));
  for (int i = 0; i < n; ++i) Add(aAttributes[static_cast<size_t>(i)].Name(), aAttributes[static_cast<size_t>(i)].Val());
}

void TBndXMLAttributeList::Sort() {
  FSortList.clear();
  for (int i = 0; i < FCount; ++i) {
    TBndXmlAttribute* a = &(*FAttributes)[static_cast<size_t>(i)];
    a->Name();  // built before the comparisons read sAttr
    FSortList.push_back(a);
  }
  std::stable_sort(FSortList.begin(), FSortList.end(),
                   [](const TBndXmlAttribute* a, const TBndXmlAttribute* b) { return a->sAttr < b->sAttr; });
  FSorted = true;
}

int TBndXMLAttributeList::Find(UStringView aName) {
  if (!FSorted) Sort();
  auto it = std::lower_bound(FSortList.begin(), FSortList.end(), aName,
                             [](const TBndXmlAttribute* a, UStringView n) { return UStringView(a->sAttr) < n; });
  if (it == FSortList.end() || (*it)->sAttr != aName) return -1;
  if (FSnatching) (*it)->Flag = 1;
  return static_cast<int>(it - FSortList.begin());
}

TBndXmlAttribute* TBndXMLAttributeList::Lookup(UStringView aName) {
  const int i = Find(aName);
  return i < 0 ? nullptr : FSortList[static_cast<size_t>(i)];
}

bool TBndXMLAttributeList::Find(UStringView aName, UString& aValue) {
  const TBndXmlAttribute* a = Lookup(aName);
  aValue = a ? Trim(a->Val()) : UString();
  return a != nullptr;
}

UString TBndXMLAttributeList::AsString(UStringView aName) {
  UString v;
  Find(aName, v);
  return v;
}

UString TBndXMLAttributeList::AsStringDef(UStringView aName, const UString& aDefault) {
  UString v;
  return Find(aName, v) ? v : aDefault;
}

int32_t TBndXMLAttributeList::AsIntegerDef(UStringView aName, int32_t aDefault) {
  UString v;
  if (!Find(aName, v)) return aDefault;
  if (v == u"unbounded") return 2147483647;
  return XmlStrToIntDef(v, aDefault);
}

bool TBndXMLAttributeList::AsBoolDef(UStringView aName, bool aDefault) {
  UString v;
  if (!Find(aName, v)) return aDefault;
  const UString l = LowerCase(v);
  if (l == u"true") return true;
  if (l == u"false") return false;
  return aDefault;
}

int TBndXMLAttributeList::AsEnumDef(UStringView aName, const std::vector<UString>& aEnums, int aDefault) {
  UString v;
  if (!Find(aName, v)) return aDefault;
  if (FSnatching) FBadEnumValue.clear();
  for (size_t i = 0; i < aEnums.size(); ++i)
    if (aEnums[i] == v) return static_cast<int>(i);
  if (FSnatching) FBadEnumValue = v;
  return aDefault;
}

UString TBndXMLAttributeList::EnumError() {
  UString r;
  r.swap(FBadEnumValue);
  return r;
}

UString TBndXMLAttributeList::AsXmlText2(int i) const {
  const TBndXmlAttribute& a = Rec(i);
  return a.Name() + u"=\"" + XmlEscapeAttr(a.Val()) + u"\"";
}

UString TBndXMLAttributeList::AsXmlText() const {
  UString r;
  for (int i = 0; i < FCount; ++i) {
    if (i) r.push_back(u' ');
    r += AsXmlText2(i);
  }
  return r;
}

void TBndXMLAttributeList::ClearNamespace() {
  for (int i = 0; i < FCount; ++i) {
    TBndXmlAttribute& a = (*FAttributes)[static_cast<size_t>(i)];
    // A name not built yet is built later from the shortened slice, which
    // gives the same string, except for a leading ':' that the string keeps.
    if (!(a.Pending & TBndXmlAttribute::pendName) || a.Attribute.View().starts_with(':')) {
      a.Name();
      const size_t c = a.sAttr.find(u':');
      if (c != UString::npos && c > 0) a.sAttr.erase(0, c + 1);
    }
    if (!a.Attribute.Empty()) {
      const std::string_view n = a.Attribute.View();
      const size_t b = n.find(':');
      if (b != std::string_view::npos) a.Attribute.pStart += b + 1;
    }
  }
  FSorted = false;
}

void TBndXMLAttributeList::CollectPrefixed(UStringView aPrefix, TStringList& aList) {
  for (int i = 0; i < FCount; ++i) {
    TBndXmlAttribute& a = (*FAttributes)[static_cast<size_t>(i)];
    const UStringView n(a.Name());
    const UStringView head = n.substr(0, n.find(u':'));
    if (head.substr(0, aPrefix.size()) == aPrefix) {
      aList.Add(a.sAttr + u"=" + a.Val());
      if (FSnatching) a.Flag = 1;
    }
  }
}

void TBndXMLAttributeList::EndSnatch(TStringList& aBadAttributes) {
  FSnatching = false;
  aBadAttributes.Clear();
  for (int i = 0; i < FCount; ++i) {
    const TBndXmlAttribute& a = (*FAttributes)[static_cast<size_t>(i)];
    if (a.Flag == 0) aBadAttributes.Add(a.Name());
  }
}

uint32_t TBndXMLAttributeList::HashB(int i) const {
  const TBndXmlAttribute& a = Rec(i);
  return a.Attribute.Empty() ? CalcHash_B(a.Name()) : CalcHashBytes_B(a.Attribute.View());
}
uint32_t TBndXMLAttributeList::HashC(int i) const {
  const TBndXmlAttribute& a = Rec(i);
  return a.Attribute.Empty() ? CalcHash_C(a.Name()) : CalcHashBytes_C(a.Attribute.View());
}
uint32_t TBndXMLAttributeList::HashD(int i) const {
  const TBndXmlAttribute& a = Rec(i);
  return a.Attribute.Empty() ? CalcHash_D(a.Name()) : CalcHashBytes_D(a.Attribute.View());
}

// ---- TBndPErrors ----

// Characters of a name or value a message shows; longer ones end in "...".
constexpr size_t kBndMaxErrorArgs = 200;

void TBndPErrors::Error(TBndErrorMsg aMsg, const UString& aArgs, int aRow) {
  // A hostile part can hold values of any length, and a thousand messages
  // are kept: each shows the start of its text.
  const UString args = aArgs.size() <= kBndMaxErrorArgs ? aArgs : aArgs.substr(0, kBndMaxErrorArgs) + u"...";
  const UString msg = aMsg == xemUnknownAttribute ? Format(u"Unknown Attribute \"%s\"", {args})
                      : aMsg == xemUnknownElement ? Format(u"Unknown Element \"%s\"", {args})
                      : aMsg == xemTruncated      ? UString(u"Unexcpected end of file in XML")
                                                  : Format(u"Unknown Value \"%s\"", {args});
  FErrorText = Format(u"Row %d: ", {aRow}) + msg;
  ++FTotal;
  if (FErrors.size() < static_cast<size_t>(kBndMaxErrors)) FErrors.push_back(FErrorText);
  if (OnError) OnError(this);
}

void TBndPErrors::GetDuplicates(TStringList& aStrings) const {
  for (const UString& e : FErrors) aStrings.Add(e);
}

}  // namespace qmv

namespace qmv {

UString TBndXMLAttributeList::TakeValue(int i) {
  const TBndXmlAttribute& a = Rec(i);
  a.Val();
  a.Pending |= TBndXmlAttribute::pendString;  // Value shows the decoded bytes by now
  return std::move(a.sVal);
}

std::string_view TBndXMLAttributeList::NarrowName(const TBndXmlAttribute& a) {
  // Narrowed once.
  if (a.sNarrow.empty()) {
    for (char16_t c : a.Name()) a.sNarrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  }
  return a.sNarrow;
}

TBndNs TBndXMLAttributeList::NsId(int i) const {
  if (FNsIds) {
    (void)Rec(i);  // range check
    return static_cast<TBndNs>(FNsIds[i]);
  }
  std::string_view prefix, local;
  BndSplitQName(QNameBytes(i), prefix, local);
  if (prefix.empty()) return local == "xmlns" ? bnsXmlns : bnsNone;
  if (prefix == "xmlns") return bnsXmlns;
  return BndNsOfConventionalPrefix(prefix);
}

std::string_view TBndXMLAttributeList::ValueBytes(int i) {
  const TBndXmlAttribute& a = Rec(i);
  if (a.Attribute.Empty() && a.Value.Empty()) {  // added by name: its string is the value
    FValueBytes = ToUtf8(a.sVal);
    return FValueBytes;
  }
  a.DecodeValue();
  return a.Value.View();
}

}  // namespace qmv
