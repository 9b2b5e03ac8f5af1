// Forms: focus order, default and cancel buttons, modal loops and closing,
// in one table of user sessions over the same dialog.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/QMVError.h"
#include "tests/toolkit/ToolkitFixture.h"

namespace qmv::tk {
namespace {

// Gives "none" for a null control, so a lost focus shows up in the compared string instead of
// crashing the script.
std::string NameOf(TControl* c) { return c ? ToUtf8(c->Name()) : "none"; }

struct Session {
  const char* what;
  // Drives the shown modal dialog; returns what it saw.
  std::function<std::string(wltest::ToolkitApp&, wltest::DialogForm&)> script;
  // With -1 the loop below expects an EQMVError and compares no result.
  int result;            // ShowModal's result, or -1 for "raises"
  const char* seen;
};

TEST(Form, FocusDefaultCancelAndModalTable) {
  const Session sessions[] = {
      {"Tab walks the tab stops in order, skipping labels and disabled controls, and wraps",
       [](auto& t, auto& d) {
         std::string s = NameOf(d.form->ActiveControl());
         // Five stops, so the fifth Tab is the one that wraps to NameEdit. Shift+Tab from there
         // wraps the other way, to Cancel.
         for (int i = 0; i < 5; ++i) {
           t.drive.Key(VK_TAB);
           s += ">" + NameOf(d.form->ActiveControl());
         }
         t.drive.Key(VK_TAB, ssShift);
         s += "<" + NameOf(d.form->ActiveControl());
         t.drive.Key(VK_ESCAPE);
         return s;
       },
       mrCancel, "NameEdit>PasswordEdit>MatchCase>OK>Cancel>NameEdit<Cancel"},
      {"Enter in an edit presses the default button; typed text stays",
       [](auto& t, auto& d) {
         t.drive.TypeText(u"Ab c");
         t.drive.Key(VK_RETURN);
         return ToUtf8(d.name->Text());
       },
       mrOk, "Ab c"},
      {"Enter on the focused Cancel button presses that button, not the default",
       [](auto& t, auto& d) {
         t.drive.Focus(*d.cancel);
         t.drive.Key(VK_RETURN);
         return NameOf(d.form->ActiveControl());
       },
       mrCancel, "Cancel"},
      {"Arrows an edit wants stay in it; Up, which it does not want, moves the focus back",
       [](auto& t, auto& d) {
         t.drive.Focus(*d.password);
         t.drive.TypeText(u"pw");
         t.drive.Key(VK_LEFT);
         // The caret stands at 2 after "pw" and Left takes it to 1, giving "1PasswordEdit": the
         // key moved the caret and not the focus.
         std::string s = std::to_string(d.password->SelStart()) + NameOf(d.form->ActiveControl());
         t.drive.Key(VK_UP);
         // DisplayText gives one asterisk for each typed character, so "pw" reads "**".
         s += ">" + NameOf(d.form->ActiveControl()) + ":" + ToUtf8(d.password->DisplayText());
         t.drive.Click(*d.ok);
         return s;
       },
       mrOk, "1PasswordEdit>NameEdit:**"},
      {"Hiding or disabling the focused control moves the focus on",
       [](auto& t, auto& d) {
         t.drive.Focus(*d.password);
         // The focus goes to the next usable stop in tab order, here MatchCase.
         d.password->Hide();
         std::string s = NameOf(d.form->ActiveControl());
         d.check->SetEnabled(false);
         s += ">" + NameOf(d.form->ActiveControl());
         d.ok->SetEnabled(false);
         d.cancel->SetEnabled(false);
         // With the password hidden and the check box and both buttons disabled, only NameEdit can
         // still take the focus.
         s += ">" + NameOf(d.form->ActiveControl());
         t.drive.Key(VK_RETURN);  // no default button left: nothing happens
         // Nothing has set a result by now, and closing the form makes ShowModal return mrCancel.
         d.form->Close();
         return s;
       },
       mrCancel, "MatchCase>OK>NameEdit"},
      {"A click focuses the control under the pointer and toggles the check box; clicking a disabled edit does not",
       [](auto& t, auto& d) {
         t.drive.Click(*d.check, 3, 3);
         std::string s = NameOf(d.form->ActiveControl()) + (d.check->Checked() ? "+" : "-");
         t.drive.Click(*d.disabled, 3, 3);
         // Space goes to the focused control. That it unticks the check box, "+" to "-", proves
         // that the click on the disabled edit left the focus alone.
         t.drive.Key(VK_SPACE);
         s += NameOf(d.form->ActiveControl()) + (d.check->Checked() ? "+" : "-");
         t.drive.Key(VK_RETURN);
         return s;
       },
       mrOk, "MatchCase+MatchCase-"},
      {"A refused close keeps the dialog open until allowed",
       [](auto& t, auto& d) {
         int asked = 0;
         // Refuses the first request and allows the second. The count in "open2" also shows that
         // each Escape asks just once.
         d.form->OnCloseQuery = [&](TComponent*, bool& can) { can = ++asked > 1; };
         t.drive.Key(VK_ESCAPE);
         std::string s = d.form->Visible() ? "open" : "closed";
         t.drive.Key(VK_ESCAPE);
         return s + std::to_string(asked);
       },
       mrCancel, "open2"},
      {"A nested modal message box from a handler is answered by the next script",
       [](auto& t, auto& d) {
         int answer = 0;
         d.ok->OnClick = [&](TComponent*) {
           TForm box;
           box.SetName(u"Box");
           auto* b = new TButton(&box);
           b->SetParent(&box);
           b->ModalResult = mrYes;
           b->Default = true;
           // Blocks inside the click handler until the box is answered. The answer is the default
           // button's mrYes, the 6 in "6/1".
           answer = box.ShowModal();
         };
         // Must be queued before the click on OK, because that click opens the box and does not
         // return until the box has closed.
         t.drive.OnModal([&](TComponent&) {
           // The outer dialog takes no input while the box is modal.
           t.drive.Click(*d.cancel);
           t.drive.Key(VK_RETURN);
         });
         t.drive.Click(*d.ok);
         return std::to_string(answer) + "/" + std::to_string(d.form->ModalResult());
       },
       mrOk, "6/1"},
      {"A script that leaves the dialog open makes ShowModal raise instead of hanging",
       [](auto&, auto& d) { return ToUtf8(d.form->Name()); }, -1, "Dialog"},
  };
  for (const Session& s : sessions) {
    SCOPED_TRACE(s.what);
    wltest::ToolkitApp t;
    wltest::DialogForm d;
    std::string seen;
    // Registered before ShowModal, which runs the script from within its own loop and returns only
    // when the dialog is done.
    t.drive.OnModal([&](TComponent& m) {
      EXPECT_EQ(&m, d.form);
      seen = s.script(t, d);
    });
    if (s.result < 0) {
      EXPECT_THROW(d.form->ShowModal(), EQMVError);
    } else {
      EXPECT_EQ(d.form->ShowModal(), s.result);
    }
    // Compared for the raising row too, which shows that its script did run before ShowModal gave
    // up.
    EXPECT_EQ(seen, s.seen);
    EXPECT_FALSE(d.form->Visible());
    // A script left over would mean that an expected modal form never opened.
    EXPECT_EQ(t.drive.ScriptsLeft(), 0);
    // Exceptions from handlers are turned into messages and not passed on, so a failure inside a
    // session would otherwise go unseen.
    EXPECT_EQ(t.Messages(), "");
  }
}

TEST(Form, ModalWithoutScriptRaisesAndShownFormsRefuseModal) {
  wltest::ToolkitApp t;
  wltest::DialogForm d;
  EXPECT_THROW(d.form->ShowModal(), EQMVError);
  // The failed call must not leave the form visible, since the second half of the test relies on
  // Show being what makes ShowModal refuse.
  EXPECT_FALSE(d.form->Visible());
  d.form->Show();
  EXPECT_THROW(d.form->ShowModal(), EQMVError);
}

TEST(Form, ExceptionsInHandlersAreShownAndTheLoopGoesOn) {
  wltest::ToolkitApp t;
  wltest::DialogForm d;
  d.form->Show();
  d.ok->OnClick = [](TComponent*) { throw EQMVError("Disk full"); };
  t.drive.Click(*d.ok);
  // Only queued here; it throws when Advance runs the loop. The two throws cover a click handler
  // and a posted call, with two different exception types.
  t.loop.PostCall([] { throw std::runtime_error("late"); });
  t.drive.Advance(10);
  EXPECT_EQ(t.Messages(), "Disk full|late");
  EXPECT_TRUE(d.form->Visible());
}

TEST(Form, FreeOnCloseFreesFromTheLoopAfterTheHandler) {
  wltest::ToolkitApp t;
  wltest::DialogForm d;
  d.form->FreeOnClose = true;
  d.form->Show();
  bool liveAfterClose = false;
  d.ok->OnClick = [&](TComponent*) {
    d.form->Close();
    // Close has already returned at this point, so a true value means that the form and its button
    // outlive the handler that closed them.
    liveAfterClose = TComponent::IsLive(d.ok);  // the handler may still use its control
  };
  TForm* f = d.form;
  // The click also has to let the loop carry out the deferred deletion, as nothing else runs
  // before the checks. From here on f serves only as an address for IsLive.
  t.drive.Click(*d.ok);
  EXPECT_TRUE(liveAfterClose);
  EXPECT_FALSE(TComponent::IsLive(f));
  EXPECT_TRUE(t.app.Forms().empty());
}

TEST(Form, MinimumSizeAndAlignment) {
  wltest::ToolkitApp t;
  TForm f;
  f.MinWidth = 200;
  f.MinHeight = 100;
  // Both sizes are below the minimum, so 50 by 50 becomes 200 by 100.
  f.SetBounds(0, 0, 50, 50);
  EXPECT_EQ(f.Width(), 200);
  EXPECT_EQ(f.Height(), 100);
  auto* top = new TPanel(&f);
  top->SetParent(&f);
  top->SetHeight(20);
  top->SetAlign(alTop);
  auto* left = new TPanel(&f);
  left->SetParent(&f);
  left->SetWidth(30);
  left->SetAlign(alLeft);
  auto* client = new TPanel(&f);
  client->SetParent(&f);
  client->SetAlign(alClient);
  // The top panel takes the full width and 20 of the height, leaving 180. The left panel takes 30
  // of the width below it, and the client panel gets the remaining 270 by 180.
  f.SetBounds(0, 0, 300, 200);
  EXPECT_EQ(top->BoundsRect().Right, 300);
  EXPECT_EQ(left->Top(), 20);
  EXPECT_EQ(left->Height(), 180);
  EXPECT_EQ(client->Left(), 30);
  EXPECT_EQ(client->Width(), 270);
  EXPECT_EQ(client->Height(), 180);
  // A hidden panel gives up its strip at once, without another SetBounds on the form.
  top->Hide();
  EXPECT_EQ(client->Top(), 0);
}

}  // namespace
}  // namespace qmv::tk
