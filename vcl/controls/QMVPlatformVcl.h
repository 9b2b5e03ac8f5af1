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
#include "toolkit/widgets/QMVScrollBar.h"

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

// The printer object: forwards to the print target, but for the page size
// and number setters (which do nothing), _Count (0) and NewPage, which with
// OnNewPage set calls it (the printer object as sender) instead of starting
// a page. Not owning the target it is made over (the platform's default);
// a target chosen in print setup (SetTarget) is its own.
class TQMVPrinterVcl : public TQMVPrinter {
 public:
  explicit TQMVPrinterVcl(TQMVPrinter& ATarget) : FTarget(&ATarget), FDefault(&ATarget) {}
  TQMVPrinter& Target() const { return *FTarget; }
  // Makes ATarget the current printer; null goes back to the default.
  void SetTarget(std::unique_ptr<TQMVPrinter> ATarget) {
    FChosen = std::move(ATarget);
    FTarget = FChosen ? FChosen.get() : FDefault;
  }
  bool TargetChosen() const { return FChosen != nullptr; }
  int32_t GetPageHeight() override { return FTarget->GetPageHeight(); }
  int32_t GetPageNumber() override { return FTarget->GetPageNumber(); }
  int32_t GetPageWidth() override { return FTarget->GetPageWidth(); }
  bool GetPortrait() override { return FTarget->GetPortrait(); }
  UString GetTitle() override { return FTarget->GetTitle(); }
  void SetPageHeight(int32_t) override {}
  void SetPageNumber(int32_t) override {}
  void SetPageWidth(int32_t) override {}
  void SetPortrait(bool Value) override { FTarget->SetPortrait(Value); }
  void SetTitle(const UString& Value) override { FTarget->SetTitle(Value); }
  void Abort() override { FTarget->Abort(); }
  void BeginDoc() override { FTarget->BeginDoc(); }
  void EndDoc() override { FTarget->EndDoc(); }
  void NewPage(TQMVSEP* ASEP) override;
  void Refresh() override { FTarget->Refresh(); }
  bool Aborted() override { return FTarget->Aborted(); }
  int32_t Copies() override { return FTarget->Copies(); }
  int32_t _Count() override { return 0; }
  const TStringList& Fonts() override { return FTarget->Fonts(); }
  bool Printing() override { return FTarget->Printing(); }
  void* Handle() override { return FTarget->Handle(); }

 private:
  TQMVPrinter* FTarget;
  TQMVPrinter* FDefault;
  std::unique_ptr<TQMVPrinter> FChosen;
};

// The scroll-bar model the controls read and write. It keeps its own range,
// position, changes and page size (so it works unlinked: Width and Height
// are then 0), and mirrors them into the linked bar: a change of the model's
// position raises OnChange once and moves the bar without the bar's change
// coming back; a change of the bar moves the model.
class TQMVScrollBarVcl {
 public:
  TQMVScrollBarVcl() { Clear(); }
  ~TQMVScrollBarVcl() { SetLinked(nullptr); }
  TQMVScrollBarVcl(const TQMVScrollBarVcl&) = delete;
  TQMVScrollBarVcl& operator=(const TQMVScrollBarVcl&) = delete;

  tk::TScrollBar* Linked() const { return FLinked; }
  // Copies the bar's range, small and large change and position (not the
  // page size) and takes over its change event. Null unlinks.
  void SetLinked(tk::TScrollBar* ABar);
  int Min() const { return FMin; }
  int Max() const { return FMax; }
  int PageSize() const { return FPageSize; }
  int Position() const { return FPosition; }
  int SmallChange() const { return FSmallChange; }
  int LargeChange() const { return FLargeChange; }
  void SetMin(int V);
  void SetMax(int V);
  void SetPageSize(int V);
  void SetSmallChange(int V);
  void SetLargeChange(int V);
  void SetPosition(int V);
  int Width() const { return FLinked ? FLinked->Width() : 0; }
  int Height() const { return FLinked ? FLinked->Height() : 0; }
  void ClickSmall() { SetPosition(FPosition + FSmallChange); }
  void ClickLarge() { SetPosition(FPosition + FLargeChange); }
  // Range 0..100, small change 1, position 0; neither the bar nor OnChange.
  void Clear();
  TQMVNotifyEvent OnChange;

 private:
  void Attach();
  tk::TScrollBar* FLinked = nullptr;
  int FMin = 0, FMax = 100, FSmallChange = 1, FLargeChange = 10, FPosition = 0, FPageSize = 0;
};

// The logo of the visual components, for the designer and for a control
// with nothing to show.
void PaintLogoVCL(tk::TCanvas& ACanvas, const UString& ACaption1, const UString& ACaption2);

}  // namespace qmv
