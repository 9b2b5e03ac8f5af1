#include "xml/BndBase.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>
#include <string_view>
#include <type_traits>
#include "platform/text/QMVTextDecode.h"
#include "platform/text/QMVUtf8Assign.h"
#include "xml/BndXmlConvert.h"

#if defined(__SANITIZE_ADDRESS__)
#define WL_HAS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WL_HAS_ASAN 1
#endif
#endif
#ifdef WL_HAS_ASAN
#include <sanitizer/asan_interface.h>
#define WL_ASAN_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#else
#define WL_ASAN_POISON(p, n) ((void)(p), (void)(n))
#endif

namespace qmv {

TBNDBase* TBNDBase::HandleElement(TBNDReader&) { return this; }

namespace {

// The arena of the load open on this thread.
thread_local TBndArena* t_arena = nullptr;

// Every allocation starts with this header (16 bytes keep the alignment).
struct alignas(16) TAllocHeader {
  TBndArena* arena;  // nullptr: the heap
  size_t size;       // asked for
};
static_assert(sizeof(TAllocHeader) == 16);

constexpr size_t kBatch = 1024;  // live allocations counted ahead
constexpr size_t kBlock = 64 * 1024;

// Blocks of arenas that are gone, for the next load: a load then writes into
// memory the process already has instead of asking the system for fresh
// pages (a fault each). Kept up to a small bound, enough for the small parts
// read one after another (relationships, headers): a bound of 32 MB kept the
// main part's 15 MB of blocks of the benchmark document through layout and
// PDF writing, which could not reuse them, a quarter of the conversion's
// peak. The address sanitizer build keeps none, so that it sees any use of a
// freed arena.
class TBlockPool {
 public:
  void* Take() {
    std::lock_guard<std::mutex> lock(FMutex);
    if (FFree.empty()) return nullptr;
    void* b = FFree.back();
    FFree.pop_back();
    return b;
  }
  void Give(void* aBlock) {
    if (kMaxPooled > 0) {
      std::lock_guard<std::mutex> lock(FMutex);
      if (FFree.size() < kMaxPooled) {
        FFree.push_back(aBlock);
        return;
      }
    }
    ::operator delete(aBlock);
  }

