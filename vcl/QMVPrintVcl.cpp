#include "vcl/QMVPrintVcl.h"

#include "foundation/QMVFramework.h"

namespace qmv {

TQMVPrintVcl::TQMVPrintVcl(TQMVGDI* AGDI) : FGDI(AGDI) {}
TQMVPrintVcl::~TQMVPrintVcl() = default;

TQMVGDI* TQMVPrintVcl::Surface() {
  if (!FGDI) {
    FOwnGDI = QMVCreate<TQMVGDI>();
    FGDI = FOwnGDI.get();
  }
  return FGDI;
}

void TQMVPrintVcl::Print() {
  if (!FDocument || !G_QMVPrinter) return;
  TQMVPrinter* printer = G_QMVPrinter;
  TQMVGDI* g = Surface();
  if (!g) return;
  printer->BeginDoc();
  SetPrinter(printer);
  // The job and the surface's printing mode end on every path; a failure
  // to end the job is the print's own error, while an earlier one wins over
  // it (no destructor raises).
  try {
    g->BeginPrint(printer->Handle());
    TQMVPaintDoc& p = PainterOn(g);
    p.SaveArea(printer->PageWidth(), printer->PageHeight(), g);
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
    throw;
  }
  g->EndPrint();
  printer->EndDoc();
}

}  // namespace qmv
