/*
 * Builds the element tree of a tagged PDF while pages are painted. Elements are known by their
 * index in FElements, with the Document element at 0, and their dictionaries keep gaining kids and
 * entries after they are registered in the xref. MarkContent and AddAnnotation tie painted content
 * to elements and note the reverse link in FPageParents and FAnnots. Finish turns those notes into
 * the parent tree and hooks everything into the catalog, so it has to come after all other calls.
 */
#include "pdf/objects/PdfStructure.h"

#include <algorithm>

#include "pdf/canvas/PdfPage.h"
#include "pdf/objects/PdfDocument.h"
#include "pdf/objects/PdfObjects.h"
#include "pdf/objects/PdfXref.h"

namespace qmv {

namespace {

// A marked-content reference to content on another page than its element's.
// A paragraph running over thousands of pages has one per row: kept as its
// page and number, the dictionary made only while it is written.
class TPdfMarkedContentRef : public TPdfObject {
 public:
  TPdfMarkedContentRef(TPdfObjectMgr* AObjectMgr, TPdfDictionary* APage, int AMCID)
      : FObjectMgr(AObjectMgr), FPage(APage), FMCID(AMCID) {}
  // The written text starts with the dictionary's own delimiter, so it needs no blank to part it
  // from the token before.
  bool SpaceNotNeeded() const override { return true; }
  // The dictionary lives on the stack for this one write, so a waiting reference holds just the
  // page, the number and the object manager.
  void InternalWriteTo(TPdfWrite& W) override {
    TPdfDictionary mcr(FObjectMgr);
    mcr.AddItem("Type", "MCR");
    mcr.AddItem("Pg", FPage);
    mcr.AddItem("MCID", FMCID);
    mcr.InternalWriteTo(W);
  }

