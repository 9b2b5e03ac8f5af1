#pragma once
// A small DOM for small XML documents (settings, properties, theme, encryption
// info) and, through subclasses, the HTML document tree. Built while the
// reader parses; written back through the writer. Nodes are found by paths of
// qualified names joined by "/".
//
// Ownership: the DOM owns its root, every node owns its attributes and its
// children; TBndDOMNodeList only points at nodes. Nodes are freed without
// recursion, so a deep tree cannot exhaust the stack when it goes.
//
// Why it is built so: a load keeps the reader's buffer, and the names, values
// and texts of the nodes it makes are views into it (references decoded in
// place), with every element and attribute name kept once per DOM; a string
// is made only when a caller asks for one. So a part costs about its own size
// plus the nodes, however long its values are. A node detached from the tree
// or copied owns its bytes, so it may outlive the DOM.

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include "platform/QMVDateTime.h"
#include "platform/io/QMVStream.h"
#include "platform/text/QMVString.h"
#include "xml/BndReadXML.h"
#include "xml/BndWriteXML.h"

namespace qmv {

// Text of a node or an attribute as UTF-8 bytes: a view into the buffer of
// the DOM that loaded it (decoded in place there), or bytes of its own. A
// copy always owns its bytes, so it may outlive that DOM.
class TBndDOMBytes {
 public:
  TBndDOMBytes() = default;
  TBndDOMBytes(const TBndDOMBytes& o) { Assign(o.View()); }
  TBndDOMBytes& operator=(const TBndDOMBytes& o) {
    if (this != &o) Assign(o.View());
    return *this;
  }
  TBndDOMBytes(TBndDOMBytes&& o) noexcept : FData(o.FData), FSize(o.FSize), FOwn(std::move(o.FOwn)) { o.FData = nullptr, o.FSize = 0; }
  TBndDOMBytes& operator=(TBndDOMBytes&& o) noexcept {
    if (this != &o) {
      FOwn = std::move(o.FOwn);
      FData = o.FData, FSize = o.FSize;
      o.FData = nullptr, o.FSize = 0;
    }
    return *this;
  }

  std::string_view View() const { return {FData, FSize}; }
  bool Empty() const { return FSize == 0; }
  // Points at bytes someone else keeps alive.
  void SetView(std::string_view v) {
    FOwn.reset();
    FData = v.data(), FSize = v.size();
  }
  // Copies the bytes (V may lie in this object's own storage).
  void Assign(std::string_view v);
  void Assign(UStringView s) { Assign(std::string_view(ToUtf8(s))); }
  // A view becomes bytes of its own.
  void Own() {
    if (FSize && !FOwn) Assign(View());
  }
  UString ToString() const { return U8(View()); }

 private:
  const char* FData = nullptr;
  size_t FSize = 0;
  std::unique_ptr<char[]> FOwn;
};

// Memory handed out in blocks of 256 KB and freed all at once (Release or
// the destructor); freeing one piece does nothing. Blocks of one size are
// reused by malloc from load to load, unlike an arena whose blocks grow.
class TBndDOMArena : public std::pmr::memory_resource {
 public:
  TBndDOMArena() = default;
  TBndDOMArena(const TBndDOMArena&) = delete;
  TBndDOMArena& operator=(const TBndDOMArena&) = delete;
  ~TBndDOMArena() override { Release(); }
  void Release();

 private:
  void* do_allocate(size_t aBytes, size_t aAlign) override;
  void do_deallocate(void*, size_t, size_t) override {}
  bool do_is_equal(const std::pmr::memory_resource& o) const noexcept override { return this == &o; }

  std::vector<void*> FBlocks;
  char* FNext = nullptr;
  char* FEnd = nullptr;
};

// A string of one's own behind a pointer (empty when there is none): the
// names of loaded nodes are the DOM's, so most nodes carry no string.
class TBndOwnString {
 public:
  TBndOwnString() = default;
  explicit TBndOwnString(const UString& s) { *this = s; }
  TBndOwnString(const TBndOwnString& o) { *this = o.Get(); }
  TBndOwnString& operator=(const TBndOwnString& o) {
    if (this != &o) *this = o.Get();
    return *this;
  }
  TBndOwnString(TBndOwnString&&) noexcept = default;
  TBndOwnString& operator=(TBndOwnString&&) noexcept = default;
  TBndOwnString& operator=(const UString& s) {
    FS = s.empty() ? nullptr : std::make_unique<UString>(s);
    return *this;
  }
  TBndOwnString& operator=(UString&& s) {
    FS = s.empty() ? nullptr : std::make_unique<UString>(std::move(s));
    return *this;
  }
  const UString& Get() const {
    static const UString kEmpty;
    return FS ? *FS : kEmpty;
  }

