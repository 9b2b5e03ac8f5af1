/*
 * Keeps one document's layout and its painter in step for an on-screen preview. SetDocument drops
 * the old layout and marks the new document dirty, Paginate then builds a layout over the
 * painter's area, and ScrollMax, SetScroll and Paint work from that result. Paint does not lay out
 * by itself, so Paginate has to run before it for a dirty document.
 */
#include "toolkit/printing/QMVPreviewPages.h"

#include <algorithm>
#include <cmath>

#include "document/editor/QMVLogEditor.h"
#include "document/positions/QMVPhyPage.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/props/QMVSectionProps.h"

namespace qmv {
namespace {
int Round(double V) { return static_cast<int>(std::nearbyint(V)); }
}  // namespace

TQMVPreviewPages::TQMVPreviewPages(TQMVGDI* AGDI, TQMVArea* AScrArea)
    : FGDI(AGDI), FScrArea(AScrArea), FPaintDoc(std::make_unique<TQMVPaintDoc>(AGDI)) {
  FPaintDoc->SetScrArea(AScrArea);
  // Both callbacks read FPaginator when called, so the painter follows each new layout and gets
  // null while there is none.
  FPaintDoc->SetPagesOf([this](TQMVLogDocEditor* D) -> TQMVPhyPages* {
    return FPaginator ? &FPaginator->Pages(D) : nullptr;
  });
  FPaintDoc->SetLayoutAt([this](TQMVLogDocEditor* D, double W) {
    if (FPaginator) FPaginator->LayoutAtWidth(D, W);
  });
}

TQMVPreviewPages::~TQMVPreviewPages() {
  // The paginator goes first because it was given a pointer to the painter's area.
  FPaginator.reset();
  FPaintDoc.reset();
}

TQMVPhyPages* TQMVPreviewPages::Pages() const {
  return FPaginator && FDocument ? &FPaginator->Pages(FDocument) : nullptr;
}

void TQMVPreviewPages::SetDocument(TQMVLogDocEditor* Value) {
  FDocument = Value;
  FPaginator.reset();
  FPaintDoc->SetDocument(Value);
  if (!Value) return;
  Value->SetDirty(true);
  FPaintDoc->CalcArea();
}

bool TQMVPreviewPages::Paginate() {
  if (!FDocument || !FDocument->Dirty()) return false;
  FPaginator = std::make_unique<TQMVPaginatorDoc>(FDocument, FGDI, &FPaintDoc->Area());
  FPaginator->Paginate(FDocument, FDocument->SEP()->GetClientWidth(), false);
  ++FPaginateCount;
  // Clearing the flag makes further calls return false until the document is marked dirty again.
  FDocument->SetDirty(false);
  FDocument->SetRepaint(true);
  return true;
}

std::pair<int, int> TQMVPreviewPages::ScrollMax() const {
  TQMVPhyPages* pages = Pages();
  if (!pages) return {0, 0};
  const TQMVClientArea& a = FPaintDoc->Area();
  const TQMVDOP* dop = FDocument->DOP();
  const double gap = dop ? FGDI->PtToPixYF(dop->GetInterpageSpace()) : 0.0;
  const double ph = a.Y2() - a.Y1(), pw = a.X2() - a.X1();
  const int n = pages->Count();
  // There is a gap above each page and one below the last. Three pages of 1000 with gaps of 10 in
  // a window 800 high give 1010 * 3 + 10 - 800 = 2240; content that fits gives 0.
  return {Round(std::max((gap + ph) * n + gap - FScrArea->Height(), 0.0)),
          Round(std::max(pw - FScrArea->Width(), 0.0))};
}

void TQMVPreviewPages::SetScroll(int X, int Y) {
  FPaintDoc->SetScrollX(X);
  FPaintDoc->SetScrollY(Y);
  if (Pages()) FPaintDoc->CalcPagesScroll();
}

void TQMVPreviewPages::Paint(bool AShowMargins) {
  if (!FDocument) return;
  FPaintDoc->CalcPagesScroll();
  if (FDocument->Repaint()) {
    FPaintDoc->SetShowMargins(AShowMargins);
    FPaintDoc->PaintDoc(false);
  }
}

}  // namespace qmv
