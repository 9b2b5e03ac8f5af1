// Tables, rows and cells.
#include <algorithm>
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
#include "xml/BndSimpleDOM.h"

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

void TQMVReadDOCX::DoTable(Node* ATbl, TQMVTable& ATable, int ALevel) {
  if (Node* tblPr = WChild(ATbl, u"tblPr")) DoTAPX(tblPr, ATable.TAPX());
  // Rows may sit inside row-level content controls and custom XML.
  std::vector<Node*> rows;
  std::vector<std::pair<Node*, int>> stack{{ATbl, 0}};
  while (!stack.empty()) {
    auto& [parent, idx] = stack.back();
    if (idx >= parent->Count()) {
      stack.pop_back();
      continue;
    }
    Node* n = parent->Items(idx++);
    if (IsW(n, u"tr")) rows.push_back(n);
    else if (IsW(n, u"sdt")) { if (Node* c = WChild(n, u"sdtContent")) stack.push_back({c, 0}); }
    else if (IsW(n, u"customXml") && stack.size() < 32) stack.push_back({n, 0});
  }
  for (Node* tr : rows) {
    TQMVTableRow* row = ATable.Add();
    if (Node* ex = WChild(tr, u"tblPrEx")) {
      if (Node* b = WChild(ex, u"tblBorders")) {
        TQMVTableRowProps* p = row->AddProps();
        auto side = [&](UStringView a, UStringView alt, TQMVDocPropBorder* (TQMVTableRowProps::*add)()) {
          Node* s = WChild(b, a);
          if (!s) s = WChild(b, alt);
          if (s) DoBorder(s, *(p->*add)());
        };
        side(u"left", u"start", &TQMVTableRowProps::AddBorderLeft);
        side(u"top", u"top", &TQMVTableRowProps::AddBorderTop);
        side(u"right", u"end", &TQMVTableRowProps::AddBorderRight);
        side(u"bottom", u"bottom", &TQMVTableRowProps::AddBorderBottom);
        side(u"insideH", u"insideH", &TQMVTableRowProps::AddBorderInsideH);
        side(u"insideV", u"insideV", &TQMVTableRowProps::AddBorderInsideV);
      }
    }
    if (Node* trPr = WChild(tr, u"trPr")) {
      if (Node* h = WChild(trPr, u"trHeight")) row->SetAHeight(WInt(h, u"val", 0) / 20.0);
      if (Node* c = WChild(trPr, u"cnfStyle")) row->SetCnfStyle(BinaryOf(WAttr(c, u"val")));
    }
    DoCells(tr, ATable, *row, ALevel);
    ApplyCellPermissions(*row, true);
  }
  // A row without cells cannot be laid out: it gets one empty cell.
  for (int r = 0; r < ATable.Count(); ++r)
    if (ATable.GetRows(r)->Count() == 0) ATable.GetRows(r)->Add()->Paras()._Add();
  // A cell of automatic or zero width takes the grid columns it spans, as
  // the writer laid them out: without them it would keep the default width.
  // A cell without a width of its own keeps its default.
  std::vector<double> grid;
  if (Node* g = WChild(ATbl, u"tblGrid"))
    for (int i = 0; i < g->Count(); ++i)
      if (IsW(g->Items(i), u"gridCol")) grid.push_back(std::max(0, WInt(g->Items(i), u"w", 0)) / 20.0);
  if (grid.empty()) return;
  // The w:tc elements of a row in the order DoCells makes its cells.
  std::function<void(Node*, std::vector<Node*>&, int)> cellNodes = [&](Node* AIn, std::vector<Node*>& AOut, int ADepth) {
    for (int i = 0; i < AIn->Count(); ++i) {
      Node* n = AIn->Items(i);
      if (IsW(n, u"tc"))
        AOut.push_back(n);
      else if (ADepth < 32 && (IsW(n, u"sdt") || IsW(n, u"sdtContent") || IsW(n, u"customXml")))
        cellNodes(n, AOut, ADepth + 1);
    }
  };
  for (size_t r = 0; r < rows.size() && int(r) < ATable.Count(); ++r) {
    TQMVTableRow* row = ATable.GetRows(int(r));
    size_t col = 0;
    if (Node* trPr = WChild(rows[r], u"trPr"))
      if (Node* b = WChild(trPr, u"gridBefore")) col = size_t(std::clamp(WInt(b, u"val", 0), 0, 63));
    std::vector<Node*> tcs;
    cellNodes(rows[r], tcs, 0);
    for (int c = 0; c < row->Count(); ++c) {
      TQMVTableCell* cell = row->Cells(c);
      const size_t span = size_t(std::clamp(cell->GridSpan(), 1, 63));
      Node* tcPr = size_t(c) < tcs.size() ? WChild(tcs[size_t(c)], u"tcPr") : nullptr;
      Node* tcW = tcPr ? WChild(tcPr, u"tcW") : nullptr;
      if (tcW && (WAttr(tcW, u"type") == u"auto" || WInt(tcW, u"w", 0) <= 0) && cell->PercentWidth() <= 0) {
        double w = 0;
        for (size_t k = col; k < col + span && k < grid.size(); ++k) w += grid[k];
        if (w > 0) cell->SetWidth(w);
      }
      col += span;
    }
  }
}

