// Persistent objects and collections.
#include "toolkit/core/QMVCollections.h"

#include <algorithm>

#include "platform/QMVError.h"

namespace qmv::tk {

void TPersistent::Assign(const TPersistent& Source) { AssignError(&Source); }

void TPersistent::AssignError(const TPersistent* Source) const {
  throw EQMVError(u"Cannot assign a " + (Source ? Source->ClassName() : UString(u"nil")) + u" to a " + ClassName());
}

// A linear search by address. It gives -1 without a collection, and also while the factory or
// Assign is still building the item outside FItems.
int TCollectionItem::Index() const {
  if (!FCollection) return -1;
  auto& v = FCollection->FItems;
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].get() == this) return static_cast<int>(i);
  return -1;
}

void TCollectionItem::SetIndex(int V) {
  if (FCollection) FCollection->Move(Index(), V);
}

TCollection::TCollection(TFactory AFactory) : FFactory(std::move(AFactory)) {}

TCollectionItem& TCollection::Add() {
  // The factory runs before the list grows, so one that throws leaves the items as they were and
  // OnChange silent.
  FItems.push_back(FFactory(this));
  Changed();
  return *FItems.back();
}

void TCollection::Delete(int I) {
  if (I < 0 || I >= Count()) throw EQMVError(u"List index out of bounds (" + IntToStr(I) + u")");
  FItems.erase(FItems.begin() + I);
  Changed();
}

void TCollection::Clear() {
  FItems.clear();
  Changed();
}

void TCollection::Move(int From, int To) {
  if (From < 0 || From >= Count()) return;
  // To is the place after the move, clamped into the list. With A B C D, Move(0, 2) takes out A,
  // leaving B C D, and inserts it at 2: B C A D.
  To = std::clamp(To, 0, Count() - 1);
  if (From == To) return;
  auto item = std::move(FItems[static_cast<size_t>(From)]);
  FItems.erase(FItems.begin() + From);
  FItems.insert(FItems.begin() + To, std::move(item));
  Changed();
}

void TCollection::Assign(const TPersistent& Source) {
  const auto* other = dynamic_cast<const TCollection*>(&Source);
  // AssignError does not return, so other is non-null from here on.
  if (!other) AssignError(&Source);
  // Built apart and swapped in: a failed item assign changes nothing.
  std::vector<std::unique_ptr<TCollectionItem>> items;
  for (const auto& src : other->FItems) {
    items.push_back(FFactory(this));
    items.back()->Assign(*src);
  }
  // The old items are freed here, before OnChange runs; references to them end with it.
  FItems = std::move(items);
  Changed();
}

void TCollection::Changed() {
  if (OnChange) OnChange(*this);
}

}  // namespace qmv::tk
