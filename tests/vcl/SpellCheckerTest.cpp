// The spell checker: the dictionary table, the word split, the marks in the
// model, encodings and the fallback of the default dictionary; on tiny
// dictionaries of our own, and on en_US when it is installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "document/runs/QMVCharRun.h"
#include "document/runs/QMVCharRuns.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/QMVErrors.h"
#include "tests/support/TestSupport.h"
#include "vcl/QMVSpellChecker.h"

using namespace qmv;

namespace {

// Checks the spell checker against a fixture folder of three small dictionaries, and against en_US
// from the default folder when that file exists. A test first fills the dictionary table, then has
// BeginCheck pick a dictionary, and only then checks words or a document. Document checks go
// through CheckText, which loads the text into an editor, gathers the misses from the OnMisspelled
// callback and hands them back for comparison. The checker also leaves its result in the
// document's runs, which one test reads back directly.
const std::string kDicts = wltest::FixturePath("spell");

struct Misspelled {
  // One-based within the paragraph: in "the teh" the miss starts at index 4 and is reported as 5.
  int32_t pos;
  std::string word;
  bool operator==(const Misspelled&) const = default;
};

// Checks ATexts (one paragraph each) and returns the misses per paragraph.
std::vector<std::vector<Misspelled>> CheckText(TQMVSpellChecker& c, const UString& AText, TQMVLogDocEditor* ADoc = nullptr) {
  TQMVErrorManager errors;
  TQMVLogDocEditor local(aldtMain, &errors, nullptr);
  // A caller that wants to look at the marked runs afterwards passes its own document, since the
  // local one is gone on return.
  TQMVLogDocEditor& doc = ADoc ? *ADoc : local;
  doc.SetFileText(AText);
  std::vector<std::vector<Misspelled>> out;
  TQMVLogPara* last = nullptr;
  // A new group starts when the paragraph differs from that of the previous miss, so a paragraph
  // without misses leaves no entry and an index here is not a paragraph number.
  c.OnMisspelled = [&](TQMVLogPara& P, int32_t APos, const UString& AWord) {
    if (&P != last) out.emplace_back(), last = &P;
    out.back().push_back({APos, ToUtf8(AWord)});
  };
  EXPECT_TRUE(c.Check(doc.Paras()));
  // The callback holds references to locals of this function while the checker lives on in the
  // caller, so it must be cleared before returning.
  c.OnMisspelled = nullptr;
  return out;
}

}  // namespace

TEST(SpellDictionaries, TableOrderCodesNamesAndFolders) {
  TQMVSSDictionaries d;
  d.AddAll("");
  EXPECT_EQ(d.Count(), 0);
  d.AddAll(kDicts);
  ASSERT_EQ(d.Count(), 3);
  TStringList names;
  d.FillStrings(names);
  EXPECT_EQ(ToUtf8(names.Text()), "English (British)\r\nGerman\r\nSlovenian\r\n");
  // Path comes back with a slash added to the folder that was given.
  EXPECT_EQ(d.Path(), kDicts + "/");
  EXPECT_EQ(d.Find(u"en_GB"), d.GetItems(0));
  EXPECT_EQ(d.Find(u"English (British)"), d.GetItems(0));
  EXPECT_EQ(d.Find(u"de_DE_neu"), d.GetItems(1));  // the older code
  EXPECT_EQ(d.Find(u"sl_SI"), d.GetItems(2));      // Debian's code, older files
  EXPECT_EQ(d.Find(u"en_gb"), nullptr);            // exact
  EXPECT_EQ(d.Find(u"fr_FR"), nullptr);
  EXPECT_EQ(d.GetItems(1)->AffFilename(), kDicts + "/de_DE.aff");
  // Adding the same folder again appends its entries without looking for duplicates: 3 + 3 = 6.
  d.AddAll(kDicts);
  EXPECT_EQ(d.Count(), 6);
}

TEST(SpellCheck, WordsAreLettersJoinedByApostrophesTheDictionaryKnows) {
  TQMVSpellChecker c;
  c.Checker().Dictionaries().AddAll(kDicts);
  // An empty code asks for the default, en_GB. It is present here, so no notice is left.
  ASSERT_TRUE(c.BeginCheck(u""));
  EXPECT_EQ(c.Checker().CurrDictionary(), u"en_GB");
  EXPECT_TRUE(c.Checker().Notice().empty());
  // In "hello worlds's" the joined form is unknown, so hello, worlds and s count as three words,
  // and only the s at 14 is a miss.
  const struct {
    const char16_t* text;
    int words;
    std::vector<Misspelled> misses;
  } cases[] = {
      {u"Hello world's", 2, {}},                         // known whole
      {u"hello worlds's", 3, {{14, "s"}}},               // unknown whole: its parts
      {u"abc123def", 2, {}},                             // digits split
      {u"caf\u00e9, colours (helo)!", 3, {{16, "helo"}}},
      {u"the teh", 2, {{5, "teh"}}},
      {u"  ...  ", 0, {}},
      {u"hello\twrold", 2, {{7, "wrold"}}},                // a tab run separates
      {u"Belding\u548cKevin", 2, {{1, "Belding"}, {9, "Kevin"}}},  // ideographs separate
  };
  for (const auto& t : cases) {
    // The totals below are compared as this row's own, so a new check begins for each row.
    c.BeginCheck(u"en_GB");
    auto got = CheckText(c, t.text);
    EXPECT_EQ(c.WordCount(), t.words) << ToUtf8(t.text);
    EXPECT_EQ(c.ErrorCount(), static_cast<int>(t.misses.size())) << ToUtf8(t.text);
    // A text without misses yields no group at all, so got[0] may be read only when there is one.
    EXPECT_EQ(got.empty() ? std::vector<Misspelled>() : got[0], t.misses) << ToUtf8(t.text);
  }
}

