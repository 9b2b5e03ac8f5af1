// Actions, their clients and action lists.
#include "toolkit/core/QMVActions.h"

#include <algorithm>

namespace qmv::tk {

// Keeps actions linked both ways with the clients that mirror them and the lists that group them,
// so either end can be freed first. A setter that changes a value calls Changed, which tells the
// linked clients. Execute and Update offer the call to the list's handler first and run the
// action's own only if that left it unhandled.
TActionClient::~TActionClient() { SetAction(nullptr); }

void TActionClient::SetAction(TAction* A) {
  if (A == FAction) return;
  if (FAction) FAction->FClients.erase(std::remove(FAction->FClients.begin(), FAction->FClients.end(), this),
                                       FAction->FClients.end());
  FAction = A;
  if (FAction) {
    FAction->FClients.push_back(this);
    ActionChanged(*FAction);
  }
}

TAction::TAction(TComponent* AOwner) : TComponent(AOwner) {}

TAction::~TAction() {
  // Linked controls keep no pointer to a freed action.
  while (!FClients.empty()) {
    TActionClient* c = FClients.back();
    FClients.pop_back();
    c->FAction = nullptr;
  }
  SetActionList(nullptr);
}

void TAction::Changed() {
  // Goes over a copy, since a client may link or unlink itself while being told.
  for (TActionClient* c : std::vector<TActionClient*>(FClients)) c->ActionChanged(*this);
}

void TAction::SetCaption(const UString& V) {
  if (V == FCaption) return;
  FCaption = V;
  Changed();
}

void TAction::SetEnabled(bool V) {
  if (V == FEnabled) return;
  FEnabled = V;
  Changed();
}

void TAction::SetChecked(bool V) {
  if (V == FChecked) return;
  FChecked = V;
  // The calls for the other actions pass false, so they skip this branch and the recursion ends
  // there.
  if (V && GroupIndex > 0 && FList)
    for (TAction* a : FList->FActions)
      if (a != this && a->GroupIndex == GroupIndex) a->SetChecked(false);
  Changed();
}

void TAction::SetImageIndex(int V) {
  if (V == FImageIndex) return;
  FImageIndex = V;
  Changed();
}

void TAction::SetActionList(TActionList* L) {
  if (L == FList) return;
  if (FList) FList->FActions.erase(std::remove(FList->FActions.begin(), FList->FActions.end(), this),
                                   FList->FActions.end());
  FList = L;
  if (FList) FList->FActions.push_back(this);
}

bool TAction::Execute() {
  if (!FEnabled) return false;
  THandlerScope scope(this);
  // Runs before the handlers, so they see the new state. A grouped action stays checked when
  // executed again; an ungrouped one toggles.
  if (AutoCheck) SetChecked(GroupIndex > 0 ? true : !FChecked);
  bool handled = false;
  if (FList && FList->OnExecute) FList->OnExecute(*this, handled);
  if (!handled && OnExecute) {
    OnExecute(this);
    handled = true;
  }
  return handled;
}

bool TAction::Update() {
  THandlerScope scope(this);
  bool handled = false;
  if (FList && FList->OnUpdate) FList->OnUpdate(*this, handled);
  if (!handled && OnUpdate) {
    OnUpdate(this);
    handled = true;
  }
  return handled;
}

TActionList::TActionList(TComponent* AOwner) : TComponent(AOwner) {}

TActionList::~TActionList() {
  // SetActionList erases from FActions, hence the copy.
  for (TAction* a : std::vector<TAction*>(FActions)) a->SetActionList(nullptr);
}

void TActionList::UpdateActions() {
  for (TAction* a : std::vector<TAction*>(FActions))
    if (TComponent::IsLive(a)) a->Update();
}

void TActionList::Loaded() {
  // Of several checked actions in one group, the first in the list stays checked.
  for (TAction* a : FActions)
    if (a->GroupIndex > 0 && a->Checked())
      for (TAction* b : FActions)
        if (b != a && b->GroupIndex == a->GroupIndex && b->Checked()) b->SetChecked(false);
  UpdateActions();
}

}  // namespace qmv::tk
