// Whatever names a paragraph or a run hears of its removal before it is
// freed: the search, observers, revision ranges, selections and the
// editable range follow a joined paragraph's text into the paragraph that
// took it, and forget a paragraph or run that went with its text.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "document/commands/QMVFindReplace.h"
#include "document/editor/QMVLogEditor.h"
#include "document/editor/QMVObservers.h"
#include "document/history/QMVRevision.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVLogSelection.h"
#include "document/positions/QMVSelections.h"
#include "foundation/QMVMarkup.h"
#include "tools/wordloom/dev/EditScript.h"

using namespace qmv;

namespace {

// Every paragraph and run of a list, cells included.
void Live(const TQMVLogParas& AList, std::set<const void*>& AParas, std::set<const void*>& ARuns) {
  for (int I = 0; I < AList.Count(); ++I) {
    if (!AList.IsPara(I)) {
      TQMVLogParas::ForEachCellList(*AList.Items(I), [&](TQMVLogParas& ACell) { Live(ACell, AParas, ARuns); });
      continue;
    }
    const TQMVLogPara* P = AList.GetParas(I);
    AParas.insert(P);
    for (int K = 0; K < P->Runs().Count(); ++K) ARuns.insert(P->Runs().GetItems(K));
  }
}

struct Case {
  const char* Name;
  const char* Build;   // the document
  const char* Target;  // the position everything is pointed at
  const char* Edit;    // the edit that frees it
  const char* Follow;  // where a position there stands afterwards ("" when it goes)
};

TEST(RemovalNotice, EveryHolderFollowsOrForgets) {
  const Case cases[] = {
      {"backspace joins the paragraph into the one before", "para hello;para world", "1.3", "caret 1.1;key VK_BACK",
       "0.8"},
      {"delete at the end joins the next paragraph", "para hello;para world", "1.2", "caret 0.6;key VK_DELETE",
       "0.7"},
      {"a selection over a whole paragraph frees it", "para ab;para gone;para cd", "1.2", "select 0.2 2.2;key VK_DELETE",
       ""},
      {"a table row goes with its cells' paragraphs", "table 2 2;para after", "0/1/0/0.1",
       "caret 0/1/0/0.1;cmd qmcTableDeleteRow", ""},
      {"a column goes with its cells' paragraphs", "table 2 2;para after", "0/0/1/0.1", "caret 0/0/1/0.1;cmd qmcTableDeleteCol", ""},
  };
  for (const Case& C : cases) {
    SCOPED_TRACE(C.Name);
    wordloom::EditScript S;
    S.Run(C.Build);
    TQMVLogDocEditor& D = S.Doc;
    const TQMVLogPos At = S.Pos(C.Target);
    TQMVLogPara* P = At.Para();
    TQMVCharRun* R = P->Runs().Count() > 0 ? P->Runs().GetItems(0) : nullptr;
    D.FindReplace().CurrPos().Assign(P, At.CharPos());
    D.FindReplace().CurrSelection().Assign(P, At.CharPos(), P, At.CharPos());
    D.Observers().Add(P, P, R, R);
    D.Revision().Ranges().Add(P, R, nullptr);
    S.Out.clear();
    S.Run(C.Edit);

    std::set<const void*> Paras, Runs;
    Live(D.Paras(), Paras, Runs);
    auto Named = [&](const TQMVLogPos& A) { return !A.Para() || Paras.count(A.Para()) == 1; };
    EXPECT_TRUE(Named(D.FindReplace().CurrPos()));
    EXPECT_TRUE(Named(D.FindReplace().CurrSelection().FirstPos()));
    EXPECT_TRUE(Named(D.FindReplace().CurrSelection().LastPos()));
    for (int I = 0; I < D.Selections().Count(); ++I) {
      EXPECT_TRUE(Named(D.Selections().Items(I)->FirstPos()));
      EXPECT_TRUE(Named(D.Selections().Items(I)->LastPos()));
    }
    for (int I = 0; I < D.Observers().Count(); ++I) {
      const TQMVObserver* O = D.Observers().Items(I);
      EXPECT_TRUE(Named(O->FirstPos()) && Named(O->LastPos()));
      EXPECT_TRUE(!O->CharRun1() || Runs.count(O->CharRun1()));
      EXPECT_TRUE(!O->CharRun2() || Runs.count(O->CharRun2()));
    }
    // The ranges are collected again before use once one names what went.
    for (int I = 0; I < D.Revision().Ranges().Count() && !D.Revision().Invalid(); ++I) {
      const TQMVRevisionRange* G = D.Revision().Ranges().Items(I);
      EXPECT_TRUE(Paras.count(G->Para1()) && Paras.count(G->Para2()));
      EXPECT_TRUE(Runs.count(G->CR1()) && Runs.count(G->CR2()));
    }
    const TQMVLogPos& Pos = D.FindReplace().CurrPos();
    if (*C.Follow) {
      // The text moved: so did everything in it.
      ASSERT_TRUE(Pos.Para());
      EXPECT_EQ(S.PosText(Pos), C.Follow);
      D.Observers().DropStale(D.Paras());
      EXPECT_EQ(D.Observers().Count(), 1);
    } else {
      EXPECT_FALSE(Pos.Para());
      D.Observers().DropStale(D.Paras());
      EXPECT_EQ(D.Observers().Count(), 0);
      EXPECT_TRUE(D.Revision().Invalid());
    }
  }
}

// Runs that meet again when the text between them goes merge into one: an
// observer on the second run follows it into the first.
TEST(RemovalNotice, MergedRunsAreFollowed) {
  wordloom::EditScript S;
  S.Run("para abcdef;select 0.3 0.5;cmd qmcFormatBold");
  TQMVLogPara* P = S.Doc.Paras().GetParas(0);
  ASSERT_EQ(P->Runs().Count(), 3);
  TQMVCharRun* Last = P->Runs().GetItems(2);
  S.Doc.Observers().Add(P, P, Last, Last);
  S.Run("select 0.3 0.5;key VK_DELETE");
  ASSERT_EQ(P->Runs().Count(), 1);
  ASSERT_EQ(S.Doc.Observers().Count(), 1);
  EXPECT_EQ(S.Doc.Observers().Items(0)->CharRun1(), P->Runs().GetItems(0));
  EXPECT_EQ(S.Doc.Observers().Items(0)->CharRun2(), P->Runs().GetItems(0));
}

}  // namespace

