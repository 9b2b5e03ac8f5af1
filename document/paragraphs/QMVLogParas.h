#pragma once
// The ordered list of paragraph items (paragraphs and tables) that forms the
// body of a document, of every sub-document and of every table cell. Creates
// and adds paragraphs (with the running list continuation used while a
// document is built paragraph by paragraph), reaches items in document
// order, and performs the structural edits of the editor and the readers:
// splitting, page breaks, joining, deleting across paragraphs, pasting,
// copying, taking over and repairing.
//
// Design:
// - The list owns its items (TQMVIndexObjectListOf) and renumbers them on
//   every change unless updating; operations that read indexes run outside
//   an update bracket.
// - Items are told apart by their kind (Type_), never by trying a cast: a
//   paragraph operation meeting a table either descends into it (document
//   order) or refuses with "Para item is not para".
// - Descending into a table (its first and last paragraphs, validating its
//   cells) goes through the table seam at the end of this class, kept in
//   QMVLogParasTables.cpp so the table unit is the only one that knows rows
//   and cells.
// - Changes travel up by callbacks: OnDirtyPara (a paragraph's content or
//   layout became invalid) and OnParaChange (a run of a paragraph changed).

#include <cstdint>
#include <functional>
#include <memory>

#include "document/runs/QMVCharRun.h"
#include "document/paragraphs/QMVLogParaItem.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/QMVFramework.h"
#include "foundation/QMVIndexObjects.h"
#include "foundation/styles/QMVNumbering.h"
#include "foundation/props/QMVTabStops.h"
#include "platform/text/QMVString.h"
#include "platform/text/QMVStringList.h"

namespace qmv {

class TQMVLogPara;
class TQMVLogPos;
class TQMVTableCell;
class TQMVRootData;
class TQMVPAPX;
class TQMVPAP;
class TQMVDOP;
class TQMVCharRun;
class TQMVCharRuns;
class TQMVRevisionData;
class TQMVCHPX;
class TQMVTable;
class TQMVGraphicObj;
class TQMVGraphicShape;

using TQMVLogParaEvent = std::function<void(TQMVLogPara* APara)>;
using TQMVFloatResEvent = std::function<double()>;
using TQMVLogParaChangeEvent =
    std::function<void(TQMVLogPara* APara, TQMVCharRun* ACharRun, TQMVCharRunChange AChange)>;

class TQMVLogParas : public TQMVIndexObjectListOf<TQMVLogParaItem> {
 public:
  // A document body (ACell null) or a cell's list. AIterator and ARootData
  // are not owned and must outlive the list.
  TQMVLogParas(TQMVLogParaIterator* AIterator, TQMVRootData* ARootData, TQMVTableCell* ACell = nullptr);
  ~TQMVLogParas() override;  // frees the items, then the scratch objects

  TQMVLogParaIterator* Iterator() const { return FIterator; }
  TQMVTableCell* Cell() const { return FCell; }
  TQMVRootData* RootData() const { return FRootManager; }

  // The running list state applied to appended paragraphs.
  TQMVNumberingStyleType GetAutoNumbering() const { return FAutoNumbering; }
  void SetAutoNumbering(TQMVNumberingStyleType AValue) { FAutoNumbering = AValue; }
  int32_t GetNumberingLevel() const { return FNumberingLevel; }
  void SetNumberingLevel(int32_t AValue) { FNumberingLevel = AValue; }
  TQMVBulletListStyle GetBulletStyle() const { return FBulletStyle; }
  void SetBulletStyle(TQMVBulletListStyle AValue) { FBulletStyle = AValue; }

  TQMVLogParaEvent OnDirtyPara;       // a paragraph's content or layout became invalid
  TQMVFloatResEvent OnParentWidth;    // handed to every table appended here
  TQMVLogParaChangeEvent OnParaChange;  // a run of a paragraph changed

  // Scratch tab stop (no parent list) that tab mapping returns.
  TQMVTabStop& TempTab() const { return *FTempTab; }
  // Scratch positions for first and last position queries; owned here.
  TQMVLogPos& FirstPosScratch() const { return *FFirstPos; }
  TQMVLogPos& LastPosScratch() const { return *FLastPos; }

  // Passed through to the root data.
  int32_t GetPPIX() const;
  void SetPPIX(int32_t AValue);
  int32_t GetPPIY() const;
  void SetPPIY(int32_t AValue);
  TQMVDOP* GetDOP() const;
  TQMVPAP* GetMasterPAP() const;
  bool GetInheritCHPX() const;
  void SetInheritCHPX(bool AValue);
  const TQMVNotifyEvent& GetOnDeleteCR() const;
  void SetOnDeleteCR(TQMVNotifyEvent AEvent);