 private:
  std::unique_ptr<UString> FS;
};

class TBndDOMAttribute {
 public:
  TBndDOMAttribute() = default;
  // A copy owns its name and value (it may outlive the loading DOM).
  TBndDOMAttribute(const TBndDOMAttribute& o) : Id(o.Id), FOwnName(o.Name()), FValue(o.FValue) {}
  TBndDOMAttribute& operator=(const TBndDOMAttribute& o) {
    if (this != &o) {
      UString name = o.Name();
      FOwnName = std::move(name), FName = nullptr;
      FValue = o.FValue;
      Id = o.Id;
    }
    return *this;
  }
  TBndDOMAttribute(TBndDOMAttribute&&) noexcept = default;
  TBndDOMAttribute& operator=(TBndDOMAttribute&&) noexcept = default;

  const UString& Name() const { return FName ? *FName : FOwnName.Get(); }
  void SetName(const UString& aName) { FOwnName = aName, FName = nullptr; }
  // The value, decoded as UTF-16 when asked for (a loaded value stays bytes
  // of the part until then).
  UString Value() const { return FValue.ToString(); }
  // The value as UTF-8 bytes, valid while the attribute is unchanged.
  std::string_view ValueBytes() const { return FValue.View(); }
  void SetValue(UStringView aValue) { FValue.Assign(aValue); }
  int32_t Id = 0;

  int32_t AsInteger() const;     // 0 when invalid
  std::string AsBase64() const;  // low byte of each character, Base64-decoded

 private:
  friend class TBndDOMAttributes;
  friend class TBndDOMNode;
  friend class TBndSimpleDOM;
  const UString* FName = nullptr;  // a name kept by the loading DOM, else FOwnName
  TBndOwnString FOwnName;
  TBndDOMBytes FValue;
  // Names and values of its own, so that it no longer refers to the DOM that loaded it.
  void Own() {
    if (FName) FOwnName = *FName, FName = nullptr;
    FValue.Own();
  }
};

class TBndDOMAttributes {
 public:
  TBndDOMAttributes() = default;
  // Storage from AResource (a loading DOM's arena); copies use the heap.
  explicit TBndDOMAttributes(std::pmr::memory_resource* aResource) : FItems(aResource) {}

  int Count() const { return static_cast<int>(FItems.size()); }
  // Index must be below Count (else std::out_of_range).
  TBndDOMAttribute* Items(int i) const { return const_cast<TBndDOMAttribute*>(&FItems.at(static_cast<size_t>(i))); }

  // Appended attributes are owned by the collection; each Add returns it,
  // valid until the next Add (they are stored in one array).
  TBndDOMAttribute* Add(const UString& aName, const UString& aValue, int32_t aId = 0);
  TBndDOMAttribute* Add(const UString& aName, UString&& aValue, int32_t aId = 0);
  TBndDOMAttribute* Add(const UString& aName, const char16_t* aValue) { return Add(aName, UString(aValue)); }
  TBndDOMAttribute* Add(const UString& aName, int32_t aValue);
  TBndDOMAttribute* Add(const UString& aName, double aValue);
  TBndDOMAttribute* Add(const UString& aName, bool aValue);
  TBndDOMAttribute* Update(const UString& aName, const UString& aValue);
  TBndDOMAttribute* Update(const UString& aName, const char16_t* aValue) { return Update(aName, UString(aValue)); }
  TBndDOMAttribute* Update(const UString& aName, int32_t aValue);
  TBndDOMAttribute* Update(const UString& aName, bool aValue);
  // Rounded to the nearest integer, halves to even.
  TBndDOMAttribute* Update(const UString& aName, double aValue);

  TBndDOMAttribute* Find(UStringView aName) const;  // nil when absent
  // As Find, with the name as UTF-8 bytes.
  TBndDOMAttribute* FindBytes(std::string_view aName) const;
  UString FindDef(UStringView aName, const UString& aDefault) const;
  UString FindValue(UStringView aName) const;
  int32_t FindValueInt(UStringView aName) const;
  int32_t FindValueIntDef(UStringView aName, int32_t aDefault) const;
  double FindValueFloat(UStringView aName) const;
  double FindValueFloatDef(UStringView aName, double aDefault) const;
  bool FindValueBool(UStringView aName) const;
  bool FindValueBoolDef(UStringView aName, bool aDefault) const;
  bool EqualValue(UStringView aName, UStringView aMatchPrefix, UStringView aValue) const;
  // name="value" followed by a blank, for every attribute (values escaped).
  UString AsText() const;
  void Assign(const TBndDOMAttributes& aSource);
  // name=value pairs separated by blanks; quotes around a value are removed.
  void Assign(UStringView aSource);
  std::unique_ptr<TBndDOMAttributes> Clone() const;
  void Clear() { FItems.clear(); }
  // Room for ACount attributes in all (a loader knows the count up front).
  void Reserve(int aCount) { FItems.reserve(static_cast<size_t>(aCount)); }

