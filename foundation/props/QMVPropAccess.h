#pragma once
// Typed reads and writes of one property item, shared by the list kinds whose
// accessors are derived from their id tables. Enumerations are stored as
// their ordinal, 32-bit unsigned values in the item's integer bits.

#include <cstdint>
#include <type_traits>

#include "foundation/props/QMVPropList.h"

namespace qmv::propaccess {

template <class T>
T ReadItem(const TQMVPropItem& AItem) {
  if constexpr (std::is_same_v<T, bool>)
    return AItem.ValBool();
  else if constexpr (std::is_same_v<T, uint32_t>)
    return AItem.ValDWord();
  else if constexpr (std::is_same_v<T, int32_t>)
    return AItem.ValInt;
  else if constexpr (std::is_enum_v<T>)
    return static_cast<T>(AItem.ValInt);
  else if constexpr (std::is_same_v<T, double>)
    return AItem.ValFloat;
  else
    return T(AItem.Str);
}

// The own item of AId, else AAbsent.
template <class T>
T Read(const TQMVPropList& AList, int32_t AId, const T& AAbsent) {
  PQMVPropItem p = AList.GetAsProp(AId);
  return p ? ReadItem<T>(*p) : AAbsent;
}

// Find-or-set, whatever the value (an explicit False or 0 is a value).
template <class T>
void Store(TQMVPropList& AList, int32_t AId, const T& AValue) {
  if constexpr (std::is_same_v<T, bool>)
    AList.SetAsBoolean(AId, AValue);
  else if constexpr (std::is_same_v<T, uint32_t>)
    AList.SetAsInteger(AId, static_cast<int32_t>(AValue));
  else if constexpr (std::is_same_v<T, int32_t>)
    AList.SetAsInteger(AId, AValue);
  else if constexpr (std::is_enum_v<T>)
    AList.SetAsInteger(AId, static_cast<int32_t>(AValue));
  else if constexpr (std::is_same_v<T, double>)
    AList.SetAsFloat(AId, AValue);
  else
    AList.SetAsString(AId, AValue);
}

}  // namespace qmv::propaccess
