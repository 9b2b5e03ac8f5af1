/*
 * Builds, copies and looks up the list definitions of a document. The table owns definitions and
 * each definition owns its levels, whose character and paragraph lists read through to records
 * held by the table. Adding by id goes from the table to the definition, which appends levels
 * until the wanted index exists. Lookups by id or by pointer share one lazily built index, which
 * has to be dropped whenever an id changes or the definitions are replaced. Picture bullets copied
 * between tables are moved over to the receiving table's own picture store.
 */
#include "foundation/styles/QMVNumbering.h"

#include <algorithm>
#include <limits>

#include "foundation/graphics/QMVGrPicture.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

// Indexed by the enum value, so the order must follow TQMVNumberingStyleType.
const char16_t* const QMVNumberingStyleTypeName[QMVNumberingStyleTypeCount] = {
    u"None",         u"Bullet",      u"Decimal",      u"Decimal Parenthesis",     u"Lower Roman",
    u"Upper Roman",  u"Lower Letter", u"Lower Letter Parenthesis", u"Upper Letter"};

const char16_t* const QMVMultilevelListStyleName[QMVMultilevelListStyleCount] = {u"Digit-Letter",
                                                                                   u"Digit-Digit"};

const TQMVNumberingStyleType QMVNumLevelStyleOrder_1_a_i[3] = {anstDecimal, anstLowerLetter, anstLowerRoman};

// "Righ" is the name the bullet pickers know.
const char16_t* const QMVBulletListStyleName[QMVBulletListStyleCount] = {
    u"Default", u"Disc", u"Circle", u"Square", u"Check", u"Righ", u"None"};

namespace {

// Accepts 0 to 8. Appending passes the current count, so a list with nine levels asks for 9 and
// throws.
void CheckLevel(int32_t ALevel) {
  if (ALevel < 0 || ALevel > QMVNumberingMaxLevel)
    throw EQMVError(Format(u"Numbering level out of range (%d)", {ALevel}));
}

}  // namespace

// ---- level ------------------------------------------------------------------

TQMVNumbering::TQMVNumbering(TQMVNumberings* AOwner, TQMVNumberingsList* ANumList)
    : FOwner(AOwner),
      FNumList(ANumList),
      FCHPX(std::make_unique<TQMVCHPX>(AOwner ? &AOwner->GetCHP() : nullptr)),
      FPAPX(std::make_unique<TQMVPAPX>(AOwner ? &AOwner->GetPAP() : nullptr)) {}

// Defined here because the header only forward-declares TQMVGraphicPicture, and deleting the
// picture needs the complete type.
TQMVNumbering::~TQMVNumbering() = default;

// Read from the definition each time, so a changed definition id shows in all its levels at once.
int32_t TQMVNumbering::GetId() const { return FNumList ? FNumList->GetId() : 0; }

double TQMVNumbering::IndentStep() const { return FOwner ? FOwner->GetIndent() : 18; }

void TQMVNumbering::Assign(const TQMVNumbering& ANumbering) {
  if (&ANumbering == this) return;
  FStyle = ANumbering.FStyle;
  FStyleEx = ANumbering.FStyleEx;
  FSuffix = ANumbering.FSuffix;
  FText = ANumbering.FText;
  FAlign = ANumbering.FAlign;
  FStartVal = ANumbering.FStartVal;
  FCHPX->Assign(ANumbering.FCHPX.get(), nullptr);
  FPAPX->Assign(ANumbering.FPAPX.get(), nullptr);
  const TQMVGraphicPicture* source = ANumbering.FPicture.get();
  if (!source) {
    FPicture.reset();
    return;
  }
  TQMVPicture* picture = nullptr;  // null: the source's own (or a private copy)
  // Within one table the stored picture can be shared, so the pointer stays null and CreateSame
  // decides. Across tables an equal picture already in this store is reused before a copy is
  // added.
  if (source->Picture()->Owner() && FOwner && ANumbering.FOwner != FOwner) {
    // The source's picture belongs to another table, which may go first.
    // A picture without bytes is equal to every other empty one: never shared.
    TQMVPictures& store = FOwner->GetPictBullets();
    TQMVPicture& theirs = *source->Picture();
    TQMVPicture* own = theirs.OrigData().Size() > 0 ? store.FindEqData(theirs) : nullptr;
    picture = own ? own : store.AddIfNotHas(theirs);
  }
  std::unique_ptr<TQMVGraphicObj> copy = source->CreateSame(nullptr, picture);
  copy->Assign(*source);
  // The old picture object goes only now, once the copy is complete.
  FPicture.reset(static_cast<TQMVGraphicPicture*>(copy.release()));
}

