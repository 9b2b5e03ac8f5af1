#pragma once
// The pages a preview control shows, for the preview of either library: a
// painter on the control's surface over its visible area, the layout made
// when the document is marked dirty, and the scroll range those pages need
// (the painter's own gap between pages, the document's inter-page space,
// so the last page scrolls fully into view). The document is not owned.

#include <memory>
#include <utility>

#include "foundation/QMVAreas.h"
#include "layout/flow/QMVPaginate.h"
#include "layout/paint/QMVDocPaint.h"
#include "layout/surfaces/QMVGDI.h"

namespace qmv {

class TQMVLogDocEditor;

class TQMVPreviewPages {
 public:
  // Neither the surface nor the area is owned; both outlive the object.
  TQMVPreviewPages(TQMVGDI* AGDI, TQMVArea* AScrArea);
  ~TQMVPreviewPages();
  TQMVPreviewPages(const TQMVPreviewPages&) = delete;
  TQMVPreviewPages& operator=(const TQMVPreviewPages&) = delete;

  TQMVPaintDoc& Painter() { return *FPaintDoc; }
  TQMVLogDocEditor* Document() const { return FDocument; }
  // Marks the document dirty, so it is laid out when next shown.
  void SetDocument(TQMVLogDocEditor* Value);
  // The pages of the last layout, or null.
  TQMVPhyPages* Pages() const;
  // Layouts made so far (one per dirty document shown).
  int PaginateCount() const { return FPaginateCount; }
  // Lays the document out when it is dirty; true when it did.
  bool Paginate();
  // Vertical and horizontal scroll maxima of the pages laid out (0, 0 without).
  std::pair<int, int> ScrollMax() const;
  void SetScroll(int X, int Y);
  // Places the pages and paints them when the document asks for a repaint.
  void Paint(bool AShowMargins);

 private:
  TQMVGDI* FGDI;
  TQMVArea* FScrArea;
  TQMVLogDocEditor* FDocument = nullptr;
  std::unique_ptr<TQMVPaintDoc> FPaintDoc;
  std::unique_ptr<TQMVPaginatorDoc> FPaginator;
  int FPaginateCount = 0;
};

}  // namespace qmv
