// The class factory, bitmap, caret, scroll-bar model, logo and start-up.
#include "fmx/QMVPlatformFmx.h"

#include <cmath>

#include "fmx/TXLSZipArchiveIntfXLS.h"
#include "layout/surfaces/QMVGDIWin.h"
#include "platform/images/QMVImageCodecs.h"
#include "platform/QMVError.h"
#include "toolkit/core/QMVApplication.h"
#include "toolkit/graphics/QMVCanvas.h"

namespace qmv {
namespace {
// Installs not yet matched by an uninstall; the hooks are set on the step from 0 to 1 and the
// printer is freed on the step back to 0.
int g_nesting = 0;
// Plain, so no destructor of this file's runs after the library's shut-down.
TQMVPrinterFmx* g_printer = nullptr;

// Looked up at each timer's creation: the current application's loop if there is one, else the
// platform's, so a timer can be made before any application object exists.
TQMVEventLoop& TimerLoop() {
  if (tk::TApplication* app = tk::TApplication::Current()) return app->Loop();
  return QMVPlatformEventLoop();
}
}  // namespace

std::unique_ptr<TQMVObject> ClassFactoryFMX(const TQMVClassRef& AClass) {
  // Classes are told apart by the address of their class reference, so a class with a reference of
  // its own ends in the throw even if it derives from one of these three.
  if (&AClass == &TQMVBitmap::ClassRef()) return std::make_unique<TQMVBitmapFmx>();
  if (&AClass == &TQMVTimer::ClassRef()) return std::make_unique<TQMVTimerFmx>(TimerLoop());
  if (&AClass == &TQMVGDI::ClassRef()) return std::make_unique<TQMVGDIWin>(QMVScreenPPIX ? QMVScreenPPIX() : 96);
  throw EQMVError(QMVCannotCreateMessage(AClass));
}

void QMVInstallFmxPlatform() {
  if (g_nesting++ > 0) return;
  QMVInstallLinuxPlatform();
  G_QMVClassFactory = ClassFactoryFMX;
  QMVInstallOwnZip();
  // The new object wraps whatever printer G_QMVPrinter holds now and dereferences it, so this must
  // stay after the Linux hooks.
  g_printer = new TQMVPrinterFmx(*G_QMVPrinter);
  G_QMVPrinter = g_printer;
}

void QMVUninstallFmxPlatform() {
  // A call without a matching install returns before the decrement, so the count cannot go below
  // 0.
  if (g_nesting == 0 || --g_nesting > 0) return;
  // Our printer is unhooked only if it is still the current one; a printer set since then stays.
  // Target() is read from the object, so this comes before the delete.
  if (G_QMVPrinter == g_printer) G_QMVPrinter = &g_printer->Target();
  delete g_printer;
  g_printer = nullptr;
}

void TQMVBitmapFmx::LoadFromStream(TStream& AStream, TQMVPictureType APictType) {
  // The rest of the stream from its position; the base decodes from a start.
  const int64_t n = AStream.Size() - AStream.Position();
  // Checked before the copy, so an oversized stream is never taken into memory.
  if (n > QMVMaxImageBytes) throw EQMVError(ekLimit, "Picture data too large");
  TMemoryStream rest;
  if (n > 0) rest.CopyFrom(AStream, n);
  TQMVBitmapLinux::LoadFromStream(rest, APictType);
}

void TQMVBitmapFmx::Assign(TQMVBitmap& ABMP) {
  if (!dynamic_cast<TQMVBitmapFmx*>(&ABMP)) throw EQMVError("Can not assign a bitmap of another kind");
  TQMVBitmapLinux::Assign(ABMP);
}

std::unique_ptr<TQMVBitmap> TQMVBitmapFmx::CreateSame() {
  auto b = std::make_unique<TQMVBitmapFmx>();
  b->Assign(*this);
  return b;
}

// At 4 bytes a pixel, this pads a row to a multiple of 16: width 5 gives 20 bytes + 12 = 32, width
// 8 gives 32 + 0.
int32_t TQMVBitmapFmx::GetScanlineOffs() { return (4 * (4 - GetPixWidth() % 4)) % 16; }

TQMVCaretFMX::~TQMVCaretFMX() = default;

// Takes one pixel off each end: with AY 100 and AHeight 20 the line runs from 81 to 99 instead of
// 80 to 100.
void TQMVCaretFMX::SetCaret(double AX, double AY, double AHeight) {
  FX = AX;
  FY = AY - 1;
  FHeight = AHeight - 2;
}

void TQMVCaretFMX::SetVisible(bool V) {
  // An unchanged value neither repaints nor disturbs the blink phase.
  if (V == FVisible) return;
  FVisible = V;
  FIsVisible = V;
  if (PaintEvent) PaintEvent(this);
}

void TQMVCaretFMX::SetBlink(bool B) {
  FBlink = B;
  FIsVisible = true;
}

void TQMVCaretFMX::SetEnabled(bool E) {
  if (E == FEnabled) return;
  FEnabled = E;
  if (!E) {
    FTimer.reset();
    return;
  }
  // Not handed to the owner: the caret frees its timer itself, also when
  // the owner goes first.
  FTimer = std::make_unique<tk::TTimer>(nullptr);
  // Capturing this is sound because the caret owns the timer and cannot be copied.
  FTimer->OnTimer = [this](tk::TComponent*) { BlinkStep(); };
  FTimer->SetInterval(BlinkMs);
}

void TQMVCaretFMX::BlinkStep() {
  if (!FVisible || !FBlink) return;
  FIsVisible = !FIsVisible;
  if (PaintEvent) PaintEvent(this);
}

void TQMVScrollBarFmx::SetPageSize(double V) {
  FPageSize = V;
  // Rounded to the nearest whole number: 0.256 becomes 26.
  if (FLinked) FLinked->SetPageSize(static_cast<int>(std::lround(V * 100)));
}

void PaintLogoFMX(tk::TCanvas& C, const UString&, const UString& ACaption2) {
  C.Brush.Style = tk::bsClear;
  C.Font.Name = u"Arial";
  C.Font.Size = 26;
  C.Font.Bold = true;
  C.Font.Color = 0x808080;
  C.TextOut(5, 5, u"QMV");
  int x = 5 + C.TextWidth(u"QMV");
  const int s = C.TextWidth(u" ");
  const int h = C.TextHeight(u" ");
  // The bar in the pen the caller chose.
  C.MoveTo(x + s / 2, 5 + h - 6);
  C.LineTo(x + s / 2, 5 + 6);
  x += s;
  C.Font.Color = 0xF5A200;
  C.TextOut(x, 5, QMVFmxLogoCaption);
  if (!ACaption2.empty()) {
    // Measured while the font is still at size 26, so the second caption clears the large line.
    const int y = 5 + C.TextHeight(QMVFmxLogoCaption);
    C.Font.Color = 0x808080;
    C.Font.Size = 16;
    C.TextOut(5, y, ACaption2);
  }
}

}  // namespace qmv
