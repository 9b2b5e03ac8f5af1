// Metafile, timer and printer of the Linux layer, its class factory, hooks
// and the install step that fills the globals.
#include "foundation/linux/QMVPlatformLinux.h"

#include <atomic>
#include <cmath>
#include <mutex>

#include "platform/fonts/QMVFontList.h"
#include "platform/QMVPaperConfig.h"
#include "platform/io/QMVUrl.h"

namespace qmv {
namespace {

// Handles only tell objects apart: any thread may make one.
uint32_t NextMetafileHandle() {
  static std::atomic<uint32_t> next{0};
  return ++next;
}

TQMVEventLoop* g_loop = nullptr;
std::unique_ptr<TQMVClipboardLinux> g_clipboard;
std::unique_ptr<TQMVPrinterLinux> g_printer;
// Set once the platform stands, so a start on a running platform costs one
// load; install and uninstall themselves belong to the host's start and end.
std::atomic<bool> g_started{false};
std::mutex g_start;

// Each family once; empty names and vertical ('@') families left out.
void LinuxGetAvailableFonts(TStringList& AList) {
  for (auto& f : QMVFontFamilies()) {
    if (f.empty() || f[0] == u'@') continue;
    if (AList.Count() > 0 && SameText(AList[AList.Count() - 1], f)) continue;
    AList.Add(f);
  }
}
// Opens only http, https and mailto URLs, and only when the host has enabled
// opening (QMVSetUrlOpeningEnabled); the URL is one argument, no shell.
void LinuxOpenURL(const UString& AURL) { QMVOpenUrl(AURL); }
UString LinuxPathToUrl(const UString& APath) { return QMVPathToFileUrl(APath); }

// The parts percent-decoded, each within the capacity the platform's URL
// cracker gives it (a part that does not fit fails the call); on failure all
// six stay empty.
bool LinuxDecodeURL(const UString& AURL, UString& AScheme, UString& AHostname, UString& AUsername,
                    UString& APassword, UString& AUrlPath, UString& AExtraInfo) {
  AScheme.clear(), AHostname.clear(), AUsername.clear(), APassword.clear(), AUrlPath.clear(), AExtraInfo.clear();
  TQMVUrlParts p;
  if (!QMVSplitUrl(AURL, p)) return false;
  const std::pair<UString, size_t> parts[6] = {{p.Scheme, 32},
                                               {QMVPercentDecode(p.Hostname), 256},
                                               {QMVPercentDecode(p.Username), 128},
                                               {QMVPercentDecode(p.Password), 128},
                                               {QMVPercentDecode(p.UrlPath), 2048},
                                               {QMVPercentDecode(p.ExtraInfo), 1024}};
  for (const auto& [text, capacity] : parts)
    if (text.size() >= capacity) return false;  // the capacity holds the terminating zero too
  AScheme = parts[0].first, AHostname = parts[1].first, AUsername = parts[2].first;
  APassword = parts[3].first, AUrlPath = parts[4].first, AExtraInfo = parts[5].first;
  return true;
}
int32_t LinuxScreenPPI() { return 96; }
// False, with both values untouched, when no paper is configured.
bool LinuxPrinterPaperSize(double& AWidthMM, double& AHeightMM) {
  return QMVFindConfiguredPaperSizeMM(AWidthMM, AHeightMM);
}

}  // namespace

// --- metafile ---------------------------------------------------------------

void TQMVMetafileLinux::LoadFromStream(TStream& AStream) {
  FBytes.clear();
  FInfo = TQMVMetafileInfo{};
  FHandle = 0;
  const int64_t size = AStream.Size();
  if (size < 0 || size > QMVMaxImageBytes) throw EQMVError(ekLimit, "Picture data too large");
  std::string bytes(static_cast<size_t>(size), '\0');
  AStream.SetPosition(0);
  bytes.resize(static_cast<size_t>(AStream.Read(bytes.data(), size)));
  FInfo = QMVReadMetafileInfo(bytes);
  FBytes = std::move(bytes);
  FHandle = NextMetafileHandle();
}

// --- timer ------------------------------------------------------------------

TQMVTimerLinux::TQMVTimerLinux(TQMVEventLoop& ALoop) : FLoop(ALoop) {
  FId = FLoop.AddTimer(FTimeout, [this] { DoTimer(); });
}

TQMVTimerLinux::~TQMVTimerLinux() { FLoop.RemoveTimer(FId); }

void TQMVTimerLinux::SetTimeout(int32_t Value) {
  FTimeout = Value;
  if (Value <= 0) {
    FLoop.RemoveTimer(FId);
  } else if (FLoop.HasTimer(FId)) {
    FLoop.SetInterval(FId, Value);
  } else {
    FId = FLoop.AddTimer(Value, [this] { DoTimer(); });
  }
}

// --- printer ----------------------------------------------------------------

TQMVPrinterLinux::TQMVPrinterLinux() {
  double w = 210, h = 297;
  if (QMVPrinterPaperSize) QMVPrinterPaperSize(w, h);
  FWidth = static_cast<int32_t>(std::nearbyint(w / 25.4 * 300));
  FHeight = static_cast<int32_t>(std::nearbyint(h / 25.4 * 300));
}

void TQMVPrinterLinux::SetPortrait(bool Value) {
  if (Value != GetPortrait()) std::swap(FWidth, FHeight);
}

void TQMVPrinterLinux::BeginDoc() {
  if (FPrinting) throw EQMVError("Printing in progress");
  FPrinting = true;
  FAborted = false;
  FPageNumber = 1;
  FSEP = nullptr;
  FPages.clear();
  FPages.push_back(TPage{1, nullptr, FWidth, FHeight});
}

void TQMVPrinterLinux::NewPage(TQMVSEP* ASEP) {
  if (!FPrinting) throw EQMVError("Printer is not currently printing");
  FSEP = ASEP;
  ++FPageNumber;
  FPages.push_back(TPage{FPageNumber, ASEP, FWidth, FHeight});
  if (FNewPage) FNewPage(this);
}

void TQMVPrinterLinux::Abort() {
  if (!FPrinting) throw EQMVError("Printer is not currently printing");
  FPrinting = false;
  FAborted = true;
}

void TQMVPrinterLinux::EndDoc() {
  if (!FPrinting) throw EQMVError("Printer is not currently printing");
  FPrinting = false;
  if (OutputFile.empty()) return;
  std::string rec = "Title: " + ToUtf8(FTitle) + "\n";
  for (const auto& p : FPages)
    rec += "Page " + std::to_string(p.Number) + ": " + std::to_string(p.Width) + " x " + std::to_string(p.Height) + "\n";
  WriteFileBytes(OutputFile, rec);
}

const TStringList& TQMVPrinterLinux::Fonts() {
  if (!FFontsRead) {
    FFontsRead = true;
    for (auto& f : QMVFontFamilies()) FFonts.Add(f);
  }
  return FFonts;
}

// --- factory and install ----------------------------------------------------

TQMVEventLoop& QMVPlatformEventLoop() { return g_loop ? *g_loop : TQMVEventLoop::Default(); }

std::unique_ptr<TQMVObject> QMVLinuxClassFactory(const TQMVClassRef& AClass) {
  if (&AClass == &TQMVBitmap::ClassRef()) return std::make_unique<TQMVBitmapLinux>();
  if (&AClass == &TQMVMetafile::ClassRef()) return std::make_unique<TQMVMetafileLinux>();
  if (&AClass == &TQMVTimer::ClassRef()) return std::make_unique<TQMVTimerLinux>(QMVPlatformEventLoop());
  throw EQMVError(QMVCannotCreateMessage(AClass));
}

void QMVInstallLinuxPlatform(TQMVEventLoop* ALoop) {
  QMVUninstallLinuxPlatform();
  g_loop = ALoop;
  QMVGetAvailableFonts = LinuxGetAvailableFonts;
  QMVOpenURL = LinuxOpenURL;
  QMVPathToUrl = LinuxPathToUrl;
  QMVDecodeURL = LinuxDecodeURL;
  QMVScreenPPIX = LinuxScreenPPI;
  QMVScreenPPIY = LinuxScreenPPI;
  QMVPrinterPaperSize = LinuxPrinterPaperSize;
  G_QMVClassFactory = QMVLinuxClassFactory;
  g_clipboard = std::make_unique<TQMVClipboardLinux>();
  G_QMVClipboard = g_clipboard.get();
  g_printer = std::make_unique<TQMVPrinterLinux>();
  G_QMVPrinter = g_printer.get();
  g_started.store(true, std::memory_order_release);
}

void QMVStartLinuxPlatform() {
  if (g_started.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> lock(g_start);
  if (!G_QMVClassFactory) QMVInstallLinuxPlatform();
}

void QMVUninstallLinuxPlatform() {
  g_started.store(false, std::memory_order_release);
  QMVGetAvailableFonts = nullptr;
  QMVOpenURL = nullptr;
  QMVPathToUrl = nullptr;
  QMVDecodeURL = nullptr;
  QMVScreenPPIX = nullptr;
  QMVScreenPPIY = nullptr;
  QMVPrinterPaperSize = nullptr;
  G_QMVClassFactory = nullptr;
  if (G_QMVClipboard == g_clipboard.get()) G_QMVClipboard = nullptr;
  if (G_QMVPrinter == g_printer.get()) G_QMVPrinter = nullptr;
  g_clipboard.reset();
  g_printer.reset();
  g_loop = nullptr;
}

}  // namespace qmv
