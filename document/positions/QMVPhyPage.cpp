/*
 * Holds the laid-out pages of a document and answers where a position or a point lies on them.
 * Layout calls BeginPages, then BeginPage and EndPage around each page's rows; EndPage fixes the
 * page's last position and collects its floating objects. The column state kept in the list steers
 * widths, offsets and section breaks while pages are built. The lookups are binary searches, so
 * pages must stand in document order with ranges that don't overlap.
 */
#include "document/positions/QMVPhyPage.h"

#include <algorithm>

#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/props/QMVSectionProps.h"
#include "platform/QMVError.h"

namespace qmv {

// --- page -------------------------------------------------------------------------

TQMVPhyPage::TQMVPhyPage(TQMVPhyPages* APages, TQMVSEP* ASEP)
    : FPages(APages),
      FSEP(ASEP),
      FGrInFront(std::make_unique<TQMVGraphicObjList>(nullptr, nullptr, false)),
      FGrBehind(std::make_unique<TQMVGraphicObjList>(nullptr, nullptr, false)),
      FTxtBoxInline(std::make_unique<TQMVGraphicObjList>(nullptr, nullptr, false)) {}

TQMVPhyPage::~TQMVPhyPage() = default;

// Copies the coordinates only; rows, positions and footnotes stay as they are.
void TQMVPhyPage::AssignCoords(const TQMVPhyPage& APage) {
  AbsX1 = APage.AbsX1;
  AbsY1 = APage.AbsY1;
  AbsX2 = APage.AbsX2;
  AbsY2 = APage.AbsY2;
  AbsCX1 = APage.AbsCX1;
  AbsCY1 = APage.AbsCY1;
  AbsCX2 = APage.AbsCX2;
  AbsCY2 = APage.AbsCY2;
}

// Appends part of APage's layout to this page without clearing it. With AFrom false it takes the
// head, up to the given counts; with AFrom true, the tail from those counts on. For 10 rows and
// ARows 4, the head is rows 0 to 3 and the tail rows 4 to 9, so the two calls with equal counts
// complement each other.
void TQMVPhyPage::CopyLayout(const TQMVPhyPage& APage, int ARows, int ANotes, int AAreas, double ANotesHeight,
                             bool AFrom) {
  const TQMVPhyRowsList& rows = APage.FRows;
  const TQMVHitAreaList& areas = APage.FHitAreas.ByPaginate();
  // Hit areas are built anew in this page's own list, but still refer to the same object as the
  // source area.
  auto copyArea = [&](int i) {
    const TQMVHitArea* a = areas.Items(i);
    TQMVHitArea* c = FHitAreas.ByPaginate().Add(a->Type_(), a->X1(), a->Y1(), a->X2(), a->Y2(), a->Obj());
    c->SetIndex1(a->Index1());
    c->SetIndex2(a->Index2());
  };
  if (!AFrom) {
    FFirstPos.Assign(APage.FFirstPos);
    DefHdrExHeight = APage.DefHdrExHeight;
    FirstHdrExHeight = APage.FirstHdrExHeight;
    EvenHdrExHeight = APage.EvenHdrExHeight;
    DefFtrExHeight = APage.DefFtrExHeight;
    FirstFtrExHeight = APage.FirstFtrExHeight;
    EvenFtrExHeight = APage.EvenFtrExHeight;
    // The head may hold just some of the footnotes, so the caller supplies their height; the tail
    // below takes the source's full height.
    FFNotesHeight = ANotesHeight;
    for (int i = 0; i < ARows && i < rows.Count(); ++i) FRows.Add(rows.Items(i));
    for (int i = 0; i < ANotes && i < static_cast<int>(APage.FFootnotes.size()); ++i)
      FFootnotes.push_back(APage.FFootnotes[static_cast<size_t>(i)]);
    for (int i = 0; i < AAreas && i < areas.Count(); ++i) copyArea(i);
    return;
  }
  for (int i = std::max(ARows, 0); i < rows.Count(); ++i) FRows.Add(rows.Items(i));
  for (size_t i = static_cast<size_t>(std::max(ANotes, 0)); i < APage.FFootnotes.size(); ++i)
    FFootnotes.push_back(APage.FFootnotes[i]);
  for (int i = std::max(AAreas, 0); i < areas.Count(); ++i) copyArea(i);
  FFNotesHeight = APage.FFNotesHeight;
  // The last position comes with the tail, as the first one comes with the head.
  FLastPos.Assign(APage.FLastPos);
}

namespace {
// The first page uses its first-page value, odd indexes (even page numbers)
// their even value, when given; otherwise the default, never below 0.
double ExHeight(int32_t AIndex, double AFirst, double AEven, double ADefault) {
  // A negative value means "not given". At index 1, an even value of 12 gives 12; with an even
  // value of -1 and a default of -3 the result is 0.
  if (AIndex == 0 && AFirst >= 0) return AFirst;
  if (AIndex % 2 == 1 && AEven >= 0) return AEven;
  return std::max(0.0, ADefault);
}
}  // namespace

double TQMVPhyPage::HeaderExHeight() const {
  return ExHeight(FIndex, FirstHdrExHeight, EvenHdrExHeight, DefHdrExHeight);
}

double TQMVPhyPage::FooterExHeight() const {
  return ExHeight(FIndex, FirstFtrExHeight, EvenFtrExHeight, DefFtrExHeight);
}

TQMVGraphicObj* TQMVPhyPage::HitGraphic(double X, double Y) const {
  // Objects in front of the text win over those behind it where they overlap.
  if (TQMVGraphicObj* g = FGrInFront->Hit(X, Y)) return g;
  return FGrBehind->Hit(X, Y);
}

// Gives the origin of the row that holds APos, not the place of the character within it. X and Y
// are left alone when the result is false.
bool TQMVPhyPage::LogPosToXY(const TQMVLogPos& APos, double& X, double& Y) {
  if (!APos.GreaterEqual(FFirstPos) || !APos.LessEqual(FLastPos)) return false;
  const int32_t r = APos.Para()->Rows().FindRow(APos.CharPos());
  if (r < 0) return false;
  const TQMVPhyRow& row = *APos.Para()->Rows().Items(r);
  X = row.X();
  Y = row.Y();
  return true;
}

// A table under the point is tried first, then the page's own rows. Within a table the answer is
// the start of the row found, whatever character X points at.
bool TQMVPhyPage::XYToLogPos(double X, double Y, TQMVLogPhyPosition& APos) {
  TQMVHitArea* a = FHitAreas.Hit(X, Y);
  if (a && a->Type_() == ahatTable && a->Obj()) {
    auto* table = static_cast<TQMVTable*>(a->Obj());
    TQMVLogParas* L = table->Hit(X, Y, a->Index1(), a->Index2());
    if (!L || !L->First()) return false;
    // Every paragraph of the cell, keeping the nearest row across them, so
    // a point on a later paragraph finds that paragraph.
    double bestH = 2147483647.0;
    TQMVLogPara* bestPara = nullptr;
    int32_t bestRow = -1;
    for (int i = 0; i < L->Count(); ++i) {
      // Tables nested in the cell have no rows of this kind and are passed over.
      if (!L->Items(i)->IsPara()) continue;
      TQMVLogPara* p = static_cast<TQMVLogPara*>(L->Items(i));
      double h = bestH;
      int32_t best = -1;
      // A result of 0 or more is a row under the point; otherwise best and h report the nearest
      // row and its distance.
      const int32_t r = p->Rows().Find(static_cast<float>(X), static_cast<float>(Y), h, best);
      if (r >= 0) {
        APos.AssignRow(p, r, p->Rows().Items(r)->LogPos1());
        return true;
      }
      // Strictly nearer, so on a tie the earlier paragraph is kept. With nearest rows 12 and 4
      // away, the second paragraph wins.
      if (best >= 0 && h < bestH) {
        bestH = h;
        bestPara = p;
        bestRow = best;
      }
    }
    if (bestPara) {
      APos.AssignRow(bestPara, bestRow, bestPara->Rows().Items(bestRow)->LogPos1());
      return true;
    }
    // No paragraph offered a row: fall back on the cell's last one. If that has no rows, the row
    // index is -1 and the position 1.
    TQMVLogPara* last = L->Last();
    const int n = last->Rows().Count();
    APos.AssignRow(last, n - 1, n > 0 ? last->Rows().Last()->LogPos1() : 1);
    return true;
  }
  // Outside tables only Y counts; a point beside a line still finds it.
  const int32_t r = FRows.Find(static_cast<float>(Y));
  if (r < 0) return false;
  const TQMVPhyRow& row = *FRows.Items(r);
  if (!row.Para()) return false;
  APos.AssignRow(row.Para(), r, std::max(row.LogPos1(), 1));
  return true;
}

namespace {
// Null for a paragraph that isn't in a table cell.
TQMVTableRow* RowOfPara(const TQMVLogPara* APara) {
  TQMVTableCell* c = APara ? APara->Cell() : nullptr;
  return c ? c->Row() : nullptr;
}
}  // namespace

// Tells whether a table row crosses the page's top or bottom edge, by comparing the rows of the
// paragraphs on either side of each edge. It needs the positions of the neighbouring pages too, so
// it is of use only once those have been laid out.
TQMVPhyPageSplittedCell TQMVPhyPage::HasSplittedCell() {
  TQMVTableRow *topOwn = nullptr, *prevLast = nullptr, *bottomOwn = nullptr, *nextFirst = nullptr;
  const int n = FPages ? FPages->Count() : 0;
  if (FIndex > 0 && FIndex < n + 1 && FPages) {
    TQMVTableRow* own = RowOfPara(FFirstPos.Para());
    TQMVTableRow* prev = RowOfPara(FPages->Items(FIndex - 1)->LastPos().Para());
    // An edge counts only if there is a table row on both sides of it; plain text on one side
    // leaves the pair null.
    if (own && prev) {
      topOwn = own;
      prevLast = prev;
    }
  }
  if (FPages && FIndex + 1 < n) {
    TQMVTableRow* own = RowOfPara(FLastPos.Para());
    TQMVTableRow* next = RowOfPara(FPages->Items(FIndex + 1)->FirstPos().Para());
    if (own && next) {
      bottomOwn = own;
      nextFirst = next;
    }
  }
  // Tested first, because a single row running from the previous page through to the next also
  // meets the condition below. If row A crosses the top and row B the bottom, the answer is
  // appscTopAndBottom.
  if (topOwn && nextFirst == prevLast) return appscBoth;
  if (topOwn && bottomOwn && topOwn == prevLast && nextFirst == bottomOwn) return appscTopAndBottom;
  if (topOwn && topOwn == prevLast) return appscTop;
  if (bottomOwn && nextFirst == bottomOwn) return appscBottom;
  return appscNone;
}

// Both results are null unless a row is split; a row that fills the whole page is returned as
// both.
void TQMVPhyPage::GetSplittedRows(TQMVTableRow*& ATopRow, TQMVTableRow*& ABottomRow) {
  ATopRow = ABottomRow = nullptr;
  switch (HasSplittedCell()) {
    case appscNone: break;
    case appscTop: ATopRow = RowOfPara(FFirstPos.Para()); break;
    case appscBottom: ABottomRow = RowOfPara(FLastPos.Para()); break;
    case appscTopAndBottom:
      ATopRow = RowOfPara(FFirstPos.Para());
      ABottomRow = RowOfPara(FLastPos.Para());
      break;
    case appscBoth: ATopRow = ABottomRow = RowOfPara(FFirstPos.Para()); break;
  }
}

void TQMVPhyPage::AddGraphic(TQMVGraphicObj* AGr) {
  if (!AGr) return;
  switch (AGr->Wrap()) {
    case agowBehind: FGrBehind->Add(AGr); break;
    // These two wraps go in neither list, so HitGraphic and PrepareGraphics don't deal with them.
    case agow_ParaLeft:
    case agow_ParaRight: break;
    default: FGrInFront->Add(AGr); break;
  }
}

// A page without a section of its own follows the list's current one, which UpdateSEP changes as
// layout proceeds.
TQMVSEP* TQMVPhyPage::PlacementSEP() const {
  if (FSEP) return FSEP;
  return FPages ? FPages->CurrSEP() : nullptr;
}

void TQMVPhyPage::ApplyGraphicPosition(TQMVGraphicObj& AGr, const TQMVResolution& ARes, double AExHeight) {
  QMVCheckResolution(ARes);
  TQMVSEP* sep = PlacementSEP();
  if (!sep) throw EQMVError("Page has no section");
  TQMVFloatingAnchor anchor;
  // An object whose owner isn't a paragraph is placed with the default anchor.
  if (auto* owner = dynamic_cast<TQMVLogPara*>(AGr.Owner())) anchor = QMVFloatingAnchorOf(&owner->Rows(), owner->PAPX(), ARes);
  const bool hf = FPages && (FPages->DocType() == aldtHeader || FPages->DocType() == aldtFooter);
  QMVPlaceFloating(AGr, *sep, anchor, hf, AExHeight);
}

void TQMVPhyPage::PrepareGraphics(const TQMVResolution& ARes) {
  QMVCheckResolution(ARes);
  const double extra = PageExtra();
  for (int i = 0; i < FGrInFront->Count(); ++i) ApplyGraphicPosition(*FGrInFront->Items(i), ARes, extra);
  for (int i = 0; i < FGrBehind->Count(); ++i) ApplyGraphicPosition(*FGrBehind->Items(i), ARes, extra);
}

// --- page list: building ------------------------------------------------------------

TQMVPhyPages::TQMVPhyPages(TQMVSEP* AMasterSEP, TQMVLogDocType ADocType)
    : FDocType(ADocType), FMasterSEP(AMasterSEP), FCurrSEP(AMasterSEP) {}

TQMVPhyPages::~TQMVPhyPages() = default;

TQMVPhyPage* TQMVPhyPages::Items(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) throw EQMVError("Index out of range");
  return FItems[static_cast<size_t>(AIndex)].get();
}

