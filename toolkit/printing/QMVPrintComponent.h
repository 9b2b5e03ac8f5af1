#pragma once
// TQMVPrintComponent: the non-visual print component of both libraries. It paginates a document for
// the printer (G_QMVPrinter) and paints the page range: onto the printer's
// own surface, one sheet a page, when the printer stands over a print
// target (PNG pages, a print-server queue, the first library's PDF file); else onto the
// component's surface in printing mode. Print(AGDI) prints onto a surface
// handed in. The document is not owned.

#include <memory>

#include "layout/paint/QMVPrintDoc.h"
#include "layout/surfaces/QMVGDI.h"

namespace qmv {

class TQMVPrintTarget;

class TQMVPrintComponent : public TQMVPrintDoc {
 public:
  // The surface comes from the class factory on first print (not owned
  // when given).
  explicit TQMVPrintComponent(TQMVGDI* AGDI = nullptr);
  ~TQMVPrintComponent() override;

  // Prints through G_QMVPrinter. The job ends on every path: a failure
  // aborts a target's job (nothing half printed is kept), else ends the
  // surface's printing mode and the printer's document; the painter's area
  // is put back. Nothing without a document or a printer.
  void Print();
  // Onto AGDI (printing mode, no printer calls). Afterwards the painter and
  // the page lists leave AGDI, so a later print never reaches it once the
  // caller has freed it.
  void Print(TQMVGDI* AGDI);

  TQMVGDI* Surface();
  // The surface the painter draws on now (the component's own after a print).
  TQMVGDI* PainterSurface() const { return FPaintGDI; }
  // The print target behind the process's printer, or null.
  static TQMVPrintTarget* CurrentTarget();

 private:
  std::unique_ptr<TQMVGDI> FOwnGDI;
  TQMVGDI* FGDI;
};

}  // namespace qmv
