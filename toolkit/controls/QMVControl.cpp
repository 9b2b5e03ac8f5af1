// Controls: place, alignment, state, focus, capture, timers and input.
#include "toolkit/controls/QMVControl.h"

#include <algorithm>
#include <cmath>

#include "platform/QMVError.h"
#include "toolkit/controls/QMVForm.h"
#include "toolkit/core/QMVApplication.h"
#include "toolkit/graphics/QMVCanvas.h"
#include "toolkit/widgets/QMVMenus.h"

namespace qmv::tk {
namespace {
// Does nothing when the control is not in the list.
void Erase(std::vector<TControl*>& v, TControl* c) { v.erase(std::remove(v.begin(), v.end(), c), v.end()); }
}  // namespace

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {}

// Timers go first because their callbacks hold a bare pointer to this control. The child loop ends
// because each child's destructor takes it out of FControls through RemoveChild.
TControl::~TControl() {
  for (auto& [id, timer] : FTimers)
    if (TApplication* app = TApplication::Current()) app->Loop().RemoveTimer(timer);
  FTimers.clear();
  // Children first, while this control still stands; each leaves the lists.
  while (!FControls.empty()) delete FControls.back();
  // Must run while FParent is still set, since ParentForm climbs that chain to find the form.
  if (TForm* f = ParentForm()) f->ControlGone(this);
  if (TApplication* app = TApplication::Current()) app->ControlGone(this);
  if (FParent) FParent->RemoveChild(this);
}

// Keeps MouseUp from popping up a menu that has already been destroyed.
void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == PopupMenu) PopupMenu = nullptr;
}

// Walks up from the new parent first, so neither the control itself nor one of its descendants is
// accepted; that would make the parent chain a loop. Null detaches the control.
void TControl::SetParent(TControl* AParent) {
  if (AParent == FParent) return;
  for (TControl* p = AParent; p; p = p->FParent)
    if (p == this) throw EQMVError("A control cannot be its own parent");
  if (FParent) {
    // The old form is told before the link changes, as afterwards ParentForm would no longer lead
    // to it.
    if (TForm* f = ParentForm()) f->ControlGone(this);
    FParent->RemoveChild(this);
  }
  FParent = AParent;
  if (FParent) {
    // Added at the end of both lists: on top of its siblings and last in the tab order.
    FParent->FControls.push_back(this);
    FParent->FTabList.push_back(this);
    FParent->ChildChanged();
  }
}

// Leaves the child's own FParent alone; the caller sets it anew or is being destroyed.
void TControl::RemoveChild(TControl* C) {
  Erase(FControls, C);
  Erase(FTabList, C);
  ChildChanged();
}

void TControl::ChildChanged() {
  Realign();
  InvalidateWhole();
}

// Negative sizes become 0, and unchanged bounds return before any layout or repaint. Children are
// laid out before Resize, so an OnResize handler sees them in their new places.
void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  AWidth = std::max(0, AWidth);
  AHeight = std::max(0, AHeight);
  const bool sized = AWidth != FWidth || AHeight != FHeight;
  if (ALeft == FLeft && ATop == FTop && !sized) return;
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  if (sized) {
    Realign();
    Resize();
  }
  // An aligned control's new size can move its siblings. When the call comes from the parent's own
  // Realign, FAligning makes this one return at once.
  if (FParent && FAlign != alNone) FParent->Realign();
  // The place left shows the parent again.
  if (FParent) FParent->InvalidateWhole();
  Invalidate();
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

void TControl::SetAlign(TAlign A) {
  if (A == FAlign) return;
  FAlign = A;
  if (FParent) FParent->Realign();
}

// Each placed child cuts its strip off the rectangle that is left. In a 200 by 100 client area, a
// top child 20 high, a bottom one 10 high and a left one 50 wide leave the client child 150 by 70
// at (50, 20).
void TControl::Realign() {
  if (FAligning) return;
  FAligning = true;
  int l = 0, t = 0, r = ClientWidth(), b = ClientHeight();
  auto place = [&](TAlign which) {
    for (TControl* c : FControls) {
      if (c->FAlign != which || !c->FVisible) continue;
      switch (which) {
        case alTop: c->SetBounds(l, t, r - l, c->FHeight); t += c->FHeight; break;
        case alBottom: c->SetBounds(l, b - c->FHeight, r - l, c->FHeight); b -= c->FHeight; break;
        case alLeft: c->SetBounds(l, t, c->FWidth, b - t); l += c->FWidth; break;
        case alRight: c->SetBounds(r - c->FWidth, t, c->FWidth, b - t); r -= c->FWidth; break;
        // Does not shrink the rectangle, so several client children get the same place, one above
        // the other.
        case alClient: c->SetBounds(l, t, std::max(0, r - l), std::max(0, b - t)); break;
        case alNone: break;
      }
    }
  };
  // Top and bottom come before left and right, so they span the full width whatever the order of
  // the children.
  for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) place(a);
  FAligning = false;
}

