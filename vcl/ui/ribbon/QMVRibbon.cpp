/*
 * Keeps the ribbon's tabs and pages as two collections with matching indexes, lays them out, draws
 * them and passes the mouse on to their parts. Each paint takes the font's measurements if they
 * are still missing, then computes every rectangle, then draws from the results. Hit tests read
 * those same rectangles, so the mouse sees the layout of the last paint. Mouse moves choose the
 * current item, and presses and releases go to that item without a new search. Whatever removes a
 * part must therefore clear the current item first.
 */
#include "vcl/ui/ribbon/QMVRibbon.h"

#include <algorithm>
#include <cmath>

#include "vcl/ui/actions/QMVActionBases.h"
#include "toolkit/controls/QMVForm.h"
#include "vcl/ui/ribbon/QMVRibbonAppMenu.h"
#include "vcl/ui/ribbon/QMVRibbonLists.h"

namespace qmv {

namespace {
constexpr uint32_t clStrip = 0x2A579A, clTabHover = 0x3E6DB6, clPage = 0xF1F1F1, clLine = 0xD5D5D5,
                   clCaption = 0x666666, clContentHover = 0xD1D1D1, clContentDown = 0xA9A9A9;

// Leaves the brush solid, so code that draws text afterwards sets it to clear again.
void Fill(tk::TCanvas& C, const tk::TRect& R, uint32_t AColor) {
  C.Brush.Style = tk::bsSolid;
  C.Brush.Color = AColor;
  C.FillRect(R);
}

void Line(tk::TCanvas& C, int X1, int Y1, int X2, int Y2, uint32_t AColor) {
  C.Pen.Color = AColor;
  C.Pen.Width = 1;
  C.Pen.Style = tk::psSolid;
  C.Pen.Geometric = false;
  C.MoveTo(X1, Y1);
  C.LineTo(X2, Y2);
}
}  // namespace

// ---- items ----

TQMVRCollectionItem* TQMVRCollectionItem::Hit(int X, int Y) {
  // Because right and bottom edges count, two neighbours share an edge: with tabs at 0..68 and
  // 68..130, x = 68 hits both, and the one asked first wins. A disabled part is not hit at all.
  if (FEnabled && X >= FRect.Left && X <= FRect.Right && Y >= FRect.Top && Y <= FRect.Bottom) return this;
  return nullptr;
}

void TQMVRCollectionItem::MouseEnter() {
  if (FEnabled) FState = amsHoover;
}

void TQMVRCollectionItem::MouseLeave() {
  if (FEnabled) FState = amsNormal;
}

void TQMVRCollectionItem::MouseDown(tk::TMouseButton, tk::TShiftState, int, int) { FState = amsDown; }

// Hit is virtual, so the result is compared with this: a release over an inner part, outside, or
// on a disabled item ends in the normal state.
void TQMVRCollectionItem::MouseUp(tk::TMouseButton, tk::TShiftState, int X, int Y) {
  FState = Hit(X, Y) == this ? amsHoover : amsNormal;
}

// ---- tabs and pages ----

void TQMVRibbonTab::MouseDown(tk::TMouseButton B, tk::TShiftState S, int X, int Y) {
  // A tab acts on the press, not on the release.
  TQMVRCollectionItem::MouseDown(B, S, X, Y);
  if (FClickEvent) FClickEvent(*this);
}

TQMVRibbonTabs::TQMVRibbonTabs(TQMVRibbon* ARibbon)
    : tk::TCollection([](tk::TCollection* C) { return std::make_unique<TQMVRibbonTab>(C); }), FRibbon(ARibbon) {}

TQMVRibbonTab& TQMVRibbonTabs::Add() {
  auto& T = static_cast<TQMVRibbonTab&>(tk::TCollection::Add());
  FSelected = &T;
  return T;
}

// The cast relies on pages being created by the factory in TQMVRibbonPages. With no collection the
// groups simply have no ribbon.
TQMVRibbonPage::TQMVRibbonPage(tk::TCollection* ACollection) : TQMVRCollectionItem(ACollection) {
  auto* Pages = static_cast<TQMVRibbonPages*>(ACollection);
  FGroups = std::make_unique<TQMVRibbonGroups>(Pages ? Pages->FRibbon : nullptr, this);
}

// The tab holds the text. A page that has no tab yet drops the value, which is why Add links the
// tab.
void TQMVRibbonPage::SetCaption(const UString& AValue) {
  if (FTab) FTab->FCaption = AValue;
  if (auto* P = static_cast<TQMVRibbonPages*>(Collection()); P && P->FRibbon) P->FRibbon->Invalidate();
}

void TQMVRibbonPage::Assign(const tk::TPersistent& Source) {
  // Pages are assigned as empty pages: their content is not copied.
  if (!dynamic_cast<const TQMVRibbonPage*>(&Source)) AssignError(&Source);
}

TQMVRibbonPages::TQMVRibbonPages(TQMVRibbon* ARibbon)
    : tk::TCollection([](tk::TCollection* C) { return std::make_unique<TQMVRibbonPage>(C); }),
      FRibbon(ARibbon),
      FTabs(ARibbon) {}

// Adds page and tab together so that their indexes match; the click handler and Select depend on
// that.
TQMVRibbonPage& TQMVRibbonPages::Add() {
  auto& P = static_cast<TQMVRibbonPage&>(tk::TCollection::Add());
  TQMVRibbonTab& T = FTabs.Add();
  // The handler looks the index up at click time rather than keeping it. After page 1 is deleted,
  // the tab that was at 2 reports 1 and still finds its own page.
  T.FClickEvent = [this](TQMVRibbonTab& ATab) {
    const int I = ATab.Index();
    if (I >= 0 && I < Count()) Select(&Page(I));
  };
  P.FTab = &T;
  Select(&P);
  return P;
}

// The selected tab is derived from the page's index and is not set separately. Null is allowed and
// leaves both selections empty.
void TQMVRibbonPages::Select(TQMVRibbonPage* APage) {
  FSelected = APage;
  FTabs.FSelected = nullptr;
  if (APage) {
    const int I = APage->Index();
    if (I >= 0 && I < FTabs.Count()) FTabs.FSelected = &FTabs.Tab(I);
  }
  if (FRibbon) FRibbon->Invalidate();
}

void TQMVRibbonPages::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return;
  TQMVRibbonPage* Going = &Page(Index);
  // Moves the selection away before the page is freed. Of pages 0, 1, 2 with 1 selected, page 2 is
  // chosen; with 2 selected, page 1.
  if (Going == FSelected) {
    TQMVRibbonPage* Next = nullptr;
    if (Index + 1 < Count())
      Next = &Page(Index + 1);
    else if (Index > 0)
      Next = &Page(Index - 1);
    Select(Next);
  }
  // The current item may be the tab or a button of this page, and the pointer would outlast it.
  if (FRibbon && FRibbon->CurrItem()) FRibbon->CloseMessage();
  tk::TCollection::Delete(Index);
  if (Index < FTabs.Count()) FTabs.Delete(Index);
  // The selected tab follows the selected page's new index.
  Select(FSelected);
}

