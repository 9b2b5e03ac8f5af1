// Undo records: paragraph-list addresses, the record kinds and their list.
#include "document/runs/QMVCharRun.h"
#include "document/runs/QMVCharRuns.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVLogPos.h"
#include "document/tables/QMVTable.h"
#include "document/history/QMVUndo.h"
#include "foundation/QMVRenderData.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

// Walks outward from the list through each enclosing cell and table, so the steps are gathered
// innermost first and reversed on return. For a list in a cell 4 of row 0 of table 0, itself
// nested in cell 1 of row 2 of body table 3, the result is {3,2,1}, {0,0,4}. A list that stands in
// no cell gives an empty path.
TQMVUndoListPath UndoListPathOf(const TQMVLogParas& AParas) {
  TQMVUndoListPath path;
  for (TQMVTableCell* cell = AParas.Cell(); cell; cell = cell->Table()->Paras()->Cell()) {
    TQMVTable* table = cell->Table();
    path.push_back({table->Index(), cell->Row()->Index(), cell->Index()});
  }
  return {path.rbegin(), path.rend()};
}

namespace {

// Resolves one step of a path. Each index is checked before it is used, so a path that no longer
// fits the document throws instead of reaching past a row or cell.
TQMVTableCell& CellAt(TQMVLogParas& AParas, const TQMVUndoCellStep& AStep) {
  const char16_t* const kGone = u"Undo record names no paragraph list";
  if (!AParas.IsTable(AStep.TableIndex)) throw EQMVError(kGone);
  TQMVTable* table = AParas.GetItems(AStep.TableIndex)->AsTable();
  if (AStep.RowIndex < 0 || AStep.RowIndex >= table->Count()) throw EQMVError(kGone);
  TQMVTableRow* row = table->GetRows(AStep.RowIndex);
  if (AStep.CellIndex < 0 || AStep.CellIndex >= row->Count()) throw EQMVError(kGone);
  return *row->Cells(AStep.CellIndex);
}

}  // namespace

// Follows the path from the body list inward, which is why the outermost step has to come first.
// An empty path yields the body list itself.
TQMVLogParas& UndoListAt(TQMVLogDocEditor& ADoc, const TQMVUndoListPath& APath) {
  TQMVLogParas* paras = &ADoc.Paras();
  for (const TQMVUndoCellStep& step : APath) paras = &CellAt(*paras, step).Paras();
  return *paras;
}

// The address is resolved afresh on each call, so a record needs no pointer to a paragraph that
// may since have been replaced. A table standing at AIndex is refused as well.
TQMVLogPara& UndoParaAt(TQMVLogDocEditor& ADoc, const TQMVUndoListPath& APath, int32_t AIndex) {
  TQMVLogParas& paras = UndoListAt(ADoc, APath);
  if (!paras.IsPara(AIndex)) throw EQMVError(u"Undo record names no paragraph");
  return *paras.GetParas(AIndex);
}

UString TQMVUndoDataFocusDoc::AsString() const { return Format(u"[Focus doc] Grp: %d", {Group()}); }

TQMVUndoDataParas::TQMVUndoDataParas(TQMVCommand ACmd, std::unique_ptr<TQMVLogParas> AParas)
    : TQMVUndoData(ACmd), FParas(std::move(AParas)) {}

namespace {

// Tells the root data of every paragraph of AList (cells included) that it
// goes, as a list's deletion does: a text box copied with the content has
// a document of its own, which must go with it.
void TellRemoval(TQMVLogParas& AList, TQMVRootData& ARoot) {
  for (int i = 0; i < AList.Count(); ++i) {
    if (AList.IsPara(i)) ARoot.ItemRemoving(AList.GetParas(i), nullptr, 0);
    else TQMVLogParas::ForEachCellList(*AList.Items(i), [&](TQMVLogParas& ACell) { TellRemoval(ACell, ARoot); });
  }
}

}  // namespace

// This body runs before FParas is destroyed, so the root data hears of paragraphs that still
// exist. Content without root data has nobody to tell.
TQMVUndoDataParas::~TQMVUndoDataParas() {
  if (FParas && FParas->RootData()) TellRemoval(*FParas, *FParas->RootData());
}

// Hands over the runs of the top-level paragraphs as one flat list in document order, losing the
// paragraph boundaries. The paragraphs stay in FParas without runs, and FParas must be set.
std::vector<std::unique_ptr<TQMVCharRun>> TQMVUndoDataParas::DetachRuns() {
  std::vector<std::unique_ptr<TQMVCharRun>> runs;
  for (int i = 0; i < FParas->Count(); ++i) {
    // Tables are passed over, so the runs in their cells stay with the record.
    if (!FParas->IsPara(i)) continue;
    TQMVCharRuns& list = FParas->GetParas(i)->Runs();
    // Detach leaves the others unnumbered, so take from the end and reverse.
    std::vector<std::unique_ptr<TQMVCharRun>> mine;
    while (list.Count() > 0) mine.push_back(list.Detach(list.Count() - 1));
    // Runs A, B, C were taken as C, B, A; reading them backwards restores A, B, C.
    for (auto it = mine.rbegin(); it != mine.rend(); ++it) runs.push_back(std::move(*it));
  }
  return runs;
}

