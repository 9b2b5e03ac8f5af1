/*
 * Lays out and paints a document on a surface through one painter, which is kept between calls and
 * replaced when the surface changes. The setters store their value and hand it to an existing
 * painter, while a new painter is given the stored values when it is made. Paginate has to come
 * before PaintRange, which does nothing without a paginator; Print runs both steps itself.
 */
#include "layout/paint/QMVPrintDoc.h"

namespace qmv {

TQMVPrintDoc::TQMVPrintDoc() = default;
TQMVPrintDoc::~TQMVPrintDoc() = default;

void TQMVPrintDoc::SetDocument(TQMVLogDocEditor* Value) {
  FDocument = Value;
  if (FPaintDoc) FPaintDoc->SetDocument(Value);
}

void TQMVPrintDoc::SetPrinter(TQMVPrinter* Value) {
  FPrinter = Value;
  if (FPaintDoc) FPaintDoc->SetPrinter(Value);
}

TQMVPaintDoc& TQMVPrintDoc::PainterOn(TQMVGDI* AGDI) {
  if (!FPaintDoc || FPaintGDI != AGDI) {
    auto p = std::make_unique<TQMVPaintDoc>(AGDI);
    p->SetScrArea(&FScrArea);
    p->SetDocument(FDocument);
    p->SetPrinter(FPrinter);
    p->SetFirstPage(FFirstPage);
    p->SetLastPage(PainterEnd());
    // Looks up FPaginator at each call, so Paginate can replace the paginator without a new
    // painter.
    p->SetPagesOf([this](TQMVLogDocEditor* D) -> TQMVPhyPages* { return FPaginator ? &FPaginator->Pages(D) : nullptr; });
    p->SetLayoutAt([this](TQMVLogDocEditor* D, double W) {
      if (FPaginator) FPaginator->LayoutAtWidth(D, W);
    });
    if (FDocument) p->CalcArea();
    FPaintDoc = std::move(p);
    FPaintGDI = AGDI;
  }
  return *FPaintDoc;
}

void TQMVPrintDoc::_SaveArea(int32_t ANewWidth, int32_t ANewHeight, TQMVGDI* AGDI) {
  PainterOn(AGDI).SaveArea(ANewWidth, ANewHeight, AGDI);
}

void TQMVPrintDoc::_RestoreArea() {
  if (FPaintDoc) FPaintDoc->RestoreArea();
}

void TQMVPrintDoc::Paginate(TQMVGDI* AGDI) {
  if (!FDocument || !AGDI) return;
  TQMVPaintDoc& p = PainterOn(AGDI);
  // Replacing the paginator ends the previous one's life, so page lists obtained from Pages() must
  // not be kept across this call.
  FPaginator = std::make_unique<TQMVPaginatorDoc>(FDocument, AGDI, &p.Area());
  FPaginator->Paginate(FDocument, FDocument->SEP()->GetClientWidth(), false);
  p.CalcPagesScroll();
}

void TQMVPrintDoc::Print(TQMVGDI* AGDI) {
  if (!FDocument || !AGDI) return;
  FDocument->SetDirty(true);
  TQMVPaintDoc& p = PainterOn(AGDI);
  // The target is the page, its last pixel column and row inside the
  // inclusive bounds the painter centres pages in: one wider, and every
  // printed page stood half a pixel to the right.
  FScrArea.Assign(p.Area());
  // The painter holds a pointer to FScrArea, so these changes reach it directly.
  FScrArea.SetX2(FScrArea.X2() - 1);
  FScrArea.SetY2(FScrArea.Y2() - 1);
  FDocument->SetDirty(true);
  FDocument->SetRepaint(true);
  p.SetFirstPage(FFirstPage);
  p.SetLastPage(PainterEnd());
  Paginate(AGDI);
  p.PaintDoc(false);
  FDocument->SetDirty(true);
}

int32_t TQMVPrintDoc::FirstPage() const { return FFirstPage + 1; }

void TQMVPrintDoc::SetFirstPage(int32_t V) {
  FFirstPage = V >= 1 && V < 2147483647 ? V - 1 : 0;
  if (FPaintDoc) FPaintDoc->SetFirstPage(FFirstPage);
}

int32_t TQMVPrintDoc::LastPage() const { return FLastPage > 10000000 ? 2147483647 : FLastPage + 1; }

void TQMVPrintDoc::SetLastPage(int32_t V) {
  // Stored 0-based: 5 is kept as 4, PainterEnd() then gives the exclusive end 5, and LastPage()
  // reads 5 again.
  FLastPage = V >= 1 && V < 2147483647 ? V - 1 : 2147483647;
  if (FPaintDoc) FPaintDoc->SetLastPage(PainterEnd());
}

void TQMVPrintDoc::PaintRange(TQMVGDI* AGDI, int32_t AFirst, int32_t ALast) {
  if (!FDocument || !AGDI || !FPaginator) return;
  TQMVPaintDoc& p = PainterOn(AGDI);
  p.SetFirstPage(AFirst);
  p.SetLastPage(ALast);
  p.CalcPagesScroll(AFirst, ALast);
  p.PaintDoc(false);
  // The painter outlives this call, so it gets the stored range back.
  p.SetFirstPage(FFirstPage);
  p.SetLastPage(PainterEnd());
}

TQMVPhyPages* TQMVPrintDoc::Pages() const { return FPaginator ? &FPaginator->Pages(FDocument) : nullptr; }

}  // namespace qmv
