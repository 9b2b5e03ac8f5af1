// Hit areas: the innermost hit, the order of the two lists, the two-step
// table area, and timers that belong to their area (signalled once on
// destruction, safe when a handler removes its own or another area).
#include <gtest/gtest.h>

#include "document/positions/QMVHitArea.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "platform/QMVEventLoop.h"

using namespace qmv;

namespace {

int gTable, gLink, gOther;  // stand-ins for the objects areas refer to

TEST(HitArea, InnermostWinsWhateverTheOrder) {
  for (bool linkFirst : {false, true}) {
    TQMVHitAreaList list;
    if (linkFirst) list.Add(ahatHyperlink, 10, 20, 60, 30, &gLink);
    list.Add(ahatTable, 0, 0, 500, 300, &gTable);
    if (!linkFirst) list.Add(ahatHyperlink, 10, 20, 60, 30, &gLink);
    EXPECT_EQ(list.Hit(30, 25)->Obj(), &gLink) << linkFirst;
    EXPECT_EQ(list.Hit(200, 200)->Obj(), &gTable);
    EXPECT_EQ(list.Hit(60, 30)->Obj(), &gLink);  // edges belong to the area
    EXPECT_EQ(list.Hit(501, 10), nullptr);
  }
}

TEST(HitArea, OverlappingAreasThatDoNotNestFirstWins) {
  TQMVHitAreaList list;
  list.Add(ahatHyperlink, 0, 0, 50, 50, &gLink);
  list.Add(ahatFieldCheckBox, 40, 40, 90, 90, &gOther);
  EXPECT_EQ(list.Hit(45, 45)->Obj(), &gLink);
  EXPECT_EQ(list.Hit(80, 80)->Obj(), &gOther);
}

TEST(HitArea, CoordinatesAreStoredAsFloats) {
  TQMVHitArea a(ahatTable, 0.1, 0, 1e10 + 3, 1, nullptr);
  EXPECT_EQ(a.X1(), 0.1f);
  EXPECT_EQ(a.X2(), static_cast<float>(1e10 + 3));
  EXPECT_EQ(a.Index1(), 0);
}

TEST(HitAreas, FindAsksPaginationFirstAndHitAsksPaintingFirst) {
  TQMVHitAreas areas;
  TQMVHitArea* byPag = areas.AddByPaginate(ahatTable, 0, 0, 100, 100, &gTable);
  TQMVHitArea* byPaint = areas.AddByPaint(ahatTable, 0, 0, 100, 100, &gOther);
  EXPECT_EQ(areas.Find(ahatTable), byPag);
  EXPECT_EQ(areas.Hit(50, 50), byPaint);
  EXPECT_EQ(areas.Find(&gOther), byPaint);
  EXPECT_EQ(areas.Find(ahatHyperlink), nullptr);
  EXPECT_EQ(areas.Hit(150, 50), nullptr);
}

TEST(HitAreas, TwoStepTableArea) {
  TQMVHitAreas areas;
  auto a = areas.Start(ahatTable, &gTable, 10, 20, 0);
  EXPECT_EQ(areas.Find(ahatTable), nullptr);  // in no list yet
  TQMVHitArea* done = areas.AddByPaginate(std::move(a), 300, 400, 7);
  EXPECT_EQ(done->X1(), 10);
  EXPECT_EQ(done->Y1(), 20);
  EXPECT_EQ(done->X2(), 300);
  EXPECT_EQ(done->Y2(), 400);
  EXPECT_EQ(done->Index1(), 0);
  EXPECT_EQ(done->Index2(), 7);
  EXPECT_EQ(areas.Hit(100, 100), done);
  EXPECT_THROW(areas.AddByPaginate(nullptr, 1, 1, 1), EQMVError);
}

struct Timers : ::testing::Test {
  void SetUp() override { QMVInstallLinuxPlatform(&loop); }
  void TearDown() override { QMVUninstallLinuxPlatform(); }
  TQMVEventLoop loop{true};

