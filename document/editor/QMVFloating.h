#pragma once
// Placement of floating drawing objects on their page: the absolute position
// (CalcPosLeft, CalcPosTop, points from the page's top-left corner) and the
// percent sizes, from the page's section geometry and the anchor
// paragraph's first laid-out row.
//
// Design:
// - Layout is a higher layer, so the surface's resolution comes in as two
//   numbers (TQMVResolution); a resolution that is not set is refused
//   rather than divided by.
// - The size is computed before the position, so an object sized in percent
//   is aligned (centred, right-aligned) with the size it will be drawn at;
//   the percentages are kept, so every later placement recomputes them.
// - An anchor paragraph without rows (not laid out yet) anchors at 0.

#include <cstdint>

namespace qmv {

class TQMVGraphicObj;
class TQMVSEP;
class TQMVPhyRows;
class TQMVPAPX;

// Pixels per inch of the surface that layout worked for.
struct TQMVResolution {
  int32_t PixelsPerInchX = 0;
  int32_t PixelsPerInchY = 0;
};

// Anchor values in points (1/72 inch).
struct TQMVFloatingAnchor {
  bool ParaOwner = false;  // the object is anchored to a paragraph
  double XOffs = 0;        // the first row's offset in its column
  double ColX = 0;         // the left edge of the first row's column
  double Top = 0;          // the first row's top, less the paragraph's space before
  double OwnerTop = 0;     // the top of the paragraph's rows
};

// Raises EQMVError "Resolution is not set" unless both values are positive.
void QMVCheckResolution(const TQMVResolution& ARes);

// The anchor of an object whose owner is a paragraph with rows ARows (may be
// null or empty: all values 0) and paragraph properties APAPX (may be null).
// Raises "Resolution is not set" as QMVCheckResolution.
TQMVFloatingAnchor QMVFloatingAnchorOf(const TQMVPhyRows* ARows, const TQMVPAPX* APAPX, const TQMVResolution& ARes);

// Computes AGr's percent sizes, then CalcPosLeft and CalcPosTop on a page of
// ASEP. AInHeaderFooter: the page list belongs to a header or footer
// (the body top is then 0); AExHeight: how far the body is pushed down.
void QMVPlaceFloating(TQMVGraphicObj& AGr, const TQMVSEP& ASEP, const TQMVFloatingAnchor& AAnchor,
                      bool AInHeaderFooter, double AExHeight);

}  // namespace qmv
