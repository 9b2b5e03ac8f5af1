// Popup menus and menu items.
#include "toolkit/widgets/QMVMenus.h"

#include <algorithm>

#include "platform/QMVError.h"
#include "toolkit/controls/QMVForm.h"
#include "toolkit/core/QMVApplication.h"
#include "toolkit/widgets/QMVPopupForms.h"

namespace qmv::tk {

// Keeps menu items as a tree of plain pointers and runs a popup menu as a modal loop. Popup blocks
// until the open flag falls, which Choose and CloseUp bring about. A pick is only posted to the
// application loop, so the item's click runs once the menu has closed.
TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

// Both directions of the tree are unlinked, so neither the children nor the parent keep a pointer
// to a freed item.
TMenuItem::~TMenuItem() {
  for (TMenuItem* i : FItems) i->FParentItem = nullptr;
  if (FParentItem) FParentItem->Remove(this);
}

void TMenuItem::Add(TMenuItem* AItem) {
  if (!AItem || AItem->FParentItem == this) return;
  // Leaving the old parent first keeps an item in one child list at a time.
  if (AItem->FParentItem) AItem->FParentItem->Remove(AItem);
  FItems.push_back(AItem);
  AItem->FParentItem = this;
}

void TMenuItem::Remove(TMenuItem* AItem) {
  FItems.erase(std::remove(FItems.begin(), FItems.end(), AItem), FItems.end());
  if (AItem && AItem->FParentItem == this) AItem->FParentItem = nullptr;
}

TMenuItem* TMenuItem::Find(const UString& ACaption) const {
  for (TMenuItem* i : FItems)
    if (i->Caption == ACaption) return i;
  return nullptr;
}

void TMenuItem::ActionChanged(TAction& A) {
  Caption = A.Caption();
  Enabled = A.Enabled();
  Checked = A.Checked();
  ImageIndex = A.ImageIndex();
}

void TMenuItem::Click() {
  if (!Enabled) return;
  // The action runs only for an item without its own OnClick; otherwise the check mark logic below
  // applies and the handler is called.
  if (!OnClick && Action()) {
    Action()->Execute();
    return;
  }
  if (RadioItem) {
    if (FParentItem)
      for (TMenuItem* i : FParentItem->FItems)
        if (i != this && i->RadioItem && i->GroupIndex == GroupIndex) i->Checked = false;
    Checked = true;
  } else if (AutoCheck) {
    Checked = !Checked;
  }
  if (OnClick) OnClick(this);
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(this)) {}

void TPopupMenu::Popup(int X, int Y) {
  TApplication* app = TApplication::Current();
  if (!app) throw EQMVError("Popup needs an application");
  if (FOpen) return;
  FX = X;
  FY = Y;
  if (OnPopup) OnPopup(this);
  FOpen = true;
  app->SetCaptureControl(nullptr);
  // Clears the flag even if the loop throws; left set, it would make every later Popup return at
  // once.
  struct Closed {
    bool& open;
    ~Closed() { open = false; }
  } closed{FOpen};
  // A host that shows popups gets the rows to show above the active form.
  std::unique_ptr<TPopupForm> shown;
  if (app->ShowsPopups)
    if (TForm* owner = app->ActiveForm()) shown = ShowMenuPopup(*this, *owner, X, Y);
  app->RunModal(*this, [this] { return !FOpen; });
  if (shown) shown->Hide();
}

void TPopupMenu::Choose(TMenuItem& AItem) {
  if (!FOpen || !AItem.Enabled || !AItem.Visible) return;
  TApplication* app = TApplication::Current();
  CloseUp();
  // The pick runs from the loop after the menu has gone, as the desktop's
  // command message does; the item may be freed before then.
  TMenuItem* item = &AItem;
  if (app) app->Loop().PostCall([item] {
    if (TComponent::IsLive(item)) item->Click();
  });
}

void TPopupMenu::CloseUp() {
  // A pick and the popup's dismissal can both arrive here; the guard lets OnClose fire once per
  // opening.
  if (!FOpen) return;
  FOpen = false;
  if (OnClose) OnClose(this);
}

}  // namespace qmv::tk
