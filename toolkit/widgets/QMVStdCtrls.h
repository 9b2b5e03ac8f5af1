#pragma once
// The standard widgets of the dialogs: label, edit box (with a password
// mask), button (default, cancel, modal result), check box, radio button
// (one checked per parent) and panel.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "foundation/QMVFramework.h"
#include "toolkit/controls/QMVControl.h"
#include "toolkit/core/QMVActions.h"

namespace qmv::tk {

class TLabel : public TControl {
 public:
  explicit TLabel(TComponent* AOwner);
  bool WordWrap = false;
  uint32_t Alignment = 0;  // DT_LEFT, DT_CENTER, DT_RIGHT
  void Paint(TCanvas& ACanvas) override;
};

class TPanel : public TControl {
 public:
  explicit TPanel(TComponent* AOwner);
  uint32_t Color = 0xF0F0F0;
  bool Bevel = true;
  void Paint(TCanvas& ACanvas) override;
};

// A one-line edit box as the desktop's: the caret keys (Ctrl for words,
// Shift to select), a mouse drag, Shift+click and a double-click on a word
// select; Ctrl+A selects all; Ctrl+C, Ctrl+X and Ctrl+V (and Ctrl+Insert,
// Shift+Delete, Shift+Insert) use the clipboard as text; typing replaces
// the selection. Entering it by the keyboard selects all of its text.
class TEdit : public TControl {
 public:
  explicit TEdit(TComponent* AOwner);
  const UString& Text() const { return FText; }
  void SetText(const UString& V);
  // Shown instead of each character when set (the text itself is kept).
  char16_t PasswordChar = 0;
  bool ReadOnly = false;
  int MaxLength = 0;  // 0: no limit
  // The selection runs from SelStart for SelLength characters; the caret
  // is at its end that moved last.
  int SelStart() const { return std::min(FCaret, FAnchor); }
  int SelLength() const { return std::abs(FCaret - FAnchor); }
  UString SelText() const { return FText.substr(static_cast<size_t>(SelStart()), static_cast<size_t>(SelLength())); }
  int CaretPos() const { return FCaret; }
  // Puts the caret there with nothing selected.
  void SetSelStart(int V);
  void SetSelLength(int V);
  void SelectAll();
  // Replaces the selection (typing, a paste).
  void SetSelText(const UString& V);
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  TNotifyEvent OnChange;

  bool AcceptsFocus() const override { return true; }
  bool WantKey(uint16_t Key, TShiftState Shift) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(char16_t& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, double X, double Y) override;
  void MouseMove(TShiftState Shift, double X, double Y) override;
  void DblClick() override;
  // Entering selects all of the text; a click then puts the caret.
  void DoEnter() override;
  void Paint(TCanvas& ACanvas) override;
  // What is drawn: the text or its mask.
  UString DisplayText() const;
  // The caret position nearest to X of the control, by the last paint.
  int PositionAt(double X) const;

 private:
  void Changed();
  void MoveCaret(int V, bool Extend);
  int WordEdge(int From, int Dir) const;
  UString FText;
  int FCaret = 0;   // 0-based, between characters
  int FAnchor = 0;  // the selection's other end
  bool FDragging = false;
  std::vector<int> FCaretX;  // x of each caret position, as last painted
};

// Linked to an action, a button shows its caption and enabling and runs it
// when clicked without an OnClick of its own.
class TButton : public TControl, public TActionClient {
 public:
  explicit TButton(TComponent* AOwner);
  void ActionChanged(TAction& A) override;
  bool Default = false;
  bool Cancel = false;
  int ModalResult = 0;
  // A picture button shows this bitmap (not owned) beside or instead of the caption.
  TQMVBitmap* Glyph = nullptr;

  bool AcceptsFocus() const override { return true; }
  bool IsButton() const override { return true; }
  bool IsDefault() const override { return Default; }
  bool IsCancel() const override { return Cancel; }
  void Click() override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void Paint(TCanvas& ACanvas) override;
};

class TCheckBox : public TControl {
 public:
  explicit TCheckBox(TComponent* AOwner);
  bool Checked() const { return FChecked; }
  void SetChecked(bool V);
  bool AcceptsFocus() const override { return true; }
  void Click() override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void Paint(TCanvas& ACanvas) override;

 protected:
  bool FChecked = false;
};

// Checking one unchecks the radio buttons of the same parent.
class TRadioButton : public TCheckBox {
 public:
  explicit TRadioButton(TComponent* AOwner);
  void SetChecked(bool V);
  void Click() override;
  void Paint(TCanvas& ACanvas) override;
};

}  // namespace qmv::tk
