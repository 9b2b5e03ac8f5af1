#pragma once
// Printing a document onto a drawing surface: the core of the print
// component, kept beside the painter and the paginator it drives so that the
// PDF export (which may not reach the component layer) and the component
// share it. Print(AGDI) paginates the document for AGDI and paints the page
// range in printing mode; the page painter announces each further page
// to the printer given (SetPrinter), never to the process's G_QMVPrinter.
// Neither the document, the surface nor the printer is owned; the page lists
// of the last run stay here until the next one.

#include <cstdint>
#include <memory>

#include "document/editor/QMVLogEditor.h"
#include "foundation/QMVAreas.h"
#include "layout/paint/QMVDocPaint.h"
#include "layout/surfaces/QMVGDI.h"
#include "layout/flow/QMVPaginate.h"

namespace qmv {

class TQMVPrintDoc {
 public:
  TQMVPrintDoc();
  virtual ~TQMVPrintDoc();
  TQMVPrintDoc(const TQMVPrintDoc&) = delete;
  TQMVPrintDoc& operator=(const TQMVPrintDoc&) = delete;

  TQMVLogDocEditor* Document() const { return FDocument; }
  void SetDocument(TQMVLogDocEditor* Value);
  // The printer told of each further page (null: none); not owned.
  TQMVPrinter* Printer() const { return FPrinter; }
  void SetPrinter(TQMVPrinter* Value);

  // Paginates the document at its section's client width on AGDI and paints
  // the page range (AGDI must be printing); marks the document dirty
  // before and after, so the screen layout is rebuilt. Nothing without a
  // document. Errors of the paginator and the painter pass to the caller.
  void Print(TQMVGDI* AGDI);
  // The two halves of Print for callers that size each page themselves:
  // pagination for AGDI, then painting pages AFirst to ALast - 1 (0-based)
  // in printing mode.
  void Paginate(TQMVGDI* AGDI);
  void PaintRange(TQMVGDI* AGDI, int32_t AFirst, int32_t ALast);
  // The page painter's printable area: ANewWidth x ANewHeight pixels of AGDI
  // (the painter moves to AGDI), and back.
  void _SaveArea(int32_t ANewWidth, int32_t ANewHeight, TQMVGDI* AGDI);
  void _RestoreArea();

  // 1-based page range: a first page outside 1..2147483646 is the first
  // page, a last page outside it is the last page (read as 2147483647).
  int32_t FirstPage() const;
  void SetFirstPage(int32_t V);
  int32_t LastPage() const;
  void SetLastPage(int32_t V);

  // The laid-out pages of the main document from the last run (null before).
  TQMVPhyPages* Pages() const;
  TQMVPaintDoc* PaintDoc() const { return FPaintDoc.get(); }

 protected:
  // The painter on AGDI (made anew when the surface changes).
  TQMVPaintDoc& PainterOn(TQMVGDI* AGDI);
  // The painter's range ends before its last page (exclusive).
  int32_t PainterEnd() const { return FLastPage >= 2147483646 ? 2147483647 : FLastPage + 1; }

  TQMVLogDocEditor* FDocument = nullptr;
  TQMVClientArea FScrArea;
  std::unique_ptr<TQMVPaintDoc> FPaintDoc;
  TQMVGDI* FPaintGDI = nullptr;
  TQMVPrinter* FPrinter = nullptr;
  std::unique_ptr<TQMVPaginatorDoc> FPaginator;
  int32_t FFirstPage = 0, FLastPage = 2147483647;
};

}  // namespace qmv
