// Conditional formats of a table style for one cell.
#include "document/tables/QMVTableLook.h"

#include <algorithm>

#include "document/tables/QMVTable.h"
#include "foundation/props/QMVTableProps.h"
#include "foundation/styles/QMVStyles.h"

namespace qmv {

// Works out what a table style gives to one cell. The style chain is walked from the table's own
// style to its bases and then reversed, the look and the cell's position pick the conditional
// formats, and the character and paragraph properties are gathered from both. Order carries the
// meaning throughout, as later entries override earlier ones. The results are plain pointers into
// the styles, so they must not outlive them.
std::vector<const TQMVTableStyle*> QMVTableStyleChain(const TQMVTable& T) {
  std::vector<const TQMVTableStyle*> Chain;
  for (const TQMVStyle* S = T.TAPX().GetStyle(); S && S->Type_() == astTable; S = S->GetBasedOn()) {
    const auto* TS = static_cast<const TQMVTableStyle*>(S);
    if (std::find(Chain.begin(), Chain.end(), TS) != Chain.end()) break;
    Chain.push_back(TS);
  }
  std::reverse(Chain.begin(), Chain.end());
  return Chain;
}

std::vector<const TQMVTableStyleProp*> QMVCellConditions(const TQMVTable& T, int ARow, int ACell) {
  std::vector<const TQMVTableStyleProp*> Out;
  if (ARow < 0 || ARow >= T.Count()) return Out;
  const TQMVTableRow& Row = *T.GetRows(ARow);
  if (ACell < 0 || ACell >= Row.Count()) return Out;
  const std::vector<const TQMVTableStyle*> Chain = QMVTableStyleChain(T);
  if (Chain.empty()) return Out;

  // A negative look means none is set; 0 is a real look and is kept.
  const int Look = T.TAPX().GetLook() >= 0 ? T.TAPX().GetLook() : kQMVDefaultTableLook;
  // The two band bits work in reverse: setting them turns bands off. The default 0x04A0 therefore
  // has row bands but no column bands.
  const bool FirstRowOn = Look & 0x20, LastRowOn = Look & 0x40, FirstColOn = Look & 0x80,
             LastColOn = Look & 0x100, RowBands = !(Look & 0x200), ColBands = !(Look & 0x400);
  // Columns are counted in grid units. With spans 1, 3, 1 the third cell has Col 4 and ColEnd 5,
  // equal to Cols, so it is in the last column.
  int Col = 0, Cols = 0;
  for (int I = 0; I < Row.Count(); ++I) {
    if (I == ACell) Col = Cols;
    Cols += std::max<int32_t>(Row.Cells(I)->GridSpan(), 1);
  }
  const int ColEnd = Col + std::max<int32_t>(Row.Cells(ACell)->GridSpan(), 1);
  const bool FirstRow = FirstRowOn && ARow == 0;
  const bool LastRow = LastRowOn && ARow == T.Count() - 1;
  const bool FirstCol = FirstColOn && Col == 0;
  const bool LastCol = LastColOn && ColEnd == Cols;

  // Indexed by the format kind itself, so no kind used here may exceed atsptSwCell.
  bool On[atsptSwCell + 1] = {};
  On[atsptWholeTable] = true;
  // Bands are counted past the first row or column when it has a format of
  // its own, and leave out the rows and columns that do.
  if (ColBands && !FirstCol && !LastCol) {
    const int N = Col - (FirstColOn ? 1 : 0);
    On[N % 2 == 0 ? atsptBand1Vert : atsptBand2Vert] = true;
  }
  if (RowBands && !FirstRow && !LastRow) {
    // With a first row format on, row 1 gives 0 and takes band 1, and row 2 takes band 2.
    const int N = ARow - (FirstRowOn ? 1 : 0);
    On[N % 2 == 0 ? atsptBand1Horz : atsptBand2Horz] = true;
  }
  On[atsptFirstCol] = FirstCol;
  On[atsptLastCol] = LastCol;
  // In a table of one row both row flags can be set; the last row's format then wins by its later
  // place in kOrder.
  On[atsptFirstRow] = FirstRow;
  On[atsptLastRow] = LastRow;
  On[atsptNwCell] = FirstRow && FirstCol;
  On[atsptNeCell] = FirstRow && LastCol;
  On[atsptSwCell] = LastRow && FirstCol;
  On[atsptSeCell] = LastRow && LastCol;

  // Rows win over columns, and the corners over both.
  static constexpr TQMVTableStylePropsType kOrder[] = {
      atsptWholeTable, atsptBand1Vert, atsptBand2Vert, atsptBand1Horz, atsptBand2Horz, atsptFirstCol, atsptLastCol,
      atsptFirstRow,   atsptLastRow,   atsptNeCell,    atsptNwCell,    atsptSeCell,    atsptSwCell};
  for (const TQMVTableStylePropsType K : kOrder) {
    if (!On[K]) continue;
    // The kind is the outer loop, so a base style's first row format still beats a derived style's
    // whole-table one. The chain only decides within one kind.
    for (const TQMVTableStyle* S : Chain) {
      const TQMVTableStyleProps* Props = S->GetProps();
      for (int I = 0; Props && I < Props->Count(); ++I)
        if (Props->GetItems(I)->Type_ == K) Out.push_back(Props->GetItems(I));
    }
  }
  return Out;
}

TQMVCellStyleProps QMVCellStyleProps(const TQMVTable& T, int ARow, int ACell) {
  TQMVCellStyleProps Out;
  for (const TQMVTableStyle* S : QMVTableStyleChain(T)) {
    if (S->GetCHPX()) Out.CHPX.push_back(S->GetCHPX());
    if (S->GetPAPX()) Out.PAPX.push_back(S->GetPAPX());
  }
  // For indexes out of range this adds nothing, leaving just the chain's own properties.
  for (const TQMVTableStyleProp* P : QMVCellConditions(T, ARow, ACell)) {
    if (P->GetCHPX()) Out.CHPX.push_back(P->GetCHPX());
    if (P->GetPAPX()) Out.PAPX.push_back(P->GetPAPX());
  }
  return Out;
}

}  // namespace qmv
