#pragma once
// The platform layer of this library: its one class factory, the printer
// object over the print target, the scroll-bar model that mirrors a toolkit
// scroll bar, the component logo and the start-up that installs them.
//
// ClassFactoryVCL takes the place of the Linux and layout factories: it
// makes the Linux bitmaps, metafiles and timers (timers on the current
// application's loop) and the raster surface; anything else, subclasses
// included, raises "Don't know how to create class " + name.

#include <memory>

#include "foundation/QMVFramework.h"
#include "platform/QMVEventLoop.h"
#include "toolkit/printing/QMVPrinterForward.h"
#include "toolkit/widgets/QMVScrollModel.h"

namespace qmv {
namespace tk {
class TCanvas;
}

std::unique_ptr<TQMVObject> ClassFactoryVCL(const TQMVClassRef& AClass);

// Start-up: runs once under a nesting count (a second call only counts).
// Installs the Linux hooks, clipboard and printer, puts ClassFactoryVCL in
// G_QMVClassFactory and a TQMVPrinterVcl over the printer in G_QMVPrinter.
// ALoop: the loop of timers made without an application (real time when null).
void QMVInstallVclPlatform(TQMVEventLoop* ALoop = nullptr);
// The last matching call frees the printer object and empties the hooks.
void QMVUninstallVclPlatform();
int QMVVclPlatformNesting();
// The screen's resolution as the surfaces the factory makes see it: 96 ppi
// times AScale (a window host on a screen of scale factor 2 lays its forms
// out in device pixels, at 192 ppi). 1 gives the plain 96 ppi back.
void QMVSetScreenScale(int AScale);

// The printer object over the print target (toolkit/printing/QMVPrinterForward.h).
class TQMVPrinterVcl : public TQMVPrinterForward {
 public:
  using TQMVPrinterForward::TQMVPrinterForward;
};

// The scroll-bar model (toolkit/widgets/QMVScrollModel.h) with a large
// change and a page size of whole units, both mirrored into the bar.
class TQMVScrollBarVcl : public TQMVScrollModel {
 public:
  TQMVScrollBarVcl() { Clear(); }
  // Copies the bar's large change too (not the page size).
  void SetLinked(tk::TScrollBar* ABar);
  int PageSize() const { return FPageSize; }
  int LargeChange() const { return FLargeChange; }
  void SetPageSize(int V);
  // The bar keeps a 16-bit step.
  void SetSmallChange(int V) {
    FSmallChange = V;
    if (FLinked) FLinked->SetSmallChange(static_cast<int16_t>(V));
  }
  void SetLargeChange(int V);
  void ClickLarge() { SetPosition(FPosition + FLargeChange); }
  // Range 0..100, small change 1, position 0; neither the bar nor OnChange.
  void Clear();

 private:
  int FLargeChange = 10, FPageSize = 0;
};

// The logo of the visual components, for the designer and for a control
// with nothing to show.
void PaintLogoVCL(tk::TCanvas& ACanvas, const UString& ACaption1, const UString& ACaption2);

}  // namespace qmv
