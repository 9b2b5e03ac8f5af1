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
  // The job and the surface's printing mode end on every path.
  struct EndJob {
    TQMVPrinter* p;
    TQMVGDI* g;
    ~EndJob() {
      g->EndPrint();
      p->EndDoc();
    }
  } end{printer, g};
  g->BeginPrint(printer->Handle());
  TQMVPaintDoc& p = PainterOn(g);
  p.SaveArea(printer->PageWidth(), printer->PageHeight(), g);
  FScrArea.Assign(p.Area());
  FDocument->SetDirty(true);
  FDocument->SetRepaint(true);
  Paginate(g);
  p.PaintDoc(false);
  FDocument->SetDirty(true);
}

}  // namespace qmv
