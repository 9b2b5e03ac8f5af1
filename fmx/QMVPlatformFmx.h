#pragma once
// The platform layer of libwordloom_fmx.so: its class factory (bitmaps,
// timers and the raster surface; nothing else, metafiles included), its
// printer object, the caret its controls paint themselves, the scroll-bar
// model over a toolkit bar and the component logo.

#include <memory>

#include "foundation/QMVFramework.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "toolkit/printing/QMVPrinterForward.h"
#include "toolkit/widgets/QMVScrollModel.h"
#include "toolkit/widgets/QMVTimer.h"

namespace qmv {
namespace tk {
class TCanvas;
}

// Bitmap, timer and surface; any other class raises "Don't know how to
// create class " + its name. A document's metafile picture is therefore
// kept as bytes with a placeholder (layout/paint).
std::unique_ptr<TQMVObject> ClassFactoryFMX(const TQMVClassRef& AClass);

// Start-up, once under a nesting count: the Linux hooks, ClassFactoryFMX in
// G_QMVClassFactory and a TQMVPrinterFmx in G_QMVPrinter. Loading the
// library runs it; the last matching uninstall frees the printer object.
void QMVInstallFmxPlatform();
void QMVUninstallFmxPlatform();

class TQMVPrinterFmx : public TQMVPrinterForward {
 public:
  using TQMVPrinterForward::TQMVPrinterForward;
};

// The memory bitmap, reading from the stream's position on (the first
// library's rewinds); rows padded as the toolkit's bitmap data pads them.
class TQMVBitmapFmx : public TQMVBitmapLinux {
 public:
  void LoadFromStream(TStream& AStream, TQMVPictureType APictType) override;
  void Assign(TQMVBitmap& ABMP) override;
  std::unique_ptr<TQMVBitmap> CreateSame() override;
  // (4 x (4 - width mod 4)) mod 16: 0, 12, 8 or 4.
  int32_t GetScanlineOffs() override;
};

class TQMVTimerFmx : public TQMVTimerLinux {
 public:
  using TQMVTimerLinux::TQMVTimerLinux;
};

// The caret of one control, drawn by that control: x of its line and y of
// its lower end in control pixels. It blinks on a 500 ms timer that exists
// only while the caret is enabled.
class TQMVCaretFMX {
 public:
  static constexpr int BlinkMs = 500;
  explicit TQMVCaretFMX(tk::TComponent* AOwner) : FOwner(AOwner) {}
  ~TQMVCaretFMX();
  TQMVCaretFMX(const TQMVCaretFMX&) = delete;
  TQMVCaretFMX& operator=(const TQMVCaretFMX&) = delete;

  // X, Y - 1 and AHeight - 2; nothing is repainted.
  void SetCaret(double AX, double AY, double AHeight);
  void SetVisible(bool V);
  // Shows the line at once (no repaint).
  void SetBlink(bool B);
  void SetEnabled(bool E);
  // One tick of the blink timer.
  void BlinkStep();

  double X() const { return FX; }
  double Y() const { return FY; }
  double Height() const { return FHeight; }
  bool Visible() const { return FVisible; }
  bool IsVisible() const { return FIsVisible; }
  bool Blink() const { return FBlink; }
  bool Enabled() const { return FEnabled; }
  tk::TTimer* Timer() const { return FTimer.get(); }
  int Width = 3;
  uint32_t Color = 0;
  TQMVNotifyEvent PaintEvent;

 private:
  tk::TComponent* FOwner;
  std::unique_ptr<tk::TTimer> FTimer;
  double FX = 0, FY = 0, FHeight = 20;
  bool FVisible = false, FIsVisible = false, FBlink = true, FEnabled = false;
};

// The scroll-bar model (toolkit/widgets/QMVScrollModel.h) with a page size
// that is a fraction of the range (the bar's page is it x 100); the large
// change is always 1.
class TQMVScrollBarFmx : public TQMVScrollModel {
 public:
  int LargeChange() const { return 1; }
  void SetLargeChange(int) {}
  double PageSize() const { return FPageSize; }
  void SetPageSize(double V);
  void ClickLarge() { SetPosition(FPosition + 1); }

 private:
  double FPageSize = 0;
};

// The caption the logo shows after "QMV".
inline constexpr const char16_t* QMVFmxLogoCaption = u"Wordloom";
// The design-time logo with the canvas's current pen for its bar; ACaption1
// is not drawn (the fixed caption stands in its place).
void PaintLogoFMX(tk::TCanvas& ACanvas, const UString& ACaption1, const UString& ACaption2);

}  // namespace qmv
