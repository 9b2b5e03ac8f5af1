// Underlines, revision marks and the misspelling wave, seen call by call on
// the recording surface (96 ppi).
#include <gtest/gtest.h>

#include <algorithm>

#include "document/runs/QMVCharRun.h"
#include "layout/surfaces/QMVGDIRecorder.h"
#include "layout/paint/QMVRowPrint.h"
#include "tests/layout/LayoutFixture.h"

using namespace qmv;
using Lines = std::vector<std::string>;

namespace {

struct KindCase {
  const char* Name;
  TQMVChpUnderline Kind;
  double Pos, Size;
  Lines Expected;
};

class UnderlineKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(UnderlineKinds, DrawWithTheseCalls) {
  TQMVGDIRecorder g;
  g.LogQueries = false;
  TQMVTextPrint tp(&g, nullptr, nullptr);
  tp.ULData().Clear();
  tp.ULData().FStyle = GetParam().Kind;
  tp.ULData().Update(GetParam().Pos, GetParam().Size);
  tp.PaintUnderline(0, 20, 100);
  EXPECT_EQ(g.Log(), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UnderlineKinds,
    ::testing::Values(
        KindCase{"SingleThinIsOnePixelLine", qmcuSingle, -2, 1.4, {"MoveToF(0,101)", "LineToF(21,101)"}},
        KindCase{"DoubleKeepsThreePixelsApart", qmcuDouble, -1, 2, {"MoveToF(0,99)", "LineToF(21,99)", "MoveToF(0,102)", "LineToF(21,102)"}},
        KindCase{"DoubleAtItsNormalPlace", qmcuDouble, -2, 4, {"RectangleF(0,98,20,100)", "RectangleF(0,102,20,104)"}},
        KindCase{"ThickAtLeastTwo", qmcuThick, -2, 1, {"RectangleF(0,100,20,102)"}},
        KindCase{"DottedUsesOnePixelDots", qmcuDotted, -2, 3, {"MoveToF(0,100)", "LineToF(0,102)", "MoveToF(2,100)", "LineToF(2,102)", "MoveToF(4,100)", "LineToF(4,102)", "MoveToF(6,100)", "LineToF(6,102)", "MoveToF(8,100)", "LineToF(8,102)", "MoveToF(10,100)", "LineToF(10,102)", "MoveToF(12,100)", "LineToF(12,102)", "MoveToF(14,100)", "LineToF(14,102)", "MoveToF(16,100)", "LineToF(16,102)", "MoveToF(18,100)", "LineToF(18,102)"}},
        KindCase{"DashLongIs16On8Off", qmcuDashLong, -2, 3, {"RectangleF(0,100,16,102)"}},
        KindCase{"WaveNeverAboveTheBaseline", qmcuWave, -1, 2,
                 {"MoveToF(0,100)", "LineToF(0,100)", "LineToF(2,104)", "LineToF(4,100)", "LineToF(6,104)",
                  "LineToF(8,100)", "LineToF(10,104)", "LineToF(12,100)", "LineToF(14,104)", "LineToF(16,100)",
                  "LineToF(18,104)", "LineToF(20,100)", "LineToF(22,104)"}}),
    [](const ::testing::TestParamInfo<KindCase>& I) { return std::string(I.param.Name); });

// Dash-long with a 24-pixel line: one 16-pixel dash, an 8-pixel gap.
TEST(Underlines, DashLongPatternInPixels) {
  TQMVGDIRecorder g;
  g.LogQueries = false;
  TQMVTextPrint tp(&g, nullptr, nullptr);
  tp.ULData().FStyle = qmcuDashLong;
  tp.ULData().Update(-2, 3);
  tp.PaintUnderline(0, 40, 100);
  EXPECT_EQ(g.Log(), (Lines{"RectangleF(0,100,16,102)", "RectangleF(24,100,40,102)"}));
}

// Three inserted runs: each mark starts where the previous one ended.
TEST(Underlines, RevisionMarksContinueAcrossRuns) {
  TQMVGDIRecorder g;
  g.LogQueries = false;
  TQMVTextPrint tp(&g, nullptr, nullptr);
  tp.PaintRevisionUnderline(0, 10.4, 50, qmcuSingle);
  tp.PaintRevisionUnderline(10.6, 20.6, 50, qmcuSingle);
  tp.PaintRevisionUnderline(20.6, 30, 50, qmcuSingle);
  std::vector<std::string> moves = g.LogOf("MoveToF");
  ASSERT_EQ(moves.size(), 6u);
  EXPECT_EQ(moves[0], "MoveToF(0,51)");
  EXPECT_EQ(moves[2], "MoveToF(10,51)");  // not 11: no gap at the boundary
  EXPECT_EQ(moves[4], "MoveToF(21,51)");
  EXPECT_EQ(tp.LastRevisionX(), 30);
}

// 10 pt and 20 pt single-underlined runs share the lower position and the
// larger thickness (fixed metrics: position -0.1 em, size 0.05 em).
TEST(Underlines, AdjacentRunsShareOneLine) {
  wltest::LayoutDoc d;
  TQMVLogPara* p = d.paras.AppendPara();
  for (double size : {10.0, 20.0}) {
    TQMVCHPX l(&d.MasterCHP());
    l.SetUnderline(qmcuSingle);
    l.SetSize(size);
    p->Runs().Add(&l)->SetRawText(u"abc");
  }
  d.Lay(p, 400);
  TQMVGDIRecorder g;
  g.LogQueries = false;
  TQMVTextPrint tp(&g, &d.dop, nullptr);
  tp._BeginPrinting(nullptr, &d.MasterCHP());
  tp.PrintRow(nullptr, nullptr, p->Rows().First(), 0, 100, 400, 0);
  // 20 pt: position -2.67 px, size 1.33 px: a 1-pixel line at 102 under both.
  std::vector<std::string> moves = g.LogOf("MoveToF");
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0], "MoveToF(0,102)");
  EXPECT_EQ(moves[1], "MoveToF(20,102)");
}