void TQMVReadDOCX::DoCells(Node* AContainer, TQMVTable& ATable, TQMVTableRow& ARow, int ALevel) {
  for (int i = 0; i < AContainer->Count(); ++i) {
    Node* n = AContainer->Items(i);
    if (IsW(n, u"sdt")) {
      if (Node* c = WChild(n, u"sdtContent")) DoCells(c, ATable, ARow, ALevel);
      continue;
    }
    if (IsW(n, u"customXml")) {
      DoCells(n, ATable, ARow, ALevel);
      continue;
    }
    if (!IsW(n, u"tc")) continue;
    TQMVTableCell* cell = ARow.Add();
    DoParas(cell->Paras(), n, ALevel);
    // A cell must hold a paragraph (one ending in a nested table gets none from the file).
    if (cell->Paras().Count() == 0 || !cell->Paras().IsPara(cell->Paras().Count() - 1)) cell->Paras()._Add();
    cell->Paras().Validate();
    if (Node* tcPr = WChild(n, u"tcPr")) DoCellProps(tcPr, *cell, ATable, ARow);
  }
}

void TQMVReadDOCX::DoCellProps(Node* ATcPr, TQMVTableCell& ACell, TQMVTable& ATable, TQMVTableRow& ARow) {
  TQMVTableCellProps& props = ACell.Props();
  for (int i = 0; i < ATcPr->Count(); ++i) {
    Node* n = ATcPr->Items(i);
    const UString l = WLocal(n);
    if (l == u"tcW") {
      const UString type = WAttr(n, u"type");
      const int w = WInt(n, u"w", 0);
      // Fiftieths of a percent become the model's fraction; twips become points.
      if (type == u"pct") ACell.SetPercentWidth(w / 5000.0);
      else if (type == u"dxa" || type.empty()) ACell.SetWidth(w / 20.0);
    } else if (l == u"vMerge") {
      if (WAttr(n, u"val") == u"restart") {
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
    } else if (l == u"gridSpan") {
      const int span = WInt(n, u"val", 0);
      ACell.SetGridSpan(span > 63 ? 63 : span);
    } else if (l == u"vAlign") {
      const UString v = WAttr(n, u"val");
      if (v == u"top") ACell.SetAlignVert(atcavTop);
      else if (v == u"center") ACell.SetAlignVert(atcavCenter);
      else if (v == u"bottom") ACell.SetAlignVert(atcavBottom);
      else if (v == u"both") ACell.SetAlignVert(atcavBoth);
    } else if (l == u"cnfStyle") {
      ACell.SetCnfStyle(BinaryOf(WAttr(n, u"val")));
    } else if (l == u"tcBorders") {
      auto side = [&](UStringView a, UStringView alt, TQMVDocPropBorder* (TQMVTableCellProps::*add)()) {
        Node* s = WChild(n, a);
        if (!s) s = WChild(n, alt);
        if (s) DoBorder(s, *(props.*add)());
      };
      side(u"left", u"start", &TQMVTableCellProps::AddBorderLeft);
      side(u"top", u"top", &TQMVTableCellProps::AddBorderTop);
      side(u"right", u"end", &TQMVTableCellProps::AddBorderRight);
      side(u"bottom", u"bottom", &TQMVTableCellProps::AddBorderBottom);
      side(u"insideH", u"insideH", &TQMVTableCellProps::AddBorderInsideH);
      side(u"insideV", u"insideV", &TQMVTableCellProps::AddBorderInsideV);
      side(u"tl2br", u"tl2br", &TQMVTableCellProps::AddBorderTl2br);
      side(u"tr2bl", u"tr2bl", &TQMVTableCellProps::AddBorderTr2bl);
    } else if (l == u"shd") {
      const uint32_t fill = GetColor(n, u"fill");
      if (fill != 0xFF000000) props.SetFillColor(fill);
    } else if (l == u"tcMar") {
      auto m = [&](UStringView a, UStringView alt, void (TQMVTableCellProps::*set)(double)) {
        Node* s = WChild(n, a);
        if (!s) s = WChild(n, alt);
        if (s) (props.*set)(WInt(s, u"w", 0) / 20.0);
      };
      m(u"left", u"start", &TQMVTableCellProps::SetMargLeft);
      m(u"top", u"top", &TQMVTableCellProps::SetMargTop);
      m(u"right", u"end", &TQMVTableCellProps::SetMargRight);
      m(u"bottom", u"bottom", &TQMVTableCellProps::SetMargBottom);
    }
  }
}

void TQMVReadDOCX::DoTAPX(Node* ATblPr, TQMVTAPX& ATAPX) {
  for (int i = 0; i < ATblPr->Count(); ++i) {
    Node* n = ATblPr->Items(i);
    const UString l = WLocal(n);
    if (l == u"tblCellMar") {
      auto m = [&](UStringView a, UStringView alt, void (TQMVTAPX::*set)(double)) {
        Node* s = WChild(n, a);
        if (!s) s = WChild(n, alt);
        if (s) (ATAPX.*set)(WInt(s, u"w", 0) / 20.0);
      };
      m(u"left", u"start", &TQMVTAPX::SetCellMargLeft);
      m(u"top", u"top", &TQMVTAPX::SetCellMargTop);
      m(u"right", u"end", &TQMVTAPX::SetCellMargRight);
      m(u"bottom", u"bottom", &TQMVTAPX::SetCellMargBottom);
    } else if (l == u"tblBorders") {
      auto side = [&](UStringView a, UStringView alt, TQMVDocPropBorder* (TQMVTAPX::*add)()) {
        Node* s = WChild(n, a);
        if (!s) s = WChild(n, alt);
        if (s) DoBorder(s, *(ATAPX.*add)());
      };
      side(u"left", u"start", &TQMVTAPX::AddBorderLeft);
      side(u"top", u"top", &TQMVTAPX::AddBorderTop);
      side(u"right", u"end", &TQMVTAPX::AddBorderRight);
      side(u"bottom", u"bottom", &TQMVTAPX::AddBorderBottom);
      side(u"insideH", u"insideH", &TQMVTAPX::AddBorderInsideHoriz);
      side(u"insideV", u"insideV", &TQMVTAPX::AddBorderInsideVert);
    } else if (l == u"jc") {
      const UString v = WAttr(n, u"val");
      if (v == u"left" || v == u"start") ATAPX.SetAlignment(qmptaLeft);
      else if (v == u"center") ATAPX.SetAlignment(qmptaCenter);
      else if (v == u"right" || v == u"end") ATAPX.SetAlignment(qmptaRight);
      else if (v == u"both" || v == u"distribute") ATAPX.SetAlignment(qmptaJustify);
    } else if (l == u"tblW") {
      const UString type = WAttr(n, u"type");
      const int w = WInt(n, u"w", 0);
      if (type == u"nil") {
        ATAPX.SetWidthType(atwtNone);
      } else if (type == u"pct") {
        // Fiftieths of a percent; some writers give "100%".
        const UString raw = WAttr(n, u"w");
        const double frac = !raw.empty() && raw.back() == u'%' ? WInt(n, u"w", 0) / 100.0 : w / 5000.0;
        ATAPX.SetWidth(frac);
        ATAPX.SetWidthType(atwtPercent);
      } else if (type == u"auto") {
        ATAPX.SetWidthType(atwtAuto);
      } else {
        ATAPX.SetWidth(w / 20.0);
        ATAPX.SetWidthType(atwtPoints);
      }
    } else if (l == u"tblInd") {
      const UString type = WAttr(n, u"type");
      if (type == u"dxa" || type.empty()) ATAPX.SetIndent(WInt(n, u"w", 0) / 20.0);
    } else if (l == u"tblStyle") {
      TQMVStyle* st = FDoc->Styles()->Find(WAttr(n, u"val"));
      if (st && st->Type_() == astTable) ATAPX.SetStyle(static_cast<TQMVTableStyle*>(st));
    } else if (l == u"tblCaption") {
      ATAPX.SetCaption(WAttr(n, u"val"));
    }
  }
}

}  // namespace qmv
