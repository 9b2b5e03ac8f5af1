// Track changes: ranges from the text, authors and colours, accept and
// reject of insertions, deletions and moves, date keys.

#include <gtest/gtest.h>

#include "document/editor/QMVObservers.h"
#include "document/history/QMVRevision.h"
#include "tests/document/ParaFixture.h"

using namespace qmv;
using namespace wltest;

namespace {
void Mark(TQMVRevision& R, TQMVCharRun* ACR, const char16_t* AAuthor, TQMVRevisionType AType) {
  ACR->AddRevision(R.Add(AAuthor, AType));
}
std::string Texts(TQMVLogParas& L) {
  std::string s;
  for (int i = 0; i < L.Count(); ++i) s += (i ? "/" : "") + ToUtf8(L.GetParas(i)->GetPlainText());
  return s;
}
}  // namespace

TEST(Revision, RangesFromTheText) {
  ParaDoc d;
  TQMVRevision rev(&d.paras);
  TQMVLogPara* p = d.Para("a|b|c|d|e");
  // Three neighbouring runs with separate records of one author and type have to come out as a
  // single range, "abc"; bob's d makes the second range and the unmarked e none.
  for (int i = 0; i < 3; ++i) Mark(rev, p->GetItems(i), u"ann", artInsert);
  Mark(rev, p->GetItems(3), u"bob", artInsert);
  TQMVLogPos at(p, 1);
  ASSERT_TRUE(rev.BeginIterate(at, true));
  EXPECT_EQ(rev.Ranges().Count(), 2);
  EXPECT_EQ(ToUtf8(rev.IterRange()->PlainText()), "abc");
  EXPECT_EQ(rev.Authors().Count(), 2);
  // BeginIterate already stands on the first of the two ranges, so one IterateNext succeeds and
  // the second runs off the end, leaving IterRange() null.
  EXPECT_TRUE(rev.IterateNext());
  EXPECT_FALSE(rev.IterateNext());
  EXPECT_EQ(rev.IterRange(), nullptr);
  rev.EnableAuthor(u"ann", false);
  EXPECT_EQ(rev.Ranges().Count(), 1);
}

TEST(Revision, AuthorColoursWrapAfterThirteen) {
  ParaDoc d;
  TQMVRevision rev(&d.paras);
  std::vector<std::unique_ptr<TQMVRevisionData>> recs;
  // A new name takes the next colour in order of first use; the fourteenth author, index 13,
  // starts again at entry 0.
  for (int i = 0; i < 14; ++i) recs.push_back(rev.Add(u"a" + IntToStr(i), artInsert));
  EXPECT_EQ(recs[12]->GetColor(), QMVRevisionAuthorColor[12]);
  EXPECT_EQ(recs[13]->GetColor(), QMVRevisionAuthorColor[0]);
  EXPECT_EQ(ToUtf8(recs[0]->GetName()), "name10001");
}

TEST(Revision, AcceptAndReject) {
  // An accepted insertion and a rejected deletion keep the middle run. The other four cases remove
  // it, so a rejected move target and an accepted move source both leave "xy".
  struct Case {
    TQMVRevisionType type;
    bool accept;
    const char* after;
  } cases[] = {
      {artInsert, true, "xay"},  {artInsert, false, "xy"},  {artDelete, true, "xy"},
      {artDelete, false, "xay"}, {artMoveTo, false, "xy"}, {artMoveFrom, true, "xy"},
  };
  for (const Case& c : cases) {
    ParaDoc d;
    TQMVRevision rev(&d.paras);
    TQMVLogPara* p = d.Para("x|a|y");
    Mark(rev, p->GetItems(1), u"ann", c.type);
    rev.CheckInvalid();
    ASSERT_EQ(rev.Ranges().Count(), 1);
    if (c.accept)
      rev.Accept(rev.Ranges().Items(0));
    else
      rev.Reject(rev.Ranges().Items(0));
    EXPECT_EQ(Texts(d.paras), c.after) << c.type << c.accept;
    EXPECT_EQ(rev.Ranges().Count(), 0);
    // A run that stays must lose its record, or it would form a range again.
    for (int i = 0; i < p->Count(); ++i) EXPECT_EQ(p->GetItems(i)->Revision(), nullptr);
  }
}

