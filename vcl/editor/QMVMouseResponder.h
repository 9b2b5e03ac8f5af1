#pragma once
// Mouse responders: the object that sees each mouse event of the editor
// engine before its own text handling and names the mouse cursor. The
// default responder handles table borders, the table select and size
// handles, hyperlink clicks, captured clicks and the placing of shapes; the
// size line follows a dragged border. Coordinates are surface pixels.
//
// Cursor ids: 0 default, 3 cross, 4 text beam, 14 horizontal split,
// 15 vertical split, 21 hand, 22 size all, 1001 select column.

#include <cstdint>
#include <functional>
#include <memory>

#include "document/commands/QMVKeys.h"
#include "foundation/QMVFramework.h"

namespace qmv {

class TQMVLogDocEditor;
class TQMVGDI;
class TQMVClientArea;
class TQMVPhyPages;
class TQMVPhyPage;
class TQMVHitArea;
class TQMVHyperlink;
class TQMVTable;
class TQMVGraphicEditor;
class TQMVDefaultMouseResponder;

enum TQMVMouseSelState : uint8_t {
  amssNone = 0,
  amssSizeRow = 1,
  amssSizeColLeft = 2,
  amssSizeColRight = 3,
  amssSelectCol = 4,
  amssSelectTable = 5,
  amssSizeTable = 6,
  amssHyperlink = 7,
  amssInsertGraphic = 8,
  amssCtrlClick = 9
};

inline constexpr int32_t QMVCursorDefault = 0;
inline constexpr int32_t QMVCursorCross = 3;
inline constexpr int32_t QMVCursorText = 4;
inline constexpr int32_t QMVCursorSplitH = 14;
inline constexpr int32_t QMVCursorSplitV = 15;
inline constexpr int32_t QMVCursorHand = 21;
inline constexpr int32_t QMVCursorSizeAll = 22;
inline constexpr int32_t QMVCursorSelectCol = 1001;

// The line that follows a dragged border. Both coordinates share one range.
class TQMVGrSizeLine {
 public:
  // The lower limit is Min x 1.005; no grid; snapping on.
  TQMVGrSizeLine(double AOrigX, double AOrigY, double AMin, double AMax);

  // Clamped to the range, then (with a grid and snapping on) back to the
  // start within 3.543 px, else down onto the grid.
  void SetX(double AValue) { FX = Place(AValue, FOrigX); }
  void SetY(double AValue) { FY = Place(AValue, FOrigY); }
  double Width() const { return FX - FOrigX; }
  double Height() const { return FY - FOrigY; }

  TQMVMouseSelState SelState() const { return FSelState; }
  double OrigX() const { return FOrigX; }
  double OrigY() const { return FOrigY; }
  double X() const { return FX; }
  double Y() const { return FY; }
  double Min() const { return FMin; }
  double Max() const { return FMax; }
  double Snap() const { return FSnap; }
  void SetSnap(double AValue) { FSnap = AValue; }
  uint32_t Color() const { return FColor; }
  bool SnapEnabled() const { return FSnapEnabled; }
  void SetSnapEnabled(bool AValue) { FSnapEnabled = AValue; }

 private:
  double Place(double AValue, double AOrig) const;

  TQMVMouseSelState FSelState = amssNone;
  double FOrigX, FOrigY;
  double FX = 0, FY = 0;
  double FMin, FMax;
  double FSnap = 0;
  uint32_t FColor = 0xFF0000;
  bool FSnapEnabled = true;
};

class TQMVMouseResponder {
 public:
  TQMVMouseResponder(TQMVLogDocEditor* ALogEditor, TQMVGDI* AGDI) : FLogEditor(ALogEditor), FGDI(AGDI) {}
  TQMVMouseResponder(const TQMVMouseResponder&) = delete;
  TQMVMouseResponder& operator=(const TQMVMouseResponder&) = delete;
  virtual ~TQMVMouseResponder() = default;

