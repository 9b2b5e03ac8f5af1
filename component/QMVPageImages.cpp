/*
 * Lays a document out once on construction, then paints single pages from that layout as PNG. The
 * surface that measured the text also paints it, resized for each page, so each save changes
 * shared state.
 */
#include "component/QMVPageImages.h"

#include "document/editor/QMVLogEditor.h"
#include "foundation/props/QMVSectionProps.h"
#include "layout/flow/QMVPaginate.h"
#include "layout/paint/QMVDocPaint.h"
#include "layout/surfaces/QMVGDIWin.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

TQMVPageImages::TQMVPageImages(TQMVLogDocEditor& ADoc, int32_t ADpi, int ALastPage)
    : FDoc(ADoc), FGdi(std::make_unique<TQMVGDIWin>(ADpi)) {
  // The paginator keeps using FGdi, so the surface must be made first and destroyed last.
  FPag = std::make_unique<TQMVPaginatorDoc>(&FDoc, FGdi.get(), nullptr);
  FPag->SetLastPage(ALastPage);
  FPag->Paginate(&FDoc, FDoc.SEP()->GetClientWidth(), false);
}

TQMVPageImages::~TQMVPageImages() = default;

TQMVPhyPages& TQMVPageImages::Pages() const { return FPag->Pages(&FDoc); }

int TQMVPageImages::Count() const { return Pages().Count(); }

void TQMVPageImages::SavePagePNG(int AIndex, TStream& AOut) {
  // The index is 0-based but the message is 1-based: index 4 reports page 5.
  if (AIndex < 0 || AIndex >= Count()) throw EQMVError(Format(u"There is no page %d", {AIndex + 1}));
  TQMVGDIWin& g = *FGdi;
  TQMVPhyPage& page = *Pages().Items(AIndex);
  const TQMVSEP* s = page.SEP() ? page.SEP() : FDoc.SEP();
  // Adding 0.5 before the cast rounds to the nearest pixel: 793.7 becomes 794.
  g.SetSize(static_cast<int32_t>(g.PtToPixXF(s->GetPageWidth()) + 0.5),
            static_cast<int32_t>(g.PtToPixYF(s->GetPageHeight()) + 0.5));
  TQMVPaintDoc paint(&g);
  paint.SetDocument(&FDoc);
  paint.SetPagesOf([this](TQMVLogDocEditor* D) { return &FPag->Pages(D); });
  paint.SetLayoutAt([this](TQMVLogDocEditor* D, double W) { FPag->LayoutAtWidth(D, W); });
  TQMVArea view(0, 0, g.Width() - 1, g.Height() - 1);
  paint.SetScrArea(&view);
  paint.SetFirstPage(AIndex);
  paint.SetLastPage(AIndex + 1);
  {
    g.BeginPrint(g.Context());
    // Ends printing mode even if painting throws, and before the PNG is saved.
    struct EndPrint {
      TQMVGDIWin& g;
      ~EndPrint() { g.EndPrint(); }
    } endPrint{g};
    paint.CalcPagesScroll();
    paint.PaintDoc(false);
  }
  g.SaveToPNG(AOut);
}

}  // namespace qmv
