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

// A unit of the document's structure the painter is about to draw, for a
// surface that writes tagged output: a paragraph (a heading at levels 1-6),
// or an artifact of pagination (headers, footers) or layout (backgrounds,
// separators) that is no part of the text.
enum TQMVMarkedKind : uint8_t { amkParagraph, amkArtifactPagination, amkArtifactLayout };
struct TQMVMarked {
  TQMVMarkedKind Kind = amkParagraph;
  const void* Owner = nullptr;  // one structure element per owner (the paragraph)
  int32_t HeadingLevel = 0;     // 1..6 for a heading, else 0
};

}  // namespace qmv
