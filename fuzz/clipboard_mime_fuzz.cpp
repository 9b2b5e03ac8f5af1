// What another program puts on the desktop's clipboard, taken as the GTK
// host takes it: the first byte picks the MIME type (RTF, HTML, text, PNG),
// the rest is the content. It is stored as its block (the "HTML Format"
// header made or kept, PNG turned into the bitmap block), given back as
// every MIME type the clipboard now offers (the "HTML Format" block read
// back, the bitmap block as PNG), and pasted into a small document by the
// paste command. Any error but a refusal of the input is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/linux/QMVClipboardMime.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "platform/QMVClipboardStore.h"
#include "platform/QMVError.h"
#include "tools/wordloom/dev/EditScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  static qmv::TQMVEventLoop Loop(true);
  static const bool Installed = (qmv::QMVInstallLinuxPlatform(&Loop), true);
  (void)Installed;
  if (ASize == 0) return 0;
  static const char* const kMimes[] = {qmv::kMimeRTF, qmv::kMimeHTML, qmv::kMimeText, qmv::kMimePNG};
  const char* mime = kMimes[AData[0] % 4];
  const std::string_view bytes(reinterpret_cast<const char*>(AData + 1), ASize - 1);
  qmv::TQMVClipboardStore::Process().Clear();
  auto& clip = *static_cast<qmv::TQMVClipboardLinux*>(qmv::G_QMVClipboard);
  if (qmv::QMVClipboardImport(clip, mime, bytes) != qmv::TQMVMimeImport::miStored) return 0;
  for (const std::string& m : qmv::QMVClipboardMimeTypes(clip)) (void)qmv::QMVClipboardExport(clip, m);
  wordloom::EditScript script;
  try {
    script.Line("para hello world");
    script.Line("caret 0.6");
    script.Line("cmd qmcClipboardPaste");
  } catch (const qmv::EQMVError&) {
    // The readers' own refusals of bad input.
  } catch (const std::exception& e) {
    std::fprintf(stderr, "clipboard_mime_fuzz: %s\n", e.what());
    std::abort();
  }
  return 0;
}
