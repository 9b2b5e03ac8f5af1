#pragma once
// The attributes of the reader's current start tag (or a list of one's own),
// with lookup by name, typed access, the name hashes that generated classes
// switch on, and "snatching" (learning which attributes nobody read). Also the
// in-place entity decoder shared with the reader, and TBndPErrors, the error
// collector of one bound part.

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/text/QMVString.h"
#include "platform/text/QMVStringList.h"
#include "xml/BndNamespaces.h"
#include "xml/BndXmlHash.h"
#include "xml/BndXmlTypes.h"

namespace qmv {

// Decodes references in place, front to back: the five predefined names and
// numeric character references ("&#233;", "&#x20AC;") give their character
// (a code point that is no character gives U+FFFD); any other "&name;"
// vanishes (no DTD, so nothing ever expands); an '&' that starts no reference
// stays. Returns the new length (never longer).
size_t BndDecodeEntities(char* p, size_t len);
// Element text: as BndDecodeEntities (only when AEntities) outside CDATA
// sections, whose content is taken unchanged without their markers.
size_t BndDecodeText(char* p, size_t len, bool aEntities);
// Widens ABytes into AOut one character per byte; true when they hold no
// byte above 0x7F, no '&' and no AStop, so that the result is the decoded
// text (false leaves AOut to the caller).
//
// Nearly every value is a few bytes, so neither pass loops per byte: words of
// eight (or four) bytes are read, the last one overlapping the one before,
// which keeps the branches the same for values of similar length.
inline bool BndWidenPlain(UString& aOut, std::string_view aBytes, char aStop) {
  const char* const b = aBytes.data();
  const size_t n = aBytes.size();
  constexpr uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
  const uint64_t amp = kOnes * static_cast<unsigned char>('&'), stop = kOnes * static_cast<unsigned char>(aStop);
  // A byte above 0x7F, or one equal to '&' or AStop (a zero byte after the
  // XOR), marks text that needs decoding.
  auto bad = [&](uint64_t x) {
    const uint64_t a = x ^ amp, s = x ^ stop;
    return (x | ((a - kOnes) & ~a) | ((s - kOnes) & ~s)) & kHigh;
  };
  if (n >= 8) {
    uint64_t x, acc = 0;
    size_t i = 0;
    for (; i + 8 < n; i += 8) {
      std::memcpy(&x, b + i, 8);
      acc |= bad(x);
    }
    std::memcpy(&x, b + n - 8, 8);
    if (acc | bad(x)) return false;
  } else if (n >= 4) {
    uint32_t lo, hi;
    std::memcpy(&lo, b, 4);
    std::memcpy(&hi, b + n - 4, 4);
    if (bad(lo | static_cast<uint64_t>(hi) << 32)) return false;
  } else {
    for (size_t i = 0; i < n; ++i) {
      const auto c = static_cast<unsigned char>(b[i]);
      if (c >= 0x80 || c == '&' || c == static_cast<unsigned char>(aStop)) return false;
    }
  }
  if (aOut.size() != n) aOut.resize(n);
  char16_t* const w = aOut.data();
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  if (n >= 8) {
    for (size_t i = 0; i + 8 < n; i += 8)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(w + i),
                       _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + i)), zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(w + n - 8),
                     _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + n - 8)), zero));
    return true;
  }
  if (n >= 4) {
    int32_t lo, hi;
    std::memcpy(&lo, b, 4);
    std::memcpy(&hi, b + n - 4, 4);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(w), _mm_unpacklo_epi8(_mm_cvtsi32_si128(lo), zero));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(w + n - 4), _mm_unpacklo_epi8(_mm_cvtsi32_si128(hi), zero));
    return true;
  }
#endif
  for (size_t i = 0; i < n; ++i) w[i] = static_cast<unsigned char>(b[i]);
  return true;
}

