#pragma once
// A template table that holds table-cell bands: the block of its rows and
// cells the bands stand in, and the output table each record appends a copy
// of that block to.

#include <vector>

namespace qmv {

class TQMVErrorManager;
class TQMVLogParas;
class TQMVTable;
class TQMVTableCell;

class TQMVReportTable {
 public:
  explicit TQMVReportTable(TQMVTable* ASrcTable) : FSrcTable(ASrcTable) {}

  TQMVTable* SrcTable() const { return FSrcTable; }
  std::vector<TQMVTableCell*>& BandCells() { return FBandCells; }
  const std::vector<TQMVTableCell*>& TextCells() const { return FTextCells; }
  int SrcRow1() const { return FRow1; }
  int SrcRow2() const { return FRow2; }
  int SrcCol1() const { return FCol1; }
  int SrcCol2() const { return FCol2; }
  int RowCount() const { return FRow2 - FRow1 + 1; }
  int ColCount() const { return FCol2 - FCol1 + 1; }
  TQMVTable* DestTable() const { return FDestTable; }
  bool LoopInit() const { return FLoopInit; }
  void SetLoopInit(bool A) { FLoopInit = A; }

  // Works out the block from the band cells; 4503 when one stands in another table.
  void DoCells(TQMVErrorManager& AErrors);
  // ATable becomes the output: the template table's properties and the rows above the block.
  void InitTable(TQMVTable& ATable);
  // The paragraphs of ASrcCell's place in the current record's block, the
  // block appended first when the record has none yet; null without a block.
  TQMVLogParas* CopyCells(const TQMVTableCell& ASrcCell);

 private:
  TQMVTable* FSrcTable;
  std::vector<TQMVTableCell*> FBandCells, FTextCells;
  int FRow1 = -1, FRow2 = -1, FCol1 = -1, FCol2 = -1;
  TQMVTable* FDestTable = nullptr;
  bool FLoopInit = false;
};

}  // namespace qmv
