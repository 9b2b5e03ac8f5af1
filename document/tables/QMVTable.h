#pragma once
// Tables: the second kind of paragraph-list item. A table owns its rows, a
// row owns its cells, and every cell owns a paragraph list of its own whose
// items are again paragraphs and tables, so tables nest.
//
// Design:
// - A table is created over the list that will own it and refuses to be
//   nested more than QMVMaxTableLevel levels deep. Every operation that walks
//   nested tables recurses at most that far, so a hostile file cannot
//   exhaust the stack; walks outward (enclosing cells) are plain loops.
// - Rows and cells know their index through the owning list, which
//   renumbers on every change.
// - A cell is the iterator of its paragraph list: paragraphs ask it for
//   their neighbours in reading order (QMVTableNav.cpp). Structure edits,
//   selection marks, resizing and hit tests are in QMVTableEdit.cpp;
//   rows and cells in QMVTableRows.cpp.
// - Destructors only free, children first while their owner is whole.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "document/paragraphs/QMVLogParaItem.h"
#include "document/paragraphs/QMVLogParas.h"
#include "foundation/QMVIndexObjects.h"
#include "foundation/props/QMVTableProps.h"
#include "platform/text/QMVString.h"

namespace qmv {

class TQMVTable;
class TQMVTableRow;
class TQMVTableCell;
class TQMVRevisionData;

// The deepest nesting a table may have (a document-level table is level 1).
inline constexpr int32_t QMVMaxTableLevel = 64;
// Raised when a table would be nested deeper than QMVMaxTableLevel.
inline constexpr char16_t QMVTableTooDeepMessage[] = u"Tables are nested too deeply (more than 64 levels)";

enum TQMVTableCellFlag : uint8_t {
  atcfSelected = 1 << 0,
  atcfMerged = 1 << 1,      // continuation of a vertical merge
  atcfMergedRoot = 1 << 2,  // top cell of a vertical merge
  atcfMergedLast = 1 << 3   // bottom cell of a vertical merge
};
using TQMVTableCellFlags = uint8_t;

enum TQMVTableCellAlignVert : uint8_t { atcavTop, atcavCenter, atcavBottom, atcavBoth };

enum TQMVMouseCellHit : uint8_t { amchNone, amchInside, amchLeftEdge, amchTopEdge, amchRightEdge, amchBottomEdge };

// ---------------------------------------------------------------------------

class TQMVTableCell : public TQMVLogParaIterator {
 public:
  // A cell for ARow (not owned; the row adds it) with an empty paragraph list
  // over the root data of the list that owns the table.
  explicit TQMVTableCell(TQMVTableRow* ARow);
  ~TQMVTableCell() override;

  TQMVLogParas& Paras() const { return *FParas; }
  TQMVTableRow* Row() const { return FRow; }
  TQMVTable* Table() const;
  TQMVTableCellProps& Props() const { return *FProps; }
  void AddProps() {}  // properties always exist

  TQMVTableCellFlags Flags() const { return FFlags; }
  void SetFlags(TQMVTableCellFlags AValue) { FFlags = AValue; }
  bool Selected() const { return FFlags & atcfSelected; }
  void SetSelected(bool AValue) { SetFlag(atcfSelected, AValue); }
  bool Merged() const { return FFlags & atcfMerged; }
  void SetMerged(bool AValue) { SetFlag(atcfMerged, AValue); }
  bool MergedRoot() const { return FFlags & atcfMergedRoot; }
  void SetMergedRoot(bool AValue) { SetFlag(atcfMergedRoot, AValue); }
  bool MergedLast() const { return FFlags & atcfMergedLast; }
  void SetMergedLast(bool AValue) { SetFlag(atcfMergedLast, AValue); }
  TQMVTableCellAlignVert AlignVert() const { return FAlignVert; }
  void SetAlignVert(TQMVTableCellAlignVert AValue) { FAlignVert = AValue; }
  uint16_t CnfStyle() const { return FCnfStyle; }
  void SetCnfStyle(uint16_t AValue) { FCnfStyle = AValue; }
  // 0 means one column; values below 2 are stored as 0.
  int32_t GridSpan() const { return FGridSpan; }
  void SetGridSpan(int32_t AValue) { FGridSpan = AValue < 2 ? 0 : AValue; }
  double PixX1() const { return FPixX1; }
  void SetPixX1(double AValue) { FPixX1 = AValue; }
  double PixX2() const { return FPixX2; }
  void SetPixX2(double AValue) { FPixX2 = AValue; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool AValue) { FReadOnly = AValue; }
  int32_t PermId() const { return FPermId; }
  void SetPermId(int32_t AValue) { FPermId = AValue; }

