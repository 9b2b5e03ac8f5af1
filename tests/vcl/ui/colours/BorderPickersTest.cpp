// The cell-border picker (lines by layout, clicks, buttons and presets),
// the border-style picker, and the line styles as pixel runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/QMVRenderData.h"
#include "tests/vcl/ui/colours/ColourFixture.h"
#include "vcl/ui/colours/QMVBorderPickers.h"

namespace qmv {
namespace {

using wltest::ColourApp;
using wltest::Shot;

// Writes the picker's geometry as one string, so that a whole layout is compared at once. A line
// becomes its index, a star if it can be clicked, and its two end points, as in "0*:9,10-9,90 ".
// The space follows the last line too, so expected strings must end with one.
std::string Lines(const TQMVCellBorderPicker& P) {
  std::string s;
  for (int i = 0; i < P.LineCount(); ++i) {
    const TQMVCellBorderLine& l = P.GetSides(i);
    s += std::to_string(i) + (l.CanClick ? "*" : "") + ":" + std::to_string(l.Pt1.X) + "," + std::to_string(l.Pt1.Y) +
         "-" + std::to_string(l.Pt2.X) + "," + std::to_string(l.Pt2.Y) + " ";
  }
  return s;
}

// One picker is taken through the four layouts, and SetStyle has to rebuild its lines each time.
// The cell layout has 8 lines, column and row have 10, area has 12. Indices 0 to 5 keep their
// place throughout, but from 6 on the same index is a different diagonal in another layout.
TEST(BorderPicker, LinesByLayoutTable) {
  ColourApp t;
  auto* p = t.Make<TQMVCellBorderPicker>(0, 0);
  EXPECT_EQ(p->Width(), 150);
  EXPECT_EQ(p->Height(), 100);
  EXPECT_EQ(p->Style(), cbpsArea);
  const std::string base = "0*:9,10-9,90 1*:9,10-140,10 2*:9,90-140,90 3*:140,10-140,90 ";
  struct Case {
    TCellBorderPickerStyle style;
    std::string lines;
  } cases[] = {
      {cbpsCell, base + "4:9,50-140,50 5:75,10-75,90 6:9,90-140,10 7:9,10-140,90 "},
      {cbpsColumn, base + "4*:9,50-140,50 5:75,10-75,90 6:9,50-140,10 7:9,10-140,50 8:9,90-140,50 9:9,50-140,90 "},
      {cbpsRow, base + "4:9,50-140,50 5*:75,10-75,90 6:9,90-75,10 7:9,10-75,90 8:75,90-140,10 9:75,10-140,90 "},
      {cbpsArea, base + "4*:9,50-140,50 5*:75,10-75,90 6:9,50-75,10 7:9,90-140,10 8:75,90-140,50 "
                        "9:9,50-75,90 10:9,10-140,90 11:75,10-140,50 "},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.style);
    p->SetStyle(k.style);
    EXPECT_EQ(Lines(*p), k.lines);
    // The click area reaches 10 pixels beyond the line on all sides. The top line runs from 9,10
    // to 140,10, which gives x from 9 - 10 = -1 to 140 + 10 = 150 and y from 0 to 20.
    const TQMVCellBorderLine& top = p->GetSides(1);
    EXPECT_EQ(top.Click.X1, -1);
    EXPECT_EQ(top.Click.Y1, 0);
    EXPECT_EQ(top.Click.X2, 150);
    EXPECT_EQ(top.Click.Y2, 20);
  }
  // Hits, edges inclusive, the first line in index order.
  struct Hit {
    TCellBorderPickerStyle style;
    int x, y, line;
  } hits[] = {{cbpsCell, 19, 20, 0},  {cbpsCell, 20, 20, 1},   {cbpsCell, 20, 21, -1}, {cbpsCell, 75, 50, -1},
              {cbpsArea, 75, 50, 4},  {cbpsArea, 85, 30, 5},   {cbpsArea, 86, 30, -1}, {cbpsColumn, 75, 30, -1},
              {cbpsRow, 75, 30, 5},   {cbpsArea, 150, 100, 2}, {cbpsArea, 151, 50, -1}};
  // At 19,20 the areas of left (x up to 19) and top (y up to 20) overlap and the lower index, 0,
  // wins; one pixel to the right only top is left. At 75,50 both inside lines of an area match and
  // 4 wins, while in a cell the same point gives -1 because neither can be clicked.
  for (const Hit& h : hits) {
    SCOPED_TRACE(std::to_string(h.x) + "," + std::to_string(h.y));
    p->SetStyle(h.style);
    EXPECT_EQ(p->FindLine(h.x, h.y), h.line);
  }
  // With 8 lines in the cell layout, 7 is the last valid index and 8 the first to be refused.
  p->SetStyle(cbpsCell);
  EXPECT_EQ(p->GetLineStyle(7), cbsNone);
  // Written out as a try block because the message is checked as well as the throw. ADD_FAILURE is
  // reached only if the call returns.
  try {
    p->GetLineStyle(8);
    ADD_FAILURE() << "no exception";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Index out of range");
  }
  EXPECT_THROW(p->GetLineColor(-1), std::exception);
}

// The steps build on each other: lines, colours and flags left by one click are the start of the
// next, so moving a step changes what later ones should find.
TEST(BorderPicker, ClicksButtonsAndPresets) {
  ColourApp t;
  auto* p = t.Make<TQMVCellBorderPicker>(0, 0);
  int selects = 0;
  p->OnSelect = [&](tk::TComponent*) { ++selects; };
  // Twice with the same style and colour: on, then off; Changed stays.
  t.drive.Click(*p, 70, 5);
  EXPECT_EQ(p->GetLineStyle(1), cbsMedium);
  EXPECT_EQ(p->GetLineColor(1), 0x000000u);  // black is black
  EXPECT_TRUE(p->GetSides(1).Changed);
  t.drive.Click(*p, 70, 5);
  EXPECT_EQ(p->GetLineStyle(1), cbsNone);
  EXPECT_TRUE(p->GetSides(1).Changed);
  EXPECT_TRUE(p->Changed());
  // After a colour change a click recolours.
  t.drive.Click(*p, 70, 5);
  // A click clears a line only if style and colour both equal the current ones. Here the style
  // matches and the colour does not, so the line is drawn anew instead of being switched off.
  p->BorderColor = RGBColorToXc12(0xC00000);
  t.drive.Click(*p, 70, 5);
  EXPECT_EQ(p->GetLineStyle(1), cbsMedium);
  EXPECT_EQ(p->GetLineColor(1), 0xC00000u);
  p->BorderColor = Xc12AutoColor();
  t.drive.Click(*p, 70, 5);
  EXPECT_EQ(p->GetLineColor(1), QMVAutoColor);  // automatic, not black
  // One call for each of the five clicks, the one that switched the line off included.
  EXPECT_EQ(selects, 5);

  // Buttons: tags, handlers, enabling by layout.
  tk::TButton* side[8];
  tk::TButton* preset[3];
  auto button = [&](int X, int Y) {
    auto* b = t.Make<tk::TButton>(X, Y);
    b->SetBounds(X, Y, 75, 18);
    return b;
  };
  // The assignment inside the call keeps the pointer for the test and hands the same button to the
  // picker. The slot number ends up in the button's Tag, as checked below.
  for (int i = 0; i < 8; ++i) p->SetButton(i, side[i] = button(200, 20 * i));
  for (int i = 0; i < 3; ++i) p->SetPresetButton(i, preset[i] = button(300, 20 * i));
  EXPECT_EQ(side[5]->Tag, 5);
  EXPECT_EQ(preset[2]->Tag, 2);
  // The buttons follow the clickable lines of the layout: both inside buttons are off in a cell,
  // the horizontal one comes on in a column, and an area enables all of them.
  p->SetStyle(cbpsCell);
  EXPECT_FALSE(side[cbpsInsideHoriz]->Enabled());
  EXPECT_FALSE(side[cbpsInsideVert]->Enabled());
  EXPECT_FALSE(preset[2]->Enabled());
  p->SetStyle(cbpsColumn);
  EXPECT_TRUE(side[cbpsInsideHoriz]->Enabled());
  EXPECT_FALSE(side[cbpsInsideVert]->Enabled());
  EXPECT_TRUE(preset[2]->Enabled());
  p->SetStyle(cbpsArea);
  for (tk::TButton* b : side) EXPECT_TRUE(b->Enabled());
  for (tk::TButton* b : preset) EXPECT_TRUE(b->Enabled());

  // Diagonals by layout: area toggles three lines.
  p->BorderColor = RGBColorToXc12(0);
  selects = 0;
  t.drive.Click(*side[cbpsDiagUp]);
  for (int i : {6, 7, 8}) EXPECT_EQ(p->GetLineStyle(i), cbsMedium);
  for (int i : {9, 10, 11}) EXPECT_EQ(p->GetLineStyle(i), cbsNone);
  t.drive.Click(*side[cbpsLeft]);
  EXPECT_EQ(p->GetLineStyle(0), cbsMedium);
  // The diagonal button changed three lines but is heard once; the left button adds the second
  // call.
  EXPECT_EQ(selects, 2);
  // Presets: outline, inside (nothing in the cell layout), none.
  t.drive.Click(*preset[1]);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(p->GetLineStyle(i), cbsMedium);
  p->SetStyle(cbpsCell);
  p->SetStyle(cbpsCell);
  preset[2]->SetEnabled(true);  // reached by code, the layout keeps it off
  p->ButtonPresetClick(preset[2]);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(p->GetLineStyle(i), cbsNone);
  p->SetChanged(false);
  t.drive.Click(*preset[0]);
  for (int i = 0; i < p->LineCount(); ++i) {
    EXPECT_EQ(p->GetLineStyle(i), cbsNone);
    EXPECT_TRUE(p->GetSides(i).Changed);
  }
  EXPECT_TRUE(p->Changed());
  // A button freed first is forgotten.
  delete side[cbpsTop];
  EXPECT_EQ(p->Button(cbpsTop), nullptr);
  // SetStyle updates the enabled state of the buttons, so it must find the slot of the deleted one
  // empty.
  p->SetStyle(cbpsRow);

  // The looks: an area with its outline and a dashed inside line.
  p->SetStyle(cbpsArea);
  p->BorderStyle = cbsMedium;
  t.drive.Click(*preset[1]);
  p->BorderStyle = cbsDashed;
  p->BorderColor = RGBColorToXc12(0x0070C0);
  t.drive.Click(*p, 40, 50);
  Shot s(*p);
  EXPECT_EQ(s.At(70, 9), 0x000000u);  // top, two pixels wide
  EXPECT_EQ(s.At(70, 10), 0x000000u);
  // The pattern repeats every 4 pixels. At x = 21 the offset is 12, a multiple of 4, so a dash
  // starts; at x = 20 it is 11, the last pixel of the period, which is the gap.
  EXPECT_EQ(s.At(21, 50), 0x0070C0u);  // dashes of 3 on 1 off from x = 9
  EXPECT_EQ(s.At(20, 50), 0xFFFFFFu);
  s.Save("colour_border_picker.png");
}

TEST(BorderStylePicker, ItemsKeysAndSelect) {
  ColourApp t;
  auto* p = t.Make<TQMVCellBorderStylePicker>(10, 10);
  EXPECT_EQ(p->Width(), 110);
  EXPECT_EQ(p->Height(), 122);
  const TXc12CellBorderStyle order[14] = {cbsNone, cbsHair, cbsDotted, cbsDashDotDot, cbsDashDot,
                                          cbsDashed, cbsThin, cbsMediumDashDotDot, cbsSlantedDashDot,
                                          cbsMediumDashDot, cbsMediumDashed, cbsMedium, cbsThick, cbsDouble};
  // Seven items stand in the left column and seven in the right, each 16 pixels high from y = 5.
  // The last one therefore ends at 5 + 7 * 16 = 117.
  for (int i = 0; i < 14; ++i) EXPECT_EQ(p->Item(i).Style, order[i]);
  EXPECT_EQ(p->Item(0).Click.X1, 5);
  EXPECT_EQ(p->Item(0).Click.X2, 50);
  EXPECT_EQ(p->Item(7).Click.X1, 60);
  EXPECT_EQ(p->Item(13).Click.Y2, 117);
  std::vector<int> fired;
  p->OnSelect = [&](tk::TComponent*) { fired.push_back(p->SelectedIndex()); };
  t.drive.Focus(*p);
  struct Step {
    uint16_t key;
    int selected;
  } steps[] = {{tk::VK_LEFT, 13}, {tk::VK_RIGHT, 0}, {tk::VK_DOWN, 1}, {tk::VK_UP, 0}, {tk::VK_UP, 13}};
  // Left and up both go back one item, right and down both go forward, and both ends wrap: from 0,
  // left gives 13 and right then returns to 0.
  for (const Step& s : steps) {
    t.drive.Key(s.key);
    EXPECT_EQ(p->SelectedIndex(), s.selected);
  }
  // Keyboard choices are heard as mouse choices are.
  EXPECT_EQ(fired, (std::vector<int>{13, 0, 1, 0, 13}));
  EXPECT_TRUE(p->Focused());
  fired.clear();
  t.drive.Click(*p, 80, 5 + 6 * 16 + 8);  // cbsDouble, already selected
  EXPECT_TRUE(fired.empty());
  // y = 85 ends item 4 (69 to 85) and starts item 5 (85 to 101).
  t.drive.Click(*p, 20, 5 + 5 * 16);  // the shared edge: the first item holding it (cbsDashDot)
  EXPECT_EQ(p->GetLineStyle(), cbsDashDot);
  EXPECT_EQ(fired, (std::vector<int>{4}));
  p->SetLineStyle(cbsThick);
  EXPECT_EQ(p->SelectedIndex(), 12);
  // Setting the style from code calls OnSelect as well, so a handler that sets the style itself
  // must expect to be called again.
  EXPECT_EQ(fired.size(), 2u);
  p->SetLineColor(RGBColorToXc12(0xC00000));
  Shot s(*p);
  s.Save("colour_border_styles.png");
  // The thick sample in red, three rows about the item's centre.
  const int yc = (p->Item(12).Click.Y1 + p->Item(12).Click.Y2) / 2;
  EXPECT_EQ(s.At(80, yc), 0xC00000u);
  EXPECT_EQ(s.At(80, yc + 1), 0xC00000u);
  EXPECT_EQ(s.At(80, yc - 1), 0xC00000u);
}

// The runs along a row: '#' painted, '.' white, from x = 0 to 39.
std::string Row(Shot& S, int Y) {
  // Any colour other than pure white counts as painted, so these strings check the shape of a line
  // and not its colour.
  std::string r;
  for (int x = 0; x < 40; ++x) r += S.At(x, Y) == 0xFFFFFF ? '.' : '#';
  return r;
}
// On and off runs from x = 2 up to 38 (end left out), repeated.
std::string Runs(std::vector<int> Pattern) {
  std::string r = "..";
  // Even entries are painted and odd ones are gaps. Both loops stop at 38, so the last repeat may
  // be cut: {9, 3, 3, 3, 3, 3} is 24 long and fills 36 pixels one and a half times. The pattern
  // needs at least one positive entry, or the outer loop would not end.
  for (size_t i = 0; r.size() < 38; i = (i + 1) % Pattern.size())
    for (int n = 0; n < Pattern[i] && r.size() < 38; ++n) r += i % 2 == 0 ? '#' : '.';
  return r + "..";
}

TEST(BorderLines, StylesAsPixelRuns) {
  const std::string solid = Runs({36}), empty(40, '.');
  struct Case {
    TXc12CellBorderStyle style;
    std::string row4, row5, row6;
  } cases[] = {
      {cbsNone, empty, empty, empty},
      {cbsThin, empty, solid, empty},
      {cbsMedium, solid, solid, empty},
      {cbsDashed, empty, Runs({3, 1}), empty},
      {cbsDotted, empty, Runs({2, 2}), empty},
      {cbsThick, solid, solid, solid},
      {cbsDouble, solid, empty, solid},
      {cbsHair, empty, Runs({1, 1}), empty},
      {cbsMediumDashed, Runs({9, 3}), Runs({9, 3}), empty},
      {cbsDashDot, empty, Runs({9, 3, 3, 3}), empty},
      {cbsMediumDashDot, Runs({9, 3, 3, 3}), Runs({9, 3, 3, 3}), empty},
      {cbsDashDotDot, empty, Runs({9, 3, 3, 3, 3, 3}), empty},
      {cbsMediumDashDotDot, Runs({9, 3, 3, 3, 3, 3}), Runs({9, 3, 3, 3, 3, 3}), empty},
      {cbsSlantedDashDot, empty, Runs({11, 1, 5, 1}), Runs({10, 2, 4, 2})},
  };
  // The line is asked for at y = 5. Medium styles add the row above, thick adds both neighbours,
  // and double paints the neighbours but leaves row 5 empty. Rows 3 and 7 must stay white for all
  // styles.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.style);
    tk::TControl blank(nullptr);
    blank.SetBounds(0, 0, 40, 10);
    Shot s(blank);
    s.c.Brush.Color = 0xFFFFFF;
    // White is laid over whatever the bare control painted, so Row sees nothing but the border
    // line.
    s.c.FillRect({0, 0, 40, 10});
    // A colour unlike the line's, so that a pen left changed would show in the check below.
    s.c.Pen.Color = 0x00FF00;
    QMVPaintBorderLine(s.c, k.style, RGBColorToXc12(0x102030), {2, 5}, {38, 5});
    EXPECT_EQ(Row(s, 4), k.row4);
    EXPECT_EQ(Row(s, 5), k.row5);
    EXPECT_EQ(Row(s, 6), k.row6);
    EXPECT_EQ(Row(s, 3), empty);
    EXPECT_EQ(Row(s, 7), empty);
    EXPECT_EQ(s.c.Pen.Color, 0x00FF00u);  // the pen is put back
    if (k.style == cbsThin) {
      EXPECT_EQ(s.At(10, 5), 0x102030u);
    }
  }
  // Vertical: double either side of x, slanted shifted right.
  tk::TControl blank(nullptr);
  blank.SetBounds(0, 0, 10, 40);
  Shot v(blank);
  v.c.Brush.Color = 0xFFFFFF;
  v.c.FillRect({0, 0, 10, 40});
  // The horizontal rule turned on its side: x = 4 and x = 6 are painted and x = 5 stays white.
  QMVPaintBorderLine(v.c, cbsDouble, RGBColorToXc12(0), {5, 2}, {5, 38});
  EXPECT_NE(v.At(4, 20), 0xFFFFFFu);
  EXPECT_EQ(v.At(5, 20), 0xFFFFFFu);
  EXPECT_NE(v.At(6, 20), 0xFFFFFFu);
}

}  // namespace
}  // namespace qmv
