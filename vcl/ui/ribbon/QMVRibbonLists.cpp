/*
 * Runs the ribbon's drop-downs, from opening under a button to handing the choice back to it.
 * ShowListBox and ShowColorPicker create their control once, point its FButton at the calling
 * button, fill or size it, and let PlaceDropDown put it in a shared popup holder or straight into
 * the owner control. A choice hides the control first and then calls the button. Loss of focus is
 * judged in a call posted to the application's loop, because the new focus is not yet known while
 * the old one is leaving. The holder is hidden once neither control is visible in it, so a control
 * must be made invisible before DropDownClosed is called.
 */
#include "vcl/ui/ribbon/QMVRibbonLists.h"

#include <algorithm>

#include "platform/fonts/QMVFontList.h"
#include "foundation/QMVRenderData.h"
#include "toolkit/controls/QMVForm.h"
#include "toolkit/core/QMVApplication.h"
#include "toolkit/widgets/QMVPopupForms.h"
#include "vcl/ui/colours/QMVXc12Color.h"
#include "vcl/ui/ribbon/QMVRibbon.h"
#include "vcl/ui/ribbon/QMVRibbonAppMenu.h"

namespace qmv {

namespace {
// Folds the letter case of A to Z alone; other letters must match exactly, so "É" and "é" differ.
// The lengths are compared first, which lets one index serve both strings.
bool SameText(const UString& A, const UString& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    char16_t a = A[i], b = B[i];
    if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a + 32);
    if (b >= u'A' && b <= u'Z') b = static_cast<char16_t>(b + 32);
    if (a != b) return false;
  }
  return true;
}
}  // namespace

std::vector<UString> QMVRibbonFontList() {
  std::vector<UString> Out;
  for (const UString& F : QMVFontFamilies()) {
    if (F.empty() || F[0] == u'@') continue;
    if (!Out.empty() && SameText(Out.back(), F)) continue;
    Out.push_back(F);
  }
  std::sort(Out.begin(), Out.end());
  return Out;
}

// ---- hover list ----

TQMVRHooverListBox::TQMVRHooverListBox(tk::TComponent* AOwner, TQMVRibbon* ARibbon)
    : tk::TListBox(AOwner), FRibbon(ARibbon) {
  FTimer = new tk::TTimer(this);
  FTimer->SetInterval(300);
  FTimer->SetEnabled(false);
  // Switching itself off makes the timer fire once per settled hover instead of every 300 ms.
  FTimer->OnTimer = [this](tk::TComponent*) { FTimer->SetEnabled(false); };
}

void TQMVRHooverListBox::MouseMove(tk::TShiftState Shift, double X, double Y) {
  tk::TListBox::MouseMove(Shift, X, Y);
  const int I = ItemAtPos(X, Y);
  bool Split = false;
  // The split zone is a strip at the right end, as wide as a ribbon row is high. With a client
  // width of 200 and a row height of 22 it begins at 178.
  if (I >= 0 && FRibbon) Split = X >= ClientWidth() - FRibbon->FRowHeight;
  if (I != FHooverItem || Split != FHooverSplit) {
    const bool ItemChanged = I != FHooverItem;
    FHooverItem = I;
    FHooverSplit = Split;
    if (ItemChanged) {
      // The hover settles when the mouse stays 300 ms on one item.
      FTimer->SetEnabled(false);
      // Off and on again restarts the count, so moving across several items keeps putting the
      // timer off. Moving within one item, even into its split zone, leaves it running.
      if (I >= 0) FTimer->SetEnabled(true);
    }
    Invalidate();
  }
}

void TQMVRHooverListBox::MouseDown(tk::TMouseButton Button, tk::TShiftState Shift, double X, double Y) {
  tk::TListBox::MouseDown(Button, Shift, X, Y);
  // A press can come without a move before it; the click handler still needs to know the item.
  if (FHooverItem < 0) FHooverItem = ItemAtPos(X, Y);
  if (FClickEvent) FClickEvent(this);
}

void TQMVRHooverListBox::MouseLeave() {
  tk::TListBox::MouseLeave();
  FTimer->SetEnabled(false);
}