TEST(SpellCheck, MissesAreMarkedInTheModelInEveryParagraph) {
  TQMVSpellChecker c;
  c.Checker().Dictionaries().AddAll(kDicts);
  ASSERT_TRUE(c.BeginCheck(u"en_GB"));
  TQMVErrorManager errors;
  TQMVLogDocEditor doc(aldtMain, &errors, nullptr);
  // The newline makes two paragraphs with one miss in each, hence two groups.
  auto got = CheckText(c, u"hello wrold\nteh world", &doc);
  ASSERT_EQ(got.size(), 2u);
  // The marked runs' text is exactly the misspelled words.
  std::vector<std::string> marked;
  for (TQMVLogPara* p = doc.Paras().First(); p; p = p->Iterator()->NextPara(p))
    for (int i = 0; i < p->Runs().Count(); ++i) {
      TQMVCharRun* r = p->Runs().Items(i);
      // Runs may lack character properties or hold no text, so both are tested before a run counts
      // as marked.
      if (r->CHPX() && r->CHPX()->GetMisspelled() && !r->PlainText().empty()) marked.push_back(ToUtf8(r->PlainText()));
    }
  EXPECT_EQ(marked, (std::vector<std::string>{"wrold", "teh"}));
  c.EndCheck();
  EXPECT_GE(c.CheckTimeMS(), 0);
}

TEST(SpellCheck, SingleWordsSuggestionsAndEncodings) {
  TQMVSpellChecker c;
  c.Checker().Dictionaries().AddAll(kDicts);
  ASSERT_TRUE(c.BeginCheck(u"en_GB"));
  EXPECT_TRUE(c.Check(u"hello"));
  // A correct word leaves the suggestion list empty; the list is filled by the failed check that
  // follows.
  EXPECT_EQ(c.Suggestions().Count(), 0);
  EXPECT_FALSE(c.Check(u"helo"));
  EXPECT_GE(c.Suggestions().IndexOf(u"hello"), 0);
  TStringList more;
  more.Add(u"kept");
  // Suggest adds to the list it is given, so the entry already there stays first.
  EXPECT_TRUE(c.Suggest(u"wrold", more));
  EXPECT_EQ(more[0], u"kept");
  EXPECT_GE(more.IndexOf(u"world"), 0);
  // An ISO 8859-1 dictionary: words converted both ways; a word it cannot
  // hold is no word of it.
  ASSERT_TRUE(c.BeginCheck(u"de_DE"));
  EXPECT_TRUE(c.Check(u"gr\u00fcn"));
  EXPECT_TRUE(c.Check(u"Stra\u00dfe"));
  EXPECT_FALSE(c.Check(u"\u65e5\u672c"));
  EXPECT_FALSE(c.Check(u"grn"));
  EXPECT_GE(c.Suggestions().IndexOf(u"gr\u00fcn"), 0);
}

TEST(SpellCheck, DefaultMissingFallsBackToTheFirstPresentAndSaysSo) {
  TQMVSpellChecker none;
  // With an empty table there is nothing to fall back to, so BeginCheck fails and so does a
  // document check after it.
  EXPECT_FALSE(none.BeginCheck(u""));
  TQMVLogDocEditor doc(aldtMain, nullptr, nullptr);
  EXPECT_FALSE(none.Check(doc.Paras()));
  TQMVSpellChecker c;
  c.Checker().Dictionaries().Add(u"German", u"de_DE", kDicts + "/de_DE.dic", kDicts + "/de_DE.aff");
  ASSERT_TRUE(c.BeginCheck(u""));
  EXPECT_EQ(c.Checker().CurrDictionary(), u"de_DE");
  EXPECT_EQ(ToUtf8(c.Checker().Notice()), "The dictionary en_GB is not installed; using de_DE.");
  // Asking for de_DE by its code is no fallback, so the notice from the previous call must be
  // gone.
  ASSERT_TRUE(c.BeginCheck(u"de_DE"));
  EXPECT_TRUE(c.Checker().Notice().empty());
}

TEST(SpellCheck, EnglishUsWhenInstalled) {
  const std::string dir = QMVDefaultDictionaryFolder;
  if (!std::filesystem::exists(dir + "/en_US.dic")) GTEST_SKIP() << "en_US not installed";
  TQMVSpellChecker c;
  c.Checker().Dictionaries().AddAll(dir);
  ASSERT_TRUE(c.BeginCheck(u"en_US"));
  auto got = CheckText(c, u"The quick brown fox jumps over teh lazy dog\u2019s back; it isn't recieved.");
  ASSERT_EQ(got.size(), 1u);
  // Neither dog’s with the typographic apostrophe nor isn't with the straight one is reported.
  EXPECT_EQ(got[0], (std::vector<Misspelled>{{32, "teh"}, {62, "recieved"}}));
}
