#pragma once
// The run-time library's string list: ordered strings, each with an associated
// value (a number or a non-owned pointer), optionally case-insensitive lookup.

#include <cstdint>
#include <vector>

#include "platform/text/QMVString.h"

namespace qmv {

class TStringList {
 public:
  struct Entry {
    UString Str;
    intptr_t Object = 0;
  };

  int Count() const { return static_cast<int>(FItems.size()); }
  bool Empty() const { return FItems.empty(); }
  // Appends; returns the new 0-based index.
  int Add(UString s, intptr_t object = 0);
  void Insert(int index, UString s, intptr_t object = 0);
  void Delete(int index);
  void Clear() { FItems.clear(); }

  const UString& operator[](int index) const { return FItems.at(static_cast<size_t>(index)).Str; }
  UString& operator[](int index) { return FItems.at(static_cast<size_t>(index)).Str; }
  intptr_t Objects(int index) const { return FItems.at(static_cast<size_t>(index)).Object; }
  void SetObject(int index, intptr_t object) { FItems.at(static_cast<size_t>(index)).Object = object; }

  // 0-based index of the first entry equal to S (ASCII case-insensitive unless
  // CaseSensitive); -1 when absent.
  int IndexOf(UStringView s) const;
  bool CaseSensitive = false;

  // Entries joined, each followed by CR LF (the run-time library's Text).
  UString Text() const;
  // Replaces the entries with the lines of S, split at CR, LF or CR LF.
  void SetText(UStringView s);

  const std::vector<Entry>& Items() const { return FItems; }

 private:
  std::vector<Entry> FItems;
};

}  // namespace qmv
