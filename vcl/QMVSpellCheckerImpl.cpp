/*
 * Opens a Hunspell dictionary and answers word checks and suggestions through it. Initiate picks
 * the listed entry, creates the handle, and reads the encoding and the extra word characters; the
 * other calls depend on these. Each word is converted to the dictionary's code page on the way in,
 * and each suggestion back on the way out. While no handle is open, checks and suggestions return
 * false.
 */
#include "vcl/QMVSpellCheckerImpl.h"

#include <hunspell.h>

#include <fstream>

#include "platform/QMVError.h"
#include "platform/QMVSharedLibrary.h"
#include "platform/text/QMVCodePages.h"

namespace qmv {

bool TQMVSpellCheckerImpl::Initiate(const UString&) { return false; }
bool TQMVSpellCheckerImpl::CheckWord(const UString&) { return false; }
bool TQMVSpellCheckerImpl::GetSuggestions(const UString&, TStringList&) { return false; }
bool TQMVSpellCheckerImpl::IsWordChar(char16_t) const { return false; }

namespace {

// The code page of a dictionary's SET name; ISO 8859-1 when it names none.
int32_t CodePageOfSet(std::string AName) {
  for (char& c : AName) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  if (AName == "UTF-8") return 65001;
  if (AName.rfind("ISO8859-", 0) == 0 || AName.rfind("ISO-8859-", 0) == 0) {
    // The part number follows the last hyphen: ISO8859-15 gives 28590 + 15 = 28605. Text that is
    // no number reads as 0, fails the range test and ends at the default 28591.
    const int part = std::atoi(AName.c_str() + AName.rfind('-') + 1);
    if (part >= 1 && part <= 16) return 28590 + part;
  }
  if (AName == "KOI8-R") return 20866;
  if (AName == "KOI8-U") return 21866;
  if (AName == "MICROSOFT-CP1251" || AName == "CP1251") return 1251;
  if (AName == "TIS620-2533") return 874;
  return 28591;
}

// The WORDCHARS line of an affix file, as bytes ("" without one).
std::string WordCharsOf(const std::string& AAffFile) {
  std::ifstream f(AAffFile, std::ios::binary);
  std::string line;
  while (std::getline(f, line)) {
    // The keyword has nine characters, so index 9 must exist and be a blank; this also passes over
    // longer keywords that begin the same way.
    if (line.rfind("WORDCHARS", 0) != 0 || line.size() < 10 || (line[9] != ' ' && line[9] != '\t')) continue;
    size_t from = line.find_first_not_of(" \t", 9);
    size_t to = line.find_first_of(" \t\r", from);
    // A line with only blanks after the keyword has no start, which must be tested before substr,
    // as that throws on npos. The '\r' among the end characters keeps the line ending of a CRLF
    // file out of the result.
    return from == std::string::npos ? std::string() : line.substr(from, to == std::string::npos ? to : to - from);
  }
  return std::string();
}

// Hunspell is loaded by the first dictionary opened (platform/QMVSharedLibrary.h).
struct THunspell {
  // The types come from hunspell.h, so each pointer keeps the declared signature; decltype does
  // not evaluate its operand and so needs no link to the library.
  decltype(&::Hunspell_create) Create;
  decltype(&::Hunspell_destroy) Destroy;
  decltype(&::Hunspell_free_list) FreeList;
  decltype(&::Hunspell_get_dic_encoding) GetDicEncoding;
  decltype(&::Hunspell_spell) Spell;
  decltype(&::Hunspell_suggest) Suggest;
};

THunspell LoadHunspell() {
  const TQMVSharedLibrary lib("libhunspell-1.7.so.0", "Spelling: the library");
  THunspell h{};
  lib.Bind(h.Create, "Hunspell_create");
  lib.Bind(h.Destroy, "Hunspell_destroy");
  lib.Bind(h.FreeList, "Hunspell_free_list");
  lib.Bind(h.GetDicEncoding, "Hunspell_get_dic_encoding");
  lib.Bind(h.Spell, "Hunspell_spell");
  lib.Bind(h.Suggest, "Hunspell_suggest");
  return h;
}

// A failed load raises and is tried again by the next caller.
const THunspell& Hun() {
  static const THunspell h = LoadHunspell();
  return h;
}

}  // namespace

// Owns one Hunspell handle. It is made only after Create has returned one, so the library is
// already loaded when the destructor calls Hun().
struct TQMVSpellCheckerHunSpell::THandle {
  Hunhandle* H;
  explicit THandle(Hunhandle* AH) : H(AH) {}
  ~THandle() { Hun().Destroy(H); }
};

TQMVSpellCheckerHunSpell::TQMVSpellCheckerHunSpell() {
  FDefaultDict = u"en_GB";
  FCurrDictionary = u"en_GB";
}

// Defined here because the unique_ptr needs the complete THandle to destroy it.
TQMVSpellCheckerHunSpell::~TQMVSpellCheckerHunSpell() = default;

bool TQMVSpellCheckerHunSpell::Initiate(const UString& ADictionary) {
  if (FDictionaries.Count() > 0 && !ADictionary.empty() && ADictionary == FCurrDictionary && FHunHandle) {
    FReady = true;
    FNotice.clear();
    return FReady;
  }
  // The old dictionary is closed before the new one is looked for, so a failed open leaves none
  // rather than the previous one.
  FHunHandle.reset();
  FNotice.clear();
  const TQMVSSDictionary* d = ADictionary.empty() ? nullptr : FDictionaries.Find(ADictionary);
  const UString asked = ADictionary.empty() ? FDefaultDict : ADictionary;
  if (!d) d = FDictionaries.Find(FDefaultDict);
  if (!d && FDictionaries.Count() > 0) d = FDictionaries.GetItems(0);
  // The second Find keeps the notice away when the name asked for is only another spelling of the
  // entry: sl_SL finds sl_SI, whose IdName differs though it is the same dictionary.
  if (d && d->IdName() != asked && FDictionaries.Find(asked) != d)
    FNotice = u"The dictionary " + asked + u" is not installed; using " + d->IdName() + u".";
  FCurrDictionary = d ? d->IdName() : asked;
  if (d) {
    try {
      if (Hunhandle* h = Hun().Create(d->AffFilename().c_str(), d->DictFilename().c_str()))
        FHunHandle = std::make_unique<THandle>(h);
    } catch (const EQMVError& e) {
      // Without the library nothing is checked, and the notice says why.
      FNotice = e.Message();
    }
  }
  if (FHunHandle) {
    const char* enc = Hun().GetDicEncoding(FHunHandle->H);
    FCodePage = CodePageOfSet(enc ? enc : "");
    // The affix file's bytes are in the dictionary's own encoding, so FCodePage has to be set
    // first.
    QMVTryFromCodePage(FCodePage, WordCharsOf(d->AffFilename()), FWordChars);
  }
  FReady = FHunHandle != nullptr;
  return FReady;
}

bool TQMVSpellCheckerHunSpell::CheckWord(const UString& AWord) {
  std::string bytes;
  if (!FHunHandle || !QMVTryToCodePage(FCodePage, AWord, bytes)) return false;
  return Hun().Spell(FHunHandle->H, bytes.c_str()) != 0;
}

bool TQMVSpellCheckerHunSpell::GetSuggestions(const UString& AWord, TStringList& ASuggestions) {
  std::string bytes;
  if (!FHunHandle || !QMVTryToCodePage(FCodePage, AWord, bytes)) return false;
  char** list = nullptr;
  const int n = Hun().Suggest(FHunHandle->H, &list, bytes.c_str());
  UString s;
  for (int i = 0; i < n; ++i) {
    QMVTryFromCodePage(FCodePage, list[i], s);
    ASuggestions.Add(s);
  }
  // Hunspell allocated the list, so its own function must free it, after the strings have been
  // converted and added.
  if (list) Hun().FreeList(FHunHandle->H, &list, n);
  return n > 0;
}

bool TQMVSpellCheckerHunSpell::IsWordChar(char16_t C) const { return FWordChars.find(C) != UString::npos; }

}  // namespace qmv
