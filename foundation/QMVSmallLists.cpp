/*
 * Holds small containers and a debug text holder. The integer stack and list check each index and
 * raise an error when it is out of range; the integer list also converts to and from
 * comma-separated text. The parameter list is filled from marker-delimited text or from a field
 * instruction, both ending in Add, and is then searched without regard to case. The debug object
 * stores texts and reports changes through one optional callback.
 */
#include "foundation/QMVSmallLists.h"

#include <limits>

#include "foundation/QMVTextUtils.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

namespace {

// One enclosing pair of equal quotes removed, as a value.
UString Unquoted(UString S) {
  StripQuotes(S);
  return S;
}

[[noreturn]] void ThrowIndex(int AIndex) { throw EQMVError(Format(u"List index out of bounds (%d)", {AIndex})); }

}  // namespace

// ---- TListStack

int32_t TListStack::Peek() const {
  // There is no index to report for an empty stack, so the error carries -1.
  if (FItems.empty()) ThrowIndex(-1);
  return FItems.back();
}

int32_t TListStack::Pop() {
  // Peek raises on an empty stack, so pop_back is not reached without an item.
  const int32_t v = Peek();
  FItems.pop_back();
  return v;
}

int32_t TListStack::Items(int AIndex) const {
  // Tested while still signed: cast to size_t first, -1 would become a huge index.
  if (AIndex < 0 || AIndex >= Count()) ThrowIndex(AIndex);
  return FItems[static_cast<size_t>(AIndex)];
}

// ---- TQMVIntegerList

int TQMVIntegerList::Add(int32_t AValue) {
  FItems.push_back(AValue);
  return Count() - 1;
}

int32_t TQMVIntegerList::Items(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) ThrowIndex(AIndex);
  return FItems[static_cast<size_t>(AIndex)];
}

void TQMVIntegerList::SetItems(int AIndex, int32_t AValue) {
  if (AIndex < 0 || AIndex >= Count()) ThrowIndex(AIndex);
  FItems[static_cast<size_t>(AIndex)] = AValue;
}

void TQMVIntegerList::Assign(const TQMVIntegerList& AList) {
  if (&AList == this) return;
  FItems = AList.FItems;
}

// Only grows the list: {5} with ACount 3 and AValue 0 becomes {5, 0, 0}, while a longer list stays
// as it is.
void TQMVIntegerList::SetMinSize(int ACount, int32_t AValue) {
  while (Count() < ACount) FItems.push_back(AValue);
}

UString TQMVIntegerList::AsString() const {
  UString r;
  for (size_t i = 0; i < FItems.size(); ++i) {
    if (i > 0) r += u',';
    // An entry that was empty is written empty again, so "10800,,5400"
    // survives a round trip instead of gaining the marker's value.
    if (FItems[i] != QMVIntegerListEmpty) r += IntToStr(FItems[i]);
  }
  return r;
}

void TQMVIntegerList::SetAsString(const UString& AText) {
  FItems.clear();
  UString s = AText;
  while (!s.empty()) {
    const UString piece = SplitAtChar(u',', s);
    if (piece.empty()) {
      FItems.push_back(QMVIntegerListEmpty);
      continue;
    }
    int64_t v = 0;
    // Text that is no number, or one beyond 32 bits such as 3000000000, becomes 0 but still takes
    // its place, so later entries keep their positions.
    if (!TryStrToInt(piece, v) || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
      v = 0;
    FItems.push_back(static_cast<int32_t>(v));
  }
}

// ---- TQMVParameterList

TQMVParameter* TQMVParameterList::Items(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) ThrowIndex(AIndex);
  return FItems[static_cast<size_t>(AIndex)].get();
}

TQMVParameter* TQMVParameterList::Add(UString AParam, UStringView AValue) {
  auto p = std::make_unique<TQMVParameter>();
  p->SetParam(std::move(AParam));
  p->SetValue(Unquoted(UString(AValue)));
  // The list owns each parameter through its own pointer, so the address returned stays valid as
  // the list grows.
  FItems.push_back(std::move(p));
  return FItems.back().get();
}

