#pragma once
// The GTK 4 host of the toolkit's forms. It runs the application's event
// loop from the GLib main context on the real clock (timers and posted
// calls), gives every shown top-level form a GtkWindow of its own, runs
// modal forms in nested GLib loops, and hands windowing faults and escaping
// exceptions to the application (never across a GTK callback).
//
// A form is looked at again after every event the host hands on: a form
// that was shown gets its window, a hidden or freed one loses it, a changed
// caption or size reaches the window, and a form that needs painting is
// painted (only the rectangle that changed is copied to the window).

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "toolkit/core/QMVApplication.h"

typedef struct _GSource GSource;
typedef struct _GtkWidget GtkWidget;

namespace qmv::gtkhost {

class TGtkFormWindow;
class TGtkFormView;
class TGtkPopup;
class TGtkClipboard;

struct TPaintReport {
  tk::TForm* Form = nullptr;
  // The drawing area in the root window's device pixels (-1 when the
  // windowing system tells no positions, as on Wayland).
  int RootX = -1, RootY = -1, Width = 0, Height = 0;
  int Scale = 1;
  // Characters the form has been given and frames shown so far.
  long Chars = 0, Frames = 0;
};

class TGtkHost {
 public:
  // Initialises GTK (false when there is no display: the host then shows
  // nothing) and takes over AApp's modal loops. One host per application.
  explicit TGtkHost(tk::TApplication& AApp);
  ~TGtkHost();
  TGtkHost(const TGtkHost&) = delete;
  TGtkHost& operator=(const TGtkHost&) = delete;

  // Whether GTK found a display (gtk_init_check).
  static bool DisplayAvailable();
  static TGtkHost* Current();

  tk::TApplication& App() { return FApp; }
  // The scale factor of the first monitor (GDK_SCALE forces it): forms are
  // laid out in device pixels, so callers size them by it.
  int ScaleFactor() const { return FScale; }

  // Runs until Done() (or, without one, until no form is shown).
  void Run(const std::function<bool()>& Done = nullptr);
  // Looks at every form now (windows, captions, painting).
  void Sync();
  // The same, soon: from an idle call of the main loop (for callbacks in
  // which windows must not go, such as a frame clock's).
  void QueueSync();
  // Input is held back (a clipboard read waits in a nested loop): windows
  // drop their input events and the application's timers wait.
  void Block(bool B) { FBlocked += B ? 1 : -1; }
  bool Blocked() const { return FBlocked > 0; }

  // A form shown on an area inside another program's window (the writer
  // widget): kept painted and given input, but no window of its own. The
  // view goes with RemoveEmbedded or with the form.
  TGtkFormView& AddEmbedded(tk::TForm& F, GtkWidget* AArea);
  void RemoveEmbedded(tk::TForm& F);

  // Told after a window has drawn a frame that showed new pixels.
  std::function<void(const TPaintReport&)> OnPainted;
  // The GtkWindow of a form (null when it has none).
  GtkWidget* WindowOf(tk::TForm& F) const;
  // The drawing area a form is shown on (its window's, its embedding's or
  // its popup's; null when it is not shown).
  GtkWidget* AreaOf(tk::TForm& F) const;
  // Counts every character handed to a form (the painted report carries it).
  void CountChars(long N) { FChars += N; }
  long Chars() const { return FChars; }

  // The bridge to the desktop's clipboard, in G_QMVClipboard's place while
  // the host lives (null without a display).
  TGtkClipboard* Clipboard() const { return FClipboard.get(); }

  // Runs F as a GTK callback must: nothing escapes, an exception goes to
  // the application's handler (the message box).
  void Guard(const std::function<void()>& F);

  // The loop source's dispatch: the due timers and posted calls, then Sync.
  static int SourceDispatch(void* Self);

 private:
  friend class TGtkFormWindow;
  bool IsLive(tk::TForm* F) const;
  void SyncPopups();

  tk::TApplication& FApp;
  std::map<tk::TForm*, std::unique_ptr<TGtkFormWindow>> FWindows;
  std::map<tk::TForm*, std::unique_ptr<TGtkFormView>> FEmbedded;
  std::map<tk::TForm*, std::unique_ptr<TGtkPopup>> FPopups;
  std::unique_ptr<TGtkClipboard> FClipboard;
  GSource* FSource = nullptr;
  int FScale = 1;
  int FBlocked = 0;
  long FChars = 0;
  bool FSyncing = false;
  unsigned FSyncIdle = 0;
  TGtkHost* FSaved = nullptr;
};

}  // namespace qmv::gtkhost
