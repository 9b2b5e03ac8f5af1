/*
 * Each side has two slots: the pointer callers read, and an owner filled only when the group must
 * free the border. SetSide and Drop keep the two in step, and adding, copying and clearing all go
 * through them. The stack and the list hold groups by unique_ptr, so a group's address stays valid
 * while the vector grows. The list also remembers the side added last, a pointer into one of its
 * groups.
 */
#include "foundation/props/QMVBorderGroups.h"

#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

namespace {

// The enum values also index FSides, FOwned and the copies in Assign.
constexpr TQMVBorderSide kSides[] = {abLeft, abTop, abRight, abBottom};

}  // namespace

TQMVDocPropBorders::TQMVDocPropBorders(bool AOwnsBorders, bool ADestroyBorders)
    : FOwnsBr(AOwnsBorders), FDestroyBr(ADestroyBorders) {
  if (AOwnsBorders) AddAll();
}

TQMVDocPropBorders::~TQMVDocPropBorders() = default;

// Clears the pointer before freeing, so FSides never holds a freed address; for a side set by
// reference the reset does nothing.
void TQMVDocPropBorders::Drop(TQMVBorderSide ASide) {
  FSides[ASide] = nullptr;
  FOwned[ASide].reset();
}

void TQMVDocPropBorders::SetSide(TQMVBorderSide ASide, TQMVDocPropBorder* ABorder) {
  // Without this test, setting an owned side to its own pointer would free the border and then
  // store its dead address.
  if (ABorder == FSides[ASide]) return;
  Drop(ASide);
  FSides[ASide] = ABorder;
}

void TQMVDocPropBorders::SetSide(TQMVBorderSide ASide, std::unique_ptr<TQMVDocPropBorder> ABorder) {
  if (ABorder && ABorder.get() == FSides[ASide]) return;  // already ours
  Drop(ASide);
  // Read the address before the move below empties ABorder.
  FSides[ASide] = ABorder.get();
  FOwned[ASide] = std::move(ABorder);
}

void TQMVDocPropBorders::Clear() {
  for (TQMVBorderSide s : kSides) Drop(s);
}

void TQMVDocPropBorders::Assign(const TQMVDocPropBorders& ABorders) {
  // Copy first: ABorders may be this group, or refer to sides this group owns.
  std::array<std::unique_ptr<TQMVDocPropBorder>, 4> copies;
  for (TQMVBorderSide s : kSides) {
    if (const TQMVDocPropBorder* src = ABorders.FSides[s]) {
      copies[s] = std::make_unique<TQMVDocPropBorder>();
      copies[s]->Assign(*src);
    }
  }
  Clear();
  for (TQMVBorderSide s : kSides)
    if (copies[s]) SetSide(s, std::move(copies[s]));
}

bool TQMVDocPropBorders::Assigned() const {
  for (TQMVDocPropBorder* b : FSides)
    if (b) return true;
  return false;
}

bool TQMVDocPropBorders::AllAssigned() const {
  for (TQMVDocPropBorder* b : FSides)
    if (!b) return false;
  return true;
}

bool TQMVDocPropBorders::AllEqual() const {
  // Guards the dereferences below; four absent sides therefore do not count as equal.
  if (!AllAssigned()) return false;
  const TQMVDocPropBorder& a = *FSides[abLeft];
  for (TQMVBorderSide s : {abTop, abRight, abBottom}) {
    const TQMVDocPropBorder& b = *FSides[s];
    if (a.Width != b.Width || a.Style != b.Style || a.Color != b.Color || a.Space != b.Space) return false;
  }
  return true;
}

// A side set by reference is only detached, and sides with stbNone stay.
void TQMVDocPropBorders::DeleteNil() {
  for (TQMVBorderSide s : kSides)
    if (FSides[s] && FSides[s]->Style == stbNil) Drop(s);
}

TQMVDocPropBorder* TQMVDocPropBorders::AddSide(TQMVBorderSide ASide) {
  if (!FSides[ASide]) SetSide(ASide, std::make_unique<TQMVDocPropBorder>());
  return FSides[ASide];
}

void TQMVDocPropBorders::AddAll() {
  for (TQMVBorderSide s : kSides) AddSide(s);
}

// ---- stack -----------------------------------------------------------------

void TQMVDocPropBordersStack::Push(const TQMVDocPropBorders& ABorders) {
  auto copy = std::make_unique<TQMVDocPropBorders>(false, true);
  copy->Assign(ABorders);
  FItems.push_back(std::move(copy));
}

void TQMVDocPropBordersStack::Pop(TQMVDocPropBorders& ABorders) {
  if (FItems.empty()) throw EQMVError(u"Stack is empty");
  // Taken off the stack before the copy, so the entry is gone even if Assign throws.
  std::unique_ptr<TQMVDocPropBorders> top = std::move(FItems.back());
  FItems.pop_back();
  ABorders.Assign(*top);
}

TQMVDocPropBorders& TQMVDocPropBordersStack::Peek() const {
  if (FItems.empty()) throw EQMVError(u"Stack is empty");
  return *FItems.back();
}

// ---- list of groups --------------------------------------------------------

TQMVDocPropBorders* TQMVDocPropBordersList::Add() {
  FItems.push_back(std::make_unique<TQMVDocPropBorders>(false, true));
  return FItems.back().get();
}

TQMVDocPropBorders* TQMVDocPropBordersList::GetItems(int Index) const {
  if (Index < 0 || Index >= Count()) throw EQMVError(Format(u"List index out of bounds (%d)", {Index}));
  return FItems[static_cast<size_t>(Index)].get();
}

TQMVDocPropBorders* TQMVDocPropBordersList::Last() const { return FItems.empty() ? nullptr : FItems.back().get(); }

bool TQMVDocPropBordersList::LastAllAssigned() const { return FItems.empty() || FItems.back()->AllAssigned(); }

TQMVDocPropBorder* TQMVDocPropBordersList::AddSide(TQMVBorderSide ASide) {
  // After left, top, right and bottom, a fifth call opens a second group; left twice in a row
  // returns the same border, as the group is not yet full.
  if (LastAllAssigned()) Add();
  FLastAdded = FItems.back()->AddSide(ASide);
  return FLastAdded;
}

TQMVDocPropBorder* TQMVDocPropBordersList::GetLastAdded() {
  // Add runs here even when the last group still has room.
  if (!FLastAdded) FLastAdded = Add()->AddTop();
  return FLastAdded;
}

void TQMVDocPropBordersList::Assign(const TQMVDocPropBordersList& ABorders) {
  // Clearing first would destroy the very groups to be copied.
  if (&ABorders == this) return;
  FItems.clear();
  FLastAdded = nullptr;  // it pointed into a freed group
  for (const auto& g : ABorders.FItems) Add()->Assign(*g);
}

}  // namespace qmv
