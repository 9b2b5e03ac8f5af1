#pragma once
// A popup form (TForm::PopupOwner) shown in a GtkPopover over its owner's
// area: no arrow, its top-left corner at the form's point of the owner,
// closing by itself (autohide) on a click outside, Escape handed to the
// form first. When GTK closes it, the form is told (Dismiss).

#include <memory>

#include "gtk/host/QMVGtkFormView.h"

namespace qmv::gtkhost {

class TGtkPopup {
 public:
  TGtkPopup(TGtkHost& AHost, tk::TForm& AForm, GtkWidget* AOwnerArea);
  ~TGtkPopup();
  TGtkPopup(const TGtkPopup&) = delete;
  TGtkPopup& operator=(const TGtkPopup&) = delete;

  // Place and size, then the view.
  void Update();
  GtkWidget* Popover() const { return FPopover; }
  GtkWidget* OwnerArea() const { return FOwnerArea; }

 private:
  void Place();
  static void OnClosed(void*, void*);

  TGtkHost& FHost;
  tk::TForm& FForm;
  GtkWidget* FOwnerArea;
  GtkWidget* FPopover = nullptr;
  std::unique_ptr<TGtkFormView> FView;
  int FX = -1, FY = -1, FW = -1, FH = -1;
};

}  // namespace qmv::gtkhost
