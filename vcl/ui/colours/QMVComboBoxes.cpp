// Drop-down windows and the combo boxes that open them.
#include "vcl/ui/colours/QMVComboBoxes.h"

#include "foundation/QMVRenderData.h"
#include "platform/QMVEventLoop.h"
#include "toolkit/controls/QMVForm.h"
#include "toolkit/core/QMVApplication.h"
#include "toolkit/graphics/QMVCanvas.h"
#include "toolkit/widgets/QMVPopupForms.h"

namespace qmv {

// --- Drop-down window ---

TQMVDropDownWin::TQMVDropDownWin(tk::TComponent* AOwner) : tk::TControl(AOwner) {}

// Claims Escape for this window, so that the key reaches KeyDown and closes the drop-down.
bool TQMVDropDownWin::WantKey(uint16_t Key, tk::TShiftState Shift) {
  return Key == tk::VK_ESCAPE || tk::TControl::WantKey(Key, Shift);
}

void TQMVDropDownWin::Paint(tk::TCanvas& C) {
  C.Pen = tk::TPen{};
  C.Brush.Color = 0xFFFFFF;
  C.Brush.Style = tk::bsSolid;
  C.Rectangle(0, 0, Width(), Height());
}

// Every way of closing from inside the drop-down ends here, and the combo does the actual work in
// TakeDropDown. Once the combo has let go of the window FCombo is null and further calls do
// nothing, which matters because hiding the window can itself make it lose the focus.
void TQMVDropDownWin::ReturnFocus() {
  if (FCombo && FCombo->FDropForm && FCombo->FDropDown == this) {
    // In a popup above the form the focus cannot pass to the combo's form
    // while the popup is shown: the combo closes it, and its form's focus
    // comes back as it was.
    FCombo->TakeDropDown();
    return;
  }
  if (FCombo && FCombo->CanFocus())
    FCombo->SetFocus();
  else if (FCombo)
    // A combo that cannot take the focus still closes its drop-down.
    FCombo->DoEnter();
}

void TQMVDropDownWin::MouseDown(tk::TMouseButton Button, tk::TShiftState Shift, double X, double Y) {
  tk::TControl::MouseDown(Button, Shift, X, Y);
  ReturnFocus();
}

void TQMVDropDownWin::KeyDown(uint16_t& Key, tk::TShiftState Shift) {
  tk::TControl::KeyDown(Key, Shift);
  if (Key != tk::VK_ESCAPE) return;
  // Set before the focus goes back, because TakeDropDown copies the flag while closing.
  FCancel = true;
  ReturnFocus();
}

void TQMVDropDownWin::DoExit() {
  tk::TControl::DoExit();
  tk::TApplication* app = tk::TApplication::Current();
  if (app && FCombo && FCombo->FDropForm) {
    // Shown in a popup, the focus passes through the host's windows while
    // it opens: where it went is known once the change is done.
    TQMVDropDownWin* self = this;
    app->Loop().PostCall([self] {
      // The window may have been freed before the posted call runs, so it is checked first. If it
      // has the focus again by then, the loss was only passing and it stays open.
      if (tk::TComponent::IsLive(self) && !self->Focused()) self->ReturnFocus();
    });
    return;
  }
  ReturnFocus();
}

// --- Colour drop-down ---

TQMVColorPickerDropDown::TQMVColorPickerDropDown(tk::TComponent* AOwner) : TQMVDropDownWin(AOwner) {
  // Unassigned stands for "nothing chosen yet". If the window closes in that state, the colour
  // combo keeps its colour and fires no OnSelect.
  FSelColor.ColorType = exctUnassigned;
  QMVMakeColorPickerPair(*this, AOwner, FTitleHeight, FCPTheme, FCPStandard);
  FCPTheme->OnClick = [this](tk::TComponent* S) { PickerClicked(S); };
  FCPStandard->OnClick = [this](tk::TComponent* S) { PickerClicked(S); };
  SetBounds(Left(), Top(), FCPStandard->Width() + 2, FCPStandard->Top() + FCPStandard->Height() + 2);
}

TQMVColorPickerDropDown::~TQMVColorPickerDropDown() {
  // The pickers belong to the owner passed in, so they are deleted here; one that the owner freed
  // earlier is null by now through Notification.
  delete FCPTheme;
  delete FCPStandard;
}

void TQMVColorPickerDropDown::Notification(tk::TComponent* AComponent, tk::TOperation Operation) {
  TQMVDropDownWin::Notification(AComponent, Operation);
  if (Operation != tk::opRemove) return;
  if (AComponent == FCPTheme) FCPTheme = nullptr;
  if (AComponent == FCPStandard) FCPStandard = nullptr;
}

bool TQMVColorPickerDropDown::Compact() const {
  return FCPTheme && FCPTheme->ColorMode() == ecpmExcel2007ThemeCompact;
}

void TQMVColorPickerDropDown::SetCompact(bool Value) {
  if (!FCPTheme || Value == Compact()) return;
  FCPTheme->SetColorMode(Value ? ecpmExcel2007ThemeCompact : ecpmExcel2007Theme);
}

void TQMVColorPickerDropDown::SetColor(const TXc12Color& AColor) {
  if (FCPTheme) FCPTheme->FindAndSelect(AColor);
}

void TQMVColorPickerDropDown::Paint(tk::TCanvas& C) {
  TQMVDropDownWin::Paint(C);
  // The frame around the automatic sample follows the theme picker's selection, not FSelColor,
  // which stays unassigned until something is chosen.
  const bool autoColour = FCPTheme && FCPTheme->GetExcelColor().ColorType == exctAuto;
  QMVPaintColorTitles(C, Width(), FTitleHeight, FCPStandard ? FCPStandard->Top() : Height(), autoColour);
}

void TQMVColorPickerDropDown::MouseDown(tk::TMouseButton Button, tk::TShiftState Shift, double X, double Y) {
  // Calls the base control and not TQMVDropDownWin, whose MouseDown closes on any press. A press
  // on a title band or margin therefore leaves the drop-down open.
  tk::TControl::MouseDown(Button, Shift, X, Y);
  if (Y >= FTitleHeight) return;
  FSelColor = Xc12AutoColor();
  ReturnFocus();
}

void TQMVColorPickerDropDown::PickerClicked(tk::TComponent* Sender) {
  // The sender is the picker that was clicked, even when the call came through its parent's
  // OnClick. The colour is stored before ReturnFocus, because closing reads it.
  if (auto* p = dynamic_cast<TQMVColorPicker*>(Sender)) FSelColor = p->GetExcelColor();
  ReturnFocus();
}

// --- Combo box ---

TQMVWindowComboBox::TQMVWindowComboBox(tk::TComponent* AOwner) : tk::TControl(AOwner) {
  SetBounds(0, 0, 110, 21);
}

TQMVWindowComboBox::~TQMVWindowComboBox() {
  // Both pointers are cut before the delete, so that neither Notification nor a focus change
  // during the teardown reaches back into a combo that is being destroyed. The drop-down belongs
  // to the combo's owner, hence the explicit delete.
  TQMVDropDownWin* dd = FDropDown;
  FDropDown = nullptr;
  if (dd) {
    dd->FCombo = nullptr;
    delete dd;
  }
}

void TQMVWindowComboBox::Notification(tk::TComponent* AComponent, tk::TOperation Operation) {
  tk::TControl::Notification(AComponent, Operation);
  if (Operation == tk::opRemove && AComponent == FDropDown) FDropDown = nullptr;
}

void TQMVWindowComboBox::SetState(TQMVComboState S) {
  FState = S;
  Invalidate();
}

// Lets go of the window without taking a result. The links in both directions are cut before
// anything is hidden, so a loss of focus or a dismissal caused by the hiding finds nothing left to
// close. The popup holder is only hidden and serves the next opening.
void TQMVWindowComboBox::FreeDropDown() {
  TQMVDropDownWin* dd = FDropDown;
  FDropDown = nullptr;
  if (!dd) return;
  dd->FCombo = nullptr;
  dd->RemoveFreeNotification(this);
  dd->Hide();
  if (FDropForm && FDropForm->Visible()) FDropForm->Hide();
  // The drop-down (or a picker in it) may be running the handler that
  // closes it: it goes once the handler has returned.
  if (tk::TApplication::Current())
    dd->Release();
  else
    delete dd;
}

TQMVDropDownWin* TQMVWindowComboBox::CreateDropDown() { return new TQMVDropDownWin(Owner()); }

void TQMVWindowComboBox::MouseDown(tk::TMouseButton Button, tk::TShiftState Shift, double X, double Y) {
  tk::TControl::MouseDown(Button, Shift, X, Y);
  // A press while the drop-down is open closes it without BeforeCloseUp or CloseUp, so no choice
  // is taken. The flag makes TakeDropDown return at once if the closing leads back to it.
  if (FDropDown) {
    FIsDestroyingDropdown = true;
    FreeDropDown();
    FIsDestroyingDropdown = false;
    SetState(qcsHover);
    return;
  }
  TQMVDropDownWin* dd = CreateDropDown();
  FDropDown = dd;
  dd->FreeNotification(this);
  dd->FCombo = this;
  dd->FCancel = false;
  // A drop-down that has no size of its own gets 150 by 150.
  const int w = dd->Width() > 0 ? dd->Width() : 150, h = dd->Height() > 0 ? dd->Height() : 150;
  tk::TApplication* app = tk::TApplication::Current();
  tk::TForm* form = ParentForm();
  if (app && app->ShowsPopups && form) {
    // The host shows it above the form at the combo's bottom edge: a
    // dialog's edge does not cut it, a click outside closes it.
    if (!FDropForm) {
      // Made on the first opening and reused later. The combo owns it, so the handler's captured
      // pointer does not outlive the combo.
      FDropForm = new tk::TPopupHolder(this);
      FDropForm->SetName(u"ComboDropDown");
      FDropForm->OnDismiss = [this](tk::TComponent*) {
        // A dismissal can come when the drop-down has already gone; then there is nothing to
        // cancel.
        if (!FDropDown) return;
        FDropDown->FCancel = true;
        TakeDropDown();
      };
    }
    double ox = 0, oy = 0;
    OriginInForm(ox, oy);
    FDropForm->PopupOwner = form;
    FDropForm->PopupX = static_cast<int>(ox);
    // One pixel below the combo: with its top at 40 in the form and a height of 21 the popup
    // starts at 62.
    FDropForm->PopupY = static_cast<int>(oy) + Height() + 1;
    dd->SetParent(FDropForm);
    dd->SetBounds(0, 0, w, h);
    FDropForm->SetClientSize(w, h);
    FDropForm->Show();
    FDropForm->SetActiveControl(dd);
  } else {
    // Without popups the drop-down becomes a sibling of the combo, so the combo's own Left and Top
    // can be used as they are.
    dd->SetParent(Parent());
    dd->SetBounds(Left(), Top() + Height() + 1, w, h);
  }
  // The window needs the focus to notice later that it has lost it, which is what closes it. The
  // state is set afterwards, because a combo losing the focus runs DoExit, which would put it back
  // to normal.
  if (dd->CanFocus()) dd->SetFocus();
  SetState(qcsClicked);
}

void TQMVWindowComboBox::TakeDropDown() {
  // Several events can ask for the same closing; after the first FDropDown is null and the rest
  // end here.
  if (!FDropDown || FIsDestroyingDropdown) return;
  FCanceled = FDropDown->FCancel;
  // The order matters: BeforeCloseUp can still read the drop-down, FreeDropDown lets go of it, and
  // CloseUp runs with the window gone, so its handler finds a closed combo.
  BeforeCloseUp();
  FreeDropDown();
  CloseUp();
}

void TQMVWindowComboBox::DoEnter() {
  tk::TControl::DoEnter();
  TakeDropDown();
  SetState(qcsHover);
}

void TQMVWindowComboBox::DoExit() {
  tk::TControl::DoExit();
  SetState(qcsNormal);
}

void TQMVWindowComboBox::MouseEnter() {
  tk::TControl::MouseEnter();
  // Hover replaces only the normal state, and leaving undoes only hover, so moving the mouse does
  // not disturb the clicked or disabled look.
  if (FState == qcsNormal) SetState(qcsHover);
}

void TQMVWindowComboBox::MouseLeave() {
  tk::TControl::MouseLeave();
  if (FState == qcsHover) SetState(qcsNormal);
}

void TQMVWindowComboBox::SetEnabled(bool V) {
  tk::TControl::SetEnabled(V);
  SetState(V ? qcsNormal : qcsDisabled);
}

void TQMVWindowComboBox::Paint(tk::TCanvas& C) {
  const int W = Width(), H = Height();
  C.Pen = tk::TPen{};
  C.Pen.Color = 0xC0C0C0;
  C.Brush.Color = 0xFFFFFF;
  C.Brush.Style = tk::bsSolid;
  C.Rectangle(0, 0, W, H);
  // Stops at W - 20, short of the button, which starts at W - 18.
  if (Focused()) C.DrawFocusRect({2, 2, W - 20, H - 2});
  // The button, flat, by state: face, frame and arrow colours.
  struct Look {
    uint32_t face, frame, arrow;
  };
  static const Look looks[4] = {{0xF4F4F4, 0xDADADA, 0xA0A0A0},   // disabled
                                {0xE8E8E8, 0xE8E8E8, 0x404040},   // normal
                                {0xE5F1FB, 0x0078D7, 0x000000},   // hover
                                {0xCCE4F7, 0x005499, 0x000000}};  // clicked
  // The state is the index into the table, so the rows have to stay in the order of the state
  // values.
  const Look& k = looks[FState];
  C.Pen.Color = k.frame;
  C.Brush.Color = k.face;
  const int bx1 = W - 18, by1 = 1, bx2 = W - 1, by2 = H - 1;
  C.Rectangle(bx1, by1, bx2, by2);
  // For the default 110 by 21 the button spans 92 to 109 and 1 to 20, its centre is 100, 10, and
  // the arrow has its corners at 97, 9 and 103, 9 and its tip at 100, 12.
  const int cx = (bx1 + bx2) / 2, cy = (by1 + by2) / 2;
  C.Pen.Color = k.arrow;
  C.Brush.Color = k.arrow;
  C.Polygon({{cx - 3, cy - 1}, {cx + 3, cy - 1}, {cx, cy + 2}});
}

// --- Colour combo box ---

TQMVColorComboBox::TQMVColorComboBox(tk::TComponent* AOwner) : TQMVWindowComboBox(AOwner) {
  FSelColor.ColorType = exctUnassigned;
}

void TQMVColorComboBox::SetColor(const TXc12Color& V) {
  FColor = V;
  Invalidate();
}

uint32_t TQMVColorComboBox::GetColorRGB() const { return Xc12ColorToRGB(FColor, QMVAutoColor); }

// QMVAutoColor is a marker and not a real RGB value, so it is turned into the automatic colour
// instead of being converted.
void TQMVColorComboBox::SetColotRGB(uint32_t V) { FColor = V == QMVAutoColor ? Xc12AutoColor() : RGBColorToXc12(V); }

TQMVDropDownWin* TQMVColorComboBox::CreateDropDown() {
  auto* dd = new TQMVColorPickerDropDown(Owner());
  return dd;
}

void TQMVColorComboBox::BeforeCloseUp() {
  // The choice is copied now because the drop-down is released before CloseUp runs.
  if (auto* dd = dynamic_cast<TQMVColorPickerDropDown*>(FDropDown)) FSelColor = dd->SelColor();
}

void TQMVColorComboBox::CloseUp() {
  if (FSelColor.ColorType == exctUnassigned) return;
  FColor = FSelColor;
  // Reset before the handler runs, so that a later closing without a choice is not taken for this
  // one again. Choosing the colour already shown still fires OnSelect.
  FSelColor.ColorType = exctUnassigned;
  Invalidate();
  if (OnSelect) OnSelect(this);
}

void TQMVColorComboBox::Paint(tk::TCanvas& C) {
  TQMVWindowComboBox::Paint(C);
  const int W = Width(), H = Height();
  switch (FColor.ColorType) {
    case exctUnassigned: return;
    case exctAuto:
      C.Pen = tk::TPen{};
      C.Pen.Color = 0xFFFFFF;
      C.Brush.Color = 0xFFFFFF;
      C.Brush.Style = tk::bsSolid;
      C.Rectangle(4, 4, W - 22, H - 4);
      C.Font.Color = 0x000000;
      C.TextOut(8, 4, u"Automatic");
      return;
    default:
      C.Pen = tk::TPen{};
      // The mask drops the top byte: 0xFF336699 is painted as 0x336699.
      C.Pen.Color = FColor.ARGB & 0xFFFFFF;
      C.Brush.Color = FColor.ARGB & 0xFFFFFF;
      C.Brush.Style = tk::bsSolid;
      // Begins at 4, inside the focus frame at 2, and for a width of 110 ends at 88, before the
      // button at 92.
      C.Rectangle(4, 4, W - 22, H - 4);
  }
}

}  // namespace qmv
