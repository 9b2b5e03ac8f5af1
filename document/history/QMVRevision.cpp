/*
 * Builds the list of tracked changes from the records found on paragraphs and runs, and settles
 * changes by deleting runs or dropping records. Collect walks the body and joins neighbouring runs
 * with equal records into ranges; iteration and the accept-all and reject-all walk first call
 * CheckInvalid, which rebuilds an outdated list. A single Accept or Reject does not refresh the
 * list, so it needs a range from the current one. While such work runs, FIsWorking holds back
 * rebuilding and FStale notes that a record was freed, which AfterWork then acts on. Ranges hold
 * plain pointers into the document, so indexes and types are read before anything they name can be
 * freed.
 */
#include "document/history/QMVRevision.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "document/runs/QMVCharRun.h"
#include "document/editor/QMVFootnotes.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVLogPos.h"
#include "document/positions/QMVLogSelection.h"
#include "foundation/QMVRenderData.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/props/QMVParaProps.h"
#include "platform/text/QMVDateText.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

namespace {
[[noreturn]] void IndexError(int AIndex) { throw EQMVError(Format(u"List index out of bounds (%d)", {AIndex})); }

// The record is notified while it is still in the property list, because the removal that follows
// may free it.
void RemovePAPXRevision(TQMVPAPX* APAPX) {
  if (!APAPX) return;
  if (TQMVRevisionData* r = APAPX->GetRevision()) r->NotifyDeleted();
  APAPX->Remove(qmpiRevision);
}
}  // namespace

// One unit is a ten-thousandth of a day. Dates 2.00001 and 2.00004 scale to 20000.1 and 20000.4,
// so both give the key 20000.
int64_t QMVRevisionDateKey(TDateTime ADate) { return static_cast<int64_t>(std::nearbyint(ADate * 10000.0)); }

// ---- authors

TQMVRevisionAuthors::TQMVRevisionAuthors() : FHash(std::make_unique<TStringList>()) { FHash->CaseSensitive = false; }

TQMVRevisionAuthor* TQMVRevisionAuthors::Items(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) IndexError(AIndex);
  return FItems[AIndex].get();
}

int TQMVRevisionAuthors::IndexOf(const UString& AAuthor) const { return FHash->IndexOf(AAuthor); }

// FItems and FHash run in parallel: entry i of both stands for the same author. Adding a known
// name only raises its usage; a new one is appended to both lists, so existing indexes stay valid.
int TQMVRevisionAuthors::AddAuthor(const UString& AAuthor) {
  int i = IndexOf(AAuthor);
  if (i >= 0) {
    ++FItems[i]->FUsage;
    return i;
  }
  FItems.push_back(std::make_unique<TQMVRevisionAuthor>(AAuthor));
  FItems.back()->FUsage = 1;
  FHash->Add(AAuthor);
  return Count() - 1;
}

// The entry leaves both lists at the same index, which keeps them parallel. Authors behind it move
// down by one, so an index kept from before may then name another author.
void TQMVRevisionAuthors::DeleteAuthor(const UString& AAuthor) {
  const int i = IndexOf(AAuthor);
  if (i < 0) return;
  if (--FItems[i]->FUsage <= 0) {
    FItems.erase(FItems.begin() + i);
    FHash->Delete(i);
  }
}

void TQMVRevisionAuthors::Clear() {
  FItems.clear();
  FHash->Clear();
}

// ---- ranges

void TQMVRevisionRange::Update(TQMVLogPara* APara, TQMVCharRun* ACR) {
  FPara2 = APara;
  FCR2 = ACR;
}

void TQMVRevisionRange::CopyFirstTo(TQMVLogPos& ALP) const { ALP.Assign(FPara1, FCR1); }

// The range ends behind its last run. For a paragraph without runs FCR2 is null, and position 1 of
// the paragraph serves as the end.
void TQMVRevisionRange::CopyLastTo(TQMVLogPos& ALP) const {
  if (FCR2)
    ALP.Assign(FPara2, FCR2->EndPos());
  else
    ALP.Assign(FPara2, 1);
}

void TQMVRevisionRange::CopyTo(TQMVLogSelection& ASel) const {
  CopyFirstTo(ASel.FirstPos());
  CopyLastTo(ASel.LastPos());
}