void TQMVNumbering::AddPicture(TQMVPicture* APicture) {
  // The new object is made before the old one goes, so the bullet's own
  // picture can be given again: a picture without a store is then copied,
  // as the old object frees it.
  std::unique_ptr<TQMVGraphicPicture> fresh;
  if (APicture && FPicture && APicture == FPicture->Picture())
    fresh.reset(static_cast<TQMVGraphicPicture*>(FPicture->CreateSame(nullptr, nullptr).release()));
  else if (APicture)
    fresh = std::make_unique<TQMVGraphicPicture>(APicture);
  if (fresh) fresh->ClearCrop();
  FPicture = std::move(fresh);
}

void TQMVNumbering::GetDebugList(TStringList& AList, const UString& AIndent) const {
  AList.Add(AIndent + u"Id:" + IntToStr(GetId()));
  AList.Add(AIndent + u"Level: " + IntToStr(FLevel));
  // The range check keeps the name lookup inside its array: 8 is the last named style, and 9
  // prints "?".
  AList.Add(AIndent + u"Style: " + (FStyle < QMVNumberingStyleTypeCount ? QMVNumberingStyleTypeName[FStyle] : u"?"));
  AList.Add(AIndent + u"StyleEx: " + IntToStr(FStyleEx));
  AList.Add(AIndent + u"Suffix: " + IntToStr(FSuffix));
  AList.Add(AIndent + u"Text: " + FText);
  AList.Add(AIndent + u"Align: " + (FAlign < QMVPapTextAlignCount ? QMVPapTextAlignName[FAlign] : u"?"));
  AList.Add(AIndent + u"StartVal: " + IntToStr(FStartVal));
  AList.Add(AIndent + u"*** CHPX ***");
  FCHPX->GetDebugList(AList, AIndent + u"  ");
  AList.Add(AIndent + u"*** PAPX *** ");
  FPAPX->GetDebugList(AList, AIndent + u"  ");
  if (FPicture) AList.Add(AIndent + u"[Picture]");
}

// ---- definition -------------------------------------------------------------

TQMVNumberingsList::TQMVNumberingsList(TQMVNumberings* AOwner) : FOwner(AOwner) {}

TQMVNumbering* TQMVNumberingsList::Add() {
  CheckLevel(Count());
  auto level = std::make_unique<TQMVNumbering>(FOwner, this);
  // Set before the push, while the count still excludes this level: the first level gets 0, the
  // ninth 8.
  level->FLevel = Count();
  FItems.push_back(std::move(level));
  return FItems.back().get();
}

TQMVNumbering* TQMVNumberingsList::Add(int32_t ALevel) {
  CheckLevel(ALevel);
  // With one level present, Add(3) makes levels 1, 2 and 3 and returns level 3. With five present
  // the loop never runs and null comes back, so callers needing an existing level must look it up.
  TQMVNumbering* result = nullptr;
  while (Count() <= ALevel) result = Add();
  return result;
}

void TQMVNumberingsList::SetId(int32_t AValue) {
  FId = AValue;
  if (FOwner) FOwner->DropIndex();
}

TQMVNumbering* TQMVNumberingsList::GetItems(int Index) const {
  // Index -1 gives level 0 and 12 is treated as 8, which must still exist. The error reports the
  // index as it was passed.
  const int clamped = Index < 0 ? 0 : (Index > QMVNumberingMaxLevel ? QMVNumberingMaxLevel : Index);
  if (clamped >= Count()) throw EQMVError(Format(u"List index out of bounds (%d)", {Index}));
  return FItems[static_cast<size_t>(clamped)].get();
}

int TQMVNumberingsList::Index() const {
  const int i = FOwner ? FOwner->IndexOf(this) : -1;
  return i < 0 ? 0 : i;
}

// ---- table ------------------------------------------------------------------

TQMVNumberings::TQMVNumberings()
    : FCHP(std::make_unique<TQMVCHP>()),
      FPAP(std::make_unique<TQMVPAP>()),
      FPictBullets(std::make_unique<TQMVPictures>()) {}