// Widens ABytes into AOut one character per byte; true when they hold no
// byte above 0x7F (false leaves AOut to the caller, for UTF-8). One pass:
// the bytes are widened and tested together, eight at a time, the last
// eight overlapping the ones before.
inline bool BndWidenAscii(UString& aOut, std::string_view aBytes) {
  const char* const b = aBytes.data();
  const size_t n = aBytes.size();
  if (aOut.size() != n) aOut.resize(n);
  char16_t* const w = aOut.data();
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  if (n >= 8) {
    __m128i high = zero;
    auto widen8 = [&](size_t i) {
      const __m128i x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + i));
      high = _mm_or_si128(high, x);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(w + i), _mm_unpacklo_epi8(x, zero));
    };
    for (size_t i = 0; i + 8 < n; i += 8) widen8(i);
    widen8(n - 8);
    return (_mm_movemask_epi8(high) & 0xFF) == 0;
  }
  if (n >= 4) {
    int32_t lo, hi;
    std::memcpy(&lo, b, 4);
    std::memcpy(&hi, b + n - 4, 4);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(w), _mm_unpacklo_epi8(_mm_cvtsi32_si128(lo), zero));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(w + n - 4), _mm_unpacklo_epi8(_mm_cvtsi32_si128(hi), zero));
    return ((static_cast<uint32_t>(lo) | static_cast<uint32_t>(hi)) & 0x80808080u) == 0;
  }
#endif
  unsigned high = 0;
  for (size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(b[i]);
    high |= c;
    w[i] = c;
  }
  return high < 0x80;
}

class TBndXMLAttributeList {
 public:
  TBndXMLAttributeList() = default;
  TBndXMLAttributeList(const TBndXMLAttributeList&) = delete;
  TBndXMLAttributeList& operator=(const TBndXMLAttributeList&) = delete;

  // Takes the reader's records (not owned; they stay valid until the reader's
  // next tag). A value is decoded in place and the strings are built when
  // first asked for (by index, lookup or copy), so nothing is allocated for
  // attributes nobody reads.
  void Add(TBndXmlAttributeArray& aAttributes, int aCount);
  // Appends a record of two strings (no slices).
  void Add(const UString& aName, const UString& aValue);
  // Deep copy of the first ACount records of another array, appended.
  void Assign(const TBndXmlAttributeArray& aAttributes, int aCount);
  void Assign(const TBndXMLAttributeList& aSource) { Assign(*aSource.FAttributes, aSource.FCount); }
  void Clear();
  int Count() const { return FCount; }

  // Position in name order (ordinal, case-sensitive), or -1.
  int Find(UStringView aName);
  // The trimmed value (empty when absent); the result tells whether it exists.
  bool Find(UStringView aName, UString& aValue);
  UString AsString(UStringView aName);
  UString AsStringDef(UStringView aName, const UString& aDefault);
  // "unbounded" gives 2147483647; invalid text gives the default.
  int32_t AsIntegerDef(UStringView aName, int32_t aDefault);
  // Only "true"/"false" (any case); anything else gives the default.
  bool AsBoolDef(UStringView aName, bool aDefault);
  // Index of the first of AEnums equal to the value, else the default.
  int AsEnumDef(UStringView aName, const std::vector<UString>& aEnums, int aDefault);
  UString EnumError();

  // name="value" texts; values are escaped so the text is well-formed XML.
  UString AsXmlText2(int i) const;
  UString AsXmlText() const;
  void ClearNamespace();
  void CollectPrefixed(UStringView aPrefix, TStringList& aList);
  void BeginSnatch() { FSnatching = true; }
  // Stops marking; BadAttributes then holds the names nobody read.
  void EndSnatch(TStringList& aBadAttributes);

  // Document order; the index must be below Count (else std::out_of_range).
  const UString& Attributes(int i) const { return Rec(i).Name(); }
  const UString& Values(int i) const { return Rec(i).Val(); }
  // The value, moved out of the record (a later read builds it again): for a
  // caller that keeps it, so that a long value is not held twice.
  UString TakeValue(int i);
  // Hashes of the name slice; records added by name hash their string.
  uint32_t HashA(int i) const {
    const TBndXmlAttribute& a = Rec(i);
    return a.Attribute.Empty() ? CalcHash_A(a.Name()) : CalcHashBytes_A(a.Attribute.View());
  }
  uint32_t HashB(int i) const;
  uint32_t HashC(int i) const;
  uint32_t HashD(int i) const;