UString TQMVRevisionRange::PlainText() const {
  TQMVLogSelection s;
  CopyTo(s);
  return s.GetPlainText();
}

bool TQMVRevisionRange::Hit(const TQMVLogPos& ALP) const {
  TQMVLogSelection s;
  CopyTo(s);
  return s.Hit(ALP);
}

// Returns a snapshot, so Accept and Reject can delete runs while they loop over it. It is empty
// when the range has no first run, as for an empty paragraph, or when its paragraph is in no list.
std::vector<std::pair<TQMVLogPara*, TQMVCharRun*>> TQMVRevisionRange::Runs() const {
  std::vector<std::pair<TQMVLogPara*, TQMVCharRun*>> out;
  if (!FPara1 || !FCR1 || !FPara1->Paras()) return out;
  TQMVCharRunIterator it(FPara1->Paras()->RootParas());
  it.BeginIterate(FPara1, FCR1);
  // Ends at the last run or at the end of the document.
  while (it.Para()) {
    if (it.CharRun()) out.emplace_back(it.Para(), it.CharRun());
    if (it.CharRun() == FCR2 || !FCR2) break;
    it.IterateNext();
  }
  return out;
}

namespace {
bool IsRevisionMarker(const TQMVCharRun* R) {
  return R->Type_() == acrtLinked && static_cast<const TQMVCharRunLinked*>(R)->LinkedType() == acrltRevision;
}

// The walk jumps to a marker's partner only forward, so a damaged chain
// pointing backwards cannot make it go round for ever.
bool PartnerFollows(TQMVLogPara* P, TQMVCharRun* R, TQMVLogPara* NP, TQMVCharRun* N) {
  // Inside one paragraph the run index decides, which is comparable only within the same run list.
  // A marker that names itself as partner fails the test, as its index is not greater than itself.
  if (NP == P) return N->Parent() == R->Parent() && N->Index() > R->Index();
  return TQMVLogPos(NP, N->StartPos()).Greater(TQMVLogPos(P, R->StartPos()));
}

// A run that is in no list is left alone.
void DeleteRun(TQMVCharRun* R) {
  TQMVCharRuns* runs = R->Parent();
  if (runs) runs->Delete(R->Index());
}
}  // namespace

// Accepting keeps inserted text and drops its record, and removes deleted text and the source of a
// move. At the target of a move the text stays without its record while the two markers go. Runs
// are handled from the last to the first.
void TQMVRevisionRange::Accept() {
  if (!FRevision) return;
  // The type is copied because FRevision belongs to one of the runs or property lists changed
  // below and may be freed before the loop ends.
  const TQMVRevisionType t = FRevision->GetRevType();
  auto runs = Runs();
  for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
    TQMVLogPara* p = it->first;
    TQMVCharRun* r = it->second;
    const bool own = r->Revision() && r->Revision()->GetRevType() == t;
    const bool fmt = r->RevisionCHPX() != nullptr;
    // A paragraph format change is recorded on the paragraph, so its runs need no record of their
    // own to get here.
    if (own || fmt || t == artFormatPAPX) {
      switch (t) {
        case artInsert: r->RemoveRevision(); break;
        case artDelete:
        case artMoveFrom: DeleteRun(r); break;
        case artMoveTo:
          if (IsRevisionMarker(r))
            DeleteRun(r);
          else
            r->RemoveRevision();
          break;
        case artFormatCHPX:
          if (r->CHPX()) r->CHPX()->RemoveRevision();
          break;
        case artFormatPAPX: RemovePAPXRevision(p->PAPX()); break;
        case artUnknown: break;
      }
    }
    // A paragraph left without runs goes (only after its first run in the range).
    const bool lastOfPara = (it + 1 == runs.rend()) || (it + 1)->first != p;
    if (lastOfPara && p->Count() == 0 && p->Paras()) {
      TQMVLogParas* list = p->Paras();
      // The index is read before Extract, as the paragraph has no place in the list afterwards. By
      // then the same index names the paragraph that followed it, if there was one.
      const int idx = p->Index();
      // Whatever names it hears of it first (the editable range kept naming
      // it and was read once it was freed).
      if (TQMVRootData* root = list->RootData()) root->ItemRemoving(p, nullptr, 0);
      std::unique_ptr<TQMVLogParaItem> owned = list->Extract(p);
      static_cast<TQMVLogPara*>(owned.get())->HandOverSEP(idx);
    }
  }
}

