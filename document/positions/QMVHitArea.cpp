/*
 * Keeps rectangles for hit testing, answers which one lies under a point, and ties each area's
 * optional timer to the area's life. A timer event goes through Tick, which counts running
 * handlers, and the lists read that count on removal to free an area at once or leave it to its
 * own tick. Areas enter by pagination or painting; lookups by type or object ask the pagination
 * list first, point queries the painting list. On destruction the timers of both lists are
 * signalled before any area is freed.
 */
#include "document/positions/QMVHitArea.h"

#include <algorithm>

#include "platform/QMVError.h"

namespace qmv {

// --- TQMVHitArea ------------------------------------------------------------

TQMVHitArea::TQMVHitArea(TQMVHitAreaType AType, double X1, double Y1, double X2, double Y2, void* AObject)
    : FType(AType),
      FX1(static_cast<float>(X1)),
      FX2(static_cast<float>(X2)),
      FY1(static_cast<float>(Y1)),
      FY2(static_cast<float>(Y2)),
      FObject(AObject) {}

TQMVHitArea::~TQMVHitArea() = default;

void TQMVHitArea::SetTimer(std::unique_ptr<TQMVTimer> ATimer) {
  FTimer = std::move(ATimer);
  FHandler = nullptr;
  if (!FTimer) return;
  FHandler = FTimer->OnTimer();
  // The timer reaches its handler through the area, which keeps itself
  // alive until the handler returns.
  FTimer->SetOnTimer([this](void* ASender) { Tick(ASender); });
}

void TQMVHitArea::Tick(void* ASender) {
  // The count nests when a handler signals its own timer again, as through KillTimers: it goes 1,
  // 2, then back to 1 and 0, and only the outermost return may delete.
  const TQMVNotifyEvent handler = FHandler;  // the handler may replace itself
  ++FTicking;
  if (handler) handler(ASender);
  // Removed from its list while the handler ran: nothing of this area is
  // touched after the delete, and the timer calling in touches nothing
  // of itself once the handler returns.
  if (--FTicking == 0 && FFreeAfterTick) delete this;
}

bool TQMVHitArea::Hit(double X, double Y) const { return FX1 <= X && X <= FX2 && FY1 <= Y && Y <= FY2; }

// Two opposite corners are enough for upright rectangles. Equal rectangles contain each other.
bool TQMVHitArea::Hit(const TQMVHitArea& AArea) const { return Hit(AArea.FX1, AArea.FY1) && Hit(AArea.FX2, AArea.FY2); }

// --- TQMVHitAreaList --------------------------------------------------------

TQMVHitAreaList::~TQMVHitAreaList() {
  std::vector<std::unique_ptr<TQMVHitArea>> items;
  // Emptied before anything is freed, so code reached from a dying area finds an empty list.
  items.swap(FItems);
  for (auto& a : items) Dispose(std::move(a));
}

// The area must already be out of FItems. One that is not ticking is freed when the parameter goes
// out of scope.
void TQMVHitAreaList::Dispose(std::unique_ptr<TQMVHitArea> AArea) {
  if (AArea && AArea->FTicking > 0) {
    AArea->FFreeAfterTick = true;
    AArea.release();  // NOLINT: freed by its own tick when that returns
  }
}

TQMVHitArea* TQMVHitAreaList::Items(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) throw EQMVError("Index out of range");
  return FItems[static_cast<size_t>(AIndex)].get();
}

TQMVHitArea* TQMVHitAreaList::Add() { return Add(std::make_unique<TQMVHitArea>()); }

TQMVHitArea* TQMVHitAreaList::Add(std::unique_ptr<TQMVHitArea> AArea) {
  if (!AArea) throw EQMVError("Hit area is nil");
  // The vector holds pointers, so areas handed out earlier keep their address when it grows.
  FItems.push_back(std::move(AArea));
  return FItems.back().get();
}

TQMVHitArea* TQMVHitAreaList::Add(TQMVHitAreaType AType, double X1, double Y1, double X2, double Y2, void* AObject) {
  return Add(std::make_unique<TQMVHitArea>(AType, X1, Y1, X2, Y2, AObject));
}

// A null AObject matches the first area without an object.
TQMVHitArea* TQMVHitAreaList::Find(const void* AObject) const {
  for (const auto& a : FItems)
    if (a->Obj() == AObject) return a.get();
  return nullptr;
}

TQMVHitArea* TQMVHitAreaList::Find(TQMVHitAreaType AType) const {
  for (const auto& a : FItems)
    if (a->Type_() == AType) return a.get();
  return nullptr;
}

