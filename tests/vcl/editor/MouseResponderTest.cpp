// The default mouse responder over a laid-out table at 96 ppi: cursor ids
// by what lies under the mouse, the table handles and their 800 ms timer on
// a virtual clock, row and column border drags through the size line,
// hyperlink modes, and pages or areas freed under the responder's feet.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "document/commands/QMVCommands.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/positions/QMVHitArea.h"
#include "document/positions/QMVLogSelection.h"
#include "document/positions/QMVPhyPage.h"
#include "document/positions/QMVSelections.h"
#include "document/tables/QMVTable.h"
#include "foundation/QMVAreas.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVSysOptions.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "layout/flow/QMVPaginate.h"
#include "layout/surfaces/QMVGDIFixed.h"
#include "platform/QMVEventLoop.h"
#include "vcl/editor/QMVEditor.h"
#include "vcl/editor/QMVMouseResponder.h"

using namespace qmv;

TEST(SizeLine, ClampsSnapsBackAndKeepsToTheGrid) {
  // Origin (100, 100), range [50 x 1.005, 300], a quarter centimetre at 96 ppi.
  const double grid = 7.086614173228346 * 96 / 72;
  struct Case {
    const char* Name;
    double Y;
    bool Snap;
    double Want;
  } const kCases[] = {
      {"below the range", 10, false, 50.25},
      {"above the range", 900, false, 300},
      {"inside, no grid", 148, false, 148},
      {"snaps back at the edge of 3.543 px", 100 + 3.543307086614173, true, 100},
      {"just past the snap-back: down onto the grid", 104, true, std::trunc(104 / grid) * grid},
      {"on the grid", 160, true, std::trunc(160 / grid) * grid},
  };
  for (const Case& C : kCases) {
    SCOPED_TRACE(C.Name);
    TQMVGrSizeLine L(100, 100, 50, 300);
    if (C.Snap) L.SetSnap(grid);
    L.SetY(C.Y);
    EXPECT_NEAR(L.Y(), C.Want, 1e-9);
    EXPECT_NEAR(L.Height(), C.Want - 100, 1e-9);
  }
  TQMVGrSizeLine L(100, 100, 50, 300);
  L.SetSnap(grid);
  L.SetSnapEnabled(false);  // Alt held
  L.SetX(102);
  EXPECT_EQ(L.X(), 102);
  EXPECT_EQ(L.Color(), 0xFF0000u);
}

namespace {

struct Responder : ::testing::Test {
  TQMVEventLoop Loop{true};
  TQMVErrorManager Errors;
  TQMVGDIFixed GDI{96};
  TQMVSysOptions Options;
  TQMVArea Area{0, 0, 799, 599};
  std::unique_ptr<TQMVEditor> E;
  std::unique_ptr<TQMVDefaultMouseResponder> R;
  TQMVTable* Table = nullptr;

  void SetUp() override {
    QMVInstallLinuxPlatform(&Loop);
    GDI.SetSize(800, 600);
    E = std::make_unique<TQMVEditor>(&Errors, &GDI, &Options, &Area);
    for (char c : std::string("Hello world")) E->KeyPress(static_cast<char16_t>(c));
    E->CommandUI(qmcInsertTableAtCaret, static_cast<int32_t>(2), static_cast<int32_t>(2));
    TQMVHitArea* a = Page().HitAreas().ByPaginate().Find(ahatTable);
    ASSERT_NE(a, nullptr);
    Table = static_cast<TQMVTable*>(a->Obj());
    R = std::make_unique<TQMVDefaultMouseResponder>(&E->Area(), &Pages(), E->MainDoc(), E->GDI());
  }
  void TearDown() override {
    R.reset();
    E.reset();
    QMVUninstallLinuxPlatform();
  }
  TQMVPhyPages& Pages() { return E->Paginator().Pages(E->MainDoc()); }
  TQMVPhyPage& Page() { return *Pages().Items(0); }
  TQMVHitArea& TableArea() { return *Page().HitAreas().ByPaginate().Find(ahatTable); }
  TQMVTableRow& Row(int I) { return *Table->GetRows(I); }
  TQMVTableCell& Cell(int C, int Rw) { return *Row(Rw).Cells(C); }
  // Page-text coordinates to surface pixels.
  int SX(double X) { return static_cast<int>(std::lround(Page().AbsCX1 + X)); }
  int SY(double Y) { return static_cast<int>(std::lround(Page().AbsCY1 + Y)); }
  int MidX(int C) { return SX((Cell(C, 0).PixX1() + Cell(C, 0).PixX2()) / 2); }
  int MidY(int Rw) { return SY((Row(Rw).PixY1() + Row(Rw).PixY2()) / 2); }
  int Move(int X, int Y, TShiftState S = 0) {
    R->MouseMove(S, X, Y);
    return R->Cursor();
  }
  bool HandlesShown() { return Page().HitAreas().ByPaginate().Find(ahatTableSize) != nullptr; }
  // Press at (X, Y), move by (DX, DY) with Alt (grid off), release.
  void Drag(int X, int Y, int DX, int DY, TShiftState S = ssAlt) {
    Move(X, Y);
    ASSERT_TRUE(R->MouseDown(ssLeft, X, Y));
    R->MouseMove(ssLeft | S, X + DX, Y + DY);
    ASSERT_TRUE(R->MouseUp(ssLeft | S, X + DX, Y + DY));
  }
};

}  // namespace