// Returns to the master section as well, since UpdateSEP may have left a later one current.
void TQMVPhyPages::Clear() {
  FItems.clear();
  FCurrSEP = FMasterSEP;
  FCurrCol = 0;
  FColFirstPara = nullptr;
  FColY = FColMaxY = FColsHeight = 0;
  FRowsInCols = 0;
  FDoSectionBreak = false;
  FDoingSectBreak = false;
}

// Drops pages only; unlike Clear, it keeps the section and column state. A negative index removes
// every page.
void TQMVPhyPages::ClearFrom(int AIndex) {
  while (Count() > std::max(AIndex, 0)) FItems.pop_back();
}

// Hands the pages from AIndex on to the caller. With 5 pages, index 3 returns two and keeps three;
// index 9 returns none. The pages keep their old index until Append gives them a new one.
std::vector<std::unique_ptr<TQMVPhyPage>> TQMVPhyPages::TakeFrom(int AIndex) {
  std::vector<std::unique_ptr<TQMVPhyPage>> out;
  const size_t from = static_cast<size_t>(std::clamp(AIndex, 0, Count()));
  for (size_t i = from; i < FItems.size(); ++i) out.push_back(std::move(FItems[i]));
  // Cuts off the null pointers that the moves left behind.
  FItems.resize(from);
  return out;
}

