/*
 * Maps namespace URIs and prefixes to small numbers through one constant table, and keeps a stack
 * of the xmlns declarations in force. A declaration is turned into its number once, when it is
 * made, so resolving a name compares only prefixes. Each level remembers how many bindings existed
 * when it was opened, and closing it cuts the stack back to that count. Push therefore has to come
 * before the declarations of an element, and Pop after its content. A one-entry cache answers
 * repeated lookups and is dropped when the bindings change.
 */
#include "xml/BndNamespaces.h"

#include <array>

namespace qmv {

namespace {

// The views point at string literals, so those handed out by the functions below stay valid for
// the whole run.
struct TNsInfo {
  TBndNs ns;
  std::string_view prefix;  // conventional
  std::string_view uri;     // written
  std::string_view strict;  // the strict variant, or empty
};

// The size must equal the number of rows: a larger one would add zeroed rows, whose empty prefix
// and URI would match empty arguments as bnsNone.
constexpr std::array<TNsInfo, 23> kNamespaces{{
    {bnsXml, "xml", "http://www.w3.org/XML/1998/namespace", ""},
    {bnsW, "w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main",
     "http://purl.oclc.org/ooxml/wordprocessingml/main"},
    {bnsR, "r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
     "http://purl.oclc.org/ooxml/officeDocument/relationships"},
    {bnsMc, "mc", "http://schemas.openxmlformats.org/markup-compatibility/2006", ""},
    {bnsO, "o", "urn:schemas-microsoft-com:office:office", ""},
    {bnsV, "v", "urn:schemas-microsoft-com:vml", ""},
    {bnsW10, "w10", "urn:schemas-microsoft-com:office:word", ""},
    {bnsM, "m", "http://schemas.openxmlformats.org/officeDocument/2006/math",
     "http://purl.oclc.org/ooxml/officeDocument/math"},
    {bnsWp, "wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing",
     "http://purl.oclc.org/ooxml/drawingml/wordprocessingDrawing"},
    {bnsA, "a", "http://schemas.openxmlformats.org/drawingml/2006/main", "http://purl.oclc.org/ooxml/drawingml/main"},
    {bnsPic, "pic", "http://schemas.openxmlformats.org/drawingml/2006/picture",
     "http://purl.oclc.org/ooxml/drawingml/picture"},
    {bnsW14, "w14", "http://schemas.microsoft.com/office/word/2010/wordml", ""},
    {bnsW15, "w15", "http://schemas.microsoft.com/office/word/2012/wordml", ""},
    {bnsW16, "w16", "http://schemas.microsoft.com/office/word/2018/wordml", ""},
    {bnsWp14, "wp14", "http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing", ""},
    {bnsWps, "wps", "http://schemas.microsoft.com/office/word/2010/wordprocessingShape", ""},
    {bnsWpg, "wpg", "http://schemas.microsoft.com/office/word/2010/wordprocessingGroup", ""},
    {bnsWpc, "wpc", "http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas", ""},
    {bnsWpi, "wpi", "http://schemas.microsoft.com/office/word/2010/wordprocessingInk", ""},
    {bnsWne, "wne", "http://schemas.microsoft.com/office/word/2006/wordml", ""},
    {bnsA14, "a14", "http://schemas.microsoft.com/office/drawing/2010/main", ""},
    {bnsXdr, "xdr", "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing",
     "http://purl.oclc.org/ooxml/drawingml/spreadsheetDrawing"},
    {bnsXmlns, "xmlns", "http://www.w3.org/2000/xmlns/", ""},
}};

}  // namespace

TBndNs BndNsOfUri(std::string_view aUri) {
  // Exact URIs are tried first, so the 2012 wordml URI is bnsW15 before the year test below. The
  // check for an empty strict field keeps an empty URI from matching rows without a strict
  // variant.
  for (const TNsInfo& n : kNamespaces)
    if (aUri == n.uri || (!n.strict.empty() && aUri == n.strict)) return n.ns;
  // Word's later extension namespaces (w16se, w16cid, w16cex, w16du, ...) are
  // one family for the bindings: none of them is bound.
  constexpr std::string_view kWordLater = "http://schemas.microsoft.com/office/word/20";
  // The size test guarantees two characters for the year.
  if (aUri.substr(0, kWordLater.size()) == kWordLater && aUri.size() >= kWordLater.size() + 2) {
    const std::string_view year = aUri.substr(kWordLater.size(), 2);
    // Both sides have two characters, so comparing text orders them as numbers. A URI going on
    // with "16/wordml/cid" has year "16" and gives bnsW16; one with year "12" that is not in the
    // table gives bnsOther.
    if (year >= "15" && year <= "99" && aUri.find("wordml", kWordLater.size()) != std::string_view::npos) return bnsW16;
  }
  return bnsOther;
}

TBndNs BndNsOfConventionalPrefix(std::string_view aPrefix) {
  for (const TNsInfo& n : kNamespaces)
    if (aPrefix == n.prefix) return n.ns;
  // Catches longer forms such as "w16cid"; substr simply returns less for a shorter prefix.
  if (aPrefix.substr(0, 3) == "w16") return bnsW16;
  return bnsUnbound;
}

std::string_view BndConventionalPrefix(TBndNs aNs) {
  for (const TNsInfo& n : kNamespaces)
    if (n.ns == aNs) return n.prefix;
  // Reached for bnsNone, bnsOther and bnsUnbound, which have no row.
  return {};
}

std::string_view BndNsUri(TBndNs aNs) {
  for (const TNsInfo& n : kNamespaces)
    if (n.ns == aNs) return n.uri;
  return {};
}

TBndNsScope::TBndNsScope() = default;

void TBndNsScope::Declare(std::string_view aPrefix, std::string_view aUri) {
  // xmlns:p="" undeclares the prefix (XML Namespaces 1.1); xmlns="" the default.
  const TBndNs ns = aUri.empty() ? (aPrefix.empty() ? bnsNone : bnsUnbound) : BndNsOfUri(aUri);
  // Appended even when the prefix is already bound: the newer binding hides the older one, which
  // shows again after Pop. A binding made before the first Push stays until Clear.
  FBindings.push_back({std::string(aPrefix), ns});
  FLastValid = false;
}

void TBndNsScope::Pop() {
  if (FMarks.empty()) return;
  // With 2 bindings at Push and 2 declared since, the size is 4 and the mark 2, so the last two
  // go. A level without declarations keeps the cached lookup.
  if (FBindings.size() != FMarks.back()) {
    FBindings.resize(FMarks.back());
    FLastValid = false;
  }
  FMarks.pop_back();
}

void TBndNsScope::Clear() {
  FBindings.clear();
  FMarks.clear();
  FLastValid = false;
}

TBndNs TBndNsScope::Lookup(std::string_view aPrefix) const {
  // Prefixes are a byte or three: compared by hand, not by a library call.
  if (FLastValid && aPrefix.size() == FLastPrefix.size()) {
    size_t i = 0;
    while (i < aPrefix.size() && aPrefix[i] == FLastPrefix[i]) ++i;
    if (i == aPrefix.size()) return FLastNs;
  }
  // Stays the answer for an empty prefix when no default namespace is declared.
  TBndNs ns = bnsNone;
  size_t i = FBindings.size();
  // Searches from the newest binding, so the innermost declaration wins. When none matches, the
  // final decrement wraps i to the largest size_t, which the next test takes as not found.
  while (i-- > 0)
    if (FBindings[i].prefix == aPrefix) break;
  // A prefix undeclared with an empty URI is found here as bnsUnbound, so it does not fall back to
  // its conventional meaning.
  if (i != static_cast<size_t>(-1)) ns = FBindings[i].ns;
  else if (!aPrefix.empty()) ns = BndNsOfConventionalPrefix(aPrefix);
  // The cache is written in a const method, so one scope must not resolve names on two threads at
  // once.
  FLastPrefix.assign(aPrefix);
  FLastNs = ns;
  FLastValid = true;
  return ns;
}

TBndNs TBndNsScope::ResolveElement(std::string_view aPrefix) const { return Lookup(aPrefix); }

TBndNs TBndNsScope::ResolveAttribute(std::string_view aPrefix) const {
  // The default namespace does not apply to attributes, so an empty prefix must not reach Lookup,
  // which would return it.
  if (aPrefix.empty()) return bnsNone;
  // Answered before the bindings are searched, so no declaration can rebind these two prefixes for
  // attributes.
  if (aPrefix == "xml") return bnsXml;
  if (aPrefix == "xmlns") return bnsXmlns;
  return Lookup(aPrefix);
}

}  // namespace qmv
