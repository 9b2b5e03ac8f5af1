#include "xml/BndSimpleDOM.h"

#include <algorithm>
#include <cmath>

#include "platform/QMVError.h"
#include "platform/QMVFormat.h"
#include "xml/BndXmlConvert.h"

namespace qmv {
namespace {

void SplitHead(UStringView path, UStringView& head, UStringView& rest, bool& hasRest) {
  const size_t s = path.find(u'/');
  hasRest = s != UStringView::npos;
  head = hasRest ? path.substr(0, s) : path;
  rest = hasRest ? path.substr(s + 1) : UStringView();
}

int32_t ToInt32Or0(UStringView s) { return XmlStrToIntDef(Trim(s), 0); }

// As Trim, without a copy.
void TrimInPlace(UString& s) {
  size_t e = s.size();
  while (e > 0 && s[e - 1] <= u' ') --e;
  s.resize(e);
  size_t b = 0;
  while (b < s.size() && s[b] <= u' ') ++b;
  s.erase(0, b);
}

}  // namespace

// ---- TBndDOMAttribute ----

int32_t TBndDOMAttribute::AsInteger() const { return ToInt32Or0(Value); }

std::string TBndDOMAttribute::AsBase64() const { return BNDDecodeBase64(ToLatin1(Value)); }

// ---- TBndDOMAttributes ----

TBndDOMAttribute* TBndDOMAttributes::Add(const UString& aName, const UString& aValue, int32_t aId) {
  return Add(aName, UString(aValue), aId);
}

TBndDOMAttribute* TBndDOMAttributes::Add(const UString& aName, UString&& aValue, int32_t aId) {
  // Built before it is appended: the name may be one of this array's own.
  TBndDOMAttribute a;
  a.Name = aName;
  a.Value = std::move(aValue);
  a.Id = aId;
  return &FItems.emplace_back(std::move(a));
}

TBndDOMAttribute* TBndDOMAttributes::Add(const UString& aName, int32_t aValue) { return Add(aName, XmlIntToStr(aValue)); }
TBndDOMAttribute* TBndDOMAttributes::Add(const UString& aName, double aValue) { return Add(aName, XmlFloatToStr(aValue)); }
TBndDOMAttribute* TBndDOMAttributes::Add(const UString& aName, bool aValue) { return Add(aName, XmlBoolToStr(aValue)); }

TBndDOMAttribute* TBndDOMAttributes::Update(const UString& aName, const UString& aValue) {
  if (TBndDOMAttribute* a = Find(aName)) {
    a->Value = aValue;
    return a;
  }
  return Add(aName, aValue);
}
TBndDOMAttribute* TBndDOMAttributes::Update(const UString& aName, int32_t aValue) { return Update(aName, XmlIntToStr(aValue)); }
TBndDOMAttribute* TBndDOMAttributes::Update(const UString& aName, bool aValue) { return Update(aName, XmlBoolToStr(aValue)); }
TBndDOMAttribute* TBndDOMAttributes::Update(const UString& aName, double aValue) {
  const double r = std::nearbyint(aValue);
  const int32_t v = std::isfinite(r) && r >= INT32_MIN && r <= INT32_MAX ? static_cast<int32_t>(r) : 0;
  return Update(aName, v);
}

TBndDOMAttribute* TBndDOMAttributes::Find(UStringView aName) const {
  for (const auto& a : FItems)
    if (a.Name == aName) return const_cast<TBndDOMAttribute*>(&a);
  return nullptr;
}

UString TBndDOMAttributes::FindDef(UStringView aName, const UString& aDefault) const {
  const TBndDOMAttribute* a = Find(aName);
  return a ? a->Value : aDefault;
}

UString TBndDOMAttributes::FindValue(UStringView aName) const { return FindDef(aName, UString()); }

int32_t TBndDOMAttributes::FindValueInt(UStringView aName) const {
  const TBndDOMAttribute* a = Find(aName);
  return a ? a->AsInteger() : 0;
}

int32_t TBndDOMAttributes::FindValueIntDef(UStringView aName, int32_t aDefault) const {
  const TBndDOMAttribute* a = Find(aName);
  return a ? a->AsInteger() : aDefault;
}

double TBndDOMAttributes::FindValueFloat(UStringView aName) const {
  const TBndDOMAttribute* a = Find(aName);
  return a ? XmlStrToFloat(a->Value) : 0.0;
}

double TBndDOMAttributes::FindValueFloatDef(UStringView aName, double aDefault) const {
  const TBndDOMAttribute* a = Find(aName);
  return a ? XmlStrToFloat(a->Value) : aDefault;
}

bool TBndDOMAttributes::FindValueBool(UStringView aName) const {
  const TBndDOMAttribute* a = Find(aName);
  return a && (LowerCase(a->Value) == u"true" || a->Value == u"1");
}

bool TBndDOMAttributes::FindValueBoolDef(UStringView aName, bool aDefault) const {
  const TBndDOMAttribute* a = Find(aName);
  return a ? XmlStrToBoolDef(a->Value, aDefault) : aDefault;
}

bool TBndDOMAttributes::EqualValue(UStringView aName, UStringView aMatchPrefix, UStringView aValue) const {
  const TBndDOMAttribute* a = Find(aName);
  if (!a || a->Value.empty()) return false;
  const UString& v = a->Value;
  size_t i = 0;
  while (i < v.size()) {
    while (i < v.size() && v[i] <= 32) ++i;
    if (i >= v.size()) break;
    UString token;
    bool quoted = false;
    while (i < v.size() && (quoted || v[i] > 32)) {
      if (v[i] == u'"') quoted = !quoted;
      else token.push_back(v[i]);
      ++i;
    }
    if (aMatchPrefix.size() + token.size() == aValue.size() && aValue.substr(0, aMatchPrefix.size()) == aMatchPrefix &&
        aValue.substr(aMatchPrefix.size()) == token)
      return true;
  }
  return false;
}

UString TBndDOMAttributes::AsText() const {
  UString r;
  for (const auto& a : FItems) r += Format(u"%s=\"%s\" ", {a.Name, XmlEscapeAttr(a.Value)});
  return r;
}

void TBndDOMAttributes::Assign(const TBndDOMAttributes& aSource) {
  if (&aSource == this) return;
  Clear();
  for (const auto& a : aSource.FItems) Add(a.Name, a.Value);
}

void TBndDOMAttributes::Assign(UStringView aSource) {
  Clear();
  const UString s = Trim(aSource);
  size_t i = 0;
  while (i < s.size()) {
    size_t j = s.find(u' ', i);
    if (j == UString::npos) j = s.size();
    const UStringView pair = UStringView(s).substr(i, j - i);
    i = j + 1;
    const size_t eq = pair.find(u'=');
    if (eq == UStringView::npos) continue;
    const UString name = Trim(pair.substr(0, eq));
    UString value = Trim(pair.substr(eq + 1));
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        (value.back() == u'"' || value.back() == u'\''))
      value = value.substr(1, value.size() - 2);
    if (!name.empty() && !value.empty()) Add(name, value);
  }
}

