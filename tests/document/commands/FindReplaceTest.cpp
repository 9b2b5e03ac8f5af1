// Find and replace over a document editor: matching options, order through
// paragraphs, search ranges, replace and replace all.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/commands/QMVFindReplace.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/positions/QMVLogSelection.h"
#include "foundation/QMVErrors.h"
#include "tests/document/EditScriptCase.h"

using namespace qmv;

namespace {
struct Doc {
  TQMVErrorManager errors;
  TQMVLogDocEditor ed{aldtMain, &errors, nullptr};
  TQMVFindReplaceText fr{&ed};
  explicit Doc(std::vector<const char*> AParas) {
    for (const char* p : AParas) ed.Paras().AppendPara(U8(p));
  }
  // "para:pos+len" of every match.
  std::string All(const char* AText, TQMVFindTextOptions AOpts) {
    fr.SetOptions(AOpts);
    TQMVLogSelections set;
    fr.FindAll(U8(AText), &set);
    std::string s;
    for (int i = 0; i < set.Count(); ++i) {
      TQMVLogSelection* m = set.Items(i);
      if (i) s += ' ';
      s += std::to_string(m->FirstPos().Para()->Index()) + ":" + std::to_string(m->FirstPos().CharPos()) + "+" +
           std::to_string(m->Len());
    }
    return s;
  }
  std::string Text(int I) { return ToUtf8(ed.Paras().GetParas(I)->GetPlainText()); }
};
}  // namespace

TEST(FindReplace, MatchingOptions) {
  struct Case {
    const char* para;
    const char* find;
    TQMVFindTextOptions opts;
    const char* matches;
  } cases[] = {
      {"Abab", "ab", 0, "0:1+2 0:3+2"},
      {"Abab", "ab", aftoMatchCase, "0:3+2"},
      {"aaaa", "aa", 0, "0:1+2 0:3+2"},                         // no overlap
      {"stra\u00dfe x", "X", 0, "0:8+1"},                       // positions kept past a sharp s
      {"cat concat cat.", "cat", aftoWholeWordsOnly, "0:1+3 0:12+3"},
      {"a?c abc", "a?c", 0, "0:1+3"},                           // literal without wildcards
      {"a?c abc", "a?c", aftoWildcards, "0:1+3 0:5+3"},
      {"a*c abc", "a\\*c", aftoWildcards, "0:1+3"},             // escaped
      {"xaybbc", "a*c", aftoWildcards, "0:2+5"},
      {"ab abc", "a*c", aftoWildcards | aftoWholeWordsOnly, "0:1+6"},
      {"abc", "", 0, ""},
  };
  for (const Case& c : cases) {
    Doc d({c.para});
    EXPECT_EQ(d.All(c.find, c.opts), c.matches) << c.para << " / " << c.find;
  }
}

TEST(FindReplace, DocumentOrderAndRange) {
  Doc d({"ab", "xab", "ab"});
  EXPECT_EQ(d.All("ab", 0), "0:1+2 1:2+2 2:1+2");
  // A range from (0,2) to (1,3): the match starting before it and the one
  // reaching past its end are not found.
  Doc r({"ab", "xab", "ab"});
  r.fr.SearchRange().Assign(r.ed.Paras().GetParas(0), 2, r.ed.Paras().GetParas(1), 3);
  r.fr.BeginFind(u"ab");
  EXPECT_FALSE(r.fr.FindNext());
  EXPECT_FALSE(r.fr.LastFound());
  r.fr.SearchRange().LastPos().Assign(r.ed.Paras().GetParas(1), 4);
  r.fr.BeginFind(u"ab");
  EXPECT_TRUE(r.fr.FindNext());
  EXPECT_EQ(r.fr.CurrSelection().FirstPos().CharPos(), 2);
  EXPECT_FALSE(r.fr.FindNext());
}

