#pragma once
// The package view of an Open Packaging Conventions file: a ZIP archive of
// parts, a content-type table ("[Content_Types].xml") and relationship parts
// ("_rels/....rels").
//
// Why it is built so: the relationship parts become a tree of TOPCItem, the
// root standing for the package, every other item for one relationship of its
// parent's part and the part it targets. Readers walk the tree by type or id
// and ask for a part's data; writers add items and hand in each part's data,
// and Close writes the content types and every relationship part.
//
// Packages come from strangers. Part names are only ever keys into the
// archive, never file-system paths (the archive refuses entry names with
// "..", absolute paths or backslashes). Each relationship part is read once
// per package: a part reached again (through a cycle, or by a second path of
// a DAG whose fan-out would otherwise multiply the work) stands as an item
// without children. Reading raises when the tree grows past kOPCMaxItems
// items or kOPCMaxDepth levels, when one relationship part inflates past
// kOPCMaxRelsPartBytes or all of them together past kOPCMaxRelsBytes, and
// when the content types inflate past kOPCMaxContentTypesBytes; every part
// counts against the archive's reading budget. Package XML is read straight
// from the inflating entry stream into the XML reader's one buffer.
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/io/QMVStream.h"
#include "platform/text/QMVString.h"
#include "package/XLSZipArchiveIntf.h"

namespace qmv {

inline constexpr int kOPCMaxItems = 100000;
inline constexpr int kOPCMaxDepth = 64;
inline constexpr int64_t kOPCMaxRelsPartBytes = int64_t(16) << 20;
inline constexpr int64_t kOPCMaxRelsBytes = int64_t(64) << 20;
inline constexpr int64_t kOPCMaxContentTypesBytes = int64_t(4) << 20;

enum TOPCState { opcsClosed, opcsRead, opcsWrite };
enum TOPCTargetMode { otmExternal, otmInternal };

class TOPCContainer;
class TOPCItem;
namespace opc { class TCT_Relationship; }

// A result list of items; does not own them.
class TOPCItemList {
 public:
  void Add(TOPCItem* aItem) { FItems.push_back(aItem); }
  void Clear() { FItems.clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  TOPCItem* GetItems(int i) const { return FItems.at(static_cast<size_t>(i)); }
 private:
  std::vector<TOPCItem*> FItems;
};

class TOPCItem {
 public:
  // Owner and parent are not owned; the root has no parent.
  TOPCItem(TOPCContainer* aOwner, TOPCItem* aParent);
  ~TOPCItem();
  TOPCItem(const TOPCItem&) = delete;
  TOPCItem& operator=(const TOPCItem&) = delete;

  // Frees the data copy and every child.
  void Clear();
  int Count() const { return static_cast<int>(FChilds.size()); }
  // The child at an index, in creation order; raises std::out_of_range.
  TOPCItem* GetItems(int i) const { return FChilds.at(static_cast<size_t>(i)).Item.get(); }
  // The item's relationship id (its string in the parent's list); empty for the root.
  UString GetId() const;
  UString GetTarget() const;
  void SetTarget(const UString& aTarget);
  bool IsRoot() const { return FType == u"__ROOT__"; }
  // Child with that id (letter case ignored; the first of repeated ids), or nullptr.
  TOPCItem* Find(UStringView aId) const;
  UString FindTarget(UStringView aId) const;
  // First child whose GetTarget equals the text exactly, or nullptr.
  TOPCItem* FindByTarget(UStringView aTarget) const;
  // Appends every child of that type; true when the list is non-empty afterwards.
  bool FindByType(UStringView aTypeName, TOPCItemList& aList, bool aClearList) const;
  // The only child of that type or nullptr; raises "OPC: only one item of type %s excpected".
  TOPCItem* FindByType(UStringView aTypeName) const;
  // The child with exactly this target, or a new one in write state (owned here).
  TOPCItem* AddNew(const UString& aType, const UString& aTarget);
  // Always a new external child in write state (owned here).
  TOPCItem* AddNewExternal(const UString& aType, const UString& aTarget);
  // A child from a relationship that was read; reads its own relationships.
  TOPCItem* Add(const opc::TCT_Relationship& aRel);
  void Checkout() { FCheckedOut = true; }
  void CheckoutAll();
  void Close() { FState = opcsClosed; }
  // The part's name inside the archive (no leading "/").
  UString AbsoluteTarget() const;
  // The folder of that name; empty at the package root and for the root item.
  UString AbsolutePath() const;
  // The name of the part's relationship part ("_rels/.rels" for the root).
  UString MakeFilename_rels() const;
  // The first free "rIdN", starting at N = child count + 1.
  UString MakeId() const;
  // Reads the item's relationship part into children (none when it is missing).
  void ReadChilds();
  // Writes the relationship parts of this item and all below it.
  void WriteChilds();

  TOPCContainer* FOwner;
  TOPCItem* FParent;
  int FIndex;
  TOPCState FState = opcsClosed;
  UString FPath;
  UString FName;
  UString FType;
  UString FTarget;  // not used: the target lives in FPath and FName
  TOPCTargetMode FTargetMode = otmInternal;
  UString FText;
  bool FCheckedOut = false;
  std::unique_ptr<TStream> FData;
  UString FContent;
  int FDebugId = 0;

