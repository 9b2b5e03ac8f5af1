#pragma once
// A borderless drop-down window, the colour drop-down built from two linked
// pickers, a combo box that opens a drop-down under itself, and the colour
// combo box. The drop-down is a child of the combo box's parent and holds
// the focus while open; the combo box closes it when the focus comes back
// (CloseUp takes the choice) or when it is pressed again (nothing taken).
// The combo's frame and button are drawn flat by the canvas, by state.

#include "toolkit/controls/QMVControl.h"
#include "toolkit/controls/QMVForm.h"
#include "vcl/ui/colours/QMVColorPicker.h"

namespace qmv {

enum TQMVComboState { qcsDisabled, qcsNormal, qcsHover, qcsClicked };

class TQMVWindowComboBox;

class TQMVDropDownWin : public tk::TControl {
 public:
  explicit TQMVDropDownWin(tk::TComponent* AOwner);
  TQMVWindowComboBox* Combo() const { return FCombo; }
  bool Cancel() const { return FCancel; }

  bool AcceptsFocus() const override { return true; }
  bool WantKey(uint16_t Key, tk::TShiftState Shift) override;
  void Paint(tk::TCanvas& C) override;
  void MouseDown(tk::TMouseButton Button, tk::TShiftState Shift, double X, double Y) override;
  void KeyDown(uint16_t& Key, tk::TShiftState Shift) override;
  void DoExit() override;

 protected:
  friend class TQMVWindowComboBox;
  // Gives the focus back to the combo box, which closes this window.
  void ReturnFocus();
  TQMVWindowComboBox* FCombo = nullptr;
  bool FCancel = false;
};

class TQMVColorPickerDropDown : public TQMVDropDownWin {
 public:
  explicit TQMVColorPickerDropDown(tk::TComponent* AOwner);
  ~TQMVColorPickerDropDown() override;
  const TXc12Color& SelColor() const { return FSelColor; }
  bool Compact() const;
  void SetCompact(bool Value);
  void SetColor(const TXc12Color& AColor);
  TQMVColorPicker* ThemePicker() const { return FCPTheme; }
  TQMVColorPicker* StandardPicker() const { return FCPStandard; }

  void Paint(tk::TCanvas& C) override;
  void MouseDown(tk::TMouseButton Button, tk::TShiftState Shift, double X, double Y) override;

 private:
  void PickerClicked(tk::TComponent* Sender);
  void Notification(tk::TComponent* AComponent, tk::TOperation Operation) override;
  TQMVColorPicker* FCPTheme = nullptr;
  TQMVColorPicker* FCPStandard = nullptr;
  int FTitleHeight = 20;
  TXc12Color FSelColor;
};

class TQMVWindowComboBox : public tk::TControl {
 public:
  explicit TQMVWindowComboBox(tk::TComponent* AOwner);
  ~TQMVWindowComboBox() override;

  TQMVComboState State() const { return FState; }
  TQMVDropDownWin* DropDown() const { return FDropDown; }
  bool Canceled() const { return FCanceled; }

  bool AcceptsFocus() const override { return true; }
  // The combo takes the focus when its drop-down gives it back, not from
  // the press (a press while open closes the drop-down instead).
  bool FocusOnClick() const override { return false; }
  void SetEnabled(bool V) override;
  void Paint(tk::TCanvas& C) override;
  void MouseDown(tk::TMouseButton Button, tk::TShiftState Shift, double X, double Y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void DoEnter() override;
  void DoExit() override;

 protected:
  virtual TQMVDropDownWin* CreateDropDown();
  virtual void BeforeCloseUp() {}
  virtual void CloseUp() {}
  void Notification(tk::TComponent* AComponent, tk::TOperation Operation) override;

  TQMVComboState FState = qcsNormal;
  TQMVDropDownWin* FDropDown = nullptr;
  // Where a host shows popups, the form above the combo's form that holds
  // the drop-down (owned by the combo).
  tk::TForm* FDropForm = nullptr;
  bool FCanceled = false;
  bool FIsDestroyingDropdown = false;

 private:
  friend class TQMVDropDownWin;
  void SetState(TQMVComboState S);
  void FreeDropDown();
  // Closes the drop-down, taking its choice unless it was cancelled.
  void TakeDropDown();
};

class TQMVColorComboBox : public TQMVWindowComboBox {
 public:
  explicit TQMVColorComboBox(tk::TComponent* AOwner);
  const TXc12Color& Color() const { return FColor; }
  void SetColor(const TXc12Color& V);
  // 0xRRGGBB, QMVAutoColor for automatic.
  uint32_t GetColorRGB() const;
  // An RGB colour (QMVAutoColor: automatic); no repaint.
  void SetColotRGB(uint32_t V);
  tk::TNotifyEvent OnSelect;

  void Paint(tk::TCanvas& C) override;

 protected:
  TQMVDropDownWin* CreateDropDown() override;
  void BeforeCloseUp() override;
  void CloseUp() override;

 private:
  TXc12Color FColor;
  TXc12Color FSelColor;
};

}  // namespace qmv
