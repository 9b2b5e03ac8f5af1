// Pointer and key input: capture, enter and leave, double clicks, the
// wheel, characters and the keys a control asks for.
#include <gtest/gtest.h>

#include <string>

#include "tests/toolkit/ToolkitFixture.h"

namespace qmv::tk {
namespace {

// Logs every input it gets, positions as given (doubles).
struct Probe : TControl {
  using TControl::TControl;
  std::string log;
  bool wantsTab = false;
  bool AcceptsFocus() const override { return true; }
  bool WantKey(uint16_t K, TShiftState) override { return K == VK_TAB && wantsTab; }
  static std::string P(double x, double y) {
    char b[48];
    std::snprintf(b, sizeof b, "(%g,%g)", x, y);
    return b;
  }
  void MouseDown(TMouseButton B, TShiftState S, double X, double Y) override {
    log += "down" + std::to_string(B) + (S & ssDouble ? "d" : "") + P(X, Y) + " ";
  }
  void MouseMove(TShiftState S, double X, double Y) override {
    log += std::string("move") + (S & ssLeft ? "L" : "") + P(X, Y) + " ";
  }
  void MouseUp(TMouseButton B, TShiftState, double X, double Y) override {
    log += "up" + std::to_string(B) + P(X, Y) + " ";
  }
  void Click() override { log += "click "; }
  void DblClick() override { log += "dbl "; }
  void MouseEnter() override { log += "enter "; }
  void MouseLeave() override { log += "leave "; }
  bool MouseWheel(TShiftState, int D, double, double) override {
    log += "wheel" + std::to_string(D) + " ";
    return D != 60;  // a part notch is left to the parent
  }
  void KeyDown(uint16_t& K, TShiftState S) override {
    log += "kd" + std::to_string(K) + (S & ssCtrl ? "c" : "") + " ";
  }
  void KeyUp(uint16_t& K, TShiftState) override { log += "ku" + std::to_string(K) + " "; }
  void KeyPress(char16_t& C) override { log += "kp" + std::to_string(static_cast<int>(C)) + " "; }
  void DoEnter() override { log += "focus-in "; }
  void DoExit() override { log += "focus-out "; }
  void CancelMode() override { log += "cancel "; }
};

struct Fixture : wltest::ToolkitApp {
  TForm* form = new TForm();
  Probe* a = new Probe(form);
  Probe* b = new Probe(form);
  TPanel* panel = new TPanel(form);
  Fixture() {
    form->SetBounds(0, 0, 300, 200);
    a->SetParent(form);
    a->SetBounds(10, 10, 50, 50);
    panel->SetParent(form);
    panel->SetBounds(100, 0, 200, 200);
    b->SetParent(panel);
    b->SetBounds(20, 20, 50, 50);
    a->SetTabStop(true);
    b->SetTabStop(true);
    form->Show();
    a->log.clear();
  }
};

TEST(Input, PointerCaptureEnterLeaveAndDoubleClick) {
  Fixture t;
  t.drive.MouseDown(*t.a, 5.5, 6.25);
  t.drive.Move(*t.a, 200, 100);  // far outside: still a's, it has the capture
  t.drive.MouseUp(*t.a, 200, 100);
  EXPECT_EQ(t.a->log, "enter down0(5.5,6.25) moveL(200,100) up0(200,100) ");  // no click outside
  t.a->log.clear();
  t.drive.Move(*t.b, 1, 2);
  EXPECT_EQ(t.a->log, "leave ");
  EXPECT_EQ(t.b->log, "enter move(1,2) ");
  t.b->log.clear();
  t.drive.DblClick(*t.b, 3, 4);
  EXPECT_EQ(t.b->log, "focus-in down0(3,4) up0(3,4) click down0d(3,4) dbl up0(3,4) ");
  // A capture taken away tells the control.
  t.b->SetMouseCapture(true);
  t.b->log.clear();
  t.a->SetMouseCapture(true);
  EXPECT_EQ(t.b->log, "cancel ");
}

TEST(Input, WheelKeysAndCharacters) {
  Fixture t;
  t.drive.Focus(*t.a);
  t.a->log.clear();
  int parentDelta = 0;
  t.form->OnMouseWheel = [&](TComponent*, TShiftState, int d, double, double, bool& handled) {
    parentDelta = d;
    handled = true;
  };
  t.drive.Wheel(*t.a, -240);
  t.drive.Wheel(*t.a, 60);
  EXPECT_EQ(parentDelta, 60);  // handed on only when the control left it
  t.drive.Key(VK_A, ssCtrl);
  t.drive.Key(VK_BACK);
  t.drive.Key(VK_DELETE);
  t.drive.Key(VK_TAB);  // not wanted: the focus moves on, no key reaches a
  EXPECT_EQ(t.a->log, "wheel-240 wheel60 kd65c kp1 ku65 kd8 kp8 ku8 kd46 ku46 focus-out ");
  EXPECT_TRUE(t.b->Focused());
  t.b->wantsTab = true;
  t.b->log.clear();
  t.drive.Key(VK_TAB);
  EXPECT_EQ(t.b->log, "kd9 kp9 ku9 ");
  t.drive.TypeText(u"\u00e9x");
  EXPECT_EQ(t.b->log, "kd9 kp9 ku9 kp233 kd88 kp120 ku88 ");
}

TEST(Input, FreedControlsLoseFocusCaptureAndHover) {
  Fixture t;
  t.drive.MouseDown(*t.b, 1, 1);
  EXPECT_TRUE(t.b->Focused());
  delete t.panel;  // b goes with its parent
  EXPECT_EQ(t.app.CaptureControl(), nullptr);
  EXPECT_EQ(t.app.HoverControl(), nullptr);
  EXPECT_EQ(t.form->ActiveControl(), nullptr);
  t.drive.MouseUp(*t.form, 150, 50);
  t.drive.Key(VK_TAB);
  EXPECT_TRUE(t.a->Focused());
}

}  // namespace
}  // namespace qmv::tk
