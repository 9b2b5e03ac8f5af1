#pragma once
// Graphic values from files made safe for the editor. Crop fractions come
// from the file as they are; where two opposite ones leave nothing of the
// picture, the uncropped size (the box divided by what the crops leave)
// would be infinite or negative, and a size computed from it would go back
// into the document. The editor keeps them so that each opposite pair
// leaves at least a sliver, and replaces non-finite boxes, crops and angles.
namespace qmv {

class TQMVGraphicObj;
class TQMVLogParas;

// What two opposite crops must leave at least, as a fraction of the picture.
inline constexpr double QMVMinCropLeft = 0.01;

// ALow and AHigh (fractions cut off at opposite sides) made finite, with a
// sum of at most 1 - QMVMinCropLeft: a non-finite one becomes 0; two
// positive ones shrink in proportion, else the positive one gives way.
void QMVClampCropPair(double& ALow, double& AHigh);
// The picture's whole size from its box and two opposite crops (clamped).
double QMVUncroppedSize(double ABox, double ALow, double AHigh);
// A graphic with its crops clamped and a non-finite position, size or
// angle set to 0. True when anything changed.
bool QMVClampGraphic(TQMVGraphicObj& AGraphic);
// Every graphic of the paragraphs, inline or floating, in tables too.
void QMVClampGraphics(TQMVLogParas& AParas);

}  // namespace qmv
