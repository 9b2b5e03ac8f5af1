// The paragraph list: construction, item access, creating and adding
// paragraphs, and the running list continuation.
#include "document/paragraphs/QMVLogParas.h"

#include "document/paragraphs/QMVLogPara.h"
#include "document/positions/QMVLogPos.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/QMVRenderData.h"
#include "foundation/styles/QMVStyles.h"
#include "foundation/QMVTextUtils.h"
#include "platform/QMVError.h"

namespace qmv {

namespace {

// The paragraph's numbering level, or null.
TQMVNumbering* LevelOf(const TQMVLogPara& APara) {
  return dynamic_cast<TQMVNumbering*>(APara.PAPX()->GetNumbering());
}

}  // namespace

// ACell decides the list's depth: null marks a document-level list, where Level and RootParas stop
// climbing. The three scratch objects are created here and freed with the list.
TQMVLogParas::TQMVLogParas(TQMVLogParaIterator* AIterator, TQMVRootData* ARootData, TQMVTableCell* ACell)
    : FIterator(AIterator),
      FCell(ACell),
      FRootManager(ARootData),
      FFirstPos(std::make_unique<TQMVLogPos>()),
      FLastPos(std::make_unique<TQMVLogPos>()),
      FTempTab(std::make_unique<TQMVTabStop>(nullptr)) {}

TQMVLogParas::~TQMVLogParas() {
  // A cell's paragraphs go with their row, column or table: whatever names
  // one hears of it before it is freed, as of a paragraph deleted alone.
  // Nested tables' lists tell of their own when Clear frees them.
  if (FCell && FRootManager)
    for (int I = 0; I < Count(); ++I)
      if (Items(I)->Type_() == alptPara) FRootManager->ItemRemoving(static_cast<TQMVLogPara*>(Items(I)), nullptr, 0);
  // Items first: paragraphs may still refer to the scratch objects' owner.
  SetUpdating(true);
  // Clearing explicitly matters because members such as FTempTab are destroyed before the base
  // class would free the items. With updating on, the list does not renumber the remaining items
  // as they go.
  Clear();
}

// These pass-throughs dereference FRootManager unchecked, so they need a list built with root
// data. CreatePara and DoNumbering, by contrast, also work without it.
int32_t TQMVLogParas::GetPPIX() const { return FRootManager->GetPPIX(); }
void TQMVLogParas::SetPPIX(int32_t AValue) { FRootManager->SetPPIX(AValue); }
int32_t TQMVLogParas::GetPPIY() const { return FRootManager->GetPPIY(); }
void TQMVLogParas::SetPPIY(int32_t AValue) { FRootManager->SetPPIY(AValue); }
TQMVDOP* TQMVLogParas::GetDOP() const { return FRootManager->GetDOP(); }
TQMVPAP* TQMVLogParas::GetMasterPAP() const { return FRootManager->GetMasterPAP(); }
bool TQMVLogParas::GetInheritCHPX() const { return FRootManager->GetInheritCHPX(); }
void TQMVLogParas::SetInheritCHPX(bool AValue) { FRootManager->SetInheritCHPX(AValue); }
const TQMVNotifyEvent& TQMVLogParas::GetOnDeleteCR() const { return FRootManager->GetDeleteCREvent(); }
void TQMVLogParas::SetOnDeleteCR(TQMVNotifyEvent AEvent) { FRootManager->SetDeleteCREvent(std::move(AEvent)); }

// --- item access ---

TQMVLogPara* TQMVLogParas::GetParas(int AIndex) const {
  TQMVLogParaItem* Item = Items(AIndex);
  if (Item->Type_() != alptPara) throw EQMVError(u"Para item is not para");
  return static_cast<TQMVLogPara*>(Item);
}

// The range test comes first, so an index such as -1 gives false instead of reaching Items.
// CreatePara relies on this when the list is empty.
bool TQMVLogParas::IsPara(int AIndex) const {
  return AIndex >= 0 && AIndex < Count() && Items(AIndex)->Type_() == alptPara;
}

bool TQMVLogParas::IsTable(int AIndex) const {
  return AIndex >= 0 && AIndex < Count() && Items(AIndex)->Type_() == alptTable;
}

// Requires a non-empty list, since it reads item 0; First makes that check and returns null
// instead.
TQMVLogPara* TQMVLogParas::_FirstPara() const {
  TQMVLogParaItem* Item = _First();
  return Item->Type_() == alptPara ? static_cast<TQMVLogPara*>(Item) : TableFirstPara(*Item);
}

TQMVLogPara* TQMVLogParas::_LastPara() const {
  TQMVLogParaItem* Item = _Last();
  return Item->Type_() == alptPara ? static_cast<TQMVLogPara*>(Item) : TableLastPara(*Item);
}

TQMVLogPara* TQMVLogParas::First() const { return Empty() ? nullptr : _FirstPara(); }

TQMVLogPara* TQMVLogParas::Last() const { return Empty() ? nullptr : _LastPara(); }

TQMVLogPara* TQMVLogParas::ParaAtIndex(int AIndex) const {
  TQMVLogParaItem* Item = Items(AIndex);
  return Item->Type_() == alptPara ? static_cast<TQMVLogPara*>(Item) : TableFirstPara(*Item);
}

// Relies on the item's stored index being current, so call it outside an update bracket. With 3
// items, the item at index 2 gives 3, which is past the end, hence null.
TQMVLogPara* TQMVLogParas::Next(const TQMVLogParaItem* AItem) const {
  const int I = AItem->Index() + 1;
  if (I >= Count()) return nullptr;
  return ParaAtIndex(I);
}

// AIndex may equal Count(): with 4 items, Prev(4) looks at item 3. A table is entered through cell
// 0 of its last row, not through its last cell as in _LastPara.
TQMVLogPara* TQMVLogParas::Prev(int AIndex) const {
  const int I = AIndex - 1;
  if (I < 0 || I >= Count()) return nullptr;
  TQMVLogParaItem* Item = Items(I);
  return Item->Type_() == alptPara ? static_cast<TQMVLogPara*>(Item) : TableLastRowCell0LastPara(*Item);
}

TQMVLogPara* TQMVLogParas::Prev(const TQMVLogParaItem* AItem) const { return Prev(AItem->Index()); }

// Climbs from each cell to the list owning its table, counting steps. A list in a table nested in
// a body table takes two steps, so its level is 2.
int32_t TQMVLogParas::Level() const {
  int32_t N = 0;
  for (const TQMVLogParas* P = this; P->FCell; P = CellOwnerParas(*P->FCell)) ++N;
  return N;
}

TQMVLogParas* TQMVLogParas::RootParas() {
  TQMVLogParas* P = this;
  while (P->FCell) P = CellOwnerParas(*P->FCell);
  return P;
}

// --- creating and adding ---

TQMVLogPara* TQMVLogParas::Place(int AIndex, std::unique_ptr<TQMVLogPara> APara) {
  // The raw pointer is taken first because the move empties APara. Any index outside the list
  // appends, including -1 and Count() itself.
  TQMVLogPara* P = APara.get();
  if (AIndex < 0 || AIndex >= Count())
    Add(std::move(APara));
  else
    TQMVIndexObjectListOf<TQMVLogParaItem>::Insert(AIndex, std::move(APara));
  return P;
}

std::unique_ptr<TQMVLogPara> TQMVLogParas::CreatePara(int AIndex) {
  auto P = std::make_unique<TQMVLogPara>(this, FIterator);
  // The item the new paragraph follows (at 0: the one it will precede).
  int RefIndex = AIndex < 0 ? Count() - 1 : (AIndex > 0 ? AIndex - 1 : 0);
  // With 4 items, index 3 refers to item 2, and index 10 is cut from 9 to 3. In an empty list the
  // result is -1, so R becomes null.
  if (RefIndex >= Count()) RefIndex = Count() - 1;
  TQMVLogPara* R = IsPara(RefIndex) ? static_cast<TQMVLogPara*>(Items(RefIndex)) : nullptr;
  const TQMVPAP* Master = FRootManager ? FRootManager->GetMasterPAP() : nullptr;
  if (Master && Master->InheritPAPX && R && R->PAPX()->Count() > 0)
    P->PAPX()->Assign(R->PAPX(), nullptr);  // the tab-stop list comes with the copy
  // Runs after the copy above so that it can strip list properties just inherited from R, and
  // before the pending properties, which are applied last.
  DoNumbering(*P, R);
  if (FRootManager && FRootManager->GetTempPAPX()->Count() > 0)
    P->PAPX()->Assign(FRootManager->GetTempPAPX(), nullptr);
  return P;
}

// With numbering on, the paragraph joins the previous list or starts a new one. With it off, list
// formatting is removed only if the previous paragraph was numbered; otherwise APara stays
// untouched.
void TQMVLogParas::DoNumbering(TQMVLogPara& APara, TQMVLogPara* APrev) {
  TQMVNumbering* PrevLevel = APrev ? LevelOf(*APrev) : nullptr;
  if (FAutoNumbering != anstNone) {
    if (PrevLevel && PrevLevel->GetNumList()) {
      // Continue the previous paragraph's list at the running level.
      TQMVNumberingsList* List = PrevLevel->GetNumList();
      // The running level is forced into the list's range: with 9 levels, 12 becomes 8 and -1
      // becomes 0.
      const int Lvl = std::clamp<int>(FNumberingLevel, 0, List->Count() - 1);
      APara.PAPX()->SetNumbering(List->GetItems(Lvl));
    } else {
      // Nothing to continue, so a new list begins; FNumberingLevel is not consulted on this path.
      if (FAutoNumbering == anstBullet)
        APara.BeginBullet();
      else
        APara.BeginMultilevel(amls_1_a_i);
      if (TQMVNumbering* L = LevelOf(APara)) L->SetStyle(FAutoNumbering);
    }
    TQMVStyles* Styles = FRootManager ? FRootManager->GetStyles() : nullptr;
    TQMVStyle* S = Styles ? Styles->Find(u"ListParagraph") : nullptr;
    if (S && S->Type_() != astPara) S = nullptr;
    // Also runs with a null S, so a style inherited from the previous paragraph is cleared when no
    // paragraph style "ListParagraph" exists.
    APara.PAPX()->SetStyle(S);
  } else if (PrevLevel) {
    // The list ends here.
    APara.PAPX()->SetNumbering(nullptr);
    // The indents may have come with the copied list properties, so they are zeroed along with the
    // numbering.
    APara.PAPX()->SetIndentLeft(0);
    APara.PAPX()->SetIndentHanging(0);
    APara.PAPX()->SetStyle(nullptr);
  }
}

TQMVLogPara* TQMVLogParas::AppendPara() { return Place(-1, CreatePara(-1)); }

TQMVLogPara* TQMVLogParas::AppendPara(const TQMVPAPX* APAPX) {
  auto P = CreatePara(-1);
  P->PAPX()->Assign(APAPX, nullptr);
  return Place(-1, std::move(P));
}

TQMVLogPara* TQMVLogParas::AppendPara(const UString& AText) {
  TQMVLogPara* P = AppendPara();
  P->AppendTextUncond(nullptr, ValidateText(AText));
  return P;
}

void TQMVLogParas::AppendStrings(const TStringList& AStrings) {
  for (int I = 0; I < AStrings.Count(); ++I) AppendPara(AStrings[I]);
}

TQMVLogPara* TQMVLogParas::Insert(int AIndex) { return Place(AIndex, CreatePara(AIndex)); }

TQMVLogPara* TQMVLogParas::_Add() {
  auto P = std::make_unique<TQMVLogPara>(this, FIterator);
  // Without a previous paragraph, running numbering starts a new list on each call; with numbering
  // off this does nothing.
  DoNumbering(*P, nullptr);
  return Place(-1, std::move(P));
}

TQMVLogPara* TQMVLogParas::_Add(const TQMVPAPX* APAPX) {
  auto P = std::make_unique<TQMVLogPara>(this, FIterator);
  P->PAPX()->Assign(APAPX, nullptr);
  return Place(-1, std::move(P));
}

TQMVLogPara* TQMVLogParas::_Add(std::unique_ptr<TQMVLogPara> APara) {
  if (!APara) throw EQMVError(u"Para is missing");
  // A paragraph keeps a plain back-pointer to its list, so one made for another list is refused
  // before ownership passes.
  if (APara->Paras() != this) throw EQMVError(u"Para belongs to another list");
  APara->SetIterator(FIterator);
  return Place(-1, std::move(APara));
}

TQMVLogPara* TQMVLogParas::_Insert(int AIndex, TQMVLogPara* AInheritFrom, const UString& AText) {
  auto P = std::make_unique<TQMVLogPara>(this, FIterator);
  const TQMVCHPX* CHPX = nullptr;
  if (AInheritFrom) {
    P->PAPX()->Assign(AInheritFrom->PAPX(), nullptr);
    // A paragraph style that names a following paragraph style hands over to it.
    if (auto* Style = dynamic_cast<TQMVParaStyle*>(AInheritFrom->PAPX()->GetStyle()))
      if (Style->GetNext() && Style->GetNext()->Type_() == astPara) P->PAPX()->SetStyle(Style->GetNext());
    // Taken from the source's last run, so the new text continues the formatting at that
    // paragraph's end.
    CHPX = AInheritFrom->LastCHPX();
  }
  P->AppendTextUncond(CHPX, AText);
  TQMVLogPara* Result = Place(AIndex, std::move(P));
  Result->CheckNumbering();
  return Result;
}

TQMVLogPara* TQMVLogParas::_Insert(int AIndex, TQMVCharRuns& ARuns) {
  TQMVLogPara* P = Place(AIndex, std::make_unique<TQMVLogPara>(this, FIterator));
  P->Runs().Add(ARuns);
  P->InvalidateFind();
  FireDirty(P);
  return P;
}

TQMVLogPara* TQMVLogParas::AddBullet(TQMVNumberings& ANumberings, const TQMVPAPX* APAPX, int32_t ALevel) {
  TQMVLogPara* P = AppendPara(APAPX);
  // ALevel counts from 1 and the levels from 0, so ALevel 1 asks for level 0.
  TQMVNumbering* Level = ANumberings.AddOrGet(ALevel - 1);
  P->PAPX()->SetNumbering(Level);
  if (Level) P->PAPX()->Merge(Level->GetPAPX());
  // Must follow the merge, which could bring in the level's own hanging indent.
  P->PAPX()->SetIndentHanging(0);
  return P;
}

}  // namespace qmv
