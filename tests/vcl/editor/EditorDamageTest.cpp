// Repainting only what changed: after an edit of text the engine paints,
// on a recording surface, the rows whose content or place changed and the
// caret's boxes, and reports those rectangles as its damage; anything else
// repaints the whole view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/commands/QMVCommands.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVPhyPage.h"
#include "foundation/QMVAreas.h"
#include "foundation/QMVSysOptions.h"
#include "layout/surfaces/QMVGDIRecorder.h"
#include "layout/surfaces/QMVGDIWinFixed.h"
#include "vcl/editor/QMVEditor.h"

using namespace qmv;

namespace {

struct Painted {
  TQMVErrorManager Errors;
  TQMVGDIRecorder GDI{96};
  TQMVSysOptions Options;
  TQMVArea Area{0, 0, 799, 599};
  std::unique_ptr<TQMVEditor> E;

  explicit Painted(double AZoom = 1) {
    GDI.SetSize(800, 600);
    GDI.LogQueries = false;
    Options.SetUndoEnabled(true);
    E = std::make_unique<TQMVEditor>(&Errors, &GDI, &Options, &Area);
    if (AZoom != 1) E->CommandUI(qmcControlZoom, AZoom);
  }
  void Type(const std::string& S) {
    for (char c : S) E->KeyPress(static_cast<char16_t>(c));
  }
  void Paras(int N, const std::string& S) {
    for (int I = 0; I < N; ++I) {
      if (I) E->CommandUI(qmcControlNewPara);
      Type(S);
    }
  }
  // Forgets what was painted so far.
  void Reset() {
    GDI.ClearLog();
    E->ClearDamage();
  }
  // The y of every text drawn since Reset.
  std::vector<double> TextYs() const {
    std::vector<double> out;
    for (const std::string& L : GDI.LogOf("TextOutF")) {
      const size_t comma = L.find(',');
      out.push_back(std::stod(L.substr(comma + 1)));
    }
    return out;
  }
  // The band of a paragraph's rows on the surface (the caret's page).
  std::pair<double, double> Band(TQMVLogPara* P) {
    TQMVPhyPage& Page = *E->MainDoc()->Pages().FindPage(E->MainDoc()->CaretPos());
    const TQMVPhyRow* First = P->Rows().First();
    const TQMVPhyRow* Last = P->Rows().Last();
    return {Page.AbsCY1 + First->Y() - First->Ascent() - 1, Page.AbsCY1 + Last->Y() + Last->Descent() + 1};
  }
  TQMVLogPara* Para(int I) { return E->MainDoc()->Paras().GetParas(I); }
};

// Every rectangle lies within Y1..Y2.
void ExpectWithin(const std::vector<TQMVRectF>& ARects, double Y1, double Y2) {
  ASSERT_FALSE(ARects.empty());
  for (const TQMVRectF& R : ARects) {
    EXPECT_GE(R.Y1, Y1 - 3) << R.Y1 << ".." << R.Y2;
    EXPECT_LE(R.Y2, Y2 + 3) << R.Y1 << ".." << R.Y2;
  }
}

}  // namespace

TEST(EditorDamage, OneCharacterRepaintsItsRowAndTheCaretOnly) {
  for (const double Zoom : {1.0, 2.0}) {
    SCOPED_TRACE(Zoom);
    Painted V(Zoom);
    V.Paras(5, "alpha beta gamma");
    V.E->CommandUI(qmcMoveBeginningOfDoc);
    V.E->CommandUI(qmcMoveParaDown);
    V.E->CommandUI(qmcMoveParaDown);
    V.E->CommandUI(qmcMoveCharRight);
    V.Reset();
    V.Type("x");
    const auto [Y1, Y2] = V.Band(V.Para(2));
    ExpectWithin(V.E->Damage(), Y1, Y2);
    const std::vector<double> Ys = V.TextYs();
    ASSERT_FALSE(Ys.empty());
    for (double Y : Ys) EXPECT_TRUE(Y >= Y1 && Y <= Y2) << Y;
    // The paragraphs above and below keep what was painted.
    EXPECT_EQ(V.GDI.LogOf("TextOutF").size(), Ys.size());
    // The row, and the caret's old and new boxes on it.
    EXPECT_LE(V.E->Damage().size(), 3u);
  }
}

TEST(EditorDamage, ARewrappedParagraphRepaintsItsRowsOnly) {
  Painted V;
  // Three rows, the last one short: a longer first word moves words down
  // without adding a row.
  V.Type("above");
  V.E->CommandUI(qmcControlNewPara);
  std::string Long;
  for (int I = 0; I < 24; ++I) Long += "word ";
  V.Type(Long);
  V.E->CommandUI(qmcControlNewPara);
  V.Type("below");
  TQMVLogPara* P = V.Para(1);
  const int Rows = P->Rows().Count();
  ASSERT_GE(Rows, 2);
  V.E->CommandUI(qmcMoveBeginningOfDoc);
  V.E->CommandUI(qmcMoveParaDown);
  V.Reset();
  V.Type("wwww");
  ASSERT_EQ(P->Rows().Count(), Rows);
  const auto [Y1, Y2] = V.Band(P);
  ExpectWithin(V.E->Damage(), Y1, Y2);
  for (double Y : V.TextYs()) EXPECT_TRUE(Y >= Y1 && Y <= Y2) << Y;
  // More than the caret's row: the words moved into the rows below it.
  EXPECT_GT(V.E->Damage().front().Y2 - V.E->Damage().front().Y1, Y2 - Y1 - (Y2 - Y1) / Rows - 4);
}

