// Caret row geometry over rows laid out on the fixed-metrics surface.
#include <gtest/gtest.h>

#include "document/runs/QMVCharRun.h"
#include "layout/flow/QMVCaretRow.h"
#include "tests/layout/LayoutFixture.h"

using namespace qmv;
using wltest::LayoutDoc;

namespace {

struct CaretDoc : LayoutDoc {
  TQMVClientArea area{0, 0, 400, 400};
  TQMVCaretRowEditor ed{&gdi, &MasterCHP(), &area};
  CaretDoc() { area.SetCX2(400); }
};

TEST(CaretRow, CharactersStartWhereTheRowIsPaintedAndEndWithAMarker) {
  CaretDoc d;
  TQMVLogPara* p = d.Para("ab|*cd");
  d.Lay(p, 200);
  p->Rows().First()->SetColX(10);
  TQMVLogPhyPosition pos(p, 3);
  d.ed.RowChanged(&pos);
  ASSERT_EQ(d.ed.Count(), 6);  // start, a, b, c, d, end
  EXPECT_DOUBLE_EQ(d.ed.GetChar(1).X, 10);
  EXPECT_DOUBLE_EQ(d.ed.GetChar(3).X, 26);
  EXPECT_EQ(d.ed.GetChar(3).C, u'c');
  EXPECT_DOUBLE_EQ(d.ed.GetChar(5).X, 42);
  EXPECT_DOUBLE_EQ(d.ed.CaretX(), 26);
  EXPECT_DOUBLE_EQ(d.ed.CharPosToX(2), 18);
  EXPECT_DOUBLE_EQ(d.ed.CharPosToX(9), 0);
  EXPECT_EQ(d.ed.GetChar(99).C, 0);
  EXPECT_TRUE(d.ed.Equal(p, 0));
  EXPECT_TRUE(d.ed.Equal(pos));
}

TEST(CaretRow, MouseXMapsToTheNearerSideOfTheCharacter) {
  CaretDoc d;
  TQMVLogPara* p = d.Para("abc");
  d.Lay(p, 200);
  TQMVLogPhyPosition pos(p, 1);
  d.ed.RowChanged(&pos);
  struct {
    double X;
    int32_t Index;
  } cases[] = {{-3, 1}, {0, 1}, {4, 1}, {5, 2}, {12, 2}, {13, 3}, {23.9, 4}, {500, 4}};
  for (auto& c : cases) EXPECT_EQ(d.ed.XToRelCharPos(c.X), c.Index) << c.X;
}

TEST(CaretRow, EmptyRowHasOnlyTheMarkers) {
  CaretDoc d;
  TQMVLogPara* p = d.paras.AppendPara();
  p->Runs().Add();
  d.Lay(p, 200);
  TQMVLogPhyPosition pos(p, 1);
  d.ed.RowChanged(&pos);
  EXPECT_EQ(d.ed.Count(), 2);
  EXPECT_EQ(d.ed.XToRelCharPos(37), 1);
}

TEST(CaretRow, JustifiedSpacesAreWiderAndCentredRowsStartInTheMiddle) {
  CaretDoc d;
  TQMVLogPara* p = d.Para("aaaa aaaa a");
  p->PAPX()->SetAlignment(qmptaJustify);
  d.Lay(p, 76);
  TQMVLogPhyPosition pos(p, 1);
  d.ed.RowChanged(&pos);
  EXPECT_DOUBLE_EQ(d.ed.GetChar(5).Width, 12);  // 8 + 4 extra

  CaretDoc e;
  TQMVLogPara* q = e.Para("ab");
  q->PAPX()->SetAlignment(qmptaCenter);
  e.Lay(q, 400);
  TQMVLogPhyPosition qp(q, 1);
  e.ed.RowChanged(&qp);
  EXPECT_DOUBLE_EQ(e.ed.GetChar(1).X, 200 - 8);
}

TEST(CaretRow, RightTabNeverMovesBackwards) {
  CaretDoc d;
  TQMVLogPara* p = d.Para("ab|T|cdefghijkl");
  p->AddTabStops()->Add(18, atsaRight, atslNone);  // 24 px, text after it 80 px
  d.Lay(p, 400);
  TQMVLogPhyPosition pos(p, 1);
  d.ed.RowChanged(&pos);
  EXPECT_EQ(d.ed.GetChar(3).C, u'\t');
  EXPECT_DOUBLE_EQ(d.ed.GetChar(3).Width, 0);
  EXPECT_DOUBLE_EQ(d.ed.GetChar(4).X, 16);
}

TEST(CaretRow, VerticalMovesKeepTheColumn) {
  CaretDoc d;
  TQMVLogPara* p = d.Para("aaaaaaa bb");  // rows "aaaaaaa " and "bb"
  d.Lay(p, 64);
  ASSERT_EQ(p->Rows().Count(), 2);
  TQMVLogPhyPosition pos(p, 7);  // before the last "a"
  d.ed.RowChanged(&pos);
  d.ed.SaveX();
  EXPECT_DOUBLE_EQ(d.ed.PrevCaretX(), 48);
  pos.SetCharPos(9);  // down: the short row
  d.ed.RowChanged(&pos);
  d.ed.RestoreX();
  EXPECT_EQ(pos.CharPos(), 11);  // its end
  pos.SetCharPos(1);  // up again
  d.ed.RowChanged(&pos);
  d.ed.RestoreX();
  EXPECT_EQ(pos.CharPos(), 7);
  EXPECT_DOUBLE_EQ(d.ed.CaretH(), 16);
}

}  // namespace
