// The graphic editor through the engine at 96 ppi: a click on a graphic
// makes it current, its grips name the cursor, a drag resizes or moves the
// graphic and lays the document out again, a moved graphic goes to the
// paragraph it was dropped on, an inline picture is resized through the
// document's commands, and the grips are painted while it is edited.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "document/commands/QMVCommands.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVPhyPage.h"
#include "document/positions/QMVSelections.h"
#include "foundation/QMVAreas.h"
#include "foundation/QMVSysOptions.h"
#include "foundation/graphics/QMVGrPicture.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/graphics/QMVPictures.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "layout/flow/QMVPaginate.h"
#include "layout/surfaces/QMVGDIRecorder.h"
#include "platform/QMVEventLoop.h"
#include "platform/images/QMVImageCodecs.h"
#include "platform/io/QMVStream.h"
#include "vcl/editor/QMVEditor.h"
#include "vcl/editor/QMVGraphicEditor.h"

using namespace qmv;

namespace {

TMemoryStream Png() {
  TQMVPixels px;
  px.Resize(4, 2);
  return TMemoryStream(EncodePNG(px));
}

struct GraphicGesture : ::testing::Test {
  TQMVEventLoop Loop{true};
  TQMVErrorManager Errors;
  TQMVGDIRecorder GDI{96};
  TQMVSysOptions Options;
  TQMVArea Area{0, 0, 799, 599};
  std::unique_ptr<TQMVEditor> E;

  void SetUp() override {
    QMVInstallLinuxPlatform(&Loop);
    GDI.SetSize(800, 600);
    Fresh();
  }
  void Fresh() {
    E.reset();
    E = std::make_unique<TQMVEditor>(&Errors, &GDI, &Options, &Area);
    // Five paragraphs of text to drop graphics on.
    for (int i = 0; i < 5; ++i) {
      for (char c : std::string("Paragraph of text")) E->KeyPress(static_cast<char16_t>(c));
      if (i < 4) E->CommandUI(qmcControlNewPara);
    }
  }
  void TearDown() override {
    E.reset();
    QMVUninstallLinuxPlatform();
  }
  TQMVLogPara* Para(int I) { return E->MainDoc()->Paras().GetParas(I); }
  // A 200 x 100 px graphic in front of the text, anchored to the first paragraph.
  template <class T, class... A>
  T* Float(A&&... AArgs) {
    auto* g = static_cast<T*>(Para(0)->AddGraphic(std::make_unique<T>(std::forward<A>(AArgs)...)));
    g->SetWidth(150);
    g->SetHeight(75);
    g->SetPosLeft(36);
    g->SetPosTop(24);
    E->Invalidate();
    return g;
  }
  TQMVGraphicPicture* FloatPicture() {
    TMemoryStream png = Png();
    return Float<TQMVGraphicPicture>(E->MainDoc()->Pictures()->AddPicture(png));
  }
  int X0(const TQMVGraphicObj* G) { return static_cast<int>(std::lround(G->PixAbsX())); }
  int Y0(const TQMVGraphicObj* G) { return static_cast<int>(std::lround(G->PixAbsY())); }
  void Mouse(TQMVCommand C, int X, int Y, TShiftState S) { E->MouseCommand(C, X, Y, S); }
  void Drag(int AX, int AY, int BX, int BY, TShiftState S = 0) {
    Mouse(qmcMouseMove, AX, AY, 0);
    Mouse(qmcMouseDown, AX, AY, ssLeft | S);
    Mouse(qmcMouseMove, BX, BY, ssLeft | S);
    Mouse(qmcMouseUp, BX, BY, S);
  }
};

}  // namespace

