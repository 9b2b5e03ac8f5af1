#pragma once
// Logical selections: a range of a document from a first to a last logical
// position, the operations that read and change the text between them, the
// owning list of selections, and the range locator of bookmarks, comments and
// complex fields over the marker runs that open and close them.
//
// Design:
// - Positions lie between characters: (P, 3) to (P, 6) covers the characters
//   at 3, 4 and 5. A selection owns its two positions, never the paragraphs.
// - Operations on an invalid selection change nothing (and answer false, null
//   or empty text). Deleting an invalid selection deletes nothing at all.
// - The list (TQMVLogSelections) keeps its sibling selections in step when one
//   of them rewrites its text (Adjust, ReplacePara).
// - Reading and deleting are here (QMVLogSelection.cpp); formatting, lists,
//   markup and word moves in QMVLogSelectionEdit.cpp.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "document/runs/QMVCharRun.h"
#include "document/positions/QMVLogPos.h"
#include "foundation/QMVMarkup.h"
#include "foundation/styles/QMVNumbering.h"
#include "platform/text/QMVString.h"

namespace qmv {

class TQMVLogSelections;
class TQMVLogPara;
class TQMVLogParas;
class TQMVBookmark;
class TQMVBookmarks;
class TQMVHyperlink;
class TQMVRevisionData;
class TQMVGraphicObj;
class TQMVCHPX;
class TQMVCharRunLinked;

enum TQMVSelectionMode : uint8_t { qmsmText = 0, qmsmCells = 1, qmsmRows = 2 };

enum TQMVLogSelectionHit : uint8_t {
  alshBothLess = 0,
  alshBothGreater = 1,
  alshFirst = 2,
  alshLast = 3,
  alshFirstAndLast = 4,
  alshFirstLessLastGreater = 5
};

// Called for each run of a walk; the walk goes on only while Continue is set true.
using TQMVCharRunIterEvent = std::function<void(TQMVCharRun* Run, bool& Continue)>;

class TQMVLogSelection {
 public:
  // AParent (not owned, may be null) is the list that owns the selection.
  explicit TQMVLogSelection(TQMVLogSelections* AParent = nullptr);
  TQMVLogSelection(const TQMVLogSelection&) = delete;
  TQMVLogSelection& operator=(const TQMVLogSelection&) = delete;
  virtual ~TQMVLogSelection();

  TQMVLogSelections* Parent() const { return FParent; }
  TQMVLogPos& FirstPos() const { return *FFirst; }
  TQMVLogPos& LastPos() const { return *FLast; }

  // --- assignment ---
  void Clear();
  bool Assigned() const { return FFirst->Assigned() && FLast->Assigned(); }
  // Both ends follow a paragraph about to be freed (TQMVLogPos::FollowRemoved);
  // a selection losing one end is cleared.
  void FollowRemoved(const void* AGone, TQMVLogPara* AInto, int32_t AOffset);
  void Assign(const TQMVLogSelection& ASelection);
  void Assign(TQMVLogPara* APara);
  void Assign(TQMVLogParas& AParas);
  // The bookmark's range from its first marker's start to its last marker's end.
  void Assign(const TQMVBookmark& ABookmark);
  void Assign(TQMVLogPara* APara1, int32_t ACharPos1, TQMVLogPara* APara2, int32_t ACharPos2);
  void SetToBeginningOfDoc();
  void SetToEndOfDoc();

  // --- queries (no side effects) ---
  bool Valid() const;
  bool IsEmpty() const;
  bool SamePara() const { return FFirst->Para() == FLast->Para(); }
  bool HasPara() const;
  int32_t Len() const;
  bool IsText() const;
  bool IsEntirePara() const;
  bool IsEntireParas() const;
  bool IsCells() const;
  bool IsEntireCell() const;
  bool IsRectCells() const;
  TQMVSelectionMode SelectionMode() const;
  TQMVRevisionData* IsRevision() const;
  bool LastPosIsPilcrow() const;
  bool CharRuns(TQMVCharRun*& ARun1, TQMVCharRun*& ARun2) const;
  bool Hit(const TQMVLogPos& APos) const;
  bool Hit(TQMVLogPara* APara, int32_t ACharPos, bool AInclusive) const;
  TQMVLogSelectionHit Hit(const TQMVLogSelection& ASelection) const;

  // --- text ---
  // Empty for an invalid selection; paragraphs joined by CR LF.
  UString GetPlainText() const;
  UString PlainText() const { return GetPlainText(); }
  // Replaces the selected content by AText (a valid selection only); the
  // selection then covers the new text.
  // Under enforced protection some text of the range, or a break inside
  // it, is read-only: SetPlainText then changes nothing.
  bool ReadOnlyWithin() const;
  void SetPlainText(const UString& AText);
  // Appends a copy of the selected content to AParas; false when empty.
  bool CopyContent(TQMVLogParas& AParas);
  void TagPilcrow();

