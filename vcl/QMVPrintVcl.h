#pragma once
// TQMVPrintVcl: the non-visual print component. It paginates a document for
// the printer (G_QMVPrinter) and paints the page range onto the component's
// surface in printing mode, or onto a surface handed in (Print(AGDI)), which
// is how the PDF export prints into PDF pages. The document is not owned.

#include <memory>

#include "layout/surfaces/QMVGDI.h"
#include "layout/paint/QMVPrintDoc.h"

namespace qmv {

class TQMVPrintVcl : public TQMVPrintDoc {
 public:
  // The surface comes from the class factory on first print (not owned
  // when given).
  explicit TQMVPrintVcl(TQMVGDI* AGDI = nullptr);
  ~TQMVPrintVcl() override;

  // Prints through G_QMVPrinter: BeginDoc, the surface on the printer's
  // handle, the page area of the printer's page size, pagination, painting,
  // then EndPrint and EndDoc, also when a step raises (an error of EndDoc
  // passes to the caller unless an earlier one does). The painter announces
  // each further page to that printer. Nothing without a document or a
  // printer.
  void Print();
  using TQMVPrintDoc::Print;

  TQMVGDI* Surface();

 private:
  std::unique_ptr<TQMVGDI> FOwnGDI;
  TQMVGDI* FGDI;
};

}  // namespace qmv