  // --- iterator slots ---
  TQMVTableCell* GetTableCell() const override { return nullptr; }
  void DoAddTextBox(TQMVLogPara*, TQMVGrTextBox*, TQMVGrTextBox*) override {}  // no text boxes in cells
  TQMVLogPara* FirstPara() override;
  TQMVLogPara* LastPara() override;
  TQMVLogPara* NextPara(TQMVLogParaItem* AItem) override;
  TQMVLogPara* PrevPara(TQMVLogParaItem* AItem) override;
  TQMVLogPara* NextRow(TQMVLogParaItem* AItem) override;
  TQMVLogPara* PrevRow(TQMVLogParaItem* AItem) override;
  TQMVTableCell* NextCell() override;
  TQMVTableCell* PrevCell() override;
  TQMVTableCell* NextCellDown() override;
  TQMVTableCell* NextCellUp() override;
  TQMVTableCell* NextCellLeft() override;
  TQMVTableCell* NextCellRight() override;

  // Empties the paragraph list (no paragraph is left).
  void ClearContent();
  bool LastParaIsAutoHidden() const;
  bool IsLeft() const { return Index() == 0; }
  bool IsRight() const;
  // The document-level item that encloses the cell.
  TQMVLogParaItem* RootPara() const;
  // The cell that encloses this cell's table; null at level 1.
  TQMVTableCell* ParentCell() const;
  // Null when ALevel exceeds the table's level, this cell when equal, else
  // the enclosing cell at ALevel; ATable receives the table met last.
  TQMVTableCell* ParentCell(int32_t ALevel) const;
  TQMVTableCell* ParentCell(int32_t ALevel, TQMVTable*& ATable) const;
  // Rows apart (other minus this), else cells apart. Raises "Cell is not in
  // the same table" for a cell of another table.
  int32_t Compare(const TQMVTableCell& ACell) const;
  void DirtyPara(TQMVLogPara* APara);

  // --- copying ---
  // Flags, alignment, span, properties, read-only mark; the content when
  // AWithContent, else one empty paragraph.
  void Assign(const TQMVTableCell& ACell, bool AWithContent);
  // A new cell for ARow (owned by the caller) formatted like this one, with
  // one empty paragraph; no text is copied.
  std::unique_ptr<TQMVTableCell> Clone(TQMVTableRow* ARow) const;

  // --- geometry (points) ---
  double CalculatedWidth() const;
  double Width() const { return CalculatedWidth(); }
  // Makes the width absolute (atwtPoints).
  void SetWidth(double AValue);
  double PercentWidth() const;
  // Makes the width relative (atwtPercent), clamped to 0..1.
  void SetPercentWidth(double AValue);
  double Left() const;
  double TextWidth() const;
  double ClientWidth() const;
  uint32_t FillColor() const { return FProps->GetFillColor(); }
  void SetFillColor(uint32_t AValue) { FProps->SetFillColor(AValue); }
  float Height() const;
  int32_t CalcRowSpan() const;
  int32_t CalcGridSpan() const;
  // Effective borders (own, else the row's, else the table's); null when none.
  TQMVDocPropBorder* BorderLeft() const;
  TQMVDocPropBorder* BorderTop() const;
  TQMVDocPropBorder* BorderRight() const;
  TQMVDocPropBorder* BorderBottom() const;
  double TopHalfBorderHeight() const;
  double BottomHalfBorderHeight() const;

