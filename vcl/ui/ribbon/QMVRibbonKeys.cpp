// The ribbon without a mouse: tabs, then the buttons of the page shown.
#include <algorithm>

#include "toolkit/controls/QMVForm.h"
#include "toolkit/graphics/QMVCanvas.h"
#include "vcl/ui/ribbon/QMVRibbon.h"

namespace qmv {

// The arrows are strips at the two ends of the page area, below the tabs. With a width of 800 and
// an arrow of 16, the right one spans 784 to 800.
tk::TRect TQMVRibbon::ScrollArrow(bool ARight) const {
  const int x = ARight ? Width() - ScrollArrowWidth : 0;
  return {x, FTabHeight, x + ScrollArrowWidth, FTabHeight + FPageHeight};
}

bool TQMVRibbon::ScrollArrowShown(bool ARight) const {
  return ARight ? FContentRight - FScrollX > Width() : FScrollX > 0;
}

void TQMVRibbon::ScrollBy(int DX) {
  // The extra arrow width lets the end of the content come clear of the right arrow: content
  // ending at 1000 in a width of 800, with an arrow of 16, scrolls up to 216. Content that fits
  // gives 0.
  const int most = std::max(0, FContentRight - Width() + ScrollArrowWidth);
  const int next = std::clamp(FScrollX + DX, 0, most);
  if (next == FScrollX) return;
  FScrollX = next;
  // The buttons move under a still mouse, so the remembered item no longer matches the pointer.
  FCurrItem = nullptr;
  InvalidateWhole();
}

// Moves by just enough to bring a part out from under an arrow strip. In a width of 800 with
// arrows of 16, a right edge at 830 scrolls by 46, and a left edge at 5 scrolls by -11.
void TQMVRibbon::ScrollInto(const tk::TRect& R) {
  if (R.Right > Width() - ScrollArrowWidth) ScrollBy(R.Right - (Width() - ScrollArrowWidth));
  else if (R.Left < ScrollArrowWidth && FScrollX > 0) ScrollBy(R.Left - ScrollArrowWidth);
}

void TQMVRibbon::PaintScrollArrows(tk::TCanvas& C) {
  for (bool right : {false, true}) {
    if (!ScrollArrowShown(right)) continue;
    const tk::TRect R = ScrollArrow(right);
    C.Pen = tk::TPen{};
    C.Pen.Color = 0xA0A0A0;
    C.Brush.Style = tk::bsSolid;
    C.Brush.Color = 0xE0E0E0;
    C.Rectangle(R.Left, R.Top, R.Right, R.Bottom);
    const int cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2;
    C.Brush.Color = 0x404040;
    C.Pen.Color = 0x404040;
    if (right)
      C.Polygon({{cx - 3, cy - 6}, {cx + 3, cy}, {cx - 3, cy + 6}});
    else
      C.Polygon({{cx + 3, cy - 6}, {cx - 3, cy}, {cx + 3, cy + 6}});
  }
}

// Builds the walking order afresh at each call: per group the large buttons, the small ones, then
// the group's content part. FKeyItem is an index into this list, so callers check it against the
// current size, which changes as buttons are enabled or disabled.
std::vector<TQMVRCollectionItem*> TQMVRibbon::KeyParts() {
  std::vector<TQMVRCollectionItem*> parts;
  TQMVRibbonPage* P = FPages->FSelected;
  if (!P) return parts;
  for (int g = 0; g < P->Groups().Count(); ++g) {
    TQMVRibbonGroup& G = P->Groups().Group(g);
    for (TQMVRibbonButtons* Bs : {&G.LargeButtons(), &G.SmallButtons()})
      for (int i = 0; i < Bs->Count(); ++i) {
        TQMVRibbonButton& B = Bs->Button(i);
        if (B.Style() == arbsBreak || B.Style() == arbsSeparator || !B.FEnabled) continue;
        parts.push_back(&B);
        // A split button's list or picker is a stop of its own.
        if (TQMVRibbonSubButton* S = B.SplitPart()) parts.push_back(S);
      }
    if (TQMVRibbonSubButton* C = G.Content()) parts.push_back(C);
  }
  return parts;
}

void TQMVRibbon::EnterKeys() {
  tk::TForm* F = ParentForm();
  if (!F || FKeyMode) return;
  // Remembered before SetFocus moves the focus, for Escape to give it back; null when the ribbon
  // already had it.
  FKeyReturn = F->ActiveControl() != this ? F->ActiveControl() : nullptr;
  FKeyMode = true;
  FKeyItem = -1;
  // Starts on the shown page but not on tab 0, which stands for the application menu.
  FKeyTab = std::max(1, SelectedPageIndex());
  if (CanFocus()) SetFocus();
  Invalidate();
}

void TQMVRibbon::LeaveKeys() {
  if (!FKeyMode) return;
  FKeyMode = false;
  FKeyItem = -1;
  Invalidate();
}

void TQMVRibbon::DoExit() {
  tk::TControl::DoExit();
  // The window's focus gone (a menu of the ribbon opened) keeps the road;
  // the focus on another control ends it.
  tk::TForm* F = ParentForm();
  if (F && F->ActiveControl() == this) return;
  LeaveKeys();
}

bool TQMVRibbon::WantKey(uint16_t Key, tk::TShiftState) {
  return FKeyMode && (Key == tk::VK_TAB || Key == tk::VK_RETURN || Key == tk::VK_ESCAPE ||
                      (Key >= tk::VK_LEFT && Key <= tk::VK_DOWN));
}

void TQMVRibbon::PressPart(TQMVRCollectionItem& AItem) {
  // As a click at its middle: the same road as the mouse's.
  const double X = (AItem.FRect.Left + AItem.FRect.Right) / 2.0, Y = (AItem.FRect.Top + AItem.FRect.Bottom) / 2.0;
  MouseMove(0, X, Y);
  MouseDown(tk::mbLeft, tk::ssLeft, X, Y);
  // The press may have destroyed the ribbon, so it must be asked for before the release is sent.
  if (tk::TComponent::IsLive(this)) MouseUp(tk::mbLeft, 0, X, Y);
}

void TQMVRibbon::KeyDown(uint16_t& Key, tk::TShiftState Shift) {
  tk::TControl::KeyDown(Key, Shift);
  if (!FKeyMode || !Key) return;
  const int tabs = FPages->FTabs.Count();
  if (Key == tk::VK_ESCAPE) {
    Key = 0;
    tk::TControl* back = FKeyReturn;
    LeaveKeys();
    if (back && tk::TComponent::IsLive(back) && back->CanFocus()) back->SetFocus();
    return;
  }
  if (FKeyItem < 0) {
    // On the tabs; the File tab opens the application menu, the others
    // show their pages as they get the focus.
    if (Key == tk::VK_LEFT || Key == tk::VK_RIGHT) {
      // The tabs stop at both ends, while the parts below wrap round. With 6 tabs, Right on tab 5
      // stays there.
      FKeyTab = std::clamp(FKeyTab + (Key == tk::VK_RIGHT ? 1 : -1), 0, std::max(0, tabs - 1));
      if (FKeyTab >= 1) SetSelectedPageIndex(FKeyTab);
    } else if (FKeyTab == 0 && (Key == tk::VK_RETURN || Key == tk::VK_DOWN)) {
      Key = 0;
      LeaveKeys();
      ShowAppMenu();
      return;
    } else if (Key == tk::VK_DOWN || Key == tk::VK_TAB || Key == tk::VK_RETURN) {
      if (!KeyParts().empty()) FKeyItem = 0;
    } else {
      return;
    }
    Key = 0;
    Invalidate();
    return;
  }
  std::vector<TQMVRCollectionItem*> parts = KeyParts();
  const int n = static_cast<int>(parts.size());
  // The page may have lost its last usable part since the previous key; the focus then returns to
  // the tabs.
  if (n == 0) {
    FKeyItem = -1;
  } else if (Key == tk::VK_RIGHT || Key == tk::VK_DOWN || (Key == tk::VK_TAB && !(Shift & tk::ssShift))) {
    // With 5 parts, forward from 4 gives 0, and backward from 0 gives (0 + 5 - 1) % 5 = 4. Up on
    // the first part is caught before that and leads to the tabs.
    FKeyItem = (FKeyItem + 1) % n;
  } else if (Key == tk::VK_UP && FKeyItem == 0) {
    FKeyItem = -1;
  } else if (Key == tk::VK_LEFT || Key == tk::VK_UP || Key == tk::VK_TAB) {
    FKeyItem = (FKeyItem + n - 1) % n;
  } else if (Key == tk::VK_RETURN || Key == tk::VK_SPACE) {
    Key = 0;
    // The list may have become shorter than the index, so the last part stands in.
    PressPart(*parts[static_cast<size_t>(std::min(FKeyItem, n - 1))]);
    return;
  } else {
    return;
  }
  Key = 0;
  if (FKeyItem >= 0 && FKeyItem < n) ScrollInto(parts[static_cast<size_t>(FKeyItem)]->FRect);
  Invalidate();
}

void TQMVRibbon::PaintKeyFocus(tk::TCanvas& C) {
  tk::TRect R{};
  if (FKeyItem < 0) {
    if (FKeyTab >= 0 && FKeyTab < FPages->FTabs.Count()) R = FPages->FTabs.Tab(FKeyTab).FRect;
  } else {
    std::vector<TQMVRCollectionItem*> parts = KeyParts();
    if (FKeyItem < static_cast<int>(parts.size())) R = parts[static_cast<size_t>(FKeyItem)]->FRect;
  }
  // R stays empty when the index matches no tab or part, and then no frame is drawn.
  if (R.Width() <= 2 || R.Height() <= 2) return;
  C.Pen = tk::TPen{};
  C.Pen.Color = 0x0078D7;
  C.Pen.Width = 2;
  C.Brush.Style = tk::bsClear;
  C.Rectangle(R.Left + 1, R.Top + 1, R.Right, R.Bottom);
}

}  // namespace qmv