// Takes ownership of a page that must not be null, and points it at this list, since it may come
// from another one.
void TQMVPhyPages::Append(std::unique_ptr<TQMVPhyPage> APage) {
  APage->FPages = this;
  APage->FIndex = Count();
  FItems.push_back(std::move(APage));
}

void TQMVPhyPages::BeginPages(double APaginateWidth, bool ACanHaveCols) {
  FPaginateWidth = APaginateWidth;
  FCanHaveCols = ACanHaveCols;
}

// Starts a page at APara's first row. The list owns the page; the pointer returned is for filling
// it.
TQMVPhyPage* TQMVPhyPages::BeginPage(TQMVSEP* ASEP, TQMVLogPara* APara) {
  auto page = std::make_unique<TQMVPhyPage>(this, ASEP);
  page->FFirstPos.AssignRow(APara, 0);
  FColY = FColMaxY = FColsHeight = 0;
  page->FIndex = Count();
  FItems.push_back(std::move(page));
  return FItems.back().get();
}

// The last position is the last place of ARow: the paragraph's end when ARow
// is its last row, else ARow's last character (the position after it
// already belongs to the next row, and so to the next page).
void TQMVPhyPages::EndPage(TQMVLogPara* APara, const TQMVPhyRow* ARow) {
  TQMVPhyPage* page = Last();
  if (!page) return;
  if (APara) {
    const TQMVPhyRows& rows = APara->Rows();
    int32_t r = -1;
    if (ARow) {
      // Rows stand in position order, so a search finds ARow's index; a page
      // of a paragraph of millions of rows is not a walk over all of them.
      const int32_t k = rows.FindRow(ARow->LogPos1());
      if (k >= 0 && rows.Items(k) == ARow) {
        r = k;
      } else {
        for (int i = 0; i < rows.Count(); ++i)
          if (rows.Items(i) == ARow) r = i;
      }
    }
    // ARow isn't among the paragraph's rows, so look for the row at its last character. LastPos
    // itself would already find the next row.
    if (r < 0 && ARow) r = rows.FindRow(std::max(ARow->LastPos() - 1, 1));
    // With no row given or found, the page ends with the paragraph's last row.
    if (r < 0) r = rows.Count() - 1;
    page->FLastPos.AssignRow(APara, r);
    int32_t cp = std::max(APara->EndOfParaPos(), 1);
    // If the next row starts at 41, this page ends at 40, so no position belongs to two pages.
    if (r >= 0 && r + 1 < rows.Count()) cp = std::max(rows.Items(r + 1)->LogPos1() - 1, 1);
    page->FLastPos.SetCharPos(cp);
  }
  page->FIndex = Count() - 1;
  // Floating objects of the page's paragraphs, first to last.
  TQMVLogPara* last = page->FLastPos.Para();
  for (TQMVLogPara* p = page->FFirstPos.Para(); p; p = p == last ? nullptr : p->Next())
    if (TQMVGraphicObjList* g = p->Graphics())
      for (int i = 0; i < g->Count(); ++i) page->AddGraphic(g->Items(i));
}

