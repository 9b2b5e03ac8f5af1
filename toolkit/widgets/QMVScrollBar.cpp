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

// Turning the bar swaps its sides around the same top left corner: 121 by 17 becomes 17 by 121.
// Setting the kind it already has must return early, or the sides would be swapped again.
void TScrollBar::SetKind(TScrollBarKind V) {
  if (V == FKind) return;
  FKind = V;
  SetBounds(Left(), Top(), Height(), Width());
}

// Every change of range or position ends here. A maximum below the minimum is raised to it, which
// keeps FMin <= FMax for the clamps and divisions elsewhere. OnChange comes last, when all fields
// are stored, and only if the position moved: at 80 in 0..100, SetMax(50) moves it to 50 and
// raises the event.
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
  // At most the number of values in the range, 101 for 0..100. A size of 0 means no page, and the
  // thumb is then as long as an arrow.
  FPageSize = std::clamp(V, 0, FMax - FMin + 1);
  Invalidate();
}

// The virtual key codes for Page Up, Page Down, End, Home and the four arrows are consecutive, so
// one range test covers them.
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
  // The arrows are square: their length is the bar's thickness.
  const double along = vert ? Y : X, length = vert ? Height() : Width(), arrow = vert ? Width() : Height();
  if (along < arrow)
    SetPosition(FPosition - FSmallChange);
  else if (along >= length - arrow)
    SetPosition(FPosition + FSmallChange);
  else {
    int at = 0, thumb = 0, arrows = 0;
    ThumbSpan(at, thumb, arrows);
    if (along >= at && along < at + thumb) {
      FDragging = true;
      // Remembers where inside the thumb it was gripped, so the thumb does not jump to the mouse
      // at the first move.
      FDragOffset = along - at;
      return;
    }
    // The track: a large step towards the click.
    SetPosition(along < at ? FPosition - FLargeChange : FPosition + FLargeChange);
  }
}

void TScrollBar::MouseMove(TShiftState Shift, double X, double Y) {
  TControl::MouseMove(Shift, X, Y);
  if (!FDragging) return;
  int at = 0, thumb = 0, arrow = 0;
  ThumbSpan(at, thumb, arrow);
  const int length = FKind == sbVertical ? Height() : Width();
  // The inverse of ThumbSpan. A bar 121 long and 17 thick without a page size leaves 121 - 34 - 17
  // = 70 pixels of travel, so 35 pixels stand for 50 in 0..100. The lower bound of 1 avoids a
  // division by zero, and a mouse beyond the ends is held by SetPosition.
  const double free = std::max(1, length - 2 * arrow - thumb);
  const double along = (FKind == sbVertical ? Y : X) - FDragOffset - arrow;
  // The thumb's travel stands for the whole range, as it is painted.
  SetPosition(FMin + static_cast<int>(std::lround(along / free * (FMax - FMin))));
}

void TScrollBar::MouseUp(TMouseButton Button, TShiftState Shift, double X, double Y) {
  TControl::MouseUp(Button, Shift, X, Y);
  if (Button == mbLeft) FDragging = false;
}

// Shared by painting, pressing and dragging, so the thumb is grabbed where it is seen. It is never
// shorter than 8 pixels.
void TScrollBar::ThumbSpan(int& AAt, int& AThumb, int& AArrow) const {
  const bool vert = FKind == sbVertical;
  AArrow = vert ? Width() : Height();
  const int length = vert ? Height() : Width();
  const int track = std::max(0, length - 2 * AArrow);
  const int range = std::max(1, FMax - FMin + 1);
  AThumb = std::max(8, FPageSize > 0 ? track * FPageSize / range : AArrow);
  // The start travels over the track less the thumb, so at FMax the thumb's end touches the far
  // arrow. With equal limits the divisor becomes 1 and the thumb stays at the start.
  AAt = AArrow + (track - AThumb) * (FPosition - FMin) / std::max(1, FMax - FMin);
}

void TScrollBar::Paint(TCanvas& C) {
  C.Brush.Style = bsSolid;
  C.Brush.Color = 0xE8E8E8;
  C.FillRect({0, 0, Width(), Height()});
  const bool vert = FKind == sbVertical;
  const int length = vert ? Height() : Width();
  int at = 0, thumb = 0, arrow = 0;
  ThumbSpan(at, thumb, arrow);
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
