// Ribbon buttons bound to the editing actions: what a button takes from
// its action, drop-down menus prepared anew, the combo and font lists, the
// colour drop-down; then the application menu with its recent files.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/props/QMVCharProps.h"
#include "layout/surfaces/QMVGDIWin.h"
#include "tests/vcl/ui/actions/ActionFixture.h"
#include "vcl/ui/ribbon/QMVRibbon.h"
#include "vcl/ui/ribbon/QMVRibbonAppMenu.h"
#include "vcl/ui/ribbon/QMVRibbonLists.h"
#include "vcl/ui/ribbon/QMVRibbonStandard.h"

namespace qmv {
namespace {

// Puts buttons on a ribbon, binds them to editing actions and presses them as a user would. The
// fixture adds a form, a File page and a Home page with one empty group to the action fixture. A
// test fills the group, calls Layout to give the buttons their rectangles, then uses Press, which
// aims at those rectangles; results are read from the button, its action and the text. The
// application menu and the standard ribbon are tested on the same fixture, the latter after
// exchanging its ribbon.
struct RibbonActions : wltest::ActionApp {
  tk::TForm* form = new tk::TForm();
  TQMVRibbon* ribbon;
  TQMVGDIWin gdi{96};
  tk::TCanvas canvas{gdi};
  TQMVRibbonGroup* group;
  RibbonActions() {
    form->SetBounds(0, 0, 800, 500);
    ribbon = new TQMVRibbon(form);
    ribbon->SetParent(form);
    ribbon->SetQMVActions(list);
    ribbon->Pages().Add().SetCaption(u"File");
    TQMVRibbonPage& home = ribbon->Pages().Add();
    home.SetCaption(u"Home");
    group = &home.Groups().Add();
    form->Show();
  }
  // The form owns the ribbon and whatever else was made with it as owner, so only the form is
  // deleted.
  ~RibbonActions() { delete form; }
  void Layout() {
    gdi.SetSize(800, 200);
    ribbon->Setup(canvas);
    ribbon->Calc(canvas);
  }
  // Aims at the middle of the item, so Layout must have run since the item was added. The move
  // comes first to put the mouse over the item before the click.
  void Press(TQMVRCollectionItem& I) {
    const double x = (I.FRect.Left + I.FRect.Right) / 2.0, y = (I.FRect.Top + I.FRect.Bottom) / 2.0;
    drive.Move(*ribbon, x, y);
    drive.Click(*ribbon, x, y);
  }
  // Moves the caret to read the properties there, so a test selects its text again before the next
  // press.
  const TQMVCHPX* At(int Pos) {
    Caret(0, Pos);
    return Doc().CaretPos().CHPX();
  }
};

std::vector<std::string> Captions(tk::TPopupMenu& M) {
  std::vector<std::string> out;
  for (int i = 0; i < M.Items().Count(); ++i) out.push_back(ToUtf8(M.Items().Items(i)->Caption));
  return out;
}

TEST(RibbonButtons, TakeTheirActionAndRunIt) {
  RibbonActions t;
  t.Type("Hello world");
  auto* bold = t.Make<TQMVActionFontBold>();
  bold->SetImageIndex(3);
  // The empty caption and the 0 give way to the action's caption and image 3, while the large
  // button below keeps its own 7.
  TQMVRibbonButton& small = t.group->SmallButtons().Add(u"", 0, bold);
  TQMVRibbonButton& large = t.group->LargeButtons().Add(u"", 7, bold);
  EXPECT_EQ(small.Caption, u"Font Bold");
  EXPECT_TRUE(small.AutoCheck);
  EXPECT_EQ(small.ImageIndex, 3);  // a small button takes the image too
  EXPECT_EQ(large.ImageIndex, 7);
  t.Layout();
  t.Select(0, 1, 0, 6);
  t.Press(small);
  EXPECT_TRUE(t.At(3)->GetBold());
  // The refresh after the update checks the action and so both buttons.
  EXPECT_TRUE(bold->Checked());
  EXPECT_TRUE(large.Checked);
}

TEST(RibbonButtons, DropDownsPrepareTheirActionsMenuEachTime) {
  RibbonActions t;
  t.Type("Hello world");
  auto* underline = t.Make<TQMVActionFontUnderline>();
  auto* zoom = t.Make<TQMVActionZoom>();
  TQMVRibbonButton& u = t.group->LargeButtons().Add(u"", -1, underline);
  u.SetStyle(arbsDropDown);
  TQMVRibbonButton& z = t.group->LargeButtons().Add(u"", -1, zoom);
  z.SetStyle(arbsDropDown);
  t.Layout();
  std::vector<std::vector<std::string>> shown;
  auto script = [&](int Pick) {
    // Pick is copied because the callback runs during the later press, when script has returned
    // and its parameter is gone.
    t.drive.OnModal([&, Pick](tk::TComponent& c) {
      auto& m = dynamic_cast<tk::TPopupMenu&>(c);
      shown.push_back(Captions(m));
      EXPECT_TRUE(u.Checked || z.Checked);  // the button shows it is open
      if (Pick >= 0)
        m.Choose(*m.Items().Items(Pick));
      else
        m.CloseUp();
    });
  };
  // Zoom, underline, zoom again: the menu belongs to the action list and is shared, so the third
  // opening must show the zoom entries and not what underline left behind. The last script picks
  // entry 0, "25%", which sets the zoom to 0.25.
  script(-1);
  t.Press(z);
  script(-1);
  t.Press(u);
  script(0);
  t.Press(z);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].size(), 6u);
  EXPECT_EQ(shown[1].size(), 18u);
  EXPECT_EQ(shown[2].front(), "25%");
  EXPECT_DOUBLE_EQ(t.E().Zoom(), 0.25);
  EXPECT_FALSE(u.Checked);
  EXPECT_FALSE(z.Checked);
  // The menu opened under the button, a pixel below it.
  const tk::TPoint p = t.ribbon->ClientToScreenPoint(z.FRect.Left, z.FRect.Bottom + 1);
  EXPECT_EQ(t.list->Popup()->PopupX(), p.X);
  EXPECT_EQ(t.list->Popup()->PopupY(), p.Y);
}

