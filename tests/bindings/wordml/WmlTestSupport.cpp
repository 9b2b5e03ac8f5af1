/*
 * Turns corpus packages and XML texts into forms the binding tests can compare. CorpusPartsWhere
 * unpacks the wanted parts of the packages it finds, and CorpusParts narrows that to one exact
 * name. Canonical parses XML through TCanonReader into a tree of TNode and prints it with
 * PrintNode, so that prefixes, attribute order and property order no longer count.
 * TSnippetDoc::RoundTrip reads a snippet through TSnippetRoot, which creates objects from the
 * factory map, and writes them back through the same map, so names have to be bound before it is
 * called.
 */
#include "tests/bindings/wordml/WmlTestSupport.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "platform/io/QMVStream.h"
#include "tests/support/TestSupport.h"
#include "xml/BndReadXML.h"
#include "xml/BndWriteXML.h"
#include "package/XLSZipArchive.h"

using namespace qmv;

namespace wmltest {

namespace {

bool IsZip(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  char sig[4] = {};
  f.read(sig, 4);
  // A file that cannot be opened or holds fewer than four bytes leaves the stream failed, so f is
  // false and sig is not looked at.
  return f && sig[0] == 'P' && sig[1] == 'K' && sig[2] == 3 && sig[3] == 4;
}

// Children are held by unique_ptr, so a node keeps its address when its parent's vector grows; the
// raw pointers on TCanonReader's stack rely on that.
struct TNode {
  std::string name;
  std::vector<std::string> attrs;
  std::string text;
  std::vector<std::unique_ptr<TNode>> children;
  // Passed down to descendants in BeginTag. A skipped node still joins the tree, which keeps the
  // stack in step with the tags, and PrintNode drops it.
  bool skip = false;
};

class TCanonReader : public TBndReadXML {
 public:
  // Both sets are kept by reference and must outlive the reader. FRoot at the bottom of the stack
  // gives the outermost element a parent.
  TCanonReader(const std::set<TBndNs>& aSkip, const std::set<std::string>& aSkipElements)
      : FSkip(aSkip), FSkipElements(aSkipElements) {
    FStack.push_back(&FRoot);
  }
  void BeginTag() override {
    FScope.Push();
    TBndXMLAttributeList& at = Attributes();
    // Must come before any name is resolved, since a tag may use a prefix that it declares itself.
    DeclareNamespaces(FScope, at);
    auto n = std::make_unique<TNode>();
    const TBndNs ns = FScope.ResolveElement(FNamespace.View());
    n->name = "{" + std::to_string(ns) + "}" + std::string(FTag.View());
    n->skip = FStack.back()->skip || FSkip.count(ns) || FSkipElements.count(n->name);
    for (int i = 0; i < at.Count(); ++i) {
      std::string_view prefix, local;
      BndSplitQName(at.QNameBytes(i), prefix, local);
      const TBndNs ans = prefix.empty() && local == "xmlns" ? bnsXmlns : FScope.ResolveAttribute(prefix);
      if (ans == bnsXmlns || FSkip.count(ans)) continue;
      if (ans == bnsMc && local == "Ignorable") continue;  // names prefixes, whose spelling may change
      std::string v = ToUtf8(at.Values(i));
      // What the binding writes otherwise, on purpose: xml:space by its own rule, newer
      // justification texts as left and right, an empty optional text as nothing, a
      // 32-bit value beyond the signed range as its signed form.
      if (ans == bnsXml && local == "space") continue;
      // An empty val stays in the comparison: losing it would be a real difference.
      if (v.empty() && local != "val") continue;
      if (FTag.View() == "jc" && local == "val" && (v == "start" || v == "end")) v = v == "start" ? "left" : "right";
      // At equal length, text order is number order, so the string comparison is enough:
      // "4294967295" becomes "-1", while "2147483647" stays.
      if (v.size() == 10 && v.find_first_not_of("0123456789") == std::string::npos && v > "2147483647")
        v = std::to_string(static_cast<int32_t>(static_cast<uint32_t>(std::stoul(v))));
      // Hexadecimal values are written in upper case.
      if (!v.empty() && v.size() <= 8 && v.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos)
        for (char& ch : v) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      // The namespace goes in as its number, so two spellings of a prefix give the same entry.
      n->attrs.push_back("{" + std::to_string(ans) + "}" + std::string(local) + "=" + v);
    }
    std::sort(n->attrs.begin(), n->attrs.end());
    if (HasText()) n->text = ToUtf8(Text());
    TNode* raw = n.get();
    FStack.back()->children.push_back(std::move(n));
    FStack.push_back(raw);
  }
  void EndTag() override {
    FStack.pop_back();
    FScope.Pop();
  }
  TNode FRoot;

