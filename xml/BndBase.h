#pragma once
// Run time of the generated schema bindings.
//
// Why it is built so: the bindings are hundreds of small classes produced by
// tools/bindgen from table files (docs/bindings.md). Every one derives from
// TBNDBase, whose five virtual operations are all the tree-building reader
// needs: the reader keeps a stack of the objects that were current when the
// open elements started, asks the current object for the object of each new
// start tag (HandleElement), hands it the tag's attributes (AssignAttributes)
// and tells the parent when a child ends (AfterTag). Writing is not virtual:
// a parent knows its children's classes and calls them directly. Nothing in a
// tree points upward except FOwner, the part's document object, which holds
// the error list that unknown content is reported to.
#include <atomic>
#include <bitset>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/text/QMVString.h"
#include "xml/BndLists.h"
#include "xml/BndXmlConvert.h"
#include "xml/BndNamespaces.h"
#include "xml/BndReadXML.h"
#include "xml/BndWriteXML.h"
#include "xml/BndXmlAttributeList.h"

namespace qmv {

enum TBndAssigned : uint8_t { xaElements, xaAttributes, xaContent, xaRead };

// A set of TBndAssigned, one byte.
class TBndAssigneds {
 public:
  TBndAssigneds() = default;
  static TBndAssigneds Of(TBndAssigned a) { TBndAssigneds s; s.Include(a); return s; }
  void Include(TBndAssigned a) { FBits = static_cast<uint8_t>(FBits | (1u << a)); }
  void Exclude(TBndAssigned a) { FBits = static_cast<uint8_t>(FBits & ~(1u << a)); }
  bool Has(TBndAssigned a) const { return (FBits >> a) & 1u; }
  bool Empty() const { return FBits == 0; }
  void Clear() { FBits = 0; }
  bool operator==(const TBndAssigneds&) const = default;
 private:
  uint8_t FBits = 0;
};

class TBNDBase;
class TBNDReader;
class TBndAltContent;

// The memory of the objects one load of a part makes.
//
// Why it is built so: a bound part is one object per element, made in
// document order and freed together, so a load takes its objects (and the
// storage of their lists) from large blocks instead of one heap call each.
// While a TBndLoadArena is open on a thread, every bound object and list
// storage that thread makes comes from its arena; at any other time from the
// heap. Every allocation carries a header naming its arena (or none), so an
// object freed alone (replaced by Create_, moved out of its tree) goes back
// the right way, and the blocks live as long as any object in them: a count
// of live allocations, taken ahead in batches so that a load pays no atomic
// operation per object.
class TBndArena {
 public:
  TBndArena() = default;
  TBndArena(const TBndArena&) = delete;
  TBndArena& operator=(const TBndArena&) = delete;
  // AN bytes, 16-aligned, counted live; only from the thread of the load.
  void* Alloc(size_t aN);
  // One allocation freed (any thread); the last frees the blocks.
  void Release() noexcept;
  // Ends the load: the part of the batch not handed out is given back, and
  // the load's own hold (the arena is made with one) with it.
  void Finish() noexcept;
  // Bytes handed out so far.
  size_t Used() const { return FUsed; }

 private:
  ~TBndArena();
  struct TBlock {
    TBlock* next;
    size_t size;
  };
  TBlock* FBlocks = nullptr;
  char* FPos = nullptr;
  char* FEnd = nullptr;
  int64_t FReserved = 0;     // counted live ahead, not yet handed out
  size_t FUsed = 0;
  std::atomic<int64_t> FLive{1};
};
// Memory with the header that says where it came from: the arena of the
// load open on this thread, else the heap. BndFree gives it back either way.
void* BndAlloc(size_t aN);
void BndFree(void* aP) noexcept;

// Opens a load's arena on this thread for its lifetime (loads may nest: the
// outer one's comes back after).
class TBndLoadArena {
 public:
  TBndLoadArena();
  ~TBndLoadArena();
  TBndLoadArena(const TBndLoadArena&) = delete;
  TBndLoadArena& operator=(const TBndLoadArena&) = delete;
  // Objects made from here on come from a fresh arena once this one holds
  // at least ABytes: each arena's blocks go back to the heap when its last
  // object is freed, so a reader that frees a tree piece by piece frees memory.
  void Rotate(size_t ABytes);

