// Ownership, names, free notifications and deferred deletion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/QMVError.h"
#include "tests/toolkit/ToolkitFixture.h"

namespace qmv::tk {
namespace {

struct Watcher : TComponent {
  using TComponent::TComponent;
  std::vector<TComponent*> gone;
  void Notification(TComponent* C, TOperation Op) override {
    if (Op == opRemove) gone.push_back(C);
  }
};

TEST(Component, OwnerFreesOwnedAndWatchersHearOfIt) {
  wltest::ToolkitApp t;
  auto* owner = new TComponent(nullptr);
  auto* a = new TComponent(owner);
  auto* b = new TComponent(a);  // owned two levels down
  Watcher w(nullptr);
  b->FreeNotification(&w);
  a->SetName(u"A");
  EXPECT_EQ(owner->FindComponent(u"a"), a);  // names compare without case
  EXPECT_THROW(TComponent(owner).SetName(u"A"), EQMVError);
  delete owner;
  EXPECT_FALSE(TComponent::IsLive(a));
  EXPECT_FALSE(TComponent::IsLive(b));
  ASSERT_EQ(w.gone.size(), 1u);
  EXPECT_EQ(w.gone[0], b);
  // The watcher going first leaves no pointer behind in the watched.
  auto* c = new TComponent(nullptr);
  {
    Watcher w2(nullptr);
    c->FreeNotification(&w2);
  }
  delete c;  // would reach the freed watcher otherwise (ASan)
}

TEST(Component, DesignFlagReachesOwnedComponents) {
  TComponent owner(nullptr);
  owner.SetDesigning(true);
  auto* later = new TComponent(&owner);
  EXPECT_TRUE(later->Designing());
  owner.SetDesigning(false);
  EXPECT_FALSE(later->Designing());
}

TEST(Component, ReleaseWaitsForTheHandlersOfTheObject) {
  wltest::ToolkitApp t;
  auto* c = new TComponent(nullptr);
  {
    THandlerScope inHandler(c);
    c->Release();
    t.loop.ProcessPosted();
    EXPECT_TRUE(TComponent::IsLive(c));  // its handler is still on the stack
  }
  t.loop.ProcessPosted();
  EXPECT_FALSE(TComponent::IsLive(c));
  // Freed another way before the loop came: the deletion is dropped.
  auto* d = new TComponent(nullptr);
  d->Release();
  delete d;
  EXPECT_EQ(t.loop.DeferredCount(), 0);
  t.loop.ProcessPosted();
}

}  // namespace
}  // namespace qmv::tk
