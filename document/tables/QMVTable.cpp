// The table item: construction with the nesting bound, the item slots, the
// whole-table walks, copying, width and the two small containers.
#include "document/tables/QMVTable.h"

#include "document/paragraphs/QMVLogPara.h"
#include "foundation/QMVRenderData.h"
#include "foundation/props/QMVSectionProps.h"
#include "foundation/styles/QMVStyles.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

namespace {

// The width a table counts with when nothing else gives one.
constexpr double DefaultTableWidth = 400;

// Counts the cells around a list by walking outward. A document-level list gives 0, a list in a
// cell of a level 1 table gives 1, and a table's own level is one more than its list's.
int32_t LevelOf(const TQMVLogParas* AParas) {
  int32_t Level = 0;
  for (const TQMVLogParas* L = AParas; L && L->Cell(); L = L->Cell()->Table()->Paras()) ++Level;
  return Level;
}

// Every item of every cell of ATable, rows and cells in index order.
template <typename F>
void ForEachItem(const TQMVTable& ATable, F AVisit) {
  // A nested table is visited as a single item; its contents are reached only if the visitor goes
  // into it.
  for (int r = 0; r < ATable.Count(); ++r) {
    const TQMVTableRow* Row = ATable.GetRows(r);
    for (int c = 0; c < Row->Count(); ++c) {
      TQMVLogParas& L = Row->Cells(c)->Paras();
      for (int i = 0; i < L.Count(); ++i) AVisit(*L.Items(i));
    }
  }
}

// The items' plain texts joined by CR LF.
UString ListPlainText(const TQMVLogParas& AParas) {
  // The break goes between items, never after the last, so an empty list gives an empty string.
  UString S;
  for (int i = 0; i < AParas.Count(); ++i) {
    if (i) S += u"\r\n";
    S += AParas.Items(i)->PlainText();
  }
  return S;
}

}  // namespace

TQMVLogPara* QMVAddEmptyPara(TQMVLogParas& AParas) {
  TQMVLogPara* P = AParas._Add();
  // Adds the run only if the new paragraph came without one, so it never ends up with a second.
  if (P->Count() == 0) P->AppendTextUncond(nullptr, UString());
  return P;
}

// ---------------------------------------------------------------------------

TQMVTable::TQMVTable(TQMVLogParas* AParas) : TQMVLogParaItem(AParas) {
  // Every walk through nested tables recurses once per level; the bound
  // keeps hostile files from exhausting the stack.
  if (LevelOf(AParas) + 1 > QMVMaxTableLevel) throw EQMVError(QMVTableTooDeepMessage);
  // A table without a list or root data is allowed; its properties then have no master to fall
  // back on.
  TQMVRootData* Root = AParas ? AParas->RootData() : nullptr;
  FTAPX = std::make_unique<TQMVTAPX>(Root ? Root->GetMasterTAP() : nullptr);
  FRows = std::make_unique<TQMVTableRows>(this);
}

TQMVTable::~TQMVTable() {
  // Rows go first, while this table is whole: their cells' lists may ask
  // their way outward through it.
  FRows.reset();
}

int32_t TQMVTable::NestedCount() const {
  int32_t N = 0;
  ForEachItem(*this, [&N](TQMVLogParaItem& AItem) {
    // The type test is what makes the cast valid. Each nested table adds itself and its own nested
    // tables, so a table in a table in this one gives 2.
    if (AItem.Type_() == alptTable) N += 1 + static_cast<TQMVTable&>(AItem).NestedCount();
  });
  return N;
}

TQMVTableCell* TQMVTable::OwnerCell() const { return FParas ? FParas->Cell() : nullptr; }

int32_t TQMVTable::Level() const { return LevelOf(FParas) + 1; }

// An empty cell still gets its tab, which keeps columns aligned: two rows of two cells give "a TAB
// b CR LF c TAB d".
UString TQMVTable::GetPlainText() const {
  UString S;
  for (int r = 0; r < Count(); ++r) {
    if (r) S += u"\r\n";
    const TQMVTableRow* Row = GetRows(r);
    for (int c = 0; c < Row->Count(); ++c) {
      if (c) S += u'\t';
      S += ListPlainText(Row->Cells(c)->Paras());
    }
  }
  return S;
}

// Here the separators lead: every row opens with CR LF and every cell with a tab, the first ones
// too.
UString TQMVTable::GetFileText() const {
  UString S;
  for (int r = 0; r < Count(); ++r) {
    S += u"\r\n";
    const TQMVTableRow* Row = GetRows(r);
    for (int c = 0; c < Row->Count(); ++c) S += u'\t' + Row->Cells(c)->Paras().GetFileText();
  }
  return S;
}