bool TQMVRHooverListBox::WantKey(uint16_t Key, tk::TShiftState Shift) {
  // Escape is claimed for the two menu styles, where KeyDown closes the menu.
  return (Key == tk::VK_ESCAPE && FQMVStyle != ahlbsNormal && FQMVStyle != ahlbsFonts) ||
         tk::TListBox::WantKey(Key, Shift);
}

void TQMVRHooverListBox::KeyDown(uint16_t& Key, tk::TShiftState Shift) {
  tk::TListBox::KeyDown(Key, Shift);
  // Escape in the application menu's lists closes the menu.
  if (Key == tk::VK_ESCAPE && FRibbon && (FQMVStyle == ahlbsMenu || FQMVStyle == ahlbsMenuPage)) {
    Key = 0;
    FRibbon->HideAppMenu();
  }
}

void TQMVRHooverListBox::DoExit() {
  tk::TListBox::DoExit();
  // Where the focus went is known once the change is done: decide then.
  if (FRibbon) FRibbon->PostCloseUnlessFocusStays();
}

void TQMVRHooverListBox::CancelMode() {
  if (FRibbon) FRibbon->PostCloseUnlessFocusStays();
}

void TQMVRHooverListBox::Paint(tk::TCanvas& C) {
  // A list with its own OnDrawItem takes the path below even in the normal style, which is how the
  // combo list draws its hover colour.
  if (FQMVStyle == ahlbsNormal && !OnDrawItem) {
    tk::TListBox::Paint(C);
    return;
  }
  C.Brush.Style = tk::bsSolid;
  C.Brush.Color = 0xFFFFFF;
  C.FillRect({0, 0, Width(), Height()});
  for (int i = TopIndex(); i < static_cast<int>(Items.size()); ++i) {
    const tk::TRect R = ItemRect(i);
    if (R.Top >= Height()) break;
    if (OnDrawItem) OnDrawItem(this, i, R, 0, C);
  }
}

// ---- the combo list ----

TQMVRListBox::TQMVRListBox(tk::TComponent* AOwner, TQMVRibbon* ARibbon) : TQMVRHooverListBox(AOwner, ARibbon) {
  FClickEvent = [this](tk::TComponent*) { DoClick(); };
  OnDrawItem = [this](tk::TComponent*, int I, tk::TRect R, uint32_t, tk::TCanvas& C) {
    C.Brush.Style = tk::bsSolid;
    // The hovered row wins over the selected one when both are the same item.
    C.Brush.Color = I == FHooverItem ? 0xC5C5C5 : I == ItemIndex() ? 0xAEAEAE : 0xFFFFFF;
    C.FillRect(R);
    C.Brush.Style = tk::bsClear;
    C.Font.Color = 0x000000;
    // Each font drawn in its own face.
    if (FQMVStyle == ahlbsFonts) C.Font.Name = Items[static_cast<size_t>(I)];
    tk::TRect T{R.Left + 2, R.Top, R.Right, R.Bottom};
    C.DrawText(Items[static_cast<size_t>(I)], T, tk::DT_LEFT | tk::DT_SINGLELINE | tk::DT_VCENTER);
  };
}

void TQMVRListBox::DoClick() {
  // The item under the mouse goes before the list's selection. ShowListBox resets the hover to -1,
  // so a list opened and used by keys alone picks ItemIndex.
  const int I = FHooverItem >= 0 ? FHooverItem : ItemIndex();
  TQMVRibbonButton* B = FButton;
  const UString Text = I >= 0 && I < static_cast<int>(Items.size()) ? Items[static_cast<size_t>(I)] : UString();
  // Button and text are copied out before this, so the choice does not depend on the list's state
  // once it is hidden, and the button's handler runs with the list already closed.
  HideList();
  if (B && I >= 0) B->ListBoxClicked(I, Text);
}

void TQMVRListBox::HideList() {
  SetVisible(false);
  if (FButton) {
    FButton->Checked = false;
    FButton->Repaint();
  }
  if (FRibbon) FRibbon->DropDownClosed();
}

void TQMVRListBox::DoExit() {
  // Calls the toolkit's list directly, passing over the hover list's DoExit, which would ask the
  // ribbon to close its application menu.
  tk::TListBox::DoExit();
  PostHide();
}

