// The HTML writer's tables: rows, cells, spans, widths and borders.
#include "formats/html/QMVWriteHTML.h"

#include <algorithm>
#include <cmath>

#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "document/tables/QMVTableLook.h"
#include "foundation/props/QMVBorderGroups.h"
#include "foundation/props/QMVTableProps.h"
#include "foundation/styles/QMVStyles.h"
#include "formats/html/QMVWriteHTMLParts.h"

namespace qmv {

using namespace htmlw;

// ---------------------------------------------------------------------------
// tables

namespace {

// The grid column a cell starts at.
int GridColumnOf(const TQMVTableRow& ARow, int AIndex) {
  int G = 0;
  for (int I = 0; I < AIndex && I < ARow.Count(); ++I) G += std::max<int32_t>(ARow.Cells(I)->GridSpan(), 1);
  return G;
}

// The rows a merge root spans: the cells merged into it stand at its grid
// column in the rows below (another cell index when cells before it span
// columns).
int RowSpanOf(const TQMVTable& T, int ARow, int AIndex) {
  const int G = GridColumnOf(*T.GetRows(ARow), AIndex);
  int N = 1;
  for (int R = ARow + 1; R < T.Count(); ++R) {
    const TQMVTableRow* Row = T.GetRows(R);
    const TQMVTableCell* Below = nullptr;
    for (int I = 0; I < Row->Count() && !Below; ++I)
      if (GridColumnOf(*Row, I) == G) Below = Row->Cells(I);
    if (!Below || !Below->Merged() || Below->MergedRoot()) break;
    ++N;
  }
  return N;
}

// The cell properties the table style gives cell ACell of row ARow, the one
// that wins first: the cell's conditional formats from the last, then the
// style chain's own from the derived style down.
std::vector<const TQMVTableCellProps*> StyledCellProps(const TQMVTable& T, int ARow, int ACell) {
  std::vector<const TQMVTableCellProps*> Out;
  const std::vector<const TQMVTableStyleProp*> Conds = QMVCellConditions(T, ARow, ACell);
  for (auto It = Conds.rbegin(); It != Conds.rend(); ++It)
    if ((*It)->GetCellProps()) Out.push_back((*It)->GetCellProps());
  const std::vector<const TQMVTableStyle*> Chain = QMVTableStyleChain(T);
  for (auto It = Chain.rbegin(); It != Chain.rend(); ++It)
    if ((*It)->GetCellProps()) Out.push_back((*It)->GetCellProps());
  return Out;
}

}  // namespace

void TQMVWriteHTML::WriteTable(const TQMVTable& T) {
  TQMVDocPropBorders B;
  if (T.TAPX().GetBorderLeft()) B.SetLeft(T.TAPX().GetBorderLeft());
  if (T.TAPX().GetBorderTop()) B.SetTop(T.TAPX().GetBorderTop());
  if (T.TAPX().GetBorderRight()) B.SetRight(T.TAPX().GetBorderRight());
  if (T.TAPX().GetBorderBottom()) B.SetBottom(T.TAPX().GetBorderBottom());
  TQMVCSSSelector St;
  if (B.Assigned()) BordersRule(St, B);
  else St.AddString(qmcpBORDER, u"none");
  // The table is as wide as its widest row, but never wider than the
  // window, and its cells keep their shares of it: a table in a narrow
  // window gets narrower columns, not a page to scroll sideways.
  const auto RowWidth = [](const TQMVTableRow& ARow) {
    double W = 0;
    for (int C = 0; C < ARow.Count(); ++C) W += std::max(ARow.Cells(C)->CalculatedWidth(), 0.0);
    return W;
  };
  double TableW = 0;
  for (int R = 0; R < T.Count(); ++R) TableW = std::max(TableW, RowWidth(*T.GetRows(R)));
  // A table in a cell takes the room its cell gives (a width of its own
  // there would be a minimum the cell cannot go below).
  if (TableW > 0 && !T.OwnerCell()) {
    St.AddSizePt(qmcpWIDTH, TableW);
    St.AddSizePercent(qmcpMAX_WIDTH, 1);
  }
  WAttrStyle(St.AsStringProps());
  WTagCR(u"table");
  const auto TSel = FSelOf.find(&T);
  for (int R = 0; R < T.Count(); ++R) {
    const TQMVTableRow* Row = T.GetRows(R);
    TQMVCSSSelector RS;
    if (Row->Height() > 0) RS.AddSizePt(qmcpHEIGHT, Row->Height());
    WAttrStyle(RS.AsStringProps());
    WTagCR(u"tr");
    for (int C = 0; C < Row->Count(); ++C) {
      const TQMVTableCell* Cell = Row->Cells(C);
      if (Cell->Merged() && !Cell->MergedRoot()) continue;
      TQMVCSSSelector CS;
      if (Cell->AlignVert() == atcavTop) CS.AddValue(qmcpVERTICAL_ALIGN, qmcvTOP);
      else if (Cell->AlignVert() == atcavBottom) CS.AddValue(qmcpVERTICAL_ALIGN, qmcvBOTTOM);
      if (Cell->CalculatedWidth() > 0 && TableW > 0)
        CS.AddSizePercent(qmcpWIDTH, std::nearbyint(Cell->CalculatedWidth() / TableW * 10000) / 10000);
      // The cell's own fill and borders win over its table style's formats,
      // and those over the table's borders.
      const std::vector<const TQMVTableCellProps*> Styled = StyledCellProps(T, R, C);
      uint32_t Fill = Cell->FillColor();
      for (const TQMVTableCellProps* P : Styled)
        if ((Fill & 0xFF000000u) != 0) Fill = P->GetFillColor();
      if ((Fill & 0xFF000000u) == 0 && Fill != 0xFFFFFFu) CS.AddHex(qmcpBACKGROUND, Fill);
      TQMVDocPropBorders CB;
      const auto Side = [&](TQMVBorderSide ASide, TQMVDocPropBorder* AEffective) {
        if (TQMVDocPropBorder* Own = Cell->Props().GetBorders().Side(ASide)) return Own;
        for (const TQMVTableCellProps* P : Styled)
          if (TQMVDocPropBorder* B = P->GetBorders().Side(ASide)) return B;
        return AEffective;
      };
      CB.SetLeft(Side(abLeft, Cell->BorderLeft()));
      CB.SetTop(Side(abTop, Cell->BorderTop()));
      CB.SetRight(Side(abRight, Cell->BorderRight()));
      CB.SetBottom(Side(abBottom, Cell->BorderBottom()));
      if (CB.Assigned()) BordersRule(CS, CB);
      WAttrStyle(CS.AsStringProps());
      if (Cell->GridSpan() > 1) WAttr(u"colspan", Cell->GridSpan());
      if (Cell->MergedRoot()) WAttr(u"rowspan", RowSpanOf(T, R, C));
      if (TSel != FSelOf.end() && TSel->second) WAttr(u"class", TSel->second->NameNoTag());
      WTagCR(u"td");
      WriteParas(Cell->Paras(), true);
      WEndTagCR(u"td");
    }
    WEndTagCR(u"tr");
  }
  WEndTagCR(u"table");
}

}  // namespace qmv
