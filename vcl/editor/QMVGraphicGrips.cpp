/*
 * Turns each edit point of a graphic into a grip position, a drawing style and a hit code, all
 * from the box size alone; the list function gives every point its own slot and passes it to the
 * single-grip function.
 */
#include "vcl/editor/QMVGraphicGrips.h"

namespace qmv {

void QMVLayGrip(TQMVGraphicGrip& AGrip, TQMVGrEditPoint APoint, int32_t W, int32_t H, bool ASmallGrips,
                bool ADragging) {
  // Only the top and bottom grips move outward. With small grips on a 100 x 50 box, the south grip
  // lands at (50, 58), while E and W stay on the edges at x 100 and 0.
  const int32_t off = ASmallGrips ? QMVSmallGripOffset : 0;
  const TQMVGrGripStyle side = ASmallGrips ? aggsSmallSquare : aggsSquare;
  const TQMVGrGripStyle corner = ASmallGrips ? aggsSmallSquare : aggsRound;
  struct Lay {
    int32_t x, y;
    TQMVGrGripStyle style;
    TQMVGrGripHit hit;
  };
  // An edit point that no case names keeps this value: the top-left corner with aghNone.
  Lay l{0, 0, side, aghNone};
  switch (APoint) {
    case agepN: l = {W / 2, -off, side, aghN}; break;
    case agepS: l = {W / 2, H + off, side, aghS}; break;
    case agepE: l = {W, H / 2, side, aghE}; break;
    case agepW: l = {0, H / 2, side, aghW}; break;
    case agepNW: l = {0, -off, corner, aghNW}; break;
    case agepSW: l = {0, H + off, corner, aghSW}; break;
    case agepNE: l = {W, -off, corner, aghNE}; break;
    case agepSE: l = {W, H + off, corner, aghSE}; break;
    // The crop grips sit just inside the box, where the size grips are not.
    case agepCropN: l = {W / 2, 15, aggsCrop, aghN}; break;
    case agepCropS: l = {W / 2, H - 15, aggsCrop, aghS}; break;
    case agepCropW: l = {15, H / 2, aggsCrop, aghW}; break;
    case agepCropE: l = {W - 15, H / 2, aggsCrop, aghE}; break;
    case agepRotate: l = {W / 2, -30, aggsRound, aghRotate}; break;
  }
  AGrip.DragX = l.x, AGrip.DragY = l.y;
  // During a drag OrigX and OrigY keep the last layout made outside it.
  if (!ADragging) AGrip.OrigX = l.x, AGrip.OrigY = l.y;
  AGrip.Style = l.style;
  AGrip.Hit = l.hit;
}

void QMVLayGrips(TQMVGraphicGriparray& AGrips, const TQMVGrEditPointArray& APoints, int32_t W, int32_t H,
                 bool ASmallGrips, bool ADragging) {
  AGrips.resize(APoints.size());
  for (size_t i = 0; i < APoints.size(); ++i) QMVLayGrip(AGrips[i], APoints[i], W, H, ASmallGrips, ADragging);
}

}  // namespace qmv
