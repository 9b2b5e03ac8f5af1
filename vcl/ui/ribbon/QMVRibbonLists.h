#pragma once
// The ribbon's drop-downs: a list box that follows the mouse (the item and
// its right end under it, a 300 ms hover timer), the combo list of a button,
// and the colour picker of a colour button.

#include "toolkit/widgets/QMVListCtrls.h"
#include "toolkit/widgets/QMVTimer.h"
#include "vcl/ui/colours/QMVColorPicker.h"

namespace qmv {

class TQMVRibbon;
class TQMVRibbonButton;

enum TQMVRHooverListBoxStyle { ahlbsNormal, ahlbsMenu, ahlbsMenuPage, ahlbsFonts };

class TQMVRHooverListBox : public tk::TListBox {
 public:
  TQMVRHooverListBox(tk::TComponent* AOwner, TQMVRibbon* ARibbon);
  TQMVRibbon* FRibbon;
  tk::TNotifyEvent FClickEvent;
  TQMVRHooverListBoxStyle FQMVStyle = ahlbsNormal;
  int FHooverItem = -1;
  bool FHooverSplit = false;
  // 300 ms after the mouse settles on an item; off until then.
  tk::TTimer* FTimer;
  std::vector<intptr_t> Objects;  // what each item carries, by index
  void MouseMove(tk::TShiftState Shift, double X, double Y) override;
  void MouseDown(tk::TMouseButton Button, tk::TShiftState Shift, double X, double Y) override;
  void MouseLeave() override;
  bool WantKey(uint16_t Key, tk::TShiftState Shift) override;
  void KeyDown(uint16_t& Key, tk::TShiftState Shift) override;
  void DoExit() override;
  void CancelMode() override;
  void Paint(tk::TCanvas& C) override;
};

class TQMVRListBox : public TQMVRHooverListBox {
 public:
  TQMVRListBox(tk::TComponent* AOwner, TQMVRibbon* ARibbon);
  TQMVRibbonButton* FButton = nullptr;
  void DoClick();
  void HideList();
  // Losing the focus, a press on another control or Escape hides it;
  // Enter picks the selected item.
  void DoExit() override;
  void CancelMode() override;
  bool WantKey(uint16_t Key, tk::TShiftState Shift) override;
  void KeyDown(uint16_t& Key, tk::TShiftState Shift) override;

 private:
  void PostHide();
};

// The ribbon's colour picker takes the focus while open; losing it, a
// press on another control or Escape closes it without a choice.
class TQMVRMultiColorPicker : public TQMVMultiColorPicker {
 public:
  using TQMVMultiColorPicker::TQMVMultiColorPicker;
  TQMVRibbonButton* FButton = nullptr;
  TQMVRibbon* FRibbon = nullptr;
  bool AcceptsFocus() const override { return true; }
  bool WantKey(uint16_t Key, tk::TShiftState) override;
  void KeyDown(uint16_t& Key, tk::TShiftState Shift) override;
  void DoExit() override;
  void CancelMode() override;
};

// The installed font families for the font combo: sorted, each once in any
// letter case, without the vertical "@" names.
std::vector<UString> QMVRibbonFontList();

}  // namespace qmv
