// Content streams written by the canvas, pages and their text state, and
// elliptical arcs measured against the true ellipse.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "pdf/canvas/PdfArc.h"
#include "pdf/canvas/PdfCanvas.h"
#include "pdf/objects/PdfDocument.h"
#include "pdf/canvas/PdfPage.h"
#include "pdf/objects/PdfWrite.h"

using namespace qmv;

namespace {

std::string Content(TPdfDocument& doc) {
  TPdfWrite& w = doc.Canvas()->Contents()->Writer();
  return w.ToPDFString();
}

}  // namespace

TEST(PdfCanvas, WithoutAPageEverythingIsSilent) {
  TPdfDocument doc;
  TPdfCanvas& c = *doc.Canvas();
  c.MoveTo(1, 2);
  c.Ellipse(0, 0, 10, 10);
  c.SetWordSpace(3);
  c.Stroke();
  EXPECT_FALSE(c.HasPage());
  EXPECT_THROW(c.Page(), EPdfInvalidOperation);
}

TEST(PdfCanvas, OperatorsAreWrittenExactly) {
  TPdfDocument doc;
  doc.AddPage();
  TPdfCanvas& c = *doc.Canvas();
  c.GSave();
  c.Rectangle(10, 832, 100, -50);
  c.SetLineWidth(0.5f);
  c.SetDash({3, 2}, 0);
  c.SetDash({}, 0);
  c.SetLineCap(lcRound_End);
  c.SetRGBFillColor(0x0000FF);    // red in the low byte
  c.SetRGBStrokeColor(0xFF0000);  // blue
  c.SetCMYKFillColor(0, 50, 100, 10);
  c.ConcatToCTM(1, 0, 0, 1, 20.5f, 30);
  c.FillStroke();
  c.GRestore();
  EXPECT_EQ(Content(doc),
            "q\n10 832 100 -50 re\n0.5 w\n[3 2 ] 0 d\n[] 0 d\n1 J\n1 0 0 rg\n0 0 1 RG\n0 0.5 1 0.1 k\n"
            "1.000000 0.000000 0.000000 1.000000 20.500000 30.000000 cm\nB\nQ\n");
}

TEST(PdfCanvas, TextStateIsWrittenOnlyWhenItChangesAndBelongsToEachPage) {
  TPdfDocument doc;
  TPdfPage* p1 = doc.AddPage();
  TPdfCanvas& c = *doc.Canvas();
  c.SetWordSpace(2);
  c.SetWordSpace(2);
  c.SetWordSpace(0);
  c.SetHorizontalScaling(5);  // clamped to 10
  c.SetLeading(14);
  EXPECT_EQ(Content(doc), "2 Tw\n0 Tw\n10 Tz\n14 TL\n");
  EXPECT_EQ(p1->HorizontalScaling(), 10);
  EXPECT_THROW(c.SetWordSpace(-1), EPdfInvalidValue);
  EXPECT_EQ(p1->WordSpace(), 0);
  c.SetWordSpace(2);
  doc.AddPage();
  c.SetWordSpace(2);  // a new page starts from zero, so the operator is written again
  EXPECT_EQ(Content(doc), "2 Tw\n");
}

// Q restores the text state of its q, so a font or spacing set inside a
// saved state must be written again after it (a reader otherwise shows text
// with no font: "No font in show").
TEST(PdfCanvas, TextStateSetInsideASavedStateIsWrittenAgainAfterIt) {
  TPdfDocument doc;
  TPdfPage* page = doc.AddPage();
  TPdfCanvas& c = *doc.Canvas();
  c.SetWordSpace(1);
  c.GSave();
  c.SetWordSpace(3);
  TPdfFont* font = c.SetFont("Helvetica", 10, 0);
  ASSERT_NE(font, nullptr);
  c.GRestore();
  EXPECT_EQ(page->Font(), nullptr);
  EXPECT_EQ(page->WordSpace(), 1);
  EXPECT_EQ(c.SetFont("Helvetica", 10, 0), font);
  c.SetWordSpace(3);
  const std::string s = Content(doc);
  const size_t q = s.find("Q\n");
  ASSERT_NE(q, std::string::npos);
  EXPECT_NE(s.find(" Tf\n", q), std::string::npos) << s;
  EXPECT_NE(s.find("3 Tw\n", q), std::string::npos) << s;
}

