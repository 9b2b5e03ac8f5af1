#pragma once
// Sparse property lists: the items set on a run, paragraph or table, sorted by
// property id. Which value an item holds follows from its id alone, through the
// value-type predicates that each kind of list (character, paragraph, table)
// implements; absent ids read through to a full record in those kinds.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/styles/QMVStylesFwd.h"
#include "platform/text/QMVString.h"
#include "platform/text/QMVStringList.h"

namespace qmv {

enum TQMVPropIdType : uint8_t {
  qmcitUnknown,
  qmcitBoolean,
  qmcitInteger,
  qmcitFloat,
  qmcitString,
  qmcitObject,
  qmcitOwnedObject
};

// Base of every value a list owns (borders, tab stops, shading, revisions).
class TQMVDocPropOwnedObj {
 public:
  virtual ~TQMVDocPropOwnedObj() = default;
  // A new, empty object of the same class; the caller owns it.
  virtual std::unique_ptr<TQMVDocPropOwnedObj> CreateObj() const = 0;
  // Copies AObj's values into this object; raises EQMVError when AObj is of a
  // class this one cannot take.
  virtual void Assign(const TQMVDocPropOwnedObj& AObj) = 0;
  virtual bool Equal(const TQMVDocPropOwnedObj& AOwnedObj) const = 0;
};

// A fresh copy of AObj (CreateObj, then Assign); null for null.
std::unique_ptr<TQMVDocPropOwnedObj> CloneOwnedObj(const TQMVDocPropOwnedObj* AObj);

// One property. Which value member is meaningful follows from Id through the
// list's predicates; the item carries no type tag. Booleans live in ValInt
// (0 or 1), 32-bit unsigned values in ValInt's bits.
struct TQMVPropItem {
  int32_t Id = 0;
  int32_t ValInt = 0;
  double ValFloat = 0;
  TQMVPropObject* ValObj = nullptr;                  // referenced, not owned
  std::unique_ptr<TQMVDocPropOwnedObj> ValOwnedObj;  // owned
  UString Str;                                       // string items: the item's own copy

  bool ValBool() const { return ValInt != 0; }
  void SetValBool(bool v) { ValInt = v ? 1 : 0; }
  uint32_t ValDWord() const { return static_cast<uint32_t>(ValInt); }
  void SetValDWord(uint32_t v) { ValInt = static_cast<int32_t>(v); }
};
using PQMVPropItem = TQMVPropItem*;

// A copy of Src valued by the type AType (owned objects cloned, referenced
// objects shared). Items cannot be copied by assignment; the undo log keeps
// single items this way. Raises nothing; an unknown type copies the id only.
TQMVPropItem CopyPropItem(const TQMVPropItem& Src, TQMVPropIdType AType);

// The list. Items stand in ascending id order at all times; the find-or-set
// operations keep one item per id. Not copyable: use Assign.
class TQMVPropList {
 public:
  TQMVPropList() = default;
  TQMVPropList(const TQMVPropList&) = delete;
  TQMVPropList& operator=(const TQMVPropList&) = delete;
  virtual ~TQMVPropList() = default;  // frees every item, string and owned object

  // Value-type predicates, answered by id range by each kind of list.
  virtual bool IsBoolean(int32_t Id) const = 0;
  virtual bool IsString(int32_t Id) const = 0;
  virtual bool IsInteger(int32_t Id) const = 0;
  virtual bool IsFloat(int32_t Id) const = 0;
  virtual bool IsStyle(int32_t Id) const = 0;  // any referenced object, not only styles
  virtual bool IsOwnedObject(int32_t Id) const = 0;

  // Called after every bulk change (Clear, Assign, Merge, Inherit).
  virtual void AfterChanged() {}

  // Replaces the items by copies of List's (nothing when List is null). Object
  // items that are styles are re-bound into AStyles when it is given (found by
  // id, else made there); other objects are referred to as they are. Raises
  // "Unknown PropList item" for an item of unknown type; this list is then
  // unchanged.
  virtual void Assign(const TQMVPropList* List, TQMVStyleTable* AStyles);
  // As above, but moves styles from ASrcStyles into AStyles; object items that
  // are not styles become AStyles' MapObj of them, or are dropped when it has
  // none (and every object item is dropped when AStyles is null).
  virtual void Assign(const TQMVPropList* List, TQMVStyleTable* AStyles, TQMVStyleTable* ASrcStyles);
  // Appends one human-readable line per item.
  virtual void GetDebugList(TStringList& List, const UString& AIndent) const = 0;
  // Deletes the item of AId with its string and owned object; nothing when absent.
  virtual void Remove(int32_t AId);
  // Frees every item, then AfterChanged.
  virtual void Clear();

  int Count() const { return static_cast<int>(FItems.size()); }

