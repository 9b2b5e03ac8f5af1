// The spell checker against the hunspell tool on corpus documents: the
// misspelled words of a document's text as each finds them. Where the sets
// differ, the difference must come from how the text is cut into words (the
// tool keeps digits, apostrophes and dots inside a token and skips
// addresses; we check letters only), never from a word judged differently:
// each word only we flag, the tool flags too when given it alone, and each
// letters-only word only the tool flags, we flag alone.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "platform/text/QMVUnicode.h"
#include "tests/support/TestSupport.h"
#include "vcl/QMVSpellChecker.h"
#include "component/QMVWordloom.h"

using namespace qmv;
namespace fs = std::filesystem;

namespace {

const std::string kEnUs = std::string(QMVDefaultDictionaryFolder) + "/en_US";

// The words of AText (one a line in the file) that "hunspell -l" lists.
std::set<std::string> PeerMisses(const std::string& AText) {
  const std::string file = (fs::temp_directory_path() / ("wl_spell_peer_" + std::to_string(getpid()))).string();
  std::ofstream(file, std::ios::binary) << AText;
  std::set<std::string> out;
  FILE* p = popen(("hunspell -l -i UTF-8 -d " + kEnUs + " " + file).c_str(), "r");
  if (!p) return out;
  std::string line;
  for (int c; (c = std::fgetc(p)) != EOF;) {
    if (c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    if (!line.empty()) out.insert(line);
    line.clear();
  }
  pclose(p);
  fs::remove(file);
  return out;
}

bool LettersOnly(const std::string& AWord) {
  for (char16_t c : U8(AWord))
    if (!IsLetter(c)) return false;
  return true;
}

}  // namespace

TEST(SpellPeer, CorpusDocumentsAgreeWithTheHunspellTool) {
  WL_REQUIRE_CORPUS();
  if (!fs::exists(kEnUs + ".dic") || std::system("command -v hunspell > /dev/null") != 0)
    GTEST_SKIP() << "hunspell or en_US not installed";
  QMVInstallLinuxPlatform();
  struct Uninstall {
    ~Uninstall() { QMVUninstallLinuxPlatform(); }
  } uninstall;
  const std::string docs[] = {"poi/docx/bug59058.docx",          "poi/docx/HeaderFooterUnicode.docx",
                              "pandoc/docx/adjacent_codeblocks.docx", "pandoc/docx/inline_formatting.docx",
                              "pandoc/docx/tabs.docx",             "pandoc/docx/mendeley_citations.docx",
                              "pandoc/docx/lists.docx",            "pandoc/docx/unicode.docx"};
  int same = 0, split = 0;
  for (const std::string& name : docs) {
    const fs::path path = fs::path(wltest::CorpusDir()) / name;
    if (!fs::exists(path)) continue;
    TWordloom w;
    w.LoadFromFile(U8(path.string()));
    TQMVSpellChecker c;
    c.Checker().Dictionaries().AddAll(QMVDefaultDictionaryFolder);
    ASSERT_TRUE(c.BeginCheck(u"en_US"));
    std::set<std::string> ours;
    c.OnMisspelled = [&](TQMVLogPara&, int32_t, const UString& AWord) { ours.insert(ToUtf8(AWord)); };
    std::string text;
    TQMVLogParas& paras = w.Editor()->Paras();
    for (TQMVLogPara* p = paras.First(); p; p = p->Iterator()->NextPara(p)) {
      c.Check(paras, *p);
      text += ToUtf8(p->GetFileText()) + "\n";
    }
    const std::set<std::string> peer = PeerMisses(text);
    std::string onlyOurs, onlyPeer;
    for (const auto& s : ours)
      if (!peer.count(s)) onlyOurs += s + "\n";
      else ++same;
    for (const auto& s : peer)
      if (!ours.count(s)) onlyPeer += s + "\n";
    // Words only we flag, given alone to the tool.
    const std::set<std::string> alone = PeerMisses(onlyOurs);
    for (const auto& s : ours)
      if (!peer.count(s)) {
        EXPECT_TRUE(alone.count(s)) << name << ": only we flag \"" << s << "\", which the tool accepts alone";
        ++split;
      }
    for (const auto& s : peer) {
      if (ours.count(s)) continue;
      ++split;
      if (LettersOnly(s)) {
        EXPECT_FALSE(c.Check(U8(s))) << name << ": only the tool flags \"" << s << "\"";
      }
    }
  }
  EXPECT_GT(same, 20);
  std::printf("spell peer: %d misspelled words found by both, %d differences from the word split\n", same, split);
}
