// The graphic editor on its own, at 96 ppi: a picture or a rectangle laid
// out at (100, 50) with a 200 x 100 pixel box, gestures of synthetic presses,
// moves and releases with their shift states, and what the release writes
// (through the document's graphic commands for graphics in the text flow,
// into the graphic for those in front of it). A seeded generator of random
// gestures checks the editor and the graphic after every step.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "document/commands/QMVCommands.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVSelections.h"
#include "foundation/QMVErrors.h"
#include "foundation/graphics/QMVGrPicture.h"
#include "foundation/graphics/QMVGraphicHandles.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/graphics/QMVPictures.h"
#include "foundation/graphics/QMVShapeTypes.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "layout/surfaces/QMVGDIFixed.h"
#include "platform/images/QMVImageCodecs.h"
#include "platform/io/QMVStream.h"
#include "vcl/editor/QMVGraphicEditor.h"

using namespace qmv;

namespace {

constexpr double kPi = std::numbers::pi;

enum class Kind { Picture, Rectangle };

struct Editing : ::testing::Test {
  TQMVErrorManager Errors;
  std::unique_ptr<TQMVLogDocEditor> Doc;
  std::unique_ptr<TQMVDocCommands> Cmds;
  TQMVGDIFixed GDI{96};
  TQMVGraphicRotate* G = nullptr;
  std::unique_ptr<TQMVGraphicEditor> Ed;