std::unique_ptr<TBndDOMAttributes> TBndDOMAttributes::Clone() const {
  auto c = std::make_unique<TBndDOMAttributes>();
  c->Assign(*this);
  return c;
}

// ---- TBndDOMNode ----

TBndDOMNode::TBndDOMNode(TBndDOMNode* aParent) : FParent(aParent) {}

TBndDOMNode::~TBndDOMNode() { Clear(); }

std::unique_ptr<TBndDOMNode> TBndDOMNode::CreateNode(TBndDOMNode* aParent) { return std::make_unique<TBndDOMNode>(aParent); }

void TBndDOMNode::Clear() {
  // Free the subtree with a work list instead of recursion.
  std::vector<std::unique_ptr<TBndDOMNode>> work = std::move(FChilds);
  FChilds.clear();
  while (!work.empty()) {
    std::unique_ptr<TBndDOMNode> n = std::move(work.back());
    work.pop_back();
    for (auto& c : n->FChilds) work.push_back(std::move(c));
    n->FChilds.clear();
  }
}

TBndDOMNode* TBndDOMNode::AddChild(UString&& aQName) {
  std::unique_ptr<TBndDOMNode> n = CreateNode(this);
  n->FParent = this;
  n->FQName = std::move(aQName);
  // Most elements have a few children: room for four at once instead of
  // growing through one, two and four.
  if (FChilds.empty()) FChilds.reserve(4);
  FChilds.push_back(std::move(n));
  return FChilds.back().get();
}

TBndDOMNode* TBndDOMNode::AddChild(const UString& aQName, const UString& aContent) {
  TBndDOMNode* n = AddChild(aQName);
  n->FContent = aContent;
  return n;
}

