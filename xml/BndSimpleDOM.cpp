/*
 * Builds a tree of elements from the tags an XML or HTML reader reports, lets callers search and
 * change it, and writes it back as XML. A load clears the old tree, puts the root on a stack and
 * runs the reader; BeginTag hangs each element under the top of the stack and pushes it, and
 * EndTag pops it. Loaded nodes point into the reader's buffer, the arena and the name tables, so
 * nodes must end before buffer and arena are released. Copying or detaching a node gives it
 * strings of its own. Copying, saving and freeing a tree use work lists instead of recursion.
 */
#include "xml/BndSimpleDOM.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <typeinfo>

#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"
#include "xml/BndXmlConvert.h"

namespace qmv {
namespace {

// Cuts a path at its first '/': "a/b/c" gives head "a" and rest "b/c". hasRest is separate from
// rest because "a/" has a further step with an empty name, while "a" has none.
void SplitHead(UStringView path, UStringView& head, UStringView& rest, bool& hasRest) {
  const size_t s = path.find(u'/');
  hasRest = s != UStringView::npos;
  head = hasRest ? path.substr(0, s) : path;
  rest = hasRest ? path.substr(s + 1) : UStringView();
}

int32_t ToInt32Or0(UStringView s) { return XmlStrToIntDef(Trim(s), 0); }

// As Trim, without a copy.
void TrimInPlace(UString& s) {
  // The end is trimmed before the front, so that the erase below moves as few characters as
  // possible. Everything up to and including the blank counts, control characters too.
  size_t e = s.size();
  while (e > 0 && s[e - 1] <= u' ') --e;
  s.resize(e);
  size_t b = 0;
  while (b < s.size() && s[b] <= u' ') ++b;
  s.erase(0, b);
}

}  // namespace

// FNV-1a over the bytes of a name.
size_t NameHash(std::string_view s) {
  uint32_t h = 2166136261u;
  // The cast keeps bytes from 0x80 up from being sign-extended into the upper bits. The product
  // wraps at 32 bits, so the hash does not depend on the width of size_t.
  for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

// True when the UTF-8 bytes A spell the string B.
bool SameName(std::string_view a, UStringView b) {
  // Equal lengths are the usual ASCII case and are settled without building a string. The loop
  // stops at the first difference or at the first byte that is not ASCII.
  if (a.size() == b.size()) {
    size_t i = 0;
    while (i < a.size() && static_cast<unsigned char>(a[i]) < 0x80 && static_cast<unsigned char>(a[i]) == b[i]) ++i;
    if (i == a.size()) return true;
    // The characters before i agree and this one is ASCII, so it is a real difference. A byte from
    // 0x80 up proves nothing yet and goes on to the full decoding.
    if (static_cast<unsigned char>(a[i]) < 0x80) return false;
  } else if (a.size() < b.size()) {
    return false;  // UTF-8 is never shorter than its UTF-16
  }
  return U8(a) == b;
}

// The bytes with every TAB removed and every run of CR and LF made one blank,
// in place (HtmlCheckText on bytes); returns the new length.
size_t CheckTextBytes(char* p, size_t n) {
  // The write position never passes the read position, so the text can be rewritten where it lies.
  // The six bytes "a", CR, LF, "b", TAB, "c" become the four bytes "a bc".
  size_t w = 0;
  for (size_t r = 0; r < n;) {
    const char c = p[r];
    if (c == '\t') {
      ++r;
    } else if (c == '\r' || c == '\n') {
      while (r < n && (p[r] == '\r' || p[r] == '\n')) ++r;
      p[w++] = ' ';
    } else {
      p[w++] = c, ++r;
    }
  }
  return w;
}

// ---- TBndDOMBytes ----

void TBndDOMBytes::Assign(std::string_view v) {
  if (v.empty()) {
    FOwn.reset();
    FData = nullptr, FSize = 0;
    return;
  }
  auto own = std::make_unique_for_overwrite<char[]>(v.size());
  std::memcpy(own.get(), v.data(), v.size());
  // The old storage is released only here, after the copy, because v may point into it.
  FOwn = std::move(own);
  FData = FOwn.get(), FSize = v.size();
}

// ---- TBndDOMArena ----

void TBndDOMArena::Release() {
  for (void* b : FBlocks) std::free(b);
  FBlocks.clear();
  FNext = FEnd = nullptr;
}

void* TBndDOMArena::do_allocate(size_t aBytes, size_t aAlign) {
  constexpr size_t kBlock = size_t(256) << 10;
  auto fits = [&] {
    // Rounds the address up to a multiple of aAlign, which must be a power of two: address 13 with
    // alignment 8 gives (13 + 7) & ~7 = 16.
    const uintptr_t p = (reinterpret_cast<uintptr_t>(FNext) + aAlign - 1) & ~(uintptr_t(aAlign) - 1);
    return FNext && p + aBytes <= reinterpret_cast<uintptr_t>(FEnd);
  };
  if (!fits()) {
    // A piece larger than a quarter block gets a block of its own.
    const size_t size = aBytes + aAlign > kBlock / 4 ? aBytes + aAlign : kBlock;
    // Room for the pointer is made before malloc, so that push_back cannot throw and leave the new
    // block without an owner.
    FBlocks.reserve(FBlocks.size() + 1);
    void* block = std::malloc(size);
    if (!block) throw std::bad_alloc();
    FBlocks.push_back(block);
    // A block of its own leaves FNext and FEnd alone, so the shared block goes on being filled:
    // 70,000 bytes aligned to 8 ask malloc for 70,008. A smaller piece that does not fit starts a
    // new shared block instead, and the tail of the old one stays unused until Release.
    if (size != kBlock) {
      const uintptr_t p = (reinterpret_cast<uintptr_t>(block) + aAlign - 1) & ~(uintptr_t(aAlign) - 1);
      return reinterpret_cast<void*>(p);
    }
    FNext = static_cast<char*>(block);
    FEnd = FNext + size;
  }
  const uintptr_t p = (reinterpret_cast<uintptr_t>(FNext) + aAlign - 1) & ~(uintptr_t(aAlign) - 1);
  FNext = reinterpret_cast<char*>(p + aBytes);
  return reinterpret_cast<void*>(p);
}

// ---- TBndDOMAttribute ----

int32_t TBndDOMAttribute::AsInteger() const { return ToInt32Or0(Value()); }

std::string TBndDOMAttribute::AsBase64() const { return BNDDecodeBase64(ToLatin1(Value())); }

// ---- TBndDOMAttributes ----

TBndDOMAttribute* TBndDOMAttributes::Add(const UString& aName, const UString& aValue, int32_t aId) {
  return Add(aName, UString(aValue), aId);
}

TBndDOMAttribute* TBndDOMAttributes::Add(const UString& aName, UString&& aValue, int32_t aId) {
  // Built before it is appended: the name may be one of this array's own.
  TBndDOMAttribute a;
  a.FOwnName = aName;
  a.FValue.Assign(UStringView(aValue));
  a.Id = aId;
  return &FItems.emplace_back(std::move(a));
}

TBndDOMAttribute* TBndDOMAttributes::Add(const UString& aName, int32_t aValue) { return Add(aName, XmlIntToStr(aValue)); }
TBndDOMAttribute* TBndDOMAttributes::Add(const UString& aName, double aValue) { return Add(aName, XmlFloatToStr(aValue)); }
TBndDOMAttribute* TBndDOMAttributes::Add(const UString& aName, bool aValue) { return Add(aName, XmlBoolToStr(aValue)); }

// Changes the first attribute of that name and keeps its Id and its place; an absent one is
// appended with Id 0.
TBndDOMAttribute* TBndDOMAttributes::Update(const UString& aName, const UString& aValue) {
  if (TBndDOMAttribute* a = Find(aName)) {
    a->SetValue(aValue);
    return a;
  }
  return Add(aName, aValue);
}
TBndDOMAttribute* TBndDOMAttributes::Update(const UString& aName, int32_t aValue) { return Update(aName, XmlIntToStr(aValue)); }
TBndDOMAttribute* TBndDOMAttributes::Update(const UString& aName, bool aValue) { return Update(aName, XmlBoolToStr(aValue)); }
TBndDOMAttribute* TBndDOMAttributes::Update(const UString& aName, double aValue) {
  const double r = std::nearbyint(aValue);
  // The range is tested before the cast, since casting a double that does not fit an int32_t is
  // undefined. NaN, infinities and values out of range are stored as 0; 2.5 is stored as 2 and 3.5
  // as 4 under the default rounding mode.
  const int32_t v = std::isfinite(r) && r >= INT32_MIN && r <= INT32_MAX ? static_cast<int32_t>(r) : 0;
  return Update(aName, v);
}

// A linear search with an exact, case-sensitive match. Add does not look for duplicates, so of
// several attributes with one name the first is found.
TBndDOMAttribute* TBndDOMAttributes::Find(UStringView aName) const {
  for (const auto& a : FItems)
    if (a.Name() == aName) return const_cast<TBndDOMAttribute*>(&a);
  return nullptr;
}

TBndDOMAttribute* TBndDOMAttributes::FindBytes(std::string_view aName) const {
  for (const auto& a : FItems)
    if (SameName(aName, a.Name())) return const_cast<TBndDOMAttribute*>(&a);
  return nullptr;
}

UString TBndDOMAttributes::FindDef(UStringView aName, const UString& aDefault) const {
  const TBndDOMAttribute* a = Find(aName);
  return a ? a->Value() : aDefault;
}

UString TBndDOMAttributes::FindValue(UStringView aName) const { return FindDef(aName, UString()); }

int32_t TBndDOMAttributes::FindValueInt(UStringView aName) const {
  const TBndDOMAttribute* a = Find(aName);
  return a ? a->AsInteger() : 0;
}

// The default stands in for an absent attribute only; one that is present with invalid text gives
// 0, as AsInteger does.
int32_t TBndDOMAttributes::FindValueIntDef(UStringView aName, int32_t aDefault) const {
  const TBndDOMAttribute* a = Find(aName);
  return a ? a->AsInteger() : aDefault;
}

double TBndDOMAttributes::FindValueFloat(UStringView aName) const {
  const TBndDOMAttribute* a = Find(aName);
  return a ? XmlStrToFloat(a->Value()) : 0.0;
}

double TBndDOMAttributes::FindValueFloatDef(UStringView aName, double aDefault) const {
  const TBndDOMAttribute* a = Find(aName);
  return a ? XmlStrToFloat(a->Value()) : aDefault;
}

// Accepts "true" in any letter case and "1". The value is not trimmed, so " true" is false.
bool TBndDOMAttributes::FindValueBool(UStringView aName) const {
  const TBndDOMAttribute* a = Find(aName);
  if (!a) return false;
  const UString v = a->Value();
  return LowerCase(v) == u"true" || v == u"1";
}

bool TBndDOMAttributes::FindValueBoolDef(UStringView aName, bool aDefault) const {
  const TBndDOMAttribute* a = Find(aName);
  return a ? XmlStrToBoolDef(a->Value(), aDefault) : aDefault;
}

// Treats the value as a list of tokens separated by blanks and asks whether the prefix followed by
// one of them equals aValue. With the value `x "b c"`, the prefix "." and aValue ".b c", the
// second token matches.
bool TBndDOMAttributes::EqualValue(UStringView aName, UStringView aMatchPrefix, UStringView aValue) const {
  const TBndDOMAttribute* a = Find(aName);
  if (!a || a->ValueBytes().empty()) return false;
  const UString v = a->Value();
  size_t i = 0;
  while (i < v.size()) {
    while (i < v.size() && v[i] <= 32) ++i;
    if (i >= v.size()) break;
    UString token;
    bool quoted = false;
    while (i < v.size() && (quoted || v[i] > 32)) {
      // A quote only switches the state and is not part of the token. Inside quotes blanks do not
      // end a token, and a quote left open runs to the end of the value.
      if (v[i] == u'"') quoted = !quoted;
      else token.push_back(v[i]);
      ++i;
    }
    // The two lengths are compared first, so both substr calls stay within aValue and no joined
    // string has to be built.
    if (aMatchPrefix.size() + token.size() == aValue.size() && aValue.substr(0, aMatchPrefix.size()) == aMatchPrefix &&
        aValue.substr(aMatchPrefix.size()) == token)
      return true;
  }
  return false;
}

UString TBndDOMAttributes::AsText() const {
  UString r;
  for (const auto& a : FItems) r += Format(u"%s=\"%s\" ", {a.Name(), XmlEscapeAttr(a.Value())});
  return r;
}

void TBndDOMAttributes::Assign(const TBndDOMAttributes& aSource) {
  // Without this test Clear would empty the source before it is read.
  if (&aSource == this) return;
  Clear();
  for (const auto& a : aSource.FItems) {
    TBndDOMAttribute& c = FItems.emplace_back(a);  // a copy owns its bytes
    c.Own();
    // Ids are not carried over; each copied attribute starts at 0 whatever its source had.
    c.Id = 0;
  }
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
    // Pairs with an empty name or value are dropped, and pieces without '=' were skipped above.
    // From `a="1" b='2' c=` come a with 1 and b with 2, but no c.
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

TBndDOMNode::TBndDOMNode(TBndDOMNode* aParent, std::pmr::memory_resource* aArena)
    : FParent(aParent), FAttributes(aArena), FChilds(aArena), FInArena(true) {}

TBndDOMNode::~TBndDOMNode() { Clear(); }

// Does not touch the parent's FChilds: each caller must drop its own pointer to aNode, as Clear,
// Delete and Detach do.
void TBndDOMNode::Destroy(TBndDOMNode* aNode) {
  // Children are taken off each node before it ends, so no destructor recurses.
  std::vector<TBndDOMNode*> work{aNode};
  while (!work.empty()) {
    TBndDOMNode* n = work.back();
    work.pop_back();
    work.insert(work.end(), n->FChilds.begin(), n->FChilds.end());
    // Emptied once the children are on the work list, so that the Clear in the node's destructor
    // finds nothing left to destroy.
    n->FChilds.clear();
    // The destructor frees the strings a node owns, but its storage belongs to the arena and must
    // not be passed to delete; it is given back by Release.
    if (n->FInArena) n->~TBndDOMNode();
    else delete n;
  }
}

std::unique_ptr<TBndDOMNode> TBndDOMNode::CreateNode(TBndDOMNode* aParent) { return std::make_unique<TBndDOMNode>(aParent); }

void TBndDOMNode::Clear() {
  for (TBndDOMNode* c : FChilds) Destroy(c);
  FChilds.clear();
}

TBndDOMNode* TBndDOMNode::AddChild(UString&& aQName) {
  std::unique_ptr<TBndDOMNode> n = CreateNode(this);
  // Set again here because CreateNode is virtual and an override might not record the parent.
  n->FParent = this;
  n->FOwnQName = std::move(aQName);
  // Most elements have a few children: room for four at once instead of
  // growing through one, two and four.
  if (FChilds.empty()) FChilds.reserve(4);
  // The pointer is released only after push_back has succeeded; if that throws, n still owns the
  // node and frees it.
  FChilds.push_back(n.get());
  return n.release();
}

TBndDOMNode* TBndDOMNode::AddChild(const UString& aQName, const UString& aContent) {
  TBndDOMNode* n = AddChild(aQName);
  n->SetContent(aContent);
  return n;
}

TBndDOMNode* TBndDOMNode::AddChild(const UString& aQName, double aContent) { return AddChild(aQName, XmlFloatToStr(aContent)); }
TBndDOMNode* TBndDOMNode::AddChild(const UString& aQName, bool aContent) {
  return AddChild(aQName, UString(aContent ? u"true" : u"false"));
}

// Expects a plain name: Find would read a '/' as a step in a path, while AddChild takes the whole
// string as one name.
TBndDOMNode* TBndDOMNode::AddOrGetChild(const UString& aQName) {
  if (TBndDOMNode* n = Find(aQName, false)) return n;
  return AddChild(aQName);
}

// The default is not just returned but added to the node, so it will be written when the tree is
// saved.
TBndDOMAttribute* TBndDOMNode::CheckAttribute(const UString& aQName, const UString& aDefaultValue) {
  if (TBndDOMAttribute* a = FAttributes.Find(aQName)) return a;
  return FAttributes.Add(aQName, aDefaultValue);
}

void TBndDOMNode::Insert(std::unique_ptr<TBndDOMNode> aNode) {
  if (!aNode) return;
  aNode->FParent = this;
  FChilds.push_back(aNode.get());
  aNode.release();
}

void TBndDOMNode::Delete(int aIndex) {
  if (aIndex < 0 || aIndex >= Count()) throw EQMVError(Format(u"List index out of bounds (%d)", {aIndex}));
  TBndDOMNode* n = FChilds[static_cast<size_t>(aIndex)];
  FChilds.erase(FChilds.begin() + aIndex);
  Destroy(n);
}

std::unique_ptr<TBndDOMNode> TBndDOMNode::Detach(int aIndex) {
  if (aIndex < 0 || aIndex >= Count()) throw EQMVError(Format(u"List index out of bounds (%d)", {aIndex}));
  TBndDOMNode* c = FChilds[static_cast<size_t>(aIndex)];
  std::unique_ptr<TBndDOMNode> n;
  if (c->FInArena) {
    // The caller owns what it gets: a copy of the heap's, the original goes.
    n = c->Clone();
    // The arena does not take back the node's storage before Release, so detaching many loaded
    // nodes does not shrink the arena.
    Destroy(c);
  } else {
    n.reset(c);
    n->OwnAll();  // the caller may keep it longer than the DOM it came from
  }
  // In the arena case this slot still holds a pointer to an ended node, so nothing may walk
  // FChilds between Destroy and this line.
  FChilds.erase(FChilds.begin() + aIndex);
  // Clone records the source's parent, and a heap node still has its old one. Null marks the node
  // as standing alone, and FindIndex then gives -1.
  n->FParent = nullptr;
  return n;
}

void TBndDOMNode::OwnAll() {
  std::vector<TBndDOMNode*> work{this};
  while (!work.empty()) {
    TBndDOMNode* n = work.back();
    work.pop_back();
    // The name is copied while FQName still points into the DOM's name table; after that the node
    // no longer needs the table.
    if (n->FQName) n->FOwnQName = *n->FQName, n->FQName = nullptr;
    n->FContent.Own();
    for (auto& a : n->FAttributes.FItems) a.Own();
    for (TBndDOMNode* c : n->FChilds) work.push_back(c);
  }
}

bool TBndDOMNode::DeleteChildFirst(UStringView aName) {
  for (int i = 0; i < Count(); ++i)
    if (FChilds[static_cast<size_t>(i)]->NameIs(aName)) {
      Delete(i);
      return true;
    }
  return false;
}

bool TBndDOMNode::DeleteChildFirst(const std::vector<UString>& aNames) {
  bool any = false;
  // The call stands to the left of ||, so each name is tried even after an earlier one was found.
  for (const UString& n : aNames) any = DeleteChildFirst(n) || any;
  return any;
}

int TBndDOMNode::DeleteChildAll(UStringView aName) {
  int n = 0;
  // Runs from the back, so that a deletion does not shift the children still to be looked at.
  for (int i = Count() - 1; i >= 0; --i)
    if (FChilds[static_cast<size_t>(i)]->NameIs(aName)) Delete(i), ++n;
  return n;
}

// Follows the first matching child at each step and does not go back. If the first "a" has no "b"
// but a second "a" has one, Find("a/b") finds nothing while FindAll("a/b") returns that node.
TBndDOMNode* TBndDOMNode::Find(UStringView aPathName, bool aRequired) const {
  const TBndDOMNode* node = this;
  UStringView path = aPathName;
  while (true) {
    UStringView head, rest;
    bool hasRest;
    SplitHead(path, head, rest, hasRest);
    const TBndDOMNode* found = nullptr;
    for (const TBndDOMNode* c : node->FChilds)
      if (c->NameIs(head)) {
        found = c;
        break;
      }
    if (!found) {
      // The message names the part of the path still to be resolved: "b/c" when "a" was found but
      // "b" below it was not.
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
  // The order of aNames decides, not that of the children: with names {x, y} and children y, x the
  // result is 0 and the node x. When aRequired leads to an exception, aNode is left as it was.
  for (size_t i = 0; i < aNames.size(); ++i)
    for (TBndDOMNode* c : FChilds)
      if (c->NameIs(aNames[i])) {
        aNode = c;
        return static_cast<int>(i);
      }
  if (aRequired) throw EQMVError("Can not find expected node");
  aNode = nullptr;
  return -1;
}

// Goes down into every child that matches a step, so the results come in document order.
void TBndDOMNode::CollectAll(UStringView aPath, TBndDOMNodeList& aOut) const {
  UStringView head, rest;
  bool hasRest;
  SplitHead(aPath, head, rest, hasRest);
  for (TBndDOMNode* c : FChilds) {
    if (!c->NameIs(head)) continue;
    if (hasRest) c->CollectAll(rest, aOut);  // depth bounded by the path's steps
    else aOut.push_back(c);
  }
}

TBndDOMNodeList TBndDOMNode::FindAll(UStringView aPathName) const {
  TBndDOMNodeList r;
  CollectAll(aPathName, r);
  return r;
}

// A missing attribute reads as an empty string, so an empty aValue also matches a child without
// the attribute.
TBndDOMNode* TBndDOMNode::FindChildWithAttrValue(UStringView aAttribute, UStringView aValue) const {
  for (TBndDOMNode* c : FChilds)
    if (c->FAttributes.FindValue(aAttribute) == aValue) return c;
  return nullptr;
}

UString TBndDOMNode::GetContent(UStringView aName) const {
  const TBndDOMNode* n = Find(aName, false);
  return n ? n->Content() : UString();
}

// Each copy is made by its source node's CreateNode, so a subclass keeps its class, but fields the
// subclass adds are not copied here. The top copy is not put into the parent's child list.
std::unique_ptr<TBndDOMNode> TBndDOMNode::Clone() const {
  // Iterative copy: pairs of (source, copy) still to fill.
  std::unique_ptr<TBndDOMNode> top = const_cast<TBndDOMNode*>(this)->CreateNode(FParent);
  std::vector<std::pair<const TBndDOMNode*, TBndDOMNode*>> work{{this, top.get()}};
  while (!work.empty()) {
    auto [src, dst] = work.back();
    work.pop_back();
    dst->FOwnQName = src->QName();
    dst->FQName = nullptr;
    dst->FContent = src->FContent;  // a copy owns its bytes
    dst->FAttributes.Assign(src->FAttributes);
    for (TBndDOMNode* c : src->FChilds) {
      std::unique_ptr<TBndDOMNode> n = c->CreateNode(dst);
      n->FParent = dst;
      // Children are attached here in source order, so the order in which the work list is emptied
      // does not affect the result.
      dst->FChilds.push_back(n.release());
      work.emplace_back(c, dst->FChilds.back());
    }
  }
  top->FParent = FParent;
  return top;
}

// Searches the parent's list, so the sibling functions cost time in proportion to the number of
// children; a loop over Items is cheaper. Gives -1 without a parent, and for a fresh clone its
// parent does not list.
int TBndDOMNode::FindIndex() const {
  if (!FParent) return -1;
  for (int i = 0; i < FParent->Count(); ++i)
    if (FParent->FChilds[static_cast<size_t>(i)] == this) return i;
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

int32_t TBndDOMNode::AsInteger() const { return ToInt32Or0(Content()); }
double TBndDOMNode::AsFloat() const { return XmlStrToFloat(Content()); }
// Only "true", in any letter case and without blanks around it, counts; "1" is false here, unlike
// in FindValueBool.
bool TBndDOMNode::AsBoolean() const { return LowerCase(Content()) == u"true"; }
TDateTime TBndDOMNode::AsDateTime() const {
  TDateTime v = 0;
  return XmlTryStrToDateTime(Content(), v) ? v : 0.0;
}
void TBndDOMNode::SetAsInteger(int32_t v) { SetContent(XmlIntToStr(v)); }
void TBndDOMNode::SetAsFloat(double v) { SetContent(XmlFloatToStr(v)); }
void TBndDOMNode::SetAsBoolean(bool v) { SetContent(XmlBoolToStr(v)); }
void TBndDOMNode::SetAsDateTime(TDateTime v) { SetContent(XmlDateTimeToStr(v)); }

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
    // Attributes and text are handed to the writer before the call that writes the tag they belong
    // to.
    for (int i = 0; i < n->FAttributes.Count(); ++i)
      aWriter.AddAttribute(n->FAttributes.Items(i)->Name(), n->FAttributes.Items(i)->Value());
    if (n->FChilds.empty()) {
      aWriter.Text = n->Content();
      aWriter.SimpleTag(n->QName());
      continue;
    }
    aWriter.BeginTag(n->QName());  // the node's own content is not written
    work.push_back({n, true});
    // Pushed in reverse on top of the closing entry, so they are popped in document order and the
    // end tag comes last. For a with children b and c, the list holds close a, c, b.
    for (size_t i = n->FChilds.size(); i-- > 0;) work.push_back({n->FChilds[i], false});
  }
}

// ---- TBndSimpleDOM ----

TBndSimpleDOM::TBndSimpleDOM() {
  FDecodeEnteties = false;
  FKeepBuffer = true;  // the loaded nodes point into it
}

TBndSimpleDOM::~TBndSimpleDOM() = default;

std::unique_ptr<TBndDOMNode> TBndSimpleDOM::CreateRoot() { return std::make_unique<TBndDOMNode>(nullptr); }

TBndDOMNode* TBndSimpleDOM::Root() {
  // Made on first use, so that a subclass's CreateRoot is the one called.
  if (!FRoot) {
    FRoot = CreateRoot();
    // The root is only a container: the elements of a loaded document become its children, and
    // SaveToStream does not write the root itself.
    FRoot->SetQName(u"__ROOT__");
  }
  return FRoot.get();
}

void TBndSimpleDOM::Clear() {
  TBndReadXML::Clear();
  FStack.clear();
  // The nodes must end before DropLoad, since their destructors still run on memory in the arena.
  // The name tables are not emptied, so names are shared from one load to the next.
  Root()->Clear();
  DropLoad();
}

void TBndSimpleDOM::DropLoad() {
  // Only the buffer and the arena go: the root's own attributes and content
  // are never views (a load adds children only).
  FreeBuffer();
  FArena.Release();
}

// The returned pointer stays valid as long as the table: each string has its own allocation, and
// growth moves only the slots. The lookup compares bytes alone, so a table must be used with one
// value of aUtf8, which is why elements and attributes have separate tables.
const UString* TBndSimpleDOM::TNames::Keep(std::string_view aName, bool aUtf8) {
  // Linear probing over a power-of-two table, at most half full.
  if ((FCount + 1) * 2 > FItems.size()) {
    std::vector<TName> old(std::max<size_t>(64, FItems.size() * 2));
    old.swap(FItems);
    for (TName& e : old)
      if (e.name) {
        // The slot depends on the table size, so each old name is placed anew. The mask replaces a
        // division and needs a size that is a power of two.
        size_t j = NameHash(e.bytes) & (FItems.size() - 1);
        while (FItems[j].name) j = (j + 1) & (FItems.size() - 1);
        FItems[j] = std::move(e);
      }
  }
  const size_t mask = FItems.size() - 1;
  size_t j = NameHash(aName) & mask;
  while (FItems[j].name) {
    if (FItems[j].bytes == aName) return FItems[j].name.get();
    j = (j + 1) & mask;
  }
  FItems[j].bytes.assign(aName);
  FItems[j].name = std::make_unique<UString>(aUtf8 ? U8(aName) : FromLatin1(aName));
  ++FCount;
  return FItems[j].name.get();
}

std::string_view TBndSimpleDOM::ElementNameBytes() {
  if (FNamespace.Empty()) return FTag.View();
  // The prefix, ':' and the local name stand side by side in the buffer.
  if (!FTag.Empty() && FNamespace.pEnd + 2 == FTag.pStart)
    return std::string_view(FNamespace.pStart, static_cast<size_t>(FTag.pEnd - FNamespace.pStart + 1));
  return QNameP();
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
  // The base class is named explicitly; a plain call would reach this override again and recurse
  // without end.
  return LoadXml([&] { return TBndReadXML::LoadFromStream(aStream); });
}

int TBndSimpleDOM::LoadFromBytes(std::string aBytes) {
  return LoadXml([&] { return TBndReadXML::LoadFromBytes(std::move(aBytes)); });
}

template <class F>
int TBndSimpleDOM::LoadXml(F&& ALoad) {
  Clear();
  // The root is the bottom of the stack, so the first element read becomes its child. Clear has to
  // run before this, as it empties the stack.
  FStack.push_back(Root());
  // XML element text is decoded, so that saving (which escapes) gives back
  // the same document instead of doubling every entity reference.
  TDecodeGuard g(FDecodeEnteties, true);
  const int n = ALoad();
  FStack.clear();
  // Checked after the reader returns, so the elements read before the end of the data are still in
  // the tree when this throws.
  if (Truncated()) throw EQMVError("Unexcpected end of file in XML");
  return n;
}

// Decoding stays off as the constructor set it, and a truncated document is not reported here,
// unlike in LoadXml.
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
  // The load clears again, but doing it here frees the old document before the UTF-8 copy of the
  // new one is made.
  Clear();
  TMemoryStream m(ToUtf8(aStr));
  LoadFromStream(m);
}

int TBndSimpleDOM::LoadFromBuffer(const char* aBuf, int aMaxSize) {
  // A zero or negative aMaxSize makes the loop below take nothing. The run ends at the first other
  // byte, a tab included: "<a/>" followed by a zero byte gives 4.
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
  // The writer is local to SaveToStream and has already been destroyed when the bytes are read.
  return U8(m.Bytes());
}

void TBndSimpleDOM::BeginTag() {
  if (FStack.empty()) throw EQMVError("XML error: more end tags than start tags");
  // The stack holds the root too, so its size is the new node's depth. The
  // reader checks XML already; HTML reaches here unchecked.
  if (static_cast<int>(FStack.size()) > MaxDepth)
    throw EQMVError(ekLimit, Format(u"XML error: elements nested deeper than %d (row %d)", {MaxDepth, Row()}));
  TBndDOMNode* n = AddLoadedElement(FStack.back());
  // Text and values stay where they are in the buffer (this DOM keeps it):
  // a long one (hostile input) is held once, as the bytes it came as.
  if (HasText()) {
    if (FDecodeUTF8) {
      std::string_view t = TextBytes();
      if (!PreserveSpaces) {
        while (!t.empty() && static_cast<unsigned char>(t.back()) <= ' ') t.remove_suffix(1);
        while (!t.empty() && static_cast<unsigned char>(t.front()) <= ' ') t.remove_prefix(1);
      }
      // Content is read back as UTF-8, so the buffer can be viewed only when it holds UTF-8.
      // Trimming just narrows the view; the other branch converts the text and stores a copy.
      n->FContent.SetView(t);
    } else {
      UString t = TakeText();
      if (!PreserveSpaces) TrimInPlace(t);
      n->SetContent(t);
    }
  }
  FStack.push_back(n);
}

TBndDOMNode* TBndSimpleDOM::AddLoadedElement(TBndDOMNode* AParent) {
  // The name is fetched and BeforeAddNode called before a node exists, so an exception from the
  // hook leaves the tree as it was.
  const UString* name = FElementNames.Keep(ElementNameBytes(), false);
  BeforeAddNode(*name);
  TBndDOMNode* parent = AParent;
  TBndDOMNode* n;
  // Tests the exact class, not a base class: a subclass may build children of its own kind, which
  // the arena path would bypass.
  if (typeid(*parent) == typeid(TBndDOMNode)) {
    // Nodes of the plain class come from the arena (a subclass's own kind
    // from its CreateNode).
    n = new (FArena.allocate(sizeof(TBndDOMNode), alignof(TBndDOMNode))) TBndDOMNode(parent, &FArena);
  } else {
    std::unique_ptr<TBndDOMNode> made = parent->CreateNode(parent);
    // Most elements have a few children: room for four at once.
    if (parent->FChilds.empty()) parent->FChilds.reserve(4);
    parent->FChilds.push_back(made.get());
    n = made.release();
    n->FParent = parent;
  }
  n->FQName = name;
  // Only arena nodes are attached here; those from CreateNode were attached above, so each node
  // enters the list once.
  if (n->FInArena) {
    if (parent->FChilds.empty()) parent->FChilds.reserve(4);
    parent->FChilds.push_back(n);
  }
  TBndXMLAttributeList& a = Attributes();
  const int count = a.Count();
  if (count > 0) {
    auto& items = n->FAttributes.FItems;
    // The count is known, so the array is allocated once. In the arena an outgrown array would
    // take up space until Release.
    items.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      TBndXMLString& v = DecodedValue(i);
      const std::string_view nameBytes = a.QNameBytes(i);
      TBndDOMAttribute& at = items.emplace_back();
      at.FName = FAttributeNames.Keep(nameBytes, true);
      // The value is shortened inside the buffer and the view takes the new length, so no copy is
      // made. The buffer must therefore outlive the attribute unless Own is called.
      at.FValue.SetView(std::string_view(v.pStart, CheckTextBytes(v.pStart, v.Length())));
      // Without an override loaded attributes get -1, while those made by Add get 0 by default.
      at.Id = GetAttributeId(nameBytes);
    }
  }
  return n;
}

// Only closes the current element; its text was already stored by BeginTag, and the node stays in
// the tree.
void TBndSimpleDOM::EndTag() {
  if (FStack.empty()) throw EQMVError("XML error: more end tags than start tags");
  FStack.pop_back();
}

}  // namespace qmv
