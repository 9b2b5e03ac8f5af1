// Popup forms: menu rows and combo lists shown by a host above a form.
#include "toolkit/widgets/QMVPopupForms.h"

#include <algorithm>
#include <cmath>

#include "layout/surfaces/QMVGDIWin.h"
#include "toolkit/core/QMVApplication.h"
#include "toolkit/graphics/QMVCanvas.h"
#include "toolkit/graphics/QMVColors.h"
#include "toolkit/widgets/QMVListCtrls.h"
#include "toolkit/widgets/QMVMenus.h"

namespace qmv::tk {

namespace {
// Shows a column of rows in a borderless form above another form, for menus and for combo lists.
// The two Show functions copy items into rows, hook OnPick and OnDismiss back to the menu or
// combo, then fit, show and focus the list. Keys and mouse move the hot row, and Pick reports a
// row index, or -1 to close without a choice. Hiding the active popup hands activation back to its
// owner form.
constexpr int CheckColumn = 22, TextPad = 6;
constexpr uint32_t HotColor = 0xCCE4F7, FrameColor = 0x808080;
}  // namespace

TPopupList::TPopupList(TComponent* AOwner) : TControl(AOwner) { SetTabStop(true); }

// An index out of range becomes -1, meaning no hot row, so rows must be filled before a row is
// made hot.
void TPopupList::SetHot(int V) {
  if (V < -1 || V >= static_cast<int>(Rows.size())) V = -1;
  if (V == FHot) return;
  FHot = V;
  Invalidate();
}

// Row 0 starts at Y = 1, below the one-pixel frame. With a row height of 18, Y = 18 is still row 0
// and Y = 19 is row 1.
int TPopupList::RowAt(double X, double Y) const {
  if (X < 0 || X >= Width() || Y < 1) return -1;
  const int i = static_cast<int>(std::floor((Y - 1) / RowHeight));
  return i < static_cast<int>(Rows.size()) ? i : -1;
}

TRect TPopupList::RowRect(int I) const { return {1, 1 + I * RowHeight, Width() - 1, 1 + (I + 1) * RowHeight}; }

// Text is measured on a one-pixel scratch surface, so the width is known before the list is ever
// painted. The final 2 is the frame on both sides.
int TPopupList::NaturalWidth() const {
  TQMVGDIWin surface(96);
  surface.SetSize(1, 1);
  TCanvas c(surface);
  int w = 0;
  for (const TPopupRow& r : Rows) w = std::max(w, c.TextWidth(r.Caption));
  return w + 2 * TextPad + (ShowChecks ? CheckColumn : 0) + 2;
}

void TPopupList::Step(int D) {
  const int n = static_cast<int>(Rows.size());
  for (int k = 1; k <= n; ++k) {
    // With no hot row, the start lies just outside the list: for three rows, down gives (-1 + 1 +
    // 6) % 3 = 0 and up gives (3 - 1 + 6) % 3 = 2. Adding 2 * n keeps the sum from going negative.
    // Disabled rows are passed over, and if none is enabled the hot row stays.
    const int i = ((FHot < 0 ? (D > 0 ? -1 : n) : FHot) + D * k + 2 * n) % n;
    if (Rows[static_cast<size_t>(i)].Enabled) {
      SetHot(i);
      return;
    }
  }
}

void TPopupList::Pick(int I) {
  // A negative index goes through as a dismissal, while a disabled row is ignored and leaves the
  // list open.
  if (I >= 0 && (I >= static_cast<int>(Rows.size()) || !Rows[static_cast<size_t>(I)].Enabled)) return;
  if (OnPick) OnPick(I);
}

void TPopupList::KeyDown(uint16_t& Key, TShiftState Shift) {
  TControl::KeyDown(Key, Shift);
  if (Key && OnKey) OnKey(Key, Shift);
  switch (Key) {
    case VK_DOWN: Step(1); break;
    case VK_UP: Step(-1); break;
    // Clearing the hot row first makes Step start from the edge, so it lands on the first enabled
    // row.
    case VK_HOME: SetHot(-1), Step(1); break;
    case VK_END: SetHot(-1), Step(-1); break;
    // With no hot row this passes -1, which closes the list like Escape.
    case VK_RETURN: case VK_SPACE: Pick(FHot); break;
    case VK_ESCAPE: Pick(-1); break;
    default: break;
  }
}

void TPopupList::MouseMove(TShiftState Shift, double X, double Y) {
  TControl::MouseMove(Shift, X, Y);
  const int i = RowAt(X, Y);
  if (i >= 0) SetHot(i);
}

void TPopupList::MouseUp(TMouseButton Button, TShiftState Shift, double X, double Y) {
  TControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const int i = RowAt(X, Y);
  if (i >= 0) Pick(i);
}

void TPopupList::Paint(TCanvas& C) {
  C.Brush.Style = bsSolid;
  C.Brush.Color = clWindow;
  C.Pen.Color = FrameColor;
  C.Rectangle(0, 0, Width(), Height());
  for (int i = 0; i < static_cast<int>(Rows.size()); ++i) {
    const TPopupRow& row = Rows[static_cast<size_t>(i)];
    const TRect r = RowRect(i);
    TCanvasState keep(C);
    // The mouse can make a disabled row hot, but it is not highlighted.
    C.Brush.Color = i == FHot && row.Enabled ? HotColor : clWindow;
    C.FillRect(r);
    if (row.Caption == u"-") {
      // A separator, as menus write one.
      C.Pen.Color = clBtnShadow;
      C.MoveTo(r.Left + 4, (r.Top + r.Bottom) / 2);
      C.LineTo(r.Right - 4, (r.Top + r.Bottom) / 2);
      continue;
    }
    C.Font.Color = row.Enabled ? clBlack : clGrayText;
    if (ShowChecks && row.Checked) {
      // A tick in the check column.
      const int x = r.Left + 6, y = (r.Top + r.Bottom) / 2;
      C.Pen.Color = C.Font.Color;
      C.Pen.Width = 2;
      C.Polyline({{x, y}, {x + 3, y + 3}, {x + 9, y - 4}});
      C.Pen.Width = 1;
    }
    TRect t{r.Left + TextPad + (ShowChecks ? CheckColumn : 0), r.Top, r.Right - TextPad, r.Bottom};
    C.DrawText(row.Caption, t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }
}

TPopupHolder::TPopupHolder(TComponent* AOwner) : TForm(AOwner) {
  BorderStyle = bsNone;
  Color = clWindow;
}

TPopupForm::TPopupForm(TForm& AOwner, int X, int Y) : FList(new TPopupList(this)) {
  SetName(u"PopupForm");
  PopupOwner = &AOwner;
  PopupX = X;
  PopupY = Y;
  FList->SetName(u"PopupList");
  FList->SetParent(this);
  FList->SetAlign(alClient);
}

void TPopupHolder::SetVisible(bool V) {
  TForm::SetVisible(V);
  TApplication* app = TApplication::Current();
  if (V || !app || app->ActiveForm() != this) return;
  const auto& forms = app->Forms();
  // The owner is only compared by address, so a form that has since been freed is never touched.
  const bool live = std::find(forms.begin(), forms.end(), PopupOwner) != forms.end();
  app->SetActiveForm(live ? PopupOwner : nullptr);
}

void TPopupForm::Fit(int MinWidth) {
  // An empty list still gets the height of one row. Five rows of 18 give 5 * 18 + 2 = 92.
  const int n = std::max<int>(1, static_cast<int>(FList->Rows.size()));
  SetClientSize(std::max(MinWidth, FList->NaturalWidth()), n * FList->RowHeight + 2);
  Realign();
}

std::unique_ptr<TPopupForm> ShowMenuPopup(TPopupMenu& Menu, TForm& Owner, int X, int Y) {
  auto f = std::make_unique<TPopupForm>(Owner, X - Owner.Left(), Y - Owner.Top());
  TPopupList* list = f->List();
  bool any = false;
  for (int i = 0; i < Menu.Items().Count(); ++i) any = any || Menu.Items().Items(i)->Visible;
  // A menu of nothing shows nothing and closes at once.
  if (!any) {
    // This clears the menu's open flag, so the loop Popup enters next finds its end condition
    // already met.
    Menu.CloseUp();
    return nullptr;
  }
  std::vector<TMenuItem*> items;
  TMenuItem& root = Menu.Items();
  for (int i = 0; i < root.Count(); ++i) {
    TMenuItem* it = root.Items(i);
    if (!it->Visible) continue;
    // Hidden items are skipped in both lists, which keeps row index and item index equal: with the
    // second of three items hidden, row 1 is the third item.
    items.push_back(it);
    // A separator becomes a disabled row, so neither the arrows nor a click can choose it.
    list->Rows.push_back({it->Caption, it->Checked, it->Enabled && it->Caption != u"-"});
    if (it->Checked || it->AutoCheck || it->RadioItem) list->ShowChecks = true;
  }
  TPopupMenu* menu = &Menu;
  // The item list is captured by value because the handler outlives this function.
  list->OnPick = [menu, items](int I) {
    if (I < 0)
      menu->CloseUp();
    else if (TComponent::IsLive(items[static_cast<size_t>(I)]))
      menu->Choose(*items[static_cast<size_t>(I)]);
  };
  f->OnDismiss = [menu](TComponent*) { menu->CloseUp(); };
  f->Fit(120);
  f->Show();
  f->SetActiveControl(list);
  return f;
}

TPopupForm* ShowComboPopup(TComboBox& Combo) {
  TForm* owner = Combo.ParentForm();
  if (!owner) return nullptr;
  double ox = 0, oy = 0;
  // The popup position is relative to the owner form, here just under the combo box.
  Combo.OriginInForm(ox, oy);
  auto* f = new TPopupForm(*owner, static_cast<int>(ox), static_cast<int>(oy) + Combo.Height());
  TPopupList* list = f->List();
  list->RowHeight = 18;
  for (const UString& s : Combo.Items) list->Rows.push_back({s});
  list->SetHot(Combo.ItemIndex());
  TComboBox* combo = &Combo;
  list->OnPick = [combo](int I) {
    // The combo box may be freed while its list is open, so both handlers check it before calling
    // back.
    if (TComponent::IsLive(combo)) combo->CloseUp(I);
  };
  f->OnDismiss = [combo](TComponent*) {
    if (TComponent::IsLive(combo)) combo->CloseUp(-1);
  };
  f->Fit(Combo.Width());
  f->Show();
  f->SetActiveControl(list);
  return f;
}

}  // namespace qmv::tk