TBndDOMNode* TBndDOMNode::AddChild(const UString& aQName, double aContent) { return AddChild(aQName, XmlFloatToStr(aContent)); }
TBndDOMNode* TBndDOMNode::AddChild(const UString& aQName, bool aContent) {
  return AddChild(aQName, UString(aContent ? u"true" : u"false"));
}

TBndDOMNode* TBndDOMNode::AddOrGetChild(const UString& aQName) {
  if (TBndDOMNode* n = Find(aQName, false)) return n;
  return AddChild(aQName);
}

TBndDOMAttribute* TBndDOMNode::CheckAttribute(const UString& aQName, const UString& aDefaultValue) {
  if (TBndDOMAttribute* a = FAttributes.Find(aQName)) return a;
  return FAttributes.Add(aQName, aDefaultValue);
}

void TBndDOMNode::Insert(std::unique_ptr<TBndDOMNode> aNode) {
  if (!aNode) return;
  aNode->FParent = this;
  FChilds.push_back(std::move(aNode));
}

void TBndDOMNode::Delete(int aIndex) {
  std::unique_ptr<TBndDOMNode> n = Detach(aIndex);
}

std::unique_ptr<TBndDOMNode> TBndDOMNode::Detach(int aIndex) {
  if (aIndex < 0 || aIndex >= Count()) throw EQMVError(Format(u"List index out of bounds (%d)", {aIndex}));
  std::unique_ptr<TBndDOMNode> n = std::move(FChilds[static_cast<size_t>(aIndex)]);
  FChilds.erase(FChilds.begin() + aIndex);
  n->FParent = nullptr;
  return n;
}

bool TBndDOMNode::DeleteChildFirst(UStringView aName) {
  for (int i = 0; i < Count(); ++i)
    if (FChilds[static_cast<size_t>(i)]->FQName == aName) {
      Delete(i);
      return true;
    }
  return false;
}

bool TBndDOMNode::DeleteChildFirst(const std::vector<UString>& aNames) {
  bool any = false;
  for (const UString& n : aNames) any = DeleteChildFirst(n) || any;
  return any;
}

int TBndDOMNode::DeleteChildAll(UStringView aName) {
  int n = 0;
  for (int i = Count() - 1; i >= 0; --i)
    if (FChilds[static_cast<size_t>(i)]->FQName == aName) Delete(i), ++n;
  return n;
}

TBndDOMNode* TBndDOMNode::Find(UStringView aPathName, bool aRequired) const {
  const TBndDOMNode* node = this;
  UStringView path = aPathName;
  while (true) {
    UStringView head, rest;
    bool hasRest;
    SplitHead(path, head, rest, hasRest);
    const TBndDOMNode* found = nullptr;
    for (const auto& c : node->FChilds)
      if (c->FQName == head) {
        found = c.get();
        break;
      }
    if (!found) {
      if (aRequired) throw EQMVError(Format(u"XML error: Can not find expected node \"%s\"", {path}));
      return nullptr;
    }
    if (!hasRest) return const_cast<TBndDOMNode*>(found);
    node = found;
    path = rest;
  }
}

bool TBndDOMNode::Find(UStringView aPathName, TBndDOMNode*& aNode) const {
  aNode = Find(aPathName, false);
  return aNode != nullptr;
}

int TBndDOMNode::Find(const std::vector<UString>& aNames, bool aRequired, TBndDOMNode*& aNode) const {
  for (size_t i = 0; i < aNames.size(); ++i)
    for (const auto& c : FChilds)
      if (c->FQName == aNames[i]) {
        aNode = c.get();
        return static_cast<int>(i);
      }
  if (aRequired) throw EQMVError("Can not find expected node");
  aNode = nullptr;
  return -1;
}

void TBndDOMNode::CollectAll(UStringView aPath, TBndDOMNodeList& aOut) const {
  UStringView head, rest;
  bool hasRest;
  SplitHead(aPath, head, rest, hasRest);
  for (const auto& c : FChilds) {
    if (c->FQName != head) continue;
    if (hasRest) c->CollectAll(rest, aOut);  // depth bounded by the path's steps
    else aOut.push_back(c.get());
  }
}

TBndDOMNodeList TBndDOMNode::FindAll(UStringView aPathName) const {
  TBndDOMNodeList r;
  CollectAll(aPathName, r);
  return r;
}

