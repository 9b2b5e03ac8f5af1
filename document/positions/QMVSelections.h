#pragma once
// The selection set of a document editor: the editor's anchor and caret
// turned into text selections, cell mode (the selection has become one of
// table cells, whose marks it keeps), and the operations that the command
// layer, find and replace, the rulers and dialogs apply to what is selected.
//
// Design:
// - The set owns its selections, the anchor and two scratch positions; the
//   caret, the document and its revision manager are the editor's.
// - Cell mode is on while the caret's Cell is set. Every update first clears
//   the marks of the document's tables, so cells the caret has left are no
//   longer shown as covered.
// - Table commands work on the table that holds the caret and do nothing
//   outside a table. Deleting rows or columns never leaves the caret (or a
//   row) in freed or empty cells.
// - Tag searches always move forward, and bookmark naming always ends with a
//   free name, whatever the tags and names are.

#include <cstdint>
#include <memory>

#include "document/positions/QMVLogSelection.h"
#include "foundation/QMVFields.h"
#include "foundation/props/QMVSectionProps.h"

namespace qmv {

class TQMVLogDocEditor;
class TQMVCaretLogPhyPosition;
class TQMVRevision;
class TQMVTable;
class TQMVTableCell;
class TQMVTabStops;

enum TQMVSelectionStatus : uint8_t { assNone = 0, assUpdating = 1 };

// The upper limit of SetColumns is QMVMaxTextColumns (foundation/props/QMVSectionProps.h).
// Space between text columns made by SetColumns, in points.
constexpr double QMVTextColumnSpace = 35.4;

class TQMVSelections : public TQMVLogSelections {
 public:
  // ADoc and ACaret (not owned, may be null) must outlive the set; the
  // document's revision manager is taken when ADoc is given.
  TQMVSelections(TQMVLogDocEditor* ADoc, TQMVCaretLogPhyPosition* ACaret);
  ~TQMVSelections() override;

  TQMVLogDocEditor* Doc() const { return FDoc; }
  TQMVLogPos& Anchor() const { return *FAnchor; }
  TQMVCaretLogPhyPosition* CaretPos() const { return FCaretPos; }
  TQMVLogPos& TempPos1() const { return *FTempPos1; }
  TQMVLogPos& TempPos2() const { return *FTempPos2; }
  TQMVTableCell* AnchorCell() const { return FAnchorCell; }
  TQMVComplexFields& FormFields() const { return *FFormFields; }
  TQMVSelectionStatus Status() const { return FStatus; }
  // The first selection's positions; raise the list's index error when empty.
  TQMVLogPos& FirstPos() const { return First()->FirstPos(); }
  TQMVLogPos& LastPos() const { return First()->LastPos(); }
  bool CellMode() const;
  // The selections, the anchor and the scratch positions follow a paragraph
  // about to be freed; the anchor cell is forgotten with its paragraphs.
  void FollowRemoved(const void* AGone, TQMVLogPara* AInto, int32_t AOffset);

  // --- life ---
  // Clears the table marks, the selections, the anchor, cell mode and the form-field index.
  void Clear() override;
  // An empty selection at position 1 of the document's first paragraph.
  TQMVLogSelection* Add() override;
  // From the start of the item at AParaIndex1 to the end of the one at
  // AParaIndex2 of the body; raises "Para item is not para" for a table.
  TQMVLogSelection* Add(int32_t AParaIndex1, int32_t AParaIndex2);
  using TQMVLogSelections::Add;
  TQMVLogSelection* AddBeginning();
  TQMVLogSelection* AddEnd();
  TQMVLogSelection* AddCaret();
  void DropAnchor();
  void SetToCaret();
  void Update();
  // The set becomes the revision manager's current range (nothing else
  // changes when there is none).
  void UpdateFromRevision(bool ACaretLast);
  void Normalize();
  bool HasSelection() const { return Count() > 0; }
  bool IsEmpty() const;
  void ClearEmpty();
  void CopyToTemp();

  // --- selecting ---
  void SelectAll();
  bool SelectWordAtCaret(bool AInsideWord);
  // Adds one selection per StartTag ... EndTag pair within a paragraph;
  // nothing for an empty tag.
  void SelectBetweenTags(const UString& AStartTag, const UString& AEndTag);
  bool TableSelect(int32_t ATableN);
  void TableSelect(int32_t ACol1, int32_t ARow1, int32_t ACol2, int32_t ARow2);
  void TableSelect(TQMVTable* ATable, int32_t ACol1, int32_t ARow1, int32_t ACol2, int32_t ARow2);

  // --- formatting and lists, on every selection in order ---
  // ACHPX is read, not kept; null: the document's scratch list.
  void Format(const TQMVCHPX* ACHPX);
  void Format();
  void MakeBullet(TQMVBulletListStyle ABulletStyle);
  void MakeNumbering(TQMVNumberingStyleType ANumberingStyle);
  void MakeMultilevelList(TQMVMultilevelListStyle AStyle);
  void ChangeMultilevelListLevel(int32_t ALevel);
  void IncMultilevelListLevel();
  void DecMultilevelListLevel();
  void RemoveBulletNumbering();

  // --- markup ---
  // Over the last selection, else at the caret; null when refused.
  TQMVBookmark* MakeBookmark(const UString& AName);
  void MakeBookmarksFromTags(const UString& AStartTag, const UString& AEndTag, const UString& APrefix);
  void FindHyperlinks(const UString& AAddress);
  int32_t CollectFormFields();

  // --- sections and tab stops ---
  int32_t GetColumns() const;
  int32_t Columns() const { return GetColumns(); }
  // Raises "Para item is not para" when a table lies inside a partly
  // selected range (the split has then been made).
  void SetColumns(int32_t ACount);
  void InsertSectionBreak();
  void GetEqualTabStops(TQMVTabStops& ATabStops) const;
  void SetTabStops(const TQMVTabStops& ATabStops);

  // --- table commands on the caret's table (nothing outside one) ---
  void TableInsertRow(bool AAbove);
  void TableInsertCol(bool ALeft);
  void TableDeleteCol(bool AKeepTblSize);
  void TableDeleteRow();
  void TableColWidth(int32_t ACol, double AWidth);
  void TableRowHeight(int32_t ARow, double AHeight);
  bool CanMergeCells() const;
  void MergeCells();

 private:
  void CheckForCells();
  TQMVLogParas* Body() const;
  TQMVTableCell* CaretCell() const;
  // Deletes the rows left without cells and puts the caret at (ACol, ARow)
  // of ATable (which goes when it is left without rows).
  void FinishDelete(TQMVTable* ATable, int32_t ACol, int32_t ARow);

  TQMVLogDocEditor* FDoc;
  std::unique_ptr<TQMVLogPos> FAnchor;
  TQMVCaretLogPhyPosition* FCaretPos;
  std::unique_ptr<TQMVLogPos> FTempPos1, FTempPos2;
  TQMVTableCell* FAnchorCell = nullptr;
  std::unique_ptr<TQMVComplexFields> FFormFields;
  TQMVRevision* FRevision = nullptr;
  TQMVSelectionStatus FStatus = assNone;
};

}  // namespace qmv
