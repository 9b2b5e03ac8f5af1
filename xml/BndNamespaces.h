#pragma once
// Namespaces of the bound vocabularies, and the xmlns scope that resolves a
// prefix to one of them.
//
// Why it is built so: the XML reader reports names as written ("w14:shadow",
// "ns0:p"), but what a name means depends on the namespace its prefix is
// bound to. The bindings therefore match an element or attribute by its
// local name within its resolved namespace, never by its prefix: w14:shadow
// inside w:rPr is not w:shadow, and a document that writes WordprocessingML
// under the prefix "ns0" binds as well as one that writes "w". Namespaces are
// small numbers, so a match costs one byte compare beside the name compare.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qmv {

// Well-known namespaces. The strict variants of the Office Open XML URIs
// resolve to the same number as their transitional ones.
enum TBndNs : uint8_t {
  bnsNone = 0,  // no namespace (unprefixed attributes, undeclared default)
  bnsXml,       // the xml: prefix, always bound
  bnsXmlns,     // namespace declarations themselves
  bnsW,         // WordprocessingML main
  bnsR,         // relationships of office documents
  bnsMc,        // markup compatibility
  bnsO,         // Office VML extensions
  bnsV,         // VML
  bnsW10,       // Word VML extensions
  bnsM,         // Office Math
  bnsWp,        // wordprocessing drawing
  bnsA,         // DrawingML main
  bnsPic,       // DrawingML picture
  bnsW14,       // Word 2010
  bnsW15,       // Word 2012
  bnsW16,       // Word 2016 and later (every w16* namespace)
  bnsWp14,
  bnsWps,       // wordprocessing shapes
  bnsWpg,       // wordprocessing groups
  bnsWpc,       // wordprocessing canvas
  bnsWpi,       // wordprocessing ink
  bnsWne,       // Word 2006 macro extensions
  bnsA14,
  bnsXdr,       // spreadsheet drawing
  bnsOther = 254,    // declared, but none of the above
  bnsUnbound = 255,  // a prefix nobody declared and no conventional one
};

// The namespace a URI names (bnsOther when it is none of the known ones).
TBndNs BndNsOfUri(std::string_view aUri);
// The namespace a conventional prefix stands for when no declaration is in
// scope ("w", "r", "mc", "a", ...), so fragments without declarations still
// bind; bnsUnbound for any other prefix.
TBndNs BndNsOfConventionalPrefix(std::string_view aPrefix);
// The conventional prefix of a namespace ("w" for bnsW); empty for none.
std::string_view BndConventionalPrefix(TBndNs aNs);
// The URI written for a namespace (the transitional one); empty for none.
std::string_view BndNsUri(TBndNs aNs);

// The xmlns declarations in force: one level per open element. Prefix
// strings are copied, so a scope outlives the reader's buffer of one tag.
class TBndNsScope {
 public:
  TBndNsScope();
  // Opens the level of a new element.
  void Push() { FMarks.push_back(static_cast<uint32_t>(FBindings.size())); }
  // Declares a prefix (empty: the default namespace) on the current level.
  void Declare(std::string_view aPrefix, std::string_view aUri);
  // Closes the current level and drops its declarations.
  void Pop();
  void Clear();
  // The namespace of an element prefix (empty: the default namespace).
  TBndNs ResolveElement(std::string_view aPrefix) const;
  // The namespace of an attribute prefix: an unprefixed attribute is in no
  // namespace; "xml" is always bound.
  TBndNs ResolveAttribute(std::string_view aPrefix) const;
  int Depth() const { return static_cast<int>(FMarks.size()); }

 private:
  TBndNs Lookup(std::string_view aPrefix) const;
  struct TBinding {
    std::string prefix;
    TBndNs ns;
  };
  std::vector<TBinding> FBindings;
  std::vector<uint32_t> FMarks;
  // The last prefix looked up and its namespace (nearly every name of a part
  // has the same prefix); dropped whenever the declarations change.
  mutable std::string FLastPrefix;
  mutable TBndNs FLastNs = bnsNone;
  mutable bool FLastValid = false;
};

// Splits "prefix:local" (no colon: empty prefix, whole name as local).
inline void BndSplitQName(std::string_view aName, std::string_view& aPrefix, std::string_view& aLocal) {
  // Names are a few bytes: a plain loop beats a library search here (every
  // attribute of a bound part passes).
  size_t c = 0;
  while (c < aName.size() && aName[c] != ':') ++c;
  if (c == aName.size()) {
    aPrefix = {};
    aLocal = aName;
  } else {
    aPrefix = aName.substr(0, c);
    aLocal = aName.substr(c + 1);
  }
}

}  // namespace qmv
