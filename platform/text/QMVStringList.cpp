/*
 * Keeps the entries in one vector addressed by 0-based index; Insert clamps an index out of range,
 * while Delete ignores it.
 */
#include "platform/text/QMVStringList.h"

namespace qmv {

int TStringList::Add(UString s, intptr_t object) {
  FItems.push_back({std::move(s), object});
  return Count() - 1;
}

void TStringList::Insert(int index, UString s, intptr_t object) {
  if (index < 0) index = 0;
  if (index > Count()) index = Count();
  FItems.insert(FItems.begin() + index, {std::move(s), object});
}

void TStringList::Delete(int index) {
  if (index >= 0 && index < Count()) FItems.erase(FItems.begin() + index);
}

int TStringList::IndexOf(UStringView s) const {
  for (int i = 0; i < Count(); ++i) {
    const UString& e = FItems[static_cast<size_t>(i)].Str;
    if (CaseSensitive ? e == s : SameText(e, s)) return i;
  }
  return -1;
}

UString TStringList::Text() const {
  UString r;
  for (const auto& e : FItems) {
    r += e.Str;
    r += u"\r\n";
  }
  return r;
}

void TStringList::SetText(UStringView s) {
  FItems.clear();
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'\r' || s[i] == u'\n') {
      Add(UString(s.substr(start, i - start)));
      // CR LF is one break; without the skip its LF would add an empty entry.
      if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') ++i;
      start = i + 1;
    }
  }
  // "a\r\n" gives one entry, as nothing follows the break, while "a\n\nb" gives three, the middle
  // one empty.
  if (start < s.size()) Add(UString(s.substr(start)));
}

}  // namespace qmv
