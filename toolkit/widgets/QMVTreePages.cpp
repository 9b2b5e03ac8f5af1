// Tree view and page control.
#include "toolkit/widgets/QMVTreePages.h"

#include <algorithm>
#include <functional>

#include "toolkit/controls/QMVForm.h"
#include "toolkit/graphics/QMVCanvas.h"
#include "toolkit/graphics/QMVColors.h"

namespace qmv::tk {

// --- Tree nodes ---

TTreeNode* TTreeNode::Add(const UString& AText) {
  // The list owns the node through a unique_ptr, so the pointer returned stays good while the list
  // grows, until Delete or Clear frees the branch.
  FItems.push_back(std::make_unique<TTreeNode>(FOwner, this));
  FItems.back()->Text = AText;
  FOwner.Invalidate();
  return FItems.back().get();
}

void TTreeNode::SetExpanded(bool V) {
  if (V == FExpanded) return;
  FExpanded = V;
  // FExpanded is already false here. NodeCollapsed may select this node, and SetSelected opens
  // only the parents of its node, so this one stays closed.
  if (!V) FOwner.NodeCollapsed(this);
  FOwner.Invalidate();
}

int TTreeNode::Level() const {
  int l = 0;
  for (TTreeNode* p = FParent; p; p = p->FParent) ++l;
  return l;
}

bool TTreeNode::IsVisible() const {
  // The walk starts at the parent: a node's own FExpanded affects its children, not itself, and a
  // root is visible at once.
  for (TTreeNode* p = FParent; p; p = p->FParent)
    if (!p->FExpanded) return false;
  return true;
}

// --- Tree view ---

TTreeView::TTreeView(TComponent* AOwner) : TControl(AOwner) {
  SetBounds(0, 0, 121, 97);
  SetTabStop(true);
}

TTreeView::~TTreeView() = default;

TTreeNode* TTreeView::AddRoot(const UString& AText) {
  FRoots.push_back(std::make_unique<TTreeNode>(*this, nullptr));
  FRoots.back()->Text = AText;
  Invalidate();
  return FRoots.back().get();
}

void TTreeView::Delete(TTreeNode* Node) {
  if (!Node) return;
  // A selection inside the deleted branch moves to the branch's parent.
  for (TTreeNode* s = FSelected; s; s = s->FParent)
    if (s == Node) {
      // This must come before the erase: SetSelected and its OnChange run while the branch still
      // exists, and FSelected is not left pointing at a freed node. Deleting a root selects
      // nothing.
      SetSelected(Node->FParent);
      break;
    }
  // A node is owned by its parent's list, or by FRoots when it has no parent. Erasing its
  // unique_ptr frees the whole branch.
  auto& list = Node->FParent ? Node->FParent->FItems : FRoots;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == Node; }), list.end());
  Invalidate();
}

void TTreeView::Clear() {
  // Deselecting first keeps FSelected from dangling once the nodes are freed; OnChange is told
  // with a null node.
  SetSelected(nullptr);
  FRoots.clear();
  Invalidate();
}

void TTreeView::SetSelected(TTreeNode* N) {
  if (N == FSelected) return;
  FSelected = N;
  // A selected node is shown: its parents open.
  for (TTreeNode* p = N ? N->FParent : nullptr; p; p = p->FParent) p->FExpanded = true;
  Invalidate();
  // Told last, when the selection is set and its parents are open, so a handler sees the finished
  // state.
  if (OnChange) OnChange(this, N);
}

void TTreeView::NodeCollapsed(TTreeNode* N) {
  // Starts above the selected node, so collapsing the selected node itself keeps the selection;
  // only a selection that would be hidden moves up to N.
  for (TTreeNode* s = FSelected ? FSelected->FParent : nullptr; s; s = s->FParent)
    if (s == N) {
      SetSelected(N);
      break;
    }
}