TEST_F(Responder, CursorIdsByWhatLiesUnderTheMouse) {
  const TQMVHitArea& A = TableArea();
  struct Case {
    const char* Name;
    int X, Y;
    int Cursor;
  } const kCases[] = {
      {"inside a cell", MidX(1), MidY(1), 4},
      {"a row's bottom border", MidX(0), SY(Row(0).PixY2()), 15},
      {"a cell's right border", SX(Cell(0, 1).PixX2()), MidY(1), 14},
      {"the top edge of a column", MidX(1), SY(Row(0).PixY1() + 4), 1001},
      {"the table select handle", SX(A.X1() - 5), SY(A.Y1() - 5), 21},
      {"the table size handle", SX(A.X2() + 3), SY(A.Y2() + 3), 22},
      {"off every page", 5000, 5000, 0},
  };
  Move(MidX(0), MidY(0));  // into the table: the handles appear
  for (const Case& C : kCases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(Move(C.X, C.Y), C.Cursor);
  }
  R->InsertGraphic();
  EXPECT_EQ(Move(MidX(0), MidY(0)), 3);
  EXPECT_TRUE(R->MouseCaptured());
  int placed = 0;
  R->SetOnMouseUp([&](void*) { ++placed; });
  EXPECT_TRUE(R->MouseDown(ssLeft, 40, 50));
  EXPECT_TRUE(R->MouseUp(ssLeft, 41, 51));
  EXPECT_EQ(placed, 1);
  EXPECT_EQ(R->ClickX(), 40);
  EXPECT_FALSE(R->MouseCaptured());
}

TEST_F(Responder, TableHandlesGoOnTheFirstTickThatFindsNoTable) {
  EXPECT_FALSE(HandlesShown());
  Move(MidX(0), MidY(0));
  ASSERT_TRUE(HandlesShown());
  EXPECT_EQ(R->TimerPage(), &Page());
  Loop.Advance(800);  // still over the table: they stay
  EXPECT_TRUE(HandlesShown());
  Move(MidX(0), SY(TableArea().Y2() + 40));  // below the table
  Loop.Advance(799);
  EXPECT_TRUE(HandlesShown());
  Loop.Advance(1);
  EXPECT_FALSE(HandlesShown());
  EXPECT_EQ(R->TimerPage(), nullptr);
  EXPECT_EQ(Page().HitAreas().ByPaginate().Find(ahatTableSelect), nullptr);
  Move(MidX(0), MidY(0));  // back in: they come again
  EXPECT_TRUE(HandlesShown());
}

TEST_F(Responder, RowBorderDragsSetTheMinimumHeight) {
  const double h = Row(0).Height();
  Drag(MidX(0), SY(Row(0).PixY2()), 0, 48);  // 48 px = 36 pt at 96 ppi
  EXPECT_NEAR(Row(0).AHeight(), h + 36, 1e-6);
  EXPECT_EQ(R->AsGrSizeLine(), nullptr);

  // With the grid on, a drag of 2 px snaps back: no change.
  TQMVTableRow& r1 = Row(1);
  const double h1 = r1.Height();
  Drag(MidX(0), SY(r1.PixY2() - 1), 0, 2, 0);
  EXPECT_NEAR(r1.Height(), h1, 1e-6);

  // The line cannot go above just below the row's top.
  const int x = MidX(0), y = SY(Row(1).PixY2() - 1);
  Move(x, y);
  ASSERT_TRUE(R->MouseDown(ssLeft, x, y));
  R->MouseMove(ssLeft | ssAlt, x, -1000);
  ASSERT_NE(R->AsGrSizeLine(), nullptr);
  EXPECT_NEAR(R->AsGrSizeLine()->Y(), (Page().AbsCY1 + Row(1).PixY1()) * 1.005, 1e-3);
  EXPECT_TRUE(R->MouseCaptured());
  R->MouseUp(ssLeft, x, -1000);
}

