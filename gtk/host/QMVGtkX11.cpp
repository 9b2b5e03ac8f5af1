#include "gtk/host/QMVGtkX11.h"

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/x11/gdkx.h>
#endif

namespace qmv::gtkhost {

bool RootOrigin(GtkWidget* AWindow, int& X, int& Y) {
#ifdef GDK_WINDOWING_X11
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(AWindow));
  GdkDisplay* display = gtk_widget_get_display(AWindow);
  if (!surface || !GDK_IS_X11_DISPLAY(display)) return false;
  Display* xd = gdk_x11_display_get_xdisplay(display);
  ::Window child = 0;
  return XTranslateCoordinates(xd, gdk_x11_surface_get_xid(surface), DefaultRootWindow(xd), 0, 0, &X, &Y, &child);
#else
  (void)AWindow;
  (void)X;
  (void)Y;
  return false;
#endif
}

}  // namespace qmv::gtkhost
