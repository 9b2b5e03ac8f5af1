#pragma once
// The bases of this library's components that paint. Each draws into an
// off-screen surface (from the class factory) and shows it by copying its
// pixels, made opaque, onto the canvas, then draws its own caret as a line
// (there is no system caret). Input arrives as a few virtual operations in
// surface pixels, positions rounded, no gutter subtracted.

#include <memory>

#include "fmx/QMVPlatformFmx.h"
#include "foundation/QMVAreas.h"
#include "layout/surfaces/QMVGDI.h"
#include "toolkit/controls/QMVControl.h"
#include "toolkit/widgets/QMVScrollBar.h"

namespace qmv {

// The non-visual components that draw: a surface, made outside the
// designer only.
class TQMVComponentFmx : public tk::TComponent {
 public:
  explicit TQMVComponentFmx(tk::TComponent* AOwner);
  TQMVGDI* GDI() const { return FGDI.get(); }

 protected:
  std::unique_ptr<TQMVGDI> FGDI;
};

class TQMVControlFmx : public tk::TControl {
 public:
  explicit TQMVControlFmx(tk::TComponent* AOwner);
  ~TQMVControlFmx() override;

  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool V) { FWantTabs = V; }
  TQMVGDI* GDI() const { return FGDI.get(); }
  TQMVCaretFMX* Caret() const { return FCaret.get(); }
  bool AltPictDraw() const { return FGDI && FGDI->AltPictDraw(); }
  void SetAltPictDraw(bool V) {
    if (FGDI) FGDI->SetAltPictDraw(V);
  }
  void SetCaretPos(double X, double Y, double Height) {
    if (FCaret) FCaret->SetCaret(X, Y, Height);
  }
  void DoBeginPrint(void* Handle) {
    if (FGDI) FGDI->BeginPrint(Handle);
  }
  void DoEndPrint() {
    if (FGDI) FGDI->EndPrint();
  }
  // The caret drawn into the surface (exclusive or), not onto the canvas.
  void PaintCaret();

  // The framework's key call: Key 0 carries a character in KeyChar.
  void KeyDown(uint16_t& Key, char16_t& KeyChar, tk::TShiftState Shift);

  // The toolkit's input, turned into the calls above and below.
  bool AcceptsFocus() const override { return true; }
  bool WantKey(uint16_t Key, tk::TShiftState Shift) override;
  void KeyDown(uint16_t& Key, tk::TShiftState Shift) override;
  void KeyUp(uint16_t& Key, tk::TShiftState Shift) override;
  void KeyPress(char16_t& Key) override;
  void MouseDown(tk::TMouseButton Button, tk::TShiftState Shift, double X, double Y) override;
  void MouseMove(tk::TShiftState Shift, double X, double Y) override;
  void MouseUp(tk::TMouseButton Button, tk::TShiftState Shift, double X, double Y) override;
  bool MouseWheel(tk::TShiftState Shift, int WheelDelta, double X, double Y) override;
  void SetBounds(int X, int Y, int AWidth, int AHeight) override;
  void Paint(tk::TCanvas& ACanvas) override;

  // The operations of the components (empty here).
  virtual bool DoKeyDown(uint16_t, tk::TShiftState) { return false; }
  virtual bool DoKeyUp(uint16_t, tk::TShiftState) { return false; }
  virtual void DoKeyPress(char16_t) {}
  virtual void DoTheMouseWheel(int) {}
  virtual void BoundsChanged(int, int, int, int) {}
  virtual void _MouseDown(tk::TMouseButton, tk::TShiftState, int, int) {}
  virtual void _MouseMove(tk::TShiftState, int, int) {}
  virtual void _MouseUp(tk::TMouseButton, tk::TShiftState, int, int) {}
  virtual void BeforeGDIPaint() {}

 protected:
  // Shows the surface and the caret on ACanvas.
  void DoGDIPaint(tk::TCanvas& ACanvas);

  std::unique_ptr<TQMVGDI> FGDI;
  std::unique_ptr<TQMVCaretFMX> FCaret;
  bool FWantTabs = true;
  // Tab or Enter was taken as a key: its character is not typed as well.
  bool FDialogKeyTaken = false;
};

// A control with two scroll bars and the visible document area.
class TQMVControlScrollFmx : public TQMVControlFmx {
 public:
  static constexpr int HorizBarHeight = 18;
  explicit TQMVControlScrollFmx(tk::TComponent* AOwner);
  ~TQMVControlScrollFmx() override;

  tk::TScrollBar* GetVertScroll() const { return FVertScroll; }
  tk::TScrollBar* GetHorizScroll() const { return FHorizScroll; }
  TQMVArea* ScrArea() const { return FScrArea.get(); }
  void SetGutters(int ALeft, int ATop) {
    FLeftGutterSz = ALeft;
    FTopGutterSz = ATop;
  }
  void SetBounds(int X, int Y, int AWidth, int AHeight) override;
  void CalcAreas();

 protected:
  tk::TScrollBar* FVertScroll = nullptr;
  tk::TScrollBar* FHorizScroll = nullptr;
  std::unique_ptr<TQMVArea> FScrArea;
  int FTopGutterSz = 0, FLeftGutterSz = 0;
  bool FShowGutter = false;
};

// A scrolling control whose caret blinks, with mouse capture.
class TQMVControlScrollEditFmx : public TQMVControlScrollFmx {
 public:
  explicit TQMVControlScrollEditFmx(tk::TComponent* AOwner);
  // True takes the mouse for this control; False gives it back.
  void Capture(bool Value);
  // Whether any control holds the mouse.
  bool MouseCaptured() const;
};

}  // namespace qmv