// For text this mirrors Accept: inserted runs and the target of a move are deleted, while deleted
// runs and the source of a move lose their record and stay. Paragraphs emptied here are not taken
// out; the caller's Validate repairs the body.
void TQMVRevisionRange::Reject() {
  if (!FRevision) return;
  const TQMVRevisionType t = FRevision->GetRevType();
  auto runs = Runs();
  for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
    TQMVLogPara* p = it->first;
    TQMVCharRun* r = it->second;
    switch (t) {
      case artInsert:
      case artMoveTo: DeleteRun(r); break;
      case artDelete: r->RemoveRevision(); break;
      case artMoveFrom:
        if (IsRevisionMarker(r))
          DeleteRun(r);
        else
          r->RemoveRevision();
        break;
      case artFormatCHPX:
        if (r->CHPX()) r->CHPX()->RemoveRevision();
        break;
      case artFormatPAPX: RemovePAPXRevision(p->PAPX()); break;
      case artUnknown: break;
    }
  }
}

TQMVRevisionRange* TQMVRevisionRanges::Items(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) IndexError(AIndex);
  return FItems[AIndex].get();
}

// A range starts as a single run with both ends equal, and Update later moves only the last end.
// ARevision stays owned by its run or property list.
TQMVRevisionRange* TQMVRevisionRanges::Add(TQMVLogPara* APara, TQMVCharRun* ACR, TQMVRevisionData* ARevision) {
  auto r = std::make_unique<TQMVRevisionRange>(this);
  r->FPara1 = r->FPara2 = APara;
  r->FCR1 = r->FCR2 = ACR;
  r->FRevision = ARevision;
  r->FIndex = Count();
  FItems.push_back(std::move(r));
  return FItems.back().get();
}

void TQMVRevisionRanges::Remove(int AIndex) {
  // Called for its bounds check alone: it raises before the erase could run on a bad index.
  Items(AIndex);
  FItems.erase(FItems.begin() + AIndex);
  Reindex();
}

bool TQMVRevisionRanges::FollowRemoved(bool ARun, const void* AGone, void* AInto) {
  bool Lost = false;
  for (const std::unique_ptr<TQMVRevisionRange>& r : FItems) {
    if (!ARun) {
      // Both ends are compared separately, because a range of one paragraph or one run names the
      // same item twice.
      for (TQMVLogPara** p : {&r->FPara1, &r->FPara2})
        if (*p == AGone) {
          Lost = Lost || !AInto;
          if (AInto) *p = static_cast<TQMVLogPara*>(AInto);
        }
    } else {
      for (TQMVCharRun** c : {&r->FCR1, &r->FCR2})
        if (*c == AGone) {
          Lost = Lost || !AInto;
          if (AInto) *c = static_cast<TQMVCharRun*>(AInto);
        }
    }
  }
  return Lost;
}

void TQMVRevisionRanges::Reindex() {
  for (int i = 0; i < Count(); ++i) FItems[i]->FIndex = i;
}

void TQMVRevisionRanges::Sort(TQMVRevisionRangeSortOrder AOrder) {
  FSortOrder = AOrder;
  auto less = [AOrder](const std::unique_ptr<TQMVRevisionRange>& A, const std::unique_ptr<TQMVRevisionRange>& B) {
    const TQMVRevisionData* a = A->Revision();
    const TQMVRevisionData* b = B->Revision();
    switch (AOrder) {
      case arrsoDocument: return A->Index() < B->Index();
      case arrsoAuthor: return CompareText(a->GetAuthor(), b->GetAuthor()) < 0;
      case arrsoDate: return QMVRevisionDateKey(a->GetDate()) < QMVRevisionDateKey(b->GetDate());
      case arrsoType: return a->GetRevType() < b->GetRevType();
    }
    return false;
  };
  // Ranges that compare equal come out in no fixed order. Reindex must follow, since stepping and
  // removal take a range's Index as its place in the list.
  std::sort(FItems.begin(), FItems.end(), less);
  Reindex();
}

// Where ranges overlap, the one earlier in the list wins. Collect adds a run's text change before
// its format change, so in document order the text change of that run is found first.
TQMVRevisionRange* TQMVRevisionRanges::Find(const TQMVLogPos& ALP) const {
  for (const auto& r : FItems)
    if (r->Hit(ALP)) return r.get();
  return nullptr;
}