TEST(RibbonButtons, ComboAndFontListsWriteTheChoiceIntoTheAction) {
  RibbonActions t;
  t.Type("Hello world");
  auto* size = new TQMVActionFontSize(&t.owner);
  size->SetActionList(t.list);
  TQMVRibbonButton& combo = t.group->SmallButtons().Add(u"", -1, size);
  combo.SetStyle(arbsComboBox);
  for (const char16_t* s : {u"8", u"10", u"12", u"14"}) combo.ComboItems.Add(s);
  auto* name = new TQMVActionFontName(&t.owner);
  name->SetActionList(t.list);
  TQMVRibbonButton& fonts = t.group->SmallButtons().Add(u"", -1, name);
  fonts.SetStyle(arbsFontComboBox);
  t.Layout();

  t.Select(0, 1, 0, 6);
  // The list opens at the row that matches the caption, so this decides the index 2.
  combo.Caption = u"12";
  t.Press(combo);
  TQMVRListBox* lb = t.ribbon->ListBox();
  ASSERT_TRUE(lb);
  EXPECT_TRUE(lb->Visible());
  EXPECT_EQ(lb->ItemIndex(), 2);
  EXPECT_TRUE(combo.Checked);
  double ox = 0, oy = 0;
  t.ribbon->OriginInForm(ox, oy);
  // The list box lies on the form, the button's rectangle in the ribbon, so the ribbon's origin is
  // added.
  EXPECT_EQ(lb->Left(), static_cast<int>(ox) + combo.FRect.Left);
  EXPECT_EQ(lb->Top(), static_cast<int>(oy) + combo.FRect.Bottom + 1);
  // Choosing "14": written into the action (caption, index, text), then run.
  const tk::TRect r = lb->ItemRect(3);
  t.drive.Move(*lb, 5, r.Top + 2);
  t.drive.MouseDown(*lb, 5, r.Top + 2);
  EXPECT_FALSE(lb->Visible());
  EXPECT_FALSE(combo.Checked);
  EXPECT_EQ(combo.Caption, u"14");
  EXPECT_EQ(size->Caption(), u"14");
  EXPECT_EQ(size->FValInteger, 3);
  EXPECT_EQ(size->FValString, u"14");
  EXPECT_DOUBLE_EQ(t.At(3)->GetSize(), 14);

  // The font list: installed families, sorted, once each, no "@" names;
  // the caption is found in any letter case.
  const std::vector<UString> families = QMVRibbonFontList();
  ASSERT_FALSE(families.empty());
  EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
  for (size_t i = 0; i < families.size(); ++i) {
    EXPECT_NE(families[i][0], u'@');
    if (i) {
      EXPECT_NE(families[i], families[i - 1]);
    }
  }
  // Prefers a known family if it is installed; otherwise the first one serves, so the test does
  // not depend on one font being there.
  UString pick = families.front();
  for (const UString& f : families)
    if (f == u"DejaVu Sans") pick = f;
  UString lower = pick;
  for (char16_t& c : lower)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  // A lower-case caption must still find the family, and the action must get the list's own
  // spelling, not this one.
  fonts.Caption = lower;
  t.Select(0, 1, 0, 6);
  t.Press(fonts);
  // The ribbon uses one list box for both buttons, so lb from the size list still serves. An index
  // of -1 would turn into a huge number in the cast below, hence the ASSERT.
  ASSERT_GE(lb->ItemIndex(), 0);
  EXPECT_EQ(lb->Items[static_cast<size_t>(lb->ItemIndex())], pick);
  EXPECT_EQ(lb->FQMVStyle, ahlbsFonts);
  // Scrolls to the chosen row, as a long list could leave it outside the visible part where no
  // press reaches it.
  lb->SetTopIndex(lb->ItemIndex());
  const tk::TRect fr2 = lb->ItemRect(lb->ItemIndex());
  t.drive.Move(*lb, 5, fr2.Top + 2);
  t.drive.MouseDown(*lb, 5, fr2.Top + 2);
  EXPECT_EQ(name->FValString, pick);
  EXPECT_EQ(t.At(3)->GetFontName(), pick);
}

