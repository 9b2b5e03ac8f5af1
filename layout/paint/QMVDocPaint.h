#pragma once
// Document painting: a paginated document onto a drawing surface. On screen
// the pages stand in a column in the scroll area with a gap between them and
// only those meeting the visible band are painted; when printing the pages
// of the requested range are painted one after the other at the same place.
// Per page: the paper, margin guides, header and footer, objects behind the
// text, the body, objects in front, the footnote area with its separator and
// the endnotes the page holds, each through a page renderer made for the
// paint.
//
// Design:
// - Pages are kept by the paginator, not by the document: the owner says
//   where the page list of a document (body, header, footer, notes) is found
//   (SetPagesOf). A document without a page list paints nothing.
// - Painting never aborts a page: a page part whose painting raises gets a
//   placeholder over its area and the next part goes on.

#include <cstdint>
#include <functional>
#include <memory>

#include "document/editor/QMVLogEditor.h"
#include "document/positions/QMVPhyPage.h"
#include "foundation/QMVAreas.h"
#include "layout/surfaces/QMVGDI.h"

namespace qmv {

class TQMVPrinter;
class TQMVTextRender;

class TQMVPaintDoc {
 public:
  // The page list of a document, or null when it has none.
  using TPagesOf = std::function<TQMVPhyPages*(TQMVLogDocEditor*)>;

  // AGDI is not owned and must outlive the object. Printing range 0 to
  // 2147483647 (exclusive end).
  explicit TQMVPaintDoc(TQMVGDI* AGDI);
  ~TQMVPaintDoc();
  TQMVPaintDoc(const TQMVPaintDoc&) = delete;
  TQMVPaintDoc& operator=(const TQMVPaintDoc&) = delete;

  TQMVClientArea& Area() { return *FArea; }
  // Not owned; must be set before CalcPagesScroll and PaintDoc.
  TQMVArea* ScrArea() const { return FScrArea; }
  void SetScrArea(TQMVArea* AValue) { FScrArea = AValue; }
  int32_t ScrollX() const { return FScrollX; }
  void SetScrollX(int32_t AValue) { FScrollX = AValue; }
  int32_t ScrollY() const { return FScrollY; }
  void SetScrollY(int32_t AValue) { FScrollY = AValue; }
  // Not owned.
  TQMVLogDocEditor* Document() const { return FDocument; }
  void SetDocument(TQMVLogDocEditor* AValue) { FDocument = AValue; }
  bool ShowMargins() const { return FShowMargins; }
  void SetShowMargins(bool AValue) { FShowMargins = AValue; }
  int32_t FirstPage() const { return FFirstPage; }
  void SetFirstPage(int32_t AValue) { FFirstPage = AValue; }
  int32_t LastPage() const { return FLastPage; }
  void SetLastPage(int32_t AValue) { FLastPage = AValue; }
  // The printer told of each further page of a printed range (its sheet
  // takes that page's size); null: none is told. Not owned. The painter
  // never reaches for the process's printer, so exports on other threads
  // keep their own.
  TQMVPrinter* Printer() const { return FPrinter; }
  void SetPrinter(TQMVPrinter* AValue) { FPrinter = AValue; }
  void SetPagesOf(TPagesOf AValue) { FPagesOf = std::move(AValue); }
  // Lays a header or footer document out for a text width in points
  // (the paginator's TQMVPaginatorDoc::LayoutAtWidth); called before each
  // page's header and footer are painted, so a page of another section
  // (landscape among portrait) gets them across its own width. Without it
  // they keep the width they were paginated at.
  using TLayoutAt = std::function<void(TQMVLogDocEditor*, double)>;
  void SetLayoutAt(TLayoutAt AValue) { FLayoutAt = std::move(AValue); }

  // Paper and client rectangle of one page from the section of the first
  // page (the document's own section without pages). Needs a document.
  void CalcArea();
  // CalcArea, then the page and client rectangles of every page, each from
  // its own section's page size and margins. When the surface prints, pages
  // stand apart (each at the top of the view): only those from AFirst to
  // before ALast are placed, so painting page by page stays linear.
  void CalcPagesScroll(int32_t AFirst = 0, int32_t ALast = INT32_MAX);
  // Paints the visible pages (screen) or the requested range (the surface
  // prints). APaintScreen changes nothing. Never throws on content.
  void PaintDoc(bool APaintScreen = true);
  // Saves both areas and sets a page-sized one, ANewWidth x ANewHeight
  // pixels, for output to another device; ASurface is not used.
  void SaveArea(int32_t ANewWidth, int32_t ANewHeight, TQMVGDI* ASurface = nullptr);
  void RestoreArea();
  // The header (footer) document of page APage positioned on it, or null.
  TQMVLogDocEditor* GetAndUpdateHeader(int32_t APage);
  TQMVLogDocEditor* GetAndUpdateFooter(int32_t APage);

 private:
  TQMVPhyPages* PagesOf(TQMVLogDocEditor* ADoc) const { return ADoc && FPagesOf ? FPagesOf(ADoc) : nullptr; }
  TQMVSEP* AreaSEP() const;
  // The section whose page size and margins APage takes.
  const TQMVSEP* PageSEP(const TQMVPhyPage& APage) const;
  // Sets every rectangle of APage from its section, its top-left at X1, Y1.
  void PlacePage(TQMVPhyPage& APage, double X1, double Y1) const;
  // The variant for page APage: first on page 0, even on odd indices, else
  // the default; null when none exists.
  static TQMVLogDocEditor* ChooseVariant(TQMVHeadersFooters* ASet, int32_t APage);
  TQMVPhyPage* SinglePage(TQMVLogDocEditor* ADoc) const;
  void PaintPage(TQMVTextRender& R, TQMVPhyPage& APage, TQMVPhyPage& AFirst);
  void PaintMargins(const TQMVPhyPage& APage);
  void PaintHeaderFooter(TQMVTextRender& R, TQMVPhyPage& APage);
  void PaintGraphics(TQMVGraphicObjList& AList, double X, double Y);
  void PaintFootnotes(TQMVTextRender& R, TQMVPhyPage& APage);
  // The endnotes on APage: the endnotes document's pages stand for the
  // body's last pages (see TQMVPaginatorDoc); the first has the separator.
  void PaintEndnotes(TQMVTextRender& R, TQMVPhyPage& APage);
  // Runs APart; when it raises, a placeholder covers X1..X2, Y1..Y2.
  void Safely(const std::function<void()>& APart, double X1, double Y1, double X2, double Y2);

  TQMVGDI* FGDI;
  std::unique_ptr<TQMVClientArea> FArea;
  TQMVArea* FScrArea = nullptr;
  int32_t FScrollX = 0, FScrollY = 0;
  TQMVLogDocEditor* FDocument = nullptr;
  bool FShowMargins = false;
  int32_t FFirstPage = 0, FLastPage = 2147483647;
  TQMVPrinter* FPrinter = nullptr;
  TPagesOf FPagesOf;
  TLayoutAt FLayoutAt;
};

}  // namespace qmv
