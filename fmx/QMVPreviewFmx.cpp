#include "fmx/QMVPreviewFmx.h"

#include <algorithm>
#include <cmath>

#include "document/editor/QMVLogEditor.h"
#include "document/positions/QMVPhyPage.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/props/QMVSectionProps.h"
#include "toolkit/graphics/QMVCanvas.h"

namespace qmv {
namespace {
int Round(double V) { return static_cast<int>(std::nearbyint(V)); }
}  // namespace

TQMVPreviewFmx::TQMVPreviewFmx(tk::TComponent* AOwner) : TQMVControlScrollFmx(AOwner) {
  if (Designing()) return;
  FVScroll = std::make_unique<TQMVScrollBarFmx>();
  FVScroll->SetLinked(GetVertScroll());
  FVScroll->OnChange = [this](void*) { Scrolled(); };
  FHScroll = std::make_unique<TQMVScrollBarFmx>();
  FHScroll->SetLinked(GetHorizScroll());
  FHScroll->OnChange = [this](void*) { Scrolled(); };
  FPaintDoc = std::make_unique<TQMVPaintDoc>(FGDI.get());
  FPaintDoc->SetScrArea(FScrArea.get());
  FPaintDoc->SetPagesOf([this](TQMVLogDocEditor* D) -> TQMVPhyPages* {
    return FPaginator ? &FPaginator->Pages(D) : nullptr;
  });
  FPaintDoc->SetLayoutAt([this](TQMVLogDocEditor* D, double W) {
    if (FPaginator) FPaginator->LayoutAtWidth(D, W);
  });
}

TQMVPreviewFmx::~TQMVPreviewFmx() {
  FPaginator.reset();
  FPaintDoc.reset();
  FVScroll.reset();
  FHScroll.reset();
}

TQMVPhyPages* TQMVPreviewFmx::Pages() const {
  return FPaginator && FDocument ? &FPaginator->Pages(FDocument) : nullptr;
}

void TQMVPreviewFmx::SetDocument(TQMVLogDocEditor* Value) {
  FDocument = Value;
  FPaginator.reset();
  if (!FPaintDoc) return;
  FPaintDoc->SetDocument(Value);
  if (!Value) return;
  Value->SetDirty(true);
  FPaintDoc->CalcArea();
  Invalidate();
}

void TQMVPreviewFmx::SetShowMargins(bool Value) {
  FShowMargins = Value;
  if (!FDocument) return;
  FDocument->SetRepaint(true);
  Invalidate();
}

void TQMVPreviewFmx::UpdateUI() {
  if (!FDocument || !FPaintDoc) return;
  if (FDocument->Dirty()) {
    FPaginator = std::make_unique<TQMVPaginatorDoc>(FDocument, FGDI.get(), &FPaintDoc->Area());
    FPaginator->Paginate(FDocument, FDocument->SEP()->GetClientWidth(), false);
    ++FPaginateCount;
    FDocument->SetDirty(false);
    FDocument->SetRepaint(true);
    CalcScrollMax();
    SetScroll(FHScroll->Position(), FVScroll->Position());
  }
  FPaintDoc->CalcPagesScroll();
  if (FDocument->Repaint()) {
    FPaintDoc->SetShowMargins(FShowMargins);
    FPaintDoc->PaintDoc(false);
  }
}

void TQMVPreviewFmx::CalcScrollMax() {
  TQMVPhyPages* pages = Pages();
  if (!pages || !FPaintDoc) return;
  const TQMVClientArea& a = FPaintDoc->Area();
  const TQMVDOP* dop = FDocument->DOP();
  const double gap = dop ? FGDI->PtToPixYF(dop->GetInterpageSpace()) : 0.0;
  const double ph = a.Y2() - a.Y1(), pw = a.X2() - a.X1();
  const int n = pages->Count();
  FVScroll->SetMax(Round(std::max((gap + ph) * n + gap - FScrArea->Height(), 0.0)));
  FHScroll->SetMax(Round(std::max(pw - FScrArea->Width(), 0.0)));
}

void TQMVPreviewFmx::SetScroll(int X, int Y) {
  if (!FPaintDoc) return;
  FPaintDoc->SetScrollX(X);
  FPaintDoc->SetScrollY(Y);
  if (Pages()) FPaintDoc->CalcPagesScroll();
}

void TQMVPreviewFmx::Scrolled() {
  SetScroll(FHScroll->Position(), FVScroll->Position());
  if (FDocument) FDocument->SetRepaint(true);
  Invalidate();
}

void TQMVPreviewFmx::BoundsChanged(int, int, int, int) {
  if (!FGDI || !FDocument || !Pages()) return;
  CalcScrollMax();
  SetScroll(FHScroll->Position(), FVScroll->Position());
  FDocument->SetRepaint(true);
}

void TQMVPreviewFmx::DoTheMouseWheel(int Steps) {
  if (!FVScroll) return;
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
  if (Designing() || !FDocument) return PaintLogo(ACanvas);
  if (!FGDI) return;
  FGDI->SetSize(Width() - FVScroll->Width(), Height() - FHScroll->Height());
  FPaintDoc->CalcArea();
  FDocument->SetRepaint(true);
  UpdateUI();
  TQMVControlScrollFmx::Paint(ACanvas);
}

}  // namespace qmv