TQMVUndoDataCharRun::TQMVUndoDataCharRun(TQMVCommand ACmd, std::unique_ptr<TQMVCharRun> ACharRun)
    : TQMVUndoData(ACmd), FCharRun(std::move(ACharRun)) {
  // The run now lives outside a paragraph's run list, so its link to the former parent is cut.
  if (FCharRun) FCharRun->SetParent(nullptr);
}

TQMVUndoDataCharRun::~TQMVUndoDataCharRun() = default;

// Ownership passes to the caller and the record is left without a run, so a second call returns
// null.
std::unique_ptr<TQMVCharRun> TQMVUndoDataCharRun::ReleaseCharRun() { return std::move(FCharRun); }

const TQMVUndoListPath& TQMVUndoDataLogPos::Path() const {
  // The method returns a reference, so the empty path needs storage that outlives the call.
  static const TQMVUndoListPath kBody;
  return kBody;
}

// The cheap number checks come first, and the path is built only once they agree. It is needed
// because paragraph 2 of the body and paragraph 2 of a cell share the same index. A position
// without a paragraph, or whose paragraph is in no list, matches nothing.
bool TQMVUndoDataLogPos::Equal(const TQMVLogPos& ALogPos) const {
  const TQMVLogPara* para = ALogPos.Para();
  return para && para->Index() == FParaIndex && ALogPos.CharPos() == FCharPos && para->Paras() &&
         UndoListPathOf(*para->Paras()) == Path();
}

bool TQMVUndoDataLogPosTable::Equal(const TQMVLogPos& ALogPos) const { return TQMVUndoDataLogPos::Equal(ALogPos); }

namespace {

// A position without a paragraph gives the empty path, the same as one in the body. Together with
// IndexOfPos it is recorded as paragraph 0 of the body.
TQMVUndoListPath PathOfPos(const TQMVLogPos& APos) {
  return APos.Para() && APos.Para()->Paras() ? UndoListPathOf(*APos.Para()->Paras()) : TQMVUndoListPath();
}

int32_t IndexOfPos(const TQMVLogPos& APos) { return APos.Para() ? APos.Para()->Index() : 0; }

}  // namespace

// Both ends are kept as numbers and paths, not pointers, so the record stays usable after the
// paragraphs between them are destroyed. Each end has its own path, as the two may lie in
// different lists.
TQMVUndoDataDelete::TQMVUndoDataDelete(TQMVCommand ACmd, const TQMVLogPos& ALogPos1, const TQMVLogPos& ALogPos2)
    : TQMVUndoData(ACmd),
      FCharPos1(ALogPos1.CharPos()),
      FParaIndex1(IndexOfPos(ALogPos1)),
      FCharPos2(ALogPos2.CharPos()),
      FParaIndex2(IndexOfPos(ALogPos2)),
      FPath1(PathOfPos(ALogPos1)),
      FPath2(PathOfPos(ALogPos2)) {}

// The path of the cell's own paragraph list ends with the step that names the cell, which Cell()
// relies on.
TQMVUndoDataCell::TQMVUndoDataCell(TQMVCommand ACmd, const TQMVTableCell& ACell)
    : TQMVUndoData(ACmd), FCellPath(UndoListPathOf(ACell.Paras())) {}

TQMVTableCell& TQMVUndoDataCell::Cell(TQMVLogDocEditor& ADoc) const {
  // Without this check, taking the last step of an empty path would be undefined.
  if (FCellPath.empty()) throw EQMVError(u"Undo record names no paragraph list");
  // All steps but the last lead to the list that holds the table; the last one picks the cell in
  // it. With {3,2,1}, {0,0,4}, the list is that of cell 1, and CellAt then takes cell 4 of its
  // table 0.
  TQMVUndoListPath outer(FCellPath.begin(), FCellPath.end() - 1);
  return CellAt(UndoListAt(ADoc, outer), FCellPath.back());
}

// The list owns the record. The returned pointer survives later additions, as only the owning
// pointers move when the storage grows.
TQMVUndoData* TQMVUndoDataList::Add(std::unique_ptr<TQMVUndoData> AData) {
  FItems.push_back(std::move(AData));
  return FItems.back().get();
}

// Takes the newest record first, so records come back in the reverse of the order they were added.
// An empty list gives null.
std::unique_ptr<TQMVUndoData> TQMVUndoDataList::Extract() {
  if (FItems.empty()) return nullptr;
  std::unique_ptr<TQMVUndoData> last = std::move(FItems.back());
  FItems.pop_back();
  return last;
}

}  // namespace qmv