TEST(FindReplace, FindAllAddsToTheTarget) {
  Doc d({"zzz"});
  TQMVLogSelections set;
  set.Add(d.ed.Paras().GetParas(0), 1, d.ed.Paras().GetParas(0), 2);
  EXPECT_TRUE(d.fr.FindAll(u"q", &set));  // the target held one already
  EXPECT_EQ(set.Count(), 1);
}

TEST(FindReplace, ReplaceGoesOnAfterTheReplacement) {
  Doc d({"xa"});
  d.fr.BeginReplaceUI(u"a", u"ab");
  ASSERT_TRUE(d.fr.FindNext());
  d.fr.Replace();
  EXPECT_EQ(d.Text(0), "xab");
  EXPECT_FALSE(d.fr.FindNext());  // the a inside the replacement is not found again
  EXPECT_EQ(d.ed.CaretPos().CharPos(), 4);
}

TEST(FindReplace, ReplaceAll) {
  struct Case {
    std::vector<const char*> paras;
    const char* find;
    const char* repl;
    TQMVFindTextOptions opts;
    int count;
    std::vector<const char*> after;
  } cases[] = {
      {{"a a a"}, "a", "bb", 0, 3, {"bb bb bb"}},
      {{"aaaa"}, "aa", "a", 0, 2, {"aa"}},
      {{"a", "ba"}, "A", "aa", 0, 2, {"aa", "baa"}},  // replacement holding the text: ends
      {{"cat concat"}, "cat", "dog", aftoWholeWordsOnly, 1, {"dog concat"}},
      {{"x1y x2y"}, "x?y", "-", aftoWildcards, 2, {"- -"}},
      {{"none"}, "q", "z", 0, 0, {"none"}},
  };
  for (const Case& c : cases) {
    Doc d(c.paras);
    d.fr.SetOptions(c.opts);
    d.fr.BeginFind(U8(c.find));
    d.fr.SetCurrReplace(U8(c.repl));
    EXPECT_EQ(d.fr.ReplaceAll(), c.count) << c.find;
    EXPECT_EQ(d.fr.LastReplaceCount(), c.count);
    for (size_t i = 0; i < c.after.size(); ++i) EXPECT_EQ(d.Text(static_cast<int>(i)), c.after[i]) << c.find;
  }
}

// A paragraph's matches are replaced in one pass where each lies inside one
// plain run; a tracked run, or a match starting a run after text, is
// replaced one match at a time. Either way the text keeps its properties.
TEST(FindReplace, ReplaceAllKeepsProperties) {
  const wltest::EditCase cases[] = {
      {"inside formatted runs", "para hello world;select 0.1 0.6;cmd qmcFormatBold;replaceall l LL",
       "0: \"heLLLLo\"{b} \" worLLd\"\ncaret 0.6\n"},
      {"matches in two paragraphs", "para hello world;para all lol;select 0.1 1.4;cmd qmcFormatUnderline;replaceall lo oo",
       "0: \"heloo world\"{u}\n1: \"all\"{u} \" ool\"\ncaret 1.4\n"},
      {"a match starting a run", "para a-b a-b;select 0.3 0.4;cmd qmcFormatItalic;replaceall - +",
       "0: \"a+\" \"b\"{i} \" a+b\"\ncaret 0.4\n"},
      {"inside a tracked insertion", "track on;type hello;track off;replaceall l x", "0: \"hexxo\"+ins\ncaret 0.6\n"},
      // The replacement is new text, not part of the deletion it replaced.
      {"a tracked deletion", "para second line;track on;replaceall o 0O;findselect;key VK_BACK;key VK_RETURN;replaceall o 0O",
       "0: \"sec0\"\n1: \"0Ond line\"\ncaret 1.1\n"},
  };
  wltest::ExpectEdits(cases, std::size(cases));
}