// Both halves of a move carry the same record name. Other kinds of change are passed over even
// when their name matches.
TQMVRevisionRange* TQMVRevisionRanges::FindMove(const TQMVRevisionRange* AFirst) const {
  if (!AFirst || !AFirst->Revision()) return nullptr;
  for (const auto& r : FItems) {
    if (r.get() == AFirst || !r->Revision()) continue;
    const TQMVRevisionType t = r->Revision()->GetRevType();
    if ((t == artMoveFrom || t == artMoveTo) && r->Revision()->GetName() == AFirst->Revision()->GetName())
      return r.get();
  }
  return nullptr;
}

// Takes the first range that starts at or after ALP, so a range that began earlier and still
// covers ALP is skipped. The list has to be in document order for this to be the nearest one.
TQMVRevisionRange* TQMVRevisionRanges::FindNext(const TQMVLogPos& ALP) const {
  TQMVLogPos p;
  for (const auto& r : FItems) {
    r->CopyFirstTo(p);
    if (p.GreaterEqual(ALP)) return r.get();
  }
  return nullptr;
}

// Searches from the end for a range that ends at or before ALP; one that covers ALP and ends later
// does not count.
TQMVRevisionRange* TQMVRevisionRanges::FindPrev(const TQMVLogPos& ALP) const {
  TQMVLogPos p;
  for (int i = Count() - 1; i >= 0; --i) {
    FItems[i]->CopyLastTo(p);
    if (p.LessEqual(ALP)) return FItems[i].get();
  }
  return nullptr;
}

// ---- the manager

TQMVRevision::TQMVRevision(TQMVLogParas* AParas)
    : FRanges(std::make_unique<TQMVRevisionRanges>()),
      F_Authors(std::make_unique<TQMVRevisionAuthors>()),
      FParas(AParas) {}

TQMVRevision::~TQMVRevision() = default;

// The record belongs to the caller and enters no range here; setting FInvalid makes the next
// CheckInvalid look for it. The counter starts at 10000, so the first record is called name10001.
// The id stays -1 unless FileAdd replaces it.
std::unique_ptr<TQMVRevisionData> TQMVRevision::Add(const UString& AAuthor, TQMVRevisionType AType) {
  const int n = AddAuthor(AAuthor);
  std::unique_ptr<TQMVRevisionData> r;
  if (AType == artFormatCHPX)
    r = std::make_unique<TQMVRevisionDataCHPX>();
  else if (AType == artFormatPAPX)
    r = std::make_unique<TQMVRevisionDataPAPX>();
  else
    r = std::make_unique<TQMVRevisionData>();
  r->SetId(-1);
  ++FInternalIdCnt;
  r->SetName(u"name" + IntToStr(FInternalIdCnt));
  r->SetDate(Now());
  r->SetAuthor(AAuthor);
  r->SetRevType(AType);
  // Author numbers start at 1, so author 1 takes colour 0, and the colours start over once there
  // are more authors than colours.
  r->SetColor(QMVRevisionAuthorColor[(n - 1) % QMVRevisionAuthorColorCount]);
  // The handler keeps the address of this manager, so the manager must still exist when the record
  // reports its deletion.
  r->OnDeleted = [this](TQMVRevisionData* ASender) { RevisionDeleted(ASender); };
  FInvalid = true;
  return r;
}

std::unique_ptr<TQMVRevisionData> TQMVRevision::FileAdd(int32_t AId, TDateTime ADate, const UString& AAuthor,
                                                        TQMVRevisionType AType) {
  // Id and date given here replace the defaults set by Add; the generated name stays.
  auto r = Add(AAuthor, AType);
  r->SetId(AId);
  r->SetDate(ADate);
  return r;
}

void TQMVRevision::Clear() {
  FRanges->Clear();
  F_Authors->Clear();
  // The current range was owned by the list just cleared, so the pointer must not survive it.
  FIterRange = nullptr;
  FInvalid = true;
}

