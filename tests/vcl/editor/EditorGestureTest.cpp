// Mouse gestures through the engine at 96 ppi: the responder sees each
// event first, a border drag lays the document out again, clicks on field
// and link areas are held by the responder, hyperlinks never open anything
// themselves, and a shape is placed where the click was.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "document/commands/QMVCommands.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVHitArea.h"
#include "document/positions/QMVPhyPage.h"
#include "document/tables/QMVTable.h"
#include "foundation/QMVAreas.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVFields.h"
#include "foundation/QMVMarkup.h"
#include "foundation/QMVSysOptions.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "foundation/props/QMVSectionProps.h"
#include "layout/flow/QMVPaginate.h"
#include "layout/surfaces/QMVGDIFixed.h"
#include "layout/surfaces/QMVGDIRecorder.h"
#include "platform/QMVEventLoop.h"
#include "vcl/editor/QMVEditor.h"
#include "vcl/editor/QMVMouseResponder.h"

using namespace qmv;

namespace {

// An engine that makes rectangles, as a host's engine makes its shapes.
class ShapeEditor : public TQMVEditor {
 public:
  using TQMVEditor::TQMVEditor;
  // Ignores the shape's id and makes a rectangle each time. The paragraph takes ownership; Last
  // only borrows the pointer, for the test to inspect the result.
  TQMVGraphicObj* InsertShape(TQMVLogPara* APara, int32_t) override {
    Last = APara->AddGraphic(std::make_unique<TQMVGraphicRectangle>());
    return Last;
  }
  TQMVGraphicObj* Last = nullptr;
};

// Runs an engine on fixed metrics with a virtual-clock style loop passed to the platform. Loop,
// surface, options and area are declared before E because the engine works with them and must go
// first.
struct Gesture : ::testing::Test {
  TQMVEventLoop Loop{true};
  TQMVErrorManager Errors;
  TQMVGDIFixed GDI{96};
  TQMVSysOptions Options;
  TQMVArea Area{0, 0, 799, 599};
  std::unique_ptr<ShapeEditor> E;

  void SetUp() override {
    // The platform is installed before the engine is made, and TearDown frees the engine before
    // uninstalling it.
    QMVInstallLinuxPlatform(&Loop);
    GDI.SetSize(800, 600);
    E = std::make_unique<ShapeEditor>(&Errors, &GDI, &Options, &Area);
    for (char c : std::string("Hello world")) E->KeyPress(static_cast<char16_t>(c));
  }
  void TearDown() override {
    E.reset();
    QMVUninstallLinuxPlatform();
  }
  // Looked up on each call, so that coordinates follow the current layout even after the document
  // was laid out again.
  TQMVPhyPage& Page() { return *E->Paginator().Pages(E->MainDoc()).Items(0); }
  // Inserts a table of two rows and two columns and finds it through the hit area that pagination
  // registered. Returns null if there is none, so callers check before using it.
  TQMVTable* AddTable() {
    E->CommandUI(qmcInsertTableAtCaret, static_cast<int32_t>(2), static_cast<int32_t>(2));
    TQMVHitArea* a = Page().HitAreas().ByPaginate().Find(ahatTable);
    return a ? static_cast<TQMVTable*>(a->Obj()) : nullptr;
  }
  // Turns a position in the page's content into a whole surface pixel: with AbsCX1 at 100.3, SX(4)
  // gives 104. SY does the same downwards.
  int SX(double X) { return static_cast<int>(std::lround(Page().AbsCX1 + X)); }
  int SY(double Y) { return static_cast<int>(std::lround(Page().AbsCY1 + Y)); }
  void Mouse(TQMVCommand C, int X, int Y, TShiftState S) { E->MouseCommand(C, X, Y, S); }
};

}  // namespace