  // --- item access ---
  TQMVLogParaItem* GetItems(int AIndex) const { return Items(AIndex); }
  // The item as a paragraph; raises "Para item is not para" for a table.
  TQMVLogPara* GetParas(int AIndex) const;
  // True when the item at AIndex exists and is of that kind.
  bool IsPara(int AIndex) const;
  bool IsTable(int AIndex) const;
  TQMVLogParaItem* _First() const { return Items(0); }
  TQMVLogParaItem* _Last() const { return Items(Count() - 1); }
  // The first (last) item as a paragraph; for a table, the first paragraph
  // of its first cell (the last paragraph of its last cell).
  TQMVLogPara* _FirstPara() const;
  TQMVLogPara* _LastPara() const;
  // The first (last) paragraph in document order; null for an empty list.
  TQMVLogPara* First() const;
  TQMVLogPara* Last() const;
  // The item after AItem (a table's first paragraph); null after the last.
  TQMVLogPara* Next(const TQMVLogParaItem* AItem) const;
  // The item before AIndex (AItem); for a table the last paragraph of cell 0
  // of its last row; null before the first.
  TQMVLogPara* Prev(int AIndex) const;
  TQMVLogPara* Prev(const TQMVLogParaItem* AItem) const;
  // The paragraph at AIndex, or a table's first paragraph.
  TQMVLogPara* ParaAtIndex(int AIndex) const;
  bool Empty() const { return Count() == 0; }
  // 0 for a document body, 1 inside a table at document level, and so on.
  int32_t Level() const;
  // The document-level list (this list at document level).
  TQMVLogParas* RootParas();

  // --- creating and adding; every new paragraph is owned by this list ---
  // A paragraph for index AIndex (-1: the end), not added (see the .cpp).
  std::unique_ptr<TQMVLogPara> CreatePara(int AIndex);
  TQMVLogPara* AppendPara();
  // With a copy of APAPX as its paragraph properties.
  TQMVLogPara* AppendPara(const TQMVPAPX* APAPX);
  // With AText, cleaned by the text validator, as plain text.
  TQMVLogPara* AppendPara(const UString& AText);
  void AppendStrings(const TStringList& AStrings);
  TQMVLogPara* Insert(int AIndex);
  // Appends after applying the running list state (no inheritance).
  TQMVLogPara* _Add();
  // Appends with a copy of APAPX (no list state, no inheritance).
  TQMVLogPara* _Add(const TQMVPAPX* APAPX);
  // Adopts APara: this list becomes its owner.
  TQMVLogPara* _Add(std::unique_ptr<TQMVLogPara> APara);
  // A new paragraph at AIndex inheriting from AInheritFrom (may be null),
  // holding one text run AText; then CheckNumbering.
  TQMVLogPara* _Insert(int AIndex, TQMVLogPara* AInheritFrom, const UString& AText);
  // A new paragraph at AIndex adopting every run of ARuns (left empty).
  TQMVLogPara* _Insert(int AIndex, TQMVCharRuns& ARuns);
  // AppendPara(APAPX) joined to level ALevel (1-based) of ANumberings.
  TQMVLogPara* AddBullet(TQMVNumberings& ANumberings, const TQMVPAPX* APAPX, int32_t ALevel);

  // --- structural edits ---
  // Splits APos's paragraph at APos; returns the new paragraph. Raises
  // "__TODO__ Table" when the item at the paragraph's index is a table.
  TQMVLogPara* SplitAtPos(const TQMVLogPos& APos);
  // Under enforced protection a break may not go everywhere: SplitAtPos
  // then leaves the paragraph whole.
  bool CanSplitAt(const TQMVLogPos& APos) const;
  void InsertPageBreak(const TQMVLogPos& APos);
  // Joins paragraph Index + 1 into paragraph Index; nothing unless both are paragraphs.
  void MergeNext(int Index);
  // Deletes (with ARevision: marks deleted) from AFirstPos up to ALastPos.
  void DeleteText(const TQMVLogPos& AFirstPos, const TQMVLogPos& ALastPos, const TQMVRevisionData* ARevision);
  // Pastes a copied fragment at ALogPos.
  void Insert(const TQMVLogPos& ALogPos, const TQMVLogParas& AParas);
  // Inserts copies of AParas' paragraphs from AIndex on; raises "Para item is
  // not para" for a table.
  void Insert(int AIndex, const TQMVLogParas& AParas);
  // Appends copies of every item of AParas.
  void Append(const TQMVLogParas& AParas);
  // Frees every item, then appends copies as Append does.
  void Assign(const TQMVLogParas& AParas, bool AAssignText);
  // Appends to AParas copies of this list's content from ALogPos1 up to ALogPos2.
  void Clone(TQMVLogParas& AParas, const TQMVLogPos& ALogPos1, const TQMVLogPos& ALogPos2) const;
  // Takes over every item of AParas, which keeps one empty paragraph.
  void SnatchParas(TQMVLogParas& AParas);
  // Frees every item and appends one paragraph with empty text.
  void SetEmpty();
  // Keeps the first paragraph's properties (not its tabs) and first run's
  // character properties; everything else goes.
  void SetEmptyKeepStyles();
  // Repairs the list after import: no empty list, no paragraph without runs.
  void Validate();
  // Frees every item (the list is left empty).
  void ClearItems() { Clear(); }
  void BeginUpdate() { SetUpdating(true); }
  void EndUpdate() { SetUpdating(false); }