std::vector<TTreeNode*> TTreeView::VisibleNodes() const {
  std::vector<TTreeNode*> out;
  // A std::function, since the lambda calls itself. Each parent comes before its children, so an
  // index in the result is also a row number for GetNodeAt and Paint.
  std::function<void(const std::vector<std::unique_ptr<TTreeNode>>&)> walk = [&](const auto& list) {
    for (const auto& n : list) {
      out.push_back(n.get());
      if (n->FExpanded) walk(n->FItems);
    }
  };
  walk(FRoots);
  return out;
}

TTreeNode* TTreeView::GetNodeAt(double X, double Y) const {
  // A negative Y has to be turned away before the cast to size_t. With RowHeight 18, a Y of 40
  // gives row 2, the third shown node.
  if (X < 0 || Y < 0 || X >= Width()) return nullptr;
  std::vector<TTreeNode*> v = VisibleNodes();
  const size_t row = static_cast<size_t>(Y / RowHeight);
  return row < v.size() ? v[row] : nullptr;
}

// Relies on the codes from VK_PRIOR to VK_DOWN being consecutive: the paging keys, End, Home and
// the four arrows.
bool TTreeView::WantKey(uint16_t Key, TShiftState) { return Key >= VK_PRIOR && Key <= VK_DOWN; }

void TTreeView::KeyDown(uint16_t& Key, TShiftState Shift) {
  TControl::KeyDown(Key, Shift);
  std::vector<TTreeNode*> v = VisibleNodes();
  if (v.empty()) return;
  auto at = std::find(v.begin(), v.end(), FSelected);
  // With nothing selected i is -1, so Down gives min(n - 1, 0) and Up gives max(0, -2): both
  // select the first row.
  const int i = at == v.end() ? -1 : static_cast<int>(at - v.begin());
  const int n = static_cast<int>(v.size());
  switch (Key) {
    case VK_DOWN: SetSelected(v[static_cast<size_t>(std::min(n - 1, i + 1))]); break;
    case VK_UP: SetSelected(v[static_cast<size_t>(std::max(0, i - 1))]); break;
    case VK_HOME: SetSelected(v.front()); break;
    case VK_END: SetSelected(v.back()); break;
    // The first press opens a closed node, the next one steps to its first child. Left mirrors
    // this: close, then go to the parent.
    case VK_RIGHT:
      if (FSelected && FSelected->Count()) {
        if (!FSelected->Expanded()) FSelected->SetExpanded(true);
        else SetSelected(FSelected->Item(0));
      }
      break;
    case VK_LEFT:
      if (FSelected && FSelected->Expanded()) FSelected->SetExpanded(false);
      else if (FSelected && FSelected->Parent()) SetSelected(FSelected->Parent());
      break;
    default: break;
  }
}

void TTreeView::MouseDown(TMouseButton Button, TShiftState Shift, double X, double Y) {
  TControl::MouseDown(Button, Shift, X, Y);
  TTreeNode* n = GetNodeAt(X, Y);
  if (!n) return;
  // The box left of the text opens and closes.
  const double boxX = n->Level() * Indent;
  // At level 2 with Indent 19 the box column runs from 38 up to 57. A node without children has no
  // box, so a click there selects it.
  if (n->Count() && X >= boxX && X < boxX + Indent)
    n->SetExpanded(!n->Expanded());
  else
    SetSelected(n);
}

void TTreeView::DblClick() {
  TControl::DblClick();
  if (FSelected && FSelected->Count()) FSelected->SetExpanded(!FSelected->Expanded());
}