// Adds to the entries already present. With start marker "-" and separator "=", "-a=1 -b=2" is
// first cut to "a=1 -b=2"; the next marker is at 5, so the item "a=1 " gives a and 1, and "-b=2"
// goes round again.
void TQMVParameterList::Assign(UStringView AText) {
  UString s = Unquoted(Trim(AText));
  while (!s.empty()) {
    UString m;
    // The second marker wins whenever it occurs anywhere in the rest, and the item then runs to
    // the next occurrence of that same marker. Text before the marker is dropped.
    if (!FParamStart2.empty() && Pos(FParamStart2, s) > 0) m = FParamStart2;
    else if (Pos(FParamStart1, s) > 0) m = FParamStart1;
    else break;  // no start marker left (also when both are empty)
    s = Copy(s, Pos(m, s) + static_cast<int64_t>(m.size()), static_cast<int64_t>(s.size()));
    UString item;
    const int64_t next = Pos(m, s);
    if (next > 0) {
      item = Copy(s, 1, next - 1);
      s = Trim(Copy(s, next, static_cast<int64_t>(s.size())));
    } else {
      item = std::move(s);
      s.clear();
    }
    const int64_t sep = FValueSep.empty() ? 0 : Pos(FValueSep, item);
    // Positions count from 1, so this demands a name before the separator; "=5" and an item
    // without a separator add nothing.
    if (sep > 1)
      Add(Trim(Copy(item, 1, sep - 1)),
          Trim(Copy(item, sep + static_cast<int64_t>(FValueSep.size()), static_cast<int64_t>(item.size()))));
  }
}

void TQMVParameterList::AssignField(UStringView AText) {
  UString s(AText);
  SplitAtChar(u' ', s);  // the field keyword
  while (!s.empty()) {
    const UString w = SplitAtCharExclQuoted(u' ', s);
    // Repeated blanks yield empty pieces, which are not parameters.
    if (w.empty()) continue;
    if (w.size() >= 2 && w[0] == u'\\') {
      if (w[1] == u'@' || w[1] == u'*') {
        // Runs of blanks before the argument are separators, not an empty argument.
        UString arg;
        while (!s.empty() && arg.empty()) arg = SplitAtCharExclQuoted(u' ', s);
        // The name keeps the sign without its backslash, so \* is stored as "*", the name
        // FindAsteriks looks for.
        Add(w.substr(1), arg);
      }
      continue;  // any other switch by itself
    }
    // Plain words get an empty name. The argument of a skipped switch lands here as well: \o "1-3"
    // leaves a nameless 1-3.
    Add(UString(), w);
  }
}

bool TQMVParameterList::Find(UStringView AName, UString& AValue) const {
  const UString name = LowerCase(AName);
  for (const auto& p : FItems) {
    if (LowerCase(p->Param()) == name) {
      // The value comes back in lower case, and the first of several equal names wins.
      AValue = LowerCase(p->Value());
      return true;
    }
  }
  AValue.clear();
  return false;
}

// Looks at every "*" entry, so it finds a format given in a second \* switch, where Find would
// stop at the first.
bool TQMVParameterList::FindAsteriks(UStringView AValue) const {
  const UString value = LowerCase(AValue);
  for (const auto& p : FItems)
    if (p->Param() == u"*" && LowerCase(p->Value()) == value) return true;
  return false;
}

// ---- TQMVDebug

void TQMVDebug::SetSlot(UString& ASlot, int ANumber, UString AText) {
  // Stored before the callback, so a handler that reads the slot sees the new text.
  ASlot = std::move(AText);
  if (OnDebug) OnDebug(ANumber);
}

void TQMVDebug::SetText1(UString AText) { SetSlot(FText1, 1, std::move(AText)); }
void TQMVDebug::SetText2(UString AText) { SetSlot(FText2, 2, std::move(AText)); }
void TQMVDebug::SetText3(UString AText) { SetSlot(FText3, 3, std::move(AText)); }
void TQMVDebug::SetText4(UString AText) { SetSlot(FText4, 4, std::move(AText)); }

UString TQMVDebug::Text(int AIndex) const {
  switch (AIndex) {
    case 1: return FText1;
    case 2: return FText2;
    case 3: return FText3;
    case 4: return FText4;
    default: return {};
  }
}

void TQMVDebug::ShowLines() {
  // The handler runs before the lines are cleared, while it can still read them. It gets 3, the
  // same number SetText3 sends.
  if (OnDebug) OnDebug(3);
  FLines.Clear();
}

TQMVDebug& G_QMVDebug() {
  static TQMVDebug instance;
  return instance;
}

}  // namespace qmv
