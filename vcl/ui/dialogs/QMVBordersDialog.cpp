// The borders-and-shading form.
#include "vcl/ui/dialogs/QMVBordersDialog.h"

#include <algorithm>
#include <cmath>

#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVCaretLogPhyPosition.h"
#include "document/positions/QMVSelections.h"
#include "document/tables/QMVTable.h"
#include "foundation/QMVRenderData.h"
#include "foundation/props/QMVDocPropBorder.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/props/QMVTableProps.h"
#include "toolkit/core/QMVServices.h"
#include "vcl/ui/dialogs/QMVDialogLayout.h"

namespace qmv {

namespace {

// The document's value for "no colour of its own", used for borders and for fills. Black is
// 0x000000, so the two differ only in the top byte and must be compared before that byte is masked
// off.
constexpr uint32_t QMVNoBorderColor = 0xFF000000u;

// Null when there is no caret, no paragraph at it, or a paragraph outside a table. Execute takes
// that null as "not in a table".
TQMVTableCell* CaretCell(const TQMVSelections& S) {
  TQMVLogPara* p = S.CaretPos() ? S.CaretPos()->Para() : nullptr;
  return p ? p->Cell() : nullptr;
}

}  // namespace

// Builds the controls and ties them to the picker. The picker keeps the state of the lines; the
// buttons are only handed to it, and Apply later asks the picker, not the buttons.
TfrmQMVBorders::TfrmQMVBorders(tk::TComponent* AOwner) : tk::TForm(AOwner) {
  QMVDialogFrame(*this, u"Borders and Shading", 399, 342);
  QMVPlaceLabel(*this, u"lblColor", u"Color", 8, 8, 110);
  xbccbBorder = QMVPlace<TQMVColorComboBox>(*this, u"xbccbBorder", 8, 24, 110, 21);
  xbccbBorder->SetColor(RGBColorToXc12(0));
  QMVPlaceLabel(*this, u"lblWidth", u"Width", 8, 56, 110);
  Edit1 = QMVPlace<tk::TEdit>(*this, u"Edit1", 8, 72, 60, 21);
  udWidth = QMVPlace<tk::TUpDown>(*this, u"udWidth", 68, 72, 17, 21);
  udWidth->Min = 0;
  udWidth->Max = 100;
  udWidth->SetAssociate(Edit1);
  udWidth->SetPosition(1);
  Edit1->SetText(u"1");
  QMVPlaceLabel(*this, u"lblFillColor", u"Fill Color", 8, 104, 110);
  accbFillColor = QMVPlace<TQMVColorComboBox>(*this, u"accbFillColor", 8, 120, 110, 21);
  accbFillColor->SetColor(Xc12AutoColor());

  QMVPlaceLabel(*this, u"lblPresets", u"Presets", 140, 8, 150);
  // The side and preset buttons get no modal result here, unlike those of QMVPlaceButton, since
  // they work on the picker while the form stays open.
  auto square = [this](const char16_t* Name, const UString& Caption, int X, int Y, int S) {
    tk::TButton* b = QMVPlace<tk::TButton>(*this, Name, X, Y, S, S);
    b->Caption = Caption;
    return b;
  };
  btnPresetNone = square(u"btnPresetNone", u"None", 140, 24, 42);
  btnPresetOutline = square(u"btnPresetOutline", u"Box", 190, 24, 42);
  btnPresetInside = square(u"btnPresetInside", u"Grid", 240, 24, 42);
  QMVPlaceLabel(*this, u"lblBorder", u"Border", 140, 76, 150);
  xcbpBorder = QMVPlace<TQMVCellBorderPicker>(*this, u"xcbpBorder", 172, 92, 200, 110);
  btnBorderTop = square(u"btnBorderTop", u"T", 140, 92, 25);
  btnBorderInsideHoriz = square(u"btnBorderInsideHoriz", u"H", 140, 122, 25);
  btnBorderBottom = square(u"btnBorderBottom", u"B", 140, 152, 25);
  btnBorderDiagUp = square(u"btnBorderDiagUp", u"/", 140, 182, 25);
  btnBorderLeft = square(u"btnBorderLeft", u"L", 172, 208, 25);
  btnBorderInsideVert = square(u"btnBorderInsideVert", u"V", 259, 208, 25);
  btnBorderRight = square(u"btnBorderRight", u"R", 347, 208, 25);
  btnBorderDiagDown = square(u"btnBorderDiagDown", u"\\", 140, 208, 25);
  // Each button is bound to the line it stands for, so a wrong pairing here would make the form
  // write a different side from the one pressed.
  xcbpBorder->SetButton(cbpsLeft, btnBorderLeft);
  xcbpBorder->SetButton(cbpsTop, btnBorderTop);
  xcbpBorder->SetButton(cbpsBottom, btnBorderBottom);
  xcbpBorder->SetButton(cbpsRight, btnBorderRight);
  xcbpBorder->SetButton(cbpsInsideHoriz, btnBorderInsideHoriz);
  xcbpBorder->SetButton(cbpsInsideVert, btnBorderInsideVert);
  xcbpBorder->SetButton(cbpsDiagUp, btnBorderDiagUp);
  xcbpBorder->SetButton(cbpsDiagDown, btnBorderDiagDown);
  xcbpBorder->SetPresetButton(0, btnPresetNone);
  xcbpBorder->SetPresetButton(1, btnPresetOutline);
  xcbpBorder->SetPresetButton(2, btnPresetInside);

  QMVPlaceLabel(*this, u"lblApplyTo", u"Apply to:", 8, 252, 110);
  cbApplyTo = QMVPlace<tk::TComboBox>(*this, u"cbApplyTo", 8, 268, 150, 21);
  cbApplyTo->Style = tk::csDropDownList;
  // The order must match TApplyTo (0 paragraph, 1 cell, 2 table), because ItemIndex is set from
  // and compared with those values directly.
  cbApplyTo->Items = {u"Paragraph", u"Cell", u"Table"};
  for (tk::TControl* c : std::initializer_list<tk::TControl*>{xbccbBorder, Edit1, accbFillColor, cbApplyTo})
    c->SetTabStop(true);
  btnOk = QMVPlaceButton(*this, u"btnOk", u"OK", 235, 308, tk::mrOk, true);
  btnCancel = QMVPlaceButton(*this, u"btnCancel", u"Cancel", 316, 308, tk::mrCancel, false, true);

  // Only the colour is passed on to the picker. The width stays in the edit and is read when the
  // lines are written, so all changed lines get the same width.
  xbccbBorder->OnSelect = [this](tk::TComponent*) { xcbpBorder->BorderColor = xbccbBorder->Color(); };
  // This flag, not the colour shown, decides whether a fill is written; a fill colour merely
  // loaded for display is left alone.
  accbFillColor->OnSelect = [this](tk::TComponent*) { FFillColorSelected = true; };
  // Another target has other borders and perhaps another layout, so everything is loaded anew and
  // the changes marked so far are dropped.
  cbApplyTo->OnSelect = [this](tk::TComponent*) { Setup(); };
}

// Outside a table the target is fixed to the paragraph; inside one the form opens on the whole
// table. The selection is kept by pointer, so it must live until the call returns. Nothing in the
// document is touched before OK.
bool TfrmQMVBorders::Execute(TQMVSelections& ASelections) {
  FSelections = &ASelections;
  FFillColorSelected = false;
  const bool inTable = CaretCell(ASelections) != nullptr;
  cbApplyTo->SetEnabled(inTable);
  cbApplyTo->SetItemIndex(inTable ? atTable : atParagraph);
  Setup();
  if (ShowModal() != tk::mrOk) return false;
  Apply();
  return true;
}

// Chooses the picker's layout for the target, then clears the changed marks and loads the borders.
// It needs FSelections, so Execute sets that first.
void TfrmQMVBorders::Setup() {
  TQMVSelections& S = *FSelections;
  const int apply = cbApplyTo->ItemIndex();
  TCellBorderPickerStyle style = cbpsCell;
  if (apply == atParagraph) {
    style = cbpsCell;
  } else if (S.CellMode() && S.HasSelection() && S.FirstPos().Para() && S.LastPos().Para() &&
             S.FirstPos().Para()->Cell() && S.LastPos().Para()->Cell()) {
    TQMVTableCell* c1 = S.FirstPos().Para()->Cell();
    TQMVTableCell* c2 = S.LastPos().Para()->Cell();
    // The absolute difference is taken because the two ends are not relied on to come in any
    // order; the + 1 counts both ends. Rows 1 to 3 give 3, and a selection within one row gives 1.
    const int rows = std::abs(c2->Row()->Index() - c1->Row()->Index()) + 1;
    const int cols = std::abs(c2->Index() - c1->Index()) + 1;
    // The style is named after what is divided: one row of three cells (rows 1, cols 3) gives
    // cbpsColumn, three cells in one column (rows 3, cols 1) give cbpsRow, and 2 by 2 gives
    // cbpsArea.
    style = rows == 1 ? (cols == 1 ? cbpsCell : cbpsColumn) : (cols == 1 ? cbpsRow : cbpsArea);
  } else {
    // Without a cell selection "Cell" means the caret's one cell.
    style = apply == atTable ? cbpsArea : cbpsCell;
  }
  // A whole table shows its inside lines.
  if (apply == atTable) style = cbpsArea;
  xcbpBorder->SetStyle(style);
  // Apply writes only the lines marked as changed, so marks left from an earlier target would be
  // written to the new one.
  xcbpBorder->SetChanged(false);
  // Diagonals are cells' only: "Table" writes them to every cell, a
  // paragraph has none.
  btnBorderDiagUp->SetVisible(apply != atParagraph);
  btnBorderDiagDown->SetVisible(apply != atParagraph);
  Load();
}

void TfrmQMVBorders::ShowBorder(int ALine, const TQMVDocPropBorder* B, bool& AFirst) {
  // A missing or unassigned border, or a line this layout lacks, leaves the picker alone and
  // AFirst true, so the next real border can still set the width and colour.
  if (!B || !B->Assigned() || ALine >= xcbpBorder->LineCount()) return;
  // The test comes before the mask: masking 0xFF000000 first would leave 0, and an automatic
  // colour would show as black.
  const TXc12Color c = B->Color == QMVNoBorderColor ? Xc12AutoColor() : RGBColorToXc12(B->Color & 0xFFFFFF);
  xcbpBorder->LoadLine(ALine, xcbpBorder->BorderStyle, c);
  if (!AFirst) return;
  AFirst = false;
  // The up-down holds whole numbers from 0 to 100, so 2.25 shows as 2, 0.5 as 1 and 120 as 100.
  const int w = static_cast<int>(std::lround(std::clamp(B->Width, 0.0, 100.0)));
  udWidth->SetPosition(w);
  Edit1->SetText(IntToStr(w));
  xbccbBorder->SetColor(c);
  xcbpBorder->BorderColor = c;
}

// Reads the borders of the chosen target into the picker. The order of the ShowBorder calls
// matters: the first border found gives the width and colour shown. With no left border and a top
// of 3, the form shows 3.
void TfrmQMVBorders::Load() {
  TQMVSelections& S = *FSelections;
  bool first = true;
  switch (cbApplyTo->ItemIndex()) {
    case atParagraph: {
      // Of several selected paragraphs only the first is shown, though ApplyParagraphs writes to
      // all of them.
      TQMVLogPara* p = S.HasSelection() && S.First()->Valid() ? S.FirstPos().Para()
                                                               : (S.CaretPos() ? S.CaretPos()->Para() : nullptr);
      if (!p) return;
      const TQMVPAPX& x = *p->PAPX();
      ShowBorder(cbpsLeft, x.GetBorderLeft(), first);
      ShowBorder(cbpsTop, x.GetBorderTop(), first);
      ShowBorder(cbpsRight, x.GetBorderRight(), first);
      ShowBorder(cbpsBottom, x.GetBorderBottom(), first);
      break;
    }
    case atTable: {
      TQMVTableCell* c = CaretCell(S);
      if (!c || !c->Table()) return;
      // These are the table's own borders; what single cells have set for themselves is not looked
      // at here.
      const TQMVTAPX& x = c->Table()->TAPX();
      ShowBorder(cbpsLeft, x.GetBorderLeft(), first);
      ShowBorder(cbpsTop, x.GetBorderTop(), first);
      ShowBorder(cbpsRight, x.GetBorderRight(), first);
      ShowBorder(cbpsBottom, x.GetBorderBottom(), first);
      ShowBorder(cbpsInsideHoriz, x.GetBorderInsideHoriz(), first);
      ShowBorder(cbpsInsideVert, x.GetBorderInsideVert(), first);
      break;
    }
    default: {
      // A group shows each side that all its cells share; lines left alone
      // keep every cell's own.
      if (xcbpBorder->Style() != cbpsCell) {
        LoadGroup();
        return;
      }
      TQMVTableCell* c = S.HasSelection() && S.FirstPos().Para() && S.FirstPos().Para()->Cell()
                             ? S.FirstPos().Para()->Cell()
                             : CaretCell(S);
      if (!c) return;
      const TQMVTableCellProps& x = c->Props();
      ShowBorder(cbpsLeft, x.GetBorders().GetLeft(), first);
      ShowBorder(cbpsTop, x.GetBorders().GetTop(), first);
      ShowBorder(cbpsRight, x.GetBorders().GetRight(), first);
      ShowBorder(cbpsBottom, x.GetBorders().GetBottom(), first);
      ShowBorder(6, x.GetBorderTr2bl(), first);
      ShowBorder(7, x.GetBorderTl2br(), first);
      if (x.GetFillColor() != QMVNoBorderColor) accbFillColor->SetColor(RGBColorToXc12(x.GetFillColor()));
      break;
    }
  }
}

namespace {

// A null border and an unassigned one count as the same "none". The space to the text is left out
// of the comparison, as the form offers no control for it.
bool SameBorder(const TQMVDocPropBorder* A, const TQMVDocPropBorder* B) {
  const bool a = A && A->Assigned(), b = B && B->Assigned();
  if (!a || !b) return a == b;
  return A->Width == B->Width && A->Color == B->Color && A->Style == B->Style;
}

// One line over several cells: the border they all have, or none when
// they differ (or when no cell has that line).
struct TCommonBorder {
  // Points into the properties of the first cell and is not owned, so it is good only while those
  // cells stay unchanged.
  const TQMVDocPropBorder* Border = nullptr;
  bool Seen = false, Mixed = false;
  // The first call sets the measure even when B is null. A cell without a left border followed by
  // one with it is therefore mixed, and the line is not shown.
  void Add(const TQMVDocPropBorder* B) {
    if (!Seen) {
      Seen = true;
      Border = B;
    } else if (!SameBorder(Border, B)) {
      Mixed = true;
    }
  }
  const TQMVDocPropBorder* Get() const { return Seen && !Mixed ? Border : nullptr; }
};

}  // namespace

// Finds the table from the selection or the caret, then gathers the sides and the fill of its
// selected cells in one pass, and only afterwards shows what they share.
void TfrmQMVBorders::LoadGroup() {
  TQMVSelections& S = *FSelections;
  TQMVLogPara* p = S.HasSelection() && S.FirstPos().Para() ? S.FirstPos().Para()
                                                            : (S.CaretPos() ? S.CaretPos()->Para() : nullptr);
  TQMVTable* T = p && p->Cell() ? p->Cell()->Table() : nullptr;
  if (!T) return;
  // OK writes the picker's four sides into every selected cell
  // (ApplyCells), so a side shows when all of them have the same border.
  TCommonBorder left, top, bottom, right;
  uint32_t fill = 0;
  bool fillSeen = false, fillMixed = false;
  for (int r = 0; r < T->Count(); ++r)
    for (int i = 0; i < T->GetRows(r)->Count(); ++i) {
      TQMVTableCell& c = *T->GetRows(r)->Cells(i);
      // The cell's own flag decides, so the whole table can be walked without working out the
      // corners of the selection.
      if (!c.Selected()) continue;
      const TQMVDocPropBorders& b = c.Props().GetBorders();
      left.Add(b.GetLeft());
      top.Add(b.GetTop());
      bottom.Add(b.GetBottom());
      right.Add(b.GetRight());
      // The fill follows the same rule as the borders: the first cell gives the value and one that
      // differs makes it mixed. Fills A, A, B show no common fill.
      if (!fillSeen) {
        fillSeen = true;
        fill = c.Props().GetFillColor();
      } else if (fill != c.Props().GetFillColor()) {
        fillMixed = true;
      }
    }
  bool first = true;
  // The first side that all cells share also sets the width and colour controls.
  ShowBorder(cbpsLeft, left.Get(), first);
  ShowBorder(cbpsTop, top.Get(), first);
  ShowBorder(cbpsBottom, bottom.Get(), first);
  ShowBorder(cbpsRight, right.Get(), first);
  if (fillSeen && !fillMixed && fill != QMVNoBorderColor) accbFillColor->SetColor(RGBColorToXc12(fill));
}

// Only plain digits are taken from the edit. "12" gives 12 and "250" is cut to 100, while an empty
// text, "2.5" or "-3" falls back to the up-down's position.
double TfrmQMVBorders::Width() const {
  // A typed width counts, not only the up-down's position.
  const UString t = Trim(Edit1->Text());
  if (t.empty()) return udWidth->Position();
  for (char16_t ch : t)
    if (ch < u'0' || ch > u'9') return udWidth->Position();
  // The digits test above must stay in front of this, as std::stod throws on text it cannot read.
  return std::clamp(std::stod(ToUtf8(t)), 0.0, 100.0);
}

// A line beyond the current layout counts as unchanged. Callers can thus ask for any side, such as
// the inside lines, without knowing the layout.
bool TfrmQMVBorders::LineChanged(int ALine) const {
  return ALine < xcbpBorder->LineCount() && xcbpBorder->GetSides(ALine).Changed;
}

// B.Space is passed back in, so the distance to the text survives a change of line. A line
// switched off is written as an explicit "none" of width 0, not removed.
void TfrmQMVBorders::WriteLine(int ALine, TQMVDocPropBorder& B) const {
  if (xcbpBorder->GetLineStyle(ALine) != cbsNone) {
    const uint32_t c = xcbpBorder->GetLineColor(ALine);
    // The reverse of ShowBorder's colour step: the picker's automatic colour becomes the
    // document's own value for it.
    B.SetVals(Width(), c == QMVAutoColor ? QMVNoBorderColor : c, stbSingle, B.Space);
  } else {
    B.SetVals(0, QMVNoBorderColor, stbNone, B.Space);
  }
}

namespace {
// The picker's lines of one diagonal direction in each layout.
std::vector<int> DiagLines(TCellBorderPickerStyle S, bool AUp) {
  switch (S) {
    case cbpsCell: return {AUp ? 6 : 7};
    case cbpsColumn:
    case cbpsRow: return AUp ? std::vector<int>{6, 8} : std::vector<int>{7, 9};
    default: return AUp ? std::vector<int>{6, 7, 8} : std::vector<int>{9, 10, 11};
  }
}
}  // namespace

// One changed line is enough, as a cell has just one border for each direction however many lines
// the picker draws.
bool TfrmQMVBorders::DiagChanged(bool AUp) const {
  for (int i : DiagLines(xcbpBorder->Style(), AUp))
    if (LineChanged(i)) return true;
  return false;
}

// Has a meaning for writing only together with DiagChanged: a direction that is off but unchanged
// must keep what the cells have.
bool TfrmQMVBorders::DiagOn(bool AUp) const {
  for (int i : DiagLines(xcbpBorder->Style(), AUp))
    if (i < xcbpBorder->LineCount() && xcbpBorder->GetLineStyle(i) != cbsNone) return true;
  return false;
}

// Resolves the target again from the selection, which comes before the caret for "Cell", while
// "Table" goes by the caret alone. Where no table is found nothing is written.
void TfrmQMVBorders::Apply() {
  TQMVSelections& S = *FSelections;
  switch (cbApplyTo->ItemIndex()) {
    case atCell: {
      TQMVLogPara* p = S.HasSelection() && S.FirstPos().Para() ? S.FirstPos().Para()
                                                                : (S.CaretPos() ? S.CaretPos()->Para() : nullptr);
      if (p && p->Cell() && p->Cell()->Table()) ApplyCells(*p->Cell()->Table(), p->Cell());
      break;
    }
    case atTable:
      if (TQMVTableCell* c = CaretCell(S); c && c->Table()) ApplyTable(*c->Table());
      break;
    default: ApplyParagraphs(); break;
  }
}

// Walks from the first to the last paragraph of the selection, or over the caret's one. With
// neither, p1 stays null and the loop does not start.
void TfrmQMVBorders::ApplyParagraphs() {
  TQMVSelections& S = *FSelections;
  TQMVLogPara *p1 = nullptr, *p2 = nullptr;
  if (S.HasSelection() && S.First()->Valid()) {
    p1 = S.FirstPos().Para();
    p2 = S.LastPos().Para();
  } else if (S.CaretPos()) {
    p1 = p2 = S.CaretPos()->Para();
  }
  for (TQMVLogPara* p = p1; p; p = p->NextInParas()) {
    TQMVPAPX& x = *p->PAPX();
    // Only the sides the user changed: the others keep each paragraph's own.
    struct Side {
      // Each entry joins a picker line to the paragraph's methods for that side, so one loop
      // serves all four. Space is the distance given to a border that did not exist before: 4 at
      // the left and right, 1 at the top and bottom.
      int Line;
      TQMVDocPropBorder* (TQMVPAPX::*Get)() const;
      TQMVDocPropBorder* (TQMVPAPX::*Add)();
      void (TQMVPAPX::*Delete)();
      double Space;
    } sides[] = {{cbpsLeft, &TQMVPAPX::GetBorderLeft, &TQMVPAPX::AddBorderLeft, &TQMVPAPX::DeleteBorderLeft, 4},
                 {cbpsTop, &TQMVPAPX::GetBorderTop, &TQMVPAPX::AddBorderTop, &TQMVPAPX::DeleteBorderTop, 1},
                 {cbpsRight, &TQMVPAPX::GetBorderRight, &TQMVPAPX::AddBorderRight, &TQMVPAPX::DeleteBorderRight, 4},
                 {cbpsBottom, &TQMVPAPX::GetBorderBottom, &TQMVPAPX::AddBorderBottom, &TQMVPAPX::DeleteBorderBottom,
                  1}};
    for (const Side& s : sides) {
      if (!LineChanged(s.Line)) continue;
      // For a paragraph "off" removes the border altogether, while cells and tables get a written
      // "none" from WriteLine.
      if (xcbpBorder->GetLineStyle(s.Line) == cbsNone) {
        (x.*s.Delete)();
        continue;
      }
      // Asked before the Add call, since afterwards there is a border in either case and a new one
      // could not be told from an old one.
      const bool made = (x.*s.Get)() == nullptr;
      TQMVDocPropBorder* b = (x.*s.Add)();
      // Set before WriteLine, which takes the space from the border and writes it back.
      if (made) b->Space = s.Space;
      WriteLine(s.Line, *b);
    }
    if (FFillColorSelected) {
      const uint32_t c = accbFillColor->GetColorRGB();
      x.SetColor(c == QMVAutoColor ? QMVNoBorderColor : c);
    }
    // Tested at the end of the step so that p2 itself is still written; when p1 and p2 are the
    // same, exactly one paragraph is.
    if (p == p2) break;
  }
}

// Writes the changed lines and the chosen fill into the cells. Neighbours outside the group are
// touched only along its left and top edges.
void TfrmQMVBorders::ApplyCells(TQMVTable& T, TQMVTableCell* ACaretCell) {
  // The selected cells; without any, the cell of the caret.
  bool any = false;
  // Both loops stop at the first selected cell. This must be known before any cell is written, as
  // it decides what "chosen" means for the whole table.
  for (int r = 0; r < T.Count() && !any; ++r)
    for (int i = 0; i < T.GetRows(r)->Count() && !any; ++i) any = T.GetRows(r)->Cells(i)->Selected();
  auto chosen = [&](const TQMVTableCell* C) { return any ? C->Selected() : C == ACaretCell; };
  // The change test comes before the Add call, so an untouched line does not create a border in
  // the cell.
  auto write = [this](int ALine, TQMVDocPropBorder* (TQMVTableBorderProps::*Add)(), TQMVTableCell& C) {
    if (!LineChanged(ALine)) return;
    WriteLine(ALine, *(C.Props().*Add)());
  };
  for (int r = 0; r < T.Count(); ++r) {
    TQMVTableRow* row = T.GetRows(r);
    for (int i = 0; i < row->Count(); ++i) {
      TQMVTableCell& c = *row->Cells(i);
      if (!chosen(&c)) continue;
      write(cbpsLeft, &TQMVTableBorderProps::AddBorderLeft, c);
      // The cell to the left shares this edge, so its right border takes the same line. With cells
      // 1 and 2 selected, cell 0 is written here for cell 1; for cell 2 the neighbour is itself
      // chosen and needs no such step.
      if (i > 0 && !chosen(row->Cells(i - 1)))
        write(cbpsLeft, &TQMVTableBorderProps::AddBorderRight, *row->Cells(i - 1));
      write(cbpsTop, &TQMVTableBorderProps::AddBorderTop, c);
      // Rows can differ in their number of cells, so the cell above, found by the same index, has
      // to be checked for before it is used.
      if (r > 0 && i < T.GetRows(r - 1)->Count() && !chosen(T.GetRows(r - 1)->Cells(i)))
        write(cbpsTop, &TQMVTableBorderProps::AddBorderBottom, *T.GetRows(r - 1)->Cells(i));
      write(cbpsRight, &TQMVTableBorderProps::AddBorderRight, c);
      write(cbpsBottom, &TQMVTableBorderProps::AddBorderBottom, c);
      WriteDiagonals(c);
      if (FFillColorSelected) {
        const uint32_t col = accbFillColor->GetColorRGB();
        c.SetFillColor(col == QMVAutoColor ? QMVNoBorderColor : col);
      }
    }
  }
}

// Writes the six table lines to the table's own properties, so the borders set in single cells
// stay as they are. Only the diagonals go into the cells.
void TfrmQMVBorders::ApplyTable(TQMVTable& T) {
  TQMVTAPX& x = T.TAPX();
  struct Side {
    int Line;
    TQMVTapId Id;
  } sides[] = {{cbpsLeft, qmtiBorderLeft},     {cbpsTop, qmtiBorderTop},
               {cbpsRight, qmtiBorderRight},   {cbpsBottom, qmtiBorderBottom},
               {cbpsInsideHoriz, qmtiBorderInsideHoriz}, {cbpsInsideVert, qmtiBorderInsideVert}};
  // AddBorder is reached only for a changed line; otherwise a border would be created for a side
  // nobody touched.
  for (const Side& s : sides)
    if (LineChanged(s.Line)) WriteLine(s.Line, *x.AddBorder(s.Id));
  // A table has no diagonals of its own: they go to every cell.
  for (int r = 0; r < T.Count(); ++r)
    for (int i = 0; i < T.GetRows(r)->Count(); ++i) WriteDiagonals(*T.GetRows(r)->Cells(i));
}

// Writes a direction only when one of its lines was changed. It works on one cell and leaves the
// choice of cells to ApplyCells and ApplyTable.
void TfrmQMVBorders::WriteDiagonals(TQMVTableCell& C) {
  // The diagonals a cell has, from the picker's lines of each direction.
  for (bool up : {true, false}) {
    if (!DiagChanged(up)) continue;
    TQMVDocPropBorder* b = up ? C.Props().AddBorderTr2bl() : C.Props().AddBorderTl2br();
    if (DiagOn(up)) {
      const int line = DiagLines(xcbpBorder->Style(), up).front();
      const uint32_t col = xcbpBorder->GetLineColor(line);
      b->SetVals(Width(), col == QMVAutoColor ? QMVNoBorderColor : col, stbSingle, 0);
    } else {
      b->SetVals(0, QMVNoBorderColor, stbNone, 0);
    }
  }
}

}  // namespace qmv
