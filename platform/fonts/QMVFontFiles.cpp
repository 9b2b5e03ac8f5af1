#include "platform/fonts/QMVFontFiles.h"

#include <fontconfig/fontconfig.h>

#include <atomic>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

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
    // Fixed-pitch faces stay fixed-pitch (code in a document keeps its columns).
    {u"consolas", u"DejaVu Sans Mono"},      {u"lucida console", u"DejaVu Sans Mono"},
};

const char kFallback[] = "DejaVu Sans";

// Guards the ranked font sets and the answers per character below.
std::mutex g_forChar;
// FreeType asks that the faces of one library be made and freed one at a
// time. One library for the process made that a lock every thread waited
// on (pagination and the PDF writer open faces for each document), so
// threads take their library in turn from a few, each with its own lock.
// They are started on first use and kept for the process: cairo may free a
// face long after the thread that made it has ended.
constexpr int kFreeTypeLibraries = 8;
struct TFreeTypeLibrary {
  std::once_flag Started;
  std::atomic<FT_Library> Lib{nullptr};  // read by any thread freeing a face
  std::mutex Lock;
  // The mapped files of the faces made from a path, under Lock.
  std::unordered_map<FT_Face, std::shared_ptr<const void>> Mapped;
};
TFreeTypeLibrary g_freeType[kFreeTypeLibraries];
std::atomic<unsigned> g_nextFreeType{0};

TFreeTypeLibrary& ThreadFreeType() {
  thread_local TFreeTypeLibrary& mine = g_freeType[g_nextFreeType++ % kFreeTypeLibraries];
  std::call_once(mine.Started, [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) throw EQMVError(u"FreeType could not be started");
    mine.Lib = l;
  });
  return mine;
}

}  // namespace

FcConfig* QMVFontConfig() {
  static FcConfig* const config = [] { return FcInit() ? FcConfigGetCurrent() : nullptr; }();
  return config;
}

