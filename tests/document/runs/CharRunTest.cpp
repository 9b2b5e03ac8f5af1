// Single runs: read-only guard, shown and plain text, note marks, clones,
// merging tests, property lists, revisions, linked chains, hyperlink uses.
#include <gtest/gtest.h>

#include "tests/document/RunsFixture.h"

using namespace qmv;
using wltest::AddText;
using wltest::RunsDoc;
using wltest::Shape;

namespace {

// Overrides the two text accessors with inert bodies; the note mark test works through FIndex
// alone.
struct FakeNote : TQMVFootnoteBaseItem {
  UString GetPlainText() const override { return u""; }
  void SetPlainText(const UString&) override {}
};

}  // namespace

// The guard needs both halves: a read-only run and a document that enforces protection. A new run
// is read-only from the start, yet without enforcement SetText still changes it.
TEST(CharRun, NewRunIsReadOnlyAndGuardedOnlyUnderEnforcement) {
  struct Case {
    bool enforced;
    const char* afterSetText;
    int deleteResult;
    const char* afterDelete;
  } cases[] = {
      {false, "xyz", 2, "ac"},  // DeleteChars(2, 1): length 3 - 2 + 1
      {true, "abc", 0, "abc"},
  };
  for (const Case& c : cases) {
    RunsDoc d;
    TQMVCharRuns runs(&d.root);
    TQMVCharRun fresh(&runs, nullptr);
    EXPECT_TRUE(fresh.ReadOnly());
    EXPECT_EQ(fresh.StartPos(), 1);
    EXPECT_EQ(fresh.Index(), -1);
    TQMVCharRun* r = AddText(runs, "abc");
    d.Enforce(c.enforced);
    r->SetText(u"xyz");
    EXPECT_EQ(ToUtf8(r->RawText()), c.afterSetText);
    // SetRawText passes the guard, so both cases reach DeleteChars with the same three characters.
    // The result 2 counts from position 2 to the old end, not the single character removed; a
    // refused call gives 0.
    r->SetRawText(u"abc");
    EXPECT_EQ(r->DeleteChars(2, 1), c.deleteResult);
    EXPECT_EQ(ToUtf8(r->RawText()), c.afterDelete);
    // The unguarded writers work either way.
    r->SetRawText(u"q");
    r->Append(u"r");
    EXPECT_EQ(ToUtf8(r->RawText()), "qr");
  }
}

TEST(CharRun, AtomsKeepTheirCharacterUnderProtection) {
  RunsDoc d;
  d.Enforce(true);
  TQMVCharRuns runs(&d.root);
  runs.AddTab();
  runs.AddBreak(acrbtPageBreak);
  runs.AddFootnoteRef();
  EXPECT_EQ(runs.Items(0)->RawText(), u"\t");
  // Built from a count and a character, because the literal u"\0" would be read up to its
  // terminator and compare as empty.
  EXPECT_EQ(runs.Items(1)->RawText(), UString(1, u'\0'));
  EXPECT_EQ(runs.Items(2)->RawText(), u"0");
  EXPECT_EQ(runs.EndOfParaPos(), 4);
}

TEST(CharRun, ShownTextTransformsOnlyTheView) {
  struct Case {
    const char* stored;
    bool allCaps, smallCaps;
    const char* shown;
  } cases[] = {
      {"abc", true, false, "ABC"},
      // Small capitals keep the letters as typed; only the painter draws
      // the lower-case ones as reduced capitals.
      {"aBc", false, true, "aBc"},
      {"aBc", false, false, "aBc"},
  };
  for (const Case& c : cases) {
    RunsDoc d;
    TQMVCharRuns runs(&d.root);
    TQMVCharRun* r = AddText(runs, c.stored);
    if (c.allCaps) r->AddCHPX()->SetAllCaps(true);
    if (c.smallCaps) r->AddCHPX()->SetSmallCaps(true);
    EXPECT_EQ(ToUtf8(r->GetText()), c.shown);
    EXPECT_EQ(ToUtf8(r->RawText()), c.stored);
    EXPECT_EQ(ToUtf8(r->PlainText()), c.stored);
  }
}