TEST(RibbonButtons, ColourDropDownWritesTheColourAsADecimalCaption) {
  RibbonActions t;
  t.Type("Hello world");
  auto* colour = new TQMVActionFontColor(&t.owner);
  colour->SetActionList(t.list);
  TQMVRibbonButton& b = t.group->LargeButtons().Add(u"Font Color", -1, colour);
  b.SetStyle(arbsSplitThemeColors);
  t.Layout();
  ASSERT_TRUE(b.SplitPart());
  t.Select(0, 1, 0, 6);
  t.Press(*b.SplitPart());
  TQMVRMultiColorPicker* p = t.ribbon->ColorPicker();
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->Visible());
  // The automatic row: 0xFF000000, never 0 (black).
  t.drive.MouseDown(*p, 10, 8);
  // 0xFF000000 is 255 * 16777216 = 4278190080, more than a signed 32-bit integer holds, so the
  // caption must be written and read as unsigned.
  EXPECT_EQ(colour->Caption(), u"4278190080");
  EXPECT_EQ(t.At(3)->GetColor(), 0xFF000000u);
  EXPECT_FALSE(p->Visible());
  // A choice made straight: red.
  b.ColorPickerClicked(0xFF0000);
  // 0xFF0000 is 255 * 65536 = 16711680.
  EXPECT_EQ(colour->Caption(), u"16711680");
}

