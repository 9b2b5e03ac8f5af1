#include "platform/fonts/QMVFontFiles.h"

#include <fontconfig/fontconfig.h>

#include "platform/QMVError.h"

namespace qmv {

namespace {

struct StandIn {
  const char16_t* Name;
  const char16_t* Family;
};
constexpr StandIn kStandIns[] = {
    {u"arial", u"Liberation Sans"},           {u"helvetica", u"Liberation Sans"},
    {u"arial narrow", u"Liberation Sans Narrow"}, {u"times new roman", u"Liberation Serif"},
    {u"times", u"Liberation Serif"},          {u"courier new", u"Liberation Mono"},
    {u"courier", u"Liberation Mono"},         {u"calibri", u"Carlito"},
    {u"cambria", u"Caladea"},
};

const char kFallback[] = "DejaVu Sans";

bool Match(const std::string& family, bool bold, bool italic, TQMVFontFile& out, bool exact) {
  FcConfig* config = FcConfigGetCurrent();  // loads the default configuration once
  if (!config) return false;
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res = FcResultNoMatch;
  FcPattern* found = FcFontMatch(config, pat, &res);
  FcPatternDestroy(pat);
  if (!found) return false;
  bool ok = false;
  FcChar8* file = nullptr;
  FcChar8* fam = nullptr;
  if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch &&
      FcPatternGetString(found, FC_FAMILY, 0, &fam) == FcResultMatch) {
    out.Family = reinterpret_cast<const char*>(fam);
    ok = !exact || SameText(U8(out.Family), U8(family));
    if (ok) {
      out.Path = reinterpret_cast<const char*>(file);
      int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
      FcPatternGetInteger(found, FC_INDEX, 0, &index);
      FcPatternGetInteger(found, FC_WEIGHT, 0, &weight);
      FcPatternGetInteger(found, FC_SLANT, 0, &slant);
      out.Index = index;
      out.Bold = weight >= FC_WEIGHT_DEMIBOLD;
      out.Italic = slant != FC_SLANT_ROMAN;
    }
  }
  FcPatternDestroy(found);
  return ok;
}

}  // namespace

UString QMVFontStandIn(UStringView Family) {
  const UString lower = LowerCase(Trim(Family));
  for (const auto& s : kStandIns)
    if (lower == s.Name) return s.Family;
  return UString(Family);
}

bool QMVMatchFontFile(UStringView Family, bool Bold, bool Italic, TQMVFontFile& Out) {
  const std::string family = ToUtf8(QMVFontStandIn(Family));
  // The family itself when installed; otherwise the fixed fallback, so an
  // unknown face measures the same on every machine with our packages.
  if (!family.empty() && Match(family, Bold, Italic, Out, true)) return true;
  if (Match(kFallback, Bold, Italic, Out, true)) return true;
  return Match(family.empty() ? kFallback : family, Bold, Italic, Out, false);
}

bool QMVMatchFontForChar(char32_t CodePoint, bool Bold, bool Italic, TQMVFontFile& Out) {
  FcConfig* config = FcConfigGetCurrent();
  if (!config || CodePoint == 0 || CodePoint >= 0x110000) return false;
  FcPattern* pat = FcPatternCreate();
  FcCharSet* want = FcCharSetCreate();
  FcCharSetAddChar(want, CodePoint);
  FcPatternAddCharSet(pat, FC_CHARSET, want);
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  FcPatternAddInteger(pat, FC_WEIGHT, Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res = FcResultNoMatch;
  FcFontSet* set = FcFontSort(config, pat, FcFalse, nullptr, &res);
  FcPatternDestroy(pat);
  FcCharSetDestroy(want);
  if (!set) return false;
  bool ok = false;
  // The sort puts coverage first; the first candidate that really has the
  // character (and is a scalable file) wins.
  for (int i = 0; i < set->nfont && !ok; ++i) {
    FcPattern* f = set->fonts[i];
    FcCharSet* cs = nullptr;
    FcChar8* file = nullptr;
    FcChar8* fam = nullptr;
    FcBool scalable = FcFalse;
    if (FcPatternGetCharSet(f, FC_CHARSET, 0, &cs) != FcResultMatch || !FcCharSetHasChar(cs, CodePoint)) continue;
    if (FcPatternGetBool(f, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable) continue;
    if (FcPatternGetString(f, FC_FILE, 0, &file) != FcResultMatch) continue;
    Out.Path = reinterpret_cast<const char*>(file);
    Out.Family = FcPatternGetString(f, FC_FAMILY, 0, &fam) == FcResultMatch ? reinterpret_cast<const char*>(fam) : "";
    int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(f, FC_INDEX, 0, &index);
    FcPatternGetInteger(f, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(f, FC_SLANT, 0, &slant);
    Out.Index = index;
    Out.Bold = weight >= FC_WEIGHT_DEMIBOLD;
    Out.Italic = slant != FC_SLANT_ROMAN;
    ok = true;
  }
  FcFontSetDestroy(set);
  return ok;
}

FT_Library QMVFreeType() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) throw EQMVError(u"FreeType could not be started");
    return l;
  }();
  return lib;
}

}  // namespace qmv