// AParas must not be null. Nesting too deep for the destination throws in the constructor, before
// the list is touched.
TQMVLogParaItem* TQMVTable::Clone(TQMVLogParas* AParas) const {
  auto T = std::make_unique<TQMVTable>(AParas);
  // The width callback comes from the destination list, since Assign does not copy it.
  T->FParentWidth = AParas->OnParentWidth;
  TQMVTable* Result = T.get();
  // The table joins its list before it is filled, and the raw pointer is taken beforehand because
  // the move empties T.
  AParas->Add(std::move(T));
  Result->Assign(*this, true);
  return Result;
}

// A table has no character range of its own, so a partial copy by position is refused.
TQMVLogParaItem* TQMVTable::Clone(TQMVLogParas*, int32_t, int32_t) const { throw EQMVError(u"Not implemented"); }

// Nested tables are covered because the item call is virtual and lands here again for each of
// them.
void TQMVTable::FormatAll(const TQMVCHPX* ACHPX) {
  ForEachItem(*this, [ACHPX](TQMVLogParaItem& AItem) { AItem.FormatAll(ACHPX); });
}

void TQMVTable::FormatRange(const TQMVCHPX*, int32_t, int32_t) { throw EQMVError(u"Can not do this with a table"); }

void TQMVTable::FormatAllUncond(const TQMVCHPX* ACHPX) {
  ForEachItem(*this, [ACHPX](TQMVLogParaItem& AItem) { AItem.FormatAllUncond(ACHPX); });
}

// A table has no text positions, so callers must check the item type before asking for an end.
int32_t TQMVTable::EndOfParaPos() const { throw EQMVError(u"Error Message"); }

void TQMVTable::CombineCharRuns() {
  ForEachItem(*this, [](TQMVLogParaItem& AItem) { AItem.CombineCharRuns(); });
}

void TQMVTable::ApplyRevision(const TQMVRevisionData& ARevision) {
  ForEachItem(*this, [&ARevision](TQMVLogParaItem& AItem) {
    // ApplyRevision is not a virtual slot of the item class as used here, so the kind is chosen by
    // hand. Whatever is not a paragraph is taken to be a table and recursed into.
    if (AItem.Type_() == alptPara)
      static_cast<TQMVLogPara&>(AItem).ApplyRevision(ARevision);
    else
      static_cast<TQMVTable&>(AItem).ApplyRevision(ARevision);
  });
}

double TQMVTable::PixHeight() const {
  double H = 0;
  for (int r = 0; r < Count(); ++r) H += GetRows(r)->Height();
  return H;
}

double TQMVTable::PixWidth() const {
  // Without rows the width is the client width of the master section, or the default when there is
  // none.
  if (Count() == 0) {
    TQMVRootData* Root = FParas ? FParas->RootData() : nullptr;
    return Root && Root->GetMasterSEP() ? Root->GetMasterSEP()->GetClientWidth() : DefaultTableWidth;
  }
  double W = 0;
  // Rows may differ in width and the widest counts: rows of 300 and 350 points give 350.
  for (int r = 0; r < Count(); ++r) W = std::max(W, GetRows(r)->Width());
  return W;
}

// Measured from the stored cell edges of the first row only, so it depends on those edges having
// been set, while PixWidth adds up cell widths.
double TQMVTable::PixWidth2() const {
  if (Count() == 0 || GetRows(0)->Count() == 0) return 0;
  const TQMVTableRow* Row = GetRows(0);
  return Row->Last()->PixX2() - Row->Cells(0)->PixX1();
}

double TQMVTable::CalculatedWidth() const {
  // Margins come off the auto and points widths but not the percent one. A width of 300 points
  // with margins of 5 on each side gives 290.
  const double Margs = FTAPX->GetCellMargLeft() + FTAPX->GetCellMargRight();
  switch (FTAPX->GetWidthType()) {
    case atwtAuto: return PixWidth() - Margs;
    case atwtPercent: return PercentBase();
    case atwtPoints: return FTAPX->GetWidth() - Margs;
    default: return DefaultTableWidth;
  }
}

// The result already includes the table's fraction: 0.5 in a cell 200 points wide gives 100. The
// enclosing cell is asked before the list's callback.
double TQMVTable::PercentBase() const {
  if (TQMVTableCell* C = OwnerCell()) return C->CalculatedWidth() * FTAPX->GetWidth();
  if (FParentWidth) return FParentWidth() * FTAPX->GetWidth();
  return DefaultTableWidth;  // whatever the stored fraction
}

