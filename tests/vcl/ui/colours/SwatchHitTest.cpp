// Every swatch a picker draws is chosen by a click at the centre of what is
// drawn: the painted form is searched for each swatch's colour, and the
// click goes to the middle of the square found there.
#include <gtest/gtest.h>

#include <functional>

#include "tests/vcl/ui/colours/ColourFixture.h"
#include "toolkit/testing/QMVUIDriver.h"
#include "vcl/ui/colours/QMVColorPicker.h"
#include "vcl/ui/colours/QMVComboBoxes.h"

namespace {

using namespace qmv;
using wltest::ColourApp;

// The square of ASize pixels filled with AColor nearest below and right of
// (AX, AY) within a few pixels of it (false when none is drawn there).
bool DrawnSquare(tk::TCanvas& C, int W, int H, uint32_t AColor, int ASize, int AX, int AY, int& CX, int& CY) {
  const int inner = ASize - 2;  // the frame is the pen's
  for (int dy = -12; dy <= 12; ++dy)
    for (int dx = -12; dx <= 12; ++dx) {
      const int x = AX + dx, y = AY + dy;
      if (x < 0 || y < 0 || x + inner > W || y + inner > H) continue;
      bool all = true;
      for (int k = 0; k < inner && all; ++k)
        all = C.Pixels(x + k, y + inner / 2) == AColor && C.Pixels(x + inner / 2, y + k) == AColor;
      if (all) {
        CX = x + inner / 2;
        CY = y + inner / 2;
        return true;
      }
    }
  return false;
}

// Clicks the drawn centre of each swatch of P (placed on form F) and tells
// what the picker then holds.
void ClickEveryDrawnSwatch(ColourApp& t, tk::TForm& F, TQMVColorPicker& P,
                           const std::function<uint32_t()>& Chosen) {
  double ox = 0, oy = 0;
  P.OriginInForm(ox, oy);
  for (int g = 0; g < P.ColorSwatches().GridCount(); ++g) {
    TColorSwatches& grid = P.ColorSwatches().Grid(g);
    for (int r = 0; r < grid.Rows(); ++r)
      for (int c = 0; c < grid.Cols(); ++c) {
        SCOPED_TRACE(::testing::Message() << "grid " << g << " col " << c << " row " << r);
        const TColorSwatch& s = grid.Swatches(c, r);
        const uint32_t colour = s.Color.ARGB & 0xFFFFFF;
        TQMVGDIWin gdi(96);
        gdi.SetSize(F.Width(), F.Height());
        tk::TCanvas canvas(gdi);
        F.PaintTree(canvas);
        int cx = 0, cy = 0;
        ASSERT_TRUE(DrawnSquare(canvas, F.Width(), F.Height(), colour, grid.SwatchSize(),
                                static_cast<int>(ox) + s.X + 1, static_cast<int>(oy) + s.Y + 1, cx, cy))
            << "no square of " << std::hex << colour << " drawn near the swatch";
        t.drive.Move(F, cx, cy);
        t.drive.Click(F, cx, cy);
        EXPECT_EQ(Chosen(), colour) << "clicked at " << cx << "," << cy;
      }
  }
}

TEST(SwatchHits, EveryDrawnSwatchOfTheSelectColorDialog) {
  ColourApp t;
  TfrmQMVColorPicker dlg;
  dlg.Show();
  for (TQMVColorPicker* p : {dlg.pickerTheme, dlg.pickerStandard})
    ClickEveryDrawnSwatch(t, dlg, *p, [&] { return Xc12ColorToRGB(dlg.pickerTheme->GetExcelColor(), QMVAutoColor); });
  dlg.Hide();
}

TEST(SwatchHits, EveryDrawnSwatchOfTheMultiColourPicker) {
  ColourApp t;
  auto* m = t.Make<TQMVMultiColorPicker>(20, 30);
  for (TQMVColorPicker* p : {m->ThemePicker(), m->StandardPicker()})
    ClickEveryDrawnSwatch(t, *t.form, *p, [&] {
      const uint32_t c = Xc12ColorToRGB(m->SelectedColor(), QMVAutoColor);
      m->Show();  // a choice hides it
      return c;
    });
}

}  // namespace