TEST(RibbonAppMenu, HoverRecentFilesAndClosing) {
  RibbonActions t;
  TAppMenuItems& items = t.ribbon->ApplicationMenu();
  auto* open = t.Make<TQMVActionFileOpen>();
  TAppMenuItem& openItem = items.Add();
  openItem.SetAction(open);
  TAppMenuItem& recent = items.Add();
  recent.Caption = u"Recent";
  recent.ShowMRU = true;
  TAppMenuItem& exportItem = items.Add();
  exportItem.Caption = u"Export";
  auto& sub = static_cast<TAppSubMenuItem&>(exportItem.SubMenu().Add());
  sub.Caption = u"PDF";
  sub.Description = u"A fixed layout";
  // Each added file goes to the front, so the list ends as c, b, a and the third row is a.docx.
  // Choosing that one makes it a, c, b.
  items.AddMRU(u"/tmp/a.docx");
  items.AddMRU(u"/tmp/b.docx");
  items.AddMRU(u"/tmp/c.docx");
  tk::TAction mru(t.form);
  UString during;
  // Kept while the action runs, because the string is empty again afterwards.
  mru.OnExecute = [&](tk::TComponent*) { during = t.ribbon->GetMRUString(); };
  t.ribbon->MRUAction = &mru;
  auto* elsewhere = new tk::TEdit(t.form);
  elsewhere->SetParent(t.form);
  elsewhere->SetBounds(10, 300, 100, 20);
  t.Layout();
  const tk::TRect file = t.ribbon->Pages().FTabs.Tab(0).FRect;
  auto openMenu = [&] {
    t.drive.Move(*t.ribbon, file.Left + 3, file.Top + 3);
    t.drive.Click(*t.ribbon, file.Left + 3, file.Top + 3);
  };
  // Taken before the menu is first opened, to show at the end that no panel is left on the form.
  const int before = t.form->ComponentCount();
  openMenu();
  TQMVRibbonAppMenu* m = t.ribbon->AppMenu();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->FLbMenu->Width(), 150);
  EXPECT_EQ(m->FLbMenu->ItemHeight, 2 * t.ribbon->FRowHeight);
  EXPECT_EQ(m->FLbMenu->Items, (std::vector<UString>{u"Open", u"Recent", u"Export"}));
  EXPECT_EQ(m->Top(), t.ribbon->FTabHeight);
  EXPECT_EQ(t.ribbon->Pages().FTabs.FSelected, &t.ribbon->Pages().FTabs.Tab(0));
  // At opening the first entry's page: recent files (Open has no sub items).
  EXPECT_EQ(m->FLbPage->Items.size(), 3u);
  // Hovering "Export" shows its sub items only after 300 ms.
  const tk::TRect er = m->FLbMenu->ItemRect(2);
  t.drive.Move(*m->FLbMenu, 20, er.Top + 3);
  t.drive.Advance(299);
  EXPECT_EQ(m->FLbPage->Items.size(), 3u);
  t.drive.Advance(2);
  EXPECT_EQ(m->FLbPage->Items, (std::vector<UString>{u"PDF"}));
  EXPECT_EQ(m->FLbPage->ItemHeight, 2 * t.ribbon->FRowHeight);
  // Back to "Recent"; moving into the page list keeps the menu open.
  const tk::TRect rr = m->FLbMenu->ItemRect(1);
  t.drive.Move(*m->FLbMenu, 20, rr.Top + 3);
  t.drive.Advance(300);
  ASSERT_EQ(m->FLbPage->Items.size(), 3u);
  ASSERT_TRUE(t.ribbon->AppMenuOpen());
  t.drive.Focus(*m->FLbPage);
  // Runs a close that the change of focus might have posted, so the menu still being open means
  // something.
  t.app.Loop().ProcessPosted();
  ASSERT_TRUE(t.ribbon->AppMenuOpen());
  // Choosing the third file: MRUAction runs with it; it moves to the front.
  const tk::TRect pr = m->FLbPage->ItemRect(2);
  t.drive.Move(*m->FLbPage, 20, pr.Top + 3);
  t.drive.MouseDown(*m->FLbPage, 20, pr.Top + 3);
  EXPECT_EQ(during, u"/tmp/a.docx");
  EXPECT_EQ(t.ribbon->GetMRUString(), u"");
  EXPECT_EQ(items.MRU()[0], u"/tmp/a.docx");
  EXPECT_EQ(items.MRU()[1], u"/tmp/c.docx");
  EXPECT_EQ(items.MRU()[2], u"/tmp/b.docx");
  // Closed by the posted call the loop ran after the press (the handler
  // still saw the menu open); the panel goes by deferred deletion.
  EXPECT_FALSE(t.ribbon->AppMenuOpen());
  // Opens and closes the menu several times, so that a panel left behind each time would show in
  // the count.
  for (int i = 0; i < 3; ++i) {
    openMenu();
    ASSERT_TRUE(t.ribbon->AppMenuOpen());
    // Focus elsewhere closes it.
    t.drive.Focus(*elsewhere);
    t.app.Loop().ProcessPosted();
    // The second round runs what the first one may have posted, such as the deletion of the panel.
    t.app.Loop().ProcessPosted();
    EXPECT_FALSE(t.ribbon->AppMenuOpen());
  }
  EXPECT_EQ(t.form->ComponentCount(), before);
  EXPECT_EQ(t.ribbon->Pages().FTabs.FSelected, &t.ribbon->Pages().FTabs.Tab(1));
}

}  // namespace
}  // namespace qmv

