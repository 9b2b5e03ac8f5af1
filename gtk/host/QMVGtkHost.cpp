/*
 * Ties the toolkit's event loop to GLib's and keeps the GTK windows matched to the application's
 * form list. A custom GLib source reports when timers or posted calls are due and runs them; Run
 * and the modal runner iterate the same default context and call Sync after each step. Sync drops
 * windows and views whose forms are gone, makes missing windows, updates the rest, then handles
 * popups. The maps are keyed by form pointers that can outlast their forms, so IsLive has to be
 * asked before a key is dereferenced.
 */
#include "gtk/host/QMVGtkHost.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>

#include "gtk/clipboard/QMVGtkClipboard.h"
#include "gtk/host/QMVGtkFormWindow.h"
#include "gtk/host/QMVGtkPopup.h"
#include "toolkit/controls/QMVForm.h"
#include "vcl/controls/QMVPlatformVcl.h"

namespace qmv::gtkhost {

namespace {

TGtkHost* GCurrent = nullptr;

// The GLib source that runs the application's loop: ready when calls are
// posted or a timer is due, sleeping until the next due time otherwise.
struct TLoopSource {
  // Must stay the first member: GLib allocates the whole struct but passes a GSource*, which the
  // callbacks cast back.
  GSource Base;
  TGtkHost* Host;
};

// Timeout is the longest GLib may sleep on this source's account, -1 meaning no limit. With a
// timer due at 1500 and the clock at 1200 it is 300 and the source is not ready; at 1510 the wait
// of -10 is clamped to 0 and the source is ready.
bool Ready(TGtkHost& H, int* Timeout) {
  if (H.Blocked()) {
    if (Timeout) *Timeout = -1;
    return false;
  }
  TQMVEventLoop& loop = H.App().Loop();
  if (loop.PostedCount() > 0) {
    if (Timeout) *Timeout = 0;
    return true;
  }
  const int64_t due = loop.NextDueMs();
  if (due < 0) {
    if (Timeout) *Timeout = -1;
    return false;
  }
  const int64_t wait = due - loop.NowMs();
  if (Timeout) *Timeout = static_cast<int>(std::clamp<int64_t>(wait, 0, 1 << 30));
  return wait <= 0;
}

gboolean Prepare(GSource* S, gint* Timeout) { return Ready(*reinterpret_cast<TLoopSource*>(S)->Host, Timeout); }
gboolean Check(GSource* S) { return Ready(*reinterpret_cast<TLoopSource*>(S)->Host, nullptr); }
gboolean Dispatch(GSource* S, GSourceFunc, gpointer) {
  TGtkHost::SourceDispatch(reinterpret_cast<TLoopSource*>(S)->Host);
  return G_SOURCE_CONTINUE;
}
GSourceFuncs GLoopFuncs = {Prepare, Check, Dispatch, nullptr, nullptr, nullptr};

bool GInitDone = false, GHaveDisplay = false;

}  // namespace

bool TGtkHost::DisplayAvailable() {
  if (!GInitDone) {
    GInitDone = true;
    GHaveDisplay = gtk_init_check();
  }
  return GHaveDisplay;
}

TGtkHost* TGtkHost::Current() { return GCurrent; }

TGtkHost::TGtkHost(tk::TApplication& AApp) : FApp(AApp), FSaved(GCurrent) {
  GCurrent = this;
  if (DisplayAvailable()) {
    GListModel* monitors = gdk_display_get_monitors(gdk_display_get_default());
    if (g_list_model_get_n_items(monitors) > 0) {
      GdkMonitor* m = GDK_MONITOR(g_list_model_get_item(monitors, 0));
      FScale = std::max(1, gdk_monitor_get_scale_factor(m));
      // g_list_model_get_item returned a reference of our own, so it is released here.
      g_object_unref(m);
    }
    // Forms are laid out in device pixels: the controls' surfaces are made
    // at the screen's true resolution, so text is drawn sharp, not scaled up.
    if (FScale != 1) QMVSetScreenScale(FScale);
    FClipboard = std::make_unique<TGtkClipboard>(*this);
    FClipboard->Install();
    FApp.ShowsPopups = true;
  }
  FSource = g_source_new(&GLoopFuncs, sizeof(TLoopSource));
  reinterpret_cast<TLoopSource*>(FSource)->Host = this;
  g_source_attach(FSource, nullptr);
  FApp.ModalRunner = [this](const std::function<bool()>& Done) {
    // Gives the modal form its window before the first blocking iteration.
    Sync();
    while (!Done()) {
      g_main_context_iteration(nullptr, TRUE);
      Sync();
    }
  };
}

TGtkHost::~TGtkHost() {
  FApp.ModalRunner = nullptr;
  // The pending idle call holds a pointer to this host, so it must not outlive it.
  if (FSyncIdle) g_source_remove(FSyncIdle);
  FApp.ShowsPopups = false;
  FPopups.clear();
  FWindows.clear();
  FEmbedded.clear();
  FClipboard.reset();
  if (FScale != 1) QMVSetScreenScale(1);
  g_source_destroy(FSource);
  g_source_unref(FSource);
  // Let GTK finish with the windows just destroyed.
  while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
  GCurrent = FSaved;
}

int TGtkHost::SourceDispatch(void* Self) {
  auto* h = static_cast<TGtkHost*>(Self);
  h->Guard([&] { h->FApp.Loop().ProcessDue(); });
  // Outside the Guard, so the windows are brought up to date even when a timer threw.
  h->Sync();
  return 0;
}

void TGtkHost::Guard(const std::function<void()>& F) {
  try {
    F();
  } catch (...) {
    // The handler shows the message; it must not throw past GTK either.
    try {
      FApp.HandleException(std::current_exception());
    } catch (...) {
      std::fprintf(stderr, "wordloom: an error could not be shown\n");
    }
  }
}

// Compares pointers without dereferencing, so it can be asked about a form already freed.
bool TGtkHost::IsLive(tk::TForm* F) const {
  const auto& forms = FApp.Forms();
  return std::find(forms.begin(), forms.end(), F) != forms.end();
}

GtkWidget* TGtkHost::WindowOf(tk::TForm& F) const {
  auto it = FWindows.find(&F);
  return it == FWindows.end() ? nullptr : it->second->Window();
}

GtkWidget* TGtkHost::AreaOf(tk::TForm& F) const {
  if (auto it = FWindows.find(&F); it != FWindows.end()) return it->second->View().Area();
  if (auto it = FEmbedded.find(&F); it != FEmbedded.end()) return it->second->Area();
  if (auto it = FPopups.find(&F); it != FPopups.end()) return gtk_popover_get_child(GTK_POPOVER(it->second->Popover()));
  return nullptr;
}

void TGtkHost::SyncPopups() {
  // A popup goes with its form, its owner or the owner's area; one whose
  // owner went first is told it was dismissed.
  for (auto it = FPopups.begin(); it != FPopups.end();) {
    tk::TForm* f = it->first;
    const bool ownerShown = IsLive(f) && IsLive(f->PopupOwner) && AreaOf(*f->PopupOwner) == it->second->OwnerArea();
    if (!IsLive(f) || !f->Visible() || !ownerShown) {
      // The popup goes before Dismiss runs; f was copied because the map entry no longer exists by
      // then.
      it = FPopups.erase(it);
      if (IsLive(f) && f->Visible()) f->Dismiss();
    } else {
      ++it;
    }
  }
  // Iterates over a copy, so forms added or freed meanwhile cannot invalidate the loop; IsLive
  // skips the freed ones. A popup listed before its owner popup finds no area yet and waits for
  // the next Sync.
  for (tk::TForm* f : std::vector<tk::TForm*>(FApp.Forms())) {
    if (!IsLive(f) || !f->Visible() || !f->PopupOwner || FPopups.count(f) || !IsLive(f->PopupOwner)) continue;
    if (GtkWidget* area = AreaOf(*f->PopupOwner)) FPopups[f] = std::make_unique<TGtkPopup>(*this, *f, area);
  }
  for (auto& [form, p] : FPopups) p->Update();
}

void TGtkHost::Sync() {
  // A Sync called from within a Sync returns at once, so the maps are not changed under the loops
  // below.
  if (FSyncing || !DisplayAvailable()) return;
  FSyncing = true;
  Guard([&] {
    // Posted calls and deferred deletions first: a released form goes now.
    FApp.Loop().ProcessPosted();
    for (auto it = FWindows.begin(); it != FWindows.end();) {
      if (!IsLive(it->first) || !it->first->Visible())
        it = FWindows.erase(it);
      else
        ++it;
    }
    for (auto it = FEmbedded.begin(); it != FEmbedded.end();) {
      // Unlike a window, an embedded view stays while its form is hidden.
      if (!IsLive(it->first))
        it = FEmbedded.erase(it);
      else
        ++it;
    }
    for (tk::TForm* f : std::vector<tk::TForm*>(FApp.Forms())) {
      if (!IsLive(f) || !f->Visible() || f->Parent() || f->PopupOwner || FWindows.count(f) || FEmbedded.count(f))
        continue;
      GtkWidget* parent = nullptr;
      if (f->Modal()) {
        // Above the window that was active (or any other shown one).
        for (auto& [form, w] : FWindows) {
          parent = w->Window();
          if (gtk_window_is_active(GTK_WINDOW(parent))) break;
        }
      }
      FWindows[f] = std::make_unique<TGtkFormWindow>(*this, *f, parent);
    }
    for (auto& [form, w] : FWindows) w->Update();
    for (auto& [form, v] : FEmbedded) v->Update();
    SyncPopups();
  });
  // Reached even after an exception, since Guard swallows it; the rest of that pass waits for the
  // next Sync.
  FSyncing = false;
}

TGtkFormView& TGtkHost::AddEmbedded(tk::TForm& F, GtkWidget* AArea) {
  // The form may already have a window of its own, which would show it twice.
  FWindows.erase(&F);
  auto& v = FEmbedded[&F];
  v = std::make_unique<TGtkFormView>(*this, F, AArea);
  return *v;
}

void TGtkHost::RemoveEmbedded(tk::TForm& F) { FEmbedded.erase(&F); }

void TGtkHost::QueueSync() {
  // Several requests before the idle call runs share one Sync.
  if (FSyncIdle) return;
  FSyncIdle = g_idle_add(
      [](gpointer p) {
        auto* h = static_cast<TGtkHost*>(p);
        // Cleared before Sync, so a request made during it queues a new idle call.
        h->FSyncIdle = 0;
        h->Sync();
        return G_SOURCE_REMOVE;
      },
      this);
}

void TGtkHost::Run(const std::function<bool()>& Done) {
  Sync();
  for (;;) {
    // Embedded forms do not keep the loop running, and without a display or Done it ends at once
    // because no window is ever made.
    if (Done ? Done() : FWindows.empty()) break;
    g_main_context_iteration(nullptr, TRUE);
    Sync();
  }
}

}  // namespace qmv::gtkhost