 private:
  TBndArena* FArena;
  TBndArena* FOuter;
};

// A standard allocator over BndAlloc, for the lists of bound objects. Any
// instance frees what any other allocated (the header tells).
template <typename T>
struct TBndArenaAllocator {
  using value_type = T;
  using is_always_equal = std::true_type;
  TBndArenaAllocator() = default;
  template <typename U>
  TBndArenaAllocator(const TBndArenaAllocator<U>&) {}
  T* allocate(size_t n) { return static_cast<T*>(BndAlloc(n * sizeof(T))); }
  void deallocate(T* p, size_t) noexcept { BndFree(p); }
  template <typename U>
  bool operator==(const TBndArenaAllocator<U>&) const { return true; }
};

// Owner of one bound part: its error list and the relationship-id callback.
class TBNDBase;
class TBNDReader;

// What a document does with an mc:Choice the reader does not take (its
// namespaces are not read): Begin gives the object that reads the branch in
// place of the sink, nullptr for the sink. It must keep nothing in the tree,
// since the branch taken stands for the same content.
class TBndSkippedChoice {
 public:
  virtual ~TBndSkippedChoice() = default;
  // AOuter: the object the mc:AlternateContent stands in.
  virtual TBNDBase* Begin(TBNDReader& aReader, TBNDBase* aOuter) = 0;
};

class TBNDDocBase {
 public:
  TBNDDocBase() = default;
  virtual ~TBNDDocBase() = default;
  TBNDDocBase(const TBNDDocBase&) = delete;
  TBNDDocBase& operator=(const TBNDDocBase&) = delete;
  // The part's error list; owned by the document object.
  TBndPErrors& Errors() { return FErrors; }
  // Relationship id under which the package stores what the object refers
  // to; empty when no callback is set.
  UString GetRId(const TBNDBase* aObject) const { return OnRId ? OnRId(aObject) : UString(); }
  std::function<UString(const TBNDBase*)> OnRId;
  // Row of the tag being bound; reports of the namespace-aware bindings carry it.
  int FRow = 0;
  // Reads the branches that are not taken (nullptr: they are dropped).
  std::unique_ptr<TBndSkippedChoice> SkippedChoice;
  // Elements (namespace, local name) whose whole subtree the reader passes
  // over, binding nothing and reporting nothing: for a reader that uses
  // none of it, such as Word's table of latent styles (most of a styles part).
  struct TDropped {
    TBndNs Ns;
    std::string_view Name;
  };
  std::vector<TDropped> Dropped;
 private:
  TBndPErrors FErrors;
};

// Base of every generated element class.
class TBNDBase {
 public:
  explicit TBNDBase(TBNDDocBase* aOwner, int aElementCount = 0, int aAttributeCount = 0)
      : FOwner(aOwner), FElementCount(aElementCount), FAttributeCount(aAttributeCount) {}
  virtual ~TBNDBase() = default;
  TBNDBase(const TBNDBase&) = delete;
  TBNDBase& operator=(const TBNDBase&) = delete;
  // From the arena of the load running on this thread, else the heap.
  static void* operator new(size_t aN) { return BndAlloc(aN); }
  static void operator delete(void* aP) noexcept { BndFree(aP); }

  // Sets FAssigneds from scratch and returns how much there is to write.
  virtual int CheckAssigned() { return 1; }
  // The object that represents the reader's current start tag; never nullptr
  // (returns this for content it does not bind).
  virtual TBNDBase* HandleElement(TBNDReader& aReader);
  virtual void AssignAttributes(TBndXMLAttributeList&) {}
  virtual void BeforeTag(TBNDReader&) {}
  // Runs on the parent after each of its child elements has ended.
  virtual void AfterTag() {}
  // Then, when text follows the child's end tag (the reader's Text): text
  // between this element's children, which only kept elements keep.
  virtual void AfterTagText(TBNDReader&) {}

