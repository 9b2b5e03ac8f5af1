#pragma once
// Components with owners: an owner frees what it owns (newest first), and
// every component that asked for a free notification hears of a component
// going before it is gone, so no one keeps a dangling pointer. Names are
// unique among the components of one owner.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/text/QMVString.h"

namespace qmv::tk {

enum TOperation { opInsert, opRemove };
using TNotifyEvent = std::function<void(class TComponent* Sender)>;

class TComponent {
 public:
  explicit TComponent(TComponent* AOwner);
  // Tells the free-notification list and the owner, then frees the owned
  // components: this is the one place that knows every pointer to it.
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return FOwner; }
  const UString& Name() const { return FName; }
  // Raises "A component named X already exists" for a name taken in the owner.
  void SetName(const UString& AName);
  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* Components(int AIndex) const { return FComponents.at(static_cast<size_t>(AIndex)); }
  TComponent* FindComponent(const UString& AName) const;
  // Moves AComponent into this owner's list (out of its old owner's).
  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);

  // AComponent's Notification hears when this component goes (both ways).
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);
  virtual void Notification(TComponent* AComponent, TOperation Operation);

  // Design-time paths only: the component stands in a form designer.
  bool Designing() const { return FDesigning; }
  void SetDesigning(bool AValue);
  bool Destroying() const { return FDestroying; }
  // After the component's stored properties were set (streamed or by code).
  virtual void Loaded() {}

  // Handlers of this component on the stack (see THandlerScope); a
  // deferred deletion waits until there are none.
  int HandlerDepth() const { return FHandlerDepth; }
  // Frees the component from the loop once no handler of it runs.
  void Release();

  int Tag = 0;
  // True while C is a component that was made and not yet freed.
  static bool IsLive(const TComponent* C);

 private:
  friend class THandlerScope;
  TComponent* FOwner = nullptr;
  UString FName;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  bool FDesigning = false;
  bool FDestroying = false;
  int FHandlerDepth = 0;
};

// Marks a handler of Component on the stack for its lifetime.
class THandlerScope {
 public:
  explicit THandlerScope(TComponent* C) : FC(C) {
    if (FC) ++FC->FHandlerDepth;
  }
  ~THandlerScope() {
    if (FC) --FC->FHandlerDepth;
  }
  THandlerScope(const THandlerScope&) = delete;
  THandlerScope& operator=(const THandlerScope&) = delete;

 private:
  TComponent* FC;
};

}  // namespace qmv::tk
