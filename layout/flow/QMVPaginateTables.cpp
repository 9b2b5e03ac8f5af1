// Document pagination: tables. Rows are stacked; each cell's paragraphs are
// placed from the page on which the row started, inside the cell's margins,
// and a row that overflows continues on the page its tallest cell reached.
#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "document/positions/QMVHitArea.h"
#include "document/tables/QMVTable.h"
#include "layout/flow/QMVPaginate.h"

namespace qmv {

bool TQMVPaginatorDoc::DoTableHeight(TQMVPhyPage*& APage, double& Y, TQMVTable& ATable, double X) {
  bool moved = false;
  const double ppix = FGDI->PixelsPerInchX(), ppiy = FGDI->PixelsPerInchY();
  const TQMVTAPX& tap = ATable.TAPX();
  double x0 = X + tap.GetIndent() * ppix / 72;
  // A centred or right-aligned table of the body stands by its widest row
  // in the text width; one wider than the text width stands out of it on
  // both sides (centred) or on the left (right-aligned), as word processors
  // place it.
  const TQMVPapTextAlign align = tap.GetAlignment();
  if ((align == qmptaCenter || align == qmptaRight) && ATable.Level() == 1 && FDoc == FMainDoc) {
    double span = 0;
    for (int r = 0; r < ATable.Rows().Count(); ++r) span = std::max(span, ATable.Rows().Items(r)->Width());
    const double room = FWidth - span;
    x0 += (align == qmptaCenter ? room / 2 : room) * ppix / 72;
  }
  // Before[r]: the heights (points) of the rows above row r, so the rows a
  // vertical merge spans are summed once, not walked per merged cell.
  std::vector<double> before(1, 0.0);
  // The root row of the open vertical merge starting at each cell x (pixels).
  std::unordered_map<long, int> roots;
  struct TContent {
    TQMVTableCell* Cell;
    double Height;  // pixels
  };
  std::vector<TContent> contents;
  double widest = 0, right = x0;
  // The table's hit area runs from its top-left corner on its first page to
  // its bottom-right corner on the page where it ends.
  const double left = x0 - tap.GetCellMargLeft() * ppix / 72;
  std::unique_ptr<TQMVHitArea> area = APage->HitAreas().Start(ahatTable, &ATable, left, Y, 0);
  for (int r = 0; r < ATable.Rows().Count(); ++r) {
    TQMVTableRow* row = ATable.Rows().Items(r);
    row->SetHeight(0);
    row->SetMHeight(0);
    row->SetPixY1(static_cast<float>(Y));
    const double border = row->TopBorderMaxSize(r > 0);
    Y += border * ppix / 72;
    TQMVPhyPage* const rowPage = APage;
    TQMVPhyPage* endPage = APage;
    double cellX = x0, bottom = Y, movedBottom = 0, margTop = 0, margBottom = 0, rowWidth = 0;
    bool rowMoved = false;
    contents.clear();
    for (int c = 0; c < row->Count(); ++c) {
      TQMVTableCell* cell = row->Cells(c);
      const TQMVTableCellProps& cp = cell->Props();
      const double l = (cp.GetMargLeftSet() ? cp.GetMargLeft() : tap.GetCellMargLeft()) * ppix / 72;
      margTop = FGDI->PtToPixYF(cp.GetMargTopSet() ? cp.GetMargTop() : tap.GetCellMargTop());
      margBottom = FGDI->PtToPixYF(cp.GetMargBottomSet() ? cp.GetMargBottom() : tap.GetCellMargBottom());
      if (c == 0) cellX -= l;
      cell->SetPixX1(cellX);
      const long key = std::lround(cellX);
      TQMVPhyPage* page = rowPage;
      double cellY = Y + margTop;
      if (DoParasHeight(page, cellY, cell->Paras(), cellX + l)) {
        // Cells that moved on decide where the row ends.
        if (!rowMoved || page->Index() > endPage->Index()) movedBottom = cellY;
        else if (page == endPage) movedBottom = std::max(movedBottom, cellY);
        if (page->Index() > endPage->Index()) endPage = page;
        rowMoved = true;
      }
      const double content = cellY - Y - margTop;
      cellX += cell->Width() * ppix / 72;
      rowWidth += cell->Width();
      cell->SetPixX2(cellX);
      right = std::max(right, cellX);
      if (cell->MergedRoot()) {
        row->SetMHeight(std::max(row->MHeight(), (cellY - Y) / ppiy * 72));
        roots[key] = r;
      } else if (!cell->Merged()) {
        bottom = std::max(bottom, Y + content);
        contents.push_back({cell, content});
      }
      if (cell->MergedLast()) {
        auto it = roots.find(key);
        if (it != roots.end() && it->second < r) {
          const int root = it->second;
          const double spanned = before[r] - before[root];
          const double need = ATable.Rows().Items(root)->MHeight() - spanned - (r - root) * border;
          bottom = std::max(bottom, Y + FGDI->PtToPixYF(need));
          roots.erase(it);
        }
      }
    }
    widest = std::max(widest, rowWidth);
    if (rowMoved) {
      // The table continues on the new page below the content that moved.
      moved = true;
      APage = endPage;
      row->SetPixY1(0);
      Y = bottom = movedBottom;
      contents.clear();
    }
    Y = std::max(bottom - Y, FGDI->PtToPixYF(row->AHeight())) + Y + margTop + margBottom;
    row->SetPixY2(static_cast<float>(Y));
    row->SetHeight((row->PixY2() - row->PixY1()) / ppiy * 72 - border);
    before.push_back(before.back() + row->RawHeight());
    // Vertical alignment moves a cell's rows down into the free height.
    const double inner = Y - margBottom - (row->PixY1() + border * ppix / 72 + margTop);
    for (const TContent& t : contents) {
      const double free = inner - t.Height;
      if (free <= 0 || (t.Cell->AlignVert() != atcavCenter && t.Cell->AlignVert() != atcavBottom)) continue;
      const float delta = static_cast<float>(t.Cell->AlignVert() == atcavCenter ? free / 2 : free);
      TQMVLogParas& paras = t.Cell->Paras();
      for (int i = 0; i < paras.Count(); ++i)
        if (paras.IsPara(i)) paras.GetParas(i)->Rows().OffsetRows(delta);
    }
  }
  APage->HitAreas().AddByPaginate(std::move(area), right, Y, std::max(ATable.Rows().Count() - 1, 0));
  // The widest row in points: the cell widths read it back as a cap in points.
  ATable.SetMaxWidth(widest);
  return moved;
}

}  // namespace qmv