  bool Assigned() const { return !FAssigneds.Empty(); }
  bool Available() const { return FAssigneds.Has(xaRead); }
  int ElementCount() const { return FElementCount; }
  int AttributeCount() const { return FAttributeCount; }
  TBndAssigneds& Assigneds() { return FAssigneds; }
  const TBndAssigneds& Assigneds() const { return FAssigneds; }

  TBNDDocBase* FOwner;              // not owned
  TBNDBase* FParent = nullptr;      // not set by generated code
  int32_t FElementCount;
  int32_t FAttributeCount;
  TBndAssigneds FAssigneds;

 protected:
  // Reports an element or attribute this class does not bind (row 0).
  void ReportUnknown(TBndErrorMsg aMsg, const UString& aName) {
    if (FOwner) FOwner->Errors().Error(aMsg, aName, FOwner->FRow);
  }
};

// The tree-building reader: every start tag goes to the current object.
class TBNDReader : public TBndReadXML {
 public:
  // AErrors and ARoot are not owned and must outlive the reader. APackage
  // selects the rules of the package-part bindings: no BeforeTag, and
  // AssignAttributes also for tags without attributes.
  TBNDReader(TBndPErrors& aErrors, TBNDBase& aRoot, bool aPackage = false);
  ~TBNDReader() override;
  // A part cut off inside a tag or with elements open is reported in the
  // part's error list; what was read before the cut stays bound.
  int LoadFromStream(TStream& aStream) override;
  void BeginTag() override;
  void EndTag() override;
  TBNDBase* Current() const { return FCurrent; }

  // Namespace-aware binding (the WordprocessingML and DrawingML units): the
  // reader keeps the xmlns scope, resolves the namespace of every element and
  // attribute, and the row of each tag goes to the reports.
  void SetNamespaced(bool aOn) { FNamespaced = aOn; }
  bool Namespaced() const { return FNamespaced; }
  // The resolved namespace and the local name (bytes) of the current tag.
  TBndNs ElementNs() const { return FElementNs; }
  // The namespaces this binding reads. mc:AlternateContent gives its first
  // mc:Choice whose Requires names only these, else its mc:Fallback, and
  // drops the other branches.
  void SetUnderstood(std::initializer_list<TBndNs> aNamespaces);
  bool Understands(std::string_view aRequires) const;
  std::string_view LocalName() const { return FTag.View(); }
  const TBndNsScope& Scope() const { return FScope; }
  // Elements with ADepth elements open around them (a document body's
  // blocks: 2) start a fresh arena of the load every few hundred kilobytes
  // (TBndLoadArena::Rotate): a reader that maps and frees them one by one
  // gives their memory back as it goes. 0: one arena for the load.
  void SetArenaDepth(size_t ADepth) { FArenaDepth = ADepth; }
  // Called as each element at the arena depth ends, with the object it ended
  // in (a body's block: the body), so a reader can map the block and free it
  // while the rest of the part is still being read.
  void SetOnBlockEnd(std::function<void(TBNDBase&)> aOnEnd) { FOnBlockEnd = std::move(aOnEnd); }
  // Moves reading on to another object for the current tag (the handler of
  // mc:AlternateContent, a verbatim keeper); the object is not owned.
  void SetCurrent(TBNDBase* aObject) { FCurrent = aObject; }
  // An object that takes a whole subtree and keeps nothing: where an unknown
  // element goes once it is reported, so neither its attributes nor its
  // children land in the object around it.
  TBNDBase* Sink() { return &FSink; }