 private:
  const std::set<TBndNs>& FSkip;
  const std::set<std::string>& FSkipElements;
  TBndNsScope FScope;
  std::vector<TNode*> FStack;
};

// Containers whose children are content in document order; the children of
// every other element are properties, compared in any order (the binding
// writes them in schema order).
bool Ordered(const std::string& name) {
  static const std::set<std::string> kOrdered = {
      "body", "p", "r", "tbl", "tr", "tc", "sdtContent", "hyperlink", "ins", "del", "moveFrom", "moveTo",
      "fldSimple", "smartTag", "customXml", "dir", "bdo", "hdr", "ftr", "footnote", "endnote", "comment", "rt",
      "rubyBase", "footnotes", "endnotes", "comments", "styles", "numbering", "abstractNum", "fonts", "pict",
      "drawing", "object", "tabs", "latentStyles", "lvlOverride", "num", "ffData", "ddList", "tblGrid", "cols"};
  // The brace belongs to the test: "{31}x" does not start with "{3}" and is ordered. "{3}rPr" is
  // neither listed nor outside that namespace, so its children are properties. The 3 is a
  // namespace number as BeginTag writes it and has to follow the enumeration.
  const size_t b = name.find('}');
  return kOrdered.count(b == std::string::npos ? name : name.substr(b + 1)) > 0 ||
         name.substr(0, 3) != "{3}";  // kept as they stand
}

std::string PrintNode(const TNode& n, int depth);

void Print(const TNode& n, int depth, std::string& out) { out += PrintNode(n, depth); }

std::string PrintNode(const TNode& n, int depth) {
  std::string out;
  if (n.skip) return out;
  out.append(static_cast<size_t>(depth) * 2, ' ');
  out += n.name;
  for (const auto& a : n.attrs) out += " " + a;
  bool kids = false;
  // Only children that will be printed count, so an element whose children are all skipped still
  // shows its own text.
  for (const auto& c : n.children) kids |= !c->skip;
  if (!kids && !n.text.empty() && n.text.find_first_not_of(" \t\r\n") != std::string::npos) out += " text=[" + n.text + "]";
  out += "\n";
  std::vector<std::string> parts;
  if (Ordered(n.name)) {
    for (const auto& c : n.children) parts.push_back(PrintNode(*c, depth + 1));
  } else {
    // A property given twice counts once, the later winning, as the binding reads it.
    std::map<std::string, std::string> byName;
    for (const auto& c : n.children)
      if (!c->skip) byName[c->name] = PrintNode(*c, depth + 1);
    for (auto& [k, v] : byName) parts.push_back(v);
    // Equal property sets give equal text here, whatever order they were read in.
    std::sort(parts.begin(), parts.end());
  }
  for (const std::string& k : parts) out += k;
  return out;
}

// The snippet root: every child element by its local name.
class TSnippetRoot : public TBNDBase {
 public:
  TSnippetRoot(TSnippetDoc* aDoc) : TBNDBase(aDoc), FDoc(aDoc) {}
  TBNDBase* HandleElement(TBNDReader& aReader) override {
    // The first call is for the snippet's root element, which this object stands for itself; later
    // calls are its children.
    if (!FInRoot) {
      FInRoot = true;
      return this;
    }
    const std::string local(aReader.LocalName());
    auto it = FDoc->FFactories.find(local);
    if (it == FDoc->FFactories.end()) return BndUnknownElement(aReader, this);
    // FItems owns the object and fixes the write order; the raw pointer returned stays valid when
    // the vector grows.
    FItems.emplace_back(local, it->second.first(FDoc));
    return FItems.back().second.get();
  }
  TSnippetDoc* FDoc;
  bool FInRoot = false;
  std::vector<std::pair<std::string, std::unique_ptr<TBNDBase>>> FItems;
};

}  // namespace

std::vector<std::pair<std::string, std::string>> CorpusParts(const std::string& aPartName) {
  std::vector<std::pair<std::string, std::string>> out;
  for (auto& p : CorpusPartsWhere([&](const std::string& n) { return n == aPartName; }))
    out.emplace_back(std::move(p.file), std::move(p.bytes));
  return out;
}

std::vector<TCorpusPart> CorpusPartsWhere(const std::function<bool(const std::string&)>& aWanted) {
  std::vector<TCorpusPart> out;
  const std::string dir = wltest::CorpusDir();
  if (dir.empty()) return out;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ".docx") files.push_back(e.path());
  // Directory iteration has no set order; sorting makes runs repeatable.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    if (!IsZip(file)) continue;  // an encrypted package is a compound file
    // The try is per file, so one bad package does not end the walk. Parts collected from it
    // before the exception stay in the result.
    try {
      TXLSZipArchive zip;
      zip.OpenRead(file.string());
      for (int i = 0; i < zip.Count(); ++i) {
        TXLSZipFile& entry = zip.GetItems(i);
        const std::string name = ToUtf8(entry.GetName());
        if (!aWanted(name)) continue;
        TMemoryStream bytes;
        entry._SaveToStream(bytes);
        out.push_back({file.filename().string(), name, bytes.Bytes()});
      }
    } catch (const std::exception&) {
      // A damaged package of the corpus is the package tests' business.
    }
  }
  return out;
}