// Plain text and positions differ for atoms: a tab takes a position but adds nothing here, while a
// line break adds two characters. Offsets into plain text are therefore no run positions.
TEST(CharRun, PlainTextOfAtoms) {
  RunsDoc d;
  TQMVCharRuns runs(&d.root);
  EXPECT_EQ(runs.AddTab()->PlainText(), u"");
  EXPECT_EQ(runs.AddBreak(acrbtColumn)->PlainText(), u"");
  EXPECT_EQ(runs.AddBreak(acrbtPageBreak)->PlainText(), u"\r\n");
  EXPECT_EQ(runs.AddBreak(acrbtLineBreak)->PlainText(), u"\r\n");
}

TEST(CharRun, NoteMarkShowsItsNumberAndTakesOnePosition) {
  RunsDoc d;
  TQMVCharRuns runs(&d.root);
  TQMVCharRunFootnote* mark = runs.AddFootnoteRef();
  AddText(runs, "ab");
  EXPECT_EQ(mark->GetText(), u"?");
  FakeNote note;
  mark->SetFootnote(&note);
  EXPECT_EQ(mark->GetText(), u"1");
  // FIndex counts from zero and the shown number from one, so 11 gives "12". The longer view must
  // not push "ab" away from position 2, so positions come from the stored "0".
  note.FIndex = 11;  // two digits
  runs.Reindex();
  EXPECT_EQ(mark->GetText(), u"12");
  EXPECT_EQ(mark->RawText(), u"0");
  // Every position belongs to a run: the text follows right after the mark.
  EXPECT_EQ(runs.Items(1)->StartPos(), 2);
  EXPECT_EQ(runs.FindAbsolute(2, true), runs.Items(1));
  EXPECT_EQ(runs.FindAbsolute(1, true), mark);
  EXPECT_EQ(runs.EndOfParaPos(), 4);
}

TEST(CharRun, CloneCutsTextOfTextLikeRunsOnly) {
  RunsDoc d;
  TQMVCharRuns runs(&d.root);
  AddText(runs, "abcd");
  TQMVCharRun* r = AddText(runs, "abcdef");  // starts at 5
  ASSERT_EQ(r->StartPos(), 5);
  r->AddCHPX()->SetBold(true);
  // The bounds are paragraph positions and the second is exclusive: the run starts at 5, so 6 to 9
  // takes the characters at 6, 7 and 8. The clone names the list as its parent but is not in it,
  // hence index -1.
  std::unique_ptr<TQMVCharRun> c = r->Clone(6, 9);
  EXPECT_EQ(c->RawText(), u"bcd");
  EXPECT_TRUE(c->CHPX()->GetBold());
  EXPECT_EQ(c->Index(), -1);
  EXPECT_EQ(c->Parent(), &runs);
  TQMVCharRun* tab = runs.AddTab();
  // The tab stands at 11, outside this empty range; an atom ignores the range and is cloned whole.
  EXPECT_EQ(tab->Clone(12, 12)->RawText(), u"\t");
}

TEST(CharRun, MergingTests) {
  RunsDoc d;
  TQMVCharRuns runs(&d.root);
  TQMVHyperlink* h = d.hyperlinks.Add(u"http://x", ahtURL);
  TQMVCharRun* t1 = AddText(runs, "a");
  TQMVCharRun* hl = runs.AddHyperlink(nullptr, h);
  TQMVCharRun* t2 = AddText(runs, "b");
  TQMVCharRun* t3 = AddText(runs, "c");
  EXPECT_FALSE(t1->CanCombine(*hl));
  EXPECT_TRUE(t2->CanCombine(*t3));
  // Even a null revision sets the run apart from an untracked neighbour.
  t3->AddRevision(nullptr);
  EXPECT_FALSE(t2->CanCombine(*t3));
  EXPECT_FALSE(runs.Last()->CanCombineRight());
  TQMVCharRun* t4 = AddText(runs, "d");
  runs.AddLinked(nullptr, static_cast<TQMVMarkup*>(nullptr), acrltBookmark);
  EXPECT_FALSE(t4->CanCombineRight());
}

