/*
 * Keeps property items in a vector sorted by id, so lookups are binary searches and two lists can
 * be compared position by position. The find-or-set calls go through FindOrAdd, while the plain
 * adds go straight to InsertNew; both put a new item where its id belongs. An item carries no
 * type, so code that copies or compares whole items first asks ValueTypeOfId which member counts.
 * Assign, Merge and Inherit build on that and end in AfterChanged, the hook through which a kind
 * of list reacts; single-item edits do not call it.
 */
#include "foundation/props/QMVPropList.h"

#include <algorithm>
#include <cmath>

#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

namespace {

// Floats of two lists are equal within this distance.
constexpr double kFloatEqualEps = 0.00001;

}  // namespace

// CreateObj is virtual, so the copy has the source's own class although only the base type is
// known here. If Assign raises, the unique_ptr frees the half-made copy.
std::unique_ptr<TQMVDocPropOwnedObj> CloneOwnedObj(const TQMVDocPropOwnedObj* AObj) {
  if (!AObj) return nullptr;
  std::unique_ptr<TQMVDocPropOwnedObj> copy = AObj->CreateObj();
  copy->Assign(*AObj);
  return copy;
}

// ---- internals -------------------------------------------------------------

TQMVPropItem& TQMVPropList::InsertNew(int32_t Id) {
  // upper_bound finds the first item with a greater id, so an equal id goes after those already
  // there: adding 5 to 2, 5, 9 inserts before the 9.
  auto pos = std::upper_bound(FItems.begin(), FItems.end(), Id,
                              [](int32_t id, const TItemPtr& item) { return id < item->Id; });
  // The insertion invalidates pos, so the id is written through the returned iterator. It must be
  // set at once, because searches rely on the order.
  auto it = FItems.insert(pos, std::make_unique<TQMVPropItem>());
  (*it)->Id = Id;
  // The reference is to the heap item, not to the vector slot, so it survives later growth of the
  // vector.
  return **it;
}

// At most one search and one insertion. An existing item is returned with its present values, so
// callers overwrite just the member they set.
TQMVPropItem& TQMVPropList::FindOrAdd(int32_t Id) {
  int i = Find(Id);
  return i >= 0 ? *FItems[static_cast<size_t>(i)] : InsertNew(Id);
}

// The range check shared by the positional accessors; Count() itself is already out of range. The
// method is const, yet the item it returns can be changed.
TQMVPropItem& TQMVPropList::At(int Index) const {
  if (Index < 0 || Index >= Count()) throw EQMVError(Format(u"List index out of bounds (%d)", {Index}));
  return *FItems[static_cast<size_t>(Index)];
}

// Just the member chosen by AType is copied; the others keep their defaults. A Boolean travels as
// its raw ValInt.
TQMVPropItem CopyPropItem(const TQMVPropItem& Src, TQMVPropIdType AType) {
  TQMVPropItem item;
  item.Id = Src.Id;
  switch (AType) {
    case qmcitBoolean:
    case qmcitInteger:
      item.ValInt = Src.ValInt;
      break;
    case qmcitFloat:
      item.ValFloat = Src.ValFloat;
      break;
    case qmcitString:
      item.Str = Src.Str;
      break;
    case qmcitObject:
      item.ValObj = Src.ValObj;
      break;
    case qmcitOwnedObject:
      item.ValOwnedObj = CloneOwnedObj(Src.ValOwnedObj.get());
      break;
    case qmcitUnknown:
      break;
  }
  return item;
}

// The temporary is moved into the heap item, so an owned object is cloned once, not twice.
TQMVPropList::TItemPtr TQMVPropList::CopyItem(const TQMVPropItem& Src, TQMVPropIdType T) {
  return std::make_unique<TQMVPropItem>(CopyPropItem(Src, T));
}

// The first predicate to accept the id decides, so the order matters if a kind's ranges overlap.
// An id that none accepts is unknown, which DoAssign and Equal refuse and Merge and Inherit skip.
TQMVPropIdType TQMVPropList::ValueTypeOfId(int32_t Id) const {
  if (IsBoolean(Id)) return qmcitBoolean;
  if (IsInteger(Id)) return qmcitInteger;
  if (IsFloat(Id)) return qmcitFloat;
  if (IsString(Id)) return qmcitString;
  if (IsStyle(Id)) return qmcitObject;
  if (IsOwnedObject(Id)) return qmcitOwnedObject;
  return qmcitUnknown;
}

// ---- by id -----------------------------------------------------------------

