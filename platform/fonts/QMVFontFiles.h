#pragma once
// Font files for the drawing surfaces: family matching through fontconfig and
// the process-wide FreeType library. The common office families are matched
// to their metric-compatible stand-ins (Liberation, Carlito, Caladea) so
// widths agree with the documents' own; anything unknown falls back to
// DejaVu. Single-threaded, like the rest of the system.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

#include "platform/text/QMVString.h"

namespace qmv {

struct TQMVFontFile {
  std::string Path;    // file to open
  int Index = 0;       // face index inside the file
  std::string Family;  // family of the file found
  bool Bold = false;   // the file itself is bold (else bold must be synthesised)
  bool Italic = false; // the file itself is italic or oblique
};

// The family a document's face name is drawn with ("Arial" -> "Liberation
// Sans"); other names unchanged.
UString QMVFontStandIn(UStringView Family);

// Finds the file for a family and style. Returns false only when fontconfig
// knows no font at all.
bool QMVMatchFontFile(UStringView Family, bool Bold, bool Italic, TQMVFontFile& Out);

// A font that has a glyph for CodePoint, close to the style asked for, for
// characters the document's face and the fixed fallback lack (CJK, scripts
// DejaVu does not cover); fontconfig orders the candidates. False when no
// installed font covers it.
bool QMVMatchFontForChar(char32_t CodePoint, bool Bold, bool Italic, TQMVFontFile& Out);

// The FreeType library shared by every face; created on first use and kept
// for the life of the process (cairo may release faces after their owners).
// Throws EQMVError when FreeType cannot start.
FT_Library QMVFreeType();

}  // namespace qmv
