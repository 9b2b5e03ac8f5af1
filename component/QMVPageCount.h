#pragma once
// How many pages a document lays out on, counted once for every front end
// that reports it ("wordloom info", the bindings). Pages are painted by the
// print road (toolkit/printing), never here.

#include <cstdint>

namespace qmv {

class TQMVLogDocEditor;

// Lays ADoc out on the raster surface at ADpi dots per inch and counts the
// pages.
int QMVPageCount(TQMVLogDocEditor& ADoc, int32_t ADpi = 96);

}  // namespace qmv
