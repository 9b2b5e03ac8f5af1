#pragma once
// The transforms that follow a DrawingML colour (tint, shade, lumMod, alpha
// and 24 more): kept as one ordered list of name=value entries, since their
// order changes the result (lumMod then lumOff is not lumOff then lumMod) and
// the same transform may repeat. The readers of colours ask for them by name.

#include <cstdint>
#include <memory>
#include <vector>

#include "xml/BndBase.h"

namespace qmv::dml {

// One transform element; takes its "val" attribute while it is read.
class TDmlColorTransformItem : public TBNDBase {
 public:
  explicit TDmlColorTransformItem(TBNDDocBase* aOwner) : TBNDBase(aOwner) {}
  void AssignAttributes(TBndXMLAttributeList& aAttributes) override;
  UString FName;       // local name: "tint", "lumMod", ...
  UString FValue;      // the "val" text as read
  bool FHasValue = false;  // comp, inv, gray, gamma and invGamma carry none
};

class TEG_ColorTransform : public TBNDBase {
 public:
  explicit TEG_ColorTransform(TBNDDocBase* aOwner) : TBNDBase(aOwner) {}
  int CheckAssigned() override;
  // A transform of the main DrawingML namespace; nullptr for any other element.
  TBNDBase* HandleElement(TBNDReader& aReader) override;
  void Write(TBndWriteXML& aWriter) const;
  void Clear();

  int Count() const { return static_cast<int>(FItems.size()); }
  // Index of the first entry of that name (case-sensitive), -1 when none.
  int Find(UStringView aName) const;
  // Name and value text of the entry at the index; both empty for a bad index.
  void GetNameValue(int aIndex, UString& aName, UString& aValue) const;
  // The value as a number (unscaled: 75 % is 75000); NaN when absent, 0 for
  // a text that is no integer.
  double GetAsDouble(UStringView aName) const;
  // The value; 0 when absent or no integer.
  int32_t GetAsInteger(UStringView aName) const;
  // Replaces the first entry of that name, or appends one.
  void SetAsInteger(UStringView aName, int32_t aValue);
  // As SetAsInteger, rounded to the nearest integer (halves to even).
  void SetAsDouble(UStringView aName, double aValue);
  // Appends an entry; a transform without a value when AHasValue is false.
  void ReadAddValue(UStringView aName, UStringView aValue, bool aHasValue = true);
  // The 28 transform names of the vocabulary.
  static bool IsTransformName(std::string_view aLocal);

  std::vector<std::unique_ptr<TDmlColorTransformItem>> FItems;
};

}  // namespace qmv::dml
