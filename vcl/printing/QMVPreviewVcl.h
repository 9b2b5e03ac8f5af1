#pragma once
// TQMVPreviewVcl: a scrollable control that shows the pages of a document
// it does not own. It lays the document out only when the document is
// marked dirty (a change made elsewhere must mark it, or set Document
// again), paints the visible pages and scrolls by its bars and the wheel
// (15 pixels a notch). Without a document it shows the logo.
//
// The scroll range takes the same gap between pages as the painter, the
// document's inter-page space, so the last page scrolls fully into view.

#include <memory>

#include "layout/flow/QMVPaginate.h"
#include "layout/paint/QMVDocPaint.h"
#include "vcl/controls/QMVControlVCL.h"
#include "vcl/controls/QMVPlatformVcl.h"

namespace qmv {

class TQMVLogDocEditor;

class TQMVPreviewVcl : public TQMVControlEditVCL {
 public:
  static constexpr int WheelStepPx = 15;

  explicit TQMVPreviewVcl(tk::TComponent* AOwner);
  ~TQMVPreviewVcl() override;

  TQMVLogDocEditor* Document() const { return FDocument; }
  void SetDocument(TQMVLogDocEditor* Value);
  bool ShowMargins() const { return FShowMargins; }
  void SetShowMargins(bool Value);
  void SetScroll(int X, int Y);
  void CalcScrollMax();
  void UpdateUI();
  TQMVScrollBarVcl& VScroll() { return *FVScroll; }
  TQMVScrollBarVcl& HScroll() { return *FHScroll; }
  // Layouts made so far (one per dirty document shown).
  int PaginateCount() const { return FPaginateCount; }
  TQMVPhyPages* Pages() const;

  void Paint(tk::TCanvas& ACanvas) override;
  void SetBounds(int X, int Y, int AWidth, int AHeight) override;

 protected:
  void DoTheMouseWheel(int Steps) override;
  void PaintLogo(tk::TCanvas& ACanvas);
  void Scrolled();

  TQMVLogDocEditor* FDocument = nullptr;
  std::unique_ptr<TQMVScrollBarVcl> FVScroll, FHScroll;
  std::unique_ptr<TQMVPaintDoc> FPaintDoc;
  std::unique_ptr<TQMVPaginatorDoc> FPaginator;
  bool FShowMargins = false;
  int FPaginateCount = 0;
};

}  // namespace qmv