// Stops below the root, whose own position is left out. A control at (10, 5) in a panel at (30,
// 40) on a form gives (40, 45).
void TControl::OriginInForm(double& X, double& Y) const {
  X = Y = 0;
  for (const TControl* c = this; c && c->FParent; c = c->FParent) {
    X += c->FLeft;
    Y += c->FTop;
  }
}

TForm* TControl::ParentForm() const {
  const TControl* c = this;
  while (c->FParent) c = c->FParent;
  // Null when the topmost ancestor is not a form, as for a control not yet placed on one.
  return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

// Goes down one level per call, with the point shifted into the child's coordinates: (45, 50) over
// a panel at (30, 40) is asked there as (15, 10). Hidden children are passed over, disabled ones
// are not.
TControl* TControl::ControlAtPoint(double X, double Y) {
  // Topmost first: later children lie above earlier ones.
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* c = *it;
    if (c->FVisible && c->BoundsRect().Contains(X, Y)) return c->ControlAtPoint(X - c->FLeft, Y - c->FTop);
  }
  return this;
}

void TControl::SetVisible(bool V) {
  if (V == FVisible) return;
  FVisible = V;
  if (!V)
    if (TForm* f = ParentForm()) f->ControlHidden(this);
  // The parent lays out again because hidden children take no space in Realign.
  if (FParent) FParent->ChildChanged();
  Invalidate();
}

void TControl::SetEnabled(bool V) {
  if (V == FEnabled) return;
  FEnabled = V;
  // Disabling is reported to the form in the same way as hiding.
  if (!V)
    if (TForm* f = ParentForm()) f->ControlHidden(this);
  Invalidate();
}

// True only if the control and its ancestors are visible and the chain ends in a form.
bool TControl::Showing() const {
  for (const TControl* c = this; c; c = c->FParent)
    if (!c->FVisible) return false;
  return ParentForm() != nullptr;
}

bool TControl::EnabledChain() const {
  for (const TControl* c = this; c; c = c->FParent)
    if (!c->FEnabled) return false;
  return true;
}

// The position among the siblings, or -1 without a parent.
int TControl::TabOrder() const {
  if (!FParent) return -1;
  auto& l = FParent->FTabList;
  return static_cast<int>(std::find(l.begin(), l.end(), this) - l.begin());
}

void TControl::SetTabOrder(int V) {
  if (!FParent) return;
  auto& l = FParent->FTabList;
  // Taken out first, so V is the index in the finished list. Asking for 5 in a list of three
  // clamps to 2, the last place.
  Erase(l, this);
  V = std::clamp(V, 0, static_cast<int>(l.size()));
  l.insert(l.begin() + V, this);
}

void TControl::SetFocus() {
  TForm* f = ParentForm();
  if (!CanFocus() || !f) throw EQMVError("Cannot focus a disabled or invisible window");
  f->SetActiveControl(this);
}

// Being the form's active control is not enough; the form must also be the active one.
bool TControl::Focused() const {
  TForm* f = ParentForm();
  return f && f->ActiveControl() == this && TApplication::Current() &&
         TApplication::Current()->ActiveForm() == f;
}

bool TControl::WantKey(uint16_t, TShiftState) { return false; }

void TControl::SetMouseCapture(bool V) {
  TApplication* app = TApplication::Current();
  if (!app) return;
  if (V)
    app->SetCaptureControl(this, true);
  else if (app->CaptureControl() == this)
    app->ReleaseCapture();
}

bool TControl::MouseCapture() const {
  TApplication* app = TApplication::Current();
  return app && app->CaptureControl() == this;
}

// Without a form only the flag is set, and it waits for the next time the control is painted.
void TControl::Invalidate() {
  FNeedsPaint = true;
  if (TForm* f = ParentForm()) f->FFormDirty = true;
}

void TControl::InvalidateWhole() {
  FWholeDue = true;
  Invalidate();
}

void TControl::Paint(TCanvas&) {}

// A canvas that does not retain its pixels has no earlier frame to build on, so the whole tree
// paints.
void TControl::PaintTree(TCanvas& ACanvas) { PaintTreeAt(ACanvas, !ACanvas.Retained); }

