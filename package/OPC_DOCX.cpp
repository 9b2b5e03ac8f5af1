/*
 * Maps the parts of a word-processing package onto the generic container: short names become
 * relationship types, targets and content types, and each part is reached as a child of the root
 * or of the main document. Reading starts with OpenRead, which finds and vets the main document;
 * the Read methods then look below it, or below the root for document properties, and return
 * inflated data. Writing starts with CreateDocument, since styles, notes, headers and the like
 * need it as owner. FCurrItem links the two layers: it remembers the part being worked on so that
 * AddImage can hang pictures under it.
 */
#include "package/OPC_DOCX.h"

#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

namespace {
const UString kWordML = u"application/vnd.openxmlformats-officedocument.wordprocessingml.";
}

UString OPCRelType(const char16_t* aShortName) { return UString(kOPCRelTypeBase) + aShortName; }

// The default content types set here cover images by extension, which is why AddImage registers no
// override of its own.
TOPC_DOCX::TOPC_DOCX() {
  FContentTypes->SetDefaultDOCX();
  FAutoCheckout = false;
  FXmlns = kOPCRelsNS;
}

TOPC_DOCX::~TOPC_DOCX() = default;

void TOPC_DOCX::OpenRead(TStream& aStream, bool aUseAlternateZip) {
  // Cleared before the base call, because these pointers and the result list refer to items the
  // old tree owns. If opening raises, they are null instead of dangling.
  FDocument = FCurrItem = FNumbering = FStyles = nullptr;  // the old tree goes
  FResultList.Clear();
  TOPCContainer::OpenRead(aStream, aUseAlternateZip);
  TOPCItemList docs;
  FRoot->FindByType(OPCRelType(u"officeDocument"), docs, true);
  // Damage is reported only when no document turned up; a damaged archive whose document
  // relationship is still readable passes this check.
  if (docs.Count() == 0 && Zip() && Zip()->Damaged())
    throw EQMVError(u"The ZIP package is damaged or truncated (no document in it)");
  // The second search only selects the message: both outcomes raise.
  if (docs.Count() == 0) {
    // A Strict Open XML package names its document by the strict schema's type.
    FRoot->FindByType(u"http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument", docs, true);
    if (docs.Count() > 0) throw EQMVError(u"Strict Open XML documents are not supported");
    throw EQMVError(u"Can not find document in OPC");
  }
  if (docs.Count() > 1) throw EQMVError(u"More than one document in OPC");
  // The main document must be a part of this package: an external target,
  // one that climbs out of the package ("../") or names a scheme ("file:")
  // is never followed.
  TOPCItem* doc = docs.GetItems(0);
  const UString target = doc->AbsoluteTarget();
  if (doc->FTargetMode == otmExternal || target.empty() || target.starts_with(u"..") ||
      target.find(u':') != UString::npos)
    throw EQMVError(Format(u"Document target \"%s\" lies outside the package", {doc->GetTarget()}));
  // Set last, so a rejected target leaves FDocument null and the reads below the document return
  // nullptr.
  FDocument = doc;
}

void TOPC_DOCX::OpenWrite(TStream& aStream, bool aUseAlternateZip) { TOPCContainer::OpenWrite(aStream, aUseAlternateZip); }

// The base call comes first because it writes the relationship parts from the tree. Dropping
// FDocument afterwards lets CreateDocument run again, as it raises while a document is set.
void TOPC_DOCX::Close() {
  TOPCContainer::Close();
  FDocument = nullptr;
  FNumbering = nullptr;
}

void TOPC_DOCX::ItemClose(TOPCItem* aItem) {
  // Closing any item in write state ends the current one, not just the current item itself; later
  // images then go to the document. A read item leaves FCurrItem alone, which ReadById relies on.
  if (aItem->FState == opcsWrite) FCurrItem = nullptr;
  TOPCContainer::ItemClose(aItem);
}

TOPCItem* TOPC_DOCX::NeedDocument() const {
  // The document's children hang below it: without one there is no owner.
  if (!FDocument) throw EQMVError(u"Can not find document in OPC");
  return FDocument;
}

// For "styles" and "styles+xml" the type becomes kOPCRelTypeBase plus "styles" and the content
// type kWordML plus "styles+xml". A null content type is passed on as an empty string.
TOPCItem* TOPC_DOCX::CreatePart(TOPCItem* aOwner, const char16_t* aType, const UString& aTarget,
                                const char16_t* aContentType) {
  return ItemCreate(aOwner, OPCRelType(aType), aTarget, aContentType ? kWordML + aContentType : UString());
}

TOPCItem* TOPC_DOCX::CreateDocument() {
  if (FDocument) throw EQMVError(u"OPC workbook is open");
  FDocument = CreatePart(FRoot.get(), u"officeDocument", u"word/document.xml", u"document.main+xml");
  return FDocument;
}