int TQMVPropList::Find(int32_t Id) const {
  // Needs ascending ids. With ids 3, 7, 9, looking for 9 tries position 1 (7), then low becomes 2
  // and position 2 matches. In an empty list high starts at -1 and the loop is skipped. Among
  // equal ids, whichever is hit first is returned.
  int low = 0;
  int high = Count() - 1;
  while (low <= high) {
    int middle = (low + high) / 2;
    int32_t id = FItems[static_cast<size_t>(middle)]->Id;
    if (id == Id) return middle;
    if (id > Id)
      high = middle - 1;
    else
      low = middle + 1;
  }
  return -1;
}

// Hands out the list's own item, so writing through the pointer changes the list. Its Id must not
// be altered, or the sort order breaks.
PQMVPropItem TQMVPropList::GetAsProp(int32_t Id) const {
  int i = Find(Id);
  return i >= 0 ? FItems[static_cast<size_t>(i)].get() : nullptr;
}

bool TQMVPropList::GetAsBoolean(int32_t Id) const {
  PQMVPropItem p = GetAsProp(Id);
  return p && p->ValBool();
}

// The getters do not check the id's type: asked for a Float id, this returns the item's unrelated
// ValInt.
int32_t TQMVPropList::GetAsInteger(int32_t Id) const {
  PQMVPropItem p = GetAsProp(Id);
  return p ? p->ValInt : 0;
}

double TQMVPropList::GetAsFloat(int32_t Id) const {
  PQMVPropItem p = GetAsProp(Id);
  return p ? p->ValFloat : 0.0;
}

TQMVPropObject* TQMVPropList::GetAsObject(int32_t Id) const {
  PQMVPropItem p = GetAsProp(Id);
  return p ? p->ValObj : nullptr;
}

UString TQMVPropList::GetAsString(int32_t Id) const {
  PQMVPropItem p = GetAsProp(Id);
  return p ? p->Str : UString();
}

// When the id is absent Value is left alone, so a caller can preset a default. The string overload
// differs: it clears Value first.
bool TQMVPropList::GetValue(int32_t Id, int32_t& Value) const {
  PQMVPropItem p = GetAsProp(Id);
  if (p) Value = p->ValInt;
  return p != nullptr;
}

bool TQMVPropList::GetValue(int32_t Id, uint32_t& Value) const {
  PQMVPropItem p = GetAsProp(Id);
  if (p) Value = p->ValDWord();
  return p != nullptr;
}

bool TQMVPropList::GetValue(int32_t Id, double& Value) const {
  PQMVPropItem p = GetAsProp(Id);
  if (p) Value = p->ValFloat;
  return p != nullptr;
}

bool TQMVPropList::GetValue(int32_t Id, bool& Value) const {
  PQMVPropItem p = GetAsProp(Id);
  if (p) Value = p->ValBool();
  return p != nullptr;
}

bool TQMVPropList::GetValue(int32_t Id, UString& Value) const {
  Value.clear();
  PQMVPropItem p = GetAsProp(Id);
  if (p) Value = p->Str;
  return p != nullptr;
}

bool TQMVPropList::GetValue(int32_t Id, TQMVPropObject*& Value) const {
  PQMVPropItem p = GetAsProp(Id);
  if (p) Value = p->ValObj;
  return p != nullptr;
}

// The setters write one member and do not ask the predicates whether it suits the id. A value
// stored through the wrong setter is ignored by copying and comparing, which go by the id's type.
void TQMVPropList::SetAsBoolean(int32_t Id, bool Value) { FindOrAdd(Id).SetValBool(Value); }
void TQMVPropList::SetAsInteger(int32_t Id, int32_t Value) { FindOrAdd(Id).ValInt = Value; }
void TQMVPropList::SetAsFloat(int32_t Id, double Value) { FindOrAdd(Id).ValFloat = Value; }
void TQMVPropList::SetAsString(int32_t Id, UStringView Value) { FindOrAdd(Id).Str.assign(Value); }
void TQMVPropList::SetAsObject(int32_t Id, TQMVPropObject* Value) { FindOrAdd(Id).ValObj = Value; }

// Moving into the item frees its former object. A null Value keeps the item present with no
// object.
void TQMVPropList::SetAsOwnedObject(int32_t Id, std::unique_ptr<TQMVDocPropOwnedObj> Value) {
  FindOrAdd(Id).ValOwnedObj = std::move(Value);
}

// The adds skip the search, so using one on a present id leaves two items with that id, and Find
// may return either.
void TQMVPropList::AddEmpty(int32_t Id) { InsertNew(Id); }
void TQMVPropList::AddInteger(int32_t Id, int32_t Value) { InsertNew(Id).ValInt = Value; }
void TQMVPropList::AddFloat(int32_t Id, double Value) { InsertNew(Id).ValFloat = Value; }
void TQMVPropList::AddBoolean(int32_t Id, bool Value) { InsertNew(Id).SetValBool(Value); }
void TQMVPropList::AddString(int32_t Id, UStringView Value) { InsertNew(Id).Str.assign(Value); }
void TQMVPropList::AddObject(int32_t Id, TQMVPropObject* Value) { InsertNew(Id).ValObj = Value; }

