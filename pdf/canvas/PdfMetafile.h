#pragma once
// Enhanced metafiles rendered into PDF content as vectors.
//
// The metafile is replayed record by record onto a canvas: every point goes
// through the full transform of its device context (world transform,
// window and viewport mapping, then the box it is drawn into), so shapes,
// text and bitmaps keep their place under any mapping mode, rotation or
// mirror. GDI's state machine maps onto PDF's as follows:
// - paths are collected and painted once the pen and brush are known, so no
//   colour operator ever falls inside a path (PDF forbids it);
// - each saved device context opens a "q", and each clip change one more
//   inside it, so restoring a context or resetting its clip is a matter of
//   "Q"s; the colours and widths known to be in force are forgotten after
//   each "Q";
// - whatever happens (a broken record raising half-way included), every
//   "q" the replay wrote is closed before it returns.
// Records the renderer cannot draw are skipped; counts and handles are
// bounded by the record reader and the header's handle table.

#include <string_view>

#include "pdf/objects/PdfObjects.h"

namespace qmv {

class TPdfCanvas;

// Renders the metafile Emf into Box (PDF units; Top is the upper edge) on
// the canvas's current page. Raises EQMVError for a metafile whose header
// cannot be read; a record that cannot be read ends the replay and raises
// after the content stream has been balanced.
// EngineComments: comment records of the engine's own kinds create
// outlines, bookmarks and links. Only for metafiles the caller made itself:
// other software's comments begin with the same bytes, and a stranger's
// file must not add navigation to the document.
void PdfRenderMetaFile(TPdfCanvas& Canvas, std::string_view Emf, const TPdfBox& Box, bool EngineComments = false);

// The natural size of a metafile in points (from its frame).
TPdfBox PdfMetaFileBox(std::string_view Emf);

}  // namespace qmv