 private:
  friend class TBndDOMNode;
  friend class TBndSimpleDOM;
  std::pmr::vector<TBndDOMAttribute> FItems;
};

class TBndDOMNode;
using TBndDOMNodeList = std::vector<TBndDOMNode*>;  // not owning

class TBndDOMNode {
 public:
  explicit TBndDOMNode(TBndDOMNode* aParent);
  virtual ~TBndDOMNode();
  TBndDOMNode(const TBndDOMNode&) = delete;
  TBndDOMNode& operator=(const TBndDOMNode&) = delete;

  // Node factory: subclasses return their own class.
  virtual std::unique_ptr<TBndDOMNode> CreateNode(TBndDOMNode* aParent);

  TBndDOMNode* Parent() const { return FParent; }
  const UString& QName() const { return FQName ? *FQName : FOwnQName.Get(); }
  void SetQName(const UString& s) { FOwnQName = s, FQName = nullptr; }
  // The text, decoded as UTF-16 when asked for.
  UString Content() const { return FContent.ToString(); }
  // The text as UTF-8 bytes, valid while the node is unchanged.
  std::string_view ContentBytes() const { return FContent.View(); }
  void SetContent(UStringView s) { FContent.Assign(s); }
  void SetContentBytes(std::string_view utf8) { FContent.Assign(utf8); }
  TBndDOMAttributes& Attributes() { return FAttributes; }
  const TBndDOMAttributes& Attributes() const { return FAttributes; }
  int Count() const { return static_cast<int>(FChilds.size()); }
  TBndDOMNode* Items(int i) const { return FChilds.at(static_cast<size_t>(i)); }

  // Children are owned; each returns the new child.
  TBndDOMNode* AddChild(const UString& aQName) { return AddChild(UString(aQName)); }
  TBndDOMNode* AddChild(UString&& aQName);
  TBndDOMNode* AddChild(const UString& aQName, const UString& aContent);
  TBndDOMNode* AddChild(const UString& aQName, const char16_t* aContent) { return AddChild(aQName, UString(aContent)); }
  TBndDOMNode* AddChild(const UString& aQName, double aContent);
  TBndDOMNode* AddChild(const UString& aQName, bool aContent);
  TBndDOMNode* AddOrGetChild(const UString& aQName);
  TBndDOMNode* CheckChild(const UString& aQName) { return AddOrGetChild(aQName); }
  TBndDOMAttribute* AddAttribute(const UString& aQName, const UString& aValue) { return FAttributes.Add(aQName, aValue); }
  TBndDOMAttribute* AddAttribute(const UString& aQName, const char16_t* aValue) { return FAttributes.Add(aQName, aValue); }
  TBndDOMAttribute* AddAttribute(const UString& aQName, int32_t aValue) { return FAttributes.Add(aQName, aValue); }
  TBndDOMAttribute* AddAttribute(const UString& aQName, bool aValue) { return FAttributes.Add(aQName, aValue); }
  TBndDOMAttribute* AddAttribute(const UString& aQName, double aValue) { return FAttributes.Add(aQName, aValue); }
  TBndDOMAttribute* CheckAttribute(const UString& aQName, const UString& aDefaultValue);
  // Takes ownership of ANode and appends it.
  void Insert(std::unique_ptr<TBndDOMNode> aNode);
  void Delete(int aIndex);
  // Removes the child and hands it (and its ownership) to the caller; its
  // parent reference is cleared.
  std::unique_ptr<TBndDOMNode> Detach(int aIndex);
  bool DeleteChildFirst(UStringView aName);
  bool DeleteChildFirst(const std::vector<UString>& aNames);
  int DeleteChildAll(UStringView aName);
  void Clear();

  // Path lookup; raises "XML error: Can not find expected node \"%s\"" when
  // ARequired and a step is missing, else returns nil.
  TBndDOMNode* Find(UStringView aPathName, bool aRequired) const;
  bool Find(UStringView aPathName, TBndDOMNode*& aNode) const;
  // Index of the first name matching any child, -1 (or "Can not find expected
  // node" when ARequired) when none does.
  int Find(const std::vector<UString>& aNames, bool aRequired, TBndDOMNode*& aNode) const;
  TBndDOMNodeList FindAll(UStringView aPathName) const;
  TBndDOMNode* FindChildWithAttrValue(UStringView aAttribute, UStringView aValue) const;
  UString GetContent(UStringView aName) const;
  // Deep copy, owned by the caller; its top records this node's parent.
  std::unique_ptr<TBndDOMNode> Clone() const;
  int FindIndex() const;
  TBndDOMNode* NextSibling() const;
  TBndDOMNode* PrevSibling() const;

