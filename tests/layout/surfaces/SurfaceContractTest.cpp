// The contract every drawing surface keeps, run against the recording, the
// fixed-metrics and the raster surface alike.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>

#include "layout/surfaces/QMVGDIRecorder.h"
#include "layout/surfaces/QMVGDIWin.h"
#include "platform/QMVError.h"

using namespace qmv;

namespace {

struct SurfaceKind {
  const char* Name;
  std::function<std::unique_ptr<TQMVGDI>()> Make;
};

class SurfaceContract : public ::testing::TestWithParam<SurfaceKind> {
 protected:
  void SetUp() override {
    G = GetParam().Make();
    G->SetSize(64, 48);
  }
  void Font(const char16_t* name, double size) {
    TQMVFontData d;
    d.SetName(name);
    d.SetSize(size);
    G->SetFont(d);
  }
  std::unique_ptr<TQMVGDI> G;
};

TEST_P(SurfaceContract, ZoomIsFoldedIntoTheResolutionOnce) {
  G->SetZoom(1.5);
  EXPECT_EQ(G->PixelsPerInchX(), 144);
  EXPECT_EQ(G->PixelsPerInchY(), 144);
  EXPECT_DOUBLE_EQ(G->PtToPixXF(72.0), 144.0);
  EXPECT_DOUBLE_EQ(G->PixToPtX(144.0), 72.0);
  EXPECT_DOUBLE_EQ(G->PtToPixYF_NM(36.0), G->PtToPixYF(36.0));
  G->SetZoom(1.0);
  EXPECT_EQ(G->PtToPixX(7.875), 10);  // 10.5 px: halves go to even
  EXPECT_EQ(G->PtToPixY(8.625), 12);  // 11.5 px
  // A graphic as wide as a file may say (1e308 pt) is the widest pixel count,
  // never an undefined conversion (which gave the most negative one).
  EXPECT_EQ(G->PtToPixX(1e308), INT32_MAX);
  EXPECT_EQ(G->PtToPixY(-1e308), INT32_MIN);
  EXPECT_EQ(G->PtToPixX(NAN), 0);
}

TEST_P(SurfaceContract, GettersReturnWhatTheSettersTook) {
  G->SetBrushColor(0x123456);
  G->SetPenColor(0xABCDEF);
  G->SetPenWidthF(2.6);
  EXPECT_EQ(G->GetBrushColor(), 0x123456u);
  EXPECT_EQ(G->GetPenColor(), 0xABCDEFu);
  EXPECT_EQ(G->GetPenWidth(), 3);
  G->SetPaintColor(0xFF0000);  // both colours, width kept
  EXPECT_EQ(G->GetBrushColor(), 0xFF0000u);
  EXPECT_EQ(G->GetPenColor(), 0xFF0000u);
  EXPECT_EQ(G->GetPenWidth(), 3);
  G->SetFontColor(0x00FF00);
  EXPECT_EQ(G->GetFontColor(), 0x00FF00u);
  TQMVFontData d;
  d.SetColor(0x0000FF);
  G->SetFont(d);  // the font brings its colour
  EXPECT_EQ(G->GetFontColor(), 0x0000FFu);
  G->SetTransparentMode(false);
  EXPECT_FALSE(G->GetTransparentMode());
  G->SetTransparentMode(true);
  EXPECT_TRUE(G->GetTransparentMode());
}

TEST_P(SurfaceContract, BadDashPatternsAreRejected) {
  for (const auto& style : std::vector<std::vector<int32_t>>{{3}, {3, 2, 1}, {}, {0, 0}, {-2, 2}}) {
    try {
      G->LineHorizStyled(0, 10, 5, 1, style);
      ADD_FAILURE() << "pattern of " << style.size() << " accepted";
    } catch (const EQMVError& e) {
      EXPECT_STREQ(e.what(), "Invalid line style");
    }
    EXPECT_THROW(G->LineVertStyled(0, 10, 5, 1, style), EQMVError);
  }
}

TEST_P(SurfaceContract, DashPhaseCarriesAcrossCallsUntilReset) {
  G->LineHorizStyled(0, 7, 5, 2, {3, 2});
  EXPECT_EQ(G->LSCounter(), 1);  // the next piece starts with the gap
  G->LineHorizStyled(7, 9, 5, 2, {3, 2});
  EXPECT_EQ(G->LSCounter(), 0);
  G->LineVertStyled(0, 3, 5, 2, {3, 2});
  EXPECT_EQ(G->LSCounter(), 1);
  G->Reset();
  EXPECT_EQ(G->LSCounter(), 0);
}

TEST_P(SurfaceContract, ClipsNestAndUnbalancedEndsAreHarmless) {
  auto* raster = dynamic_cast<TQMVGDIWin*>(G.get());
  // Non-white pixels in the box (inclusive); -1 on a surface without pixels.
  auto inked = [&](int x1, int y1, int x2, int y2) {
    if (!raster) return -1;
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += (raster->Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return n;
  };
  G->SetPaintColor(0xFFFFFF);
  G->RectangleF(0, 0, 63, 47);
  G->SetPaintColor(0x000000);
  G->BeginClip(0, 0, 10, 10);
  G->BeginClip(5, 5, 20, 20);
  G->RectangleF(0, 0, 30, 30);
  // The inner clip narrows the outer one: only their overlap takes ink.
  if (raster) {
    EXPECT_GT(inked(6, 6, 9, 9), 0);
    EXPECT_EQ(inked(0, 0, 4, 30), 0);
    EXPECT_EQ(inked(12, 0, 30, 30), 0);
  }
  G->EndClip();
  G->RectangleF(0, 0, 3, 3);  // the outer clip still holds
  if (raster) {
    EXPECT_EQ(inked(1, 1, 2, 2), 4);
  }
  G->RectangleF(30, 30, 40, 40);
  if (raster) {
    EXPECT_EQ(inked(30, 30, 40, 40), 0);
  }
  G->EndClip();
  // One end too many: no error, and the surface draws everywhere again.
  EXPECT_NO_THROW(G->EndClip());
  EXPECT_NO_THROW(G->RectangleF(30, 30, 40, 40));
  if (raster) {
    EXPECT_GT(inked(31, 31, 39, 39), 70);
  }
}

TEST_P(SurfaceContract, TextWidthsAddUpForEveryCodePoint) {
  Font(u"Arial", 12);
  EXPECT_EQ(G->TextWidthF(u""), 0.0);
  const UString pieces[] = {u"A", u"V", u"\u0100", u"\u0411", u"\u20AC", u"\U0001D11E", u"\u4E2D"};
  UString all;
  double sum = 0;
  for (const auto& p : pieces) {
    const double w = G->TextWidthF(p);
    EXPECT_GT(w, 0.0) << ToUtf8(p);
    sum += w;
    all += p;
  }
  EXPECT_NEAR(G->TextWidthF(all), sum, 1e-9);  // no kerning, no fallback measured differently
  EXPECT_EQ(G->TextWidth(u"AV"), static_cast<int32_t>(std::nearbyint(G->TextWidthF(u"AV"))));
}

TEST_P(SurfaceContract, MetricsScaleWithTheSizeAtEverySize) {
  Font(u"Arial", 12);
  G->GetTextMetric();
  const TQMVTextmetrics small = G->TM();
  Font(u"Arial", 600);  // 800 px: beyond 512 px the metrics are still pixels
  G->GetTextMetric();
  const TQMVTextmetrics& big = G->TM();
  EXPECT_NEAR(big.Height, small.Height * 50, 1e-6);
  EXPECT_NEAR(big.Ascent, small.Ascent * 50, 1e-6);
  EXPECT_NEAR(big.Descent, small.Descent * 50, 1e-6);
  EXPECT_NEAR(big.LineHeight, small.LineHeight * 50, 1e-6);
  EXPECT_NEAR(big.UnderscorePosition, small.UnderscorePosition * 50, 1e-6);
  EXPECT_GT(big.Height, 512.0);
  EXPECT_GE(small.UnderscoreSize, 1.0);
  EXPECT_EQ(big.BreakChar, u' ');
}

TEST_P(SurfaceContract, FitFontSizeSearchesAndFallsBackTo8) {
  Font(u"Arial", 12);
  EXPECT_EQ(G->FitFontSize(u"123456", 1), 8.0);
  const double size = G->FitFontSize(u"123456", 200);
  TQMVFontData d;
  d.SetName(u"Arial");
  d.SetSize(size);
  G->SetFont(d);
  // The search measures at whole pixel sizes; allow that rounding.
  EXPECT_NEAR(G->TextWidthF(u"123456"), 185, 30);
}

INSTANTIATE_TEST_SUITE_P(
    Surfaces, SurfaceContract,
    ::testing::Values(SurfaceKind{"Recorder", [] { return std::make_unique<TQMVGDIRecorder>(); }},
                      SurfaceKind{"Fixed", [] { return std::make_unique<TQMVGDIFixed>(); }},
                      SurfaceKind{"Raster", [] { return std::make_unique<TQMVGDIWin>(); }}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
