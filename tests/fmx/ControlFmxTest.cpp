// The control bases: key, mouse and wheel mapping, the surface and area of
// the scrolling base, the painted caret and the mouse capture.
#include <gtest/gtest.h>

#include <string>

#include "fmx/QMVControlFmx.h"
#include "layout/surfaces/QMVGDIWin.h"
#include "tests/toolkit/ToolkitFixture.h"
#include "toolkit/graphics/QMVCanvas.h"

namespace qmv {
namespace {

// Replaces the handlers of the scrolling edit base with ones that append to a single string, so
// one comparison checks which handlers ran, in what order and with what values.
struct Logged : TQMVControlScrollEditFmx {
  using TQMVControlScrollEditFmx::TQMVControlScrollEditFmx;
  std::string log;
  void _MouseDown(tk::TMouseButton, tk::TShiftState, int X, int Y) override {
    log += "down(" + std::to_string(X) + "," + std::to_string(Y) + ") ";
  }
  bool DoKeyDown(uint16_t K, tk::TShiftState) override {
    log += "kd" + std::to_string(K) + " ";
    // Even with false returned, typing "a" still brings its character afterwards: "kd65 kp97".
    return false;
  }
  void DoKeyPress(char16_t C) override { log += "kp" + std::to_string(static_cast<int>(C)) + " "; }
  // Steps are the wheel delta divided by -120 and cut toward zero: -240 gives 2 and 120 gives -1.
  // Half a notch, 60, still makes the call, with 0.
  void DoTheMouseWheel(int Steps) override { log += "wheel" + std::to_string(Steps) + " "; }
  void BoundsChanged(int X, int Y, int W, int H) override {
    log += "bounds" + std::to_string(X) + "," + std::to_string(Y) + "," + std::to_string(W) + "," + std::to_string(H) +
           " ";
  }
};

struct Fixture : wltest::ToolkitApp {
  // The form has to stay the first of these members, since the two below pass it to their
  // constructors and members are initialised in the order declared.
  tk::TForm* form = new tk::TForm();
  Logged* ctl = new Logged(form);
  tk::TButton* other = new tk::TButton(form);
  Fixture() {
    form->SetBounds(0, 0, 500, 400);
    ctl->SetParent(form);
    ctl->SetBounds(0, 0, 300, 200);
    // The button gives Tab somewhere to go and lies to the right of the control, clear of its 300
    // width.
    other->SetParent(form);
    other->SetBounds(320, 10, 75, 25);
    form->Show();
    drive.Focus(*ctl);
    // Drops what the setup itself logged, such as the change of bounds, so a test sees just its
    // own events.
    ctl->log.clear();
  }
};

TEST(ControlFmx, KeysMouseAndWheelTable) {
  struct {
    const char* what;
    bool wantTabs;
    std::function<void(Fixture&)> act;
    std::string log;
  } cases[] = {
      {"a character arrives as key 0", true, [](Fixture& t) {
         uint16_t key = 0;
         char16_t ch = u'a';
         t.ctl->KeyDown(key, ch, 0);
       }, "kp97 "},
      {"typing: the key, then its character", true, [](Fixture& t) { t.drive.TypeText(u"a"); }, "kd65 kp97 "},
      {"Tab with WantTabs", true, [](Fixture& t) { t.drive.Key(tk::VK_TAB); }, "kd9 "},
      {"Tab without WantTabs moves on", false, [](Fixture& t) { t.drive.Key(tk::VK_TAB); }, ""},
      {"Enter always, then consumed", false, [](Fixture& t) { t.drive.Key(tk::VK_RETURN); }, "kd13 "},
      {"a letter key goes down", true, [](Fixture& t) { t.drive.KeyDown('A'); }, "kd65 "},
      {"wheel -240", true, [](Fixture& t) { t.drive.Wheel(*t.ctl, -240); }, "wheel2 "},
      {"wheel 60", true, [](Fixture& t) { t.drive.Wheel(*t.ctl, 60); }, "wheel0 "},
      {"wheel 120", true, [](Fixture& t) { t.drive.Wheel(*t.ctl, 120); }, "wheel-1 "},
      {"click rounded, no gutter", true, [](Fixture& t) {
         // The gutters are set to show that they are not subtracted: 10.6 and 3.4 arrive as 11 and
         // 3.
         t.ctl->SetGutters(30, 20);
         t.drive.MouseDown(*t.ctl, 10.6, 3.4);
       }, "down(11,3) "},
  };
  for (const auto& c : cases) {
    // A new form for each case keeps focus and log from carrying over.
    Fixture t;
    t.ctl->SetWantTabs(c.wantTabs);
    c.act(t);
    EXPECT_EQ(t.ctl->log, c.log) << c.what;
  }
  // Tab without WantTabs went to the next control; with it, focus stays.
  Fixture t;
  t.ctl->SetWantTabs(false);
  t.drive.Key(tk::VK_TAB);
  EXPECT_FALSE(t.ctl->Focused());
  Fixture u;
  u.drive.Key(tk::VK_TAB);
  u.drive.Key(tk::VK_RETURN);
  EXPECT_TRUE(u.ctl->Focused());
  // The Enter after the Tab is logged as well, so the focus was still here when it came.
  EXPECT_EQ(u.ctl->log, "kd9 kd13 ");
}

TEST(ControlFmx, SurfaceAndAreaOfTheScrollingBase) {
  Fixture t;
  // Made without owner or parent, so the checks below see the values the constructor sets.
  Logged fresh(nullptr);
  EXPECT_EQ(fresh.Width(), 200);
  EXPECT_EQ(fresh.GDI()->Width(), 200);
  EXPECT_TRUE(fresh.WantTabs());
  EXPECT_EQ(fresh.Caret()->Width, 2);
  EXPECT_FALSE(fresh.Caret()->Visible());
  // The edit base blinks its caret.
  EXPECT_TRUE(fresh.Caret()->Enabled());
  tk::TScrollBar* v = t.ctl->GetVertScroll();
  // The bar's width is set before the bounds, because the layout takes it off the surface: 400 -
  // 16 = 384. The horizontal bar takes 18 of the height, 300 - 18 = 282.
  v->SetBounds(0, 0, 16, 100);
  t.ctl->SetBounds(0, 0, 400, 300);
  EXPECT_EQ(t.ctl->log, "bounds0,0,400,300 ");
  EXPECT_EQ(t.ctl->GDI()->Width(), 384);
  EXPECT_EQ(t.ctl->GDI()->Height(), 282);
  // A reference to the live area, so the checks after CalcAreas read the new values through it.
  const TQMVArea& a = *t.ctl->ScrArea();
  EXPECT_EQ(a.X1(), 0);
  EXPECT_EQ(a.Y1(), 0);
  EXPECT_EQ(a.X2(), 384);
  EXPECT_EQ(a.Y2(), 282);
  EXPECT_EQ(v->Left(), 384);
  EXPECT_EQ(v->Height(), 282);
  EXPECT_EQ(t.ctl->GetHorizScroll()->Top(), 282);
  EXPECT_EQ(t.ctl->GetHorizScroll()->Width(), 384);
  // A hidden bar gives its room to the area, not to the surface.
  t.ctl->GetHorizScroll()->Hide();
  t.ctl->SetGutters(10, 5);
  t.ctl->CalcAreas();
  EXPECT_EQ(a.X1(), 10);
  EXPECT_EQ(a.Y1(), 5);
  // The area now reaches the control's full height of 300, the 18 of the hidden bar included.
  EXPECT_EQ(a.Y2(), 300);
  // The vertical bar starts one below the top gutter of 5.
  EXPECT_EQ(v->Top(), 6);
}

// The surface's pixels come out opaque; the caret is a black line drawn
// only while the control has the focus and the caret's x is past 0.
TEST(ControlFmx, PaintShowsTheSurfaceAndTheCaret) {
  Fixture t;
  t.ctl->SetBounds(0, 0, 120, 80);
  TQMVGDI& g = *t.ctl->GDI();
  g.SetBrushColor(0x00FF00);
  // Pen and brush share one colour so the rectangle's outline does not differ from its fill.
  g.SetPenColor(0x00FF00);
  g.Rectangle(0, 0, g.Width(), g.Height());
  TQMVCaretFMX& caret = *t.ctl->Caret();
  caret.SetVisible(true);
  // Paints onto a new surface each time, so a caret drawn in one case cannot show in the next. (5,
  // 5) is clear of the caret, and (20, 25) lies on it when its x is 20.
  const auto paint = [&] {
    TQMVGDIWin out(96);
    out.SetSize(120, 80);
    tk::TCanvas c(out);
    t.ctl->Paint(c);
    return std::make_pair(c.Pixels(5, 5), c.Pixels(20, 25));
  };
  struct {
    double x;
    bool focus;
    uint32_t caretPixel;
  } cases[] = {{20, true, 0x000000}, {20, false, 0x00FF00}, {0, true, 0x00FF00}};
  for (const auto& c : cases) {
    // The caret reaches upward from the y given: 25, the row sampled, lies above 40 and within the
    // height of 30.
    caret.SetCaret(c.x, 40, 30);
    if (c.focus)
      t.drive.Focus(*t.ctl);
    else
      t.drive.Focus(*t.other);
    const auto [body, line] = paint();
    EXPECT_EQ(body, 0x00FF00u);
    EXPECT_EQ(line, c.caretPixel) << c.x << " " << c.focus;
  }
  // The alpha is read from the control's own bitmap, since the colours compared above carry none.
  EXPECT_EQ(g.GetBitmap()[0] >> 24, 0xFFu);
}

TEST(ControlFmx, CaptureTakesAndGivesBackTheMouse) {
  Fixture t;
  EXPECT_FALSE(t.ctl->MouseCaptured());
  t.ctl->Capture(true);
  EXPECT_TRUE(t.ctl->MouseCaptured());
  // Both queries have to agree while the mouse is held.
  EXPECT_TRUE(t.ctl->MouseCapture());
  t.ctl->Capture(false);
  EXPECT_FALSE(t.ctl->MouseCaptured());
}

}  // namespace
}  // namespace qmv