std::string Canonical(const std::string& aXml, const std::set<TBndNs>& aSkip, const std::set<std::string>& aSkipElements) {
  TCanonReader r(aSkip, aSkipElements);
  TMemoryStream m(aXml);
  r.LoadFromStream(m);
  std::string out;
  // FRoot is only a holder without a name, so printing starts at its children, at depth 0.
  for (const auto& c : r.FRoot.children) Print(*c, 0, out);
  return out;
}

void DeclareNamespaces(TBndNsScope& aScope, TBndXMLAttributeList& aAttributes) {
  for (int i = 0; i < aAttributes.Count(); ++i) {
    const std::string_view q = aAttributes.QNameBytes(i);
    // "xmlns" alone declares the empty prefix and "xmlns:w" declares "w"; a name such as "xmlnsx"
    // is passed over because its sixth character is no colon.
    if (q.substr(0, 5) == "xmlns" && (q.size() == 5 || q[5] == ':'))
      aScope.Declare(q.size() > 6 ? q.substr(6) : std::string_view(), ToUtf8(aAttributes.Values(i)));
  }
}

std::vector<std::string> Messages(const TBndPErrors& aErrors) {
  std::vector<std::string> out;
  for (int i = 0; i < aErrors.Count(); ++i) out.push_back(ToUtf8(aErrors.Items(i)));
  return out;
}

std::string TSnippetDoc::RoundTrip(const std::string& aXml) {
  TSnippetRoot root(this);
  TBNDReader reader(Errors(), root);
  reader.SetNamespaced(true);
  reader.SetUnderstood({bnsW, bnsR, bnsMc, bnsO, bnsV, bnsW10, bnsM, bnsWp, bnsA, bnsPic});
  TMemoryStream in(aXml);
  reader.LoadFromStream(in);
  TMemoryStream out;
  TBndWriteXML w;
  w.SaveToStream(out);
  // Whatever the writer puts out on opening is measured here and cut off below, leaving the
  // elements alone.
  const size_t decl = out.Bytes().size();
  // As a parent writes the children it read: those that hold nothing to write are left out.
  for (auto& [name, obj] : root.FItems) {
    // Set before CheckAssigned, whose count decides whether the writer runs. The name was found in
    // FFactories while reading, so the lookup below does not insert an empty entry.
    obj->FAssigneds = TBndAssigneds::Of(xaRead);
    if (obj->CheckAssigned() > 0) FFactories[name].second(*obj, w, U8(FPrefix + name));
  }
  std::string s = out.Bytes().substr(decl);
  s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
  return s;
}

}  // namespace wmltest
