#pragma once
// Laid-out pages. TQMVPhyPages is the page list of one document with the
// state layout keeps while it paginates (text width, cell width, section
// columns and their balancing); TQMVPhyPage is one page: its rectangles in
// document pixels, first and last position, rows, header and footer extra
// heights, footnote area, hit areas and floating objects.
//
// Design:
// - A page refers to rows, paragraphs, objects and footnotes it does not
//   own; they stay valid until the next pagination, which frees the pages
//   first.
// - A page's last position is the last place on it: the end of its last
//   row's paragraph when the paragraph ends on the page, otherwise the last
//   character of that row; so every position of the text lies on exactly
//   one page.
// - Layout is a higher layer: floating objects are placed with the
//   surface's resolution given as numbers (TQMVResolution).

#include <cstdint>
#include <memory>
#include <vector>

#include "document/editor/QMVFloating.h"
#include "document/positions/QMVHitArea.h"
#include "document/positions/QMVLogPhyPosition.h"
#include "document/positions/QMVPhyRow.h"
#include "foundation/QMVDefs.h"

namespace qmv {

class TQMVSEP;
class TQMVLogPara;
class TQMVGraphicObj;
class TQMVGraphicObjList;
class TQMVCharRun;
class TQMVTableRow;
class TQMVPhyPages;

enum TQMVPhyPageSplittedCell : uint8_t { appscNone, appscTop, appscBottom, appscTopAndBottom, appscBoth };

class TQMVPhyPage {
 public:
  // A page of APages (not owned) for ASEP (not owned, may be null): extra
  // heights -1, footnote height 20, rectangles 0, empty lists.
  TQMVPhyPage(TQMVPhyPages* APages, TQMVSEP* ASEP);
  TQMVPhyPage(const TQMVPhyPage&) = delete;
  TQMVPhyPage& operator=(const TQMVPhyPage&) = delete;
  ~TQMVPhyPage();  // frees positions, hit areas and lists, no row or object

  int32_t Index() const { return FIndex; }
  void SetIndex(int32_t AValue) { FIndex = AValue; }
  TQMVPhyPages* Pages() const { return FPages; }
  TQMVPhyRowsList& Rows() { return FRows; }
  TQMVSEP* SEP() const { return FSEP; }
  TQMVLogPhyPosition& FirstPos() { return FFirstPos; }
  TQMVLogPhyPosition& LastPos() { return FLastPos; }
  TQMVHitAreas& HitAreas() { return FHitAreas; }
  TQMVGraphicObjList& GrInFront() const { return *FGrInFront; }
  TQMVGraphicObjList& GrBehind() const { return *FGrBehind; }
  TQMVGraphicObjList& TxtBoxInline() const { return *FTxtBoxInline; }
  // The footnote runs placed on the page, in order; not owned.
  std::vector<TQMVCharRun*>& Footnotes() { return FFootnotes; }
  void* TempObject() const { return FTempObject; }
  void SetTempObject(void* AValue) { FTempObject = AValue; }

  double AbsX1 = 0, AbsY1 = 0, AbsX2 = 0, AbsY2 = 0;      // page rectangle
  double AbsCX1 = 0, AbsCY1 = 0, AbsCX2 = 0, AbsCY2 = 0;  // text rectangle
  // Extra heights the headers and footers need; -1 = none given.
  double DefHdrExHeight = -1, FirstHdrExHeight = -1, EvenHdrExHeight = -1;
  double DefFtrExHeight = -1, FirstFtrExHeight = -1, EvenFtrExHeight = -1;