// ---- groups ----

TQMVRibbonGroup::TQMVRibbonGroup(tk::TCollection* ACollection) : TQMVRCollectionItem(ACollection) {
  // Both button collections live as long as the group, so Calc, Paint and Hit use them unchecked;
  // the content part may be missing and is tested each time.
  auto* Gs = static_cast<TQMVRibbonGroups*>(ACollection);
  FRibbon = Gs ? Gs->FRibbon : nullptr;
  FLarge = std::make_unique<TQMVRibbonButtons>(this, true);
  FSmall = std::make_unique<TQMVRibbonButtons>(this, false);
}

void TQMVRibbonGroup::SetCaption(const UString& AValue) {
  FCaption = AValue;
  if (FRibbon) FRibbon->Invalidate();
}

// Setting true twice keeps the existing part and its action; setting false discards both.
void TQMVRibbonGroup::SetContent(bool AValue) {
  if (AValue && !FContent) FContent = std::make_unique<TQMVRibbonSubButton>(FRibbon, nullptr);
  if (!AValue) {
    // The ribbon must let go of the part before it is freed.
    if (FRibbon && FRibbon->CurrItem() == FContent.get()) FRibbon->CloseMessage();
    FContent.reset();
  }
  if (FRibbon) FRibbon->Invalidate();
}

// Without a content part the action is dropped, so SetContent(true) has to come first.
void TQMVRibbonGroup::SetContentAction(tk::TAction* AAction) {
  if (FContent) FContent->FAction = AAction;
}

