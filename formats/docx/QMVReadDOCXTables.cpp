// Tables, rows and cells.
#include <algorithm>
#include <charconv>
#include <string>
#include <functional>
#include <vector>

#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "formats/docx/QMVReadDOCX.h"
#include "foundation/props/QMVDocPropBorder.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/props/QMVTableProps.h"
#include "foundation/styles/QMVStyles.h"
#include "document/editor/QMVLogEditor.h"
#include "bindings/wordml/WmlStory.h"

namespace qmv {

namespace {

uint16_t BinaryOf(const UString& s) {
  uint32_t v = 0;
  for (char16_t c : s) {
    if (c != u'0' && c != u'1') break;
    v = ((v << 1) | (c == u'1')) & 0xFFFFu;
  }
  return static_cast<uint16_t>(v);
}

}  // namespace

namespace {

constexpr int32_t kUnset = 0x7FFFFFF0;
int32_t IntOr(int32_t AValue, int32_t ADefault) { return AValue == kUnset ? ADefault : AValue; }

// A width's number in twips or fiftieths of a percent; 0 when it holds none.
int32_t WidthOf(const wml::TCT_TblWidth& AWidth) {
  const std::string s = ToUtf8(AWidth.FW);
  double d = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), d);
  return r.ec == std::errc() && d > -2147483648.0 && d < 2147483647.0 ? static_cast<int32_t>(d) : 0;
}

using wml::TCT_Row;
using wml::TCT_Tbl;
static_assert(int(wml::TCT_SdtContentRow::ik0_w_tr) == int(TCT_Tbl::ik0_w_tr) &&
              int(wml::TCT_CustomXmlRow::ik2_w_sdt) == int(TCT_Tbl::ik2_w_sdt));
static_assert(int(wml::TCT_SdtContentCell::ik0_w_tc) == int(TCT_Row::ik0_w_tc) &&
              int(wml::TCT_CustomXmlCell::ik2_w_sdt) == int(TCT_Row::ik2_w_sdt));

}  // namespace