TEST_F(Responder, ColumnBorderDrags) {
  const double w00 = Cell(0, 0).Width(), w10 = Cell(1, 0).Width(), w01 = Cell(0, 1).Width();
  // One whole cell selected: only it and its right neighbour change.
  E->CommandUI(qmcMovePos, TQMVLogPos(Cell(0, 0).FirstPara(), 1));
  E->KeyPress(u'a');
  E->CommandUI(qmcMovePos, TQMVLogPos(Cell(0, 0).FirstPara(), 1));
  E->CommandUI(qmcSelectPara);
  ASSERT_EQ(E->MainDoc()->Selections().Count(), 1);
  ASSERT_TRUE(E->MainDoc()->Selections().Items(0)->IsEntireCell());
  Drag(SX(Cell(0, 0).PixX2()), MidY(0), -48, 0);
  EXPECT_NEAR(Cell(0, 0).Width(), w00 - 36, 1e-6);
  EXPECT_NEAR(Cell(1, 0).Width(), w10 + 36, 1e-6);
  EXPECT_NEAR(Cell(0, 1).Width(), w01, 1e-6);

  // Otherwise the whole column border moves.
  E->MainDoc()->Selections().Clear();
  const double v00 = Cell(0, 0).Width(), v01 = Cell(0, 1).Width();
  Drag(SX(Cell(0, 1).PixX2()), MidY(1), 24, 0);
  EXPECT_NEAR(Cell(0, 0).Width(), v00 + 18, 1e-6);
  EXPECT_NEAR(Cell(0, 1).Width(), v01 + 18, 1e-6);

  // The last cell's right border stops at the text column's right.
  const int x = SX(Cell(1, 1).PixX2()), y = MidY(1);
  Move(x, y);
  ASSERT_TRUE(R->MouseDown(ssLeft, x, y));
  R->MouseMove(ssLeft | ssAlt, x + 5000, y);
  ASSERT_NE(R->AsGrSizeLine(), nullptr);
  EXPECT_NEAR(R->AsGrSizeLine()->X(), Page().AbsX1 + E->Area().CX2(), 1e-6);
  R->MouseUp(ssLeft | ssAlt, x + 5000, y);
}

TEST_F(Responder, HyperlinkModes) {
  ASSERT_NE(E->MainDoc()->DOP(), nullptr);
  int link = 0;
  int clicked = 0;
  R->SetOnHyperlink([&](TQMVHyperlink* H) { clicked += H == reinterpret_cast<TQMVHyperlink*>(&link); });
  Page().HitAreas().AddByPaint(ahatHyperlink, 0, 0, 40, 8, &link);
  struct Case {
    const char* Name;
    TQMVDopHLinkSelMode Mode;
    TShiftState Shift;
    int Cursor;
    int Clicked;
  } const kCases[] = {
      {"Ctrl mode without Ctrl", adhsmCtrl, 0, 4, 0},
      {"Ctrl mode with Ctrl", adhsmCtrl, ssCtrl, 21, 1},
      {"always", adhsmAlways, 0, 21, 1},
  };
  for (const Case& C : kCases) {
    SCOPED_TRACE(C.Name);
    clicked = 0;
    E->MainDoc()->DOP()->SetHyperlinkMode(C.Mode);
    EXPECT_EQ(Move(SX(10), SY(4), C.Shift), C.Cursor);
    const bool taken = R->MouseDown(ssLeft | C.Shift, SX(10), SY(4));
    EXPECT_EQ(taken, C.Clicked == 1);
    EXPECT_EQ(clicked, C.Clicked);
    EXPECT_FALSE(R->MouseCaptured());  // acts at the press
  }
}

TEST_F(Responder, PagesAndAreasFreedUnderTheResponder) {
  // The page keeps its place but its areas are laid out again: the area
  // under the mouse is gone before the next tick reads it.
  Move(MidX(0), MidY(0));
  ASSERT_TRUE(HandlesShown());
  const double x1 = TableArea().X1(), y1 = TableArea().Y1(), x2 = TableArea().X2(), y2 = TableArea().Y2();
  Page().HitAreas().ByPaginate().Remove(ahatTable);
  Loop.Advance(800);
  EXPECT_EQ(R->CurrHitArea(), nullptr);
  EXPECT_FALSE(HandlesShown());

  // The whole page is freed while it shows the handles.
  Page().HitAreas().AddByPaginate(ahatTable, x1, y1, x2, y2, Table);
  Move(MidX(0), MidY(0));
  ASSERT_TRUE(HandlesShown());
  Pages().Clear();
  EXPECT_EQ(R->TimerPage(), nullptr);
  EXPECT_EQ(R->CurrPage(), nullptr);
  Loop.Advance(1600);
  EXPECT_EQ(Move(100, 100), 0);
  EXPECT_FALSE(R->MouseUp(ssLeft, 100, 100));
}

TEST_F(Responder, SizeHandleDragOfATableWithoutWidthChangesNothing) {
  Move(MidX(0), MidY(0));
  ASSERT_TRUE(HandlesShown());
  const TQMVHitArea& A = TableArea();
  const int x = SX(A.X2() + 3), y = SY(A.Y2() + 3);
  for (int r = 0; r < Table->Count(); ++r)
    for (int c = 0; c < Row(r).Count(); ++c) Cell(c, r).SetWidth(0);
  ASSERT_EQ(Table->PixWidth(), 0);
  const double h0 = Row(0).Height();
  Drag(x, y, 40, 30);
  EXPECT_NEAR(Row(0).Height(), h0, 1e-9);
  for (int r = 0; r < Table->Count(); ++r)
    for (int c = 0; c < Row(r).Count(); ++c) EXPECT_EQ(Cell(c, r).Width(), 0);
  EXPECT_FALSE(HandlesShown());  // the drag took the handles away
}
