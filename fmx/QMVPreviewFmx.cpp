/*
 * Shows a document's pages by joining two scroll-bar models and a page painter to the scrolling
 * control. A bar's change runs Scrolled, which passes on the new offset, sets the document's
 * repaint flag and invalidates. The next Paint then sizes the surface, has the pages laid out if
 * needed and drawn, and lets the base class copy the surface to the canvas. In the designer none
 * of the helpers exist, so the methods test for them or for a document first.
 */
#include "fmx/QMVPreviewFmx.h"

#include <algorithm>

#include "document/editor/QMVLogEditor.h"
#include "toolkit/graphics/QMVCanvas.h"

namespace qmv {

TQMVPreviewFmx::TQMVPreviewFmx(tk::TComponent* AOwner) : TQMVControlScrollFmx(AOwner) {
  if (Designing()) return;
  FVScroll = std::make_unique<TQMVScrollBarFmx>();
  FVScroll->SetLinked(GetVertScroll());
  FVScroll->OnChange = [this](void*) { Scrolled(); };
  FHScroll = std::make_unique<TQMVScrollBarFmx>();
  FHScroll->SetLinked(GetHorizScroll());
  FHScroll->OnChange = [this](void*) { Scrolled(); };
  FPages = std::make_unique<TQMVPreviewPages>(FGDI.get(), FScrArea.get());
}

// The pages go first, then the models, all while the surface, area and bars they point to still
// exist in the base classes.
TQMVPreviewFmx::~TQMVPreviewFmx() {
  FPages.reset();
  FVScroll.reset();
  FHScroll.reset();
}

void TQMVPreviewFmx::SetDocument(TQMVLogDocEditor* Value) {
  if (!FPages) return;
  FPages->SetDocument(Value);
  if (Value) Invalidate();
}

void TQMVPreviewFmx::SetShowMargins(bool Value) {
  FShowMargins = Value;
  if (!Document()) return;
  Document()->SetRepaint(true);
  Invalidate();
}

void TQMVPreviewFmx::UpdateUI() {
  if (!Document()) return;
  if (FPages->Paginate()) {
    // A new layout can change the scroll range, so the maxima are set before the positions are
    // read back and passed on.
    CalcScrollMax();
    SetScroll(FHScroll->Position(), FVScroll->Position());
  }
  FPages->Paint(FShowMargins);
}

void TQMVPreviewFmx::CalcScrollMax() {
  if (!Pages()) return;
  const auto [v, h] = FPages->ScrollMax();
  FVScroll->SetMax(v);
  FHScroll->SetMax(h);
}

void TQMVPreviewFmx::SetScroll(int X, int Y) {
  if (FPages) FPages->SetScroll(X, Y);
}

void TQMVPreviewFmx::Scrolled() {
  SetScroll(FHScroll->Position(), FVScroll->Position());
  if (Document()) Document()->SetRepaint(true);
  Invalidate();
}

void TQMVPreviewFmx::BoundsChanged(int, int, int, int) {
  if (!FGDI || !Document() || !Pages()) return;
  CalcScrollMax();
  SetScroll(FHScroll->Position(), FVScroll->Position());
  Document()->SetRepaint(true);
}

void TQMVPreviewFmx::DoTheMouseWheel(int Steps) {
  if (!FVScroll) return;
  // Kept within the range: at position 95 with a maximum of 100, one step gives 110 and is cut to
  // 100.
  FVScroll->SetPosition(std::clamp(FVScroll->Position() + WheelStepPx * Steps, 0, FVScroll->Max()));
}

void TQMVPreviewFmx::PaintLogo(tk::TCanvas& C) {
  C.Brush.Style = tk::bsSolid;
  C.Brush.Color = 0xFFFFFF;
  C.FillRect({0, 0, Width(), Height()});
  C.Pen = tk::TPen{};
  C.Pen.Color = 0xFF0000;
  C.Pen.Width = 2;
  C.Pen.Geometric = true;
  PaintLogoFMX(C, QMVFmxLogoCaption, u"Preview");
}

void TQMVPreviewFmx::Paint(tk::TCanvas& ACanvas) {
  if (Designing() || !Document()) return PaintLogo(ACanvas);
  if (!FGDI) return;
  // The order matters: the surface gets the space the bars leave, the area is worked out from it,
  // the pages are drawn, and only then does the base class show the result.
  FGDI->SetSize(Width() - FVScroll->Width(), Height() - FHScroll->Height());
  FPages->Painter().CalcArea();
  Document()->SetRepaint(true);
  UpdateUI();
  TQMVControlScrollFmx::Paint(ACanvas);
}

}  // namespace qmv