void TQMVReadDOCX::DoTable(const TCT_Tbl& ATbl, TQMVTable& ATable, int ALevel) {
  if (ATbl.FTblPr) DoTAPX(*ATbl.FTblPr->FEG_TblPrBase, ATable.TAPX());
  // Rows may sit inside row-level content controls and custom XML.
  std::vector<const TCT_Row*> rows;
  std::vector<std::pair<const Items*, size_t>> stack{{&ATbl.FContent, 0}};
  while (!stack.empty()) {
    auto& [items, idx] = stack.back();
    if (idx >= items->size()) {
      stack.pop_back();
      continue;
    }
    const TBndOrderedItem& n = (*items)[idx++];
    if (n.kind == TCT_Tbl::ik0_w_tr) {
      rows.push_back(static_cast<const TCT_Row*>(n.obj.get()));
    } else if (n.kind == TCT_Tbl::ik2_w_sdt && stack.size() < 32) {
      if (const auto* c = static_cast<const wml::TCT_SdtRow*>(n.obj.get())->FSdtContent.get())
        stack.push_back({&c->FContent, 0});
    } else if (n.kind == TCT_Tbl::ik1_w_customXml && stack.size() < 32) {
      stack.push_back({&static_cast<const wml::TCT_CustomXmlRow*>(n.obj.get())->FContent, 0});
    }
  }
  for (const TCT_Row* tr : rows) {
    TQMVTableRow* row = ATable.Add();
    if (const wml::TCT_TblPrEx* ex = tr->FTblPrEx.get()) {
      if (const wml::TCT_TblBorders* b = ex->FEG_TblPrExBase->FTblBorders.get()) {
        TQMVTableRowProps* p = row->AddProps();
        auto side = [&](const std::unique_ptr<wml::TCT_Border>& a, const std::unique_ptr<wml::TCT_Border>& alt,
                        TQMVDocPropBorder* (TQMVTableRowProps::*add)()) {
          if (const wml::TCT_Border* s = a ? a.get() : alt.get()) DoBorder(*s, *(p->*add)());
        };
        side(b->FLeft, b->FStart, &TQMVTableRowProps::AddBorderLeft);
        side(b->FTop, nullptr, &TQMVTableRowProps::AddBorderTop);
        side(b->FRight, b->FEnd, &TQMVTableRowProps::AddBorderRight);
        side(b->FBottom, nullptr, &TQMVTableRowProps::AddBorderBottom);
        side(b->FInsideH, nullptr, &TQMVTableRowProps::AddBorderInsideH);
        side(b->FInsideV, nullptr, &TQMVTableRowProps::AddBorderInsideV);
      }
    }
    if (const wml::TCT_TrPr* trPr = tr->FTrPr.get()) {
      const wml::TEG_TrPrBase& t = *trPr->FEG_TrPrBase;
      if (t.FCnfStyle) row->SetCnfStyle(BinaryOf(t.FCnfStyle->FVal));
      DoTrPr(t, *row, ATable.TAPX());
    }
    DoCells(tr->FContent, ATable, *row, ALevel, 0);
    ApplyCellPermissions(*row, true);
  }
  // A row without cells cannot be laid out: it gets one empty cell.
  for (int r = 0; r < ATable.Count(); ++r)
    if (ATable.GetRows(r)->Count() == 0) ATable.GetRows(r)->Add()->Paras()._Add();
  // From compatibility mode 15 on, the indent of a left-aligned table
  // measures to the edge of its first cell, not to that cell's text; the
  // layout puts the text at the indent, so the cell's left margin is added.
  if (FManager->CompatibilityMode() >= 15 && ATable.Count() > 0) {
    TQMVTAPX& tap = ATable.TAPX();
    const TQMVPapTextAlign align = tap.GetAlignment();
    const TQMVTableCellProps& cp = ATable.GetRows(0)->Cells(0)->Props();
    if (align != qmptaCenter && align != qmptaRight)
      tap.SetIndent(tap.GetIndent() + (cp.GetMargLeftSet() ? cp.GetMargLeft() : tap.GetCellMargLeft()));
  }
  // A cell of automatic or zero width takes the grid columns it spans, as
  // the writer laid them out: without them it would keep the default width.
  // A cell without a width of its own keeps its default.
  std::vector<double> grid;
  if (const wml::TCT_TblGrid* g = ATbl.FTblGrid.get(); g && g->FGridColBndList)
    for (int i = 0; i < g->FGridColBndList->Count(); ++i)
      grid.push_back(std::max(0, IntOr(g->FGridColBndList->Items(i)->FW, 0)) / 20.0);
  if (grid.empty()) return;
  // The w:tc elements of a row in the order DoCells makes its cells.
  std::function<void(const Items&, std::vector<const wml::TCT_Tc*>&, int)> cellNodes =
      [&](const Items& AIn, std::vector<const wml::TCT_Tc*>& AOut, int ADepth) {
        for (const TBndOrderedItem& n : AIn) {
          if (n.kind == TCT_Row::ik0_w_tc) {
            AOut.push_back(static_cast<const wml::TCT_Tc*>(n.obj.get()));
          } else if (ADepth < 32 && n.kind == TCT_Row::ik2_w_sdt) {
            if (const auto* c = static_cast<const wml::TCT_SdtCell*>(n.obj.get())->FSdtContent.get())
              cellNodes(c->FContent, AOut, ADepth + 1);
          } else if (ADepth < 32 && n.kind == TCT_Row::ik1_w_customXml) {
            cellNodes(static_cast<const wml::TCT_CustomXmlCell*>(n.obj.get())->FContent, AOut, ADepth + 1);
          }
        }
      };
  // A row whose cells ask for more than the table's own width and its grid
  // (cells of contradicting widths, as some converters write) is laid out
  // on the grid, as the writer did; so is one of a table of automatic width
  // whose cells ask for more than the grid, which the writer laid
  // out narrower than they asked (to fit the page).
  double tableWidth = 0, gridWidth = 0;
  for (double g : grid) gridWidth += g;
  bool autoWidth = true;
  if (ATbl.FTblPr)
    if (const wml::TCT_TblWidth* w = ATbl.FTblPr->FEG_TblPrBase->FTblW.get()) {
      if (w->FType == wml::sttwDxa) tableWidth = WidthOf(*w) / 20.0;
      autoWidth = w->FType == wml::sttwAuto;
    }
  // The automatic-width case holds only when every row asks for more than
  // the grid over all of its columns: a grid some row fits was not squeezed.
  bool squeezed = autoWidth;
  for (int r = 0; squeezed && r < ATable.Count(); ++r) {
    const TQMVTableRow* row = ATable.GetRows(r);
    double asked = 0;
    size_t span = 0;
    for (int c = 0; c < row->Count(); ++c) {
      asked += row->Cells(c)->Width();
      span += size_t(std::clamp(row->Cells(c)->GridSpan(), 1, 63));
    }
    squeezed = span == grid.size() && asked > gridWidth + 1;
  }
  for (size_t r = 0; r < rows.size() && int(r) < ATable.Count(); ++r) {
    TQMVTableRow* row = ATable.GetRows(int(r));
    size_t col = 0;
    if (const wml::TCT_TrPr* trPr = rows[r]->FTrPr.get(); trPr && trPr->FEG_TrPrBase->FGridBefore)
      col = size_t(std::clamp(IntOr(trPr->FEG_TrPrBase->FGridBefore->FVal, 0), 0, 63));
    std::vector<const wml::TCT_Tc*> tcs;
    cellNodes(rows[r]->FContent, tcs, 0);
    double asked = 0;
    for (int c = 0; c < row->Count(); ++c) asked += row->Cells(c)->Width();
    const bool overflows = squeezed || (tableWidth > 0 && asked > tableWidth + 1 && asked > gridWidth + 1);
    for (int c = 0; c < row->Count(); ++c) {
      TQMVTableCell* cell = row->Cells(c);
      const size_t span = size_t(std::clamp(cell->GridSpan(), 1, 63));
      const wml::TCT_TcPr* tcPr = size_t(c) < tcs.size() ? tcs[size_t(c)]->FTcPr.get() : nullptr;
      const wml::TCT_TblWidth* tcW = tcPr ? tcPr->FEG_TcPrBase->FTcW.get() : nullptr;
      if ((overflows || (tcW && (tcW->FType == wml::sttwAuto || WidthOf(*tcW) <= 0))) && cell->PercentWidth() <= 0) {
        double w = 0;
        for (size_t k = col; k < col + span && k < grid.size(); ++k) w += grid[k];
        if (w > 0) cell->SetWidth(w);
      }
      col += span;
    }
  }
}

