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

// Properties: "modified" (boolean, read-only: changed since loaded, saved
// or made; notify::modified when it changes) and "zoom" (double, 0.1 to
// 10, 1 for 100 %). Signals: "caret-moved" and "selection-changed" (no
// arguments), after the edit or move that changed them.

// The errors of load and save: WORDLOOM_WRITER_ERROR_FAILED with the
// reader's or writer's message.
#define WORDLOOM_WRITER_ERROR (wordloom_writer_error_quark())
GQuark wordloom_writer_error_quark(void);
enum { WORDLOOM_WRITER_ERROR_FAILED = 1 };

// Loads the file (its type from the extension: DOCX, RTF, HTML, DOC, ODT,
// text); on failure FALSE with AError set and the document as it was.
gboolean wordloom_writer_widget_load(GtkWidget* AWidget, const char* APath, GError** AError);
// Saves the document (its type from the extension); the file is written
// beside the target and renamed over it, so a failure leaves it whole.
// Success clears "modified".
gboolean wordloom_writer_widget_save(GtkWidget* AWidget, const char* APath, GError** AError);
gboolean wordloom_writer_widget_get_modified(GtkWidget* AWidget);
double wordloom_writer_widget_get_zoom(GtkWidget* AWidget);
void wordloom_writer_widget_set_zoom(GtkWidget* AWidget, double AZoom);