 private:
  TPdfObjectMgr* FObjectMgr;
  TPdfDictionary* FPage;
  int FMCID;
};

}  // namespace

TPdfStructTree::TPdfStructTree(TPdfDocument* ADoc) : FDoc(ADoc) {}

// Gives null for a page number out of range, which MarkContent and AddAnnotation take as a
// refusal.
TPdfDictionary* TPdfStructTree::PageDict(int APage) const {
  const auto& pages = FDoc->RawPages();
  return APage >= 0 && APage < static_cast<int>(pages.size()) ? pages[size_t(APage)] : nullptr;
}

// Makes the root dictionary and the Document element on the first call and returns 0 each time.
// AddElement and Finish call it themselves, so even a document without elements gets a complete
// tree.
int TPdfStructTree::Root() {
  if (!FElements.empty()) return 0;
  TPdfXref* x = FDoc->Xref();
  FRootDict = new TPdfDictionary(x);
  x->AddObject(FRootDict);
  FRootDict->SetSaveAtTheEnd(true);
  FRootDict->AddItem("Type", "StructTreeRoot");
  auto* d = new TPdfDictionary(x);
  x->AddObject(d);
  d->SetSaveAtTheEnd(true);
  // (/Type /StructElem is optional: thousands of elements go without it.)
  d->AddItem("S", "Document");
  d->AddItem("P", FRootDict);
  auto* kids = new TPdfArray(x);
  d->AddItem("K", kids);
  FElements.push_back({d, kids, "Document"});
  FRootDict->AddItem("K", d);
  return 0;
}

// The new element's number is ElementCount() before it is pushed, so the first one after Document
// gets 1. An unknown parent is replaced by Document rather than refused.
int TPdfStructTree::AddElement(int AParent, std::string_view AType, bool ALate) {
  Root();
  if (AParent < 0 || AParent >= ElementCount()) AParent = 0;
  TPdfXref* x = FDoc->Xref();
  auto* d = new TPdfDictionary(x);
  x->AddObject(d);
  d->SetSaveAtTheEnd(true);
  d->AddItem("S", AType);
  // The parent link is set at once even for a late element; just its place among the parent's kids
  // waits for Finish.
  d->AddItem("P", FElements[size_t(AParent)].Dict);
  auto* kids = new TPdfArray(x);
  d->AddItem("K", kids);
  // The element is not in FElements yet, so ElementCount() is its own number here.
  if (ALate)
    FLate.push_back({AParent, ElementCount()});
  else
    FElements[size_t(AParent)].Kids->AppendNew(d);
  FElements.push_back({d, kids, std::string(AType)});
  return ElementCount() - 1;
}

void TPdfStructTree::SetAlt(int AElement, UStringView AText) {
  if (AElement >= 0 && AElement < ElementCount()) FElements[size_t(AElement)].Dict->AddItemTextString("Alt", AText);
}

void TPdfStructTree::SetActualText(int AElement, UStringView AText) {
  if (AElement >= 0 && AElement < ElementCount())
    FElements[size_t(AElement)].Dict->AddItemTextString("ActualText", AText);
}

void TPdfStructTree::SetLang(int AElement, std::string_view ALang) {
  if (AElement >= 0 && AElement < ElementCount() && !ALang.empty())
    FElements[size_t(AElement)].Dict->AddItemText("Lang", ALang);
}

// The identifier goes both into the element and into FIds, from which Finish builds the IDTree.
// Each call adds another pair, so give an element its identifier once.
void TPdfStructTree::SetID(int AElement, std::string_view AID) {
  if (AElement < 0 || AElement >= ElementCount() || AID.empty()) return;
  FElements[size_t(AElement)].Dict->AddItemText("ID", AID);
  FIds.emplace_back(AID, AElement);
}

// The link goes one way; a mark and its note that refer to each other take two calls with the
// arguments swapped.
void TPdfStructTree::AddRef(int AElement, int ATo) {
  if (AElement < 0 || AElement >= ElementCount() || ATo < 0 || ATo >= ElementCount()) return;
  TElement& e = FElements[size_t(AElement)];
  if (!e.Refs) {
    e.Refs = new TPdfArray(FDoc->Xref());
    e.Dict->AddItem("Ref", e.Refs);
  }
  e.Refs->AppendNew(FElements[size_t(ATo)].Dict);
}

// Looks through the element's few attribute dictionaries for one whose /O equals AOwner and adds a
// new one if none matches. The caller fills in the result, which stays held by the element's
// array.
TPdfDictionary* TPdfStructTree::Attributes(int AElement, std::string_view AOwner) {
  if (AElement < 0 || AElement >= ElementCount()) return nullptr;
  TElement& e = FElements[size_t(AElement)];
  if (!e.Attributes) {
    e.Attributes = new TPdfArray(FDoc->Xref());
    e.Dict->AddItem("A", e.Attributes);
  }
  // One dictionary per owner.
  for (int i = 0; i < e.Attributes->ItemCount(); ++i)
    if (auto* d = dynamic_cast<TPdfDictionary*>(e.Attributes->Items(i)))
      if (auto* o = dynamic_cast<TPdfName*>(d->ValueByName("O")); o && o->Value() == AOwner) return d;
  auto* d = new TPdfDictionary(FDoc->Xref());
  d->AddItem("O", AOwner);
  e.Attributes->AddItem(d);
  return d;
}

// The view points into FElements. Copy it before calling AddElement, since growing the vector can
// move the strings.
std::string_view TPdfStructTree::TypeOf(int AElement) const {
  return AElement >= 0 && AElement < ElementCount() ? std::string_view(FElements[size_t(AElement)].Type) : "";
}

// The MCID is the number of marks the page had before, so the third mark on a page gets 2. A bad
// page or element gives -1 and uses up no number.
int TPdfStructTree::MarkContent(int AElement, int APage) {
  TPdfDictionary* page = PageDict(APage);
  if (!page || AElement < 0 || AElement >= ElementCount()) return -1;
  // Pages passed over get empty lists, so the index in FPageParents remains the page number.
  if (FPageParents.size() <= size_t(APage)) FPageParents.resize(size_t(APage) + 1);
  std::vector<int>& parents = FPageParents[size_t(APage)];
  const int mcid = static_cast<int>(parents.size());
  // Each number handed out must have its entry here, because Finish writes the list by position
  // and a reader looks up the MCID as an index into it.
  parents.push_back(AElement);
  TElement& e = FElements[size_t(AElement)];
  if (e.Page < 0) {
    // Most elements lie on one page: that page is the element's /Pg and its
    // MCIDs are plain numbers; content on other pages is referred to by a
    // marked-content reference naming its page.
    e.Page = APage;
    e.Dict->AddItem("Pg", page);
  }
  if (e.Page == APage) {
    e.Kids->AppendNew(new TPdfNumber(mcid));
    return mcid;
  }
  // A plain number would be looked up on the element's own /Pg, so this kid has to name its page.
  e.Kids->AppendNew(new TPdfMarkedContentRef(FDoc->Xref(), page, mcid));
  return mcid;
}

void TPdfStructTree::AddAnnotation(int AElement, TPdfDictionary* AAnnot, int APage) {
  TPdfDictionary* page = PageDict(APage);
  if (!page || !AAnnot || AElement < 0 || AElement >= ElementCount()) return;
  auto* objr = new TPdfDictionary(FDoc->Xref());
  objr->AddItem("Type", "OBJR");
  objr->AddItem("Pg", page);
  objr->AddItem("Obj", AAnnot);
  FElements[size_t(AElement)].Kids->AppendNew(objr);
  // The /StructParent key can't be set yet: annotation keys follow the page keys, and the page
  // count is settled only at Finish. AAnnot must stay alive and unwritten until then.
  FAnnots.push_back({AAnnot, AElement});
}

// A null catalog returns before FFinished is set, so a later call can still do the work.
void TPdfStructTree::Finish(TPdfDictionary* ACatalog) {
  if (FFinished || !ACatalog) return;
  FFinished = true;
  Root();
  // Late elements join in the order they were made, behind the kids already listed.
  for (const auto& [parent, element] : FLate) FElements[size_t(parent)].Kids->AppendNew(FElements[size_t(element)].Dict);
  TPdfXref* x = FDoc->Xref();
  // Keys: one per page (its /StructParents is its index), then one per
  // annotation; the number tree lists them in ascending order.
  const int pages = static_cast<int>(FDoc->RawPages().size());
  auto* nums = new TPdfArray(x);
  // Every page gets a key, with an empty array if nothing on it was marked. With 3 pages and 2
  // annotations, the pages take 0 to 2, the annotations 3 and 4, and ParentTreeNextKey becomes 5.
  for (int p = 0; p < pages; ++p) {
    nums->AppendNew(new TPdfNumber(p));
    auto* parents = new TPdfArray(x);
    if (size_t(p) < FPageParents.size())
      for (int e : FPageParents[size_t(p)]) parents->AppendNew(FElements[size_t(e)].Dict);
    nums->AppendNew(parents);
  }
  int key = pages;
  for (const TAnnot& a : FAnnots) {
    a.Annot->AddItem("StructParent", key);
    nums->AppendNew(new TPdfNumber(key++));
    nums->AppendNew(FElements[size_t(a.Element)].Dict);
  }
  auto* tree = new TPdfDictionary(x);
  x->AddObject(tree);
  tree->SetSaveAtTheEnd(true);
  tree->AddItem("Nums", nums);
  FRootDict->AddItem("ParentTree", tree);
  // The sort is needed because readers search a name tree by order.
  if (!FIds.empty()) {
    // A name tree of one node: the identifiers in byte order.
    std::sort(FIds.begin(), FIds.end());
    auto* names = new TPdfArray(x);
    for (const auto& [id, element] : FIds) {
      names->AppendNew(new TPdfText(id));
      names->AppendNew(FElements[size_t(element)].Dict);
    }
    auto* ids = new TPdfDictionary(x);
    x->AddObject(ids);
    ids->SetSaveAtTheEnd(true);
    ids->AddItem("Names", names);
    FRootDict->AddItem("IDTree", ids);
  }
  FRootDict->AddItem("ParentTreeNextKey", key);
  ACatalog->AddItem("StructTreeRoot", FRootDict);
  auto* mark = new TPdfDictionary(x);
  mark->AddItem("Marked", new TPdfBoolean(true));
  ACatalog->AddItem("MarkInfo", mark);
}

}  // namespace qmv
