// A GTK 4 program with the word-processor control inside its own window:
//   gtk-embed [FILE [OUT]]
// shows FILE (a new document without one) under a plain GTK header bar
// label; Ctrl+S saves it to OUT (or FILE), Ctrl+Q quits. The title marks
// unsaved changes (the widget's "modified" property); the caret's moves are
// counted through its "caret-moved" signal.
#include <gtk/gtk.h>

#include <cstdio>
#include <string>

#include "gtk/widget/WordloomWriterWidget.h"

namespace {

struct App {
  GtkWidget* window = nullptr;
  GtkWidget* writer = nullptr;
  std::string out;
  bool done = false;
  int moves = 0;
};

gboolean Save(GtkWidget*, GVariant*, gpointer data) {
  auto* app = static_cast<App*>(data);
  GError* error = nullptr;
  if (wordloom_writer_widget_save(app->writer, app->out.c_str(), &error)) {
    std::fprintf(stderr, "gtk-embed: saved %s after %d caret moves\n", app->out.c_str(), app->moves);
  } else {
    std::fprintf(stderr, "gtk-embed: %s\n", error->message);
    g_error_free(error);
  }
  return TRUE;
}

void ModifiedChanged(GObject* writer, GParamSpec*, gpointer data) {
  auto* app = static_cast<App*>(data);
  gboolean modified = FALSE;
  g_object_get(writer, "modified", &modified, nullptr);
  gtk_window_set_title(GTK_WINDOW(app->window), modified ? "*Embedded Wordloom" : "Embedded Wordloom");
  std::fprintf(stderr, "gtk-embed: modified %d\n", modified ? 1 : 0);
}

gboolean Quit(GtkWidget*, GVariant*, gpointer data) {
  gtk_window_destroy(GTK_WINDOW(static_cast<App*>(data)->window));
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (!gtk_init_check()) {
    std::fprintf(stderr, "gtk-embed: cannot open a display\n");
    return 1;
  }
  App app;
  const std::string in = argc > 1 ? argv[1] : "";
  app.out = argc > 2 ? argv[2] : in.empty() ? "untitled.docx" : in;

  app.window = gtk_window_new();
  gtk_window_set_title(GTK_WINDOW(app.window), "Embedded Wordloom");
  gtk_window_set_default_size(GTK_WINDOW(app.window), 640, 480);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_append(GTK_BOX(box), gtk_label_new("A GTK window with the writer inside"));
  app.writer = wordloom_writer_widget_new();
  gtk_widget_set_vexpand(app.writer, TRUE);
  gtk_box_append(GTK_BOX(box), app.writer);
  gtk_window_set_child(GTK_WINDOW(app.window), box);
  GError* error = nullptr;
  if (!in.empty() && !wordloom_writer_widget_load(app.writer, in.c_str(), &error)) {
    std::fprintf(stderr, "gtk-embed: %s\n", error->message);
    g_error_free(error);
    return 1;
  }
  g_signal_connect(app.writer, "notify::modified", G_CALLBACK(ModifiedChanged), &app);
  g_signal_connect_swapped(app.writer, "caret-moved", G_CALLBACK(+[](App* a) { ++a->moves; }), &app);

  // The program's own shortcuts come before the control sees the keys.
  GtkEventController* keys = gtk_shortcut_controller_new();
  gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
  gtk_shortcut_controller_add_shortcut(GTK_SHORTCUT_CONTROLLER(keys),
      gtk_shortcut_new(gtk_shortcut_trigger_parse_string("<Control>s"), gtk_callback_action_new(Save, &app, nullptr)));
  gtk_shortcut_controller_add_shortcut(GTK_SHORTCUT_CONTROLLER(keys),
      gtk_shortcut_new(gtk_shortcut_trigger_parse_string("<Control>q"), gtk_callback_action_new(Quit, &app, nullptr)));
  gtk_widget_add_controller(app.window, keys);
  g_signal_connect_swapped(app.window, "destroy", G_CALLBACK(+[](App* a) { a->done = true; }), &app);

  g_signal_connect(app.window, "map", G_CALLBACK(+[](GtkWidget*) { std::fprintf(stderr, "gtk-embed: shown\n"); }),
                   nullptr);
  gtk_window_present(GTK_WINDOW(app.window));
  gtk_widget_grab_focus(app.writer);
  while (!app.done) g_main_context_iteration(nullptr, TRUE);
  return 0;
}