void TQMVRListBox::CancelMode() {
  if (Visible()) PostHide();
}

bool TQMVRListBox::WantKey(uint16_t Key, tk::TShiftState Shift) {
  return Key == tk::VK_ESCAPE || Key == tk::VK_RETURN || TQMVRHooverListBox::WantKey(Key, Shift);
}

void TQMVRListBox::KeyDown(uint16_t& Key, tk::TShiftState Shift) {
  TQMVRHooverListBox::KeyDown(Key, Shift);
  if (Key == tk::VK_ESCAPE) HideList();
  if (Key == tk::VK_RETURN) DoClick();
}

void TQMVRListBox::PostHide() {
  // Where the focus went is known once the change is done: hide then,
  // unless it came back.
  tk::TApplication* App = tk::TApplication::Current();
  if (!App) return;
  TQMVRListBox* Self = this;
  App->Loop().PostCall([Self] {
    // The list may be destroyed, hidden or focused again before this call runs, and in each case
    // nothing is left to do.
    if (tk::TComponent::IsLive(Self) && Self->Visible() && !Self->Focused()) Self->HideList();
  });
}

bool TQMVRMultiColorPicker::WantKey(uint16_t Key, tk::TShiftState) { return Key == tk::VK_ESCAPE; }

void TQMVRMultiColorPicker::KeyDown(uint16_t& Key, tk::TShiftState Shift) {
  TQMVMultiColorPicker::KeyDown(Key, Shift);
  if (Key == tk::VK_ESCAPE && FRibbon) FRibbon->CloseDropDowns();
}

void TQMVRMultiColorPicker::DoExit() {
  TQMVMultiColorPicker::DoExit();
  CancelMode();
}

// Also serves DoExit. The check is posted, so a picker that has the focus back by then stays open.
void TQMVRMultiColorPicker::CancelMode() {
  tk::TApplication* App = tk::TApplication::Current();
  if (!App || !Visible()) return;
  TQMVRMultiColorPicker* Self = this;
  App->Loop().PostCall([Self] {
    if (tk::TComponent::IsLive(Self) && Self->Visible() && !Self->Focused() && Self->FRibbon)
      Self->FRibbon->CloseDropDowns();
  });
}

// X and Y count from the ribbon's top left corner. With the ribbon at (0, 30) in the form, (120,
// 60) gives a popup at (120, 90); without popups the host's own origin is taken off again, since
// the control becomes its child.
void TQMVRibbon::PlaceDropDown(tk::TControl& C, int X, int Y) {
  tk::TControl* Host = dynamic_cast<tk::TControl*>(Owner());
  double OX = 0, OY = 0, HX = 0, HY = 0;
  OriginInForm(OX, OY);
  tk::TApplication* App = tk::TApplication::Current();
  tk::TForm* F = ParentForm();
  if (App && App->ShowsPopups && F) {
    // A host's popup above the form: not cut by the form's edges, and a
    // click outside it or the window's focus gone closes it.
    if (!FDropForm) {
      FDropForm = new tk::TPopupHolder(Owner());
      FDropForm->SetName(u"RibbonDropDown");
      // The holder belongs to the ribbon's owner, not to the ribbon, so it can be freed separately
      // and the ribbon asks to be told.
      FDropForm->FreeNotification(this);
      FDropForm->OnDismiss = [this](tk::TComponent*) { CloseDropDowns(); };
    }
    // List and picker share one holder, so the one left over from an earlier opening must not show
    // through beside the new one.
    for (tk::TControl* Other : {static_cast<tk::TControl*>(FListBox), static_cast<tk::TControl*>(FColorPicker)})
      if (Other && Other != &C && Other->Visible()) Other->SetVisible(false);
    FDropForm->PopupOwner = F;
    FDropForm->PopupX = static_cast<int>(OX) + X;
    FDropForm->PopupY = static_cast<int>(OY) + Y;
    C.SetParent(FDropForm);
    C.SetBounds(0, 0, C.Width(), C.Height());
    FDropForm->SetClientSize(C.Width(), C.Height());
    C.SetVisible(true);
    FDropForm->Show();
    return;
  }
  if (Host) {
    C.SetParent(Host);
    Host->OriginInForm(HX, HY);
  }
  C.SetBounds(static_cast<int>(OX - HX) + X, static_cast<int>(OY - HY) + Y, C.Width(), C.Height());
  C.SetVisible(true);
}

