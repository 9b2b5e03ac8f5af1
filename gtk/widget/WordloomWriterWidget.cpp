#include "gtk/widget/WordloomWriterWidget.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "document/commands/QMVKeys.h"
#include "document/editor/QMVLogEditor.h"
#include "document/positions/QMVLogSelection.h"
#include "gtk/host/QMVGtkHost.h"
#include "platform/QMVError.h"
#include "platform/text/QMVString.h"
#include "toolkit/controls/QMVForm.h"
#include "vcl/controls/QMVPlatformVcl.h"
#include "vcl/editor/QMVEditor.h"
#include "vcl/writer/QMVWriter.h"

using namespace qmv;

namespace {

// The toolkit's application and the host, shared by every widget.
struct TContext {
  TQMVEventLoop Loop{false};
  tk::TApplication App{Loop};
  std::unique_ptr<gtkhost::TGtkHost> Host;
  TContext() {
    QMVInstallVclPlatform(&Loop);
    Host = std::make_unique<gtkhost::TGtkHost>(App);
  }
  ~TContext() {
    Host.reset();
    QMVUninstallVclPlatform();
  }
};

TContext* GContext = nullptr;
int GUsers = 0;

// One widget's form and control, and what the signals compare against.
struct TEmbed {
  tk::TForm* Form = nullptr;
  TQMVWriter* Writer = nullptr;
  GtkWidget* Area = nullptr;
  std::string Caret = "-", Selection = "-";
};

}  // namespace

struct _WordloomWriterWidget {
  GtkWidget Parent;
  TEmbed* Embed;
};

struct WordloomWriterWidgetClass {
  GtkWidgetClass Parent;
};

namespace {

gpointer GParentClass = nullptr;

enum { PROP_0, PROP_MODIFIED, PROP_ZOOM, N_PROPS };
GParamSpec* GProps[N_PROPS] = {};
guint GCaretMoved = 0, GSelectionChanged = 0;

TEmbed* EmbedOf(GtkWidget* W) {
  if (!W || !G_TYPE_CHECK_INSTANCE_TYPE(W, WORDLOOM_TYPE_WRITER_WIDGET)) return nullptr;
  return reinterpret_cast<WordloomWriterWidget*>(W)->Embed;
}

// A position as text, to tell a move from none (the paragraph's address and
// the character position).
std::string PosKey(const TQMVLogPos& P) {
  return std::to_string(reinterpret_cast<uintptr_t>(P.Para())) + "." + std::to_string(P.CharPos());
}

// After every update of the control: the signals of what changed.
void Updated(WordloomWriterWidget* W) {
  TEmbed* e = W->Embed;
  if (!e || !e->Writer->Editor()) return;
  TQMVLogDocEditor& doc = *e->Writer->Editor()->FocusDoc();
  const std::string caret = std::to_string(reinterpret_cast<uintptr_t>(&doc)) + ":" +
                            PosKey(TQMVLogPos(doc.CaretPos().Para(), doc.CaretPos().CharPos()));
  const std::string sel = doc.Selections().HasSelection()
                              ? PosKey(doc.Selections().FirstPos()) + "-" + PosKey(doc.Selections().LastPos())
                              : std::string();
  const bool moved = caret != e->Caret, selected = sel != e->Selection;
  e->Caret = caret;
  e->Selection = sel;
  if (moved) g_signal_emit(W, GCaretMoved, 0);
  if (selected) g_signal_emit(W, GSelectionChanged, 0);
}

void GetProperty(GObject* O, guint Id, GValue* V, GParamSpec* Spec) {
  GtkWidget* W = GTK_WIDGET(O);
  switch (Id) {
    case PROP_MODIFIED: g_value_set_boolean(V, wordloom_writer_widget_get_modified(W)); break;
    case PROP_ZOOM: g_value_set_double(V, wordloom_writer_widget_get_zoom(W)); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(O, Id, Spec);
  }
}

void SetProperty(GObject* O, guint Id, const GValue* V, GParamSpec* Spec) {
  switch (Id) {
    case PROP_ZOOM: wordloom_writer_widget_set_zoom(GTK_WIDGET(O), g_value_get_double(V)); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(O, Id, Spec);
  }
}

// Runs F on the control; an error becomes AError (FALSE), never a message box.
gboolean Try(GtkWidget* W, GError** AError, const std::function<void(TQMVWriter&)>& F) {
  TEmbed* e = EmbedOf(W);
  if (!e) {
    g_set_error_literal(AError, WORDLOOM_WRITER_ERROR, WORDLOOM_WRITER_ERROR_FAILED, "not a Wordloom writer widget");
    return FALSE;
  }
  std::string message;
  try {
    F(*e->Writer);
  } catch (const std::exception& Ex) {
    message = Ex.what();
  } catch (...) {
    message = "unknown error";
  }
  GContext->Host->Sync();
  if (message.empty()) return TRUE;
  g_set_error_literal(AError, WORDLOOM_WRITER_ERROR, WORDLOOM_WRITER_ERROR_FAILED, message.c_str());
  return FALSE;
}

void Dispose(GObject* O) {
  auto* w = reinterpret_cast<WordloomWriterWidget*>(O);
  if (TEmbed* e = w->Embed) {
    w->Embed = nullptr;
    GContext->Host->Guard([&] {
      GContext->Host->RemoveEmbedded(*e->Form);
      delete e->Form;  // frees the control with it
    });
    gtk_widget_unparent(e->Area);
    delete e;
    if (--GUsers == 0) {
      delete GContext;
      GContext = nullptr;
    }
  }
  G_OBJECT_CLASS(GParentClass)->dispose(O);
}

// The focus goes to the area, which takes the keys.
gboolean GrabFocus(GtkWidget* W) {
  TEmbed* e = reinterpret_cast<WordloomWriterWidget*>(W)->Embed;
  return e ? gtk_widget_grab_focus(e->Area) : FALSE;
}

void ClassInit(gpointer Klass, gpointer) {
  GParentClass = g_type_class_peek_parent(Klass);
  G_OBJECT_CLASS(Klass)->dispose = Dispose;
  G_OBJECT_CLASS(Klass)->get_property = GetProperty;
  G_OBJECT_CLASS(Klass)->set_property = SetProperty;
  GProps[PROP_MODIFIED] = g_param_spec_boolean("modified", "Modified", "Changed since loaded, saved or made", FALSE,
                                               static_cast<GParamFlags>(G_PARAM_READABLE | G_PARAM_STATIC_STRINGS));
  GProps[PROP_ZOOM] = g_param_spec_double("zoom", "Zoom", "The zoom factor (1 for 100 %)", 0.1, 10.0, 1.0,
                                          static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS |
                                                                   G_PARAM_EXPLICIT_NOTIFY));
  g_object_class_install_properties(G_OBJECT_CLASS(Klass), N_PROPS, GProps);
  GCaretMoved = g_signal_new("caret-moved", G_TYPE_FROM_CLASS(Klass), G_SIGNAL_RUN_LAST, 0, nullptr, nullptr,
                             nullptr, G_TYPE_NONE, 0);
  GSelectionChanged = g_signal_new("selection-changed", G_TYPE_FROM_CLASS(Klass), G_SIGNAL_RUN_LAST, 0, nullptr,
                                   nullptr, nullptr, G_TYPE_NONE, 0);
  GTK_WIDGET_CLASS(Klass)->grab_focus = GrabFocus;
  gtk_widget_class_set_layout_manager_type(GTK_WIDGET_CLASS(Klass), GTK_TYPE_BIN_LAYOUT);
}

