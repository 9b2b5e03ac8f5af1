// wordloom spell IN --lang CODE [--dict-dir D] [--suggest]: loads a document
// of any format the component reads and prints each misspelled word with its
// paragraph (in document order, table cells included) and position.
#include <cstdio>
#include <filesystem>

#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "tools/wordloom/Command.h"
#include "tools/wordloom/Component.h"
#include "vcl/QMVSpellChecker.h"

namespace wordloom {
namespace {

// Parses the arguments, looks the dictionary up, loads the document, then feeds its paragraphs one
// by one to the checker. The checker reports back through the OnMisspelled callback, which shares
// paraNo with the paragraph loop and so can print where it is. Misspelled words go to stdout,
// while errors and the closing summary go to stderr, so the word list can be piped on its own.
// Finding misspellings does not change the exit code: a finished check returns 0.
int Spell(const std::vector<std::string>& args) {
  TInput in;
  std::string lang, dictDir = qmv::QMVDefaultDictionaryFolder;
  bool suggest = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    // Tested before any branch below steps i onto the value; without it an option standing last
    // would index past the end of args.
    if ((a == "--lang" || a == "--dict-dir" || a == "--from" || a == "--password-file") && !hasValue)
      return UsageError(a + " needs a value");
    // The value is taken whatever it looks like, so it may begin with '-'. The input path is the
    // first argument that is no option, or a lone '-'; a second one finds in.Path already set and
    // ends as a usage error.
    if (a == "--lang") lang = args[++i];
    else if (a == "--dict-dir") dictDir = args[++i];
    else if (a == "--from") in.Format = args[++i];
    else if (a == "--password-file") in.PasswordFile = args[++i];
    else if (a == "--suggest") suggest = true;
    else if (in.Path.empty() && (a == "-" || (!a.empty() && a[0] != '-'))) in.Path = a;
    else return UsageError("spell: unexpected argument '" + a + "'");
  }
  if (in.Path.empty() || lang.empty()) return UsageError("spell needs IN and --lang CODE");

  qmv::TQMVSpellChecker checker;
  qmv::TQMVSSDictionaries& dicts = checker.Checker().Dictionaries();
  dicts.AddAll(dictDir);
  // Done before the document is loaded, so a wrong code fails early and the message can list the
  // dictionaries that the folder does have.
  if (!dicts.Find(qmv::U8(lang))) {
    std::string present;
    for (int i = 0; i < dicts.Count(); ++i) present += (i ? ", " : "") + qmv::ToUtf8(dicts.GetItems(i)->IdName());
    std::fprintf(stderr, "wordloom spell: no dictionary '%s' in %s (%s)\n", lang.c_str(), dictDir.c_str(),
                 present.empty() ? "none there" : ("there: " + present).c_str());
    return 1;
  }
  qmv::QMVInstallLinuxPlatform();
  // The destructor runs on each return below. It is declared before w, so w is destroyed first,
  // while the platform is still installed.
  struct Uninstall {
    ~Uninstall() { qmv::QMVUninstallLinuxPlatform(); }
  } uninstall;
  qmv::TWordloom w;
  if (int code = LoadInput(w, in, "spell")) return code;

  if (!checker.BeginCheck(qmv::U8(lang))) {
    std::fprintf(stderr, "wordloom spell: the dictionary '%s' cannot be opened\n", lang.c_str());
    return 1;
  }

  qmv::TQMVLogParas& paras = w.Editor()->Paras();
  int paraNo = 0;
  qmv::TStringList suggestions;
  // Holds references to locals, so it may only be called while they live. With paraNo 3, APos 7
  // and the word "teh" the line is "3:7 teh"; with --suggest and the suggestions "the" and "tea"
  // it becomes "3:7 teh: the, tea".
  checker.OnMisspelled = [&](qmv::TQMVLogPara&, int32_t APos, const qmv::UString& AWord) {
    std::string line = std::to_string(paraNo) + ":" + std::to_string(APos) + " " + qmv::ToUtf8(AWord);
    if (suggest) {
      suggestions.Clear();
      checker.Suggest(AWord, suggestions);
      for (int i = 0; i < suggestions.Count(); ++i) line += (i ? ", " : ": ") + qmv::ToUtf8(suggestions[i]);
    }
    std::printf("%s\n", line.c_str());
  };
  // paraNo is raised before Check because the callback reads it during that call; the first
  // paragraph is thus 1, and paragraphs without misspellings count too.
  for (qmv::TQMVLogPara* p = paras.First(); p; p = p->Iterator()->NextPara(p)) {
    ++paraNo;
    checker.Check(paras, *p);
  }
  checker.EndCheck();
  std::fprintf(stderr, "wordloom spell: %d %s checked, %d misspelled, %lld ms (%s)\n", checker.WordCount(),
               checker.WordCount() == 1 ? "word" : "words", checker.ErrorCount(),
               static_cast<long long>(checker.CheckTimeMS()), qmv::ToUtf8(checker.Checker().CurrDictionary()).c_str());
  return 0;
}

const RegisterCommand kSpell{
    {"spell", "print the misspelled words of a document",
     "Usage: wordloom spell IN [--from FORMAT] [--password-file F] --lang CODE [--dict-dir D] [--suggest]\n"
     "Prints PARAGRAPH:POSITION WORD for each misspelled word (positions count UTF-16 units from 1;\n"
     "paragraphs in document order, table cells included); --suggest adds the dictionary's suggestions.\n"
     "CODE is a dictionary of D (default /usr/share/hunspell), such as en_US or de_DE.\n"
     "IN '-' reads standard input (with --from). Exit code 0 when checked, 1 when the input or the\n"
     "dictionary cannot be read, 2 on usage errors.",
     Spell}};

}  // namespace
}  // namespace wordloom
