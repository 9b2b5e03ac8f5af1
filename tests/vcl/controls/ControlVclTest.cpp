// The control bases: surfaces and areas, the mouse, wheel and key mapping,
// and the caret with its per-control blink.
#include <gtest/gtest.h>

#include <string>

#include "layout/surfaces/QMVGDIWin.h"
#include "tests/vcl/controls/VclFixture.h"
#include "toolkit/graphics/QMVCanvas.h"
#include "vcl/controls/QMVControlVCL.h"

namespace qmv {
namespace {

// Drives an edit control inside a shown form with simulated mouse, wheel and key input, and
// compares what reaches it with expected strings. The control is a subclass whose overrides write
// each event to a log instead of acting on it. The fixture places it beside a button that holds
// the focus at first, so a test must focus the control before it can expect keys or a caret.
// Painting is checked by drawing into an off-screen surface and reading pixels back, and caret
// blinking by advancing the virtual clock.
struct Logged : TQMVControlEditVCL {
  using TQMVControlEditVCL::TQMVControlEditVCL;
  std::string log;
  void _MouseDown(tk::TMouseButton, tk::TShiftState, int X, int Y) override {
    log += "down(" + std::to_string(X) + "," + std::to_string(Y) + ") ";
  }
  void _MouseUp(tk::TMouseButton, tk::TShiftState, int X, int Y) override {
    log += "up(" + std::to_string(X) + "," + std::to_string(Y) + ") ";
  }
  bool DoKeyDown(uint16_t K, tk::TShiftState S) override {
    // The Alt suffix comes after the key code, as in kd65a. Returning true does not hold back the
    // character: a plain A still logs kp97 after kd65.
    log += "kd" + std::to_string(K) + (S & tk::ssAlt ? "a" : "") + " ";
    return true;
  }
  // Logged as a number so that control characters such as Tab (9) and Escape (27) stay readable in
  // the expected strings.
  void DoKeyPress(char16_t C) override { log += "kp" + std::to_string(static_cast<int>(C)) + " "; }
  void DoTheMouseWheel(int Steps) override { log += "wheel" + std::to_string(Steps) + " "; }
};

// The form is declared before the two controls because members are initialised in that order and
// both take it as their owner.
struct Fixture : wltest::VclApp {
  tk::TForm* form = new tk::TForm();
  Logged* ctl = new Logged(form);
  tk::TButton* other = new tk::TButton(form);
  Fixture() {
    form->SetBounds(0, 0, 500, 400);
    ctl->SetParent(form);
    ctl->SetBounds(0, 0, 300, 200);
    other->SetParent(form);
    other->SetBounds(320, 10, 75, 25);
    form->Show();
    // Leaves the control unfocused, which the caret test relies on for its first check.
    drive.Focus(*other);
  }
};

TEST(ControlVcl, SurfacesAreasAndBars) {
  Fixture t;
  TQMVComponentVCL comp(nullptr);
  EXPECT_EQ(comp.GDI()->Width(), 200);
  EXPECT_EQ(comp.GDI()->Height(), 200);
  Logged fresh(nullptr);
  EXPECT_EQ(fresh.Width(), 200);
  EXPECT_TRUE(fresh.WantTabs());
  auto* v = t.ctl->GetVertScroll();
  auto* h = t.ctl->GetHorizScroll();
  for (tk::TScrollBar* b : {v, h}) {
    EXPECT_FALSE(b->TabStop());
    EXPECT_EQ(b->LargeChange(), 10);
  }
  // Both bars come off the surface, shown or not.
  h->Hide();
  // The horizontal bar is hidden by now, yet its height still comes off the surface below; only
  // the visible area ignores it.
  t.ctl->SetGutters(30, 20);
  t.ctl->SetBounds(0, 0, 300, 200);
  // The figures below follow from this last size, 310 by 210, with gutters of 30 and 20.
  t.ctl->SetBounds(0, 0, 310, 210);
  EXPECT_EQ(t.ctl->GDI()->Width(), 310 - v->Width());
  EXPECT_EQ(t.ctl->GDI()->Height(), 210 - h->Height());
  // The visible area counts only the shown bar; the bars sit by the gutters.
  EXPECT_EQ(t.ctl->ScrArea()->X2(), 310 - 30 - v->Width());
  EXPECT_EQ(t.ctl->ScrArea()->Y2(), 210 - 20);
  EXPECT_EQ(v->Left(), 310 - v->Width());
  // One pixel past the top gutter of 20, whereas the horizontal bar starts exactly at the left
  // gutter of 30.
  EXPECT_EQ(v->Top(), 21);
  EXPECT_EQ(v->Height(), 210 - 20 - h->Height());
  EXPECT_EQ(h->Left(), 30);
  EXPECT_EQ(h->Width(), 310 - v->Width() - 30);
}

TEST(ControlVcl, MouseWheelAndKeysTable) {
  Fixture t;
  t.ctl->SetGutters(30, 20);
  // Expected positions have the gutters taken off: a click at (100, 50) arrives as (70, 30), and a
  // press at (40.75, 20.5) becomes (10.75, 0.5) and is floored to (10, 0).
  struct Case {
    const char* what;
    std::function<void(Fixture&)> act;
    const char* log;
  } cases[] = {
      {"a mouse-down reaches the control less the gutters and takes the focus",
       [](Fixture& f) { f.drive.Click(*f.ctl, 100, 50); }, "down(70,30) up(70,30) "},
      {"positions are floored to pixels", [](Fixture& f) { f.drive.MouseDown(*f.ctl, 40.75, 20.5); },
       "down(10,0) up(469,379) "},  // the capture brings the up from outside
      {"wheel: one notch away is -1, toward +1, part notches 0",
       [](Fixture& f) {
         // The sign is turned round and the division by 120 drops the fraction: 240 gives -2, -120
         // gives 1, and half a notch gives 0 in both directions.
         for (int d : {240, -120, 60, -60}) f.drive.Wheel(*f.ctl, d);
       },
       "wheel-2 wheel1 wheel0 wheel0 "},
      {"Backspace and Delete are keys, never characters",
       [](Fixture& f) {
         // No kp8 may follow kd8, although Backspace has a character code of its own.
         f.drive.Key(tk::VK_BACK);
         f.drive.Key(tk::VK_DELETE);
       },
       "kd8 kd46 "},
      {"letters are keys and characters; Alt comes from the key data",
       [](Fixture& f) {
         // Without Shift the character is the small letter, 97, while the key code is 65. With Alt
         // held only the key arrives.
         f.drive.Key(tk::VK_A);
         f.drive.Key(tk::VK_A, tk::ssAlt);
       },
       "kd65 kp97 kd65a "},
      {"Escape and the navigation keys are always the control's",
       [](Fixture& f) {
         // Escape is the one key in this list that also yields a character; 33 to 40 log key-downs
         // alone.
         for (uint16_t k : {27, 33, 34, 35, 36, 37, 38, 39, 40}) f.drive.Key(k);
       },
       "kd27 kp27 kd33 kd34 kd35 kd36 kd37 kd38 kd39 kd40 "},
      {"Tab reaches the control while it wants tabs", [](Fixture& f) { f.drive.Key(tk::VK_TAB); }, "kd9 kp9 "},
      {"without WantTabs Tab moves the focus on",
       [](Fixture& f) {
         // No kd9 may show up here: the key is spent on moving the focus to the button.
         f.ctl->SetWantTabs(false);
         f.drive.Key(tk::VK_TAB);
         f.ctl->log += f.other->Focused() ? "moved " : "stayed ";
       },
       "moved "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Rows share one fixture, so focus and WantTabs are put back first; the last row switches
    // WantTabs off.
    t.drive.Focus(*t.other);
    t.ctl->SetWantTabs(true);
    // The row whose name starts with "a mouse" must begin unfocused to prove that the click takes
    // the focus. That name prefix therefore decides the setup, and renaming the row changes the
    // test.
    if (std::string(c.what).rfind("a mouse", 0) != 0) t.drive.Focus(*t.ctl);
    // Cleared after the focus changes so that only the row's own action is logged.
    t.ctl->log.clear();
    c.act(t);
    // Ends a press that a row left open. The control hears it only while it holds the capture, as
    // (499 - 30, 399 - 20) = (469, 379); after a complete click nothing is logged.
    t.drive.MouseUp(*t.form, 499, 399);
    EXPECT_EQ(t.ctl->log, c.log);
    if (std::string(c.what).rfind("a mouse", 0) == 0) {
      EXPECT_TRUE(t.ctl->Focused());
    }
  }
}

TEST(ControlVcl, PaintCopiesTheSurfaceBesideTheGutters) {
  Fixture t;
  t.ctl->SetGutters(30, 20);
  t.ctl->SetBounds(0, 0, 300, 200);
  TQMVGDI& g = *t.ctl->GDI();
  g.SetBrushColor(0x00FF00);
  g.SetPenColor(0x00FF00);
  // The far corner is included, hence the - 1; by the same rule a rectangle from (0, 0) to (0, 0)
  // fills one pixel.
  g.RectangleF(0, 0, g.Width() - 1, g.Height() - 1);
  g.SetBrushColor(0xFF0000);
  g.SetPenColor(0xFF0000);
  g.RectangleF(0, 0, 0, 0);  // the surface's first pixel
  TQMVGDIWin target(96);
  target.SetSize(300, 200);
  tk::TCanvas c(target);
  // White appears nowhere on the surface, so a pixel still white after Paint was not copied to.
  c.Brush.Color = 0xFFFFFF;
  c.FillRect({0, 0, 300, 200});
  t.ctl->Paint(c);
  EXPECT_EQ(c.Pixels(30, 20), 0xFF0000u);       // source (0, 0) at the gutters
  EXPECT_EQ(c.Pixels(29, 20), 0xFFFFFFu);       // the gutters stay the ruler's
  EXPECT_EQ(c.Pixels(31, 21), 0x00FF00u);
  // (surface width - left gutter) x (surface height - top gutter) copied.
  const int w = g.Width() - 30, h = g.Height() - 20;
  EXPECT_EQ(c.Pixels(30 + w - 1, 20 + h - 1), 0x00FF00u);
  EXPECT_EQ(c.Pixels(30 + w, 20 + h - 1), 0xFFFFFFu);
}

TEST(ControlVcl, CaretFollowsFocusAndBlinksPerControl) {
  Fixture t;
  TQMVCaretVCL& caret = *t.ctl->Caret();
  EXPECT_EQ(caret.Width(), 2);
  EXPECT_EQ(caret.Height(), 12);
  t.ctl->SetCaretPos(10, 30, 14);  // not focused: nothing shown
  EXPECT_FALSE(caret.Shown());
  t.drive.Focus(*t.ctl);
  // The position is given again once the control has the focus, as the earlier call showed
  // nothing.
  t.ctl->SetCaretPos(10, 30, 14);
  ASSERT_TRUE(caret.Shown());
  const int made = caret.Creations();
  // 1600 ms holds three full periods of 500 ms, with 100 ms left over.
  t.drive.Advance(1600);
  EXPECT_EQ(caret.Blinks(), 3);  // every 500 ms
  t.ctl->SetCaretPos(10, 30, 14);  // same place: moved, blink goes on
  EXPECT_EQ(caret.Creations(), made);
  EXPECT_EQ(caret.Blinks(), 3);
  t.ctl->SetCaretPos(18, 30, 14);  // elsewhere: made again
  EXPECT_EQ(caret.Creations(), made + 1);
  EXPECT_EQ(caret.Blinks(), 0);
  // Typing: 100 ms blinks, back to the control's own 500 ms 300 ms after
  // the last key-down.
  for (int i = 0; i < 3; ++i) {
    // Keys come 250 ms apart, inside the 300 ms wait, so each one restarts the wait and the fast
    // rate holds throughout.
    t.drive.Key(tk::VK_A);
    EXPECT_EQ(t.ctl->BlinkTime(), 100);
    t.drive.Advance(250);
  }
  EXPECT_EQ(t.ctl->BlinkTime(), 100);
  EXPECT_EQ(caret.Blinks(), 7);  // 750 ms at 100 ms
  // 250 + 50 reaches the 300 ms since the last key, and the rate drops back.
  t.drive.Advance(50);
  EXPECT_EQ(t.ctl->BlinkTime(), 500);
  // Counted as a difference because the caret is not made again here and its count already holds
  // the fast blinks.
  const int before = caret.Blinks();
  t.drive.Advance(1000);
  EXPECT_EQ(caret.Blinks() - before, 2);
  // Another control's rate is its own.
  Logged second(t.form);
  second.NormalBlinkMs = 700;
  // Setting the normal rate does not change the current one at once, so this still reads 500.
  EXPECT_EQ(second.BlinkTime(), 500);
  t.drive.Focus(*t.other);
  // Losing the focus destroys the caret rather than just hiding it.
  EXPECT_FALSE(caret.Exists());
  // A caret told not to blink stays on, through typing and time.
  t.ctl->CaretBlinks = false;
  t.drive.Focus(*t.ctl);
  t.ctl->SetCaretPos(30, 30, 14);
  t.drive.Key(tk::VK_A);
  // Long enough for four blinks at 500 ms, so a count of 0 shows that blinking is really off.
  t.drive.Advance(2000);
  EXPECT_TRUE(caret.Shown());
  EXPECT_TRUE(caret.BlinkOn());
  EXPECT_EQ(caret.Blinks(), 0);
}

TEST(ControlVcl, CaretIsDrawnOnlyInItsOnPhase) {
  Fixture t;
  t.drive.Focus(*t.ctl);
  t.ctl->SetCaretPos(50, 40, 12);
  TQMVGDIWin target(96);
  target.SetSize(300, 200);
  tk::TCanvas c(target);
  // The canvas is wiped to white before each paint so that an earlier caret cannot show through.
  // The sample at y 35 lies above the 40 given to SetCaretPos and still hits the caret, so that 40
  // is not its top edge.
  auto paint = [&] {
    c.Brush.Color = 0xFFFFFF;
    c.FillRect({0, 0, 300, 200});
    t.ctl->Paint(c);
    return c.Pixels(50, 35);
  };
  const uint32_t surface = paint();
  (void)surface;
  // The caret inverts what is under it, so a surface of known white makes the on phase exactly
  // black.
  t.ctl->GDI()->SetBrushColor(0xFFFFFF);
  t.ctl->GDI()->SetPenColor(0xFFFFFF);
  t.ctl->GDI()->RectangleF(0, 0, 299, 199);
  EXPECT_EQ(paint(), 0x000000u);  // on: white inverted
  // One blink period switches the caret to its off phase, and the same pixel shows the bare
  // surface.
  t.drive.Advance(500);
  EXPECT_EQ(paint(), 0xFFFFFFu);  // off
}

}  // namespace
}  // namespace qmv
