// Logical selections: text read and write with sibling shifts, deletion
// across paragraphs and cells, hits, and the marker-run range.

#include <gtest/gtest.h>

#include "document/positions/QMVLogSelection.h"
#include "document/tables/QMVTable.h"
#include "tests/document/TableFixture.h"

using namespace qmv;
using namespace wltest;

TEST(LogSelection, PlainText) {
  ParaDoc d;
  TQMVLogPara* a = d.Para("Hello world");
  TQMVLogPara* b = d.Para("Bee");
  TQMVLogPara* c = d.Para("Cee");
  // The last position is exclusive, so 1 to 6 yields the five letters of "Hello". A paragraph the
  // selection runs out of adds a CR LF pair: from 7 in the first to 2 in the third gives "world",
  // all of "Bee" and just the C.
  struct Case {
    TQMVLogPara* p1;
    int cp1;
    TQMVLogPara* p2;
    int cp2;
    const char* text;
  } cases[] = {
      {a, 3, a, 3, ""},
      {a, 1, a, 6, "Hello"},
      {a, 1, c, 4, "Hello world\r\nBee\r\n"},  // nothing of C at its end
      {a, 7, c, 2, "world\r\nBee\r\nC"},
      {b, 1, a, 1, ""},  // first after last: invalid
  };
  for (const Case& k : cases) {
    TQMVLogSelection s;
    s.Assign(k.p1, k.cp1, k.p2, k.cp2);
    EXPECT_EQ(ToUtf8(s.GetPlainText()), k.text) << k.cp1 << "-" << k.cp2;
  }
}

TEST(LogSelection, WritingTextShiftsSiblings) {
  ParaDoc d;
  TQMVLogPara* p = d.Para("*Hello| world");
  // Only selections added to the same set are siblings that get shifted, so both ranges must be in
  // it before the text is written.
  TQMVLogSelections set;
  TQMVLogSelection* s = set.Add(p, 1, p, 6);
  TQMVLogSelection* w = set.Add(p, 7, p, 12);
  // Two characters replace five, so whatever follows moves back by 3. The first selection now ends
  // at 3 instead of 6, and the second goes from 7-12 to 4-9, which still covers "world".
  s->SetPlainText(u"Hi");
  EXPECT_EQ(ToUtf8(p->GetPlainText()), "Hi world");
  EXPECT_EQ(s->LastPos().CharPos(), 3);
  EXPECT_EQ(ToUtf8(w->GetPlainText()), "world");
  EXPECT_TRUE(p->CHPXAtPos(1) && p->CHPXAtPos(1)->GetBold());  // formatted like the old first character
}

TEST(LogSelection, DeleteAcrossParagraphs) {
  // Deleting from 3 in "abcd" to 2 in "efg" leaves "ab" and "fg", which are joined into one
  // paragraph. The slashes in the expected text make a paragraph left behind visible even when it
  // is empty.
  struct Case {
    int p1, cp1, p2, cp2;
    const char* after;  // paragraphs joined by '/'
  } cases[] = {
      {0, 2, 0, 4, "ad/efg/hij"},
      {0, 3, 1, 2, "abfg/hij"},
      {0, 1, 2, 4, ""},
      {1, 1, 0, 1, "abcd/efg/hij"},  // first after last: nothing
      {0, 1, 0, 9, "abcd/efg/hij"},  // beyond the end: nothing, no paragraph removed
  };
  for (const Case& c : cases) {
    ParaDoc d;
    d.Para("abcd");
    d.Para("efg");
    d.Para("hij");
    TQMVLogSelection s;
    s.FirstPos().Assign(d.paras.GetParas(c.p1), c.cp1);
    s.LastPos().Assign(d.paras.GetParas(c.p2), c.cp2);
    // Validity has to be read before Delete, because a successful deletion unassigns both ends.
    const bool valid = s.Valid();
    s.Delete(nullptr);
    std::string all;
    for (int i = 0; i < d.paras.Count(); ++i) all += (i ? "/" : "") + ToUtf8(d.paras.GetParas(i)->GetPlainText());
    EXPECT_EQ(all, c.after) << c.p1 << ":" << c.cp1 << "-" << c.p2 << ":" << c.cp2;
    EXPECT_EQ(s.Assigned(), !valid);  // cleared after a deletion only
  }
}

TEST(LogSelection, DeleteCells) {
  for (bool enforce : {false, true}) {
    ParaDoc d;
    TQMVTable* t = TextTable(d.paras, {{"a", "b", "c"}, {"d", "e", "f"}});
    d.Enforce(enforce);
    // Both ends stand at character 1 of their cells, so no characters lie between them within a
    // cell. The ends instead mark the corners of a block: a, b, d and e are emptied while c and f,
    // outside its columns, stay. GetCells takes the column first. Both rows remain, and with
    // enforcement on no text changes.
    TQMVLogSelection s;
    s.FirstPos().Assign(t->GetCells(0, 0)->Paras().First(), 1);
    s.LastPos().Assign(t->GetCells(1, 1)->Paras().First(), 1);
    s.Delete(nullptr);
    std::string texts;
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c) texts += ToUtf8(t->GetCells(c, r)->Paras().GetParas(0)->GetPlainText());
    EXPECT_EQ(texts, enforce ? "abcdef" : "cf");
    EXPECT_EQ(t->Count(), 2);
  }
}

TEST(LogSelection, HitOfAnotherSelection) {
  ParaDoc d;
  TQMVLogPara* p = d.Para("abcdefghij");
  TQMVLogSelection s;
  // The fixed range is 2 to 4 and its edges count as inside, which is why 2-3 hits with both ends.
  // For 3-9 only the first end falls inside; 1-9 surrounds the range and has its own result.
  s.Assign(p, 2, p, 4);
  struct Case {
    int a, b;
    TQMVLogSelectionHit hit;
  } cases[] = {{3, 9, alshFirst}, {1, 9, alshFirstLessLastGreater}, {1, 1, alshBothLess},
               {5, 6, alshBothGreater}, {2, 3, alshFirstAndLast}, {1, 3, alshLast}};
  for (const Case& c : cases) {
    TQMVLogSelection o;
    o.Assign(p, c.a, p, c.b);
    // The other selection against this one.
    EXPECT_EQ(s.Hit(o), c.hit) << c.a << "-" << c.b;
  }
}

TEST(LogSelection, MarkerRange) {
  ParaDoc d;
  TQMVLogPara* p = d.Para("abcdef");
  // The range takes in positions 2 and 3, the text "bc", since 4 is exclusive. Writing three
  // characters over two must stretch the bookmark, or it would read back as "XY".
  TQMVBookmark* bm = p->InsertBookmark(2, 4, u"mark");
  ASSERT_NE(bm, nullptr);
  EXPECT_TRUE(bm->IsRange());
  bm->SetPlainText(u"XYZ");
  EXPECT_EQ(ToUtf8(p->GetPlainText()), "aXYZdef");
  EXPECT_EQ(ToUtf8(bm->PlainText()), "XYZ");
  TQMVBookmark* pt = p->InsertBookmark(1, u"point");
  ASSERT_NE(pt, nullptr);
  EXPECT_FALSE(pt->IsRange());
  TQMVLogSelection s;
  // The point bookmark was inserted ahead of the range in the meantime; a selection made from the
  // range still finds the same text.
  s.Assign(*bm);
  EXPECT_EQ(ToUtf8(s.GetPlainText()), "XYZ");
}
