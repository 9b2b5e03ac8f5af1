// The engine's side of the mouse responders: the default responder made
// for the main document, the graphic editor while a graphic is edited, the
// cursor the current one names, the mouse feedback they paint, hyperlink
// clicks and the placing of a shape by clicking.
#include <cstdint>

#include "document/commands/QMVCommands.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVCaretLogPhyPosition.h"
#include "document/positions/QMVPhyPage.h"
#include "document/positions/QMVPhyRow.h"
#include "document/positions/QMVSelections.h"
#include "document/runs/QMVCharRun.h"
#include "foundation/QMVMarkup.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/props/QMVSectionProps.h"
#include "layout/flow/QMVPaginate.h"
#include "layout/paint/QMVDocPaint.h"
#include "layout/surfaces/QMVGDI.h"
#include "vcl/editor/QMVEditor.h"
#include "vcl/editor/QMVGraphicEditor.h"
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

TQMVMouseResponder& TQMVEditor::MouseResponder() const {
  if (FGrEditor) return *FGrEditor;
  return *FDefaultResponder;
}

TQMVDefaultMouseResponder& TQMVEditor::DefaultResponder() const { return *FDefaultResponder; }

int32_t TQMVEditor::MouseCursor() const { return MouseResponder().Cursor(); }

void TQMVEditor::CreateGrEditor(TQMVGraphicObj* AGraphic, bool ACanDrag) {
  if (!AGraphic || !AGraphic->Valid()) return;
  FGrEditor.reset();
  TQMVLogDocEditor* doc = FFocusDoc;
  FGrEditor = std::make_unique<TQMVGraphicEditor>(doc, FGDI, AGraphic, ACanDrag,
                                                  [this, doc]() -> TQMVDocCommands& { return CmdsOf(*doc); });
  doc->Selections().Select(AGraphic);
  FMainDoc->SetRepaint(true);
}

void TQMVEditor::ClearGrEditor() {
  if (!FGrEditor) return;
  // A floating graphic stays named by the selections until they are
  // cleared (the graphic commands act on it); an inline one only while it
  // is edited: the text's edits may free it without clearing them, and a
  // selection of its character still names it.
  if (TQMVGraphicObj* g = FGrEditor->Graphic(); dynamic_cast<TQMVCharRun*>(g->Owner()))
    FGrEditor->LogEditor()->Selections().Select(nullptr);
  FGrEditor.reset();
  FMainDoc->SetRepaint(true);
}

void TQMVEditor::CheckSelGraphic() {
  TQMVSelections& sels = FFocusDoc->Selections();
  TQMVGraphicObj* g = sels.IsGraphic();
  // Only a selection of the graphic's own character: a floating graphic
  // the selections still name beside a text selection is not edited again.
  if (!g || sels.Count() == 0 || !dynamic_cast<TQMVCharRun*>(g->Owner())) return;
  TQMVLogPara* para = sels.First()->FirstPos().Para();
  if (!para || !para->Rows().Count() || !FPaginator->Pages(FFocusDoc).FindPage(para)) return;
  ClearGrEditor();
  CreateGrEditor(g, false);
}

void TQMVEditor::ReanchorGraphic(int32_t X, int32_t Y) {
  TQMVGraphicObj* g = FGrEditor ? FGrEditor->Graphic() : nullptr;
  if (!g || !FGrEditor->GrDragged()) return;
  FGrEditor->SetGrDragged(false);
  if (g->VertPosRel() != agovprParagraph || g->LockAnchor()) return;
  auto* owner = dynamic_cast<TQMVLogPara*>(g->Owner());
  TQMVPhyPages& pages = FPaginator->Pages(FMainDoc);
  TQMVPhyPage* page = pages.Count() ? pages.FindPage(static_cast<double>(X), static_cast<double>(Y)) : nullptr;
  TQMVLogPhyPosition pos;
  if (!owner || !owner->Graphics() || !page || !XYToLogPos(FMainDoc, page, X, Y, pos) || !pos.Para()) return;
  TQMVLogPara* into = pos.Para();
  if (into == owner) return;
  // The offset is from the paragraph's top: it changes by the distance
  // between the two tops, so the graphic stays where it was dropped.
  auto top = [&](TQMVLogPara* P, double& ATop) {
    TQMVPhyPage* on = P->Rows().Count() ? pages.FindPage(P) : nullptr;
    if (!on) return false;
    const TQMVPhyRow& row = *P->Rows().Items(0);
    ATop = on->AbsCY1 + row.Y() - row.Ascent();
    return true;
  };
  double from = 0, to = 0;
  const bool shift = top(owner, from) && top(into, to);
  std::unique_ptr<TQMVGraphicObj> moved = owner->SnatchGraphic(g);
  if (!moved) return;
  into->AddGraphic(std::move(moved));
  if (shift) g->SetPosTop(g->PosTop() + (from - to) / FGDI->PixelsPerInchY() * 72.0);
  FMainDoc->SetDirty(true);
}

void TQMVEditor::PaintSizeLine() {
  if (FGrEditor) {
    // The painting just laid the graphic out: the editor reads its box
    // from there, unless a gesture is changing it.
    if (!FGrEditor->MouseCaptured()) FGrEditor->Update();
    FGrEditor->CalcRealGrips();
    TQMVGraphicObj* g = FGrEditor->Graphic();
    FGDI->DrawSelected(g->PixAbsX(), g->PixAbsY(), g, FGrEditor->CurrCoords(), FGrEditor->Get_Grips(),
                       FGrEditor->Handles());
    return;
  }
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
  // Edited at once, and dragged by its body; the next painting lays it out
  // and the editor reads its box from there.
  ClearGrEditor();
  CreateGrEditor(shape, true);
  FMainDoc->SetRepaint(true);
}

}  // namespace qmv
