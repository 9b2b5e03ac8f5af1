// The rulers of the word-processor control: made and placed with the
// control (their sizes are its gutters), set up for the caret's page and
// paragraph, a guide line while a marker moves, and on release the indents,
// tabs, margins or table cells the ruler shows written into the document.
#include <cmath>

#include "document/commands/QMVCommands.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVCaretLogPhyPosition.h"
#include "document/positions/QMVPhyPage.h"
#include "document/positions/QMVSelections.h"
#include "document/tables/QMVTable.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/props/QMVSectionProps.h"
#include "foundation/props/QMVTableProps.h"
#include "foundation/props/QMVTabStops.h"
#include "layout/flow/QMVPaginate.h"
#include "layout/surfaces/QMVGDI.h"
#include "vcl/writer/QMVWriter.h"

namespace qmv {
namespace {

double PtToCm(double APt) { return APt / 72.0 * 2.54; }
double CmToPt(double ACm) { return ACm / 2.54 * 72.0; }

tk::TRulerUnit RulerUnit(TQMVSysOptDistUnit AUnit) {
  switch (AUnit) {
    case asoduPoints: return tk::ruPoints;
    case asoduMillimeters: return tk::ruMillimeters;
    case asoduInches: return tk::ruInches;
    case asoduPicas: return tk::ruPicas;
    case asoduCentimeters:
    // A unit outside the list is shown in centimetres.
    default: return tk::ruCentimeters;
  }
}

tk::TRulerTabAlign RulerAlign(TQMVTabStopAlignment A) {
  switch (A) {
    case atsaCenter: return tk::taCenterAlign;
    case atsaRight: return tk::taRightAlign;
    case atsaDecimal: return tk::taDecimalAlign;
    default: return tk::taLeftAlign;
  }
}

// The reverse of RulerAlign, used when the ruler's tabs are written back. A new alignment has to
// be added to both, since what either does not know becomes left.
TQMVTabStopAlignment StopAlign(tk::TRulerTabAlign A) {
  switch (A) {
    case tk::taCenterAlign: return atsaCenter;
    case tk::taRightAlign: return atsaRight;
    case tk::taDecimalAlign: return atsaDecimal;
    default: return atsaLeft;
  }
}

// The cell holding the caret's paragraph, or null.
TQMVTableCell* CaretCell(TQMVLogDocEditor& ADoc) {
  // Null covers both a caret without a paragraph and a paragraph outside a table, so callers need
  // a single test.
  TQMVLogPara* p = ADoc.CaretPos().Para();
  return p && p->Paras() ? p->Paras()->Cell() : nullptr;
}

}  // namespace

void TQMVWriter::SetRulersVisible(bool AValue) {
  // The early return also guards against making a second pair of rulers over the first, whose
  // pointers would be lost.
  if (!FEditor || AValue == RulersVisible()) return;
  if (!AValue) {
    delete FHRuler;
    delete FVRuler;
    FHRuler = FVRuler = nullptr;
    SetGutters(0, 0);
  } else {
    for (tk::TRuler** r : {&FHRuler, &FVRuler}) {
      // The control frees them (no owner: an owner that is not the
      // parent would free them first, and the control after them).
      *r = new tk::TRuler(nullptr);
      (*r)->SetParent(this);
      (*r)->Flat = true;
      (*r)->OnItemSelect = [this](tk::TRuler& R) { RulerSelect(R); };
      (*r)->OnItemMove = [this](tk::TRuler& R) { DrawGuide(R); };
      (*r)->OnItemRelease = [this](tk::TRuler& R) { RulerRelease(R); };
    }
    FVRuler->RulerType = tk::rtVertical;
    FVRuler->IndentsShown = false;
    FVRuler->MarginDragCursor = tk::crSizeNS;
    FVRuler->TableDragCursor = -15;  // vertical split
    // The units are set before the rulers are first placed and painted. This call relies on both
    // pointers being set, as it tests only the horizontal one; the two rulers are always made and
    // freed together.
    UpdateRulerUnits();
    SetGutters(tk::TRuler::DefaultSize, tk::TRuler::DefaultSize);
  }
  // The gutters are final by this point: the areas are computed from them, and the closing
  // Invalidate lays out and paints for the new page area.
  PlaceRulers();
  CalcAreas();
  if (Parent()) SetBounds(Left(), Top(), Width(), Height());
  Invalidate();
}

void TQMVWriter::PlaceRulers() {
  if (!FHRuler) return;
  const int s = tk::TRuler::DefaultSize;
  // The horizontal ruler runs over the corner from x = 0, while the vertical one starts below it
  // at y = s. SetupRuler and DrawGuide depend on this difference. The sizes are held at 0 or more
  // for a control smaller than its scroll bars: a width of 10 with a bar of 17 would give -7.
  FHRuler->SetBounds(0, 0, std::max(Width() - FVertScroll->Width(), 0), s);
  FVRuler->SetBounds(0, s, s, std::max(Height() - s - FHorizScroll->Height(), 0));
}

void TQMVWriter::UpdateRulerUnits() {
  if (!FHRuler) return;
  FHRuler->Units = FVRuler->Units = RulerUnit(FSysOptions->Units());
  FHRuler->Invalidate();
  FVRuler->Invalidate();
}

void TQMVWriter::SetupRuler(TQMVPhyPage* APage) {
  if (!FHRuler || !FEditor) return;
  TQMVLogDocEditor* main = FEditor->MainDoc();
  TQMVPhyPages& pages = FEditor->Paginator().Pages(main);
  // The page is looked up with the main document's caret even if another document has the focus.
  // Before anything is laid out there may be no page at all, and the rulers then keep their former
  // settings.
  if (!APage) APage = pages.FindPage(main->CaretPos());
  if (!APage && pages.Count()) APage = pages.Items(0);
  if (!APage) return;
  const TQMVSEP& sep = *main->SEP();
  tk::TRuler& h = *FHRuler;
  h.ScaleRelativeToMargin = true;
  h.Ppi = FGDI->PixelsPerInchX();
  h.PageLength = PtToCm(sep.GetPageWidth());
  h.MarginStart = PtToCm(sep.GetMargLeft());
  h.MarginEnd = PtToCm(sep.GetMargRight());
  // The left gutter is added because this ruler begins at the control's edge, left of the page
  // area. The vertical ruler begins at the top of the page area, so its inset needs no gutter.
  h.Inset = static_cast<int>(std::lround(APage->AbsX1)) + FLeftGutterSz;
  tk::TRuler& v = *FVRuler;
  v.ScaleRelativeToMargin = true;
  v.Ppi = FGDI->PixelsPerInchY();
  v.PageLength = PtToCm(sep.GetPageHeight());
  v.MarginStart = PtToCm(sep.GetMargTop());
  v.MarginEnd = PtToCm(sep.GetMargBottom());
  v.Inset = static_cast<int>(std::lround(APage->AbsY1));
  // The ruler's left indent is the following lines' offset from the first.
  if (const TQMVLogPara* p = FEditor->FocusDoc()->CaretPos().Para()) {
    const TQMVPAPX* px = p->PAPX();
    const double left = px ? px->GetIndentLeft() : 0, first = px ? px->GetIndentFirstLine() : 0;
    const double hanging = px ? px->GetIndentHanging() : 0;
    if (hanging == 0) {
      h.FirstIndent = PtToCm(left + first);
      h.LeftIndent = PtToCm(-first);
    } else {
      h.FirstIndent = PtToCm(left - hanging);
      h.LeftIndent = PtToCm(hanging);
    }
    h.RightIndent = PtToCm(px ? px->GetIndentRight() : 0);
  }
  h.Invalidate();
  v.Invalidate();
}

void TQMVWriter::UpdateRuler() {
  if (!FHRuler || !FEditor) return;
  tk::TRuler& h = *FHRuler;
  tk::TRuler& v = *FVRuler;
  // Everything is emptied first, so that a caret which has left a table or a paragraph with tabs
  // leaves none of their marks behind.
  h.Tabs.clear();
  h.Cells.clear();
  v.Cells.clear();
  h.TableActive = v.TableActive = false;
  h.CellIndex = v.CellIndex = -1;
  TQMVLogDocEditor& doc = *FEditor->FocusDoc();
  if (TQMVTableCell* cell = CaretCell(doc)) {
    TQMVTableRow* row = cell->Row();
    TQMVTable* table = cell->Table();
    const TQMVTAPX& tap = table->TAPX();
    h.TableActive = v.TableActive = true;
    double width = 0;
    // Only the caret's row supplies the columns, so rows with different cell widths each show
    // their own. The vertical ruler takes the heights of all rows of the table.
    for (int i = 0; i < row->Count(); ++i) {
      const double w = row->Cells(i)->Props().GetWidth();
      h.Cells.push_back(PtToCm(w));
      width += w;
    }
    // The table's edge lies one cell margin left of its indent: with indent 0 and a margin of 5.4
    // pt the start is -5.4 pt, about -0.19 cm, and the cell's text lines up with the page margin.
    h.TableStart = PtToCm(tap.GetIndent() - tap.GetCellMargLeft());
    h.CellPadding = PtToCm(tap.GetCellMargLeft());
    h.CellIndex = cell->Index();
    for (int r = 0; r < table->Count(); ++r) v.Cells.push_back(PtToCm(table->GetRows(r)->Height()));
    v.TableStart = PtToCm(tap.GetCellMargTop() + table->YPos());
    v.CellPadding = PtToCm(tap.GetCellMargTop());
    // The vertical ruler's row is the caret's row (not its cell).
    v.CellIndex = row->Index();
    (void)width;
  }
  if (const TQMVLogPara* p = doc.CaretPos().Para())
    if (const TQMVTabStops* stops = p->TabStops())
      for (int i = 0; i < stops->Count(); ++i) {
        const TQMVTabStop& t = *stops->GetItems(i);
        tk::TRulerTab tab;
        tab.Position = PtToCm(t.Position);
        tab.Align = RulerAlign(t.Alignment);
        h.Tabs.push_back(tab);
      }
  // Comes last because it also repaints both rulers, by then with their tabs and cells filled in.
  SetupRuler();
}

void TQMVWriter::RulerSelect(tk::TRuler& ARuler) {
  // The caret is hidden for a drag on the horizontal ruler; RulerRelease shows it again on each of
  // its ways out once an engine exists.
  if (&ARuler == FHRuler) HideCaret();
  DrawGuide(ARuler);
}

void TQMVWriter::DrawGuide(tk::TRuler& ARuler) {
  if (!FEditor || !FGDI) return;
  // The pages again, without announcing a screen paint, then a dotted blue
  // line at the marker over the whole surface.
  FEditor->MainDoc()->SetRepaint(true);
  // Painting the pages anew also wipes the guide line of the previous step, so only one line is
  // visible during a drag.
  FEditor->PaintPagesQuiet();
  FGDI->SetPenColor(0x0000FF);
  FGDI->SetPenWidthF(1);
  if (&ARuler == FHRuler) {
    // The marker's position is counted from the ruler's own edge, so the gutter comes off: 120
    // with a gutter of 20 draws at 100.5, the half placing the line in the middle of a pixel. The
    // vertical ruler already starts at the page area and needs no such step.
    const double x = ARuler.GuidePos() - FLeftGutterSz + 0.5;
    for (int y = 0; y < FGDI->Height(); y += 2) FGDI->LineF(x, y, x, y + 1);
  } else {
    const double y = ARuler.GuidePos() + 0.5;
    for (int x = 0; x < FGDI->Width(); x += 2) FGDI->LineF(x, y, x + 1, y);
  }
  // The line is drawn past the engine's view, which reports no damage for it.
  InvalidateWhole();
}

void TQMVWriter::RulerRelease(tk::TRuler& R) {
  if (!FEditor) return;
  TQMVLogDocEditor* main = FEditor->MainDoc();
  TQMVSEP& sep = *main->SEP();
  const bool h = &R == FHRuler;
  // A press and release in place changes nothing (a new tab excepted).
  if (!R.Moved() && !R.NewTab()) {
    // A guide line may have been drawn on pressing, so the pages are painted again even though
    // nothing changed.
    Invalidate();
    ShowCaretIfNoSelection();
    return;
  }
  switch (R.DragItem()) {
    case tk::diIndent: {
      // All three are read before the first command. A UI update of the engine leads through
      // CaretChanged to UpdateRuler, which overwrites the ruler's markers with the document's
      // values.
      const double first = CmToPt(R.FirstIndent), left = CmToPt(R.LeftIndent), right = CmToPt(R.RightIndent);
      // One step of the log for the four values.
      FEditor->EditUI(qmcFormatParaIndentLeft, [&] {
        if (left >= 0) {
          FEditor->Command(qmcFormatParaIndentLeft, first + left);
          FEditor->Command(qmcFormatParaIndentHanging, left);
          FEditor->Command(qmcFormatParaIndentFirstLine, 0.0);
        } else {
          FEditor->Command(qmcFormatParaIndentFirstLine, -left);
          // The first-line indent is read back after it is set, and the left indent is computed
          // from what the paragraph really holds. With 54 and -18 pt it becomes 18, and the left
          // indent 54 - 18 = 36.
          const TQMVLogPara* p = FEditor->FocusDoc()->CaretPos().Para();
          const double firstLine = p && p->PAPX() ? p->PAPX()->GetIndentFirstLine() : -left;
          FEditor->Command(qmcFormatParaIndentLeft, first - firstLine);
          FEditor->Command(qmcFormatParaIndentHanging, 0.0);
        }
        FEditor->Command(qmcFormatParaIndentRight, right);
      });
      break;
    }
    case tk::diMarginGrip:
      if (h) {
        sep.SetMargLeft(CmToPt(R.MarginStart));
        sep.SetMargRight(CmToPt(R.MarginEnd));
      } else {
        sep.SetMargTop(CmToPt(R.MarginStart));
        sep.SetMargBottom(CmToPt(R.MarginEnd));
      }
      break;
    case tk::diTab: {
      TQMVLogPara* p = FEditor->FocusDoc()->CaretPos().Para();
      if (!p) break;
      // The stops are replaced as a whole, not matched one by one. With an empty ruler no new list
      // is added, so dragging the last tab away leaves the paragraph without stops of its own.
      // Tabs at negative positions are not written, and the UpdateRuler below then drops them from
      // the ruler too.
      p->RemoveTabStops();
      if (!R.Tabs.empty()) {
        TQMVTabStops* list = p->AddTabStops();
        for (const tk::TRulerTab& t : R.Tabs)
          if (t.Position >= 0) list->Add(CmToPt(t.Position), StopAlign(t.Align), atslNone);
      }
      main->SetDirty(true);
      break;
    }
    case tk::diColumn:
    case tk::diBorder:
    case tk::diRow: {
      const int i = R.DragIndex();
      // The index comes from the drag and is checked against the cells the ruler holds now, as it
      // is used to read their sizes.
      if (i < 0 || i >= static_cast<int>(R.Cells.size())) break;
      const double size = CmToPt(R.Cells[static_cast<size_t>(i)]);
      // The same index means a column on the horizontal ruler and a row on the vertical one, and
      // the size goes over in points: a cell drawn 2.54 cm wide is set to 72.
      FEditor->Command(h ? qmcTableColWidth : qmcTableRowHeight, i, size);
      break;
    }
    case tk::diNone: break;
  }
  // The layout comes before the rulers are refilled, so the page and the row heights they show are
  // those after the change.
  Invalidate();
  UpdateRuler();
  ShowCaretIfNoSelection();
}

}  // namespace qmv