  // The name as written (prefix included), as bytes.
  std::string_view QNameBytes(int i) const {
    const TBndXmlAttribute& a = Rec(i);
    if (!a.Attribute.Empty()) [[likely]] return a.Attribute.View();
    return NarrowName(a);
  }
  // The local name (after the prefix), as bytes.
  std::string_view LocalName(int i) const {
    std::string_view prefix, local;
    BndSplitQName(QNameBytes(i), prefix, local);
    return local;
  }
  // The namespace of the attribute: resolved by the binding reader's xmlns
  // scope when it set the ids for this tag, otherwise by the conventional
  // prefixes. xmlns declarations give bnsXmlns.
  TBndNs NsId(int i) const;
  // Set by the binding reader for the current tag (one id per attribute; not owned).
  void SetNsIds(const uint8_t* aIds) { FNsIds = aIds; }
  // The value as UTF-8 bytes, references decoded, without building its
  // string: what typed values are read from (valid until the next tag or call).
  std::string_view ValueBytes(int i);

 private:
  const TBndXmlAttribute& Rec(int i) const {
    if (static_cast<unsigned>(i) >= static_cast<unsigned>(FCount)) [[unlikely]] OutOfRange();
    return (*FAttributes)[static_cast<size_t>(i)];
  }
  [[noreturn]] static void OutOfRange();
  // The name of a record added by name, as ASCII bytes.
  static std::string_view NarrowName(const TBndXmlAttribute& a);
  // Add (AAttributes, ACount) for records the reader has just made (Flag 0,
  // everything pending): no pass over the records.
  void TakeRecords(TBndXmlAttributeArray& aAttributes, int aCount) {
    FCount = aCount;
    FSorted = false;
    FNsIds = nullptr;
    FAttributes = &aAttributes;
  }
  friend class TBndReadXML;
  TBndXmlAttribute* Lookup(UStringView aName);
  void Sort();

  std::vector<TBndXmlAttribute*> FSortList;
  bool FSorted = false;
  int FCount = 0;
  bool FSnatching = false;
  UString FBadEnumValue;
  TBndXmlAttributeArray FOwn;                      // storage of records added by name
  TBndXmlAttributeArray* FAttributes = &FOwn;      // the reader's records or FOwn
  const uint8_t* FNsIds = nullptr;                 // the binding reader's namespaces of this tag
  std::string FValueBytes;                         // ValueBytes of a record added by name
};

// xemUnknownValue: an attribute text that is none of its type's values
// ("Unknown Value \"name=text\"").
// xemTruncated: the part ends inside a tag or with elements open
enum TBndErrorMsg { xemUnknownAttribute, xemUnknownElement, xemUnknownValue, xemTruncated };

// Messages kept by TBndPErrors; later ones are only counted.
inline constexpr int kBndMaxErrors = 1000;

// Collects the parse problems of one bound part: each is formatted
// ("Row %d: " + message), kept (the first kBndMaxErrors) and handed to
// OnError. It never raises.
class TBndPErrors {
 public:
  void Error(TBndErrorMsg aMsg, const UString& aArgs, int aRow);
  // Messages kept, in the order they came.
  int Count() const { return static_cast<int>(FErrors.size()); }
  // Index must be below Count (else std::out_of_range).
  const UString& Items(int i) const { return FErrors.at(static_cast<size_t>(i)); }
  // Every message reported, kept or not.
  int64_t Total() const { return FTotal; }
  // Appends the kept messages to AStrings.
  void GetDuplicates(TStringList& aStrings) const;

  bool NoDuplicates = false;
  const UString& LastErrorText() const { return FErrorText; }
  std::function<void(TBndPErrors* sender)> OnError;

 private:
  UString FErrorText;
  std::vector<UString> FErrors;
  int64_t FTotal = 0;
};

}  // namespace qmv
