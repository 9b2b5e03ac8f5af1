#pragma once
// The caret of a document editor: a physical position whose every move is
// bracketed by a before-move step (old place remembered, listeners told)
// and an after-move step (run and simple field under the caret found, row
// forgotten, listeners told). It tracks the table cell it stands in and can
// save itself as indexes before an edit that rebuilds paragraph lists and
// restore itself afterwards.
//
// Design:
// - The saved place is indexes only (paragraph index, and per enclosing
//   table its index, row and cell), never references to cells or
//   paragraphs, so restoring after the lists were rebuilt touches nothing
//   that may have been freed.
// - A move into the text of another document is refused with
//   "Target position is in another document." before anything happens.

#include <cstdint>
#include <vector>

#include "document/positions/QMVLogPhyPosition.h"
#include "foundation/QMVFramework.h"

namespace qmv {

class TQMVCHP;
class TQMVPAP;
class TQMVCharRun;
class TQMVLogParas;
class TQMVSimpleField;
class TQMVTableCell;
class TQMVBitmap;

class TQMVCaretLogPhyPosition : public TQMVLogPhyPosition {
 public:
  // The master records are not kept.
  TQMVCaretLogPhyPosition(const TQMVCHP* AMasterCHP, const TQMVPAP* AMasterPAP);

  TQMVTableCell* Cell() const { return FCell; }
  void SetCell(TQMVTableCell* AValue) { FCell = AValue; }
  // The run under the caret after the last move (hides the logical
  // position's computed CharRun on purpose: this one is the cached value).
  TQMVCharRun* CharRun() const { return FCharRun; }
  TQMVLogPara* OldPara() const { return FOldPara; }
  int32_t OldCharPos() const { return FOldCharPos; }
  TQMVSimpleField* Field() const { return FField; }
  bool EnterField() const { return FEnterField; }
  const TQMVNotifyEvent& OnBeforeMove() const { return FBeforeMoveEvent; }
  void SetOnBeforeMove(TQMVNotifyEvent AEvent) { FBeforeMoveEvent = std::move(AEvent); }
  const TQMVNotifyEvent& OnAfterMove() const { return FAfterMoveEvent; }
  void SetOnAfterMove(TQMVNotifyEvent AEvent) { FAfterMoveEvent = std::move(AEvent); }

  void BeforeMove();
  void AfterMove();
  void AfterMoveKeepPos() { AfterMove(); }
  // Paragraph, position or row differ from those before the last move.
  bool PosChanged() const;
  bool RowChanged() const;
  // Column ARelativePos of the current row, limited to the row.
  void UpdatePosRelative(int32_t ARelativePos);

  // Remembers the place as indexes, with the chain of enclosing tables.
  void SavePos();
  // Remembers ALogPos's paragraph index and position; the table chain stays.
  void SavePos(const TQMVLogPos& ALogPos);
  // Back to the saved place in ARootParas (see the .cpp). Raises "Para item
  // is not para" when the saved index of a list without table chain now
  // holds a table.
  void RestorePos(TQMVLogParas& ARootParas);
  // The bitmap of the picture run at the caret or right after it; null when
  // none. Owned by the run.
  TQMVBitmap* Bitmap() const;

  // --- bracketed moves ---
  void MoveRelative(int32_t AOffset) override;
  void MovePosNext() override;
  void MovePosPrev() override;
  void MoveEndOfPara() override;
  void MoveBeginningOfPara() override;
  void MoveEndOfDoc() override;
  void MoveBeginningOfDoc() override;
  void MoveParaNext() override;
  void MoveParaPrev() override;
  void MoveCellNext() override;
  void MoveCellPrev() override;
  bool MoveRevisionNext() override;
  bool MoveRevisionPrev() override;
  bool MoveEditNext() override;
  bool MoveEditPrev() override;
  bool MoveRowNext() override;
  bool MoveRowPrev() override;
  void MoveCell(int ACol, int ARow) override;
  void MoveCell(TQMVTable* ATable, int ACol, int ARow) override;
  void MoveBOL() override;
  void MoveEOLPlus() override;
  // Raise "Target position is in another document." for a position in the
  // text of another document; the caret stays and no listener is told.
  void MoveToPos(const TQMVLogPhyPosition& APos) override;
  void MoveToPos(const TQMVLogPos& APos) override;

  // --- cell moves by Cell (nothing without one) ---
  // The character position is kept as far as the new paragraph allows;
  // Cell follows the paragraph reached.
  void MoveCellDown() override;
  void MoveCellUp() override;
  // Nothing at the row's edge.
  void MoveCellLeft() override;
  void MoveCellRight() override;

 private:
  struct TSavedCell {
    int32_t TableIndex, Row, Col;
  };
  template <class F>
  void Bracket(F AMove) {
    BeforeMove();
    AMove();
    AfterMove();
  }
  void CheckSameDocument(const TQMVLogPos& APos) const;
  // The row of the position without exception; -1 when none holds it.
  int32_t RowOrNone() const;
  void KeepCharPosIn(TQMVLogPara* APara, int32_t ACharPos);

  TQMVTableCell* FCell = nullptr;
  std::vector<TSavedCell> FSavedCells;  // outermost table first
  TQMVCharRun* FCharRun = nullptr;
  TQMVLogPara* FOldPara = nullptr;
  int32_t FOldRowIndex = -1;
  int32_t FOldCharPos = -1;
  int32_t FSavedParaIndex = 0;
  int32_t FSavedCharPos = 1;
  TQMVSimpleField* FField = nullptr;
  bool FEnterField = false;
  TQMVNotifyEvent FBeforeMoveEvent;
  TQMVNotifyEvent FAfterMoveEvent;
};

}  // namespace qmv
