#include "vcl/printing/QMVPreviewVcl.h"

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

TQMVPreviewVcl::TQMVPreviewVcl(tk::TComponent* AOwner) : TQMVControlEditVCL(AOwner) {
  if (Designing()) return;
  FVScroll = std::make_unique<TQMVScrollBarVcl>();
  FVScroll->SetLinked(FVertScroll);
  FVScroll->OnChange = [this](void*) { Scrolled(); };
  FHScroll = std::make_unique<TQMVScrollBarVcl>();
  FHScroll->SetLinked(FHorizScroll);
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

TQMVPreviewVcl::~TQMVPreviewVcl() {
  FPaginator.reset();
  FPaintDoc.reset();
  FVScroll.reset();
  FHScroll.reset();
}

TQMVPhyPages* TQMVPreviewVcl::Pages() const {
  return FPaginator && FDocument ? &FPaginator->Pages(FDocument) : nullptr;
}

void TQMVPreviewVcl::SetDocument(TQMVLogDocEditor* Value) {
  FDocument = Value;
  FPaginator.reset();
  if (!FPaintDoc) return;
  FPaintDoc->SetDocument(Value);
  if (!Value) return;
  Value->SetDirty(true);
  FPaintDoc->CalcArea();
  Invalidate();
}

void TQMVPreviewVcl::SetShowMargins(bool Value) {
  FShowMargins = Value;
  if (!FDocument) return;
  FDocument->SetRepaint(true);
  Invalidate();
}

void TQMVPreviewVcl::UpdateUI() {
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

void TQMVPreviewVcl::CalcScrollMax() {
  TQMVPhyPages* pages = Pages();
  if (!pages || !FPaintDoc) return;
  const TQMVClientArea& a = FPaintDoc->Area();
  // The painter's own gap between pages.
  const TQMVDOP* dop = FDocument->DOP();
  const double gap = dop ? FGDI->PtToPixYF(dop->GetInterpageSpace()) : 0.0;
  const double ph = a.Y2() - a.Y1(), pw = a.X2() - a.X1();
  const int n = pages->Count();
  FVScroll->SetMax(Round(std::max((gap + ph) * n + gap - FScrArea->Height(), 0.0)));
  FHScroll->SetMax(Round(std::max(pw - FScrArea->Width(), 0.0)));
}

void TQMVPreviewVcl::SetScroll(int X, int Y) {
  if (!FPaintDoc) return;
  FPaintDoc->SetScrollX(X);
  FPaintDoc->SetScrollY(Y);
  if (Pages()) FPaintDoc->CalcPagesScroll();
}

void TQMVPreviewVcl::Scrolled() {
  SetScroll(FHScroll->Position(), FVScroll->Position());
  if (FDocument) FDocument->SetRepaint(true);
  Invalidate();
}

void TQMVPreviewVcl::SetBounds(int X, int Y, int AWidth, int AHeight) {
  TQMVControlEditVCL::SetBounds(X, Y, AWidth, AHeight);
  if (!FGDI || !FDocument || !Pages()) return;
  CalcScrollMax();
  SetScroll(FHScroll->Position(), FVScroll->Position());
  FDocument->SetRepaint(true);
}

void TQMVPreviewVcl::DoTheMouseWheel(int Steps) {
  if (!FVScroll) return;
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
  if (Designing() || !FDocument) return PaintLogo(ACanvas);
  if (!FGDI) return;
  FGDI->SetSize(Width() - FVertScroll->Width(), Height() - FHorizScroll->Height());
  FPaintDoc->CalcArea();
  FDocument->SetRepaint(true);
  UpdateUI();
  TQMVControlEditVCL::Paint(ACanvas);
}

}  // namespace qmv
