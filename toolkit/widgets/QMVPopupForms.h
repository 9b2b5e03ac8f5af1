#pragma once
// The forms a host shows as popups above a form (TForm::PopupOwner): the
// rows of a popup menu under its point and the list of an open combo box
// under the box. They are made only where a host shows popups
// (TApplication::ShowsPopups); headless, the menu and the combo box keep
// their models alone and the modal script drives them.

#include <functional>
#include <memory>
#include <vector>

#include "toolkit/controls/QMVForm.h"

namespace qmv::tk {

class TPopupMenu;
class TComboBox;

struct TPopupRow {
  UString Caption;
  bool Checked = false;
  bool Enabled = true;
};

// One line a row; the row under the mouse or picked by the arrows is hot. A
// click or Enter on an enabled row picks it (OnPick with its index), Escape
// cancels (OnPick with -1). OnKey sees each key first and may take it.
class TPopupList : public TControl {
 public:
  explicit TPopupList(TComponent* AOwner);
  std::vector<TPopupRow> Rows;
  bool ShowChecks = false;
  int RowHeight = 20;
  int Hot() const { return FHot; }
  void SetHot(int V);
  std::function<void(int Index)> OnPick;
  std::function<void(uint16_t& Key, TShiftState Shift)> OnKey;
  // The row at a point of the list (-1 outside the rows) and a row's place.
  int RowAt(double X, double Y) const;
  TRect RowRect(int I) const;
  // The width the widest caption needs.
  int NaturalWidth() const;

  bool AcceptsFocus() const override { return true; }
  bool WantKey(uint16_t, TShiftState) override { return true; }
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void MouseMove(TShiftState Shift, double X, double Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, double X, double Y) override;
  void Paint(TCanvas& ACanvas) override;

 private:
  void Step(int D);
  void Pick(int I);
  int FHot = -1;
};

// A borderless form shown as a popup: hidden until Show, and hidden it hands
// the active form back to its owner.
class TPopupHolder : public TForm {
 public:
  explicit TPopupHolder(TComponent* AOwner = nullptr);
  void SetVisible(bool V) override;
};

class TPopupForm : public TPopupHolder {
 public:
  // Above AOwner at (X, Y) of its pixels, hidden until Show.
  TPopupForm(TForm& AOwner, int X, int Y);
  TPopupList* List() const { return FList; }
  // The form's size to hold the rows, at least MinWidth wide.
  void Fit(int MinWidth);

 private:
  TPopupList* FList;
};

// The rows of Menu's visible items ("-" a separator), shown at the screen
// point (X, Y) over Owner (whose Left and Top the point counts from); a pick
// chooses the item, Escape and a dismissal close the menu. A menu without
// visible items is closed at once (null).
std::unique_ptr<TPopupForm> ShowMenuPopup(TPopupMenu& Menu, TForm& Owner, int X, int Y);

// The open list of a combo box, under the box; a pick closes the box with
// that item, Escape and a dismissal without one. The form frees itself
// (Release) once the box has closed.
TPopupForm* ShowComboPopup(TComboBox& Combo);

}  // namespace qmv::tk
