#pragma once
// Helpers of the WordprocessingML binding tests: parts of the corpus packages,
// a namespace-resolved canonical form of XML for comparing what was read with
// what was written, and a snippet root that binds leaf elements by name.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "xml/BndBase.h"

namespace wmltest {

// (package file name, part bytes) of every ZIP package of the corpus that
// holds the part; empty when the corpus is absent.
std::vector<std::pair<std::string, std::string>> CorpusParts(const std::string& aPartName);

struct TCorpusPart {
  std::string file, part, bytes;
};
// Every part of every corpus package whose name aWanted accepts, in file
// order; empty when the corpus is absent.
std::vector<TCorpusPart> CorpusPartsWhere(const std::function<bool(const std::string&)>& aWanted);

// The XML as one text: each element as {namespace}local, its attributes
// sorted (declarations left out), its text when it has no child elements
// (blank-only text left out), children in order. Elements and attributes in
// the namespaces ASkip (with their content) are left out, and so are the
// elements of ASkipElements ("{ns}local").
std::string Canonical(const std::string& aXml, const std::set<qmv::TBndNs>& aSkip = {},
                      const std::set<std::string>& aSkipElements = {});

// Declares in the scope (on its current level) the xmlns attributes of a tag.
void DeclareNamespaces(qmv::TBndNsScope& aScope, qmv::TBndXMLAttributeList& aAttributes);

// The messages of an error list, as UTF-8.
std::vector<std::string> Messages(const qmv::TBndPErrors& aErrors);

// A document whose root takes any element by local name from a factory map,
// keeps the objects in order and writes them back, for snippet tests of
// leaf and small classes.
class TSnippetDoc : public qmv::TBNDDocBase {
 public:
  using TFactory = std::function<std::unique_ptr<qmv::TBNDBase>(qmv::TBNDDocBase*)>;
  using TWriter = std::function<void(const qmv::TBNDBase&, qmv::TBndWriteXML&, const qmv::UString&)>;
  template <typename T>
  void Bind(const std::string& aLocal) {
    FFactories[aLocal] = {[](qmv::TBNDDocBase* o) { return std::make_unique<T>(o); },
                          [](const qmv::TBNDBase& b, qmv::TBndWriteXML& w, const qmv::UString& n) {
                            static_cast<const T&>(b).WriteElement(w, n);
                          }};
  }
  // Reads <root xmlns:w=...> children </root>; returns the written text of
  // the children (without declaration and root).
  std::string RoundTrip(const std::string& aXml);

  std::map<std::string, std::pair<TFactory, TWriter>> FFactories;
  std::string FPrefix = "w:";
};

}  // namespace wmltest
