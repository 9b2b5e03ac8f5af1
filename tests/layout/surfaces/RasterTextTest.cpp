// Text on the raster surface as people see it: justified rows end at the
// margin, controls leave no mark, and complex scripts are ordered, shaped and
// found in a font that has them.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/props/QMVParaProps.h"
#include "layout/surfaces/QMVFontCache.h"
#include "layout/surfaces/QMVGDIWin.h"
#include "layout/paint/QMVRowPrint.h"
#include "tests/layout/LayoutFixture.h"

using namespace qmv;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;

void Clear(TQMVGDIWin& G, int W, int H) {
  G.SetSize(W, H);
  G.SetPaintColor(0xFFFFFF);
  G.SetPenWidth(1);
  G.RectangleF(0, 0, W - 1, H - 1);
}

// The rightmost column with ink in rows Y1..Y2, or -1.
int RightInk(TQMVGDIWin& G, int Y1, int Y2) {
  for (int x = G.Width() - 1; x >= 0; --x)
    for (int y = Y1; y <= Y2; ++y)
      if (G.Pixel(x, y) != kWhite) return x;
  return -1;
}

int Ink(TQMVGDIWin& G) {
  int n = 0;
  for (int y = 0; y < G.Height(); ++y)
    for (int x = 0; x < G.Width(); ++x) n += G.Pixel(x, y) != kWhite;
  return n;
}

// The row printer adds the justification extra of every run to the x of the
// next; the surface must not shift by it a second time. A first row of
// several runs, justified in 400 pixels from x = 20, ends at x = 420.
TEST(RasterText, JustifiedRowOfSeveralRunsEndsAtTheMargin) {
  wltest::LayoutDoc d;
  TQMVGDIWin win;
  TQMVLogPara* p =
      d.Para("Lorem ipsum |*dolor sit amet, |consectetur |*adipiscing elit, |sed do "
             "Pneumonoultramicroscopicsilicovolcanoconiosis");
  p->AddPAPX()->SetAlignment(qmptaJustify);
  d.paginator.Paginate(&win, p, 400);
  ASSERT_GE(p->Rows().Count(), 2);
  TQMVPhyRow* row = p->Rows().First();
  ASSERT_GT(row->BreakCharExtra(), 2.0f) << ToUtf8(row->PlainText());
  ASSERT_NE(row->CR1(), row->CR2());
  Clear(win, 480, 60);
  win.SetTextAlign(xhtaDefault, xvtaBaseline);
  TQMVTextPrint tp(&win, &d.dop, nullptr);
  tp._BeginPrinting(nullptr, &d.MasterCHP());
  tp.PrintRow(nullptr, nullptr, row, 20, 40, 400, 0);
  const int right = RightInk(win, 20, 45);
  EXPECT_LE(right, 421);
  EXPECT_GE(right, 414);  // and reaches it: the blanks took the extra
}

// Tabs, form feeds and other controls kept in text runs take no room and
// draw nothing (no missing-glyph boxes).
TEST(RasterText, ControlCharactersAreNeverDrawn) {
  TQMVGDIWin g;
  TQMVFontData f;
  f.SetName(u"Arial");
  f.SetSize(20);
  g.SetFont(f);
  g.SetTextAlign(xhtaLeft, xvtaBaseline);
  Clear(g, 200, 40);
  g.TextOutF(5, 30, u"ab");
  const int plain = Ink(g), plainRight = RightInk(g, 0, 39);
  for (const char16_t* text : {u"a\tb", u"a\fb", u"\x01" u"a\x0B" u"b\x7F", u"a\u200Db\u202E", u"\x85" u"ab"}) {
    Clear(g, 200, 40);
    g.TextOutF(5, 30, text);
    EXPECT_EQ(Ink(g), plain) << ToUtf8(text).size();
    EXPECT_EQ(RightInk(g, 0, 39), plainRight) << ToUtf8(text).size();
    EXPECT_DOUBLE_EQ(g.TextWidthF(text), g.TextWidthF(u"ab")) << ToUtf8(text).size();
  }
}

