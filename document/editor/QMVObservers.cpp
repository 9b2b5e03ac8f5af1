#include "document/editor/QMVObservers.h"

#include <unordered_map>
#include <unordered_set>

#include "document/editor/QMVFootnotes.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

TQMVObserver::TQMVObserver(TQMVLogPara* APara1, TQMVLogPara* APara2, TQMVCharRun* ARun1, TQMVCharRun* ARun2)
    : TQMVLogSelection(nullptr), FCharRun1(ARun1), FCharRun2(ARun2) {
  FFirst->Assign(APara1, ARun1);
  FLast->Assign(APara2, ARun2 ? ARun2->EndPos() : 1);
}

bool TQMVObserver::EqualFirstOrLast(const TQMVLogPara* APara, const TQMVCharRun* ARun) const {
  return (APara == FFirst->Para() && ARun == FCharRun1) || (APara == FLast->Para() && ARun == FCharRun2);
}

template <typename F>
bool TQMVObserver::Walk(F AVisit) const {
  TQMVLogPara* p = FFirst->Para();
  TQMVCharRun* r = FCharRun1;
  // Ends at the last run, at the end of the document or at an empty paragraph.
  while (p && r) {
    if (!AVisit(r)) return false;
    if (r == FCharRun2 && p == FLast->Para()) return true;
    TQMVCharRun* next = r->Next();
    if (!next) {
      p = p->Next();
      next = p ? p->CRFirst() : nullptr;
    }
    r = next;
  }
  return false;
}

bool TQMVObserver::IsRevision(TQMVRevisionType AType) const {
  return Walk([AType](TQMVCharRun* R) { return R->HasAnyRevision(AType); });
}

void TQMVObserver::ChangeRevision(const TQMVRevisionData& ARevision) {
  Walk([&ARevision](TQMVCharRun* R) {
    if (!R->Revision()) return false;
    R->Revision()->Assign(ARevision);
    return true;
  });
}

void TQMVObserver::MakeMoveRevision() {
  if (!FCharRun1 || !FCharRun1->Revision() || !FFirst->Para()) return;
  TQMVLogPara* p1 = FFirst->Para();
  TQMVCharRunLinked* start = p1->Runs().InsertLinked(p1, FCharRun1->Index());
  start->AddRevision(FCharRun1->Revision()->Clone());
  FCharRun1 = start;
  TQMVLogPara* endPara = FLast->Para();
  TQMVCharRun* endRun = FCharRun2;
  const bool sameName =
      endRun && endRun->Revision() && endRun->Revision()->GetName() == start->Revision()->GetName();
  if (!sameName && endPara && endPara->Prev() && endPara->Prev()->CRLast()) {
    endPara = endPara->Prev();
    endRun = endPara->CRLast();
  }
  // Without a paragraph before, the pair closes after the old last run, so
  // a start marker is never left without its partner.
  if (!endPara || !endRun) endRun = start;
  if (!endPara) endPara = p1;
  FLast->SetPara(endPara);
  TQMVCharRunLinked* end = start->InsertNext(endPara->Runs(), endRun->Index() + 1, endPara);
  if (endRun->Revision()) end->AddRevision(endRun->Revision()->Clone());
  FCharRun2 = end;
  FFirst->Assign(p1, start);
  FLast->Assign(endPara, end->EndPos());
  p1->DoInheritCHPX(start);
  endPara->DoInheritCHPX(end);
}

TQMVObserver* TQMVObservers::Items(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) throw EQMVError(Format(u"List index out of bounds (%d)", {AIndex}));
  return FItems[AIndex].get();
}

TQMVObserver* TQMVObservers::Add(TQMVLogPara* APara1, TQMVLogPara* APara2, TQMVCharRun* ARun1, TQMVCharRun* ARun2) {
  FItems.push_back(std::make_unique<TQMVObserver>(APara1, APara2, ARun1, ARun2));
  return FItems.back().get();
}

TQMVObserver* TQMVObservers::Change(const TQMVLogPara* APara, const TQMVCharRun* ARun, TQMVCharRunChange) const {
  for (const auto& o : FItems)
    if (o->EqualFirstOrLast(APara, ARun)) return o.get();
  return nullptr;
}

void TQMVObservers::FollowRemoved(bool ARun, const void* AGone, void* AInto, int32_t AOffset) {
  // Nothing is freed here: an edit under way may hold an observer. One that
  // lost its text names nothing any more, and DropStale takes it away.
  for (const std::unique_ptr<TQMVObserver>& o : FItems) {
    if (!ARun) {
      o->FollowRemoved(AGone, static_cast<TQMVLogPara*>(AInto), AOffset);
      if (!o->Assigned()) o->FCharRun1 = o->FCharRun2 = nullptr;
      continue;
    }
    for (TQMVCharRun** r : {&o->FCharRun1, &o->FCharRun2})
      if (*r == AGone) *r = static_cast<TQMVCharRun*>(AInto);
    if (!o->FCharRun1 || !o->FCharRun2) {
      o->FCharRun1 = o->FCharRun2 = nullptr;
      o->Clear();
    }
  }
}

void TQMVObservers::DropStale(TQMVLogParas& ARoot) {
  if (FItems.empty()) return;
  // Each live run with the paragraph that holds it: a freed run's address may
  // have been taken by a new run elsewhere, so a run counts only in its own
  // paragraph.
  std::unordered_set<const void*> paras;
  std::unordered_map<const void*, const void*> runs;
  TQMVCharRunIterator it(&ARoot);
  it.BeginIterate();
  while (it.Para()) {
    paras.insert(it.Para());
    if (it.CharRun()) runs.emplace(it.CharRun(), it.Para());
    it.IterateNext();
  }
  auto in = [&](const void* ARun, const void* APara) {
    const auto r = runs.find(ARun);
    return r != runs.end() && r->second == APara;
  };
  // Only pointers are compared: nothing of a freed run or paragraph is read.
  std::erase_if(FItems, [&](const std::unique_ptr<TQMVObserver>& o) {
    return !paras.count(o->FirstPos().Para()) || !paras.count(o->LastPos().Para()) ||
           !in(o->CharRun1(), o->FirstPos().Para()) || !in(o->CharRun2(), o->LastPos().Para());
  });
}

void TQMVObservers::Delete(TQMVObserver* AObserver) {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == AObserver) {
      FItems.erase(FItems.begin() + i);
      return;
    }
}

}  // namespace qmv
