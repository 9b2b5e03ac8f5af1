#include "gtk/host/QMVGtkPopup.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "gtk/host/QMVGtkHost.h"

namespace qmv::gtkhost {

namespace {
// The form draws its own frame: the popover adds no padding, shadow or
// rounding around it.
void InstallStyle() {
  static bool done = false;
  if (done) return;
  done = true;
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css,
                                    "popover.wordloom-popup > contents { padding: 0; margin: 0; border: none;"
                                    " border-radius: 0; box-shadow: none; background: none; min-width: 0;"
                                    " min-height: 0; }"
                                    "popover.wordloom-popup { padding: 0; margin: 0; box-shadow: none; }",
                                  -1);
  gtk_style_context_add_provider_for_display(gdk_display_get_default(), GTK_STYLE_PROVIDER(css),
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
}
}  // namespace

TGtkPopup::TGtkPopup(TGtkHost& AHost, tk::TForm& AForm, GtkWidget* AOwnerArea)
    : FHost(AHost), FForm(AForm), FOwnerArea(AOwnerArea) {
  InstallStyle();
  g_object_ref(FOwnerArea);
  FPopover = gtk_popover_new();
  gtk_widget_add_css_class(FPopover, "wordloom-popup");
  gtk_popover_set_has_arrow(GTK_POPOVER(FPopover), FALSE);
  gtk_popover_set_autohide(GTK_POPOVER(FPopover), TRUE);
  gtk_popover_set_position(GTK_POPOVER(FPopover), GTK_POS_BOTTOM);
  GtkWidget* area = gtk_drawing_area_new();
  gtk_popover_set_child(GTK_POPOVER(FPopover), area);
  gtk_widget_set_parent(FPopover, FOwnerArea);
  FView = std::make_unique<TGtkFormView>(AHost, AForm, area);
  g_signal_connect(FPopover, "closed", G_CALLBACK(OnClosed), this);
  Place();
  gtk_popover_popup(GTK_POPOVER(FPopover));
  gtk_widget_grab_focus(area);
}

TGtkPopup::~TGtkPopup() {
  g_signal_handlers_disconnect_by_data(FPopover, this);
  FView.reset();
  gtk_popover_popdown(GTK_POPOVER(FPopover));
  gtk_widget_unparent(FPopover);
  // The owner's area takes the keys again.
  gtk_widget_grab_focus(FOwnerArea);
  g_object_unref(FOwnerArea);
}

void TGtkPopup::Place() {
  const int scale = FHost.ScaleFactor();
  const int x = FForm.PopupX, y = FForm.PopupY, w = std::max(1, FForm.Width()), h = std::max(1, FForm.Height());
  if (x == FX && y == FY && w == FW && h == FH) return;
  FX = x, FY = y, FW = w, FH = h;
  GtkDrawingArea* area = GTK_DRAWING_AREA(FView->Area());
  gtk_drawing_area_set_content_width(area, std::max(1, w / scale));
  gtk_drawing_area_set_content_height(area, std::max(1, h / scale));
  // Below a rectangle as wide as the popup and ending at its top: GTK
  // centres the popup under it, so its left edge is the form's point (or
  // it flips above when the screen has no room below).
  GdkRectangle r{x / scale, y / scale - 1, std::max(1, w / scale), 1};
  gtk_popover_set_pointing_to(GTK_POPOVER(FPopover), &r);
}

void TGtkPopup::Update() {
  Place();
  FView->Update();
}

void TGtkPopup::OnClosed(void*, void* p) {
  auto* w = static_cast<TGtkPopup*>(p);
  // GTK closed it (a click outside, the window's focus gone): the form is
  // told, and the host drops the popup once the form is hidden.
  w->FHost.Guard([&] {
    if (tk::TComponent::IsLive(&w->FForm) && w->FForm.Visible()) w->FForm.Dismiss();
  });
  w->FHost.QueueSync();
}

}  // namespace qmv::gtkhost