 private:
  friend class TQMVTable;
  friend class TQMVTableRow;
  void SetFlag(TQMVTableCellFlag AFlag, bool AValue) {
    FFlags = AValue ? (FFlags | AFlag) : (FFlags & ~AFlag);
  }
  void BorderChanged(TQMVDocPropBorder* ABorder, bool ALeft, bool ATop, bool ARight, bool ABottom);
  TQMVDocPropBorder* EffectiveBorder(TQMVBorderSide ASide) const;
  // The first paragraph of item 0 of ACell (null for an empty cell).
  static TQMVLogPara* FirstOfCell(TQMVTableCell* ACell);

  std::unique_ptr<TQMVLogParas> FParas;
  TQMVTableRow* FRow;
  TQMVTableCellFlags FFlags = 0;
  TQMVTableCellAlignVert FAlignVert = atcavTop;
  std::unique_ptr<TQMVTableCellProps> FProps;
  uint16_t FCnfStyle = 0;
  int32_t FGridSpan = 0;
  double FPixX1 = 0, FPixX2 = 0;
  bool FReadOnly = true;
  int32_t FPermId = 0;
};

// ---------------------------------------------------------------------------

class TQMVTableRow : public TQMVIndexObject {
 public:
  // An empty row for ATable (not owned; the rows add it).
  explicit TQMVTableRow(TQMVTable* ATable);
  ~TQMVTableRow() override;

  TQMVTable* Table() const { return FTable; }
  int Count() const { return FCells.Count(); }
  // Raises the list's index error out of range.
  TQMVTableCell* Cells(int AIndex) const { return FCells.Items(AIndex); }
  // The cell at the smaller of ACol and Count - 1 (ACol below 0: cell 0);
  // null for a row without cells.
  TQMVTableCell* CellN(int ACol) const;
  int32_t ClampCol(int ACol) const;
  TQMVTableCell* Last() const { return Count() ? FCells.Last() : nullptr; }
  // Each returns the cell, owned by the row.
  TQMVTableCell* Add();
  TQMVTableCell* Add(std::unique_ptr<TQMVTableCell> ACell);
  TQMVTableCell* Insert(int AIndex);
  TQMVTableCell* Insert(int AIndex, std::unique_ptr<TQMVTableCell> ACell);
  // Removes and frees the cell at AIndex.
  void Delete(int AIndex) { FCells.Delete(AIndex); }
  std::unique_ptr<TQMVTableCell> Extract(TQMVTableCell* ACell) { return FCells.Extract(ACell); }
  TQMVTableRowProps* Props() const { return FProps.get(); }
  TQMVTableRowProps* AddProps();

