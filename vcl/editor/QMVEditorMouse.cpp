// The engine's mouse entry and its hit tests: which document and page lie
// under a point, where in the text a point falls, clicks that move the
// caret and the focus, and drags that extend the selection.
#include <cmath>

#include "document/commands/QMVCommands.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVCaretLogPhyPosition.h"
#include "document/positions/QMVHitArea.h"
#include "document/positions/QMVPhyPage.h"
#include "document/positions/QMVSelections.h"
#include "document/runs/QMVCharRuns.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVFields.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/props/QMVSectionProps.h"
#include "layout/flow/QMVCaretRow.h"
#include "layout/flow/QMVPaginate.h"
#include "layout/paint/QMVDocPaint.h"
#include "vcl/editor/QMVEditor.h"
#include "vcl/editor/QMVGraphicEditor.h"
#include "vcl/editor/QMVMouseResponder.h"

namespace qmv {

void TQMVEditor::MouseCommand(TQMVCommand ACmd, int32_t X, int32_t Y, TShiftState AShift) {
  if (FIsUpdating) return;
  TCommandScope scope(*this);
  FCurrCmdIsMouseMove = ACmd == qmcMouseMove;
  switch (ACmd) {
    case qmcMouseDown:
      // Only the left button places the caret.
      if (!MouseResponder().MouseDown(AShift, X, Y) && (AShift & ssLeft)) {
        FFocusDoc->Selections().Clear();
        DoMouseDown(X, Y, (AShift & ssDouble) != 0);
        FMainDoc->SetRepaint(true);
      }
      break;
    case qmcSelectToXY: {
      TQMVSelections& sels = FFocusDoc->Selections();
      if (sels.Count() == 1 && sels.IsGraphic()) break;
      if (TQMVLogPara* p = FFocusDoc->CaretPos().Para(); p && p->Paras())
        if (TQMVLogParas* root = p->Paras()->RootParas()) root->ClearSelectedTables();
      if (sels.HasSelection()) sels.CopyToTemp();
      else sels.DropAnchor();
      // A caret move of the log (as the selection keys are): undo of a later
      // edit must find the caret where that edit left it.
      Edit(qmcSelectToPos, [&] { DoMouseMove(X, Y); });
      sels.Update();
      FMainDoc->SetRepaint(true);
      PaintPages(true);
      break;
    }
    case qmcMouseMove:
      if (MouseResponder().MouseMove(AShift, X, Y) && MouseResponder().MouseCaptured()) FMainDoc->SetRepaint(true);
      break;
    case qmcMouseUp: {
      // A gesture the responder finished changed sizes: lay out again.
      bool taken = false;
      if (FGrEditor && FGrEditor->MouseCaptured()) {
        // What the graphic editor writes (and the new anchor) is one edit,
        // which the log cannot take back: it starts afresh.
        Edit(qmcGraphicMove, [&] {
          taken = FGrEditor->MouseUp(AShift, X, Y);
          if (taken) ReanchorGraphic(X, Y);
        });
      } else {
        taken = MouseResponder().MouseUp(AShift, X, Y);
      }
      if (taken) {
        PaintPages(true);
        FPaginator->Paginate(FMainDoc, FMainDoc->SEP()->GetClientWidth() + 1.0, true);
        FMainDoc->SetRepaint(true);
      }
      break;
    }
    default: break;
  }
  if (FMainDoc->Repaint()) UpdateUI();
}

void TQMVEditor::DoMouseDown(int32_t X, int32_t Y, bool ADouble) {
  TQMVPhyPage* page = nullptr;
  TQMVLogDocEditor* doc = XYToDocAndPage(X, Y, page);
  if (!doc || !page) return;
  // Before the focus moves: the editor works on the focus document.
  ClearGrEditor();
  if (doc == FMainDoc->Footnotes()) {
    // The notes page follows the main caret: a click into a page's notes
    // area takes the main caret to that page's first reference, so the
    // notes edited are that page's.
    if (TQMVPhyPage* body = FPaginator->Pages(FMainDoc).FindPage(static_cast<double>(X), static_cast<double>(Y)))
      MainCaretToFirstNote(*body);
  }
  if (doc != FFocusDoc) SetFocusDoc(doc);
  if (doc == FMainDoc->Footnotes()) {
    SetFootnotesPage();
    if (FPaginator->Pages(doc).Count()) page = FPaginator->Pages(doc).Items(0);
  }
  TQMVLogPhyPosition pos;
  if (TQMVGraphicObj* g = page->HitGraphic(X, Y)) {
    // In front of or behind the text: its body moves it, from this press
    // on, so that a graphic is dragged without being clicked first.
    CreateGrEditor(g, true);
    if (FGrEditor) FGrEditor->MouseDown(ssLeft, X, Y);
  } else if (ClickHitArea(*page, X, Y)) {
    // the area's own action ran; the responder holds the rest of the click
  } else if (!XYToLogPos(doc, page, X, Y, pos)) {
  } else if (TQMVGraphicObj* side = pos.Para()->Graphics() ? pos.Para()->Graphics()->HitPara(X, Y) : nullptr) {
    // Wrapped beside its paragraph: it stays in the flow.
    CreateGrEditor(side, false);
  } else {
    TQMVCaretLogPhyPosition& caret = FFocusDoc->CaretPos();
    // Recorded as a caret move, so undo puts the caret back first.
    Edit(qmcMovePos, [&] { caret.MoveToPos(pos); });
    if (TQMVCharRun* run = caret.Para() ? caret.Para()->Runs().FindAbsolute(caret.CharPos(), false) : nullptr;
        run && run->Type_() == acrtGraphic && run->StartPos() == caret.CharPos())
      CommandUI(qmcSelectCharRight);
    CaretPosChanged();
  }
  if (ADouble) CommandUI(qmcSelectWord);
}

bool TQMVEditor::ClickHitArea(TQMVPhyPage& APage, int32_t X, int32_t Y) {
  TQMVHitArea* area = APage.HitAreas().Hit(X - APage.AbsCX1, Y - APage.AbsCY1);
  if (!area || area->Type_() == ahatTable) return false;
  if (area->Type_() == ahatFieldCheckBox) {
    auto* box = static_cast<TQMVComplexFieldCheckBox*>(area->Obj());
    if (box) box->SetChecked(!box->Checked());
  } else if (area->Type_() == ahatFieldDropDown) {
    auto* list = static_cast<TQMVComplexFieldList*>(area->Obj());
    if (list && OnDropDown) {
      // The control's list commits the choice later; the field keeps its
      // value until then.
      const int32_t before = list->Result();
      OnDropDown(list, static_cast<int32_t>(std::lround(area->X1())), static_cast<int32_t>(std::lround(area->Y2())));
      list->SetResult(before);
    }
  }
  FDefaultResponder->Capture();
  return true;
}

void TQMVEditor::MainCaretToFirstNote(TQMVPhyPage& APage) {
  if (APage.Footnotes().empty()) return;
  const TQMVCharRun* ref = APage.Footnotes().front();
  TQMVPhyRowsList& rows = APage.Rows();
  for (int i = 0; i < rows.Count(); ++i) {
    TQMVPhyRow* row = rows.Items(i);
    for (const TQMVCharRun* r = row->CR1(); r; r = r == row->CR2() ? nullptr : r->Next())
      if (r == ref && row->Para()) {
        CmdsOf(*FMainDoc).CmdMove(qmcMovePos, TQMVLogPos(row->Para(), ref->StartPos()));
        return;
      }
  }
}

void TQMVEditor::DoMouseMove(int32_t X, int32_t Y) {
  TQMVPhyPage* page = nullptr;
  TQMVLogPhyPosition pos;
  TQMVCaretLogPhyPosition& caret = FFocusDoc->CaretPos();
  if (XYToFocusPage(X, Y, page) && XYToLogPos(FFocusDoc, page, X, Y, pos) && !caret.Equal(pos)) caret.Assign(pos);
  CaretPosChanged();
}

TQMVLogDocEditor* TQMVEditor::GetHeader(int32_t APageIndex) {
  if (FMainDoc->DOP() && FMainDoc->DOP()->GetWebLayout()) return nullptr;
  return FPaintDoc->GetAndUpdateHeader(APageIndex);
}

TQMVLogDocEditor* TQMVEditor::GetFooter(int32_t APageIndex) {
  if (FMainDoc->DOP() && FMainDoc->DOP()->GetWebLayout()) return nullptr;
  return FPaintDoc->GetAndUpdateFooter(APageIndex);
}

TQMVLogDocEditor* TQMVEditor::GetHeaderFooter(int32_t APageIndex, int32_t X, int32_t Y, TQMVPhyPage*& APage) {
  TQMVPhyPages& body = FPaginator->Pages(FMainDoc);
  if (APageIndex < 0 || APageIndex >= body.Count()) return nullptr;
  const TQMVPhyPage& b = *body.Items(APageIndex);
  // Each stands on the page as the painter puts it: a header from its top
  // to the body's, a footer from the body's end down.
  for (const bool header : {true, false}) {
    TQMVLogDocEditor* doc = header ? GetHeader(APageIndex) : GetFooter(APageIndex);
    TQMVPhyPages* pages = doc ? &FPaginator->Pages(doc) : nullptr;
    if (!pages || !pages->Count()) continue;
    TQMVPhyPage* own = pages->Items(0);
    if (header) own->AbsY2 = own->AbsCY2 = b.AbsCY1 + 1;
    else own->AbsY1 = own->AbsCY1 = b.AbsCY2 - 1;
    if (own->Hit(X, Y)) {
      APage = own;
      return doc;
    }
  }
  return nullptr;
}

TQMVLogDocEditor* TQMVEditor::XYToDocAndPage(int32_t X, int32_t Y, TQMVPhyPage*& APage) {
  TQMVPhyPages& body = FPaginator->Pages(FMainDoc);
  APage = body.Count() ? body.FindPage(static_cast<double>(X), static_cast<double>(Y)) : nullptr;
  if (!APage) return nullptr;
  TQMVPhyPage* main = APage;
  if (TQMVLogDocEditor* hf = GetHeaderFooter(main->Index(), X, Y, APage)) return hf;
  TQMVLogDocEditor* notes = FMainDoc->Footnotes();
  if (notes && !notes->Paras().Empty() && !main->Footnotes().empty() && main->HitFootnotes(X, Y)) {
    TQMVPhyPages& own = FPaginator->Pages(notes);
    if (own.Count()) {
      APage = own.Items(0);
      return notes;
    }
  }
  if (TQMVLogDocEditors* boxes = FMainDoc->TextBoxes())
    for (int i = 0; i < boxes->Count(); ++i) {
      TQMVPhyPages& own = FPaginator->Pages(boxes->Items(i));
      if (own.Count() && own.Items(0)->Hit(X, Y)) {
        APage = own.Items(0);
        return boxes->Items(i);
      }
    }
  APage = main;
  return FMainDoc;
}

TQMVLogDocEditor* TQMVEditor::XYToDoc(int32_t X, int32_t Y) {
  TQMVPhyPage* page = nullptr;
  return XYToDocAndPage(X, Y, page);
}

bool TQMVEditor::XYToFocusPage(int32_t X, int32_t Y, TQMVPhyPage*& APage) {
  if (!FFocusDoc) return false;
  TQMVPhyPages& own = FPaginator->Pages(FFocusDoc);
  if (FFocusDoc == FMainDoc) {
    APage = own.Count() ? own.FindPage(static_cast<double>(X), static_cast<double>(Y)) : nullptr;
    return APage != nullptr;
  }
  APage = own.Count() ? own.Items(0) : nullptr;
  return APage && APage->Hit(X, Y);
}

bool TQMVEditor::XYToLogPos(TQMVLogDocEditor* ADoc, TQMVPhyPage* APage, double X, double Y, TQMVLogPhyPosition& APos) {
  if (!ADoc || !APage) return false;
  const double lx = X - APage->AbsCX1, ly = Y - APage->AbsCY1;
  if (!APage->XYToLogPos(lx, ly, APos) || !APos.Para() || !APos.Row()) return false;
  TQMVRowEditor row(FGDI, &FMainDoc->MasterCHP(), &FPaintDoc->Area());
  row.RowChanged(&APos);
  APos.SetCharPos(row.XToRelCharPos(lx) + APos.Row()->LogPos1() - 1);
  return true;
}

TQMVCharRun* TQMVEditor::FindCharRun(int32_t X, int32_t Y) {
  TQMVPhyPages& own = FPaginator->Pages(FFocusDoc);
  if (!own.Count()) return nullptr;
  TQMVPhyPage* page = own.FindPage(static_cast<double>(X), static_cast<double>(Y));
  TQMVLogPhyPosition pos;
  if (!XYToLogPos(FFocusDoc, page, X, Y, pos)) return nullptr;
  return pos.Para()->Runs().FindAbsolute(pos.CharPos(), false);
}

TQMVHyperlink* TQMVEditor::FindHyperlink(int32_t X, int32_t Y) {
  TQMVCharRun* run = FindCharRun(X, Y);
  return run && run->Type_() == acrtHyperlink ? static_cast<TQMVCharRunHyperlink*>(run)->Hyperlink() : nullptr;
}

}  // namespace qmv