void TQMVRibbonGroup::Assign(const tk::TPersistent& Source) {
  if (!dynamic_cast<const TQMVRibbonGroup*>(&Source)) AssignError(&Source);
}

// Places the group at X and moves X on for the next one. The small buttons start where the large
// ones ended. The width is the larger of the buttons and the caption with margins: a caption 80
// wide, margin 7 and content size 16 need 110, so buttons 90 wide still give 110.
void TQMVRibbonGroup::Calc(tk::TCanvas& C, int& X, int Y) {
  TQMVRibbon& R = *FRibbon;
  int BX = X;
  FLarge->Calc(C, BX, Y);
  FSmall->Calc(C, BX, Y);
  int W = std::max(BX - X, C.TextWidth(FCaption) + 2 * R.FTextMargin + R.FContentSize);
  // Used when neither buttons nor caption give any width.
  if (W <= 0) W = 150;
  FRect = {X, Y, X + W, Y + R.FPageHeight};
  if (FContent)
    FContent->FRect = {FRect.Right - R.FContentSize, FRect.Bottom - R.FContentSize, FRect.Right, FRect.Bottom};
  // Leaves room for the dividing line that Paint draws at the group's right edge.
  X = FRect.Right + R.FLineWidth;
}

void TQMVRibbonGroup::Paint(tk::TCanvas& C) {
  TQMVRibbon& R = *FRibbon;
  Fill(C, {FRect.Left, FRect.Top, FRect.Right, FRect.Bottom - R.FRowHeight}, clPage);
  Line(C, FRect.Right, FRect.Top, FRect.Right, FRect.Bottom, clLine);
  FLarge->Paint(C);
  FSmall->Paint(C);
  // The caption's box ends before the content part, so the centred text does not run under it.
  tk::TRect Cap{FRect.Left, FRect.Bottom - R.FGrpCapSize, FRect.Right - (FContent ? R.FContentSize : 0), FRect.Bottom};
  Fill(C, Cap, clPage);
  C.Brush.Style = tk::bsClear;
  C.Font.Color = clCaption;
  C.DrawText(FCaption, Cap, tk::DT_CENTER | tk::DT_SINGLELINE | tk::DT_VCENTER);
  if (FContent) {
    const tk::TRect& S = FContent->FRect;
    Fill(C, S, FContent->FState == amsDown ? clContentDown : FContent->FState == amsHoover ? clContentHover : clPage);
    // Centres a 7 pixel glyph in the caption strip's height and keeps the same gap on the right:
    // with a strip of 19, o is 6 and the glyph starts 13 from the right and bottom edges.
    const int o = (R.FGrpCapSize - 7) / 2;
    const int x = S.Right - 7 - o, y = S.Bottom - 7 - o;
    C.Pen.Color = clCaption;
    C.Polyline({{x, y + 5}, {x, y}, {x + 6, y}});
    C.Polyline({{x + 3, y + 6}, {x + 6, y + 6}, {x + 6, y + 2}});
    C.Polyline({{x + 4, y + 5}, {x + 5, y + 5}, {x + 5, y + 3}});
    C.Polyline({{x + 4, y + 4}, {x + 2, y + 2}});
  }
}

// The group's own rectangle covers its parts, so it is asked last; otherwise no button could be
// hit.
TQMVRCollectionItem* TQMVRibbonGroup::Hit(int X, int Y) {
  if (FContent)
    if (TQMVRCollectionItem* H = FContent->Hit(X, Y)) return H;
  if (TQMVRCollectionItem* H = FLarge->Hit(X, Y)) return H;
  if (TQMVRCollectionItem* H = FSmall->Hit(X, Y)) return H;
  return TQMVRCollectionItem::Hit(X, Y);
}

TQMVRibbonGroups::TQMVRibbonGroups(TQMVRibbon* ARibbon, TQMVRibbonPage* APage)
    : tk::TCollection([](tk::TCollection* C) { return std::make_unique<TQMVRibbonGroup>(C); }),
      FRibbon(ARibbon),
      FPage(APage) {}

TQMVRibbonGroup& TQMVRibbonGroups::Add() {
  auto& G = static_cast<TQMVRibbonGroup&>(tk::TCollection::Add());
  if (FRibbon) FRibbon->Invalidate();
  return G;
}

// ---- the control ----