TOPCItem* TOPC_DOCX::CreateStyles() { return CreatePart(NeedDocument(), u"styles", u"styles.xml", u"styles+xml"); }

// Becomes the current item, so images added before it is closed are related to the numbering part,
// not the document. Styles and comments leave the current item unchanged.
TOPCItem* TOPC_DOCX::CreateNumbering() {
  return FCurrItem = CreatePart(NeedDocument(), u"numbering", u"numbering.xml", u"numbering+xml");
}

TOPCItem* TOPC_DOCX::CreateHeader(int aIndex) {
  return FCurrItem = CreatePart(NeedDocument(), u"header", Format(u"header%d.xml", {aIndex}), u"header+xml");
}

TOPCItem* TOPC_DOCX::CreateFooter(int aIndex) {
  return FCurrItem = CreatePart(NeedDocument(), u"footer", Format(u"footer%d.xml", {aIndex}), u"footer+xml");
}

TOPCItem* TOPC_DOCX::CreateFootnotes() {
  return FCurrItem = CreatePart(NeedDocument(), u"footnotes", u"footnotes.xml", u"footnotes+xml");
}

TOPCItem* TOPC_DOCX::CreateEndnotes() {
  return FCurrItem = CreatePart(NeedDocument(), u"endnotes", u"endnotes.xml", u"endnotes+xml");
}

TOPCItem* TOPC_DOCX::CreateComments() { return CreatePart(NeedDocument(), u"comments", u"comments.xml", u"comments+xml"); }

// AddNew returns the existing child when the owner already has this exact target. The override
// must be added before Close, which writes the content-type table.
TOPCItem* TOPC_DOCX::AddPart(TOPCItem* aOwner, const UString& aType, const UString& aTarget,
                             const char16_t* aContentType, TStream* aStream) {
  TOPCItem* item = aOwner->AddNew(aType, aTarget);
  if (aContentType) FContentTypes->AddOverride(item->AbsoluteTarget(), aContentType);
  if (aStream) FZIP->Write(item->AbsolutePath(), item->FName, *aStream);
  return item;
}

// Core properties hang from the root, and their relationship type lies outside the officeDocument
// family, so OPCRelType can't build it.
TOPCItem* TOPC_DOCX::AddDocPropsCore(TStream& aStream) {
  return AddPart(FRoot.get(), kOPCRelTypeCoreProps, u"docProps/core.xml",
                 u"application/vnd.openxmlformats-package.core-properties+xml", &aStream);
}

TOPCItem* TOPC_DOCX::AddDocPropsApp(TStream& aStream) {
  return AddPart(FRoot.get(), OPCRelType(u"extended-properties"), u"docProps/app.xml",
                 u"application/vnd.openxmlformats-officedocument.extended-properties+xml", &aStream);
}

TOPCItem* TOPC_DOCX::AddSettings(TStream& aStream) {
  return AddPart(NeedDocument(), OPCRelType(u"settings"), u"settings.xml",
                 u"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml", &aStream);
}

TOPCItem* TOPC_DOCX::AddTheme(TStream& aStream) {
  return AddPart(NeedDocument(), OPCRelType(u"theme"), Format(u"theme/theme%d.xml", {1}),
                 u"application/vnd.openxmlformats-officedocument.theme+xml", &aStream);
}

// Index 3 with "png" gives "media/image3.png"; the extension comes without its dot. Pass no stream
// when the data is already stored and another owner only needs a relationship to it.
TOPCItem* TOPC_DOCX::AddImage(int aIndex, const UString& aExt, TStream* aStream) {
  TOPCItem* owner = FCurrItem ? FCurrItem : NeedDocument();
  return AddPart(owner, OPCRelType(u"image"), Format(u"media/image%d.%s", {aIndex, aExt}), nullptr, aStream);
}

// Not a pure test: each call on a missing part appends its name again.
bool TOPC_DOCX::HasPart(TOPCItem* aItem) {
  // An external target is no part of the package.
  if (aItem->FTargetMode == otmExternal || Zip()->Find(aItem->AbsoluteTarget()) >= 0) return true;
  FMissingParts.push_back(aItem->AbsoluteTarget());
  return false;
}

// The found pointer is reset first, so a failed read leaves null there, not an earlier item. After
// success it still points to the item, though closed, so its children can be searched. More than
// one item of the type raises in ItemOpenRead.
std::unique_ptr<TStream> TOPC_DOCX::ReadSingle(TOPCItem* aOwner, const UString& aType, TOPCItem** aFound) {
  if (aFound) *aFound = nullptr;
  if (!aOwner) return nullptr;
  TOPCItem* item = ItemOpenRead(aOwner, aType);
  if (!item) return nullptr;
  if (!HasPart(item)) {
    ItemClose(item);
    return nullptr;
  }
  if (aFound) *aFound = item;
  // Inflated into memory: the XML reader needs a stream that knows its size.
  std::unique_ptr<TStream> s = ItemReadStream(item);
  ItemClose(item);
  return s;
}

