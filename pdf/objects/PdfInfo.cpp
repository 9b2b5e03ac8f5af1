/*
 * Wraps PDF dictionaries for document information, catalog and outlines, and builds the
 * destinations, links and bookmarks that lead to pages. Information and catalog accessors work
 * straight on the wrapped dictionary, while destinations and outline entries keep plain fields
 * that GetValue and Save turn into PDF objects. Links and bookmarks may be created in either
 * order: a link to an unknown name waits in fMissingBookmarks until CreateBookMark supplies its
 * target. Destinations are tied to the page the canvas is on, so a page must exist before one is
 * created.
 */
#include "pdf/objects/PdfInfo.h"

#include <cmath>

#include "pdf/canvas/PdfCanvas.h"
#include "pdf/objects/PdfDocument.h"
#include "pdf/canvas/PdfPage.h"
#include "pdf/objects/PdfWrite.h"

namespace qmv {

void TPdfDictionaryWrapper::SetData(TPdfDictionary* ADict) {
  // A wrapped dictionary can still change after a page flush, hence the save-at-the-end mark. A
  // null ADict just detaches the wrapper.
  FData = ADict;
  if (ADict) ADict->SetSaveAtTheEnd(true);
}

// ---- information

UString TPdfInfo::Get(const char* Key) const { return FData ? FData->PdfTextStringValueByName(Key) : UString(); }

// Without a dictionary the value is silently dropped, as in SetDate.
void TPdfInfo::Set(const char* Key, UStringView V) {
  if (FData) FData->AddItemTextString(Key, V);
}

// Returns 0 for a missing dictionary, a missing key and a date that cannot be parsed alike, so
// callers cannot tell these apart.
TDateTime TPdfInfo::GetDate(const char* Key) const {
  if (!FData) return 0;
  TPdfText* t = FData->PdfTextByName(Key);
  if (!t) return 0;
  try {
    return _PdfDateToDateTime(t->Value());
  } catch (const EQMVError&) {
    return 0;
  }
}

void TPdfInfo::SetDate(const char* Key, TDateTime V) {
  if (FData) FData->AddItemText(Key, _DateTimeToPdfDate(V));
}

// ---- catalog

namespace {

// The setters index these tables by enumeration value and the getters cast the index back, so
// entries must stay in the order of their enumerations.
const char* const kPageLayout[] = {"SinglePage", "OneColumn", "TwoColumnLeft", "TwoColumnRight"};
const char* const kPageMode[] = {"UseNone", "UseOutlines", "UseThumbs", "FullScreen"};
const char* const kViewerPref[] = {"HideToolbar", "HideMenubar", "HideWindowUI",
                                   "FitWindow",   "CenterWindow", "PrintScaling"};
const char* const kDestType[] = {"XYZ", "Fit", "FitH", "FitV", "FitR", "FitB", "FitBH", "FitBV"};
const char* const kAnnotSubType[] = {"Text", "Link"};
const char* const kBorder[] = {"S", "D", "B", "I", "U"};

// A missing or unknown name gives 0, the first entry, so an absent PageLayout reads as SinglePage;
// "TwoColumnLeft" gives 2.
template <size_t N>
int NameIndex(TPdfName* N_, const char* const (&Table)[N]) {
  if (!N_) return 0;
  for (size_t i = 0; i < N; ++i)
    if (N_->Value() == Table[i]) return static_cast<int>(i);
  return 0;
}

}  // namespace

TPdfPageLayout TPdfCatalog::PageLayout() const {
  return static_cast<TPdfPageLayout>(NameIndex(FData->PdfNameByName("PageLayout"), kPageLayout));
}

void TPdfCatalog::SetPageLayout(TPdfPageLayout V) { FData->AddItem("PageLayout", kPageLayout[V]); }

TPdfPageMode TPdfCatalog::PageMode() const {
  return static_cast<TPdfPageMode>(NameIndex(FData->PdfNameByName("PageMode"), kPageMode));
}

void TPdfCatalog::SetPageMode(TPdfPageMode V) { FData->AddItem("PageMode", kPageMode[V]); }

TPdfPageMode TPdfCatalog::NonFullScreenPageMode() const {
  TPdfDictionary* vp = FData->PdfDictionaryByName("ViewerPreferences");
  if (!vp) return pmUseNone;
  return static_cast<TPdfPageMode>(NameIndex(vp->PdfNameByName("NonFullScreenPageMode"), kPageMode));
}

void TPdfCatalog::SetNonFullScreenPageMode(TPdfPageMode V) {
  TPdfDictionary* vp = FData->PdfDictionaryByName("ViewerPreferences");
  if (!vp) {
    vp = new TPdfDictionary(FData->ObjectMgr());
    FData->AddItem("ViewerPreferences", vp);
  }
  // For these two modes the key is removed, and a missing key reads back as the first table entry,
  // UseNone.
  if (V == pmUseNone || V == pmFullScreen)
    vp->RemoveItem("NonFullScreenPageMode");
  else
    vp->AddItem("NonFullScreenPageMode", kPageMode[V]);
}

TPdfViewerPreferences TPdfCatalog::ViewerPreference() const {
  TPdfDictionary* vp = FData->PdfDictionaryByName("ViewerPreferences");
  TPdfViewerPreferences r = 0;
  if (!vp) return r;
  // Bit i stands for entry i of kViewerPref, and the presence of the key is enough to set it:
  // HideMenubar and FitWindow give 2 + 8 = 10.
  for (int i = 0; i < 6; ++i)
    if (vp->ValueByName(kViewerPref[i])) r |= 1u << i;
  return r;
}

void TPdfCatalog::SetViewerPreference(TPdfViewerPreferences V) {
  TPdfDictionary* vp = FData->PdfDictionaryByName("ViewerPreferences");
  if (!vp) {
    // Clearing preferences that were never set must not create an empty dictionary.
    if (V == 0) return;
    vp = new TPdfDictionary(FData->ObjectMgr());
    FData->AddItem("ViewerPreferences", vp);
  }
  for (int i = 0; i < 6; ++i) {
    if (V & (1u << i)) {
      // PrintScaling takes a name where the other preferences take a boolean.
      if (i == vpEnforcePrintScaling)
        vp->AddItem(kViewerPref[i], "None");
      else
        vp->AddItem(kViewerPref[i], new TPdfBoolean(true));
    } else {
      // The key must go rather than become false, because ViewerPreference looks only at its
      // presence.
      vp->RemoveItem(kViewerPref[i]);
    }
  }
  if (V & (1u << vpEnforcePrintScaling)) {
    vp->AddItem("Enforce", TPdfArray::CreateNames(FData->ObjectMgr(), {"PrintScaling"}));
    // Enforce belongs to PDF 1.6, so the document version is raised if lower; clearing the
    // preference later does not lower it again.
    FOwner->RaiseFileFormat(pdf16);
  } else {
    vp->RemoveItem("Enforce");
  }
}

TPdfDictionary* TPdfCatalog::Pages() const {
  TPdfDictionary* p = FData->PdfDictionaryByName("Pages");
  if (!p) throw EPdfInvalidOperation("GetPages");
  return p;
}

void TPdfCatalog::SetPages(TPdfDictionary* V) {
  // A null or a dictionary of another type is ignored without an error, leaving the current Pages
  // entry in place.
  if (V && V->TypeOf() == "Pages") FData->AddItem("Pages", V);
}

void TPdfCatalog::SaveOpenAction() {
  if (FOpenAction)
    FData->AddItem("OpenAction", FOpenAction->GetValue());
  else
    FData->RemoveItem("OpenAction");
}

// ---- destinations

TPdfDestination::TPdfDestination(TPdfDocument* APdfDoc) : FDoc(APdfDoc) {
  if (!APdfDoc) throw EPdfInvalidOperation("TPdfDestination");
  if (!APdfDoc->Canvas()->HasPage()) throw EPdfInvalidOperation("GetPage");
  // The page is fixed here; moving the canvas to another page later does not move the destination.
  FPage = APdfDoc->Canvas()->Page();
}

void TPdfDestination::SetZoom(float V) {
  // Zoom is a factor, not a percentage: 1.5 means 150 %, and both limits, 0 and 10, are accepted.
  if (V < 0) throw EPdfInvalidValue("Zoom<0");
  if (V > 10) throw EPdfInvalidValue("Zoom>10");
  FZoom = V;
}

int TPdfDestination::PageWidth() const {
  // A page without its own MediaBox is measured by the document's default size.
  if (FPage && FPage->ValueByName("MediaBox")) return FPage->PageWidth();
  return static_cast<int>(FDoc->DefaultPageWidth());
}

int TPdfDestination::PageHeight() const {
  if (FPage && FPage->ValueByName("MediaBox")) return FPage->PageHeight();
  return static_cast<int>(FDoc->DefaultPageHeight());
}

// Builds a new array on each call, so every link or outline entry that shares a destination gets
// its own. The page and the type name come first, followed by the operands of that type in the
// order PDF prescribes.
TPdfArray* TPdfDestination::GetValue() const {
  auto* a = new TPdfArray(FDoc->Xref());
  a->AddItem(FPage);
  a->AddItem(new TPdfName(kDestType[FType]));
  switch (FType) {
    case dtXYZ:
      a->AddItem(new TPdfNumber(Left()));
      a->AddItem(new TPdfNumber(Top()));
      // Zero tells the viewer to keep its current zoom; a negative value is written the same way.
      a->AddItem(new TPdfReal(FZoom < 0 ? 0 : FZoom));
      break;
    case dtFit:
    case dtFitB:
      break;
    case dtFitH:
    case dtFitBH:
      a->AddItem(new TPdfNumber(Top()));
      break;
    case dtFitV:
    case dtFitBV:
      a->AddItem(new TPdfNumber(Left()));
      break;
    case dtFitR:
      a->AddItem(new TPdfNumber(Left()));
      a->AddItem(new TPdfNumber(Bottom()));
      // In FitR, -1 for the right or top edge is written as null; left and bottom have no such
      // case.
      if (Right() == -1)
        a->AddItem(new TPdfNull());
      else
        a->AddItem(new TPdfNumber(Right()));
      if (Top() == -1)
        a->AddItem(new TPdfNull());
      else
        a->AddItem(new TPdfNumber(Top()));
      break;
  }
  return a;
}

// ---- outlines

TPdfOutlineEntry::TPdfOutlineEntry(TPdfDocument* ADoc) : FDoc(ADoc) {}

// A negative TopPosition makes an entry without a destination, a plain heading; otherwise the
// canvas must be on a page. The dictionary goes into the table at once, so that siblings, parent
// and children can refer to it.
TPdfOutlineEntry::TPdfOutlineEntry(TPdfOutlineEntry* AParent, int TopPosition) {
  if (!AParent) throw EPdfInvalidValue("CreateEntry");
  FParent = AParent;
  FDoc = AParent->FDoc;
  auto* d = new TPdfDictionary(FDoc->Xref());
  FDoc->Xref()->AddObject(d);
  SetData(d);
  if (TopPosition >= 0) {
    if (!FDoc->Canvas()->HasPage()) throw EPdfInvalidOperation("TPdfDocument.Document is null");
    FDest = FDoc->CreateDestination();
    FDest->SetDestinationType(dtXYZ);
    FDest->SetZoom(0);
    FDest->SetLeft(0);
    FDest->SetTop(TopPosition);
  }
}

TPdfOutlineEntry* TPdfOutlineEntry::AddChild(int TopPosition) {
  // FCount counts descendants at every depth, so the whole chain up to the root is raised: adding
  // B under A, itself under the root, leaves A at 1 and the root at 2.
  for (TPdfOutlineEntry* e = this; e; e = e->FParent) ++e->FCount;
  // The document owns the entry; the links between parent, child and siblings are plain pointers.
  auto* child = FDoc->OwnWrapper(std::unique_ptr<TPdfOutlineEntry>(new TPdfOutlineEntry(this, TopPosition)));
  if (!FFirst) FFirst = child;
  if (FLast) {
    FLast->FNext = child;
    child->FPrev = FLast;
  }
  FLast = child;
  return child;
}

// Must start at a first child, since only the siblings after this one are visited. Run it once the
// tree is complete, as counts and links are taken from its state at this moment.
void TPdfOutlineEntry::Save() {
  // Iterative over siblings, so a long flat list does not deepen the stack.
  for (TPdfOutlineEntry* e = this; e; e = e->FNext) {
    TPdfDictionary* d = e->FData;
    d->AddItem("Parent", e->FParent->FData);
    // The sign carries the open state: three descendants give 3 when open and -3 when closed.
    d->AddItem("Count", e->FOpened ? e->FCount : -e->FCount);
    d->AddItemTextString("Title", e->FTitle);
    if (e->FDest) d->AddItem("Dest", e->FDest->GetValue());
    if (e->FFirst) {
      d->AddItem("First", e->FFirst->FData);
      d->AddItem("Last", e->FLast->FData);
    }
    if (e->FPrev) d->AddItem("Prev", e->FPrev->FData);
    if (e->FNext) d->AddItem("Next", e->FNext->FData);
    // Recursion goes one step deeper per outline level only.
    if (e->FFirst) e->FFirst->Save();
  }
}

TPdfOutlineRoot::TPdfOutlineRoot(TPdfDocument* ADoc) : TPdfOutlineEntry(ADoc) {
  FOpened = true;
  // The base constructor used here creates no dictionary, so the root makes its own.
  auto* d = new TPdfDictionary(ADoc->Xref());
  ADoc->Xref()->AddObject(d);
  d->AddItem("Type", "Outlines");
  SetData(d);
}

void TPdfOutlineRoot::Save() {
  // The root has no title, parent or siblings, so it writes its count and child links itself
  // instead of using the entry version.
  FData->AddItem("Count", FCount);
  if (FFirst) {
    FData->AddItem("First", FFirst->Data());
    FData->AddItem("Last", FLast->Data());
    FFirst->Save();
  }
}

// ---- document operations on links, bookmarks and outlines

TPdfDestination* TPdfDocument::CreateDestination() {
  return OwnDestination(std::make_unique<TPdfDestination>(this));
}

TPdfDictionary* TPdfDocument::CreateAnnotation(TPdfAnnotationSubType AType, const TPdfRect& ARect,
                                               TPdfAnnotationBorder BorderStyle, float BorderWidth) {
  auto* a = new TPdfDictionary(FXref.get());
  FXref->AddObject(a);
  // A link may receive its Dest long after its page is finished, when the bookmark is created, so
  // it must not be written by a page flush.
  a->SetSaveAtTheEnd(true);
  a->AddItem("Type", "Annot");
  a->AddItem("Subtype", kAnnotSubType[AType]);
  a->AddItem("F", 4);
  // Solid with width 1 is the PDF default and needs no BS entry. Only the differing part is
  // written: a dashed border of width 1 gets S but no W.
  if (BorderStyle != abSolid || BorderWidth != 1) {
    auto* bs = new TPdfDictionary(FXref.get());
    if (BorderStyle != abSolid) bs->AddItem("S", kBorder[BorderStyle]);
    if (BorderWidth != 1) bs->AddItem("W", new TPdfReal(BorderWidth));
    a->AddItem("BS", bs);
  }
  a->AddItem("Rect", TPdfArray::CreateReals(FXref.get(), {ARect.Left, ARect.Top, ARect.Right, ARect.Bottom}));
  // The annotation belongs to the page the canvas is on now, which must exist; its Annots array is
  // made with the first annotation and shared by later ones.
  TPdfPage* page = FCanvas->Page();
  TPdfArray* annots = page->PdfArrayByName("Annots");
  if (!annots) {
    annots = new TPdfArray(FXref.get());
    page->AddItem("Annots", annots);
  }
  annots->AddItem(a);
  return a;
}

TPdfDictionary* TPdfDocument::CreateLink(const TPdfRect& ARect, std::string_view aBookmarkName,
                                         TPdfAnnotationBorder BorderStyle, float BorderWidth) {
  TPdfDictionary* a = CreateAnnotation(asLink, ARect, BorderStyle, BorderWidth);
  auto it = fBookMarks.find(std::string(aBookmarkName));
  if (it != fBookMarks.end())
    a->AddItem("Dest", it->second->GetValue());
  else
    fMissingBookmarks.emplace(std::string(aBookmarkName), a);
  return a;
}

TPdfDictionary* TPdfDocument::CreateHyperLink(const TPdfRect& ARect, std::string_view URI,
                                              TPdfAnnotationBorder BorderStyle, float BorderWidth) {
  TPdfDictionary* a = CreateAnnotation(asLink, ARect, BorderStyle, BorderWidth);
  auto* action = new TPdfDictionary(FXref.get());
  FXref->AddObject(action);
  action->SetSaveAtTheEnd(true);
  action->AddItem("S", "URI");
  // URIs are 7-bit by definition; TPdfTextUTF8 keeps other bytes readable.
  action->AddItemTextUTF8("URI", URI);
  a->AddItem("A", action);
  return a;
}

void TPdfDocument::CreateBookMark(float TopPosition, std::string_view aBookmarkName) {
  if (!FCanvas->HasPage()) throw EPdfInvalidOperation("TPdfDocument.Document is null");
  std::string name(aBookmarkName);
  // Checked before anything is created, so a refused name leaves the existing bookmark and the
  // waiting links as they were.
  if (name.empty() || fBookMarks.count(name))
    throw EPdfInvalidValue("Duplicated or void bookmark name \"" + name + "\"");
  TPdfDestination* d = CreateDestination();
  d->SetDestinationType(dtXYZ);
  d->SetZoom(0);
  d->SetLeft(0);
  d->SetTop(static_cast<int>(std::nearbyint(TopPosition)));
  fBookMarks[name] = d;
  // Each waiting link receives its own array, then all are dropped from the waiting list; links
  // created from now on find the name in fBookMarks directly.
  auto range = fMissingBookmarks.equal_range(name);
  for (auto it = range.first; it != range.second; ++it) it->second->AddItem("Dest", d->GetValue());
  fMissingBookmarks.erase(range.first, range.second);
}

TPdfOutlineEntry* TPdfDocument::CreateOutline(UStringView Title, int Level, float TopPosition) {
  // With no outline root the result is null, which callers must expect.
  if (!FOutlineRoot) return nullptr;
  // Climbs from the last entry to the nearest one with a lower level, stopping at the root, which
  // has no parent. After levels 1, 2, 3, a new level 2 passes the 3 and the old 2 and goes under
  // the 1. A level 3 straight after a 1 becomes its direct child.
  TPdfOutlineEntry* parent = fLastOutline;
  while (parent && Level <= parent->Level() && parent->Parent()) parent = parent->Parent();
  if (!parent) parent = FOutlineRoot;
  // Rounding comes before the sign test in the entry: -1 gives no destination, while -0.4 rounds
  // to 0 and does give one.
  TPdfOutlineEntry* e = parent->AddChild(static_cast<int>(std::nearbyint(TopPosition)));
  e->SetTitle(Title);
  e->SetLevel(Level);
  // The next call starts its climb here, so the level must already be set.
  fLastOutline = e;
  return e;
}

}  // namespace qmv