void TTreeView::Paint(TCanvas& C) {
  C.Brush.Style = bsSolid;
  C.Brush.Color = clWindow;
  C.FillRect({0, 0, Width(), Height()});
  int y = 0;
  for (TTreeNode* n : VisibleNodes()) {
    // Rows wholly below the control are not drawn.
    if (y >= Height()) break;
    const int x = n->Level() * Indent;
    if (n->Count()) {
      C.Brush.Color = clWindow;
      C.Pen.Color = clGray;
      C.Rectangle(x + 5, y + 5, x + 14, y + 14);
      C.Pen.Color = clBlack;
      C.MoveTo(x + 7, y + 9);
      C.LineTo(x + 12, y + 9);
      // The upright stroke turns the minus of an open node into the plus of a closed one.
      if (!n->Expanded()) {
        C.MoveTo(x + 9, y + 7);
        C.LineTo(x + 9, y + 12);
      }
    }
    TRect r{x + Indent, y, Width(), y + RowHeight};
    const bool sel = n == FSelected;
    C.Brush.Color = sel ? clHighlight : clWindow;
    // The highlight hugs the text with 2 pixels on either side, cut at the control's right edge.
    const int w = std::min(r.Width(), C.TextWidth(n->Text) + 4);
    C.FillRect({r.Left, r.Top, r.Left + w, r.Bottom});
    C.Font.Color = sel ? clWhite : clBlack;
    TRect t{r.Left + 2, r.Top, r.Right, r.Bottom};
    C.DrawText(n->Text, t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    y += RowHeight;
  }
}

// --- Pages ---

TTabSheet::TTabSheet(TComponent* AOwner) : TControl(AOwner) {}

// Takes the page out of its control's FPages and FActive, which hold plain pointers.
TTabSheet::~TTabSheet() { SetPageControl(nullptr); }

void TTabSheet::SetPageControl(TPageControl* P) {
  if (P == FPageControl) return;
  if (FPageControl) {
    TPageControl* old = FPageControl;
    auto& v = old->FPages;
    const auto at = std::find(v.begin(), v.end(), this);
    const size_t i = static_cast<size_t>(at - v.begin());
    v.erase(at);
    FPageControl = nullptr;
    if (old->FActive == this) {
      // Cleared first so that SetActivePage finds no old page to hide; this one may be in its
      // destructor.
      old->FActive = nullptr;
      // After the erase, index i is the page that followed. Of three pages, removing index 1
      // activates the former third; removing index 2 gives min(2, 1), the new last one.
      if (!v.empty()) old->SetActivePage(v[std::min(i, v.size() - 1)]);
    }
    old->Invalidate();
  }
  FPageControl = P;
  SetParent(P);
  if (P) {
    P->FPages.push_back(this);
    P->Place(this);
    // The first page added becomes the active one; later ones start hidden.
    if (!P->FActive)
      P->SetActivePage(this);
    else
      SetVisible(false);
  }
}

void TTabSheet::Paint(TCanvas& C) {
  C.Brush.Style = bsSolid;
  C.Brush.Color = clWindow;
  C.FillRect({0, 0, Width(), Height()});
}

TPageControl::TPageControl(TComponent* AOwner) : TControl(AOwner) {
  SetBounds(0, 0, 289, 193);
  SetTabStop(true);
}

TPageControl::~TPageControl() {
  // The pages may outlive this control. With the back pointer cleared, a page's destructor returns
  // early from SetPageControl instead of reaching into a destroyed control.
  for (TTabSheet* p : FPages) p->FPageControl = nullptr;
  FPages.clear();
  FActive = nullptr;
}

// At the initial 289 by 193 with TabHeight 24, a page sits at 2, 26 and measures 285 by 165,
// leaving a 2-pixel margin inside the frame.
void TPageControl::Place(TTabSheet* P) { P->SetBounds(2, TabHeight + 2, Width() - 4, Height() - TabHeight - 4); }

void TPageControl::Resize() {
  TControl::Resize();
  // Hidden pages are placed too, so they already fit when shown.
  for (TTabSheet* p : FPages) Place(p);
}

bool TPageControl::Change(TTabSheet* P) {
  if (P == FActive) return false;
  bool allow = true;
  // The path for keys and clicks, where a handler can refuse the switch. True is returned only
  // after a real switch, and the callers fire OnChange on it.
  if (FActive && OnChanging) OnChanging(this, allow);
  if (!allow) return false;
  TTabSheet* old = FActive;
  FActive = P;
  if (P) P->SetVisible(true);
  if (old && TComponent::IsLive(old)) old->SetVisible(false);
  Invalidate();
  return true;
}

void TPageControl::SetActivePage(TTabSheet* P) {
  // A page of another control is ignored; null is accepted and leaves no page active.
  if (P && P->PageControl() != this) return;
  // Set by code: no OnChange, as the desktop's control does.
  TTabSheet* old = FActive;
  FActive = P;
  if (P) P->SetVisible(true);
  if (old && old != P) old->SetVisible(false);
  Invalidate();
}

int TPageControl::ActivePageIndex() const {
  auto it = std::find(FPages.begin(), FPages.end(), FActive);
  return it == FPages.end() ? -1 : static_cast<int>(it - FPages.begin());
}

void TPageControl::SetActivePageIndex(int I) {
  // An index out of range becomes null, which hides the current page.
  SetActivePage(I >= 0 && I < PageCount() ? FPages[static_cast<size_t>(I)] : nullptr);
}

TRect TPageControl::TabRect(int Index) {
  int x = 2;
  for (int i = 0; i < PageCount(); ++i) {
    TTabSheet* p = FPages[static_cast<size_t>(i)];
    if (!p->TabVisible) {
      if (i == Index) return {};
      continue;
    }
    // The width is reckoned from the caption's length, not measured, so hit tests need no canvas
    // and agree with Paint. Captions of 3 and 4 characters give tabs from 2 to 39 and from 39 to
    // 83.
    const int w = 16 + 7 * static_cast<int>(p->Caption.size());
    if (i == Index) return {x, 0, x + w, TabHeight};
    x += w;
  }
  return {};
}

int TPageControl::IndexOfTabAt(double X, double Y) {
  for (int i = 0; i < PageCount(); ++i)
    if (FPages[static_cast<size_t>(i)]->TabVisible && TabRect(i).Contains(X, Y)) return i;
  return -1;
}

bool TPageControl::WantKey(uint16_t Key, TShiftState) { return Key == VK_LEFT || Key == VK_RIGHT; }

void TPageControl::KeyDown(uint16_t& Key, TShiftState Shift) {
  TControl::KeyDown(Key, Shift);
  const int n = PageCount();
  if (!n || (Key != VK_LEFT && Key != VK_RIGHT) ) return;
  int i = ActivePageIndex();
  for (int k = 0; k < n; ++k) {
    // Adding n - 1 steps back by one modulo n: of three pages, Left from index 0 gives 2. If no
    // other tab is visible, n steps lead back to the active page and Change returns false.
    i = (i + (Key == VK_RIGHT ? 1 : n - 1)) % n;
    if (FPages[static_cast<size_t>(i)]->TabVisible) break;
  }
  if (Change(FPages[static_cast<size_t>(i)]) && OnChange) OnChange(this);
}

void TPageControl::MouseDown(TMouseButton Button, TShiftState Shift, double X, double Y) {
  TControl::MouseDown(Button, Shift, X, Y);
  const int i = IndexOfTabAt(X, Y);
  if (Button == mbLeft && i >= 0 && Change(FPages[static_cast<size_t>(i)]) && OnChange) OnChange(this);
}

void TPageControl::Paint(TCanvas& C) {
  C.Brush.Style = bsSolid;
  C.Brush.Color = clBtnFace;
  C.FillRect({0, 0, Width(), Height()});
  C.Pen.Color = clBtnShadow;
  C.Brush.Style = bsClear;
  C.Rectangle(0, TabHeight, Width(), Height());
  for (int i = 0; i < PageCount(); ++i) {
    TTabSheet* p = FPages[static_cast<size_t>(i)];
    if (!p->TabVisible) continue;
    TRect r = TabRect(i);
    const bool active = p == FActive;
    C.Brush.Style = bsSolid;
    C.Brush.Color = active ? clWindow : clBtnFace;
    // The active tab starts 2 pixels higher and reaches 1 lower, onto the frame's top line, so the
    // frame has to be drawn before the tabs.
    C.Rectangle(r.Left, r.Top + (active ? 0 : 2), r.Right, r.Bottom + (active ? 1 : 0));
    C.Font.Color = clBlack;
    TRect t = r;
    C.DrawText(p->Caption, t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (active && Focused()) C.DrawFocusRect({r.Left + 3, r.Top + 3, r.Right - 3, r.Bottom - 3});
  }
}

}  // namespace qmv::tk
