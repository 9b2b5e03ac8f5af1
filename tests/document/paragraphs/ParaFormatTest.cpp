/*
 * Checks how character formatting, numbering, tab stops and indents take effect on a logical
 * paragraph. The tests build a ParaDoc, ask it for paragraphs by text, call one formatting method
 * and read the result back. For formatting, PShape writes the runs as text, with | between runs
 * and * before a bold one, so splits and merges show up as well as boldness. Numbering and tab
 * results are read from the paragraph's properties and from state held by the paragraph list, so
 * in those tests the order of calls matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/styles/QMVNumbering.h"
#include "foundation/props/QMVParaProps.h"
#include "tests/document/ParaFixture.h"

using namespace qmv;
using wltest::ParaDoc;
using wltest::PShape;

TEST(ParaFormat, FormatRangeMergesAndLeavesTheCallersListAlone) {
  ParaDoc d;
  TQMVLogPara* p = d.Para("abcdef");
  auto bold = d.Bold();
  // Positions count from 1 and the end is exclusive: 3 to 5 covers c and d, and e at 5 stays
  // plain.
  p->FormatRange(bold.get(), 3, 5);
  EXPECT_EQ(PShape(*p), "ab|*cd|ef");
  p->FormatRange(bold.get(), 2, 2);  // equal positions: an empty run for typing
  EXPECT_EQ(PShape(*p), "a|*|b|*cd|ef");
  EXPECT_EQ(bold->Count(), 1);
  p->FormatAll(bold.get());
  EXPECT_EQ(PShape(*p), "*abcdef");
  TQMVCHPX plain(&d.MasterCHP());
  p->FormatAllUncond(&plain);  // an empty list changes nothing
  EXPECT_EQ(PShape(*p), "*abcdef");
}

TEST(ParaFormat, FormatWord) {
  struct Case {
    int pos;
    bool ok;
    const char* after;
  } cases[] = {
      {5, false, "one two three"},  // the first character of a word
      {7, true, "one |*two| three"},  // after the second character: the whole word
  };
  for (const Case& c : cases) {
    ParaDoc d;
    TQMVLogPara* p = d.Para("one two three");
    auto bold = d.Bold();
    EXPECT_EQ(p->FormatWord(bold.get(), c.pos), c.ok);
    EXPECT_EQ(PShape(*p), c.after) << c.pos;
  }
}

TEST(ParaFormat, Numbering) {
  ParaDoc d;
  TQMVLogPara* first = d.Para("a");
  TQMVLogPara* second = d.Para("b");
  second->BeginNumbering(anstLowerRoman);
  // The mode kept by the paragraph list reads anstDecimal although lower Roman was asked for, so
  // it can't be used to find the number style.
  EXPECT_EQ(d.paras.GetAutoNumbering(), anstDecimal);
  ASSERT_NE(second->PAPX()->GetNumbering(), nullptr);
  first->CheckNumbering();  // the first paragraph never takes the second's list
  EXPECT_EQ(first->PAPX()->GetNumbering(), nullptr);
  TQMVLogPara* third = d.Para("c");
  third->CheckNumbering();
  // Pointer equality: the third paragraph joins the second's list object instead of getting an
  // equal copy.
  EXPECT_EQ(third->PAPX()->GetNumbering(), second->PAPX()->GetNumbering());
  d.paras.SetBulletStyle(ablsSquare);
  second->BeginBullet();  // keeps its list, takes the bullet text
  auto* level = dynamic_cast<TQMVNumbering*>(second->PAPX()->GetNumbering());
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->GetText(), u"\uF070");
  second->EndBulletNumbering();
  EXPECT_EQ(second->PAPX()->GetNumbering(), nullptr);
  EXPECT_EQ(d.paras.GetAutoNumbering(), anstNone);
}

TEST(ParaFormat, GetTabs) {
  ParaDoc d;
  TQMVLogPara* p = d.Para("x");
  std::vector<double> tabs;
  p->GetTabs(100, tabs);
  EXPECT_EQ(tabs, (std::vector<double>{0, 36, 72}));
  TQMVTabStops* own = p->AddTabStops();
  own->Add({50});
  own->Add({150});
  // The vector still holds the defaults from the first call. Getting just 50 shows that it is
  // emptied first, that own stops replace the defaults, and that 150 is dropped for lying beyond
  // the limit of 100.
  p->GetTabs(100, tabs);
  EXPECT_EQ(tabs, (std::vector<double>{50}));
}

// Indents and stops are in points, results in pixels at 96 per inch. A stop at 70 less the left
// indent of 20 is 50 points, or 66.67 pixels. Text that has reached 70 pixels is past it, so the
// default step of 36 points (48 pixels) is added: 114.67.
TEST(ParaFormat, MapTab) {
  struct Case {
    double reached;
    bool explicitStop;
    double expectPos;
  } cases[] = {
      {10, true, 50 * 96.0 / 72},
      {70, true, 50 * 96.0 / 72 + 96.0 / 72 * 36},
      {10, false, 36 * 96.0 / 72},
  };
  for (const Case& c : cases) {
    ParaDoc d;
    d.root.SetPPIX(96);
    TQMVLogPara* p = d.Para("x");
    p->PAPX()->SetIndentLeft(20);
    if (c.explicitStop) p->AddTabStops()->Add({70});
    double pos = 0;
    TQMVTabStop* stop = p->MapTab(c.reached, pos, false);
    EXPECT_NEAR(pos, c.expectPos, 1e-6) << c.reached;
    const bool isDef = stop == &d.dop.GetDefTab();
    EXPECT_EQ(isDef, c.reached > 66.67 || !c.explicitStop) << c.reached;
    // Reading never adds a tab-stop list to the paragraph.
    EXPECT_EQ(p->TabStops() != nullptr, c.explicitStop);
  }
  ParaDoc d;
  d.root.SetPPIX(96);
  TQMVLogPara* hanging = d.Para("x");
  hanging->PAPX()->SetIndentLeft(36);
  hanging->PAPX()->SetIndentHanging(18);
  double pos = 5;
  // With a hanging indent and the last argument true, pos is input as well as output: the left
  // indent of 36 points, 48 pixels, is added to the incoming 5.
  TQMVTabStop* stop = hanging->MapTab(500, pos, true);
  EXPECT_EQ(stop, &d.paras.TempTab());
  EXPECT_DOUBLE_EQ(pos, 5 + 48);
}

TEST(ParaFormat, SetupParaDataLetsTheListLevelWin) {
  ParaDoc d;
  TQMVLogPara* p = d.Para("x");
  p->PAPX()->SetIndentLeft(10);
  p->BeginNumbering(anstDecimal);
  auto* level = dynamic_cast<TQMVNumbering*>(p->PAPX()->GetNumbering());
  ASSERT_NE(level, nullptr);
  level->GetPAPX()->SetIndentLeft(40);
  TQMVParaData data;
  p->SetupParaData(data);
  EXPECT_DOUBLE_EQ(data.GetIndentLeft(), 40);
}
