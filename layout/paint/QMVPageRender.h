#pragma once
// The page renderer: paints the laid-out content of one page of one document
// (body, header, footer, footnote area, text box) onto a drawing surface: per
// paragraph its shading and borders, its table cell's fill and borders, its
// anchored objects and list number, then its rows through the row printer;
// around that the floating objects behind and in front of the text, the
// borders of table rows cut by the page, and the table handles.
//
// Design:
// - The renderer owns its row printer; the document, page and surface are
//   the caller's. Rendering changes no layout result except paint-time hit
//   areas, the inline text-box list, text-box page rectangles, the computed
//   position of paragraph-anchored objects and numbering sizes.
// - A text box's text is its own document's one page, rendered by a second
//   renderer inside the box; its rows stay upright whatever the angle.
// - Painting never aborts a page: a row or object whose painting raises gets
//   a placeholder, and the clip opened for the page is always closed.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "document/positions/QMVPhyPage.h"
#include "foundation/props/QMVDocPropBorder.h"
#include "foundation/props/QMVSectionProps.h"
#include "layout/paint/QMVRowPrint.h"

namespace qmv {

class TQMVLogDocument;
class TQMVLogDocEditor;
class TQMVGrTextBox;
class TQMVPhyPages;
class TQMVLogPara;
class TQMVTableCell;

class TQMVTextRender {
 public:
  // None of the three is owned; ADOP and ASysOptions may be null.
  TQMVTextRender(TQMVGDI* AGDI, TQMVDOP* ADOP, TQMVSysOptions* ASysOptions);
  ~TQMVTextRender();
  TQMVTextRender(const TQMVTextRender&) = delete;
  TQMVTextRender& operator=(const TQMVTextRender&) = delete;

  // Renders APage of ADoc with its paint origin at (APaintX, APaintY1);
  // ASelections (may be null) are the document's selections. Never throws
  // on document content.
  void Render(TQMVLogDocument* ADoc, double APaintX, double APaintY1, double APaintY2, TQMVPhyPage* APage,
              const TQMVLogSelections* ASelections = nullptr);

  // The page list of a document, or null when it has none. A text box's
  // document keeps its one page there; without a lookup no text box text
  // is painted.
  using TPagesOf = std::function<TQMVPhyPages*(TQMVLogDocEditor*)>;
  void SetPagesOf(TPagesOf AValue) { FPagesOf = std::move(AValue); }
  // While notes are rendered: the note each of their paragraphs belongs
  // to, so tagged output makes one note unit of them (null: none).
  using TNoteOf = std::map<const TQMVLogPara*, const void*>;
  void SetNoteOf(const TNoteOf* AValue) { FNoteOf = AValue; }

  // Renders the text of AGr's text box for the object drawn relative to
  // (X, Y), clipped to the box interior; nothing when AGr has no text box
  // or its document no page. Never throws on document content.
  void RenderTextBox(double X, double Y, TQMVGraphicObj* AGr);
  // The same for an object laid out in a row, at its absolute pixel position.
  void RenderTextBoxInline(TQMVGraphicObj* AGr);

  // --- paragraph and cell decoration ---
  // Shading and borders of APara whose rows on the page span Y1..Y2.
  void SetupPAPX(TQMVLogPara* APara, double Y1, double Y2);
  void PaintParaBorders(TQMVLogPara* APara, double X1, double Y1, double X2, double Y2);
  // Fill, borders and grid lines of ACell in the rectangle X1..X2, Y1..Y2.
  void DoCellBorders2(double X1, double Y1, double X2, double Y2, TQMVTableCell* ACell);
  void PaintHorizCellBorder(double X1, double X2, double Y, double Width, uint32_t AColor);
  void PaintVertCellBorder(double Y1, double Y2, double X, double Width, uint32_t AColor);

  // Paints only the body rows that meet Y1..Y2 (surface pixels), their
  // paragraphs' decoration with them; ClearBand paints every row again.
  void SetBand(double Y1, double Y2) { FBandOn = true, FBandY1 = Y1, FBandY2 = Y2; }
  void ClearBand() { FBandOn = false; }

  // --- steps ---
  void SetupText();
  void PaintPage();
  void PaintHitAreas();

  TQMVTextPrint& TextPrint() { return *FTextPrint; }
  double LastParaY2() const { return FLastParaY2; }
  void SetLastParaY2(double AValue) { FLastParaY2 = AValue; }
  // The paint origin, for tests that call the steps directly.
  void SetPaintOrigin(double X, double Y1) { FPaintX = X, FPaintY1 = Y1; }
  void SetPage(TQMVPhyPage* APage) { FPage = APage; }
  void SetDocument(TQMVLogDocument* ADoc) { FDoc = ADoc; }
  TQMVSEP* SEP() const { return FSEP; }

 private:
  void PaintRowSafely(TQMVPhyRow* Row, double Baseline, double Width);
  void PaintParagraphStart(TQMVPhyRow* Row, TQMVTableCell*& ALastCell);
  void DrawObjectSafely(double X, double Y, TQMVGraphicObj* AGr);
  void PaintSplitRows();
  // AGr's text box, its document and that document's page, or false.
  bool TextBoxOf(TQMVGraphicObj* AGr, TQMVGrTextBox*& ABox, TQMVLogDocEditor*& ADoc, TQMVPhyPage*& APage) const;
  // A second renderer on the same surface renders the box's page.
  void RenderBoxPage(TQMVLogDocEditor* ADoc, TQMVPhyPage* APage, double X, double Y1, double Y2);
  void DrawWithTextBox(double X, double Y, TQMVGraphicObj* AGr);
  TQMVPhyRow* PageRow(TQMVLogPhyPosition& APos, TQMVLogPara* APara, bool AFirst);
  const void* NoteOf(const TQMVLogPara* APara) const;

  TQMVGDI* FGDI;
  TQMVSysOptions* FSysOptions;
  TQMVDOP* FDOP;
  TQMVLogDocument* FDoc = nullptr;
  TQMVPhyPage* FPage = nullptr;
  double FPaintX = 0, FPaintY1 = 0, FPaintY2 = 0;
  double FLastParaY2 = 0;
  // Where the side lines of the last bordered paragraph ended when its border
  // group goes on (0: it does not): the next one's start there, across the
  // leading between the two.
  double FLastSideY2 = 0;
  TQMVSEP* FSEP = nullptr;
  std::unique_ptr<TQMVTextPrint> FTextPrint;
  TPagesOf FPagesOf;
  const TNoteOf* FNoteOf = nullptr;
  // Text boxes nested in text boxes; bounded so a box that contains itself
  // cannot recurse without end.
  int FDepth = 0;
  bool FBandOn = false;
  double FBandY1 = 0, FBandY2 = 0;
};

}  // namespace qmv
