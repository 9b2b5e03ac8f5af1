#pragma once
// The foundation types the drawing surface works with: resolved fonts and the
// edit box of drawing objects, plus the classes it only passes on.

#include "foundation/QMVRenderData.h"  // TQMVFontData
#include "foundation/graphics/QMVShapePath.h"   // TQMVGrEditCoords, TQMVGraphicGrip

namespace qmv {

// Defined by the foundation; the surface only passes them on.
class TQMVSysOptions;
class TQMVBitmap;
class TQMVGraphicObj;
class TQMVGraphicPicture;
class TQMVGraphicShape;
class TQMVGraphicBarcode;
class TQMVGraphicHorizLine;
class TQMVGraphicHandle;
class TQMVGraphicHandles;

}  // namespace qmv