// Rebuilds ranges and authors from nothing, so an author's usage becomes the number of ranges with
// that author's record. A text range and a format range are kept open side by side, because one
// run can carry both kinds. Disabled records on runs and paragraphs give no range of their own.
void TQMVRevision::Collect() {
  if (FIsWorking) return;
  Clear();
  if (FParas && !FParas->Empty()) {
    TQMVRevisionRange* charRange = nullptr;
    TQMVRevisionRange* fmtRange = nullptr;
    TQMVCharRunIterator it(FParas);
    it.BeginIterate();
    TQMVLogPara* lastPara = nullptr;
    // Every step moves on by at least one run; a marker pair jumps forward
    // to its partner, which lies later in the document.
    while (it.Para()) {
      TQMVLogPara* p = it.Para();
      TQMVCharRun* r = it.CharRun();
      if (p != lastPara) {
        lastPara = p;
        TQMVRevisionData* pr = p->PAPX() ? p->PAPX()->GetRevision() : nullptr;
        if (pr && pr->GetEnabled()) {
          // A paragraph change covers the whole paragraph and is added before the ranges that
          // start at its runs. In an empty paragraph both run pointers are null.
          TQMVRevisionRange* range = FRanges->Add(p, p->CRFirst(), pr);
          range->Update(p, p->CRLast());
          pr->SetObject_(p->PAPX());
          F_Authors->AddAuthor(pr->GetAuthor());
        }
      }
      if (r) {
        TQMVCharRunLinked* next = IsRevisionMarker(r) ? static_cast<TQMVCharRunLinked*>(r)->LinkedNext() : nullptr;
        TQMVLogPara* np = next && next->AsPara() ? next->AsPara() : p;
        // A partner that does not lie ahead is ignored, and the marker is then treated like an
        // ordinary run.
        if (next && !PartnerFollows(p, r, np, next)) next = nullptr;
        if (next) {
          // A marker pair forms one range from marker to partner. The walk jumps to the partner
          // and steps past it, so changes between the two get no ranges of their own.
          charRange = FRanges->Add(p, r, r->Revision());
          charRange->Update(np, next);
          if (r->Revision()) F_Authors->AddAuthor(r->Revision()->GetAuthor());
          fmtRange = nullptr;
          it.BeginIterate(np, next);
        } else {
          TQMVRevisionData* rev = r->Revision();
          if (rev && rev->GetEnabled()) {
            // Records are compared by content, since neighbouring runs hold separate ones; the
            // range keeps the record of its first run. With equal records on runs 1, 2 and 4 and
            // none on run 3, the ranges are 1 to 2 and 4 alone. A paragraph boundary does not end
            // a range.
            if (charRange && charRange->Revision() && rev->Equal(*charRange->Revision())) {
              charRange->Update(p, r);
            } else {
              charRange = FRanges->Add(p, r, rev);
              F_Authors->AddAuthor(rev->GetAuthor());
            }
          } else {
            charRange = nullptr;
          }
          TQMVRevisionData* fr = r->RevisionCHPX();
          if (fr && fr->GetEnabled()) {
            if (fmtRange && fmtRange->Revision() && fr->Equal(*fmtRange->Revision())) {
              fmtRange->Update(p, r);
            } else {
              fmtRange = FRanges->Add(p, r, fr);
              fr->SetObject_(r->CHPX());
              F_Authors->AddAuthor(fr->GetAuthor());
            }
          } else {
            fmtRange = nullptr;
          }
        }
      }
      it.IterateNext();  // past an empty paragraph too; no paragraph at the end
    }
  }
  // Invalid compares this count with the current one, so a later removal from a list marks the
  // ranges as outdated.
  FSeenRemovals = TQMVIndexObjectList::Removals();
  if (OnChanged) OnChanged(this);
}

void TQMVRevision::CheckInvalid() {
  if (!Invalid()) return;
  Collect();
  // Collect itself leaves the flag raised, as the Clear inside it sets it, so it is lowered here.
  FInvalid = false;
}

void TQMVRevision::BeginUpdate() {
  FIsWorking = true;
  FTempCount = FRanges->Count();
}

void TQMVRevision::EndUpdate() {
  FIsWorking = false;
  // The flag must be down first, or Collect would return at once. If there were no ranges at
  // BeginUpdate, nothing is rebuilt here; records made by Add since then have set FInvalid, so the
  // next CheckInvalid finds them.
  if (FTempCount > 0) Collect();
  FTempCount = 0;
}