void TQMVReadDOCX::DoCells(const Items& AContent, TQMVTable& ATable, TQMVTableRow& ARow, int ALevel, int ADepth) {
  for (const TBndOrderedItem& n : AContent) {
    if (n.kind == TCT_Row::ik2_w_sdt) {
      if (const auto* c = static_cast<const wml::TCT_SdtCell*>(n.obj.get())->FSdtContent.get(); c && ADepth < 32)
        DoCells(c->FContent, ATable, ARow, ALevel, ADepth + 1);
      continue;
    }
    if (n.kind == TCT_Row::ik1_w_customXml) {
      if (ADepth < 32)
        DoCells(static_cast<const wml::TCT_CustomXmlCell*>(n.obj.get())->FContent, ATable, ARow, ALevel, ADepth + 1);
      continue;
    }
    if (n.kind != TCT_Row::ik0_w_tc) continue;
    const auto& tc = *static_cast<const wml::TCT_Tc*>(n.obj.get());
    TQMVTableCell* cell = ARow.Add();
    DoParas(cell->Paras(), tc.FContent, ALevel);
    // A cell must hold a paragraph (one ending in a nested table gets none from the file).
    if (cell->Paras().Count() == 0 || !cell->Paras().IsPara(cell->Paras().Count() - 1)) cell->Paras()._Add();
    cell->Paras().Validate();
    if (tc.FTcPr) DoCellProps(*tc.FTcPr->FEG_TcPrBase, *cell, ATable, ARow);
  }
}

