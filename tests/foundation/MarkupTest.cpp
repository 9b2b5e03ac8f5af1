#include <gtest/gtest.h>

#include "foundation/QMVErrors.h"
#include "foundation/QMVMarkup.h"
#include "platform/text/QMVDateText.h"
#include "tests/foundation/FakeSelection.h"

namespace qmv {
namespace {

using test::Sel;
using test::TFakeSelection;

std::vector<UString> Names(const TQMVBookmarks& ATable) {
  std::vector<UString> out;
  for (int i = 0; i < ATable.Count(); ++i) out.push_back(ATable.Items(i)->Name());
  return out;
}

class Bookmarks : public ::testing::Test {
 protected:
  void SetUp() override { FAliveBefore = TFakeSelection::Alive(); }
  void TearDown() override { EXPECT_EQ(TFakeSelection::Alive(), FAliveBefore) << "selection leaked or freed twice"; }
  int FAliveBefore = 0;
};

TEST_F(Bookmarks, LookupIgnoresCaseAndKeepsTheNameAsWritten) {
  TQMVBookmarks t;
  TQMVBookmark* intro = t.Add(u"INTRO", Sel());
  TQMVBookmark* umlaut = t.Add(u"Änderung", Sel());
  struct Case {
    UString Name;
    TQMVBookmark* Expected;
  };
  const Case cases[] = {
      {u"INTRO", intro}, {u"Intro", intro},       {u"intro", intro},       {u"Intr", nullptr},
      {u"", nullptr},    {u"änderung", umlaut}, {u"ÄNDERUNG", umlaut}, {u"Anderung", nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(t.Bookmarks(c.Name), c.Expected) << ToUtf8(c.Name);
  EXPECT_EQ(intro->Owner(), &t);
  EXPECT_EQ(intro->FirstCol(), -1);
  EXPECT_EQ(intro->LastCol(), -1);
  TStringList list;
  t.CopyToList(list);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0], u"INTRO");
  EXPECT_EQ(list.Objects(0), reinterpret_cast<intptr_t>(intro));
}

TEST_F(Bookmarks, DeleteRemoveAndTakeKeepTheOthersFindable) {
  TQMVBookmarks t;
  t.Add(u"a", Sel());
  TQMVBookmark* b = t.Add(u"b", Sel());
  t.Add(u"c", Sel());
  EXPECT_FALSE(t.Delete(u"zz"));
  EXPECT_EQ(t.Count(), 3);
  EXPECT_TRUE(t.Delete(u"A"));
  EXPECT_EQ(Names(t), (std::vector<UString>{u"b", u"c"}));
  EXPECT_EQ(t.Find(u"a"), nullptr);
  EXPECT_EQ(t.Find(u"c")->Name(), u"c");
  t.Reindex();
  EXPECT_EQ(t.Items(0)->TempId(), 0);
  EXPECT_EQ(t.Items(1)->TempId(), 1);

  // Freeing a bookmark goes through its table, which drops its entry.
  EXPECT_TRUE(t.Remove(b));
  EXPECT_FALSE(t.Remove(b));
  EXPECT_EQ(t.Find(u"b"), nullptr);

  std::unique_ptr<TQMVBookmark> taken = t.DeleteItem(u"C");
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->Owner(), nullptr);
  EXPECT_EQ(t.Count(), 0);
  EXPECT_EQ(t.DeleteItem(u"c"), nullptr);
  EXPECT_THROW(t.Items(0), EQMVError);
}

TEST_F(Bookmarks, SameNameTwiceEachEntryIsItsOwn) {
  // Add does not check names; freeing the first must not unlink the second.
  TQMVBookmarks t;
  TQMVBookmark* first = t.Add(u"Dup", Sel());
  TQMVBookmark* second = t.Add(u"DUP", Sel());
  EXPECT_EQ(t.Find(u"dup"), first);
  EXPECT_TRUE(t.Remove(first));
  EXPECT_EQ(t.Find(u"dup"), second);
  EXPECT_TRUE(t.Delete(u"dup"));
  EXPECT_EQ(t.Find(u"dup"), nullptr);
}

TEST_F(Bookmarks, AddUniqueReportsADuplicateToTheErrorManager) {
  TQMVErrorManager errors;
  TQMVBookmarks t;
  ASSERT_NE(t.AddUnique(u"Intro", Sel(), errors), nullptr);
  EXPECT_EQ(t.AddUnique(u"INTRO", Sel(u"x"), errors), nullptr);
  EXPECT_EQ(t.Count(), 1);
  EXPECT_EQ(errors.ErrorCount(), 1);
  ASSERT_EQ(errors.Text().Count(), 1);
  EXPECT_EQ(errors.Text()[0], u"Duplicate bookmark name \"INTRO\"");
  EXPECT_EQ(errors.Text().Objects(0), 4100);
}

TEST_F(Bookmarks, TableFreesEachBookmarkOnceOnClearAndDestroy) {
  const int before = TFakeSelection::Alive();
  {
    TQMVBookmarks t;
    for (const char16_t* n : {u"one", u"two", u"three"}) t.Add(n, Sel());
    EXPECT_EQ(TFakeSelection::Alive(), before + 3);
    t.Clear();
    EXPECT_EQ(TFakeSelection::Alive(), before);
    EXPECT_EQ(t.Find(u"one"), nullptr);
    for (const char16_t* n : {u"one", u"two", u"three"}) t.Add(n, Sel());
  }
  EXPECT_EQ(TFakeSelection::Alive(), before);
}

TEST(Hyperlinks, TableEntriesAndLookups) {
  TQMVHyperlinks t;
  EXPECT_THROW(
      {
        try {
          t.Last();
        } catch (const EQMVError& e) {
          EXPECT_EQ(e.Message(), u"List index out of bounds (-1)");
          throw;
        }
      },
      EQMVError);
  TStringList rels;
  rels.SetText(u"rId1;http://example.com/a\r\nrId2;http://x/?a=1;b=2\r\nhttp://plain/");
  t.Add(rels);
  struct Case {
    UString Id, Address;
  };
  const Case cases[] = {{u"rId1", u"http://example.com/a"}, {u"rId2", u"http://x/?a=1;b=2"}, {u"", u"http://plain/"}};
  ASSERT_EQ(t.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(t.Items(i)->Id(), cases[i].Id);
    EXPECT_EQ(t.Items(i)->Address(), cases[i].Address);
    EXPECT_EQ(t.Items(i)->Type_(), ahtURL);
    EXPECT_EQ(t.Items(i)->RefCount(), 0);
  }
  EXPECT_EQ(t.FindById(u"rId2"), t.Items(1));
  EXPECT_EQ(t.FindById(u"RID2"), nullptr);  // case-sensitive
  EXPECT_EQ(t.FindByAddress(u"HTTP://plain/"), nullptr);

  // An anchor equal to a URL entry's address gives that entry unchanged.
  EXPECT_EQ(t.AddUniqueBookmark(u"http://plain/"), t.Items(2));
  EXPECT_EQ(t.Items(2)->Type_(), ahtURL);
  TQMVHyperlink* anchor = t.AddUniqueBookmark(u"_Toc1");
  EXPECT_EQ(anchor->Type_(), ahtBookmark);
  EXPECT_EQ(t.AddUniqueBookmark(u"_Toc1"), anchor);
  EXPECT_EQ(t.Last(), anchor);
  EXPECT_EQ(t.Count(), 4);
}

TEST(Hyperlinks, UseCountsNeverFreeAnEntryInUse) {
  TQMVHyperlinks t;
  TQMVHyperlink* link = t.Add(u"http://a/", ahtURL);
  {
    TQMVHyperlinkUse run1(link);
    TQMVHyperlinkUse run2 = run1;             // a copied run holds a use of its own
    TQMVHyperlinkUse moved(std::move(run1));  // a moved one takes it over
    EXPECT_EQ(link->RefCount(), 2);
    EXPECT_EQ(run1.Get(), nullptr);
    try {
      t.Clear();
      ADD_FAILURE() << "cleared a table whose entry is in use";
    } catch (const EQMVError& e) {
      EXPECT_EQ(e.Message(), u"Hyperlink is in use");
    }
    EXPECT_EQ(t.Count(), 1);
  }
  EXPECT_EQ(link->RefCount(), 0);
  link->Release();  // one release too many stays at 0
  EXPECT_EQ(link->RefCount(), 0);
  EXPECT_EQ(t.Items(0), link);  // unused entries stay in the table
  t.Clear();
  EXPECT_EQ(t.Count(), 0);
}

TEST(Markup, SelectionOwnershipAndText) {
  const int before = TFakeSelection::Alive();
  {
    TQMVPermissions perms;
    std::unique_ptr<TQMVPermission> p = perms.Add(u"7", Sel(u"old"));
    EXPECT_EQ(p->Owner(), &perms);
    EXPECT_EQ(p->Id(), u"7");
    EXPECT_EQ(p->FirstCol(), -1);
    EXPECT_EQ(p->LastCol(), -1);
    EXPECT_EQ(p->EditGroup(), apegNone);
    EXPECT_TRUE(p->IsRange());
    EXPECT_EQ(p->PlainText(), u"old");
    p->SetPlainText(u"new");
    EXPECT_EQ(p->Selection()->GetPlainText(), u"new");
    // The replaced selection comes back to the caller, which frees it here.
    std::unique_ptr<TQMVFieldSelection> prev = p->_SetSelection(Sel());
    EXPECT_EQ(prev->GetPlainText(), u"new");
    EXPECT_FALSE(p->IsRange());
    p->_SetSelection(nullptr);
    EXPECT_EQ(p->PlainText(), u"");
    try {
      p->SetPlainText(u"x");
      ADD_FAILURE();
    } catch (const EQMVError& e) {
      EXPECT_EQ(e.Message(), u"Markup has no selection");
    }
    // The list does not own; the owner takes the permission out before freeing it.
    perms.Clear();
    EXPECT_EQ(p->Id(), u"7");
    EXPECT_EQ(perms.Count(), 0);
    std::unique_ptr<TQMVPermission> q = perms.Add(u"8", Sel());
    EXPECT_EQ(perms.Items(0), q.get());
    EXPECT_TRUE(perms.Remove(q.get()));
    EXPECT_FALSE(perms.Remove(q.get()));
    EXPECT_EQ(perms.Count(), 0);
  }
  EXPECT_EQ(TFakeSelection::Alive(), before);
}

TEST(Markup, CommentsAreStampedAndNotOwnedByTheirList) {
  const TDateTime before = Now();
  auto c = std::make_unique<TQMVComment>(Sel(u"range"));
  const TDateTime after = Now();
  EXPECT_GE(c->DateTime(), before);
  EXPECT_LE(c->DateTime(), after);
  EXPECT_GT(c->DateTime(), 40000.0);  // after 2009
  c->Text().Add(u"First paragraph");
  c->SetAuthor(u"Ann");
  {
    TQMVComments list;
    list.Add(c.get());
    EXPECT_EQ(list.Items(0), c.get());
    EXPECT_THROW(list.Items(1), EQMVError);
    EXPECT_TRUE(list.Remove(c.get()));
    EXPECT_FALSE(list.Remove(c.get()));
    list.Add(c.get());
  }
  EXPECT_EQ(c->Author(), u"Ann");  // freeing the list left the comment alive
  EXPECT_EQ(c->Text()[0], u"First paragraph");
}

}  // namespace
}  // namespace qmv