 private:
  TBNDBase* FCurrent;
  std::vector<TBNDBase*> FStack;  // objects current when the open elements started
  TBndPErrors* FErrors;
  TBNDDocBase* FDoc;              // the root's owner (rows of reports), may be null
  bool FPackage;
  bool FNamespaced = false;
  size_t FArenaDepth = 0;
  std::function<void(TBNDBase&)> FOnBlockEnd;
  TBndLoadArena* FArena = nullptr;  // the arena of the load running
  TBndNs FElementNs = bnsNone;
  TBndNsScope FScope;
  std::vector<uint8_t> FAttrNs;   // namespaces of the current tag's attributes
  TBNDBase FSink{nullptr};
  std::bitset<256> FUnderstood;
  struct TAltLevel {
    size_t depth;  // stack size while the mc:AlternateContent is open
    TBndAltContent* handler;
  };
  std::vector<std::unique_ptr<TBndAltContent>> FAltPool;  // reused from one mc:AlternateContent to the next
  std::vector<TAltLevel> FAltOpen;
};

// Base of the generated repeated-element lists.
class TBNDBaseObjectList {
 public:
  explicit TBNDBaseObjectList(TBNDDocBase* aOwner) : FOwner(aOwner) {}
  static void* operator new(size_t aN) { return BndAlloc(aN); }
  static void operator delete(void* aP) noexcept { BndFree(aP); }
  TBNDDocBase* FOwner;     // given to every item it creates
  bool FAssigned = false;  // the last CheckAssigned found something to write
};

// A list of generated items, owning them. T provides CheckAssigned and
// WriteElement(writer, name, inList).
template <typename T>
class TBndObjectList : public TBNDBaseObjectList {
 public:
  using TBNDBaseObjectList::TBNDBaseObjectList;
  // A new item with the list's owner, appended; owned by the list.
  T* Add() {
    FItems.push_back(std::make_unique<T>(FOwner));
    return FItems.back().get();
  }
  // Raises std::out_of_range for a bad index.
  T* Items(int i) const { return FItems.at(static_cast<size_t>(i)).get(); }
  T* GetItems(int i) const { return Items(i); }
  int Count() const { return static_cast<int>(FItems.size()); }
  void Clear() { FItems.clear(); }
  int CheckAssigned() {
    int n = 0;
    for (auto& it : FItems) n += it->CheckAssigned();
    FAssigned = n > 0;
    return n;
  }
  // Every item whatever its state, each as one element named AName.
  void Write(TBndWriteXML& aWriter, const UString& aName) const {
    for (auto& it : FItems) it->WriteElement(aWriter, aName);
  }

