// The Graphic commands on the selected floating object, the Table commands
// on the selected cells of the caret's table, and the page settings.
#include "document/commands/QMVCommands.h"

#include <algorithm>
#include <vector>

#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/graphics/QMVGrPicture.h"
#include "foundation/graphics/QMVGrTextBox.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/graphics/QMVPictures.h"
#include "foundation/props/QMVSectionProps.h"

namespace qmv {

namespace {

// An integer that fits the enumeration whose last value is ALast, else nothing.
template <class E>
bool AsEnum(int32_t AValue, E ALast, E& AOut) {
  // Relies on the enumeration running without gaps from 0 to ALast. On refusal AOut is not
  // written, so it may be used only after a true result. ALast also fixes the type E, which keeps
  // the calls short.
  if (AValue < 0 || AValue > static_cast<int32_t>(ALast)) return false;
  AOut = static_cast<E>(AValue);
  return true;
}

// The caret's table cell (the innermost), or null.
TQMVTableCell* CaretCell(const TQMVLogDocEditor& D) {
  // The cell comes from the paragraph list that holds the caret's paragraph. A list outside any
  // table gives null, and the table commands take that as "not in a table" and do nothing.
  const TQMVLogPara* P = D.CaretPos().Para();
  return P ? P->Paras()->Cell() : nullptr;
}

}  // namespace

TQMVGraphicObj* TQMVDocCommands::TargetGraphic() const {
  // The graphic the selections hold: an inline one selected as its
  // character, or a floating one the graphic editor selected (which need
  // not stand in the caret's paragraph).
  if (TQMVGraphicObj* G = FDoc.Selections().IsGraphic()) return G;
  // Reached only when the selections hold no graphic. The paragraph may have no graphics at all,
  // so that is tested before asking which one is selected.
  const TQMVLogPara* P = FDoc.CaretPos().Para();
  if (P && P->Graphics()) return P->Graphics()->Selected();
  return nullptr;
}

// --- graphics ---

void TQMVDocCommands::CmdGraphic(TQMVCommand ACmd, double AX, double AY) {
  TQMVGraphicObj* G = TargetGraphic();
  if (!G) return;
  // AX and AY are distances added to the present position: a left of 10 moved by -3 becomes 7. The
  // left and top commands of the single-value form set the position itself instead.
  if (ACmd == qmcGraphicMove) {
    G->SetPosLeft(G->PosLeft() + AX);
    G->SetPosTop(G->PosTop() + AY);
  }
  SetRepaint();
}

void TQMVDocCommands::CmdGraphic(TQMVCommand ACmd, bool AValue) {
  TQMVGraphicObj* G = TargetGraphic();
  if (!G) return;
  if (ACmd == qmcGraphicLockAnchor) G->SetLockAnchor(AValue);
  // Stroking exists only from TQMVGraphicLine down, so for any other kind of graphic the cast
  // gives null and the command changes nothing.
  if (ACmd == qmcGraphicStroked)
    if (auto* L = dynamic_cast<TQMVGraphicLine*>(G)) L->SetStroked(AValue);
  SetRepaint();
}

void TQMVDocCommands::CmdGraphic(TQMVCommand ACmd) {
  TQMVGraphicObj* G = TargetGraphic();
  if (!G) return;
  // Each flip inverts the stored flag, so sending the same command twice restores the picture.
  // Graphics of another type pass through with only a repaint.
  if (auto* Pict = G->Type_() == agtPicture ? dynamic_cast<TQMVGraphicPicture*>(G) : nullptr) {
    if (ACmd == qmcGraphicFlipX) Pict->SetFlipX(!Pict->FlipX());
    if (ACmd == qmcGraphicFlipY) Pict->SetFlipY(!Pict->FlipY());
  }
  SetRepaint();
}

void TQMVDocCommands::CmdGraphic(TQMVCommand ACmd, int32_t AValue) {
  // There is no early return for a null G: dynamic_cast of a null pointer gives null, so both
  // blocks below are simply skipped.
  TQMVGraphicObj* G = TargetGraphic();
  if (auto* L = dynamic_cast<TQMVGraphicLine*>(G)) {
    // Values outside their enumeration are refused rather than stored.
    switch (ACmd) {
      case qmcGraphicWrap:
        if (TQMVGrObjWrap V; AsEnum(AValue, agowInFront, V)) L->SetWrap(V);
        break;
      case qmcGraphicHorizPosType:
        if (TQMVGrObjPositionType V; AsEnum(AValue, agoptPercent, V)) L->SetHorizPosType(V);
        break;
      case qmcGraphicVertPosType:
        if (TQMVGrObjPositionType V; AsEnum(AValue, agoptPercent, V)) L->SetVertPosType(V);
        break;
      case qmcGraphicHorizPos:
        if (TQMVGrObjHorizPos V; AsEnum(AValue, agohpOutside, V)) L->SetHorizPos(V);
        break;
      case qmcGraphicHorizPosRelative:
        if (TQMVGrObjHorizPosRelative V; AsEnum(AValue, agohprOutsideMargin, V)) L->SetHorizPosRel(V);
        break;
      case qmcGraphicVertPos:
        if (TQMVGrObjVertPos V; AsEnum(AValue, agovpOutside, V)) L->SetVertPos(V);
        break;
      case qmcGraphicVertPosRelative:
        if (TQMVGrObjVertPosRelative V; AsEnum(AValue, agovprOutsideMargin, V)) L->SetVertPosRel(V);
        break;
      case qmcGraphicWidthRelative:
        if (TQMVGrObjWidthRelative V; AsEnum(AValue, agowrOutsideMargin, V)) L->SetWidthRel(V);
        break;
      case qmcGraphicHeightRelative:
        if (TQMVGrObjHeightRelative V; AsEnum(AValue, agohrOutsideMargin, V)) L->SetHeightRel(V);
        break;
      // A colour may use all 32 bits, so it has no range to check and negative input is valid: -1
      // is stored as 0xFFFFFFFF.
      case qmcGraphicStrokeColor: L->SetStrokeColor(static_cast<uint32_t>(AValue)); break;
      case qmcGraphicCompoundLine:
        if (TQMVGrCompoundLineStyle V; AsEnum(AValue, agclsTri, V)) L->SetLineStyle(V);
        break;
      case qmcGraphicLineDashStyle:
        if (TQMVGrLineDashStyle V; AsEnum(AValue, agldsLongDashDotDot, V)) L->SetLineDashStyle(V);
        break;
      default: break;
    }
  }
  // This cast is independent of the one above, so a graphic that is both a line and a rotate type
  // is offered the command twice. That is harmless as long as the two blocks answer to different
  // commands.
  if (auto* R = dynamic_cast<TQMVGraphicRotate*>(G)) {
    if (ACmd == qmcGraphicFillColor) R->SetFillColor(static_cast<uint32_t>(AValue));
    // A rotatable graphic need not have a text box, so its presence is tested before the alignment
    // is converted and set.
    if (ACmd == qmcGraphicTextBoxVertAlign && R->TextBox())
      if (TQMVTextBoxVertAlign V; AsEnum(AValue, atbvaBottom, V)) R->TextBox()->SetVertAlign(V);
  }
  SetDirty();
  SetRepaint();
}

void TQMVDocCommands::CmdGraphic(TQMVCommand ACmd, double AValue) {
  TQMVGraphicObj* G = TargetGraphic();
  if (!G) return;
  // This switch holds the measures every graphic has. The narrower types follow in separate casts,
  // so a setter must be placed in the block of the type that declares it, and one object can pass
  // through several blocks.
  switch (ACmd) {
    case qmcGraphicWidth: G->SetWidth(AValue); break;
    case qmcGraphicHeight: G->SetHeight(AValue); break;
    case qmcGraphiOuterMargLeft: G->SetOMargLeft(AValue); break;
    case qmcGraphiOuterMargTop: G->SetOMargTop(AValue); break;
    case qmcGraphiOuterMargRight: G->SetOMargRight(AValue); break;
    case qmcGraphiOuterMargBottom: G->SetOMargBottom(AValue); break;
    case qmcGraphicPercentLeft: G->SetPercentLeft(AValue); break;
    case qmcGraphicPercentTop: G->SetPercentTop(AValue); break;
    case qmcGraphicPercentWidth: G->SetPercentWidth(AValue); break;
    case qmcGraphicPercentHeight: G->SetPercentHeight(AValue); break;
    default: break;
  }
  if (auto* L = dynamic_cast<TQMVGraphicLine*>(G)) {
    if (ACmd == qmcGraphicLeft) L->SetPosLeft(AValue);
    if (ACmd == qmcGraphicTop) L->SetPosTop(AValue);
    if (ACmd == qmcGraphicStrokeWeight) L->SetStrokeWeight(AValue);
  }
  if (auto* R = dynamic_cast<TQMVGraphicRotate*>(G)) {
    if (ACmd == qmcGraphicRotate) R->SetAngle(AValue);
    if (ACmd == qmcGraphicFillAlpha) R->SetFillAlpha(AValue);
    if (TQMVGrTextBox* B = R->TextBox()) {
      if (ACmd == qmcGraphicTextBoxMargLeft) B->SetMargLeft(AValue);
      if (ACmd == qmcGraphicTextBoxMargTop) B->SetMargTop(AValue);
      if (ACmd == qmcGraphicTextBoxMargRight) B->SetMargRight(AValue);
      if (ACmd == qmcGraphicTextBoxMargBottom) B->SetMargBottom(AValue);
    }
  }
  // The type is tested before the cast, and the crop edges and brightness apply to nothing but
  // pictures. Brightness further needs a loaded bitmap, so the picture pointer is checked before
  // IsBitmap is called on it.
  if (auto* P = G->Type_() == agtPicture ? dynamic_cast<TQMVGraphicPicture*>(G) : nullptr) {
    if (ACmd == qmcGraphicCropLeft) P->SetCropLeft(AValue);
    if (ACmd == qmcGraphicCropTop) P->SetCropTop(AValue);
    if (ACmd == qmcGraphicCropRight) P->SetCropRight(AValue);
    if (ACmd == qmcGraphicCropBottom) P->SetCropBottom(AValue);
    if (ACmd == qmcGraphicPictBrightness && P->Picture() && P->Picture()->IsBitmap())
      P->SetBrightness(static_cast<float>(AValue));
  }
  SetRepaint();
}

// --- tables ---

// The cell of T the selection's anchor stands for: the anchor's cell of cell
// mode, else the cell of T holding the anchor; the caret's cell without either.
static TQMVTableCell* AnchorCellIn(TQMVSelections& S, TQMVTable* T, TQMVTableCell* ACaretCell) {
  // The callers compare row and column indexes of this cell with the caret's, which makes sense
  // only inside one table. An anchor in another table, such as one nested in a cell of T,
  // therefore gives the caret's cell, and the range shrinks to that single cell.
  if (!S.HasSelection()) return ACaretCell;
  if (S.AnchorCell() && S.AnchorCell()->Row()->Table() == T) return S.AnchorCell();
  TQMVLogPara* P = S.Anchor().Para();
  if (P && P->Cell() && P->Cell()->Row()->Table() == T) return P->Cell();
  return ACaretCell;
}

// Under enforced protection a table's structure changes only when the whole
// table lies in the editable range.
bool TQMVDocCommands::TableEditable(const TQMVTable& ATable) const {
  // Testing the two ends is enough: an unbroken range that holds the first position of the first
  // cell and the end of the last cell also holds all between them. Restricted mode without a valid
  // range refuses the change.
  if (!FRestricted) return true;
  if (!FRestriction.Valid()) return false;
  TQMVLogPara* First = ATable.GetRows(0)->Cells(0)->FirstPara();
  TQMVLogPara* Last = ATable.LastRow()->Last()->Paras().Last();
  return First && Last && FRestriction.Hit(TQMVLogPos(First, 1)) &&
         FRestriction.Hit(TQMVLogPos(Last, Last->EndOfParaPos()));
}

void TQMVDocCommands::CmdTable(TQMVCommand ACmd) {
  TQMVTableCell* Cell = CaretCell(FDoc);
  if (!Cell) return;
  TQMVTable* T = Cell->Row()->Table();
  // Selecting the table changes nothing in it, so it stays available where the structure is
  // protected.
  if (ACmd != qmcTableSelect && !TableEditable(*T)) return;
  TQMVSelections& S = FDoc.Selections();
  // Rows and columns from the anchor's cell to the caret's.
  TQMVTableCell* A = AnchorCellIn(S, T, Cell);
  // The anchor may lie below or to the right of the caret, so the ends are sorted. With the anchor
  // at row 3, column 2 and the caret at row 1, column 4, the rows are 1 to 3 and the columns 2 to
  // 4.
  const int R1 = std::min(A->Row()->Index(), Cell->Row()->Index());
  const int R2 = std::max(A->Row()->Index(), Cell->Row()->Index());
  const int C1 = std::min(A->Index(), Cell->Index()), C2 = std::max(A->Index(), Cell->Index());
  switch (ACmd) {
    case qmcTableMergeCells: {
      if (!HasSelection()) return;
      // A copy of the start is taken before the merge, because Clear drops the selection it would
      // otherwise be read from.
      const TQMVLogPos P1 = SelFirst();
      S.MergeCells();
      S.Clear();
      // The first cell of the merge keeps its paragraphs; the caret goes there.
      PlaceCaretAt(P1.Para(), P1.CharPos());
      break;
    }
    case qmcTableInsertColsLeft:
    case qmcTableInsertColsRight: T->InsertCol(Cell, ACmd == qmcTableInsertColsLeft); break;
    case qmcTableDeleteCol:
    case qmcTableDeleteColKeepTblSize: {
      // Every selected column goes, from the right; a row keeps one column.
      if (C2 - C1 + 1 >= Cell->Row()->Count()) return;
      TQMVTableRow* R = Cell->Row();
      // The cells are collected before any is deleted, since each deletion shifts the indexes to
      // its right. The selection is cleared first so that it does not keep pointing into cells
      // that go.
      std::vector<TQMVTableCell*> Cols;
      for (int C = C2; C >= C1; --C) Cols.push_back(R->Cells(C));
      S.Clear();
      // The cell form moves the caret, marks the document dirty and repaints for each column, so
      // this case returns instead of running the shared ending. With columns 2 and 3 of 0 to 3
      // selected and the caret in 3, the caret steps to 2 and then to 1.
      for (TQMVTableCell* C : Cols) CmdTable(ACmd, C);
      return;
    }
    case qmcTableDeleteRow: {
      // Every selected row goes; the caret leaves them first, to the row
      // after them, else before them. A table keeps at least one row.
      if (R2 - R1 + 1 >= T->Count()) return;
      // In a table of 5 rows, deleting rows 1 and 2 sends the caret to row 3, and deleting rows 3
      // and 4 sends it to row 2. R1 - 1 cannot be negative: that would need every row selected,
      // which has already returned.
      const int Target = R2 + 1 < T->Count() ? R2 + 1 : R1 - 1;
      TQMVLogPara* To = T->GetRows(Target)->Cells(0)->FirstPara();
      S.Clear();
      PlaceCaretAt(To, 1);
      // Deleting from the bottom up keeps the indexes of the rows still to be deleted valid.
      for (int R = R2; R >= R1; --R) T->DeleteRow(R);
      break;
    }
    case qmcTableInsertRowsAbove:
    case qmcTableInsertRowsBelow: T->InsertRow(Cell, ACmd == qmcTableInsertRowsAbove); break;
    case qmcTableSelect: {
      TQMVTableCell* Last = T->LastRow()->Last();
      // The anchor goes to the start of the first cell and the caret to the end of the last.
      // UpdateFromAnchor derives the selection from those two, so it must come after both. The
      // document is not marked dirty.
      FAnchor.Assign(T->GetRows(0)->Cells(0)->FirstPara(), 1);
      TQMVLogPara* LastP = Last->Paras().Last();
      FDoc.PlaceCaret(LastP, LastP->EndOfParaPos());
      UpdateFromAnchor();
      SetRepaint();
      return;
    }
    default: return;  // qmcTableSplitCells and the valued forms
  }
  SetDirty();
  SetRepaint();
}

void TQMVDocCommands::CmdTable(TQMVCommand ACmd, TQMVTableCell* ACell) {
  // Serves the column deletions only, one cell standing for its column. The form without a cell
  // calls it once per selected column, so the protection and last-column checks are repeated for
  // each.
  if (!ACell || (ACmd != qmcTableDeleteCol && ACmd != qmcTableDeleteColKeepTblSize)) return;
  TQMVTable* T = ACell->Row()->Table();
  if (!TableEditable(*T)) return;
  if (ACell->Row()->Count() == 1) return;  // the last column of a row stays
  // A caret in the column moves to the cell beside it before the column goes.
  if (TQMVTableCell* CC = CaretCell(FDoc); CC && CC->Index() == ACell->Index() && CC->Row()->Table() == T) {
    // The caret is matched by column and table but not by row, so a caret in another row of the
    // same column is moved too. It goes to the right neighbour, or to the left one when its cell
    // is the last: in a row of 3, from column 2 to column 1.
    TQMVTableRow* R = CC->Row();
    TQMVTableCell* Beside = CC->Index() + 1 < R->Count() ? R->Cells(CC->Index() + 1) : R->Cells(CC->Index() - 1);
    FDoc.Selections().Clear();
    PlaceCaretAt(Beside->FirstPara(), 1);
  }
  // Runs after the caret has moved, so the caret does not stand in a cell that is being removed.
  T->DeleteCol(ACell, ACmd == qmcTableDeleteColKeepTblSize);
  SetDirty();
  SetRepaint();
}

void TQMVDocCommands::CmdTable(TQMVCommand ACmd, int32_t AIndex, double AValue) {
  TQMVTableCell* Cell = CaretCell(FDoc);
  if (!Cell) return;
  TQMVTable* T = Cell->Row()->Table();
  if (!TableEditable(*T)) return;
  // Indexes count from 0. A column is checked against the caret's own row and a row against the
  // table, and an index out of range changes neither.
  if (ACmd == qmcTableColWidth && AIndex >= 0 && AIndex < Cell->Row()->Count()) T->SetColWidth(AIndex, AValue);
  if (ACmd == qmcTableRowHeight && AIndex >= 0 && AIndex < T->Count()) T->GetRows(AIndex)->SetHeight(AValue);
  SetDirty();
  SetRepaint();
}

// --- page settings ---

void TQMVDocCommands::CmdSetting(TQMVCommand ACmd, double AValue) {
  // Page measures are kept in the section record, which may be absent; no measure is then stored.
  TQMVSEP* S = FDoc.SEP();
  if (S) {
    switch (ACmd) {
      case qmcSettingPaperWidth: S->SetPageWidth(AValue); break;
      case qmcSettingPaperHeight: S->SetPageHeight(AValue); break;
      case qmcSettingPageMargLeft: S->SetMargLeft(AValue); break;
      case qmcSettingPageMargTop: S->SetMargTop(AValue); break;
      case qmcSettingPageMargRight: S->SetMargRight(AValue); break;
      case qmcSettingPageMargBottom: S->SetMargBottom(AValue); break;
      case qmcSettingHeaderMarg: S->SetMargHeader(AValue); break;
      case qmcSettingFooterMarg: S->SetMargFooter(AValue); break;
      default: break;
    }
  }
  SetDirty();
  SetRepaint();
}

void TQMVDocCommands::CmdSetting(TQMVCommand ACmd, bool AValue) {
  // The two settings live in different records, page orientation in the section's and the table
  // outline in the document's, so each is tested for null separately.
  if (ACmd == qmcSettingPageLandscape && FDoc.SEP()) FDoc.SEP()->SetLandscape(AValue);
  if (ACmd == qmcSettingTblShowOutline && FDoc.DOP()) FDoc.DOP()->SetShowTableOutline(AValue);
  SetRepaint();
}

// Reads back what the double form of CmdSetting stores. It gives 0 both for a missing section
// record and for a command it does not handle, so 0 does not prove that a margin is really zero.
double TQMVDocCommands::CmdSettingValFloat(TQMVCommand ACmd) const {
  const TQMVSEP* S = FDoc.SEP();
  if (!S) return 0;
  switch (ACmd) {
    case qmcSettingPaperWidth: return S->GetPageWidth();
    case qmcSettingPaperHeight: return S->GetPageHeight();
    case qmcSettingPageMargLeft: return S->GetMargLeft();
    case qmcSettingPageMargTop: return S->GetMargTop();
    case qmcSettingPageMargRight: return S->GetMargRight();
    case qmcSettingPageMargBottom: return S->GetMargBottom();
    case qmcSettingHeaderMarg: return S->GetMargHeader();
    case qmcSettingFooterMarg: return S->GetMargFooter();
    default: return 0;
  }
}

// The record is tested before it is read, so a document without one reports the outline as off, as
// does any other command.
bool TQMVDocCommands::CmdSettingValBool(TQMVCommand ACmd) const {
  return ACmd == qmcSettingTblShowOutline && FDoc.DOP() && FDoc.DOP()->GetShowTableOutline();
}

}  // namespace qmv
