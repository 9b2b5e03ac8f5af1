#pragma once
// Observers remember the range of text that the last tracked deletion marked
// as deleted, by its first and last run, so that pasting the same text again
// can turn the deletion and the insertion into a move. The document editor
// holds at most one and discards it when one of its end runs changes.
//
// The runs and paragraphs belong to the document; an observer owns neither.

#include <cstdint>
#include <memory>
#include <vector>

#include "document/runs/QMVCharRun.h"
#include "document/positions/QMVLogSelection.h"
#include "foundation/QMVRevisionData.h"

namespace qmv {

class TQMVLogPara;
class TQMVLogParas;

class TQMVObserver : public TQMVLogSelection {
 public:
  TQMVObserver(TQMVLogPara* APara1, TQMVLogPara* APara2, TQMVCharRun* ARun1, TQMVCharRun* ARun2);
  TQMVCharRun* CharRun1() const { return FCharRun1; }
  TQMVCharRun* CharRun2() const { return FCharRun2; }

  bool EqualFirstOrLast(const TQMVLogPara* APara, const TQMVCharRun* ARun) const;
  // Every run of the range carries a revision of AType.
  bool IsRevision(TQMVRevisionType AType) const;
  // Copies ARevision into the record of each run, up to the first run without one.
  void ChangeRevision(const TQMVRevisionData& ARevision);
  // Puts a revision marker pair around the range (only when its first run
  // carries a record).
  void MakeMoveRevision();

 private:
  friend class TQMVObservers;  // follows removed runs
  // Calls AVisit for each run of the range in order while it answers true;
  // true when the walk reached the last run.
  template <typename F>
  bool Walk(F AVisit) const;

  TQMVCharRun* FCharRun1;
  TQMVCharRun* FCharRun2;
};

class TQMVObservers {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  TQMVObserver* Items(int AIndex) const;
  // A new observer, owned by the list.
  TQMVObserver* Add(TQMVLogPara* APara1, TQMVLogPara* APara2, TQMVCharRun* ARun1, TQMVCharRun* ARun2);
  // The first observer whose end run is ARun in APara; null when none.
  TQMVObserver* Change(const TQMVLogPara* APara, const TQMVCharRun* ARun, TQMVCharRunChange AChange) const;
  // Removes and frees AObserver when it is in the list.
  void Delete(TQMVObserver* AObserver);
  void Clear() { FItems.clear(); }
  // Drops every observer whose paragraphs or runs are no longer in ARoot's
  // document (an accept or reject, a table edit or an undo may have freed
  // them): the list keeps plain pointers, so it is checked before use.
  void DropStale(TQMVLogParas& ARoot);
  // A paragraph (ARun false) or run about to be freed: the observers follow
  // its text into AInto; one whose text went names nothing (DropStale then
  // takes it away).
  void FollowRemoved(bool ARun, const void* AGone, void* AInto, int32_t AOffset);
  // The remembered observer (item 0); null when empty.
  TQMVObserver* Last() const { return FItems.empty() ? nullptr : FItems[0].get(); }

 private:
  std::vector<std::unique_ptr<TQMVObserver>> FItems;
};

}  // namespace qmv
