#pragma once
// Underline metrics shared by a stretch of adjacent runs of one underline
// kind, so that the line keeps one position and one thickness across runs of
// different font sizes. The painters themselves are steps of the row
// printer (layout/paint/QMVRowPrint.h).

#include <cstdint>

#include "foundation/props/QMVCharProps.h"

namespace qmv {

class TQMVULData {
 public:
  TQMVULData() { Clear(); }

  TQMVChpUnderline FStyle = qmcuNone;
  uint32_t FColor = 0;  // 0xRRGGBB
  double FMinPos = 0, FMaxPos = 0;
  double FMinSz = 0, FMaxSz = 0;

  // No kind, extremes reset; the colour stays.
  void Clear() {
    FStyle = qmcuNone;
    FMinPos = 2147483647.0;
    FMaxPos = -2147483647.0;
    FMinSz = 2147483647.0;
    FMaxSz = -2147483647.0;
  }
  // Widens the extremes by one run's underline position and thickness.
  void Update(double APos, double ASize) {
    if (APos < FMinPos) FMinPos = APos;
    if (APos > FMaxPos) FMaxPos = APos;
    if (ASize < FMinSz) FMinSz = ASize;
    if (ASize > FMaxSz) FMaxSz = ASize;
  }
  // The lowest position (pixels above the baseline, negative below).
  double Pos() const { return FMinPos; }
  // The largest thickness.
  double Size() const { return FMaxSz; }
};

}  // namespace qmv
