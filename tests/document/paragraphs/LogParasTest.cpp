// The paragraph list: building documents paragraph by paragraph, list
// continuation, split, page break, merge, delete across paragraphs, paste,
// repair, and the kind checks that keep paragraphs and tables apart.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/editor/QMVLogDocument.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVLogPos.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVRevisionData.h"
#include "foundation/props/QMVSectionProps.h"
#include "platform/QMVError.h"
#include "tools/wordloom/dev/DocScript.h"

namespace {

using namespace qmv;

// Script parts are separated by bars, and those with "!" act on the document built so far.
// Positions read paragraph.character, paragraphs from 0 and characters from 1. The dump gives the
// first position of a run and the one past its last, so "Hello" spans 1 to 6 and an empty run 1 to
// 1.
struct ScriptCase {
  const char* Name;
  const char* Script;
  const char* Dump;
};

// A delete from 0.2 to 2.2 in abc, def, ghi joins what is left into "ahi", while one that ends at
// a paragraph's last position, 0.2 to 1.4 in abc, def, keeps that paragraph as an empty one. In
// "paste two" the copied A and B go between x and y: the first joins the text before, the last the
// text behind, giving xA and By.
const ScriptCase kCases[] = {
    {"build", "para:Hello|para:Wor|ld", "0 para\n  text 1 6 \"Hello\"\n1 para\n  text 1 6 \"World\"\n"},
    {"split at start", "para:Hello|!split:0.1", "0 para\n  text 1 1 \"\"\n1 para\n  text 1 6 \"Hello\"\n"},
    {"split at end", "para:Hello|!split:0.6", "0 para\n  text 1 6 \"Hello\"\n1 para\n  text 1 1 \"\"\n"},
    {"split inside", "para:Hello|!split:0.3", "0 para\n  text 1 3 \"He\"\n1 para\n  text 1 4 \"llo\"\n"},
    // Enter before a tab or after one: the cut falls on the run boundary.
    {"split before a tab", "para:ab|tab|cd|!split:0.3",
     "0 para\n  text 1 3 \"ab\"\n1 para\n  tab 1 2 \"\\t\"\n  text 2 4 \"cd\"\n"},
    {"split after a tab", "para:ab|tab|cd|!split:0.4",
     "0 para\n  text 1 3 \"ab\"\n  tab 3 4 \"\\t\"\n1 para\n  text 1 3 \"cd\"\n"},
    {"page break at start", "para:Hi|!pagebreak:0.1",
     "0 para\n  text 1 1 \"\"\n  break 1 2 \"\\x0\"\n1 para\n  text 1 3 \"Hi\"\n"},
    {"page break inside", "para:Hi|!pagebreak:0.2",
     "0 para\n  text 1 2 \"H\"\n  break 2 3 \"\\x0\"\n1 para\n  text 1 2 \"i\"\n"},
    {"merge", "para:He|para:llo|!merge:0", "0 para\n  text 1 6 \"Hello\"\n"},
    {"merge last does nothing", "para:He|!merge:0", "0 para\n  text 1 3 \"He\"\n"},
    {"delete middle to middle", "para:abc|para:def|para:ghi|!delete:0.2-2.2", "0 para\n  text 1 4 \"ahi\"\n"},
    {"delete middle to end", "para:abc|para:def|!delete:0.2-1.4",
     "0 para\n  text 1 2 \"a\"\n1 para\n  text 1 1 \"\"\n"},
    {"delete start to middle", "para:abc|para:def|!delete:0.1-1.2", "0 para\n  text 1 3 \"ef\"\n"},
    {"delete within one", "para:abcd|!delete:0.2-0.4", "0 para\n  text 1 3 \"ad\"\n"},
    {"delete everything", "para:ab|!delete:0.1-0.3", "0 para\n  text 1 1 \"\"\n"},
    // A fragment of A (with its mark) and B pasted into xy at 2.
    {"paste two", "para:A|para:B|para:xy|!copy:0.1-1.2|!mark:0|!paste:2.2",
     "0 para\n  text 1 2 \"A\"\n1 para\n  text 1 2 \"B\"\n2 para\n  text 1 3 \"xA\"\n3 para\n  text 1 3 \"By\"\n"},
    {"paste one marked", "para:A|para:xy|!copy:0.1-0.2|!mark:0|!paste:1.2",
     "0 para\n  text 1 2 \"A\"\n1 para\n  text 1 3 \"xA\"\n2 para\n  text 1 2 \"y\"\n"},
    // No paragraph before the last is dropped, marked or not.
    {"paste unmarked keeps every paragraph", "para:A|para:B|para:xy|!copy:0.1-1.2|!paste:2.2",
     "0 para\n  text 1 2 \"A\"\n1 para\n  text 1 2 \"B\"\n2 para\n  text 1 3 \"xA\"\n3 para\n  text 1 3 \"By\"\n"},
    {"paste at start", "para:A|para:xy|!copy:0.1-0.2|!paste:1.1",
     "0 para\n  text 1 2 \"A\"\n1 para\n  text 1 4 \"Axy\"\n"},
    {"numbering continues", "auto:decimal|para:a|para:b|auto:none|para:c",
     "0 para list 0.0 Decimal\n  text 1 2 \"a\"\n1 para list 0.0 Decimal\n  text 1 2 \"b\"\n"
     "2 para left 0\n  text 1 2 \"c\"\n"},
    {"numbering at a level", "auto:bullet|para:a|level:1|para:b",
     "0 para list 0.0 Bullet\n  text 1 2 \"a\"\n1 para list 0.1 Bullet\n  text 1 2 \"b\"\n"},
    {"empty", "para:a|para:b|!empty", "0 para\n  text 1 1 \"\"\n"},
    {"keep styles", "para:a|bold:b|para:c|!keepstyles", "0 para\n  text 1 1 \"\"\n"},
    {"validate", "para|!validate", "0 para\n  text 1 1 \"\"\n"},
};

class LogParasScript : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(LogParasScript, Dump) {
  wordloom::DocScript s;
  EXPECT_EQ(s.Run(GetParam().Script), GetParam().Dump) << GetParam().Script;
}

INSTANTIATE_TEST_SUITE_P(Scripts, LogParasScript, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string n;
  // Test names may hold only letters, digits and underscores, so "split at start" becomes
  // split_at_start. The cast is needed because isalnum is undefined for negative character values.
  for (const char* p = info.param.Name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return n;
});

// A table item as far as the list can see it: only its kind.
class FakeTable : public TQMVLogParaItem {
 public:
  using TQMVLogParaItem::TQMVLogParaItem;
  TQMVLogParaType Type_() const override { return alptTable; }
  TQMVLogParaItem* Clone(TQMVLogParas* AParas) const override {
    auto t = std::make_unique<FakeTable>(AParas);
    // Taken before the move, which leaves t null; the list owns the copy from then on.
    FakeTable* p = t.get();
    AParas->Add(std::move(t));
    return p;
  }
};

TQMVLogPara* Para(TQMVLogParas& AParas, int I) { return AParas.GetParas(I); }

TEST(LogParas, TablesAreNeverTakenForParagraphs) {
  TQMVLogDocument doc(nullptr, nullptr);
  TQMVLogParas& paras = doc.Paras();
  paras.Add(std::make_unique<FakeTable>(&paras));
  try {
    paras.GetParas(0);
    FAIL();
  } catch (const EQMVError& e) {
    EXPECT_EQ(e.Message(), u"Para item is not para");
  }
  // A paragraph after a table has no paragraph to inherit from or continue.
  paras.SetAutoNumbering(anstNone);
  TQMVLogPara* p = paras.AppendPara(u"x");
  EXPECT_EQ(p->PAPX()->Count(), 0);
  EXPECT_EQ(p->Prevpara(), nullptr);
  // Joining a table with a paragraph does nothing, either way round.
  paras.MergeNext(0);
  // The list was table, x; with an empty paragraph in front it is paragraph, table, x, so the
  // second MergeNext(0) meets the table from the other side. All three items must remain.
  paras.Insert(0);
  paras.MergeNext(0);
  EXPECT_EQ(paras.Count(), 3);
  EXPECT_TRUE(paras.IsTable(1));
  // Copying paragraphs only: a table in the source is refused before anything changes.
  TQMVLogParas other(&doc, doc.ParaManager());
  try {
    // The table is the second item. A copy that checked item by item would leave the first
    // paragraph behind, so the count of 0 below shows that the whole source is checked first.
    other.Insert(0, paras);
    FAIL();
  } catch (const EQMVError& e) {
    EXPECT_EQ(e.Message(), u"Para item is not para");
  }
  EXPECT_EQ(other.Count(), 0);
  // Appending copies the table through its own copy operation.
  other.Append(paras);
  ASSERT_EQ(other.Count(), 3);
  EXPECT_TRUE(other.IsTable(1));
}

TEST(LogParas, DeleteWithRevisionLeavesParagraphsAndTablesBetween) {
  TQMVLogDocument doc(nullptr, nullptr);
  TQMVLogParas& paras = doc.Paras();
  paras.AppendPara(u"abc");
  paras.AppendPara(u"def");
  paras.Add(std::make_unique<FakeTable>(&paras));
  paras.AppendPara(u"ghi");
  TQMVRevisionData rev;
  // With a revision record the delete marks runs and removes nothing: all four items stay, the
  // table included, and GetText still gives the marked text. Paragraph 1 lies wholly inside the
  // range, so its first run must carry a record.
  paras.DeleteText(TQMVLogPos(Para(paras, 0), 2), TQMVLogPos(Para(paras, 3), 2), &rev);
  ASSERT_EQ(paras.Count(), 4);
  EXPECT_TRUE(paras.IsTable(2));
  EXPECT_EQ(Para(paras, 1)->GetText(), u"def");
  EXPECT_NE(Para(paras, 1)->CRFirst()->Revision(), nullptr);
  EXPECT_EQ(Para(paras, 0)->GetText(), u"abc");
}

TEST(LogParas, SplitKeepsTheSectionEndAndMergeHandsItOn) {
  TQMVLogDocument doc(nullptr, nullptr);
  TQMVLogParas& paras = doc.Paras();
  paras.AppendPara(u"Hello");
  Para(paras, 0)->AddSEP(doc.SEP(), nullptr, astNextPage);
  // The cut at 3 leaves "He" in the old paragraph, which keeps the section end, and puts "llo" in
  // the new one.
  TQMVLogPara* n = paras.SplitAtPos(TQMVLogPos(Para(paras, 0), 3));
  EXPECT_NE(Para(paras, 0)->SEP(), nullptr);
  EXPECT_EQ(n->SEP(), nullptr);
  EXPECT_EQ(n->GetText(), u"llo");
  // Four paragraphs; the second, with a section end, is merged into the first:
  // the third (not the last) takes the section end over.
  paras.AppendPara(u"c");
  // Keeps c from being the last paragraph, because a section end is not handed onto the last one.
  paras.AppendPara(u"d");
  Para(paras, 0)->ClearSEP();
  Para(paras, 1)->AddSEP(doc.SEP(), nullptr, astNextPage);
  paras.MergeNext(0);
  ASSERT_EQ(paras.Count(), 3);
  EXPECT_EQ(Para(paras, 0)->GetText(), u"Hello");
  EXPECT_NE(Para(paras, 1)->SEP(), nullptr);
}

TEST(LogParas, MergeKeepsTheMarkupOfTheSecondParagraph) {
  TQMVLogDocument doc(nullptr, nullptr);
  TQMVLogParas& paras = doc.Paras();
  paras.AppendPara(u"ab");
  TQMVLogPara* p2 = paras.AppendPara();
  ASSERT_NE(p2->AppendBookmark(u"B", u"cd"), nullptr);
  paras.MergeNext(0);
  ASSERT_EQ(paras.Count(), 1);
  EXPECT_EQ(Para(paras, 0)->GetText(), u"abcd");
  // The bookmark is looked up by name after the merge; its text "cd" shows that start and end both
  // moved along with the runs and did not spread over "ab".
  TQMVBookmark* bm = doc.Bookmarks()->Find(u"B");
  ASSERT_NE(bm, nullptr);
  EXPECT_EQ(bm->PlainText(), u"cd");
}

TEST(LogParas, SnatchTakesEveryParagraphOver) {
  TQMVLogDocument doc(nullptr, nullptr);
  TQMVLogParas other(&doc, doc.ParaManager());
  other.AppendPara(u"a");
  other.AppendPara(u"b");
  // Taking over means that a paragraph's list pointer and index change too; a stale pointer would
  // still name the other list. The source is not left without paragraphs but holds one empty
  // paragraph afterwards.
  doc.Paras().SnatchParas(other);
  ASSERT_EQ(doc.Paras().Count(), 2);
  EXPECT_EQ(Para(doc.Paras(), 1)->Paras(), &doc.Paras());
  EXPECT_EQ(Para(doc.Paras(), 1)->Index(), 1);
  ASSERT_EQ(other.Count(), 1);
  EXPECT_TRUE(Para(other, 0)->Empty());
}

TEST(LogParas, ReadOnlyRunUnderProtectionIsNotSplit) {
  TQMVLogDocument doc(nullptr, nullptr);
  doc.Paras().AppendPara(u"Hello");
  doc.DOP()->GetProtection().SetEnforcement(true);
  TQMVLogPara* p = Para(doc.Paras(), 0);
  // A refused split returns the paragraph it was given, so a caller can tell it from a real split
  // by comparing the two. With protection enforced, this ordinary run counts as read-only.
  EXPECT_EQ(doc.Paras().SplitAtPos(TQMVLogPos(p, 3)), p);
  EXPECT_EQ(doc.Paras().Count(), 1);
}

TEST(LogParas, PositionsOutsideTheListAreRefused) {
  TQMVLogDocument doc(nullptr, nullptr);
  TQMVLogParas other(&doc, doc.ParaManager());
  // Both lists belong to one document and both have a paragraph 0, so neither the document nor the
  // index would expose the mistake; the check has to be about the list itself.
  TQMVLogPara* stranger = other.AppendPara(u"x");
  doc.Paras().AppendPara(u"y");
  try {
    doc.Paras().SplitAtPos(TQMVLogPos(stranger, 1));
    FAIL();
  } catch (const EQMVError& e) {
    EXPECT_EQ(e.Message(), u"Position is not in this list");
  }
}

TEST(LogPos, CharPosBelowOneIsRefused) {
  TQMVLogDocument doc(nullptr, nullptr);
  TQMVLogPara* p = doc.Paras().AppendPara(u"ab");
  TQMVLogPos pos(p, 2);
  try {
    // A refused value is not stored, so the position still reads 2 after the error.
    pos.SetCharPos(0);
    FAIL();
  } catch (const EQMVError& e) {
    EXPECT_EQ(e.Message(), u"Invalid char pos");
  }
  EXPECT_EQ(pos.CharPos(), 2);
  EXPECT_TRUE(pos.Valid());
  // Too large a value raises no error here. The end of "ab" is 3, so 4 is stored and Valid()
  // reports it.
  pos.SetCharPos(4);
  EXPECT_FALSE(pos.Valid());
}

}  // namespace
