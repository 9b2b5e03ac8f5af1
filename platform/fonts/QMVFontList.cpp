#include "platform/fonts/QMVFontList.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "platform/fonts/QMVFontFiles.h"

namespace qmv {

namespace {

std::vector<UString> ListFamilies() {
  std::vector<UString> out;
  // The process's one configuration, which font matching uses too.
  FcConfig* cfg = QMVFontConfig();
  if (!cfg) return out;
  FcPattern* pat = FcPatternCreate();
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* set = FcFontList(cfg, pat, os);
  if (set) {
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* family = nullptr;
      // A font may list several family names (localised ones after the first).
      if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
        out.push_back(U8(reinterpret_cast<const char*>(family)));
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace

std::vector<UString> QMVFontFamilies() {
  // Listed once per process: loading a configuration of its own for the
  // list cost as much as the rest of a short conversion to PDF.
  static const std::vector<UString> families = ListFamilies();
  return families;
}

}  // namespace qmv
