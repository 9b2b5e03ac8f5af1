/*
 * Copies, compares and releases tracked-change records. Assigning through the general base type
 * checks the class and then passes to the virtual typed Assign, which the two format variants
 * extend by deep-copying their former property list. Clone joins CreateObj with that Assign, so a
 * copy keeps the class of its source. Comparison starts from SameRecord; the character variant
 * also compares former lists, while the paragraph variant keeps the base test.
 */
#include "foundation/QMVRevisionData.h"

#include "foundation/props/QMVCharProps.h"
#include "foundation/props/QMVParaProps.h"
#include "platform/QMVError.h"

namespace qmv {

// Indexed by TQMVRevisionType, so the order must follow the enum: artMoveFrom is 3 and gives "Move
// from".
const char16_t* const QMVRevisionTypeName[QMVRevisionTypeCount] = {
    u"Unknown", u"Insert", u"Delete", u"Move from", u"Move to", u"CHPX", u"PAPX"};

// A colour does not identify its index: 0x008380 stands at both 3 and 10.
const uint32_t QMVRevisionAuthorColor[QMVRevisionAuthorColorCount] = {
    0xFF0000, 0x0000FF, 0x800000, 0x008380, 0xA4A000, 0x808080, 0xFF0101,
    0x0101FF, 0x800080, 0xC85100, 0x008380, 0x1D5701, 0x8C8901};

namespace {

// A list without items holds no former properties.
template <class TList>
bool HasItems(const TList* AList) {
  return AList && AList->Count() > 0;
}

// Replaces ADest by a copy of ASrc (made over ASrc's record), or frees it.
template <class TList, class TRecOf>
void CopyFormer(std::unique_ptr<TList>& ADest, const TList* ASrc, TRecOf ARecOf) {
  if (!ASrc) {
    ADest.reset();
    return;
  }
  if (ADest.get() == ASrc) return;
  // The copy is finished before ADest changes, so an exception in Assign leaves the old list in
  // place.
  auto copy = std::make_unique<TList>(ARecOf(*ASrc));
  copy->Assign(ASrc, nullptr);
  ADest = std::move(copy);
}

}  // namespace

std::unique_ptr<TQMVDocPropOwnedObj> TQMVRevisionData::CreateObj() const {
  return std::make_unique<TQMVRevisionData>();
}

void TQMVRevisionData::Assign(const TQMVDocPropOwnedObj& AObj) {
  const auto* rev = dynamic_cast<const TQMVRevisionData*>(&AObj);
  if (!rev) throw EQMVError(u"Cannot assign to a TQMVRevisionData");
  // Picks the virtual overload, so a format variant reached through the base type copies its
  // former list too.
  Assign(*rev);
}

void TQMVRevisionData::Assign(const TQMVRevisionData& ARevision) {
  if (&ARevision == this) return;
  FId = ARevision.FId;
  FName = ARevision.FName;
  FDate = ARevision.FDate;
  FAuthor = ARevision.FAuthor;
  FRevType = ARevision.FRevType;
  // Only the pointer is copied: both records then refer to the same list, and neither frees it.
  FObject = ARevision.FObject;
  FColor = ARevision.FColor;
  FEnabled = ARevision.FEnabled;
}

std::unique_ptr<TQMVRevisionData> TQMVRevisionData::Clone() const {
  std::unique_ptr<TQMVDocPropOwnedObj> obj = CreateObj();
  auto* rev = static_cast<TQMVRevisionData*>(obj.get());
  rev->Assign(*this);
  // Until here obj owns the new record, so a throwing Assign still frees it; releasing before the
  // return leaves exactly one owner.
  obj.release();
  return std::unique_ptr<TQMVRevisionData>(rev);
}

// Date, name and colour do not count, so two changes by one author at different times can match.
bool TQMVRevisionData::SameRecord(const TQMVRevisionData& ARevision) const {
  return FId == ARevision.FId && FRevType == ARevision.FRevType && FAuthor == ARevision.FAuthor;
}

bool TQMVRevisionData::Equal(const TQMVDocPropOwnedObj& AOwnedObj) const {
  const auto* rev = dynamic_cast<const TQMVRevisionData*>(&AOwnedObj);
  return rev && SameRecord(*rev);
}

bool TQMVRevisionData::SameSession(const TQMVRevisionData& ARevision) const {
  return FId == -1 && ARevision.FId == -1 && FRevType == ARevision.FRevType && FAuthor == ARevision.FAuthor;
}

bool TQMVRevisionData::CanCombine(const TQMVRevisionData& ARevision) const {
  // Equal is virtual: for a character-format record the former lists must agree too, which
  // SameSession does not ask.
  return FId == -1 && ARevision.FId == -1 && Equal(ARevision);
}

void TQMVRevisionData::NotifyDeleted() {
  // Moved out first, so a handler that frees or re-enters cannot run it twice.
  auto handler = std::move(OnDeleted);
  // A moved-from std::function has an unspecified state, so it is emptied explicitly.
  OnDeleted = nullptr;
  if (handler) handler(this);
}

// ---- character-format revision ----------------------------------------------

TQMVRevisionDataCHPX::TQMVRevisionDataCHPX() = default;
// Defined here because the header only forward-declares TQMVCHPX, and unique_ptr needs the
// complete type to delete it.
TQMVRevisionDataCHPX::~TQMVRevisionDataCHPX() = default;

std::unique_ptr<TQMVDocPropOwnedObj> TQMVRevisionDataCHPX::CreateObj() const {
  return std::make_unique<TQMVRevisionDataCHPX>();
}

void TQMVRevisionDataCHPX::Assign(const TQMVRevisionData& ARevision) {
  if (&ARevision == this) return;
  TQMVRevisionData::Assign(ARevision);
  const auto* src = dynamic_cast<const TQMVRevisionDataCHPX*>(&ARevision);
  // A source of another class gives a null src, which frees the former list here.
  CopyFormer(FCHPX, src ? src->GetCHPX() : nullptr, [](const TQMVCHPX& L) { return L.GetCHP(); });
}

bool TQMVRevisionDataCHPX::Equal(const TQMVDocPropOwnedObj& AOwnedObj) const {
  if (!TQMVRevisionData::Equal(AOwnedObj)) return false;
  const auto* other = dynamic_cast<const TQMVRevisionDataCHPX*>(&AOwnedObj);
  const TQMVCHPX* theirs = other ? other->GetCHPX() : nullptr;
  const bool mine = HasItems(FCHPX.get());
  if (mine != HasItems(theirs)) return false;
  // Both lists have items or neither does by now, so theirs is not null when dereferenced.
  return !mine || FCHPX->Equal(*theirs);
}

TQMVCHPX* TQMVRevisionDataCHPX::AddCHPX(TQMVCHP* AMasterCHP) {
  // AMasterCHP matters only on the first call; an existing list keeps its own record and its
  // items.
  if (!FCHPX) FCHPX = std::make_unique<TQMVCHPX>(AMasterCHP);
  return FCHPX.get();
}

// ---- paragraph-format revision ----------------------------------------------

TQMVRevisionDataPAPX::TQMVRevisionDataPAPX() = default;
TQMVRevisionDataPAPX::~TQMVRevisionDataPAPX() = default;

std::unique_ptr<TQMVDocPropOwnedObj> TQMVRevisionDataPAPX::CreateObj() const {
  return std::make_unique<TQMVRevisionDataPAPX>();
}

void TQMVRevisionDataPAPX::Assign(const TQMVRevisionData& ARevision) {
  if (&ARevision == this) return;
  TQMVRevisionData::Assign(ARevision);
  const auto* src = dynamic_cast<const TQMVRevisionDataPAPX*>(&ARevision);
  // As in the character variant, the copy is made over the source list's own record, not one
  // chosen by the caller.
  CopyFormer(FPAPX, src ? src->GetPAPX() : nullptr, [](const TQMVPAPX& L) { return L.GetPAP(); });
}

TQMVPAPX* TQMVRevisionDataPAPX::AddPAPX(TQMVPAP* AMasterPAP) {
  if (!FPAPX) FPAPX = std::make_unique<TQMVPAPX>(AMasterPAP);
  return FPAPX.get();
}

}  // namespace qmv
