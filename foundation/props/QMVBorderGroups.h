#pragma once
// Groups of up to four border sides (left, top, right, bottom), their save
// stack, and the growing list of groups that readers fill side by side.
//
// Ownership is kept per side rather than per group: a side the group made
// (Add..., Assign, construction with AOwnsBorders) or was handed as a
// unique_ptr is freed by the group; a side set by reference (SetLeft(ptr),
// used by the paragraph and table lists to expose their own borders) never is.
// Clear and destruction therefore can never free a border that a property
// list still owns.

#include <array>
#include <memory>
#include <vector>

#include "foundation/props/QMVDocPropBorder.h"

namespace qmv {

enum TQMVBorderSide : uint8_t { abLeft, abTop, abRight, abBottom };

class TQMVDocPropBorders {
 public:
  // With AOwnsBorders the four sides are made at once (plainly: all fields
  // zero, style stbNil). The flags are kept for callers that ask; who frees a
  // side is decided per side (see above).
  explicit TQMVDocPropBorders(bool AOwnsBorders = false, bool ADestroyBorders = false);
  TQMVDocPropBorders(const TQMVDocPropBorders&) = delete;
  TQMVDocPropBorders& operator=(const TQMVDocPropBorders&) = delete;
  ~TQMVDocPropBorders();  // frees the sides it owns

  bool OwnsBr() const { return FOwnsBr; }
  bool DestroyBr() const { return FDestroyBr; }

  // The side, or null when absent.
  TQMVDocPropBorder* Side(TQMVBorderSide ASide) const { return FSides[ASide]; }
  TQMVDocPropBorder* GetLeft() const { return FSides[abLeft]; }
  TQMVDocPropBorder* GetTop() const { return FSides[abTop]; }
  TQMVDocPropBorder* GetRight() const { return FSides[abRight]; }
  TQMVDocPropBorder* GetBottom() const { return FSides[abBottom]; }
  // Refers to ABorder (may be null) without owning it; an owned previous side is freed.
  void SetSide(TQMVBorderSide ASide, TQMVDocPropBorder* ABorder);
  // Takes ABorder; an owned previous side is freed.
  void SetSide(TQMVBorderSide ASide, std::unique_ptr<TQMVDocPropBorder> ABorder);
  void SetLeft(TQMVDocPropBorder* ABorder) { SetSide(abLeft, ABorder); }
  void SetTop(TQMVDocPropBorder* ABorder) { SetSide(abTop, ABorder); }
  void SetRight(TQMVDocPropBorder* ABorder) { SetSide(abRight, ABorder); }
  void SetBottom(TQMVDocPropBorder* ABorder) { SetSide(abBottom, ABorder); }

  // Empties every side (owned ones are freed, references dropped).
  void Clear();
  // Clear, then an owned copy of every side present in ABorders. Safe on itself.
  void Assign(const TQMVDocPropBorders& ABorders);
  bool Assigned() const;     // any side present
  bool AllAssigned() const;  // all four present
  // All four present and equal in width, style, colour and space (exactly).
  bool AllEqual() const;
  // Empties every side whose style is stbNil.
  void DeleteNil();
  // The side, made plainly (owned) when absent.
  TQMVDocPropBorder* AddSide(TQMVBorderSide ASide);
  TQMVDocPropBorder* AddLeft() { return AddSide(abLeft); }
  TQMVDocPropBorder* AddTop() { return AddSide(abTop); }
  TQMVDocPropBorder* AddRight() { return AddSide(abRight); }
  TQMVDocPropBorder* AddBottom() { return AddSide(abBottom); }
  void AddAll();

 private:
  void Drop(TQMVBorderSide ASide);

  bool FOwnsBr;
  bool FDestroyBr;
  std::array<TQMVDocPropBorder*, 4> FSides{};
  std::array<std::unique_ptr<TQMVDocPropBorder>, 4> FOwned;  // the sides this group frees
};

// Saves border groups while a reader descends into nested groups.
class TQMVDocPropBordersStack {
 public:
  // Pushes an owned copy of ABorders.
  void Push(const TQMVDocPropBorders& ABorders);
  // Copies the top group into ABorders and frees it; raises "Stack is empty".
  void Pop(TQMVDocPropBorders& ABorders);
  // The top group (still owned by the stack); raises "Stack is empty".
  TQMVDocPropBorders& Peek() const;
  int Count() const { return static_cast<int>(FItems.size()); }

 private:
  std::vector<std::unique_ptr<TQMVDocPropBorders>> FItems;
};

// Groups filled one side at a time: sides fill the last group until it has
// all four, after which the next side opens a new group.
class TQMVDocPropBordersList {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  // Appends a new empty group; the list owns it.
  TQMVDocPropBorders* Add();
  // Raises "List index out of bounds (%d)" for a bad index.
  TQMVDocPropBorders* GetItems(int Index) const;
  // The last group, or null when the list is empty.
  TQMVDocPropBorders* Last() const;
  // True when the list is empty or its last group has all four sides.
  bool LastAllAssigned() const;
  // The side of the last group (a new group first when LastAllAssigned); made
  // when absent, recorded as LastAdded.
  TQMVDocPropBorder* AddSide(TQMVBorderSide ASide);
  TQMVDocPropBorder* AddLeft() { return AddSide(abLeft); }
  TQMVDocPropBorder* AddTop() { return AddSide(abTop); }
  TQMVDocPropBorder* AddRight() { return AddSide(abRight); }
  TQMVDocPropBorder* AddBottom() { return AddSide(abBottom); }
  // The side added last; when none was added yet, a new group's top side
  // (recorded, so that later reads return the same side).
  TQMVDocPropBorder* GetLastAdded();
  // Empties the list, then appends a copy of every group of ABorders.
  void Assign(const TQMVDocPropBordersList& ABorders);

 private:
  std::vector<std::unique_ptr<TQMVDocPropBorders>> FItems;
  TQMVDocPropBorder* FLastAdded = nullptr;
};

}  // namespace qmv
