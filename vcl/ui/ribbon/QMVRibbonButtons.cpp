// Ribbon buttons: the nine styles laid out large or small, painted by
// state, and pressed: an action runs, a menu drops down, a list or the
// colour picker opens, and a choice is written into the action first.
#include <algorithm>

#include "vcl/ui/actions/QMVActionBases.h"
#include "vcl/ui/ribbon/QMVRibbon.h"
#include "vcl/ui/ribbon/QMVRibbonLists.h"

namespace qmv {

namespace {
constexpr uint32_t clFace = 0xF1F1F1, clHover = 0xC5C5C5, clDown = 0xAEAEAE, clArrow = 0x666666,
                   clDisabledText = 0xB5B2B5, clLine = 0xD5D5D5;

// SetStyle creates a sub button for exactly the styles named by these two tests, so code that has
// passed one of them uses FSplitBtn without a null check.
bool IsSplitStyle(TQMVRibbonButtonStyle S) { return S == arbsSplit || S == arbsSplitThemeColors; }
bool IsComboStyle(TQMVRibbonButtonStyle S) { return S == arbsComboBox || S == arbsFontComboBox; }

// Leaves the brush solid, so a caller that goes on to draw text sets bsClear again.
void Fill(tk::TCanvas& C, const tk::TRect& R, uint32_t AColor) {
  C.Brush.Style = tk::bsSolid;
  C.Brush.Color = AColor;
  C.FillRect(R);
}

void Frame(tk::TCanvas& C, const tk::TRect& R, uint32_t AColor) {
  C.Brush.Style = tk::bsSolid;
  C.Brush.Color = AColor;
  C.FrameRect(R);
}
}  // namespace

// ---- sub buttons ----

void TQMVRibbonSubButton::MouseDown(tk::TMouseButton B, tk::TShiftState S, int X, int Y) {
  // The drop-down part reacts to the press, while its own action, if set, waits for the release in
  // MouseUp.
  TQMVRCollectionItem::MouseDown(B, S, X, Y);
  if (FButton) FButton->SplitClicked();
}

void TQMVRibbonSubButton::MouseUp(tk::TMouseButton B, tk::TShiftState S, int X, int Y) {
  TQMVRCollectionItem::MouseUp(B, S, X, Y);
  if (FAction) FAction->Execute();
}

void TQMVRibbonSubButton::Repaint() {
  if (FRibbon) FRibbon->Invalidate();
}

// ---- buttons ----

TQMVRibbonButton::TQMVRibbonButton(tk::TCollection* ACollection) : TQMVRCollectionItem(ACollection) {
  // The collection must be a TQMVRibbonButtons, as the cast is unchecked. Without a group the
  // ribbon stays null, which is why many methods test FRibbon.
  if (auto* Bs = static_cast<TQMVRibbonButtons*>(ACollection); Bs && Bs->FGroup) FRibbon = Bs->FGroup->FRibbon;
}

TQMVRibbonButton::~TQMVRibbonButton() {
  if (FRibbon) FRibbon->ForgetItem(this);
  // The sub button still exists here, since members are destroyed after this body, so the ribbon
  // can be told about both objects.
  if (FSplitBtn && FRibbon) FRibbon->ForgetItem(FSplitBtn.get());
}

// The size belongs to the collection: all buttons of one TQMVRibbonButtons are large or all are
// small.
bool TQMVRibbonButton::IsLarge() const {
  auto* Bs = static_cast<TQMVRibbonButtons*>(Collection());
  return Bs && Bs->FLarge;
}

void TQMVRibbonButton::SetStyle(TQMVRibbonButtonStyle AValue) {
  FStyle = AValue;
  if (IsSplitStyle(AValue) || IsComboStyle(AValue)) {
    // An existing sub button is kept, so a change between split and combo styles does not lose its
    // action.
    if (!FSplitBtn) FSplitBtn = std::make_unique<TQMVRibbonSubButton>(FRibbon, this);
  } else if (FSplitBtn) {
    // The ribbon must let go of the sub button before reset destroys it.
    if (FRibbon) FRibbon->ForgetItem(FSplitBtn.get());
    FSplitBtn.reset();
  }
  // Leaving the check box style later does not undo these two settings.
  if (AValue == arbsCheckBox) {
    ShowCaption = true;
    AutoCheck = true;
  }
  if (FRibbon) FRibbon->Invalidate();
}

// Has no effect until a split or combo style has created the sub button, so SetStyle must be
// called first.
void TQMVRibbonButton::SetSplitAction(tk::TAction* AAction) {
  if (FSplitBtn) FSplitBtn->FAction = AAction;
}

void TQMVRibbonButton::ActionChanged(tk::TAction& A) {
  Caption = A.Caption();
  AutoCheck = A.AutoCheck;
  Checked = A.Checked();
  // A large button's index counts into LargeImages and a small one's into SmallImages, so the
  // action's index is taken over for small buttons only.
  if (!IsLarge()) ImageIndex = A.ImageIndex();
  // An action without a group leaves the button's own group in place.
  if (A.GroupIndex > 0) GroupIndex = A.GroupIndex;
  if (FRibbon) FRibbon->Invalidate();
}

// X comes in as the left edge and goes out as the start of the next button.
void TQMVRibbonButton::Calc(tk::TCanvas& C, int& X, int Y) {
  if (IsLarge())
    CalcLarge(C, X, Y);
  else
    CalcSmall(C, X, Y);
}

void TQMVRibbonButton::CalcLarge(tk::TCanvas& C, int& X, int Y) {
  TQMVRibbon& R = *FRibbon;
  const bool ByCaption = FStyle == arbsNormal || FStyle == arbsDropDown || IsSplitStyle(FStyle);
  if (!ByCaption && FStyle != arbsSeparator) {
    // Styles with no large form get an empty rectangle and leave X alone; Paint and Hit skip such
    // a button.
    FRect = {};
    return;
  }
  int w = 0;
  if (FStyle != arbsSeparator && !Caption.empty()) {
    // The caption breaks at its last blank: "Paste As Text" becomes "Paste As" over "Text". A
    // blank in first place does not count. PaintLargeCaption has to split the same way, or the
    // text would not fit the measured width.
    const size_t blank = Caption.rfind(u' ');
    if (blank == UString::npos || blank == 0) {
      w = C.TextWidth(Caption);
    } else {
      // Ten pixels for the arrow beside the second line. A one-line caption has its arrow
      // underneath and needs no extra width.
      const int extra = FStyle == arbsDropDown || IsSplitStyle(FStyle) ? 10 : 0;
      w = std::max(C.TextWidth(Caption.substr(0, blank)), C.TextWidth(Caption.substr(blank + 1)) + extra);
    }
    w += 2 * R.FTextMargin;
  }
  FRect.Left = X + 2;
  FRect.Top = Y + 2;
  // With X 0, a large width of 60 and a text width of 50, Left is 2 and Right is 60, so the next
  // button starts at 61.
  FRect.Right = FStyle == arbsSeparator ? FRect.Left + R.FCharWidth - 2 : FRect.Left + std::max(R.FLargeWidth, w) - 2;
  FRect.Bottom = FRect.Top + 3 * R.FRowHeight - 2;
  // The drop-down half covers the two text lines at the bottom; the image above them belongs to
  // the main half.
  if (FSplitBtn) FSplitBtn->FRect = {FRect.Left, FRect.Bottom - 2 * R.FTextHeight, FRect.Right, FRect.Bottom};
  X = FRect.Right + 1;
}

void TQMVRibbonButton::CalcSmall(tk::TCanvas& C, int& X, int Y) {
  TQMVRibbon& R = *FRibbon;
  // The width starts at -2 and each part adds to it. With X 10, a row height of 22 and an image
  // alone, Left is 11 and Right is 9 + 24 = 33, a square of 22.
  FRect = {X + 1, Y + 1, X - 1, Y + 1 + R.FRowHeight - 1};
  if (ImageIndex >= 0) FRect.Right += R.FRowHeight + 2;
  const bool Shown = ShowCaption && !Caption.empty();
  switch (FStyle) {
    case arbsNormal:
    case arbsDropDown:
      if (Shown) FRect.Right += C.TextWidth(Caption) + 2 * R.FTextMargin;
      if (FStyle == arbsDropDown) FRect.Right += R.FCharWidth;
      break;
    // The caption counts here without a look at ShowCaption, because Paint draws it for a check
    // box in any case.
    case arbsCheckBox: FRect.Right += C.TextWidth(Caption) + R.FSmallImgSz + 2 * R.FTextMargin; break;
    case arbsSplit:
    case arbsSplitThemeColors:
      if (Shown) FRect.Right += C.TextWidth(Caption) + R.FTextMargin;
      FRect.Right += R.FSmallSplitSz;
      break;
    case arbsComboBox:
    case arbsFontComboBox:
      // The width comes from ComboWidth in characters, not from the caption, so choosing another
      // entry does not shift the neighbours.
      FRect.Right += R.FCharWidth * ComboWidth + 2 * R.FTextMargin + R.FSmallSplitSz + 2;
      break;
    case arbsSeparator: FRect.Right = FRect.Left + R.FSmallImgSz / 4; break;
    case arbsBreak: break;
  }
  // A button is at least as wide as a row is high, which also repairs the negative starting width
  // of one with neither image nor caption.
  if (FStyle != arbsSeparator && FRect.Right - FRect.Left < R.FRowHeight) FRect.Right = FRect.Left + R.FRowHeight;
  if (FSplitBtn) {
    const int w = IsComboStyle(FStyle) ? R.FSmallSplitSz + 2 : R.FSmallSplitSz;
    // Taken from the right edge after the minimum width has been applied, so the arrow part stays
    // inside the button.
    FSplitBtn->FRect = {FRect.Right - w, FRect.Top, FRect.Right, FRect.Bottom};
  }
  X = FRect.Right + 1;
}

void TQMVRibbonButton::PaintButton(tk::TCanvas& C, const tk::TRect& R, TQMVRMouseState S) {
  // A checked button gets an outline only under the mouse or while pressed; otherwise it is a flat
  // fill in the pressed colour.
  if (Checked && S != amsNormal) {
    C.Pen.Color = 0x808080;
    C.Brush.Style = tk::bsSolid;
    C.Brush.Color = clDown;
    C.Rectangle(R.Left, R.Top, R.Right, R.Bottom);
    return;
  }
  Fill(C, R, Checked || S == amsDown ? clDown : S == amsHoover ? clHover : clFace);
}

void TQMVRibbonButton::PaintLargeCaption(tk::TCanvas& C) {
  TQMVRibbon& R = *FRibbon;
  if (tk::TImageList* L = R.LargeImages(); L && ImageIndex >= 0 && ImageIndex < L->Count())
    L->Draw(C, (FRect.Left + FRect.Right - L->Width) / 2, FRect.Top + 2, ImageIndex, FEnabled);
  const bool Arrow = FStyle == arbsDropDown || IsSplitStyle(FStyle);
  // Two text lines are reserved at the bottom even when the caption needs only one.
  const int top = FRect.Bottom - 2 * R.FTextHeight;
  C.Brush.Style = tk::bsClear;
  C.Font.Color = FEnabled ? 0x000000 : clDisabledText;
  const size_t blank = Caption.rfind(u' ');
  if (blank == UString::npos || blank == 0) {
    tk::TRect T{FRect.Left, top, FRect.Right, top + R.FTextHeight};
    C.DrawText(Caption, T, tk::DT_CENTER | tk::DT_SINGLELINE | tk::DT_VCENTER);
    if (Arrow) TQMVRibbon::DrawDownBmp(C, (FRect.Left + FRect.Right) / 2, top + R.FTextHeight + 5, clArrow);
    return;
  }
  tk::TRect T1{FRect.Left, top, FRect.Right, top + R.FTextHeight};
  C.DrawText(Caption.substr(0, blank), T1, tk::DT_CENTER | tk::DT_SINGLELINE | tk::DT_VCENTER);
  tk::TRect T2{FRect.Left, top + R.FTextHeight, FRect.Right - (Arrow ? 10 : 0), top + 2 * R.FTextHeight};
  const UString second = Caption.substr(blank + 1);
  C.DrawText(second, T2, tk::DT_CENTER | tk::DT_SINGLELINE | tk::DT_VCENTER);
  if (Arrow) {
    // Right edge of the centred text: in a field from 0 to 60 a text 40 wide ends at 50, and the
    // arrow is centred at 56.
    const int textRight = (T2.Left + T2.Right + C.TextWidth(second)) / 2;
    TQMVRibbon::DrawDownBmp(C, textRight + 6, T2.Top + 5, clArrow);
  }
}

void TQMVRibbonButton::Paint(tk::TCanvas& C) {
  if (FStyle == arbsBreak || FRect.Right <= FRect.Left) return;
  TQMVRibbon& R = *FRibbon;
  const tk::TRect& B = FRect;
  C.Brush.Style = tk::bsClear;
  // The separator, check box and combo styles paint themselves completely and return; the other
  // styles share the code after the switch.
  switch (FStyle) {
    case arbsSeparator: {
      C.Pen.Color = clLine;
      const int x = (B.Left + B.Right) / 2;
      C.MoveTo(x, B.Top);
      C.LineTo(x, B.Bottom);
      return;
    }
    case arbsCheckBox: {
      Fill(C, B, clFace);
      const int s = R.FCheckBoxSz, x = B.Left + R.FTextMargin / 2, y = (B.Top + B.Bottom - s) / 2;
      C.Pen.Color = 0x000000;
      C.Brush.Style = tk::bsSolid;
      C.Brush.Color = FState == amsDown ? clDown : FState == amsHoover ? clHover : 0xFFFFFF;
      C.Rectangle(x, y, x + s, y + s);
      if (Checked) {
        C.Pen.Width = 2;
        C.MoveTo(x + 3, y + 3);
        C.LineTo(x + s - 3, y + s - 3);
        C.MoveTo(x + s - 3, y + 3);
        C.LineTo(x + 3, y + s - 3);
        // The pen is shared by everything drawn on this canvas, so the width goes back to 1 after
        // the cross.
        C.Pen.Width = 1;
      }
      tk::TRect T{B.Left + R.FSmallImgSz, B.Top, B.Right, B.Bottom};
      C.Brush.Style = tk::bsClear;
      C.Font.Color = FEnabled ? 0x000000 : clDisabledText;
      C.DrawText(Caption, T, tk::DT_CENTER | tk::DT_SINGLELINE | tk::DT_VCENTER);
      return;
    }
    case arbsComboBox:
    case arbsFontComboBox: {
      C.Pen.Color = FState == amsHoover ? clDown : clHover;
      C.Brush.Style = tk::bsSolid;
      C.Brush.Color = 0xFFFFFF;
      C.Rectangle(B.Left, B.Top, B.Right, B.Bottom);
      tk::TRect D = FSplitBtn->FRect;
      // One pixel is taken off each side so that the fill does not cover the outline just drawn.
      D = {D.Left + 1, D.Top + 1, D.Right - 1, D.Bottom - 1};
      const TQMVRMouseState S = FSplitBtn->FState;
      Fill(C, D, Checked || S == amsDown ? clDown : S == amsHoover ? clHover : 0xFFFFFF);
      TQMVRibbon::DrawDownBmp(C, (D.Left + D.Right) / 2, (D.Top + D.Bottom) / 2 - 1, clArrow);
      tk::TRect T{B.Left + 1 + R.FTextMargin / 2, B.Top + 1, D.Left, B.Bottom - 1};
      C.Brush.Style = tk::bsClear;
      C.Font.Color = FEnabled ? 0x000000 : clDisabledText;
      C.DrawText(Caption, T, tk::DT_LEFT | tk::DT_SINGLELINE | tk::DT_VCENTER);
      return;
    }
    default: break;
  }
  if (IsSplitStyle(FStyle)) {
    const tk::TRect& S = FSplitBtn->FRect;
    // The main half ends where the sub button begins: above it on a large button, left of it on a
    // small one.
    tk::TRect Main = B;
    if (IsLarge())
      Main.Bottom = S.Top;
    else
      Main.Right = S.Left;
    PaintButton(C, Main, FState);
    PaintButton(C, S, FSplitBtn->FState);
    // Each half shows its own state, but one frame around both appears as soon as either is
    // hovered or pressed.
    if (FState != amsNormal || FSplitBtn->FState != amsNormal) Frame(C, B, clHover);
  } else if (IsLarge() || FStyle == arbsNormal || FStyle == arbsDropDown) {
    PaintButton(C, B, FState);
  }
  if (IsLarge()) {
    PaintLargeCaption(C);
    return;
  }
  int textLeft = B.Left;
  if (tk::TImageList* L = R.SmallImages(); L && ImageIndex >= 0 && ImageIndex < L->Count()) {
    // With a height of 22 and an image size of 16 the offset is 4, so the text starts 20 pixels
    // from the left edge.
    const int o = (B.Height() - R.FSmallImgSz) / 2 + 1;
    L->Draw(C, B.Left + o, B.Top + (B.Height() - L->Height) / 2, ImageIndex, FEnabled);
    textLeft = B.Left + o + R.FSmallImgSz;
  }
  C.Brush.Style = tk::bsClear;
  C.Font.Color = FEnabled ? 0x000000 : clDisabledText;
  if (IsSplitStyle(FStyle)) {
    const tk::TRect& S = FSplitBtn->FRect;
    if (ShowCaption) {
      tk::TRect T{textLeft + R.FTextMargin / 2, B.Top, S.Left, B.Bottom};
      C.DrawText(Caption, T, tk::DT_LEFT | tk::DT_SINGLELINE | tk::DT_VCENTER);
    }
    TQMVRibbon::DrawDownBmp(C, (S.Left + S.Right) / 2, (B.Top + B.Bottom) / 2 - 1, clArrow);
    return;
  }
  int right = B.Right;
  if (FStyle == arbsDropDown) {
    // The arrow takes one and a half character widths: with Right 100 and a width of 8 it is
    // centred at 92 and the text ends at 88.
    right -= R.FCharWidth / 2;
    TQMVRibbon::DrawDownBmp(C, right - R.FCharWidth / 2, (B.Top + B.Bottom) / 2 - 1, clArrow);
    right -= R.FCharWidth;
  }
  if (ShowCaption) {
    tk::TRect T{textLeft, B.Top, right, B.Bottom};
    C.DrawText(Caption, T, tk::DT_CENTER | tk::DT_SINGLELINE | tk::DT_VCENTER);
  }
}

TQMVRCollectionItem* TQMVRibbonButton::Hit(int X, int Y) {
  TQMVRCollectionItem* H = TQMVRCollectionItem::Hit(X, Y);
  // Only split styles hand out the sub button. A combo answers as a whole, so a press anywhere on
  // it opens the list through MouseDown.
  if (H && FSplitBtn && IsSplitStyle(FStyle))
    if (TQMVRCollectionItem* S = FSplitBtn->Hit(X, Y)) return S;
  return H;
}

void TQMVRibbonButton::Repaint() {
  if (FRibbon) FRibbon->Invalidate();
}

void TQMVRibbonButton::MouseDown(tk::TMouseButton B, tk::TShiftState S, int X, int Y) {
  if (!FEnabled) return;
  TQMVRCollectionItem::MouseDown(B, S, X, Y);
  if (FStyle == arbsDropDown) {
    DoDropDown();
  } else if (IsComboStyle(FStyle)) {
    // Set before the list opens, so the arrow field is painted in the pressed colour.
    Checked = true;
    FRibbon->ShowListBox(*this, FRect.Left, FRect.Bottom + 1, FStyle == arbsFontComboBox);
  }
}

void TQMVRibbonButton::MouseUp(tk::TMouseButton B, tk::TShiftState S, int X, int Y) {
  if (!FEnabled) return;
  TQMVRCollectionItem::MouseUp(B, S, X, Y);
  if (GroupIndex > 0) static_cast<TQMVRibbonButtons*>(Collection())->DoGroup(*this);
  if (AutoCheck) Checked = !Checked;
  // A combo runs its action from ListBoxClicked instead, once the choice has been stored in it.
  if (Action() && !IsComboStyle(FStyle)) Action()->Execute();
}

void TQMVRibbonButton::SplitClicked() {
  if (FStyle == arbsSplit) {
    // A menu takes precedence over the list; the list is tried only when DoDropDown found none.
    if (DoDropDown()) return;
    // The handler runs before the count is tested, so it can still fill ComboItems. If the list
    // stays empty, nothing opens.
    if (FRibbon->OnBeforeShowListBox) FRibbon->OnBeforeShowListBox(*this);
    if (ComboItems.Count() > 0) {
      Checked = true;
      FRibbon->ShowListBox(*this, FRect.Left, FRect.Bottom + 1, false);
    }
  } else if (FStyle == arbsSplitThemeColors) {
    FRibbon->ShowColorPicker(*this, FRect.Left, FRect.Bottom + 1);
  }
}

// Returns whether a menu was found and shown. The button's own DropDownMenu comes first, then one
// supplied by its action.
bool TQMVRibbonButton::DoDropDown() {
  tk::TPopupMenu* Menu = DropDownMenu;
  if (!Menu)
    if (auto* A = dynamic_cast<TQMVActionBase*>(Action())) {
      // Prepare runs before the action is asked for its menu, which gives it the chance to set one
      // up.
      A->Prepare();
      Menu = dynamic_cast<tk::TPopupMenu*>(A->HasObject(typeid(tk::TPopupMenu)));
    }
  if (!Menu) return false;
  // The button looks pressed for the length of the Popup call. Afterwards Checked is false
  // whatever it was before.
  Checked = true;
  FRibbon->Invalidate();
  const tk::TPoint P = FRibbon->ClientToScreenPoint(FRect.Left, FRect.Bottom + 1);
  Menu->Popup(P.X, P.Y);
  Checked = false;
  FRibbon->Invalidate();
  return true;
}

void TQMVRibbonButton::ListBoxClicked(int AIndex, const UString& AText) {
  // A negative index means no choice was made: caption and action stay as they are.
  if (AIndex < 0) return;
  Caption = AText;
  Repaint();
  tk::TAction* A = Action();
  if (!A) return;
  // The choice has to be in the action before Execute, as its handler reads it from there. Any
  // action gets the text as its caption; a TQMVActionBase also gets index and text as values.
  A->SetCaption(AText);
  if (auto* B = dynamic_cast<TQMVActionBase*>(A)) {
    B->FValInteger = AIndex;
    B->FValString = AText;
  }
  A->Execute();
}

// The colour reaches the action as decimal text in its caption: 0x0000FF arrives as "255", and the
// handler has to turn it back into a number.
void TQMVRibbonButton::ColorPickerClicked(uint32_t AColor) {
  tk::TAction* A = Action();
  if (!A) return;
  // Automatic travels as 0xFF000000, never as 0 (black).
  A->SetCaption(U8(std::to_string(AColor)));
  A->Execute();
}

// ---- collections ----

TQMVRibbonButtons::TQMVRibbonButtons(TQMVRibbonGroup* AGroup, bool ALarge)
    : tk::TCollection([](tk::TCollection* C) { return std::make_unique<TQMVRibbonButton>(C); }),
      FGroup(AGroup),
      FLarge(ALarge) {}

TQMVRibbonButton& TQMVRibbonButtons::Add() {
  auto& B = static_cast<TQMVRibbonButton&>(tk::TCollection::Add());
  if (FGroup && FGroup->FRibbon) FGroup->FRibbon->Invalidate();
  return B;
}

TQMVRibbonButton& TQMVRibbonButtons::Add(const UString& ACaption, int AImageIndex, tk::TAction* AAction) {
  TQMVRibbonButton& B = Add();
  B.Caption = ACaption;
  B.ImageIndex = AImageIndex;
  // Whenever ActionChanged runs for the linked action, it replaces this caption and, on a small
  // button, the image index.
  B.SetAction(AAction);
  return B;
}

void TQMVRibbonButtons::Assign(const tk::TPersistent& Source) {
  auto* S = dynamic_cast<const TQMVRibbonButtons*>(&Source);
  // Buttons are not copied: only an empty collection of the same type is accepted, and taking it
  // over amounts to clearing this one.
  if (!S || S->Count() > 0) AssignError(&Source);
  Clear();
}

void TQMVRibbonButtons::Calc(tk::TCanvas& C, int& X, int Y) {
  TQMVRibbon& R = *FGroup->FRibbon;
  const int X0 = X;
  if (FLarge) {
    // Large buttons stand in one line, each Calc moving X on for the next.
    for (int i = 0; i < Count(); ++i) Button(i).Calc(C, X, Y);
    FRect = {X0, Y, X, Y + 3 * R.FRowHeight};
    return;
  }
  FBreakCount = 0;
  for (int i = 0; i < Count(); ++i)
    if (Button(i).Style() == arbsBreak && FBreakCount < 2) ++FBreakCount;
  // Spreads the rows over the three-row height. With a row height of 24, a single row starts 24
  // down, two rows start 8 down and three start at the top.
  const int Offset = FBreakCount == 0 ? R.FRowHeight : FBreakCount == 1 ? R.FRowHeight / 3 : 0;
  int RowY = Y + Offset, RX = X0, Widest = X0;
  for (int i = 0; i < Count(); ++i) {
    TQMVRibbonButton& B = Button(i);
    if (B.Style() == arbsBreak) {
      Widest = std::max(Widest, RX);
      RX = X0;
      RowY += R.FRowHeight;
      // An empty rectangle keeps the break itself from being painted or hit.
      B.FRect = {};
      continue;
    }
    B.Calc(C, RX, RowY);
  }
  // The last row has no break after it, so its width is taken into account here.
  Widest = std::max(Widest, RX);
  FRect = {X0, Y, Widest, Y + R.FRowHeight};
  // The next block starts to the right of the widest row, not of the last one.
  X = Widest;
}

void TQMVRibbonButtons::Paint(tk::TCanvas& C) {
  for (int i = 0; i < Count(); ++i) Button(i).Paint(C);
}

TQMVRCollectionItem* TQMVRibbonButtons::Hit(int X, int Y) {
  for (int i = 0; i < Count(); ++i) {
    TQMVRibbonButton& B = Button(i);
    // Breaks and buttons without an area are passed over; the first button that reports a hit
    // wins.
    if (B.Style() == arbsBreak || B.FRect.Right <= B.FRect.Left) continue;
    if (TQMVRCollectionItem* H = B.Hit(X, Y)) return H;
  }
  return nullptr;
}

// Works like radio buttons within this one collection. Call it only for a GroupIndex above 0, as
// MouseUp does: with 0 it would uncheck all buttons that belong to no group.
void TQMVRibbonButtons::DoGroup(TQMVRibbonButton& AButton) {
  for (int i = 0; i < Count(); ++i)
    if (&Button(i) != &AButton && Button(i).GroupIndex == AButton.GroupIndex) Button(i).Checked = false;
  AButton.Checked = true;
  if (FGroup->FRibbon) FGroup->FRibbon->Invalidate();
}

}  // namespace qmv
