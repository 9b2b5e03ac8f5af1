#pragma once
// Where the grips of a selected graphic sit on its pixel box, relative to
// the box's top-left corner, before any rotation: the graphic editor lays
// them out with this on every drag step and the surfaces draw them.
#include <cstdint>

#include "foundation/graphics/QMVGraphics.h"
#include "foundation/graphics/QMVShapePath.h"

namespace qmv {

// How far the top and bottom grips of a small-grip graphic sit outside its box.
inline constexpr int32_t QMVSmallGripOffset = 8;

// The grip of one edit point on a W x H box (sizes halved toward zero);
// ASmallGrips for graphics whose edit style asks for small grips. The
// position goes into DragX, DragY and, when not ADragging, OrigX, OrigY too.
void QMVLayGrip(TQMVGraphicGrip& AGrip, TQMVGrEditPoint APoint, int32_t W, int32_t H, bool ASmallGrips,
                bool ADragging);
// One grip per edit point, in the points' order; the grips' other fields
// (surface positions, handles) stay as they were for grips already there.
void QMVLayGrips(TQMVGraphicGriparray& AGrips, const TQMVGrEditPointArray& APoints, int32_t W, int32_t H,
                 bool ASmallGrips, bool ADragging);

}  // namespace qmv