  // A timer of AMs whose handler runs AOnTick; owned by the area it joins.
  std::unique_ptr<TQMVTimer> MakeTimer(int AMs, std::function<void(TQMVTimer*)> AOnTick) {
    auto t = QMVCreate<TQMVTimer>();
    t->SetOnTimer([AOnTick](void* s) { AOnTick(static_cast<TQMVTimer*>(s)); });
    t->SetTimeout(AMs);
    return t;
  }
};

TEST_F(Timers, RemovingByTypeFreesTheTimersAndLeavesTheRest) {
  TQMVHitAreas areas;
  int ticks = 0;
  areas.AddByPaginate(ahatTableSize, 0, 0, 10, 10, nullptr)->SetTimer(MakeTimer(100, [&](TQMVTimer*) { ++ticks; }));
  areas.AddByPaginate(ahatTable, 0, 0, 10, 10, &gTable);
  areas.AddByPaint(ahatTableSize, 0, 0, 10, 10, nullptr);
  loop.Advance(100);
  EXPECT_EQ(ticks, 1);
  areas.RemoveByPaginate(ahatTableSize);
  EXPECT_EQ(loop.TimerCount(), 0);
  loop.Advance(1000);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(areas.ByPaginate().Count(), 1);
  EXPECT_EQ(areas.ByPaint().Count(), 1);
}

TEST_F(Timers, DestroyingSignalsEachTimerOnceWithKillTimerSet) {
  std::vector<bool> seen;
  {
    TQMVHitAreas areas;
    areas.AddByPaginate(ahatTableSelect, 0, 0, 1, 1, nullptr)
        ->SetTimer(MakeTimer(500, [&](TQMVTimer* t) { seen.push_back(t->KillTimer()); }));
    areas.AddByPaint(ahatHyperlink, 0, 0, 1, 1, nullptr)
        ->SetTimer(MakeTimer(500, [&](TQMVTimer* t) { seen.push_back(t->KillTimer()); }));
  }
  EXPECT_EQ(seen, (std::vector<bool>{true, true}));
  EXPECT_EQ(loop.TimerCount(), 0);
}

TEST_F(Timers, AHandlerMayFreeItsOwnAreaDuringItsTick) {
  TQMVHitAreas areas;
  int ticks = 0;
  TQMVHitArea* a = areas.AddByPaginate(ahatTableSize, 0, 0, 1, 1, nullptr);
  a->SetTimer(MakeTimer(100, [&](TQMVTimer*) {
    ++ticks;
    areas.RemoveByPaginate(ahatTableSize);  // frees the area running this tick
  }));
  loop.Advance(1000);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(areas.ByPaginate().Count(), 0);
  EXPECT_EQ(loop.TimerCount(), 0);
}

TEST_F(Timers, SignallingSkipsAreasAnEarlierHandlerRemoved) {
  int second = 0;
  auto areas = std::make_unique<TQMVHitAreas>();
  TQMVHitAreas* p = areas.get();
  TQMVHitArea* b = nullptr;
  p->AddByPaginate(ahatTableSize, 0, 0, 1, 1, nullptr)->SetTimer(MakeTimer(100, [&](TQMVTimer*) {
    p->ByPaginate().Remove(b);
  }));
  b = p->AddByPaginate(ahatTableSelect, 0, 0, 1, 1, nullptr);
  b->SetTimer(MakeTimer(100, [&](TQMVTimer*) { ++second; }));
  p->ByPaginate().KillTimers();
  EXPECT_EQ(second, 0);
  EXPECT_EQ(p->ByPaginate().Count(), 1);
  areas.reset();
}

TEST_F(Timers, ATimerNeverOutlivesItsPage) {
  // The handler refers to the area set of a page; repagination frees the
  // set from inside the handler, and nothing fires afterwards.
  auto page = std::make_unique<TQMVHitAreas>();
  int ticks = 0;
  page->AddByPaint(ahatHyperlink, 0, 0, 1, 1, &gLink)->SetTimer(MakeTimer(100, [&](TQMVTimer* t) {
    ++ticks;
    if (!t->KillTimer()) page.reset();
  }));
  loop.Advance(100);
  EXPECT_EQ(page, nullptr);
  EXPECT_EQ(ticks, 2);  // its tick, then the signal of the destruction
  loop.Advance(1000);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(loop.TimerCount(), 0);
}

}  // namespace
