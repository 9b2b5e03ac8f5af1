#pragma once
// Typed values of XML Schema list types ("1 2 3"): held typed, parsed from and
// built into delimited text, written as one element or one element per item.
// Every list owns its items. A token that does not convert goes to OnError and
// is dropped; Add of invalid text raises EQMVError (integers, booleans);
// an index out of range raises std::out_of_range.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/QMVDateTime.h"
#include "platform/text/QMVString.h"
#include "platform/text/QMVStringList.h"
#include "xml/BndWriteXML.h"

namespace qmv {

class TBaseBndList {
 public:
  TBaseBndList() = default;
  virtual ~TBaseBndList() = default;

  virtual UString GetAsString(int aIndex) const = 0;
  virtual void SetAsString(int aIndex, const UString& aValue) = 0;
  virtual void SetDelimiter(char16_t aValue) { FDelimiter = aValue; }
  virtual UString GetDelimitedText() const = 0;
  virtual void SetDelimitedText(const UString& aValue) = 0;
  virtual int Count() const = 0;
  virtual void Clear() = 0;

  char16_t Delimiter() const { return FDelimiter; }
  UString AsString(int i) const { return GetAsString(i); }
  UString DelimitedText() const { return GetDelimitedText(); }

  // One element whose text is the list (nothing when the text is empty).
  void Write(TBndWriteXML& aWriter, const UString& aName) const;
  // One element per item.
  void WriteElements(TBndWriteXML& aWriter, const UString& aName) const;

  std::function<void(TBaseBndList* sender)> OnError;

 protected:
  void ReportError() { if (OnError) OnError(this); }
  // Splits at the delimiter, calling Take for each token (empty ones too).
  template <typename F>
  void SplitTokens(const UString& aText, F take) const {
    size_t i = 0;
    while (i < aText.size()) {
      size_t j = aText.find(FDelimiter, i);
      if (j == UString::npos) j = aText.size();
      take(UStringView(aText).substr(i, j - i));
      i = j + 1;
    }
  }
  char16_t FDelimiter = u' ';
};

// The typed members: items held by value, converted by Traits.
template <typename T, typename Traits>
class TItemBndList : public TBaseBndList {
 public:
  int Count() const override { return static_cast<int>(FItems.size()); }
  void Clear() override { FItems.clear(); }
  void Add(T aValue) { FItems.push_back(aValue); }
  void Add(const UString& aText) { FItems.push_back(Traits::FromText(aText)); }
  void Add(const char16_t* aText) { Add(UString(aText)); }
  T Items(int i) const { return FItems.at(static_cast<size_t>(i)); }
  void SetItems(int i, T v) { FItems.at(static_cast<size_t>(i)) = v; }

  UString GetAsString(int aIndex) const override { return Traits::ToText(FItems.at(static_cast<size_t>(aIndex))); }
  void SetAsString(int aIndex, const UString& aValue) override {
    const T v = Traits::FromText(aValue);  // may raise; the item stays as it was
    FItems.at(static_cast<size_t>(aIndex)) = v;
  }
  UString GetDelimitedText() const override {
    UString r;
    for (size_t i = 0; i < FItems.size(); ++i) {
      if (i) r.push_back(u' ');  // a blank whatever the delimiter
      r += Traits::ToText(FItems[i]);
    }
    return r;
  }
  void SetDelimitedText(const UString& aValue) override {
    Clear();
    SplitTokens(aValue, [this](UStringView tok) {
      T v;
      if (Traits::TryToken(tok, v)) FItems.push_back(v);
      else ReportError();
    });
  }

 private:
  std::vector<T> FItems;
};

struct TBndIntTraits {
  static int32_t FromText(const UString& s);
  static UString ToText(int32_t v);
  static bool TryToken(UStringView s, int32_t& v);
};
struct TBndLongwordTraits {
  static uint32_t FromText(const UString& s);
  static UString ToText(uint32_t v);
  static bool TryToken(UStringView s, uint32_t& v);
};
struct TBndFloatTraits {
  static long double FromText(const UString& s);
  static UString ToText(long double v);
  static bool TryToken(UStringView s, long double& v);
};
struct TBndDateTimeTraits {
  static TDateTime FromText(const UString& s);
  static UString ToText(TDateTime v);
  static bool TryToken(UStringView s, TDateTime& v);
};
struct TBndBoolTraits {
  static bool FromText(const UString& s);
  static UString ToText(bool v);
  static bool TryToken(UStringView s, bool& v);
};

using TIntegerBndList = TItemBndList<int32_t, TBndIntTraits>;
using TLongwordBndList = TItemBndList<uint32_t, TBndLongwordTraits>;
using TFloatBndList = TItemBndList<long double, TBndFloatTraits>;
using TExtendedBndList = TItemBndList<long double, TBndFloatTraits>;
using TTDateTimeBndList = TItemBndList<TDateTime, TBndDateTimeTraits>;
using TBooleanBndList = TItemBndList<bool, TBndBoolTraits>;

struct TBndEnumData {
  int32_t Enum = 0;   // the value
  int32_t Index = 0;  // position of its key in the name table
};

// Enumeration values named by keys "prefix" + value name; the key table (keys
// with the values as objects) is borrowed and must outlive the list.
class TEnumBndList : public TBaseBndList {
 public:
  TEnumBndList(const TStringList& aEnums, UString aPrefix) : FEnums(&aEnums), FPrefix(std::move(aPrefix)) {}

  int Count() const override { return static_cast<int>(FItems.size()); }
  void Clear() override { FItems.clear(); }
  // A whole key; not found: OnError and nothing added.
  void Add(const UString& aKey);
  // Raises "Not implemented".
  void Add(int32_t aValue);
  int32_t Items(int i) const { return FItems.at(static_cast<size_t>(i)).Enum; }
  const TBndEnumData& Data(int i) const { return FItems.at(static_cast<size_t>(i)); }

  UString GetAsString(int aIndex) const override;  // the whole key
  void SetAsString(int aIndex, const UString& aValue) override;
  UString GetDelimitedText() const override;       // bare value names
  void SetDelimitedText(const UString& aValue) override;

 private:
  bool Lookup(UStringView aKey, TBndEnumData& d) const;

  const TStringList* FEnums;
  UString FPrefix;
  std::vector<TBndEnumData> FItems;
};

class TStringBndList : public TBaseBndList {
 public:
  TStringBndList() { FItems.CaseSensitive = true; }
  void Add(const UString& aValue) { FItems.Add(aValue); }
  // Appends name="value" and a blank; the value is escaped so the text stays
  // well-formed attribute text.
  void AddNameValue(const UString& aName, const UString& aValue);
  int IndexOf(UStringView aValue) const;  // ignoring case; -1
  const UString& Items(int i) const { return FItems[i]; }
  void SetItems(int i, const UString& v) { FItems[i] = v; }

  UString GetAsString(int aIndex) const override { return FItems[aIndex]; }
  void SetAsString(int aIndex, const UString& aValue) override { FItems[aIndex] = aValue; }
  UString GetDelimitedText() const override;
  void SetDelimitedText(const UString& aValue) override;
  int Count() const override { return FItems.Count(); }
  void Clear() override { FItems.Clear(); }
  // Every item followed by CR LF.
  UString Text() const { return FItems.Text(); }

 private:
  TStringList FItems;
};

}  // namespace qmv
