// The painting component, the control base and the edit control base.
#include "vcl/controls/QMVControlVCL.h"

#include <algorithm>
#include <cmath>

#include "toolkit/core/QMVApplication.h"
#include "toolkit/graphics/QMVCanvas.h"

namespace qmv {
namespace {
// Rounds down, not toward zero: -0.5 gives -1, where a plain cast would give 0 and place a point
// outside the edge on the first pixel.
int Px(double v) { return static_cast<int>(std::floor(v)); }
}  // namespace

TQMVComponentVCL::TQMVComponentVCL(tk::TComponent* AOwner) : tk::TComponent(AOwner) {
  FGDI = QMVCreate<TQMVGDI>();
  FGDI->SetSize(200, 200);
}

TQMVControlVCL::TQMVControlVCL(tk::TComponent* AOwner) : tk::TControl(AOwner) {
  FWantTabs = true;
  tk::TControl::SetBounds(0, 0, 200, 200);
  SetTabStop(true);
  // At design time the surface, the bars and the scroll area stay null, which is why the methods
  // below test Designing() or the pointers before using them.
  if (Designing()) return;
  FGDI = QMVCreate<TQMVGDI>();
  FGDI->SetSize(Width(), Height());
  // Walks the addresses of the two members, so that comparing the address tells which bar is being
  // made. The bars are created with this control's owner as theirs and this control as parent.
  for (tk::TScrollBar** bar : {&FVertScroll, &FHorizScroll}) {
    *bar = new tk::TScrollBar(Owner());
    (*bar)->SetParent(this);
    (*bar)->SetKind(bar == &FVertScroll ? tk::sbVertical : tk::sbHorizontal);
    (*bar)->SetPosition(0);
    (*bar)->SetLargeChange(10);
    (*bar)->SetTabStop(false);
  }
  FScrArea = std::make_unique<TQMVArea>();
}

TQMVControlVCL::~TQMVControlVCL() = default;

void TQMVControlVCL::SetBounds(int X, int Y, int AWidth, int AHeight) {
  tk::TControl::SetBounds(X, Y, AWidth, AHeight);
  if (Designing()) return;
  // Called before the surface is resized, so an override that looks at the GDI here still sees the
  // old size.
  BoundsChanged(X, Y, AWidth, AHeight);
  if (FGDI && Parent()) {
    CalcAreas();
    // Both bars' sizes come off, shown or not.
    FGDI->SetSize(AWidth - FVertScroll->Width(), AHeight - FHorizScroll->Height());
  }
}

// The area is measured from the gutters' corner and loses only the bars that are visible: width
// 200, left gutter 20 and a visible bar of 16 give X2 = 164. The bars themselves are placed as if
// both were shown, so neither changes length when the other comes or goes.
void TQMVControlVCL::CalcAreas() {
  if (!FScrArea) return;
  FScrArea->SetX1(0);
  FScrArea->SetY1(0);
  double x2 = Width() - FLeftGutterSz, y2 = Height() - FTopGutterSz;
  if (FVertScroll->Visible()) x2 -= FVertScroll->Width();
  if (FHorizScroll->Visible()) y2 -= FHorizScroll->Height();
  FScrArea->SetX2(x2);
  FScrArea->SetY2(y2);
  const int vw = FVertScroll->Width(), hh = FHorizScroll->Height();
  FVertScroll->SetBounds(Width() - vw, FTopGutterSz < 1 ? 0 : FTopGutterSz + 1, vw, Height() - FTopGutterSz - hh);
  FHorizScroll->SetBounds(FLeftGutterSz, Height() - hh, Width() - vw - FLeftGutterSz, hh);
}

void TQMVControlVCL::DoBeginPrint(void* Handle) {
  if (FGDI) FGDI->BeginPrint(Handle);
}

void TQMVControlVCL::DoEndPrint() {
  if (FGDI) FGDI->EndPrint();
}

// Alt is taken from bit 29 alone, even if Held has it; whatever else Held carries is dropped.
tk::TShiftState TQMVControlVCL::KeyDataToShiftState(int KeyData, tk::TShiftState Held) {
  tk::TShiftState s = Held & (tk::ssShift | tk::ssCtrl);
  if (KeyData & (1 << 29)) s |= tk::ssAlt;
  return s;
}

// The canvas is known only during this call; outside it the copying methods find null and copy
// nothing.
void TQMVControlVCL::Paint(tk::TCanvas& ACanvas) {
  FPaintCanvas = &ACanvas;
  DoGDIPaint(false);
  FPaintCanvas = nullptr;
}

void TQMVControlVCL::CopySurface() {
  if (!FGDI || !FPaintCanvas) return;
  const uint32_t* bits = FGDI->GetBitmap();
  const int w = FGDI->Width(), h = FGDI->Height();
  // The block is shortened by the gutters because it lands shifted by them: a surface 184 wide
  // with a left gutter of 20 gives 164 pixels, drawn from 20 to 184.
  FPaintCanvas->CopyPixels(bits, w, h, 0, 0, w - FLeftGutterSz, h - FTopGutterSz, FLeftGutterSz, FTopGutterSz);
}

void TQMVControlVCL::CopyChanged(const std::vector<tk::TRect>& AAlso) {
  std::vector<tk::TRect> rects;
  // Taken even when the whole surface is copied below, so that damage already shown is not copied
  // again by the next paint.
  const bool known = TakeDamage(rects);
  if (!FGDI || !FPaintCanvas) return;
  if (!known || PaintWhole()) return CopySurface();
  const uint32_t* bits = FGDI->GetBitmap();
  const int w = FGDI->Width(), h = FGDI->Height();
  // These come in control pixels and are moved to surface pixels, as the copy adds the gutters
  // again: with a left gutter of 20, 50 becomes 30 here and lands at 50.
  for (const tk::TRect& r : AAlso)
    rects.push_back({r.Left - FLeftGutterSz, r.Top - FTopGutterSz, r.Right - FLeftGutterSz, r.Bottom - FTopGutterSz});
  for (const tk::TRect& r : rects) {
    // Within what CopySurface copies.
    const int x1 = std::max(r.Left, 0), y1 = std::max(r.Top, 0);
    const int x2 = std::min(r.Right, w - FLeftGutterSz), y2 = std::min(r.Bottom, h - FTopGutterSz);
    // Drops rectangles that are empty or lie wholly outside, such as the empty one that stands for
    // no caret.
    if (x2 > x1 && y2 > y1)
      FPaintCanvas->CopyPixels(bits, w, h, x1, y1, x2 - x1, y2 - y1, x1 + FLeftGutterSz, y1 + FTopGutterSz);
  }
}

void TQMVControlVCL::DoGDIPaint(bool) {
  if (Designing()) return;
  BeforeGDIPaint();
  CopyChanged({});
}

bool TQMVControlVCL::WantKey(uint16_t Key, tk::TShiftState) {
  // With the Windows key codes the range holds Page Up, Page Down, End, Home and the four arrows.
  if (Key == tk::VK_ESCAPE || (Key >= tk::VK_PRIOR && Key <= tk::VK_DOWN)) return true;
  return Key == tk::VK_TAB && FWantTabs;
}

void TQMVControlVCL::KeyDown(uint16_t& Key, tk::TShiftState Shift) {
  if (Designing()) return;
  // The fast rate is set before the key is handled, so a caret re-made by that key already blinks
  // at it. Each key-down sets the timer again, which keeps the rate fast while a key repeats.
  FBlinkTime = FastBlinkMs;
  BlinkTimeChanged();
  SetTimer(KeyBlinkTimer, KeyBlinkDelayMs);
  // The key data carries Alt (bit 29), as the desktop's message did.
  const int keyData = (Shift & tk::ssAlt) ? (1 << 29) : 0;
  DoKeyDown(Key, KeyDataToShiftState(keyData, Shift));
}

void TQMVControlVCL::KeyUp(uint16_t& Key, tk::TShiftState Shift) {
  if (Designing()) return;
  const int keyData = (Shift & tk::ssAlt) ? (1 << 29) : 0;
  DoKeyUp(Key, KeyDataToShiftState(keyData, Shift));
}

// The id is not looked at and the key blink timer is ended, so a derived control with timers of
// its own must sort them out before calling this.
void TQMVControlVCL::TimerMessage(int) {
  if (Designing()) return;
  KillTimer(KeyBlinkTimer);
  FBlinkTime = NormalBlinkMs;
  BlinkTimeChanged();
}

void TQMVControlVCL::KeyPress(char16_t& Key) {
  if (Designing()) return;
  // Backspace (8) and DEL (127) are control characters, not text to insert.
  if (Key == 8 || Key == 127) return;
  DoKeyPress(Key);
}

void TQMVControlVCL::MouseDown(tk::TMouseButton Button, tk::TShiftState Shift, double X, double Y) {
  if (Designing()) return;
  tk::TControl::MouseDown(Button, Shift, X, Y);
  // The press is handled before the focus is taken, so a caret position reported meanwhile by an
  // unfocused control is only stored. FocusOnClick is false, which leaves taking the focus to this
  // method.
  _MouseDown(Button, Shift, Px(X) - FLeftGutterSz, Px(Y) - FTopGutterSz);
  if (CanFocus()) SetFocus();
}

void TQMVControlVCL::MouseMove(tk::TShiftState Shift, double X, double Y) {
  if (Designing()) return;
  tk::TControl::MouseMove(Shift, X, Y);
  _MouseMove(Shift, Px(X) - FLeftGutterSz, Px(Y) - FTopGutterSz);
}

void TQMVControlVCL::MouseUp(tk::TMouseButton Button, tk::TShiftState Shift, double X, double Y) {
  if (Designing()) return;
  tk::TControl::MouseUp(Button, Shift, X, Y);
  _MouseUp(Button, Shift, Px(X) - FLeftGutterSz, Px(Y) - FTopGutterSz);
}

bool TQMVControlVCL::MouseWheel(tk::TShiftState, int WheelDelta, double, double) {
  if (Designing()) return false;
  // Division truncates toward zero: a part notch gives 0.
  DoTheMouseWheel(-(WheelDelta / tk::WHEEL_DELTA));
  return true;
}

TQMVCaretVCL::TQMVCaretVCL(TQMVControlEditVCL& AControl) : FControl(AControl) {}

// The timer's callback holds this object, so the timer must be gone before the caret is.
TQMVCaretVCL::~TQMVCaretVCL() { StopBlink(); }

// Like the other setters, drops FValid only on a real change; SetPos then re-makes the caret,
// while a repeated report leaves the blink undisturbed.
void TQMVCaretVCL::SetX(double V) {
  if (V != FX) FValid = false;
  FX = V;
}
void TQMVCaretVCL::SetY(double V) {
  if (V != FY) FValid = false;
  FY = V;
}
void TQMVCaretVCL::SetWidth(int V) {
  if (V != FWidth) FValid = false;
  FWidth = V;
}
void TQMVCaretVCL::SetHeight(double V) {
  if (V != FHeight) FValid = false;
  FHeight = V;
}

void TQMVCaretVCL::StopBlink() {
  if (!FTimer) return;
  if (tk::TApplication* app = tk::TApplication::Current()) app->Loop().RemoveTimer(FTimer);
  FTimer = 0;
}

void TQMVCaretVCL::StartBlink() {
  StopBlink();
  // Starts in the on phase, so a caret that moves is seen at once; without a timer it stays on.
  FBlinkOn = true;
  tk::TApplication* app = tk::TApplication::Current();
  if (!app || !FExists || !FControl.CaretBlinks) return;
  FTimer = app->Loop().AddTimer(FBlinkTime, [this] {
    FBlinkOn = !FBlinkOn;
    ++FBlinks;
    if (FShown) FControl.Invalidate();
  });
}

void TQMVCaretVCL::SetBlinkTime(int AMs) {
  if (AMs == FBlinkTime) return;
  FBlinkTime = AMs;
  if (!FTimer) return;
  if (tk::TApplication* app = tk::TApplication::Current()) app->Loop().SetInterval(FTimer, AMs);
}

void TQMVCaretVCL::CreateCaret() {
  // Also clears FValid, so when the test below refuses, the next SetPos tries again.
  DestroyCaret();
  // Only the focused control has a caret: a report while it has not the
  // focus only stores the position.
  if (!FHandle || !FControl.Focused()) return;
  FExists = true;
  // A new caret is hidden until SetPos or ShowCaret shows it.
  FShown = false;
  FValid = true;
  ++FCreations;
  FBlinks = 0;
  StartBlink();
}

void TQMVCaretVCL::DestroyCaret() {
  StopBlink();
  if (FExists) FControl.Invalidate();
  FExists = false;
  FShown = false;
  FValid = false;
}

void TQMVCaretVCL::ShowCaret(bool AShow) {
  if (!FExists || FShown == AShow) return;
  FShown = AShow;
  FControl.Invalidate();
}

void TQMVCaretVCL::SetPos(double AX, double AY, double AHeight) {
  SetX(AX);
  SetY(AY);
  SetHeight(AHeight);
  if (!FValid) CreateCaret();
  if (!FExists) return;
  FControl.Invalidate();
  ShowCaret();
}

tk::TRect TQMVCaretVCL::Draw(tk::TCanvas& C) {
  if (!Shown() || !FBlinkOn) return {};
  // FY is the bottom edge: Y 40 with height 12 fills from 28 to 40.
  const int x = static_cast<int>(std::lround(FX)), y = static_cast<int>(std::lround(FY - FHeight));
  const tk::TRect r{x, y, x + FWidth, y + static_cast<int>(std::lround(FHeight))};
  tk::TCanvasState keep(C);
  // XOR with white inverts what is underneath, so the caret is black on white and white on black.
  C.XorMode = true;
  C.Brush.Style = tk::bsSolid;
  C.Brush.Color = 0xFFFFFF;
  C.FillRect(r);
  return r;
}

TQMVControlEditVCL::TQMVControlEditVCL(tk::TComponent* AOwner) : TQMVControlVCL(AOwner) {
  if (!Designing()) FCaret = std::make_unique<TQMVCaretVCL>(*this);
}

TQMVControlEditVCL::~TQMVControlEditVCL() = default;

void TQMVControlEditVCL::SetParent(tk::TControl* AParent) {
  TQMVControlVCL::SetParent(AParent);
  if (!Designing() && FCaret) FCaret->SetHandle(AParent ? this : nullptr);
}

void TQMVControlEditVCL::SetCaretPos(double X, double Y, double Height) {
  if (FCaret) FCaret->SetPos(X, Y, Height);
}

void TQMVControlEditVCL::BlinkTimeChanged() {
  if (FCaret) FCaret->SetBlinkTime(FBlinkTime);
}

// The order matters because the caret is drawn by XOR: a second drawing on the same pixels would
// erase it. Copying its last rectangle also removes the caret in the off phase, when the surface
// itself has no damage.
void TQMVControlEditVCL::DoGDIPaint(bool) {
  if (Designing()) return;
  BeforeGDIPaint();
  // The caret is hidden while the block goes over it (the surface under its
  // last place too), then drawn again.
  CopyChanged({FCaretDrawn});
  FCaretDrawn = {};
  if (FCaret && FPaintCanvas) FCaretDrawn = FCaret->Draw(*FPaintCanvas);
}

void TQMVControlEditVCL::DoEnter() {
  TQMVControlVCL::DoEnter();
  if (FCaret && !Designing()) FCaret->CreateCaret();
}

void TQMVControlEditVCL::DoExit() {
  // Position and size survive, so DoEnter can make the caret again from them.
  if (FCaret && !Designing()) FCaret->DestroyCaret();
  TQMVControlVCL::DoExit();
}

}  // namespace qmv
