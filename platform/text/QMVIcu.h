#pragma once
// ICU's common library, loaded by the first character that needs its tables
// (the case of a letter beyond ASCII, bidi runs, scripts, directions) rather
// than linked: with its data library it was two of the libraries every start
// of the tool loaded and relocated, and `--version` or a Latin document in
// ASCII case needs none of it.
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

namespace qmv {

struct TQMVIcu {
  decltype(&::u_charDirection) charDirection;
  decltype(&::u_charType) charType;  // U_GET_GC_MASK calls it
  decltype(&::u_islower) islower;
  decltype(&::u_tolower) tolower;
  decltype(&::u_toupper) toupper;
  decltype(&::ubidi_close) bidiClose;
  decltype(&::ubidi_countRuns) bidiCountRuns;
  decltype(&::ubidi_getVisualRun) bidiGetVisualRun;
  decltype(&::ubidi_open) bidiOpen;
  decltype(&::ubidi_openSized) bidiOpenSized;
  decltype(&::ubidi_setPara) bidiSetPara;
  decltype(&::uscript_getScript) scriptGetScript;
};

// Loaded once per process; raises "Unicode tables: the library ... cannot be
// loaded" when it is missing or lacks an entry point.
const TQMVIcu& QMVIcu();

// What ICU says of the characters beyond U+058F that Latin-script
// documents use most (dashes, quotes, bullets, currency, arrows, box and
// geometric shapes, dingbats, and the private-use symbols of Symbol and
// Wingdings fonts), known without loading it: none is a mark, and their
// script is USCRIPT_COMMON (USCRIPT_UNKNOWN in the private-use area). False
// for every other character, whose answers only ICU has.
bool QMVKnownScript(UChar32 c, UScriptCode& Script);

// U_GET_GC_MASK through the loaded library: the general category as a mask.
inline uint32_t IcuGcMask(UChar32 c) { return U_MASK(QMVIcu().charType(c)); }

}  // namespace qmv
