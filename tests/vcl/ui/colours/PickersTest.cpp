// Colour pickers: sizes by mode, linked pickers as one choice, the
// multi-colour picker and the "Select Color" dialog.
#include <gtest/gtest.h>

#include "foundation/QMVRenderData.h"
#include "tests/vcl/ui/colours/ColourFixture.h"
#include "vcl/ui/colours/QMVColorPicker.h"

namespace qmv {
namespace {

using wltest::ColourApp;
using wltest::Shot;

// The centre of a swatch of grid G of a picker, in the picker's pixels.
void SwatchAt(TQMVColorPicker& P, int G, int Col, int Row, double& X, double& Y) {
  const TColorSwatch& s = P.ColorSwatches().Grid(G).Swatches(Col, Row);
  X = s.X + 7;
  Y = s.Y + 7;
}

TEST(ColourPickers, SizesByMode) {
  ColourApp t;
  auto* p = t.Make<TQMVColorPicker>(10, 10);
  EXPECT_EQ(p->Width(), 180);
  EXPECT_EQ(p->Height(), 115);
  p->SetBounds(10, 10, 3, 400);
  EXPECT_EQ(p->Width(), 180);
  EXPECT_EQ(p->Height(), 115);
  struct Case {
    TExcelColorPickerMode mode;
    int w, h;
  } cases[] = {{ecpmExcel2007Standard, 180, 18},
               {ecpmExcel97, 144, 126},
               {ecpmExcel2007ThemeCompact, 180, 99},
               {ecpmNone, 180, 99},  // none changes nothing
               {ecpmExcel2007Theme, 180, 115}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mode);
    TSwatchContainer* before = &p->ColorSwatches();
    p->SetColorMode(k.mode);
    EXPECT_EQ(p->Width(), k.w);
    EXPECT_EQ(p->Height(), k.h);
    EXPECT_EQ(p->Left(), 10);
    if (k.mode == ecpmNone) {
      EXPECT_EQ(&p->ColorSwatches(), before);
    }
  }
  EXPECT_EQ(p->ColorMode(), ecpmExcel2007Theme);
}

TEST(ColourPickers, LinkedPickersShareOneChoice) {
  ColourApp t;
  auto* parent = t.Make<TQMVColorPicker>(0, 0);
  auto* linked = t.Make<TQMVColorPicker>(0, 150);
  parent->SetColorMode(ecpmExcel2007Standard);
  parent->SetLinkedPicker(linked);
  EXPECT_EQ(linked->LinkedPicker(), parent);
  EXPECT_EQ(linked->ParentPicker(), parent);
  std::vector<tk::TComponent*> senders;
  int linkedOwn = 0;
  parent->OnClick = [&](tk::TComponent* S) { senders.push_back(S); };
  linked->OnClick = [&](tk::TComponent*) { ++linkedOwn; };
  double x, y;
  SwatchAt(*linked, 1, 4, 0, x, y);
  t.drive.Click(*linked, x, y);
  SwatchAt(*parent, 0, 1, 0, x, y);
  t.drive.Click(*parent, x, y);
  // A click in each reports through the parent, the clicked one as sender.
  ASSERT_EQ(senders.size(), 2u);
  EXPECT_EQ(senders[0], linked);
  EXPECT_EQ(senders[1], parent);
  EXPECT_EQ(linkedOwn, 0);
  // Both hold the last colour; only the clicked one shows it.
  EXPECT_EQ(parent->GetExcelColor().OrigRGB, 0xFF0000u);
  EXPECT_EQ(linked->GetExcelColor().OrigRGB, 0xFF0000u);
  EXPECT_NE(parent->ColorSwatches().Grid(0).Selected(), nullptr);
  EXPECT_EQ(linked->ColorSwatches().Grid(1).Selected(), nullptr);
  // A press in the gap between the theme grids is no click.
  t.drive.Click(*linked, 50, 21);
  EXPECT_EQ(senders.size(), 2u);
  // Either going first unlinks the other.
  delete linked;
  EXPECT_EQ(parent->LinkedPicker(), nullptr);
  SwatchAt(*parent, 0, 2, 0, x, y);
  t.drive.Click(*parent, x, y);
  EXPECT_EQ(senders.size(), 3u);
  auto* second = t.Make<TQMVColorPicker>(0, 150);
  second->SetLinkedPicker(parent);
  delete second;
  EXPECT_EQ(parent->LinkedPicker(), nullptr);
  EXPECT_EQ(parent->ParentPicker(), nullptr);
}

TEST(ColourPickers, ExcelColorPicksTheSet) {
  ColourApp t;
  auto* p = t.Make<TQMVColorPicker>(0, 0);
  p->SetExcelColor(Xc12IndexedColor(xcRose));
  EXPECT_EQ(p->ColorMode(), ecpmExcel97);
  ASSERT_NE(p->ColorSwatches().Grid(0).Selected(), nullptr);
  EXPECT_EQ(p->ColorSwatches().Grid(0).Selected()->Color.Indexed, xcRose);
  EXPECT_EQ(p->Width(), 144);
  // An RGB colour switches a standard picker to the theme set and is found
  // in its linked picker.
  auto* standard = t.Make<TQMVColorPicker>(0, 200);
  auto* other = t.Make<TQMVColorPicker>(200, 0);
  standard->SetColorMode(ecpmExcel2007Standard);
  other->SetColorMode(ecpmExcel2007Standard);
  standard->SetLinkedPicker(other);
  standard->SetExcelColor(RGBColorToXc12(0x00B050));
  EXPECT_EQ(standard->ColorMode(), ecpmExcel2007Theme);
  ASSERT_NE(other->ColorSwatches().Grid(0).Selected(), nullptr);
  EXPECT_EQ(other->ColorSwatches().Grid(0).Selected()->Col, 5);
  // FindAndSelect looks in the linked picker too and keeps the mode.
  EXPECT_TRUE(other->FindAndSelect(Xc12ThemeColor(xscAccent1, 0)));
  EXPECT_EQ(other->ColorMode(), ecpmExcel2007Standard);
  EXPECT_EQ(standard->ColorSwatches().Grid(0).Selected()->Col, 4);
  EXPECT_FALSE(other->FindAndSelect(Xc12IndexedColor(xcRose)));
}

TEST(ColourPickers, MultiColourPicker) {
  ColourApp t;
  auto* m = t.Make<TQMVMultiColorPicker>(10, 10);
  EXPECT_EQ(m->Width(), 185);
  EXPECT_EQ(m->Height(), 182);
  EXPECT_EQ(m->StandardPicker()->Top(), 159);
  EXPECT_EQ(m->ThemePicker()->Top(), 40);
  EXPECT_TRUE(m->Compact());
  EXPECT_EQ(m->SelectedColor().ColorType, exctAuto);
  EXPECT_EQ(Shot(*m).At(3, 8), 0xF29436u);  // the automatic sample framed
  int selects = 0;
  m->OnSelect = [&](tk::TComponent* S) {
    EXPECT_EQ(S, m);
    ++selects;
  };
  double x, y;
  SwatchAt(*m->ThemePicker(), 1, 4, 1, x, y);
  t.drive.Click(*m->ThemePicker(), x, y);
  EXPECT_EQ(selects, 1);
  EXPECT_EQ(m->SelectedColor().ColorType, exctTheme);
  EXPECT_EQ(m->SelectedColor().Theme, xscAccent1);
  EXPECT_DOUBLE_EQ(m->SelectedColor().Tint, 0.6);
  EXPECT_NE(m->ThemePicker()->ColorSwatches().Grid(1).Selected(), nullptr);
  EXPECT_EQ(m->StandardPicker()->ColorSwatches().Grid(0).Selected(), nullptr);
  EXPECT_TRUE(m->Visible());
  Shot after(*m);
  EXPECT_EQ(after.At(3, 8), 0xFFFFFFu);  // no longer framed
  after.Save("colour_multi_picker.png");
  // A colour no grid holds selects nothing and leaves the selection.
  m->SetColor(RGBColorToXc12(0x102030));
  EXPECT_NE(m->ThemePicker()->ColorSwatches().Grid(1).Selected(), nullptr);
  EXPECT_EQ(m->SelectedColor().Theme, xscAccent1);
  m->SetColor(RGBColorToXc12(0x7030A0));
  EXPECT_EQ(m->StandardPicker()->ColorSwatches().Grid(0).Selected()->Col, 9);
  // The top row chooses automatic and hides the control.
  t.drive.Click(*m, 60, 10);
  EXPECT_EQ(selects, 2);
  EXPECT_EQ(m->SelectedColor().ColorType, exctAuto);
  EXPECT_FALSE(m->Visible());
  // The full theme set keeps the standard picker where it was.
  m->SetCompact(false);
  EXPECT_EQ(m->ThemePicker()->Height(), 115);
  EXPECT_EQ(m->StandardPicker()->Top(), 159);
  // Freed by their owner first, the pickers leave no dangling pointers.
  auto* owner = new tk::TForm();
  auto* owned = new TQMVMultiColorPicker(owner);
  owned->SetParent(owner);
  delete owner;
}

TEST(ColourPickers, SelectColorDialog) {
  ColourApp t;
  struct Case {
    const char* what;
    std::function<void(TfrmQMVColorPicker&)> script;
    bool ok;
    uint32_t colour;
  } cases[] = {
      {"OK with the box checked is automatic", [](TfrmQMVColorPicker& f) { f.Button2->Click(); }, true,
       QMVAutoColor},
      {"Cancel keeps the value", [](TfrmQMVColorPicker& f) { f.Button1->Click(); }, false, 0x123456},
      {"a theme swatch", [&](TfrmQMVColorPicker& f) {
         double x, y;
         SwatchAt(*f.pickerTheme, 1, 4, 0, x, y);
         t.drive.Click(*f.pickerTheme, x, y);
         EXPECT_FALSE(f.cbAutoColor->Checked());
         t.drive.Key(tk::VK_RETURN);
       }, true, 0xD8E1F4},
      {"a standard swatch reaches the theme picker", [&](TfrmQMVColorPicker& f) {
         double x, y;
         SwatchAt(*f.pickerStandard, 0, 1, 0, x, y);
         t.drive.Click(*f.pickerStandard, x, y);
         EXPECT_FALSE(f.cbAutoColor->Checked());
         t.drive.CapturePNG(f, "colour_dialog.png");
         t.drive.Click(*f.Button2);
       }, true, 0xFF0000},
      {"black stays black", [&](TfrmQMVColorPicker& f) {
         double x, y;
         SwatchAt(*f.pickerTheme, 0, 1, 0, x, y);
         t.drive.Click(*f.pickerTheme, x, y);
         t.drive.Click(*f.Button2);
       }, true, 0x000000},
      {"Escape cancels", [&](TfrmQMVColorPicker&) { t.drive.Key(tk::VK_ESCAPE); }, false, 0x123456},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TfrmQMVColorPicker dlg;
    EXPECT_EQ(dlg.Caption, u"Select Color");
    EXPECT_EQ(dlg.Width(), 191);
    EXPECT_EQ(dlg.Height(), 219);
    EXPECT_TRUE(dlg.cbAutoColor->Checked());
    t.drive.OnModal([&](tk::TComponent& M) { k.script(static_cast<TfrmQMVColorPicker&>(M)); });
    uint32_t colour = 0x123456;
    EXPECT_EQ(dlg.Execute(colour), k.ok);
    EXPECT_EQ(colour, k.colour);
  }
}

}  // namespace
}  // namespace qmv
