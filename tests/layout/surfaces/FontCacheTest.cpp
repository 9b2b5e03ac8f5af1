// Font metrics pinned by the font files our packages install.
#include <gtest/gtest.h>

#include <vector>

#include "layout/surfaces/QMVFontCache.h"
#include "layout/surfaces/QMVGDIWin.h"

using namespace qmv;

namespace {

TEST(FontCache, LiberationSansMetricsComeFromItsTables) {
  // Wherever the distribution puts the file (liberation or liberation2):
  // fontconfig says which one Arial is drawn with.
  TQMVFontFile sans;
  if (!QMVMatchFontFile(u"Liberation Sans", false, false, sans) || sans.Family != "Liberation Sans")
    GTEST_SKIP() << "Liberation Sans absent";
  TQMVFontCache cache;
  TQMVFontCacheData* f = cache.UpdateFont(u"Arial", false, false);
  ASSERT_EQ(f->File().Path, sans.Path);
  EXPECT_EQ(f->EmSquare(), 2048);
  const TQMVTextmetrics& tm = f->GetTM();
  EXPECT_DOUBLE_EQ(tm.Height, (1854.0 + 434.0) / 2048);  // OS/2 usWinAscent + usWinDescent
  EXPECT_DOUBLE_EQ(tm.Ascent, 1854.0 * 1.05 / 2048);
  EXPECT_DOUBLE_EQ(tm.Descent, 434.0 / 2048);
  EXPECT_DOUBLE_EQ(tm.LineHeight, (1854.0 + 434.0 + 67.0) / 2048);  // hhea line gap as external leading
  EXPECT_DOUBLE_EQ(tm.UnderscoreSize, 150.0 / 2048);                // post
  EXPECT_DOUBLE_EQ(tm.UnderscorePosition, -67.0 / 2048);
  EXPECT_DOUBLE_EQ(tm.SubscriptSize, 1331.0 / 2048);
  EXPECT_DOUBLE_EQ(tm.SubscriptOffset, 283.0 / 2048);
  EXPECT_DOUBLE_EQ(tm.SuperscriptOffset, 977.0 / 2048);
  EXPECT_EQ(tm.ItalicCursorAngle, 0.0);
  // Unhinted advances, no kerning: A and V are 1366 units, space 569.
  EXPECT_DOUBLE_EQ(f->TextWidth(2048, u"AV"), 2732.0);
  EXPECT_DOUBLE_EQ(f->TextWidth(2048, u" "), 569.0);
}

TEST(FontCache, OneEntryPerFaceAndStyleWhateverTheCaseOrSize) {
  TQMVGDIWin g;
  g.SetSize(10, 10);
  TQMVFontData d;
  d.SetName(u"Arial");
  d.SetBold(true);
  d.SetSize(10);
  g.SetFont(d);
  TQMVFontCacheData* first = g.CurrFont();
  d.SetSize(24);
  d.SetName(u"ARIAL");
  g.SetFont(d);
  EXPECT_EQ(g.CurrFont(), first);
  d.SetItalic(true);
  g.SetFont(d);
  EXPECT_NE(g.CurrFont(), first);
  EXPECT_EQ(g.FontCache().Count(), 2u);
}

TEST(FontCache, OfficeFamiliesUseTheirMetricCompatibleStandIns) {
  struct Case {
    const char16_t* Face;
    bool Bold, Italic;
    const char* Family;
  } cases[] = {
      {u"Arial", false, false, "Liberation Sans"},     {u"Times New Roman", true, false, "Liberation Serif"},
      {u"Courier New", false, true, "Liberation Mono"}, {u"Calibri", false, false, "Carlito"},
      {u"Cambria", true, true, "Caladea"},             {u"No Such Face 123", false, false, "DejaVu Sans"},
  };
  TQMVFontCache cache;
  for (const auto& c : cases) {
    TQMVFontCacheData* f = cache.UpdateFont(c.Face, c.Bold, c.Italic);
    if (f->File().Path.empty()) GTEST_SKIP() << "no fonts installed";
    EXPECT_EQ(f->File().Family, c.Family) << ToUtf8(c.Face);
    EXPECT_EQ(f->File().Bold, c.Bold) << ToUtf8(c.Face);
    EXPECT_EQ(f->File().Italic, c.Italic) << ToUtf8(c.Face);
  }
}

TEST(FontCache, RunningPositionsAreRoundedNotEachAdvance) {
  TQMVFontCache cache;
  TQMVFontCacheData* mono = cache.UpdateFont(u"Courier New", false, false);
  const double em = mono->Glyph(U'x').Advance;
  ASSERT_GT(em, 0);
  std::vector<TQMVFontCacheData::TPlaced> placed;
  double extra = -1;
  // Each glyph 3.4 px: running positions 3.4, 6.8, 10.2 -> 3, 7, 10.
  EXPECT_EQ(mono->Layout(3.4 / em, 0, u"xxx", placed, extra), 10);
  ASSERT_EQ(placed.size(), 3u);
  EXPECT_EQ(placed[0].X, 0);
  EXPECT_EQ(placed[1].X, 3);
  EXPECT_EQ(placed[2].X, 7);
  EXPECT_EQ(extra, 0.0);
  // A break extra widens every space; a negative one is not applied.
  mono->Layout(10, 2.5, u"a b c", placed, extra);
  EXPECT_EQ(extra, 5.0);
  mono->Layout(10, -2.5, u"a b c", placed, extra);
  EXPECT_EQ(extra, 0.0);
}

TEST(FontCache, MissingCharactersComeFromTheFallbackForMeasuringAndDrawing) {
  TQMVFontFile sans;
  if (!QMVMatchFontFile(u"Liberation Sans", false, false, sans) || sans.Family != "Liberation Sans")
    GTEST_SKIP() << "Liberation Sans absent";
  TQMVFontCache cache;
  TQMVFontCacheData* f = cache.UpdateFont(u"Arial", false, false);
  const auto& snow = f->Glyph(U'\u2603');  // not in Liberation Sans, in DejaVu Sans
  EXPECT_EQ(snow.Face, 1);
  EXPECT_NE(snow.Index, 0u);
  EXPECT_GT(snow.Advance, 0.0f);
  std::vector<TQMVFontCacheData::TPlaced> placed;
  double extra;
  const int32_t adv = f->Layout(100, 0, u"a\u2603b", placed, extra);
  EXPECT_EQ(placed[1].Face, 1);
  EXPECT_NEAR(adv, f->TextWidth(100, u"a\u2603b"), 0.5);
  // A lone surrogate is one replacement character, never an overrun.
  EXPECT_EQ(f->Layout(100, 0, UString(1, char16_t(0xD800)), placed, extra), QMVRound(f->TextWidth(100, u"\uFFFD")));
}

TEST(FontCache, ShapedWidthsMeasuredAgainAreTheWidthsOfThatTextAndSize) {
  // More pieces than the cache of shaped widths holds, at two sizes, each
  // measured twice in another order: every answer is the one a cache that
  // meets the piece for the first time gives.
  const UString kWords[] = {u"\u0643\u062A\u0627\u0628", u"\u0627\u0644\u0639\u0644\u0645",
                            u"\u0644\u0627", u"\u0645\u064F\u062D\u064E\u0645\u064E\u0651\u062F", u"a\u0301"};
  std::vector<UString> pieces;
  for (int i = 0; i < 1500; ++i)
    pieces.push_back(kWords[i % 5] + u" " + kWords[(i / 5) % 5] + UString(size_t(i / 25 % 60 + 1), u'\u0628'));
  TQMVFontCache warm, fresh;
  TQMVFontCacheData* w = warm.UpdateFont(u"DejaVu Sans", false, false);
  TQMVFontCacheData* f = fresh.UpdateFont(u"DejaVu Sans", false, false);
  for (const UString& p : pieces)
    for (double size : {10.0, 12.5}) w->TextWidth(size, p);
  for (size_t i = pieces.size(); i-- > 0;)
    for (double size : {12.5, 10.0}) {
      const double again = w->TextWidth(size, pieces[i]);
      ASSERT_DOUBLE_EQ(again, f->TextWidth(size, pieces[i])) << i << " at " << size;
    }
}

TEST(FontCache, LongTextHasNoFixedLimit) {
  TQMVFontCache cache;
  TQMVFontCacheData* f = cache.UpdateFont(u"Arial", false, false);
  const UString text(5000, u'x');
  std::vector<TQMVFontCacheData::TPlaced> placed;
  double extra;
  const int32_t adv = f->Layout(10, 0, text, placed, extra);
  EXPECT_EQ(placed.size(), 5000u);
  EXPECT_NEAR(adv, f->TextWidth(10, text), 0.5);
}

}  // namespace
