// Notes, tables and the watermark of the document editor: notes are numbered
// by the order of their references, wherever they are inserted; a table is
// found by its caption in document order; the watermark lives in the body's
// first paragraph; a paragraph in a cell knows the index of its outermost table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/runs/QMVCharRun.h"
#include "document/editor/QMVFootnotes.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/QMVErrors.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/styles/QMVStyles.h"
#include "foundation/props/QMVTableProps.h"
#include "platform/QMVError.h"
#include "tests/document/TableFixture.h"

namespace {

using namespace qmv;
using wltest::TextTable;

// Passes only if the call raises EQMVError with exactly this message. The checks are not fatal, so
// the caller goes on to its next case, and an exception of another type is not caught here.
template <typename F>
void ExpectError(F AFunc, const char16_t* AMessage) {
  try {
    AFunc();
    ADD_FAILURE() << "no error";
  } catch (const EQMVError& E) {
    EXPECT_EQ(E.Message(), AMessage);
  }
}

struct Master {
  // Declared before the editor, which is given its address: members are destroyed in reverse
  // order, so the error manager outlives the editor.
  TQMVErrorManager Errors;
  TQMVLogDocEditor D{aldtMain, &Errors, nullptr};
};

// The reference runs of a paragraph list in document order, as "text:number".
std::vector<std::string> References(TQMVLogParas& AParas) {
  std::vector<std::string> Out;
  TQMVCharRunIterator It(&AParas);
  // The walk ends when the iterator has no paragraph left, not when a step returns false. A false
  // step with a paragraph still at hand is skipped, so it does not cut off the references behind
  // it.
  for (bool Ok = It.CharRun() != nullptr; It.Para(); Ok = It.IterateNext()) {
    if (!Ok) continue;
    // Runs of other kinds give null here, and IsRef tells a reference in the text from the mark
    // that opens the note itself.
    auto* N = dynamic_cast<TQMVCharRunFootnote*>(It.CharRun());
    if (N && N->IsRef()) Out.push_back(ToUtf8(It.Para()->GetText()) + ":" + ToUtf8(N->GetText()));
  }
  return Out;
}

// The note area's paragraphs as "number text" (the mark gives the number).
std::vector<std::string> NoteParas(const TQMVLogDocEditor& AArea) {
  std::vector<std::string> Out;
  for (int I = 0; I < AArea.Paras().Count(); ++I) Out.push_back(ToUtf8(AArea.Paras().GetParas(I)->GetText()));
  return Out;
}

TEST(NotesContent, NumbersFollowTheReferencesWhateverTheInsertionOrder) {
  Master M;
  TQMVLogPara* P0 = M.D.AppendPara(u"abcdef");
  TQMVLogPara* P1 = M.D.AppendPara(u"xyz");
  // Position 0 stands for the end of the paragraph, and position 3 for the place behind the third
  // character. Each insertion renumbers what follows: " last" starts as 1, becomes 2 after the
  // note at the end of P0, and 3 after the one behind "abc".
  M.D.AppendFootnote()->AppendPlainText(u" last");            // end of P1
  M.D.InsertFootnote(P0, 0)->AppendPlainText(u" end of p0");  // end of P0: before the first
  M.D.InsertFootnote(P0, 3)->AppendPlainText(u" third");      // behind "abc"
  M.D.AppendFootnote()->AppendPlainText(u" after last");      // behind an existing reference
  // The reference splits the text into the runs "abc", reference and "def", so it is the item at
  // index 1.
  EXPECT_EQ(P0->GetItems(1)->Type_(), acrtFootnoteRef);
  EXPECT_EQ(P1->CRLast()->Type_(), acrtFootnoteRef);
  // The run texts are the numbers; the area is in the same order.
  EXPECT_EQ(ToUtf8(P0->GetText()), "abc1def2");
  EXPECT_EQ(ToUtf8(P1->GetText()), "xyz34");
  EXPECT_EQ(NoteParas(*M.D.Footnotes()),
            (std::vector<std::string>{"1 third", "2 end of p0", "3 last", "4 after last"}));
  TQMVFootnotesList& L = *M.D.FootnotesList();
  ASSERT_EQ(L.Count(), 4);
  // Checks that the links agree in both directions: the list index matches the paragraph's place
  // in the note area, and the reference run and the mark that opens the note both lead back to the
  // same list entry.
  for (int I = 0; I < L.Count(); ++I) {
    EXPECT_EQ(L.Items(I)->Index(), I);
    EXPECT_EQ(L.Items(I)->FNotePara(), M.D.Footnotes()->Paras().GetParas(I));
    EXPECT_EQ(L.Items(I)->CharRun()->Footnote(), L.Items(I));
    auto* Mark = dynamic_cast<TQMVCharRunFootnote*>(L.Items(I)->FNotePara()->CRFirst());
    ASSERT_NE(Mark, nullptr);
    EXPECT_FALSE(Mark->IsRef());
    EXPECT_EQ(Mark->Footnote(), L.Items(I));
  }
  EXPECT_EQ(L.Items(1)->GetPlainText(), u" end of p0");  // the mark is no plain text
}

TEST(NotesContent, ReferencesInCellsCountInDocumentOrder) {
  Master M;
  TQMVTable* T = TextTable(M.D.Paras(), {{"a", "b"}});
  M.D.AppendPara(u"after");
  // The references are inserted in the reverse of document order: behind the table, then in the
  // second cell, then in the first. The cell's column comes first in GetCells, so (1, 0) is "b".
  // Each paragraph text already contains its number, hence "a1:1".
  M.D.AppendFootnote();
  TQMVLogPara* CellB = T->GetCells(1, 0)->Paras().GetParas(0);
  M.D.InsertFootnote(CellB, 0);
  M.D.InsertFootnote(T->GetCells(0, 0)->Paras().GetParas(0), 1);
  EXPECT_EQ(References(M.D.Paras()), (std::vector<std::string>{"a1:1", "b2:2", "after3:3"}));
}

TEST(NotesContent, EndnotesAreNumberedApartFromFootnotes) {
  Master M;
  TQMVLogPara* P = M.D.AppendPara(u"text");
  M.D.AppendEndnote()->AppendPlainText(u" e1");
  M.D.InsertFootnote(P, 2)->AppendPlainText(u" f1");
  M.D.InsertEndnote(P, 1)->AppendPlainText(u" e0");
  // The two kinds share the paragraph but not the count: behind "t" stands endnote 1, behind "e"
  // footnote 1, and at the end endnote 2, which was 1 until the earlier endnote was inserted.
  EXPECT_EQ(ToUtf8(P->GetText()), "t1e1xt2");
  EXPECT_EQ(NoteParas(*M.D.Endnotes()), (std::vector<std::string>{"1 e0", "2 e1"}));
  EXPECT_EQ(NoteParas(*M.D.Footnotes()), (std::vector<std::string>{"1 f1"}));
  EXPECT_TRUE(M.D.EndnotesList()->First()->CharRun()->GetIsEndnote());
  EXPECT_FALSE(M.D.FootnotesList()->First()->CharRun()->GetIsEndnote());
}

TEST(NotesContent, NoteStylesWhenTheStyleSheetHasThem) {
  Master M;
  // The styles must exist before the note is made, since they are looked for by name at that
  // point. The character style goes on both the reference and the mark in the note, the paragraph
  // style on the note's paragraph.
  TQMVStyle* Ref = M.D.Styles()->AddStyle(astCharRun, u"FootnoteReference", u"FootnoteReference");
  TQMVStyle* Text = M.D.Styles()->AddStyle(astPara, u"FootnoteText", u"FootnoteText");
  M.D.AppendPara(u"a");
  TQMVLogPara* Note = M.D.AppendFootnote();
  EXPECT_EQ(M.D.FootnotesList()->First()->CharRun()->CHPX()->GetStyle(), Ref);
  EXPECT_EQ(Note->CRFirst()->CHPX()->GetStyle(), Ref);
  EXPECT_EQ(Note->PAPX()->GetStyle(), Text);
}

// Three refusals come first: a header cannot hold notes, a paragraph of another document is not in
// this body, and a default position names no paragraph.
TEST(NotesContent, NotesNeedTheMasterAndItsBody) {
  Master M, Other;
  TQMVLogDocEditor* Header = M.D.Headers()->AddDefault();
  ExpectError([&] { Header->AppendFootnote(); }, u"Document can not have sub docs");
  TQMVLogPara* Foreign = Other.D.AppendPara(u"x");
  ExpectError([&] { M.D.InsertFootnote(Foreign, 0); }, u"Position is not in this list");
  ExpectError([&] { M.D.DoInsertFootnoteEndnote(TQMVLogPos(), false); }, u"Position has no paragraph");
  EXPECT_EQ(M.D.AppendEndnote()->Paras(), &M.D.Endnotes()->Paras());  // an empty body gets a paragraph
  // Clearing the master has to empty the list of notes and their area together, as each entry
  // points to a paragraph there.
  M.D.Clear();
  EXPECT_EQ(M.D.EndnotesList()->Count(), 0);
  EXPECT_TRUE(M.D.Endnotes()->IsEmpty());
}

TEST(NotesContent, FindTableByCaptionOuterFirstThenDocumentOrder) {
  Master M;
  M.D.AppendPara(u"p");
  TQMVTable* T1 = TextTable(M.D.Paras(), {{"a"}});
  TQMVTable* N1 = TextTable(T1->GetCells(0, 0)->Paras(), {{"n"}});
  TQMVTable* T2 = TextTable(M.D.Paras(), {{"b"}});
  TQMVTable* N2 = TextTable(T2->GetCells(0, 0)->Paras(), {{"m"}});
  // "X" is on a table and on the one nested in its cell, so the search must return the outer one.
  // "Z" is only on a nested table, which shows that cells are searched too.
  T1->TAPX().SetCaption(u"X");
  N1->TAPX().SetCaption(u"X");
  T2->TAPX().SetCaption(u"Y");
  N2->TAPX().SetCaption(u"Z");
  EXPECT_EQ(M.D.FindTable(u"X"), T1);
  EXPECT_EQ(M.D.FindTable(u"Z"), N2);
  EXPECT_EQ(M.D.FindTable(u"x"), nullptr);  // exact
  EXPECT_EQ(M.D.FindTable(u"none"), nullptr);
}

TEST(NotesContent, RootIndexClimbsThroughEveryEnclosingTable) {
  Master M;
  TQMVLogPara* P0 = M.D.AppendPara(u"p0");
  TQMVTable* T = TextTable(M.D.Paras(), {{"a", "b"}});
  TQMVTable* Inner = TextTable(T->GetCells(1, 0)->Paras(), {{"deep"}});
  TQMVLogPara* P2 = M.D.AppendPara(u"p2");
  // The body's items are p0, the table and p2, so p2 has index 2. The paragraph "deep" climbs from
  // the inner table to the outer one and gets that table's index in the body, 1, not its own place
  // in the cell.
  EXPECT_EQ(P0->RootIndex(), 0);
  EXPECT_EQ(P2->RootIndex(), 2);
  EXPECT_EQ(T->GetCells(0, 0)->Paras().GetParas(0)->RootIndex(), 1);
  EXPECT_EQ(Inner->GetCells(0, 0)->Paras().GetParas(0)->RootIndex(), 1);
}

TEST(NotesContent, WatermarkGoesToTheFirstParagraphEvenAfterATable) {
  Master M;
  TextTable(M.D.Paras(), {{"a"}});
  TQMVLogPara* P = M.D.AppendPara(u"body");
  EXPECT_EQ(M.D.Watermark(), u"");
  M.D.SetWatermark(u"DRAFT");
  // The table is the body's first item, yet the shape must hang on P, the first item that is a
  // paragraph. The fatal checks guard the pointers used below.
  ASSERT_NE(P->Graphics(), nullptr);
  ASSERT_EQ(P->Graphics()->Count(), 1);
  auto* W = dynamic_cast<TQMVGraphicShape*>(P->Graphics()->Items(0));
  ASSERT_NE(W, nullptr);
  EXPECT_TRUE(W->IsWatermark());
  EXPECT_EQ(W->ShapeType(), nullptr);
  M.D.SetWatermark(u"FINAL");  // the same shape, new text
  EXPECT_EQ(P->Graphics()->Count(), 1);
  EXPECT_EQ(M.D.Watermark(), u"FINAL");

  // An empty body is given a paragraph to hold the shape, whereas a body with nothing but a table
  // is refused with an error.
  Master Empty;
  Empty.D.SetWatermark(u"W");
  EXPECT_EQ(Empty.D.Paras().Count(), 1);
  EXPECT_EQ(Empty.D.Watermark(), u"W");

  Master TablesOnly;
  TextTable(TablesOnly.D.Paras(), {{"a"}});
  ExpectError([&] { TablesOnly.D.SetWatermark(u"W"); }, u"Para item is not para");
}

}  // namespace