  // By id (binary search). Absent ids read False, 0, 0.0, null, "".
  int Find(int32_t Id) const;  // position or -1
  bool GetAsBoolean(int32_t Id) const;
  int32_t GetAsInteger(int32_t Id) const;
  double GetAsFloat(int32_t Id) const;
  TQMVPropObject* GetAsObject(int32_t Id) const;
  UString GetAsString(int32_t Id) const;
  PQMVPropItem GetAsProp(int32_t Id) const;  // the item or null; valid until the item is removed

  // True and the value when Id is present; False otherwise (Value emptied for strings).
  bool GetValue(int32_t Id, int32_t& Value) const;
  bool GetValue(int32_t Id, uint32_t& Value) const;
  bool GetValue(int32_t Id, double& Value) const;
  bool GetValue(int32_t Id, bool& Value) const;
  bool GetValue(int32_t Id, UString& Value) const;
  bool GetValue(int32_t Id, TQMVPropObject*& Value) const;

  // Find-or-set: overwrite the item of Id, or add one.
  void SetAsBoolean(int32_t Id, bool Value);
  void SetAsInteger(int32_t Id, int32_t Value);
  void SetAsFloat(int32_t Id, double Value);
  void SetAsString(int32_t Id, UStringView Value);
  void SetAsObject(int32_t Id, TQMVPropObject* Value);  // referred to, not owned
  // The list takes Value; a present id's previous object is freed.
  void SetAsOwnedObject(int32_t Id, std::unique_ptr<TQMVDocPropOwnedObj> Value);

  // Plain adds: insert in id order without looking for Id (callers know it is absent).
  void AddEmpty(int32_t Id);
  void AddInteger(int32_t Id, int32_t Value);
  void AddFloat(int32_t Id, double Value);
  void AddBoolean(int32_t Id, bool Value);
  void AddString(int32_t Id, UStringView Value);
  void AddObject(int32_t Id, TQMVPropObject* Value);
  // Adds a copy of Value; the caller keeps Value. Null adds an empty item.
  void AddOwnedObject(int32_t Id, const TQMVDocPropOwnedObj* Value);

  // Toggles a Boolean id: absent gives True; True is removed (reads through to
  // the default again); an explicit False becomes True. Raises "Can not toggle
  // this type" for other ids, leaving the list unchanged.
  void Toggle(int32_t Id);

  // By position (id order); an index out of range raises EQMVError.
  PQMVPropItem GetItems(int Index) const;
  bool BoolValue(int Index) const;
  UString GetString(int Index) const;
  double GetFloatVal(int Index) const;
  TQMVPropObject* GetObjectVal(int Index) const;
  TQMVDocPropOwnedObj* GetOwnedObjectVal(int Index) const;  // still owned by the list
  TQMVPropIdType GetValueType(int Index) const;
  void SetString(int Index, UStringView S);
  void SetFloatVal(int Index, double V);
  void SetObjectVal(int Index, TQMVPropObject* Obj);
  // Stores Obj and hands the previous object back to the caller (not freed).
  std::unique_ptr<TQMVDocPropOwnedObj> SetOwnedObjectVal(int Index, std::unique_ptr<TQMVDocPropOwnedObj> Obj);
  // Deletes the item at Index with its string and owned object.
  void Delete(int Index);

  // The value type of an id by this kind's predicates, asked in the order
  // Boolean, Integer, Float, String, Object, OwnedObject.
  TQMVPropIdType ValueTypeOfId(int32_t Id) const;

  // Copies the items of List whose type is known into this list, replacing the
  // values of ids present in both (owned objects as copies); then AfterChanged.
  // Nothing when List is null.
  void Merge(const TQMVPropList* List);
  // Adds copies of the items of List whose ids this list lacks (owned objects
  // and unknown items are skipped); then AfterChanged. Nothing when List is null.
  void Inherit(const TQMVPropList* List);
  // Same ids in the same order with equal values (floats within 1e-5, owned
  // objects by their Equal, objects by identity). Two empty lists are equal.
  // Raises "Unhandled prop value" for an item of unknown type.
  bool Equal(const TQMVPropList& List) const;
  // The debug lines (no indent) joined by ", ".
  UString GetAsText() const;

 private:
  using TItemPtr = std::unique_ptr<TQMVPropItem>;
  // Inserts a new item for Id after any item of an equal id; returns it.
  TQMVPropItem& InsertNew(int32_t Id);
  TQMVPropItem& FindOrAdd(int32_t Id);
  TQMVPropItem& At(int Index) const;
  // A copy of Src valued by the type T (owned objects cloned).
  static TItemPtr CopyItem(const TQMVPropItem& Src, TQMVPropIdType T);
  void DoAssign(const TQMVPropList& List, TQMVStyleTable* AStyles, TQMVStyleTable* ASrcStyles, bool ATransfer);

  // Items are held one by one so that an item's address stays valid while
  // others are added or removed.
  std::vector<TItemPtr> FItems;
};

}  // namespace qmv