TEST(Revision, AcceptingADeletedParagraphKeepsAValidList) {
  ParaDoc d;
  TQMVRevision rev(&d.paras);
  TQMVLogPara* p = d.Para("gone");
  Mark(rev, p->GetItems(0), u"ann", artDelete);
  rev.AcceptAll();
  ASSERT_EQ(d.paras.Count(), 1);  // the list is repaired, never left empty
  EXPECT_GE(d.paras.GetParas(0)->Count(), 1);
}

TEST(Revision, MovePartnersAreAcceptedTogether) {
  ParaDoc d;
  TQMVRevision rev(&d.paras);
  TQMVLogPara* p = d.Para("a|x|b|y");
  Mark(rev, p->GetItems(1), u"ann", artMoveFrom);
  Mark(rev, p->GetItems(3), u"ann", artMoveTo);
  // The shared name is what pairs the two ends of a move. Accepting range 0 alone then settles
  // both: x goes at the source and y stays at the target, giving "aby".
  p->GetItems(3)->Revision()->SetName(p->GetItems(1)->Revision()->GetName());
  rev.CheckInvalid();
  ASSERT_EQ(rev.Ranges().Count(), 2);
  rev.Accept(rev.Ranges().Items(0));
  EXPECT_EQ(rev.Ranges().Count(), 0);
  EXPECT_EQ(Texts(d.paras), "aby");
}

// The key is the date in days times 10000, rounded to an integer. 1.00015 gives 10001.5 and goes
// up to 10002, while 0.00025 gives 2.5 and goes down to 2, where rounding halves up would give 3.
TEST(Revision, DateKeysRoundHalvesToEven) {
  struct Case {
    double date;
    int64_t key;
  } cases[] = {{1.00015, 10002}, {2.5, 25000}, {0.00025, 2}};
  for (const Case& c : cases) EXPECT_EQ(QMVRevisionDateKey(c.date), c.key) << c.date;
  // One minute apart sorts by date.
  ParaDoc d;
  TQMVRevision rev(&d.paras);
  TQMVLogPara* p = d.Para("a|b|c");
  Mark(rev, p->GetItems(0), u"ann", artInsert);
  Mark(rev, p->GetItems(2), u"bob", artInsert);
  // A minute is 1/1440 day, about 6.9 key units, so c with the smaller date sorts first although
  // it stands later in the text.
  p->GetItems(0)->Revision()->SetDate(100.0 + 1.0 / 1440);
  p->GetItems(2)->Revision()->SetDate(100.0);
  rev.CheckInvalid();
  rev.Ranges().Sort(arrsoDate);
  EXPECT_EQ(ToUtf8(rev.Ranges().Items(0)->PlainText()), "c");
  EXPECT_EQ(QMVRevisionDateKey(100.0), QMVRevisionDateKey(100.0 + 3.0 / 86400));  // within 8.64 s
}

TEST(Observers, RememberADeletion) {
  ParaDoc d;
  TQMVRevision rev(&d.paras);
  TQMVLogPara* p = d.Para("a|b|c|d");
  for (int i = 1; i < 3; ++i) Mark(rev, p->GetItems(i), u"ann", artDelete);
  TQMVObservers obs;
  EXPECT_EQ(obs.Last(), nullptr);
  TQMVObserver* o = obs.Add(p, p, p->GetItems(1), p->GetItems(2));
  EXPECT_EQ(obs.Last(), o);
  EXPECT_TRUE(o->IsRevision(artDelete));
  EXPECT_EQ(obs.Change(p, p->GetItems(0), acrcNone), nullptr);  // outside the range
  // The observer's last run counts as inside its range. The lookup comes before the second
  // observer is added, whose range covers c as well.
  EXPECT_EQ(obs.Change(p, p->GetItems(2), acrcNone), o);
  TQMVObserver* partial = obs.Add(p, p, p->GetItems(1), p->GetItems(3));
  EXPECT_FALSE(partial->IsRevision(artDelete));  // d carries no deletion
  o->MakeMoveRevision();
  EXPECT_EQ(o->CharRun1()->Type_(), acrtLinked);
  EXPECT_EQ(o->CharRun2()->Type_(), acrtLinked);
  obs.Delete(partial);
  EXPECT_EQ(obs.Count(), 1);
}
