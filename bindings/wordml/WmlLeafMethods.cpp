// Hand-written members of the generated leaf classes.
#include "bindings/wordml/WmlValues.h"

namespace qmv::wml {

bool TCT_OnOff::IsOn() const { return FVal == stooTrue || FVal == stooOn || FVal == stoo1; }

void TCT_OnOff::SetIsOn(bool aOn) { FVal = aOn ? stooOn : stooOff; }

bool TEG_RangeMarkupElements::IsBegin() const { return FBookmarkStart || FCommentRangeStart; }

}  // namespace qmv::wml

#include "bindings/wordml/WmlWriters.h"

namespace qmv::wml {

void BndWriteOnOffBare(const TCT_OnOff& aValue, TBndWriteXML& aWriter, const UString& aName) {
  // "true" and "1" are written as read: only "on" is what the bare element says.
  if (aValue.FVal != stooOn) aValue.WriteAttributes(aWriter);
  aWriter.SimpleTag(aName);
}

}  // namespace qmv::wml