// A bookmark's range names its marker runs and their paragraphs: whatever
// edit frees one, the range names live ones afterwards, or the bookmark is
// gone from the table.
TEST(RemovalNotice, BookmarkRangesNameLiveMarkers) {
  const char* Edits[] = {
      "select 0.1 0.5;key VK_DELETE",  "select 0.6 0.12;key VK_DELETE", "select 0.1 0.12;key VK_DELETE",
      "select 0.2 1.3;key VK_DELETE",  "caret 1.1;key VK_BACK",          "caret 0.12;key VK_DELETE",
      "select 0.4 0.6;type x",         "select 0.2 0.9;key VK_BACK",      "select 0.2 1.3;key VK_RETURN",
      "select 0.1 1.1;key VK_DELETE",  "select 0.1 1.3;type x",
  };
  for (const char* Edit : Edits) {
    SCOPED_TRACE(Edit);
    wordloom::EditScript S;
    S.Run("para hello world;para second line");
    TQMVLogDocEditor& D = S.Doc;
    TQMVLogSelection Sel;
    Sel.Assign(D.Paras().GetParas(0), 3, D.Paras().GetParas(0), 8);
    ASSERT_NE(D.InsertBookmark(Sel, u"mark"), nullptr);
    S.Run(Edit);
    std::set<const void*> Paras, Runs;
    Live(D.Paras(), Paras, Runs);
    for (int I = 0; I < D.Bookmarks()->Count(); ++I) {
      const auto* Range = dynamic_cast<const TQMVFieldSelectionImpl*>(D.Bookmarks()->Items(I)->Selection());
      ASSERT_NE(Range, nullptr);
      EXPECT_TRUE(Paras.count(Range->FFirstPara) && Runs.count(Range->FFirstRun));
      EXPECT_TRUE(!Range->FLastRun || (Paras.count(Range->FLastPara) && Runs.count(Range->FLastRun)));
      EXPECT_NO_FATAL_FAILURE(D.Bookmarks()->Items(I)->PlainText());
    }
  }
}
