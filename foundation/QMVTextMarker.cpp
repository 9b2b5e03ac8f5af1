#include "foundation/QMVTextMarker.h"

#include <algorithm>
#include <tuple>

namespace qmv {

TQMVTextMark::TQMVTextMark(int32_t APara, int32_t AStartLogPos, int32_t AEndLogPos)
    : FStart{APara, AStartLogPos}, FEnd{APara, AEndLogPos} {}

bool TQMVTextMark::Hit(const TQMVTextMark& AMark) const {
  return Para() == AMark.Para() && AMark.StartLogPos() >= StartLogPos() && EndLogPos() >= AMark.EndLogPos();
}

bool TQMVTextMark::Greater(const TQMVTextMark& AMark) const {
  if (Para() == AMark.Para()) return EndLogPos() > AMark.EndLogPos();
  return Para() > AMark.Para();
}

bool TQMVTextMark::GreaterEqual(const TQMVTextMark& AMark) const {
  return Para() == AMark.Para() && AMark.EndLogPos() >= EndLogPos();
}

bool TQMVTextMark::Lesser(const TQMVTextMark& AMark) const {
  return Para() == AMark.Para() && AMark.StartLogPos() < StartLogPos();
}

TQMVTextMarks::~TQMVTextMarks() {
  if (FOwns)
    for (TQMVTextMark* m : FItems) delete m;
}

void TQMVTextMarks::Add(TQMVTextMark* AMark) {
  const auto key = [](const TQMVTextMark* m) { return std::make_tuple(m->Para(), m->EndLogPos(), m->StartLogPos()); };
  const auto at = std::upper_bound(FItems.begin(), FItems.end(), AMark,
                                   [&](const TQMVTextMark* a, const TQMVTextMark* b) { return key(a) < key(b); });
  FItems.insert(at, AMark);
}

TQMVTextMark* TQMVTextMarks::Add(int32_t APara, int32_t AStartLogPos, int32_t AEndLogPos) {
  auto mark = std::make_unique<TQMVTextMark>(APara, AStartLogPos, AEndLogPos);
  TQMVTextMark* m = mark.get();
  if (FOwns) {
    Add(mark.release());
  } else {
    Add(m);
    FMade.push_back(std::move(mark));
  }
  return m;
}

bool TQMVTextMarks::Find(int32_t APara, int32_t AStartLogPos, int32_t AEndLogPos) {
  FResult.clear();
  const TQMVTextMark probe(APara, AStartLogPos, AEndLogPos);
  int lo = 0, hi = Count() - 1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    if (FItems[static_cast<size_t>(mid)]->Hit(probe)) {
      int first = mid, last = mid;
      while (first > 0 && FItems[static_cast<size_t>(first - 1)]->Hit(probe)) --first;
      while (last + 1 < Count() && FItems[static_cast<size_t>(last + 1)]->Hit(probe)) ++last;
      FResult.assign(FItems.begin() + first, FItems.begin() + last + 1);
      return true;
    }
    if (FItems[static_cast<size_t>(mid)]->Greater(probe))
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return false;
}

}  // namespace qmv
