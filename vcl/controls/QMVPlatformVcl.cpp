// The class factory, printer object, scroll-bar model, logo and start-up.
#include "vcl/controls/QMVPlatformVcl.h"

#include "foundation/linux/QMVPlatformLinux.h"
#include "layout/surfaces/QMVGDIWin.h"
#include "toolkit/core/QMVApplication.h"
#include "toolkit/graphics/QMVCanvas.h"

namespace qmv {
namespace {
// Installs the platform hooks that let shared code create bitmaps, metafiles, timers and surfaces,
// and wraps the platform printer in an object of its own. Install and uninstall share a nesting
// count, so only the outermost pair changes the global hooks. A separate screen scale feeds the
// resolution hooks that the factory reads for each new surface. The scroll-bar setters and the
// logo painter stand apart from this state.
int g_nesting = 0;
std::unique_ptr<TQMVPrinterVcl> g_printer;

TQMVEventLoop& TimerLoop() {
  // Looked up for each new timer, so an application created after start-up is still picked up.
  if (tk::TApplication* app = tk::TApplication::Current()) return app->Loop();
  return QMVPlatformEventLoop();
}
}  // namespace

std::unique_ptr<TQMVObject> ClassFactoryVCL(const TQMVClassRef& AClass) {
  // Class references are compared by address, so a subclass matches none of these and reaches the
  // throw.
  if (&AClass == &TQMVBitmap::ClassRef()) return std::make_unique<TQMVBitmapLinux>();
  if (&AClass == &TQMVMetafile::ClassRef()) return std::make_unique<TQMVMetafileLinux>();
  if (&AClass == &TQMVTimer::ClassRef()) return std::make_unique<TQMVTimerLinux>(TimerLoop());
  if (&AClass == &TQMVGDI::ClassRef()) return std::make_unique<TQMVGDIWin>(QMVScreenPPIX ? QMVScreenPPIX() : 96);
  throw EQMVError(QMVCannotCreateMessage(AClass));
}

void QMVInstallVclPlatform(TQMVEventLoop* ALoop) {
  // A nested call returns here, so its ALoop is ignored.
  if (g_nesting++ > 0) return;
  QMVInstallLinuxPlatform(ALoop);
  G_QMVClassFactory = ClassFactoryVCL;
  // Needs the Linux installation first: the wrapper is built over the printer already in
  // G_QMVPrinter.
  g_printer = std::make_unique<TQMVPrinterVcl>(*G_QMVPrinter);
  G_QMVPrinter = g_printer.get();
}

void QMVUninstallVclPlatform() {
  // A surplus call at zero returns before the decrement, so the count never goes negative.
  if (g_nesting == 0 || --g_nesting > 0) return;
  if (G_QMVPrinter == g_printer.get()) G_QMVPrinter = &g_printer->Target();
  g_printer.reset();
  QMVUninstallLinuxPlatform();
}

int QMVVclPlatformNesting() { return g_nesting; }

namespace {
int g_screenScale = 1;
int32_t ScaledScreenPPI() { return 96 * g_screenScale; }
}  // namespace

void QMVSetScreenScale(int AScale) {
  g_screenScale = AScale < 1 ? 1 : AScale;
  QMVScreenPPIX = ScaledScreenPPI;
  QMVScreenPPIY = ScaledScreenPPI;
}

void TQMVScrollBarVcl::SetLinked(tk::TScrollBar* ABar) {
  TQMVScrollModel::SetLinked(ABar);
  if (FLinked) FLargeChange = FLinked->LargeChange();
}

void TQMVScrollBarVcl::SetPageSize(int V) {
  FPageSize = V;
  if (FLinked) FLinked->SetPageSize(V);
}

void TQMVScrollBarVcl::SetLargeChange(int V) {
  FLargeChange = V;
  if (FLinked) FLinked->SetLargeChange(static_cast<int16_t>(V));
}

// The large change and page size keep their values.
void TQMVScrollBarVcl::Clear() {
  FMin = 0;
  FMax = 100;
  FSmallChange = 1;
  FPosition = 0;
}

void PaintLogoVCL(tk::TCanvas& C, const UString& ACaption1, const UString& ACaption2) {
  C.Brush.Style = tk::bsClear;
  C.Font.Name = u"Arial";
  C.Font.Size = 20;
  C.Font.Bold = true;
  C.Font.Color = 0x808080;
  C.TextOut(5, 5, u"QMV");
  int x = 5 + C.TextWidth(u"QMV");
  const int s = C.TextWidth(u" ");
  const int h = C.TextHeight(u"Aj");
  C.Pen = tk::TPen{};
  C.Pen.Color = 0xFF0000;
  C.Pen.Width = 2;
  C.Pen.Geometric = true;
  // Centres the rule in a gap one space wide: with x = 65 and s = 6 it stands at 68, and the
  // caption starts at 71.
  C.MoveTo(x + s / 2, 5 + 3);
  C.LineTo(x + s / 2, 5 + h - 6);
  x += s;
  C.Font.Color = 0xF5A200;
  C.TextOut(x, 5, ACaption1);
  if (!ACaption2.empty()) {
    // Measured before the font shrinks to 12, so the second caption clears the taller first line.
    const int h20 = C.TextHeight(u"\u00C5j");
    C.Font.Color = 0x808080;
    C.Font.Size = 12;
    C.TextOut(5, 5 + h20, ACaption2);
  }
}

}  // namespace qmv
