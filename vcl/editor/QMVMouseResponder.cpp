// The default mouse responder: hit test and cursor, the table handles and
// their timer, border and table-size drags through the size line.
#include "vcl/editor/QMVMouseResponder.h"

#include <algorithm>
#include <cmath>

#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVHitArea.h"
#include "document/positions/QMVLogSelection.h"
#include "document/positions/QMVPhyPage.h"
#include "document/positions/QMVSelections.h"
#include "document/tables/QMVTable.h"
#include "foundation/QMVAreas.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/props/QMVTableProps.h"
#include "layout/surfaces/QMVGDI.h"

namespace qmv {
namespace {

// In points: 0.25 / 2.54 x 72 = 7.087. MouseDown converts it to pixels for the axis being dragged.
constexpr double kQuarterCmPt = 7.086614173228346;
constexpr double kSnapBackPx = 3.543307086614173;
// The largest int32_t, so no mouse coordinate passed to MouseMove can exceed it.
constexpr double kNoMax = 2147483647.0;
constexpr int32_t kTableHandleMs = 800;

// The widest laid-out content of column ACol (clamped per row) over the rows.
double ColPaginatedPixWidth(const TQMVTable& ATable, int ACol) {
  double w = 0;
  for (int r = 0; r < ATable.Count(); ++r) {
    TQMVTableRow* row = ATable.GetRows(r);
    // An empty row has no cell to measure, and the clamp below would get an upper bound of -1. A
    // shorter row answers with its last cell: column 4 in a row of 3 measures cell 2.
    if (!row->Count()) continue;
    w = std::max(w, row->Cells(std::clamp(ACol, 0, row->Count() - 1))->Paras().PaginatedPixWidth());
  }
  return w;
}

// AObject (a table, row or cell) is still part of AParas: compared by
// address only, so a freed one is never read.
bool Holds(const TQMVLogParas& AParas, const void* AObject) {
  // Nested tables are reached by recursing into the paragraphs of each cell, so the cost grows
  // with the whole document. MouseUp runs this once per border drag, not on every move.
  for (int i = 0; i < AParas.Count(); ++i) {
    if (!AParas.IsTable(i)) continue;
    const TQMVTable* t = AParas.Items(i)->AsTable();
    if (t == AObject) return true;
    for (int r = 0; r < t->Count(); ++r) {
      const TQMVTableRow* row = t->GetRows(r);
      if (row == AObject) return true;
      for (int c = 0; c < row->Count(); ++c)
        if (row->Cells(c) == AObject || Holds(row->Cells(c)->Paras(), AObject)) return true;
    }
  }
  return false;
}

// TableTimer treats the mouse over one of these as having left the table.
bool IsFieldOrLink(const TQMVHitArea* AArea) {
  const TQMVHitAreaType t = AArea->Type_();
  return t == ahatHyperlink || t == ahatFieldCheckBox || t == ahatFieldDropDown;
}

}  // namespace

// --- size line ---

TQMVGrSizeLine::TQMVGrSizeLine(double AOrigX, double AOrigY, double AMin, double AMax)
    : FOrigX(AOrigX), FOrigY(AOrigY), FMin(AMin * 1.005), FMax(AMax) {}

// The grid counts from surface zero, not from where the drag began. With a grid of 10 and a start
// at 203, a value of 205 returns to 203, while 217 becomes 210.
double TQMVGrSizeLine::Place(double AValue, double AOrig) const {
  double v = AValue < FMin ? FMin : AValue > FMax ? FMax : AValue;
  if (FSnap > 0 && FSnapEnabled) {
    if (AOrig - kSnapBackPx <= v && v <= AOrig + kSnapBackPx) v = AOrig;
    else v = std::trunc(v / FSnap) * FSnap;
  }
  return v;
}

// --- default responder ---

TQMVDefaultMouseResponder::TQMVDefaultMouseResponder(TQMVClientArea* AArea, TQMVPhyPages* APages,
                                                     TQMVLogDocEditor* ALogEditor, TQMVGDI* AGDI)
    : TQMVMouseResponder(ALogEditor, AGDI), FArea(AArea), FPages(APages) {}

// The timer callback captures this, so the handles must not outlive the responder.
TQMVDefaultMouseResponder::~TQMVDefaultMouseResponder() {
  // Pages freed first have already said so (their timers' last tick).
  if (FTimerPage) RemoveTableTimer();
}

// APage may already be freed, so it is only compared by address. Do not dereference a remembered
// page before this returns true.
bool TQMVDefaultMouseResponder::PageAlive(const TQMVPhyPage* APage) const {
  if (!APage || !FPages) return false;
  for (int i = 0; i < FPages->Count(); ++i)
    if (FPages->Items(i) == APage) return true;
  return false;
}

// Reads APage, so the caller must know that the page is alive; AArea itself is not read here.
bool TQMVDefaultMouseResponder::AreaAlive(TQMVPhyPage* APage, const TQMVHitArea* AArea) const {
  return APage->HitAreas().ByPaginate().Contains(AArea) || APage->HitAreas().ByPaint().Contains(AArea);
}

void TQMVDefaultMouseResponder::DropStale() {
  // A kept page whose size handle is gone was laid out again. Forgetting it lets the next hover
  // over a table set up new handles, which MouseHitTest does only when FTimerPage is null.
  if (FTimerPage && (!PageAlive(FTimerPage) || !FTimerPage->HitAreas().ByPaginate().Find(ahatTableSize)))
    FTimerPage = nullptr;
  if (FCurrPage && !PageAlive(FCurrPage)) FCurrPage = nullptr;
  // Comes after the page check because AreaAlive dereferences FCurrPage.
  if (FCurrHitArea && (!FCurrPage || !AreaAlive(FCurrPage, FCurrHitArea))) FCurrHitArea = nullptr;
}

TQMVMouseSelState TQMVDefaultMouseResponder::MouseHitTest(TShiftState AShift, double X, double Y) {
  DropStale();
  // During a drag only the size line moves. FObject is not looked up again, so the release acts on
  // what was pressed even when the mouse is now over something else.
  switch (FSelState) {
    case amssNone: break;
    case amssSizeRow:
    case amssSizeColLeft:
    case amssSizeColRight:
    case amssSizeTable:
      if (!FGrSizeLine) return amssNone;
      // Holding Alt frees the line from the grid for as long as the key is down.
      FGrSizeLine->SetSnapEnabled(!(AShift & ssAlt));
      FGrSizeLine->SetX(X);
      FGrSizeLine->SetY(Y);
      return FSelState;
    case amssInsertGraphic: return amssInsertGraphic;
    // A click held by Capture() ends here, so hovering finds nothing and shows no handles until
    // the release.
    default: return amssNone;
  }
  FCurrPage = FPages && FPages->Count() ? FPages->FindPage(X, Y) : nullptr;
  if (!FCurrPage) {
    FCurrHitArea = nullptr;
    FIsOverText = false;
    return amssNone;
  }
  FIsOverText = FCurrPage->HitClient(X, Y);
  // Hit areas are relative to the page's client corner: with AbsCX1 at 120, a mouse X of 150 is
  // looked up as 30.
  const double lx = X - FCurrPage->AbsCX1, ly = Y - FCurrPage->AbsCY1;
  FCurrHitArea = FCurrPage->HitAreas().Hit(lx, ly);
  if (!FCurrHitArea) return amssNone;
  switch (FCurrHitArea->Type_()) {
    case ahatTable: {
      auto* table = static_cast<TQMVTable*>(FCurrHitArea->Obj());
      if (!table) return amssNone;
      const TQMVHitArea* size = FCurrPage->HitAreas().ByPaginate().Find(ahatTableSize);
      if (!size && !FTimerPage) {
        SetupTableTimer(table);
      } else if (size && size->Obj() != table) {
        RemoveTableTimer();
        SetupTableTimer(table);
      }
      TQMVTableRow* row = table->Hit(ly, FCurrHitArea->Index1(), FCurrHitArea->Index2());
      if (!row) return amssNone;
      TQMVTableCell* cell = nullptr;
      // FObject is untyped, and the returned state tells what it holds: a cell for the column
      // states, a row for amssSizeRow, a table for the two handles. MouseDown and the Apply
      // methods cast by that pairing, so change both together.
      switch (row->Hit(lx, ly, cell)) {
        case amchTopEdge: FObject = cell; return amssSelectCol;
        case amchRightEdge: FObject = cell; return amssSizeColRight;
        case amchBottomEdge: FObject = row; return amssSizeRow;
        default: return amssNone;
      }
    }
    case ahatTableSize: FObject = FCurrHitArea->Obj(); return amssSizeTable;
    case ahatTableSelect: FObject = FCurrHitArea->Obj(); return amssSelectTable;
    case ahatHyperlink: {
      const TQMVDOP* dop = FLogEditor ? FLogEditor->DOP() : nullptr;
      // Without document settings a link needs Ctrl, as it does in every mode other than
      // adhsmAlways.
      const TQMVDopHLinkSelMode mode = dop ? dop->GetHyperlinkMode() : adhsmCtrl;
      return mode == adhsmAlways || (AShift & ssCtrl) ? amssHyperlink : amssNone;
    }
    default: return amssNone;  // form fields belong to the engine
  }
}

bool TQMVDefaultMouseResponder::MouseMove(TShiftState AShift, int32_t X, int32_t Y) {
  FCursorState = MouseHitTest(AShift, X, Y);
  return FCursorState != amssNone;
}

bool TQMVDefaultMouseResponder::MouseDown(TShiftState AShift, int32_t X, int32_t Y) {
  // Another press while a border drag is under way (a second button) is
  // held by the drag: starting over would act on what an edit since may
  // have freed, on a page pagination may have dropped.
  if (FSelState == amssSizeRow || FSelState == amssSizeColLeft || FSelState == amssSizeColRight ||
      FSelState == amssSizeTable)
    return true;
  FClickX = X;
  FClickY = Y;
  // Besides the state, this fills FCurrPage, FCurrHitArea and FObject, which the cases below rely
  // on.
  const TQMVMouseSelState hit = MouseHitTest(AShift, X, Y);
  switch (hit) {
    case amssNone: return false;
    case amssSizeRow: {
      auto* row = static_cast<TQMVTableRow*>(FObject);
      // The lower limit is the row's top edge on the surface, so the row cannot be dragged to a
      // negative height. With the top at 400, the line stops at 400 x 1.005 = 402.
      FGrSizeLine = std::make_unique<TQMVGrSizeLine>(X, Y, FCurrPage->AbsCY1 + row->PixY1(), kNoMax);
      // Placed before the grid is set, so a press within the range starts exactly under the mouse
      // and a release without a move gives a height change of 0.
      FGrSizeLine->SetY(Y);
      FGrSizeLine->SetSnap(FGDI->PtToPixYF(kQuarterCmPt));
      FSelState = amssSizeRow;
      return true;
    }
    case amssSizeColRight: {
      auto* cell = static_cast<TQMVTableCell*>(FObject);
      const TQMVTable& table = *cell->Table();
      // Left and right cell margins together, from points to pixels: 5.4 + 5.4 points at 96 pixels
      // per inch make 14.4.
      const double p = (table.TAPX().GetCellMargLeft() + table.TAPX().GetCellMargRight()) * FGDI->PixelsPerInchX() / 72.0;
      // The column may not become narrower than its widest content plus margins. With the page at
      // 100, the cell at 50, margins of 14.4 and content of 60, the limit is 224.4 before the size
      // line scales it.
      const double min = FCurrPage->AbsCX1 + cell->PixX1() + p + ColPaginatedPixWidth(table, cell->Index());
      // With a right neighbour, the border stops where that column would become too narrow for its
      // own content. The last column may grow to the right edge of the client area.
      double max;
      if (TQMVTableCell* next = cell->NextCellRight())
        max = FCurrPage->AbsCX1 + next->PixX2() - p - ColPaginatedPixWidth(table, next->Index());
      else
        max = FCurrPage->AbsX1 + (FArea ? FArea->CX2() : FCurrPage->AbsCX2 - FCurrPage->AbsX1);
      FGrSizeLine = std::make_unique<TQMVGrSizeLine>(X, Y, min, max);
      FGrSizeLine->SetX(X);
      FGrSizeLine->SetSnap(FGDI->PtToPixXF(kQuarterCmPt));
      FSelState = amssSizeColRight;
      return true;
    }
    case amssSelectCol: {
      auto* cell = static_cast<TQMVTableCell*>(FObject);
      TQMVSelections& sels = FLogEditor->Selections();
      sels.Clear();
      sels.TableSelect(cell->Table(), cell->Index(), 0, cell->Index(), cell->Table()->Count() - 1);
      FLogEditor->SetRepaint(true);
      return true;
    }
    case amssSelectTable: {
      auto* table = static_cast<TQMVTable*>(FObject);
      TQMVSelections& sels = FLogEditor->Selections();
      sels.Clear();
      sels.TableSelect(table, 0, 0, 2147483647, table->Count() - 1);
      FLogEditor->SetRepaint(true);
      return true;
    }
    case amssSizeTable:
      // No grid is set, so Alt makes no difference here. ApplySizeTable reads the line's absolute
      // position rather than its travel.
      FGrSizeLine = std::make_unique<TQMVGrSizeLine>(X, Y, 0, kNoMax);
      FGrSizeLine->SetX(X);
      FGrSizeLine->SetY(Y);
      FSelState = amssSizeTable;
      return true;
    case amssHyperlink:
      // FSelState stays amssNone, so a link click does not capture the mouse and MouseUp will not
      // take its release. The press counts as taken even when no handler is set.
      if (FCurrHitArea && FHLinkEvent) FHLinkEvent(static_cast<TQMVHyperlink*>(FCurrHitArea->Obj()));
      return true;
    // Reached while a shape waits to be placed: the press is taken and the state kept, so that
    // MouseUp can fire the event.
    default: return true;
  }
}

void TQMVDefaultMouseResponder::ApplySizeRow() {
  auto* row = static_cast<TQMVTableRow*>(FObject);
  // Pixel travel becomes points: 48 pixels at 96 per inch add 36 points. A resolution of zero
  // would give a value that is not finite, and the height then stays as it was.
  const double h = row->Height() + FGrSizeLine->Height() / FGDI->PixelsPerInchY() * 72.0;
  if (std::isfinite(h)) row->SetAHeight(h);
}

void TQMVDefaultMouseResponder::ApplySizeCol() {
  auto* cell = static_cast<TQMVTableCell*>(FObject);
  const double d = FGrSizeLine->Width() / FGDI->PixelsPerInchX() * 72.0;
  // A click on the border without a drag leaves all widths alone.
  if (!std::isfinite(d) || d == 0) return;
  TQMVSelections& sels = FLogEditor->Selections();
  // With exactly one entire-cell selection, only the dragged cell and its right neighbour change,
  // by opposite amounts, so their sum holds: with d = 72, widths of 100 and 150 become 172 and 78.
  // Otherwise the table gets the change for the column.
  if (sels.Count() == 1 && sels.Items(0)->IsEntireCell()) {
    cell->SetWidth(cell->Width() + d);
    if (TQMVTableCell* next = cell->NextCellRight()) next->SetWidth(next->Width() - d);
  } else {
    cell->Table()->SetColDeltaWidth(cell->Index(), cell->PixX2(), d);
  }
}

void TQMVDefaultMouseResponder::ApplySizeTable() {
  // The handles were placed for the old size, so they go before the table changes.
  RemoveTableTimer();
  auto* table = static_cast<TQMVTable*>(FObject);
  // MouseUp's DropStale may have cleared FCurrPage, and without the page the table's place on the
  // surface is unknown.
  if (!FCurrPage || !table || !table->Count() || !table->GetRows(0)->Count()) return;
  TQMVTableRow* first = table->GetRows(0);
  const double left = first->Cells(0)->PixX1() + FCurrPage->AbsCX1;
  const double top = first->PixY1() + FCurrPage->AbsCY1;
  // A table of no width or height has nothing to scale.
  const double w = table->PixWidth(), h = table->PixHeight();
  if (!(w > 0) || !(h > 0)) return;
  const double fw = ((FGrSizeLine->X() - left) / FGDI->PixelsPerInchX() * 72.0) / w;
  const double fh = ((FGrSizeLine->Y() - top) / FGDI->PixelsPerInchY() * 72.0) / h;
  if (!std::isfinite(fw) || !std::isfinite(fh)) return;
  table->SetWidthPercent(fw);
  table->SetHeightPercent(fh);
}

bool TQMVDefaultMouseResponder::MouseUp(TShiftState, int32_t, int32_t) {
  // Must run before the Apply methods, since ApplySizeTable dereferences FCurrPage.
  DropStale();
  const TQMVMouseSelState state = FSelState;
  if (state == amssNone) return false;
  // An edit while the button was held (the keyboard still works) may have
  // freed what the drag acts on.
  if (FGrSizeLine && !Holds(FLogEditor->Paras(), FObject)) FGrSizeLine.reset();
  if (FGrSizeLine) {
    if (state == amssSizeRow) ApplySizeRow();
    else if (state == amssSizeColRight) ApplySizeCol();
    else if (state == amssSizeTable) ApplySizeTable();
    if (state == amssSizeRow || state == amssSizeColRight || state == amssSizeTable) {
      FGrSizeLine.reset();
      FLogEditor->SetRepaint(true);
    }
  }
  // Back to idle before the event fires, so a handler that calls InsertGraphic() or Capture()
  // keeps its new state. A drag whose object has gone also ends here, without a change.
  FSelState = amssNone;
  if (state == amssInsertGraphic && FMouseUpEvent) FMouseUpEvent(this);
  return true;
}

// Answers from the state stored by the last MouseMove, so a press or release alone does not change
// the cursor.
int32_t TQMVDefaultMouseResponder::Cursor() {
  switch (FCursorState) {
    case amssNone: return FIsOverText ? QMVCursorText : QMVCursorDefault;
    case amssSizeRow: return QMVCursorSplitV;
    case amssSizeColLeft:
    case amssSizeColRight: return QMVCursorSplitH;
    case amssSelectCol: return QMVCursorSelectCol;
    case amssSelectTable: return QMVCursorHand;
    case amssSizeTable: return QMVCursorSizeAll;
    case amssHyperlink: return QMVCursorHand;
    case amssInsertGraphic: return QMVCursorCross;
    default: return QMVCursorDefault;
  }
}

// --- table handles ---

void TQMVDefaultMouseResponder::SetupTableTimer(TQMVTable* ATable) {
  // Relies on the hit test having just found the table's area; its corners place both handles.
  if (!FCurrPage || !FCurrHitArea) return;
  const double s = std::round(FGDI->PtToPixXF(4.0));
  FTimerPage = FCurrPage;
  const TQMVHitArea& a = *FCurrHitArea;
  TQMVHitAreas& areas = FTimerPage->HitAreas();
  // With s = 5 and a table area from (100, 200) to (400, 300), the select handle covers (90, 190)
  // to (100, 200) and the size handle (400, 300) to (405, 305).
  areas.AddByPaginate(ahatTableSelect, a.X1() - 2 * s, a.Y1() - 2 * s, a.X1(), a.Y1(), ATable);
  TQMVHitArea* size = areas.AddByPaginate(ahatTableSize, a.X2(), a.Y2(), a.X2() + s, a.Y2() + s, ATable);
  std::unique_ptr<TQMVTimer> timer = QMVCreate<TQMVTimer>();
  timer->SetOnTimer([this](void* ASender) { TableTimer(ASender); });
  timer->SetTimeout(kTableHandleMs);
  timer->SetTag(0);
  // The size handle owns the timer, so the two go together.
  size->SetTimer(std::move(timer));
  FLogEditor->SetRepaint(true);
}

void TQMVDefaultMouseResponder::RemoveTableTimer() {
  // A page that pagination has freed took its areas with it, so only the pointer is cleared.
  if (FTimerPage && PageAlive(FTimerPage)) {
    // The area under the mouse may be a handle about to go.
    if (FCurrHitArea && FCurrPage == FTimerPage &&
        (FCurrHitArea->Type_() == ahatTableSize || FCurrHitArea->Type_() == ahatTableSelect))
      FCurrHitArea = nullptr;
    FTimerPage->HitAreas().RemoveByPaginate(ahatTableSize);
    FTimerPage->HitAreas().RemoveByPaginate(ahatTableSelect);
  }
  FTimerPage = nullptr;
}

void TQMVDefaultMouseResponder::TableTimer(void* ASender) {
  auto* timer = static_cast<TQMVTimer*>(ASender);
  if (timer->KillTimer()) {
    // The page or its areas are being freed: touch nothing of it, only
    // forget what pointed into it.
    if (FCurrPage == FTimerPage) {
      FCurrHitArea = nullptr;
      FCurrPage = nullptr;
    }
    FTimerPage = nullptr;
    return;
  }
  DropStale();
  // The handles stay while the last hit test found the table, one of the handles or another area
  // that is neither a link nor a form field.
  if (timer->Tag() == 0 && (!FCurrHitArea || IsFieldOrLink(FCurrHitArea))) {
    // This removes the area that owns the ticking timer, so timer must not be used after it.
    RemoveTableTimer();
    FLogEditor->RepaintNow();
  }
}

}  // namespace qmv
