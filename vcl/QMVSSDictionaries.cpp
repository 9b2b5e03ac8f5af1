/*
 * Builds a list of spelling dictionaries from the files found in a folder and looks them up by
 * code or by name. AddAll walks the language table and sends each code through the two Add
 * overloads, which form the paths and append an entry only if the .dic file exists. Find uses the
 * same table to match either spelling of a code.
 */
#include "vcl/QMVSSDictionaries.h"

#include <filesystem>

namespace qmv {

namespace {

struct TLanguage {
  const char16_t* Name;
  const char16_t* Code;   // Debian's file name
  const char16_t* Older;  // the table's own spelling where it differs
};

// Hindi had the Hebrew code; it gets its own.
constexpr TLanguage kLanguages[] = {
    {u"English (British)", u"en_GB", nullptr},
    {u"Bulgarian", u"bg_BG", nullptr},
    {u"Spanish (Catalan)", u"ca_ES", nullptr},
    {u"Czech", u"cs_CZ", u"cz_CZ"},
    {u"Danish", u"da_DK", nullptr},
    {u"German", u"de_DE", u"de_DE_neu"},
    {u"Greek", u"el_GR", nullptr},
    {u"English (Australian)", u"en_AU", nullptr},
    {u"English (Canadian)", u"en_CA", nullptr},
    {u"English (USA)", u"en_US", nullptr},
    {u"Spanish", u"es_ES", nullptr},
    {u"French", u"fr_FR", nullptr},
    {u"Hebrew", u"he_IL", nullptr},
    {u"Indian (Hindi)", u"hi_IN", nullptr},
    {u"Croation", u"hr_HR", nullptr},
    {u"Hungarian", u"hu_HU", nullptr},
    {u"Indonesia", u"id_ID", nullptr},
    {u"Italian", u"it_IT", nullptr},
    {u"Lithuanian", u"lt_LT", nullptr},
    {u"Latvian", u"lv_LV", nullptr},
    {u"Norwegian (Bokmal)", u"nb_NO", nullptr},
    {u"Dutch", u"nl_NL", nullptr},
    {u"Polish", u"pl_PL", nullptr},
    {u"Portugese (Brazil)", u"pt_BR", nullptr},
    {u"Portugese", u"pt_PT", nullptr},
    {u"Romanian", u"ro_RO", nullptr},
    {u"Russian", u"ru_RU", nullptr},
    {u"Slovak", u"sk_SK", nullptr},
    {u"Slovenian", u"sl_SI", u"sl_SL"},
    {u"Serbian (Cyrillic and Latin)", u"sr", nullptr},
    {u"Swedish", u"sv_SE", nullptr},
    {u"Ukrainian", u"uk_UA", nullptr},
    {u"Vietnamese", u"vi_VN", nullptr},
    {u"Latin (universal)", u"la_universal", nullptr},
    {u"Latin (classic)", u"la_classic", nullptr},
};

// The error_code overload reports an unreadable path as false instead of throwing.
bool IsFile(const std::string& APath) {
  std::error_code ec;
  return !APath.empty() && std::filesystem::is_regular_file(APath, ec);
}

}  // namespace

void TQMVSSDictionaries::Add(const UString& AEnglishName, const UString& ABaseName, const std::string& ADictFilename,
                             const std::string& AAffFilename) {
  // A missing word file is skipped silently; AddAll notices it by the unchanged Count.
  if (!IsFile(ADictFilename)) return;
  auto d = std::make_unique<TQMVSSDictionary>();
  d->FEnglishName = AEnglishName;
  d->FIdName = ABaseName;
  d->FDictFilename = ADictFilename;
  // The .aff file is optional: without it the entry is still added, with its affix name left
  // unset.
  if (IsFile(AAffFilename)) d->FAffFilename = AAffFilename;
  d->FEnabled = true;
  FItems.push_back(std::move(d));
}

void TQMVSSDictionaries::Add(const UString& AName, const UString& ABaseName) {
  // Plain concatenation, so FPath must end in a slash: "/d/" and "en_GB" give "/d/en_GB.dic".
  const std::string base = FPath + ToUtf8(ABaseName);
  Add(AName, ABaseName, base + ".dic", base + ".aff");
}

void TQMVSSDictionaries::AddAll(const std::string& APath) {
  FPath = APath;
  if (!FPath.empty() && FPath.back() != '/') FPath += '/';
  // With an empty folder the names would resolve against the current directory, so nothing is
  // added.
  if (FPath.empty()) return;
  for (const TLanguage& l : kLanguages) {
    // The older spelling is only a fallback: cz_CZ is tried when cs_CZ added nothing, so a folder
    // holding both yields one Czech entry.
    const int before = Count();
    Add(l.Name, l.Code);
    if (Count() == before && l.Older) Add(l.Name, l.Older);
  }
}

// An exact code wins, then the other spelling, then the English name; null if none fits. With only
// cs_CZ loaded, "cz_CZ" finds it. The list keeps ownership of the result.
TQMVSSDictionary* TQMVSSDictionaries::Find(const UString& AIdName) const {
  for (const auto& d : FItems)
    if (d->FIdName == AIdName) return d.get();
  // One spelling of a code finds the files of the other.
  for (const TLanguage& l : kLanguages) {
    if (!l.Older || (AIdName != l.Older && AIdName != l.Code)) continue;
    for (const auto& d : FItems)
      if (d->FIdName == l.Code || d->FIdName == l.Older) return d.get();
  }
  for (const auto& d : FItems)
    if (d->FEnglishName == AIdName) return d.get();
  return nullptr;
}

// Appends to AStrings without clearing it. Disabled entries are left out, so a position there need
// not match one in FItems.
void TQMVSSDictionaries::FillStrings(TStringList& AStrings) const {
  for (const auto& d : FItems)
    if (d->FEnabled) AStrings.Add(d->FEnglishName);
}

}  // namespace qmv
