// Logical positions over a flat document: assignment, tests, comparison,
// and the character, word, paragraph, revision and edit-place moves.
#include <gtest/gtest.h>

#include "document/positions/QMVLogPos.h"
#include "foundation/QMVRevisionData.h"
#include "tests/document/ParaFixture.h"

using namespace qmv;

namespace {

// Three paragraphs in one flat list. Positions count from 1, and the end position is one past the
// last character, so the seven characters of "one two" end at 8.
struct LogPosMoves : ::testing::Test {
  wltest::ParaDoc doc;
  TQMVLogPara* p0;
  TQMVLogPara* p1;
  TQMVLogPara* p2;
  void SetUp() override {
    p0 = doc.Para("one two");    // end position 8
    p1 = doc.Para("three");      // 6
    p2 = doc.Para("four, five");  // 11
  }
  TQMVLogPos At(TQMVLogPara* P, int32_t CP) { return TQMVLogPos(P, CP); }
};

TEST_F(LogPosMoves, AssignmentAndValidity) {
  TQMVLogPos p;
  EXPECT_FALSE(p.Assigned());
  EXPECT_TRUE(p.ParaChanged());
  EXPECT_EQ(p.CharPos(), 1);
  try {
    p.Assign(p0, 0);
    FAIL();
  } catch (const EQMVError& e) {
    EXPECT_STREQ(e.what(), "Invalid char pos");
  }
  // The cast picks the overload that takes the base item type; Para() must still give back the
  // same paragraph.
  p.Assign(static_cast<TQMVLogParaItem*>(p1), 4);
  EXPECT_EQ(p.Para(), p1);
  EXPECT_TRUE(p.Valid());
  // SetCharPos accepts a value past the end, unlike Assign, which throws on 0. Until
  // SetWithinLimits pulls it back, the position is invalid yet counts as being at the paragraph
  // mark.
  p.SetCharPos(7);
  EXPECT_FALSE(p.Valid());  // beyond the end position 6
  EXPECT_TRUE(p.CPIsAtPilcrow());
  p.SetWithinLimits();
  EXPECT_EQ(p.CharPos(), 6);
  EXPECT_TRUE(p.IsAtEndOfPara());
  p.AssignEnd(p0, p0->CRFirst());
  EXPECT_EQ(p.CharPos(), 8);
  // CharPosDec gives the position one lower but stops at 1, so 1 stays 1 while 5 becomes 4.
  EXPECT_EQ(TQMVLogPos(p0, 1).CharPosDec(), 1);
  EXPECT_EQ(TQMVLogPos(p0, 5).CharPosDec(), 4);
}

TEST_F(LogPosMoves, DocumentEnds) {
  EXPECT_TRUE(At(p0, 1).IsAtBeginningOfDoc());
  EXPECT_FALSE(At(p1, 1).IsAtBeginningOfDoc());
  EXPECT_TRUE(At(p2, 11).IsAtEndOfDoc());
  EXPECT_FALSE(At(p2, 10).IsAtEndOfDoc());
  EXPECT_TRUE(At(p2, 10).CPIsAtLastChar());
}

TEST_F(LogPosMoves, CompareInOneList) {
  // The result is positive when the argument lies later. Inside one paragraph it is the difference
  // in characters, 7 - 3 = 4. Across paragraphs it is the difference in paragraph index and the
  // characters don't count: p0 at 5 against p2 at 1 gives 2.
  struct {
    TQMVLogPara *a, *b;
    int32_t ca, cb, result;
  } cases[] = {{p0, p0, 3, 7, 4}, {p0, p0, 7, 3, -4}, {p0, p2, 5, 1, 2}, {p2, p1, 1, 6, -1}, {p1, p1, 2, 2, 0}};
  for (auto c : cases) {
    TQMVLogPos a = At(c.a, c.ca), b = At(c.b, c.cb);
    TQMVPosCompareData d;
    // Preset to a different value, so the check below proves that Compare writes this field
    // itself.
    d.CompareRes = apcrDifferentTables;
    EXPECT_EQ(a.Compare(b, d), c.result);
    EXPECT_EQ(d.CompareRes, apcrParaInSameParas);
  }
  EXPECT_TRUE(At(p0, 3).Less(At(p0, 7)));
  EXPECT_TRUE(At(p1, 1).Greater(At(p0, 7)));
  EXPECT_TRUE(At(p1, 2).GreaterEqual(At(p1, 2)));
  EXPECT_TRUE(At(p1, 2).LessEqual(At(p1, 2)));
  EXPECT_TRUE(At(p1, 2).Equal(At(p1, 2)));
  // Nothing holds against an unassigned or invalid position.
  TQMVLogPos none;
  // Position 20 is past p0's end at 8. Since all five tests are false here, a caller can't take
  // "not less" to mean "greater or equal" without checking validity first.
  for (const TQMVLogPos& o : {none, At(p0, 20)}) {
    TQMVLogPos v = At(p0, 2);
    EXPECT_FALSE(v.Equal(o));
    EXPECT_FALSE(v.Greater(o));
    EXPECT_FALSE(v.GreaterEqual(o));
    EXPECT_FALSE(v.Less(o));
    EXPECT_FALSE(v.LessEqual(o));
  }
}

TEST_F(LogPosMoves, CharacterSteps) {
  // The end position is a stop of its own: a step from 8 goes to position 1 of the next paragraph,
  // and the step back returns to 8, not to the last character.
  TQMVLogPos p = At(p0, 8);
  p.MovePosNext();
  EXPECT_EQ(p.Para(), p1);
  EXPECT_EQ(p.CharPos(), 1);
  EXPECT_TRUE(p.ParaChanged());
  p.MovePosNext();
  EXPECT_EQ(p.CharPos(), 2);
  EXPECT_FALSE(p.ParaChanged());
  p.Assign(p1, 1);
  p.MovePosPrev();
  EXPECT_EQ(p.Para(), p0);
  EXPECT_EQ(p.CharPos(), 8);
  // At the end of the document nothing changes.
  p.Assign(p2, 11);
  p.MovePosNext();
  EXPECT_EQ(p.Para(), p2);
  EXPECT_EQ(p.CharPos(), 11);
  EXPECT_FALSE(p.ParaChanged());
  p.Assign(p0, 1);
  p.MovePosPrev();
  EXPECT_EQ(p.Para(), p0);
  EXPECT_EQ(p.CharPos(), 1);

  p.Assign(p0, 8);
  EXPECT_TRUE(p.MoveCharNext());
  EXPECT_EQ(p.Para(), p1);
  EXPECT_EQ(p.CharPos(), 1);
  EXPECT_TRUE(p.MoveCharPrev());
  EXPECT_EQ(p.Para(), p0);
  EXPECT_EQ(p.CharPos(), 8);
  p.Assign(p2, 11);
  // MoveCharNext differs from MovePosNext at the end of the document: it returns false and leaves
  // the position unassigned, so it must not be used further without a new Assign.
  EXPECT_FALSE(p.MoveCharNext());
  EXPECT_FALSE(p.Assigned());
}

TEST_F(LogPosMoves, WordSteps) {
  struct {
    TQMVLogPara* para;
    int32_t from;
    TQMVLogPara* to;
    int32_t at;
  } next[] = {{p0, 1, p0, 5}, {p0, 6, p1, 1}, {p1, 2, p2, 1}, {p2, 1, p2, 7}};
  for (auto c : next) {
    TQMVLogPos p = At(c.para, c.from);
    EXPECT_TRUE(p.MoveWordNext());
    EXPECT_EQ(p.Para(), c.to);
    EXPECT_EQ(p.CharPos(), c.at);
  }
  // Position 8 is inside "five", the last word of the document, so the failed move unassigns the
  // position.
  TQMVLogPos last = At(p2, 8);
  EXPECT_FALSE(last.MoveWordNext());
  EXPECT_FALSE(last.Assigned());
  TQMVLogPos at1 = At(p1, 1);
  EXPECT_TRUE(at1.MoveWordPrev());  // the only word before is "two"
  EXPECT_EQ(at1.Para(), p0);
  EXPECT_EQ(at1.CharPos(), 5);
  TQMVLogPos single = At(p2, 1);
  EXPECT_TRUE(single.MoveWordPrev());  // "three" is the paragraph's only word
  EXPECT_EQ(single.Para(), p1);
  EXPECT_EQ(single.CharPos(), 1);
  TQMVLogPos start = At(p0, 1);
  EXPECT_FALSE(start.MoveWordPrev());
  TQMVLogPos we = At(p0, 2);
  EXPECT_TRUE(we.MoveWordEnd());
  // The end of a word is the position just after its last character: "one" fills 1 to 3, which
  // gives 4.
  EXPECT_EQ(we.CharPos(), 4);
}

TEST(LogPosWords, HyphenSeparatesWords) {
  wltest::ParaDoc doc;
  TQMVLogPara* p = doc.Para("one-two");
  TQMVLogPos pos(p, 1);
  EXPECT_TRUE(pos.MoveWordNext());
  EXPECT_EQ(pos.CharPos(), 5);
}

TEST_F(LogPosMoves, ParagraphAndDocumentSteps) {
  TQMVLogPos p = At(p1, 3);
  p.MoveEndOfPara();
  EXPECT_EQ(p.CharPos(), 6);
  p.MoveBeginningOfPara();
  EXPECT_EQ(p.CharPos(), 1);
  p.MoveEndOfDoc();
  EXPECT_EQ(p.Para(), p2);
  EXPECT_EQ(p.CharPos(), 11);
  EXPECT_TRUE(p.ParaChanged());
  p.MoveBeginningOfDoc();
  EXPECT_EQ(p.Para(), p0);
  EXPECT_TRUE(p.ParaChanged());
  // The flag describes the latest move only. Repeating the move from p0 stays in p0 and clears it.
  p.MoveBeginningOfDoc();
  EXPECT_FALSE(p.ParaChanged());
  p.MoveParaNext();
  EXPECT_EQ(p.Para(), p1);
  p.MoveParaPrev();
  EXPECT_EQ(p.Para(), p0);
  // Going back a paragraph lands on its end position, not on its start.
  EXPECT_EQ(p.CharPos(), 8);
  p.MoveParaPrev();  // no previous paragraph: stays
  EXPECT_EQ(p.Para(), p0);
  p.Assign(p2, 1);
  p.MoveParaNext();
  EXPECT_FALSE(p.Assigned());
}

TEST_F(LogPosMoves, RevisionAndEditSteps) {
  // The runs cover positions 1-2, 3-4 and 5-6, and only the middle one carries a revision. Its
  // beginning is therefore 3 and its end 5, the first position after it.
  TQMVLogPara* r = doc.Para("aa|bb|cc");
  TQMVCharRun* b = r->GetItems(1);
  b->AddRevision(std::make_unique<TQMVRevisionData>());
  TQMVLogPos p(p0, 2);
  ASSERT_TRUE(p.MoveRevisionNext());
  EXPECT_EQ(p.Para(), r);
  EXPECT_EQ(p.CharPos(), 3);
  EXPECT_TRUE(p.MoveRevisionBeginning());
  EXPECT_EQ(p.CharPos(), 3);
  EXPECT_TRUE(p.MoveRevisionEnd());
  EXPECT_EQ(p.CharPos(), 5);
  EXPECT_EQ(TQMVLogPos(r, 4).IsInRevision(), b);
  EXPECT_EQ(TQMVLogPos(r, 1).IsInRevision(), nullptr);
  // No revision follows position 6. Unlike a failed word or character move, a failed revision
  // search puts the starting position back.
  TQMVLogPos q(r, 6);
  EXPECT_FALSE(q.MoveRevisionNext());
  EXPECT_EQ(q.Para(), r);  // restored
  EXPECT_EQ(q.CharPos(), 6);
  TQMVLogPos plain(p0, 2);
  EXPECT_FALSE(plain.MoveRevisionBeginning());
  EXPECT_EQ(plain.CharPos(), 2);
  // Every new run is read-only: no editable place follows.
  TQMVLogPos e(p0, 1);
  EXPECT_FALSE(e.MoveEditNext());
  EXPECT_EQ(e.Para(), p0);
  // The third run becomes the only writable one, so the search passes three whole paragraphs and
  // the first two runs of r, and stops at 5.
  r->GetItems(2)->SetReadOnly(false);
  EXPECT_TRUE(e.MoveEditNext());
  EXPECT_EQ(e.Para(), r);
  EXPECT_EQ(e.CharPos(), 5);
}

}  // namespace