bool TQMVRevision::BeginIterate(const TQMVLogPos& ALP, bool ANext) {
  CheckInvalid();
  FIterRange = ANext ? FRanges->FindNext(ALP) : FRanges->FindPrev(ALP);
  return FIterRange != nullptr;
}

// If CheckInvalid rebuilds the list, the current range is gone and the answer is false, so the
// iteration has to begin again. Stepping past the last range also ends it.
bool TQMVRevision::IterateNext() {
  CheckInvalid();
  if (!FIterRange) return false;
  if (FIterRange->Index() >= FRanges->Count() - 1) {
    FIterRange = nullptr;
    return false;
  }
  FIterRange = FRanges->Items(FIterRange->Index() + 1);
  return true;
}

bool TQMVRevision::IteratePrev() {
  CheckInvalid();
  if (!FIterRange) return false;
  if (FIterRange->Index() <= 0) {
    FIterRange = nullptr;
    return false;
  }
  FIterRange = FRanges->Items(FIterRange->Index() - 1);
  return true;
}

namespace {
// Sets a flag for the scope and clears it again, also on an exception.
struct TWorking {
  bool& F;
  explicit TWorking(bool& AF) : F(AF) { F = true; }
  ~TWorking() { F = false; }
  // Lowers the flag before the scope ends, because AfterWork calls Collect, which does nothing
  // while the flag is set.
  void Done() { F = false; }
};
}  // namespace

void TQMVRevision::Validate() {
  if (FParas) FParas->Validate();
}

void TQMVRevision::Accept(TQMVRevisionRange* ARevRange) {
  TQMVRevisionRange* r = ARevRange ? ARevRange : FIterRange;
  if (!r) return;
  {
    TWorking w(FIsWorking);
    const bool iterWasR = FIterRange == r;
    bool iterWasM = false;
    const TQMVRevisionType t = r->Revision() ? r->Revision()->GetRevType() : artUnknown;
    if (t == artMoveFrom || t == artMoveTo) {
      // A move is settled as a whole: the other half is accepted and removed first. That removal
      // can shift the index of r, which is why it is read only further down.
      if (TQMVRevisionRange* m = FRanges->FindMove(r)) {
        iterWasM = FIterRange == m;
        m->Accept();
        FRanges->Remove(m->Index());
      }
    }
    // List and indexes are taken before r->Accept, which may free the paragraphs. If the last
    // paragraph is in another list, its index means nothing here and the first one stands in.
    TQMVLogParas* list = r->Para1() ? r->Para1()->Paras() : nullptr;
    const int i1 = r->Para1() ? r->Para1()->Index() : -1;
    const int i2 = r->Para2() && r->Para2()->Paras() == list ? r->Para2()->Index() : i1;
    r->Accept();
    // The paragraphs may have gone; combine by the indexes that remain.
    if (list && i1 >= 0 && !list->Empty()) {
      // In a list of 5 where paragraphs 3 and 4 were removed, Count is 3 and both bounds become 2,
      // the last one left. If only some of paragraphs 1 to 3 went and 3 remain, the bounds are 1
      // and 2.
      const int a = std::min(i1, list->Count() - 1), b = std::min(std::max(i1, i2), list->Count() - 1);
      list->CombineCharRuns(a, b);
    }
    const int i = r->Index();
    FRanges->Remove(i);
    // The range that followed moved down to index i, so an iteration standing on the settled
    // change goes on there, or ends if that was the last.
    if (iterWasR || iterWasM)
      FIterRange = i < FRanges->Count() ? FRanges->Items(i) : nullptr;
    Validate();
    w.Done();
    AfterWork(iterWasR || iterWasM, i);
  }
}

void TQMVRevision::AfterWork(bool AIterWasHere, int AIndex) {
  if (!FStale) return;
  FStale = false;
  // Ranges before the one worked on are untouched, so its index in the
  // rebuilt list is where the iteration goes on.
  TQMVRevisionRange* keep = FIterRange;
  // Collect frees the range that keep points to, so only its index can be carried over; -1 means
  // there is no place to go on from.
  const int keepIndex = keep && !AIterWasHere ? keep->Index() : -1;
  Collect();
  FInvalid = false;
  const int at = AIterWasHere ? AIndex : keepIndex;
  FIterRange = at >= 0 && at < FRanges->Count() ? FRanges->Items(at) : nullptr;
}