TEST_F(Gesture, RowBorderDragLaysTheTableOutAgain) {
  TQMVTable* T = AddTable();
  ASSERT_NE(T, nullptr);
  TQMVTableRow& R = *T->GetRows(0);
  const double h = R.Height(), px = R.PixHeight();
  // The middle of the first cell across and the row's lower edge down, which puts the pointer on
  // the border and away from the column lines.
  const int x = SX((R.Cells(0)->PixX1() + R.Cells(0)->PixX2()) / 2), y = SY(R.PixY2());
  Mouse(qmcMouseMove, x, y, 0);
  EXPECT_EQ(E->MouseCursor(), 15);
  Mouse(qmcMouseDown, x, y, ssLeft);
  // Read after the press, so the comparison at the end covers the drag and the release.
  const int32_t caret = E->FocusDoc()->CaretPos().CharPos();
  Mouse(qmcMouseMove, x, y + 48, ssLeft | ssAlt);
  EXPECT_EQ(E->MouseCursor(), 15);
  Mouse(qmcMouseUp, x, y + 48, ssLeft | ssAlt);
  // Heights are in points and the mouse moves in pixels: 48 px * 72 / 96 = 36 pt.
  EXPECT_NEAR(R.AHeight(), h + 36, 1e-6);
  EXPECT_NEAR(R.PixHeight(), px + 48, 1.0);  // laid out again
  EXPECT_EQ(E->FocusDoc()->CaretPos().CharPos(), caret);  // the press moved no caret
  EXPECT_FALSE(E->MouseResponder().MouseCaptured());
}

TEST_F(Gesture, FieldAreasAreClickedAndHeld) {
  TQMVComplexFieldCheckBox box;
  TQMVComplexFieldList list;
  list.SetResult(1);
  // The areas as painting registers them (each paint does so again).
  auto Areas = [&] {
    // Old areas are removed first, so repeated calls leave one area of each kind for the click to
    // find.
    Page().HitAreas().ByPaint().Remove(ahatFieldCheckBox);
    Page().HitAreas().ByPaint().Remove(ahatFieldDropDown);
    Page().HitAreas().AddByPaint(ahatFieldCheckBox, 0, 0, 8, 8, &box);
    Page().HitAreas().AddByPaint(ahatFieldDropDown, 20, 0, 30, 9, &list);
  };
  int drops = 0, dx = 0, dy = 0;
  // Sets the result to 0 on purpose: the check for 1 at the end shows that a change made inside
  // the handler does not last.
  E->OnDropDown = [&](void* S, int32_t X, int32_t Y) {
    drops += S == &list;
    dx = X;
    dy = Y;
    static_cast<TQMVComplexFieldList*>(S)->SetResult(0);
  };
  // A double click: the box toggles at both presses.
  for (TShiftState s : {TShiftState(ssLeft), TShiftState(ssLeft | ssDouble)}) {
    // Registered again before each press, so the click finds its area whatever painting after the
    // last one did to the list.
    Areas();
    Mouse(qmcMouseDown, SX(4), SY(4), s);
    EXPECT_TRUE(E->MouseResponder().MouseCaptured());
    Mouse(qmcMouseUp, SX(4), SY(4), s);
  }
  // Two presses toggle twice, false to true to false; the single click below then leaves the box
  // checked.
  EXPECT_FALSE(box.Checked());
  Areas();
  Mouse(qmcMouseDown, SX(4), SY(4), ssLeft);
  Mouse(qmcMouseUp, SX(4), SY(4), ssLeft);
  EXPECT_TRUE(box.Checked());
  Areas();
  Mouse(qmcMouseDown, SX(25), SY(4), ssLeft);
  Mouse(qmcMouseUp, SX(25), SY(4), ssLeft);
  EXPECT_EQ(drops, 1);
  // The position reported is the area's lower left corner, 20 and 9 in page coordinates, not the
  // click at 25 and 4.
  EXPECT_EQ(dx, 20);
  EXPECT_EQ(dy, 9);
  EXPECT_EQ(list.Result(), 1);  // put back: the control commits the choice
}

TEST_F(Gesture, UrlLinksGoOnlyToTheHost) {
  TQMVHyperlink url;
  url.SetAddress(u"https://example.org/");
  int told = 0;
  // Counts only calls that carry this very link.
  E->OnHyperlink = [&](TQMVHyperlink* H) { told += H == &url; };
  auto Area = [&] {
    Page().HitAreas().ByPaint().Remove(ahatHyperlink);
    Page().HitAreas().AddByPaint(ahatHyperlink, 0, 0, 40, 8, &url);
  };
  // In this mode a plain click must leave the host untold. The same click with Ctrl tells it once,
  // and the cursor differs between the two.
  E->MainDoc()->DOP()->SetHyperlinkMode(adhsmCtrl);
  Area();
  Mouse(qmcMouseMove, SX(10), SY(4), 0);
  EXPECT_EQ(E->MouseCursor(), 4);
  Mouse(qmcMouseDown, SX(10), SY(4), ssLeft);
  Mouse(qmcMouseUp, SX(10), SY(4), ssLeft);
  EXPECT_EQ(told, 0);
  Area();
  Mouse(qmcMouseMove, SX(10), SY(4), ssCtrl);
  EXPECT_EQ(E->MouseCursor(), 21);
  Mouse(qmcMouseDown, SX(10), SY(4), ssLeft | ssCtrl);
  Mouse(qmcMouseUp, SX(10), SY(4), ssLeft | ssCtrl);
  EXPECT_EQ(told, 1);
}

