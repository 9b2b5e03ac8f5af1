#pragma once
// Installed font families, as fontconfig knows them.

#include <vector>

#include "platform/text/QMVString.h"

namespace qmv {

// Family names of the installed fonts, sorted and without duplicates; empty
// when fontconfig cannot be initialised. Listed once per process, from the
// configuration every font lookup uses (QMVFontConfig).
std::vector<UString> QMVFontFamilies();

}  // namespace qmv
