#pragma once
// The one question the host asks X11 itself (GTK 4 tells no window
// positions): where a window's surface lies on the root window. Kept apart,
// since Xlib's macros clash with the toolkit's names.

typedef struct _GtkWidget GtkWidget;

namespace qmv::gtkhost {

// The root-window position of AWindow's surface in device pixels; false on
// other windowing systems (Wayland) or before the window is mapped.
bool RootOrigin(GtkWidget* AWindow, int& X, int& Y);

}  // namespace qmv::gtkhost