TEST_F(GraphicGesture, AClickedPictureIsResizedFromItsCorner) {
  TQMVGraphicPicture* g = FloatPicture();
  const int x = X0(g), y = Y0(g);
  ASSERT_GT(x, 0);
  Mouse(qmcMouseDown, x + 50, y + 50, ssLeft);
  Mouse(qmcMouseUp, x + 50, y + 50, 0);
  ASSERT_NE(E->GrEditor(), nullptr);
  EXPECT_EQ(E->SelectedGraphic(), g);
  EXPECT_EQ(&E->MouseResponder(), static_cast<TQMVMouseResponder*>(E->GrEditor()));
  struct Cursor {
    int DX, DY;
    int32_t Id;
  } const kCursors[] = {{200, 100, 8}, {100, 0, 7}, {200, 50, 9}, {200, 0, 6}, {100, -30, 1000}, {60, 60, 2}};
  for (const Cursor& c : kCursors) {
    Mouse(qmcMouseMove, x + c.DX, y + c.DY, 0);
    EXPECT_EQ(E->MouseCursor(), c.Id) << c.DX << "," << c.DY;
  }
  // The corner dragged 150 px right of and below the top-left corner: the
  // height follows, the width keeps the aspect.
  Drag(x + 200, y + 100, x + 150, y + 150);
  EXPECT_NEAR(g->Width(), 225, 1e-9);
  EXPECT_NEAR(g->Height(), 112.5, 1e-9);
  // Laid out and re-read: the grips stand on the new box.
  EXPECT_EQ(E->GrEditor()->OrigCoords().Width(), 300);
  Mouse(qmcMouseMove, x + 300, y + 150, 0);
  EXPECT_EQ(E->MouseCursor(), 8);
  // A click beside it ends the editing.
  Mouse(qmcMouseDown, x + 500, y + 300, ssLeft);
  Mouse(qmcMouseUp, x + 500, y + 300, 0);
  EXPECT_EQ(E->GrEditor(), nullptr);
  EXPECT_EQ(g->State(), agosNormal);
  EXPECT_EQ(E->ActiveCommandCount(), 0);
}

TEST_F(GraphicGesture, TheGripsArePaintedWhileEdited) {
  TQMVGraphicPicture* g = FloatPicture();
  const int x = X0(g), y = Y0(g);
  Mouse(qmcMouseDown, x + 50, y + 50, ssLeft);
  Mouse(qmcMouseUp, x + 50, y + 50, 0);
  ASSERT_NE(E->GrEditor(), nullptr);
  GDI.ClearLog();
  E->RepaintUI();
  // One grip per edit point of the picture, after the frame's own drawing.
  EXPECT_EQ(GDI.LogOf("DrawGrip").size(), 13u) << GDI.LogText();
  EXPECT_EQ(GDI.LogOf("DrawSelectedBitmap").size(), 1u);
  // During a corner drag they are painted with the dragged picture.
  Mouse(qmcMouseMove, x + 200, y + 100, 0);
  Mouse(qmcMouseDown, x + 200, y + 100, ssLeft);
  GDI.ClearLog();
  Mouse(qmcMouseMove, x + 260, y + 130, ssLeft);
  EXPECT_EQ(GDI.LogOf("DrawGrip").size(), 13u);
  EXPECT_EQ(E->GrEditor()->CurrCoords().Width(), 260);
  Mouse(qmcMouseUp, x + 260, y + 130, 0);
  E->CommandUI(qmcMoveCharRight);  // any command ends the editing
  GDI.ClearLog();
  E->RepaintUI();
  EXPECT_TRUE(GDI.LogOf("DrawGrip").empty());
}

TEST_F(GraphicGesture, AMovedGraphicGoesToTheParagraphUnderTheRelease) {
  struct Case {
    const char* Name;
    bool Locked;
    TQMVGrObjVertPosRelative Rel;
    int ToPara;  // the paragraph the release is on, -1 for none
    int Owner;   // the owner afterwards
  } const kCases[] = {
      {"dropped on the fourth paragraph", false, agovprParagraph, 3, 3},
      {"its anchor locked", true, agovprParagraph, 3, 0},
      {"placed relative to the page", false, agovprPage, 3, 0},
  };
  for (const Case& C : kCases) {
    SCOPED_TRACE(C.Name);
    Fresh();
    auto* g = Float<TQMVGraphicRectangle>();
    g->SetLockAnchor(C.Locked);
    g->SetVertPosRel(C.Rel);
    E->Invalidate();
    const int x = X0(g), y = Y0(g);
    // The pointer goes from the graphic's middle to the target row's middle.
    TQMVPhyPage& page = *E->Paginator().Pages(E->MainDoc()).Items(0);
    const TQMVPhyRow& row = *Para(C.ToPara)->Rows().Items(0);
    const int ty = static_cast<int>(std::lround(page.AbsCY1 + row.Y() - row.Ascent() / 2));
    const int dy = ty - (y + 50);
    Drag(x + 100, y + 50, x + 100, ty);
    EXPECT_EQ(g->Owner(), Para(C.Owner));
    // Wherever it is anchored, it stands where it was dropped.
    E->RepaintUI();
    EXPECT_NEAR(g->PixAbsY(), y + dy, 1.5);
    EXPECT_NEAR(g->PixAbsX(), x, 0.5);
  }
}

