#pragma once
// The scroll bar: a range, a position kept inside it, small and large
// changes, a page size; OnChange after every change of the position. Clicks
// on the arrows step by the small change, on the track by the large one;
// the thumb dragged follows the mouse over the whole range.

#include "toolkit/controls/QMVControl.h"

namespace qmv::tk {

enum TScrollBarKind { sbHorizontal, sbVertical };

class TScrollBar : public TControl {
 public:
  explicit TScrollBar(TComponent* AOwner);
  TScrollBarKind Kind() const { return FKind; }
  void SetKind(TScrollBarKind V);
  int Min() const { return FMin; }
  int Max() const { return FMax; }
  int Position() const { return FPosition; }
  int PageSize() const { return FPageSize; }
  int SmallChange() const { return FSmallChange; }
  int LargeChange() const { return FLargeChange; }
  void SetMin(int V) { SetParams(FPosition, V, std::max(V, FMax)); }
  void SetMax(int V) { SetParams(FPosition, std::min(FMin, V), V); }
  // Clamped to Min..Max; OnChange when it moved.
  void SetPosition(int V) { SetParams(V, FMin, FMax); }
  void SetParams(int APosition, int AMin, int AMax);
  void SetPageSize(int V);
  void SetSmallChange(int V) { FSmallChange = V; }
  void SetLargeChange(int V) { FLargeChange = V; }
  TNotifyEvent OnChange;

  bool AcceptsFocus() const override { return true; }
  bool WantKey(uint16_t Key, TShiftState Shift) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, double X, double Y) override;
  void MouseMove(TShiftState Shift, double X, double Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, double X, double Y) override;
  void Paint(TCanvas& ACanvas) override;

 private:
  // The thumb's start and length along the bar, and the arrows' length.
  void ThumbSpan(int& AAt, int& AThumb, int& AArrow) const;
  bool FDragging = false;
  double FDragOffset = 0;  // the mouse from the thumb's start when the drag began
  TScrollBarKind FKind = sbHorizontal;
  int FMin = 0, FMax = 100, FPosition = 0, FPageSize = 0, FSmallChange = 1, FLargeChange = 1;
};

}  // namespace qmv::tk
