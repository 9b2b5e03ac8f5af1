#pragma once
// Popup menus and their items. Popup shows the menu at a screen point and
// returns only when it has closed (a modal loop of its own): the user picks
// an item (Choose) or dismisses it (CloseUp). An AutoCheck item flips its
// check mark before its OnClick; a RadioItem checks itself and unchecks the
// radio items of its group under the same parent item.

#include <vector>

#include "toolkit/core/QMVActions.h"
#include "toolkit/core/QMVComponent.h"

namespace qmv::tk {

// Linked to an action, an item shows its caption, enabling, check mark and
// image, and a pick runs the action (whose AutoCheck then applies).
class TMenuItem : public TComponent, public TActionClient {
 public:
  explicit TMenuItem(TComponent* AOwner);
  void ActionChanged(TAction& A) override;
  ~TMenuItem() override;
  UString Caption;
  bool Checked = false;
  bool AutoCheck = false;
  bool RadioItem = false;
  int GroupIndex = 0;
  bool Enabled = true;
  bool Visible = true;
  int ImageIndex = -1;
  TNotifyEvent OnClick;

  // Children in order (owned through the component owner as well).
  void Add(TMenuItem* AItem);
  void Remove(TMenuItem* AItem);
  int Count() const { return static_cast<int>(FItems.size()); }
  TMenuItem* Items(int I) const { return FItems.at(static_cast<size_t>(I)); }
  TMenuItem* ParentItem() const { return FParentItem; }
  TMenuItem* Find(const UString& ACaption) const;
  // What a pick does: the check mark by AutoCheck or RadioItem, then OnClick.
  virtual void Click();

 private:
  std::vector<TMenuItem*> FItems;
  TMenuItem* FParentItem = nullptr;
};

class TPopupMenu : public TComponent {
 public:
  explicit TPopupMenu(TComponent* AOwner);
  TMenuItem& Items() { return *FItems; }
  // Shows the menu at the screen point and runs its loop until it closes.
  void Popup(int X, int Y);
  bool IsOpen() const { return FOpen; }
  int PopupX() const { return FX; }
  int PopupY() const { return FY; }
  // While open: picks the item (closing the menu first, then clicking it
  // from the loop) or closes without a pick. Disabled items close nothing.
  void Choose(TMenuItem& AItem);
  void CloseUp();
  TNotifyEvent OnPopup, OnClose;

 private:
  TMenuItem* FItems;
  bool FOpen = false;
  int FX = 0, FY = 0;
};

}  // namespace qmv::tk