TEST_F(GraphicGesture, AnInlinePictureIsResizedThroughTheCommands) {
  E->CommandUI(qmcMoveBeginningOfDoc);
  TMemoryStream png = Png();
  TQMVGraphicPicture* g = E->Cmds().CmdInsert(qmcInsertImageAtCaret, &png);
  ASSERT_NE(g, nullptr);
  g->SetWidth(75);  // 100 x 50 px
  g->SetHeight(37.5);
  E->Invalidate();
  const int x = X0(g), y = Y0(g);
  // A click on its left half puts the caret before it and selects it.
  Mouse(qmcMouseDown, x + 20, y + 25, ssLeft);
  Mouse(qmcMouseUp, x + 20, y + 25, 0);
  ASSERT_NE(E->GrEditor(), nullptr);
  EXPECT_EQ(E->GrEditor()->Graphic(), g);
  EXPECT_FALSE(E->GrEditor()->CanDrag());
  // The corner to 130 x 80 px: the height follows, the width keeps the aspect.
  Drag(x + 100, y + 50, x + 130, y + 80);
  EXPECT_NEAR(g->Width(), 120, 1e-9);
  EXPECT_NEAR(g->Height(), 60, 1e-9);
}

TEST_F(GraphicGesture, DeleteTakesTheEditedGraphic) {
  // Floating: it leaves its paragraph's list.
  TQMVGraphicPicture* g = FloatPicture();
  Mouse(qmcMouseDown, X0(g) + 50, Y0(g) + 50, ssLeft);
  Mouse(qmcMouseUp, X0(g) + 50, Y0(g) + 50, 0);
  ASSERT_NE(E->GrEditor(), nullptr);
  E->CommandUI(qmcDelAtCaret);
  EXPECT_TRUE(!Para(0)->Graphics() || Para(0)->Graphics()->Count() == 0);
  EXPECT_EQ(E->GrEditor(), nullptr);
  // Inline: the character it stands for goes with the text.
  E->CommandUI(qmcMoveBeginningOfDoc);
  TMemoryStream png = Png();
  TQMVGraphicPicture* in = E->Cmds().CmdInsert(qmcInsertImageAtCaret, &png);
  ASSERT_NE(in, nullptr);
  E->Invalidate();
  const int32_t before = E->MainDoc()->Paras().GetParas(0)->EndOfParaPos();
  Mouse(qmcMouseDown, X0(in) + 2, Y0(in) + 2, ssLeft);
  Mouse(qmcMouseUp, X0(in) + 2, Y0(in) + 2, 0);
  ASSERT_NE(E->GrEditor(), nullptr);
  E->CommandUI(qmcDelAtCaret);
  EXPECT_EQ(E->GrEditor(), nullptr);
  EXPECT_EQ(E->MainDoc()->Paras().GetParas(0)->EndOfParaPos(), before - 1);
}

TEST_F(GraphicGesture, AnInsertedPictureIsEditedAtOnce) {
  const std::string file = ::testing::TempDir() + "/graphic_gesture_insert.png";
  {
    TQMVPixels px;
    px.Resize(40, 20);
    std::ofstream(file, std::ios::binary) << EncodePNG(px);
  }
  E->CommandUI(qmcMoveBeginningOfDoc);
  E->CommandUI(qmcInsertImageAtCaret, U8(file));
  ASSERT_NE(E->GrEditor(), nullptr);
  TQMVGraphicObj* g = E->GrEditor()->Graphic();
  // The painting laid it out: the editor's box is the picture's (40 x 20 px).
  EXPECT_EQ(E->GrEditor()->OrigCoords().X1(), X0(g));
  EXPECT_EQ(E->GrEditor()->OrigCoords().Width(), 40);
  Drag(X0(g) + 40, Y0(g) + 20, X0(g) + 100, Y0(g) + 50);
  EXPECT_NEAR(g->Width(), 75, 1e-9);
  EXPECT_NEAR(g->Height(), 37.5, 1e-9);
  // Deleted with the text, it is named by nothing: a graphic command after
  // it finds no graphic.
  E->CommandUI(qmcDelCharLeft);
  E->CommandUI(qmcGraphicWidth, 10.0);
  EXPECT_EQ(E->SelectedGraphic(), nullptr);
  std::remove(file.c_str());
}
