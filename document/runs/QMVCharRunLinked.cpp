// Linked marker runs: the chains that mark bookmarks, permissions, comments,
// complex fields and revision spans, possibly across paragraphs.
#include "document/runs/QMVCharRun.h"
#include "document/runs/QMVCharRuns.h"
#include "foundation/QMVFields.h"

namespace qmv {

// A non-null markup becomes this link's to free. AddNext and InsertNext pass null, so a chain
// normally has one owner, its first link, and the later links only mark places.
TQMVCharRunLinked::TQMVCharRunLinked(TQMVCharRuns* AParent, const TQMVCHPX* ACHPX, TQMVMarkup* AField,
                                     TQVCharRunLinkedType AType)
    : TQMVCharRun(AParent, ACHPX), FLinkedType(AType), FOwnsField(AField != nullptr) {
  FField.Markup = AField;
}

TQMVCharRunLinked::TQMVCharRunLinked(TQMVCharRuns* AParent, const TQMVCHPX* ACHPX, TQMVComplexField* AField)
    : TQMVCharRun(AParent, ACHPX), FLinkedType(acrltComplexField), FOwnsField(AField != nullptr) {
  FField.Complex = AField;
}

// The paragraph is only referred to: neither the destructor nor FreeField deletes it.
TQMVCharRunLinked::TQMVCharRunLinked(TQMVCharRuns* AParent, const TQMVCHPX* ACHPX, TQMVLogPara* APara)
    : TQMVCharRun(AParent, ACHPX), FLinkedType(acrltRevision) {
  FField.Para = APara;
}

TQMVCharRunLinked::~TQMVCharRunLinked() {
  // Only pointer hygiene: partners that outlive this link must not point here.
  if (FLinkedPrev && FLinkedPrev->FLinkedNext == this) FLinkedPrev->FLinkedNext = nullptr;
  // The back pointer is compared first because BeforeRemove may already have joined the neighbours
  // to each other.
  if (FLinkedNext && FLinkedNext->FLinkedPrev == this) FLinkedNext->FLinkedPrev = nullptr;
  if (!FOwnsField) return;
  // A bookmark that has an owner is freed by that owner, so deleting it here would free it twice.
  if (auto* bm = dynamic_cast<TQMVBookmark*>(FField.Markup); bm && bm->Owner()) return;  // the table's
  delete FField.Markup;
  delete FField.Complex;
}

// Derived from the two pointers on each call, so it stays right as partners come and go: in a
// chain A-B-C, B is middle, and once A is removed B is first.
TQMVCharRunLinkedPos TQMVCharRunLinked::Position() const {
  if (FLinkedPrev && FLinkedNext) return acrlpMiddle;
  if (FLinkedNext) return acrlpFirst;
  if (FLinkedPrev) return acrlpLast;
  return acrlpSingle;
}

TQMVCharRunLinked* TQMVCharRunLinked::GetFirst() {
  TQMVCharRunLinked* r = this;
  while (r->FLinkedPrev) r = r->FLinkedPrev;
  return r;
}

TQMVCharRunLinked* TQMVCharRunLinked::GetLast() {
  TQMVCharRunLinked* r = this;
  while (r->FLinkedNext) r = r->FLinkedNext;
  return r;
}

// Counts the whole chain whichever link is asked; an unlinked marker gives 1.
int32_t TQMVCharRunLinked::LinkSpan() {
  int32_t n = 1;
  for (TQMVCharRunLinked* r = GetFirst(); r->FLinkedNext; r = r->FLinkedNext) ++n;
  return n;
}

// Joins at the tail even when called on a first or middle link, so the existing order is kept.
// ANew should not be in a chain yet, as its old partner would still point to it.
void TQMVCharRunLinked::LinkAfterLast(TQMVCharRunLinked& ANew) {
  TQMVCharRunLinked* last = GetLast();
  last->FLinkedNext = &ANew;
  ANew.FLinkedPrev = last;
}

// Ties exactly two links, with the markup and its ownership on this one; AEnd gets only the back
// pointer.
void TQMVCharRunLinked::LinkBookmark(TQMVMarkup* ABookmark, TQMVCharRunLinked& AEnd) {
  FField.Markup = ABookmark;
  FOwnsField = ABookmark != nullptr;
  FLinkedNext = &AEnd;
  AEnd.FLinkedPrev = this;
}

TQMVCharRunLinked* TQMVCharRunLinked::AddNext(const TQMVCHPX* ACHPX, TQMVCharRuns& ARuns) {
  TQMVCharRunLinked* n = ARuns.AddLinked(ACHPX, static_cast<TQMVMarkup*>(nullptr), FLinkedType);
  LinkAfterLast(*n);
  // This has to follow the placing and linking, since the new link takes properties from what
  // precedes it.
  n->InheritPrevCHPXIfNil();
  return n;
}

TQMVCharRunLinked* TQMVCharRunLinked::AddNext(const TQMVCHPX* ACHPX, TQMVCharRuns& ARuns, TQMVLogPara* APara) {
  TQMVCharRunLinked* n = AddNext(ACHPX, ARuns);
  n->FField.Para = APara;
  return n;
}

// AIndex sets the place in the run list only; in the chain the new link goes last. Unlike AddNext,
// it inherits no properties.
TQMVCharRunLinked* TQMVCharRunLinked::InsertNext(TQMVCharRuns& ARuns, int32_t AIndex) {
  TQMVCharRunLinked* n = ARuns.InsertLinked(static_cast<TQMVMarkup*>(nullptr), AIndex, FLinkedType);
  LinkAfterLast(*n);
  return n;
}

TQMVCharRunLinked* TQMVCharRunLinked::InsertNext(TQMVCharRuns& ARuns, int32_t AIndex, TQMVLogPara* APara) {
  TQMVCharRunLinked* n = InsertNext(ARuns, AIndex);
  n->FField.Para = APara;
  return n;
}

TQMVCHPX* TQMVCharRunLinked::TextCHPX() {
  if (!FParent || Index() < 0) return nullptr;
  TQMVCharRunLinked* first = GetFirst();
  TQMVCharRunLinked* last = GetLast();
  // Both ends must be in this run's list for the span to be walked here.
  const int i1 = first->FParent == FParent && first->Index() >= 0 ? first->Index() : Index();
  // If the last link is in another paragraph, the walk goes to the end of this list: with 6 runs
  // and the first link at 2, runs 2 to 5 are looked at.
  const int i2 = last->FParent == FParent && last->Index() >= 0 ? last->Index() : FParent->Count() - 1;
  for (int i = i1; i <= i2 && i < FParent->Count(); ++i) {
    TQMVCharRun* r = FParent->Items(i);
    if (r->Type_() == acrtText) return r->CHPX();
  }
  return nullptr;
}

// These casts are unchecked; the caller must know from the linked type which kind of markup is
// held.
TQMVBookmark* TQMVCharRunLinked::AsBookmark() const { return static_cast<TQMVBookmark*>(FField.Markup); }
TQMVPermission* TQMVCharRunLinked::AsPermission() const { return static_cast<TQMVPermission*>(FField.Markup); }
TQMVComment* TQMVCharRunLinked::AsComment() const { return static_cast<TQMVComment*>(FField.Markup); }

void TQMVCharRunLinked::FreeField() {
  if (FOwnsField) {
    if (auto* bm = dynamic_cast<TQMVBookmark*>(FField.Markup); bm && bm->Owner()) {
      bm->Owner()->Remove(bm);  // the table frees it
    } else {
      // A permission is taken off its owner's list and then deleted here, whereas an owned
      // bookmark is freed by its table.
      if (auto* perm = dynamic_cast<TQMVPermission*>(FField.Markup); perm && perm->Owner())
        perm->Owner()->Remove(perm);
      delete FField.Markup;
      delete FField.Complex;
    }
  }
  // Cleared even when not owned, so the destructor that follows finds nothing left to delete.
  FField.Markup = nullptr;
  FField.Complex = nullptr;
  FOwnsField = false;
}

// Runs while the link is still listed. Of a chain A-B-C, removing A leaves B first with the
// markup, removing B joins A to C, and removing the sole remaining link frees the markup.
void TQMVCharRunLinked::BeforeRemove() {
  TQMVCharRun::BeforeRemove();
  if (FLinkedPrev && FLinkedNext) {  // middle: join the partners
    FLinkedPrev->FLinkedNext = FLinkedNext;
    FLinkedNext->FLinkedPrev = FLinkedPrev;
  } else if (FLinkedNext) {  // first: the next link carries the markup from now on
    FLinkedNext->FLinkedPrev = nullptr;
    if (!FField.Markup && !FField.Complex) {
      // nothing to hand over (a revision chain keeps each link's paragraph)
    } else {
      FLinkedNext->FField.Markup = FField.Markup;
      FLinkedNext->FField.Complex = FField.Complex;
      FLinkedNext->FOwnsField = FOwnsField;
      // The handed-over pointers are dropped here, or this link's destructor would free markup
      // that the next link now owns.
      FField.Markup = nullptr;
      FField.Complex = nullptr;
      FOwnsField = false;
    }
  } else if (FLinkedPrev) {  // last
    FLinkedPrev->FLinkedNext = nullptr;
  } else {
    FreeField();
  }
  FLinkedPrev = nullptr;
  FLinkedNext = nullptr;
}

}  // namespace qmv
