#pragma once
// A logical position that also knows the laid-out row of its paragraph that
// holds it, so it can move by rows, to the start and end of a row, and give
// its column in the row. The row is a cached index, forgotten whenever the
// character position changes and found again from the rows on request.

#include <cstdint>

#include "document/positions/QMVLogPos.h"

namespace qmv {

class TQMVPhyRow;
class TQMVTable;

class TQMVLogPhyPosition : public TQMVLogPos {
 public:
  TQMVLogPhyPosition() = default;
  TQMVLogPhyPosition(TQMVLogPara* APara, int32_t ACharPos) : TQMVLogPos(APara, ACharPos) {}

  // Base check, then the row is forgotten.
  void SetCharPos(int32_t AValue) override;
  void Clear() {
    TQMVLogPos::Clear();
    FRowIndex = -1;
  }
  using TQMVLogPos::Assign;
  void Assign(const TQMVLogPhyPosition& LPP) {
    TQMVLogPos::Assign(LPP);
    FRowIndex = LPP.FRowIndex;
  }
  // Paragraph and row index; the character position stays.
  void AssignRow(TQMVLogPara* APara, int32_t ARowIndex) {
    FPara = APara;
    FRowIndex = ARowIndex;
  }
  // Then SetCharPos(ACharPos), which forgets the row again.
  void AssignRow(TQMVLogPara* APara, int32_t ARowIndex, int32_t ACharPos);
  void InvalidateRow() { FRowIndex = -1; }
  // A paragraph is assigned (weaker than the logical Valid, which the
  // logical operations keep using).
  bool Valid() const { return FPara != nullptr; }
  // Below 1 becomes 1, beyond the end becomes the end.
  void MakeValid();

  int32_t RowIndexRaw() const { return FRowIndex; }
  // Computes the row when not known; raises "Can not find row. Pos=%d".
  int32_t RowIndex();
  TQMVPhyRow* Row();
  void SetRowFromPos();
  // The row covering Pos (rows cover BOLPos..EOLPos); the end position and
  // uncovered positions up to it belong to the last row; -1 beyond the end
  // or without rows.
  int32_t FindRow(int32_t Pos) const;
  int32_t BOLPos(int32_t ARow) const;
  int32_t BOLPos();
  int32_t EOLPos(int32_t ARow) const;
  int32_t EOLPos() const { return FRowIndex < 0 ? 0 : EOLPos(FRowIndex); }
  int32_t EOLPlusPos(int32_t ARow) const { return EOLPos(ARow) + 1; }
  int32_t EOLPlusPos() { return EOLPlusPos(RowIndex()); }
  // 1-based column in the row; raises "Invalid char position" outside it.
  int32_t RelativePos();

  // The row computed without caching; raises "Can not find row. Pos=%d".
  int32_t ComputedRow() const;
  bool EqualRow(const TQMVLogPhyPosition& LPP) const;
  // Row-wise order in one list (paragraph index, then row); positions in
  // different lists fall back to the logical comparison.
  bool GreaterRow(const TQMVLogPhyPosition& LPP) const;
  bool GreaterEqualRow(const TQMVLogPhyPosition& LPP) const;
  bool LessRow(const TQMVLogPhyPosition& LPP) const;
  bool LessEqualRow(const TQMVLogPhyPosition& LPP) const;
  bool RowIsAtBeginningOfPara();
  bool RowIsAtEndOfPara();
  bool RowIsAtBeginningOfDoc();
  bool RowIsAtEndOfDoc();
  bool HaveNextRow();
  bool HavePrevRow();

  // --- moves (slots of the logical position, row kept right) ---
  // Crosses into following paragraphs; never leaves the paragraph backward.
  void MoveRelative(int32_t AOffset) override;
  void MovePosNext() override;
  void MovePosPrev() override;
  void MoveEndOfPara() override;
  void MoveBeginningOfPara() override;
  void MoveEndOfDoc() override;
  void MoveBeginningOfDoc() override;
  void MoveParaNext() override;
  // First to the start of the paragraph, from there to the previous one.
  void MoveParaPrev() override;
  // After the last cell a row is appended to the table.
  void MoveCellNext() override;
  // Before the first cell: the paragraph before the table.
  void MoveCellPrev() override;

  // --- own moves ---
  // Only for a position without paragraph: position 1 of APara.
  virtual void Reset(TQMVLogPara* APara);            // 26
  // Like the row moves, in document order.
  virtual bool IterateNext();                       // 27
  virtual bool IteratePrev();                       // 28
  // Row moves; false at the ends of the document.
  virtual bool MoveRowNext();                       // 29
  virtual bool MoveRowPrev();                       // 30
  // Cell (ACol, ARow) of the position's table, when it exists.
  virtual void MoveCell(int ACol, int ARow);        // 31
  // Cell (ACol, ARow) of ATable brought into range; an empty table is
  // deleted from its list and freed, and the position goes to the item at
  // its index (raises "Para item is not para" when that is a table).
  virtual void MoveCell(TQMVTable* ATable, int ACol, int ARow);  // 32
  virtual void MoveBOL();                           // 33
  virtual void MoveEOLPlus();                       // 34
  virtual void MoveToPos(const TQMVLogPhyPosition& APos);  // 35
  virtual void MoveToPos(const TQMVLogPos& APos);   // 36

 protected:
  int32_t FRowIndex = -1;
};

}  // namespace qmv