TEST(FindReplace, ReplaceAllInOneLongParagraph) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "ab ";
  Doc d({text.c_str(), "x"});
  d.fr.BeginReplaceUI(u"a", u"xy");
  EXPECT_EQ(d.fr.ReplaceAll(), 20000);
  std::string want;
  for (int i = 0; i < 20000; ++i) want += "xyb ";
  EXPECT_EQ(d.Text(0), want);
  EXPECT_EQ(d.ed.Paras().GetParas(0)->Count(), 1);
  EXPECT_EQ(d.ed.Paras().GetParas(0)->EndOfParaPos(), static_cast<int32_t>(want.size()) + 1);
  // Removing every match, also a whole paragraph's text: the paragraph stays
  // with one run.
  d.fr.BeginReplaceUI(u"x", u"");
  EXPECT_EQ(d.fr.ReplaceAll(), 20001);
  EXPECT_EQ(d.Text(0).substr(0, 8), "yb yb yb");
  EXPECT_EQ(d.Text(1), "");
  EXPECT_EQ(d.ed.Paras().GetParas(1)->Count(), 1);
}

// The search state lives in the paragraph it is in: an edit refreshes it, and
// deleting the paragraph ends it, so the next FindNext never reads a freed
// paragraph (it starts again from the caret, as without a position).
TEST(FindReplace, EditsAndDeletionsUnderASearch) {
  Doc d({"a x", "x b x", "c x"});
  d.ed.PlaceCaret(d.ed.Paras().GetParas(0), 1);
  d.fr.BeginFind(u"x");
  ASSERT_TRUE(d.fr.FindNext());
  ASSERT_TRUE(d.fr.FindNext());
  TQMVLogPara* p1 = d.ed.Paras().GetParas(1);
  EXPECT_EQ(d.fr.CurrPos().Para(), p1);
  ASSERT_NE(p1->FindData(), nullptr);
  // Text typed before the next match: the state sees the new text.
  p1->InsertText(u"x", 3);
  EXPECT_EQ(p1->FindData()->FindSrcText(), u"x xb x");
  ASSERT_TRUE(d.fr.FindNext());
  EXPECT_EQ(d.fr.CurrPos().CharPos(), 3);
  d.ed.Paras().DeleteText(TQMVLogPos(d.ed.Paras().GetParas(0), 4), TQMVLogPos(d.ed.Paras().GetParas(2), 1),
                          nullptr);  // joins "a x" and "c x": the searched paragraph goes
  EXPECT_EQ(d.fr.CurrPos().Para(), nullptr);
  ASSERT_TRUE(d.fr.FindNext());
  EXPECT_EQ(d.fr.CurrPos().Para(), d.ed.Paras().GetParas(0));  // "a xc x", from the caret
  EXPECT_EQ(d.fr.CurrPos().CharPos(), 3);
  d.fr.EndFind();
  EXPECT_EQ(d.ed.Paras().GetParas(0)->FindData(), nullptr);
}

// A run being removed tells the search before it goes: the text searched is
// the paragraph's when the search reads it, not the one of that moment (the
// removed run's text was found beyond the paragraph's end).
TEST(FindReplace, ARemovedRunIsNotSearched) {
  Doc d({"ab"});
  TQMVLogPara* p = d.ed.Paras().GetParas(0);
  d.ed.PlaceCaret(p, 1);
  d.fr.BeginFind(u"d");
  p->Runs().Insert(0)->SetText(u"xdxd");
  ASSERT_TRUE(d.fr.FindNext());
  EXPECT_EQ(d.fr.CurrPos().CharPos(), 2);
  p->Runs().Delete(0);
  EXPECT_EQ(d.Text(0), "ab");
  EXPECT_FALSE(d.fr.FindNext());
  EXPECT_EQ(d.fr.CurrPos().Para(), nullptr);
}

