// The engine's side of the mouse responders: the default responder made
// for the main document, the cursor it names, its hyperlink clicks and the
// placing of a shape by clicking.
#include <cstdint>

#include "document/commands/QMVCommands.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVCaretLogPhyPosition.h"
#include "document/positions/QMVPhyPage.h"
#include "document/positions/QMVSelections.h"
#include "foundation/QMVMarkup.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/props/QMVSectionProps.h"
#include "layout/flow/QMVPaginate.h"
#include "layout/paint/QMVDocPaint.h"
#include "layout/surfaces/QMVGDI.h"
#include "vcl/editor/QMVEditor.h"
#include "vcl/editor/QMVMouseResponder.h"

namespace qmv {

inline constexpr char16_t QMVTextBoxPlaceholder[] =
    u"[Accoding to Microsoft Word, you shall type some interresting text here.]";

void TQMVEditor::MakeResponders() {
  // The old responder goes while the pages it may hold handles on are alive.
  FDefaultResponder.reset();
  FDefaultResponder = std::make_unique<TQMVDefaultMouseResponder>(&FPaintDoc->Area(), &FPaginator->Pages(FMainDoc),
                                                                  FMainDoc, FGDI);
  FDefaultResponder->SetOnHyperlink([this](TQMVHyperlink* AHyperlink) { ClickHLink(AHyperlink); });
  FDefaultResponder->SetOnMouseUp([this](void* ASender) { MouseResponderMouseUp(ASender); });
}

TQMVMouseResponder& TQMVEditor::MouseResponder() const { return *FDefaultResponder; }

TQMVDefaultMouseResponder& TQMVEditor::DefaultResponder() const { return *FDefaultResponder; }

int32_t TQMVEditor::MouseCursor() const { return FDefaultResponder->Cursor(); }

void TQMVEditor::PaintSizeLine() {
  const TQMVGrSizeLine* line = FDefaultResponder->AsGrSizeLine();
  const TQMVPhyPage* page = FDefaultResponder->CurrPage();
  if (!line || !page) return;
  const TQMVMouseSelState state = FDefaultResponder->SelState();
  const uint32_t color = FGDI->GetPenColor();
  const double width = FGDI->GetPenWidthF();
  FGDI->SetPenColor(line->Color());
  FGDI->SetPenWidthF(1);
  FGDI->SetPenDotted(true);
  // Across the page: a row border moves down, a column border sideways,
  // the table's corner both ways.
  if (state == amssSizeRow || state == amssSizeTable) FGDI->LineF(page->AbsX1, line->Y(), page->AbsX2, line->Y());
  if (state == amssSizeColRight || state == amssSizeTable) FGDI->LineF(line->X(), page->AbsY1, line->X(), page->AbsY2);
  FGDI->SetPenDotted(false);
  FGDI->SetPenWidthF(width);
  FGDI->SetPenColor(color);
}

void TQMVEditor::ClickHLink(TQMVHyperlink* AHyperlink) {
  if (!AHyperlink) return;
  // The engine opens nothing itself: a URL goes to the host.
  if (AHyperlink->Type_() == ahtBookmark) CommandUI(qmcMoveBookmark, AHyperlink->Address());
  else if (OnHyperlink) OnHyperlink(AHyperlink);
}

void TQMVEditor::MouseResponderMouseUp(void*) {
  const int32_t x = FDefaultResponder->ClickX(), y = FDefaultResponder->ClickY();
  TQMVPhyPages& pages = FPaginator->Pages(FMainDoc);
  TQMVPhyPage* page = pages.Count() ? pages.FindPage(static_cast<double>(x), static_cast<double>(y)) : nullptr;
  TQMVLogPhyPosition pos;
  if (!page || !XYToLogPos(FMainDoc, page, x, y, pos) || !pos.Para()) return;
  TQMVGraphicObj* shape = nullptr;
  Edit(qmcGraphicInsertShapeAtMouse, [&] { shape = InsertShape(pos.Para(), static_cast<int32_t>(FCurrShapeId & 0x7FFF)); });
  if (!shape) return;
  const TQMVSEP* sep = page->SEP() ? page->SEP() : FMainDoc->SEP();
  shape->SetPosLeft((x - page->AbsX1) / FGDI->PixelsPerInchX() * 72.0 - (sep ? sep->GetMargLeft() : 0));
  shape->SetPosTop((y - page->AbsY1) / FGDI->PixelsPerInchY() * 72.0 - (sep ? sep->GetMargTop() : 0));
  const TQMVGraphicType type = shape->Type_();
  const bool boxable = type == agtRectangle || type == agtHorizLine || type == agtRoundRect || type == agtEllipse;
  if (boxable && (FCurrShapeId & 0x8000)) {
    shape->SetWidth(150);
    shape->SetHeight(100);
    auto* rotate = dynamic_cast<TQMVGraphicRotate*>(shape);
    TQMVLogDocEditor* doc = rotate ? FMainDoc->AddTextBox(pos.Para(), rotate->AddTextBox()) : nullptr;
    if (doc) {
      doc->Paras().SetPlainText(QMVTextBoxPlaceholder);
      SetFocusDoc(doc);
      CommandUI(qmcSelectAll);
    }
  } else {
    shape->SetWidth(72);
    shape->SetHeight(72);
  }
  FMainDoc->SetRepaint(true);
}

}  // namespace qmv
