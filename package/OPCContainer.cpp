/*
 * Reads and writes the tree of relationships and the content types of an OPC package kept in a zip
 * archive. OpenRead loads the archive and the content types, then the root item reads its
 * relationship part; every relationship becomes a child that reads its own part in turn. For
 * writing, items are created under an owner and their data goes into the archive, and Close adds
 * the content types and the relationship parts. The container owns archive, root and type list,
 * and holds the limits and the set of parts already read, which items reach through FOwner.
 * SaveUnchecked keeps the data of internal items that were not checked out.
 */
#include "package/OPCContainer.h"

#include <string>

#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"
#include "package/BndDocContentType.h"
#include "package/BndDocOPC.h"

namespace qmv {

namespace {

const UString kContentTypesName = u"[Content_Types].xml";

// Drops one trailing "/", then one leading "/".
UString Normalise(UString s) {
  if (!s.empty() && s.back() == u'/') s.pop_back();
  if (!s.empty() && s.front() == u'/') s.erase(0, 1);
  return s;
}

// Removes "x/../" pairs front to back; a "../" at the very start stays.
UString ResolveDotDot(UString s) {
  for (;;) {
    const size_t p = s.find(u"../");
    if (p == UString::npos || p == 0) return s;
    // "xl/worksheets/../drawings/d.xml" splits into "xl/worksheets" and "/drawings/d.xml"; the
    // last folder of the first part goes, which leaves "xl/drawings/d.xml". Each pass shortens the
    // string, so the loop ends.
    UString a = s.substr(0, p - 1);
    const UString b = s.substr(p + 2);
    const size_t slash = a.rfind(u'/');
    // With no folder left the result starts with "/", as "word/../media/a.png" becomes
    // "/media/a.png"; AbsoluteTarget drops that slash.
    a = (slash == UString::npos || slash == 0) ? UString() : a.substr(0, slash);
    s = a + b;
  }
}

}  // namespace

// ---- TOPCItem ----

TOPCItem::TOPCItem(TOPCContainer* aOwner, TOPCItem* aParent)
    : FOwner(aOwner), FParent(aParent), FIndex(aParent ? aParent->Count() : -1) {}

TOPCItem::~TOPCItem() { Clear(); }

// Destroys the whole subtree, so item pointers taken from it become invalid. The id index holds
// positions in FChilds and has to be emptied with it. The item's own name, type and mode stay.
void TOPCItem::Clear() {
  FData.reset();
  FChilds.clear();
  FIdIndex.clear();
}

// The id is stored in the parent's child record, not in the item; the root has none and gives an
// empty string.
UString TOPCItem::GetId() const {
  if (!FParent || FIndex < 0 || FIndex >= FParent->Count()) return UString();
  return FParent->FChilds[static_cast<size_t>(FIndex)].Id;
}

// Puts together what SetTarget took apart. A path of "/" is handled apart, or a part at the
// package root would come out with two slashes.
UString TOPCItem::GetTarget() const {
  if (FPath.empty()) return FName;
  if (FPath == u"/") return u"/" + FName;
  return FPath + u"/" + FName;
}

void TOPCItem::SetTarget(const UString& aTarget) {
  // An external target is kept whole, since its slashes are no package folders. The target mode
  // must therefore be set before this call.
  if (FTargetMode == otmExternal) {
    FPath.clear();
    FName = aTarget;
    return;
  }
  const size_t slash = aTarget.rfind(u'/');
  if (slash == UString::npos) {
    FPath.clear();
    FName = aTarget;
  } else if (slash == 0) {
    FPath = u"/";  // a part at the package root, named from the root
    FName = aTarget.substr(1);
  } else {
    // "/xl/workbook.xml" becomes the path "/xl" and the name "workbook.xml"; the leading slash
    // stays, marking a target named from the package root.
    FPath = aTarget.substr(0, slash);
    FName = aTarget.substr(slash + 1);
  }
}

// Ids are compared without regard to case, as the index is keyed by their lower-case form.
TOPCItem* TOPCItem::Find(UStringView aId) const {
  const auto it = FIdIndex.find(LowerCase(aId));
  return it == FIdIndex.end() ? nullptr : FChilds[static_cast<size_t>(it->second)].Item.get();
}

UString TOPCItem::FindTarget(UStringView aId) const {
  const TOPCItem* item = Find(aId);
  return item ? item->GetTarget() : UString();
}

// Compares targets as written, without resolving them: "../media/a.png" and "/xl/media/a.png" are
// different here even when they lead to the same part.
TOPCItem* TOPCItem::FindByTarget(UStringView aTarget) const {
  for (const Child& c : FChilds)
    if (c.Item->GetTarget() == aTarget) return c.Item.get();
  return nullptr;
}

bool TOPCItem::FindByType(UStringView aTypeName, TOPCItemList& aList, bool aClearList) const {
  if (aClearList) aList.Clear();
  for (const Child& c : FChilds)
    if (c.Item->FType == aTypeName) aList.Add(c.Item.get());
  // Without aClearList, entries already in the list count too, so true does not prove that this
  // call found something.
  return aList.Count() > 0;
}

// For types that may occur once under an item: null when there is none, an exception when there
// are two.
TOPCItem* TOPCItem::FindByType(UStringView aTypeName) const {
  TOPCItem* found = nullptr;
  for (const Child& c : FChilds) {
    if (c.Item->FType != aTypeName) continue;
    if (found) throw EQMVError(Format(u"OPC: only one item of type %s excpected", {UString(aTypeName)}));
    found = c.Item.get();
  }
  return found;
}

TOPCItem* TOPCItem::AddChild(const UString& aId) {
  // The new item takes its index from the parent's count, and so does the id index below; both
  // must happen before the item is appended.
  auto item = std::make_unique<TOPCItem>(FOwner, this);
  TOPCItem* raw = item.get();
  FIdIndex.emplace(LowerCase(aId), Count());  // a repeated id keeps finding the first
  FChilds.push_back(Child{aId, std::move(item)});
  return raw;
}

UString TOPCItem::MakeId() const {
  // Read items need not be numbered rId1..rIdN, so the count alone may name a
  // taken id: step on to the first free one.
  for (int n = Count() + 1;; ++n) {
    // With rId1 and rId3 present the first try is rId3, which is taken, so rId4 is returned.
    UString id = u"rId" + IntToStr(n);
    if (!Find(id)) return id;
  }
}

TOPCItem* TOPCItem::AddNew(const UString& aType, const UString& aTarget) {
  // A target already present is returned as it stands: its type and state are not changed, and
  // aType is ignored.
  if (TOPCItem* existing = FindByTarget(aTarget)) return existing;
  TOPCItem* item = AddChild(MakeId());
  item->FType = aType;
  item->SetTarget(aTarget);
  item->FState = opcsWrite;
  return item;
}

// No search for an equal target here: two calls with the same one give two relationships.
TOPCItem* TOPCItem::AddNewExternal(const UString& aType, const UString& aTarget) {
  TOPCItem* item = AddChild(MakeId());
  item->FType = aType;
  item->FTargetMode = otmExternal;
  item->SetTarget(aTarget);
  item->FState = opcsWrite;
  return item;
}

TOPCItem* TOPCItem::Add(const opc::TCT_Relationship& aRel) {
  // The count runs over the whole package, not over one item, so many small relationship parts
  // meet the same limit as a single large one.
  if (FOwner && ++FOwner->FReadItems > kOPCMaxItems) throw EQMVError(ekLimit, u"Too many relationships in OPC");
  TOPCItem* item = AddChild(aRel.FId);
  if (aRel.FTargetMode != static_cast<opc::TST_TargetMode>(255))
    item->FTargetMode = aRel.FTargetMode == opc::sttmInternal ? otmInternal : otmExternal;
  item->FType = aRel.FType;
  item->SetTarget(aRel.FTarget);
  item->FText = aRel.FContent;
  // Comes last because the name of the child's relationship part is made from the target just set.
  item->ReadChilds();
  return item;
}

void TOPCItem::CheckoutAll() {
  // Marks the whole subtree, which CollectUnchecked then leaves out.
  FCheckedOut = true;
  for (Child& c : FChilds) c.Item->CheckoutAll();
}

UString TOPCItem::AbsoluteTarget() const {
  UString s;
  if (IsAbsolute()) {
    s = FPath == u"/" ? FName : FPath.substr(1) + u"/" + FName;
  } else {
    s = Normalise(FName);
    // Climbs to the root, putting each ancestor's folder in front. Sheet "worksheets/sheet1.xml"
    // under workbook "xl/workbook.xml" gives "worksheets/sheet1.xml" first and
    // "xl/worksheets/sheet1.xml" after the workbook.
    for (const TOPCItem* it = this; it && !it->IsRoot() && !it->FName.empty(); it = it->FParent) {
      if (it != this && it->IsAbsolute()) {
        // Named from the package root: the items above add nothing.
        if (it->FPath != u"/") s = it->FPath.substr(1) + u"/" + s;
        break;
      }
      if (!it->FPath.empty()) s = Normalise(it->FPath) + u"/" + s;
    }
  }
  // Resolved only when all folders are joined, because a "../" in the item's own path cancels a
  // folder that comes from its parent.
  s = ResolveDotDot(std::move(s));
  if (!s.empty() && s.front() == u'/') s.erase(0, 1);
  return s;
}

// The folder of the part without a slash at either end; empty for the root and for a part at the
// package root.
UString TOPCItem::AbsolutePath() const {
  if (IsRoot()) return UString();
  const UString t = AbsoluteTarget();
  const size_t slash = t.rfind(u'/');
  return slash == UString::npos ? UString() : t.substr(0, slash);
}

UString TOPCItem::MakeFilename_rels() const {
  // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". The root has neither path nor name and
  // gives "_rels/.rels", the package's own relationship part.
  UString s = AbsolutePath() + u"/_rels/" + FName + u".rels";
  if (s.size() > 1 && s.front() == u'/') s.erase(0, 1);
  return s;
}

void TOPCItem::ReadChilds() {
  TXLSZipArchiveIntf* zip = FOwner ? FOwner->FZIP.get() : nullptr;
  if (!zip) return;
  const UString rels = MakeFilename_rels();
  // A part without relationships has no such entry, so the item simply stays a leaf.
  if (zip->Find(rels) < 0) return;
  // A relationship part already read (further up: a cycle; elsewhere: a
  // second path to the same part) is not expanded again: the item stands,
  // without children, and the work stays linear in the package's size.
  if (!FOwner->FReadRels.insert(LowerCase(rels)).second) return;
  if (FOwner->FReadDepth >= kOPCMaxDepth) throw EQMVError(ekLimit, u"OPC relationships nested too deeply");
  ++FOwner->FReadDepth;
  // Lowers the depth on every way out, exceptions included, so that siblings are not counted as
  // nested.
  struct Pop {
    int& depth;
    ~Pop() { --depth; }
  } pop{FOwner->FReadDepth};
  // Read in place from the inflating stream, its size checked first, so a
  // huge relationship part is refused before anything is built from it.
  std::unique_ptr<TStream> stream = zip->OpenStream(rels);
  const int64_t size = stream->Size();
  // Added before the check, so the part at hand counts towards the package's total as well as
  // against its own limit.
  FOwner->FReadRelsBytes += size;
  if (size > kOPCMaxRelsPartBytes || FOwner->FReadRelsBytes > kOPCMaxRelsBytes)
    throw EQMVError(ekLimit, Format(u"Relationship part \"%s\" is too large", {rels}));
  opc::TBNDDocOPC doc;
  doc.LoadFromStream(*stream);
  if (doc.GetRelationship()->Available()) Add(*doc.GetRelationship());
  auto* list = doc.GetRelationships()->FRelationshipBndList.get();
  // Add reads the child's own relationship part before the next entry is taken, so this stream and
  // document stay alive during the whole descent; the depth limit bounds how many are open at
  // once.
  for (int i = 0; list && i < list->Count(); ++i) Add(*list->Items(i));
}

void TOPCItem::WriteChilds() {
  // An item without children gets no relationship part, and an empty package none at all.
  if (Count() == 0) return;
  opc::TBNDDocOPC doc;
  if (!FOwner->FXmlns.empty()) doc.FRoot->FRootAttributes.AddNameValue(u"xmlns", FOwner->FXmlns);
  auto* list = doc.GetRelationships()->FRelationshipBndList.get();
  for (const Child& c : FChilds) {
    opc::TCT_Relationship* rel = list->Add();
    rel->FId = c.Id;
    rel->FType = c.Item->FType;
    // Written only when external, since internal is the default of the format.
    if (c.Item->FTargetMode != otmInternal) rel->FTargetMode = opc::sttmExternal;
    // The target goes out as it was given, relative or from the root, not in its resolved form.
    rel->FTarget = c.Item->GetTarget();
  }
  TMemoryStream mem;
  doc.SaveToStream(mem);
  FOwner->FZIP->Write(MakeFilename_rels(), mem);
  for (const Child& c : FChilds) c.Item->WriteChilds();
}

// ---- TOPC_ContentTypes ----

void TOPC_ContentTypes::AddDefault(const UString& aExtension, const UString& aContentType) {
  // The first entry for an extension wins and a later one is dropped. The comparison is exact, so
  // "PNG" and "png" are two entries.
  if (FindDefault(aExtension) >= 0) return;
  auto e = std::make_unique<TOPC_ContentTypeDefault>();
  e->FExtension = aExtension;
  e->FContentType = aContentType;
  FItems.push_back(std::move(e));
}

void TOPC_ContentTypes::AddOverride(const UString& aPartName, const UString& aContentType) {
  UString name = aPartName;
  // Part names are stored with a leading slash, while AbsoluteTarget returns them without.
  // FindOverride adds none, so its callers must pass the slash themselves.
  if (!name.empty() && name.front() != u'/') name.insert(0, u"/");
  if (FindOverride(name) >= 0) return;
  auto e = std::make_unique<TOPC_ContentTypeOverride>();
  e->FPartName = name;
  e->FContentType = aContentType;
  FItems.push_back(std::move(e));
}

int TOPC_ContentTypes::FindDefault(UStringView aExtension) const {
  // Defaults and overrides share one list, told apart by their class; the index returned is a
  // position in that common list.
  for (int i = 0; i < Count(); ++i)
    if (auto* d = dynamic_cast<const TOPC_ContentTypeDefault*>(FItems[static_cast<size_t>(i)].get());
        d && d->FExtension == aExtension)
      return i;
  return -1;
}

int TOPC_ContentTypes::FindOverride(UStringView aPartName) const {
  for (int i = 0; i < Count(); ++i)
    if (auto* o = dynamic_cast<const TOPC_ContentTypeOverride*>(FItems[static_cast<size_t>(i)].get());
        o && o->FPartName == aPartName)
      return i;
  return -1;
}

void TOPC_ContentTypes::SetDefaultDOCX() {
  // Extensions that already have an entry keep their type, as AddDefault skips them.
  AddDefault(u"rels", u"application/vnd.openxmlformats-package.relationships+xml");
  AddDefault(u"xml", u"application/xml");
  AddDefault(u"jpeg", u"image/jpeg");
  AddDefault(u"png", u"image/png");
  AddDefault(u"bmp", u"image/bmp");
  AddDefault(u"wmf", u"image/x-wmf");
  AddDefault(u"emf", u"image/x-emf");
  AddDefault(u"gif", u"image/gif");
  AddDefault(u"tiff", u"image/tiff");
}

// ---- TOPCContainer ----

TOPCContainer::TOPCContainer()
    : FRoot(std::make_unique<TOPCItem>(this, nullptr)), FContentTypes(std::make_unique<TOPC_ContentTypes>()) {
  FRoot->FType = u"__ROOT__";
}

TOPCContainer::~TOPCContainer() = default;

void TOPCContainer::Clear() {
  // Empties the root but keeps the object, so a pointer to the root stays valid while those to its
  // descendants do not.
  FRoot->Clear();
  FContentTypes->Clear();
}

void TOPCContainer::OpenRead(TStream& aStream, bool aUseAlternateZip) {
  if (FState != opcsClosed) throw EQMVError(u"OPC is allready open");
  FZIP.reset();
  FZIP = QMVMakeZipInterface(aUseAlternateZip);
  Clear();
  // Set before loading, so after a failed load the container still counts as open and needs Close
  // before the next OpenRead.
  FState = opcsRead;
  FZIP->LoadFromStream(aStream);
  ReadContentTypes();
  // The limits apply to one package. They and the set of parts read must be reset before the tree
  // is read, or parts with the names of an earlier package would be skipped.
  FReadItems = 0;
  FReadRelsBytes = 0;
  FReadDepth = 0;
  FReadRels.clear();
  FRoot->ReadChilds();
}

void TOPCContainer::OpenWrite(TStream& aStream, bool aUseAlternateZip) {
  // Unlike OpenRead this does not clear the tree or the content types; whatever they hold is
  // written by Close.
  FZIP.reset();
  FZIP = QMVMakeZipInterface(aUseAlternateZip);
  FState = opcsWrite;
  FZIP->SaveToStream(aStream);
}

void TOPCContainer::Close() {
  if (FState == opcsWrite) {
    // Content types are written at the end because ItemCreate adds overrides until then; the
    // archive is closed after the last relationship part. After reading, only the state changes
    // and the archive stays loaded.
    WriteContentTypes();
    FRoot->WriteChilds();
    FZIP->Close();
  }
  FState = opcsClosed;
}

void TOPCContainer::ItemClose(TOPCItem* aItem) {
  if (aItem->FState != opcsRead && aItem->FState != opcsWrite) throw EQMVError(u"Close on not open OPC Item.");
  aItem->FState = opcsClosed;
}

TOPCItem* TOPCContainer::ItemCreate(TOPCItem* aOwner, const UString& aType, const UString& aTarget,
                                    const UString& aContentType) {
  TOPCItem* item = aOwner->AddNew(aType, aTarget);
  // AddNew may return an existing item that was closed since, so it is opened for writing again.
  item->FState = opcsWrite;
  // Without a content type no override is made, and the part relies on the default of its
  // extension.
  if (!aContentType.empty()) FContentTypes->AddOverride(item->AbsoluteTarget(), aContentType);
  return item;
}

TOPCItem* TOPCContainer::ItemCreateExternal(TOPCItem* aOwner, const UString& aType, const UString& aTarget) {
  TOPCItem* item = aOwner->AddNewExternal(aType, aTarget);
  item->FState = opcsWrite;
  return item;
}

TOPCItem* TOPCContainer::ItemOpenRead(TOPCItem* aOwner, const UString& aType, const UString& aId) {
  TOPCItem* item = aOwner->Find(aId);
  // An unknown id gives null, but a known id of another type is an error.
  if (!item) return nullptr;
  if (item->FType != aType) throw EQMVError(Format(u"OPC Item is not of excpected type \"%s\"", {aType}));
  item->FState = opcsRead;
  return item;
}

TOPCItem* TOPCContainer::ItemOpenRead(TOPCItem* aOwner, const UString& aType) {
  TOPCItem* item = aOwner->FindByType(aType);
  if (item) item->FState = opcsRead;
  return item;
}

std::unique_ptr<TStream> TOPCContainer::ItemOpenStream(TOPCItem* aItem) {
  std::unique_ptr<TStream> s = FZIP->OpenStream(aItem->AbsoluteTarget());
  // Checked out only after the stream is open, so a part that fails to open still counts as
  // unchecked.
  if (FAutoCheckout) aItem->Checkout();
  return s;
}

std::unique_ptr<TStream> TOPCContainer::ItemReadStream(TOPCItem* aItem) {
  std::unique_ptr<TStream> s = FZIP->ReadStream(aItem->AbsoluteTarget());
  if (FAutoCheckout) aItem->Checkout();
  return s;
}

void TOPCContainer::ItemWrite(TOPCItem* aItem, TStream& aStream) {
  if (aItem->FState != opcsWrite) throw EQMVError(u"OPC Item is not opened for writing.");
  // Path and name are passed separately, the path already resolved against the item's ancestors.
  FZIP->Write(aItem->AbsolutePath(), aItem->FName, aStream);
}

std::unique_ptr<TStream> TOPCContainer::ItemCreateStream(TOPCItem* aItem) {
  if (aItem->FState != opcsWrite) throw EQMVError(u"OPC Item is not opened for writing.");
  return FZIP->CreateStream(aItem->AbsolutePath(), aItem->FName);
}

std::unique_ptr<TStream> TOPCContainer::ItemEntryStream(TOPCItem* aItem) {
  if (aItem->FState != opcsWrite) throw EQMVError(u"OPC Item is not opened for writing.");
  return FZIP->CreateEntryStream(aItem->AbsolutePath(), aItem->FName);
}

void TOPCContainer::ItemCloseStream(TOPCItem*, std::unique_ptr<TStream> aStream) { FZIP->CloseStream(std::move(aStream)); }

std::unique_ptr<TStream> TOPCContainer::ReadContentType() {
  // No archive or no such entry gives null here, where ReadContentTypes raises.
  if (!FZIP || FZIP->Find(kContentTypesName) < 0) return nullptr;
  return FZIP->OpenStream(kContentTypesName);
}

void TOPCContainer::ReadContentTypes() {
  std::unique_ptr<TStream> stream = FZIP->OpenStream(kContentTypesName);  // raises when missing
  // The size is checked before parsing, so nothing is built from an oversized part.
  if (stream->Size() > kOPCMaxContentTypesBytes) throw EQMVError(ekLimit, u"[Content_Types].xml is too large");
  ct::TBNDDocContentType doc;
  doc.LoadFromStream(*stream);
  const ct::TCT_Types* types = doc.GetTypes();
  // Binary data or another document in its place reads as no entry and a
  // list of complaints: a damaged package, not one without content types.
  const bool none = !(types->FDefaultBndList && types->FDefaultBndList->Count()) &&
                    !(types->FOverrideBndList && types->FOverrideBndList->Count());
  // An empty list that parsed without complaint is accepted.
  if (none && doc.Errors().Count() > 0)
    throw EQMVError(u"[Content_Types].xml holds no content types");
  for (int i = 0; types->FDefaultBndList && i < types->FDefaultBndList->Count(); ++i) {
    const ct::TCT_Default* d = types->FDefaultBndList->Items(i);
    // Goes through the same check as added types, so the first of repeated entries counts.
    FContentTypes->AddDefault(d->FExtension, d->FContentType);
  }
  for (int i = 0; types->FOverrideBndList && i < types->FOverrideBndList->Count(); ++i) {
    const ct::TCT_Override* o = types->FOverrideBndList->Items(i);
    FContentTypes->AddOverride(o->FPartName, o->FContentType);
  }
}

void TOPCContainer::WriteContentTypes() {
  ct::TBNDDocContentType doc;
  doc.FRoot->FRootAttributes.AddNameValue(u"xmlns", kOPCContentTypesNS);
  ct::TCT_Types* types = doc.GetTypes();
  for (int i = 0; i < FContentTypes->Count(); ++i) {
    TOPC_ContentType* e = FContentTypes->GetItems(i);
    if (auto* d = dynamic_cast<TOPC_ContentTypeDefault*>(e)) {
      ct::TCT_Default* x = types->FDefaultBndList->Add();
      x->FExtension = d->FExtension;
      x->FContentType = d->FContentType;
    } else if (auto* o = dynamic_cast<TOPC_ContentTypeOverride*>(e)) {
      ct::TCT_Override* x = types->FOverrideBndList->Add();
      x->FPartName = o->FPartName;
      x->FContentType = o->FContentType;
    }
  }
  TMemoryStream mem;
  doc.SaveToStream(mem);
  // An empty path places the entry at the package root.
  FZIP->Write(UString(), kContentTypesName, mem);
}

namespace {
void Collect(TOPCItem* item, TOPCItemList& list) {
  // The root is left out by its empty name. The children are visited in either case, so an
  // unchecked part below a checked-out one is still found.
  if (!item->FCheckedOut && !item->FName.empty()) list.Add(item);
  for (int i = 0; i < item->Count(); ++i) Collect(item->GetItems(i), list);
}
}  // namespace

void TOPCContainer::CollectUnchecked(TOPCItemList& aList) { Collect(FRoot.get(), aList); }

void TOPCContainer::SaveUnchecked(TOPCItemList& aList) {
  CollectUnchecked(aList);
  // The list also receives external items, but their data lies outside the package, so only
  // internal ones are loaded.
  for (int i = 0; i < aList.Count(); ++i)
    if (aList.GetItems(i)->FTargetMode == otmInternal) SaveItemData(aList.GetItems(i));
}

void TOPCContainer::SaveItemData(TOPCItem* aItem) {
  const UString name = aItem->AbsoluteTarget();
  if (!FZIP || FZIP->Find(name) < 0) return;
  try {
    aItem->FData = FZIP->ReadStream(name);
    // Overrides are stored with a leading slash, which the resolved name lacks. A part typed only
    // by its extension finds none and leaves FContent as it was.
    const int i = FContentTypes->FindOverride(u"/" + name);
    if (i >= 0) aItem->FContent = FContentTypes->GetItems(i)->FContentType;
  } catch (const EQMVError&) {
    aItem->FData.reset();  // a part that cannot be kept is left out, unreported
  }
}

namespace {
void Dump(const TOPCItem* item, int level, std::string& out) {
  for (int i = 0; i < item->Count(); ++i) {
    const TOPCItem* c = item->GetItems(i);
    // Each level is indented by two spaces; the target as stored is followed by the resolved one
    // in brackets.
    out += std::string(static_cast<size_t>(2 * level), ' ') + ToUtf8(c->GetTarget()) + " (" +
           ToUtf8(c->AbsoluteTarget()) + ")\r\n";
    Dump(c, level + 1, out);
  }
}
}  // namespace

void TOPCContainer::DebugDump(const UString& aFilename) {
  std::string out;
  Dump(FRoot.get(), 0, out);
  TFileStream f(ToUtf8(aFilename), TFileMode::fmCreate);
  f.WriteBuffer(out.data(), static_cast<int64_t>(out.size()));
}

}  // namespace qmv