void TQMVRevision::Reject(TQMVRevisionRange* ARevRange) {
  TQMVRevisionRange* r = ARevRange ? ARevRange : FIterRange;
  if (!r) return;
  TWorking w(FIsWorking);
  const bool iterWasR = FIterRange == r;
  r->Reject();
  // Raised while r is still in the list, so the handler can read the range although its text has
  // been settled.
  if (OnRevDeleted) OnRevDeleted(r);
  const int i = r->Index();
  FRanges->Remove(i);
  if (iterWasR) FIterRange = i < FRanges->Count() ? FRanges->Items(i) : nullptr;
  Validate();
  w.Done();
  AfterWork(iterWasR, i);
}

void TQMVRevision::AcceptAll() { DoAll(true); }

void TQMVRevision::RejectAll() { DoAll(false); }

// The paragraphs an accept emptied go, each list's in one pass (one by one,
// every removal renumbered the list and shifted the paragraphs after it).
void TQMVRevision::RemoveEmptied(const std::vector<TQMVLogPara*>& AEmptied) {
  std::unordered_map<TQMVLogParas*, std::vector<bool>> marks;
  // All paragraphs are marked before the first extraction, while their indexes still hold. With
  // paragraphs 1 and 2 of 4 emptied, the marks are false, true, true, false.
  for (TQMVLogPara* p : AEmptied) {
    std::vector<bool>& mark = marks[p->Paras()];
    mark.resize(static_cast<size_t>(p->Paras()->Count()), false);
    mark[static_cast<size_t>(p->Index())] = true;
  }
  for (auto& entry : marks) {
    const std::vector<bool>& mark = entry.second;
    std::vector<TQMVLogParas::TExtracted> gone =
        entry.first->ExtractIf([&](int I) { return mark[static_cast<size_t>(I)]; });
    // Last first, as one by one: a section passes to the paragraph that now follows.
    for (auto it = gone.rbegin(); it != gone.rend(); ++it) {
      // Those who refer to the paragraph are told while it still exists; it is freed only after
      // its section has been handed over.
      if (TQMVRootData* root = entry.first->RootData()) root->ItemRemoving(it->Item.get(), nullptr, 0);
      static_cast<TQMVLogPara*>(it->Item.get())->HandOverSEP(it->Follower);
      it->Item.reset();
    }
  }
}

// Range by range, each accept repaired the whole body and could free records
// other ranges still named. Here every run is visited once, from the last to
// the first, so deleting a run never touches one still to be visited; the
// body is repaired once at the end.
void TQMVRevision::DoAll(bool AAccept) {
  // Without an enabled change there are no ranges, and the body is left untouched.
  CheckInvalid();
  if (!FParas || FParas->Empty() || FRanges->Count() == 0) return;
  std::vector<std::pair<TQMVLogPara*, TQMVCharRun*>> runs;
  {
    TQMVCharRunIterator it(FParas);
    it.BeginIterate();
    while (it.Para()) {
      // An empty paragraph is noted with a null run, so that its own paragraph record is still
      // dealt with.
      runs.emplace_back(it.Para(), it.CharRun());
      it.IterateNext();
    }
  }
  std::vector<TQMVLogPara*> touched, emptied;
  {
    TWorking w(FIsWorking);
    TQMVLogPara* cur = nullptr;
    bool deletedHere = false;
    // Leaving a paragraph (going back to an earlier one): an accept that
    // deleted all its runs takes the paragraph away, as Accept does.
    auto leave = [&] {
      if (!cur) return;
      if (TQMVRevisionData* pr = cur->PAPX() ? cur->PAPX()->GetRevision() : nullptr)
        if (pr->GetEnabled()) RemovePAPXRevision(cur->PAPX());
      // A paragraph that was empty from the start stays, as does one emptied by a reject. These go
      // to touched with the others.
      if (AAccept && deletedHere && cur->Count() == 0 && cur->Paras())
        emptied.push_back(cur);
      else
        touched.push_back(cur);
    };
    for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
      if (it->first != cur) {
        leave();
        cur = it->first;
        deletedHere = false;
      }
      TQMVCharRun* r = it->second;
      if (!r) continue;
      bool gone = false;
      if (TQMVRevisionData* rev = r->Revision(); rev && rev->GetEnabled()) {
        const TQMVRevisionType t = rev->GetRevType();
        const bool marker = IsRevisionMarker(r);
        bool del = false;
        // Move markers go either way, while the text depends on the side: accepting deletes the
        // source text and keeps the target text, rejecting does the opposite.
        if (AAccept)
          del = t == artDelete || t == artMoveFrom || (t == artMoveTo && marker);
        else
          del = t == artInsert || t == artMoveTo || (t == artMoveFrom && marker);
        if (del) {
          DeleteRun(r);
          gone = deletedHere = true;
        } else if (t == artInsert || t == artDelete || t == artMoveFrom || t == artMoveTo) {
          r->RemoveRevision();
        }
      }
      // A deleted run is freed, so its format record may be looked at only when the run stayed.
      if (!gone)
        if (TQMVRevisionData* fr = r->RevisionCHPX(); fr && fr->GetEnabled()) r->CHPX()->RemoveRevision();
    }
    // The first paragraph of the body has no earlier one to trigger this, so it is finished here.
    leave();
  }
  // The list is rebuilt completely below, so no separate repair for freed records is needed.
  FStale = false;
  RemoveEmptied(emptied);
  // Paragraphs taken away were never added to touched; combine the rest.
  for (auto it = touched.rbegin(); it != touched.rend(); ++it) {
    TQMVLogPara* p = *it;
    if (p->Paras()) p->Paras()->CombineCharRuns(p->Index(), p->Index());
  }
  // Null tells the handler that no single range is meant.
  if (OnRevDeleted && !AAccept) OnRevDeleted(nullptr);
  Validate();
  FRanges->Clear();
  FIterRange = nullptr;
  Collect();
  FInvalid = false;
}