TEST(PdfCanvas, EllipseAndRoundedRectanglePaths) {
  TPdfDocument doc;
  doc.AddPage();
  TPdfCanvas& c = *doc.Canvas();
  c.Ellipse(0, 0, 100, 50);
  std::string s = Content(doc);
  EXPECT_EQ(s.substr(0, 7), "0 25 m\n");
  EXPECT_EQ(std::count(s.begin(), s.end(), 'c'), 4);
  EXPECT_EQ(s.substr(s.size() - 8), " 0 25 c\n") << s;
}

TEST(PdfPage, MediaBoxOrientationAndRanges) {
  TPdfDocument doc;
  TPdfPage* p = doc.AddPage();
  EXPECT_EQ(p->PageWidth(), 595);
  EXPECT_EQ(p->PageHeight(), 842);
  p->SetPageLandscape(true);
  EXPECT_EQ(p->PageWidth(), 842);
  p->SetPageLandscape(true);
  EXPECT_EQ(p->PageHeight(), 595);
  p->SetPageWidth(612);
  p->SetPageHeight(792);
  TMemoryStream m;
  TPdfWrite w(&doc, m);
  p->PdfArrayByName("MediaBox")->WriteTo(w);
  EXPECT_EQ(w.ToPDFString(), "[0 0 612 792]");
  p->SetHorizontalScaling(1000);
  EXPECT_EQ(p->HorizontalScaling(), 300);
  EXPECT_THROW(p->SetCharSpace(301), EPdfInvalidValue);
  EXPECT_THROW(p->SetFontSize(2001), EPdfInvalidValue);
  EXPECT_THROW(p->SetLeading(-1), EPdfInvalidValue);
}

namespace {

// Largest distance of the path's curves from the ellipse, by dense sampling
// of each curve and the distance along the normal found numerically.
double MaxDeviation(const std::vector<TEllipticalArcPathItem>& path, double cx, double cy, double a, double b) {
  double worst = 0;
  float px = 0, py = 0;
  for (auto& it : path) {
    if (it.Kind != TEllipticalArcPathItem::kCurveTo) {
      px = it.Pts[0], py = it.Pts[1];
      continue;
    }
    for (int k = 0; k <= 64; ++k) {
      double t = k / 64.0, u = 1 - t;
      double x = u * u * u * px + 3 * u * u * t * it.Pts[0] + 3 * u * t * t * it.Pts[2] + t * t * t * it.Pts[4];
      double y = u * u * u * py + 3 * u * u * t * it.Pts[1] + 3 * u * t * t * it.Pts[3] + t * t * t * it.Pts[5];
      // Nearest point of the ellipse: Newton on the parametric angle from the polar guess.
      double e = std::atan2((y - cy) / b, (x - cx) / a);
      for (int i = 0; i < 20; ++i) {
        double ex = cx + a * std::cos(e), ey = cy + b * std::sin(e);
        double dx = -a * std::sin(e), dy = b * std::cos(e);
        double f = (ex - x) * dx + (ey - y) * dy;
        double df = dx * dx + dy * dy + (ex - x) * (-a * std::cos(e)) + (ey - y) * (-b * std::sin(e));
        e -= f / df;
      }
      worst = std::max(worst, std::hypot(cx + a * std::cos(e) - x, cy + b * std::sin(e) - y));
    }
    px = it.Pts[4], py = it.Pts[5];
  }
  return worst;
}

int Curves(const std::vector<TEllipticalArcPathItem>& path) {
  int n = 0;
  for (auto& it : path) n += it.Kind == TEllipticalArcPathItem::kCurveTo;
  return n;
}

}  // namespace

