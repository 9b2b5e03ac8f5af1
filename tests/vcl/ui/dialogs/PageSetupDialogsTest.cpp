// Page setup (sizes and margins in the display unit, paper sizes,
// orientation, the checks on OK) and the options form.
#include <gtest/gtest.h>

#include <functional>

#include "foundation/QMVSysOptions.h"
#include "foundation/props/QMVSectionProps.h"
#include "tests/toolkit/ToolkitFixture.h"
#include "vcl/ui/dialogs/QMVPageSetupDialogs.h"

namespace qmv {
namespace {

// Page sizes and margins are stored in points and shown in the display unit, so the numbers are
// converted on the way in and on the way out: 595.35 pt / 72 * 2.54 is shown as 21.00 cm. The page
// cases start from a section with the given size, run a script in the open form and compare the
// section afterwards. The options cases do the same with a TQMVSysOptions. In both tables the
// section or options and the form are new for each case.
struct PageCase {
  const char* what;
  // The starting page size in points; the margins start at 72 pt in each case.
  double w, h;
  std::function<void(TfrmQMVPageSetup&, wltest::ToolkitApp&)> act;
  bool ok;
  // Page size and left margin in points after the form has closed.
  double outW, outH, outLeft;
};

TEST(PageSetupDialog, Table) {
  wltest::ToolkitApp t;
  TQMVSysOptions cm;
  cm.SetUnits(asoduCentimeters);
  const PageCase cases[] = {
      {"A4 in centimetres; Letter fills the sizes", 595.35, 841.95,
       [](TfrmQMVPageSetup& f, wltest::ToolkitApp& t) {
         EXPECT_EQ(f.edPaperWidth->Text(), u"21.00 cm");
         EXPECT_EQ(f.edPaperHeight->Text(), u"29.70 cm");
         EXPECT_TRUE(f.rbPortrait->Checked());
         // No paper size is preselected, even for a page that measures A4.
         EXPECT_EQ(f.cbPaperSize->ItemIndex(), -1);
         EXPECT_EQ(f.cbPaperSize->Items.size(), 13u);
         EXPECT_EQ(f.cbPaperSize->Items[5], u"Excecutive");
         EXPECT_EQ(f.cbPaperSize->Items[10], u"Envelope  B5");
         f.cbPaperSize->SetDroppedDown(true);
         // Item 3 is Letter, 612 by 792 pt: 612 / 72 * 2.54 = 21.59 cm and 792 / 72 * 2.54 = 27.94
         // cm.
         f.cbPaperSize->CloseUp(3);
         EXPECT_EQ(f.edPaperWidth->Text(), u"21.59 cm");
         EXPECT_EQ(f.edPaperHeight->Text(), u"27.94 cm");
         f.cbPaperSize->SetDroppedDown(true);
         f.cbPaperSize->CloseUp(0);  // "Custom size" changes nothing
         EXPECT_EQ(f.edPaperWidth->Text(), u"21.59 cm");
         t.drive.CapturePNG(f, "dialog_page_setup.png");
         t.drive.Click(*f.btnOk);
       },
       true, 612, 792, 72},
      {"Landscape swaps the sizes", 595, 842,
       [](TfrmQMVPageSetup& f, wltest::ToolkitApp& t) {
         t.drive.Click(*f.rbLandscape);
         // Return acts as OK here.
         t.drive.Key(tk::VK_RETURN);
       },
       true, 842, 595, 72},
      {"margins to half the page, a small width raised to 100 pt", 595, 842,
       [](TfrmQMVPageSetup& f, wltest::ToolkitApp& t) {
         // 1.76 cm is about 49.9 pt, below the minimum, so the width becomes 100.
         f.edPaperWidth->SetText(u"1.76 cm");
         // 30 cm is about 850 pt and is cut to half the page. The width is raised first: half of
         // 100 gives the expected 50, while half of the typed width would give about 25.
         f.edMarginLeft->SetText(u"30 cm");
         f.pcPageSetup->SetActivePage(f.tsMargins);
         t.drive.CapturePNG(f, "dialog_page_margins.png");
         t.drive.Click(*f.btnOk);
       },
       true, 100, 842, 50},
      {"OK without a change keeps the exact sizes (the shown ones are rounded)", 595, 842,
       [](TfrmQMVPageSetup& f, wltest::ToolkitApp& t) {
         // 842 pt is 29.704 cm. Reading the shown 29.70 back would give 841.89 pt, which the 0.01
         // tolerance below would catch.
         EXPECT_EQ(f.edPaperHeight->Text(), u"29.70 cm");
         t.drive.Key(tk::VK_RETURN);
       },
       true, 595, 842, 72},
      {"Cancel writes nothing", 595, 842,
       [](TfrmQMVPageSetup& f, wltest::ToolkitApp& t) {
         f.edPaperWidth->SetText(u"10 cm");
         t.drive.Key(tk::VK_ESCAPE);
       },
       false, 595, 842, 72},
  };
  for (const PageCase& k : cases) {
    SCOPED_TRACE(k.what);
    TQMVSEP sep{nullptr, nullptr};
    sep.SetPageWidth(k.w);
    sep.SetPageHeight(k.h);
    // The four setters have the same signature, so one loop over member pointers gives each margin
    // one inch.
    for (auto set : {&TQMVSEP::SetMargLeft, &TQMVSEP::SetMargRight, &TQMVSEP::SetMargTop, &TQMVSEP::SetMargBottom})
      (sep.*set)(72);
    TfrmQMVPageSetup f;
    EXPECT_EQ(f.Caption, u"Page Setup");
    EXPECT_EQ(f.Width(), 435);
    t.drive.OnModal([&](tk::TComponent&) {
      // Checked before the script runs, since a script may change the page.
      EXPECT_EQ(f.pcPageSetup->ActivePage(), f.tsPage);
      k.act(f, t);
    });
    EXPECT_EQ(f.Exceute(cm, sep), k.ok);
    EXPECT_NEAR(sep._GetPageWidth(), k.outW, 0.01);
    EXPECT_NEAR(sep._GetPageHeight(), k.outH, 0.01);
    EXPECT_NEAR(sep.GetMargLeft(), k.outLeft, 0.01);
  }
  // A section without a size of its own shows its master's, not -1.
  TQMVSEP master{nullptr, nullptr};
  master.SetPageWidth(612);
  master.SetPageHeight(792);
  // -1 stands for "no size of its own", so the form has to show the master's 612 pt as 21.59 cm.
  TQMVSEP child{&master, nullptr};
  child.SetPageWidth(-1);
  child.SetPageHeight(-1);
  TfrmQMVPageSetup f;
  t.drive.OnModal([&](tk::TComponent&) {
    EXPECT_EQ(f.edPaperWidth->Text(), u"21.59 cm");
    t.drive.Key(tk::VK_RETURN);
  });
  EXPECT_TRUE(f.Exceute(cm, child));
  // After OK the child answers 612, so the -1 did not get through as a width.
  EXPECT_NEAR(child._GetPageWidth(), 612, 0.01);
}

TEST(OptionsDialog, Table) {
  wltest::ToolkitApp t;
  struct Case {
    const char* what;
    const char* selected;  // the options' language
    std::function<void(TfrmQMVOptions&)> act;
    bool ok;
    // The language, unit and dictionary path expected after the form has closed.
    const char* language;
    TQMVSysOptDistUnit units;
    const char* dict;
  } cases[] = {
      {"a language not in the list shows none and is kept", "fr_FR",
       [&](TfrmQMVOptions& f) {
         // The list holds only en_US and de_DE. Having no item chosen must not empty the stored
         // fr_FR on OK.
         EXPECT_EQ(f.cbSpellLang->ItemIndex(), -1);
         EXPECT_EQ(f.cbUnits->Text(), u"Centimeters");
         EXPECT_EQ(f.FindComponent(u"edSpellDll"), nullptr);  // no library path to edit
         t.drive.CapturePNG(f, "dialog_options.png");
         t.drive.Click(*f.btnOk);
       },
       true, "fr_FR", asoduCentimeters, "/usr/share/hunspell"},
      {"choices are written on OK", "en_US",
       [&](TfrmQMVOptions& f) {
         EXPECT_EQ(f.cbSpellLang->Text(), u"en_US");
         // Item 1 is de_DE, in the order in which the loop below adds the languages.
         f.cbSpellLang->SetItemIndex(1);
         // The enum value serves as the item index, so the unit list must keep the order of the
         // enum.
         f.cbUnits->SetItemIndex(asoduInches);
         // Queued before the click, because the button asks the file service for a folder and
         // takes this answer.
         t.services->FileAnswers.push_back(u"/opt/dicts");
         t.drive.Click(*f.btnSpellDict);
         t.drive.Click(*f.btnOk);
       },
       true, "de_DE", asoduInches, "/opt/dicts"},
      {"Cancel keeps everything", "en_US",
       [&](TfrmQMVOptions& f) {
         // The edit differs from the stored centimetres, so a write on Cancel would show.
         f.cbUnits->SetItemIndex(asoduPoints);
         t.drive.Key(tk::VK_ESCAPE);
       },
       false, "en_US", asoduCentimeters, "/usr/share/hunspell"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TQMVSysOptions o;
    o.SetUnits(asoduCentimeters);
    o.SetSpellCheckerDictPath(u"/usr/share/hunspell");
    o.SpellLanguages().Add(u"en_US");
    o.SpellLanguages().Add(u"de_DE");
    // Selected even when the list lacks it, which is what the fr_FR case needs.
    o.SetSpellSelectedLanguage(U8(k.selected));
    TfrmQMVOptions f;
    EXPECT_EQ(f.Caption, u"Options");
    t.drive.OnModal([&](tk::TComponent&) { k.act(f); });
    EXPECT_EQ(f.Execute(o), k.ok);
    EXPECT_EQ(o.SpellSelectedLanguage(), U8(k.language));
    EXPECT_EQ(o.Units(), k.units);
    EXPECT_EQ(o.SpellCheckerDictPath(), U8(k.dict));
  }
}

}  // namespace
}  // namespace qmv