namespace qmv {
namespace {

TEST(RibbonStandard, EveryButtonBoundAndTheHomePageLooked) {
  RibbonActions t;
  // The fixture's ribbon is replaced by an empty one for the builder to fill. t.group belonged to
  // the old ribbon and must not be used in this test.
  delete t.ribbon;
  t.ribbon = new TQMVRibbon(t.form);
  t.ribbon->SetParent(t.form);
  tk::TAction save(t.form);
  save.SetCaption(u"Save");
  QMVBuildStandardRibbon(*t.ribbon, *t.list, &t.owner, &save);
  // File, Home, Insert, Layout, Review, View.
  ASSERT_EQ(t.ribbon->Pages().Count(), 6);
  EXPECT_EQ(t.ribbon->SelectedPageIndex(), 1);
  int buttons = 0;
  // Every action class of the library has a button, a group's corner
  // button or a menu item.
  std::set<std::string> reached;
  // Collects class names in a set, so an action bound to several buttons counts once. Null is
  // allowed, and the plain save action is left out, since its type name does not contain
  // TQMVAction.
  auto reach = [&](tk::TAction* A) {
    if (A && std::string(typeid(*A).name()).find("TQMVAction") != std::string::npos) reached.insert(typeid(*A).name());
  };
  for (int i = 0; i < t.ribbon->ApplicationMenu().Count(); ++i) reach(t.ribbon->ApplicationMenu().Item(i).Action());
  // Starts at 1 because page 0 is File, whose actions were taken from the application menu above.
  for (int p = 1; p < t.ribbon->Pages().Count(); ++p) {
    TQMVRibbonPage& page = t.ribbon->Pages().Page(p);
    for (int g = 0; g < page.Groups().Count(); ++g)
      for (TQMVRibbonButtons* bs : {&page.Groups().Group(g).LargeButtons(), &page.Groups().Group(g).SmallButtons()})
        for (int i = 0; i < bs->Count(); ++i) {
          TQMVRibbonButton& b = bs->Button(i);
          if (b.Style() == arbsBreak) continue;
          ++buttons;
          EXPECT_TRUE(b.Action()) << ToUtf8(b.Caption);
          reach(b.Action());
        }
    for (int g = 0; g < page.Groups().Count(); ++g) reach(page.Groups().Group(g).ContentAction());
  }
  EXPECT_GT(buttons, 30);
  EXPECT_EQ(reached.size(), 71u);
  // A click on bold changes its action: every button still shows its
  // action's caption (a caption of the builder's own would give way now).
  TQMVRibbonPage& home = t.ribbon->Pages().Page(1);
  TQMVRibbonButtons& font = home.Groups().Group(1).SmallButtons();
  TQMVRibbonButton* bold = nullptr;
  for (int i = 0; i < font.Count(); ++i)
    if (font.Button(i).Name == u"Bold") bold = &font.Button(i);
  ASSERT_TRUE(bold);
  const UString before = bold->Caption;
  ASSERT_TRUE(bold->Action()->Execute());
  EXPECT_TRUE(bold->Checked);
  EXPECT_EQ(bold->Caption, before);
  for (int i = 0; i < font.Count(); ++i) {
    if (font.Button(i).Action()) {
      EXPECT_EQ(font.Button(i).Caption, font.Button(i).Action()->Caption());
    }
  }
  // A second run takes bold back, so the text typed for the picture is plain.
  ASSERT_TRUE(bold->Action()->Execute());
  std::vector<UString> menu;
  for (int i = 0; i < t.ribbon->ApplicationMenu().Count(); ++i) menu.push_back(t.ribbon->ApplicationMenu().Item(i).Caption);
  EXPECT_EQ(menu, (std::vector<UString>{u"Open", u"Save", u"Print", u"Recent files"}));
  t.Type("Hello world");
  t.Layout();
  // Layout sized the surface to 800 by 200; the picture should have the ribbon's own size.
  t.gdi.SetSize(t.ribbon->Width(), t.ribbon->Height());
  t.ribbon->Paint(t.canvas);
  t.gdi.SaveToPNG("ribbon_standard_home.png");
}

}  // namespace
}  // namespace qmv