 private:
  std::vector<std::unique_ptr<T>, TBndArenaAllocator<std::unique_ptr<T>>> FItems;
};

// An element a binding does not model, kept so that it can be written back.
class TBNDAnyElement : public TBNDBase {
 public:
  explicit TBNDAnyElement(TBNDDocBase* aOwner) : TBNDBase(aOwner) {}
  void AssignAttributes(TBndXMLAttributeList& aAttributes) override { FAttributes.Assign(aAttributes); }
  const UString& ElementName() const { return FElementName; }
  const UString& Content() const { return FContent; }
  TBndXMLAttributeList& Attributes() { return FAttributes; }
  UString FElementName;
  UString FContent;
  TBndXMLAttributeList FAttributes;
};

class TBNDAnyElements {
 public:
  // A new element of that name and content, appended and owned here.
  TBNDAnyElement* Add(const UString& aElementName, const UString& aContent);
  TBNDAnyElement* Items(int i) const { return FItems.at(static_cast<size_t>(i)).get(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  // Each as <name attributes>content</name>, or an empty element without content.
  void Write(TBndWriteXML& aWriter) const;

 private:
  std::vector<std::unique_ptr<TBNDAnyElement>> FItems;
};

// Enumeration names: keys "prefix" + value name, letter case ignored, each
// mapped to the value's ordinal. Filled once at start-up, read afterwards.
class TBndEnumRegistry {
 public:
  // Registers a key; a key already present (in any letter case) keeps its value.
  void Add(UStringView aKey, int aValue);
  // The value of the key; 0 when it is not registered.
  int StrToEnum(UStringView aKey) const { return StrToEnumDef(aKey, 0); }
  int StrToEnumDef(UStringView aKey, int aDefault) const;
  // True only when the key is registered, its value v indexes ANames and
  // ANames[v] equals AName (letter case counts); then AValue := v.
  bool TryStrToEnum(UStringView aKey, UStringView aName, const std::vector<UString>& aNames, int& aValue) const;
  int Count() const { return static_cast<int>(FMap.size()); }

 private:
  std::unordered_map<UString, int> FMap;  // lower-cased key -> value
};

// The registry shared by the WordprocessingML binding and this run time,
// created on first use with the run time's own names and those of every
// TBndEnumNames.
TBndEnumRegistry& BndEnumRegistry();

// A unit's names for the shared registry (a static object of the unit), added
// when the registry is first used: added at start-up they cost every start of
// the tool a thousand hashed keys, whether it read a document or not.
class TBndEnumNames {
 public:
  explicit TBndEnumNames(void (*aAdd)(TBndEnumRegistry&));

 private:
  friend TBndEnumRegistry& BndEnumRegistry();
  void (*FAdd)(TBndEnumRegistry&);
  TBndEnumNames* FNext = nullptr;
};
inline int StrToEnum(UStringView aKey) { return BndEnumRegistry().StrToEnum(aKey); }
inline int StrToEnumDef(UStringView aKey, int aDefault) { return BndEnumRegistry().StrToEnumDef(aKey, aDefault); }
inline bool TryStrToEnum(UStringView aKey, UStringView aName, const std::vector<UString>& aNames, int& aValue) {
  return BndEnumRegistry().TryStrToEnum(aKey, aName, aNames, aValue);
}

// One item of a document-ordered content list: the kind (the index of its
// element in the owning class's table) and the object, owned.
struct TBndOrderedItem {
  uint16_t kind;
  std::unique_ptr<TBNDBase> obj;
};
// Ordered content: its storage comes from the arena of the load that made it.
using TBndOrderedItems = std::vector<TBndOrderedItem, TBndArenaAllocator<TBndOrderedItem>>;
// The text of the reader's current element for a binding: blanks that hold a
// line break are layout of the file (every writer ends its tags with one), not
// text, and what follows an empty element tag is the parent's.
bool BndHasElementText(TBndReadXML& aReader);
// True when a text is more than such layout.
bool BndIsText(const UString& aText);
// The kind of an item kept as it stands (a TBndVerbatim).
inline constexpr uint16_t kBndVerbatimItem = 0xFFFF;
// True when a text, as written, begins or ends with a blank, which readers
// drop unless the element says xml:space="preserve". The writer drops the
// control characters XML cannot hold and writes the two non-characters as
// blanks.
inline bool BndNeedsPreserve(const UString& aText) {
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c >= 0xFFFE; };
  size_t from = 0, to = aText.size();
  while (from < to && XmlDropsChar(aText[from])) ++from;
  while (to > from && XmlDropsChar(aText[to - 1])) --to;
  return from < to && (blank(aText[from]) || blank(aText[to - 1]));
}

// An element kept as it stands, because no binding models it (yet): its
// qualified name as written, attributes, child elements and its text before,
// between and behind them. Text and children mix (Mixed) when any of those
// texts is more than layout (BndIsText): then every one is written exactly
// where it stood; otherwise the element holds only children (or only text)
// and its layout is the writer's.
class TBndVerbatim : public TBNDBase {
 public:
  explicit TBndVerbatim(TBNDDocBase* aOwner) : TBNDBase(aOwner) {}
  int CheckAssigned() override;
  TBNDBase* HandleElement(TBNDReader& aReader) override;
  void AssignAttributes(TBndXMLAttributeList& aAttributes) override;
  void AfterTagText(TBNDReader& aReader) override;
  // Takes name and text of the reader's current tag.
  void Start(TBNDReader& aReader);
  void WriteElement(TBndWriteXML& aWriter) const;
  // What stands between the tags of the element: text and children.
  void WriteContent(TBndWriteXML& aWriter) const;
  bool Mixed() const;
  UString FName;
  int FRow = 0;   // where the element stands in its part, for reports
  UString FText;  // before the first child (all of it without children)
  UString FTail;  // behind the element, inside a kept parent
  std::vector<std::pair<UString, UString>> FAttributes;
  std::vector<std::unique_ptr<TBndVerbatim>> FChildren;
};

// The schema text of an enumeration value, lower-cased, for BndEnumLookup.
struct TBndEnumText {
  const char* text;
  uint16_t value;
};
// One enumeration type of a generated unit, for code that walks them all.
struct TBndEnumType {
  const char* name;
  const std::vector<UString>& (*names)();  // schema texts by ordinal
  int (*fromStr)(UStringView);              // the ordinal of a text in any case, or -1
};
// The value of AText in any letter case in a table sorted by text; -1 when absent.
int BndEnumLookup(const TBndEnumText* aTable, int aCount, UStringView aText);
int BndEnumLookup(const TBndEnumText* aTable, int aCount, std::string_view aBytes);

// Helpers the generated code calls.
// Reports the reader's current element as unknown (its qualified name) and
// returns the reader's sink, which takes the element's subtree.
TBNDBase* BndUnknownElement(TBNDReader& aReader, TBNDBase* aObject);
// Reports an attribute text that is none of its type's values ("name=text").
void BndUnknownValue(TBNDDocBase* aOwner, const UString& aName, const UString& aText);
// The same for a value read as bytes: only the start the message shows is
// converted, so a huge value is never copied whole.
void BndUnknownValue(TBNDDocBase* aOwner, const UString& aName, std::string_view aBytes);
// Decimal integer; text that is no integer gives 0. A value beyond 32 bits
// (producers write negative values as their unsigned 32-bit form,
// "4294967293") keeps its 32-bit pattern.
int32_t BndStrToInt(UStringView aText);
// Hexadecimal integer of at most eight digits; other text gives 0.
int32_t BndStrHexToInt(UStringView aText);
// The same read from the bytes of a value (TBndXMLAttributeList::ValueBytes).
int32_t BndStrToInt(std::string_view aBytes);
// The integer as BndStrToInt reads it; false (AValue untouched) for text that is no integer.
bool BndTryStrToInt(UStringView aText, int32_t& aValue);
bool BndTryStrToInt(std::string_view aBytes, int32_t& aValue);
int32_t BndStrHexToInt(std::string_view aBytes);
// The hexadecimal integer as BndStrHexToInt reads it; false (AValue untouched) for other text.
bool BndTryStrHexToInt(UStringView aText, int32_t& aValue);
bool BndTryStrHexToInt(std::string_view aBytes, int32_t& aValue);
// "true", "1", "t" and "false", "0", "f" in any letter case; other text gives the default.
bool BndStrToBool(std::string_view aBytes, bool aDefault);
// A string value from the bytes of a value (UTF-8 decoded; reuses the capacity).
void BndAssignBytes(UString& aField, std::string_view aBytes);
// The attribute text of a namespace-aware document element: declarations of
// the namespaces the unit writes under their conventional prefixes, then the
// stored attributes except declarations of those prefixes.
UString BndRootAttributes(const TStringBndList& aStored, std::initializer_list<TBndNs> aWritten);
// The reader's qualified name equals the ASCII literal (no allocation).
bool BndQNameIs(TBndReadXML& aReader, const char* aName);
// The local name of the current tag equals the literal (no allocation).
inline bool BndLocalIs(TBNDReader& aReader, std::string_view aName) { return aReader.LocalName() == aName; }

}  // namespace qmv