  // --- editing ---
  // Deletes the content (with ARevision, copied: marks it deleted) and clears
  // both positions. Nothing happens to an invalid selection.
  void Delete(const TQMVRevisionData* ARevision);
  // Splits so that the selection covers whole paragraphs.
  void SplitParas();
  void Format(const TQMVCHPX* ACHPX);
  void MergeCells();
  bool IterateCharRuns(const TQMVCharRunIterEvent& AProc);

  // --- lists (paragraphs by index in the first position's list) ---
  void MakeBullet(TQMVBulletListStyle ABulletStyle);
  void MakeNumbering(TQMVNumberingStyleType AStyle);
  void MakeMultilevelList(TQMVMultilevelListStyle AStyle, int32_t ALevel);
  void ChangeMultilevelListLevel(int32_t ALevel);
  void IncMultilevelListLevel();
  void DecMultilevelListLevel();
  void RemoveBulletNumbering();

  // --- markup and words ---
  // Null when refused (positions outside their paragraphs, or a taken name).
  TQMVBookmark* MakeBookmark(const UString& AName);
  // Null unless non-empty within one paragraph; the entry is the table's.
  TQMVHyperlink* MakeHyperlink(const UString& AAddress, TQMVHyperlinkType AType);
  bool SelectHyperlinkAtFirstPos();
  bool SelectWordAtFirstPos(bool AInsideWord);
  bool MoveWordNext();
  bool MoveWordPrev();

 protected:
  // The paragraphs from the first to the last position's, by index in the
  // first position's list (tables passed over).
  std::vector<TQMVLogPara*> ParasByIndex() const;

  TQMVLogSelections* FParent;
  std::unique_ptr<TQMVLogPos> FFirst;
  std::unique_ptr<TQMVLogPos> FLast;
};

// An owning list of selections, and the floating object selected instead of text.
class TQMVLogSelections {
 public:
  TQMVLogSelections() = default;
  TQMVLogSelections(const TQMVLogSelections&) = delete;
  TQMVLogSelections& operator=(const TQMVLogSelections&) = delete;
  virtual ~TQMVLogSelections();

  int Count() const { return static_cast<int>(FItems.size()); }
  // Raise EQMVError "List index out of bounds (N)".
  TQMVLogSelection* Items(int AIndex) const;
  TQMVLogSelection* First() const { return Items(0); }
  TQMVLogSelection* Last() const { return Items(Count() - 1); }
  int IndexOf(const TQMVLogSelection* ASelection) const;
  // Removes and frees the selection at AIndex.
  void DeleteAt(int AIndex);
  // Every selection follows a paragraph about to be freed; one that went
  // with it is left unassigned.
  void FollowRemoved(const void* AGone, TQMVLogPara* AInto, int32_t AOffset);

  virtual void Clear();
  // A new empty selection, owned by the list.
  virtual TQMVLogSelection* Add();
  TQMVLogSelection* Add(const TQMVLogSelection& ASelection);
  TQMVLogSelection* Add(TQMVLogPara* APara1, int32_t ACharPos1, TQMVLogPara* APara2, int32_t ACharPos2);
  TQMVLogSelection* Add(TQMVLogPara* APara1, TQMVLogPara* APara2);

  // Deletes every selection's content, last first, then clears the list.
  void Delete(const TQMVRevisionData* ARevision);
  // One selection per range bookmark of ABookmarks.
  void Assign(const TQMVBookmarks& ABookmarks);
  void Adjust(const TQMVLogSelection* ASelection, int32_t ACharPos, int32_t ADelta);
  void ReplacePara(TQMVLogPara* AOldPara, TQMVLogPara* ANewPara);
  bool SetPosToOutside(TQMVLogPos& APos) const;
  bool HasText() const;
  void SetPlainText(const UString& AText);
  bool IterateCharRuns(const TQMVCharRunIterEvent& AProc);

  void Select(TQMVGraphicObj* AGraphicObj) { FGraphic = AGraphicObj; }
  TQMVGraphicObj* IsGraphic() const;

 protected:
  // Appends ASelection (owned from now on).
  TQMVLogSelection* Append(std::unique_ptr<TQMVLogSelection> ASelection);
  // The list's own clear and add, without an override's extras.
  void ClearList();
  TQMVLogSelection* AddPlain();

  std::vector<std::unique_ptr<TQMVLogSelection>> FItems;
  TQMVGraphicObj* FGraphic = nullptr;
};

// The range of a bookmark, comment, permission or complex field between the
// marker runs that open and close it. Refers to runs and paragraphs; owns nothing.
class TQMVFieldSelectionImpl : public TQMVFieldSelection {
 public:
  UString GetPlainText() const override;
  void SetPlainText(const UString& AText) override;
  bool IsRange() const override;
  bool SamePara() const override { return FFirstPara == FLastPara; }

  TQMVCharRun* FFirstRun = nullptr;  // the start marker
  TQMVLogPara* FFirstPara = nullptr;
  TQMVCharRun* FLastRun = nullptr;  // the end marker; null for a point
  TQMVLogPara* FLastPara = nullptr;
};

}  // namespace qmv