TQMVNumberings::~TQMVNumberings() { FItems.clear(); }

TQMVNumberingsList* TQMVNumberings::NewList(int32_t AId) {
  auto list = std::make_unique<TQMVNumberingsList>(this);
  const bool indexed = FIndexed;
  list->SetId(AId);  // not in the table yet: the index still holds
  FIndexed = indexed;
  FItems.push_back(std::move(list));
  TQMVNumberingsList* made = FItems.back().get();
  // Without a valid index nothing is recorded here; the next lookup builds it whole, this list
  // included.
  if (FIndexed) {
    FFirstOfId.emplace(AId, Count() - 1);  // an earlier list of the id stays first
    FPosOf.emplace(made, Count() - 1);
  }
  return made;
}

// Emplace keeps the first entry for a key, so ids 5, 7, 5 map 5 to position 0. Stored positions
// stay right because definitions are only appended or cleared all together.
void TQMVNumberings::BuildIndex() const {
  FFirstOfId.clear();
  FPosOf.clear();
  for (int i = 0; i < Count(); ++i) {
    FFirstOfId.emplace(FItems[static_cast<size_t>(i)]->GetId(), i);
    FPosOf.emplace(FItems[static_cast<size_t>(i)].get(), i);
  }
  FIndexed = true;
}

TQMVNumberingsList* TQMVNumberings::FindList(int32_t AId) const {
  if (!FIndexed) BuildIndex();
  const auto it = FFirstOfId.find(AId);
  return it == FFirstOfId.end() ? nullptr : FItems[static_cast<size_t>(it->second)].get();
}

TQMVNumberingsList* TQMVNumberings::GetItems(int Index) const {
  if (Index < 0 || Index >= Count()) throw EQMVError(Format(u"List index out of bounds (%d)", {Index}));
  return FItems[static_cast<size_t>(Index)].get();
}

int TQMVNumberings::IndexOf(const TQMVNumberingsList* AList) const {
  if (!FIndexed) BuildIndex();
  const auto it = FPosOf.find(AList);
  return it == FPosOf.end() ? -1 : it->second;
}

// Ids 0 and 3 give 4, and a table with only negative ids gives 0. If the maximum is in use, adding
// one would overflow, so the smallest free id from 0 is searched: 0, 1 and the maximum give 2.
int32_t TQMVNumberings::NextId() const {
  if (FItems.empty()) return 0;
  int32_t largest = std::numeric_limits<int32_t>::min();
  for (const auto& list : FItems) largest = std::max(largest, list->GetId());
  if (largest < 0) return 0;
  if (largest < std::numeric_limits<int32_t>::max()) return largest + 1;
  // The largest id is taken: one of 0 .. Count() is free.
  for (int32_t id = 0;; ++id)
    if (!FindList(id)) return id;
}

TQMVNumbering* TQMVNumberings::Add(int32_t AId, int32_t ALevel) {
  CheckLevel(ALevel);  // before a definition is made
  TQMVNumberingsList* list = FindList(AId);
  if (!list) list = NewList(AId);
  return list->Add(ALevel);
}

TQMVNumbering* TQMVNumberings::Find(int32_t AId, int32_t ALevel) const {
  TQMVNumberingsList* list = FindList(AId);
  // A negative level passes the first comparison and is clamped to 0 by GetItems, which would
  // throw on a definition without levels; the count test returns null instead.
  if (!list || ALevel >= list->Count() || list->Count() == 0) return nullptr;
  return list->GetItems(ALevel);
}

void TQMVNumberings::Assign(const TQMVNumberings& ANumberings) {
  // Copying onto itself would clear the source before it is read.
  if (&ANumberings == this) return;
  FItems.clear();
  // The maps still hold positions and addresses of the freed definitions.
  DropIndex();
  FCHP->Assign(*ANumberings.FCHP);
  FPAP->Assign(*ANumberings.FPAP);
  FIndent = ANumberings.FIndent;
  for (const auto& src : ANumberings.FItems) {
    // Made without looking the id up, so definitions sharing an id stay separate and in order.
    TQMVNumberingsList* list = NewList(src->GetId());
    for (int i = 0; i < src->Count(); ++i) list->Add()->Assign(*src->GetItems(i));
  }
}

}  // namespace qmv
