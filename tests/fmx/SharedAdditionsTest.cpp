// What the second library adds to the shared units: the 8-bit character
// search and split, the case-blind dictionary, the error manager's argument
// lists, the HTML node's relatives and the text marks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/QMVErrors.h"
#include "foundation/QMVTextMarker.h"
#include "foundation/QMVTextUtils.h"
#include "formats/html/QMVHtmlDOM.h"
#include "platform/QMVError.h"

namespace qmv {
namespace {

// Each test builds its own objects, so no state passes between tests and they can run in any
// order. The tests of error texts and text marks loop over tables of cases, while the others walk
// through one small example step by step. Several steps build on the ones before: the second split
// works on what the first left behind, and the dictionary count is checked after a refused add and
// a failed lookup.
TEST(SharedAdditions, EightBitCharactersSearchAndSplit) {
  EXPECT_EQ(CPos('x', u"abc"), -1);
  // Positions count from 1 and the first match wins: 'b' stands at 2 and 4 and the answer is 2.
  // Absence is -1, not 0.
  EXPECT_EQ(CPos('b', u"abcb"), 2);
  // 0xE9 is é by its code, not the sign-extended U+FFE9.
  EXPECT_EQ(CPos('\xE9', u"caf\u00E9"), 4);
  // Where char is signed, 0xE9 is -23, and widening it straight to 16 bits gives 0xFFE9. A match
  // here would mean the search skipped the step through unsigned char.
  EXPECT_EQ(CPos('\xE9', u"caf\uFFE9"), -1);
  UString s = u"key=value=more";
  // The cut is at the first separator, which is dropped. The left part is returned and the rest
  // stays in s, so the second '=' survives.
  EXPECT_EQ(SplitAtChar('=', s), u"key");
  EXPECT_EQ(s, u"value=more");
  // Without a separator the whole text is returned and s becomes empty, so repeated splitting
  // comes to an end.
  EXPECT_EQ(SplitAtChar(';', s), u"value=more");
  EXPECT_EQ(s, u"");
}

TEST(SharedAdditions, CaseBlindDictionary) {
  TQMVStringDictionaryLC d;
  d.Add(u"Color", u"red");
  try {
    d.Add(u"COLOR", u"blue");
    ADD_FAILURE();
  } catch (const EQMVError& e) {
    EXPECT_EQ(e.Message(), u"Duplicate key");
  }
  // The refused add must leave the first value in place.
  EXPECT_EQ(d.Items(u"color"), u"red");
  EXPECT_TRUE(d.HasKey(u"cOLOR"));
  // A missing key reads as an empty string, so only HasKey tells it from a key stored with an
  // empty value. The lookup must not insert the key either: the count below stays 1.
  EXPECT_EQ(d.Items(u"size"), u"");
  EXPECT_FALSE(d.HasKey(u"size"));
  EXPECT_EQ(d.Count(), 1);
  d.Clear();
  EXPECT_EQ(d.Count(), 0);
}

TEST(SharedAdditions, ErrorManagerArgumentListsTable) {
  struct {
    bool error;
    int code;
    const char16_t* text;
  } cases[] = {
      {true, 4500, u"Parent band \"A\" can not have child band \"B\""},
      {false, 3501, u"Unknown Data Set \"A\" in Field \"B\""},
      {false, 3503, u"Can not find Field \"A\" in Data Set \"B\""},
      {false, 3508, u"Unknown parameter \"A\" in band \"B\""},
      {false, 3511, u"Unknown band type \"A\" in Band \"B\""},
      {false, 3516, u"Unknown name \"A\" in Formula \"B\""},
      {false, 3518, u"Invalid parameter \"A\" in band \"B\""},
      {false, 3519, u"Unknown band \"A\" in formula \"B\""},
      {false, 3521, u"Invalid parameter field \"A\" in band \"B\""},
      {false, 3522, u"Unknown barcode type \"A\" in band \"B\""},
  };
  for (const auto& c : cases) {
    // A fresh manager for each case, so entry 0 and the counts belong to this case alone.
    TQMVErrorManager m;
    if (c.error)
      m.Error(std::vector<UString>{u"A", u"B"}, c.code);
    else
      m.Warning(std::vector<UString>{u"A", u"B"}, c.code);
    ASSERT_EQ(m.Text().Count(), 1) << c.code;
    EXPECT_EQ(m.Text()[0], c.text);
    EXPECT_EQ(m.Text().Objects(0), c.code);
    EXPECT_EQ(c.error ? m.ErrorCount() : m.WarningCount(), 1);
  }
  // Codes outside the table, hints and fatal errors record nothing; a
  // missing argument fills as empty.
  TQMVErrorManager m;
  // 3502 lies between codes that are known, so codes must match one by one and not as a range.
  m.Warning(std::vector<UString>{u"A", u"B"}, 3502);
  m.Error(std::vector<UString>{u"A", u"B"}, 4501);
  // 3501 is known as a warning only. Raised as an error it records nothing, so the code has to fit
  // the severity.
  m.Error(std::vector<UString>{u"A", u"B"}, 3501);
  m.Hint(std::vector<UString>{u"A"}, 2000);
  m.Fatal(std::vector<UString>{u"A"}, 4999);
  EXPECT_EQ(m.Text().Count(), 0);
  EXPECT_EQ(m.Count(), 0);
  m.Warning(std::vector<UString>{u"only"}, 3508);
  EXPECT_EQ(m.Text()[0], u"Unknown parameter \"only\" in band \"\"");
}

TEST(SharedAdditions, HtmlNodeRelatives) {
  TQMVHtmlDOM dom(nullptr);
  dom.LoadFromText(u"<html><body><p>one</p>text<p>two</p></body></html>");
  // The loop goes down through the last child at each level, as the body comes last under its
  // parent. It ends with null if there is no body.
  TBndHtmlDOMNode* body = dom.Root()->FirstChild();
  while (body && !body->IsTag(qmtBODY, u"body")) body = body->Count() ? body->GetItems(body->Count() - 1) : nullptr;
  ASSERT_NE(body, nullptr);
  // The bare text between the paragraphs is a node of its own, which gives three children.
  ASSERT_EQ(body->Count(), 3);
  TBndHtmlDOMNode* p1 = body->GetItems(0);
  TBndHtmlDOMNode* text = p1->NextSibling();
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->IsText());
  EXPECT_EQ(text->NextSibling(), body->GetItems(2));
  EXPECT_EQ(text->PrevSibling(), p1);
  EXPECT_EQ(p1->PrevSibling(), nullptr);
  EXPECT_EQ(body->GetItems(2)->NextSibling(), nullptr);
  EXPECT_EQ(text->Parent(), body);
}

TEST(SharedAdditions, TextMarksTable) {
  TQMVTextMarks empty;
  EXPECT_FALSE(empty.Find(0, 1, 2));
  EXPECT_TRUE(empty.Result().empty());

  // Added out of order: Add keeps them sorted, so the search finds them.
  TQMVTextMarks marks;
  marks.Add(2, 0, 5);
  marks.Add(0, 10, 20);
  marks.Add(1, 0, 4);
  marks.Add(0, 0, 9);
  marks.Add(1, 4, 8);  // adjacent to (1, 0, 4)
  marks.Add(0, 21, 30);
  struct {
    int para, start, end;
    // A mark is found only if it holds the whole range, ends included. Range 8 to 12 in paragraph
    // 0 touches marks 0-9 and 10-20 but fits in neither, so nothing is found. Position 4 in
    // paragraph 1 belongs to both 0-4 and 4-8.
    std::vector<int> found;  // start positions of the marks found
  } cases[] = {
      {0, 12, 15, {10}},   {0, 0, 9, {0}},    {0, 25, 30, {21}}, {0, 8, 12, {}},
      {1, 4, 4, {0, 4}},   {2, 1, 2, {0}},    {3, 0, 1, {}},     {0, 31, 32, {}},
  };
  for (const auto& c : cases) {
    const bool found = marks.Find(c.para, c.start, c.end);
    EXPECT_EQ(found, !c.found.empty()) << c.para << ":" << c.start;
    std::vector<int> got;
    // The same list serves all cases, so each Find must replace the earlier result and not add to
    // it.
    for (const TQMVTextMark* m : marks.Result()) {
      EXPECT_TRUE(m->Hit(TQMVTextMark(c.para, c.start, c.end)));
      got.push_back(m->StartLogPos());
    }
    EXPECT_EQ(got, c.found) << c.para << ":" << c.start;
  }
  for (int i = 1; i < marks.Count(); ++i) EXPECT_FALSE(marks.Items(i - 1)->Greater(*marks.Items(i)));
  // The order predicates.
  const TQMVTextMark a(0, 2, 8), b(0, 3, 5), c(1, 0, 1);
  EXPECT_TRUE(a.Hit(b));
  EXPECT_FALSE(b.Hit(a));
  EXPECT_TRUE(a.Greater(b));
  EXPECT_TRUE(c.Greater(a));
  // Inside one paragraph these predicates are not opposites: b starts after a (3 against 2) but
  // ends before it (5 against 8), and is both GreaterEqual and Lesser. Don't swap one for the
  // negation of another.
  EXPECT_TRUE(b.GreaterEqual(a));
  EXPECT_TRUE(b.Lesser(a));
  EXPECT_FALSE(a.Lesser(b));
  EXPECT_FALSE(a.Lesser(c));
  // A list that does not own its marks still frees those it made.
  TQMVTextMarks borrowed(false);
  // This mark lives on the stack, so the list must not delete it, unlike the one it makes itself
  // in the next Add.
  TQMVTextMark own(0, 0, 3);
  borrowed.Add(&own);
  borrowed.Add(0, 4, 6);
  EXPECT_TRUE(borrowed.Find(0, 5, 6));
}

}  // namespace
}  // namespace qmv
