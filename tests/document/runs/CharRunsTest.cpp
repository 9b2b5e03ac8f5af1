/*
 * Exercises the list that holds the runs of one paragraph: finding, merging, splitting, deleting,
 * copying and walking them. A test fills a list through Build or the Add methods, edits it and
 * often compares Shape, which writes the runs in order with "|" between them. Positions count from
 * 1 over the stored text and merges or splits must not shift them, while indexes can go stale
 * after Detach until Reindex is called. The document behind the list supplies protection, styles,
 * hyperlinks and bookmark names, and an owner object hears about removals.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/QMVFields.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"
#include "tests/document/RunsFixture.h"

using namespace qmv;
using wltest::AddText;
using wltest::RunsDoc;
using wltest::Shape;

// The tab takes position 1, "ab" takes 2 and 3, the break 4, so the paragraph ends at 5.
// TextLength is not EndOfParaPos minus 1: it gives 3 for these four positions.
TEST(CharRuns, StartPositionsFollowStoredLengths) {
  RunsDoc d;
  TQMVCharRuns runs(&d.root);
  runs.AddTab();
  AddText(runs, "ab");
  runs.AddBreak(acrbtLineBreak);
  EXPECT_EQ(runs.Items(0)->StartPos(), 1);
  EXPECT_EQ(runs.Items(1)->StartPos(), 2);
  EXPECT_EQ(runs.Items(2)->StartPos(), 4);
  EXPECT_EQ(runs.EndOfParaPos(), 5);
  EXPECT_EQ(runs.TextLength(), 3);
}

namespace {

// Builds runs from a compact description: words are text runs, "_" an empty
// text run, "\t" a tab, "^" a line break.
void Build(TQMVCharRuns& R, std::initializer_list<const char*> AParts) {
  for (const char* p : AParts) {
    // Wrapped in std::string because comparing the const char pointers would compare addresses,
    // not characters.
    if (std::string(p) == "\t")
      R.AddTab();
    else if (std::string(p) == "^")
      R.AddBreak(acrbtLineBreak);
    else
      AddText(R, std::string(p) == "_" ? "" : p);
  }
}

}  // namespace

// "ab" covers 1 and 2, the empty run sits at 3 with no width, and "cd" covers 3 and 4. Position 3
// thus belongs to two runs, and the exact flag decides between them. Positions past the end give
// the last run, while 0 or an empty list gives null.
TEST(CharRuns, FindAbsolute) {
  struct Case {
    int cp;
    bool exact;
    int expected;  // run index, -1 for null
  } cases[] = {
      {3, false, 1},   // start of "cd": the empty run just before it
      {3, true, 2},    // exact: "cd" itself
      {4, false, 2},   // inside "cd": never the empty run
      {1, false, 0},
      {0, false, -1},
      {5, false, 2},   // end of paragraph: the last run
      {99, true, 2},
  };
  RunsDoc d;
  TQMVCharRuns runs(&d.root);
  EXPECT_EQ(runs.FindAbsolute(1, false), nullptr);
  Build(runs, {"ab", "_", "cd"});
  for (const Case& c : cases) {
    TQMVCharRun* r = runs.FindAbsolute(c.cp, c.exact);
    EXPECT_EQ(r ? r->Index() : -1, c.expected) << "cp " << c.cp << " exact " << c.exact;
  }
}

// Two markers follow the text, and a lookup at the very end has to give the second, so that the
// chain's start is not taken for the last run.
TEST(CharRuns, FindAbsoluteAtTheEndGivesTheTextLinkOfAChain) {
  RunsDoc d;
  TQMVCharRuns runs(&d.root);
  AddText(runs, "ab");
  TQMVCharRunLinked* start = runs.AddLinked(nullptr, static_cast<TQMVMarkup*>(nullptr), acrltBookmark);
  TQMVCharRunLinked* end = start->AddNext(nullptr, runs);
  EXPECT_EQ(runs.FindAbsolute(runs.EndOfParaPos(), false), end);
}

TEST(CharRuns, CombineAndCombine2) {
  struct Case {
    const char* name;
    bool two;           // Combine2 instead of Combine
    bool revisions;     // both middle runs get combinable revisions
    const char* expected;
  } cases[] = {
      {"empty run dropped", true, false, "abcd"},
      {"plain merge", false, false, "abcd"},
      {"tracked pair merges under Combine2", true, true, "abcd"},
      {"tracked pair stays under Combine", false, true, "ab|cd"},
  };
  for (const Case& c : cases) {
    RunsDoc d;
    TQMVCharRuns runs(&d.root);
    // The tracked cases leave out the empty run so that indexes 0 and 1 below are the two texts
    // that get the revisions.
    if (c.revisions)
      Build(runs, {"ab", "cd"});
    else
      Build(runs, {"ab", "_", "cd"});
    if (c.revisions) {
      for (int i = 0; i <= 1; ++i) {
        auto rev = std::make_unique<TQMVRevisionData>();
        // Both revisions get the same id and type, which is what lets Combine2 join the runs;
        // Combine leaves tracked runs apart even so.
        rev->SetId(-1);
        rev->SetRevType(artInsert);
        runs.Items(i)->AddRevision(std::move(rev));
      }
    }
    if (c.two)
      runs.Combine2(0, runs.Count() - 1);
    else
      runs.Combine(0, runs.Count() - 1);
    EXPECT_EQ(Shape(runs), c.expected) << c.name;
    // Four characters remain in each case, so the end stays at 5 whether runs were merged, dropped
    // or kept.
    EXPECT_EQ(runs.EndOfParaPos(), 5) << c.name;
  }
}

// A revision on one side is enough to block the merge, even under Combine2. Called without
// arguments, it works on the whole list.
TEST(CharRuns, Combine2KeepsARunWithARevisionApart) {
  RunsDoc d;
  TQMVCharRuns runs(&d.root);
  Build(runs, {"ab", "cd"});
  runs.Items(1)->AddRevision(nullptr);
  runs.Combine2();
  EXPECT_EQ(Shape(runs), "ab|cd");
}

TEST(CharRuns, MergeAndSplitStoreTheRawText) {
  RunsDoc d;
  TQMVCharRuns runs(&d.root);
  Build(runs, {"ab", "cd"});
  // Both runs get the same property, since differing formats would be a reason to stay apart. If
  // the merge joined the shown text, "ABCD" would be stored and the typed letters lost.
  for (int i = 0; i < 2; ++i) runs.Items(i)->AddCHPX()->SetAllCaps(true);
  runs.Combine2();
  ASSERT_EQ(Shape(runs), "abcd");
  EXPECT_EQ(runs.Items(0)->GetText(), u"ABCD");
  // The split position is the first character of the right part: 3 leaves "ab" in place and
  // returns the new run "cd", which keeps the capitals.
  TQMVCharRun* right = runs.SplitAndInsert(*runs.Items(0), 3);
  EXPECT_EQ(Shape(runs), "ab|cd");
  EXPECT_EQ(right->GetText(), u"CD");
}

TEST(CharRuns, ProtectedMergesNeitherLoseNorHang) {
  struct Case {
    bool ro1, ro2;
    const char* expected;
  } cases[] = {
      {true, false, "ab|cd"},  // mixed: left apart
      {false, true, "ab|cd"},
      {true, true, "abcd"},    // both read-only: merged, text kept
      {false, false, "abcd"},
  };
  for (const Case& c : cases) {
    RunsDoc d;
    TQMVCharRuns runs(&d.root);
    Build(runs, {"ab", "cd", "_"});
    runs.Items(0)->SetReadOnly(c.ro1);
    runs.Items(1)->SetReadOnly(c.ro2);
    runs.AddTab();  // the empty read-only run before an atom goes too
    // Switched on after the setup, so that just the merging meets the guard. The empty run is
    // still read-only, as new runs are, and has to disappear in all four cases.
    d.Enforce(true);
    runs.Combine(0, runs.Count() - 1);
    EXPECT_EQ(Shape(runs), std::string(c.expected) + "|T");
  }
}

TEST(CharRuns, SplitErrorsAndEdges) {
  RunsDoc d;
  TQMVCharRuns runs(&d.root);
  TQMVCharRun* r = AddText(runs, "abc");
  TQMVCharRunTab* tab = runs.AddTab();
  try {
    // "abc" covers 1 to 3, so 4 is its end and Split refuses it. SplitAndInsert accepts the end
    // position further down and inserts an empty run there.
    runs.Split(*r, 4);
    ADD_FAILURE();
  } catch (const EQMVError& e) {
    EXPECT_STREQ(e.what(), "Invalid pos in Split");
  }
  try {
    // Position 4 is the tab's own start, yet an atom is refused at any position.
    runs.Split(*tab, 4);
    ADD_FAILURE();
  } catch (const EQMVError& e) {
    EXPECT_STREQ(e.what(), "Char run is atom");
  }
  EXPECT_EQ(Shape(runs), "abc|T");
  // Splitting at the start moves the whole text into the returned run and leaves the old one empty
  // in the list. The result is not inserted, so the caller owns it.
  std::unique_ptr<TQMVCharRun> whole = runs.Split(*r, 1);
  EXPECT_EQ(whole->RawText(), u"abc");
  EXPECT_EQ(r->RawText(), u"");
  r->SetRawText(u"abc");
  // Protection does not stop a split: no character changes.
  d.Enforce(true);
  runs.SplitAndInsert(*r, 2);
  EXPECT_EQ(Shape(runs), "a|bc|T");
  runs.SplitAndInsert(*runs.Items(1), runs.Items(1)->EndPos());
  EXPECT_EQ(Shape(runs), "a|bc||T");
}

TEST(CharRuns, SequencesAndTheTocCounterSkipsNamesInUse) {
  RunsDoc d;
  TQMVCharRuns runs(&d.root);
  runs.AddComplexField(u"res", u"PAGE");
  EXPECT_EQ(Shape(runs), "F|I|F|res|F");
  // The instruction is stored with a blank on both sides, and the search matches a part of it.
  EXPECT_EQ(runs.FindInstrText(u" PAGE")->InstrText(), u" PAGE ");
  runs.Clear();
  runs.BeginTOC(u"ignored", u"\\o");
  EXPECT_EQ(static_cast<TQMVCharRunInstrText*>(runs.Items(1))->InstrText(), u" TOC \\o ");
  runs.AddTOCItem(u"Heading");
  runs.EndTOC();
  // BeginTOC gives the first three runs and EndTOC the last. The item between them is its heading,
  // a tab and a complete page reference field, whose instruction is run 6.
  EXPECT_EQ(Shape(runs), "F|I|F|Heading|T|F|I|F|0|F|F");
  auto* instr = static_cast<TQMVCharRunInstrText*>(runs.Items(6));
  const UString first = instr->InstrId();
  ASSERT_EQ(first.size(), 12u);
  EXPECT_EQ(first.substr(0, 4), u"_Toc");
  EXPECT_EQ(instr->InstrText(), u" PAGEREF " + first + u" \\h ");
  // The number is read back from the first name instead of being assumed, so the test holds
  // wherever the counter stands.
  const int n = std::stoi(ToUtf8(first.substr(4)));
  // A loaded document already has the next two names.
  d.bookmarks.Add(Format(u"_toc%.8d", {n + 1}), nullptr);
  // Names n + 1 and n + 2 are now taken, the first in lower case, which must count as the same
  // name. The next item therefore gets n + 3.
  d.bookmarks.Add(Format(u"_Toc%.8d", {n + 2}), nullptr);
  TQMVCharRuns next(&d.root);
  next.AddTOCItem(u"Next");
  EXPECT_EQ(static_cast<TQMVCharRunInstrText*>(next.Items(3))->InstrId(), Format(u"_Toc%.8d", {n + 3}));
}

TEST(CharRuns, DeletingLinkedRunsAndCallbacks) {
  RunsDoc d;
  TQMVCharRuns runs(&d.root);
  struct TOwner : TQMVCharRunsOwner {
    // The recorded pointers are compared, not followed: the runs behind them are already deleted
    // when the checks read the lists.
    std::vector<TQMVCharRun*> deleted, changed;
    void CharRunsDirty(TQMVCharRuns&) override {}
    void LinkedCharRunDeleting(TQMVCharRun& ACR) override { deleted.push_back(&ACR); }
    void CharRunChanging(TQMVCharRun& ACR, TQMVCharRunChange AChange) override {
      EXPECT_EQ(AChange, acrcDeleted);
      changed.push_back(&ACR);
    }
    void CharRunRemoved(TQMVCharRuns&) override { ++removed; }
    int removed = 0;
  } owner;
  runs.SetOwner(&owner);
  std::vector<TQMVCharRun*>& deleted = owner.deleted;
  std::vector<TQMVCharRun*>& changed = owner.changed;
  AddText(runs, "pre");
  TQMVCharRunLinked* start = runs.AddLinked(nullptr, static_cast<TQMVMarkup*>(nullptr), acrltBookmark);
  Build(runs, {"ab", "cd"});
  start->AddNext(nullptr, runs);
  AddText(runs, "post");
  TQMVCharRun* pre = runs.Items(0);
  runs.Delete(0);
  EXPECT_TRUE(deleted.empty());
  EXPECT_EQ(changed, std::vector<TQMVCharRun*>{pre});
  EXPECT_EQ(owner.removed, 1);
  // After the first deletion the start marker is at index 0. It goes together with "ab", "cd" and
  // the end marker, so four changes join the one already recorded.
  runs.DeleteLinkedAndContent(0);
  EXPECT_EQ(Shape(runs), "post");
  EXPECT_TRUE(deleted.empty());  // no delete callback here
  EXPECT_EQ(changed.size(), 5u);
  TQMVCharRunLinked* l = runs.AddLinked(nullptr, static_cast<TQMVMarkup*>(nullptr), acrltBookmark);
  runs.Delete(l->Index());
  EXPECT_EQ(deleted, std::vector<TQMVCharRun*>{l});
  try {
    runs._DeleteLinked(0);
    ADD_FAILURE();
  } catch (const EQMVError& e) {
    EXPECT_STREQ(e.what(), "Char run is not linked");
  }
}

TEST(CharRuns, DetachThenReindexRestoresNumbers) {
  RunsDoc d;
  TQMVCharRuns runs(&d.root);
  Build(runs, {"ab", "cd", "ef"});
  std::unique_ptr<TQMVCharRun> taken = runs.Detach(0);
  EXPECT_EQ(taken->Index(), -1);
  // Detach leaves the numbers of the remaining runs alone, so a caller can take out several and
  // renumber once; until then Index() must not be used to address the list.
  EXPECT_EQ(runs.Items(0)->Index(), 1);  // stale until renumbered
  runs.Reindex();
  EXPECT_EQ(runs.Items(0)->Index(), 0);
  EXPECT_EQ(runs.Items(1)->StartPos(), 3);
  TQMVCharRuns dest(&d.root);
  runs.Move(1, dest);
  EXPECT_EQ(Shape(runs), "cd");
  EXPECT_EQ(Shape(dest), "ef");
  EXPECT_EQ(dest.Items(0)->Parent(), &dest);
}

// The new run has the kind that text typed beside the source would need: field parts and
// permission markers give plain text, while bookmarks, tabs and note marks keep their own kind.
TEST(CharRuns, CreateSameByKind) {
  RunsDoc d;
  TQMVCharRuns runs(&d.root);
  struct Case {
    TQMVCharRun* source;
    TQMVCharRunType expected;
  };
  TQMVCharRunFldChar* fld = runs.AddComplexField(u"x", u"PAGE");
  auto* perm = runs.AddLinked(nullptr, static_cast<TQMVMarkup*>(nullptr), acrltPermission);
  auto* bm = runs.AddLinked(nullptr, static_cast<TQMVMarkup*>(nullptr), acrltBookmark);
  Case cases[] = {
      {fld, acrtText}, {runs.Items(1), acrtText}, {perm, acrtText}, {bm, acrtLinked},
      {runs.AddTab(), acrtTab}, {runs.AddEndnoteRef(), acrtFootnote},
  };
  for (const Case& c : cases) EXPECT_EQ(runs.CreateSame(*c.source)->Type_(), c.expected);
  EXPECT_EQ(static_cast<TQMVCharRunLinked&>(*runs.CreateSame(*bm)).Field().Empty(), true);
  // A continuation run of a simple field needs the field's run before it.
  TQMVSimpleField field(u"PAGE", asftPage);
  // The false argument makes this a continuation run, and the run before it is a note mark or
  // other atom, not the start of the field, so CreateSame has nothing to copy from.
  TQMVCharRunSimpleField* lonely = runs.AddSimpleField(nullptr, &field, false);
  try {
    runs.CreateSame(*lonely);
    ADD_FAILURE();
  } catch (const EQMVError& e) {
    EXPECT_STREQ(e.what(), "Unhandled char run");
  }
}

TEST(CharRuns, AssignAcrossDocumentsMapsStylesAndLinks) {
  RunsDoc src, dst;
  TQMVCharRuns a(&src.root);
  TQMVCharStyle* style = src.styles.AddChar(u"Strong");
  TQMVHyperlink* h = src.hyperlinks.Add(u"http://example.org", ahtURL);
  TQMVCharRun* r = AddText(a, "bold");
  r->AddCHPX()->SetStyle(style);
  a.AddHyperlink(nullptr, h)->SetRawText(u"link");
  a.AddBreak(acrbtPageBreak);
  TQMVCharRuns b(&dst.root);
  b.Assign(a);
  EXPECT_EQ(Shape(b), "bold|h:link|B");
  // The copy must point to a style of its own document with the same id; keeping the source's
  // pointer would tie it to the lifetime of the other document.
  TQMVCharStyle* mapped = b.Items(0)->CHPX()->GetStyle();
  ASSERT_NE(mapped, nullptr);
  EXPECT_NE(mapped, style);
  EXPECT_EQ(dst.styles.Find(style->GetId()), mapped);
  ASSERT_EQ(dst.hyperlinks.Count(), 1);
  EXPECT_EQ(dst.hyperlinks.Items(0)->RefCount(), 1);
  EXPECT_TRUE(b.Items(2)->IsPageBreak());
  // Four characters, four more and one for the break make 9 positions, so the end is 10.
  EXPECT_EQ(b.EndOfParaPos(), 10);
}

// The text lies at 1 to 6, 7, 8 for the tab and 9 to 13. A word's beginning is its first
// character, its end the position after its last, so "two" gives 5 and 8 although it spans two
// runs.
TEST(CharRuns, WalkingByCharacterAndWord) {
  RunsDoc d;
  TQMVCharRuns runs(&d.root);
  Build(runs, {"one tw", "o", "\t", "three"});  // "one two\tthree"
  struct Case {
    int p;
    int begin;  // P after FindBeginningOfWord, 0 when null
    int end;    // P after FindEndOfWord, 0 when null
  } cases[] = {
      {6, 5, 8},    // inside "two", across the run boundary
      {4, 0, 0},    // on the space
      {2, 1, 4},
      {10, 9, 14},  // "three" to the end of the paragraph
  };
  for (const Case& c : cases) {
    int32_t p = c.p;
    TQMVCharRun* r = runs.FindAbsolute(p, true);
    TQMVCharRun* b = runs.FindBeginningOfWord(p, r);
    EXPECT_EQ(b ? p : 0, c.begin) << c.p;
    // The search for the beginning moved p, so the search for the end has to start from the
    // original position again.
    p = c.p;
    TQMVCharRun* e = runs.FindEndOfWord(p, r);
    EXPECT_EQ(e ? p : 0, c.end) << c.p;
  }
  int32_t p = 3;
  TQMVCharRun* r = runs.SkipSpaces(p, runs.Items(0));
  // Starting on the "e" at 3, the walk stops on the blank at 4, not on the "t" after it.
  EXPECT_EQ(p, 4);
  EXPECT_EQ(r, runs.Items(0));
  char16_t ch = 0;
  TQMVCharRun* cr = runs.Items(0);
  p = 6;
  EXPECT_TRUE(runs.NextChar(cr, p, ch));
  EXPECT_EQ(ch, u'o');
  EXPECT_EQ(cr, runs.Items(1));
  EXPECT_TRUE(runs.IsSplitWordNext(*runs.Items(0)));
  EXPECT_FALSE(runs.IsSplitWordNext(*runs.Items(1)));
  p = runs.EndOfParaPos() - 1;
  // At the last character there is no next one: the call fails and also clears the run pointer, so
  // cr must not be used after a false result.
  EXPECT_FALSE(runs.NextChar(cr, p, ch));
  EXPECT_EQ(cr, nullptr);
}
