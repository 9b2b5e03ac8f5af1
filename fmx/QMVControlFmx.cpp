// The painting component and the control bases.
#include "fmx/QMVControlFmx.h"

#include <algorithm>
#include <cmath>

#include "toolkit/core/QMVApplication.h"
#include "toolkit/graphics/QMVCanvas.h"

namespace qmv {
namespace {
// The framework's rounding (halves to even), as its positions are doubles.
int Rnd(double V) { return static_cast<int>(std::nearbyint(V)); }
}  // namespace

// The drawing surface exists only at run time; in the designer FGDI stays null.
TQMVComponentFmx::TQMVComponentFmx(tk::TComponent* AOwner) : tk::TComponent(AOwner) {
  if (!Designing()) FGDI = QMVCreate<TQMVGDI>();
}

TQMVControlFmx::TQMVControlFmx(tk::TComponent* AOwner) : tk::TControl(AOwner) {
  // The base version is called by name, because this class's own SetBounds would already run
  // BoundsChanged, before the surface and caret exist.
  tk::TControl::SetBounds(0, 0, 200, 200);
  // In the designer neither surface nor caret is made, which is why the event methods return early
  // there.
  if (Designing()) return;
  FGDI = QMVCreate<TQMVGDI>();
  FGDI->SetSize(200, 200);
  FCaret = std::make_unique<TQMVCaretFMX>(this);
  FCaret->Width = 2;
  FCaret->PaintEvent = [this](void*) { Invalidate(); };
  SetTabStop(true);
}

TQMVControlFmx::~TQMVControlFmx() {
  // The caret goes first, as it holds a pointer to this control and its paint event calls back
  // into it.
  FCaret.reset();
  FGDI.reset();
}

bool TQMVControlFmx::WantKey(uint16_t Key, tk::TShiftState) {
  if (Key == tk::VK_TAB) return FWantTabs;
  // Enter always; Escape and the moving keys are keys like any other here.
  return Key == tk::VK_RETURN || Key == tk::VK_ESCAPE || (Key >= tk::VK_PRIOR && Key <= tk::VK_DOWN);
}

// Handles keys and characters in one place: Key 0 means that KeyChar holds a typed character, any
// other value is a key going down.
void TQMVControlFmx::KeyDown(uint16_t& Key, char16_t& KeyChar, tk::TShiftState Shift) {
  if (Designing()) return;
  if (Key == 0) {
    DoKeyPress(KeyChar);
    return;
  }
  const bool dialogKey = Key == tk::VK_TAB || Key == tk::VK_RETURN;
  // DoKeyDown stands first so that it runs for Tab and Enter too; these two repaint whatever it
  // returns.
  if (DoKeyDown(Key, Shift) || dialogKey) Invalidate();
  if (dialogKey) {
    // Taken: the form does not act on it, and its character is not typed.
    Key = 0;
    FDialogKeyTaken = true;
  }
}

void TQMVControlFmx::KeyDown(uint16_t& Key, tk::TShiftState Shift) {
  char16_t none = 0;
  // Cleared for each new key, so a mark left by an earlier Tab or Enter cannot swallow a later
  // character.
  FDialogKeyTaken = false;
  KeyDown(Key, none, Shift);
}

// Drops the tab or return character that follows a key already handled in KeyDown, once per key.
// Other characters go on with Key 0 and end in DoKeyPress.
void TQMVControlFmx::KeyPress(char16_t& Key) {
  if ((Key == 9 || Key == 13) && FDialogKeyTaken) {
    FDialogKeyTaken = false;
    return;
  }
  uint16_t none = 0;
  KeyDown(none, Key, 0);
}

void TQMVControlFmx::KeyUp(uint16_t& Key, tk::TShiftState Shift) {
  if (Designing()) return;
  if (Key != 0 && DoKeyUp(Key, Shift)) Invalidate();
}

void TQMVControlFmx::MouseDown(tk::TMouseButton Button, tk::TShiftState Shift, double X, double Y) {
  tk::TControl::MouseDown(Button, Shift, X, Y);
  if (Designing()) return;
  // Halves round to the even number, so 2.5 becomes 2 and 3.5 becomes 4.
  _MouseDown(Button, Shift, Rnd(X), Rnd(Y));
}

void TQMVControlFmx::MouseMove(tk::TShiftState Shift, double X, double Y) {
  tk::TControl::MouseMove(Shift, X, Y);
  if (Designing()) return;
  _MouseMove(Shift, Rnd(X), Rnd(Y));
}

void TQMVControlFmx::MouseUp(tk::TMouseButton Button, tk::TShiftState Shift, double X, double Y) {
  tk::TControl::MouseUp(Button, Shift, X, Y);
  if (Designing()) return;
  _MouseUp(Button, Shift, Rnd(X), Rnd(Y));
}

bool TQMVControlFmx::MouseWheel(tk::TShiftState, int WheelDelta, double, double) {
  // Truncating: a part notch gives 0; one notch toward the user gives +1.
  if (!Designing()) DoTheMouseWheel(-(WheelDelta / tk::WHEEL_DELTA));
  return false;
}

void TQMVControlFmx::SetBounds(int X, int Y, int AWidth, int AHeight) {
  tk::TControl::SetBounds(X, Y, AWidth, AHeight);
  if (Designing()) return;
  BoundsChanged(X, Y, AWidth, AHeight);
}

void TQMVControlFmx::Paint(tk::TCanvas& ACanvas) {
  tk::TControl::Paint(ACanvas);
  if (Designing()) return;
  DoGDIPaint(ACanvas);
}

void TQMVControlFmx::DoGDIPaint(tk::TCanvas& C) {
  // The constructor makes surface and caret together, so this test also covers the caret used
  // below.
  if (!FGDI) return;
  // Only the part common to control and surface is copied, so a surface of another size is not
  // read past its edge.
  const int a = std::min(Width(), static_cast<int>(FGDI->Width()));
  const int b = std::min(Height(), static_cast<int>(FGDI->Height()));
  C.Pen.Width = FCaret->Width;
  // Runs before the bitmap is fetched, so that anything it draws on the surface still reaches the
  // screen.
  BeforeGDIPaint();
  FGDI->SetOpacity(255);
  if (const uint32_t* bits = FGDI->GetBitmap())
    C.CopyPixels(bits, FGDI->Width(), FGDI->Height(), 0, 0, a, b, 0, 0);
  C.Pen.Color = 0x000000;
  const TQMVCaretFMX& caret = *FCaret;
  if (caret.Visible() && caret.IsVisible() && caret.X() > 0 && Focused()) {
    C.Pen.Geometric = true;
    // The caret's Y is its lower end: with Y 50 and height 16 the line runs from 34 to 50.
    C.MoveTo(Rnd(caret.X()), Rnd(caret.Y() - caret.Height()));
    C.LineTo(Rnd(caret.X()), Rnd(caret.Y()));
  }
}

// Draws into the surface itself, not on the canvas as DoGDIPaint does, one column for each unit of
// caret width. XOR mode is switched off again so that later drawing is not affected.
void TQMVControlFmx::PaintCaret() {
  if (!FGDI || !FCaret) return;
  FGDI->SetPenColor(0);
  FGDI->SetXorMode(true);
  const int x = Rnd(FCaret->X()), y = Rnd(FCaret->Y()), h = Rnd(FCaret->Height());
  for (int i = 0; i < FCaret->Width; ++i) FGDI->LineF(x + i, y, x + i, y - h);
  FGDI->SetXorMode(false);
}

TQMVControlScrollFmx::TQMVControlScrollFmx(tk::TComponent* AOwner) : TQMVControlFmx(AOwner) {
  if (Designing()) return;
  // Both bars get this control's owner as theirs and this control as parent. They stay out of the
  // tab order, so the focus does not stop on them.
  for (tk::TScrollBar** bar : {&FVertScroll, &FHorizScroll}) {
    *bar = new tk::TScrollBar(Owner());
    (*bar)->SetParent(this);
    (*bar)->SetKind(bar == &FVertScroll ? tk::sbVertical : tk::sbHorizontal);
    (*bar)->SetTabStop(false);
  }
  FVertScroll->SetPosition(0);
  FHorizScroll->SetBounds(0, 0, FHorizScroll->Width(), HorizBarHeight);
  // Made last: until the area exists CalcAreas returns at once, so resizing during construction
  // does no layout.
  FScrArea = std::make_unique<TQMVArea>();
}

TQMVControlScrollFmx::~TQMVControlScrollFmx() = default;

void TQMVControlScrollFmx::SetBounds(int X, int Y, int AWidth, int AHeight) {
  TQMVControlFmx::SetBounds(X, Y, AWidth, AHeight);
  if (Designing() || !FGDI) return;
  // The surface leaves out the strips of both bars: a control 200 wide with a bar of 17 gets a
  // surface of 183.
  FGDI->SetSize(Width() - FVertScroll->Width(), Height() - FHorizScroll->Height());
  CalcAreas();
}

// The area runs from the gutters to the bars, and a hidden bar gives its strip back. Afterwards
// both bars are placed along the right and bottom edges.
void TQMVControlScrollFmx::CalcAreas() {
  if (!FScrArea) return;
  double x2 = Width(), y2 = Height();
  if (FVertScroll && FVertScroll->Visible()) x2 -= FVertScroll->Width();
  if (FHorizScroll && FHorizScroll->Visible()) y2 -= FHorizScroll->Height();
  FScrArea->SetX1(FLeftGutterSz);
  FScrArea->SetY1(FTopGutterSz);
  FScrArea->SetX2(x2);
  FScrArea->SetY2(y2);
  // Both bars are made in the same loop, so testing one is enough.
  if (!FVertScroll) return;
  const int vw = FVertScroll->Width(), hh = FHorizScroll->Height();
  FVertScroll->SetBounds(Width() - vw, FTopGutterSz <= 0 ? 0 : FTopGutterSz + 1, vw, Height() - FTopGutterSz - hh);
  // Stops short of the vertical bar, which leaves the corner free.
  FHorizScroll->SetBounds(0, Height() - hh, Width() - vw, hh);
}

TQMVControlScrollEditFmx::TQMVControlScrollEditFmx(tk::TComponent* AOwner) : TQMVControlScrollFmx(AOwner) {
  // Only the editing control switches the caret on; in the designer there is none to switch.
  if (!Designing()) FCaret->SetEnabled(true);
}

void TQMVControlScrollEditFmx::Capture(bool Value) { SetMouseCapture(Value); }

// Asks the application for its capture control, so the answer concerns the whole program. Without
// an application it is false.
bool TQMVControlScrollEditFmx::MouseCaptured() const {
  tk::TApplication* app = tk::TApplication::Current();
  return app && app->CaptureControl();
}

}  // namespace qmv
