#pragma once
// Track changes of a document editor: the authors, the list of ranges (one
// per tracked change, in document order) rebuilt from the revision records
// that runs, run properties, paragraph properties and revision marker pairs
// carry, new records for tracked edits, iteration, accepting, rejecting and
// showing or hiding an author's changes.
//
// Design:
// - The range list is a cache of the text. The records belong to the runs
//   and property lists; a range only refers to them, so after an edit the
//   list is out of date (Invalid) and is rebuilt before it is used again.
// - Records made by Add report their deletion to RevisionDeleted through
//   OnDeleted; while an accept, reject or update runs, those reports do not
//   clear the list at once (FIsWorking), since the manager then edits the
//   list itself; but a record freed then may belong to another range (a
//   format change on a deleted run), so afterwards the list is rebuilt.
// - Accepting or rejecting all changes walks the body once, run by run from
//   the end, and repairs it once: linear in the size of the document.
// - Accepting and rejecting may leave a list without paragraphs or a
//   paragraph without runs; the body is repaired (Validate) afterwards.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/QMVFramework.h"
#include "foundation/QMVIndexObjects.h"
#include "foundation/QMVRevisionData.h"
#include "platform/text/QMVString.h"
#include "platform/text/QMVStringList.h"

namespace qmv {

class TQMVCharRun;
class TQMVLogPara;
class TQMVLogParas;
class TQMVLogPos;
class TQMVLogSelection;
class TQMVRevisionRanges;

class TQMVRevisionAuthor {
 public:
  explicit TQMVRevisionAuthor(const UString& AName) : FName(AName) {}
  const UString& Name() const { return FName; }
  int32_t Usage() const { return FUsage; }
  bool Visible() const { return FVisible; }

 private:
  friend class TQMVRevisionAuthors;
  UString FName;
  int32_t FUsage = 0;
  bool FVisible = true;
};

// Owns its authors; names are looked up without regard to case.
class TQMVRevisionAuthors {
 public:
  TQMVRevisionAuthors();
  int Count() const { return static_cast<int>(FItems.size()); }
  // Raises EQMVError "List index out of bounds (N)".
  TQMVRevisionAuthor* Items(int AIndex) const;
  int IndexOf(const UString& AAuthor) const;
  // The author's index; a new author (usage 1) is appended.
  int AddAuthor(const UString& AAuthor);
  // Usage - 1; at 0 the author goes. An unknown name changes nothing.
  void DeleteAuthor(const UString& AAuthor);
  void Clear();

 private:
  std::vector<std::unique_ptr<TQMVRevisionAuthor>> FItems;
  std::unique_ptr<TStringList> FHash;
};

class TQMVRevisionRange {
 public:
  explicit TQMVRevisionRange(TQMVRevisionRanges* AParent) : FParent(AParent) {}

  TQMVRevisionRanges* Parent() const { return FParent; }
  TQMVRevisionData* Revision() const { return FRevision; }
  void SetRevision(TQMVRevisionData* AValue) { FRevision = AValue; }
  int32_t Index() const { return FIndex; }
  void SetIndex(int32_t AValue) { FIndex = AValue; }
  TQMVCharRun* CR1() const { return FCR1; }
  TQMVLogPara* Para1() const { return FPara1; }
  TQMVCharRun* CR2() const { return FCR2; }
  TQMVLogPara* Para2() const { return FPara2; }

  // The last run and its paragraph.
  void Update(TQMVLogPara* APara, TQMVCharRun* ACR);
  void CopyFirstTo(TQMVLogPos& ALP) const;
  void CopyLastTo(TQMVLogPos& ALP) const;
  void CopyTo(TQMVLogSelection& ASel) const;
  UString PlainText() const;
  bool Hit(const TQMVLogPos& ALP) const;
  // Settle the change in the text (see the .cpp); paragraphs emptied by
  // Accept are removed from their list.
  void Accept();
  void Reject();

 private:
  friend class TQMVRevisionRanges;
  // Runs from the first to the last, in document order.
  std::vector<std::pair<TQMVLogPara*, TQMVCharRun*>> Runs() const;

  TQMVRevisionRanges* FParent;
  TQMVRevisionData* FRevision = nullptr;
  int32_t FIndex = 0;
  TQMVCharRun* FCR1 = nullptr;
  TQMVLogPara* FPara1 = nullptr;
  TQMVCharRun* FCR2 = nullptr;
  TQMVLogPara* FPara2 = nullptr;
};

enum TQMVRevisionRangeSortOrder : uint8_t { arrsoDocument, arrsoAuthor, arrsoDate, arrsoType };

class TQMVRevisionRanges {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  // Raises EQMVError "List index out of bounds (N)".
  TQMVRevisionRange* Items(int AIndex) const;
  TQMVRevisionRangeSortOrder SortOrder() const { return FSortOrder; }

