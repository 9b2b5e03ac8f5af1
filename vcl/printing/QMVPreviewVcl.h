#pragma once
// TQMVPreviewVcl: a scrollable control that shows the pages of a document
// it does not own. It lays the document out only when the document is
// marked dirty (a change made elsewhere must mark it, or set Document
// again), paints the visible pages and scrolls by its bars and the wheel
// (15 pixels a notch). Without a document it shows the logo.
//
// The pages, their layout and scroll range: toolkit/printing/QMVPreviewPages.h.

#include <memory>

#include "toolkit/printing/QMVPreviewPages.h"
#include "vcl/controls/QMVControlVCL.h"
#include "vcl/controls/QMVPlatformVcl.h"

namespace qmv {

class TQMVLogDocEditor;

class TQMVPreviewVcl : public TQMVControlEditVCL {
 public:
  static constexpr int WheelStepPx = 15;

  explicit TQMVPreviewVcl(tk::TComponent* AOwner);
  ~TQMVPreviewVcl() override;

  TQMVLogDocEditor* Document() const { return FPages ? FPages->Document() : nullptr; }
  void SetDocument(TQMVLogDocEditor* Value);
  bool ShowMargins() const { return FShowMargins; }
  void SetShowMargins(bool Value);
  void SetScroll(int X, int Y);
  void CalcScrollMax();
  void UpdateUI();
  TQMVScrollBarVcl& VScroll() { return *FVScroll; }
  TQMVScrollBarVcl& HScroll() { return *FHScroll; }
  // Layouts made so far (one per dirty document shown).
  int PaginateCount() const { return FPages ? FPages->PaginateCount() : 0; }
  TQMVPhyPages* Pages() const { return FPages ? FPages->Pages() : nullptr; }

  void Paint(tk::TCanvas& ACanvas) override;
  void SetBounds(int X, int Y, int AWidth, int AHeight) override;

 protected:
  void DoTheMouseWheel(int Steps) override;
  void PaintLogo(tk::TCanvas& ACanvas);
  void Scrolled();

  std::unique_ptr<TQMVScrollBarVcl> FVScroll, FHScroll;
  std::unique_ptr<TQMVPreviewPages> FPages;
  bool FShowMargins = false;
};

}  // namespace qmv
