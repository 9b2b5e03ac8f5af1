/*
 * Keeps cells in a map sorted by row and then column, and finds the store and settings that belong
 * to a formula context. The setters go through Put, which widens the used range and clears the old
 * cell; the readers go through Get and turn a missing cell into a neutral value. AsFloat returns
 * errUnknown when the cell holds no error, so that value does not mean failure there.
 */
#include "formula/XLSCellStore.h"

#include <algorithm>

namespace qmv {

TXc12CellError TXLSCellMMU::AsFloat(int32_t, int32_t, double&, bool&) const { return errUnknown; }

TXLSCellMap::TCell& TXLSCellMap::Put(int32_t ACol, int32_t ARow, TXLSCellType AType) {
  if (FCells.empty()) {
    // The first cell sets the range outright; merging with the initial zeros would stretch it back
    // to row 0, column 0.
    FDimension = {ARow, ARow, ACol, ACol};
  } else {
    FDimension.Row1 = std::min(FDimension.Row1, ARow);
    FDimension.Row2 = std::max(FDimension.Row2, ARow);
    FDimension.Col1 = std::min(FDimension.Col1, ACol);
    FDimension.Col2 = std::max(FDimension.Col2, ACol);
  }
  TCell& c = FCells[{ARow, ACol}];
  // Resets every field, so a number written over a string leaves no old text behind. The getters
  // rely on this, since they do not check the type.
  c = TCell();
  c.Type = AType;
  return c;
}

const TXLSCellMap::TCell* TXLSCellMap::Get(int32_t ACol, int32_t ARow) const {
  const auto it = FCells.find({ARow, ACol});
  return it == FCells.end() ? nullptr : &it->second;
}

void TXLSCellMap::SetFloat(int32_t ACol, int32_t ARow, double AValue) { Put(ACol, ARow, xctFloat).Float = AValue; }
void TXLSCellMap::SetString(int32_t ACol, int32_t ARow, const UString& AValue) {
  Put(ACol, ARow, xctString).Str = AValue;
}
void TXLSCellMap::SetBoolean(int32_t ACol, int32_t ARow, bool AValue) { Put(ACol, ARow, xctBoolean).Bool = AValue; }
void TXLSCellMap::SetError(int32_t ACol, int32_t ARow, TXc12CellError AValue) {
  Put(ACol, ARow, xctError).Err = AValue;
}
// A blank is a stored cell: FindCell is true and the range grows, yet AsFloat reports it as empty.
void TXLSCellMap::SetBlank(int32_t ACol, int32_t ARow) { Put(ACol, ARow, xctBlank); }

bool TXLSCellMap::FindCell(int32_t ACol, int32_t ARow) const { return Get(ACol, ARow) != nullptr; }
TXLSCellType TXLSCellMap::CellType(int32_t ACol, int32_t ARow) const {
  const TCell* c = Get(ACol, ARow);
  return c ? c->Type : xctNone;
}
double TXLSCellMap::GetFloat(int32_t ACol, int32_t ARow) const {
  const TCell* c = Get(ACol, ARow);
  return c ? c->Float : 0;
}
UString TXLSCellMap::GetString(int32_t ACol, int32_t ARow) const {
  const TCell* c = Get(ACol, ARow);
  return c ? c->Str : UString();
}
bool TXLSCellMap::GetBoolean(int32_t ACol, int32_t ARow) const {
  const TCell* c = Get(ACol, ARow);
  return c && c->Bool;
}
TXc12CellError TXLSCellMap::GetError(int32_t ACol, int32_t ARow) const {
  const TCell* c = Get(ACol, ARow);
  return c ? c->Err : errUnknown;
}
TXc12CellError TXLSCellMap::AsFloat(int32_t ACol, int32_t ARow, double& AResult, bool& AIsEmpty) const {
  const TCell* c = Get(ACol, ARow);
  if (!c || c->Type == xctBlank) {
    AIsEmpty = true;
    AResult = 0;
    return errUnknown;
  }
  AIsEmpty = false;
  switch (c->Type) {
    case xctFloat: AResult = c->Float; break;
    case xctBoolean: AResult = c->Bool ? 1 : 0; break;
    // AResult keeps the caller's value here; check the returned error before using it.
    case xctError: return c->Err;
    // Text is not parsed: a string cell "12" gives 0 and is not empty.
    default: AResult = 0; break;
  }
  return errUnknown;
}

const TXLSFormulaSettings& TXLSFormulaSettings::Invariant() {
  static const TXLSFormulaSettings s;
  return s;
}

// A null store is replaced by an empty one, so Cells() has an object to return.
TXLSFormulaManager::TXLSFormulaManager(TQMVErrorManager& AErrors, std::unique_ptr<TXLSCellMMU> ACells)
    : TXc12Manager(AErrors), FCells(ACells ? std::move(ACells) : std::make_unique<TXLSCellMMU>()) {}

TXLSCellMMU* XLSCellsOf(const TXc12Manager& AManager) {
  if (const auto* m = dynamic_cast<const TXLSFormulaManager*>(&AManager)) return m->Cells();
  // One instance shared by all plain contexts; callers must neither delete it nor change its
  // dimension.
  static TXLSCellMMU empty;
  return &empty;
}

// For an engine context the reference points into the manager and lives only as long as it does.
const TXLSFormulaSettings& XLSSettingsOf(const TXc12Manager& AManager) {
  if (const auto* m = dynamic_cast<const TXLSFormulaManager*>(&AManager)) return m->Settings();
  return TXLSFormulaSettings::Invariant();
}

}  // namespace qmv
