#pragma once
// Capitals as the font data asks for them: all capitals draw every letter as
// a capital; small capitals draw lower-case letters as capitals at a reduced
// size and everything else as it is. The stored text keeps the letters as
// typed (plain text and search see them so); only the drawing changes. The
// line breaker measures with the same rule the painter draws with.

#include "foundation/QMVRenderData.h"
#include "layout/surfaces/QMVGDI.h"
#include "platform/text/QMVString.h"

namespace qmv {

// The size of a small capital against the font's size.
inline constexpr double QMVSmallCapsScale = 0.8;

// The advance of AText in AFont, the font the surface has selected,
// capitals applied.
double QMVCapsTextWidth(TQMVGDI& AGDI, const TQMVFontData& AFont, const UString& AText);

// Draws AText at (X, Y) in AFont, the font the surface has selected,
// capitals applied. ASpaceExtra is the justification extra the surface adds
// to each space. The surface has AFont selected again afterwards.
void QMVCapsTextOut(TQMVGDI& AGDI, const TQMVFontData& AFont, double X, double Y, const UString& AText,
                    double ASpaceExtra);

}  // namespace qmv