  UString AsString() const { return Content(); }
  int32_t AsInteger() const;
  double AsFloat() const;
  bool AsBoolean() const;
  TDateTime AsDateTime() const;
  void SetAsString(const UString& v) { SetContent(v); }
  void SetAsInteger(int32_t v);
  void SetAsFloat(double v);
  void SetAsBoolean(bool v);
  void SetAsDateTime(TDateTime v);

  // Writes this node and everything below it.
  void SaveTo(TBndWriteXML& aWriter) const;

 private:
  friend class TBndSimpleDOM;
  // A node of a DOM's arena (see TBndSimpleDOM): its storage is the arena's.
  TBndDOMNode(TBndDOMNode* aParent, std::pmr::memory_resource* aArena);
  // Frees ANode and everything below it, without recursion.
  static void Destroy(TBndDOMNode* aNode);
  void CollectAll(UStringView aPath, TBndDOMNodeList& aOut) const;
  // This node and everything below it stop referring to the loading DOM.
  void OwnAll();
  bool NameIs(UStringView aName) const { return QName() == aName; }

  TBndDOMNode* FParent;
  const UString* FQName = nullptr;  // a name kept by the loading DOM, else FOwnQName
  TBndOwnString FOwnQName;
  TBndDOMBytes FContent;
  TBndDOMAttributes FAttributes;
  // Owned: a node of an arena is ended in place, any other deleted.
  std::pmr::vector<TBndDOMNode*> FChilds;
  bool FInArena = false;
};

class TBndSimpleDOM : public TBndReadXML {
 public:
  TBndSimpleDOM();
  ~TBndSimpleDOM() override;

  // Drops every child of the root (its attributes and content stay).
  void Clear() override;
  // Loads XML (element text entity-decoded); returns the bytes read. The
  // reader's exceptions pass through.
  int LoadFromStream(TStream& aStream) override;
  // Loads HTML; element text keeps its entity references for the HTML tree.
  int LoadFromStreamHtml(TStream& aStream) override;
  // LoadFromStream from bytes the DOM keeps as its buffer (moved in).
  int LoadFromBytes(std::string aBytes) override;
  int LoadFromFile(const UString& aFilename);
  void LoadFromString(const UString& aStr);
  // Loads the leading run of CR, LF and printable ASCII bytes of ABuf (at most
  // AMaxSize and 32,768); returns its length.
  int LoadFromBuffer(const char* aBuf, int aMaxSize);
  // Writes the declaration and the root's first child with all below it.
  void SaveToStream(TStream& aStream);
  void SaveToFile(const UString& aFilename);
  UString SaveToString();
  bool Empty() { return Root()->Count() == 0; }
  TBndDOMNode* Root();

  void BeginTag() override;
  void EndTag() override;

 protected:
  virtual std::unique_ptr<TBndDOMNode> CreateRoot();
  // Called with each attribute's name (bytes) and each element's name.
  virtual int GetAttributeId(std::string_view) { return -1; }
  virtual void BeforeAddNode(const UString&) {}
  // The current start tag as a new last child of AParent, its name and
  // attribute values kept as views of the buffer (which the DOM must keep);
  // no text. BeginTag's step for a subclass that places text its own way.
  TBndDOMNode* AddLoadedElement(TBndDOMNode* AParent);

 private:
  // The qualified name of the current tag as bytes.
  std::string_view ElementNameBytes();
  // Frees the buffer of the last load (its nodes are gone).
  void DropLoad();
  // A whole XML load through ALoad (the reader's load from a stream or bytes).
  template <class F>
  int LoadXml(F&& ALoad);

  // Each name met by a load, kept once as a string (an open hash table).
  class TNames {
   public:
    // The string of the name's bytes: one character per byte (as the
    // reader's QName), or UTF-8 decoded (as attribute names).
    const UString* Keep(std::string_view aName, bool aUtf8);

   private:
    struct TName {
      std::string bytes;
      std::unique_ptr<UString> name;
    };
    std::vector<TName> FItems;
    size_t FCount = 0;
  };

  std::vector<TBndDOMNode*> FStack;  // open nodes while a load runs
  // The loaded nodes with their child and attribute arrays, freed at once
  // when the load's nodes go (declared before the root, so it outlives it).
  TBndDOMArena FArena;
  std::unique_ptr<TBndDOMNode> FRoot;
  TNames FElementNames, FAttributeNames;
};

}  // namespace qmv