int TQMVPhyPages::ColCount() const {
  TQMVSEP* s = CurrSEP();
  return s ? s->GetCols().Count() : 0;
}

// The cell width goes first, then the current column's, then the width given to BeginPages. A
// section with a single column counts as having none.
double TQMVPhyPages::PaginateWidth() const {
  if (FUseCellWidth) return FCellWidth;
  if (FCanHaveCols && ColCount() > 1 && FCurrCol < ColCount()) return CurrSEP()->GetCols().GetItems(FCurrCol)->Width;
  return FPaginateWidth;
}

double TQMVPhyPages::ColXOffs() const {
  if (FCanHaveCols && ColCount() > 1 && FCurrCol < ColCount()) return CurrSEP()->GetCols().GetItems(FCurrCol)->XOffs;
  return 0;
}

// What a true result would ask of layout is not settled; false keeps the
// caller on its ordinary path.
bool TQMVPhyPages::UpdateSEP(TQMVLogPara* APara, double AColY) {
  if (!FCanHaveCols || !APara || !APara->SEP()) return false;
  TQMVSEP* s = APara->SEP();
  FColY = AColY;
  // Keeps the lowest point reached so far, even if the new section starts higher up.
  FColMaxY = std::max(FColY, FColMaxY);
  FColsHeight = 0;
  FRowsInCols = 0;
  // Must come before FCurrSEP is replaced, or the section would be compared with itself.
  FColCountChanged = !FCurrSEP || s->GetCols().Count() != FCurrSEP->GetCols().Count();
  FCurrSEP = s;
  FCurrCol = 0;
  FColFirstPara = APara;
  // Only a continuous section with at least two columns asks for its columns to be evened out.
  FDoSectionBreak = s->GetCols().Count() >= 2 && s->GetType_() == astContinous;
  return false;
}

