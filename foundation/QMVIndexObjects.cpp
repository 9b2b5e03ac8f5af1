#include "foundation/QMVIndexObjects.h"

#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

namespace {

[[noreturn]] void ThrowNilItem() { throw EQMVError(u"Can not add a nil item to an index list"); }
[[noreturn]] void ThrowOwnership(bool AOwns) {
  throw EQMVError(AOwns ? u"An owning index list takes its items with their ownership"
                        : u"A non-owning index list takes items owned elsewhere");
}

}  // namespace

TQMVIndexObjectList::~TQMVIndexObjectList() {
  // Updating first, so nothing a descendant hooks runs while items are freed.
  FUpdating = true;
  while (!FItems.empty()) FItems.pop_back();  // back to front, as the platform list frees
}

void TQMVIndexObjectList::CheckIndex(int AIndex, int ALimit) const {
  if (AIndex < 0 || AIndex >= ALimit) throw EQMVError(Format(u"List index out of bounds (%d)", {AIndex}));
}

TQMVIndexObject* TQMVIndexObjectList::Items(int AIndex) const {
  CheckIndex(AIndex, Count());
  return FItems[static_cast<size_t>(AIndex)].get();
}

int TQMVIndexObjectList::IndexOf(const TQMVIndexObject* AObject) const {
  // The item's own index is right unless a renumbering is pending, and
  // checking it costs nothing: removing items one by one stays linear.
  if (AObject && FOwnsObjects) {
    const size_t at = static_cast<size_t>(AObject->FIndex);
    if (AObject->FIndex >= 0 && at < FItems.size() && FItems[at].get() == AObject) return AObject->FIndex;
  }
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == AObject) return static_cast<int>(i);
  return -1;
}

void TQMVIndexObjectList::SetUpdating(bool AValue) {
  FUpdating = AValue;
  if (!AValue) Reindex();
}

void TQMVIndexObjectList::Reindex() { Renumber(); }

void TQMVIndexObjectList::Renumber() {
  if (!FOwnsObjects) return;  // the items are numbered by the list that owns them
  for (size_t i = 0; i < FItems.size(); ++i) FItems[i]->FIndex = static_cast<int32_t>(i);
}

void TQMVIndexObjectList::Notify(TQMVIndexObject* AObject, TListNotification AAction) {
  if (FUpdating) return;
  // An item added at the end of an owning list was numbered by the add and
  // moved no other item: renumbering the whole list for it made building a
  // list item by item quadratic. (A list whose Reindex does more overrides
  // Notify as well.)
  if (AAction == lnAdded && FOwnsObjects && !FItems.empty() && FItems.back().get() == AObject &&
      AObject->FIndex == static_cast<int32_t>(FItems.size()) - 1)
    return;
  Reindex();
}

void TQMVIndexObjectList::InsertItem(int AIndex, TItemPtr AItem) {
  TQMVIndexObject* item = AItem.get();
  FItems.insert(FItems.begin() + AIndex, std::move(AItem));
  Notify(item, lnAdded);
}

TQMVIndexObjectList::TItemPtr TQMVIndexObjectList::TakeAt(int AIndex) {
  CheckIndex(AIndex, Count());
  NoteRemoval();
  TItemPtr item = std::move(FItems[static_cast<size_t>(AIndex)]);
  FItems.erase(FItems.begin() + AIndex);
  return item;
}

int TQMVIndexObjectList::DoAdd(std::unique_ptr<TQMVIndexObject> AObject) {
  if (!AObject) ThrowNilItem();
  if (!FOwnsObjects) ThrowOwnership(false);
  const int pos = Count();
  // Numbered at once, so appending under Updating keeps every Index right.
  AObject->FIndex = pos;
  InsertItem(pos, TItemPtr(AObject.release(), TItemDeleter{true}));
  return pos;
}