TEST(PdfArc, SegmentCountFollowsTheErrorBoundWithoutDoubling) {
  std::vector<TEllipticalArcPathItem> path;
  // Quarter circle, a = b = 100: one curve is estimated above 8 units off,
  // two are within bounds.
  EXPECT_GT(EstimateCubicError(100, 100, 0, M_PI / 2), 8);
  ASSERT_TRUE(EllipticalArcToPath(100.5, 100.5, 201, 201, 200, 100.5, 100.5, 200, true, acArc, path));
  EXPECT_EQ(Curves(path), 2);
  EXPECT_EQ(path.size(), 3u);
  // Equal radial points: the whole circle.
  ASSERT_TRUE(EllipticalArcToPath(100.5, 100.5, 201, 201, 200, 100.5, 200, 100.5, true, acArc, path));
  EXPECT_EQ(Curves(path), 8);
  EXPECT_LT(MaxDeviation(path, 100.5, 100.5, 100, 100), 0.05);
  // A small circle needs one curve per quarter turn.
  ASSERT_TRUE(EllipticalArcToPath(5.5, 5.5, 11, 11, 10, 5.5, 10, 5.5, true, acArc, path));
  EXPECT_EQ(Curves(path), 4);
}

TEST(PdfArc, EllipsesStayWithinHalfAUnit) {
  struct {
    double w, h;
  } boxes[] = {{201, 201}, {801, 101}, {101, 801}, {2001, 31}, {41, 3001}, {5, 5}};
  std::vector<TEllipticalArcPathItem> path;
  for (auto& box : boxes) {
    double cx = box.w / 2, cy = box.h / 2, a = (box.w - 1) / 2, b = (box.h - 1) / 2;
    for (double from : {0.0, 1.0, 2.5}) {
      double to = from + 2.0;
      ASSERT_TRUE(EllipticalArcToPath(cx, cy, box.w, box.h, cx + std::cos(from) * 10, cy + std::sin(from) * 10,
                                      cx + std::cos(to) * 10, cy + std::sin(to) * 10, true, acArc, path));
      EXPECT_LE(MaxDeviation(path, cx, cy, a, b), 0.5) << box.w << "x" << box.h << " from " << from;
    }
  }
}

TEST(PdfArc, PiesChordsAndArcTo) {
  std::vector<TEllipticalArcPathItem> path;
  ASSERT_TRUE(EllipticalArcToPath(50.5, 50.5, 101, 101, 100, 50.5, 50.5, 100, true, acPie, path));
  EXPECT_EQ(path.front().Kind, TEllipticalArcPathItem::kMoveTo);
  EXPECT_FLOAT_EQ(path.front().Pts[0], 50.5f);
  EXPECT_EQ(path[1].Kind, TEllipticalArcPathItem::kLineTo);
  EXPECT_FLOAT_EQ(path[1].Pts[0], 100.5f);
  EXPECT_EQ(path.back().Kind, TEllipticalArcPathItem::kLineTo);
  EXPECT_FLOAT_EQ(path.back().Pts[1], 50.5f);
  ASSERT_TRUE(EllipticalArcToPath(50.5, 50.5, 101, 101, 100, 50.5, 50.5, 100, false, acArcTo, path));
  // Direction clear: the connecting line goes to the arc's end, the position ends at its start.
  EXPECT_EQ(path.back().Kind, TEllipticalArcPathItem::kNewPosition);
  EXPECT_NEAR(path.back().Pts[0], 50.5, 1e-3);
  EXPECT_NEAR(path.back().Pts[1], 100.5, 1e-3);
  EXPECT_NEAR(path.front().Pts[0], 100.5, 1e-3);
  ASSERT_TRUE(EllipticalArcToPath(50.5, 50.5, 101, 101, 100, 50.5, 50.5, 100, true, acChoord, path));
  EXPECT_EQ(path.back().Kind, TEllipticalArcPathItem::kLineTo);
  EXPECT_FLOAT_EQ(path.back().Pts[0], path.front().Pts[0]);
  EXPECT_FALSE(EllipticalArcToPath(0, 0, 1, 1, 1, 0, 0, 1, true, acArc, path));
}