TEST(EditorDamage, AChangeOfThePageCountRepaintsFromTheChangedPageOn) {
  // A quarter of the size, so two pages stand on the screen.
  Painted V(0.25);
  V.Paras(1, "one");
  while (V.E->MainDoc()->Pages().Count() == 1) {
    V.E->CommandUI(qmcControlNewPara);
    V.Type("line");
  }
  // Back to one page, its last row at the foot of page 1.
  V.E->CommandUI(qmcDelCharLeft);
  V.E->CommandUI(qmcDelCharLeft);
  V.E->CommandUI(qmcDelCharLeft);
  V.E->CommandUI(qmcDelCharLeft);
  V.E->CommandUI(qmcDelCharLeft);
  ASSERT_EQ(V.E->MainDoc()->Pages().Count(), 1);
  TQMVPhyPage& Page1 = *V.E->MainDoc()->Pages().Items(0);
  const TQMVPhyRow* LastRow = Page1.Rows().Items(Page1.Rows().Count() - 1);
  const double LastTop = Page1.AbsCY1 + LastRow->Y() - LastRow->Ascent() - 1;
  V.Reset();
  V.E->CommandUI(qmcControlNewPara);
  V.Type("l");
  ASSERT_EQ(V.E->MainDoc()->Pages().Count(), 2);
  const TQMVPhyPage& Page2 = *V.E->MainDoc()->Pages().Items(1);
  ExpectWithin(V.E->Damage(), LastTop, V.Area.Y2());
  // The new page is painted whole, its paper first.
  bool Whole = false;
  for (const TQMVRectF& R : V.E->Damage()) Whole = Whole || (R.Y1 <= Page2.AbsY1 && R.Y2 >= std::min(Page2.AbsY2, 599.0));
  EXPECT_TRUE(Whole);
}

TEST(EditorDamage, OtherChangesRepaintTheWholeView) {
  Painted V;
  V.Paras(3, "alpha beta");
  struct Case {
    const char* Name;
    std::function<void(TQMVEditor&)> Do;
  };
  const std::vector<Case> Cases = {
      {"bold", [](TQMVEditor& E) {
         E.CommandUI(qmcSelectWordRight);
         E.CommandUI(qmcFormatBold);
       }},
      {"selection", [](TQMVEditor& E) { E.CommandUI(qmcSelectCharRight); }},
      {"zoom", [](TQMVEditor& E) { E.CommandUI(qmcControlZoom, 1.5); }},
      {"repaint", [](TQMVEditor& E) { E.RepaintUI(); }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    V.E->CommandUI(qmcMoveBeginningOfDoc);
    V.Reset();
    C.Do(*V.E);
    ASSERT_FALSE(V.E->Damage().empty());
    const TQMVRectF& R = V.E->Damage().front();
    EXPECT_EQ(R.Y1, V.Area.Y1());
    EXPECT_EQ(R.Y2, V.Area.Y2());
  }
}

TEST(EditorDamage, RepaintingOnlyTheDamageGivesThePixelsOfAFullPaint) {
  // Seeded edits of text on the raster surface: after each, the surface
  // equals a full repaint of the same view.
  TQMVErrorManager Errors;
  TQMVGDIWinFixed GDI{96};
  TQMVSysOptions Options;
  TQMVArea Area{0, 0, 399, 299};
  GDI.SetSize(400, 300);
  Options.SetUndoEnabled(true);
  TQMVEditor E(&Errors, &GDI, &Options, &Area);
  E.CommandUI(qmcControlZoom, 0.5);
  for (int I = 0; I < 12; ++I) {
    for (char C : std::string("some words to wrap ")) E.KeyPress(static_cast<char16_t>(C));
    if (I % 3 == 2) E.CommandUI(qmcControlNewPara);
  }
  auto Pixels = [&] {
    const uint32_t* B = GDI.GetBitmap();
    return std::vector<uint32_t>(B, B + 400 * 300);
  };
  uint32_t X = 81;
  int Partial = 0;
  for (int Step = 0; Step < 60; ++Step) {
    X = X * 1103515245u + 12345u;
    const int Op = static_cast<int>((X >> 16) % 6);
    E.ClearDamage();
    switch (Op) {
      case 0: E.KeyPress(u'q'); break;
      case 1: E.CommandUI(qmcControlNewPara); break;
      case 2: E.CommandUI(qmcDelCharLeft); break;
      case 3: E.CommandUI(qmcMoveLineUp); break;
      case 4: E.CommandUI(qmcMoveCharRight); break;
      default: E.KeyPress(u' '); break;
    }
    const bool Whole = !E.Damage().empty() && E.Damage().front().Y1 == Area.Y1() && E.Damage().front().Y2 == Area.Y2();
    Partial += !Whole;
    const std::vector<uint32_t> After = Pixels();
    E.RepaintUI();
    const std::vector<uint32_t> Full = Pixels();
    int Diff = 0, DX1 = 400, DY1 = 300, DX2 = -1, DY2 = -1;
    for (int K = 0; K < 400 * 300; ++K)
      if (After[static_cast<size_t>(K)] != Full[static_cast<size_t>(K)]) {
        ++Diff;
        DX1 = std::min(DX1, K % 400), DX2 = std::max(DX2, K % 400);
        DY1 = std::min(DY1, K / 400), DY2 = std::max(DY2, K / 400);
      }
    std::string Rects;
    for (const TQMVRectF& R : E.Damage()) Rects += " " + std::to_string(R.X1) + "," + std::to_string(R.Y1) + "-" + std::to_string(R.X2) + "," + std::to_string(R.Y2);
    ASSERT_EQ(Diff, 0) << "step " << Step << " op " << Op << " pixels " << DX1 << "," << DY1 << "-" << DX2 << "," << DY2 << " damage" << Rects;
  }
  EXPECT_GT(Partial, 30);
}