  double Width() const { return AbsX2 - AbsX1; }
  double Height() const { return AbsY2 - AbsY1; }
  double ClientWidth() const { return AbsCX2 - AbsCX1; }
  double ClientHeight() const { return AbsCY2 - AbsCY1; }
  // The footnote height when the page holds footnotes, else 0.
  double FNotesHeight() const { return FFootnotes.empty() ? 0 : FFNotesHeight; }
  void SetFNotesHeight(double AValue) { FFNotesHeight = AValue; }
  double RawFNotesHeight() const { return FFNotesHeight; }
  double AbsDocCY2() const { return AbsCY2 - FFNotesHeight; }
  double AbsFNotesCY1() const { return FFNotesHeight > 0 ? AbsCY2 - FFNotesHeight : AbsCY1; }
  void AssignCoords(const TQMVPhyPage& APage);
  // Copies what pagination put on APage up to its first ARows rows,
  // ANotes footnotes and AAreas table areas (first position, extra heights,
  // footnote height ANotesHeight), onto this empty page; with AFrom true,
  // copies instead what APage holds from there on (rows, footnotes, areas,
  // its footnote height and last position).
  void CopyLayout(const TQMVPhyPage& APage, int ARows, int ANotes, int AAreas, double ANotesHeight, bool AFrom);
  void AssignClientY() {
    AbsY1 = AbsCY1;
    AbsY2 = AbsCY2;
  }
  // The last position moves to row ARowIndex of APara; its character stays.
  void UpdatePage(TQMVLogPara* APara, int32_t ARowIndex) { FLastPos.AssignRow(APara, ARowIndex); }

  double HeaderExHeight() const;
  double FooterExHeight() const;
  // Header and footer extra plus the raw footnote height.
  double PageExtra() const { return HeaderExHeight() + FooterExHeight() + FFNotesHeight; }
  // The body height between the text top ACY1 and bottom ACY2, less PageExtra.
  double PageHeight(double ACY1, double ACY2) const { return ACY2 - ACY1 - PageExtra(); }

  bool Hit(double X, double Y) const { return AbsX1 <= X && X <= AbsX2 && AbsY1 <= Y && Y <= AbsY2; }
  bool HitClient(double X, double Y) const { return AbsCX1 <= X && X <= AbsCX2 && AbsCY1 <= Y && Y <= AbsCY2; }
  bool HitFootnotes(double X, double Y) const {
    return AbsX1 <= X && X <= AbsX2 && AbsCY2 - FFNotesHeight <= Y && Y <= AbsY2;
  }
  // The in-front object under the point, else the behind one; null if none.
  TQMVGraphicObj* HitGraphic(double X, double Y) const;

  // The row start and baseline of APos when it lies on the page; false (X
  // and Y unchanged) otherwise.
  bool LogPosToXY(const TQMVLogPos& APos, double& X, double& Y);
  // The start of the row under the point; false (APos unchanged) when none.
  bool XYToLogPos(double X, double Y, TQMVLogPhyPosition& APos);

  TQMVPhyPageSplittedCell HasSplittedCell();
  void GetSplittedRows(TQMVTableRow*& ATopRow, TQMVTableRow*& ABottomRow);

  // Wrapped behind: GrBehind; beside a paragraph: no list; else GrInFront.
  void AddGraphic(TQMVGraphicObj* AGr);
  // Places every in-front, then every behind object. Raises "Resolution is
  // not set" for a resolution that is not positive.
  void PrepareGraphics(const TQMVResolution& ARes);
  void ApplyGraphicPosition(TQMVGraphicObj& AGr, const TQMVResolution& ARes, double AExHeight);

 private:
  friend class TQMVPhyPages;
  TQMVSEP* PlacementSEP() const;

  int32_t FIndex = 0;
  TQMVPhyPages* FPages;
  TQMVPhyRowsList FRows;
  TQMVSEP* FSEP;
  TQMVLogPhyPosition FFirstPos, FLastPos;
  TQMVHitAreas FHitAreas;
  std::unique_ptr<TQMVGraphicObjList> FGrInFront, FGrBehind, FTxtBoxInline;
  std::vector<TQMVCharRun*> FFootnotes;
  double FFNotesHeight = 20;
  void* FTempObject = nullptr;
};

class TQMVPhyPages {
 public:
  // AMasterSEP is not owned.
  TQMVPhyPages(TQMVSEP* AMasterSEP, TQMVLogDocType ADocType);
  TQMVPhyPages(const TQMVPhyPages&) = delete;
  TQMVPhyPages& operator=(const TQMVPhyPages&) = delete;
  ~TQMVPhyPages();

  int Count() const { return static_cast<int>(FItems.size()); }
  // Raises EQMVError "Index out of range".
  TQMVPhyPage* Items(int AIndex) const;
  // Null without pages.
  TQMVPhyPage* Last() const { return FItems.empty() ? nullptr : FItems.back().get(); }
  TQMVLogDocType DocType() const { return FDocType; }
  TQMVPhyPage* OwnerPage() const { return FOwnerPage; }
  void SetOwnerPage(TQMVPhyPage* AValue) { FOwnerPage = AValue; }