TBndDOMNode* TBndDOMNode::FindChildWithAttrValue(UStringView aAttribute, UStringView aValue) const {
  for (const auto& c : FChilds)
    if (c->FAttributes.FindValue(aAttribute) == aValue) return c.get();
  return nullptr;
}

UString TBndDOMNode::GetContent(UStringView aName) const {
  const TBndDOMNode* n = Find(aName, false);
  return n ? n->FContent : UString();
}

std::unique_ptr<TBndDOMNode> TBndDOMNode::Clone() const {
  // Iterative copy: pairs of (source, copy) still to fill.
  std::unique_ptr<TBndDOMNode> top = const_cast<TBndDOMNode*>(this)->CreateNode(FParent);
  std::vector<std::pair<const TBndDOMNode*, TBndDOMNode*>> work{{this, top.get()}};
  while (!work.empty()) {
    auto [src, dst] = work.back();
    work.pop_back();
    dst->FQName = src->FQName;
    dst->FContent = src->FContent;
    dst->FAttributes.Assign(src->FAttributes);
    for (const auto& c : src->FChilds) {
      std::unique_ptr<TBndDOMNode> n = const_cast<TBndDOMNode*>(c.get())->CreateNode(dst);
      n->FParent = dst;
      dst->FChilds.push_back(std::move(n));
      work.emplace_back(c.get(), dst->FChilds.back().get());
    }
  }
  top->FParent = FParent;
  return top;
}

int TBndDOMNode::FindIndex() const {
  if (!FParent) return -1;
  for (int i = 0; i < FParent->Count(); ++i)
    if (FParent->FChilds[static_cast<size_t>(i)].get() == this) return i;
  return -1;
}

TBndDOMNode* TBndDOMNode::NextSibling() const {
  const int i = FindIndex();
  return i < 0 || i + 1 >= FParent->Count() ? nullptr : FParent->Items(i + 1);
}

TBndDOMNode* TBndDOMNode::PrevSibling() const {
  const int i = FindIndex();
  return i <= 0 ? nullptr : FParent->Items(i - 1);
}

int32_t TBndDOMNode::AsInteger() const { return ToInt32Or0(FContent); }
double TBndDOMNode::AsFloat() const { return XmlStrToFloat(FContent); }
bool TBndDOMNode::AsBoolean() const { return LowerCase(FContent) == u"true"; }
TDateTime TBndDOMNode::AsDateTime() const {
  TDateTime v = 0;
  return XmlTryStrToDateTime(FContent, v) ? v : 0.0;
}
void TBndDOMNode::SetAsInteger(int32_t v) { FContent = XmlIntToStr(v); }
void TBndDOMNode::SetAsFloat(double v) { FContent = XmlFloatToStr(v); }
void TBndDOMNode::SetAsBoolean(bool v) { FContent = XmlBoolToStr(v); }
void TBndDOMNode::SetAsDateTime(TDateTime v) { FContent = XmlDateTimeToStr(v); }

void TBndDOMNode::SaveTo(TBndWriteXML& aWriter) const {
  // Iterative walk: an entry with Close set writes the end tag of an element.
  struct Step {
    const TBndDOMNode* node;
    bool close;
  };
  std::vector<Step> work{{this, false}};
  while (!work.empty()) {
    const Step s = work.back();
    work.pop_back();
    if (s.close) {
      aWriter.EndTag();
      continue;
    }
    const TBndDOMNode* n = s.node;
    for (int i = 0; i < n->FAttributes.Count(); ++i)
      aWriter.AddAttribute(n->FAttributes.Items(i)->Name, n->FAttributes.Items(i)->Value);
    if (n->FChilds.empty()) {
      aWriter.Text = n->FContent;
      aWriter.SimpleTag(n->FQName);
      continue;
    }
    aWriter.BeginTag(n->FQName);  // the node's own content is not written
    work.push_back({n, true});
    for (size_t i = n->FChilds.size(); i-- > 0;) work.push_back({n->FChilds[i].get(), false});
  }
}

// ---- TBndSimpleDOM ----

TBndSimpleDOM::TBndSimpleDOM() { FDecodeEnteties = false; }

TBndSimpleDOM::~TBndSimpleDOM() = default;

std::unique_ptr<TBndDOMNode> TBndSimpleDOM::CreateRoot() { return std::make_unique<TBndDOMNode>(nullptr); }

