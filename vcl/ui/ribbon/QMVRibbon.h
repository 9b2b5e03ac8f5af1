#pragma once
// The ribbon: a strip of tabs, and under it the selected page with its
// groups of large and small buttons, each bound to an action. The first tab
// opens the application menu instead of a page. Measurements come from the
// font's metrics at the first paint; layout runs at every paint, from the
// collections, so the host only fills pages, groups and buttons.

#include <memory>
#include <vector>

#include "platform/text/QMVStringList.h"
#include "toolkit/controls/QMVControl.h"
#include "toolkit/core/QMVActions.h"
#include "toolkit/core/QMVCollections.h"
#include "toolkit/graphics/QMVCanvas.h"
#include "toolkit/widgets/QMVImageList.h"
#include "toolkit/widgets/QMVMenus.h"

namespace qmv {

class TQMVRibbon;
class TAppMenuItems;
class TQMVRibbonAppMenu;
class TQMVRListBox;
class TQMVRMultiColorPicker;
class TQMVRibbonButton;
class TQMVActionList;

enum TQMVRMouseState { amsNormal, amsHoover, amsSplitHoover, amsDown, amsHooverDown };

// What every ribbon part has: a rectangle (ribbon client coordinates, right
// and bottom edges hit), a mouse state and an enabled flag.
class TQMVRCollectionItem : public tk::TCollectionItem {
 public:
  explicit TQMVRCollectionItem(tk::TCollection* ACollection) : tk::TCollectionItem(ACollection) {}
  tk::TRect FRect;
  TQMVRMouseState FState = amsNormal;
  bool FCapture = false;
  bool FEnabled = true;
  virtual TQMVRCollectionItem* Hit(int X, int Y);
  virtual void MouseEnter();
  virtual void MouseLeave();
  virtual void Paint(tk::TCanvas& ACanvas) { (void)ACanvas; }
  virtual void MouseDown(tk::TMouseButton Button, tk::TShiftState Shift, int X, int Y);
  virtual void MouseUp(tk::TMouseButton Button, tk::TShiftState Shift, int X, int Y);
  // Repaints this part alone (the whole ribbon here: the ribbon paints whole).
  virtual void Repaint() {}
};

enum TQMVRibbonButtonStyle {
  arbsNormal,
  arbsDropDown,
  arbsCheckBox,
  arbsSplit,
  arbsSplitThemeColors,
  arbsComboBox,
  arbsFontComboBox,
  arbsSeparator,
  arbsBreak
};

// A split or content part: released, it runs its own action.
class TQMVRibbonSubButton : public TQMVRCollectionItem {
 public:
  TQMVRibbonSubButton(TQMVRibbon* ARibbon, TQMVRibbonButton* AButton)
      : TQMVRCollectionItem(nullptr), FRibbon(ARibbon), FButton(AButton) {}
  TQMVRibbon* FRibbon;
  TQMVRibbonButton* FButton;
  tk::TAction* FAction = nullptr;
  void MouseDown(tk::TMouseButton Button, tk::TShiftState Shift, int X, int Y) override;
  void MouseUp(tk::TMouseButton Button, tk::TShiftState Shift, int X, int Y) override;
  void Repaint() override;
};

class TQMVRibbonButtons;

class TQMVRibbonButton : public TQMVRCollectionItem, public tk::TActionClient {
 public:
  explicit TQMVRibbonButton(tk::TCollection* ACollection);
  ~TQMVRibbonButton() override;
  UString ClassName() const override { return u"TQMVRibbonButton"; }
  TQMVRibbon* FRibbon = nullptr;
  UString Name;
  TQMVRibbonButtonStyle Style() const { return FStyle; }
  void SetStyle(TQMVRibbonButtonStyle AValue);
  UString Caption = u"Button";
  bool ShowCaption = false;
  int ImageIndex = -1;
  bool Checked = false;
  bool AutoCheck = false;
  int GroupIndex = -1;
  int ComboWidth = 8;
  TStringList ComboItems;
  tk::TPopupMenu* DropDownMenu = nullptr;
  TQMVRibbonSubButton* SplitPart() const { return FSplitBtn.get(); }
  void SetSplitAction(tk::TAction* AAction);
  // One button follows one action: caption, AutoCheck, Checked (a small
  // button also its image), its group index when above 0.
  void ActionChanged(tk::TAction& A) override;
  bool IsLarge() const;

