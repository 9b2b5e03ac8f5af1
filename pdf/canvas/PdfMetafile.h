#pragma once
// Enhanced metafiles rendered into PDF content as vectors: the metafile
// player (platform/metafiles/QMVEmfPlayer.h) replays the records onto the
// canvas, as it replays them onto the raster surface.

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
