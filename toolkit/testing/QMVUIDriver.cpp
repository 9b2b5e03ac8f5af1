// The UI driver of tests.
#include "toolkit/testing/QMVUIDriver.h"

#include "layout/surfaces/QMVGDIWin.h"
#include "platform/QMVError.h"
#include "toolkit/graphics/QMVCanvas.h"

namespace qmv::tk {
namespace {
uint32_t ButtonFlag(TMouseButton b) { return b == mbLeft ? ssLeft : b == mbRight ? ssRight : ssMiddle; }
}  // namespace

// Takes over the application's modal hook and keeps the old one for the destructor. Drivers nested
// on one application must end in reverse order, since each puts back the hook it found.
TUIDriver::TUIDriver(TApplication& AApp) : FApp(AApp), FSavedScript(AApp.ModalScript) {
  FApp.ModalScript = [this](TComponent& m) {
    if (FScripts.empty()) throw EQMVError(u"No script for the modal loop of \"" + m.Name() + u"\"");
    // Taken off the queue before it runs, so a modal loop opened inside the script gets the next
    // script.
    auto s = std::move(FScripts.front());
    FScripts.pop_front();
    s(m);
  };
}

TUIDriver::~TUIDriver() { FApp.ModalScript = FSavedScript; }

// Changes X and Y in place from the control's pixels to the form's: (2, 2) on a control at (100,
// 50) becomes (102, 52).
TForm& TUIDriver::FormOf(TControl& C, double& X, double& Y) {
  TForm* f = C.ParentForm();
  if (!f) throw EQMVError("The control is on no form");
  double ox, oy;
  C.OriginInForm(ox, oy);
  X += ox;
  Y += oy;
  return *f;
}

void TUIDriver::MouseDown(TControl& C, double X, double Y, TMouseButton B, TShiftState S) {
  TForm& f = FormOf(C, X, Y);
  // Held from before the event goes out, so its handler sees the button and later moves carry it
  // until MouseUp.
  FButtons |= ButtonFlag(B);
  f.DispatchMouse(maDown, B, S | FButtons, X, Y);
}

void TUIDriver::MouseUp(TControl& C, double X, double Y, TMouseButton B, TShiftState S) {
  TForm& f = FormOf(C, X, Y);
  FButtons &= ~ButtonFlag(B);
  f.DispatchMouse(maUp, B, S | FButtons, X, Y);
}

void TUIDriver::Move(TControl& C, double X, double Y, TShiftState S) {
  TForm& f = FormOf(C, X, Y);
  f.DispatchMouse(maMove, mbLeft, S | FButtons, X, Y);
}

void TUIDriver::Click(TControl& C, double X, double Y, TMouseButton B, TShiftState S) {
  // The control may go with the click (a button that closes its form).
  double fx = X, fy = Y;
  TForm& f = FormOf(C, fx, fy);
  FButtons |= ButtonFlag(B);
  f.DispatchMouse(maMove, B, S, fx, fy);
  f.DispatchMouse(maDown, B, S | FButtons, fx, fy);
  // Cleared even when the form went with the press, so the next action does not start with a
  // button held.
  FButtons &= ~ButtonFlag(B);
  if (TComponent::IsLive(&f)) f.DispatchMouse(maUp, B, S | FButtons, fx, fy);
}

// A whole click, then a second press and release marked ssDouble. The form is checked before each
// further event because a handler may have freed it.
void TUIDriver::DblClick(TControl& C, double X, double Y) {
  double fx = X, fy = Y;
  TForm& f = FormOf(C, fx, fy);
  f.DispatchMouse(maDown, mbLeft, ssLeft, fx, fy);
  if (TComponent::IsLive(&f)) f.DispatchMouse(maUp, mbLeft, 0, fx, fy);
  if (TComponent::IsLive(&f)) f.DispatchMouse(maDown, mbLeft, ssLeft | ssDouble, fx, fy);
  if (TComponent::IsLive(&f)) f.DispatchMouse(maUp, mbLeft, ssDouble, fx, fy);
}

// Every position is an offset from the form point found at the start, so a control that moves
// along does not bend the path. A way of 40 pixels in 4 Steps is sent at 10, 20, 30 and 40.
void TUIDriver::Drag(TControl& C, double X1, double Y1, double X2, double Y2, int Steps) {
  double fx = X1, fy = Y1;
  TForm& f = FormOf(C, fx, fy);
  const double dx = X2 - X1, dy = Y2 - Y1;
  f.DispatchMouse(maDown, mbLeft, ssLeft, fx, fy);
  for (int i = 1; i <= Steps && TComponent::IsLive(&f); ++i)
    f.DispatchMouse(maMove, mbLeft, ssLeft, fx + dx * i / Steps, fy + dy * i / Steps);
  if (TComponent::IsLive(&f)) f.DispatchMouse(maUp, mbLeft, 0, fx + dx, fy + dy);
}

void TUIDriver::Wheel(TControl& C, int Delta, TShiftState S) {
  double x = 1, y = 1;
  TForm& f = FormOf(C, x, y);
  f.DispatchMouse(maWheel, mbLeft, S, x, y, Delta);
}

TForm* TUIDriver::ActiveForm() const { return FApp.ActiveForm(); }

void TUIDriver::KeyDown(uint16_t VK, TShiftState S) {
  if (TForm* f = ActiveForm()) f->DispatchKey(VK, S, true);
}

void TUIDriver::KeyUp(uint16_t VK, TShiftState S) {
  if (TForm* f = ActiveForm()) f->DispatchKey(VK, S, false);
}

void TUIDriver::Key(uint16_t VK, TShiftState S) {
  TForm* f = ActiveForm();
  if (!f) return;
  f->DispatchKey(VK, S, true);
  // The characters the desktop makes of a key-down.
  char16_t ch = 0;
  if (VK == VK_BACK || VK == VK_TAB || VK == VK_RETURN || VK == VK_ESCAPE || VK == VK_SPACE) ch = VK;
  // Letter key codes equal the capitals: VK_A is 65, so it types 97 ("a"), with Shift 65 ("A")
  // and, on the next line, with Ctrl 1.
  if (VK >= VK_A && VK <= VK_Z && !(S & (ssCtrl | ssAlt))) ch = (S & ssShift) ? VK : VK + 32;
  if (VK >= VK_A && VK <= VK_Z && (S & ssCtrl) && !(S & ssAlt)) ch = VK - 64;
  // A key-down that closed the form or activated another one types nothing.
  if (ch && TComponent::IsLive(f) && f == ActiveForm()) f->DispatchChar(ch);
  // Key-up goes to the form active now, which may be one the key-down brought up.
  if (TForm* g = ActiveForm()) g->DispatchKey(VK, S, false);
}

void TUIDriver::TypeText(const UString& Text) {
  for (char16_t c : Text) {
    // Asked again for each character, so the text follows a change of form and stops when none is
    // active.
    TForm* f = ActiveForm();
    if (!f) return;
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    // Clearing bit 0x20 turns "a" (97) into its key code 65; other characters get 0 and go out
    // without key events.
    const uint16_t vk = letter ? static_cast<uint16_t>(c & ~0x20) : 0;
    const TShiftState s = (c >= u'A' && c <= u'Z') ? TShiftState(ssShift) : TShiftState(0);
    if (vk) f->DispatchKey(vk, s, true);
    if (TComponent::IsLive(f)) f->DispatchChar(c);
    if (vk && TComponent::IsLive(f)) f->DispatchKey(vk, s, false);
  }
}

void TUIDriver::Focus(TControl& C) {
  FApp.Guarded([&] { C.SetFocus(); });
  // Calls posted by the focus handlers run before this returns, so a test sees the settled state.
  FApp.Loop().ProcessPosted();
}

int TUIDriver::Advance(int Ms) { return FApp.Loop().Advance(Ms); }

void TUIDriver::OnModal(std::function<void(TComponent&)> Script) { FScripts.push_back(std::move(Script)); }

void TUIDriver::CapturePNG(TForm& F, const std::string& Path) {
  TQMVGDIWin gdi(96);
  gdi.SetSize(F.Width(), F.Height());
  TCanvas c(gdi);
  F.PaintTree(c);
  F.Painted();
  gdi.SaveToPNG(Path);
}

}  // namespace qmv::tk
