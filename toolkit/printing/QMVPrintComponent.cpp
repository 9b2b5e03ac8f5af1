#include "toolkit/printing/QMVPrintComponent.h"

#include "foundation/QMVFramework.h"
#include "toolkit/printing/QMVPrintTarget.h"
#include "toolkit/printing/QMVPrinterForward.h"

namespace qmv {

TQMVPrintComponent::TQMVPrintComponent(TQMVGDI* AGDI) : FGDI(AGDI) {}
TQMVPrintComponent::~TQMVPrintComponent() = default;

TQMVGDI* TQMVPrintComponent::Surface() {
  if (!FGDI) {
    FOwnGDI = QMVCreate<TQMVGDI>();
    FGDI = FOwnGDI.get();
  }
  return FGDI;
}

TQMVPrintTarget* TQMVPrintComponent::CurrentTarget() {
  TQMVPrinter* p = G_QMVPrinter;
  if (auto* f = dynamic_cast<TQMVPrinterForward*>(p)) p = &f->Target();
  return dynamic_cast<TQMVPrintTarget*>(p);
}

void TQMVPrintComponent::Print() {
  if (!FDocument || !G_QMVPrinter) return;
  if (TQMVPrintTarget* target = CurrentTarget()) {
    QMVPrintToTarget(*this, *target);
    return;
  }
  TQMVPrinter* printer = G_QMVPrinter;
  TQMVGDI* g = Surface();
  if (!g) return;
  printer->BeginDoc();
  SetPrinter(printer);
  // The job and the surface's printing mode end on every path; a failure
  // to end the job is the print's own error, while an earlier one wins over
  // it (no destructor raises). The printed area is put back as well.
  try {
    g->BeginPrint(printer->Handle());
    TQMVPaintDoc& p = PainterOn(g);
    p.SaveArea(printer->PageWidth(), printer->PageHeight(), g);
    struct TRestore {
      TQMVPaintDoc& P;
      ~TRestore() { P.RestoreArea(); }
    } restore{p};
    FScrArea.Assign(p.Area());
    FDocument->SetDirty(true);
    FDocument->SetRepaint(true);
    Paginate(g);
    p.PaintDoc(false);
    FDocument->SetDirty(true);
  } catch (...) {
    g->EndPrint();
    try {
      printer->EndDoc();
    } catch (const std::exception&) {
    }
    FDocument->SetDirty(true);
    throw;
  }
  g->EndPrint();
  printer->EndDoc();
}

void TQMVPrintComponent::Print(TQMVGDI* AGDI) {
  struct TBack {
    TQMVPrintComponent& C;
    ~TBack() {
      // Laid out and painted on AGDI: neither the paginator nor the
      // painter may keep it.
      C.FPaginator.reset();
      C.FPaintDoc.reset();
      C.FPaintGDI = nullptr;
      try {
        C.PainterOn(C.Surface());
      } catch (...) {
        // No surface to be had: the painter is made on the next print.
      }
    }
  } back{*this};
  TQMVPrintDoc::Print(AGDI);
}

}  // namespace qmv