 private:
#ifdef WL_HAS_ASAN
  static constexpr size_t kMaxPooled = 0;
#else
  static constexpr size_t kMaxPooled = 8;  // 512 KB
#endif
  std::mutex FMutex;
  std::vector<void*> FFree;
};

TBlockPool& BlockPool() {
  static TBlockPool* pool = new TBlockPool;  // lives to the end of the process, as the heap does
  return *pool;
}

}  // namespace

TBndArena::~TBndArena() {
  while (FBlocks) {
    TBlock* next = FBlocks->next;
    if (FBlocks->size == kBlock) BlockPool().Give(FBlocks);
    else ::operator delete(FBlocks);
    FBlocks = next;
  }
}

void* TBndArena::Alloc(size_t aN) {
  aN = (aN + 15) & ~size_t(15);
  if (static_cast<size_t>(FEnd - FPos) < aN) {
    // A new block; what was left of the last one stays unused. Blocks stay
    // small enough for the heap to hand the same memory to the next load
    // (larger ones are mapped fresh from the system, a page fault per page).
    const size_t size = std::max(kBlock, aN + 16);
    void* mem = size == kBlock ? BlockPool().Take() : nullptr;
    auto* b = static_cast<TBlock*>(mem ? mem : ::operator new(size));
    b->next = FBlocks;
    b->size = size;
    FBlocks = b;
    FPos = reinterpret_cast<char*>(b) + 16;
    FEnd = reinterpret_cast<char*>(b) + size;
  }
  if (FReserved == 0) {
    FLive.fetch_add(static_cast<int64_t>(kBatch), std::memory_order_relaxed);
    FReserved = kBatch;
  }
  --FReserved;
  FUsed += aN;
  void* p = FPos;
  FPos += aN;
  return p;
}

void TBndArena::Release() noexcept {
  if (FLive.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

void TBndArena::Finish() noexcept {
  FLive.fetch_sub(FReserved, std::memory_order_relaxed);  // the hold below keeps it above zero
  FReserved = 0;
  FPos = FEnd;  // nothing more from here
  Release();
}

void* BndAlloc(size_t aN) {
  const size_t n = aN + sizeof(TAllocHeader);
  TBndArena* a = t_arena;
  void* p = a ? a->Alloc(n) : ::operator new(n);
  static_cast<TAllocHeader*>(p)->arena = a;
  static_cast<TAllocHeader*>(p)->size = aN;
  return static_cast<char*>(p) + sizeof(TAllocHeader);
}

void BndFree(void* aP) noexcept {
  if (!aP) return;
  auto* h = reinterpret_cast<TAllocHeader*>(static_cast<char*>(aP) - sizeof(TAllocHeader));
  if (h->arena) {
    // An object freed inside a block: the address sanitizer still sees a use after it.
    WL_ASAN_POISON(aP, h->size);
    h->arena->Release();
  } else {
    ::operator delete(h);
  }
}

TBndLoadArena::TBndLoadArena() : FArena(new TBndArena), FOuter(t_arena) { t_arena = FArena; }

void TBndLoadArena::Rotate(size_t ABytes) {
  if (FArena->Used() < ABytes) return;
  FArena->Finish();
  FArena = new TBndArena;
  t_arena = FArena;
}

TBndLoadArena::~TBndLoadArena() {
  t_arena = FOuter;
  FArena->Finish();
}

// Hands every element to a target object (the children of the chosen branch
// of mc:AlternateContent go to the object that was current around it).
class TBndForward : public TBNDBase {
 public:
  TBndForward() : TBNDBase(nullptr) {}
  TBNDBase* HandleElement(TBNDReader& aReader) override { return FTarget->HandleElement(aReader); }
  void BeforeTag(TBNDReader& aReader) override { FTarget->BeforeTag(aReader); }
  void AfterTag() override { FTarget->AfterTag(); }
  void AfterTagText(TBNDReader& aReader) override { FTarget->AfterTagText(aReader); }
  TBNDBase* FTarget = nullptr;
};

// The current object for the children of one mc:AlternateContent.
class TBndAltContent : public TBNDBase {
 public:
  TBndAltContent() : TBNDBase(nullptr) {}
  void Reset(TBNDBase* aOuter) {
    FOuter = aOuter;
    FOwner = aOuter->FOwner;
    FTaken = false;
    FForward.FTarget = aOuter;
  }
  TBNDBase* HandleElement(TBNDReader& aReader) override {
    const std::string_view ln = aReader.LocalName();
    if (aReader.ElementNs() == bnsMc && (ln == "Choice" || ln == "Fallback")) {
      bool take = !FTaken;
      if (take && ln == "Choice") {
        std::string requires_;
        TBndXMLAttributeList& at = aReader.Attributes();
        for (int i = 0; i < at.Count(); ++i)
          if (at.NsId(i) == bnsNone && at.LocalName(i) == "Requires") requires_ = ToUtf8(at.Values(i));
        take = aReader.Understands(requires_);
      }
      if (!take) {
        TBNDBase* peek = ln == "Choice" && !FTaken && FOwner && FOwner->SkippedChoice
                             ? FOwner->SkippedChoice->Begin(aReader, FOuter) : nullptr;
        return peek ? peek : aReader.Sink();
      }
      FTaken = true;
      return &FForward;
    }
    return BndUnknownElement(aReader, this);
  }

 private:
  TBNDBase* FOuter = nullptr;
  bool FTaken = false;
  TBndForward FForward;
};

TBNDReader::~TBNDReader() = default;

void TBNDReader::SetUnderstood(std::initializer_list<TBndNs> aNamespaces) {
  FUnderstood.reset();
  for (TBndNs ns : aNamespaces) FUnderstood.set(ns);
}

bool TBNDReader::Understands(std::string_view aRequires) const {
  size_t i = 0;
  while (i < aRequires.size()) {
    while (i < aRequires.size() && aRequires[i] == ' ') ++i;
    size_t j = i;
    while (j < aRequires.size() && aRequires[j] != ' ') ++j;
    if (j > i && !FUnderstood.test(FScope.ResolveElement(aRequires.substr(i, j - i)))) return false;
    i = j;
  }
  return true;
}

TBNDReader::TBNDReader(TBndPErrors& aErrors, TBNDBase& aRoot, bool aPackage)
    : FCurrent(&aRoot), FErrors(&aErrors), FDoc(aRoot.FOwner), FPackage(aPackage) {
  FErrors->NoDuplicates = true;
  EndTagText = true;  // text between the children of kept elements is kept too
}

namespace {

// A conventional prefix ("w", "mc", ...) bound to another namespace: the
// writer declares that prefix for its own namespace on the document element,
// so a tag kept with it would read back as something else (an
// mc:AlternateContent of another namespace became a real one and went).
bool Rebound(std::string_view aPrefix, TBndNs aNs) {
  const TBndNs conventional = BndNsOfConventionalPrefix(aPrefix);
  return conventional != bnsUnbound && conventional != bnsXml && aNs != conventional;
}

}  // namespace

void TBNDReader::BeginTag() {
  if (FNamespaced) {
    FScope.Push();
    TBndXMLAttributeList& at = Attributes();
    const int n = at.Count();
    FAttrNs.resize(static_cast<size_t>(n));
    // One pass over the names; declarations (nearly only on the document
    // element) apply to every attribute of their tag, so a tag that makes
    // one resolves its attributes once more.
    bool declared = false;
    for (int pass = 0; pass < (declared ? 2 : 1); ++pass) {
      for (int i = 0; i < n; ++i) {
        std::string_view prefix, local;
        BndSplitQName(at.QNameBytes(i), prefix, local);
        const bool decl = prefix.empty() ? local == "xmlns" : prefix == "xmlns";
        if (decl) {
          if (pass == 0) FScope.Declare(prefix.empty() ? std::string_view() : local, at.ValueBytes(i));
          declared = true;
          FAttrNs[static_cast<size_t>(i)] = bnsXmlns;
        } else {
          FAttrNs[static_cast<size_t>(i)] = FScope.ResolveAttribute(prefix);
        }
      }
    }
    FElementNs = FScope.ResolveElement(FNamespace.View());
    at.SetNsIds(FAttrNs.data());
    if (FDoc) FDoc->FRow = Row() + 1;  // lines count from 1 for the reader of a report
    if (FElementNs == bnsMc && LocalName() == "AlternateContent") {
      if (FAltPool.size() <= FAltOpen.size()) FAltPool.push_back(std::make_unique<TBndAltContent>());
      TBndAltContent* h = FAltPool[FAltOpen.size()].get();
      h->Reset(FCurrent);
      FStack.push_back(FCurrent);
      FAltOpen.push_back({FStack.size(), h});
      FCurrent = h;
      return;
    }
  }
  if (!FPackage) FCurrent->BeforeTag(*this);
  if (FArena && FStack.size() == FArenaDepth) FArena->Rotate(256 * 1024);
  FStack.push_back(FCurrent);
  // A tag without a local name ("<>", "<x:>") or with a byte no name holds (a
  // NUL, '/' that reads back as the empty-element mark, markup) names no
  // element the part could keep: kept, it would be written back as other
  // markup, or left out while the element around it still counted it.
  // Nor does a name that is no UTF-8: written, its bytes become U+FFFD, and
  // two such prefixes would read back as one (a declared one among them).
  static constexpr std::string_view kNoName("\0/<>=\"'", 7);
  const bool noElement = LocalName().empty() || LocalName().find_first_of(kNoName) != std::string_view::npos ||
                         FNamespace.View().find_first_of(kNoName) != std::string_view::npos ||
                         !QMVIsUtf8(LocalName()) || !QMVIsUtf8(FNamespace.View()) ||
                         (FNamespaced && Rebound(FNamespace.View(), FElementNs));
  TBNDBase* next = nullptr;
  if (noElement) {
    next = BndUnknownElement(*this, FCurrent);
  } else {
    if (FDoc && FNamespaced)
      for (const TBNDDocBase::TDropped& d : FDoc->Dropped)
        if (d.Ns == FElementNs && d.Name == LocalName()) {
          next = Sink();
          FSkipContent = true;  // its content is not even tokenized
        }
    if (!next) next = FCurrent->HandleElement(*this);
  }
  // A hand-written class that returns nothing keeps its parent current, so
  // the reader never calls through a null object.
  if (next) FCurrent = next;
  if (FPackage || Attributes().Count() > 0) FCurrent->AssignAttributes(Attributes());
}

int TBNDReader::LoadFromStream(TStream& aStream) {
  TBndLoadArena arena;  // the objects of this load come from blocks of their own
  FArena = &arena;
  const int n = TBndReadXML::LoadFromStream(aStream);
  FArena = nullptr;
  if (Truncated()) FErrors->Error(xemTruncated, UString(), Row());
  return n;
}

void TBNDReader::EndTag() {
  if (FStack.empty()) return;  // the XML reader balances tags; stay safe anyway
  if (!FAltOpen.empty() && FAltOpen.back().depth == FStack.size()) FAltOpen.pop_back();
  FCurrent = FStack.back();
  FStack.pop_back();
  FCurrent->AfterTag();
  if (HasText()) FCurrent->AfterTagText(*this);
  if (FNamespaced) FScope.Pop();
  if (FOnBlockEnd && FArenaDepth > 0 && FStack.size() == FArenaDepth) FOnBlockEnd(*FCurrent);
}

TBNDAnyElement* TBNDAnyElements::Add(const UString& aElementName, const UString& aContent) {
  auto e = std::make_unique<TBNDAnyElement>(nullptr);
  e->FElementName = aElementName;
  e->FContent = aContent;
  FItems.push_back(std::move(e));
  return FItems.back().get();
}

void TBNDAnyElements::Write(TBndWriteXML& aWriter) const {
  for (const auto& e : FItems) {
    for (int i = 0; i < e->FAttributes.Count(); ++i) aWriter.AddAttribute(e->FAttributes.Attributes(i), e->FAttributes.Values(i));
    aWriter.Text = e->FContent;
    aWriter.SimpleTag(e->FElementName);
  }
}

void TBndEnumRegistry::Add(UStringView aKey, int aValue) { FMap.emplace(LowerCase(aKey), aValue); }

int TBndEnumRegistry::StrToEnumDef(UStringView aKey, int aDefault) const {
  const auto it = FMap.find(LowerCase(aKey));
  return it == FMap.end() ? aDefault : it->second;
}

bool TBndEnumRegistry::TryStrToEnum(UStringView aKey, UStringView aName, const std::vector<UString>& aNames,
                                    int& aValue) const {
  const auto it = FMap.find(LowerCase(aKey));
  if (it == FMap.end()) return false;
  const int v = it->second;
  if (v < 0 || v >= static_cast<int>(aNames.size()) || aNames[static_cast<size_t>(v)] != aName) return false;
  aValue = v;
  return true;
}

namespace {
// The units' names waiting for the registry, in the order of their
// constructors (a key added twice keeps its first value); constant-initialized,
// so they stand before any constructor runs.
TBndEnumNames* gEnumNamesFirst = nullptr;
TBndEnumNames** gEnumNamesLast = &gEnumNamesFirst;
TBndEnumRegistry* gEnumRegistry = nullptr;
}  // namespace

// Constructors run at start-up, on one thread.
TBndEnumNames::TBndEnumNames(void (*aAdd)(TBndEnumRegistry&)) : FAdd(aAdd) {
  if (gEnumRegistry) {
    aAdd(*gEnumRegistry);  // the registry was used by an earlier constructor
    return;
  }
  *gEnumNamesLast = this;
  gEnumNamesLast = &FNext;
}

TBndEnumRegistry& BndEnumRegistry() {
  static TBndEnumRegistry* registry = [] {
    auto* r = new TBndEnumRegistry;  // lives to the end of the process, as the tables of every unit do
    struct Names {
      const char16_t* prefix;
      std::vector<const char16_t*> values;
    };
    const Names names[] = {
        {u"stim", {u"Auto", u"Custom"}},
        {u"stet", {u"Perspective", u"Parallel"}},
        {u"stcm", {u"Auto", u"Custom"}},
        {u"stct", {u"None", u"Rect", u"Segments", u"Custom"}},
        {u"stea", {u"Canvas", u"Orgchart", u"Radial", u"Cycle", u"Stacked", u"Venn", u"Bullseye"}},
        {u"sttf", {u"T", u"F", u"True", u"False"}},
        {u"ste", {u"View", u"Edit", u"BackwardCompatible"}},
        {u"stft", {u"Solid", u"Gradient", u"GradientRadial", u"Tile", u"Pattern", u"Frame"}},
        {u"stls", {u"tab", u"space", u"nothing"}},
    };
    for (const Names& n : names)
      for (size_t i = 0; i < n.values.size(); ++i) r->Add(UString(n.prefix) + n.values[i], static_cast<int>(i));
    for (const TBndEnumNames* u = gEnumNamesFirst; u; u = u->FNext) u->FAdd(*r);
    gEnumRegistry = r;
    return r;
  }();
  return *registry;
}

bool BndQNameIs(TBndReadXML& aReader, const char* aName) { return std::strcmp(aReader.QNameP(), aName) == 0; }

}  // namespace qmv

namespace qmv {

namespace {
// The qualified name of the reader's current tag, UTF-8 decoded: names are
// Unicode like the text of the file (the reader's own accessors give one
// character per byte).
UString QNameText(TBNDReader& aReader) {
  std::string q;
  for (char16_t c : aReader.Namespace()) q.push_back(static_cast<char>(c));
  if (!q.empty()) q.push_back(':');
  q += aReader.LocalName();
  return U8(q);
}
}  // namespace

namespace {

// A tag kept without a local name ("<>", "<x:>"), with a byte no name holds
// (a NUL, '/' that reads as the empty-element mark, markup) or beginning
// with '!' or '?' (a declaration) names no element: written, it would read
// back as something else, so it is not written and counts as no content.
constexpr std::u16string_view kNoName(u"\0/<>=\"'", 7);

bool NamesAnElement(const UString& aName) {
  return !aName.empty() && aName.back() != u':' && aName.front() != u'!' && aName.front() != u'?' &&
         aName.find_first_of(kNoName) == UString::npos;
}

}  // namespace

int TBndVerbatim::CheckAssigned() {
  FAssigneds.Clear();
  if (!NamesAnElement(FName)) return 0;
  FAssigneds.Include(xaRead);  // kept content is always written
  for (auto& c : FChildren) c->CheckAssigned();
  return 1;
}

void TBndVerbatim::Start(TBNDReader& aReader) {
  FName = QNameText(aReader);  // names are UTF-8 like any text of the file
  FRow = FOwner ? FOwner->FRow : aReader.Row() + 1;  // the row the reports of the tag carry
  // Kept as it stands: whether it is layout depends on the rest of the content.
  if (aReader.HasText() && !aReader.EmptyElementTag()) FText = aReader.Text();
}

bool BndIsText(const UString& aText) {
  // Control characters XML cannot hold are written as nothing and the two
  // non-characters as blanks, so they count as that: what was text must
  // still be text once written and read again.
  bool blanks = false, lineBreak = false;
  for (const char16_t c : aText) {
    if (c == u'\r' || c == u'\n') lineBreak = true;
    else if (c == u' ' || c == u'\t' || c >= 0xFFFE) blanks = true;
    else if (c >= 0x20) return true;
  }
  return blanks && !lineBreak;  // spaces alone are text (a:t " ")
}

bool BndHasElementText(TBndReadXML& aReader) {
  return aReader.HasText() && !aReader.EmptyElementTag() && BndIsText(aReader.Text());
}

TBNDBase* TBndVerbatim::HandleElement(TBNDReader& aReader) {
  FChildren.push_back(std::make_unique<TBndVerbatim>(FOwner));
  FChildren.back()->Start(aReader);
  return FChildren.back().get();
}

void TBndVerbatim::AfterTagText(TBNDReader& aReader) {
  if (!FChildren.empty()) FChildren.back()->FTail += aReader.Text();
}

bool TBndVerbatim::Mixed() const {
  if (BndIsText(FText)) return true;
  for (const auto& c : FChildren)
    if (BndIsText(c->FTail)) return true;
  return false;
}

void TBndVerbatim::AssignAttributes(TBndXMLAttributeList& aAttributes) {
  for (int i = 0; i < aAttributes.Count(); ++i) FAttributes.emplace_back(U8(aAttributes.QNameBytes(i)), aAttributes.Values(i));
}

void TBndVerbatim::WriteElement(TBndWriteXML& aWriter) const {
  if (!NamesAnElement(FName)) return;
  // Attributes likewise ("/" read back as the empty-element mark; U+FFFD is
  // what a name of no UTF-8 was read as).
  for (const auto& [n, v] : FAttributes)
    if (!n.empty() && n.find_first_of(kNoName) == UString::npos && n.find(u'\uFFFD') == UString::npos)
      aWriter.AddAttribute(n, v);
  if (std::none_of(FChildren.begin(), FChildren.end(), [](const auto& c) { return NamesAnElement(c->FName); })) {
    // No child is written: the texts around them are one text, as they will
    // be once read again.
    UString text = FText;
    for (const auto& c : FChildren) text += c->FTail;
    if (BndIsText(text)) aWriter.Text = text;
    aWriter.SimpleTag(FName);
    return;
  }
  aWriter.BeginTag(FName);
  WriteContent(aWriter);
  aWriter.EndTag();
}

void TBndVerbatim::WriteContent(TBndWriteXML& aWriter) const {
  if (!Mixed()) {
    for (const auto& c : FChildren) c->WriteElement(aWriter);
    return;
  }
  // Every text exactly where it stood, layout included: in mixed content it is text.
  aWriter.WriteText(FText);
  for (const auto& c : FChildren) {
    c->WriteElement(aWriter);
    aWriter.WriteText(c->FTail);
  }
}

namespace {

// Binary search of the (lower-case ASCII, sorted) table for the text folded
// to lower case; one body for UTF-16 text and for UTF-8 bytes, whose bytes
// above 0x7F never equal an entry, as a character above 0x7F never does.
template <class TChar>
int EnumLookupIn(const TBndEnumText* aTable, int aCount, std::basic_string_view<TChar> aText) {
  auto cmp = [&](const char* t) {
    size_t i = 0;
    for (; i < aText.size() && t[i]; ++i) {
      uint32_t c = static_cast<std::make_unsigned_t<TChar>>(aText[i]);
      if (c >= 'A' && c <= 'Z') c += 32;
      const uint32_t e = static_cast<unsigned char>(t[i]);
      if (c != e) return c < e ? -1 : 1;
    }
    if (i < aText.size()) return 1;
    return t[i] ? -1 : 0;
  };
  int lo = 0, hi = aCount - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int c = cmp(aTable[mid].text);
    if (c == 0) return aTable[mid].value;
    if (c < 0) hi = mid - 1;
    else lo = mid + 1;
  }
  return -1;
}

}  // namespace

int BndEnumLookup(const TBndEnumText* aTable, int aCount, UStringView aText) {
  return EnumLookupIn(aTable, aCount, aText);
}

int BndEnumLookup(const TBndEnumText* aTable, int aCount, std::string_view aBytes) {
  return EnumLookupIn(aTable, aCount, aBytes);
}

TBNDBase* BndUnknownElement(TBNDReader& aReader, TBNDBase* aObject) {
  if (aObject->FOwner) aObject->FOwner->Errors().Error(xemUnknownElement, QNameText(aReader), aObject->FOwner->FRow);
  return aReader.Sink();
}

void BndUnknownValue(TBNDDocBase* aOwner, const UString& aName, const UString& aText) {
  // The message shows only the start of a long value (TBndPErrors cuts it),
  // so it is not copied whole.
  if (aOwner) aOwner->Errors().Error(xemUnknownValue, aName + u"=" + aText.substr(0, 1000), aOwner->FRow);
}

void BndUnknownValue(TBNDDocBase* aOwner, const UString& aName, std::string_view aBytes) {
  if (!aOwner) return;
  if (aBytes.size() > 1000) {
    size_t n = 1000;
    // Cut before a character, not inside its UTF-8 sequence.
    while (n > 0 && (static_cast<unsigned char>(aBytes[n]) & 0xC0) == 0x80) --n;
    aBytes = aBytes.substr(0, n);
  }
  UString text;
  AssignU8(text, aBytes);
  aOwner->Errors().Error(xemUnknownValue, aName + u"=" + text, aOwner->FRow);
}

bool BndTryStrToInt(UStringView aText, int32_t& aValue) {
  int32_t v;
  if (XmlTryStrToInt(aText, v)) {
    aValue = v;
    return true;
  }
  uint32_t u;
  if (XmlTryStrToInt(aText, u)) {
    aValue = static_cast<int32_t>(u);
    return true;
  }
  // An unsigned 32-bit value above the signed range.
  if (aText.empty() || aText.size() > 10) return false;
  uint64_t r = 0;
  for (char16_t c : aText) {
    if (c < u'0' || c > u'9') return false;
    r = r * 10 + (c - u'0');
  }
  if (r > 0xFFFFFFFFu) return false;
  aValue = static_cast<int32_t>(static_cast<uint32_t>(r));
  return true;
}

bool BndTryStrToInt(std::string_view aBytes, int32_t& aValue) {
  // Nearly every value is a short decimal: read at once; anything else as text.
  if (!aBytes.empty() && aBytes.size() <= 10) {
    const bool neg = aBytes[0] == '-';
    size_t i = neg ? 1 : 0;
    int64_t v = 0;
    for (; i < aBytes.size() && aBytes[i] >= '0' && aBytes[i] <= '9'; ++i) v = v * 10 + (aBytes[i] - '0');
    if (i == aBytes.size() && aBytes.size() > (neg ? 1u : 0u)) {
      if (neg) v = -v;
      if (v >= INT32_MIN && v <= INT32_MAX) {
        aValue = static_cast<int32_t>(v);
        return true;
      }
      if (v > 0 && v <= 0xFFFFFFFF) {
        aValue = static_cast<int32_t>(static_cast<uint32_t>(v));
        return true;
      }
    }
  }
  return BndTryStrToInt(UStringView(U8(aBytes)), aValue);
}

int32_t BndStrToInt(UStringView aText) {
  int32_t v = 0;
  return BndTryStrToInt(aText, v) ? v : 0;
}

int32_t BndStrToInt(std::string_view aBytes) {
  int32_t v = 0;
  return BndTryStrToInt(aBytes, v) ? v : 0;
}

bool BndTryStrHexToInt(std::string_view aBytes, int32_t& aValue) {
  if (aBytes.empty() || aBytes.size() > 8) return false;
  uint32_t v = 0;
  for (char c : aBytes) {
    uint32_t d;
    if (c >= '0' && c <= '9') d = static_cast<uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f') d = static_cast<uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') d = static_cast<uint32_t>(c - 'A' + 10);
    else return false;
    v = v * 16 + d;
  }
  aValue = static_cast<int32_t>(v);
  return true;
}

int32_t BndStrHexToInt(std::string_view aBytes) {
  int32_t v = 0;
  return BndTryStrHexToInt(aBytes, v) ? v : 0;
}

void BndAssignBytes(UString& aField, std::string_view aBytes) {
  AssignU8(aField, aBytes);
  // Control characters XML cannot hold (a value may carry them as bytes) are
  // not kept: the writer could not write them, and a value of nothing else
  // would go out empty and read back as not given.
  if (std::any_of(aBytes.begin(), aBytes.end(), [](char c) { return XmlDropsChar(static_cast<unsigned char>(c)); }))
    std::erase_if(aField, XmlDropsChar);
}

bool BndStrToBool(std::string_view aBytes, bool aDefault) {
  char l[6];
  if (aBytes.empty() || aBytes.size() > 5) return aDefault;
  for (size_t i = 0; i < aBytes.size(); ++i) l[i] = aBytes[i] >= 'A' && aBytes[i] <= 'Z' ? static_cast<char>(aBytes[i] + 32) : aBytes[i];
  const std::string_view t(l, aBytes.size());
  if (t == "true" || t == "1" || t == "t") return true;
  if (t == "false" || t == "0" || t == "f") return false;
  return aDefault;
}

bool BndTryStrHexToInt(UStringView aText, int32_t& aValue) {
  if (aText.empty() || aText.size() > 8) return false;
  uint32_t v = 0;
  for (char16_t c : aText) {
    uint32_t d;
    if (c >= u'0' && c <= u'9') d = c - u'0';
    else if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
    else return false;
    v = v * 16 + d;
  }
  aValue = static_cast<int32_t>(v);
  return true;
}

int32_t BndStrHexToInt(UStringView aText) {
  int32_t v = 0;
  return BndTryStrHexToInt(aText, v) ? v : 0;
}

UString BndRootAttributes(const TStringBndList& aStored, std::initializer_list<TBndNs> aWritten) {
  UString out;
  std::vector<UString> declared;
  for (TBndNs ns : aWritten) {
    const std::string_view p = BndConventionalPrefix(ns), uri = BndNsUri(ns);
    const UString decl = u"xmlns:" + UString(p.begin(), p.end());
    declared.push_back(decl + u"=");
    out += decl + u"=\"" + UString(uri.begin(), uri.end()) + u"\" ";
  }
  for (int i = 0; i < aStored.Count(); ++i) {
    const UString& item = aStored.Items(i);
    bool ours = false;
    for (const UString& d : declared)
      if (item.compare(0, d.size(), d) == 0) ours = true;
    // A name no attribute can have is left out, as with kept elements: '/'
    // or markup read back as the end of the tag, a NUL cut it, and a name
    // that was no UTF-8 (read as U+FFFD) would declare a prefix that other
    // such names read back as.
    static constexpr std::u16string_view kNoName(u"\0/<>\"'\uFFFD", 7);
    const UStringView name = UStringView(item).substr(0, item.find(u'='));
    if (name.empty() || name.find_first_of(kNoName) != UStringView::npos) continue;
    if (ours) continue;
    // A conventional prefix declared for another namespace: the bound
    // elements of its own namespace are written with it, so it is declared
    // for that one (the fragment's own declaration, further in, is not kept).
    if (name.substr(0, 6) == u"xmlns:") {
      const TBndNs ns = BndNsOfConventionalPrefix(ToUtf8(UString(name.substr(6))));
      const size_t q = item.find(u'"'), qe = item.rfind(u'"');
      if (ns != bnsUnbound && q != UString::npos && qe > q &&
          BndNsOfUri(ToUtf8(UString(UStringView(item).substr(q + 1, qe - q - 1)))) != ns) {
        const std::string_view uri = BndNsUri(ns);
        out += UString(name) + u"=\"" + UString(uri.begin(), uri.end()) + u"\" ";
        continue;
      }
    }
    out += item;
  }
  return out;
}

}  // namespace qmv