// Told only before a run went, the search kept its position and its match
// past the shorter text (accepting a tracked deletion left them so).
TEST(FindReplace, ARemovedRunLeavesTheSearchInside) {
  Doc d({"ab"});
  TQMVLogPara* p = d.ed.Paras().GetParas(0);
  d.ed.PlaceCaret(p, 1);
  d.fr.BeginFind(u"d");
  p->Runs().Insert(0)->SetText(u"xxxxd");
  ASSERT_TRUE(d.fr.FindNext());
  ASSERT_EQ(d.fr.CurrSelection().LastPos().CharPos(), 6);
  p->Runs().Delete(0);
  EXPECT_EQ(p->EndOfParaPos(), 3);
  EXPECT_LE(d.fr.CurrPos().CharPos(), 3);
  EXPECT_LE(d.fr.CurrSelection().FirstPos().CharPos(), 3);
  EXPECT_LE(d.fr.CurrSelection().LastPos().CharPos(), 3);
}

// Text taken away under a search left its position and its last match
// beyond the paragraph's end; a Replace after a search that found nothing
// more replaced the old match again, or read its freed paragraph.
TEST(FindReplace, PositionAndMatchFollowTheText) {
  Doc d({"hello world", "x"});
  d.ed.PlaceCaret(d.ed.Paras().GetParas(0), 1);
  d.fr.BeginReplaceUI(u"o", u"0");
  ASSERT_TRUE(d.fr.FindNext());
  ASSERT_TRUE(d.fr.FindNext());  // the o of "world", 8..9
  TQMVLogPara* p = d.ed.Paras().GetParas(0);
  d.ed.Paras().SplitAtPos(TQMVLogPos(p, 3));  // "he" | "llo world"
  EXPECT_EQ(d.fr.CurrPos().Para(), p);
  EXPECT_EQ(d.fr.CurrPos().CharPos(), 3);
  EXPECT_EQ(d.fr.CurrSelection().FirstPos().CharPos(), 3);
  EXPECT_EQ(d.fr.CurrSelection().LastPos().CharPos(), 3);

  Doc e({"ab o", "cd"});
  e.ed.PlaceCaret(e.ed.Paras().GetParas(0), 1);
  e.fr.BeginReplaceUI(u"o", u"0");
  ASSERT_TRUE(e.fr.FindNext());
  e.fr.Replace();
  EXPECT_EQ(e.Text(0), "ab 0");
  EXPECT_FALSE(e.fr.FindNext());
  e.fr.SetCurrReplace(u"zz");
  e.fr.Replace();  // nothing is current any more
  EXPECT_EQ(e.Text(0), "ab 0");

  // The paragraph of the last match joined away, then Replace.
  Doc f({"ab", "c0"});
  f.ed.PlaceCaret(f.ed.Paras().GetParas(0), 1);
  f.fr.BeginReplaceUI(u"0", u"zz");
  ASSERT_TRUE(f.fr.FindNext());
  f.ed.Paras().DeleteText(TQMVLogPos(f.ed.Paras().GetParas(0), 3), TQMVLogPos(f.ed.Paras().GetParas(1), 1), nullptr);
  f.fr.Replace();
  EXPECT_EQ(f.Text(0), "abc0");
}

// A new search begins at the first paragraph; the last match of the one
// before stayed current, in a paragraph nothing watched any more, so
// deleting that paragraph left a Replace (and undo) on freed memory.
TEST(FindReplace, ANewSearchForgetsTheOldMatch) {
  Doc d({"a", "b x", "c"});
  d.ed.PlaceCaret(d.ed.Paras().GetParas(0), 1);
  d.fr.BeginReplaceUI(u"x", u"zz");
  ASSERT_TRUE(d.fr.FindNext());
  EXPECT_EQ(d.fr.CurrSelection().FirstPos().Para(), d.ed.Paras().GetParas(1));
  d.fr.BeginFind(u"q");
  EXPECT_EQ(d.fr.CurrSelection().FirstPos().Para(), nullptr);
  d.ed.Paras().DeleteText(TQMVLogPos(d.ed.Paras().GetParas(0), 2), TQMVLogPos(d.ed.Paras().GetParas(2), 1),
                          nullptr);  // "ac": the old match's paragraph goes
  d.fr.Replace();
  EXPECT_EQ(d.Text(0), "ac");
  d.fr.EndFind();
  EXPECT_EQ(d.fr.CurrPos().Para(), nullptr);
}
