#include <gtest/gtest.h>

#include <functional>

#include "foundation/QMVErrors.h"
#include "foundation/QMVFields.h"
#include "foundation/QMVMarkup.h"
#include "foundation/QMVRevisionData.h"
#include "platform/text/QMVCommaText.h"
#include "tests/document/ParaFixture.h"

using namespace qmv;
using wltest::ParaDoc;
using wltest::PShape;

TEST(ParaContent, PlacementOfAtoms) {
  struct Case {
    const char* script;
    const char* op;
    int pos;
    const char* after;
  } cases[] = {
      {"a|T|b", "break", 2, "a|B|T|b"},  // before a tab
      {"a|G|b", "break", 2, "a|G|B|b"},  // after a graphic
      {"a|G|b", "tab", 2, "a|G|T|b"},
      {"abcd", "tab", 3, "ab|T|cd"},     // text is cut at the position
      {"abcd", "tab", 0, "abcd|T"},      // below 1: appended
      {"ab", "tab", QMVEndOfPara, "ab|T"},
  };
  for (const Case& c : cases) {
    ParaDoc d;
    TQMVLogPara* p = d.Para(c.script);
    if (std::string(c.op) == "break")
      p->InsertBreak(acrbtLineBreak, c.pos);
    else
      p->InsertTab(c.pos);
    EXPECT_EQ(PShape(*p), c.after) << c.script << " " << c.op << " @" << c.pos;
  }
}

TEST(ParaContent, TypedText) {
  struct Case {
    const char* script;
    int pos;
    const char* after;
  } cases[] = {
      {"T|x", 1, "z|T|x"},    // a tab first: a new run at index 0
      {"ab|*cd", 3, "abz|*cd"},  // start of a bold run after plain text joins the plain text
      {"abc", 2, "azbc"},
      {"abc", 0, "z|abc"},    // below 1: typed at the start, nothing dereferenced
      {"", 5, "z"},
  };
  for (const Case& c : cases) {
    ParaDoc d;
    TQMVLogPara* p = d.Para(c.script);
    p->InsertText(u"z", c.pos);
    EXPECT_EQ(PShape(*p), c.after) << c.script << " @" << c.pos;
  }
}

TEST(ParaContent, AppendPlainTextJoinsEqualProperties) {
  ParaDoc d;
  auto bold = d.Bold();
  TQMVLogPara* p = d.Para("");
  p->AppendPlainText(bold.get(), u"a");
  p->AppendPlainText(bold.get(), u"b");
  p->AppendPlainText(u"c");
  EXPECT_EQ(PShape(*p), "*ab|*c");  // the plain run inherits bold, but is a run of its own
  EXPECT_EQ(p->EndOfParaPos(), 4);
}

TEST(ParaContent, AppendPlainTextNeverJoinsAFieldRun) {
  struct Case {
    const char* name;
    std::function<TQMVCharRun*(TQMVLogPara*)> add;
  } cases[] = {
      {"simple field", [](TQMVLogPara* p) { return p->AppendField(u"1", u"PAGE"); }},
      {"hyperlink",
       [](TQMVLogPara* p) {
         p->AppendHyperlink(u"https://example.com/", u"link");
         return p->CRLast();
       }},
  };
  for (const Case& c : cases) {
    ParaDoc d;
    TQMVLogPara* p = d.Para("a");
    TQMVCharRun* field = c.add(p);
    ASSERT_NE(field, nullptr) << c.name;
    const UString shown = field->GetText();
    p->AppendPlainText(u" tail");
    EXPECT_EQ(field->GetText(), shown) << c.name;
    ASSERT_EQ(p->CRLast()->Type_(), acrtText) << c.name;
    EXPECT_EQ(p->CRLast()->GetText(), u" tail") << c.name;
  }
}

TEST(ParaContent, FileTextStartsParagraphsAtCarriageReturns) {
  ParaDoc d;
  TQMVLogPara* p = d.Para("x");
  p->InsertFileText(QMVEndOfPara, u"a\tb\r\nc\x01");
  ASSERT_EQ(d.paras.Count(), 2);
  EXPECT_EQ(PShape(*p), "xa|T|b");
  EXPECT_EQ(PShape(*d.paras.GetParas(1)), "c");
}

