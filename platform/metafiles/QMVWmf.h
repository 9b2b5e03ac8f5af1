#pragma once
// Windows metafiles (WMF), read bounded and rewritten as the equivalent
// enhanced metafile, so that the one EMF replay draws both kinds.
//
// Why a conversion: the 16-bit format is a subset of the 32-bit one (the
// same device-context model, pens, brushes, fonts, paths of lines, arcs and
// polygons, DIB blits), so each record becomes its EMF counterpart and
// nothing about drawing is written twice. What differs is settled here:
// - WMF objects take the lowest free slot of a table the header sizes; EMF
//   names each object's handle, so the slots are tracked and handle =
//   slot + 1 (handle 0 is reserved);
// - the player maps the picture's frame (the placeable header's box, else
//   the first window the file sets) onto the target: the converted file
//   starts in MM_ANISOTROPIC with window and viewport both equal to that
//   box, in device units of the frame, and the file's own window records
//   then map their window onto it;
// - OFFSET/SCALE window and viewport records become absolute ones, from the
//   extents tracked across SaveDC and RestoreDC.
// Every record size (in 16-bit words, at least 3, inside the data) and every
// parameter a record is read for is checked; a point or polygon count must
// fit its record. Failures raise EQMVError "Invalid metafile: REASON".
// Records nothing draws (palettes, regions, escapes, old device-dependent
// bitmaps) are skipped; objects they create still take their slot.

#include <string>
#include <string_view>

namespace qmv {

// The EMF form of a WMF (placeable or not).
std::string QMVWmfToEmf(std::string_view Wmf);

}  // namespace qmv