TEST(CharRun, PropertyListsAndRevisions) {
  RunsDoc d;
  TQMVCharRuns runs(&d.root);
  TQMVCharRun* r = AddText(runs, "a");
  r->AddCHPX()->AddRevision(std::make_unique<TQMVRevisionData>());
  EXPECT_TRUE(r->HasAnyRevision(artUnknown));
  EXPECT_FALSE(r->HasAnyRevision(artInsert));
  // A list that holds just a revision counts as empty and is dropped with it; one real property,
  // such as bold below, keeps it.
  r->DeleteCHPXIfEmpty();
  EXPECT_EQ(r->CHPX(), nullptr);
  r->AddCHPX()->AddRevision(std::make_unique<TQMVRevisionData>());
  r->CHPX()->SetBold(true);
  r->DeleteCHPXIfEmpty();
  EXPECT_NE(r->CHPX(), nullptr);
  // SetCHPX with the run's own list keeps the values.
  r->SetCHPX(r->CHPX());
  EXPECT_TRUE(r->CHPX()->GetBold());
  EXPECT_EQ(r->GetValidCHPX(), r->CHPX());
  // Without a list of its own the run answers with the document's master list.
  r->DeleteCHPX();
  EXPECT_EQ(r->GetValidCHPX(), &d.MasterCHP().GetCHPX());
}

TEST(CharRun, RemovalReportsRevisionsDestructionDoesNot) {
  RunsDoc d;
  int reported = 0;
  {
    TQMVCharRuns runs(&d.root);
    for (int i = 0; i < 2; ++i) {
      TQMVCharRun* r = AddText(runs, "a");
      auto rev = std::make_unique<TQMVRevisionData>();
      rev->OnDeleted = [&](TQMVRevisionData*) { ++reported; };
      r->AddRevision(std::move(rev));
    }
    runs.Delete(0);
    EXPECT_EQ(reported, 1);
  }
  EXPECT_EQ(reported, 1);  // the list was destroyed, not edited
}

TEST(CharRun, LinkedChainStaysWholeWhenALinkIsRemoved) {
  struct Case {
    int removed;  // which of three links
    int firstIndexAfter;
  } cases[] = {{0, 1}, {1, 0}, {2, 0}};
  for (const Case& c : cases) {
    RunsDoc d;
    TQMVCharRuns runs(&d.root);
    // The chain takes over this object, so the test does not delete it. Ownership has to move to
    // the new head when the first link goes.
    auto* comment = new TQMVComment(nullptr);
    TQMVCharRunLinked* first = runs.AddLinked(nullptr, comment, acrltComment);
    first->SetReadOnly(false);
    AddText(runs, "x");
    // Both later links are added through the first one, yet they end up in order: AddNext appends
    // to the end of the chain, not right after its receiver.
    TQMVCharRunLinked* mid = first->AddNext(nullptr, runs);
    AddText(runs, "y");
    TQMVCharRunLinked* last = first->AddNext(nullptr, runs);
    TQMVCharRunLinked* links[] = {first, mid, last};
    EXPECT_EQ(first->LinkSpan(), 3);
    EXPECT_EQ(mid->Position(), acrlpMiddle);
    // Picks a link that survives the removal: the second when link 0 goes, otherwise the first.
    // The links have indexes 0, 2 and 4, because texts lie between them.
    TQMVCharRunLinked* keep = links[c.removed == 0 ? 1 : 0];
    runs.Delete(links[c.removed]->Index());
    EXPECT_EQ(keep->LinkSpan(), 2);
    TQMVCharRunLinked* head = keep->GetFirst();
    EXPECT_EQ(head, links[c.firstIndexAfter]);
    EXPECT_EQ(head->AsComment(), comment);
    EXPECT_TRUE(head->OwnsField());  // the markup is freed exactly once (ASan)
  }
}