 private:
  struct Child {
    UString Id;
    std::unique_ptr<TOPCItem> Item;
  };
  TOPCItem* AddChild(const UString& aId);
  // Absolute target: the path marks a name taken from the package root.
  bool IsAbsolute() const { return !FPath.empty() && FPath[0] == u'/'; }
  std::vector<Child> FChilds;
  std::unordered_map<UString, int> FIdIndex;  // lower-cased id -> first child with it
};

class TOPC_ContentType {
 public:
  virtual ~TOPC_ContentType() = default;
  UString FContentType;
};
class TOPC_ContentTypeDefault : public TOPC_ContentType {
 public:
  UString FExtension;  // without the dot
};
class TOPC_ContentTypeOverride : public TOPC_ContentType {
 public:
  UString FPartName;  // always with a leading "/"
};

// Default and override entries mixed, in the order added; owns them.
class TOPC_ContentTypes {
 public:
  void AddDefault(const UString& aExtension, const UString& aContentType);
  void AddOverride(const UString& aPartName, const UString& aContentType);
  // Index of the first entry of that kind (letter case counts), -1 when none.
  int FindDefault(UStringView aExtension) const;
  int FindOverride(UStringView aPartName) const;
  void Clear() { FItems.clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  TOPC_ContentType* GetItems(int i) const { return FItems.at(static_cast<size_t>(i)).get(); }
  // The nine DOCX defaults (rels, xml and the image types).
  void SetDefaultDOCX();
 private:
  std::vector<std::unique_ptr<TOPC_ContentType>> FItems;
};

class TOPCContainer {
 public:
  TOPCContainer();
  virtual ~TOPCContainer();
  TOPCContainer(const TOPCContainer&) = delete;
  TOPCContainer& operator=(const TOPCContainer&) = delete;

  void Clear();
  // Opens the package in AStream (not owned; it must outlive the reads).
  // Raises "OPC is allready open", the archive's errors and "Can not find file %s in ZIP".
  // The archive comes from QMVMakeZipInterface (package/XLSZipArchiveIntf.h).
  virtual void OpenRead(TStream& aStream, bool aUseAlternateZip = true);
  // Starts a package written into AStream (not owned; it must outlive Close).
  virtual void OpenWrite(TStream& aStream, bool aUseAlternateZip = true);
  // In write state writes the content types, the relationship parts and the directory.
  virtual void Close();
  // Raises "Close on not open OPC Item." unless the item is read or write.
  virtual void ItemClose(TOPCItem* aItem);

  TOPCItem* ItemCreate(TOPCItem* aOwner, const UString& aType, const UString& aTarget, const UString& aContentType);
  TOPCItem* ItemCreateExternal(TOPCItem* aOwner, const UString& aType, const UString& aTarget);
  // Child of that id or nullptr; raises "OPC Item is not of excpected type \"%s\"".
  TOPCItem* ItemOpenRead(TOPCItem* aOwner, const UString& aType, const UString& aId);
  // The only child of that type or nullptr.
  TOPCItem* ItemOpenRead(TOPCItem* aOwner, const UString& aType);
  // The archive's stream of the part; the caller owns it. Raises when missing.
  std::unique_ptr<TStream> ItemOpenStream(TOPCItem* aItem);
  // The part's data in a new memory stream at 0; the caller owns it.
  std::unique_ptr<TStream> ItemReadStream(TOPCItem* aItem);
  // Stores AStream's whole content as the part; raises "OPC Item is not opened for writing.".
  void ItemWrite(TOPCItem* aItem, TStream& aStream);
  std::unique_ptr<TStream> ItemCreateStream(TOPCItem* aItem);
  void ItemCloseStream(TOPCItem* aItem, std::unique_ptr<TStream> aStream);
  // A stream whose bytes become the item's part as they are written (see
  // TXLSZipArchiveIntf::CreateEntryStream); nullptr when the archive has none.
  std::unique_ptr<TStream> ItemEntryStream(TOPCItem* aItem);
  // The stream of "[Content_Types].xml", or nullptr when the archive has none.
  std::unique_ptr<TStream> ReadContentType();
  void ReadContentTypes();
  void WriteContentTypes();
  void CollectUnchecked(TOPCItemList& aList);
  void SaveUnchecked(TOPCItemList& aList);
  void SaveItemData(TOPCItem* aItem);
  // One line per item below the root, depth first, into a text file.
  void DebugDump(const UString& aFilename);

  TOPCItem* Root() const { return FRoot.get(); }
  TXLSZipArchiveIntf* Zip() const { return FZIP.get(); }
  TOPC_ContentTypes& ContentTypes() { return *FContentTypes; }
  TOPCState State() const { return FState; }

  TOPCState FState = opcsClosed;
  std::unique_ptr<TXLSZipArchiveIntf> FZIP;
  bool FAutoCheckout = false;
  std::unique_ptr<TOPCItem> FRoot;
  UString FXmlns;
  std::unique_ptr<TOPC_ContentTypes> FContentTypes;

 private:
  friend class TOPCItem;
  // Counts items and relationship bytes read, the depth of the read in
  // progress and the relationship parts read so far.
  int FReadItems = 0;
  int64_t FReadRelsBytes = 0;
  int FReadDepth = 0;
  std::unordered_set<UString> FReadRels;
};

// The content-types namespace written on "[Content_Types].xml".
inline constexpr const char16_t* kOPCContentTypesNS = u"http://schemas.openxmlformats.org/package/2006/content-types";

}  // namespace qmv