  void Calc(tk::TCanvas& C, int& X, int Y);
  void Paint(tk::TCanvas& C) override;
  TQMVRCollectionItem* Hit(int X, int Y) override;
  void MouseDown(tk::TMouseButton Button, tk::TShiftState Shift, int X, int Y) override;
  void MouseUp(tk::TMouseButton Button, tk::TShiftState Shift, int X, int Y) override;
  void Repaint() override;
  void SplitClicked();
  // The host's menu, else the action's menu prepared anew; false without one.
  bool DoDropDown();
  // A list choice: the text, index and text into the action, then it runs.
  void ListBoxClicked(int AIndex, const UString& AText);
  // A colour choice (0xRRGGBB, automatic 0xFF000000) as the action's caption.
  void ColorPickerClicked(uint32_t AColor);

 private:
  void CalcLarge(tk::TCanvas& C, int& X, int Y);
  void CalcSmall(tk::TCanvas& C, int& X, int Y);
  void PaintButton(tk::TCanvas& C, const tk::TRect& R, TQMVRMouseState S);
  void PaintLargeCaption(tk::TCanvas& C);
  TQMVRibbonButtonStyle FStyle = arbsNormal;
  std::unique_ptr<TQMVRibbonSubButton> FSplitBtn;
};

class TQMVRibbonGroup;

class TQMVRibbonButtons : public tk::TCollection {
 public:
  TQMVRibbonButtons(TQMVRibbonGroup* AGroup, bool ALarge);
  UString ClassName() const override { return u"TQMVRibbonButtons"; }
  TQMVRibbonGroup* FGroup;
  bool FLarge;
  int FBreakCount = 0;
  tk::TRect FRect;
  TQMVRibbonButton& Add();
  TQMVRibbonButton& Add(const UString& ACaption, int AImageIndex, tk::TAction* AAction);
  TQMVRibbonButton& Button(int I) const { return static_cast<TQMVRibbonButton&>(Items(I)); }
  // Rejects a source with buttons (no content is copied between ribbons).
  void Assign(const tk::TPersistent& Source) override;
  void Calc(tk::TCanvas& C, int& X, int Y);
  void Paint(tk::TCanvas& C);
  TQMVRCollectionItem* Hit(int X, int Y);
  // Checks AButton and unchecks the others of its group index.
  void DoGroup(TQMVRibbonButton& AButton);
};

class TQMVRibbonPage;

class TQMVRibbonGroup : public TQMVRCollectionItem {
 public:
  explicit TQMVRibbonGroup(tk::TCollection* ACollection);
  UString ClassName() const override { return u"TQMVRibbonGroup"; }
  TQMVRibbon* FRibbon = nullptr;
  UString Caption() const { return FCaption; }
  void SetCaption(const UString& AValue);
  bool ContentButton() const { return FContent != nullptr; }
  void SetContent(bool AValue);
  tk::TAction* ContentAction() const { return FContent ? FContent->FAction : nullptr; }
  void SetContentAction(tk::TAction* AAction);
  TQMVRibbonSubButton* Content() const { return FContent.get(); }
  TQMVRibbonButtons& LargeButtons() { return *FLarge; }
  TQMVRibbonButtons& SmallButtons() { return *FSmall; }
  void Assign(const tk::TPersistent& Source) override;
  void Calc(tk::TCanvas& C, int& X, int Y);
  void Paint(tk::TCanvas& C) override;
  TQMVRCollectionItem* Hit(int X, int Y) override;

 private:
  UString FCaption = u"Ribbon Group";
  std::unique_ptr<TQMVRibbonSubButton> FContent;
  std::unique_ptr<TQMVRibbonButtons> FLarge, FSmall;
};

class TQMVRibbonGroups : public tk::TCollection {
 public:
  TQMVRibbonGroups(TQMVRibbon* ARibbon, TQMVRibbonPage* APage);
  TQMVRibbon* FRibbon;
  TQMVRibbonPage* FPage;
  TQMVRibbonGroup& Add();
  TQMVRibbonGroup& Group(int I) const { return static_cast<TQMVRibbonGroup&>(Items(I)); }
};

class TQMVRibbonTab : public TQMVRCollectionItem {
 public:
  explicit TQMVRibbonTab(tk::TCollection* ACollection) : TQMVRCollectionItem(ACollection) {}
  UString FCaption = u"Ribbon Tab";
  std::function<void(TQMVRibbonTab&)> FClickEvent;
  void MouseDown(tk::TMouseButton Button, tk::TShiftState Shift, int X, int Y) override;
};

class TQMVRibbonTabs : public tk::TCollection {
 public:
  explicit TQMVRibbonTabs(TQMVRibbon* ARibbon);
  TQMVRibbon* FRibbon;
  TQMVRibbonTab* FSelected = nullptr;
  TQMVRibbonTab& Add();
  TQMVRibbonTab& Tab(int I) const { return static_cast<TQMVRibbonTab&>(Items(I)); }
};

class TQMVRibbonPage : public TQMVRCollectionItem {
 public:
  explicit TQMVRibbonPage(tk::TCollection* ACollection);
  UString ClassName() const override { return u"TQMVRibbonPage"; }
  TQMVRibbonTab* FTab = nullptr;
  UString Caption() const { return FTab ? FTab->FCaption : UString(); }
  void SetCaption(const UString& AValue);
  TQMVRibbonGroups& Groups() { return *FGroups; }
  void Assign(const tk::TPersistent& Source) override;