TEST(ParaContent, FormattedTextKeepsItsPiecesInOrder) {
  struct Case {
    const char* script;
    int pos;
    const char16_t* text;
    const char* after;
  } cases[] = {
      {"", QMVEndOfPara, u"\\Bbold\\b plain", "*bold| plain"},
      {"xy", 2, u"\\Bone\\btwo", "x|*one|two|y"},  // inside: in order, not reversed
      {"xy", 0, u"a\\Bb", "a|*b|xy"},              // below 1: at the start, in order
      {"", QMVEndOfPara, u"end\\", "end\\"},       // a lone last backslash ends the loop as text
      {"", QMVEndOfPara, u"\\", "\\"},
  };
  for (const Case& c : cases) {
    ParaDoc d;
    TQMVLogPara* p = d.Para(c.script);
    p->InsertFormattedText(c.pos, c.text);
    p->Runs().Combine2();  // empty pieces are no part of the result
    EXPECT_EQ(PShape(*p), c.after) << c.script << " @" << c.pos;
  }
}

TEST(ParaContent, Bookmarks) {
  ParaDoc d;
  TQMVLogPara* p = d.Para("abcdef");
  TQMVBookmark* bm = p->InsertBookmark(2, 4, u"mark");
  ASSERT_NE(bm, nullptr);
  EXPECT_EQ(PShape(*p), "a|L|bc|L|def");
  EXPECT_EQ(ToUtf8(bm->PlainText()), "bc");
  EXPECT_EQ(p->InsertBookmark(1, u"MARK", u"t"), nullptr);  // names compare without case
  TStringList errs;
  d.errors.GetErrors(errs);
  ASSERT_EQ(errs.Count(), 1);
  EXPECT_EQ(ToUtf8(errs[0]), "Duplicate bookmark name \"MARK\"");
  EXPECT_EQ(errs.Objects(0), 4100);
  EXPECT_EQ(PShape(*p), "a|L|bc|L|def");
  EXPECT_EQ(p->InsertBookmark(p->EndOfParaPos(), 9, u"other"), nullptr);
  EXPECT_EQ(d.bookmarks.Count(), 1);
  TQMVBookmark* open = p->AppendBookmark(u"open");
  TQMVLogPara* q = d.Para("zz");
  q->EndBookmark(open);
  EXPECT_EQ(PShape(*q), "zz|L");
  EXPECT_EQ(ToUtf8(open->PlainText()), "\r\nzz");
}

TEST(ParaContent, ListedCommentsLeaveTheTableWithTheirMarkers) {
  TQMVComments table;  // outlives the runs, as the document's table does
  ParaDoc d;
  TQMVLogPara* p = d.Para("ab");
  TQMVComment* range = p->AppendComment(u"Ann", u"a range");
  p->AppendPlainText(u"cd");
  p->EndComment(range);
  TQMVComment* point = p->AppendComment(u"Bo", u"a point");
  table.Add(range);
  table.Add(point);
  table.Add(point);  // listed once
  ASSERT_EQ(table.Count(), 2);
  EXPECT_EQ(range->Owner(), &table);
  // Deleting the text with the markers frees the comments; the table must not keep them.
  p->DeleteText(1, p->EndOfParaPos(), nullptr);
  EXPECT_EQ(p->Count(), 0);
  EXPECT_EQ(table.Count(), 0);
  TQMVLogPara* q = d.Para("ef");
  TQMVComment* kept = q->AppendComment(u"Cy", u"kept");
  table.Add(kept);
  table.Clear();  // a cleared table owns nothing, so freeing the marker later leaves it alone
  EXPECT_EQ(kept->Owner(), nullptr);
  table.Add(kept);
  EXPECT_EQ(table.Count(), 1);
  {
    // Freeing the paragraphs with the document frees the comment: it leaves the table.
    ParaDoc other;
    table.Add(other.Para("gh")->AppendComment(u"Di", u"gone"));
    EXPECT_EQ(table.Count(), 2);
  }
  EXPECT_EQ(table.Count(), 1);
  {
    // A table freed first leaves its comments owned by none.
    ParaDoc other;
    TQMVComment* c = other.Para("ij")->AppendComment(u"Ed", u"outlives");
    {
      TQMVComments shortLived;
      shortLived.Add(c);
    }
    EXPECT_EQ(c->Owner(), nullptr);
  }
}