  // The larger of the set and the actual height.
  double Height() const { return FHeight > FAHeight ? FHeight : FAHeight; }
  void SetHeight(double AValue) { FHeight = AValue; }
  double RawHeight() const { return FHeight; }
  double AHeight() const { return FAHeight; }
  void SetAHeight(double AValue) { FAHeight = AValue; }
  double MHeight() const { return FMHeight; }
  void SetMHeight(double AValue) { FMHeight = AValue; }
  float PixY1() const { return FPixY1; }
  void SetPixY1(float AValue) { FPixY1 = AValue; }
  float PixY2() const { return FPixY2; }
  void SetPixY2(float AValue) { FPixY2 = AValue; }
  double PixHeight() const { return FPixY2 - FPixY1; }
  bool ReportData() const { return FRptData; }
  void SetReportData(bool AValue) { FRptData = AValue; }
  uint16_t CnfStyle() const { return FCnfStyle; }
  void SetCnfStyle(uint16_t AValue) { FCnfStyle = AValue; }
  bool Permission() const { return FPermission; }
  void SetPermission(bool AValue) { FPermission = AValue; }
  // A header row of its table (DOCX w:tblHeader): tagged output gives its
  // cells as column headers.
  bool HeaderRow() const { return FHeaderRow; }
  void SetHeaderRow(bool AValue) { FHeaderRow = AValue; }
  // The row is not broken across pages (DOCX w:cantSplit).
  bool CantSplit() const { return FCantSplit; }
  void SetCantSplit(bool AValue) { FCantSplit = AValue; }
  // Grid columns left free before the first cell, and their width (points;
  // DOCX w:gridBefore and w:wBefore).
  int GridBefore() const { return FGridBefore; }
  void SetGridBefore(int AValue) { FGridBefore = AValue > 0 ? AValue : 0; }
  double WBefore() const { return FWBefore; }
  void SetWBefore(double AValue) { FWBefore = AValue > 0 ? AValue : 0; }

  // Sum of the cells' widths (points).
  double Width() const;
  // Every cell is selected (true without cells).
  bool Selected() const;
  TQMVLogPara* FirstPara() const;
  TQMVLogPara* LastPara() const;
  // The neighbouring row, continuing outward through enclosing tables; null
  // at document level.
  TQMVTableRow* PrevRow() const;
  TQMVTableRow* NextRow() const;
  bool IsTop() const { return Index() == 0; }
  bool IsBottom() const;
  bool HasText() const;
  void MakeDirty(TQMVLogPara* APara);
  // Empties the paragraph list of every cell.
  void ClearContent();
  // Rows never share cells: always false.
  bool IsMergedChild(int AIndex) const;
  // The cell whose accumulated right edge reaches AX (within 1e-5), else the
  // last cell; null without cells.
  TQMVTableCell* HitWidth(double AX) const;
  double TopBorderMaxSize(bool AUseInsideH) const;
  double BottomBorderMaxSize(bool AUseInsideH) const;

  // --- copying ---
  void Assign(const TQMVTableRow& ARow, bool AWithContent);
  void AssignWidthHeight(const TQMVTableRow& ARow);
  // A new row for the same table (owned by the caller): heights and a
  // format-only clone of every cell.
  std::unique_ptr<TQMVTableRow> Clone() const;

  // --- editing (QMVTableEdit.cpp) ---
  // Merges cells ACol1..ACol2 into ACol1 (see the .cpp).
  void MergeCells(int ACol1, int ACol2);
  TQMVMouseCellHit Hit(double AX, double AY, TQMVTableCell*& ACell) const;

 private:
  friend class TQMVTable;
  double BorderMaxSize(bool ATop, bool AUseInsideH) const;

  TQMVTable* FTable;
  TQMVIndexObjectListOf<TQMVTableCell> FCells;
  double FHeight = 0;
  double FAHeight = 0;
  double FMHeight = 0;
  float FPixY1 = 0, FPixY2 = 0;
  bool FRptData = false;
  std::unique_ptr<TQMVTableRowProps> FProps;
  uint16_t FCnfStyle = 0;
  bool FPermission = false;
  bool FHeaderRow = false;
  bool FCantSplit = false;
  int FGridBefore = 0;
  double FWBefore = 0;
};

class TQMVTableRows : public TQMVIndexObjectListOf<TQMVTableRow> {
 public:
  explicit TQMVTableRows(TQMVTable* ATable) : FTable(ATable) {}
  TQMVTable* Table() const { return FTable; }
  using TQMVIndexObjectListOf<TQMVTableRow>::Add;
  using TQMVIndexObjectListOf<TQMVTableRow>::Insert;
  // A new row appended (inserted at AIndex); owned by the list.
  TQMVTableRow* Add();
  TQMVTableRow* Insert(int AIndex);
  void ClearContent();
  // Empties the list, then appends a copy of each source row (AFromRow..AToRow).
  void Assign(const TQMVTableRows& ARows, bool AWithContent);
  void Assign(const TQMVTableRows& ARows, int AFromRow, int AToRow, bool AWithContent);