void TQMVReadDOCX::DoCellProps(const wml::TEG_TcPrBase& T, TQMVTableCell& ACell, TQMVTable& ATable,
                               TQMVTableRow& ARow) {
  TQMVTableCellProps& props = ACell.Props();
  if (const wml::TCT_TblWidth* w = T.FTcW.get()) {
    // Fiftieths of a percent become the model's fraction; twips become points.
    if (w->FType == wml::sttwPct) ACell.SetPercentWidth(WidthOf(*w) / 5000.0);
    else if (w->FType == wml::sttwDxa || w->FType > wml::sttwAuto) ACell.SetWidth(WidthOf(*w) / 20.0);
  }
  if (const wml::TCT_VMerge* m = T.FVMerge.get()) {
    if (m->FVal == wml::stmRestart) {
      ACell.SetMergedRoot(true);
    } else {
      ACell.SetMerged(true);
      const int row = ARow.Index();
      const int col = ARow.Count() - 1;
      if (row > 0) {
        TQMVTableRow* prev = ATable.GetRows(row - 1);
        if (col < prev->Count()) prev->Cells(col)->SetMergedLast(false);
      }
      ACell.SetMergedLast(true);
    }
  }
  if (T.FGridSpan) {
    const int span = IntOr(T.FGridSpan->FVal, 0);
    ACell.SetGridSpan(span > 63 ? 63 : span);
  }
  if (const wml::TCT_VerticalJc* v = T.FVAlign.get()) {
    if (v->FVal == wml::stvjTop) ACell.SetAlignVert(atcavTop);
    else if (v->FVal == wml::stvjCenter) ACell.SetAlignVert(atcavCenter);
    else if (v->FVal == wml::stvjBottom) ACell.SetAlignVert(atcavBottom);
    else if (v->FVal == wml::stvjBoth) ACell.SetAlignVert(atcavBoth);
  }
  if (T.FCnfStyle) ACell.SetCnfStyle(BinaryOf(T.FCnfStyle->FVal));
  DoCellFormat(T, props);
}

void TQMVReadDOCX::DoCellFormat(const wml::TEG_TcPrBase& T, TQMVTableCellProps& props) {
  if (const wml::TCT_TcBorders* b = T.FTcBorders.get()) {
    auto side = [&](const std::unique_ptr<wml::TCT_Border>& a, const std::unique_ptr<wml::TCT_Border>& alt,
                    TQMVDocPropBorder* (TQMVTableCellProps::*add)()) {
      if (const wml::TCT_Border* s = a ? a.get() : alt.get()) DoBorder(*s, *(props.*add)());
    };
    side(b->FLeft, b->FStart, &TQMVTableCellProps::AddBorderLeft);
    side(b->FTop, nullptr, &TQMVTableCellProps::AddBorderTop);
    side(b->FRight, b->FEnd, &TQMVTableCellProps::AddBorderRight);
    side(b->FBottom, nullptr, &TQMVTableCellProps::AddBorderBottom);
    side(b->FInsideH, nullptr, &TQMVTableCellProps::AddBorderInsideH);
    side(b->FInsideV, nullptr, &TQMVTableCellProps::AddBorderInsideV);
    side(b->FTl2br, nullptr, &TQMVTableCellProps::AddBorderTl2br);
    side(b->FTr2bl, nullptr, &TQMVTableCellProps::AddBorderTr2bl);
  }
  if (const wml::TCT_Shd* s = T.FShd.get(); s && s->FFill.nVal == 1)
    props.SetFillColor(static_cast<uint32_t>(s->FFill.Val2) & 0xFFFFFF);
  if (const wml::TCT_TcMar* m = T.FTcMar.get()) {
    auto mar = [&](const std::unique_ptr<wml::TCT_TblWidth>& a, const std::unique_ptr<wml::TCT_TblWidth>& alt,
                   void (TQMVTableCellProps::*set)(double)) {
      if (const wml::TCT_TblWidth* s = a ? a.get() : alt.get()) (props.*set)(WidthOf(*s) / 20.0);
    };
    mar(m->FLeft, m->FStart, &TQMVTableCellProps::SetMargLeft);
    mar(m->FTop, nullptr, &TQMVTableCellProps::SetMargTop);
    mar(m->FRight, m->FEnd, &TQMVTableCellProps::SetMargRight);
    mar(m->FBottom, nullptr, &TQMVTableCellProps::SetMargBottom);
  }
}

}  // namespace qmv