TQMVRibbon::TQMVRibbon(tk::TComponent* AOwner) : tk::TControl(AOwner) {
  SetAlign(tk::alTop);
  SetBounds(0, 0, 100, 100);
  Font.Name = u"Calibri";
  Font.Size = 10;
  // Calc, Paint and the mouse methods use the pages without a null check, so they have to exist
  // from here on.
  FPages = std::make_unique<TQMVRibbonPages>(this);
  FAppMenuItems = std::make_unique<TAppMenuItems>(this);
}

TQMVRibbon::~TQMVRibbon() {
  // The members are still alive in this body, so the menu closes before its items and the pages
  // go.
  HideAppMenu();
  FCurrItem = nullptr;
}

void TQMVRibbon::SetupFromMetrics(int ATextHeight, int AAverageWidth) {
  FTextHeight = ATextHeight;
  FTextMargin = FCharWidth = AAverageWidth;
  FRowHeight = static_cast<int>(std::lround(1.6 * FTextHeight));
  FTabHeight = 2 * FTextHeight;
  FTabMargin = 2 * AAverageWidth;
  FGrpCapSize = static_cast<int>(std::lround(1.2 * FTextHeight));
  FContentSize = FTextHeight;
  FPageHeight = 3 * FRowHeight + FGrpCapSize;
  FLineWidth = 1;
  FLargeWidth = 44;
  FSmallImgSz = 16;
  FLargeImgSz = 32;
  FSmallSplitSz = 2 * FCharWidth;
  FCheckBoxSz = FTextHeight;
  FSetupDone = true;
  // The extra pixel is the bottom line that Paint draws: 32 + 97 + 1 = 130.
  SetBounds(Left(), Top(), 200, FTabHeight + FPageHeight + 1);
}

// Measures once. A later change of Font alters the text but not these sizes while FSetupDone stays
// true.
void TQMVRibbon::Setup(tk::TCanvas& C) {
  if (FSetupDone) return;
  C.Font = Font;
  SetupFromMetrics(C.TextHeight(u"Wg"), C.AverageCharWidth());
}

void TQMVRibbon::Calc(tk::TCanvas& C) {
  C.Font = Font;
  int X = 0;
  for (int i = 0; i < FPages->FTabs.Count(); ++i) {
    TQMVRibbonTab& T = FPages->FTabs.Tab(i);
    T.FRect = {X, 0, X + C.TextWidth(T.FCaption) + 2 * FTabMargin, FTabHeight};
    X = T.FRect.Right;
  }
  // A newly shown page starts unscrolled.
  if (FScrollPage != FPages->FSelected) {
    FScrollPage = FPages->FSelected;
    FScrollX = 0;
  }
  // Hidden pages are laid out too, from x = 0, though painting and hit tests use the selected one.
  for (int p = 0; p < FPages->Count(); ++p) {
    TQMVRibbonPage& P = FPages->Page(p);
    const bool shown = &P == FPages->FSelected;
    // The page shown starts its groups scrolled.
    int GX = shown ? -FScrollX : 0;
    for (int g = 0; g < P.Groups().Count(); ++g) P.Groups().Group(g).Calc(C, GX, FTabHeight);
    P.FRect = {0, FTabHeight, GX, FTabHeight + FPageHeight};
    // Adding the scroll back gives the unscrolled width: content of 500 scrolled by 100 ends at GX
    // = 400 and yields 500.
    if (shown) FContentRight = GX + FScrollX;
  }
}

// Selection outranks hovering. The selected tab takes the page's colour, so it joins the page
// below it.
void TQMVRibbon::PaintTab(tk::TCanvas& C, TQMVRibbonTab& T) {
  const bool Highlighted = &T == FPages->FTabs.FSelected;
  Fill(C, T.FRect, Highlighted ? clPage : T.FState == amsHoover ? clTabHover : clStrip);
  C.Brush.Style = tk::bsClear;
  C.Font.Color = Highlighted ? clStrip : 0xFFFFFF;
  tk::TRect R = T.FRect;
  C.DrawText(T.FCaption, R, tk::DT_CENTER | tk::DT_SINGLELINE | tk::DT_VCENTER);
}

