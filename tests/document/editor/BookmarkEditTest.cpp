// Bookmarks deleted and moved with their markers, as the bookmark form does
// it: never freed while a marker still names them.
#include <gtest/gtest.h>

#include "document/editor/QMVBookmarkEdit.h"
#include "document/paragraphs/QMVLogPara.h"
#include "tests/document/EditScriptCase.h"

using namespace qmv;

namespace {

TEST(BookmarkEdit, DeleteAndMove) {
  const wltest::EditCase cases[] = {
      {"a range goes with both markers", "para hello world;bookmark one 0.3 0.8;bookmark Two 0.2;unbookmark ONE",
       "0: \"h\" \"e\" \"llo w\" \"orld\"\ncaret 0.1\nbookmark Two 0.2\n"},
      {"a name put again moves its bookmark", "para hello world;para second;bookmark one 0.3 0.8;bookmark One 1.2 1.4",
       "0: \"he\" \"llo w\" \"orld\"\n1: \"s\" \"ec\" \"ond\"\ncaret 0.1\nbookmark One 1.2-1.4\n"},
      {"a bookmark follows its text into the paragraph before",
       "para hello;para world;bookmark one 1.2 1.4;caret 1.1;key VK_BACK",
       "0: \"hellow\" \"or\" \"ld\"\ncaret 0.6\nbookmark one 0.7-0.9\n"},
      {"deleting the text with both markers deletes the bookmark", "para hello world;bookmark one 0.3 0.8;select 0.2 0.10;key VK_DELETE",
       "0: \"hld\"\ncaret 0.2\n"},
      // Protection keeps the markers: the bookmark stays whole with them, or
      // they would name a freed bookmark the next deletion reads.
      {"a protected marker keeps its bookmark", "para hello world;para second;bookmark one 0.3 0.8;protect 1.1 1.4;unbookmark one",
       "error: unbookmark: the bookmark may not go"},
      {"nor may it move", "para hello world;para second;bookmark one 0.3 0.8;protect 1.1 1.4;bookmark one 1.2",
       "error: bookmark: the bookmark may not move"},
      {"a range over two paragraphs is refused", "para hello;para world;bookmark one 0.2 1.2",
       "error: bookmark: not a range in one paragraph"},
  };
  wltest::ExpectEdits(cases, std::size(cases));
}

// The form's deletion under protection freed the bookmark while its markers
// stayed; deleting them once protection was off read the freed bookmark.
TEST(BookmarkEdit, RefusedDeletionKeepsTheBookmarkAlive) {
  wordloom::EditScript S;
  S.Run("para hello world;para second;bookmark one 0.3 0.8;protect 1.1 1.4");
  EXPECT_FALSE(QMVDeleteBookmarks(S.Doc, u"one"));
  S.Out.clear();
  EXPECT_EQ(S.Run("unprotect;select 0.1 0.12;key VK_DELETE"), "0:\n1: \"sec\" \"ond\"\ncaret 0.1\n");
  EXPECT_TRUE(QMVDeleteBookmarks(S.Doc, u"one"));  // nothing left of that name
}

// A paragraph of nothing but a bookmark's marker (settling the changes
// combined its empty run away) kept no run at all once the bookmark moved.
TEST(BookmarkEdit, AParagraphOfMarkersKeepsARun) {
  wordloom::EditScript S;
  S.Run("para hello;table 2 2;bookmark one 1/0/1/0.1;cmd qmcRevisionRejectAll;bookmark one 0.1 0.1");
  const TQMVLogPara* Cell = S.Pos("1/0/1/0.1").Para();
  EXPECT_EQ(Cell->Count(), 1);
}

}  // namespace