TEST_F(Gesture, ShapesArePlacedWhereTheClickWas) {
  TQMVSEP& sep = *E->MainDoc()->SEP();
  sep.SetMargLeft(72);
  sep.SetMargTop(72);
  // The new margins take effect on the page only through this pagination, and the positions below
  // are measured against them. 72 pt are 96 px here.
  E->Paginator().Paginate(E->MainDoc(), sep.GetClientWidth() + 1.0, true);
  struct Case {
    const char* Name;
    TQMVCommand Cmd;
    int32_t Id;
    int DX, DY;  // from the page's top-left corner
    double W, H;
  } const kCases[] = {
      {"a shape in the text", qmcGraphicInsertShapeAtMouse, 1, 192, 144, 72, 72},
      {"a shape in the top margin", qmcGraphicInsertShapeAtMouse, 1, 96, 48, 72, 72},
      {"a text box", qmcGraphicInsertTextBoxAtMouse, 0x8001, 192, 144, 150, 100},
  };
  for (const Case& C : kCases) {
    SCOPED_TRACE(C.Name);
    // A case may leave the focus in a text box, so each one starts again from the main document.
    E->SetFocusDoc(E->MainDoc());
    // Cleared so that a shape from the case before cannot satisfy the check below.
    E->Last = nullptr;
    E->CommandUI(C.Cmd, C.Id);
    EXPECT_EQ(E->MouseResponder().AsDefault()->SelState(), amssInsertGraphic);
    // The pointer can only stand on whole pixels, so the page corner is rounded before the offset
    // is added.
    const int x = static_cast<int>(std::lround(Page().AbsX1)) + C.DX, y = static_cast<int>(std::lround(Page().AbsY1)) + C.DY;
    Mouse(qmcMouseMove, x, y, 0);
    EXPECT_EQ(E->MouseCursor(), 3);
    Mouse(qmcMouseDown, x, y, ssLeft);
    Mouse(qmcMouseUp, x, y, ssLeft);
    ASSERT_NE(E->Last, nullptr);
    // 96 px right and 48 px down of the corner is left 0, top -36 pt.
    EXPECT_NEAR(E->Last->PosLeft(), (x - Page().AbsX1) * 0.75 - 72, 1e-9);
    // Checked twice: exactly against the rounded click, then loosely against the table, as
    // rounding can shift it by half a pixel, 0.375 pt. For DY 144 the table gives 144 * 0.75 - 72
    // = 36.
    EXPECT_NEAR(E->Last->PosTop(), (y - Page().AbsY1) * 0.75 - 72, 1e-9);
    EXPECT_NEAR(E->Last->PosLeft(), C.DX * 0.75 - 72, 0.5);
    EXPECT_NEAR(E->Last->PosTop(), C.DY * 0.75 - 72, 0.5);
    EXPECT_EQ(E->Last->Width(), C.W);
    EXPECT_EQ(E->Last->Height(), C.H);
    // The text box's id, 0x8001, has this bit set and the shapes' id 1 does not. A text box takes
    // the focus, with its sample text selected.
    if (C.Id & 0x8000) {
      ASSERT_NE(E->FocusDoc(), E->MainDoc());
      EXPECT_EQ(ToUtf8(E->FocusDoc()->Paras().GetPlainText()),
                "[Accoding to Microsoft Word, you shall type some interresting text here.]");
      EXPECT_TRUE(E->FocusDoc()->Selections().HasSelection());
    }
  }
}