void TQMVPropList::AddOwnedObject(int32_t Id, const TQMVDocPropOwnedObj* Value) {
  // Copy before inserting so that a failing copy leaves the list as it was.
  std::unique_ptr<TQMVDocPropOwnedObj> copy = CloneOwnedObj(Value);
  InsertNew(Id).ValOwnedObj = std::move(copy);
}

void TQMVPropList::Remove(int32_t AId) {
  int i = Find(AId);
  if (i >= 0) FItems.erase(FItems.begin() + i);
}

void TQMVPropList::Toggle(int32_t Id) {
  // Checked before the search, so a refused id changes nothing.
  if (!IsBoolean(Id)) throw EQMVError(u"Can not toggle this type");
  int i = Find(Id);
  if (i < 0) {
    AddBoolean(Id, true);
  } else if (FItems[static_cast<size_t>(i)]->ValBool()) {
    FItems.erase(FItems.begin() + i);
  } else {
    // Removing an explicit False would often leave the effective value False:
    // the toggle would do nothing. Switch it on instead.
    FItems[static_cast<size_t>(i)]->SetValBool(true);
  }
}

void TQMVPropList::Clear() {
  FItems.clear();
  // After emptying, so that a kind's reaction sees the cleared list.
  AfterChanged();
}

// ---- by position -----------------------------------------------------------

PQMVPropItem TQMVPropList::GetItems(int Index) const { return &At(Index); }
bool TQMVPropList::BoolValue(int Index) const { return At(Index).ValBool(); }
UString TQMVPropList::GetString(int Index) const { return At(Index).Str; }
double TQMVPropList::GetFloatVal(int Index) const { return At(Index).ValFloat; }
TQMVPropObject* TQMVPropList::GetObjectVal(int Index) const { return At(Index).ValObj; }
TQMVDocPropOwnedObj* TQMVPropList::GetOwnedObjectVal(int Index) const { return At(Index).ValOwnedObj.get(); }
TQMVPropIdType TQMVPropList::GetValueType(int Index) const { return ValueTypeOfId(At(Index).Id); }
void TQMVPropList::SetString(int Index, UStringView S) { At(Index).Str.assign(S); }
void TQMVPropList::SetFloatVal(int Index, double V) { At(Index).ValFloat = V; }
void TQMVPropList::SetObjectVal(int Index, TQMVPropObject* Obj) { At(Index).ValObj = Obj; }

std::unique_ptr<TQMVDocPropOwnedObj> TQMVPropList::SetOwnedObjectVal(int Index,
                                                                     std::unique_ptr<TQMVDocPropOwnedObj> Obj) {
  // The first At raises on a bad index before any item is touched.
  std::unique_ptr<TQMVDocPropOwnedObj> previous = std::move(At(Index).ValOwnedObj);
  At(Index).ValOwnedObj = std::move(Obj);
  return previous;
}

void TQMVPropList::Delete(int Index) {
  // Called just for its range check; erase on a bad position would be undefined behaviour.
  At(Index);
  FItems.erase(FItems.begin() + Index);
}

// ---- whole list ------------------------------------------------------------

void TQMVPropList::DoAssign(const TQMVPropList& List, TQMVStyleTable* AStyles, TQMVStyleTable* ASrcStyles,
                            bool ATransfer) {
  // Refuse unknown items before anything is made, so that a failure neither
  // leaves a partial copy here nor new styles in AStyles.
  for (const TItemPtr& item : List.FItems)
    if (List.ValueTypeOfId(item->Id) == qmcitUnknown) throw EQMVError(u"Unknown PropList item");

  // Build the copy apart; this also makes assigning a list to itself safe.
  std::vector<TItemPtr> copy;
  // The source is already in id order, so appending keeps the copy sorted without searching.
  copy.reserve(List.FItems.size());
  for (const TItemPtr& item : List.FItems) {
    TQMVPropIdType t = List.ValueTypeOfId(item->Id);
    if (t == qmcitObject) {
      TQMVPropObject* obj = item->ValObj;
      // A style known to AStyles is bound there through AddIfNotHasObj. Anything else keeps its
      // pointer in a plain assign, but in a transfer goes through MapObj.
      if (AStyles && obj && AStyles->IsStyleObj(obj)) {
        obj = AStyles->AddIfNotHasObj(obj, ATransfer ? ASrcStyles : AStyles);
      } else if (ATransfer) {
        // References into the source document travel only as the target's
        // own object of the same meaning.
        obj = AStyles && obj ? AStyles->MapObj(obj) : nullptr;
        // Without a counterpart the whole item is left out, so the id reads as absent rather than
        // as a null object.
        if (!obj) continue;
      }
      auto ref = std::make_unique<TQMVPropItem>();
      ref->Id = item->Id;
      ref->ValObj = obj;
      copy.push_back(std::move(ref));
    } else {
      copy.push_back(CopyItem(*item, t));
    }
  }
  // Everything that can raise while copying is done by now, so a failure there leaves the old
  // items. AfterChanged runs twice: inside Clear on the empty list, then below on the filled one.
  Clear();
  FItems = std::move(copy);
  AfterChanged();
}