TBndDOMNode* TBndSimpleDOM::Root() {
  // Made on first use, so that a subclass's CreateRoot is the one called.
  if (!FRoot) {
    FRoot = CreateRoot();
    FRoot->SetQName(u"__ROOT__");
  }
  return FRoot.get();
}

void TBndSimpleDOM::Clear() {
  TBndReadXML::Clear();
  FStack.clear();
  Root()->Clear();
}

namespace {
// Restores the entity-decoding flag however the load ends.
struct TDecodeGuard {
  bool& flag;
  bool saved;
  TDecodeGuard(bool& f, bool v) : flag(f), saved(f) { flag = v; }
  ~TDecodeGuard() { flag = saved; }
};
}  // namespace

int TBndSimpleDOM::LoadFromStream(TStream& aStream) {
  Clear();
  FStack.push_back(Root());
  // XML element text is decoded, so that saving (which escapes) gives back
  // the same document instead of doubling every entity reference.
  TDecodeGuard g(FDecodeEnteties, true);
  const int n = TBndReadXML::LoadFromStream(aStream);
  FStack.clear();
  if (Truncated()) throw EQMVError("Unexcpected end of file in XML");
  return n;
}

int TBndSimpleDOM::LoadFromStreamHtml(TStream& aStream) {
  Clear();
  FStack.push_back(Root());
  const int n = TBndReadXML::LoadFromStreamHtml(aStream);
  FStack.clear();
  return n;
}

int TBndSimpleDOM::LoadFromFile(const UString& aFilename) {
  TFileStream f(ToUtf8(aFilename), TFileMode::fmOpenRead);
  return LoadFromStream(f);
}

void TBndSimpleDOM::LoadFromString(const UString& aStr) {
  Clear();
  TMemoryStream m(ToUtf8(aStr));
  LoadFromStream(m);
}

int TBndSimpleDOM::LoadFromBuffer(const char* aBuf, int aMaxSize) {
  const int max = std::min(aMaxSize, 32768);
  int n = 0;
  while (n < max) {
    const unsigned char c = static_cast<unsigned char>(aBuf[n]);
    if (!(c == 13 || c == 10 || (c >= 32 && c <= 126))) break;
    ++n;
  }
  LoadFromString(FromLatin1(std::string_view(aBuf, static_cast<size_t>(n))));
  return n;
}

void TBndSimpleDOM::SaveToStream(TStream& aStream) {
  TBndWriteXML w;
  w.SaveToStream(aStream);
  if (Root()->Count() > 0) Root()->Items(0)->SaveTo(w);
}

void TBndSimpleDOM::SaveToFile(const UString& aFilename) {
  TFileStream f(ToUtf8(aFilename), TFileMode::fmCreate);
  SaveToStream(f);
}

UString TBndSimpleDOM::SaveToString() {
  TMemoryStream m;
  SaveToStream(m);
  return U8(m.Bytes());
}

void TBndSimpleDOM::BeginTag() {
  if (FStack.empty()) throw EQMVError("XML error: more end tags than start tags");
  // The stack holds the root too, so its size is the new node's depth. The
  // reader checks XML already; HTML reaches here unchecked.
  if (static_cast<int>(FStack.size()) > MaxDepth)
    throw EQMVError(Format(u"XML error: elements nested deeper than %d (row %d)", {MaxDepth, Row()}));
  UString name = QName();
  BeforeAddNode(name);
  TBndDOMNode* n = FStack.back()->AddChild(std::move(name));
  // Text and values are moved into the node, never copied: a long one
  // (hostile input) is held once.
  if (HasText()) {
    UString t = TakeText();
    if (!PreserveSpaces) TrimInPlace(t);
    n->SetContent(std::move(t));
  }
  TBndXMLAttributeList& a = Attributes();
  if (a.Count() > 0) n->Attributes().Reserve(a.Count());
  for (int i = 0; i < a.Count(); ++i) {
    UString v = a.TakeValue(i);
    HtmlCheckText(v);
    n->Attributes().Add(a.Attributes(i), std::move(v), GetAttributeId(a.Attributes(i)));
  }
  FStack.push_back(n);
}

void TBndSimpleDOM::EndTag() {
  if (FStack.empty()) throw EQMVError("XML error: more end tags than start tags");
  FStack.pop_back();
}

}  // namespace qmv
