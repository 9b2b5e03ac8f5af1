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

const TQMVIcu& QMVIcu() {
  // A failed load raises and is tried again by the next caller.
  static const TQMVIcu icu = Load();
  return icu;
}

}  // namespace qmv
