#pragma once
// A stand-in for layout in document tests: every character is CharWidth
// pixels wide, a row holds at most CharsPerRow positions, and rows stack
// downward with a fixed ascent, descent and gap. It writes the row records
// exactly as layout does (runs, run positions, first position, flags).

#include "document/positions/QMVPhyRow.h"

namespace qmv {
class TQMVCharRuns;
class TQMVLogPara;
}  // namespace qmv

namespace wltest {

struct FakeLayout {
  float CharWidth = 10;
  int CharsPerRow = 10;
  float Ascent = 8;
  float Descent = 3;
  float Gap = 4;     // between the bottom (Y2) of a row and the top of the next
  float ColX = 0;    // left edge of the column
  float NextTop = 0;  // top of the next row to place; advances as rows are added

  // Clears ARows and lays ARuns out into it; rows refer to APara (may be null).
  // A paragraph without characters still gets one empty-text row when it has runs.
  void Layout(const qmv::TQMVCharRuns& ARuns, qmv::TQMVPhyRows& ARows, qmv::TQMVLogPara* APara = nullptr);
  // Row pitch: top of one row to the top of the next.
  float Pitch() const { return Ascent + Descent + 1 + Gap; }
};

}  // namespace wltest
