/*
 * Keeps a paragraph's tab stops in one owned list, which is in position order only while stops
 * come in through the three-argument Add or Sort runs after plain adds and inserts. Every path
 * that adds a stop respects the limit of QMVMaxTabStops, and a stop's address stays the same while
 * the list shifts or sorts, because only the owning pointers move. Comparing and finding use the
 * tolerance, ordering uses exact positions.
 */
#include "foundation/props/QMVTabStops.h"

#include <algorithm>
#include <cmath>

#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

namespace {

[[noreturn]] void IndexError(int Index) { throw EQMVError(Format(u"List index out of bounds (%d)", {Index})); }

}  // namespace

void TQMVTabStop::Assign(const TQMVTabStop& ATab) {
  Position = ATab.Position;
  Alignment = ATab.Alignment;
  Leader = ATab.Leader;
}

bool TQMVTabStop::Equal(const TQMVTabStop& ATab) const {
  return std::fabs(Position - ATab.Position) <= QMVTabStopEpsilon && Alignment == ATab.Alignment &&
         Leader == ATab.Leader;
}

std::unique_ptr<TQMVDocPropOwnedObj> TQMVTabStops::CreateObj() const { return std::make_unique<TQMVTabStops>(); }

void TQMVTabStops::Assign(const TQMVDocPropOwnedObj& AObj) {
  auto* tabs = dynamic_cast<const TQMVTabStops*>(&AObj);
  if (!tabs) throw EQMVError(u"Cannot assign to a TQMVTabStops");
  Assign(*tabs);
}

bool TQMVTabStops::Equal(const TQMVDocPropOwnedObj& AOwnedObj) const {
  auto* tabs = dynamic_cast<const TQMVTabStops*>(&AOwnedObj);
  if (!tabs || tabs->Count() != Count()) return false;
  for (size_t i = 0; i < FItems.size(); ++i)
    if (!FItems[i]->Equal(*tabs->FItems[i])) return false;
  return true;
}

// The binary search needs a list already in position order, so call Sort first if a plain Add, an
// Insert or a changed Position has broken it. With stops at 36 and 72, a new 72 goes to index 2.
TQMVTabStop* TQMVTabStops::Add(double APosition, TQMVTabStopAlignment AAlignment, TQMVTabStopLeader ALeader) {
  if (Count() >= QMVMaxTabStops) return nullptr;
  auto tab = std::make_unique<TQMVTabStop>(this);
  tab->Position = APosition;
  tab->Alignment = AAlignment;
  tab->Leader = ALeader;
  TQMVTabStop* result = tab.get();
  // After every stop of an equal position: the same order a stable sort gives.
  auto at = std::upper_bound(FItems.begin(), FItems.end(), APosition,
                             [](double p, const auto& t) { return p < t->Position; });
  FItems.insert(at, std::move(tab));
  return result;
}

TQMVTabStop* TQMVTabStops::Add(const TQMVTabStop& ATab) {
  if (Count() >= QMVMaxTabStops) return nullptr;
  auto tab = std::make_unique<TQMVTabStop>(this);
  tab->Assign(ATab);
  FItems.push_back(std::move(tab));
  return FItems.back().get();
}

// The inner Add's null result is ignored, so positions that come after the set is full are dropped
// without an error.
void TQMVTabStops::Add(std::initializer_list<double> ATabs) {
  for (double p : ATabs) Add(p, atsaLeft, atslNone);
}

void TQMVTabStops::Add(const std::vector<double>& ATabs) {
  for (double p : ATabs) Add(p, atsaLeft, atslNone);
}

TQMVTabStop* TQMVTabStops::Insert(int AIndex) {
  // Count itself is a valid index here and appends, unlike in Delete and GetItems.
  if (AIndex < 0 || AIndex > Count()) IndexError(AIndex);
  if (Count() >= QMVMaxTabStops) throw EQMVError(Format(u"Too many tab stops (%d)", {Count() + 1}));
  auto it = FItems.insert(FItems.begin() + AIndex, std::make_unique<TQMVTabStop>(this));
  return it->get();
}

// Scans from the front and takes the first match, not the nearest: with stops at 72.0 and 72.08,
// looking for 72.08 gives index 0.
int TQMVTabStops::Find(double APosition) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (std::fabs(FItems[i]->Position - APosition) <= QMVTabStopEpsilon) return static_cast<int>(i);
  return -1;
}

void TQMVTabStops::Delete(int AIndex) {
  if (AIndex < 0 || AIndex >= Count()) IndexError(AIndex);
  FItems.erase(FItems.begin() + AIndex);
}

TQMVTabStop* TQMVTabStops::Last() const {
  if (FItems.empty()) IndexError(-1);
  return FItems.back().get();
}

TQMVTabStop* TQMVTabStops::GetItems(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  return FItems[static_cast<size_t>(Index)].get();
}

void TQMVTabStops::Sort() {
  std::stable_sort(FItems.begin(), FItems.end(),
                   [](const auto& a, const auto& b) { return a->Position < b->Position; });
}

void TQMVTabStops::Assign(const TQMVTabStops& ATabStops) {
  // Without this test the clear below would empty the source as well.
  if (&ATabStops == this) return;
  // One pass and one stable sort: the same order as sorted adds one by one,
  // without sorting on every stop.
  FItems.clear();
  const size_t n = std::min(ATabStops.FItems.size(), static_cast<size_t>(QMVMaxTabStops));
  FItems.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    auto tab = std::make_unique<TQMVTabStop>(this);
    tab->Assign(*ATabStops.FItems[i]);
    FItems.push_back(std::move(tab));
  }
  Sort();
}

}  // namespace qmv