double TQMVTable::PercentCellBase() const {
  // An auto-width table takes its width from its cells, so its percent cells
  // cannot take theirs from it: they share the width the table could have.
  if (FTAPX->GetWidthType() != atwtAuto) return CalculatedWidth();
  // The same order of sources as in PercentBase, but without applying a fraction, and with the
  // master section as a further fallback.
  if (TQMVTableCell* C = OwnerCell()) return C->CalculatedWidth();
  if (FParentWidth) return FParentWidth();
  TQMVRootData* Root = FParas ? FParas->RootData() : nullptr;
  return Root && Root->GetMasterSEP() ? Root->GetMasterSEP()->GetClientWidth() : DefaultTableWidth;
}

// The column comes first. A row without cells gives null, while a bad row index raises.
TQMVTableCell* TQMVTable::GetCells(int ACol, int ARow) const { return GetRows(ARow)->CellN(ACol); }

TQMVTableCell* TQMVTable::FirstCell() const { return Count() ? GetRows(0)->CellN(0) : nullptr; }

TQMVTableCell* TQMVTable::LastCell() const { return Count() ? LastRow()->Last() : nullptr; }

TQMVLogPara* TQMVTable::FirstPara() const { return Count() ? GetRows(0)->FirstPara() : nullptr; }

TQMVLogPara* TQMVTable::LastPara() const { return Count() ? LastRow()->LastPara() : nullptr; }

// Both a table without rows and a last row without cells give null.
TQMVLogPara* TQMVTable::LastRowCell0LastPara() const {
  TQMVTableCell* C = Count() ? LastRow()->CellN(0) : nullptr;
  return C ? C->LastPara() : nullptr;
}

// Counts cells as stored; a cell spanning several grid columns still counts as one.
int32_t TQMVTable::MaxCells() const {
  int32_t N = 0;
  for (int r = 0; r < Count(); ++r) N = std::max(N, static_cast<int32_t>(GetRows(r)->Count()));
  return N;
}

// One row without cells is enough to make the table empty. When this returns false, there is at
// least one row and each row has a cell.
bool TQMVTable::Empty() const {
  if (Count() == 0) return true;
  for (int r = 0; r < Count(); ++r)
    if (GetRows(r)->Count() == 0) return true;
  return false;
}

// The search starts with this table and then goes outward, never into nested tables.
TQMVTable* TQMVTable::IsTableInParas(const TQMVLogParas* AParas) {
  for (TQMVTable* T = this; T; T = T->OwnerCell() ? T->OwnerCell()->Table() : nullptr)
    if (T->Paras() == AParas) return T;
  return nullptr;
}

void TQMVTable::MakeDirty(TQMVLogPara* APara) {
  // Only the callback of the table's own list is told, and nothing happens when the list, the
  // paragraph or the callback is missing.
  if (FParas && APara && FParas->OnDirtyPara) FParas->OnDirtyPara(APara);
}

void TQMVTable::Assign(const TQMVTable& ATable, bool AWithContent) {
  // An empty source passes the range 0 to -1, which names no rows.
  Assign(ATable, 0, ATable.Count() - 1, AWithContent);
}

void TQMVTable::Assign(const TQMVTable& ATable, int AFromRow, int AToRow, bool AWithContent) {
  // Copying rows empties the target list first, so a table assigned to itself would lose its
  // content.
  if (&ATable == this) return;
  TQMVRootData* Root = FParas ? FParas->RootData() : nullptr;
  // Styles are taken from this table's root data, not the source's. Name, position and width
  // callback are not copied.
  FTAPX->Assign(&ATable.TAPX(), Root ? Root->GetStyles() : nullptr);
  FRows->Assign(ATable.Rows(), AFromRow, AToRow, AWithContent);
}

// ---------------------------------------------------------------------------

TQMVTable* TQMVTableStack::Pop() {
  // back() and pop_back() on an empty vector are undefined, so an unbalanced Pop is turned into an
  // exception.
  if (FItems.empty()) throw EQMVError(u"Stack is empty");
  TQMVTable* T = FItems.back();
  FItems.pop_back();
  return T;
}

TQMVTable* TQMVTableStack::Peek() const {
  if (FItems.empty()) throw EQMVError(u"Stack is empty");
  return FItems.back();
}

TQMVTableCell* TQMVTableCellList::Items(int AIndex) const {
  // Unlike IndexOf, which answers -1 for a cell it does not hold, a bad index raises and the
  // message carries it.
  if (AIndex < 0 || AIndex >= Count()) throw EQMVError(Format(u"List index out of bounds (%d)", {AIndex}));
  return FItems[AIndex];
}

// Compares addresses, not content. A cell added twice reports its first place.
int TQMVTableCellList::IndexOf(const TQMVTableCell* ACell) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[i] == ACell) return i;
  return -1;
}

}  // namespace qmv
