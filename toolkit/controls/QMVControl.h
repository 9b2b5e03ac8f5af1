#pragma once
// The control: a component with bounds in its parent, children, alignment,
// visibility, enabling, tab stops, focus, mouse capture, a cursor, window
// timers and painting onto a canvas. Input arrives through the virtual
// operations below (from the form, which the UI driver or a host feeds);
// pointer positions are doubles in the control's own pixels, and each
// control rounds them as it needs. A parent frees its child controls.

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/QMVEventLoop.h"
#include "toolkit/controls/QMVInput.h"
#include "toolkit/core/QMVComponent.h"

namespace qmv::tk {

class TCanvas;
class TForm;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool Contains(double X, double Y) const { return X >= Left && X < Right && Y >= Top && Y < Bottom; }
};

using TMouseEvent = std::function<void(TComponent*, TMouseButton, TShiftState, double, double)>;
using TMouseMoveEvent = std::function<void(TComponent*, TShiftState, double, double)>;
using TKeyEvent = std::function<void(TComponent*, uint16_t&, TShiftState)>;
using TKeyPressEvent = std::function<void(TComponent*, char16_t&)>;

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  // --- Place ---
  TControl* Parent() const { return FParent; }
  virtual void SetParent(TControl* AParent);
  int ControlCount() const { return static_cast<int>(FControls.size()); }
  TControl* Controls(int I) const { return FControls.at(static_cast<size_t>(I)); }
  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  void SetLeft(int V) { SetBounds(V, FTop, FWidth, FHeight); }
  void SetTop(int V) { SetBounds(FLeft, V, FWidth, FHeight); }
  void SetWidth(int V) { SetBounds(FLeft, FTop, V, FHeight); }
  void SetHeight(int V) { SetBounds(FLeft, FTop, FWidth, V); }
  virtual int ClientWidth() const { return FWidth; }
  virtual int ClientHeight() const { return FHeight; }
  TRect BoundsRect() const { return {FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign A);
  // Places the aligned children: top, bottom, left, right, then client.
  void Realign();
  // Origin of the client area in the form's pixels.
  void OriginInForm(double& X, double& Y) const;
  TForm* ParentForm() const;
  // The visible, enabled child (deepest) at a point of the client area;
  // this control when none.
  TControl* ControlAtPoint(double X, double Y);

  // --- State ---
  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool V);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool V);
  // Visible and enabled with every parent (and the form shown).
  bool Showing() const;
  bool EnabledChain() const;
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool V) { FTabStop = V; }
  int TabOrder() const;
  void SetTabOrder(int V);
  int Cursor() const { return FCursor; }
  void SetCursor(int V) { FCursor = V; }
  bool DoubleBuffered = false;
  UString Caption;
  UString Hint;

  // --- Focus ---
  // Whether this kind of control takes the focus at all (edit boxes,
  // buttons, lists: yes; labels, panels: no).
  virtual bool AcceptsFocus() const { return false; }
  bool CanFocus() const { return AcceptsFocus() && Showing() && EnabledChain(); }
  // Raises "Cannot focus a disabled or invisible window" when it cannot.
  void SetFocus();
  bool Focused() const;
  // The special keys (Tab, Enter, Escape, arrows, paging) the control takes
  // itself; those it does not want move the focus or press the default and
  // cancel buttons.
  virtual bool WantKey(uint16_t Key, TShiftState Shift);

  // Whether a click gives the focus before MouseDown runs (controls that
  // take the focus themselves say no).
  virtual bool FocusOnClick() const { return AcceptsFocus(); }
  // Buttons answer Enter (default) and Escape (cancel) of their form.
  virtual bool IsButton() const { return false; }
  virtual bool IsDefault() const { return false; }
  virtual bool IsCancel() const { return false; }

  // --- Capture ---
  void SetMouseCapture(bool V);
  bool MouseCapture() const;

  // --- Painting ---
  void Invalidate();
  // Invalidate, and the next paint covers all of the control (a child moved
  // or went, the control's own contents moved).
  void InvalidateWhole();
  bool NeedsPaint() const { return FNeedsPaint; }
  virtual void Paint(TCanvas& ACanvas);
  // Paints this control and its visible children onto ACanvas, whose
  // origin is this control's top-left corner. On a canvas that kept the
  // last frame (TCanvas::Retained) a control that keeps its pixels and
  // asked for no paint is left as it stands, unless its parent or a
  // sibling below it painted over it.
  void PaintTree(TCanvas& ACanvas);
  // Whether what the control painted stays right from frame to frame until
  // it calls Invalidate; such a control may then paint only what changed
  // (see PaintWhole). The others paint in every frame.
  virtual bool KeepsPixels() const { return false; }

  // --- Window timers (ids of this control; a second start restarts) ---
  void SetTimer(int AId, int AMs);
  void KillTimer(int AId);
  bool HasTimer(int AId) const { return FTimers.count(AId) != 0; }
  virtual void TimerMessage(int AId) { (void)AId; }

  // --- Input (called by the form; positions in this control's pixels) ---
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, double X, double Y);
  virtual void MouseMove(TShiftState Shift, double X, double Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, double X, double Y);
  virtual void DblClick();
  virtual void Click();
  virtual void MouseEnter();
  virtual void MouseLeave();
  // Delta in multiples of 120 for whole notches; true when handled.
  virtual bool MouseWheel(TShiftState Shift, int WheelDelta, double X, double Y);
  virtual void KeyDown(uint16_t& Key, TShiftState Shift);
  virtual void KeyUp(uint16_t& Key, TShiftState Shift);
  virtual void KeyPress(char16_t& Key);
  virtual void DoEnter();
  virtual void DoExit();
  // The control loses the mouse (capture taken away, modal loop begins).
  virtual void CancelMode() {}

  TNotifyEvent OnClick, OnDblClick, OnEnter, OnExit, OnMouseEnter, OnMouseLeave, OnResize;
  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TKeyEvent OnKeyDown, OnKeyUp;
  TKeyPressEvent OnKeyPress;
  std::function<void(TComponent*, TShiftState, int, double, double, bool&)> OnMouseWheel;
  // A popup menu shown on a right click (not owned).
  class TPopupMenu* PopupMenu = nullptr;

 protected:
  // During Paint: whether the canvas holds nothing of this control yet, so
  // all of it must be painted.
  bool PaintWhole() const { return FPaintWhole; }
  virtual void Resize();
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TForm;
  void RemoveChild(TControl* C);
  void ChildChanged();
  // True when anything was painted.
  bool PaintTreeAt(TCanvas& ACanvas, bool AWhole);

  TControl* FParent = nullptr;
  std::vector<TControl*> FControls;   // z order, first at the bottom
  std::vector<TControl*> FTabList;    // tab order of the children
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TAlign FAlign = alNone;
  bool FVisible = true, FEnabled = true, FTabStop = false;
  bool FNeedsPaint = true;
  bool FPaintWhole = true;
  bool FWholeDue = true;
  bool FAligning = false;
  int FCursor = crDefault;
  std::map<int, TQMVEventLoop::TTimerId> FTimers;
};

}  // namespace qmv::tk
