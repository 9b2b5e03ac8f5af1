// Paragraph line breaking on the fixed-metrics surface (8 px per character).
#include <gtest/gtest.h>

#include "document/runs/QMVCharRun.h"
#include "tests/layout/LayoutFixture.h"

using namespace qmv;
using wltest::LayoutDoc;
using Rows = std::vector<std::string>;

namespace {

struct BreakCase {
  const char* Name;
  const char* Script;
  double Width;
  Rows Expected;
};

class LineBreaking : public ::testing::TestWithParam<BreakCase> {};

TEST_P(LineBreaking, RowsHoldTheExpectedText) {
  const BreakCase& c = GetParam();
  LayoutDoc d;
  TQMVLogPara* p = d.Para(c.Script);
  d.Lay(p, c.Width);
  EXPECT_EQ(LayoutDoc::RowTexts(*p), c.Expected);
  ASSERT_GT(p->Rows().Count(), 0);
  EXPECT_TRUE(p->Rows().First()->IsFirst());
  EXPECT_TRUE(p->Rows().Last()->Flags() & QMVRowFlag(aprfLast));
}

// "aaa bbb" is 56 px: exactly the width stays on one row, a pixel less breaks.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineBreaking,
    ::testing::Values(BreakCase{"ExactFit", "aaa bbb", 56, {"aaa bbb"}},
                      BreakCase{"OnePixelNarrower", "aaa bbb", 55, {"aaa ", "bbb"}},
                      BreakCase{"HyphenBreak", "the well-known", 80, {"the well-", "known"}},
                      BreakCase{"LeadingHyphenStaysWithWord", "-xy", 80, {"-xy"}},
                      BreakCase{"LongWordCut", "abcdefghij", 32, {"abcd", "efgh", "ij"}},
                      BreakCase{"LineBreakInside", "ab|B|cd", 200, {"ab\\n", "cd"}},
                      BreakCase{"LineBreakAtEnd", "ab|B", 200, {"ab\\n", "\\n"}},
                      BreakCase{"RunsJoin", "ab|*cd|ef gh", 48, {"abcdef ", "gh"}},
                      // A word whose formatting changes is one unit: it moves whole.
                      BreakCase{"WordAcrossRunsMovesWhole", "aaa sp|*ell|er", 56, {"aaa ", "speller"}},
                      BreakCase{"WordAcrossRunsTakesItsSpaces", "aaa|  sp|*ell", 56, {"aaa  ", "spell"}},
                      BreakCase{"WordAcrossRunsWiderThanARow", "aaa ab|*cdefghij", 64, {"aaa ab", "cdefghij"}},
                      BreakCase{"HyphenAtRunEndBreaks", "aaa well-|*known", 80, {"aaa well-", "known"}},
                      BreakCase{"SpaceAtRunEndBreaks", "aaa sp |*ell", 56, {"aaa sp ", "ell"}},
                      BreakCase{"TrailingSpacesStay", "aaaa  bb", 40, {"aaaa  ", "bb"}},
                      BreakCase{"LeadingSpacesHangOnRowAbove", "aaaa|  bb", 40, {"aaaa  ", "bb"}}),
    [](const ::testing::TestParamInfo<BreakCase>& I) { return std::string(I.param.Name); });

// A 40 pt font: 26.7 px per character, wider than the 20 px minimum row.
TEST(LineBreakingRows, CharacterWiderThanTheRowStillAdvances) {
  LayoutDoc d;
  d.MasterCHP().Size = 40;
  TQMVLogPara* p = d.Para("ab");
  d.Lay(p, 4);
  EXPECT_EQ(LayoutDoc::RowTexts(*p), (Rows{"a", "b"}));
  TQMVLogPara* q = d.Para("\xF0\x9F\x98\x80\xF0\x9F\x98\x80");
  d.Lay(q, 4);
  EXPECT_EQ(LayoutDoc::RowTexts(*q), (Rows{"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"}));
}

TEST(LineBreakingRows, AnEmptyRunGivesOneFirstAndLastRow) {
  LayoutDoc d;
  TQMVLogPara* p = d.paras.AppendPara();
  TQMVCharRun* run = p->Runs().Add();
  d.Lay(p, 100);
  ASSERT_EQ(p->Rows().Count(), 1);
  TQMVPhyRow* r = p->Rows().First();
  EXPECT_EQ(r->CR1(), run);
  EXPECT_EQ(r->CR2(), run);
  EXPECT_EQ(r->Flags() & (QMVRowFlag(aprfFirst) | QMVRowFlag(aprfLast)),
            QMVRowFlag(aprfFirst) | QMVRowFlag(aprfLast));
  EXPECT_FLOAT_EQ(r->Ascent(), 12.8f);
}