// Returns whether this control or something below it painted, so that the caller can repaint
// siblings lying on top.
bool TControl::PaintTreeAt(TCanvas& ACanvas, bool AWhole) {
  AWhole = AWhole || FWholeDue;
  const bool paint = AWhole || FNeedsPaint || !KeepsPixels();
  if (paint) {
    // Tells Paint whether it must fill everything or may update part. It is false only during a
    // partial paint.
    FPaintWhole = AWhole || !KeepsPixels();
    Paint(ACanvas);
    FPaintWhole = true;
  }
  FNeedsPaint = false;
  FWholeDue = false;
  bool painted = paint;
  // What painted this frame covers the children over it: those paint whole.
  std::vector<TRect> covered;
  for (TControl* c : FControls) {
    // Skipped before its flags are touched, so a paint request made while hidden is kept.
    if (!c->FVisible) continue;
    const TRect r = c->BoundsRect();
    bool whole = paint;
    // The comparisons are strict, so rectangles that only share an edge, such as 0 to 10 and 10 to
    // 20, do not overlap.
    for (const TRect& o : covered)
      whole = whole || (o.Left < r.Right && r.Left < o.Right && o.Top < r.Bottom && r.Top < o.Bottom);
    if (!paint && !c->KeepsPixels()) {
      // A child that keeps no pixels paints whole over the kept frame: what
      // lies under it comes first, or its see-through parts (a label's
      // text) pile up darker with each frame.
      TCanvasState under(ACanvas);
      ACanvas.ClipTo(c->FLeft, c->FTop, c->FLeft + c->FWidth, c->FTop + c->FHeight);
      // Runs before the origin moves, so this control paints in its own coordinates, clipped to
      // the child's rectangle.
      Paint(ACanvas);
    }
    TCanvasState keep(ACanvas);
    ACanvas.MoveOrigin(c->FLeft, c->FTop);
    ACanvas.ClipTo(0, 0, c->FWidth, c->FHeight);
    if (c->PaintTreeAt(ACanvas, whole)) {
      // Only later siblings look at this list, as they are the ones lying above. The full
      // rectangle counts even if just a grandchild painted.
      covered.push_back(r);
      painted = true;
    }
  }
  return painted;
}

void TControl::SetTimer(int AId, int AMs) {
  TApplication* app = TApplication::Current();
  if (!app) throw EQMVError("Timers need an application");
  // An id names one timer per control, so setting it again replaces the running one.
  KillTimer(AId);
  FTimers[AId] = app->Loop().AddTimer(AMs, [this, AId] {
    THandlerScope scope(this);
    TimerMessage(AId);
  });
}

void TControl::KillTimer(int AId) {
  auto it = FTimers.find(AId);
  // An unknown id is ignored, which lets SetTimer call this without checking.
  if (it == FTimers.end()) return;
  if (TApplication* app = TApplication::Current()) app->Loop().RemoveTimer(it->second);
  FTimers.erase(it);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, double X, double Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}
void TControl::MouseMove(TShiftState Shift, double X, double Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}
void TControl::MouseUp(TMouseButton Button, TShiftState Shift, double X, double Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
  // The menu is looked at after the handler, so OnMouseUp can still set or clear it.
  if (Button == mbRight && PopupMenu) {
    double ox, oy;
    OriginInForm(ox, oy);
    TForm* f = ParentForm();
    // OriginInForm leaves out the form's position, so it is added here. With the form at 100, an
    // origin of 40 and X of 2.7, the menu opens at 142.
    PopupMenu->Popup(static_cast<int>(std::floor((f ? f->Left() : 0) + ox + X)),
                     static_cast<int>(std::floor((f ? f->Top() : 0) + oy + Y)));
  }
}
void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}
void TControl::Click() {
  if (OnClick) OnClick(this);
}
void TControl::MouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}
void TControl::MouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}
// Without a handler the result is false, so the caller knows the wheel was not used.
bool TControl::MouseWheel(TShiftState Shift, int WheelDelta, double X, double Y) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, X, Y, handled);
  return handled;
}
// Key is a reference, so an override can change the value the caller goes on with.
void TControl::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}
void TControl::KeyUp(uint16_t& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}
void TControl::KeyPress(char16_t& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}
void TControl::DoEnter() {
  Invalidate();
  if (OnEnter) OnEnter(this);
}
void TControl::DoExit() {
  Invalidate();
  if (OnExit) OnExit(this);
}

}  // namespace qmv::tk