void InstanceInit(GTypeInstance* I, gpointer) {
  auto* w = reinterpret_cast<WordloomWriterWidget*>(I);
  if (GUsers++ == 0) GContext = new TContext;
  auto* e = new TEmbed;
  w->Embed = e;
  e->Area = gtk_drawing_area_new();
  gtk_widget_set_parent(e->Area, GTK_WIDGET(w));
  GContext->Host->Guard([&] {
    e->Form = new tk::TForm(nullptr);
    e->Form->BorderStyle = tk::bsNone;
    e->Writer = new TQMVWriter(e->Form);
    e->Writer->SetParent(e->Form);
    e->Writer->SetAlign(tk::alClient);
    e->Writer->OnModifiedChanged = [w](TQMVEditor*) { g_object_notify_by_pspec(G_OBJECT(w), GProps[PROP_MODIFIED]); };
    e->Writer->OnCaretPosChanged = [w](TQMVEditor*) { Updated(w); };
    e->Form->Show();
    e->Writer->SetFocus();
    GContext->Host->AddEmbedded(*e->Form, e->Area);
  });
}

}  // namespace

GType wordloom_writer_widget_get_type(void) {
  static GType type = g_type_register_static_simple(GTK_TYPE_WIDGET, "WordloomWriterWidget",
                                                    sizeof(WordloomWriterWidgetClass), ClassInit,
                                                    sizeof(WordloomWriterWidget), InstanceInit,
                                                    static_cast<GTypeFlags>(0));
  return type;
}

GtkWidget* wordloom_writer_widget_new(void) {
  return GTK_WIDGET(g_object_new(WORDLOOM_TYPE_WRITER_WIDGET, nullptr));
}

qmv::TQMVWriter* wordloom_writer_widget_get_writer(GtkWidget* AWidget) {
  if (!AWidget || !G_TYPE_CHECK_INSTANCE_TYPE(AWidget, WORDLOOM_TYPE_WRITER_WIDGET)) return nullptr;
  TEmbed* e = reinterpret_cast<WordloomWriterWidget*>(AWidget)->Embed;
  return e ? e->Writer : nullptr;
}

GQuark wordloom_writer_error_quark(void) { return g_quark_from_static_string("wordloom-writer-error-quark"); }

gboolean wordloom_writer_widget_load(GtkWidget* AWidget, const char* APath, GError** AError) {
  return Try(AWidget, AError, [&](TQMVWriter& W) { W.LoadFromFile(U8(APath ? APath : "")); });
}

gboolean wordloom_writer_widget_save(GtkWidget* AWidget, const char* APath, GError** AError) {
  return Try(AWidget, AError, [&](TQMVWriter& W) {
    W.SaveToFile(U8(APath ? APath : ""));
    W.SetModified(false);
  });
}

gboolean wordloom_writer_widget_get_modified(GtkWidget* AWidget) {
  TEmbed* e = EmbedOf(AWidget);
  return e && e->Writer->Modified();
}

double wordloom_writer_widget_get_zoom(GtkWidget* AWidget) {
  TEmbed* e = EmbedOf(AWidget);
  return e && e->Writer->Editor() ? e->Writer->Editor()->Zoom() : 1.0;
}

void wordloom_writer_widget_set_zoom(GtkWidget* AWidget, double AZoom) {
  TEmbed* e = EmbedOf(AWidget);
  if (!e || !e->Writer->Editor() || !(AZoom >= 0.1 && AZoom <= 10.0)) return;
  if (AZoom == e->Writer->Editor()->Zoom()) return;
  GContext->Host->Guard([&] { e->Writer->Editor()->CommandUI(qmcControlZoom, AZoom); });
  GContext->Host->Sync();
  g_object_notify_by_pspec(G_OBJECT(AWidget), GProps[PROP_ZOOM]);
}
