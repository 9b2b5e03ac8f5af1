#pragma once
// The run-time library's comma text of a string list: entries separated by
// commas or spaces; an entry in double quotes keeps its commas and spaces and
// writes a double quote as two.

#include "platform/text/QMVString.h"
#include "platform/text/QMVStringList.h"

namespace qmv {

// Replaces AList's entries by those of AText.
void SetCommaText(TStringList& AList, UStringView AText);

}  // namespace qmv
