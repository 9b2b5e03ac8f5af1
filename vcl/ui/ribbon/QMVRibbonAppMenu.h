#pragma once
// The ribbon's application menu: its entries (each with an action or sub
// entries), the recent files kept for the session, and the panel that shows
// them below the first tab.

#include <memory>

#include "platform/text/QMVStringList.h"
#include "toolkit/core/QMVActions.h"
#include "toolkit/core/QMVCollections.h"
#include "toolkit/widgets/QMVStdCtrls.h"

namespace qmv {

class TQMVRibbon;

class TAppSubMenuItem : public tk::TCollectionItem {
 public:
  explicit TAppSubMenuItem(tk::TCollection* C) : tk::TCollectionItem(C) {}
  UString Caption = u"Sub menu item";
  UString Description;
  int ImageIndex = -1;
  tk::TAction* Action = nullptr;
};

class TAppMenuItem : public tk::TCollectionItem {
 public:
  explicit TAppMenuItem(tk::TCollection* C);
  UString Caption = u"Menu item";
  int ImageIndex = -1;
  tk::TAction* Action() const { return FAction; }
  // Takes the action's caption (and its image while the item has none).
  void SetAction(tk::TAction* AAction);
  tk::TCollection& SubMenu() { return *FSubMenu; }
  bool ShowMRU = false;
  bool IsSplit = false;
  bool Separator = false;

 private:
  tk::TAction* FAction = nullptr;
  std::unique_ptr<tk::TCollection> FSubMenu;
};

class TAppMenuItems : public tk::TCollection {
 public:
  explicit TAppMenuItems(TQMVRibbon* ARibbon);
  TQMVRibbon* FRibbon;
  TAppMenuItem& Add() { return static_cast<TAppMenuItem&>(tk::TCollection::Add()); }
  TAppMenuItem& Item(int I) const { return static_cast<TAppMenuItem&>(Items(I)); }
  // Adds a recent file at the front (an entry already there, in any letter
  // case, moves to the front); the 15 newest stay.
  void AddMRU(const UString& AText);
  // Moves entry AIndex to the front, the others keeping their order.
  void MoveMRUToFront(int AIndex);
  const TStringList& MRU() const { return FMRU; }
  static constexpr int FMRUCount = 15;

 private:
  TStringList FMRU;
};

class TQMVRHooverListBox;

// The open menu: the entries on the left (150 px), on the right the sub
// entries of the entry under the mouse, or the recent files. It closes
// through a posted call and goes by deferred deletion.
class TQMVRibbonAppMenu : public tk::TPanel {
 public:
  TQMVRibbonAppMenu(tk::TComponent* AOwner, TQMVRibbon* ARibbon);
  TQMVRibbon* FRibbon;
  TQMVRHooverListBox* FLbMenu;
  TQMVRHooverListBox* FLbPage;
  int FMRUIndex = -1;
  class TQMVRibbonTab* FCurrTab = nullptr;
  void HandleSelectPage();
  void HandleMenuClick();
  void HandlePageClick();

 private:
  void DrawMenuItem(int I, const struct tk::TRect& R, tk::TCanvas& C);
  void DrawPageItem(int I, const struct tk::TRect& R, tk::TCanvas& C);
};

}  // namespace qmv
