// Widgets with state of their own: scroll bar, radio buttons, timers and
// the popup menu's own modal loop.
#include <gtest/gtest.h>

#include <string>

#include "layout/surfaces/QMVGDIWin.h"
#include "platform/QMVError.h"
#include "toolkit/graphics/QMVCanvas.h"
#include "toolkit/graphics/QMVColors.h"
#include "tests/toolkit/ToolkitFixture.h"
#include "toolkit/widgets/QMVMenus.h"
#include "toolkit/widgets/QMVScrollBar.h"
#include "toolkit/widgets/QMVTimer.h"

namespace qmv::tk {
namespace {

TEST(Widgets, ScrollBarKeepsItsPositionInRangeAndReportsChanges) {
  wltest::ToolkitApp t;
  TForm f;
  auto* bar = new TScrollBar(&f);
  bar->SetParent(&f);
  bar->SetKind(sbVertical);
  bar->SetBounds(0, 0, 17, 200);
  bar->SetLargeChange(10);
  int changes = 0;
  bar->OnChange = [&](TComponent*) { ++changes; };
  bar->SetPosition(150);
  bar->SetPosition(150);
  EXPECT_EQ(bar->Position(), 100);
  EXPECT_EQ(changes, 1);
  f.Show();
  t.drive.Click(*bar, 8, 3);  // the up arrow
  EXPECT_EQ(bar->Position(), 99);
  t.drive.Click(*bar, 8, 40);  // the track above the thumb
  EXPECT_EQ(bar->Position(), 89);
  t.drive.Key(VK_END);
  EXPECT_EQ(bar->Position(), 100);
  bar->SetMax(50);
  EXPECT_EQ(bar->Position(), 50);
  EXPECT_EQ(changes, 5);
}

TEST(Widgets, RadioButtonsOfOneParentExcludeEachOther) {
  wltest::ToolkitApp t;
  TForm f;
  TRadioButton* r[3];
  for (int i = 0; i < 3; ++i) {
    r[i] = new TRadioButton(&f);
    r[i]->SetParent(&f);
    r[i]->SetBounds(0, 20 * i, 100, 17);
  }
  f.Show();
  t.drive.Click(*r[1]);
  t.drive.Click(*r[2]);
  t.drive.Click(*r[2]);  // clicking a checked one keeps it checked
  EXPECT_FALSE(r[0]->Checked());
  EXPECT_FALSE(r[1]->Checked());
  EXPECT_TRUE(r[2]->Checked());
}

TEST(Widgets, TimersRunOnTheVirtualClock) {
  wltest::ToolkitApp t;
  TTimer timer(nullptr);
  int ticks = 0;
  timer.OnTimer = [&](TComponent* s) {
    EXPECT_EQ(s, &timer);
    ++ticks;
  };
  t.drive.Advance(2500);
  EXPECT_EQ(ticks, 2);  // 1000 ms until an interval is set
  timer.SetInterval(100);
  t.drive.Advance(250);
  EXPECT_EQ(ticks, 4);
  timer.SetEnabled(false);
  t.drive.Advance(1000);
  EXPECT_EQ(ticks, 4);
}

TEST(Widgets, PopupMenuBlocksUntilClosedAndRunsThePickAfterwards) {
  wltest::ToolkitApp t;
  TForm f;
  f.SetBounds(50, 60, 200, 100);
  auto* menu = new TPopupMenu(&f);
  auto* wrap = new TMenuItem(menu);
  wrap->Caption = u"Wrap";
  wrap->AutoCheck = true;
  auto* off = new TMenuItem(menu);
  off->Caption = u"Off";
  off->Enabled = false;
  menu->Items().Add(wrap);
  menu->Items().Add(off);
  auto* panel = new TPanel(&f);
  panel->SetParent(&f);
  panel->SetBounds(10, 10, 100, 50);
  panel->PopupMenu = menu;
  f.Show();
  std::string log;
  wrap->OnClick = [&](TComponent*) { log += std::string("clicked") + (wrap->Checked ? "+" : "-") + " "; };
  t.drive.OnModal([&](TComponent& m) {
    EXPECT_EQ(&m, menu);
    log += "open@" + std::to_string(menu->PopupX()) + "," + std::to_string(menu->PopupY()) + " ";
    menu->Choose(*off);  // disabled: the menu stays open
    menu->Choose(*wrap);
    log += "chosen ";
  });
  t.drive.Click(*panel, 5, 6, mbRight);
  log += "returned ";
  EXPECT_EQ(log, "open@65,76 chosen clicked+ returned ");
  // Dismissed without a pick; and with no script the popup raises rather than hangs.
  t.drive.OnModal([&](TComponent&) { menu->CloseUp(); });
  menu->Popup(0, 0);
  EXPECT_TRUE(wrap->Checked);
  EXPECT_THROW(menu->Popup(0, 0), EQMVError);
  EXPECT_FALSE(menu->IsOpen());
}

TEST(Widgets, BuiltInMessageBoxIsAModalFormOfButtons) {
  wltest::ToolkitApp t;
  t.app.SetServices(std::make_unique<TServicesForms>());
  std::string seen;
  t.drive.OnModal([&](TComponent& m) {
    auto& f = dynamic_cast<TForm&>(m);
    seen = ToUtf8(dynamic_cast<TLabel*>(f.FindComponent(u"Message"))->Caption);
    t.drive.Key(VK_ESCAPE);  // No is the cancel button
  });
  EXPECT_EQ(t.app.Services().MessageBox(u"Save changes?", u"Writer", mbYesNo), mrNo);
  EXPECT_EQ(seen, "Save changes?");
  TFileDialogRequest r;
  r.FileName = u"a.docx";
  t.drive.OnModal([&](TComponent&) {
    t.drive.TypeText(u"x");
    t.drive.Key(VK_RETURN);
  });
  EXPECT_TRUE(t.app.Services().SaveFileDialog(r));
  // The name is selected as the field is entered: what is typed replaces it.
  EXPECT_EQ(ToUtf8(r.FileName), "x");
}

}  // namespace
}  // namespace qmv::tk

namespace qmv::tk {
namespace {

TEST(Widgets, CaptureOfADialogShowsItsControls) {
  wltest::ToolkitApp t;
  wltest::DialogForm d;
  d.form->Show();
  t.drive.TypeText(u"Wordloom");
  d.check->SetChecked(true);
  d.password->SetText(u"secret");
  t.drive.CapturePNG(*d.form, "toolkit_dialog.png");  // looked at: labels, edits, mask, check, buttons
  TQMVGDIWin gdi(96);
  gdi.SetSize(d.form->Width(), d.form->Height());
  TCanvas c(gdi);
  d.form->PaintTree(c);
  EXPECT_EQ(c.Pixels(0, 0), clBtnFace);
  EXPECT_EQ(c.Pixels(d.ok->Left(), d.ok->Top() + 5), clHighlight);  // the default button's frame
  EXPECT_EQ(c.Pixels(d.name->Left() + 100, d.name->Top() + 3), clWindow);
  EXPECT_FALSE(d.form->NeedsRepaint());
  d.check->SetChecked(false);
  EXPECT_TRUE(d.form->NeedsRepaint());
}

}  // namespace
}  // namespace qmv::tk
