#pragma once
// A logical position: a paragraph and a 1-based character position in it,
// without reference to layout. This is the part that the paragraph list's
// edits need (assignment, validity); moves and comparison build on it.

#include <cstdint>
#include <memory>

#include "foundation/QMVDefs.h"
#include "platform/text/QMVString.h"

namespace qmv {

class TQMVLogPara;
class TQMVLogParaItem;
class TQMVCharRun;
class TQMVCHPX;
class TQMVPAPX;
class TQMVHyperlink;
class TQMVGraphicObj;
class TQMVTableCell;
class TQMVBookmark;

enum TQMVPosCompareResult : uint8_t {
  apcrParaInSameParas = 0,
  apcrRootParasAndTable = 1,
  apcrTableAndRootPara = 2,
  apcrCellAndParaInSameCell = 3,
  apcrParaAndCellInSameCell = 4,
  apcrDifferentCells = 5,
  apcrDifferentTables = 6
};

// Filled by the detailed Compare: index 1 belongs to the position passed,
// index 2 to the position Compare is called on.
struct TQMVPosCompareData {
  int32_t Level1 = 0, Level2 = 0;
  TQMVTableCell* Cell1 = nullptr;
  TQMVTableCell* Cell2 = nullptr;
  TQMVLogParaItem* ParaItem1 = nullptr;
  TQMVLogParaItem* ParaItem2 = nullptr;
  TQMVPosCompareResult CompareRes = apcrParaInSameParas;
};
using PQMVPosCompareData = TQMVPosCompareData*;

class TQMVLogPos {
 public:
  // Unassigned: no paragraph, position 1.
  TQMVLogPos() = default;
  TQMVLogPos(TQMVLogPara* APara, int32_t ACharPos) { Assign(APara, ACharPos); }
  TQMVLogPos(const TQMVLogPos& ALP) : FCharPos(ALP.FCharPos), FPara(ALP.FPara) {}
  TQMVLogPos& operator=(const TQMVLogPos& ALP) {
    Assign(ALP);
    return *this;
  }
  virtual ~TQMVLogPos() = default;

  int32_t CharPos() const { return FCharPos; }
  // Raises EQMVError "Invalid char pos" below 1, keeping the old value.
  virtual void SetCharPos(int32_t AValue);
  TQMVLogPara* Para() const { return FPara; }
  void SetPara(TQMVLogPara* APara) { FPara = APara; }
  bool ParaChanged() const { return FParaChanged; }

  void Assign(const TQMVLogPos& ALP) {
    FPara = ALP.FPara;
    FCharPos = ALP.FCharPos;
  }
  void Assign(TQMVLogPara* APara);
  // Raises "Invalid para type" when APara is given and is not a paragraph.
  void Assign(TQMVLogPara* APara, int32_t ACP);
  // Paragraph; position ACR's start (1 without ACR).
  void Assign(TQMVLogPara* APara, const TQMVCharRun* ACR);
  // Paragraph; position its end (the paragraph mark), stored directly.
  void AssignEnd(TQMVLogPara* APara);
  void Clear() {
    FPara = nullptr;
    FCharPos = 1;
  }

  bool Assigned() const { return FPara != nullptr; }
  // Assigned and 1 <= CharPos <= EndOfParaPos.
  bool Valid() const;
  // The paragraph's end position; 0 without paragraph.
  virtual int32_t EndOfParaPos() const;
  bool CPIsAtBOP() const { return FCharPos == 1; }
  bool CPIsAtEOP() const { return FCharPos == EndOfParaPos(); }

  // --- more assignment (none touches ParaChanged) ---
  // A paragraph item: a paragraph at ACP, a table at position 1 of its first
  // paragraph (whatever ACP says).
  void Assign(TQMVLogParaItem* AItem, int32_t ACP);
  // Paragraph; position ACR's end (1 without ACR).
  void AssignEnd(TQMVLogPara* APara, const TQMVCharRun* ACR);
  // Position 1 of the cell's first paragraph.
  void Assign(TQMVTableCell* ACell);
  // The start of the bookmark's range (its first marker run); unassigned
  // when the bookmark has no range.
  void Assign(const TQMVBookmark* ABookmark);
  void Invalidate() { Clear(); }
  // Told that the paragraph AGone is about to be freed (the root data's
  // removal notice): a position in it follows its text into AInto, now at
  // AOffset + its character, or is cleared when the text went with it.
  void FollowRemoved(const void* AGone, TQMVLogPara* AInto, int32_t AOffset) {
    if (!FPara || FPara != AGone) return;
    if (AInto) {
      FPara = AInto;
      FCharPos = AOffset + FCharPos;
    } else {
      Clear();
    }
  }
  // Brings the position back into its document after edits (see the .cpp).
  void SetWithinLimits();