namespace {

bool Match(const std::string& family, bool bold, bool italic, TQMVFontFile& out, bool exact) {
  FcConfig* config = QMVFontConfig();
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

namespace {

// The fixed fallback's file in one style, matched once per process: every
// family that is not installed falls back to it (a batch's children had
// matched it again for each such family).
bool FallbackFile(bool Bold, bool Italic, TQMVFontFile& Out) {
  struct TAnswer {
    bool Tried = false;
    bool Found = false;
    TQMVFontFile File;
  };
  static std::mutex lock;
  static TAnswer answers[4];
  std::lock_guard<std::mutex> guard(lock);
  TAnswer& a = answers[(Bold ? 2 : 0) + (Italic ? 1 : 0)];
  if (!a.Tried) {
    a.Found = Match(kFallback, Bold, Italic, a.File, true);
    a.Tried = true;
  }
  if (a.Found) Out = a.File;
  return a.Found;
}

std::string AsciiLower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// Every family name of every installed font (localised ones too, since a
// match may put one of them first), ASCII letters in lower case: listed once
// per process. A family not among them can never pass the exact match, and
// a document names a few such (a Windows or Mac face, or a made-up one):
// each had cost a match through the substitution rules, a fifth of a short
// document's conversion to PDF.
bool MayBeInstalled(const std::string& family) {
  static const std::unordered_set<std::string> names = [] {
    std::unordered_set<std::string> out;
    FcConfig* config = QMVFontConfig();
    if (!config) return out;
    FcPattern* pat = FcPatternCreate();
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
    if (FcFontSet* set = FcFontList(config, pat, os)) {
      FcChar8* name = nullptr;
      for (int i = 0; i < set->nfont; ++i)
        for (int k = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, k, &name) == FcResultMatch; ++k)
          out.insert(AsciiLower(reinterpret_cast<const char*>(name)));
      FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(os);
    FcPatternDestroy(pat);
    return out;
  }();
  return names.empty() || names.count(AsciiLower(family)) != 0;
}

bool MatchFontFile(const std::string& family, bool Bold, bool Italic, TQMVFontFile& Out) {
  // The family itself when installed; otherwise the fixed fallback, so an
  // unknown face measures the same on every machine with our packages.
  if (!family.empty() && family != kFallback && MayBeInstalled(family) && Match(family, Bold, Italic, Out, true))
    return true;
  if (FallbackFile(Bold, Italic, Out)) return true;
  return Match(family.empty() ? kFallback : family, Bold, Italic, Out, false);
}

}  // namespace

bool QMVMatchFontFile(UStringView Family, bool Bold, bool Italic, TQMVFontFile& Out) {
  // One answer per family and style for the process: every fontconfig match
  // runs the configuration's substitution rules (about a millisecond), and
  // layout and the PDF writer ask for the same few faces; a batch asks for
  // the common ones before its children start, so they inherit the answers.
  struct TAnswer {
    bool Found = false;
    TQMVFontFile File;
  };
  static std::shared_mutex lock;  // threads read the answers side by side
  static std::unordered_map<std::string, TAnswer> answers;
  std::string key = ToUtf8(QMVFontStandIn(Family));
  const std::string family = key;
  key += '\0';
  key += static_cast<char>('0' + (Bold ? 2 : 0) + (Italic ? 1 : 0));
  {
    std::shared_lock<std::shared_mutex> guard(lock);
    auto it = answers.find(key);
    if (it != answers.end()) {
      if (it->second.Found) Out = it->second.File;
      return it->second.Found;
    }
  }
  // Matched outside the lock, so one thread's new family keeps no other
  // waiting; two threads asking at once both match, and the first answer stays.
  TAnswer a;
  a.Found = MatchFontFile(family, Bold, Italic, a.File);
  std::unique_lock<std::shared_mutex> guard(lock);
  auto it = answers.emplace(std::move(key), std::move(a)).first;
  if (it->second.Found) Out = it->second.File;
  return it->second.Found;
}

namespace {

// Every scalable font, in the order fontconfig ranks them for a sans-serif
// face of one style, sorted once per style for the process. The fonts that
// cover a character keep this order when the character is asked for, so
// the first one covering it is the answer a query with the character gives.
FcFontSet* RankedFonts(bool Bold, bool Italic) {
  static FcFontSet* ranked[4] = {};
  static bool tried[4] = {};
  const int k = (Bold ? 2 : 0) + (Italic ? 1 : 0);
  if (tried[k]) return ranked[k];
  tried[k] = true;
  FcConfig* config = QMVFontConfig();
  if (!config) return nullptr;
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  FcPatternAddInteger(pat, FC_WEIGHT, Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res = FcResultNoMatch;
  ranked[k] = FcFontSort(config, pat, FcFalse, nullptr, &res);  // kept for the process
  FcPatternDestroy(pat);
  return ranked[k];
}

bool FirstCovering(FcFontSet* set, char32_t CodePoint, TQMVFontFile& Out) {
  for (int i = 0; set && i < set->nfont; ++i) {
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
    return true;
  }
  return false;
}

}  // namespace

bool QMVMatchFontForChar(char32_t CodePoint, bool Bold, bool Italic, TQMVFontFile& Out) {
  if (CodePoint == 0 || CodePoint >= 0x110000) return false;
  // One answer per character and style for the process: layout and the PDF
  // writer ask for the same characters again and again.
  struct TAnswer {
    bool Found = false;
    TQMVFontFile File;
  };
  static std::unordered_map<uint32_t, TAnswer> answers;
  std::lock_guard<std::mutex> lock(g_forChar);
  const uint32_t key = (static_cast<uint32_t>(CodePoint) << 2) | (Bold ? 2u : 0u) | (Italic ? 1u : 0u);
  auto it = answers.find(key);
  if (it == answers.end()) {
    TAnswer a;
    a.Found = FirstCovering(RankedFonts(Bold, Italic), CodePoint, a.File);
    it = answers.emplace(key, std::move(a)).first;
  }
  if (it->second.Found) Out = it->second.File;
  return it->second.Found;
}

FT_Library QMVFreeType() { return ThreadFreeType().Lib.load(); }

FT_Error QMVNewFreeTypeFace(const char* Path, FT_Long Index, FT_Face* Face) {
  TFreeTypeLibrary& ft = ThreadFreeType();
  // Over the file's shared mapping: FreeType would map and unmap the file for
  // each face, and every map and unmap waits for the process's memory map,
  // which all threads share.
  std::string_view bytes;
  std::shared_ptr<const void> mapped = QMVMapFontFile(Path, bytes);
  std::lock_guard<std::mutex> lock(ft.Lock);
  if (!mapped) return FT_New_Face(ft.Lib.load(), Path, Index, Face);
  const FT_Error err = FT_New_Memory_Face(ft.Lib.load(), reinterpret_cast<const FT_Byte*>(bytes.data()),
                                          FT_Long(bytes.size()), Index, Face);
  if (err == 0) ft.Mapped.emplace(*Face, std::move(mapped));
  return err;
}

FT_Error QMVNewFreeTypeMemoryFace(const FT_Byte* Bytes, FT_Long Size, FT_Long Index, FT_Face* Face) {
  TFreeTypeLibrary& ft = ThreadFreeType();
  std::lock_guard<std::mutex> lock(ft.Lock);
  return FT_New_Memory_Face(ft.Lib.load(), Bytes, Size, Index, Face);
}

void QMVDoneFreeTypeFace(FT_Face Face) {
  if (!Face) return;
  // Freed under the lock of the library that made it, on whichever thread.
  const FT_Library lib = Face->glyph->library;
  for (TFreeTypeLibrary& ft : g_freeType)
    if (ft.Lib == lib) {
      std::shared_ptr<const void> mapped;  // unmapped, if it was the last, after the lock
      std::lock_guard<std::mutex> lock(ft.Lock);
      FT_Done_Face(Face);
      if (auto it = ft.Mapped.find(Face); it != ft.Mapped.end()) {
        mapped = std::move(it->second);
        ft.Mapped.erase(it);
      }
      return;
    }
  FT_Done_Face(Face);  // not made through these: its maker keeps its library to itself
}

}  // namespace qmv
