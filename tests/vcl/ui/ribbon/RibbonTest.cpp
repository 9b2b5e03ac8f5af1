// The ribbon: measurements, layout, painting in its colours, the mouse,
// pages and tabs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "layout/surfaces/QMVGDIWin.h"
#include "tests/toolkit/ToolkitFixture.h"
#include "toolkit/graphics/QMVCanvas.h"
#include "vcl/ui/ribbon/QMVRibbon.h"
#include "vcl/ui/ribbon/QMVRibbonAppMenu.h"

namespace qmv {
namespace {

// Checks a ribbon on a real form by laying it out and painting it onto a 96 ppi surface, then
// reading rectangles, item states and pixels back. The form owns and parents the ribbon, while the
// surface and the canvas over it belong to the fixture and serve both measuring and painting. A
// test that needs positions first adds its pages, groups and buttons and then calls Layout, since
// the rectangles it reads and aims the mouse at come from there. Mouse input goes to the ribbon
// through drive, and its effect is read from the items or, for colours, after another Paint.
struct RibbonApp : wltest::ToolkitApp {
  tk::TForm* form = new tk::TForm();
  TQMVRibbon* ribbon;
  TQMVGDIWin gdi{96};
  // Must stay declared after gdi: members are built in this order, and the canvas is constructed
  // over the surface.
  tk::TCanvas canvas{gdi};
  RibbonApp() {
    form->SetBounds(0, 0, 800, 400);
    ribbon = new TQMVRibbon(form);
    ribbon->SetParent(form);
    form->Show();
  }
  // Deleting the form is enough, as the ribbon was created with it as owner. This body runs before
  // canvas and gdi are destroyed.
  ~RibbonApp() { delete form; }
  // Lays out (and measures, once) as the first paint does.
  void Layout() {
    gdi.SetSize(800, 200);
    ribbon->Setup(canvas);
    ribbon->Calc(canvas);
  }
  void Paint() {
    // The surface takes the ribbon's own size, so the last row, Height() - 1, can be sampled too.
    gdi.SetSize(ribbon->Width(), ribbon->Height());
    ribbon->Paint(canvas);
  }
  // Gives the colour as 0xRRGGBB, the form the expected values are written in.
  uint32_t At(int X, int Y) { return canvas.Pixels(X, Y); }
};

TEST(Ribbon, MeasuresFromTheFontMetrics) {
  RibbonApp t;
  t.ribbon->SetupFromMetrics(15, 7);
  // All follow from the text height 15: row 1.6 * 15 = 24, tab 2 * 15 = 30, caption 1.2 * 15 = 18.
  // The page is three rows and a caption, 3 * 24 + 18 = 90, and the ribbon 30 + 90 + 1 = 121, the
  // last pixel being the bottom line.
  EXPECT_EQ(t.ribbon->FRowHeight, 24);
  EXPECT_EQ(t.ribbon->FTabHeight, 30);
  EXPECT_EQ(t.ribbon->FGrpCapSize, 18);
  EXPECT_EQ(t.ribbon->FPageHeight, 90);
  EXPECT_EQ(t.ribbon->Height(), 121);
  EXPECT_EQ(t.ribbon->FSmallSplitSz, 14);

  // The font of the ribbon as fontconfig resolves it, at 96 ppi.
  RibbonApp u;
  u.canvas.Font = u.ribbon->Font;
  // The height depends on the fonts installed, so the expectations below are computed from h
  // instead of being fixed numbers.
  const int h = u.canvas.TextHeight(u"Wg"), w = u.canvas.AverageCharWidth();
  u.Layout();
  std::printf("ribbon font %s %.0f pt: height %d, average width %d -> row %d tab %d caption %d page %d height %d\n",
              ToUtf8(u.ribbon->Font.Name).c_str(), u.ribbon->Font.Size, h, w, u.ribbon->FRowHeight,
              u.ribbon->FTabHeight, u.ribbon->FGrpCapSize, u.ribbon->FPageHeight, u.ribbon->Height());
  EXPECT_EQ(u.ribbon->FRowHeight, static_cast<int>(std::lround(1.6 * h)));
  EXPECT_EQ(u.ribbon->FTabHeight, 2 * h);
  EXPECT_EQ(u.ribbon->FGrpCapSize, static_cast<int>(std::lround(1.2 * h)));
  EXPECT_EQ(u.ribbon->Height(), 2 * h + 3 * u.ribbon->FRowHeight + u.ribbon->FGrpCapSize + 1);
  // Measured once: a later font change keeps the measurements.
  u.ribbon->Font.Size = 20;
  u.Layout();
  EXPECT_EQ(u.ribbon->FTabHeight, 2 * h);
}

TEST(Ribbon, LayoutOfGroupsAndButtons) {
  RibbonApp t;
  t.ribbon->SetupFromMetrics(15, 7);
  TQMVRibbonPage& p = t.ribbon->Pages().Add();
  TQMVRibbonGroup& wide = p.Groups().Add();
  wide.SetCaption(u"A caption wider than its one button");
  wide.SetContent(true);
  TQMVRibbonButton& one = wide.SmallButtons().Add();
  one.ImageIndex = 0;
  one.Caption = u"";
  TQMVRibbonGroup& g = p.Groups().Add();
  TQMVRibbonButton& table = g.LargeButtons().Add();
  table.Caption = u"Insert Table";
  table.SetStyle(arbsDropDown);
  TQMVRibbonButton& plain = g.LargeButtons().Add();
  plain.Caption = u"Insert Table";
  TQMVRibbonGroup& rows = p.Groups().Add();
  for (int i = 0; i < 3; ++i) rows.SmallButtons().Add().Caption = u"x";
  TQMVRibbonGroup& stacked = p.Groups().Add();
  // Odd places are breaks, so 0, 2 and 4 are the real buttons, one for each row.
  for (int i = 0; i < 5; ++i) stacked.SmallButtons().Add().SetStyle(i % 2 ? arbsBreak : arbsNormal);
  t.Layout();
  // Read back after Layout, so the positions below hold for whatever row and tab heights are in
  // force.
  const int row = t.ribbon->FRowHeight, tab = t.ribbon->FTabHeight;

  // The caption decides the width: caption + margins + content square.
  EXPECT_EQ(wide.FRect.Width(), t.canvas.TextWidth(wide.Caption()) + 2 * 7 + 15);
  EXPECT_EQ(wide.FRect.Top, tab);
  EXPECT_EQ(wide.FRect.Height(), t.ribbon->FPageHeight);
  ASSERT_TRUE(wide.Content());
  // The content square sits in the bottom right corner of its group.
  EXPECT_EQ(wide.Content()->FRect.Right, wide.FRect.Right);
  EXPECT_EQ(wide.Content()->FRect.Bottom, wide.FRect.Bottom);
  // An image and no caption: row + 2 wide, one row centred in three.
  EXPECT_EQ(one.FRect.Width(), row + 2 - 2);
  EXPECT_EQ(one.FRect.Top, tab + row + 1);
  // The one pixel between groups is the column where the edge line is painted.
  EXPECT_EQ(g.FRect.Left, wide.FRect.Right + 1);

  // Two lines; the drop-down's second line has 10 px more.
  t.canvas.Font = t.ribbon->Font;
  const int w1 = t.canvas.TextWidth(u"Insert"), w2 = t.canvas.TextWidth(u"Table");
  // 44 is the least width of a cell, 14 the margins, and the rectangle is 2 px narrower than its
  // cell. With w1 = 32 and w2 = 28 the drop-down gets max(32, 38) + 14 - 2 = 50, the plain button
  // 32 + 14 - 2 = 44.
  EXPECT_EQ(table.FRect.Width(), std::max(44, std::max(w1, w2 + 10) + 14) - 2);
  EXPECT_EQ(plain.FRect.Width(), std::max(44, std::max(w1, w2) + 14) - 2);
  EXPECT_EQ(table.FRect.Height(), 3 * row - 2);
  // The next button starts at the right edge + 1, 2 px in.
  EXPECT_EQ(plain.FRect.Left, table.FRect.Right + 3);

  // Three buttons without a break: one centred row, side by side.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(rows.SmallButtons().Button(i).FRect.Top, tab + row + 1);
  EXPECT_EQ(rows.SmallButtons().Button(1).FRect.Left, rows.SmallButtons().Button(0).FRect.Right + 2);
  // Two breaks: three rows from the top.
  EXPECT_EQ(stacked.SmallButtons().Button(0).FRect.Top, tab + 1);
  EXPECT_EQ(stacked.SmallButtons().Button(2).FRect.Top, tab + row + 1);
  EXPECT_EQ(stacked.SmallButtons().Button(4).FRect.Top, tab + 2 * row + 1);
  // A break also goes back to the left edge.
  EXPECT_EQ(stacked.SmallButtons().Button(4).FRect.Left, stacked.SmallButtons().Button(0).FRect.Left);
}

TEST(Ribbon, PaintsInItsColours) {
  RibbonApp t;
  t.ribbon->Pages().Add().SetCaption(u"File");
  TQMVRibbonPage& home = t.ribbon->Pages().Add();
  home.SetCaption(u"Home");
  TQMVRibbonPage& insert = t.ribbon->Pages().Add();
  insert.SetCaption(u"Insert");
  TQMVRibbonGroup& g = home.Groups().Add();
  g.SetCaption(u"Font");
  TQMVRibbonButton& b = g.LargeButtons().Add();
  b.Caption = u"Bold";
  TQMVRibbonButton& c = g.LargeButtons().Add();
  c.Caption = u"Checked";
  c.Checked = true;
  // Page 0 belongs to the application menu tab, so Home at index 1 is the first page to show.
  t.ribbon->SetSelectedPageIndex(1);
  t.Layout();
  t.Paint();
  TQMVRibbonTab& insertTab = t.ribbon->Pages().FTabs.Tab(2);
  const int tabY = t.ribbon->FTabHeight / 2;
  // Colours are compared exactly, so each point has to lie on plain fill or on the line meant,
  // clear of any caption.
  EXPECT_EQ(t.At(t.ribbon->Width() - 5, 3), 0x2A579Au);                      // the strip
  EXPECT_EQ(t.At(insertTab.FRect.Left + 2, tabY), 0x2A579Au);                // a tab
  EXPECT_EQ(t.At(t.ribbon->Pages().FTabs.Tab(1).FRect.Left + 2, tabY), 0xF1F1F1u);  // the highlighted
  EXPECT_EQ(t.At(2, t.ribbon->Height() - 1), 0xD5D5D5u);                     // the bottom line
  EXPECT_EQ(t.At(g.FRect.Right, g.FRect.Top + 5), 0xD5D5D5u);                // the group's edge
  EXPECT_EQ(t.At(b.FRect.Left + 3, b.FRect.Top + 3), 0xF1F1F1u);             // a button
  EXPECT_EQ(t.At(c.FRect.Left + 3, c.FRect.Top + 3), 0xAEAEAEu);             // checked
  // Going by way of the tab makes the pointer enter the button from another item.
  t.drive.Move(*t.ribbon, insertTab.FRect.Left + 3, tabY);
  t.drive.Move(*t.ribbon, b.FRect.Left + 3, b.FRect.Top + 3);
  t.Paint();
  EXPECT_EQ(t.At(b.FRect.Left + 3, b.FRect.Top + 3), 0xC5C5C5u);  // hovered
  t.drive.Move(*t.ribbon, insertTab.FRect.Left + 3, tabY);
  t.Paint();
  EXPECT_EQ(t.At(insertTab.FRect.Left + 2, tabY), 0x3E6DB6u);  // hovered tab
  t.drive.Move(*t.ribbon, b.FRect.Left + 3, b.FRect.Top + 3);
  // Painted before the MouseUp, while the button is still held down; pressed and checked share one
  // colour.
  t.drive.MouseDown(*t.ribbon, b.FRect.Left + 3, b.FRect.Top + 3);
  t.Paint();
  EXPECT_EQ(t.At(b.FRect.Left + 3, b.FRect.Top + 3), 0xAEAEAEu);  // pressed
  t.drive.MouseUp(*t.ribbon, b.FRect.Left + 3, b.FRect.Top + 3);
  // Written for looking at; no check here reads it.
  t.gdi.SaveToPNG("ribbon_home.png");
}

TEST(Ribbon, MouseHoverPressGroupsAndAppMenu) {
  RibbonApp t;
  t.ribbon->Pages().Add().SetCaption(u"File");
  TQMVRibbonPage& home = t.ribbon->Pages().Add();
  home.SetCaption(u"Home");
  TQMVRibbonGroup& g = home.Groups().Add();
  // The long caption makes the group wider than its buttons need, which leaves the empty area the
  // pointer is moved to later.
  g.SetCaption(u"A wide caption for empty room");
  TQMVRibbonButton& left = g.SmallButtons().Add();
  left.Caption = u"L";
  left.ShowCaption = true;
  left.GroupIndex = 1;
  TQMVRibbonButton& right = g.SmallButtons().Add();
  right.Caption = u"R";
  right.ShowCaption = true;
  right.GroupIndex = 1;
  TQMVRibbonButton& toggle = g.SmallButtons().Add();
  toggle.SetStyle(arbsCheckBox);
  toggle.Caption = u"Ruler";
  int ran = 0;
  // Declared after t, so it is destroyed before the fixture deletes the form that owns it.
  tk::TAction act(t.form);
  act.OnExecute = [&](tk::TComponent*) { ++ran; };
  right.SetAction(&act);
  // Set again after SetAction, so the button has this caption whatever the action brought along.
  right.Caption = u"R";
  t.ribbon->SetSelectedPageIndex(1);
  t.Layout();
  auto centre = [](const tk::TRect& R) { return std::pair<double, double>{(R.Left + R.Right) / 2.0, (R.Top + R.Bottom) / 2.0}; };

  auto [lx, ly] = centre(left.FRect);
  t.drive.Move(*t.ribbon, lx, ly);
  EXPECT_EQ(t.ribbon->CurrItem(), &left);
  EXPECT_EQ(left.FState, amsHoover);
  // Onto the group's empty area: back to normal, nothing current.
  t.drive.Move(*t.ribbon, g.FRect.Right - 3, g.FRect.Top + 3);
  EXPECT_EQ(left.FState, amsNormal);
  EXPECT_EQ(t.ribbon->CurrItem(), nullptr);

  // Group index: a click checks this one of its group.
  t.drive.Move(*t.ribbon, lx, ly);
  t.drive.Click(*t.ribbon, lx, ly);
  EXPECT_TRUE(left.Checked);
  auto [rx, ry] = centre(right.FRect);
  t.drive.Move(*t.ribbon, rx, ry);
  t.drive.Click(*t.ribbon, rx, ry);
  EXPECT_TRUE(right.Checked);
  EXPECT_FALSE(left.Checked);
  // Only the right button carries the action, so the click on the left one added nothing.
  EXPECT_EQ(ran, 1);
  // AutoCheck flips.
  auto [cx, cy] = centre(toggle.FRect);
  t.drive.Move(*t.ribbon, cx, cy);
  t.drive.Click(*t.ribbon, cx, cy);
  EXPECT_TRUE(toggle.Checked);
  // No Move is needed here, as the pointer is still on the button.
  t.drive.Click(*t.ribbon, cx, cy);
  EXPECT_FALSE(toggle.Checked);
  // A disabled button is never hit.
  toggle.FEnabled = false;
  // Leaves for an enabled button first, so that the null below comes from entering the disabled
  // one.
  t.drive.Move(*t.ribbon, lx, ly);
  t.drive.Move(*t.ribbon, cx, cy);
  EXPECT_EQ(t.ribbon->CurrItem(), nullptr);

  // The first tab opens the application menu and keeps the page.
  const tk::TRect file = t.ribbon->Pages().FTabs.Tab(0).FRect;
  t.drive.Move(*t.ribbon, file.Left + 3, file.Top + 3);
  t.drive.Click(*t.ribbon, file.Left + 3, file.Top + 3);
  EXPECT_TRUE(t.ribbon->AppMenuOpen());
  EXPECT_EQ(t.ribbon->SelectedPageIndex(), 1);
  // A press elsewhere closes it.
  t.drive.Move(*t.ribbon, lx, ly);
  t.drive.Click(*t.ribbon, lx, ly);
  EXPECT_FALSE(t.ribbon->AppMenuOpen());
  // The tab selection has to return to Home as well, not just the page index.
  EXPECT_EQ(t.ribbon->Pages().FTabs.FSelected, &t.ribbon->Pages().FTabs.Tab(1));
}

TEST(Ribbon, DeletingTheSelectedPageSelectsANeighbourThatStays) {
  struct Case {
    int Pages, Selected, Deleted;
    int Expected;  // index after the delete, -1 none
  };
  // Deleting the selected page selects the one that moves into its place: in {5, 2, 2, 2} P3 takes
  // index 2. If it was the last, the one before is selected: {5, 4, 4, 3} gives P3. Deleting an
  // earlier page keeps the selection, only its index drops: {5, 3, 1, 2} stays on P3.
  const Case cases[] = {{5, 2, 2, 2}, {5, 1, 1, 1}, {5, 4, 4, 3}, {2, 0, 0, 0}, {2, 1, 1, 0},
                        {1, 0, 0, -1}, {5, 3, 1, 2}};
  for (const Case& c : cases) {
    RibbonApp t;
    std::vector<TQMVRibbonPage*> pages;
    for (int i = 0; i < c.Pages; ++i) {
      // The addresses are kept for comparison, so pages already added must not move when another
      // is added.
      pages.push_back(&t.ribbon->Pages().Add());
      pages.back()->SetCaption(U8("P" + std::to_string(i)));
    }
    t.ribbon->SetSelectedPageIndex(c.Selected);
    TQMVRibbonPage* expect = nullptr;
    if (c.Expected >= 0) {
      // The page expected to stay selected, by its place after the delete.
      std::vector<TQMVRibbonPage*> after = pages;
      after.erase(after.begin() + c.Deleted);
      expect = after[static_cast<size_t>(c.Expected)];
    }
    t.ribbon->Pages().Delete(c.Deleted);
    SCOPED_TRACE(std::to_string(c.Pages) + " pages, selected " + std::to_string(c.Selected));
    EXPECT_EQ(t.ribbon->Pages().FSelected, expect);
    EXPECT_EQ(t.ribbon->Pages().FTabs.Count(), c.Pages - 1);
    // With no page left there is no selected tab to look into.
    if (expect) {
      EXPECT_EQ(t.ribbon->Pages().FTabs.FSelected->FCaption, expect->Caption());
    }
  }
}

TEST(Ribbon, RecentFiles) {
  RibbonApp t;
  TAppMenuItems& m = t.ribbon->ApplicationMenu();
  for (int i = 1; i <= 16; ++i) m.AddMRU(U8("f" + std::to_string(i)));
  ASSERT_EQ(m.MRU().Count(), 15);
  // Newest first, with room for 15: adding f16 pushed f1 off the end.
  EXPECT_EQ(m.MRU()[0], u"f16");
  EXPECT_EQ(m.MRU()[14], u"f2");
  // Present again (another letter case counts): moved to the front, the
  // others keep their order.
  m.AddMRU(u"F14");
  // The entry keeps its old spelling, f14 and not F14. From f16, f15, f14, f13 it moves to the
  // front, f16 and f15 slip back one place, and f13 stays at index 3.
  EXPECT_EQ(m.MRU()[0], u"f14");
  EXPECT_EQ(m.MRU()[1], u"f16");
  EXPECT_EQ(m.MRU()[2], u"f15");
  EXPECT_EQ(m.MRU()[3], u"f13");
  EXPECT_EQ(m.MRU().Count(), 15);
}

}  // namespace
}  // namespace qmv
