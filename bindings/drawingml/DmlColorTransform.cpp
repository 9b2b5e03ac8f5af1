/*
 * Keeps a colour's transforms as text in an ordered list and converts to numbers only on access.
 * While reading, HandleElement appends an entry and returns it, so that AssignAttributes can take
 * its val; Write emits the entries in list order. The getters and setters by name go through Find
 * and so reach the first entry of a name, while GetNameValue reaches repeats by index.
 */
#include "bindings/drawingml/DmlColorTransform.h"

#include <cmath>
#include <limits>

#include "xml/BndXmlConvert.h"

namespace qmv::dml {

void TDmlColorTransformItem::AssignAttributes(TBndXMLAttributeList& aAttributes) {
  for (int i = 0; i < aAttributes.Count(); ++i) {
    const TBndNs ns = aAttributes.NsId(i);
    // Namespace declarations are not data, so they are passed over without a report.
    if (ns == bnsXmlns) continue;
    if (ns == bnsNone && aAttributes.LocalName(i) == "val") {
      FValue = aAttributes.Values(i);
      // Set even for an empty val, so that Write puts the empty attribute back instead of dropping
      // it.
      FHasValue = true;
    } else {
      ReportUnknown(xemUnknownAttribute, aAttributes.Attributes(i));
    }
  }
}

bool TEG_ColorTransform::IsTransformName(std::string_view aLocal) {
  static constexpr std::string_view kNames[] = {
      "tint", "shade", "comp", "inv", "gray", "alpha", "alphaOff", "alphaMod", "hue", "hueOff",
      "hueMod", "sat", "satOff", "satMod", "lum", "lumOff", "lumMod", "red", "redOff", "redMod",
      "green", "greenOff", "greenMod", "blue", "blueOff", "blueMod", "gamma", "invGamma"};
  for (std::string_view n : kNames)
    if (n == aLocal) return true;
  return false;
}

TBNDBase* TEG_ColorTransform::HandleElement(TBNDReader& aReader) {
  if (aReader.ElementNs() != bnsA || !IsTransformName(aReader.LocalName())) return nullptr;
  auto item = std::make_unique<TDmlColorTransformItem>(FOwner);
  item->FName = U8(aReader.LocalName());
  item->FAssigneds = TBndAssigneds::Of(xaRead);
  FItems.push_back(std::move(item));
  // The list owns the entry; the pointer stays good when FItems grows, since only the unique_ptr
  // moves, but not past Clear.
  return FItems.back().get();
}

int TEG_ColorTransform::CheckAssigned() {
  FAssigneds.Clear();
  // Appending entries leaves this flag alone, so it is derived from the list at each call.
  if (!FItems.empty()) FAssigneds.Include(xaElements);
  return Count();
}

void TEG_ColorTransform::Write(TBndWriteXML& aWriter) const {
  for (const auto& it : FItems) {
    if (it->FHasValue) aWriter.AddAttribute(u"val", it->FValue);
    aWriter.SimpleTag(u"a:" + it->FName);
  }
}

void TEG_ColorTransform::Clear() {
  FItems.clear();
  FAssigneds.Clear();
}

int TEG_ColorTransform::Find(UStringView aName) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i]->FName == aName) return static_cast<int>(i);
  return -1;
}

void TEG_ColorTransform::GetNameValue(int aIndex, UString& aName, UString& aValue) const {
  aName.clear();
  aValue.clear();
  if (aIndex < 0 || aIndex >= Count()) return;
  aName = FItems[static_cast<size_t>(aIndex)]->FName;
  aValue = FItems[static_cast<size_t>(aIndex)]->FValue;
}

double TEG_ColorTransform::GetAsDouble(UStringView aName) const {
  const int i = Find(aName);
  if (i < 0) return std::numeric_limits<double>::quiet_NaN();
  return BndStrToInt(FItems[static_cast<size_t>(i)]->FValue);
}

int32_t TEG_ColorTransform::GetAsInteger(UStringView aName) const {
  const int i = Find(aName);
  return i < 0 ? 0 : BndStrToInt(FItems[static_cast<size_t>(i)]->FValue);
}

void TEG_ColorTransform::SetAsInteger(UStringView aName, int32_t aValue) {
  const int i = Find(aName);
  if (i < 0) {
    ReadAddValue(aName, XmlIntToStr(aValue));
    return;
  }
  // Changed in place, so the entry keeps its position in the order: with lumMod, lumOff, lumMod,
  // setting lumMod changes entry 0 and leaves entry 2.
  FItems[static_cast<size_t>(i)]->FValue = XmlIntToStr(aValue);
  FItems[static_cast<size_t>(i)]->FHasValue = true;
}

void TEG_ColorTransform::SetAsDouble(UStringView aName, double aValue) {
  const double r = std::isnan(aValue) ? 0.0 : std::nearbyint(aValue);
  const double lim = std::numeric_limits<int32_t>::max();
  // Clamped before the cast, which is undefined for a double outside int32_t: 3e9 becomes
  // 2147483647 and -3e9 becomes -2147483647.
  SetAsInteger(aName, static_cast<int32_t>(r > lim ? lim : r < -lim ? -lim : r));
}

void TEG_ColorTransform::ReadAddValue(UStringView aName, UStringView aValue, bool aHasValue) {
  auto item = std::make_unique<TDmlColorTransformItem>(FOwner);
  item->FName = UString(aName);
  item->FValue = UString(aValue);
  item->FHasValue = aHasValue;
  FItems.push_back(std::move(item));
}

}  // namespace qmv::dml