void TQMVRevision::EnableAuthor(const UString& AAuthor, bool AEnable) {
  if (FParas && !FParas->Empty()) {
    TQMVLogParasIterator walk;
    walk.OnPara = [&](void* S) {
      auto* p = static_cast<TQMVLogPara*>(S);
      if (TQMVRevisionData* r = p->PAPX() ? p->PAPX()->GetRevision() : nullptr)
        if (r->GetAuthor() == AAuthor) r->SetEnabled(AEnable);
    };
    walk.OnCharRun = [&](void* S) {
      auto* run = static_cast<TQMVCharRun*>(S);
      if (TQMVRevisionData* r = run->Revision())
        if (r->GetAuthor() == AAuthor) r->SetEnabled(AEnable);
      if (TQMVRevisionData* r = run->RevisionCHPX())
        if (r->GetAuthor() == AAuthor) r->SetEnabled(AEnable);
    };
    walk.Iterate(*FParas);
  }
  // Hiding or showing changes which ranges exist, so the list is rebuilt at once. An author left
  // with disabled records drops out of the author list, unless a marker pair carries the name, and
  // is then enabled again by name.
  Collect();
  FInvalid = false;
  if (OnChanged) OnChanged(this);
}

// The name passed on lives in the author list, which Collect frees. The other overload therefore
// must not read it after its walk over the text.
void TQMVRevision::EnableAuthor(int AAuthor, bool AEnable) {
  EnableAuthor(F_Authors->Items(AAuthor)->Name(), AEnable);
}

void TQMVRevision::EnableAuthors(bool AEnable) {
  if (FParas && !FParas->Empty()) {
    TQMVLogParasIterator walk;
    walk.OnCharRun = [&](void* S) {
      if (TQMVRevisionData* r = static_cast<TQMVCharRun*>(S)->Revision()) r->SetEnabled(AEnable);
    };
    walk.Iterate(*FParas);
  }
  Collect();
  FInvalid = false;
  if (OnChanged) OnChanged(this);
}

void TQMVRevision::RevisionDeleted(TQMVRevisionData* ASender) {
  // The work under way still holds ranges of the list, so clearing it now would free them; the
  // report is only noted.
  if (FIsWorking) {
    FStale = true;
    return;
  }
  // After the first report the list is empty, so further deletions return here. Deleting three
  // tracked runs in a row raises OnRevDeleted once, unless the list is collected in between.
  if (FRanges->Count() == 0) return;
  FRanges->Clear();
  FIterRange = nullptr;
  if (ASender) F_Authors->DeleteAuthor(ASender->GetAuthor());
  if (OnRevDeleted) OnRevDeleted(nullptr);
  FInvalid = true;
}

}  // namespace qmv
