#pragma once
// Byte slices of the reader's buffer and the parsed attribute record. Both
// point into the buffer of one load and are valid only inside the callback
// that reports them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/QMVString.h"

namespace qmv {

// First and last byte of a range; empty when pEnd lies before pStart. The
// bytes are writable because entities are decoded in place.
struct TBndXMLString {
  char* pStart = nullptr;
  char* pEnd = nullptr;

  bool Empty() const { return pStart == nullptr || pEnd < pStart; }
  size_t Length() const { return Empty() ? 0 : static_cast<size_t>(pEnd - pStart + 1); }
  std::string_view View() const { return Empty() ? std::string_view() : std::string_view(pStart, Length()); }
  void Clear() { pStart = nullptr, pEnd = nullptr; }
};

// The reader records only the slices; the attribute list decodes a value and
// builds the strings the first time someone asks for them (Pending says what
// is still to do), so a tag whose attributes nobody reads costs no decoding
// and no string. Those parts are mutable because the first read may be a
// const one.
struct TBndXmlAttribute {
  enum : uint8_t {
    pendValue = 1,  // Value still holds the raw bytes, references not decoded (the reader
                    // sets it only for a value with an '&' in it)
    pendName = 2,   // sAttr not built
    pendString = 4  // sVal not built
  };
  // What the reader writes and every read looks at first, together.
  TBndXMLString Attribute;        // name with its prefix
  mutable TBndXMLString Value;    // value without quotes (decoded in place once built)
  int32_t Flag = 0;               // nonzero: consumed while snatching
  mutable uint8_t Pending = 0;    // pend* bits
  mutable UString sAttr;          // name, one character per byte
  mutable UString sVal;           // value, entities and UTF-8 decoded
  mutable std::string sNarrow;    // a name added as a string, as bytes (built on demand)

  // Decodes the value in place (once); the slice then shows the decoded bytes.
  void DecodeValue() const {
    if (Pending & pendValue) [[unlikely]] DecodeReferences();
  }
  const UString& Name() const {
    if (Pending & pendName) BuildName();
    return sAttr;
  }
  const UString& Val() const {
    if (Pending & (pendValue | pendString)) BuildVal();
    return sVal;
  }

 private:
  void DecodeReferences() const;
  void BuildName() const;
  void BuildVal() const;
};

using TBndXmlAttributeArray = std::vector<TBndXmlAttribute>;

// Records are allocated in steps of this size.
inline constexpr size_t kBndAttributeStep = 255;

}  // namespace qmv
