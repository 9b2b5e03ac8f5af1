#pragma once
// Font files for the drawing surfaces: family matching through fontconfig and
// the process-wide FreeType library. The common office families are matched
// to their metric-compatible stand-ins (Liberation, Carlito, Caladea) so
// widths agree with the documents' own; anything unknown falls back to
// DejaVu. Safe from any thread: the process-wide answers are guarded.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>
#include <string_view>

#include "platform/text/QMVString.h"

typedef struct _FcConfig FcConfig;

namespace qmv {

// fontconfig's configuration, loaded once for the process on first use
// (threads that ask at once wait for the one load); null when fontconfig
// cannot start. Every font lookup of ours goes through it.
FcConfig* QMVFontConfig();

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

// The bytes of the font file Path, mapped read-only once and shared while
// any owner returned for it lives; a file replaced since (other inode, size
// or time) is mapped anew. Null when it cannot be read or is larger than any
// font.
std::shared_ptr<const void> QMVMapFontFile(const std::string& Path, std::string_view& Bytes);

// The calling thread's FreeType library: threads take theirs in turn from a
// few kept for the life of the process (cairo may release faces after their
// owners), so a library may serve several threads. Throws EQMVError when
// FreeType cannot start.
FT_Library QMVFreeType();

// Faces are made and freed only through these, which hold the library's
// lock around the call, as FreeType asks of a library that several threads
// use; a face is freed under the lock of the library that made it, on any
// thread. A face made from a path reads the file's shared mapping
// (QMVMapFontFile), held until the face is freed. A face itself, and what is
// made from it, is used by one thread at a time. QMVDoneFreeTypeFace(nullptr)
// does nothing.
FT_Error QMVNewFreeTypeFace(const char* Path, FT_Long Index, FT_Face* Face);
FT_Error QMVNewFreeTypeMemoryFace(const FT_Byte* Bytes, FT_Long Size, FT_Long Index, FT_Face* Face);
void QMVDoneFreeTypeFace(FT_Face Face);

}  // namespace qmv