// Closes without a choice: the button is released, but neither of its click methods is called.
void TQMVRibbon::CloseDropDowns() {
  if (FListBox && FListBox->Visible()) FListBox->HideList();
  if (FColorPicker && FColorPicker->Visible()) {
    FColorPicker->SetVisible(false);
    if (TQMVRibbonButton* B = FColorPicker->FButton) {
      B->Checked = false;
      B->Repaint();
    }
  }
  DropDownClosed();
}

void TQMVRibbon::DropDownClosed() {
  if (!FDropForm || !FDropForm->Visible()) return;
  // While one control gives way to the other in the holder, the visible one keeps it open.
  if ((FListBox && FListBox->Visible() && FListBox->Parent() == FDropForm) ||
      (FColorPicker && FColorPicker->Visible() && FColorPicker->Parent() == FDropForm))
    return;
  FDropForm->Hide();
}

void TQMVRibbon::ShowListBox(TQMVRibbonButton& AButton, int X, int Y, bool AFonts) {
  if (!FListBox) {
    FListBox = new TQMVRListBox(Owner(), this);
    FListBox->FreeNotification(this);
    FListBox->SetVisible(false);
  }
  FListBox->FButton = &AButton;
  FListBox->FQMVStyle = AFonts ? ahlbsFonts : ahlbsNormal;
  // The width is three character widths per unit: with a character width of 7, a ComboWidth of 3
  // gives 63 and one of 12 gives 252.
  const int W = 3 * FCharWidth * AButton.ComboWidth;
  if (AButton.Style() == arbsComboBox) {
    FListBox->Style = tk::lbOwnerDrawFixed;
    FListBox->ItemHeight = FTextHeight;
    FListBox->SetBounds(0, 0, W, 10 * FTextHeight);
  } else if (AButton.Style() == arbsFontComboBox) {
    FListBox->Style = tk::lbOwnerDrawFixed;
    FListBox->ItemHeight = FRowHeight;
    FListBox->SetBounds(0, 0, W, 24 * FTextHeight);
    // The font names are read anew at each opening, replacing what the button held.
    AButton.ComboItems.Clear();
    for (const UString& F : QMVRibbonFontList()) AButton.ComboItems.Add(F);
  } else {
    FListBox->SetBounds(0, 0, W, FListBox->Height());
  }
  FListBox->Items.clear();
  int Sel = -1;
  for (int i = 0; i < AButton.ComboItems.Count(); ++i) {
    FListBox->Items.push_back(AButton.ComboItems[i]);
    // The first item equal to the button's caption, in either letter case, is selected; with no
    // match the selection stays -1.
    if (Sel < 0 && SameText(AButton.ComboItems[i], AButton.Caption)) Sel = i;
  }
  FListBox->SetItemIndex(Sel);
  FListBox->FHooverItem = -1;
  PlaceDropDown(*FListBox, X, Y);
  // The focus must come last, once the list is placed and visible, because losing it is what later
  // closes the list.
  FListBox->SetFocus();
}

void TQMVRibbon::ShowColorPicker(TQMVRibbonButton& AButton, int X, int Y) {
  if (!FColorPicker) {
    FColorPicker = new TQMVRMultiColorPicker(Owner());
    FColorPicker->FreeNotification(this);
    FColorPicker->SetVisible(false);
    FColorPicker->FRibbon = this;
    FColorPicker->OnSelect = [this](tk::TComponent*) {
      // The handler is set once and serves each colour button in turn, so it reads FButton at the
      // moment of choice.
      TQMVRibbonButton* B = FColorPicker->FButton;
      FColorPicker->SetVisible(false);
      DropDownClosed();
      if (B) {
        B->Checked = false;
        B->ColorPickerClicked(Xc12ColorToRGB(FColorPicker->SelectedColor(), QMVAutoColor));
      }
    };
  }
  FColorPicker->FButton = &AButton;
  PlaceDropDown(*FColorPicker, X, Y);
  FColorPicker->SetFocus();
}

}  // namespace qmv