TQMVHitArea* TQMVHitAreaList::Hit(double X, double Y) const {
  TQMVHitArea* answer = nullptr;
  for (const auto& a : FItems) {
    if (!a->Hit(X, Y)) continue;
    // A table 0..100 gives way to a link 10..20 inside it, in either list order. Of equal
    // rectangles the later one wins.
    if (!answer || answer->Hit(*a)) answer = a.get();
  }
  return answer;
}

void TQMVHitAreaList::Remove(TQMVHitAreaType AType) {
  // Taken out first, freed after: a timer handler run by a freed timer never
  // sees the list half edited.
  std::vector<std::unique_ptr<TQMVHitArea>> gone;
  for (auto it = FItems.begin(); it != FItems.end();) {
    if ((*it)->Type_() == AType) {
      gone.push_back(std::move(*it));
      // erase already yields the next element, so stepping here too would skip a neighbour of the
      // same type.
      it = FItems.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& a : gone) Dispose(std::move(a));
}

// Compares addresses only, so AArea is not dereferenced unless it is found.
bool TQMVHitAreaList::Remove(TQMVHitArea* AArea) {
  auto it = std::find_if(FItems.begin(), FItems.end(), [AArea](const auto& a) { return a.get() == AArea; });
  if (it == FItems.end()) return false;
  std::unique_ptr<TQMVHitArea> a = std::move(*it);
  FItems.erase(it);
  Dispose(std::move(a));
  return true;
}

bool TQMVHitAreaList::Contains(const TQMVHitArea* AArea) const {
  return std::any_of(FItems.begin(), FItems.end(), [AArea](const auto& a) { return a.get() == AArea; });
}

void TQMVHitAreaList::KillTimers() {
  // A snapshot, because handlers may add or remove areas during the walk; areas added meanwhile
  // are not signalled.
  std::vector<TQMVHitArea*> present;
  for (const auto& a : FItems) present.push_back(a.get());
  for (TQMVHitArea* a : present) {
    // Contains must come first: it compares the address without touching an area that may be
    // freed.
    if (!Contains(a) || !a->Timer()) continue;  // removed by an earlier handler
    TQMVTimer* t = a->Timer();
    t->SetKillTimer(true);
    // A copy, since the handler may free the timer that holds it.
    const TQMVNotifyEvent e = t->OnTimer();
    if (e) e(t);
  }
}

// --- TQMVHitAreas -----------------------------------------------------------

TQMVHitAreas::~TQMVHitAreas() {
  // Runs while both lists are still whole, so a handler can still search or edit either.
  FByPaginate.KillTimers();
  FByPaint.KillTimers();
}

TQMVHitArea* TQMVHitAreas::AddByPaginate(TQMVHitAreaType AType, double X1, double Y1, double X2, double Y2,
                                         void* AObject) {
  return FByPaginate.Add(AType, X1, Y1, X2, Y2, AObject);
}

TQMVHitArea* TQMVHitAreas::AddByPaint(TQMVHitAreaType AType, double X1, double Y1, double X2, double Y2,
                                      void* AObject) {
  return FByPaint.Add(AType, X1, Y1, X2, Y2, AObject);
}

std::unique_ptr<TQMVHitArea> TQMVHitAreas::Start(TQMVHitAreaType AType, void* AObject, double X, double Y,
                                                 int32_t AIndex) {
  // The far corner stays 0, 0 until AddByPaginate sets it; until then no list finds the area.
  auto a = std::make_unique<TQMVHitArea>(AType, X, Y, 0, 0, AObject);
  a->SetIndex1(AIndex);
  return a;
}

TQMVHitArea* TQMVHitAreas::AddByPaginate(std::unique_ptr<TQMVHitArea> AHitArea, double X, double Y, int32_t AIndex) {
  if (!AHitArea) throw EQMVError("Hit area is nil");
  AHitArea->SetX2(X);
  AHitArea->SetY2(Y);
  AHitArea->SetIndex2(AIndex);
  return FByPaginate.Add(std::move(AHitArea));
}

TQMVHitArea* TQMVHitAreas::Find(TQMVHitAreaType AType) const {
  TQMVHitArea* a = FByPaginate.Find(AType);
  return a ? a : FByPaint.Find(AType);
}

TQMVHitArea* TQMVHitAreas::Find(const void* AObject) const {
  TQMVHitArea* a = FByPaginate.Find(AObject);
  return a ? a : FByPaint.Find(AObject);
}

TQMVHitArea* TQMVHitAreas::Hit(double X, double Y) const {
  // A painted area wins even over a smaller pagination area, as nesting is compared only within
  // one list.
  TQMVHitArea* a = FByPaint.Hit(X, Y);
  return a ? a : FByPaginate.Hit(X, Y);
}

}  // namespace qmv
