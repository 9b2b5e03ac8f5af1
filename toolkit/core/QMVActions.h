#pragma once
// Actions and action lists. An action holds what its controls show
// (caption, enabled, checked, image) and what they do (OnExecute); every
// change is told to the controls linked to it (TActionClient). AutoCheck
// flips Checked on execute; checking an action of a group (GroupIndex > 0)
// unchecks the others of its group in the same list. Update asks OnUpdate
// (the action's, else the list's) to refresh the state.

#include <functional>
#include <vector>

#include "toolkit/core/QMVComponent.h"

namespace qmv::tk {

class TAction;
class TActionList;

// A control or menu item linked to an action.
class TActionClient {
 public:
  virtual ~TActionClient();
  TAction* Action() const { return FAction; }
  void SetAction(TAction* A);
  // The action changed (or was just linked): show its state.
  virtual void ActionChanged(TAction& A) = 0;

 private:
  friend class TAction;
  TAction* FAction = nullptr;
};

class TAction : public TComponent {
 public:
  explicit TAction(TComponent* AOwner);
  ~TAction() override;

  const UString& Caption() const { return FCaption; }
  void SetCaption(const UString& V);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool V);
  bool Checked() const { return FChecked; }
  void SetChecked(bool V);
  bool AutoCheck = false;
  int GroupIndex = 0;
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int V);
  UString Category;
  UString Hint;
  TNotifyEvent OnExecute, OnUpdate;

  TActionList* ActionList() const { return FList; }
  void SetActionList(TActionList* L);
  // Runs OnExecute (or the list's); false when disabled or nobody handled it.
  // Virtual: an action of a kind of its own does its work here, so the
  // buttons and menu items linked to it run that work.
  virtual bool Execute();
  // Asks OnUpdate (or the list's) to refresh the state; true when one ran.
  bool Update();
  int ClientCount() const { return static_cast<int>(FClients.size()); }

 private:
  friend class TActionClient;
  void Changed();
  UString FCaption;
  bool FEnabled = true, FChecked = false;
  int FImageIndex = -1;
  TActionList* FList = nullptr;
  std::vector<TActionClient*> FClients;
};

class TActionList : public TComponent {
 public:
  explicit TActionList(TComponent* AOwner);
  ~TActionList() override;
  int ActionCount() const { return static_cast<int>(FActions.size()); }
  TAction* Actions(int I) const { return FActions.at(static_cast<size_t>(I)); }
  // Every action's Update, as the loop does when it falls idle.
  void UpdateActions();
  // After the list and its actions were set up: checks the groups (one
  // checked action per group at most, the first) and updates.
  void Loaded() override;
  std::function<void(TAction&, bool& Handled)> OnExecute, OnUpdate;

 private:
  friend class TAction;
  std::vector<TAction*> FActions;
};

}  // namespace qmv::tk
