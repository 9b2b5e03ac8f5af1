#pragma once
// Installed font families, as fontconfig knows them.

#include <vector>

#include "platform/text/QMVString.h"

namespace qmv {

// Family names of the installed fonts, sorted and without duplicates; empty
// when fontconfig cannot be initialised. Reads the configuration afresh on
// each call and changes no process-wide state.
std::vector<UString> QMVFontFamilies();

}  // namespace qmv
