#pragma once
// Hand-written writers that tables name for some children (writer=...).

#include "bindings/wordml/WmlValues.h"

namespace qmv::wml {

// The on/off form of run properties: w:val only when the value is off
// ("off", "false" or "0", as held); an element that is on is written bare.
void BndWriteOnOffBare(const TCT_OnOff& aValue, TBndWriteXML& aWriter, const UString& aName);

}  // namespace qmv::wml