 private:
  TQMVTable* FTable;
};

// ---------------------------------------------------------------------------

class TQMVTable : public TQMVLogParaItem {
 public:
  // A table for AParas (not owned; the list adds it). Raises
  // QMVTableTooDeepMessage when AParas is already QMVMaxTableLevel cells deep.
  explicit TQMVTable(TQMVLogParas* AParas);
  ~TQMVTable() override;

  TQMVTAPX& TAPX() const { return *FTAPX; }
  TQMVTableRows& Rows() const { return *FRows; }
  int Count() const { return FRows->Count(); }
  // Raises the list's index error out of range.
  TQMVTableRow* GetRows(int AIndex) const { return FRows->Items(AIndex); }
  double YPos() const { return FYPos; }
  void SetYPos(double AValue) { FYPos = AValue; }
  bool AnySelected() const { return FAnySelected; }
  // Tables nested inside this one at any depth (counted when asked, so it
  // stays right however items move between lists).
  int32_t NestedCount() const;
  const UString& Name() const { return FName; }
  void SetName(const UString& AValue) { FName = AValue; }
  void* ReportData() const { return FReportData; }  // not owned
  void SetReportData(void* AValue) { FReportData = AValue; }
  const TQMVFloatResEvent& ParentWidth() const { return FParentWidth; }
  void SetParentWidth(TQMVFloatResEvent AValue) { FParentWidth = std::move(AValue); }
  double MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(double AValue) { FMaxWidth = AValue; }

  // --- item slots ---
  // The cells' plain text: rows joined by CR LF, cells by TAB, a cell's
  // items by CR LF.
  UString GetPlainText() const override;
  // Per row CR LF, then per cell TAB and the cell's file text.
  UString GetFileText() const override;
  TQMVLogParaType Type_() const override { return alptTable; }
  // Appends a copy with content to AParas; returns it (owned by AParas).
  TQMVLogParaItem* Clone(TQMVLogParas* AParas) const override;
  TQMVLogParaItem* Clone(TQMVLogParas* AParas, int32_t ACharPos1, int32_t ACharPos2) const override;  // "Not implemented"
  void ClearRows() override {}
  void FormatAll(const TQMVCHPX* ACHPX) override;
  void FormatRange(const TQMVCHPX* ACHPX, int32_t ACharPos1, int32_t ACharPos2) override;  // refuses
  void FormatAllUncond(const TQMVCHPX* ACHPX) override;
  int32_t EndOfParaPos() const override;  // "Error Message"
  void CombineCharRuns() override;
  double PixHeight() const override;
  double PixWidth() const override;
  void ApplyRevision(const TQMVRevisionData& ARevision);

  // --- structure ---
  TQMVTableRow* Add() { return FRows->Add(); }
  TQMVTableRow* Insert(int AIndex) { return FRows->Insert(AIndex); }
  // Cell ACol (clamped) of row ARow; raises the index error for a bad row.
  TQMVTableCell* GetCells(int ACol, int ARow) const;
  TQMVTableRow* LastRow() const { return Count() ? FRows->Last() : nullptr; }
  TQMVTableCell* FirstCell() const;
  TQMVTableCell* LastCell() const;
  TQMVLogPara* FirstPara() const;
  TQMVLogPara* LastPara() const;
  TQMVLogPara* LastRowCell0LastPara() const;
  int32_t MaxCells() const;
  bool Empty() const;
  int32_t Level() const;
  // This table or the enclosing one owned by AParas; null when none.
  TQMVTable* IsTableInParas(const TQMVLogParas* AParas);
  void MakeDirty(TQMVLogPara* APara);
  // The cell that owns this table's list; null at document level.
  TQMVTableCell* OwnerCell() const;