  // Frees every page and resets the column state.
  void Clear();
  // Frees pages from the end until AIndex remain.
  void ClearFrom(int AIndex);
  // For a run that lays out only what changed: the pages from AIndex on
  // leave the list (owned by the caller), and such a page comes back at the
  // end, taking its index there.
  std::vector<std::unique_ptr<TQMVPhyPage>> TakeFrom(int AIndex);
  void Append(std::unique_ptr<TQMVPhyPage> APage);
  void BeginPages(double APaginateWidth, bool ACanHaveCols);
  // A new last page (owned here) for ASEP starting at row 0 of APara.
  TQMVPhyPage* BeginPage(TQMVSEP* ASEP, TQMVLogPara* APara);
  // Closes the last page after its last row ARow of APara (see the .cpp).
  void EndPage(TQMVLogPara* APara, const TQMVPhyRow* ARow);
  void BeginCell(double AWidth) {
    FCellWidth = AWidth;
    FUseCellWidth = true;
  }
  void EndCell() { FUseCellWidth = false; }
  double PaginateWidth() const;
  double ColXOffs() const;
  TQMVSEP* CurrSEP() const { return FCanHaveCols && FCurrSEP ? FCurrSEP : FMasterSEP; }
  // A section change at APara; always false (see the .cpp).
  bool UpdateSEP(TQMVLogPara* APara, double AColY);
  // The bottom of a column: true when the section has a column left.
  bool DoColHeight(double AColY);
  void BeforeDoingSectBreak(int32_t ARow);
  double SectBreakY() const;
  int32_t GetAndResetColsStartRow();

  // Page lookups; null when no page answers unless said otherwise.
  TQMVPhyPage* FindPage(const TQMVLogPos& APos) const;
  TQMVPhyPage* FindPage(const TQMVLogPhyPosition& APos) const;
  // The page probed last when none answers; null only without pages.
  TQMVPhyPage* FindPage(const TQMVLogPara* APara) const;
  // Raises "Can not find caret page" when no page spans AY.
  TQMVPhyPage* FindPage(double AY) const;
  TQMVPhyPage* FindPage(double X, double Y) const;

  int32_t CurrCol() const { return FCurrCol; }
  void SetCurrCol(int32_t AValue) { FCurrCol = AValue; }
  TQMVLogPara* ColFirstPara() const { return FColFirstPara; }
  double ColY() const { return FColY; }
  double ColMaxY() const { return FColMaxY; }
  double ColsHeight() const { return FColsHeight; }
  // Reads and resets the flag.
  bool ColCountChanged() {
    const bool r = FColCountChanged;
    FColCountChanged = false;
    return r;
  }
  int32_t ColsStartRow() const { return FColsStartRow; }
  void SetColsStartRow(int32_t AValue) { FColsStartRow = AValue; }
  int32_t RowsInCols() const { return FRowsInCols; }
  void SetRowsInCols(int32_t AValue) { FRowsInCols = AValue; }
  bool DoSectionBreak() const { return FDoSectionBreak; }
  bool DoingSectBreak() const { return FDoingSectBreak; }
  void SetDoingSectBreak(bool AValue) { FDoingSectBreak = AValue; }

 private:
  int ColCount() const;

  TQMVPhyPage* FOwnerPage = nullptr;
  TQMVLogDocType FDocType;
  TQMVSEP* FMasterSEP;
  double FPaginateWidth = 0;
  double FCellWidth = 0;
  bool FUseCellWidth = false;
  bool FCanHaveCols = false;
  int32_t FCurrCol = 0;
  TQMVLogPara* FColFirstPara = nullptr;
  double FColY = 0, FColMaxY = 0, FColsHeight = 0;
  bool FColCountChanged = false;
  int32_t FColsStartRow = 0;
  int32_t FRowsInCols = 0;
  bool FDoSectionBreak = false;
  bool FDoingSectBreak = false;
  TQMVSEP* FCurrSEP;
  std::vector<std::unique_ptr<TQMVPhyPage>> FItems;
};

}  // namespace qmv