void TQMVRibbon::Paint(tk::TCanvas& C) {
  tk::TCanvasState Keep(C);
  // The order matters: Calc needs the measurements, and everything drawn below needs the
  // rectangles from Calc.
  Setup(C);
  Calc(C);
  Fill(C, {0, 0, Width(), Height()}, clPage);
  Fill(C, {0, 0, Width(), FTabHeight}, clStrip);
  Line(C, 0, Height() - 1, Width(), Height() - 1, clLine);
  C.Font = Font;
  for (int i = 0; i < FPages->FTabs.Count(); ++i) PaintTab(C, FPages->FTabs.Tab(i));
  if (TQMVRibbonPage* P = FPages->FSelected)
    for (int g = 0; g < P->Groups().Count(); ++g) {
      // Painting a group changes the font colour, so each one starts from the ribbon's font again.
      C.Font = Font;
      P->Groups().Group(g).Paint(C);
    }
  // Drawn after the groups, so that the arrows lie on top of them.
  PaintScrollArrows(C);
  if (FKeyMode) PaintKeyFocus(C);
}

// Returns 0 both for the first page and when no page is selected.
int TQMVRibbon::SelectedPageIndex() const { return FPages->FSelected ? FPages->FSelected->Index() : 0; }

void TQMVRibbon::SetSelectedPageIndex(int AValue) {
  if (AValue >= 0 && AValue < FPages->Count()) FPages->Select(&FPages->Page(AValue));
}

// Passing null also clears image lists that were set directly on the ribbon.
void TQMVRibbon::SetQMVActions(TQMVActionList* AValue) {
  if (FQMVActions) FQMVActions->RemoveFreeNotification(this);
  FQMVActions = AValue;
  if (!AValue) {
    FSmallImages = FLargeImages = nullptr;
    return;
  }
  // An image list that is already set stays. These fields are the fallback; the getters prefer the
  // action list's own images.
  if (!FSmallImages) FSmallImages = AValue->SmallImages;
  if (!FLargeImages) FLargeImages = AValue->LargeImages();
  AValue->FreeNotification(this);
}

tk::TImageList* TQMVRibbon::SmallImages() const {
  return FQMVActions && FQMVActions->SmallImages ? FQMVActions->SmallImages : FSmallImages;
}

tk::TImageList* TQMVRibbon::LargeImages() const {
  return FQMVActions && FQMVActions->LargeImages() ? FQMVActions->LargeImages() : FLargeImages;
}

// Clears pointers to components that are being freed; it frees nothing itself.
void TQMVRibbon::Notification(tk::TComponent* AComponent, tk::TOperation Operation) {
  tk::TControl::Notification(AComponent, Operation);
  if (Operation != tk::opRemove) return;
  if (AComponent == FQMVActions) {
    // Compared while FQMVActions is still set, since the image lists are read through it.
    if (FSmallImages == FQMVActions->SmallImages) FSmallImages = nullptr;
    if (FLargeImages == FQMVActions->LargeImages()) FLargeImages = nullptr;
    FQMVActions = nullptr;
  }
  if (AComponent == FSmallImages) FSmallImages = nullptr;
  if (AComponent == FLargeImages) FLargeImages = nullptr;
  if (AComponent == MRUAction) MRUAction = nullptr;
  // The drop-downs and the menu panel belong to the ribbon's owner, which
  // may free them first.
  if (AComponent == FAppMenu) FAppMenu = nullptr;
  if (AComponent == FListBox) FListBox = nullptr;
  if (AComponent == FColorPicker) FColorPicker = nullptr;
  if (AComponent == FDropForm) FDropForm = nullptr;
  if (AComponent == FAppMenuForm) FAppMenuForm = nullptr;
}

// Groups come before tabs, so on the shared edge at y = FTabHeight the page's part wins.
TQMVRCollectionItem* TQMVRibbon::HitTest(int X, int Y) {
  if (TQMVRibbonPage* P = FPages->FSelected)
    for (int g = 0; g < P->Groups().Count(); ++g)
      if (TQMVRCollectionItem* H = P->Groups().Group(g).Hit(X, Y)) return H;
  for (int i = 0; i < FPages->FTabs.Count(); ++i)
    if (TQMVRCollectionItem* H = FPages->FTabs.Tab(i).Hit(X, Y)) return H;
  return nullptr;
}

