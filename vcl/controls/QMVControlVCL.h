#pragma once
// The bases of this library's components that paint. Each draws into an
// off-screen surface (from the class factory) and copies it to its canvas:
// in one block, or, on a canvas that kept the last frame, only the parts
// its engine reports painted (TakeDamage); input arrives as a few virtual
// operations in surface coordinates (the window's, less the gutters); the
// editing controls own a caret whose blink quickens while keys go down.
//
// The blink time belongs to each control's caret: typing sets it to the
// fast rate and the timer 300 ms after the last key-down sets it back to the
// control's own rate; nothing process-wide changes.

#include <memory>
#include <vector>

#include "foundation/QMVAreas.h"
#include "layout/surfaces/QMVGDI.h"
#include "toolkit/controls/QMVControl.h"
#include "toolkit/widgets/QMVScrollBar.h"

namespace qmv {

class TQMVComponentVCL : public tk::TComponent {
 public:
  explicit TQMVComponentVCL(tk::TComponent* AOwner);
  TQMVGDI* GDI() const { return FGDI.get(); }

 protected:
  std::unique_ptr<TQMVGDI> FGDI;
};

class TQMVControlVCL : public tk::TControl {
 public:
  // Window timer of the key blink, and the blink times.
  static constexpr int KeyBlinkTimer = 1001;
  static constexpr int KeyBlinkDelayMs = 300;
  static constexpr int FastBlinkMs = 100;

  explicit TQMVControlVCL(tk::TComponent* AOwner);
  ~TQMVControlVCL() override;

  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool V) { FWantTabs = V; }
  TQMVGDI* GDI() const { return FGDI.get(); }
  tk::TScrollBar* GetVertScroll() const { return FVertScroll; }
  tk::TScrollBar* GetHorizScroll() const { return FHorizScroll; }
  TQMVArea* ScrArea() const { return FScrArea.get(); }
  int TopGutterSz() const { return FTopGutterSz; }
  int LeftGutterSz() const { return FLeftGutterSz; }
  void SetGutters(int ALeft, int ATop) {
    // The surface lands elsewhere on the canvas: all of it again.
    if (ALeft != FLeftGutterSz || ATop != FTopGutterSz) InvalidateWhole();
    FLeftGutterSz = ALeft;
    FTopGutterSz = ATop;
  }
  // The control's own caret blink time (500 ms) and the one in force.
  int NormalBlinkMs = 500;
  int BlinkTime() const { return FBlinkTime; }

  void SetBounds(int X, int Y, int AWidth, int AHeight) override;
  void Paint(tk::TCanvas& ACanvas) override;
  void CalcAreas();
  void DoBeginPrint(void* Handle);
  void DoEndPrint();
  // Shift and Ctrl from the keys held, Alt from bit 29 of the key data.
  static tk::TShiftState KeyDataToShiftState(int KeyData, tk::TShiftState Held);
  void SetupGDIPlus() {}

  // The message side (toolkit input turned into the operations below).
  bool AcceptsFocus() const override { return true; }
  bool FocusOnClick() const override { return false; }
  bool WantKey(uint16_t Key, tk::TShiftState Shift) override;
  void KeyDown(uint16_t& Key, tk::TShiftState Shift) override;
  void KeyUp(uint16_t& Key, tk::TShiftState Shift) override;
  void KeyPress(char16_t& Key) override;
  void TimerMessage(int AId) override;
  void MouseDown(tk::TMouseButton Button, tk::TShiftState Shift, double X, double Y) override;
  void MouseMove(tk::TShiftState Shift, double X, double Y) override;
  void MouseUp(tk::TMouseButton Button, tk::TShiftState Shift, double X, double Y) override;
  bool MouseWheel(tk::TShiftState Shift, int WheelDelta, double X, double Y) override;

  // The operations of the components (empty here).
  virtual void _MouseMove(tk::TShiftState, int, int) {}
  virtual void _MouseDown(tk::TMouseButton, tk::TShiftState, int, int) {}
  virtual void _MouseUp(tk::TMouseButton, tk::TShiftState, int, int) {}
  virtual bool DoKeyDown(uint16_t, tk::TShiftState) { return false; }
  virtual bool DoKeyUp(uint16_t, tk::TShiftState) { return false; }
  virtual void DoKeyPress(char16_t) {}
  virtual void BoundsChanged(int, int, int, int) {}
  virtual void DoTheMouseWheel(int) {}
  virtual void BeforeGDIPaint() {}
  virtual void DoGDIPaint(bool Value);