// Visual order of the clusters Layout places, left to right.
std::vector<uint32_t> Clusters(TQMVFontCacheData& F, const UString& Text) {
  std::vector<TQMVFontCacheData::TPlaced> placed;
  double extra = 0;
  F.Layout(20, 0, Text, placed, extra);
  std::vector<uint32_t> out;
  for (const auto& p : placed)
    if (out.empty() || out.back() != p.Cluster) out.push_back(p.Cluster);
  return out;
}

TEST(RasterText, RightToLeftTextIsShownInVisualOrder) {
  TQMVFontCache cache;
  TQMVFontCacheData* f = cache.UpdateFont(u"Arial", false, false);
  if (f->File().Path.empty()) GTEST_SKIP() << "no fonts installed";
  struct Case {
    const char16_t* text;
    std::vector<uint32_t> clusters;
  } cases[] = {
      {u"\u05E9\u05DC\u05D5\u05DD", {3, 2, 1, 0}},            // Hebrew: last letter leftmost
      {u"ab \u05D0\u05D1", {0, 1, 2, 4, 3}},                   // a Hebrew word after Latin
      {u"\u05D0\u05D1 12", {3, 4, 2, 1, 0}},                   // digits stay left to right
      {u"\u0645\u0631\u062D\u0628\u0627", {4, 3, 2, 1, 0}},    // Arabic
  };
  for (const Case& c : cases) EXPECT_EQ(Clusters(*f, c.text), c.clusters) << ToUtf8(c.text);
}

TEST(RasterText, ArabicLettersJoin) {
  TQMVFontCache cache;
  TQMVFontCacheData* f = cache.UpdateFont(u"Arial", false, false);
  if (f->File().Path.empty()) GTEST_SKIP() << "no fonts installed";
  // Beh alone and beh between two behs are different glyphs (isolated and
  // medial forms), from a face that has Arabic.
  std::vector<TQMVFontCacheData::TPlaced> alone, joined;
  double extra = 0;
  f->Layout(20, 0, u"\u0628", alone, extra);
  f->Layout(20, 0, u"\u0628\u0628\u0628", joined, extra);
  ASSERT_EQ(alone.size(), 1u);
  ASSERT_EQ(joined.size(), 3u);
  EXPECT_NE(alone[0].Index, 0u);
  EXPECT_NE(f->FaceFile(alone[0].Face).Path, "");
  EXPECT_NE(joined[1].Index, alone[0].Index);
  EXPECT_NE(joined[0].Index, joined[2].Index);  // final and initial forms
  // What is measured is what is placed.
  EXPECT_NEAR(f->TextWidth(20, u"\u0628\u0628\u0628"), f->Layout(20, 0, u"\u0628\u0628\u0628", joined, extra), 0.5);
}

TEST(RasterText, CharactersTheFaceLacksComeFromAFaceThatHasThem) {
  TQMVFontCache cache;
  TQMVFontCacheData* f = cache.UpdateFont(u"Arial", false, false);
  if (f->File().Path.empty()) GTEST_SKIP() << "no fonts installed";
  TQMVFontFile cjk;
  if (!QMVMatchFontForChar(U'\u4E2D', false, false, cjk)) GTEST_SKIP() << "no CJK font installed";
  for (char32_t c : {U'\u4E2D', U'\u6587', U'\u3042', U'\uAC00'}) {
    const auto& g = f->Glyph(c);
    EXPECT_NE(g.Index, 0u) << static_cast<uint32_t>(c);
    EXPECT_GE(g.Face, 1) << static_cast<uint32_t>(c);
    EXPECT_GT(g.Advance, 0.5f) << static_cast<uint32_t>(c);  // ideographs are about an em wide
  }
  // Drawn as well as measured: ink across the measured width.
  TQMVGDIWin g;
  TQMVFontData fd;
  fd.SetName(u"Arial");
  fd.SetSize(20);
  g.SetFont(fd);
  g.SetTextAlign(xhtaLeft, xvtaBaseline);
  Clear(g, 200, 40);
  g.TextOutF(5, 30, u"\u4E2D\u6587");
  const int w = g.TextWidth(u"\u4E2D\u6587");
  EXPECT_GT(w, 40);
  EXPECT_NEAR(RightInk(g, 0, 39), 5 + w, 4);
}

}  // namespace
