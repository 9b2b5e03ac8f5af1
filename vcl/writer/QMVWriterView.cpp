// The view half of the word-processor control: the mouse with capture and
// the auto-scroll timer of a selection dragged outside the page area, the
// wheel, the scroll range and handlers, keeping the caret in view and the
// control's sizes.
#include <algorithm>
#include <cmath>

#include "document/commands/QMVCommands.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/positions/QMVCaretLogPhyPosition.h"
#include "document/positions/QMVPhyPage.h"
#include "document/positions/QMVPhyRow.h"
#include "document/positions/QMVSelections.h"
#include "foundation/QMVDocSettings.h"
#include "layout/flow/QMVCaretRow.h"
#include "layout/flow/QMVPaginate.h"
#include "layout/surfaces/QMVGDI.h"
#include "vcl/editor/QMVMouseResponder.h"
#include "vcl/writer/QMVWriter.h"

namespace qmv {
namespace {

int Round(double V) { return static_cast<int>(std::nearbyint(V)); }

// The button pressed, in the shift state the engine reads.
TShiftState EngineShift(tk::TShiftState AShift, tk::TMouseButton AButton) {
  TShiftState s = static_cast<TShiftState>(AShift & (tk::ssShift | tk::ssAlt | tk::ssCtrl | tk::ssDouble |
                                                     tk::ssLeft | tk::ssRight | tk::ssMiddle));
  switch (AButton) {
    case tk::mbLeft: s |= ssLeft; break;
    case tk::mbRight: s |= ssRight; break;
    case tk::mbMiddle: s |= ssMiddle; break;
  }
  return s;
}

// The control's cursor for a responder's cursor code (the desktop's cursor
// numbers); a code without a cursor leaves the cursor as it is.
bool CursorForCode(int32_t ACode, int& ACursor) {
  if (ACode >= 0 && ACode <= 22) {
    // Code N is the desktop's cursor -N, but for 5 (size), which is size all.
    ACursor = ACode == 5 ? -22 : -ACode;
    return true;
  }
  if (ACode == 1000) {  // rotate: no drop
    ACursor = -13;
    return true;
  }
  if (ACode == 1001) {  // select column: up arrow
    ACursor = -10;
    return true;
  }
  return false;
}

}  // namespace

// --- mouse ---

void TQMVWriter::_MouseDown(tk::TMouseButton Button, tk::TShiftState Shift, int X, int Y) {
  if (!FEditor) return;
  // A click into the document commits the open list.
  CloseListBox();
  HideCaret();
  // The engine decides what the button does (only the left one moves the
  // caret).
  FEditor->MouseCommand(qmcMouseDown, X, Y, EngineShift(Shift, Button));
  Capture(true);
}

void TQMVWriter::_MouseMove(tk::TShiftState Shift, int X, int Y) {
  if (!FEditor) return;
  FCurrMouseX = X;
  FCurrMouseY = Y;
  FCurrMouseShift = Shift;
  const TShiftState s = static_cast<TShiftState>(Shift);
  // A drag extends the selection unless a responder holds the mouse itself
  // (a border or graphic drag), which then gets the moves.
  if (MouseCaptured() && !FEditor->MouseResponder().MouseCaptured()) {
    if (FScrArea->Hit(X, Y)) {
      StopAutoScroll();
      FEditor->MouseCommand(qmcSelectToXY, X, Y, s);
    } else if (!FScrollTimer) {
      FScrollTimer = QMVCreate<TQMVTimer>();
      FScrollTimer->SetOnTimer([this](void*) { AutoScrollTick(); });
      FScrollTimer->SetTimeout(AutoScrollMs);
    }
  } else {
    FEditor->MouseCommand(qmcMouseMove, X, Y, s);
  }
  if (int cursor = 0; CursorForCode(FEditor->MouseCursor(), cursor)) SetCursor(cursor);
}

void TQMVWriter::_MouseUp(tk::TMouseButton Button, tk::TShiftState Shift, int X, int Y) {
  if (!FEditor) return;
  StopAutoScroll();
  FEditor->MouseCommand(qmcMouseUp, X, Y, EngineShift(Shift, Button));
  FEditor->FocusDoc()->Selections().ClearEmpty();
  if (FEditor->FocusDoc() == FEditor->MainDoc()) UpdateRuler();
  Capture(false);
  if (SelectionEmpty() && !FEditor->IsEditingGraphic()) ShowCaretIfNoSelection();
  SetCursor(tk::crDefault);
}

void TQMVWriter::StopAutoScroll() { FScrollTimer.reset(); }

void TQMVWriter::AutoScrollTick() {
  if (!FEditor) return;
  const double y1 = FScrArea->Y1(), y2 = FScrArea->Y2();
  // A quarter of the mouse's distance from the area per tick.
  if (FCurrMouseY < y1) {
    FEditor->MouseCommand(qmcSelectToXY, FCurrMouseX, Round(y1 - 1), 0);
    if (FVScroll->Position() > 0) FVScroll->SetPosition(Round(FVScroll->Position() - (y1 - FCurrMouseY) / 4));
  } else {
    FEditor->MouseCommand(qmcSelectToXY, FCurrMouseX, Round(y2 + 1), 0);
    if (FVScroll->Position() < FVScroll->Max())
      FVScroll->SetPosition(Round(FVScroll->Position() + (FCurrMouseY - y2) / 4));
  }
}

void TQMVWriter::DoTheMouseWheel(int Steps) {
  if (!FEditor) return;
  if (FVScroll->Position() <= FVScroll->Max()) FVScroll->SetPosition(FVScroll->Position() + WheelStepPx * Steps);
}

// --- scrolling ---

void TQMVWriter::CalcScrollMax() {
  if (!FEditor) return;
  TQMVLogDocEditor* doc = FEditor->MainDoc();
  FVScroll->SetPageSize(0);
  const double gap = doc->DOP() ? FGDI->PtToPixYF(doc->DOP()->GetInterpageSpace()) : 0.0;
  const TQMVClientArea& page = FEditor->Area();
  const double ph = page.Y2() - page.Y1();
  const int n = FEditor->Paginator().Pages(doc).Count();
  FVScroll->SetMax(Round(std::max((ph + gap) * n + gap - FScrArea->Height(), 0.0)));
  FHScroll->SetMax(Round(std::max(page.Width() - FScrArea->Width(), 0.0)));
  FVScroll->SetLargeChange(Round(FScrArea->Height()));
}

void TQMVWriter::MakeCaretVisible() {
  if (!FEditor || FScrollTimer) return;
  TQMVLogDocEditor* doc = FEditor->FocusDoc();
  TQMVCaretLogPhyPosition& caret = doc->CaretPos();
  TQMVPhyPages& pages = FEditor->Paginator().Pages(doc);
  TQMVPhyPage* page = pages.FindPage(caret);
  TQMVPhyRow* row = caret.Para() ? caret.Row() : nullptr;
  if (!page || !row) return;
  const double rowTop = row->Y() + page->AbsCY1 - row->Ascent();
  const double top = Round(rowTop);
  const double bottom = Round(row->Descent() + row->LineHeight() + rowTop);
  TQMVCaretRowEditor& cr = FEditor->CaretRow();
  int pos = FVScroll->Position();
  switch (FScrArea->HitY(top, bottom)) {
    case aahrAbove: pos = Round(pos + page->AbsCY1 + cr.CaretY() - cr.CaretH() - FScrArea->Y1()); break;
    case aahrBelow: pos = Round(pos + page->AbsCY1 + cr.CaretY() - FScrArea->Y2()); break;
    default: return;
  }
  if (pos == FVScroll->Position()) return;
  FVScroll->SetPosition(pos);
  RepaintUI();
}

void TQMVWriter::VerticalScroll() {
  if (!FEditor) return;
  FEditor->SetScroll(FHScroll->Position(), FVScroll->Position());
  TQMVLogDocEditor* doc = FEditor->FocusDoc();
  if (TQMVPhyPage* page = FEditor->Paginator().Pages(doc).FindPage(doc->CaretPos())) {
    TQMVCaretRowEditor& cr = FEditor->CaretRow();
    SetCaretPos(cr.CaretX() + page->AbsCX1 + FLeftGutterSz, cr.CaretY() + page->AbsCY1 + FTopGutterSz, cr.CaretH());
    ShowCaretIfNoSelection();
    UpdateRuler();
  }
  RepaintUI();
}

void TQMVWriter::HorizontalScroll() {
  if (!FEditor) return;
  FEditor->SetScroll(FHScroll->Position(), FVScroll->Position());
  UpdateRuler();
  RepaintUI();
}

// --- sizes ---

void TQMVWriter::SetBounds(int X, int Y, int AWidth, int AHeight) {
  TQMVControlEditVCL::SetBounds(X, Y, AWidth, AHeight);
  PlaceRulers();
  if (!FEditor || !FGDI || !Parent()) return;
  TQMVLogDocEditor* doc = FEditor->MainDoc();
  FEditor->CalcArea();
  if (doc->DOP() && doc->DOP()->GetWebLayout()) {
    // The text is laid out again for the new width.
    doc->SetDirty(true);
    FEditor->UpdateUI();
  } else {
    FEditor->CaretPosChanged();
  }
  doc->SetRepaint(true);
  CalcScrollMax();
  FEditor->SetScroll(FHScroll->Position(), FVScroll->Position());
  if (doc->DOP() && FGDI->PixelsPerInchX() > 0)
    doc->DOP()->SetScreenWidth(FScrArea->Width() / FGDI->PixelsPerInchX() * 72.0);
  // Last: the ruler stands over the page where the new size puts it (the
  // page is centred again by the scroll layout above).
  UpdateRuler();
}

}  // namespace qmv
