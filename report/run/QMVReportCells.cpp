// Table-cell bands: a block of template rows copied into the output once per
// record of the main cell band, each band writing into its own cell of it.
#include <algorithm>

#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "foundation/QMVErrors.h"
#include "report/template/QMVReportTable.h"

namespace qmv {

void TQMVReportTable::DoCells(TQMVErrorManager& AErrors) {
  FRow1 = FRow2 = FCol1 = FCol2 = -1;
  FTextCells.clear();
  if (FBandCells.empty()) return;
  for (const TQMVTableCell* c : FBandCells)
    if (c->Table() != FSrcTable) {
      AErrors.Error(u"", 4503);
      return;
    }
  FRow1 = FRow2 = FBandCells.front()->Row()->Index();
  FCol1 = FCol2 = FBandCells.front()->Index();
  for (const TQMVTableCell* c : FBandCells) {
    FRow1 = std::min(FRow1, c->Row()->Index());
    FRow2 = std::max(FRow2, c->Row()->Index());
    FCol1 = std::min(FCol1, c->Index());
    FCol2 = std::max(FCol2, c->Index());
  }
  for (int r = FRow1; r <= FRow2; ++r) {
    TQMVTableRow* row = FSrcTable->GetRows(r);
    for (int c = FCol1; c <= FCol2 && c < row->Count(); ++c) {
      TQMVTableCell* cell = row->Cells(c);
      if (std::find(FBandCells.begin(), FBandCells.end(), cell) == FBandCells.end() &&
          !Trim(cell->Paras().GetPlainText()).empty())
        FTextCells.push_back(cell);
    }
  }
}

void TQMVReportTable::InitTable(TQMVTable& ATable) {
  FDestTable = &ATable;
  ATable.Assign(*FSrcTable, true);
  // Only the rows above the block stay; the block comes once per record and
  // the rows below it are not copied.
  const int above = std::max(FRow1, 0);
  while (ATable.Count() > above) ATable.DeleteRow(ATable.Count() - 1);
  FLoopInit = false;
}

TQMVLogParas* TQMVReportTable::CopyCells(const TQMVTableCell& ASrcCell) {
  if (!FDestTable || FRow1 < 0) return nullptr;
  if (!FLoopInit) {
    for (int r = FRow1; r <= FRow2; ++r) {
      TQMVTableRow* row = FDestTable->Insert(FDestTable->Count());
      row->Assign(*FSrcTable->GetRows(r), true);
    }
    const int base = FDestTable->Count() - RowCount();
    for (const TQMVTableCell* c : FBandCells) {
      TQMVTableRow* row = FDestTable->GetRows(base + c->Row()->Index() - FRow1);
      if (c->Index() < row->Count()) row->Cells(c->Index())->Paras().ClearItems();
    }
    FLoopInit = true;
  }
  const int r = FDestTable->Count() - RowCount() + ASrcCell.Row()->Index() - FRow1;
  if (ASrcCell.Table() != FSrcTable || r < 0 || r >= FDestTable->Count()) return nullptr;
  TQMVTableRow* row = FDestTable->GetRows(r);
  return ASrcCell.Index() < row->Count() ? &row->Cells(ASrcCell.Index())->Paras() : nullptr;
}

}  // namespace qmv
