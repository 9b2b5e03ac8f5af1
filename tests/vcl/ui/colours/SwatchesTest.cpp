// Swatch grids: layout, hit areas, selection and painting; the three sets
// with their colours and extents.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "layout/surfaces/QMVGDIWin.h"
#include "toolkit/graphics/QMVCanvas.h"
#include "vcl/ui/colours/QMVSwatches.h"

namespace qmv {
namespace {

std::string Hex(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "%06X", v);
  return b;
}

TEST(Swatches, GridLayoutAndHitAreas) {
  TColorSwatches g(10, 1);
  EXPECT_EQ(g.Swatches(0, 0).X, 2);
  EXPECT_EQ(g.Swatches(9, 0).X, 164);
  EXPECT_EQ(g.X2(), 180);
  EXPECT_EQ(g.Y2(), 18);
  // A new grid shows grey automatic swatches.
  EXPECT_EQ(g.Swatches(3, 0).Color.ARGB, 0x808080u);
  EXPECT_EQ(g.Swatches(3, 0).Color.ColorType, exctAuto);
  struct Case {
    int x, y;
    int col;  // -1: no swatch
  } hits[] = {{0, 2, 0}, {18, 5, 0}, {19, 5, 1}, {180, 9, 9}, {181, 9, -1}, {9, 18, 0}, {9, 19, -1}};
  for (const Case& k : hits) {
    SCOPED_TRACE(std::to_string(k.x) + "," + std::to_string(k.y));
    EXPECT_EQ(g.Hit(k.x, k.y), k.col >= 0);
    EXPECT_EQ(g.LastHit() ? g.LastHit()->Col : -1, k.col);
  }
  // A property write lays the grid out again.
  g.SetX1(10);
  EXPECT_EQ(g.Swatches(0, 0).X, 12);
  EXPECT_EQ(g.X2(), 190);
  g.SetSwatchXSpacing(0);
  EXPECT_EQ(g.Swatches(1, 0).X, 26);
}

TEST(Swatches, SetsColoursAndExtents) {
  TEx97Swatches indexed;
  TColorSwatches& ig = indexed.Grid(0);
  EXPECT_EQ(indexed.X2(), 144);
  EXPECT_EQ(indexed.Y2(), 126);
  EXPECT_EQ(ig.Swatches(0, 0).Color.Indexed, 8);
  EXPECT_EQ(ig.Swatches(0, 0).Color.ARGB, 0x000000u);
  EXPECT_EQ(ig.Swatches(1, 0).Color.Indexed, 9);
  EXPECT_EQ(ig.Swatches(1, 0).Color.ARGB, 0xFFFFFFu);
  EXPECT_EQ(ig.Swatches(7, 6).Color.Indexed, 63);
  EXPECT_EQ(ig.Swatches(7, 6).Color.ARGB, 0x333333u);

  TEx2007ThemeSwatches theme(false), compact(true);
  EXPECT_EQ(theme.Y2(), 115);
  EXPECT_EQ(compact.Y2(), 99);
  EXPECT_EQ(theme.X2(), 180);
  EXPECT_EQ(theme.Grid(0).Y2(), 18);
  EXPECT_EQ(theme.Grid(1).Y1(), 25);
  EXPECT_EQ(compact.Grid(1).Y2(), 99);
  const char* rows[3] = {"FFFFFF 000000 E7E6E6 44546A 4472C4 ED7D31 A5A5A5 FFC000 5B9BD5 70AD47",
                         "F2F2F2 808080 D0CECE D5DBE5 D8E1F4 FDE4D5 EDEDED FFF2CA DDEAF7 E1F0D8",
                         "808080 0D0D0D 171717 232A35 203764 833C0D 525252 7F5F01 204D78 375624"};
  for (TEx2007ThemeSwatches* set : {&theme, &compact}) {
    std::string got[3];
    for (int c = 0; c < 10; ++c) {
      got[0] += (c ? " " : "") + Hex(set->Grid(0).Swatches(c, 0).Color.ARGB);
      got[1] += (c ? " " : "") + Hex(set->Grid(1).Swatches(c, 0).Color.ARGB);
      got[2] += (c ? " " : "") + Hex(set->Grid(1).Swatches(c, 4).Color.ARGB);
    }
    for (int r = 0; r < 3; ++r) EXPECT_EQ(got[r], rows[r]);
  }
  EXPECT_EQ(theme.Grid(1).Swatches(4, 0).Color.Theme, xscAccent1);
  EXPECT_DOUBLE_EQ(theme.Grid(1).Swatches(4, 0).Color.Tint, 0.8);
  EXPECT_EQ(theme.Grid(0).Swatches(2, 0).Color.Theme, xscDk2);  // columns 2 and 3 swap Lt2 and Dk2

  TEx2007StandardSwatches standard;
  EXPECT_EQ(standard.X2(), 180);
  EXPECT_EQ(standard.Y2(), 18);
  EXPECT_EQ(standard.Grid(0).Swatches(0, 0).Color.OrigRGB, 0xC00000u);
  EXPECT_EQ(standard.Grid(0).Swatches(9, 0).Color.ARGB, 0x7030A0u);
}

TEST(Swatches, SelectionAndHoverRules) {
  TEx2007ThemeSwatches compact(true);
  TColorSwatches& tints = compact.Grid(1);
  // No vertical gap: the boundary line between rows 0 and 1 is the upper row's.
  const int boundary = tints.Swatches(0, 1).Y;
  ASSERT_TRUE(tints.Hit(5, boundary));
  EXPECT_EQ(tints.LastHit()->Row, 0);
  ASSERT_TRUE(tints.Hit(5, boundary + 1));
  EXPECT_EQ(tints.LastHit()->Row, 1);

  // A colour two swatches hold: the first in row order is selected.
  TEx2007ThemeSwatches full(false);
  TColorSwatches& g1 = full.Grid(1);
  g1.Swatches(0, 3).Color = g1.Swatches(2, 1).Color;  // first in column order, not in row order
  ASSERT_TRUE(full.SetSelected(g1.Swatches(2, 1).Color));
  EXPECT_EQ(g1.Selected(), &g1.Swatches(2, 1));
  // Unassigned selects nothing and leaves the selection.
  TXc12Color none;
  none.ColorType = exctUnassigned;
  EXPECT_FALSE(full.SetSelected(none));
  EXPECT_EQ(g1.Selected(), &g1.Swatches(2, 1));
  // A theme colour of the first row moves the selection to grid 0.
  ASSERT_TRUE(full.SetSelected(Xc12ThemeColor(xscAccent6, 0)));
  EXPECT_EQ(g1.Selected(), nullptr);
  EXPECT_EQ(full.Grid(0).Selected()->Col, 9);
  // ClearSelected keeps the colour's fields but makes it unassigned.
  full.SetSelected(Xc12ThemeColor(xscAccent1, 0.4));
  full.ClearSelected();
  EXPECT_EQ(full.SelectedColor().ColorType, exctUnassigned);
  EXPECT_EQ(full.SelectedColor().Theme, xscAccent1);
  EXPECT_DOUBLE_EQ(full.SelectedColor().Tint, 0.4);
  EXPECT_EQ(full.SelectedColor().ARGB, Xc12ColorToRGB(Xc12ThemeColor(xscAccent1, 0.4), 0));
  EXPECT_EQ(g1.Selected(), nullptr);

  // A release in no grid changes nothing; in a grid it selects and clears the other.
  full.SetSelected(Xc12ThemeColor(xscAccent6, 0));
  full.MouseUp(100, 21);  // the gap between the grids
  EXPECT_EQ(full.Grid(0).Selected()->Col, 9);
  full.MouseUp(g1.Swatches(3, 2).X + 3, g1.Swatches(3, 2).Y + 3);
  EXPECT_EQ(full.Grid(0).Selected(), nullptr);
  EXPECT_EQ(g1.Selected(), &g1.Swatches(3, 2));
  EXPECT_EQ(full.SelectedColor().Theme, xscLt2);
  // Hover follows hits; a move outside a grid clears its hover.
  full.MouseMove(g1.Swatches(0, 0).X, g1.Swatches(0, 0).Y);
  EXPECT_EQ(g1.Current(), &g1.Swatches(0, 0));
  full.MouseMove(5, 5);
  EXPECT_EQ(g1.Current(), nullptr);
  EXPECT_EQ(full.Grid(0).Current(), &full.Grid(0).Swatches(0, 0));
}

TEST(Swatches, PaintedLooks) {
  TQMVGDIWin gdi{96};
  gdi.SetSize(200, 130);
  tk::TCanvas c{gdi};
  TEx2007ThemeSwatches compact(true);
  TColorSwatches& g = compact.Grid(1);
  compact.SetSelected(Xc12ThemeColor(xscAccent1, 0.8));  // column 4, row 0
  compact.MouseMove(g.Swatches(5, 2).X + 2, g.Swatches(5, 2).Y + 2);
  compact.Paint(c);
  const TColorSwatch& sel = g.Swatches(4, 0);
  const TColorSwatch& hov = g.Swatches(5, 2);
  const TColorSwatch& plain = g.Swatches(7, 2);
  struct Case {
    const char* what;
    int x, y;
    uint32_t rgb;
  } cases[] = {
      {"selected outer frame", sel.X, sel.Y + 5, 0xEF4810},
      {"selected inner frame", sel.X + 1, sel.Y + 5, 0xFFE294},
      {"selected inside", sel.X + 5, sel.Y + 5, 0xD8E1F4},
      {"hovered outer frame", hov.X, hov.Y + 5, 0xF29436},
      {"hovered inner frame", hov.X + 1, hov.Y + 5, 0xFFE294},
      {"plain frame", plain.X, plain.Y + 5, 0xC5C5C5},
      // Touching swatches: their shared rows take the swatch's own colour.
      {"top row of a touching swatch", plain.X + 5, plain.Y, plain.Color.ARGB},
      {"bottom row of a touching swatch", plain.X + 5, plain.Y + 13, plain.Color.ARGB},
      {"the grid's white ground", 1, 30, 0xFFFFFF},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(c.Pixels(k.x, k.y), k.rgb);
  }
}

}  // namespace
}  // namespace qmv