void TQMVRibbon::MouseMove(tk::TShiftState, double AX, double AY) {
  // Rounds down, not towards zero: -0.5 becomes -1 and misses, where a plain cast would give 0 and
  // hit the first column.
  TQMVRCollectionItem* H = HitTest(static_cast<int>(std::floor(AX)), static_cast<int>(std::floor(AY)));
  if (H == FCurrItem) return;
  // The state is set directly because the base MouseLeave leaves a disabled part as it is.
  if (FCurrItem) {
    FCurrItem->FState = amsNormal;
    FCurrItem->Repaint();
  }
  FCurrItem = nullptr;
  // Only buttons, their parts and tabs follow the mouse; a group does not.
  if (dynamic_cast<TQMVRibbonButton*>(H) || dynamic_cast<TQMVRibbonSubButton*>(H) ||
      dynamic_cast<TQMVRibbonTab*>(H)) {
    FCurrItem = H;
    H->MouseEnter();
  }
  Invalidate();
}

// With no current item, a release reaches no part until the mouse moves onto one again.
void TQMVRibbon::MouseLeave() {
  if (FCurrItem) FCurrItem->FState = amsNormal;
  FCurrItem = nullptr;
  Invalidate();
}

void TQMVRibbon::MouseDown(tk::TMouseButton Button, tk::TShiftState Shift, double AX, double AY) {
  const int X = static_cast<int>(std::floor(AX)), Y = static_cast<int>(std::floor(AY));
  for (bool right : {false, true})
    if (ScrollArrowShown(right) && ScrollArrow(right).Contains(X, Y)) {
      // Returns before FMouseIsDown is set, so the release that follows is not passed to the part
      // under the arrow.
      FArrowPressed = true;
      // Half the ribbon, but at least one arrow's width: 300 for a width of 600, 16 for a width of
      // 20.
      ScrollBy((right ? 1 : -1) * std::max(ScrollArrowWidth, Width() / 2));
      return;
    }
  FMouseIsDown = true;
  // The first tab's own MouseDown is skipped, so its click event does not run and its page is not
  // selected.
  if (FPages->FTabs.Count() > 0 && FCurrItem == &FPages->FTabs.Tab(0)) {
    ShowAppMenu();
    return;
  }
  HideAppMenu();
  if (FCurrItem) FCurrItem->MouseDown(Button, Shift, X, Y);
  Invalidate();
}

void TQMVRibbon::MouseUp(tk::TMouseButton Button, tk::TShiftState Shift, double AX, double AY) {
  FArrowPressed = false;
  // A release without a press that began on the ribbon is ignored. The flag is cleared before the
  // part runs, so a nested release is ignored too.
  if (!FMouseIsDown) return;
  FMouseIsDown = false;
  if (FCurrItem) FCurrItem->MouseUp(Button, Shift, static_cast<int>(std::floor(AX)), static_cast<int>(std::floor(AY)));
  Invalidate();
}

void TQMVRibbon::CloseMessage() {
  FCurrItem = nullptr;
  HideAppMenu();
}

// With the form at (100, 50) and the ribbon at (0, 30) in it, the point (10, 5) becomes (110, 85).
// Without a form, the form's place counts as 0.
tk::TPoint TQMVRibbon::ClientToScreenPoint(int X, int Y) const {
  double OX = 0, OY = 0;
  OriginInForm(OX, OY);
  tk::TForm* F = ParentForm();
  const int FX = F ? F->Left() : 0, FY = F ? F->Top() : 0;
  return {FX + static_cast<int>(OX) + X, FY + static_cast<int>(OY) + Y};
}

// X is the middle and Y the top edge: (20, 10) gives a triangle from (17, 10) to (23, 10) with its
// tip at (20, 13).
void TQMVRibbon::DrawDownBmp(tk::TCanvas& C, int X, int Y, uint32_t AColor) {
  C.Pen.Color = AColor;
  C.Brush.Style = tk::bsSolid;
  C.Brush.Color = AColor;
  C.Polygon({{X - 3, Y}, {X + 3, Y}, {X, Y + 3}});
}

void TQMVRibbon::DrawRightBmp(tk::TCanvas& C, const tk::TRect& R, uint32_t AColor) {
  const int cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2;
  C.Pen.Color = AColor;
  C.Brush.Style = tk::bsSolid;
  C.Brush.Color = AColor;
  C.Polygon({{cx, cy - 3}, {cx + 3, cy}, {cx, cy + 3}});
}

}  // namespace qmv
