// The paragraph list's seam to tables: descending into a table item (its
// first and last paragraphs, validating its cells, visiting its cell lists),
// climbing from a cell's list to the list that owns its table, and adding
// tables to a list. The only unit of the list that knows rows and cells.
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVLogPos.h"
#include "document/tables/QMVTable.h"
#include "foundation/QMVRenderData.h"
#include "foundation/styles/QMVStyles.h"
#include "platform/QMVError.h"

namespace qmv {

namespace {

const TQMVTable& AsTableItem(const TQMVLogParaItem& AItem) {
  if (AItem.Type_() != alptTable) throw EQMVError(u"Para item is not table");
  return static_cast<const TQMVTable&>(AItem);
}

}  // namespace

TQMVLogPara* TQMVLogParas::TableFirstPara(const TQMVLogParaItem& ATable) { return AsTableItem(ATable).FirstPara(); }

TQMVLogPara* TQMVLogParas::TableLastPara(const TQMVLogParaItem& ATable) { return AsTableItem(ATable).LastPara(); }

TQMVLogPara* TQMVLogParas::TableLastRowCell0LastPara(const TQMVLogParaItem& ATable) {
  return AsTableItem(ATable).LastRowCell0LastPara();
}

void TQMVLogParas::TableValidate(TQMVLogParaItem& ATable) {
  // Nesting is bounded when tables are made, so this recursion is too.
  ForEachCellList(ATable, [](TQMVLogParas& AParas) { AParas.Validate(); });
}

TQMVLogParas* TQMVLogParas::CellOwnerParas(const TQMVTableCell& ACell) {
  TQMVTable* T = ACell.Table();
  return T ? T->Paras() : nullptr;
}

void TQMVLogParas::ForEachCellList(const TQMVLogParaItem& ATable, const std::function<void(TQMVLogParas&)>& AVisit) {
  const TQMVTable& T = AsTableItem(ATable);
  for (int R = 0; R < T.Count(); ++R) {
    const TQMVTableRow* Row = T.GetRows(R);
    for (int C = 0; C < Row->Count(); ++C) AVisit(Row->Cells(C)->Paras());
  }
}

// --- adding tables ---

TQMVTable* TQMVLogParas::AddTable() {
  auto T = std::make_unique<TQMVTable>(this);
  T->SetParentWidth(OnParentWidth);
  TQMVTable* Result = T.get();
  Add(std::move(T));
  return Result;
}

TQMVTable* TQMVLogParas::AddTable(int32_t ACols, int32_t ARows) {
  if (ACols < 1 || ACols > 63 || ARows < 1 || ARows > 32767) return nullptr;
  TQMVTable* T = AddTable();
  TQMVStyles* Styles = FRootManager ? FRootManager->GetStyles() : nullptr;
  if (Styles)
    if (auto* S = dynamic_cast<TQMVTableStyle*>(Styles->Find(u"TableGrid"))) T->TAPX().SetStyle(S);
  // Every cell gets one empty paragraph, so positions and navigation never
  // meet an empty cell.
  T->AddRows(ACols, ARows);
  return T;
}

TQMVTable* TQMVLogParas::InsertTable(int32_t AIndex) {
  auto T = std::make_unique<TQMVTable>(this);
  TQMVTable* Result = T.get();
  if (AIndex < 0 || AIndex >= Count())
    Add(std::move(T));
  else
    TQMVIndexObjectListOf<TQMVLogParaItem>::Insert(AIndex, std::move(T));
  return Result;
}

TQMVTable* TQMVLogParas::InsertTableAtPos(const TQMVLogPos& APos) {
  if (Empty()) return InsertTable(0);
  CheckOwnPos(APos);
  const int Index = APos.Para()->Index();
  if (APos.CPIsAtBOP()) return InsertTable(Index);
  if (APos.CPIsAtEOP()) return InsertTable(Index + 1);
  return nullptr;
}

}  // namespace qmv
