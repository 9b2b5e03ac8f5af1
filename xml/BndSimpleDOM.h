#pragma once
// A small DOM for small XML documents (settings, properties, theme, encryption
// info) and, through subclasses, the HTML document tree. Built while the
// reader parses; written back through the writer. Nodes are found by paths of
// qualified names joined by "/".
//
// Ownership: the DOM owns its root, every node owns its attributes and its
// children; TBndDOMNodeList only points at nodes. Nodes are freed without
// recursion, so a deep tree cannot exhaust the stack when it goes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/QMVDateTime.h"
#include "platform/QMVStream.h"
#include "platform/QMVString.h"
#include "xml/BndReadXML.h"
#include "xml/BndWriteXML.h"

namespace qmv {

class TBndDOMAttribute {
 public:
  UString Name;
  int32_t Id = 0;
  UString Value;

  int32_t AsInteger() const;     // 0 when invalid
  std::string AsBase64() const;  // low byte of each character, Base64-decoded
};

class TBndDOMAttributes {
 public:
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
  std::vector<TBndDOMAttribute> FItems;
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
  const UString& QName() const { return FQName; }
  void SetQName(const UString& s) { FQName = s; }
  const UString& Content() const { return FContent; }
  void SetContent(const UString& s) { FContent = s; }
  void SetContent(UString&& s) { FContent = std::move(s); }
  TBndDOMAttributes& Attributes() { return FAttributes; }
  const TBndDOMAttributes& Attributes() const { return FAttributes; }
  int Count() const { return static_cast<int>(FChilds.size()); }
  TBndDOMNode* Items(int i) const { return FChilds.at(static_cast<size_t>(i)).get(); }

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

  const UString& AsString() const { return FContent; }
  int32_t AsInteger() const;
  double AsFloat() const;
  bool AsBoolean() const;
  TDateTime AsDateTime() const;
  void SetAsString(const UString& v) { FContent = v; }
  void SetAsInteger(int32_t v);
  void SetAsFloat(double v);
  void SetAsBoolean(bool v);
  void SetAsDateTime(TDateTime v);

  // Writes this node and everything below it.
  void SaveTo(TBndWriteXML& aWriter) const;

 private:
  void CollectAll(UStringView aPath, TBndDOMNodeList& aOut) const;

  TBndDOMNode* FParent;
  UString FQName;
  UString FContent;
  TBndDOMAttributes FAttributes;
  std::vector<std::unique_ptr<TBndDOMNode>> FChilds;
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
  virtual int GetAttributeId(const UString&) { return -1; }
  virtual void BeforeAddNode(const UString&) {}

 private:
  std::vector<TBndDOMNode*> FStack;  // open nodes while a load runs
  std::unique_ptr<TBndDOMNode> FRoot;
};

}  // namespace qmv