TEST(LineBreakingRows, WidthsOffsetsAndPositions) {
  LayoutDoc d;
  TQMVLogPara* p = d.Para("aaa bbb ccc");
  d.Lay(p, 60);
  ASSERT_EQ(p->Rows().Count(), 2);
  TQMVPhyRow* r0 = p->Rows().Items(0);
  TQMVPhyRow* r1 = p->Rows().Items(1);
  EXPECT_FLOAT_EQ(r0->Width(), 56);  // the trailing space does not count
  EXPECT_FLOAT_EQ(r0->PagWidth(), 60);
  EXPECT_EQ(r0->LogPos1(), 1);
  EXPECT_EQ(r1->LogPos1(), 9);
  EXPECT_EQ(r1->FirstPos(), 9);
  EXPECT_FLOAT_EQ(r0->Ascent(), 12.8f);
  EXPECT_FLOAT_EQ(r0->Descent(), 3.2f);
  EXPECT_FLOAT_EQ(r0->LineHeight(), 18.4f);
  EXPECT_DOUBLE_EQ(p->Rows().Width(), 56);

  d.paginator.SetKeepTrailingSpaces(true);
  d.Lay(p, 60);
  EXPECT_FLOAT_EQ(p->Rows().Items(0)->Width(), 64);
}

TEST(LineBreakingRows, ReusedRowsKeepFlagsUnlessTheirStartMoves) {
  LayoutDoc d;
  TQMVLogPara* p = d.Para("aaa bbb ccc");
  d.Lay(p, 60);
  p->Rows().Items(1)->SetFlags(0);
  d.Lay(p, 60);
  EXPECT_FALSE(p->Rows().Items(1)->Flags() & QMVRowFlag(aprfDirty));
  d.Lay(p, 40);  // "aaa " / "bbb " / "ccc": row 1 now starts at 5
  ASSERT_EQ(p->Rows().Count(), 3);
  EXPECT_TRUE(p->Rows().Items(1)->Flags() & QMVRowFlag(aprfDirty));
  d.Lay(p, 200);
  EXPECT_EQ(p->Rows().Count(), 1);  // surplus rows dropped
  EXPECT_DOUBLE_EQ(p->Rows().Width(), 88);
}

TEST(LineBreakingIndents, FirstLineNarrowsOnlyTheFirstRowAndLeftShiftsAll) {
  LayoutDoc d;
  TQMVLogPara* p = d.Para("aa bb cc dd");
  p->PAPX()->SetIndentLeft(12);       // 16 px
  p->PAPX()->SetIndentFirstLine(12);  // first row: 32 px
  d.Lay(p, 80);                       // rows: 48 px first, 64 px after
  EXPECT_EQ(LayoutDoc::RowTexts(*p), (Rows{"aa bb ", "cc dd"}));
  EXPECT_FLOAT_EQ(p->Rows().Items(0)->XOffset(), 32);
  EXPECT_FLOAT_EQ(p->Rows().Items(1)->XOffset(), 16);
  EXPECT_FLOAT_EQ(p->Rows().Items(0)->PagWidth(), 48);
  EXPECT_FLOAT_EQ(p->Rows().Items(1)->PagWidth(), 64);
}

TEST(LineBreakingIndents, HangingShiftsTheFirstRowLeft) {
  LayoutDoc d;
  TQMVLogPara* p = d.Para("aa bb");
  p->PAPX()->SetIndentLeft(24);
  p->PAPX()->SetIndentHanging(12);
  d.Lay(p, 200);
  EXPECT_FLOAT_EQ(p->Rows().First()->XOffset(), 32 - 16);
}

// A paragraph's own indent of 0 overrides its style's (image_vml's text body
// drew its line 22 pt left of LibreOffice's under the style's hanging indent).
TEST(LineBreakingIndents, AnOwnZeroOverridesTheStyle) {
  LayoutDoc d;
  TQMVStyle* style = d.styles.AddStyle(astPara, u"Body", u"Body");
  style->GetPAPX()->SetIndentLeft(24);
  style->GetPAPX()->SetIndentHanging(12);
  style->GetPAPX()->SetIndentRight(12);
  TQMVLogPara* p = d.Para("aa bb");
  p->PAPX()->SetStyle(style);
  d.Lay(p, 200);
  EXPECT_FLOAT_EQ(p->Rows().First()->XOffset(), 32 - 16);
  EXPECT_FLOAT_EQ(p->Rows().First()->PagWidth(), 200 - 32 - 16);
  p->PAPX()->SetIndentHanging(0);
  p->PAPX()->SetIndentRight(0);
  d.Lay(p, 200);
  EXPECT_FLOAT_EQ(p->Rows().First()->XOffset(), 32);
  EXPECT_FLOAT_EQ(p->Rows().First()->PagWidth(), 200 - 32);
}

