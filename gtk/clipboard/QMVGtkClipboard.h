#pragma once
// The bridge between the in-process clipboard and the desktop's (the
// display's GdkClipboard). A copy here is offered to other programs in
// every format it holds, each converted only when asked for. A paste reads
// another program's offer first: GTK reads asynchronously, so the host waits
// in a nested loop during which the windows take no input and the
// application's timers wait (the document cannot change under the paste);
// each read gives up after 2 s without data, and a format larger than 64 MB
// is refused. Both get a warning of their own.

#include <functional>
#include <memory>
#include <string>

#include "foundation/linux/QMVClipboardMime.h"
#include "foundation/linux/QMVPlatformLinux.h"

typedef struct _GdkClipboard GdkClipboard;

namespace qmv::gtkhost {

class TGtkHost;

// Reads one format into Out, keeping at most Limit + 1 bytes.
enum class TReadResult { rrOk, rrTooLarge, rrTimeout, rrFailed };

class TGtkClipboard : public TQMVClipboardLinux {
 public:
  TGtkClipboard(TGtkHost& AHost, TQMVClipboardStore& AStore = TQMVClipboardStore::Process());
  ~TGtkClipboard() override;

  // A paste asks for the formats, then opens: both read another program's
  // offer first (once per change of the desktop's clipboard).
  TQMVHasClipboardFormat Formats() override;
  void OpenRead() override;
  void OpenWrite() override;
  // Closing after a write offers the content to other programs.
  void Close() override;

  // Warnings (too large, no answer); stderr unless set.
  std::function<void(const std::string&)> OnWarning;
  // How long a read waits for data before it gives up.
  int TimeoutMs = 2000;

  // Puts it in G_QMVClipboard's place (and back when freed).
  void Install();

 private:
  void Import();
  void Publish();
  TReadResult ReadMime(const char* Mime, std::string& Out);
  void Warn(const std::string& Text);
  static void OnChanged(GdkClipboard*, void* Self);

  TGtkHost& FHost;
  TQMVClipboardStore& FStore;
  GdkClipboard* FClipboard = nullptr;
  TQMVClipboard* FSaved = nullptr;
  bool FInstalled = false;
  bool FWriting = false;
  bool FFresh = false;  // the store holds the desktop's current offer
};

}  // namespace qmv::gtkhost