TEST(GestureRecording, TheSizeLineIsDashedDuringADrag) {
  TQMVEventLoop loop{true};
  QMVInstallLinuxPlatform(&loop);
  {
    // The inner block destroys the engine before the platform is uninstalled below it.
    TQMVErrorManager errors;
    TQMVGDIRecorder gdi{96};
    gdi.SetSize(800, 600);
    TQMVSysOptions options;
    TQMVArea area{0, 0, 799, 599};
    TQMVEditor e(&errors, &gdi, &options, &area);
    e.CommandUI(qmcInsertTableAtCaret, static_cast<int32_t>(2), static_cast<int32_t>(2));
    TQMVPhyPage& page = *e.Paginator().Pages(e.MainDoc()).Items(0);
    TQMVHitArea* a = page.HitAreas().ByPaginate().Find(ahatTable);
    ASSERT_NE(a, nullptr);
    TQMVTableRow& r = *static_cast<TQMVTable*>(a->Obj())->GetRows(0);
    const int x = static_cast<int>(std::lround(page.AbsCX1 + (r.Cells(0)->PixX1() + r.Cells(0)->PixX2()) / 2));
    const int y = static_cast<int>(std::floor(page.AbsCY1 + r.PixY2()));
    e.MouseCommand(qmcMouseMove, x, y, 0);
    e.MouseCommand(qmcMouseDown, x, y, ssLeft);
    ASSERT_NE(e.MouseResponder().AsGrSizeLine(), nullptr);
    // Drops what was drawn up to the press, so the log holds only the drag's painting.
    gdi.ClearLog();
    e.MouseCommand(qmcMouseMove, x, y + 30, ssLeft | ssAlt);
    // Dotted, in the line's colour, across the page at the dragged point.
    const std::vector<std::string> drawn = gdi.LogOf("SetPenColor,SetPenDotted,LineF");
    // The end of the expected LineF entry, its last coordinate: with y at 200 this is ",230)".
    const std::string want = "," + std::to_string(y + 30) + ")";
    bool found = false;
    // Looks for three entries in a row, colour, dotted pen, then line. It starts at 2 because each
    // step looks back two entries.
    for (size_t i = 2; i < drawn.size(); ++i)
      found = found || (drawn[i - 2] == "SetPenColor(0xFF0000)" && drawn[i - 1] == "SetPenDotted(true)" &&
                        drawn[i].rfind("LineF(", 0) == 0 && drawn[i].size() > want.size() &&
                        drawn[i].compare(drawn[i].size() - want.size(), want.size(), want) == 0);
    EXPECT_TRUE(found) << gdi.LogText();
    e.MouseCommand(qmcMouseUp, x, y + 30, ssLeft | ssAlt);
    gdi.ClearLog();
    e.MouseCommand(qmcMouseMove, x, y + 30, 0);
    // Forces a real repaint, so that an empty log of dotted pens means the line is gone and not
    // merely that nothing was painted.
    e.MainDoc()->SetRepaint(true);
    e.UpdateUI();
    EXPECT_TRUE(gdi.LogOf("SetPenDotted").empty()) << gdi.LogText();
  }
  QMVUninstallLinuxPlatform();
}

TEST_F(Gesture, ARowDeletedDuringItsBorderDragIsLeftAlone) {
  TQMVTable* T = AddTable();
  ASSERT_NE(T, nullptr);
  TQMVTableRow& R = *T->GetRows(0);
  const int x = SX((R.Cells(0)->PixX1() + R.Cells(0)->PixX2()) / 2), y = SY(R.PixY2());
  Mouse(qmcMouseMove, x, y, 0);
  Mouse(qmcMouseDown, x, y, ssLeft);
  // The press must have started the border drag, or deleting the row would not test anything.
  ASSERT_NE(E->MouseResponder().AsGrSizeLine(), nullptr);
  // The keyboard deletes the dragged row while the button is held.
  E->CommandUI(qmcMovePos, TQMVLogPos(R.Cells(0)->FirstPara(), 1));
  // From here R refers to a row that has left the table, so the rest uses T and the coordinates
  // worked out earlier.
  E->CommandUI(qmcTableDeleteRow);
  ASSERT_EQ(T->Count(), 1);
  // Move and release still arrive for the drag whose row is gone. They have to pass without
  // touching it, and the release must give up the mouse capture.
  Mouse(qmcMouseMove, x, y + 48, ssLeft | ssAlt);
  Mouse(qmcMouseUp, x, y + 48, ssLeft | ssAlt);
  EXPECT_FALSE(E->MouseResponder().MouseCaptured());
}