// Closes a column that ends at AColY and says whether another follows on this page. With three
// columns, successive calls answer true, true, false, and the last one goes back to column 0.
bool TQMVPhyPages::DoColHeight(double AColY) {
  if (!FCanHaveCols || ColCount() < 2) return false;
  // Heights are added up on the first pass only; counting them again during the section break
  // would inflate the average in SectBreakY.
  if (!FDoingSectBreak) FColsHeight += AColY - FColY;
  FColMaxY = std::max(AColY, FColMaxY);
  ++FCurrCol;
  if (ColCount() > FCurrCol) return true;
  FCurrCol = 0;
  return false;
}

// Goes back to the first column to lay out the rows from ARow again. The request is cleared so
// that it isn't carried out twice.
void TQMVPhyPages::BeforeDoingSectBreak(int32_t ARow) {
  FColsStartRow = ARow;
  FCurrCol = 0;
  FDoSectionBreak = false;
  FColMaxY = 0;
}

// The bottom that columns of equal height would reach. Columns of 300, 200 and 100 starting at 50
// give 600 / 3 + 50 = 250.
double TQMVPhyPages::SectBreakY() const {
  const int n = ColCount();
  return (n > 0 ? FColsHeight / n : FColsHeight) + FColY;
}

// Gives the start row once during a section break; later calls return 0, as does a call outside
// one.
int32_t TQMVPhyPages::GetAndResetColsStartRow() {
  if (!FDoingSectBreak) return 0;
  const int32_t r = FColsStartRow;
  FColsStartRow = 0;
  return r;
}

