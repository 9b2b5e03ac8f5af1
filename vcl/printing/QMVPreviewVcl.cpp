/*
 * Joins the preview pages to two scroll bars and the drawing surface. Paint sizes the surface,
 * then UpdateUI lays the document out if needed and draws the pages, and the base class paints
 * last. Scrolling and resizing pass the bars' positions to the pages and mark the document for
 * repaint. In design mode neither bars nor pages are created, so methods that can run then must
 * test for them.
 */
#include "vcl/printing/QMVPreviewVcl.h"

#include <algorithm>

#include "document/editor/QMVLogEditor.h"
#include "toolkit/graphics/QMVCanvas.h"

namespace qmv {

TQMVPreviewVcl::TQMVPreviewVcl(tk::TComponent* AOwner) : TQMVControlEditVCL(AOwner) {
  if (Designing()) return;
  FVScroll = std::make_unique<TQMVScrollBarVcl>();
  FVScroll->SetLinked(FVertScroll);
  FVScroll->OnChange = [this](void*) { Scrolled(); };
  FHScroll = std::make_unique<TQMVScrollBarVcl>();
  FHScroll->SetLinked(FHorizScroll);
  FHScroll->OnChange = [this](void*) { Scrolled(); };
  FPages = std::make_unique<TQMVPreviewPages>(FGDI.get(), FScrArea.get());
}

TQMVPreviewVcl::~TQMVPreviewVcl() {
  // The pages were given raw pointers to FGDI and FScrArea, so they must go while both still
  // exist.
  FPages.reset();
  FVScroll.reset();
  FHScroll.reset();
}

void TQMVPreviewVcl::SetDocument(TQMVLogDocEditor* Value) {
  if (!FPages) return;
  FPages->SetDocument(Value);
  if (Value) Invalidate();
}

void TQMVPreviewVcl::SetShowMargins(bool Value) {
  FShowMargins = Value;
  if (!Document()) return;
  Document()->SetRepaint(true);
  Invalidate();
}

void TQMVPreviewVcl::UpdateUI() {
  if (!Document()) return;
  if (FPages->Paginate()) {
    // A new layout can change the scroll range, so the maxima are set before the positions are
    // read.
    CalcScrollMax();
    SetScroll(FHScroll->Position(), FVScroll->Position());
  }
  FPages->Paint(FShowMargins);
}

void TQMVPreviewVcl::CalcScrollMax() {
  if (!Pages()) return;
  const auto [v, h] = FPages->ScrollMax();
  FVScroll->SetMax(v);
  FHScroll->SetMax(h);
}

void TQMVPreviewVcl::SetScroll(int X, int Y) {
  if (FPages) FPages->SetScroll(X, Y);
}

void TQMVPreviewVcl::Scrolled() {
  SetScroll(FHScroll->Position(), FVScroll->Position());
  if (Document()) Document()->SetRepaint(true);
  Invalidate();
}

void TQMVPreviewVcl::SetBounds(int X, int Y, int AWidth, int AHeight) {
  TQMVControlEditVCL::SetBounds(X, Y, AWidth, AHeight);
  if (!FGDI || !Document() || !Pages()) return;
  CalcScrollMax();
  SetScroll(FHScroll->Position(), FVScroll->Position());
  Document()->SetRepaint(true);
}

void TQMVPreviewVcl::DoTheMouseWheel(int Steps) {
  if (!FVScroll) return;
  // From position 30 with a maximum of 40, three steps ask for 75 and stop at 40.
  FVScroll->SetPosition(std::clamp(FVScroll->Position() + WheelStepPx * Steps, 0, FVScroll->Max()));
}

void TQMVPreviewVcl::PaintLogo(tk::TCanvas& C) {
  C.Pen.Color = 0x000000;
  C.Brush.Style = tk::bsSolid;
  C.Brush.Color = 0xFFFFFF;
  C.Rectangle(0, 0, Width(), Height());
  PaintLogoVCL(C, u"QMVWriter", u"Preview");
}

void TQMVPreviewVcl::Paint(tk::TCanvas& ACanvas) {
  if (Designing() || !Document()) return PaintLogo(ACanvas);
  if (!FGDI) return;
  // Leaves out the strips under the scroll bars; CalcArea follows so that it works with the new
  // size.
  FGDI->SetSize(Width() - FVertScroll->Width(), Height() - FHorizScroll->Height());
  FPages->Painter().CalcArea();
  Document()->SetRepaint(true);
  UpdateUI();
  TQMVControlEditVCL::Paint(ACanvas);
}

}  // namespace qmv
