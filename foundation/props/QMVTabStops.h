#pragma once
// Tab stops of a paragraph: one stop, and the owned set that a paragraph list
// keeps under its tab-stop id.
//
// Positions within 0.1 point of each other count as the same stop for Find and
// Equal, but the set is sorted by exact position: a tolerance makes no strict
// weak ordering (72.0 ~ 72.08 ~ 72.16 but 72.0 < 72.16), so it must never
// drive a sort.

#include <initializer_list>
#include <memory>
#include <vector>

#include "foundation/props/QMVPropList.h"

namespace qmv {

enum TQMVTabStopAlignment : uint8_t { atsaClear, atsaLeft, atsaCenter, atsaRight, atsaDecimal, atsaNum };
enum TQMVTabStopLeader : uint8_t { atslNone, atslDot, atslHyphen, atslUnderscore, atslHeavy, atslMiddleDot };

// The most stops a paragraph keeps; a file may ask for any number.
inline constexpr int QMVMaxTabStops = 64;
// Two tab positions within this distance (points) are the same stop.
inline constexpr double QMVTabStopEpsilon = 0.1;

class TQMVTabStops;

class TQMVTabStop {
 public:
  // Left aligned at 0 without leader. AParent (may be null) is not owned.
  explicit TQMVTabStop(TQMVTabStops* AParent = nullptr) : Parent(AParent) {}

  TQMVTabStops* Parent;
  double Position = 0;  // points
  TQMVTabStopAlignment Alignment = atsaLeft;
  TQMVTabStopLeader Leader = atslNone;

  // Position, alignment and leader; the parent stays.
  void Assign(const TQMVTabStop& ATab);
  // Positions within 0.1 point, same alignment and leader.
  bool Equal(const TQMVTabStop& ATab) const;
};

class TQMVTabStops : public TQMVDocPropOwnedObj {
 public:
  TQMVTabStops() = default;
  TQMVTabStops(const TQMVTabStops&) = delete;
  TQMVTabStops& operator=(const TQMVTabStops&) = delete;

  std::unique_ptr<TQMVDocPropOwnedObj> CreateObj() const override;
  // Takes another set's stops; raises EQMVError for any other class.
  void Assign(const TQMVDocPropOwnedObj& AObj) override;
  // Same number of stops, pairwise Equal in list order.
  bool Equal(const TQMVDocPropOwnedObj& AOwnedObj) const override;

  // Makes a stop (parent: this set) and puts it in position order after any
  // stop of an equal position; the set owns it. Null, and nothing added, when
  // the set holds QMVMaxTabStops already (so for the plain add below).
  TQMVTabStop* Add(double APosition, TQMVTabStopAlignment AAlignment, TQMVTabStopLeader ALeader);
  // Appends a copy of ATab without sorting.
  TQMVTabStop* Add(const TQMVTabStop& ATab);
  // A left-aligned stop for every position.
  void Add(std::initializer_list<double> ATabs);
  void Add(const std::vector<double>& ATabs);
  // Inserts a new stop (left, position 0) at AIndex (0 .. Count) without
  // sorting; raises "Too many tab stops (%d)" when the set is full.
  TQMVTabStop* Insert(int AIndex);
  // Index of the first stop within 0.1 point of APosition, or -1.
  int Find(double APosition) const;
  int Count() const { return static_cast<int>(FItems.size()); }
  // Frees the stop at AIndex.
  void Delete(int AIndex);
  // The last stop in list order; raises "List index out of bounds (-1)" when empty.
  TQMVTabStop* Last() const;
  TQMVTabStop* GetItems(int Index) const;  // raises for a bad index
  // Stable sort by exact position: stops at equal positions keep their order.
  void Sort();
  // Empties the set, then takes ATabStops' stops (at most QMVMaxTabStops) in
  // the order sorted adds would give.
  void Assign(const TQMVTabStops& ATabStops);
  void Clear() { FItems.clear(); }

 private:
  std::vector<std::unique_ptr<TQMVTabStop>> FItems;
};

}  // namespace qmv