 private:
  std::unique_ptr<TQMVRibbonGroups> FGroups;
};

class TQMVRibbonPages : public tk::TCollection {
 public:
  explicit TQMVRibbonPages(TQMVRibbon* ARibbon);
  TQMVRibbon* FRibbon;
  TQMVRibbonTabs FTabs;
  TQMVRibbonPage* FSelected = nullptr;
  // A new page, with its tab, becomes the selected page.
  TQMVRibbonPage& Add();
  // Deleting the selected page selects its neighbour that stays (the next,
  // else the one before); none when no page stays.
  void Delete(int Index);
  TQMVRibbonPage& Page(int I) const { return static_cast<TQMVRibbonPage&>(Items(I)); }
  void Select(TQMVRibbonPage* APage);
};

class TQMVRibbon : public tk::TControl {
 public:
  explicit TQMVRibbon(tk::TComponent* AOwner);
  ~TQMVRibbon() override;

  // --- measurements (pixels), taken once ---
  bool FSetupDone = false;
  int FTextHeight = 0, FTextMargin = 0, FCharWidth = 0, FRowHeight = 0, FTabHeight = 0, FTabMargin = 0,
      FPageHeight = 0, FContentSize = 0, FGrpCapSize = 0, FLargeWidth = 0, FLineWidth = 0, FSmallSplitSz = 0,
      FSmallImgSz = 0, FLargeImgSz = 0, FCheckBoxSz = 0;
  // From the character height and average width of the ribbon's font.
  void SetupFromMetrics(int ATextHeight, int AAverageWidth);
  void Setup(tk::TCanvas& C);
  // Lays out tabs, pages, groups and buttons.
  void Calc(tk::TCanvas& C);

  tk::TFont Font;
  TQMVRibbonPages& Pages() { return *FPages; }
  int SelectedPageIndex() const;
  void SetSelectedPageIndex(int AValue);
  TQMVActionList* QMVActions() const { return FQMVActions; }
  void SetQMVActions(TQMVActionList* AValue);
  tk::TImageList* SmallImages() const;
  tk::TImageList* LargeImages() const;
  void SetSmallImages(tk::TImageList* V) { FSmallImages = V; }
  void SetLargeImages(tk::TImageList* V) { FLargeImages = V; }
  tk::TAction* MRUAction = nullptr;
  std::function<void(TQMVRibbonButton&)> OnBeforeShowListBox;
  TQMVRCollectionItem* CurrItem() const { return FCurrItem; }

  void Paint(tk::TCanvas& C) override;
  void MouseMove(tk::TShiftState Shift, double X, double Y) override;
  void MouseDown(tk::TMouseButton Button, tk::TShiftState Shift, double X, double Y) override;
  void MouseUp(tk::TMouseButton Button, tk::TShiftState Shift, double X, double Y) override;
  void MouseLeave() override;
  void Notification(tk::TComponent* AComponent, tk::TOperation Operation) override;
  // The posted close: forget the current item, close the application menu.
  void CloseMessage();
  void PostClose();
  // A posted look at the focus: the menu closes unless its lists have it.
  void PostCloseUnlessFocusStays();
  // A part that goes is no longer the current item.
  void ForgetItem(TQMVRCollectionItem* AItem) {
    if (FCurrItem == AItem) FCurrItem = nullptr;
  }
  // A point of the client area on the screen (the form's place added).
  tk::TPoint ClientToScreenPoint(int X, int Y) const;