TEST(ParaContent, FormFieldsShowThePlaceholderWithoutAValue) {
  ParaDoc d;
  TQMVLogPara* p = d.Para("");
  TQMVComplexField* f = p->AppendFormFieldComboBox(u"c", u"one,\"two three\"", -1);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->AsComboBox().Values().Count(), 2);
  EXPECT_EQ(PShape(*p), "L|L|    |L");
  TQMVLogPara* q = d.Para("ab");
  EXPECT_NE(q->InsertFormFieldText(2, u"t", 10, u"val"), nullptr);
  EXPECT_EQ(PShape(*q), "a|L|L|val|L|b");
  EXPECT_EQ(q->InsertFormFieldText(0, u"t", 10, u""), nullptr);  // no run there: nothing inserted
}

TEST(ParaContent, DeleteText) {
  {
    ParaDoc d;
    TQMVLogPara* p = d.Para("ab|T|cd");
    p->DeleteText(2, 5, nullptr);
    EXPECT_EQ(PShape(*p), "ad");
    p->DeleteText(1, p->EndOfParaPos(), nullptr);
    EXPECT_EQ(p->Count(), 0);
  }
  {
    ParaDoc d;
    TQMVLogPara* p = d.Para("abcd");
    TQMVRevisionData rev;
    rev.SetId(7);
    p->DeleteText(2, 4, &rev);  // tracked: marked, not removed
    EXPECT_EQ(PShape(*p), "a|bc|d");
    ASSERT_NE(p->GetItems(1)->Revision(), nullptr);
    p->GetItems(1)->Revision()->SetId(-1);  // a change not yet numbered is removed instead
    p->DeleteText(2, 4, &rev);
    EXPECT_EQ(PShape(*p), "ad");
  }
  {
    ParaDoc d;
    TQMVLogPara* p = d.Para("abcd");
    d.Enforce(true);  // every new run is read-only
    p->DeleteText(2, 3, nullptr);
    EXPECT_EQ(PShape(*p), "abcd");
  }
}

TEST(ParaContent, HyperlinksTakeTheHyperlinkStyle) {
  ParaDoc d;
  TQMVStyle* style = d.styles.AddStyle(astCharRun, u"Hyperlink", u"Hyperlink");
  TQMVLogPara* p = d.Para("ab");
  TQMVHyperlink* link = p->AppendHyperlink(u"https://example.org", u"site");
  EXPECT_EQ(link->Type_(), ahtURL);
  EXPECT_EQ(p->AppendHyperlink(u"anchor", u"x")->Type_(), ahtBookmark);
  ASSERT_NE(p->GetItems(1)->CHPX(), nullptr);
  EXPECT_EQ(static_cast<TQMVStyle*>(p->GetItems(1)->CHPX()->GetStyle()), style);
  TQMVHyperlink* again = p->InsertHyperlink(u"https://example.org", u"in", 2);
  EXPECT_EQ(again, link);  // the entry is found by its address
  EXPECT_EQ(PShape(*p), "a|h:in|b|h:site|h:x");
}

TEST(ParaContent, CopyRunsFromAnotherParagraph) {
  ParaDoc d;
  TQMVLogPara* src = d.Para("abc|T|def");
  TQMVLogPara* dst = d.Para("xy");
  dst->Insert(2, *src, 2, 6);
  EXPECT_EQ(PShape(*dst), "xbc|T|dy");
  EXPECT_EQ(ToUtf8(src->GetText()), "abc\tdef");
}

TEST(CommaText, SplitsLikeTheRunTimeLibrary) {
  TStringList l;
  SetCommaText(l, u"a, b c,\"d, e\",\"q\"\"x\",");
  ASSERT_EQ(l.Count(), 6);
  EXPECT_EQ(ToUtf8(l[2]), "c");
  EXPECT_EQ(ToUtf8(l[3]), "d, e");
  EXPECT_EQ(ToUtf8(l[4]), "q\"x");
  EXPECT_EQ(ToUtf8(l[5]), "");
}