// --- page list: lookups -------------------------------------------------------------

TQMVPhyPage* TQMVPhyPages::FindPage(const TQMVLogPos& APos) const {
  int lo = 0, hi = Count() - 1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    TQMVPhyPage* p = FItems[static_cast<size_t>(mid)].get();
    if (APos.GreaterEqual(p->FFirstPos) && APos.LessEqual(p->FLastPos)) return p;
    if (APos.Less(p->FFirstPos))
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return nullptr;
}

TQMVPhyPage* TQMVPhyPages::FindPage(const TQMVLogPhyPosition& APos) const {
  int lo = 0, hi = Count() - 1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    TQMVPhyPage* p = FItems[static_cast<size_t>(mid)].get();
    // Compares by row, so a position where two rows meet goes to the page of the row it names.
    if (APos.GreaterEqualRow(p->FFirstPos) && APos.LessEqualRow(p->FLastPos)) return p;
    if (p->FFirstPos.GreaterRow(APos))
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return nullptr;
}

TQMVPhyPage* TQMVPhyPages::FindPage(const TQMVLogPara* APara) const {
  // Without a paragraph the last page is the answer, or null if there are no pages.
  if (FItems.empty() || !APara) return FItems.empty() ? nullptr : FItems.back().get();
  int lo = 0, hi = Count() - 1;
  TQMVPhyPage* probed = nullptr;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    probed = FItems[static_cast<size_t>(mid)].get();
    const int32_t first = probed->FFirstPos.Para() ? probed->FFirstPos.Para()->Index() : 0;
    const int32_t last = probed->FLastPos.Para() ? probed->FLastPos.Para()->Index() : first;
    // A paragraph that spans several pages gives the page probed first, not its first page: for
    // one on pages 1 to 3 of indexes 0 to 4, that is page 2.
    if (first <= APara->Index() && APara->Index() <= last) return probed;
    if (first > APara->Index())
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  // When no page holds the paragraph, the last page probed stands in for it, so the result isn't
  // null.
  return probed;
}

TQMVPhyPage* TQMVPhyPages::FindPage(double AY) const {
  int lo = 0, hi = Count() - 1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    TQMVPhyPage* p = FItems[static_cast<size_t>(mid)].get();
    // Matches the text alone, from the top of the first row to the bottom of the last, and not the
    // page's margins.
    if (p->FFirstPos.Para() && p->FLastPos.Para()) {
      const double top = p->FFirstPos.Para()->Rows().Items(p->FFirstPos.ComputedRow())->Y1();
      const double bottom = p->FLastPos.Para()->Rows().Items(p->FLastPos.ComputedRow())->Y2();
      if (top <= AY && AY <= bottom) return p;
    }
    if (AY < p->AbsY1)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  // A height outside the text of every page raises an error, where the other lookups return a page
  // or null.
  throw EQMVError("Can not find caret page");
}

TQMVPhyPage* TQMVPhyPages::FindPage(double X, double Y) const {
  if (FItems.empty()) return nullptr;
  const TQMVPhyPage& first = *FItems.front();
  // Only the first page's left and right edges are checked; they stand for those of all pages.
  if (X < first.AbsX1 || X > first.AbsX2) return nullptr;
  int lo = 0, hi = Count() - 1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    TQMVPhyPage* p = FItems[static_cast<size_t>(mid)].get();
    // Both edges belong to the page; a point in a gap between two pages finds none.
    if (p->AbsY1 <= Y && Y <= p->AbsY2) return p;
    if (Y < p->AbsY1)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return nullptr;
}

}  // namespace qmv
