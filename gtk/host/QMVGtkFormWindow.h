#pragma once
// The window of one top-level form: a GtkWindow around the form's view,
// titled by the caption, sized by the client size (in device pixels, so
// divided by the scale factor), resizable by the border style, transient
// and modal for a modal form. Closing the window closes the form.

#include <memory>
#include <string>

#include "gtk/host/QMVGtkFormView.h"

namespace qmv::gtkhost {

class TGtkFormWindow {
 public:
  // AParent: the window a modal form stays above (null for none).
  TGtkFormWindow(TGtkHost& AHost, tk::TForm& AForm, GtkWidget* AParent);
  ~TGtkFormWindow();
  TGtkFormWindow(const TGtkFormWindow&) = delete;
  TGtkFormWindow& operator=(const TGtkFormWindow&) = delete;

  // Caption and size, then the view.
  void Update();
  GtkWidget* Window() const { return FWindow; }
  TGtkFormView& View() { return *FView; }

 private:
  static int OnCloseRequest(void*, void*);
  static void OnActive(void*, void*, void*);

  TGtkHost& FHost;
  tk::TForm& FForm;
  GtkWidget* FWindow = nullptr;
  GtkWidget* FParent = nullptr;  // weak: cleared by GLib when it goes
  std::unique_ptr<TGtkFormView> FView;
  std::string FTitle;
  int FWidth = 0, FHeight = 0;  // the form's size the window was given
};

}  // namespace qmv::gtkhost
