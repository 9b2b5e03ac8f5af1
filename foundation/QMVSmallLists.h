#pragma once
// Small containers of the utilities: a stack with indexed reads, a list of
// integers with a comma text form, named parameters parsed from field switches
// and report parameter texts, and the debug sink with its one global instance.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/QMVDefs.h"
#include "platform/text/QMVString.h"
#include "platform/text/QMVStringList.h"

namespace qmv {

// A stack of 32-bit values. Reads out of range (Pop or Peek on an empty
// stack, Items beyond Count) throw EQMVError "List index out of bounds (N)".
class TListStack {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  bool AtLeast(int ACount) const { return Count() >= ACount; }
  void Push(int32_t AValue) { FItems.push_back(AValue); }
  int32_t Pop();
  int32_t Peek() const;
  // The entry at AIndex, 0 being the one pushed first; the stack is unchanged.
  int32_t Items(int AIndex) const;

 private:
  std::vector<int32_t> FItems;
};

// Value of an entry that was empty in the comma text ("10800,,5400").
inline constexpr int32_t QMVIntegerListEmpty = 0x70000000;

class TQMVIntegerList {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  // Appends; returns the new position.
  int Add(int32_t AValue);
  void Clear() { FItems.clear(); }
  // Throw EQMVError "List index out of bounds (N)" outside 0..Count-1.
  int32_t Items(int AIndex) const;
  void SetItems(int AIndex, int32_t AValue);
  // Replaces the values with those of AList, in order.
  void Assign(const TQMVIntegerList& AList);
  // Appends AValue until at least ACount entries exist.
  void SetMinSize(int ACount, int32_t AValue);
  // Decimal values joined by ","; an empty entry (QMVIntegerListEmpty) stays empty.
  UString AsString() const;
  // Replaces the values by the comma-separated pieces of AText: a number (0 when
  // it is not one), an empty piece QMVIntegerListEmpty.
  void SetAsString(const UString& AText);

 private:
  std::vector<int32_t> FItems;
};

class TQMVParameter {
 public:
  const UString& Param() const { return FParam; }
  const UString& Value() const { return FValue; }
  void SetParam(UString AValue) { FParam = std::move(AValue); }
  void SetValue(UString AValue) { FValue = std::move(AValue); }

 private:
  UString FParam;
  UString FValue;
};

// Owning list of parameters.
class TQMVParameterList {
 public:
  TQMVParameterList() = default;
  TQMVParameterList(const TQMVParameterList&) = delete;
  TQMVParameterList& operator=(const TQMVParameterList&) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }
  // Owned by the list. Throws EQMVError "List index out of bounds (N)".
  TQMVParameter* Items(int AIndex) const;
  void Clear() { FItems.clear(); }

  const UString& ParamStart1() const { return FParamStart1; }
  const UString& ParamStart2() const { return FParamStart2; }
  const UString& ValueSep() const { return FValueSep; }
  void SetParamStart1(UString AValue) { FParamStart1 = std::move(AValue); }
  void SetParamStart2(UString AValue) { FParamStart2 = std::move(AValue); }
  void SetValueSep(UString AValue) { FValueSep = std::move(AValue); }

  // Appends a parameter; AValue loses one enclosing pair of quotes. Owned by the list.
  TQMVParameter* Add(UString AParam, UStringView AValue);
  // Appends the "<start> name <sep> value" parameters of a parameter text.
  void Assign(UStringView AText);
  // Appends the switches and words of a simple field's instruction (after its
  // keyword): \@ and \* take the next word as value, other words are unnamed.
  void AssignField(UStringView AText);
  // Case-insensitive name lookup; AValue gets the value lower-cased (empty when absent).
  bool Find(UStringView AName, UString& AValue) const;
  // True when a parameter named "*" has the value AValue (case-insensitive).
  bool FindAsteriks(UStringView AValue) const;

 private:
  std::vector<std::unique_ptr<TQMVParameter>> FItems;
  UString FParamStart1 = u"\\*";
  UString FParamStart2 = u"\\\\*";
  UString FValueSep = u":";
};

// The debug sink: lines and four text slots shown by a debug view.
class TQMVDebug {
 public:
  const TStringList& Lines() const { return FLines; }
  void AddLine(UString AText) { FLines.Add(std::move(AText)); }

  const UString& Text1() const { return FText1; }
  const UString& Text2() const { return FText2; }
  const UString& Text3() const { return FText3; }
  const UString& Text4() const { return FText4; }
  // Store the text, then call OnDebug with the slot number when set.
  void SetText1(UString AText);
  void SetText2(UString AText);
  void SetText3(UString AText);
  void SetText4(UString AText);
  // Text1..Text4 for 1..4, empty otherwise.
  UString Text(int AIndex) const;
  // OnDebug(3) when set, then empties Lines.
  void ShowLines();

  TQMVIntegerEvent OnDebug;

 private:
  void SetSlot(UString& ASlot, int ANumber, UString AText);

  TStringList FLines;
  UString FText1, FText2, FText3, FText4;
};

// The one debug sink of the process, created on first use and freed at exit.
TQMVDebug& G_QMVDebug();

}  // namespace qmv