int TQMVIndexObjectList::DoAdd(TQMVIndexObject* AObject) {
  if (!AObject) ThrowNilItem();
  if (FOwnsObjects) ThrowOwnership(true);
  const int pos = Count();
  InsertItem(pos, TItemPtr(AObject, TItemDeleter{false}));
  return pos;
}

void TQMVIndexObjectList::DoInsert(int AIndex, std::unique_ptr<TQMVIndexObject> AObject) {
  if (!AObject) ThrowNilItem();
  if (!FOwnsObjects) ThrowOwnership(false);
  CheckIndex(AIndex, Count() + 1);
  InsertItem(AIndex, TItemPtr(AObject.release(), TItemDeleter{true}));
}

void TQMVIndexObjectList::DoInsert(int AIndex, TQMVIndexObject* AObject) {
  if (!AObject) ThrowNilItem();
  if (FOwnsObjects) ThrowOwnership(true);
  CheckIndex(AIndex, Count() + 1);
  InsertItem(AIndex, TItemPtr(AObject, TItemDeleter{false}));
}

void TQMVIndexObjectList::DoDelete(int AIndex) {
  TItemPtr item = TakeAt(AIndex);  // freed when this scope ends, after Notify
  Notify(item.get(), lnDeleted);
}

int TQMVIndexObjectList::DoRemove(TQMVIndexObject* AObject) {
  const int pos = IndexOf(AObject);
  if (pos >= 0) DoDelete(pos);
  return pos;
}

std::unique_ptr<TQMVIndexObject> TQMVIndexObjectList::DoExtract(TQMVIndexObject* AObject) {
  const int pos = IndexOf(AObject);
  if (pos < 0) return nullptr;
  TItemPtr item = TakeAt(pos);
  Notify(item.get(), lnExtracted);
  if (!FOwnsObjects) return nullptr;
  return std::unique_ptr<TQMVIndexObject>(item.release());
}

std::vector<TQMVIndexObjectList::TExtracted> TQMVIndexObjectList::DoExtractIf(const std::function<bool(int)>& APred) {
  if (!FOwnsObjects) ThrowOwnership(false);
  std::vector<TExtracted> gone;
  size_t kept = 0;
  for (size_t i = 0; i < FItems.size(); ++i) {
    if (APred(static_cast<int>(i)))
      gone.push_back({static_cast<int>(kept), std::unique_ptr<TQMVIndexObject>(FItems[i].release())});
    else if (kept++ != i)
      FItems[kept - 1] = std::move(FItems[i]);
  }
  if (gone.empty()) return gone;
  NoteRemoval();
  FItems.resize(kept);
  const bool was = FUpdating;
  FUpdating = true;
  for (const TExtracted& e : gone) Notify(e.Item.get(), lnExtracted);
  FUpdating = was;
  if (!was) Reindex();
  return gone;
}

void TQMVIndexObjectList::DoClear() {
  if (!FItems.empty()) NoteRemoval();
  std::vector<TItemPtr> items = std::move(FItems);
  FItems.clear();
  while (!items.empty()) items.pop_back();
  if (!FUpdating) Reindex();
}

void TQMVIndexObjectList::DoMove(int ACurIndex, int ANewIndex) {
  CheckIndex(ACurIndex, Count());
  CheckIndex(ANewIndex, Count());
  if (ACurIndex == ANewIndex) return;
  TItemPtr item = std::move(FItems[static_cast<size_t>(ACurIndex)]);
  FItems.erase(FItems.begin() + ACurIndex);
  FItems.insert(FItems.begin() + ANewIndex, std::move(item));
  // The platform list reports no move; renumber so Index stays the position.
  if (!FUpdating) Reindex();
}

void TQMVIndexObjectList::DoExchange(int AIndex1, int AIndex2) {
  CheckIndex(AIndex1, Count());
  CheckIndex(AIndex2, Count());
  std::swap(FItems[static_cast<size_t>(AIndex1)], FItems[static_cast<size_t>(AIndex2)]);
  if (!FUpdating) Reindex();
}

}  // namespace qmv
