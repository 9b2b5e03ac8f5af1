// The scroll bar.
#include "toolkit/widgets/QMVScrollBar.h"

#include <algorithm>
#include <cmath>

#include "toolkit/graphics/QMVCanvas.h"
#include "toolkit/graphics/QMVColors.h"

namespace qmv::tk {

TScrollBar::TScrollBar(TComponent* AOwner) : TControl(AOwner) {
  SetBounds(0, 0, 121, 17);
  SetTabStop(true);
}

void TScrollBar::SetKind(TScrollBarKind V) {
  if (V == FKind) return;
  FKind = V;
  SetBounds(Left(), Top(), Height(), Width());
}

void TScrollBar::SetParams(int APosition, int AMin, int AMax) {
  if (AMax < AMin) AMax = AMin;
  FMin = AMin;
  FMax = AMax;
  const int p = std::clamp(APosition, FMin, FMax);
  const bool moved = p != FPosition;
  FPosition = p;
  Invalidate();
  if (moved && OnChange) OnChange(this);
}

void TScrollBar::SetPageSize(int V) {
  FPageSize = std::clamp(V, 0, FMax - FMin + 1);
  Invalidate();
}

bool TScrollBar::WantKey(uint16_t Key, TShiftState) { return Key >= VK_PRIOR && Key <= VK_DOWN; }

void TScrollBar::KeyDown(uint16_t& Key, TShiftState Shift) {
  TControl::KeyDown(Key, Shift);
  switch (Key) {
    case VK_LEFT: case VK_UP: SetPosition(FPosition - FSmallChange); break;
    case VK_RIGHT: case VK_DOWN: SetPosition(FPosition + FSmallChange); break;
    case VK_PRIOR: SetPosition(FPosition - FLargeChange); break;
    case VK_NEXT: SetPosition(FPosition + FLargeChange); break;
    case VK_HOME: SetPosition(FMin); break;
    case VK_END: SetPosition(FMax); break;
    default: break;
  }
}

void TScrollBar::MouseDown(TMouseButton Button, TShiftState Shift, double X, double Y) {
  TControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const bool vert = FKind == sbVertical;
  const double along = vert ? Y : X, length = vert ? Height() : Width(), arrow = vert ? Width() : Height();
  if (along < arrow)
    SetPosition(FPosition - FSmallChange);
  else if (along >= length - arrow)
    SetPosition(FPosition + FSmallChange);
  else {
    // The track: a large step towards the click, from the thumb's centre.
    const double track = std::max(1.0, length - 2 * arrow);
    const double range = std::max(1, FMax - FMin);
    const double thumb = arrow + (FPosition - FMin) / range * track;
    SetPosition(along < thumb ? FPosition - FLargeChange : FPosition + FLargeChange);
  }
}

void TScrollBar::Paint(TCanvas& C) {
  C.Brush.Style = bsSolid;
  C.Brush.Color = 0xE8E8E8;
  C.FillRect({0, 0, Width(), Height()});
  const bool vert = FKind == sbVertical;
  const int arrow = vert ? Width() : Height(), length = vert ? Height() : Width();
  const int track = std::max(0, length - 2 * arrow);
  const int range = std::max(1, FMax - FMin + 1);
  const int thumb = std::max(8, FPageSize > 0 ? track * FPageSize / range : arrow);
  const int at = arrow + (track - thumb) * (FPosition - FMin) / std::max(1, FMax - FMin);
  C.Brush.Color = 0xC0C0C0;
  if (vert)
    C.FillRect({2, at, Width() - 2, at + thumb});
  else
    C.FillRect({at, 2, at + thumb, Height() - 2});
  C.Brush.Color = 0x606060;
  const int m = arrow / 2;
  if (vert) {
    C.Pen.Color = 0x606060;
    C.Polygon({{m - 4, arrow - 6}, {m + 4, arrow - 6}, {m, 5}});
    C.Polygon({{m - 4, length - arrow + 5}, {m + 4, length - arrow + 5}, {m, length - 5}});
  } else {
    C.Pen.Color = 0x606060;
    C.Polygon({{arrow - 6, m - 4}, {arrow - 6, m + 4}, {5, m}});
    C.Polygon({{length - arrow + 5, m - 4}, {length - arrow + 5, m + 4}, {length - 5, m}});
  }
}

}  // namespace qmv::tk
