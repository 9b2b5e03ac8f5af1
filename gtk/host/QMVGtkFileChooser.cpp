/*
 * Runs the desktop's asynchronous file dialog as a blocking call. Both public entries go through
 * Choose, which sets up the native chooser from the request, shows it and spins the main loop
 * until the response handler fills in the TAnswer on its stack. The request's FileName is
 * overwritten only when a file with a local path was accepted; otherwise it stays as it was and
 * the result is false.
 */
#include "gtk/host/QMVGtkFileChooser.h"

#include <gtk/gtk.h>

#include <string>

#include "gtk/host/QMVGtkHost.h"
#include "platform/text/QMVString.h"
#include "toolkit/controls/QMVForm.h"

namespace qmv::gtkhost {

namespace {

// "Name|*.a;*.b|Name2|*.c" as the chooser's filters, the first chosen.
void AddFilters(GtkFileChooser* C, const std::string& Spec) {
  std::vector<std::string> parts;
  size_t at = 0;
  // An empty Spec still gives one empty part. Parts are used in pairs below, so that makes no
  // filter, and a last name without patterns is ignored: "A|*.a|B" gives one filter.
  for (;;) {
    const size_t bar = Spec.find('|', at);
    parts.push_back(Spec.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
    if (bar == std::string::npos) break;
    at = bar + 1;
  }
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    GtkFileFilter* f = gtk_file_filter_new();
    gtk_file_filter_set_name(f, parts[i].c_str());
    size_t p = 0;
    const std::string& patterns = parts[i + 1];
    for (;;) {
      const size_t semi = patterns.find(';', p);
      const std::string one = patterns.substr(p, semi == std::string::npos ? std::string::npos : semi - p);
      if (!one.empty()) gtk_file_filter_add_pattern(f, one.c_str());
      if (semi == std::string::npos) break;
      p = semi + 1;
    }
    gtk_file_chooser_add_filter(C, f);
    if (i == 0) gtk_file_chooser_set_filter(C, f);
    g_object_unref(f);
  }
}

struct TAnswer {
  bool Done = false;
  int Response = GTK_RESPONSE_CANCEL;
};

void OnResponse(GtkNativeDialog*, int Response, gpointer P) {
  auto* a = static_cast<TAnswer*>(P);
  a->Response = Response;
  a->Done = true;
}

}  // namespace

bool TGtkServices::OpenFileDialog(tk::TFileDialogRequest& ARequest) { return Choose(ARequest, false); }
bool TGtkServices::SaveFileDialog(tk::TFileDialogRequest& ARequest) { return Choose(ARequest, true); }

bool TGtkServices::Choose(tk::TFileDialogRequest& ARequest, bool ASave) {
  GtkWindow* parent = nullptr;
  // For an active popup the window of its owner becomes the parent.
  if (tk::TForm* f = FHost.App().ActiveForm())
    if (GtkWidget* w = FHost.WindowOf(f->PopupOwner ? *f->PopupOwner : *f)) parent = GTK_WINDOW(w);
  const std::string title = ToUtf8(ARequest.Title.empty() ? (ASave ? u"Save As" : u"Open") : ARequest.Title);
  GtkFileChooserNative* n =
      gtk_file_chooser_native_new(title.c_str(), parent, ASave ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
                                  ASave ? "_Save" : "_Open", "_Cancel");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(n);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(n), TRUE);
  AddFilters(chooser, ToUtf8(ARequest.Filter));
  // The folder asked for, else the one of the name proposed.
  const std::string name = ToUtf8(ARequest.FileName);
  std::string folder = ToUtf8(ARequest.InitialDir);
  const size_t slash = name.find_last_of('/');
  // Cuts at the last slash but keeps a root slash: "/docs/a.txt" gives "/docs", and "/a.txt" gives
  // "/" instead of an empty folder.
  if (folder.empty() && slash != std::string::npos) folder = name.substr(0, slash == 0 ? 1 : slash);
  if (!folder.empty()) {
    GFile* dir = g_file_new_for_path(folder.c_str());
    gtk_file_chooser_set_current_folder(chooser, dir, nullptr);
    g_object_unref(dir);
  }
  if (ASave && !name.empty())
    gtk_file_chooser_set_current_name(chooser, (slash == std::string::npos ? name : name.substr(slash + 1)).c_str());
  TAnswer answer;
  g_signal_connect(n, "response", G_CALLBACK(OnResponse), &answer);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(n));
  // A nested loop, as a modal form runs: the other windows wait meanwhile.
  FHost.Sync();
  while (!answer.Done) {
    g_main_context_iteration(nullptr, TRUE);
    FHost.Sync();
  }
  // The handler points at answer on this stack frame, so it is cut before the function returns.
  g_signal_handlers_disconnect_by_data(n, &answer);
  bool ok = false;
  if (answer.Response == GTK_RESPONSE_ACCEPT) {
    if (GFile* file = gtk_file_chooser_get_file(chooser)) {
      // Null for a file without a local path, which then counts as nothing chosen.
      if (char* path = g_file_get_path(file)) {
        ARequest.FileName = U8(path);
        ok = true;
        g_free(path);
      }
      g_object_unref(file);
    }
  }
  gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(n));
  // Destroying the dialog does not drop the reference its constructor gave us.
  g_object_unref(n);
  return ok;
}

}  // namespace qmv::gtkhost