  TQMVRevisionRange* Add(TQMVLogPara* APara, TQMVCharRun* ACR, TQMVRevisionData* ARevision);
  void Remove(int AIndex);
  void Reindex();
  void Clear() { FItems.clear(); }
  void Sort(TQMVRevisionRangeSortOrder AOrder);
  // A paragraph (ARun false) or run about to be freed: the ranges follow its
  // text into AInto. True when a range named it and there is no AInto: the
  // ranges are then to be collected again before use (a range stays in the
  // list, as an accept under way still holds it).
  bool FollowRemoved(bool ARun, const void* AGone, void* AInto);
  TQMVRevisionRange* Find(const TQMVLogPos& ALP) const;
  // The other range of a move with the same record name; null when none.
  TQMVRevisionRange* FindMove(const TQMVRevisionRange* AFirst) const;
  TQMVRevisionRange* FindNext(const TQMVLogPos& ALP) const;
  TQMVRevisionRange* FindPrev(const TQMVLogPos& ALP) const;

 private:
  std::vector<std::unique_ptr<TQMVRevisionRange>> FItems;
  TQMVRevisionRangeSortOrder FSortOrder = arrsoDocument;
};

// Sort key of a date: round(date * 10000) with halves to even, so dates
// within 8.64 seconds of each other compare equal.
int64_t QMVRevisionDateKey(TDateTime ADate);

class TQMVRevision {
 public:
  // AParas (not owned) is the document body; it must outlive the manager.
  explicit TQMVRevision(TQMVLogParas* AParas);
  ~TQMVRevision();  // frees the lists, not the records

  TQMVRevisionRanges& Ranges() const { return *FRanges; }
  TQMVRevisionAuthors& Authors() const { return *F_Authors; }
  TQMVRevisionRange* IterRange() const { return FIterRange; }
  bool TrackChanges() const { return FTrackChanges; }
  void SetTrackChanges(bool AValue) { FTrackChanges = AValue; }
  // Also when items left a list since the ranges were taken (a row or a
  // paragraph deleted under them): they may name what is freed.
  bool Invalid() const { return FInvalid || TQMVIndexObjectList::Removals() != FSeenRemovals; }
  void SetInvalid(bool AValue) { FInvalid = AValue; }
  TQMVNotifyEvent OnRevDeleted;
  TQMVNotifyEvent OnChanged;

  // A new record for a tracked edit; the caller attaches it to a run or list.
  std::unique_ptr<TQMVRevisionData> Add(const UString& AAuthor, TQMVRevisionType AType);
  std::unique_ptr<TQMVRevisionData> FileAdd(int32_t AId, TDateTime ADate, const UString& AAuthor,
                                            TQMVRevisionType AType);
  void Clear();
  void Collect();
  void CheckInvalid();
  void BeginUpdate();
  void EndUpdate();
  bool BeginIterate(const TQMVLogPos& ALP, bool ANext);
  bool IterateNext();
  bool IteratePrev();
  // Null: the iteration's current range; nothing without one.
  void Accept(TQMVRevisionRange* ARevRange);
  void Reject(TQMVRevisionRange* ARevRange);
  void AcceptAll();
  void RejectAll();
  void EnableAuthor(const UString& AAuthor, bool AEnable);
  void EnableAuthor(int AAuthor, bool AEnable);
  void EnableAuthors(bool AEnable);
  void RevisionDeleted(TQMVRevisionData* ASender);
  // The 1-based author number.
  int AddAuthor(const UString& AAuthor) { return F_Authors->AddAuthor(AAuthor) + 1; }
  void DeleteAuthor(const UString& AAuthor) { F_Authors->DeleteAuthor(AAuthor); }

 private:
  void Validate();

  std::unique_ptr<TQMVRevisionRanges> FRanges;
  std::unique_ptr<TQMVRevisionAuthors> F_Authors;
  TQMVLogParas* FParas;
  TQMVRevisionRange* FIterRange = nullptr;
  bool FTrackChanges = false;
  bool FIsWorking = false;
  bool FStale = false;  // a record was freed while working
  // Rebuilds the list when a record was freed while working; the iteration
  // goes on at AIndex of the new list when it was at the range worked on.
  void AfterWork(bool AIterWasHere, int AIndex);
  // One walk over the body accepting (or rejecting) every enabled change.
  void DoAll(bool AAccept);
  void RemoveEmptied(const std::vector<TQMVLogPara*>& AEmptied);
  bool FInvalid = true;
  // TQMVIndexObjectList::Removals() when the ranges were taken. Its own work
  // counts too: accepting a change combines runs that other ranges name.
  uint64_t FSeenRemovals = 0;
  int32_t FTempCount = 0;
  int32_t FInternalIdCnt = 10000;
};

}  // namespace qmv