// An underline without a colour of its own (the master record's is
// automatic) takes the colour of each run's text; an explicit one stays.
TEST(Underlines, AutomaticColourIsTheTextColour) {
  wltest::LayoutDoc d;
  TQMVLogPara* p = d.paras.AppendPara();
  struct Run {
    uint32_t Color, ULColor;
  } runs[] = {{0xFF0000, 0xFF000000u}, {0x0000FF, 0xFF000000u}, {0x0000FF, 0x00FF00}};
  for (const Run& r : runs) {
    TQMVCHPX l(&d.MasterCHP());
    l.SetUnderline(qmcuSingle);
    l.SetColor(r.Color);
    if (r.ULColor != 0xFF000000u) l.SetUnderlineColor(r.ULColor);
    p->Runs().Add(&l)->SetRawText(u"abc");
  }
  d.Lay(p, 400);
  TQMVGDIRecorder g;
  g.LogQueries = false;
  TQMVTextPrint tp(&g, &d.dop, nullptr);
  tp._BeginPrinting(nullptr, &d.MasterCHP());
  tp.PrintRow(nullptr, nullptr, p->Rows().First(), 0, 100, 400, 0);
  // The paint colour set before each underline's first move.
  std::vector<std::string> before;
  const std::vector<std::string> log = g.LogOf("SetPaintColor,MoveToF");
  for (size_t i = 1; i < log.size(); ++i)
    if (log[i].rfind("MoveToF", 0) == 0 && log[i - 1].rfind("SetPaintColor", 0) == 0) before.push_back(log[i - 1]);
  EXPECT_EQ(before, (std::vector<std::string>{"SetPaintColor(0xFF0000)", "SetPaintColor(0x0000FF)",
                                              "SetPaintColor(0x00FF00)"}));
}

// Underline stretches spanning hundreds of rows cost a constant number of
// font set-ups per run, not a walk of the paragraph from every row.
TEST(Underlines, StretchesAreComputedPerRow) {
  wltest::LayoutDoc d;
  TQMVLogPara* p = d.paras.AppendPara();
  TQMVCHPX l(&d.MasterCHP());
  l.SetUnderline(qmcuSingle);
  const int runs = 400;
  for (int i = 0; i < runs; ++i) p->Runs().Add(&l)->SetRawText(i % 2 ? u"word " : u"more ");
  p->Runs().Combine2();
  d.Lay(p, 80);
  ASSERT_GT(p->Rows().Count(), 100);
  TQMVGDIRecorder g;
  TQMVTextPrint tp(&g, &d.dop, nullptr);
  tp._BeginPrinting(nullptr, &d.MasterCHP());
  int pieces = 0;
  for (int i = 0; i < p->Rows().Count(); ++i) {
    TQMVPhyRow* r = p->Rows().Items(i);
    tp.PrintRow(nullptr, nullptr, r, 0, 20.0 * i, 80, 0);
    pieces += r->CR2()->Index() - r->CR1()->Index() + 1;
  }
  const auto fonts = g.LogOf("SetFont").size();
  EXPECT_LE(fonts, static_cast<size_t>(3 * pieces + 1));
}

TEST(Underlines, MisspellingIsARedSmallWave) {
  TQMVGDIRecorder g;
  g.LogQueries = false;
  TQMVTextPrint tp(&g, nullptr, nullptr);
  tp.PaintMisspelled(0, 8, 50);
  Lines log = g.Log();
  // 12 pt fixed font: position -1.6 px under baseline 50, wave height 3 px.
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "SetPaintColor(0xFF0000)");
  EXPECT_EQ(log[1], "MoveToF(0,52)");
}

}  // namespace