  // --- arithmetic without checks ---
  virtual void MoveRelative(int32_t AOffset);  // slot 2
  void IncPos() { ++FCharPos; }
  void DecPos() { --FCharPos; }
  // The position less one, never below the position itself when under 2.
  int32_t CharPosDec() const { return FCharPos < 2 ? FCharPos : FCharPos - 1; }

  // --- tests ---
  bool CPIsAtLastChar() const { return FCharPos == EndOfParaPos() - 1; }
  bool CPIsAtPilcrow() const { return FCharPos == EndOfParaPos() + 1; }
  bool IsAtEndOfPara() const { return CPIsAtEOP(); }
  bool IsAtBeginningOfParas() const;
  bool IsAtEndOfParas() const;
  bool IsAtBeginningOfDoc() const;
  bool IsAtEndOfDoc() const;
  bool SameCell(const TQMVLogPos& ALP) const;
  // Both paragraphs stand in cells of one table.
  bool SameTable(const TQMVLogPos& ALP) const;
  // Both positions are assigned and lie in the text of one document (the
  // same outermost paragraph list); only such positions compare.
  bool Comparable(const TQMVLogPos& ALP) const;
  TQMVCharType CharType() const;
  char16_t GetCharAtPos() const;
  // The run at a valid position when it carries a revision (its own record or
  // one in its properties); null otherwise.
  TQMVCharRun* IsInRevision() const;

  // --- derived (null without paragraph) ---
  TQMVCharRun* CharRun() const;
  TQMVCHPX* CHPX() const;
  TQMVCHPX* _CHPX() const;
  TQMVPAPX* PAPX() const;
  TQMVHyperlink* Hyperlink() const;

  // --- content; neither moves the position ---
  // Inserts at a valid position; nothing otherwise.
  void InsertText(const UString& AText);
  // Hands AGraphic to the paragraph at the position; null without paragraph.
  TQMVGraphicObj* InsertGraphic(std::unique_ptr<TQMVGraphicObj> AGraphic);

  // --- comparison ---
  // > 0 when ALP lies after this position, < 0 before, 0 at the same place.
  // Positions of different documents are not comparable: 0, nothing filled.
  int32_t Compare(const TQMVLogPos& ALP, TQMVPosCompareData& AData) const;
  int32_t Compare(const TQMVLogPos& ALP) const;
  // False unless both positions are valid and Comparable.
  bool Equal(const TQMVLogPos& ALP) const;
  bool Greater(const TQMVLogPos& ALP) const;  // this after ALP
  bool GreaterEqual(const TQMVLogPos& ALP) const;
  bool Less(const TQMVLogPos& ALP) const;
  bool LessEqual(const TQMVLogPos& ALP) const;

  // --- moves (virtual slots 3 to 25 where the caret brackets them) ---
  virtual void MovePosNext();          // 3
  virtual void MovePosPrev();          // 4
  virtual void MoveEndOfPara();        // 5
  virtual void MoveBeginningOfPara();  // 6
  virtual void MoveEndOfDoc();         // 7
  virtual void MoveBeginningOfDoc();   // 8
  virtual void MoveParaNext();         // 9
  virtual void MoveParaPrev();         // 10
  // Cell steps: nothing outside tables; inside a cell they end at position 1.
  virtual void MoveCellNext();         // 11
  virtual void MoveCellPrev();         // 12
  // Without a cell below: the item below the table (outward through
  // enclosing cells); at the end of the document the paragraph stays.
  virtual void MoveCellDown();         // 13
  virtual void MoveCellUp();           // 14
  virtual void MoveCellLeft();         // 15
  virtual void MoveCellRight();        // 16
  virtual bool MoveWordNext();         // 17
  virtual bool MoveWordPrev();         // 18
  virtual bool MoveWordEnd();          // 19
  virtual bool MoveRevisionNext();     // 20
  virtual bool MoveRevisionPrev();     // 21
  virtual bool MoveRevisionBeginning();  // 22
  virtual bool MoveRevisionEnd();      // 23
  virtual bool MoveEditNext();         // 24
  virtual bool MoveEditPrev();         // 25
  bool MoveCharNext();
  bool MoveCharPrev();
  bool MoveStartOfCharType(TQMVCharType ACharType);
  bool MoveEndOfCharType(TQMVCharType ACharType);
  // The next (previous) run, crossing into the next (previous) paragraph;
  // CharPos is not touched. False when none.
  bool MoveCharRunNext(TQMVCharRun*& ACR);
  bool MoveCharRunPrev(TQMVCharRun*& ACR);

 protected:
  int32_t FCharPos = 1;
  TQMVLogPara* FPara = nullptr;
  bool FParaChanged = true;
};

}  // namespace qmv