  // True: the responder took the event.
  virtual bool MouseDown(TShiftState, int32_t, int32_t) { return false; }
  virtual bool MouseMove(TShiftState, int32_t, int32_t) { return false; }
  virtual bool MouseUp(TShiftState, int32_t, int32_t) { return false; }
  // Holds the mouse until the button is released.
  virtual bool MouseCaptured() { return false; }
  virtual void Update() {}
  virtual int32_t Cursor() { return QMVCursorDefault; }
  virtual TQMVDefaultMouseResponder* AsDefault() { return nullptr; }
  virtual TQMVGraphicEditor* AsGrEditor() { return nullptr; }
  virtual TQMVGrSizeLine* AsGrSizeLine() { return nullptr; }

  TQMVLogDocEditor* LogEditor() const { return FLogEditor; }

 protected:
  TQMVLogDocEditor* FLogEditor;
  TQMVGDI* FGDI;
};

using TQMVHyperlinkEvent = std::function<void(TQMVHyperlink*)>;

class TQMVDefaultMouseResponder : public TQMVMouseResponder {
 public:
  // AArea and APages (the main document's pages) are not owned.
  TQMVDefaultMouseResponder(TQMVClientArea* AArea, TQMVPhyPages* APages, TQMVLogDocEditor* ALogEditor, TQMVGDI* AGDI);
  ~TQMVDefaultMouseResponder() override;

  bool MouseDown(TShiftState AShift, int32_t X, int32_t Y) override;
  bool MouseMove(TShiftState AShift, int32_t X, int32_t Y) override;
  bool MouseUp(TShiftState AShift, int32_t X, int32_t Y) override;
  bool MouseCaptured() override { return FSelState != amssNone; }
  int32_t Cursor() override;
  TQMVDefaultMouseResponder* AsDefault() override { return this; }
  TQMVGrSizeLine* AsGrSizeLine() override { return FGrSizeLine.get(); }

  // Holds the mouse until the next release (a click the engine handled).
  void Capture() { FSelState = amssCtrlClick; }
  // The next click places a shape.
  void InsertGraphic() { FSelState = amssInsertGraphic; }
  // The state the gesture at the point would take; while idle it also
  // records the page and area under the point and shows table handles.
  TQMVMouseSelState MouseHitTest(TShiftState AShift, double X, double Y);
  void SetupTableTimer(TQMVTable* ATable);
  void RemoveTableTimer();
  void TableTimer(void* ASender);

  void SetOnHyperlink(TQMVHyperlinkEvent AEvent) { FHLinkEvent = std::move(AEvent); }
  void SetOnMouseUp(TQMVNotifyEvent AEvent) { FMouseUpEvent = std::move(AEvent); }

  int32_t ClickX() const { return FClickX; }
  int32_t ClickY() const { return FClickY; }
  TQMVMouseSelState CursorState() const { return FCursorState; }
  TQMVMouseSelState SelState() const { return FSelState; }
  TQMVPhyPage* TimerPage() const { return FTimerPage; }
  TQMVPhyPage* CurrPage() const { return FCurrPage; }
  TQMVHitArea* CurrHitArea() const { return FCurrHitArea; }
  bool IsOverText() const { return FIsOverText; }
  void* Object() const { return FObject; }

 private:
  // Pagination frees pages (and lays kept ones out again, with new areas)
  // without telling anyone: forget every page and area that is gone.
  void DropStale();
  bool PageAlive(const TQMVPhyPage* APage) const;
  bool AreaAlive(TQMVPhyPage* APage, const TQMVHitArea* AArea) const;
  void ApplySizeRow();
  void ApplySizeCol();
  void ApplySizeTable();

  int32_t FClickX = 0, FClickY = 0;
  TQMVClientArea* FArea;
  TQMVMouseSelState FCursorState = amssNone;
  TQMVMouseSelState FSelState = amssNone;
  TQMVPhyPages* FPages;
  TQMVPhyPage* FCurrPage = nullptr;
  TQMVPhyPage* FTimerPage = nullptr;
  TQMVHitArea* FCurrHitArea = nullptr;
  bool FIsOverText = false;
  std::unique_ptr<TQMVGrSizeLine> FGrSizeLine;
  void* FObject = nullptr;
  TQMVHyperlinkEvent FHLinkEvent;
  TQMVNotifyEvent FMouseUpEvent;
};

}  // namespace qmv
