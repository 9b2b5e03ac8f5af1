#include "gtk/widget/WordloomWriterWidget.h"

#include <memory>

#include "gtk/host/QMVGtkHost.h"
#include "toolkit/controls/QMVForm.h"
#include "vcl/controls/QMVPlatformVcl.h"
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

// One widget's form and control.
struct TEmbed {
  tk::TForm* Form = nullptr;
  TQMVWriter* Writer = nullptr;
  GtkWidget* Area = nullptr;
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
