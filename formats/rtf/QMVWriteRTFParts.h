#pragma once
// What the parts of the RTF writer share (QMVWriteRTF*.cpp only).
#include <cmath>
#include <cstdint>

#include "foundation/props/QMVBorderStyles.h"

namespace qmv {

// Points as twips.
inline int64_t RtfTwips(double APoints) { return static_cast<int64_t>(std::nearbyint(APoints * 20)); }

// The style word of a border style (the reader's table in reverse); null for
// no border.
const char* RtfBorderWord(TST_Border AStyle);

}  // namespace qmv