  // --- a page wider than the ribbon scrolls (QMVRibbonKeys.cpp) ---
  // How far the page shown is scrolled (0 for another page); the arrows at
  // the ends scroll it by half the ribbon, and the keyboard road keeps the
  // part in focus in sight. Nothing is cut: what does not fit is a scroll
  // away.
  int ScrollX() const { return FScrollX; }
  static constexpr int ScrollArrowWidth = 16;
  tk::TRect ScrollArrow(bool ARight) const;
  bool ScrollArrowShown(bool ARight) const;

  // --- the keyboard road (QMVRibbonKeys.cpp) ---
  // The focus on the selected page's tab (Alt pressed and released alone,
  // as the host tells): Left and Right go through the tabs, Down, Tab or
  // Enter into the page's buttons, where the arrows and Tab move on, Up on
  // the first goes back to the tabs, Enter or Space presses (the File tab
  // opens the application menu); Escape gives the focus back to the
  // control that had it.
  void EnterKeys();
  bool InKeys() const { return FKeyMode; }
  bool AcceptsFocus() const override { return FKeyMode; }
  bool FocusOnClick() const override { return false; }
  bool WantKey(uint16_t Key, tk::TShiftState Shift) override;
  void KeyDown(uint16_t& Key, tk::TShiftState Shift) override;
  void DoExit() override;

  // --- application menu (QMVRibbonAppMenu.cpp) ---
  TAppMenuItems& ApplicationMenu() { return *FAppMenuItems; }
  bool AppMenuOpen() const { return FAppMenu != nullptr; }
  TQMVRibbonAppMenu* AppMenu() const { return FAppMenu; }
  void ShowAppMenu();
  void HideAppMenu();
  // True when the control taking the focus is not part of the open menu.
  bool CloseThisWindow(tk::TControl* ANew) const;
  UString GetMRUString() const;

  // Shows the drop-down list (the ribbon's one, made on first use) under a
  // button (QMVRibbonLists.cpp).
  void ShowListBox(TQMVRibbonButton& AButton, int X, int Y, bool AFonts);
  void ShowColorPicker(TQMVRibbonButton& AButton, int X, int Y);
  TQMVRListBox* ListBox() const { return FListBox; }
  TQMVRMultiColorPicker* ColorPicker() const { return FColorPicker; }
  // Hides the open list or colour picker and unchecks its button.
  void CloseDropDowns();
  // Told when a drop-down has hidden itself: the popup that held it goes.
  void DropDownClosed();

  static void DrawDownBmp(tk::TCanvas& C, int X, int Y, uint32_t AColor);
  static void DrawRightBmp(tk::TCanvas& C, const tk::TRect& R, uint32_t AColor);

 private:
  friend class TQMVRibbonAppMenu;
  TQMVRCollectionItem* HitTest(int X, int Y);
  void PaintTab(tk::TCanvas& C, TQMVRibbonTab& T);
  TQMVActionList* FQMVActions = nullptr;
  TQMVRibbonAppMenu* FAppMenu = nullptr;
  std::unique_ptr<TAppMenuItems> FAppMenuItems;
  bool FMouseIsDown = false;
  std::unique_ptr<TQMVRibbonPages> FPages;
  TQMVRCollectionItem* FCurrItem = nullptr;
  tk::TImageList *FSmallImages = nullptr, *FLargeImages = nullptr;
  TQMVRListBox* FListBox = nullptr;
  TQMVRMultiColorPicker* FColorPicker = nullptr;
  int FScrollX = 0, FContentRight = 0;
  TQMVRibbonPage* FScrollPage = nullptr;
  bool FArrowPressed = false;
  void ScrollBy(int DX);
  void ScrollInto(const tk::TRect& R);
  void PaintScrollArrows(tk::TCanvas& C);
  bool FKeyMode = false;
  int FKeyItem = -1;  // -1: on the tabs, else a part of the page (KeyParts)
  int FKeyTab = 1;    // the tab in focus while on the tabs
  tk::TControl* FKeyReturn = nullptr;
  std::vector<TQMVRCollectionItem*> KeyParts();
  void PressPart(TQMVRCollectionItem& AItem);
  void LeaveKeys();
  void PaintKeyFocus(tk::TCanvas& C);
  // Where a host shows popups: the form the open drop-down stands in.
  tk::TForm* FDropForm = nullptr;
  // The host's popup that holds the application menu (where a host shows popups).
  tk::TForm* FAppMenuForm = nullptr;
  void PlaceDropDown(tk::TControl& C, int X, int Y);
};

}  // namespace qmv
