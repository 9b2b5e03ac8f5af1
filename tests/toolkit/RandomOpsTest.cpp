// Random operations over forms: clicks, keys, focus moves, capture, showing
// and hiding, posted calls, deferred and direct deletions, timers on the
// virtual clock and modal forms opened from handlers. After every step: no
// posted call ran inside the code that posted it, no freed control was
// reached, and the focus is on nothing or on a live, visible, enabled control.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/toolkit/ToolkitFixture.h"
#include "toolkit/widgets/QMVTimer.h"

namespace qmv::tk {
namespace {

struct World : wltest::ToolkitApp {
  std::mt19937 rng;
  TForm* main = new TForm();
  std::vector<TControl*> controls;  // every control ever made (maybe freed)
  std::set<int> activePosters;
  int nextPoster = 0;
  int violations = 0;
  int deadReached = 0;
  int postedRun = 0, modalsRun = 0, released = 0;
  std::vector<std::unique_ptr<TTimer>> timers;

  explicit World(unsigned seed) : rng(seed) {
    main->SetName(u"Main");
    main->SetBounds(0, 0, 400, 300);
    for (int i = 0; i < 12; ++i) AddControl(main);
    main->Show();
  }
  int R(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

  // Any handler of C first checks that C is alive.
  void Watch(TControl* C) {
    auto check = [this, C](TComponent* s) {
      if (!TComponent::IsLive(C) || s != C) ++deadReached;
    };
    C->OnEnter = check;
    C->OnExit = check;
    C->OnClick = [this, C, check](TComponent* s) {
      check(s);
      RandomHandlerWork(C);
    };
  }

  TControl* AddControl(TControl* parent) {
    TControl* c = nullptr;
    switch (R(4)) {
      case 0: c = new TEdit(parent); break;
      case 1: c = new TButton(parent); break;
      case 2: c = new TCheckBox(parent); break;
      default: {
        auto* p = new TPanel(parent);
        c = p;
        break;
      }
    }
    c->SetParent(parent);
    c->SetBounds(R(350), R(250), 20 + R(60), 15 + R(30));
    Watch(c);
    controls.push_back(c);
    if (dynamic_cast<TPanel*>(c) && parent == main)
      for (int i = 0; i < 3; ++i) {
        TControl* k = AddControl(c);
        k->SetBounds(R(40), R(20), 20, 15);
      }
    return c;
  }

  std::vector<TControl*> Live(TForm* f) {
    std::vector<TControl*> out;
    for (TControl* c : controls)
      if (TComponent::IsLive(c) && c->ParentForm() == f) out.push_back(c);
    return out;
  }

  void Post() {
    const int id = nextPoster++;
    activePosters.insert(id);
    loop.PostCall([this, id] {
      if (activePosters.count(id)) ++violations;
      ++postedRun;
    });
    activePosters.erase(id);
  }

  // What a click handler may do: post, release itself, hide, open a modal.
  void RandomHandlerWork(TControl* self) {
    switch (R(6)) {
      case 0: Post(); break;
      case 1:
        self->Release();
        ++released;
        // The handler goes on using its control after asking for its end.
        (void)self->Caption.size();
        break;
      case 2: self->Hide(); break;
      case 3:
        if (app.ModalLevel() < 2) OpenModal();
        break;
      default: break;
    }
  }

  void OpenModal() {
    TForm dlg;
    dlg.SetName(u"Modal");
    dlg.SetBounds(20, 20, 200, 150);
    for (int i = 0; i < 4; ++i) AddControl(&dlg);
    auto* cancel = new TButton(&dlg);
    cancel->SetParent(&dlg);
    cancel->Cancel = true;
    cancel->ModalResult = mrCancel;
    drive.OnModal([this, &dlg](TComponent&) {
      for (int i = 0; i < 4; ++i) Step(&dlg);
      if (dlg.ModalResult() == mrNone) drive.Key(VK_ESCAPE);
      // The escape may have been refused by a hidden or disabled cancel button.
      if (dlg.ModalResult() == mrNone) dlg.SetModalResult(mrCancel);
    });
    dlg.ShowModal();
    ++modalsRun;
  }

  void Step(TForm* f) {
    std::vector<TControl*> live = Live(f);
    TControl* c = live.empty() ? nullptr : live[R(static_cast<int>(live.size()))];
    switch (R(12)) {
      case 0: case 1:
        if (c && c->Showing()) drive.Click(*c, 2, 2);
        break;
      case 2: drive.Key(VK_TAB, R(2) ? TShiftState(ssShift) : TShiftState(0)); break;
      case 3:
        if (c) c->SetVisible(!c->Visible());
        break;
      case 4:
        if (c) c->SetEnabled(!c->Enabled());
        break;
      case 5:
        if (c && c->Showing()) drive.Drag(*c, 1, 1, R(300) - 100, R(300) - 100, 3);
        break;
      case 6: Post(); break;
      case 7:
        if (c) {
          c->Release();
          ++released;
        }
        break;
      case 8:
        if (c && c->HandlerDepth() == 0 && R(3) == 0) delete c;
        break;
      case 9: {
        if (timers.size() < 4) {
          auto t = std::make_unique<TTimer>(nullptr);
          t->SetInterval(50 + R(500));
          TForm* mf = main;
          t->OnTimer = [this, mf](TComponent*) {
            std::vector<TControl*> l = Live(mf);
            if (!l.empty()) l[R(static_cast<int>(l.size()))]->SetVisible(R(2));
            Post();
          };
          timers.push_back(std::move(t));
        }
        drive.Advance(R(700));
        break;
      }
      case 10:
        if (c && c->CanFocus()) drive.Focus(*c);
        break;
      default:
        drive.TypeText(u"ab");
        if (R(4) == 0) AddControl(f);
        break;
    }
    Check(f);
  }

  void Check(TForm* f) {
    ASSERT_EQ(violations, 0);
    ASSERT_EQ(deadReached, 0);
    for (TForm* form : {main, f}) {
      TControl* a = form->ActiveControl();
      if (!a) continue;
      ASSERT_TRUE(TComponent::IsLive(a));
      ASSERT_TRUE(a->Showing());
      ASSERT_TRUE(a->EnabledChain());
    }
    TControl* cap = app.CaptureControl();
    ASSERT_TRUE(cap == nullptr || TComponent::IsLive(cap));
  }
};

TEST(RandomOps, FormsStaySound) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    World w(seed);
    for (int i = 0; i < 300; ++i) {
      w.Step(w.main);
      if (::testing::Test::HasFatalFailure()) return;
    }
    w.loop.ProcessPosted();
    EXPECT_EQ(w.loop.PostedCount(), 0);
    EXPECT_GT(w.postedRun, 0);
    EXPECT_GT(w.released, 0);
    EXPECT_EQ(w.Messages(), "");
  }
}

}  // namespace
}  // namespace qmv::tk
