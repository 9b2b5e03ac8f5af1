// Ownership, names and free notifications of components.
#include "toolkit/core/QMVComponent.h"

#include <algorithm>
#include <unordered_set>

#include "platform/QMVError.h"
#include "toolkit/core/QMVApplication.h"

namespace qmv::tk {
namespace {
// Built on first use, so components made during static initialisation find the set ready.
std::unordered_set<const TComponent*>& Live() {
  static std::unordered_set<const TComponent*> live;
  return live;
}
void Erase(std::vector<TComponent*>& v, TComponent* c) { v.erase(std::remove(v.begin(), v.end(), c), v.end()); }
}  // namespace

TComponent::TComponent(TComponent* AOwner) {
  Live().insert(this);
  if (AOwner) {
    // The owner's Notification runs inside this constructor: the derived parts of the new
    // component do not exist yet.
    AOwner->InsertComponent(this);
    FDesigning = AOwner->FDesigning;
  }
}

// Derived destructors have already run here, so a Notification receiver may compare the pointer or
// use its TComponent part, but not its derived members.
TComponent::~TComponent() {
  FDestroying = true;
  // A deletion still queued by Release would free the component a second time.
  if (TApplication* app = TApplication::Current()) app->Loop().CancelDelete(this);
  // Those who asked hear first, while the component is still whole.
  while (!FFreeNotifies.empty()) {
    TComponent* c = FFreeNotifies.back();
    // Both sides of the link are cut before the call, so the loop shrinks the list whatever
    // Notification does.
    FFreeNotifies.pop_back();
    Erase(c->FFreeNotifies, this);
    c->Notification(this, opRemove);
  }
  while (!FComponents.empty()) delete FComponents.back();  // each removes itself
  // RemoveComponent notifies the owner as well; an owner that also asked for a free notification
  // hears opRemove twice.
  if (FOwner) FOwner->RemoveComponent(this);
  Live().erase(this);
}

bool TComponent::IsLive(const TComponent* C) { return C && Live().count(C) != 0; }

void TComponent::SetName(const UString& AName) {
  if (AName == FName) return;
  if (FOwner && !AName.empty()) {
    TComponent* other = FOwner->FindComponent(AName);
    // The test against this lets a component change the spelling of its own name where SameText
    // still matches the old one. Empty names are not checked, so many components may go unnamed.
    if (other && other != this) throw EQMVError(u"A component named " + AName + u" already exists");
  }
  FName = AName;
}

TComponent* TComponent::FindComponent(const UString& AName) const {
  if (AName.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (qmv::SameText(c->FName, AName)) return c;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner == this) return;
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner != this) return;
  // Sent while the component is still listed and its owner still set.
  Notification(AComponent, opRemove);
  Erase(FComponents, AComponent);
  AComponent->FOwner = nullptr;
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
    FFreeNotifies.push_back(AComponent);
    // The link is kept on both sides: whichever component goes first tells the other and removes
    // itself from that list.
    AComponent->FFreeNotifies.push_back(this);
  }
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  Erase(FFreeNotifies, AComponent);
  Erase(AComponent->FFreeNotifies, this);
}

void TComponent::Notification(TComponent*, TOperation) {}

void TComponent::SetDesigning(bool AValue) {
  FDesigning = AValue;
  for (TComponent* c : FComponents) c->SetDesigning(AValue);
}

void TComponent::Release() {
  TApplication* app = TApplication::Current();
  if (!app) throw EQMVError("Release needs an application");
  // The loop deletes only when the depth is back to 0. The key is the same pointer the destructor
  // passes to CancelDelete.
  app->Loop().DeferDelete(this, [this] { return FHandlerDepth == 0; }, [this] { delete this; });
}

}  // namespace qmv::tk