  // --- tables (QMVLogParasTables.cpp); each table is owned by this list ---
  // A new empty table whose parent-width callback is OnParentWidth.
  TQMVTable* AddTable();
  // Null unless 1 <= ACols <= 63 and 1 <= ARows <= 32767; else a table of
  // style "TableGrid" (when the styles have it) whose every cell holds one
  // empty paragraph.
  TQMVTable* AddTable(int32_t ACols, int32_t ARows);
  // A new empty table at AIndex (the end when out of range); no parent width.
  TQMVTable* InsertTable(int32_t AIndex);
  // Before APos's paragraph at its start, after it at its end or when the
  // list is empty; null (nothing added) inside a paragraph.
  TQMVTable* InsertTableAtPos(const TQMVLogPos& APos);

  // --- text (QMVLogParasText.cpp); tables give the text of their cells ---
  // The items' plain texts joined by CR LF; one more CR LF after a last
  // paragraph whose Pilcrow is set.
  UString GetPlainText() const;
  // Frees every item; one paragraph holding AText whole in one run.
  void SetPlainText(const UString& AText);
  // Every item's file text (FileTextOf each), one after the other.
  UString GetFileText() const;
  // Item AIndex's file text and its line end: CR LF, except after a drop
  // cap, whose letter begins the next paragraph's first word.
  UString FileTextOf(int AIndex) const;
  // Rebuilds the list from file text: TAB makes a tab run; CR, LF and CR LF
  // each end a paragraph; other control characters are dropped. Never empty.
  void SetFileText(const UString& AText);
  // Adds the plain text of every paragraph of this list (tables skipped).
  void GetStrings(TStringList& AStrings) const;
  // Frees every item, then AppendStrings.
  void SetStrings(const TStringList& AStrings);
  // True when the list holds a table or a paragraph with text.
  bool HasText() const;
  // The sum of the paragraphs' text lengths (tables not counted).
  int32_t TextLength() const;

  // --- formatting over ranges (QMVLogParasFormat.cpp) ---
  // Both positions are in paragraphs of this list ("Position is not in this
  // list" otherwise), the first not after the second; the range runs up to,
  // not including, APos2. Lists passed in are read, except that FormatRange
  // extends ACHPX by the last run's properties when both positions are at
  // the end of one paragraph (an empty run carrying it is appended there).
  void FormatRange(TQMVCHPX* ACHPX, const TQMVLogPos& APos1, const TQMVLogPos& APos2);
  // Replaces the character properties of the same range.
  void FormatRangeUncond(const TQMVCHPX* ACHPX, const TQMVLogPos& APos1, const TQMVLogPos& APos2);
  // FormatAll on every item, tables included.
  void FormatAll(const TQMVCHPX* ACHPX);
  // Switches one character property over the range, decided by the
  // properties at APos1 (underline: single or none; else the Boolean value).
  void ToggleFormat(TQMVChpId Id, const TQMVLogPos& APos1, const TQMVLogPos& APos2);
  // Merges APAPX into every paragraph item from APara1 to APara2 (items of
  // this list); tables between are skipped.
  void ApplyParaFormat(const TQMVPAPX* APAPX, const TQMVLogPara* APara1, const TQMVLogPara* APara2);
  // Every paragraph and every table gets a copy of ARevision.
  void ApplyRevision(const TQMVRevisionData& ARevision);
  // OnDirtyPara for every paragraph item from APara1 to APara2.
  void MakeDirty(const TQMVLogPara* APara1, const TQMVLogPara* APara2);

  // --- tidying (QMVLogParasFormat.cpp) ---
  void CombineCharRuns();
  // Items AIndex1 to AIndex2 (clamped to the list).
  void CombineCharRuns(int32_t AIndex1, int32_t AIndex2);
  // Frees empty run property lists, in every cell too.
  void CompactCHPXPAPX();
  // Removes misspelling marks everywhere, then combines the runs.
  void ClearMisspelled();
  void ClearRows();
  // Deselects the tables of this list (nested tables are not visited).
  void ClearSelectedTables();

