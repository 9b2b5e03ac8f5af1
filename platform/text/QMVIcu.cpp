#include "platform/text/QMVIcu.h"

#include "platform/QMVSharedLibrary.h"

// ICU's entry points carry its version (u_tolower is u_tolower_72): the
// header's renaming macros give the names as the library exports them.
#define WL_ICU_STR2(x) #x
#define WL_ICU_STR(x) WL_ICU_STR2(x)

namespace qmv {

namespace {

TQMVIcu Load() {
  const TQMVSharedLibrary lib("libicuuc.so." WL_ICU_STR(U_ICU_VERSION_MAJOR_NUM), "Unicode tables: the library");
  TQMVIcu c{};
  lib.Bind(c.charDirection, WL_ICU_STR(u_charDirection));
  lib.Bind(c.charType, WL_ICU_STR(u_charType));
  lib.Bind(c.islower, WL_ICU_STR(u_islower));
  lib.Bind(c.tolower, WL_ICU_STR(u_tolower));
  lib.Bind(c.toupper, WL_ICU_STR(u_toupper));
  lib.Bind(c.bidiClose, WL_ICU_STR(ubidi_close));
  lib.Bind(c.bidiCountRuns, WL_ICU_STR(ubidi_countRuns));
  lib.Bind(c.bidiGetVisualRun, WL_ICU_STR(ubidi_getVisualRun));
  lib.Bind(c.bidiOpen, WL_ICU_STR(ubidi_open));
  lib.Bind(c.bidiOpenSized, WL_ICU_STR(ubidi_openSized));
  lib.Bind(c.bidiSetPara, WL_ICU_STR(ubidi_setPara));
  lib.Bind(c.scriptGetScript, WL_ICU_STR(uscript_getScript));
  return c;
}

}  // namespace

bool QMVKnownScript(UChar32 c, UScriptCode& Script) {
  // Only blocks whose every code point is assigned: an unassigned one has
  // the script USCRIPT_UNKNOWN, not the block's.
  struct TRange {
    UChar32 First, Last;
  };
  static constexpr TRange kCommon[] = {{0x2010, 0x2027}, {0x2030, 0x205E}, {0x20A0, 0x20C0},
                                       {0x2190, 0x2426}, {0x2440, 0x244A}, {0x2460, 0x27FF}};
  if (c >= 0xE000 && c <= 0xF8FF) {
    Script = USCRIPT_UNKNOWN;
    return true;
  }
  for (const TRange& r : kCommon)
    if (c >= r.First && c <= r.Last) {
      Script = USCRIPT_COMMON;
      return true;
    }
  return false;
}

const TQMVIcu& QMVIcu() {
  // A failed load raises and is tried again by the next caller.
  static const TQMVIcu icu = Load();
  return icu;
}

}  // namespace qmv
