#include <gtest/gtest.h>

#include "document/editor/QMVLogEditor.h"
#include "foundation/QMVFields.h"
#include "platform/QMVError.h"
#include "tests/document/ParaFixture.h"

using namespace qmv;
using wltest::ParaDoc;
using wltest::PShape;

namespace {
std::string U(const UString& S) { return ToUtf8(S); }
}  // namespace

TEST(LogPara, QuestionsAboutTheText) {
  struct Case {
    const char* script;
    int eop, len;
    bool empty, zero;
    const char* plain;
    const char* file;
  } cases[] = {
      {"", 0, 0, true, false, "", ""},
      {"x", 2, 1, false, true, "x", "x"},
      {"a|T|b|B", 5, 4, false, false, "ab\r\n", "a\tb\r\n"},
      {"B", 2, 1, false, true, "\r\n", "\r\n"},
  };
  for (const Case& c : cases) {
    ParaDoc d;
    TQMVLogPara* p = d.Para(c.script);
    if (std::string(c.script) == "x") p->Runs().Items(0)->SetRawText(u"");  // one empty run
    const int eop = std::string(c.script) == "x" ? 1 : c.eop;
    SCOPED_TRACE(c.script);
    EXPECT_EQ(p->EndOfParaPos(), eop);
    EXPECT_EQ(p->Len(), std::string(c.script) == "x" ? 0 : c.len);
    EXPECT_EQ(p->Empty(), std::string(c.script) == "x" ? true : c.empty);
    EXPECT_EQ(p->IsZeroLength(), c.zero);
    if (std::string(c.script) != "x") {
      EXPECT_EQ(U(p->GetPlainText()), c.plain);
      EXPECT_EQ(U(p->GetFileText()), c.file);
    }
  }
  ParaDoc d;
  TQMVLogPara* none = d.Para("");
  EXPECT_EQ(none->CharAtPos(1), u'\r');
  EXPECT_EQ(none->CharAtPos(7), u'\r');
  TQMVLogPara* p = d.Para("ab|T|cd");
  EXPECT_EQ(p->CharTypeAtPos(p->EndOfParaPos()), actInvalid);
  EXPECT_EQ(U(p->AsPlainText(2, 4)), "b\tc");
  EXPECT_EQ(U(p->AsPlainTextLeft(5)), "abc");
  EXPECT_EQ(U(p->AsPlainTextRight(2)), "bcd");
}

// A text file keeps what the reader sees as words: a break between two words
// keeps them apart, a field gives its result, and capitals that only a
// property shows stay as typed.
TEST(LogPara, FileTextKeepsWordsFieldResultsAndTypedCase) {
  ParaDoc d;
  TQMVLogPara* p = d.Para("end.|B|The");
  EXPECT_EQ(U(p->GetFileText()), "end.\r\nThe");
  p = d.Para("a");
  p->Runs().AddBreak(acrbtPageBreak);
  p->Runs().AddBreak(acrbtColumn);
  EXPECT_EQ(U(p->GetFileText()), "a\r\n");
  p = d.Para("Page ");
  TQMVCharRunSimpleField* f = p->Runs().AddSimpleField(nullptr, CreateSimpleField(u"REF _Ref1 \\h").release(), true);
  f->SetRawText(u"Table 2");
  EXPECT_EQ(U(p->GetFileText()), "Page Table 2");
  auto caps = d.Bold();
  caps->SetAllCaps(true);
  p = d.Para("");
  p->Runs().Add(caps.get())->SetRawText(u"Title");
  EXPECT_EQ(U(p->GetText()), "TITLE");
  EXPECT_EQ(U(p->GetFileText()), "Title");
  // A drop cap's letter, a framed paragraph of its own, begins the next
  // paragraph's word; a framed paragraph that is no drop cap ends its line.
  ParaDoc cap;
  cap.Para("D")->AddFrame()->DropCap = 1;
  cap.Para("rop cap");
  cap.Para("framed")->AddFrame();
  cap.Para("M")->AddFrame()->DropCap = 2;
  cap.Para("argin");
  cap.Para("L")->AddFrame()->DropCap = 1;
  EXPECT_EQ(U(cap.paras.GetFileText()), "Drop cap\r\nframed\r\nMargin\r\nL\r\n");
}

// A note reference is its mark in the text, as the page shows it: the
// footnote's number, the endnote's in lower-case roman.
TEST(LogPara, FileTextShowsNoteMarks) {
  TQMVLogDocEditor doc(aldtMain, nullptr, nullptr);
  doc.Paras().AppendPara(u"See");
  doc.AppendFootnote();
  doc.AppendFootnote();
  doc.AppendEndnote();
  EXPECT_EQ(U(doc.Paras().GetParas(0)->GetFileText()), "See12i");
}

TEST(LogPara, MakeInsertionPoint) {
  struct Case {
    const char* script;
    int cp;
    bool left;
    const char* returned;  // raw text of the returned run
    const char* after;
  } cases[] = {
      {"abc", 1, true, "", "|abc"},       // an empty run at index 0, whatever AReturnLeftPart says
      {"abc", 2, false, "bc", "a|bc"},    // split; the right part
      {"abc", 2, true, "a", "a|bc"},      // split; the left part
      {"ab|cd", 3, true, "ab", "ab|cd"},  // a boundary: the run before, nothing split
      {"ab|cd", 3, false, "cd", "ab|cd"},
      {"ab", 3, false, "", "ab|"},        // at the end: an appended empty run
      {"a|T|b", 2, false, "T", "a|T|b"},  // an atom is never split
  };
  for (const Case& c : cases) {
    ParaDoc d;
    TQMVLogPara* p = d.Para(c.script);
    SCOPED_TRACE(std::string(c.script) + " @" + std::to_string(c.cp));
    TQMVCharRun* r = p->MakeInsertionPoint(c.cp, c.left);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Type_() == acrtTab ? std::string("T") : U(r->RawText()), c.returned);
    EXPECT_EQ(PShape(*p), c.after);
  }
}

