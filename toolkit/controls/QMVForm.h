#pragma once
// Forms: top-level controls with a caption, a position on the screen, a
// border style (with a minimum size), the focus of their controls, the
// default and cancel buttons, a modal result, and the entry points of input
// (DispatchMouse, DispatchKey, DispatchChar), which the UI driver and a
// host call. Each dispatch runs as the loop runs a handler: exceptions go
// to the application, and posted calls run after it, never inside it.

#include <functional>

#include "toolkit/controls/QMVControl.h"

namespace qmv::tk {

enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TMouseAction { maDown, maMove, maUp, maWheel };

class TForm : public TControl {
 public:
  explicit TForm(TComponent* AOwner = nullptr);
  ~TForm() override;

  TBorderStyle BorderStyle = bsSizeable;
  // Smallest size the form takes (sizeable and dialog forms alike).
  int MinWidth = 0, MinHeight = 0;
  uint32_t Color = 0xF0F0F0;
  bool KeyPreview = false;
  bool FreeOnClose = false;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetClientSize(int W, int H) { SetBounds(Left(), Top(), W, H); }
  void Paint(TCanvas& ACanvas) override;
  // The form shows only its colour: it paints again after Invalidate (a
  // child added, moved or hidden).
  bool KeepsPixels() const override { return true; }

  // --- Focus ---
  TControl* ActiveControl() const { return FActiveControl; }
  // Moves the focus (DoExit of the old, DoEnter of the new); null clears it.
  void SetActiveControl(TControl* C);
  // The next (or previous) focusable tab stop after Current in tab order,
  // wrapping around; null when there is none.
  TControl* FindNextControl(TControl* Current, bool Forward) const;
  void SelectNext(bool Forward);
  // The controls in tab order (parents before their children).
  std::vector<TControl*> TabSequence() const;

  // --- Showing and closing ---
  void Show();
  // Raises "Cannot make a visible window modal" for a shown form.
  int ShowModal();
  void Close();
  int ModalResult() const { return FModalResult; }
  void SetModalResult(int V);
  bool Modal() const { return FModal; }
  // Input is refused while another form is modal above this one.
  bool AcceptsInput() const;
  std::function<void(TComponent*, bool&)> OnCloseQuery;
  std::function<void(TComponent*, TCloseAction&)> OnClose;
  TNotifyEvent OnShow, OnHide;

  // --- Input, in the form's pixels ---
  void DispatchMouse(TMouseAction Action, TMouseButton Button, TShiftState Shift, double X, double Y,
                     int WheelDelta = 0);
  void DispatchKey(uint16_t Key, TShiftState Shift, bool Down);
  void DispatchChar(char16_t Ch);
  // The default (Enter) and cancel (Escape) buttons.
  TControl* DefaultButton() const;
  TControl* CancelButton() const;

  // --- Popups ---
  // A popup form stands above PopupOwner, its top-left corner at (PopupX,
  // PopupY) of the owner's pixels. A host that shows popups puts it in a
  // popup surface there and calls Dismiss when the user clicks outside it
  // or the owner loses the focus; it takes input whenever its owner does.
  TForm* PopupOwner = nullptr;
  int PopupX = 0, PopupY = 0;
  TNotifyEvent OnDismiss;
  void Dismiss() {
    if (OnDismiss) OnDismiss(this);
  }

  bool NeedsRepaint() const { return FFormDirty; }
  void Painted() { FFormDirty = false; }

 private:
  friend class TControl;
  void ControlGone(TControl* C);
  void ControlHidden(TControl* C);
  void DialogKey(uint16_t Key, TShiftState Shift);
  void Run(TControl* Target, const std::function<void()>& F);
  bool Contains(const TControl* C) const;

  TControl* FActiveControl = nullptr;
  TControl* FPressed = nullptr;     // where the left button went down
  bool FKeyToControl = false;       // the last key-down reached the focused control
  bool FModal = false;
  int FModalResult = 0;
  bool FFormDirty = true;
  TForm* FModalPrevActive = nullptr;
};

}  // namespace qmv::tk