TEST(CharRun, LastBookmarkMarkerRemovesTheBookmarkFromItsTable) {
  RunsDoc d;
  TQMVCharRuns runs(&d.root);
  TQMVBookmark* bm = d.bookmarks.Add(u"Mark", nullptr);
  TQMVCharRunLinked* start = runs.AddLinked(nullptr, bm, acrltBookmark);
  AddText(runs, "x");
  start->AddNext(nullptr, runs);
  // Index 0 names one marker, but the whole chain goes while the text between stays.
  runs._DeleteLinked(0);
  EXPECT_EQ(Shape(runs), "x");
  EXPECT_EQ(d.bookmarks.Find(u"Mark"), nullptr);
}

TEST(CharRun, HyperlinkUseCountFollowsTheRunsHoldingIt) {
  RunsDoc d;
  TQMVHyperlink* h = d.hyperlinks.Add(u"http://example.org", ahtURL);
  {
    TQMVCharRuns runs(&d.root);
    TQMVCharRunHyperlink* r = runs.AddHyperlink(nullptr, h);
    r->SetRawText(u"link");
    EXPECT_EQ(h->RefCount(), 1);  // the factory's use
    std::unique_ptr<TQMVCharRun> c = r->Clone();
    EXPECT_EQ(h->RefCount(), 2);  // a clone holds one more
    c.reset();
    EXPECT_EQ(h->RefCount(), 1);
    AddText(runs, "plain");
    // Turning the plain run into a link adds a use of its own. Deleting run 0 brings 2 back to 1,
    // and the closing brace gives back the last one, so destruction releases uses although it
    // reports no revisions.
    runs.MakeHyperlink(h, 1);
    EXPECT_EQ(h->RefCount(), 2);
    runs.Delete(0);
    EXPECT_EQ(h->RefCount(), 1);  // removal gives the use back
  }
  EXPECT_EQ(h->RefCount(), 0);
}

TEST(CharRun, TagFirstLastMarksTheEndOfTheSequence) {
  RunsDoc d;
  TQMVHyperlink* h = d.hyperlinks.Add(u"http://x", ahtURL);
  TQMVCharRuns runs(&d.root);
  AddText(runs, "a");
  TQMVCharRunHyperlink* h1 = runs.AddHyperlink(nullptr, h);
  TQMVCharRunHyperlink* h2 = runs.AddHyperlink(nullptr, h);
  TQMVCharRunHyperlink* h3 = runs.AddHyperlink(nullptr, h);
  // A leftover mark in mid-sequence, which tagging from h1 has to clear before h3 gets it.
  h2->SetHLinkLast(true);
  h1->TagFirstLast();
  EXPECT_TRUE(h1->HLinkFirst());
  EXPECT_FALSE(h1->HLinkLast());
  EXPECT_FALSE(h2->HLinkLast());
  EXPECT_TRUE(h3->HLinkLast());
  // The receiver is taken as the first run without looking back, so h3 becomes both first and last
  // although h1 and h2 precede it.
  h3->TagFirstLast();
  EXPECT_TRUE(h3->HLinkFirst() && h3->HLinkLast());
}

// One font record is reused run after run. Without a master record to start
// each resolution, the colour of a red run stayed on the next run.
TEST(CharRun, ReusedFontDataStartsEachRunAfresh) {
  TQMVCharRuns runs(nullptr);
  TQMVCharRun* red = AddText(runs, "red");
  red->AddCHPX()->SetColor(0x0000FF);
  TQMVCharRun* plain = AddText(runs, "plain");
  plain->AddCHPX()->SetBold(true);
  TQMVFontDataDoc f;
  red->SetupFontData(f, nullptr);
  EXPECT_EQ(f.GetColor(), 0x0000FFu);
  plain->SetupFontData(f, nullptr);
  EXPECT_EQ(f.GetColor(), QMVAutoColor);
  EXPECT_TRUE(f.GetBold());
  // Going back to the red run checks the other direction: the bold of the plain run must not stay
  // in the record.
  red->SetupFontData(f, nullptr);
  EXPECT_FALSE(f.GetBold());
}
