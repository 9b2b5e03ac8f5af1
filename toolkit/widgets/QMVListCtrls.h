#pragma once
// The list widgets: list box (plain or owner-drawn, fixed or variable item
// height, item at a point), combo box (a list to pick from, or editable
// text with a list), radio group (radio buttons in columns), up-down
// (steps a number, optionally shown in an edit box) and memo (lines of text).

#include <functional>
#include <vector>

#include "toolkit/controls/QMVControl.h"

namespace qmv::tk {

class TEdit;
class TRadioButton;

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };
enum TOwnerDrawFlag : uint32_t { odSelected = 1, odFocused = 2, odDisabled = 4 };

class TListBox : public TControl {
 public:
  explicit TListBox(TComponent* AOwner);
  std::vector<UString> Items;
  TListBoxStyle Style = lbStandard;
  int ItemHeight = 16;
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int V);
  int TopIndex() const { return FTopIndex; }
  void SetTopIndex(int V);
  // The item under a point of the client area; -1 past the last item.
  int ItemAtPos(double X, double Y);
  TRect ItemRect(int Index);
  int HeightOf(int Index);
  std::function<void(TComponent*, int Index, TRect, uint32_t State, class TCanvas&)> OnDrawItem;
  std::function<void(TComponent*, int Index, int& Height)> OnMeasureItem;

  bool AcceptsFocus() const override { return true; }
  bool WantKey(uint16_t Key, TShiftState Shift) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, double X, double Y) override;
  bool MouseWheel(TShiftState Shift, int WheelDelta, double X, double Y) override;
  void Paint(TCanvas& ACanvas) override;

 private:
  void MakeVisible(int Index);
  int FItemIndex = -1;
  int FTopIndex = 0;
};

enum TComboBoxStyle { csDropDown, csDropDownList };

class TPopupForm;

class TComboBox : public TControl {
 public:
  explicit TComboBox(TComponent* AOwner);
  ~TComboBox() override;
  std::vector<UString> Items;
  TComboBoxStyle Style = csDropDown;
  int ItemIndex() const { return FItemIndex; }
  // Selects an item (its text becomes the text); -1 clears the selection.
  void SetItemIndex(int V);
  const UString& Text() const { return FText; }
  // The editable style keeps any text; the list style only an item's.
  void SetText(const UString& V);
  bool DroppedDown() const { return FDropped; }
  void SetDroppedDown(bool V);
  // Picks an item of the open list and closes it (OnSelect, OnChange).
  void CloseUp(int Index);
  // The item the open list points at (the arrows move it).
  int HotIndex() const { return FHot; }
  TNotifyEvent OnChange, OnSelect, OnDropDown, OnCloseUp;

  bool AcceptsFocus() const override { return true; }
  bool WantKey(uint16_t Key, TShiftState Shift) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(char16_t& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, double X, double Y) override;
  // A list the host shows closes by its own popup's dismissal.
  void CancelMode() override {
    if (!FPopup) SetDroppedDown(false);
  }
  void Paint(TCanvas& ACanvas) override;

 private:
  void Select(int V, bool Tell);
  std::vector<UString> FItemsSeen;
  int FItemIndex = -1;
  UString FText;
  bool FDropped = false;
  int FHot = -1;  // the item the open list points at
  TPopupForm* FPopup = nullptr;  // the open list a host shows
};

class TRadioGroup : public TControl {
 public:
  explicit TRadioGroup(TComponent* AOwner);
  void SetItems(const std::vector<UString>& AItems);
  const std::vector<UString>& Items() const { return FItems; }
  int Columns() const { return FColumns; }
  void SetColumns(int V);
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int V);
  TRadioButton* Buttons(int I) const { return FButtons.at(static_cast<size_t>(I)); }
  void Paint(TCanvas& ACanvas) override;
  void Resize() override;

 private:
  void Arrange();
  std::vector<UString> FItems;
  std::vector<TRadioButton*> FButtons;
  int FColumns = 1;
  int FItemIndex = -1;
};

enum TUDBtnType { btNext, btPrev };

class TUpDown : public TControl {
 public:
  explicit TUpDown(TComponent* AOwner);
  int Min = 0, Max = 100, Increment = 1;
  bool Wrap = false;
  int Position() const { return FPosition; }
  void SetPosition(int V);
  // The edit box that shows the position (not owned; told when freed).
  TEdit* Associate() const { return FAssociate; }
  void SetAssociate(TEdit* E);
  // One step up (btNext) or down.
  void Step(TUDBtnType B);
  std::function<void(TComponent*, TUDBtnType)> OnClick;

  bool AcceptsFocus() const override { return false; }
  void MouseDown(TMouseButton Button, TShiftState Shift, double X, double Y) override;
  void Paint(TCanvas& ACanvas) override;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  int FPosition = 0;
  TEdit* FAssociate = nullptr;
};

class TMemo : public TControl {
 public:
  explicit TMemo(TComponent* AOwner);
  // The lines; Text joins them with CR LF.
  std::vector<UString> Lines{UString()};
  UString Text() const;
  void SetText(const UString& V);
  bool WantReturns = true;
  bool WantTabs = false;
  bool ReadOnly = false;
  bool WordWrap = true;
  int CaretLine() const { return FLine; }
  int CaretColumn() const { return FCol; }
  TNotifyEvent OnChange;

  bool AcceptsFocus() const override { return true; }
  bool WantKey(uint16_t Key, TShiftState Shift) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(char16_t& Key) override;
  void Paint(TCanvas& ACanvas) override;

 private:
  void Changed();
  int FLine = 0, FCol = 0;
};

}  // namespace qmv::tk