  // --- searching (QMVLogParasQuery.cpp) ---
  // The inline graphic run holding AGraphic, in this list and every cell;
  // when found ALP is set to its paragraph and start.
  bool FindGraphic(const TQMVGraphicObj* AGraphic, TQMVLogPos& ALP) const;
  // The first marker run AId from item AStartIndex on (cells from their
  // first item); false when none or AStartIndex is past the end.
  bool FindMarker(int32_t AStartIndex, int32_t AId, TQMVLogPara*& APara, TQMVCharRun*& ACharRun) const;
  // The first watermark among the floating objects of this list's
  // paragraphs (not in tables); null when none. Owned by its paragraph.
  TQMVGraphicShape* FindWatermark() const;

  // --- positions and measurements (QMVLogParasQuery.cpp) ---
  // The scratch position (the same object every call) at the first
  // paragraph's start / the last paragraph's end; cleared when empty.
  TQMVLogPos& FirstPos();
  TQMVLogPos& LastPos();
  // Styled space before the first / after the last paragraph; 0 when empty.
  double SpaceBefore() const;
  double SpaceAfter() const;
  double PixHeight() const;
  // The largest laid-out width of an item; 0 when empty.
  double PixWidth() const;
  double PaginatedPixWidth() const;

  // --- table of contents (QMVLogParasQuery.cpp); paragraphs owned here ---
  // Appends a paragraph of style AStyle holding AText, a tab and a page
  // reference field naming a new bookmark.
  TQMVLogPara* AddTOCItem(const UString& AStyle, const UString& AText);
  // Completes ATOCPara's entry: a paragraph of style AStyle with the
  // bookmark around AText, then a paragraph of the former last paragraph's
  // style (else "Normal"), which is returned; null when ATOCPara has no
  // page reference.
  TQMVLogPara* AddTOCReference(const TQMVLogPara& ATOCPara, const UString& AStyle, const UString& AText);


 private:
  // SplitAtPos whatever protection says.
  TQMVLogPara* SplitAnywhere(const TQMVLogPos& APos);
  friend class TQMVLogPara;
  // The running list continuation of a paragraph appended after APrev (may be null).
  void DoNumbering(TQMVLogPara& APara, TQMVLogPara* APrev);
  TQMVLogPara* Place(int AIndex, std::unique_ptr<TQMVLogPara> APara);
  // Removes and frees the item at AIndex; a paragraph hands its section end
  // on first (its follower may adopt it).
  void DeleteItem(int AIndex);
  // DeleteItem for every item from AFrom up to (not including) ATo, in one pass.
  void DeleteItems(int AFrom, int ATo);
  // A copy of ATable (with text) right before the paragraph at ALogPos
  // (split there unless at its start); returns that paragraph.
  TQMVLogPara* InsertTableCopy(const TQMVLogPos& ALogPos, const TQMVLogParaItem& ATable);
  // Points AItem, taken from another list, at this list.
  void Adopt(TQMVLogParaItem& AItem);
  // Raises "Position is not in this list" unless APos's paragraph is an item here.
  void CheckOwnPos(const TQMVLogPos& APos) const;
  void FireDirty(TQMVLogPara* APara) const {
    if (OnDirtyPara) OnDirtyPara(APara);
  }

  // --- table seam (QMVLogParasTables.cpp) ---
  static TQMVLogPara* TableFirstPara(const TQMVLogParaItem& ATable);
  static TQMVLogPara* TableLastPara(const TQMVLogParaItem& ATable);
  static TQMVLogPara* TableLastRowCell0LastPara(const TQMVLogParaItem& ATable);
  static void TableValidate(TQMVLogParaItem& ATable);
  // The list that owns the table of ACell.
  static TQMVLogParas* CellOwnerParas(const TQMVTableCell& ACell);

 public:
  // Calls AVisit with the paragraph list of every cell of ATable, row by row
  // and cell by cell.
  static void ForEachCellList(const TQMVLogParaItem& ATable, const std::function<void(TQMVLogParas&)>& AVisit);

 private:

  TQMVLogParaIterator* FIterator;
  TQMVTableCell* FCell;
  TQMVRootData* FRootManager;
  TQMVNumberingStyleType FAutoNumbering = anstNone;
  int32_t FNumberingLevel = 0;
  TQMVBulletListStyle FBulletStyle = ablsDefault;
  std::unique_ptr<TQMVLogPos> FFirstPos;
  std::unique_ptr<TQMVLogPos> FLastPos;
  std::unique_ptr<TQMVTabStop> FTempTab;
};

}  // namespace qmv
