// The font form over a character list: the family search, the size list,
// and that OK writes only what was changed.
#include <gtest/gtest.h>

#include <functional>

#include "foundation/QMVFramework.h"
#include "foundation/props/QMVCharProps.h"
#include "platform/text/QMVStringList.h"
#include "tests/toolkit/ToolkitFixture.h"
#include "vcl/ui/colours/QMVColorPicker.h"
#include "vcl/ui/dialogs/QMVFontDialog.h"

namespace qmv {
namespace {

// The tests replace the global QMVGetAvailableFonts with this unsorted list, which holds Arial
// twice, so the expected families do not depend on the fonts installed on the machine. The
// replacement is made before a form is built and lasts while it runs. Each table case then fills a
// character list, drives the form inside Execute and examines the list afterwards. Count and Find
// matter there as much as the values, because they tell a property that was never written from one
// written as false.
void SomeFonts(TStringList& L) {
  for (const char16_t* n : {u"Times New Roman", u"Courier New", u"DejaVu Sans", u"Cousine", u"Arial", u"Sans",
                            u"Arial"})
    L.Add(n);
}

struct Fonts {
  // Initialised before the constructor body overwrites the global, so the destructor can put the
  // former function back however the test ends.
  TQMVGetAvailableFonts old = QMVGetAvailableFonts;
  Fonts() { QMVGetAvailableFonts = SomeFonts; }
  ~Fonts() { QMVGetAvailableFonts = old; }
};

TEST(FontDialog, Table) {
  wltest::ToolkitApp t;
  Fonts fonts;
  // Clicks just inside row I, 20 across and 3 below its top, so the list takes the choice as it
  // would from a mouse.
  auto pickSize = [&](TfrmSelectFont& f, int I) { t.drive.Click(*f.lbSize, 20, f.lbSize->ItemRect(I).Top + 3); };
  struct Case {
    const char* what;
    std::function<void(TQMVCHPX&)> setup;
    std::function<void(TfrmSelectFont&)> act;
    // What Execute must return: true after OK, false after Cancel.
    bool ok;
    std::function<void(TQMVCHPX&)> check;
  } cases[] = {
      {"the families sorted once each; the loaded name chosen; OK untouched writes nothing",
       [](TQMVCHPX& c) {
         c.SetFontName(u"Sans");
         c.SetSize(10.5);
       },
       [&](TfrmSelectFont& f) {
         // Seven names went in and six come out, as the second Arial is dropped.
         EXPECT_EQ(f.lbFontName->Items, (std::vector<UString>{u"Arial", u"Courier New", u"Cousine", u"DejaVu Sans",
                                                              u"Sans", u"Times New Roman"}));
         EXPECT_EQ(f.lbFontName->ItemIndex(), 4);  // named as typed, not the first containing it
         EXPECT_EQ(f.lbSize->Items.size(), 16u);
         EXPECT_EQ(f.lbSize->ItemIndex(), 3);  // 11, the first not below 10.5 rounded
         EXPECT_EQ(f.cbUnderline->Items.size(), 18u);
         EXPECT_EQ(f.cbUnderline->Items[17], u"WavyDouble");
         t.drive.CapturePNG(f, "dialog_font.png");
         t.drive.Click(*f.btnOk);
       },
       true,
       [](TQMVCHPX& c) {
         EXPECT_EQ(c.GetFontName(), u"Sans");
         // Still 10.5 although the list showed 11: the row chosen on loading is not a change and
         // must not be written back.
         EXPECT_EQ(c.GetSize(), 10.5);
         EXPECT_EQ(c.Count(), 4);  // the three names and the size
       }},
      {"typing part of a name chooses the first family holding it in any case",
       [](TQMVCHPX&) {},
       [&](TfrmSelectFont& f) {
         f.edSearchFont->SetText(u"cour");
         EXPECT_EQ(f.lbFontName->ItemIndex(), 1);
         // "COU" is also in Cousine at row 2, but the first row that holds it wins.
         f.edSearchFont->SetText(u"COU");
         EXPECT_EQ(f.lbFontName->ItemIndex(), 1);
         f.edSearchFont->SetText(u"cousi");
         // The row was chosen by the search alone, without a click in the list, and still counts
         // as a change that OK writes.
         t.drive.Click(*f.btnOk);
       },
       true, [](TQMVCHPX& c) { EXPECT_EQ(c.GetFontName(), u"Cousine"); }},
      {"a text no family holds clears the choice and OK keeps the name",
       [](TQMVCHPX& c) { c.SetFontName(u"Arial"); },
       [&](TfrmSelectFont& f) {
         f.edSearchFont->SetText(u"Wingdings");
         // With no row chosen there is no family to write, so Arial survives OK.
         EXPECT_EQ(f.lbFontName->ItemIndex(), -1);
         t.drive.Click(*f.btnOk);
       },
       true, [](TQMVCHPX& c) { EXPECT_EQ(c.GetFontName(), u"Arial"); }},
      {"100 pt shows no size and is kept", [](TQMVCHPX& c) { c.SetSize(100); },
       [&](TfrmSelectFont& f) {
         // 100 is not among the listed sizes, so no row is chosen and OK has nothing to put in its
         // place.
         EXPECT_EQ(f.lbSize->ItemIndex(), -1);
         t.drive.Click(*f.btnOk);
       },
       true, [](TQMVCHPX& c) { EXPECT_EQ(c.GetSize(), 100); }},
      {"an empty list gets only the choices made", [](TQMVCHPX&) {},
       [&](TfrmSelectFont& f) {
         t.drive.Click(*f.cbBold);
         // Row 13 is 36 pt, as the check below shows.
         pickSize(f, 13);
         f.cbUnderline->SetDroppedDown(true);
         // Closing the list on item 3 picks it, which gives qmcuDouble.
         f.cbUnderline->CloseUp(3);
         t.drive.Click(*f.lbFontName, 20, f.lbFontName->ItemRect(5).Top + 3);
         // A click in the family list also puts the name into the search edit.
         EXPECT_EQ(f.edSearchFont->Text(), u"Times New Roman");
         t.drive.Click(*f.accbColor, 50, 10);
         // The colour picker's drop-down is fetched after the click that opens it, and cast to
         // reach its standard picker.
         auto* dd = dynamic_cast<TQMVColorPickerDropDown*>(f.accbColor->DropDown());
         ASSERT_NE(dd, nullptr);
         // The swatch at (8, 0) of the first grid is the 0x002060 expected below. The click goes 7
         // in from its corner.
         const TColorSwatch& s = dd->StandardPicker()->ColorSwatches().Grid(0).Swatches(8, 0);
         t.drive.Click(*dd->StandardPicker(), s.X + 7, s.Y + 7);
         t.drive.Click(*f.btnOk);
       },
       true,
       [](TQMVCHPX& c) {
         EXPECT_TRUE(c.GetBold());
         // Find gives -1 for an item that is not in the list: the boxes nobody touched leave no
         // item, not a false one.
         EXPECT_EQ(c.Find(qmciItalic), -1);
         EXPECT_EQ(c.Find(qmciStrikeThrough), -1);
         EXPECT_EQ(c.GetSize(), 36);
         EXPECT_EQ(c.GetUnderline(), qmcuDouble);
         EXPECT_EQ(c.GetFontName(), u"Times New Roman");
         EXPECT_EQ(c.GetColor(), 0x002060u);
       }},
      {"unticking writes false; automatic drops the own colour",
       [](TQMVCHPX& c) {
         c.SetItalic(true);
         c.SetColor(0xFF0000);
       },
       [&](TfrmSelectFont& f) {
         EXPECT_TRUE(f.cbItalic->Checked());
         EXPECT_EQ(f.accbColor->GetColorRGB(), 0xFF0000u);
         t.drive.Click(*f.cbItalic);
         t.drive.Click(*f.accbColor, 50, 10);
         auto* dd = dynamic_cast<TQMVColorPickerDropDown*>(f.accbColor->DropDown());
         ASSERT_NE(dd, nullptr);
         t.drive.Click(*dd, 60, 10);  // the Automatic row
         t.drive.Click(*f.btnOk);
       },
       true,
       [](TQMVCHPX& c) {
         EXPECT_FALSE(c.GetItalic());
         // Unticking keeps the item and stores false in it, whereas the automatic colour takes its
         // item out.
         EXPECT_NE(c.Find(qmciItalic), -1);
         EXPECT_EQ(c.Find(qmciColor), -1);
       }},
      {"Cancel writes nothing", [](TQMVCHPX&) {},
       [&](TfrmSelectFont& f) {
         t.drive.Click(*f.cbBold);
         pickSize(f, 0);
         t.drive.Click(*f.btnCancel);
       },
       false, [](TQMVCHPX& c) { EXPECT_EQ(c.Count(), 0); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // A new list without a parent for each case, so Count sees only what the setup and the form
    // wrote.
    TQMVCHPX c(nullptr);
    k.setup(c);
    TfrmSelectFont f;
    EXPECT_EQ(f.Caption, u"Select font");
    t.drive.OnModal([&](tk::TComponent&) { k.act(f); });
    EXPECT_EQ(f.Execute(&c), k.ok);
    k.check(c);
  }
}

TEST(FontDialog, WithoutAListOrFonts) {
  wltest::ToolkitApp t;
  TQMVGetAvailableFonts old = QMVGetAvailableFonts;
  // Null only while the form is built, and put back before the first check, so a failure here
  // cannot affect other tests.
  QMVGetAvailableFonts = nullptr;
  TfrmSelectFont f;
  QMVGetAvailableFonts = old;
  EXPECT_TRUE(f.lbFontName->Items.empty());
  t.drive.OnModal([&](tk::TComponent&) { t.drive.Click(*f.btnOk); });
  // OK returns true even when there is no list to write to.
  EXPECT_TRUE(f.Execute(nullptr));
}

}  // namespace
}  // namespace qmv