// One table serves as both source and target, and no transfer is made. A null List returns without
// AfterChanged.
void TQMVPropList::Assign(const TQMVPropList* List, TQMVStyleTable* AStyles) {
  if (List) DoAssign(*List, AStyles, AStyles, false);
}

void TQMVPropList::Assign(const TQMVPropList* List, TQMVStyleTable* AStyles, TQMVStyleTable* ASrcStyles) {
  if (List) DoAssign(*List, AStyles, ASrcStyles, true);
}

void TQMVPropList::Merge(const TQMVPropList* List) {
  if (!List) return;
  // Merging a list with itself would change no value, so the copying is skipped, but AfterChanged
  // still runs.
  if (List != this) {
    for (const TItemPtr& item : List->FItems) {
      switch (List->ValueTypeOfId(item->Id)) {
        case qmcitBoolean:
        case qmcitInteger:
          // Booleans share ValInt with integers, so one raw copy serves both.
          SetAsInteger(item->Id, item->ValInt);
          break;
        case qmcitFloat:
          SetAsFloat(item->Id, item->ValFloat);
          break;
        case qmcitString:
          SetAsString(item->Id, item->Str);
          break;
        case qmcitObject:
          SetAsObject(item->Id, item->ValObj);
          break;
        case qmcitOwnedObject:
          // Borders, shading and tab stops are formatting like any other:
          // merging must carry them (a split paragraph keeps its borders).
          SetAsOwnedObject(item->Id, CloneOwnedObj(item->ValOwnedObj.get()));
          break;
        case qmcitUnknown:
          break;
      }
    }
  }
  AfterChanged();
}

void TQMVPropList::Inherit(const TQMVPropList* List) {
  if (!List) return;
  if (List != this) {
    for (const TItemPtr& item : List->FItems) {
      TQMVPropIdType t = List->ValueTypeOfId(item->Id);
      // A value already here wins. Find also sees items inserted earlier in this loop, so a
      // repeated id in List is taken once.
      if (t == qmcitUnknown || t == qmcitOwnedObject || Find(item->Id) >= 0) continue;
      // Copied before the insertion, so a copy that raises leaves no empty item behind.
      TItemPtr copy = CopyItem(*item, t);
      TQMVPropItem& dest = InsertNew(item->Id);
      dest = std::move(*copy);
    }
  }
  AfterChanged();
}

// Both lists are sorted, so items pair up by position and the first differing id settles it. Types
// are asked of this list, not of List.
bool TQMVPropList::Equal(const TQMVPropList& List) const {
  if (Count() != List.Count()) return false;
  for (size_t i = 0; i < FItems.size(); ++i) {
    const TQMVPropItem& a = *FItems[i];
    const TQMVPropItem& b = *List.FItems[i];
    if (a.Id != b.Id) return false;
    switch (ValueTypeOfId(a.Id)) {
      case qmcitBoolean:
        if (a.ValBool() != b.ValBool()) return false;
        break;
      case qmcitInteger:
        if (a.ValInt != b.ValInt) return false;
        break;
      case qmcitObject:
        if (a.ValObj != b.ValObj) return false;
        break;
      case qmcitFloat:
        // Written as a negated <= so that a NaN on either side counts as different.
        if (!(std::fabs(a.ValFloat - b.ValFloat) <= kFloatEqualEps)) return false;
        break;
      case qmcitString:
        if (a.Str != b.Str) return false;
        break;
      case qmcitOwnedObject: {
        const TQMVDocPropOwnedObj* oa = a.ValOwnedObj.get();
        const TQMVDocPropOwnedObj* ob = b.ValOwnedObj.get();
        if (!oa || !ob) {
          // With at least one side null, they are equal just when both are.
          if (oa != ob) return false;
        } else if (!oa->Equal(*ob)) {
          return false;
        }
        break;
      }
      case qmcitUnknown:
        throw EQMVError(u"Unhandled prop value");
    }
  }
  return true;
}

// The kind's own GetDebugList supplies the lines; the separator goes before each line but the
// first, so an empty list gives an empty string.
UString TQMVPropList::GetAsText() const {
  TStringList lines;
  GetDebugList(lines, UString());
  UString result;
  for (int i = 0; i < lines.Count(); ++i) {
    if (i > 0) result += u", ";
    result += lines[i];
  }
  return result;
}

}  // namespace qmv