 protected:
  // Copies the surface to the canvas of the paint in progress.
  void CopySurface();
  // Copies what changed on the surface since the last paint (TakeDamage)
  // and AAlso (the control's pixels, over the surface's); all of it when
  // the canvas holds nothing of the control or the damage is not known.
  void CopyChanged(const std::vector<tk::TRect>& AAlso);
  // The rectangles of the surface painted since the last call (surface
  // pixels, right and bottom exclusive), forgotten by the call; false when
  // the control does not know them.
  virtual bool TakeDamage(std::vector<tk::TRect>& ARects) {
    (void)ARects;
    return false;
  }
  // The caret's blink time changed (the edit control tells its caret).
  virtual void BlinkTimeChanged() {}

  std::unique_ptr<TQMVGDI> FGDI;
  tk::TShiftState FLastShift = 0;
  int FTopGutterSz = 0;
  int FLeftGutterSz = 0;
  tk::TScrollBar* FVertScroll = nullptr;
  tk::TScrollBar* FHorizScroll = nullptr;
  std::unique_ptr<TQMVArea> FScrArea;
  bool FWantTabs = true;
  int FBlinkTime = 500;
  tk::TCanvas* FPaintCanvas = nullptr;
};

class TQMVControlEditVCL;

// The caret of one control: position (Y its bottom), width 2 and height 12
// to begin with; re-made, which restarts its blink, only when its position
// or size changed; blinking on the control's blink time while shown.
class TQMVCaretVCL {
 public:
  explicit TQMVCaretVCL(TQMVControlEditVCL& AControl);
  ~TQMVCaretVCL();
  TQMVCaretVCL(const TQMVCaretVCL&) = delete;
  TQMVCaretVCL& operator=(const TQMVCaretVCL&) = delete;

  tk::TControl* Handle() const { return FHandle; }
  void SetHandle(tk::TControl* H) { FHandle = H; }
  double X() const { return FX; }
  double Y() const { return FY; }
  int Width() const { return FWidth; }
  double Height() const { return FHeight; }
  bool Valid() const { return FValid; }
  void SetX(double V);
  void SetY(double V);
  void SetWidth(int V);
  void SetHeight(double V);

  void CreateCaret();
  void DestroyCaret();
  void ShowCaret() { ShowCaret(true); }
  void ShowCaret(bool AShow);
  void HideCaret() { ShowCaret(false); }
  void SetPos(double AX, double AY, double AHeight);
  // The blink interval changed: the phase goes on at the new rate.
  void SetBlinkTime(int AMs);

  // What a screen would show now.
  bool Exists() const { return FExists; }
  bool Shown() const { return FExists && FShown; }
  bool BlinkOn() const { return FBlinkOn; }
  // Blink flips since the caret was last made (tests count restarts).
  int Blinks() const { return FBlinks; }
  int Creations() const { return FCreations; }
  // Draws the caret when it is shown and in its on phase; the rectangle
  // drawn (empty when none).
  tk::TRect Draw(tk::TCanvas& ACanvas);

 private:
  void StartBlink();
  void StopBlink();
  TQMVControlEditVCL& FControl;
  tk::TControl* FHandle = nullptr;
  double FX = 0, FY = 0;
  int FWidth = 2;
  double FHeight = 12;
  bool FValid = false;
  bool FExists = false, FShown = false, FBlinkOn = true;
  int FBlinkTime = 500;
  int FBlinks = 0, FCreations = 0;
  uint64_t FTimer = 0;
};

class TQMVControlEditVCL : public TQMVControlVCL {
 public:
  explicit TQMVControlEditVCL(tk::TComponent* AOwner);
  ~TQMVControlEditVCL() override;

  void SetParent(tk::TControl* AParent) override;
  // False: the caret stays on instead of blinking (users who ask for it,
  // and screenshots that must not depend on the moment they are taken).
  bool CaretBlinks = true;
  void Capture(bool Value) { FCaptured = Value; }
  bool MouseCaptured() const { return FCaptured; }
  // The engine's caret report: surface pixels, Y the caret's bottom.
  void SetCaretPos(double X, double Y, double Height);
  TQMVCaretVCL* Caret() const { return FCaret.get(); }
  void DoGDIPaint(bool Value) override;
  void DoEnter() override;
  void DoExit() override;

 protected:
  void BlinkTimeChanged() override;
  std::unique_ptr<TQMVCaretVCL> FCaret;
  bool FCaptured = false;
  // Where the caret was drawn over the surface in the last paint.
  tk::TRect FCaretDrawn;
};

}  // namespace qmv
