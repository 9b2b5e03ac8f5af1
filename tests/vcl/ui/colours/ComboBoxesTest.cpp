// The colour combo box and its drop-down: opening, the ways it closes, what
// each takes, and the four painted states.
#include <gtest/gtest.h>

#include <functional>

#include "foundation/QMVRenderData.h"
#include "tests/vcl/ui/colours/ColourFixture.h"
#include "vcl/ui/colours/QMVComboBoxes.h"

namespace qmv {
namespace {

using wltest::Shot;

// A form with a colour combo and a button that can take the focus from it. The members are made
// through Make, which needs the form; that works because the base class is constructed before
// them.
struct ComboApp : wltest::ColourApp {
  TQMVColorComboBox* combo = Make<TQMVColorComboBox>(20, 30);
  tk::TButton* other = Make<tk::TButton>(300, 30);
  int selects = 0;
  ComboApp() {
    other->SetBounds(300, 30, 75, 25);
    combo->OnSelect = [this](tk::TComponent* S) {
      EXPECT_EQ(S, combo);
      ++selects;
    };
    // The handler is already in place here, yet the cases below expect a count of 0 when nothing
    // is picked. Setting the colour from code must therefore not call OnSelect.
    combo->SetColor(RGBColorToXc12(0x336699));
  }
  // To be called while the combo is closed, since a click on an open one closes it. The result is
  // null if nothing opened or if the drop-down is of another class, so callers check it first.
  TQMVColorPickerDropDown* Open() {
    drive.Click(*combo, 50, 10);
    return dynamic_cast<TQMVColorPickerDropDown*>(combo->DropDown());
  }
  // The swatch position is relative to its picker, so the click goes to the picker and not to the
  // drop-down around it. Adding 7 moves the point from the swatch's corner to its inside.
  void ClickSwatch(TQMVColorPicker& P, int G, int Col, int Row) {
    const TColorSwatch& s = P.ColorSwatches().Grid(G).Swatches(Col, Row);
    drive.Click(P, s.X + 7, s.Y + 7);
  }
  // What the form holds besides the combo and the button (an open or a
  // released drop-down not yet gone).
  int Extra() const { return form->ControlCount() - 2; }
};

TEST(ColourCombo, OpensUnderItself) {
  ComboApp t;
  EXPECT_EQ(t.combo->Width(), 110);
  EXPECT_EQ(t.combo->Height(), 21);
  EXPECT_EQ(t.combo->State(), qcsNormal);
  auto* dd = t.Open();
  ASSERT_NE(dd, nullptr);
  EXPECT_EQ(dd->Parent(), t.form);
  EXPECT_EQ(dd->Left(), 20);
  // The combo's top, its height and one pixel of gap: 52.
  EXPECT_EQ(dd->Top(), 30 + 21 + 1);
  EXPECT_EQ(dd->Width(), 182);
  EXPECT_EQ(dd->Height(), 179);
  EXPECT_EQ(dd->StandardPicker()->Top(), 159);
  EXPECT_TRUE(dd->Focused());
  EXPECT_EQ(t.combo->State(), qcsClicked);
  dd->SetColor(RGBColorToXc12(0x00B0F0));
  // The colour set on the drop-down reaches the standard picker, which marks the swatch that
  // matches it.
  EXPECT_EQ(dd->StandardPicker()->ColorSwatches().Grid(0).Selected()->Col, 6);
  Shot(*dd).Save("colour_dropdown.png");
  // A plain drop-down without a size of its own gets 150 x 150.
  struct Plain : TQMVWindowComboBox {
    using TQMVWindowComboBox::TQMVWindowComboBox;
  };
  // Closes the first drop-down before the second combo is tried.
  t.drive.Key(tk::VK_ESCAPE);
  auto* plain = t.Make<Plain>(300, 200);
  t.drive.Click(*plain, 5, 5);
  ASSERT_NE(plain->DropDown(), nullptr);
  EXPECT_EQ(plain->DropDown()->Width(), 150);
  EXPECT_EQ(plain->DropDown()->Height(), 150);
  EXPECT_EQ(plain->DropDown()->Top(), 222);
}

// Each case gets an application of its own, so no colour, count or state carries over. The action
// is handed an open drop-down and has to leave it closed, because the checks after it are the same
// for all cases.
TEST(ColourCombo, WaysToCloseTable) {
  struct Case {
    const char* what;
    std::function<void(ComboApp&, TQMVColorPickerDropDown&)> act;
    int selects;
    bool canceled;
    TXc12ColorType type;
    uint32_t rgb;
  } cases[] = {
      {"pressing the combo again takes nothing", [](ComboApp& t, TQMVColorPickerDropDown&) {
         t.drive.Click(*t.combo, 50, 10);
       }, 0, false, exctRgb, 0x336699},
      {"Escape cancels and keeps the colour", [](ComboApp& t, TQMVColorPickerDropDown&) {
         t.drive.Key(tk::VK_ESCAPE);
       }, 0, true, exctRgb, 0x336699},
      {"the focus going elsewhere takes nothing", [](ComboApp& t, TQMVColorPickerDropDown&) {
         t.drive.Click(*t.other);
       }, 0, false, exctRgb, 0x336699},
      {"a press below the title row does nothing", [](ComboApp& t, TQMVColorPickerDropDown& dd) {
         t.drive.Click(dd, 90, 30);
         // Checked inside the action because the drop-down must still be there at this point. The
         // Escape that follows closes it for the common checks, which is why this case expects a
         // cancel.
         EXPECT_EQ(t.combo->DropDown(), &dd);
         t.drive.Key(tk::VK_ESCAPE);
       }, 0, true, exctRgb, 0x336699},
      {"the Automatic row is automatic, never black", [](ComboApp& t, TQMVColorPickerDropDown& dd) {
         t.drive.Click(dd, 60, 10);
       }, 1, false, exctAuto, QMVAutoColor},
      {"a theme swatch", [](ComboApp& t, TQMVColorPickerDropDown& dd) {
         t.ClickSwatch(*dd.ThemePicker(), 1, 5, 3);
       }, 1, false, exctTheme, Xc12ColorToRGB(Xc12ThemeColor(xscAccent2, -0.25), 0)},
      {"a standard swatch", [](ComboApp& t, TQMVColorPickerDropDown& dd) {
         t.ClickSwatch(*dd.StandardPicker(), 0, 8, 0);
       }, 1, false, exctRgb, 0x002060},
      {"black is black", [](ComboApp& t, TQMVColorPickerDropDown& dd) {
         // The swatch gives a theme colour whose value is 0. It differs from the Automatic row in
         // both type and value, since that row reports QMVAutoColor.
         t.ClickSwatch(*dd.ThemePicker(), 0, 1, 0);
       }, 1, false, exctTheme, 0x000000},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ComboApp t;
    auto* dd = t.Open();
    ASSERT_NE(dd, nullptr);
    // The drop-down is freed in the course of this call, so dd must not be used after it.
    k.act(t, *dd);
    EXPECT_EQ(t.combo->DropDown(), nullptr);
    EXPECT_EQ(t.Extra(), 0);  // freed, once the handler that closed it returned
    EXPECT_EQ(t.selects, k.selects);
    EXPECT_EQ(t.combo->Canceled(), k.canceled);
    EXPECT_EQ(t.combo->Color().ColorType, k.type);
    EXPECT_EQ(t.combo->GetColorRGB(), k.rgb);
    // Where the mouse ends up differs from case to case, so the state is only required not to be
    // clicked.
    EXPECT_NE(t.combo->State(), qcsClicked);
    // It opens again.
    ASSERT_NE(t.Open(), nullptr);
  }
}

TEST(ColourCombo, PaintedStatesAndColours) {
  ComboApp t;
  // The button's face by state: disabled, normal, hover, clicked differ.
  auto face = [&] { return Shot(*t.combo).At(110 - 14, 4); };
  // The combo is painted anew at each call of face, so the pixel belongs to the state at that
  // moment. It is read at x = 96, in the button at the right end.
  t.combo->SetEnabled(false);
  EXPECT_EQ(t.combo->State(), qcsDisabled);
  const uint32_t disabled = face();
  t.combo->SetEnabled(true);
  EXPECT_EQ(t.combo->State(), qcsNormal);
  const uint32_t normal = face();
  t.drive.Move(*t.combo, 10, 10);
  EXPECT_EQ(t.combo->State(), qcsHover);
  const uint32_t hover = face();
  // Moving onto the other button is what makes the combo see the mouse leave.
  t.drive.Move(*t.other, 10, 10);
  EXPECT_EQ(t.combo->State(), qcsNormal);
  t.Open();
  const uint32_t clicked = face();
  EXPECT_NE(disabled, normal);
  EXPECT_NE(normal, hover);
  EXPECT_NE(hover, clicked);
  EXPECT_NE(disabled, clicked);
  t.drive.Key(tk::VK_ESCAPE);
  // The colour box: its colour, white with "Automatic", or nothing.
  Shot rgb(*t.combo);
  EXPECT_EQ(rgb.At(6, 10), 0x336699u);
  EXPECT_EQ(rgb.At(0, 0), 0xC0C0C0u);  // frame
  t.combo->SetColor(Xc12AutoColor());
  Shot automatic(*t.combo);
  EXPECT_EQ(automatic.At(5, 5), 0xFFFFFFu);
  int dark = 0;
  for (int x = 8; x < 80; ++x)
    for (int y = 4; y < 17; ++y) dark += automatic.At(x, y) != 0xFFFFFFu;
  // Counts the pixels that are not white where the text stands. A lower bound is enough to show
  // that something is written and does not tie the test to the exact shape of the letters.
  EXPECT_GT(dark, 20);  // the word is there
  automatic.Save("colour_combo_automatic.png");
  TXc12Color none;
  none.ColorType = exctUnassigned;
  t.combo->SetColor(none);
  Shot empty(*t.combo);
  for (int x = 4; x < 110 - 22; ++x) EXPECT_EQ(empty.At(x, 10), 0xFFFFFFu);
  // Numbers in: automatic stays automatic.
  t.combo->SetColotRGB(QMVAutoColor);
  EXPECT_EQ(t.combo->Color().ColorType, exctAuto);
  // Zero is a real black and gives an RGB colour; QMVAutoColor is the number that stands for
  // automatic.
  t.combo->SetColotRGB(0x000000);
  EXPECT_EQ(t.combo->Color().ColorType, exctRgb);
  EXPECT_EQ(t.combo->GetColorRGB(), 0u);
}

}  // namespace
}  // namespace qmv
