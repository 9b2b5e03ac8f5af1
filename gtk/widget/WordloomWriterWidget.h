#pragma once
// WordloomWriterWidget: the word-processor control as a GtkWidget, for any
// GTK 4 program. The first widget starts the toolkit's application, its
// event loop (run by the program's own GLib main loop) and the GTK host;
// the last one to go stops them. The control fills the widget, takes the
// keyboard focus, input methods and the system clipboard as the host's
// windows do, and is reached through wordloom_writer_widget_get_writer.

#include <gtk/gtk.h>

namespace qmv {
class TQMVWriter;
}

typedef struct _WordloomWriterWidget WordloomWriterWidget;

GType wordloom_writer_widget_get_type(void);
#define WORDLOOM_TYPE_WRITER_WIDGET (wordloom_writer_widget_get_type())

// A new widget with an empty document.
GtkWidget* wordloom_writer_widget_new(void);
// The control inside (null for a widget of another type).
qmv::TQMVWriter* wordloom_writer_widget_get_writer(GtkWidget* AWidget);