std::unique_ptr<TStream> TOPC_DOCX::ReadDocument() { return ReadSingle(FRoot.get(), OPCRelType(u"officeDocument"), &FDocument); }
std::unique_ptr<TStream> TOPC_DOCX::ReadStyles() { return ReadSingle(FDocument, OPCRelType(u"styles"), &FStyles); }
std::unique_ptr<TStream> TOPC_DOCX::ReadNumbering() { return ReadSingle(FDocument, OPCRelType(u"numbering"), &FNumbering); }
std::unique_ptr<TStream> TOPC_DOCX::ReadSettings() { return ReadSingle(FDocument, OPCRelType(u"settings")); }
std::unique_ptr<TStream> TOPC_DOCX::ReadTheme() { return ReadSingle(FDocument, OPCRelType(u"theme")); }
std::unique_ptr<TStream> TOPC_DOCX::ReadFootnotes() { return ReadSingle(FDocument, OPCRelType(u"footnotes")); }
std::unique_ptr<TStream> TOPC_DOCX::ReadEndnotes() { return ReadSingle(FDocument, OPCRelType(u"endnotes")); }
std::unique_ptr<TStream> TOPC_DOCX::ReadComments() { return ReadSingle(FDocument, OPCRelType(u"comments")); }
std::unique_ptr<TStream> TOPC_DOCX::ReadDocPropsCore() { return ReadSingle(FRoot.get(), kOPCRelTypeCoreProps); }
std::unique_ptr<TStream> TOPC_DOCX::ReadDocPropsApp() { return ReadSingle(FRoot.get(), OPCRelType(u"extended-properties")); }

// On success FCurrItem stays set after the close, giving the caller the header or footer whose
// relationships belong to the data. An id of another type raises.
std::unique_ptr<TStream> TOPC_DOCX::ReadById(const UString& aRId, const UString& aType) {
  FCurrItem = FDocument ? ItemOpenRead(FDocument, aType, aRId) : nullptr;
  if (!FCurrItem) return nullptr;
  if (!HasPart(FCurrItem)) {
    ItemClose(FCurrItem);
    FCurrItem = nullptr;
    return nullptr;
  }
  std::unique_ptr<TStream> s = ItemReadStream(FCurrItem);
  ItemClose(FCurrItem);
  return s;
}

std::unique_ptr<TStream> TOPC_DOCX::ReadHeader(const UString& aRId) { return ReadById(aRId, OPCRelType(u"header")); }
std::unique_ptr<TStream> TOPC_DOCX::ReadFooter(const UString& aRId) { return ReadById(aRId, OPCRelType(u"footer")); }

bool TOPC_DOCX::ReadDocImages() {
  FResultList.Clear();
  return FDocument && FDocument->FindByType(OPCRelType(u"image"), FResultList, true);
}

// Needs ReadNumbering first, as that sets FNumbering; without it the result is false and the list
// empty.
bool TOPC_DOCX::ReadNumberingImages() {
  FResultList.Clear();
  return FNumbering && FNumbering->FindByType(OPCRelType(u"image"), FResultList, true);
}

bool TOPC_DOCX::ReadHeaderFooterImages() {
  FResultList.Clear();
  if (!FDocument) return false;
  const UString image = OPCRelType(u"image");
  for (const char16_t* kind : {u"header", u"footer"}) {
    TOPCItemList parts;
    FDocument->FindByType(OPCRelType(kind), parts, true);
    // Passing false keeps earlier finds: headers with 1 and 2 images and a footer with 1 give 4
    // entries, headers first.
    for (int i = 0; i < parts.Count(); ++i) parts.GetItems(i)->FindByType(image, FResultList, false);
  }
  return FResultList.Count() > 0;
}

bool TOPC_DOCX::FindHeaders() {
  FResultList.Clear();
  return FDocument && FDocument->FindByType(OPCRelType(u"header"), FResultList, true);
}

bool TOPC_DOCX::FindFooters() {
  FResultList.Clear();
  return FDocument && FDocument->FindByType(OPCRelType(u"footer"), FResultList, true);
}

// Yields entries such as "rId7;notes.html". The list is not cleared, so entries already in it make
// the result true even when the document has no hyperlinks.
bool TOPC_DOCX::ReadHyperlinks(TStringList& aList) {
  if (FDocument) {
    TOPCItemList links;
    FDocument->FindByType(OPCRelType(u"hyperlink"), links, true);
    for (int i = 0; i < links.Count(); ++i) aList.Add(links.GetItems(i)->GetId() + u";" + links.GetItems(i)->GetTarget());
  }
  return aList.Count() > 0;
}

}  // namespace qmv