TEST(LineBreakingIndents, NegativeIndentsWidenAndTheMinimumIs20) {
  LayoutDoc d;
  TQMVLogPara* q = d.Para("aa bb cc");
  q->PAPX()->SetIndentRight(-12);  // 16 px wider
  d.Lay(q, 40);
  EXPECT_FLOAT_EQ(q->Rows().First()->PagWidth(), 56);
  EXPECT_EQ(LayoutDoc::RowTexts(*q), (Rows{"aa bb ", "cc"}));

  LayoutDoc e;
  TQMVLogPara* r = e.Para("abcdefg");
  r->PAPX()->SetIndentLeft(300);
  e.Lay(r, 100);
  EXPECT_FLOAT_EQ(r->Rows().First()->PagWidth(), 20);
  EXPECT_EQ(LayoutDoc::RowTexts(*r), (Rows{"ab", "cd", "ef", "g"}));
}

TEST(LineBreakingFloats, BandNarrowsRowsUntilLaidPast) {
  LayoutDoc d;
  TQMVLogPara* p = d.Para("aa bb cc dd ee");
  d.paginator.SetPixGrWidthL(24);
  d.paginator.SetPixGrHeightL(20);  // a little more than one row (16 px)
  d.Lay(p, 72);                     // 48 px for two rows, then 72
  EXPECT_EQ(LayoutDoc::RowTexts(*p), (Rows{"aa bb ", "cc dd ", "ee"}));
  EXPECT_FLOAT_EQ(p->Rows().Items(0)->XOffset(), 24);
  EXPECT_FLOAT_EQ(p->Rows().Items(1)->XOffset(), 24);
  EXPECT_FLOAT_EQ(p->Rows().Items(2)->XOffset(), 0);
}

TEST(LineBreakingTabs, RightTabAddsNothingAndTextStaysInRow) {
  LayoutDoc d;
  TQMVLogPara* p = d.Para("ab|T|cd ef");
  TQMVTabStops* stops = p->AddTabStops();
  stops->Add(72, atsaRight, atslNone);  // 96 px
  d.Lay(p, 200);
  ASSERT_EQ(p->Rows().Count(), 1);
  EXPECT_EQ(LayoutDoc::RowTexts(*p), (Rows{"ab\tcd ef"}));
  EXPECT_FLOAT_EQ(p->Rows().First()->Width(), 16);  // only "ab": the right tab leaves x
  auto* tab = static_cast<TQMVCharRunTab*>(p->GetItems(1));
  EXPECT_DOUBLE_EQ(tab->PixelWidth(), 40);  // "cd ef"
}

TEST(LineBreakingTabs, LeftTabMovesToTheStop) {
  LayoutDoc d;
  TQMVLogPara* p = d.Para("ab|T|cd");
  p->AddTabStops()->Add(36, atsaLeft, atslNone);  // 48 px
  d.Lay(p, 200);
  EXPECT_FLOAT_EQ(p->Rows().First()->Width(), 48 + 16);
}

TEST(LineBreakingAtoms, GraphicsAndJustification) {
  LayoutDoc d;
  TQMVLogPara* p = d.Para("aaaa aaaa a");
  p->PAPX()->SetAlignment(qmptaJustify);
  d.Lay(p, 76);  // "aaaa aaaa " = 72 px of 76: extra spreads over one space
  ASSERT_EQ(p->Rows().Count(), 2);
  EXPECT_FLOAT_EQ(p->Rows().First()->BreakCharExtra(), 4);
  // The paragraph's last row keeps its natural spacing, however full.
  TQMVLogPara* q = d.Para("aaaa aaaa aaaa aaaa");
  q->PAPX()->SetAlignment(qmptaJustify);
  d.Lay(q, 76);
  ASSERT_EQ(q->Rows().Count(), 2);
  EXPECT_FLOAT_EQ(q->Rows().First()->BreakCharExtra(), 4);
  EXPECT_FLOAT_EQ(q->Rows().Last()->BreakCharExtra(), 0);
}

}  // namespace