TEST(LogPara, InsertionPointAtTheEndInheritsProperties) {
  ParaDoc d;
  TQMVLogPara* p = d.Para("*ab");
  TQMVCharRun* r = p->MakeInsertionPoint(3, false);
  ASSERT_NE(r->CHPX(), nullptr);
  EXPECT_TRUE(r->CHPX()->GetBold());
  d.root.SetInheritCHPX(false);
  EXPECT_EQ(p->MakeInsertionPoint(3, false)->CHPX(), nullptr);
}

TEST(LogPara, InheritanceSkipsNoteMarksAndStopsAtThePreviousParagraph) {
  ParaDoc d;
  d.Para("N|N");  // only note marks
  TQMVLogPara* p = d.Para("x");
  p->DoInheritCHPX(p->Runs().Items(0));
  EXPECT_EQ(p->Runs().Items(0)->CHPX(), nullptr);
  TQMVLogPara* bold = d.Para("*b|N");
  (void)bold;
  TQMVLogPara* q = d.Para("y");
  q->DoInheritCHPX(q->Runs().Items(0));
  ASSERT_NE(q->Runs().Items(0)->CHPX(), nullptr);
  EXPECT_TRUE(q->Runs().Items(0)->CHPX()->GetBold());
}

TEST(LogPara, SectionEndIsHandedToTheFollowerButNeverOntoTheLastParagraph) {
  for (int victim : {1, 2}) {
    ParaDoc d;
    TQMVLogPara* ps[4];
    for (auto& p : ps) p = d.Para("x");
    TQMVSEP* sep = ps[victim]->AddSEP(nullptr, nullptr, astNextPage);
    auto owned = d.paras.Extract(ps[victim]);
    static_cast<TQMVLogPara*>(owned.get())->HandOverSEP(victim);
    owned.reset();
    SCOPED_TRACE(victim);
    if (victim == 1) {
      EXPECT_EQ(ps[2]->SEP(), sep);
    } else {
      EXPECT_EQ(ps[3]->SEP(), nullptr);
    }
  }
}

TEST(LogPara, WordsAndCharacterClasses) {
  ParaDoc d;
  TQMVLogPara* p = d.Para("one two|  three");
  int32_t cp = 2;
  EXPECT_TRUE(p->FindNextWord(cp));
  EXPECT_EQ(cp, 5);
  cp = 12;  // inside the last word
  EXPECT_TRUE(p->FindNextWord(cp));
  EXPECT_EQ(cp, p->EndOfParaPos());
  cp = 10;  // start of "three"
  EXPECT_TRUE(p->FindPrevWord(cp));
  EXPECT_EQ(cp, 5);
  int32_t p1 = 0, p2 = 0;
  EXPECT_TRUE(p->WordAtPos(6, p1, p2));
  EXPECT_EQ(p1, 5);
  EXPECT_EQ(p2, 8);
  cp = 8;  // the two spaces 8 and 9 span two runs
  EXPECT_TRUE(p->FindLastCharOfCharType(actWhitespace, cp));
  EXPECT_EQ(cp, 9);
  EXPECT_TRUE(p->FindFirstCharOfCharType(actWhitespace, cp));
  EXPECT_EQ(cp, 8);
  cp = 6;  // not a space: back to the nearest earlier one
  EXPECT_TRUE(p->FindLastCharOfCharType(actWhitespace, cp));
  EXPECT_EQ(cp, 4);
  EXPECT_EQ(p->CharTypeAtPos(4), actWhitespace);
  EXPECT_EQ(p->CharTypeAtPos(1), actNotPunctuation);
}

TEST(LogPara, CloneCopiesARangeAndAssignKeepsProperties) {
  ParaDoc d;
  TQMVLogPara* p = d.Para("abc|*def|ghi");
  p->PAPX()->SetIndentLeft(12);
  p->SetPilcrow(true);
  auto* c = static_cast<TQMVLogPara*>(p->Clone(&d.paras, 2, 8));
  EXPECT_EQ(PShape(*c), "bc|*def|g");
  EXPECT_DOUBLE_EQ(c->PAPX()->GetIndentLeft(), 12);
  EXPECT_TRUE(c->Pilcrow());
  auto* full = static_cast<TQMVLogPara*>(p->Clone(&d.paras));
  EXPECT_EQ(PShape(*full), "abc|*def|ghi");
}

TEST(LogPara, AbstractOperationsAreReported) {
  struct Bare : TQMVLogParaItem {
    Bare() : TQMVLogParaItem(nullptr) {}
  } item;
  TQMVLogParaIterator it;
  EXPECT_EQ(it.Cell(), nullptr);
  try {
    item.EndOfParaPos();
    FAIL();
  } catch (const EQMVError& e) {
    EXPECT_STREQ(e.what(), "Abstract error");
  }
  EXPECT_THROW(it.FirstPara(), EQMVError);
  ParaDoc d;
  TQMVLogPara* p = d.Para("x");
  try {
    p->AsTable();
    FAIL();
  } catch (const EQMVError& e) {
    EXPECT_STREQ(e.what(), "Para item is not table");
  }
}
