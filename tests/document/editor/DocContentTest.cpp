// Content operations of the document editor: appends, bookmarks, running
// numbering, copying documents with their bookmarks, the appends that keep
// the caret at the end, one property by id, revision records, body text.
#include <gtest/gtest.h>

#include "document/runs/QMVCharRun.h"
#include "document/positions/QMVLogSelection.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/history/QMVRevision.h"
#include "document/tables/QMVTable.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/QMVErrors.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/QMVMarkup.h"
#include "foundation/QMVRenderData.h"
#include "foundation/props/QMVSectionProps.h"
#include "platform/QMVError.h"
#include "tests/document/TableFixture.h"

namespace {

using namespace qmv;

struct Master {
  TQMVErrorManager Errors;
  TQMVLogDocEditor D{aldtMain, &Errors, nullptr};
};

const TQMVFieldSelectionImpl& Range(const TQMVBookmark* ABm) {
  return *dynamic_cast<const TQMVFieldSelectionImpl*>(ABm->Selection());
}

TEST(DocContent, AppendsGoToTheLastParagraph) {
  Master M;
  M.D.AppendPlainText(u"plain \\b");  // an empty body gets a paragraph first
  ASSERT_EQ(M.D.Paras().Count(), 1);
  M.D.AppendFormattedText(u"\\b bold");
  const TQMVLogPara* P = M.D.Paras().GetParas(0);
  EXPECT_EQ(P->GetPlainText(), u"plain \\b bold");
  EXPECT_EQ(P->GetItems(0)->CHPX(), nullptr);  // plain text stays unformatted
  EXPECT_NE(P->CRLast()->CHPX(), nullptr);
  M.D.AppendPara(u"second");
  EXPECT_EQ(M.D.GetOrAddLastPara()->GetPlainText(), u"second");
  EXPECT_EQ(M.D.Paras().Count(), 2);
}

TEST(DocContent, BookmarksAppendedAndInserted) {
  Master M;
  TQMVBookmark* A = M.D.AppendBookmark(u"A", u"text");
  ASSERT_NE(A, nullptr);
  EXPECT_EQ(A->Selection()->PlainText(), u"text");
  TQMVLogPara* P = M.D.AppendPara(u"abcdef");
  TQMVBookmark* B = M.D.InsertBookmark(TQMVLogPos(P, 3), u"B", u"XY");
  ASSERT_NE(B, nullptr);
  EXPECT_EQ(P->GetPlainText(), u"abXYcdef");
  // A name in use is refused and reported.
  EXPECT_EQ(M.D.AppendBookmark(u"a"), nullptr);
  EXPECT_EQ(M.Errors.ErrorCount(), 1);
  EXPECT_THROW(M.D.InsertBookmark(TQMVLogPos(), u"C"), EQMVError);
}

TEST(DocContent, RunningNumberingForAppendedParagraphs) {
  Master M;
  M.D.BeginNumbering();
  M.D.ChangeNumberingLevel(1);
  EXPECT_EQ(M.D.Paras().GetAutoNumbering(), anstDecimal);
  EXPECT_EQ(M.D.Paras().GetNumberingLevel(), 1);
  M.D.BeginBullet();
  EXPECT_EQ(M.D.Paras().GetAutoNumbering(), anstBullet);
  M.D.EndBulletNumbering();
  EXPECT_EQ(M.D.Paras().GetAutoNumbering(), anstNone);
}

// Source document of three paragraphs with a bookmark on its first one.
void FillSource(TQMVLogDocEditor& ADoc) {
  ADoc.AppendPara(u"s0");
  ADoc.AppendBookmark(u"Mark", u"m");
  ADoc.AppendPara(u"s1");
  ADoc.AppendPara(u"s2");
}

TEST(DocContent, AppendMapsBookmarksBehindTheFormerItems) {
  Master Src, Dst;
  FillSource(Src.D);
  for (int I = 0; I < 5; ++I) Dst.D.AppendPara(u"d");
  Dst.D.Append(Src.D);
  ASSERT_EQ(Dst.D.Paras().Count(), 8);
  TQMVBookmark* Bm = Dst.D.Bookmarks()->Find(u"Mark");
  ASSERT_NE(Bm, nullptr);
  EXPECT_EQ(Range(Bm).FFirstPara, Dst.D.Paras().GetParas(5));
  EXPECT_EQ(Bm->Selection()->PlainText(), u"m");
  auto* Start = dynamic_cast<TQMVCharRunLinked*>(Range(Bm).FFirstRun);
  ASSERT_NE(Start, nullptr);
  EXPECT_EQ(Start->AsBookmark(), Bm);
  EXPECT_EQ(Start->LinkedNext(), Range(Bm).FLastRun);
  EXPECT_EQ(Src.D.Bookmarks()->Count(), 1);  // the source is untouched
  EXPECT_THROW(Dst.D.Append(Dst.D), EQMVError);
}

// Assign replaces the body, so bookmarks land on the copied paragraphs
// themselves, whatever the body held before.
TEST(DocContent, AssignMapsBookmarksOntoTheCopy) {
  Master Src, Dst;
  FillSource(Src.D);
  Src.D.SEP()->SetPageWidth(500);
  for (int I = 0; I < 5; ++I) Dst.D.AppendPara(u"old");
  Dst.D.Assign(Src.D, true);
  ASSERT_EQ(Dst.D.Paras().Count(), 3);
  EXPECT_EQ(Dst.D.SEP()->GetPageWidth(), 500);
  TQMVBookmark* Bm = Dst.D.Bookmarks()->Find(u"Mark");
  ASSERT_NE(Bm, nullptr);
  EXPECT_EQ(Range(Bm).FFirstPara, Dst.D.Paras().GetParas(0));
  EXPECT_EQ(Bm->Selection()->PlainText(), u"m");
}

TEST(DocContent, PixelsToPointsNeedTheResolution) {
  Master M;
  EXPECT_THROW(M.D.PixelsToPointsX(96), EQMVError);
  M.D.ParaManager()->SetPPIX(96);
  M.D.ParaManager()->SetPPIY(192);
  EXPECT_DOUBLE_EQ(M.D.PixelsToPointsX(96), 72);
  EXPECT_DOUBLE_EQ(M.D.PixelsToPointsY(96), 36);
}

// The texts of the runs whose own properties make them bold, joined by '|'.
std::string BoldText(const TQMVLogPara* P) {
  std::string S;
  for (int I = 0; I < P->Count(); ++I) {
    const TQMVCharRun* R = P->GetItems(I);
    if (!R->CHPX() || !R->CHPX()->GetBold() || R->GetText().empty()) continue;
    if (!S.empty()) S += '|';
    S += ToUtf8(R->GetText());
  }
  return S;
}

TEST(DocContent, AppendsUIKeepTheCaretAtTheEnd) {
  Master M;
  M.D.AppendTextUI(u"abc");  // an empty document gets its paragraph
  ASSERT_EQ(M.D.Paras().Count(), 1);
  TQMVLogPara* P0 = M.D.Paras().GetParas(0);
  EXPECT_EQ(M.D.CaretPos().Para(), P0);
  EXPECT_EQ(M.D.CaretPos().CharPos(), 4);
  M.D.AppendTabUI();
  EXPECT_EQ(P0->GetText(), u"abc\t");
  EXPECT_EQ(M.D.CaretPos().CharPos(), 5);
  TQMVLogPara* P1 = M.D.AppendParaUI();
  EXPECT_EQ(M.D.CaretPos().Para(), P1);
  M.D.PlaceCaret(P0, 1);  // the caret elsewhere: the text still goes to the end
  M.D.AppendTextUI(u"z");
  EXPECT_EQ(P1->GetText(), u"z");
  EXPECT_EQ(M.D.CaretPos().Para(), P1);
  EXPECT_EQ(M.D.CaretPos().CharPos(), 2);

  EXPECT_EQ(M.D.AppendTableUI(0, 2), nullptr);
  TQMVTable* T = M.D.AppendTableUI(2, 3);
  ASSERT_NE(T, nullptr);
  EXPECT_EQ(M.D.Paras()._Last(), T);
  EXPECT_EQ(T->Count(), 3);
  EXPECT_EQ(M.D.CaretPos().Para(), T->GetCells(0, 0)->Paras().GetParas(0));
  EXPECT_EQ(M.D.CaretPos().CharPos(), 1);
  // After a table the end of the document is its last cell.
  M.D.AppendTextUI(u"end");
  EXPECT_EQ(T->GetCells(1, 2)->Paras().GetParas(0)->GetText(), u"end");

  M.D.PlaceCaret(P1, 1);
  TQMVLogPara* New = M.D.InsertParaUI(u"before z");
  EXPECT_EQ(New->Index(), 1);
  EXPECT_EQ(New->GetText(), u"before z");
  EXPECT_EQ(M.D.CaretPos().Para(), P1);
}

TEST(DocContent, OnePropertyOnTheWordAtTheCaretOrTheSelection) {
  Master M;
  TQMVLogPara* P = M.D.AppendPara(u"hello world again");
  M.D.PlaceCaret(P, 9);  // inside "world"
  M.D.ApplyChpxBoolean(qmciBold);
  EXPECT_EQ(BoldText(P), "world");
  M.D.ApplyChpxBoolean(qmciBold);  // toggled back
  EXPECT_EQ(BoldText(P), "");

  M.D.Selections().Add(P, 13, P, 1);  // either order
  M.D.ApplyChpxFloat(qmciSize, 20);
  EXPECT_DOUBLE_EQ(P->CHPXAtPos(1)->GetSize(), 20);
  EXPECT_DOUBLE_EQ(P->CHPXAtPos(12)->GetSize(), 20);
  EXPECT_EQ(P->CHPXAtPos(13), nullptr);

  // A word in a table cell is formatted in the cell's own list.
  TQMVTable* T = wltest::TextTable(M.D.Paras(), {{"in cell"}});
  TQMVLogPara* C = T->GetCells(0, 0)->Paras().GetParas(0);
  M.D.Selections().Clear();
  M.D.PlaceCaret(C, 2);
  M.D.ApplyChpxString(qmciFontName, u"Courier");
  EXPECT_EQ(C->CHPXAtPos(1)->GetFontName(), u"Courier");
  EXPECT_EQ(C->CHPXAtPos(4), nullptr);
}

TEST(DocContent, OneParagraphPropertyOnTheSelectedParagraphs) {
  Master M;
  TQMVLogPara* P0 = M.D.AppendPara(u"a");
  TQMVLogPara* P1 = M.D.AppendPara(u"b");
  TQMVLogPara* P2 = M.D.AppendPara(u"c");
  M.D.Selections().Add(P0, 1, P1, 2);
  M.D.ApplyPapxFloat(qmpiSpaceBefore, 12);
  EXPECT_DOUBLE_EQ(P0->PAPX()->GetSpaceBefore(), 12);
  EXPECT_DOUBLE_EQ(P1->PAPX()->GetSpaceBefore(), 12);
  EXPECT_DOUBLE_EQ(P2->PAPX()->GetSpaceBefore(), 0);
  M.D.Selections().Clear();
  M.D.PlaceCaret(P2, 1);
  M.D.ApplyPapxInt(qmpiAlignment, qmptaRight);
  EXPECT_EQ(P2->PAPX()->GetAlignment(), qmptaRight);
  EXPECT_NE(P1->PAPX()->GetAlignment(), qmptaRight);
}

TEST(DocContent, BookmarkOverASelection) {
  Master M;
  TQMVLogPara* P0 = M.D.AppendPara(u"first line");
  TQMVLogPara* P1 = M.D.AppendPara(u"second");
  TQMVLogSelection Sel;
  EXPECT_EQ(M.D.InsertBookmark(Sel, u"none"), nullptr);
  Sel.Assign(P0, 7, P0, 11);
  TQMVBookmark* A = M.D.InsertBookmark(Sel, u"A");
  ASSERT_NE(A, nullptr);
  EXPECT_EQ(A->Selection()->PlainText(), u"line");
  // Across paragraphs the last character would be taken in the first
  // paragraph ("first line" up to 4): refused, nothing changes.
  TQMVLogSelection Across;
  Across.Assign(P0, 1, P1, 4);
  const int32_t Runs = P0->Count();
  EXPECT_EQ(M.D.InsertBookmark(Across, u"B"), nullptr);
  EXPECT_EQ(M.D.Bookmarks()->Count(), 1);
  EXPECT_EQ(P0->Count(), Runs);
}

TEST(DocContent, RevisionRecordsAndTrackedFormatLists) {
  Master M;
  M.D.SetAuthor(u"Ann");
  std::unique_ptr<TQMVRevisionData> R = M.D.MakeRevision(artInsert);
  EXPECT_EQ(R->GetAuthor(), u"Ann");
  EXPECT_EQ(R->GetRevType(), artInsert);
  EXPECT_EQ(M.D.MakeRevision(artFormatCHPX)->GetRevType(), artFormatCHPX);

  // A header made and freed leaves the master's hooks alone.
  M.D.Headers()->AddDefault();
  M.D.Headers()->DeleteDefault();
  TQMVCHPX Untracked(&M.D.MasterCHP());
  EXPECT_EQ(Untracked.GetRevision(), nullptr);
  M.D.Revision().SetTrackChanges(true);
  TQMVCHPX Chars(&M.D.MasterCHP());
  TQMVPAPX Paras(&M.D.MasterPAP());
  ASSERT_NE(Chars.GetRevision(), nullptr);
  EXPECT_EQ(Chars.GetRevision()->GetRevType(), artFormatCHPX);
  EXPECT_EQ(Chars.GetRevision()->GetAuthor(), u"Ann");
  ASSERT_NE(Paras.GetRevision(), nullptr);
  EXPECT_EQ(Paras.GetRevision()->GetRevType(), artFormatPAPX);
  // Clearing the style sheet keeps the hooks.
  M.D.Clear();
  M.D.Revision().SetTrackChanges(true);
  TQMVCHPX After(&M.D.MasterCHP());
  EXPECT_NE(After.GetRevision(), nullptr);
}

TEST(DocContent, BodyTextOnTheDocument) {
  Master M;
  M.D.SetFileText(u"one\ttab\r\ntwo\n");
  ASSERT_EQ(M.D.Paras().Count(), 3);
  EXPECT_EQ(M.D.FileText(), u"one\ttab\r\ntwo\r\n\r\n");
  EXPECT_EQ(M.D.PlainText(), u"onetab\r\ntwo\r\n");  // a tab has no plain text
  M.D.SetFileText(u"caf\u00e9 \u20ac \u4e2d");
  EXPECT_EQ(M.D.FileTextAnsi(), "caf\xe9 \x80 ?\r\n");  // outside the code page: '?'
  M.D.SetFileTextAnsi("x\xe9\r\ny");
  EXPECT_EQ(M.D.FileText(), u"x\u00e9\r\ny\r\n");
  // A sub-document has a body text of its own.
  TQMVLogDocEditor* H = M.D.Headers()->AddDefault();
  H->SetPlainText(u"head");
  EXPECT_EQ(H->FileText(), u"head\r\n");
  EXPECT_EQ(M.D.FileText(), u"x\u00e9\r\ny\r\n");
}

}  // namespace