  void SetUp() override { QMVInstallLinuxPlatform(); }
  void TearDown() override {
    Ed.reset();
    Cmds.reset();
    Doc.reset();
    QMVUninstallLinuxPlatform();
  }
  // A fresh document with one graphic laid out as the painting would.
  void Make(Kind AKind, TQMVGrObjWrap AWrap = agowInFront, bool ACanDrag = true) {
    Ed.reset();
    Cmds.reset();
    Doc = std::make_unique<TQMVLogDocEditor>(aldtMain, &Errors, nullptr);
    Doc->Paras().SetPlainText(u"abc");
    Cmds = std::make_unique<TQMVDocCommands>(*Doc);
    TQMVLogPara* p = Doc->Paras().GetParas(0);
    if (AKind == Kind::Picture) {
      TQMVPixels px;
      px.Resize(4, 2);
      TMemoryStream png(EncodePNG(px));
      G = static_cast<TQMVGraphicRotate*>(
          p->AddGraphic(std::make_unique<TQMVGraphicPicture>(Doc->Pictures()->AddPicture(png))));
    } else {
      G = static_cast<TQMVGraphicRotate*>(p->AddGraphic(std::make_unique<TQMVGraphicRectangle>()));
    }
    G->SetWidth(150);  // 200 px
    G->SetHeight(75);  // 100 px
    G->SetWrap(AWrap);
    Place();
    Doc->Selections().Select(G);
    Ed = std::make_unique<TQMVGraphicEditor>(Doc.get(), &GDI, G, ACanDrag,
                                             [this]() -> TQMVDocCommands& { return *Cmds; });
    Ed->CalcRealGrips();
  }
  void Place() {
    G->Precalc();
    GDI.PlaceGraphic(100, 50, G);
  }
  TQMVGraphicPicture* Pict() { return dynamic_cast<TQMVGraphicPicture*>(G); }
  // Press, steps, release; the painting lays the graphic out again after it.
  bool Drag(int X0, int Y0, int X1, int Y1, TShiftState AShift = 0) {
    if (!Ed->MouseDown(ssLeft | AShift, X0, Y0)) return false;
    Ed->MouseMove(ssLeft | AShift, (X0 + X1) / 2, (Y0 + Y1) / 2);
    Ed->MouseMove(ssLeft | AShift, X1, Y1);
    const bool taken = Ed->MouseUp(AShift, X1, Y1);
    Place();
    Ed->Update();
    Ed->CalcRealGrips();
    return taken;
  }
};

TEST_F(Editing, SidesCornersAndCrops) {
  struct Case {
    const char* Name;
    Kind K;
    TQMVGrObjWrap Wrap;
    int X0, Y0, X1, Y1;
    TShiftState Shift;
    double W, H;          // points after the release
    double Left, Top;     // the graphic's position after it (points)
    bool FlipX;
    double CropTop;
  } const kCases[] = {
      // The ratio 1 is not above 2: the height follows, the width keeps the aspect.
      {"picture corner 150 x 150", Kind::Picture, agowInFront, 300, 150, 250, 200, 0, 225, 112.5, 0, 0, false, 0},
      {"picture corner 300 x 50", Kind::Picture, agowInFront, 300, 150, 400, 100, 0, 225, 112.5, 0, 0, false, 0},
      {"shape corner 150 x 150", Kind::Rectangle, agowInFront, 300, 150, 250, 200, 0, 112.5, 112.5, 0, 0, false, 0},
      {"shape corner 300 x 50", Kind::Rectangle, agowInFront, 300, 150, 400, 100, 0, 225, 37.5, 0, 0, false, 0},
      {"east grip snaps back within 6 px", Kind::Picture, agowInFront, 300, 100, 305, 100, 0, 150, 75, 0, 0, false, 0},
      {"east grip 6 px out resizes", Kind::Picture, agowInFront, 300, 100, 306, 100, 0, 154.5, 75, 0, 0, false, 0},
      {"ctrl: east grip about the centre", Kind::Picture, agowInFront, 300, 100, 320, 100, ssCtrl, 180, 75, -15, 0,
       false, 0},
      {"ctrl: corner about the centre", Kind::Rectangle, agowInFront, 300, 150, 320, 160, ssCtrl, 180, 90, -15,
       -7.5, false, 0},
      {"west grip past the east side mirrors", Kind::Picture, agowInFront, 100, 100, 400, 100, 0, 75, 75, 150, 0,
       true, 0},
      {"north-west corner moves the top-left", Kind::Rectangle, agowInFront, 100, 50, 60, 30, 0, 180, 90, -30, -15,
       false, 0},
      {"in the flow: only the size is written", Kind::Picture, agowInLine, 200, 50, 200, 30, 0, 150, 90, 0, 0,
       false, 0},
      {"in the flow: a mirror is a flip", Kind::Picture, agowInLine, 300, 100, 50, 100, 0, 37.5, 75, 0, 0, true, 0},
      // The crop grip 15 px inside the top, dragged 10 px down: a quarter of
      // the picture's height goes, and the box loses it; in front of the
      // text the bottom stays where it was.
      {"crop from the top", Kind::Picture, agowInFront, 200, 65, 200, 75, 0, 150, 56.25, 0, 18.75, false, 0.25},
      {"crop in the flow", Kind::Picture, agowInLine, 200, 65, 200, 75, 0, 150, 56.25, 0, 0, false, 0.25},
  };
  for (const Case& C : kCases) {
    SCOPED_TRACE(C.Name);
    Make(C.K, C.Wrap);
    EXPECT_TRUE(Drag(C.X0, C.Y0, C.X1, C.Y1, C.Shift));
    EXPECT_NEAR(G->Width(), C.W, 1e-9);
    EXPECT_NEAR(G->Height(), C.H, 1e-9);
    EXPECT_NEAR(G->PosLeft(), C.Left, 1e-9);
    EXPECT_NEAR(G->PosTop(), C.Top, 1e-9);
    if (TQMVGraphicPicture* p = Pict()) {
      EXPECT_EQ(p->FlipX(), C.FlipX);
      EXPECT_FALSE(p->FlipY());
      EXPECT_NEAR(p->CropTop(), C.CropTop, 1e-9);
    }
    EXPECT_EQ(G->State(), agosSelected);
    EXPECT_FALSE(Ed->MouseCaptured());
  }
}

TEST_F(Editing, RotationSnapsNearTheQuarters) {
  // The rotate grip is 30 px above the top's middle; the centre is (200, 100).
  struct Case {
    const char* Name;
    double Degrees;  // of the pointer, clockwise from straight above
    double Angle;    // radians written
  } const kCases[] = {
      {"3 degrees past the top snaps to 0", 3, 0},
      {"5 degrees past the top does not", 5, -5},
      {"3 degrees before the top snaps to 0", -3, 0},
      {"left of the centre is a quarter", -88, kPi / 2},
      {"below it a half", 183, kPi},
      {"right of it, from below, three quarters", 91, 3 * kPi / 2},
      // The same place from above lies at -pi/2, a whole turn from 3pi/2.
      {"right of it, from above, three quarters too", 88, 3 * kPi / 2},
  };
  for (const Case& C : kCases) {
    SCOPED_TRACE(C.Name);
    Make(Kind::Rectangle);
    const double t = C.Degrees * kPi / 180;
    const int x = static_cast<int>(std::lround(200 + 1000 * std::sin(t)));
    const int y = static_cast<int>(std::lround(100 - 1000 * std::cos(t)));
    EXPECT_TRUE(Drag(200, 20, x, y));
    const double want = C.Angle == -5 ? -std::atan2(x - 200.0, 100.0 - y) : C.Angle;
    EXPECT_NEAR(G->Angle(), want, 1e-9);
  }
}

TEST_F(Editing, GripsAreHitWhereTheAngleTurnsThem) {
  Make(Kind::Picture);
  ASSERT_EQ(Ed->Get_Grips().size(), 13u);
  struct Case {
    int X, Y;
    int32_t Cursor;
  } const kCases[] = {
      {200, 50, 7}, {200, 150, 7}, {300, 100, 9}, {100, 100, 9}, {100, 50, 8}, {300, 150, 8},
      {300, 50, 6}, {100, 150, 6}, {200, 20, 1000}, {207, 27, 1000}, {208, 20, 2}, {150, 120, 2},
  };
  for (const Case& C : kCases) {
    Ed->MouseMove(0, C.X, C.Y);
    EXPECT_EQ(Ed->Cursor(), C.Cursor) << C.X << "," << C.Y;
  }
  // A quarter turn: the top's grips go to the left side, the rotate grip
  // 80 px left of the centre.
  G->SetAngle(kPi / 2);
  Ed->Update();
  Ed->CalcRealGrips();
  Ed->MouseMove(0, 120, 100);
  EXPECT_EQ(Ed->Cursor(), 1000);
  Ed->MouseMove(0, 150, 100);
  EXPECT_EQ(Ed->Cursor(), 7);  // the north grip
  Ed->MouseMove(0, 200, 0);
  EXPECT_EQ(Ed->Cursor(), 9);  // the east grip, on top now
  Ed->MouseMove(0, 200, 60);
  EXPECT_EQ(Ed->Cursor(), 2);
}

TEST_F(Editing, TheBodyMovesOnlyWhenItMay) {
  Make(Kind::Picture, agowInFront, true);
  // A click on the body is no move: nothing is written, nothing re-anchored.
  ASSERT_TRUE(Ed->MouseDown(ssLeft, 150, 90));
  EXPECT_TRUE(Ed->MouseUp(0, 150, 90));
  EXPECT_FALSE(Ed->GrDragged());
  EXPECT_EQ(G->PosLeft(), 0);
  // The press on the body starts a move; the box follows the pointer.
  ASSERT_TRUE(Ed->MouseDown(ssLeft, 150, 90));
  EXPECT_EQ(G->State(), agosDrag);
  EXPECT_TRUE(Ed->MouseCaptured());
  Ed->MouseMove(ssLeft, 190, 120);
  EXPECT_EQ(Ed->CurrCoords().X1(), 140);
  EXPECT_EQ(Ed->CurrCoords().Y1(), 80);
  EXPECT_TRUE(Ed->MouseUp(0, 190, 120));
  EXPECT_NEAR(G->PosLeft(), 30, 1e-9);
  EXPECT_NEAR(G->PosTop(), 22.5, 1e-9);
  EXPECT_TRUE(Ed->GrDragged());
  EXPECT_EQ(Ed->NewLeftX(), 140);
  EXPECT_EQ(Ed->NewTopY(), 80);
  // Beside the graphic, or with no dragging allowed, the press is not taken.
  EXPECT_FALSE(Ed->MouseDown(ssLeft, 500, 500));
  EXPECT_FALSE(Ed->MouseUp(0, 500, 500));
  Make(Kind::Picture, agow_ParaLeft, false);
  EXPECT_FALSE(Ed->MouseDown(ssLeft, 150, 90));
  EXPECT_FALSE(Ed->MouseUp(0, 190, 120));
  EXPECT_EQ(G->PosLeft(), 0);
  // Another button never starts a grip drag.
  EXPECT_FALSE(Ed->MouseDown(ssRight, 300, 150));
  Ed.reset();
  EXPECT_EQ(G->State(), agosNormal);
}

TEST_F(Editing, CropsFromFilesNeverDivideByZero) {
  Make(Kind::Picture);
  // Opposite crops that leave nothing: the editor keeps a sliver of the
  // picture, so its whole size is finite, and a crop drag writes finite values.
  Pict()->SetCropTop(0.6);
  Pict()->SetCropBottom(0.6);
  Ed->Update();
  Ed->CalcRealGrips();
  EXPECT_TRUE(std::isfinite(Ed->UnCroppedH()));
  EXPECT_GT(Ed->UnCroppedH(), 0);
  EXPECT_TRUE(Drag(200, 65, 200, 90));
  EXPECT_TRUE(std::isfinite(Pict()->CropTop()));
  EXPECT_LT(Pict()->CropTop() + Pict()->CropBottom(), 1.0);
  EXPECT_GT(G->Height(), 0);
}

TEST_F(Editing, ABoxOfNoHeightKeepsItsSize) {
  Make(Kind::Picture);
  G->SetHeight(0.3);  // under half a pixel: the box has no height and no aspect
  Place();
  Ed->Update();
  Ed->CalcRealGrips();
  ASSERT_EQ(Ed->OrigCoords().Height(), 0);
  EXPECT_TRUE(Drag(300, 50, 400, 120));
  EXPECT_EQ(G->Width(), 150);
  EXPECT_EQ(G->Height(), 0.3);
  // A side pushed onto the opposite one leaves a pixel.
  Make(Kind::Rectangle);
  EXPECT_TRUE(Drag(300, 100, 100, 100));
  EXPECT_NEAR(G->Width(), 0.75, 1e-9);
}

TEST_F(Editing, AnAdjustHandleMovesItsValueWithinItsRange) {
  TQMVShapeTypes types;
  TQMVShapeType* type = types.Add(nullptr);
  type->SetCoordSize(u"21600,21600");
  TQMVGraphicHandle* handle = type->Handles().Add();
  handle->SetStrPosition(u"#0,center");
  handle->SetStrXRange(u"0,10800");
  Make(Kind::Rectangle);
  Ed.reset();
  auto* shape = static_cast<TQMVGraphicShape*>(
      Doc->Paras().GetParas(0)->AddGraphic(std::make_unique<TQMVGraphicShape>(type)));
  shape->SetWidth(150);
  shape->SetHeight(75);
  shape->UpdateAdjust(u"5400");
  shape->Precalc();
  GDI.PlaceGraphic(100, 50, shape);
  Ed = std::make_unique<TQMVGraphicEditor>(Doc.get(), &GDI, shape, true,
                                           [this]() -> TQMVDocCommands& { return *Cmds; });
  Ed->CalcRealGrips();
  ASSERT_EQ(Ed->Handles(), &type->Handles());
  // A quarter of the way across, half way down.
  Ed->MouseMove(0, 150, 100);
  EXPECT_EQ(Ed->Cursor(), 0);
  struct Case {
    int X;
    int32_t Adjust;
  } const kCases[] = {{180, 8640}, {400, 10800}, {20, 0}};
  for (const Case& C : kCases) {
    shape->UpdateAdjust(u"5400");
    Ed->Update();
    ASSERT_TRUE(Ed->MouseDown(ssLeft, 150, 100));
    Ed->MouseMove(ssLeft, C.X, 100);
    EXPECT_EQ(shape->Adjust()->Items(0), C.Adjust) << C.X;
    EXPECT_TRUE(Ed->MouseUp(0, C.X, 100));
    EXPECT_EQ(shape->Adjust()->Items(0), C.Adjust) << C.X;
    EXPECT_EQ(shape->Width(), 150);  // the box stays
  }
  // The shape goes with the document, before its type.
  Ed.reset();
  Cmds.reset();
  Doc.reset();
}

// Random gestures over and around the box, with every shift state, angles
// and crops as files hold them between gestures; after each step the
// graphic holds finite, positive sizes and sound crops, the grips match
// the edit points, and the editor holds the mouse exactly while a press
// it took is down.
TEST_F(Editing, SeededGesturesKeepTheGraphicSound) {
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    uint32_t x = seed * 2654435761u;
    auto next = [&] {
      x = x * 1103515245u + 12345u;
      return x >> 8;
    };
    const Kind kind = seed % 2 ? Kind::Picture : Kind::Rectangle;
    const TQMVGrObjWrap wrap = seed % 3 == 0 ? agowInLine : seed % 3 == 1 ? agowInFront : agowBehind;
    Make(kind, wrap, seed % 4 != 0);
    bool down = false;
    for (int step = 0; step < 150; ++step) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step));
      const uint32_t r = next();
      const int px = static_cast<int>(next() % 460) - 30, py = static_cast<int>(next() % 260) - 30;
      TShiftState shift = 0;
      if (r & 0x100) shift |= ssCtrl;
      if (r & 0x200) shift |= ssShift;
      if (r & 0x400) shift |= ssAlt;
      switch (r % 8) {
        case 0:
        case 1: {
          const bool taken = Ed->MouseDown(shift | ssLeft, px, py);
          EXPECT_EQ(taken, Ed->MouseCaptured());
          down = taken;
          break;
        }
        case 2:
        case 3:
        case 4: EXPECT_TRUE(Ed->MouseMove(shift | (down ? ssLeft : 0), px, py)); break;
        case 5: {
          const bool captured = Ed->MouseCaptured();
          EXPECT_EQ(Ed->MouseUp(shift, px, py), captured);
          down = false;
          Place();
          Ed->Update();
          break;
        }
        case 6:
          if (!down) {
            // What a file or a dialog may set between gestures.
            G->SetAngle(static_cast<double>(next() % 720) * kPi / 180 - kPi);
            if (TQMVGraphicPicture* p = Pict()) {
              p->SetCropTop(static_cast<double>(next() % 140) / 100 - 0.2);
              p->SetCropBottom(static_cast<double>(next() % 140) / 100 - 0.2);
            }
            Ed->Update();
          }
          break;
        default: Ed->CalcRealGrips(); break;
      }
      EXPECT_TRUE(std::isfinite(G->Width()) && G->Width() > 0) << G->Width();
      EXPECT_TRUE(std::isfinite(G->Height()) && G->Height() > 0) << G->Height();
      EXPECT_TRUE(std::isfinite(G->PosLeft()) && std::isfinite(G->PosTop()));
      EXPECT_TRUE(std::isfinite(G->Angle()));
      const TQMVGrEditCoords& c = Ed->CurrCoords();
      EXPECT_TRUE(std::isfinite(c.Angle()) && std::isfinite(c.CropTop()) && std::isfinite(c.CropBottom()));
      EXPECT_LT(c.CropTop() + c.CropBottom(), 1.0);
      EXPECT_LT(c.CropLeft() + c.CropRight(), 1.0);
      EXPECT_TRUE(std::isfinite(Ed->UnCroppedW()) && std::isfinite(Ed->UnCroppedH()));
      EXPECT_EQ(Ed->Get_Grips().size(), static_cast<size_t>(G->EditPointCount()));
      EXPECT_NE(G->State(), agosNormal);
      EXPECT_EQ(Ed->MouseCaptured(), down);
      if (HasFailure()) return;
    }
  }
}

}  // namespace