  // --- copying ---
  void Assign(const TQMVTable& ATable, bool AWithContent);
  void Assign(const TQMVTable& ATable, int AFromRow, int AToRow, bool AWithContent);

  // --- geometry ---
  double CalculatedWidth() const;
  double PixWidth2() const;
  double GetColWidth(int) const { return 0; }
  // The width of a percent-width table.
  double PercentBase() const;
  // What a percent width of one of its cells is a fraction of.
  double PercentCellBase() const;

  // --- editing (QMVTableEdit.cpp) ---
  // ACols clamped to 1..63 cells of PixWidth / ACols points, each holding
  // one empty paragraph; returns the row (owned by the table).
  TQMVTableRow* AddRow(int ACols);
  void AddRows(int ACols, int ARows);
  void SetDimension(int ACols, int ARows);
  // Appends a format-only clone of the last row; raises "Empty table".
  TQMVTableRow* Append();
  TQMVTableRow* InsertRow(TQMVTableCell* ACell, bool AAbove);
  void DeleteRow(TQMVTableCell* ACell);
  void DeleteRow(int AIndex);
  void InsertCol(TQMVTableCell* ACell, bool ALeft);
  void DeleteCol(TQMVTableCell* ACell, bool AKeepSize);
  void DeleteCol(int ACol, int ARow, bool AKeepSize);
  void MergeCells(int ACol1, int ARow1, int ACol2, int ARow2);
  void SetEmpty(TQMVTableCell* ACell1, TQMVTableCell* ACell2);
  void SetWithinTable(int& ACol, int& ARow) const;
  void Select(bool AFlag);
  void Select(int ARow1, int ARow2);
  void Select(int ACol1, int ARow1, int ACol2, int ARow2);
  void Select(int ACol);
  void SetColWidth(int ACol, double AWidth);
  void SetColDeltaWidth(int AIndex, double AX2, double ADelta);
  void SetWidth(double AWidth);
  void SetWidthPercent(double AFactor);
  void SetHeightPercent(double AFactor);
  void AutoSizeColumns();
  TQMVTableRow* Hit(double AY, int AFirst, int ALast) const;
  TQMVLogParas* Hit(double AX, double AY, int AFirst, int ALast) const;

 private:
  TQMVTableRow* AddRowOf(int ACols, double ACellWidth);

  std::unique_ptr<TQMVTAPX> FTAPX;
  std::unique_ptr<TQMVTableRows> FRows;
  double FYPos = 0;
  bool FAnySelected = false;
  UString FName;
  void* FReportData = nullptr;
  TQMVFloatResEvent FParentWidth;
  double FMaxWidth = 0;
};

// ---------------------------------------------------------------------------

// The tables an importer has open, innermost on top; owns none.
class TQMVTableStack {
 public:
  void Push(TQMVTable* ATable) { FItems.push_back(ATable); }
  // Raise "Stack is empty" on an empty stack.
  TQMVTable* Pop();
  TQMVTable* Peek() const;
  int Count() const { return static_cast<int>(FItems.size()); }

 private:
  std::vector<TQMVTable*> FItems;
};

// Cells collected by the report generator; owns none.
class TQMVTableCellList {
 public:
  int Add(TQMVTableCell* ACell) {
    FItems.push_back(ACell);
    return Count() - 1;
  }
  // Raises "List index out of bounds (N)" out of range.
  TQMVTableCell* Items(int AIndex) const;
  int Count() const { return static_cast<int>(FItems.size()); }
  int IndexOf(const TQMVTableCell* ACell) const;

 private:
  std::vector<TQMVTableCell*> FItems;
};

// Appends a paragraph holding one empty text run to AParas; returns it.
TQMVLogPara* QMVAddEmptyPara(TQMVLogParas& AParas);

}  // namespace qmv
