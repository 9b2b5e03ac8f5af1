#pragma once
// TQMVPreviewFmx: a scrollable control that shows the pages of a document
// it does not own, laid out only when the document is marked dirty; the
// wheel scrolls 15 pixels a notch. Without a document, and in the
// designer, it paints the logo with "Preview". The pages, their layout and
// scroll range: toolkit/printing/QMVPreviewPages.h.

#include <memory>

#include "fmx/QMVControlFmx.h"
#include "fmx/QMVPlatformFmx.h"
#include "toolkit/printing/QMVPreviewPages.h"

namespace qmv {

class TQMVLogDocEditor;

class TQMVPreviewFmx : public TQMVControlScrollFmx {
 public:
  static constexpr int WheelStepPx = 15;

  explicit TQMVPreviewFmx(tk::TComponent* AOwner);
  ~TQMVPreviewFmx() override;

  TQMVLogDocEditor* Document() const { return FPages ? FPages->Document() : nullptr; }
  void SetDocument(TQMVLogDocEditor* Value);
  bool ShowMargins() const { return FShowMargins; }
  void SetShowMargins(bool Value);
  void SetScroll(int X, int Y);
  void CalcScrollMax();
  void UpdateUI();
  TQMVScrollBarFmx& VScroll() { return *FVScroll; }
  TQMVScrollBarFmx& HScroll() { return *FHScroll; }
  TQMVPhyPages* Pages() const { return FPages ? FPages->Pages() : nullptr; }
  // Layouts made so far (one per dirty document shown).
  int PaginateCount() const { return FPages ? FPages->PaginateCount() : 0; }

  void Paint(tk::TCanvas& ACanvas) override;
  void BoundsChanged(int X, int Y, int AWidth, int AHeight) override;
  void DoTheMouseWheel(int Steps) override;

 protected:
  void PaintLogo(tk::TCanvas& ACanvas);
  void Scrolled();

  std::unique_ptr<TQMVScrollBarFmx> FVScroll, FHScroll;
  std::unique_ptr<TQMVPreviewPages> FPages;
  bool FShowMargins = false;
};

}  // namespace qmv
