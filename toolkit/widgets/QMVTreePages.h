#pragma once
// The tree view (nodes with children, expanded or collapsed, a selection
// and the node at a point) and the page control (tabs over pages, only the
// active page shown).

#include <memory>
#include <vector>

#include "toolkit/controls/QMVControl.h"

namespace qmv::tk {

class TTreeView;

class TTreeNode {
 public:
  TTreeNode(TTreeView& AOwner, TTreeNode* AParent) : FOwner(AOwner), FParent(AParent) {}
  UString Text;
  void* Data = nullptr;
  int ImageIndex = -1;
  TTreeNode* Parent() const { return FParent; }
  int Count() const { return static_cast<int>(FItems.size()); }
  TTreeNode* Item(int I) const { return FItems.at(static_cast<size_t>(I)).get(); }
  TTreeNode* Add(const UString& AText);
  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool V);
  int Level() const;
  // Every parent expanded.
  bool IsVisible() const;

 private:
  friend class TTreeView;
  TTreeView& FOwner;
  TTreeNode* FParent;
  std::vector<std::unique_ptr<TTreeNode>> FItems;
  bool FExpanded = false;
};

class TTreeView : public TControl {
 public:
  explicit TTreeView(TComponent* AOwner);
  ~TTreeView() override;
  TTreeNode* AddRoot(const UString& AText);
  int RootCount() const { return static_cast<int>(FRoots.size()); }
  TTreeNode* Root(int I) const { return FRoots.at(static_cast<size_t>(I)).get(); }
  // Frees Node and its children; the selection moves to its parent.
  void Delete(TTreeNode* Node);
  void Clear();
  TTreeNode* Selected() const { return FSelected; }
  void SetSelected(TTreeNode* N);
  // The shown nodes top down (children of collapsed nodes left out).
  std::vector<TTreeNode*> VisibleNodes() const;
  TTreeNode* GetNodeAt(double X, double Y) const;
  int RowHeight = 18;
  int Indent = 19;
  std::function<void(TComponent*, TTreeNode*)> OnChange;

  bool AcceptsFocus() const override { return true; }
  bool WantKey(uint16_t Key, TShiftState Shift) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, double X, double Y) override;
  void DblClick() override;
  void Paint(TCanvas& ACanvas) override;

 private:
  friend class TTreeNode;
  void NodeCollapsed(TTreeNode* N);
  std::vector<std::unique_ptr<TTreeNode>> FRoots;
  TTreeNode* FSelected = nullptr;
};

class TPageControl;

// A page: a panel of controls under one tab.
class TTabSheet : public TControl {
 public:
  explicit TTabSheet(TComponent* AOwner);
  ~TTabSheet() override;
  TPageControl* PageControl() const { return FPageControl; }
  void SetPageControl(TPageControl* P);
  bool TabVisible = true;
  void Paint(TCanvas& ACanvas) override;

 private:
  friend class TPageControl;
  TPageControl* FPageControl = nullptr;
};

class TPageControl : public TControl {
 public:
  explicit TPageControl(TComponent* AOwner);
  ~TPageControl() override;
  int PageCount() const { return static_cast<int>(FPages.size()); }
  TTabSheet* Pages(int I) const { return FPages.at(static_cast<size_t>(I)); }
  TTabSheet* ActivePage() const { return FActive; }
  void SetActivePage(TTabSheet* P);
  int ActivePageIndex() const;
  void SetActivePageIndex(int I);
  // The tab under a point (-1 off the tabs) and a tab's box.
  int IndexOfTabAt(double X, double Y);
  TRect TabRect(int Index);
  int TabHeight = 24;
  TNotifyEvent OnChange;
  std::function<void(TComponent*, bool& AllowChange)> OnChanging;

  bool AcceptsFocus() const override { return true; }
  bool WantKey(uint16_t Key, TShiftState Shift) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, double X, double Y) override;
  void Paint(TCanvas& ACanvas) override;
  void Resize() override;

 private:
  friend class TTabSheet;
  void Place(TTabSheet* P);
  bool Change(TTabSheet* P);
  std::vector<TTabSheet*> FPages;
  TTabSheet* FActive = nullptr;
};

}  // namespace qmv::tk
