#include "gtk/host/QMVGtkFormWindow.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "gtk/host/QMVGtkHost.h"
#include "platform/text/QMVString.h"

namespace qmv::gtkhost {

TGtkFormWindow::TGtkFormWindow(TGtkHost& AHost, tk::TForm& AForm, GtkWidget* AParent)
    : FHost(AHost), FForm(AForm) {
  FWindow = gtk_window_new();
  GtkWidget* area = gtk_drawing_area_new();
  gtk_window_set_child(GTK_WINDOW(FWindow), area);
  FView = std::make_unique<TGtkFormView>(AHost, AForm, area);
  g_signal_connect(FWindow, "close-request", G_CALLBACK(OnCloseRequest), this);
  g_signal_connect(FWindow, "notify::is-active", G_CALLBACK(OnActive), this);

  const int scale = FHost.ScaleFactor();
  const tk::TBorderStyle bs = FForm.BorderStyle;
  gtk_window_set_resizable(GTK_WINDOW(FWindow), bs == tk::bsSizeable || bs == tk::bsSizeToolWin);
  gtk_window_set_decorated(GTK_WINDOW(FWindow), bs != tk::bsNone);
  if (AParent) {
    gtk_window_set_transient_for(GTK_WINDOW(FWindow), GTK_WINDOW(AParent));
    FParent = AParent;
    g_object_add_weak_pointer(G_OBJECT(FParent), reinterpret_cast<gpointer*>(&FParent));
  }
  gtk_window_set_modal(GTK_WINDOW(FWindow), FForm.Modal());
  FWidth = FForm.Width();
  FHeight = FForm.Height();
  // The client size is the area's: a title bar drawn by GTK (Wayland)
  // comes on top of it.
  gtk_drawing_area_set_content_width(GTK_DRAWING_AREA(area), std::max(1, FWidth / scale));
  gtk_drawing_area_set_content_height(GTK_DRAWING_AREA(area), std::max(1, FHeight / scale));
  FTitle = ToUtf8(FForm.Caption);
  gtk_window_set_title(GTK_WINDOW(FWindow), FTitle.c_str());
  // Without a window manager nobody gives the focus: the window asks for it.
  gtk_window_present(GTK_WINDOW(FWindow));
  gtk_widget_grab_focus(area);
}

TGtkFormWindow::~TGtkFormWindow() {
  g_signal_handlers_disconnect_by_data(FWindow, this);
  FView.reset();
  gtk_window_destroy(GTK_WINDOW(FWindow));
  if (FParent) {
    // Without a window manager nobody gives the focus back to the window
    // the modal form stood above.
    g_object_remove_weak_pointer(G_OBJECT(FParent), reinterpret_cast<gpointer*>(&FParent));
    gtk_window_present(GTK_WINDOW(FParent));
  }
}

void TGtkFormWindow::Update() {
  const std::string title = ToUtf8(FForm.Caption);
  if (title != FTitle) {
    FTitle = title;
    gtk_window_set_title(GTK_WINDOW(FWindow), FTitle.c_str());
  }
  const int scale = FHost.ScaleFactor();
  if (FForm.Width() != FWidth || FForm.Height() != FHeight) {
    FWidth = FForm.Width();
    FHeight = FForm.Height();
    // The window follows a size the form was given by its code; a size the
    // user gave the window came the other way and is the same here.
    const int w = gtk_widget_get_width(FView->Area()) * scale, h = gtk_widget_get_height(FView->Area()) * scale;
    if (w != FWidth || h != FHeight) {
      GtkDrawingArea* area = GTK_DRAWING_AREA(FView->Area());
      gtk_drawing_area_set_content_width(area, std::max(1, FWidth / scale));
      gtk_drawing_area_set_content_height(area, std::max(1, FHeight / scale));
      // The window shrinks or grows to the area's new natural size.
      gtk_window_set_default_size(GTK_WINDOW(FWindow), -1, -1);
    }
  }
  FView->Update();
}

int TGtkFormWindow::OnCloseRequest(void*, void* p) {
  auto* w = static_cast<TGtkFormWindow*>(p);
  // Closing the window closes the form; the host drops the window once the
  // form is hidden or freed.
  if (!w->FHost.Blocked()) w->FHost.Guard([&] { w->FForm.Close(); });
  w->FHost.Sync();
  return TRUE;
}

void TGtkFormWindow::OnActive(void*, void*, void* p) {
  auto* w = static_cast<TGtkFormWindow*>(p);
  const bool active = gtk_window_is_active(GTK_WINDOW(w->FWindow));
  w->FHost.Guard([&] { w->FView->FocusChanged(active); });
  w->FHost.Sync();
}

}  // namespace qmv::gtkhost
