#pragma once
// The sRGB ICC profile (v2, display class) of PDF/A output intents.

#include <string_view>

namespace qmv {

std::string_view PdfSrgbProfile();

}  // namespace qmv
