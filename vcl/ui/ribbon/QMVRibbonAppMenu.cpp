/*
 * Opens, fills, paints and closes the ribbon's application menu. ShowAppMenu builds a fresh panel
 * for each opening and lists the entries on the left; the left list's timer then calls
 * HandleSelectPage, which fills the right list for the entry under the mouse. Rows carry the
 * address of their entry as an integer, so entries must outlive the open panel. Clicks run an
 * action and then ask for closing through PostClose, while HideAppMenu undoes what ShowAppMenu
 * changed on the ribbon and releases the panel.
 */
#include "vcl/ui/ribbon/QMVRibbonAppMenu.h"

#include "platform/QMVEventLoop.h"
#include "toolkit/controls/QMVForm.h"
#include "toolkit/core/QMVApplication.h"
#include "toolkit/widgets/QMVPopupForms.h"
#include "vcl/ui/ribbon/QMVRibbon.h"
#include "vcl/ui/ribbon/QMVRibbonLists.h"

namespace qmv {

TAppMenuItem::TAppMenuItem(tk::TCollection* C) : tk::TCollectionItem(C) {
  // The factory creates only TAppSubMenuItem objects, which is what makes the static_cast in
  // HandleSelectPage valid.
  FSubMenu = std::make_unique<tk::TCollection>([](tk::TCollection* S) { return std::make_unique<TAppSubMenuItem>(S); });
}

void TAppMenuItem::SetAction(tk::TAction* AAction) {
  FAction = AAction;
  // A null action only unlinks: the caption and image taken from an earlier action stay.
  if (!AAction) return;
  Caption = AAction->Caption();
  if (ImageIndex < 0) ImageIndex = AAction->ImageIndex();
}

TAppMenuItems::TAppMenuItems(TQMVRibbon* ARibbon)
    : tk::TCollection([](tk::TCollection* C) { return std::make_unique<TAppMenuItem>(C); }), FRibbon(ARibbon) {}

namespace {
// Folds case for ASCII letters only, so "A" equals "a" but accented letters must match exactly.
// The test against 128 also keeps the argument of tolower within the range it accepts.
bool SameText(const UString& A, const UString& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    char16_t a = A[i], b = B[i];
    if (a < 128) a = static_cast<char16_t>(std::tolower(a));
    if (b < 128) b = static_cast<char16_t>(std::tolower(b));
    if (a != b) return false;
  }
  return true;
}
}  // namespace

// With a, b, c and index 2 the result is c, a, b. Index 0 is already in front, and an index
// outside the list changes nothing.
void TAppMenuItems::MoveMRUToFront(int AIndex) {
  if (AIndex <= 0 || AIndex >= FMRU.Count()) return;
  // The text is copied before Delete, because the slot it comes from is gone afterwards.
  const UString S = FMRU[AIndex];
  FMRU.Delete(AIndex);
  FMRU.Insert(0, S);
}

void TAppMenuItems::AddMRU(const UString& AText) {
  for (int i = 0; i < FMRU.Count(); ++i)
    if (SameText(FMRU[i], AText)) {
      // The stored spelling wins: adding "A.TXT" when "a.txt" is listed moves the old text and
      // drops the new one.
      MoveMRUToFront(i);
      return;
    }
  // Inserting first and trimming from the end drops the oldest: a sixteenth file pushes out the
  // last of the fifteen.
  FMRU.Insert(0, AText);
  while (FMRU.Count() > FMRUCount) FMRU.Delete(FMRU.Count() - 1);
}

// ---- the panel ----

TQMVRibbonAppMenu::TQMVRibbonAppMenu(tk::TComponent* AOwner, TQMVRibbon* ARibbon)
    : tk::TPanel(AOwner), FRibbon(ARibbon) {
  Bevel = false;
  Color = 0xFFFFFF;
  SetBounds(0, 0, 500, 500);
  FLbMenu = new TQMVRHooverListBox(this, ARibbon);
  FLbMenu->SetParent(this);
  FLbMenu->SetName(u"Menu");
  FLbMenu->FQMVStyle = ahlbsMenu;
  FLbMenu->Style = tk::lbOwnerDrawFixed;
  // Two ribbon rows per entry leave room for a large image; the height formula in ShowAppMenu
  // relies on this same value.
  FLbMenu->ItemHeight = 2 * ARibbon->FRowHeight;
  FLbMenu->SetWidth(150);
  FLbMenu->SetAlign(tk::alLeft);
  // The page changes on the timer of the left list and not on each mouse move.
  FLbMenu->FTimer->OnTimer = [this](tk::TComponent*) { HandleSelectPage(); };
  FLbMenu->FClickEvent = [this](tk::TComponent*) { HandleMenuClick(); };
  FLbMenu->OnDrawItem = [this](tk::TComponent*, int I, tk::TRect R, uint32_t, tk::TCanvas& C) { DrawMenuItem(I, R, C); };
  FLbPage = new TQMVRHooverListBox(this, ARibbon);
  FLbPage->SetParent(this);
  FLbPage->SetName(u"Page");
  FLbPage->FQMVStyle = ahlbsMenuPage;
  FLbPage->Style = tk::lbOwnerDrawFixed;
  FLbPage->ItemHeight = ARibbon->FRowHeight;
  // Takes the width that the left-aligned menu list leaves over.
  FLbPage->SetAlign(tk::alClient);
  FLbPage->FClickEvent = [this](tk::TComponent*) { HandlePageClick(); };
  FLbPage->OnDrawItem = [this](tk::TComponent*, int I, tk::TRect R, uint32_t, tk::TCanvas& C) { DrawPageItem(I, R, C); };
}

void TQMVRibbonAppMenu::HandleSelectPage() {
  // Makes the timer one-shot: it stays off until something enables it again.
  FLbMenu->FTimer->SetEnabled(false);
  FMRUIndex = -1;
  const int H = FLbMenu->FHooverItem;
  // With no entry under the mouse the page keeps its present rows.
  if (H < 0 || H >= static_cast<int>(FLbMenu->Items.size())) return;
  auto* Item = reinterpret_cast<TAppMenuItem*>(FLbMenu->Objects[static_cast<size_t>(H)]);
  FLbPage->Items.clear();
  FLbPage->Objects.clear();
  // The old index referred to rows that have just been removed.
  FLbPage->FHooverItem = -1;
  // Sub entries decide what the page shows: an entry without them gets the recent files, in
  // single-height rows.
  if (Item->SubMenu().Count() > 0) {
    FLbPage->ItemHeight = 2 * FRibbon->FRowHeight;
    for (int i = 0; i < Item->SubMenu().Count(); ++i) {
      auto& S = static_cast<TAppSubMenuItem&>(Item->SubMenu().Items(i));
      FLbPage->Items.push_back(S.Caption);
      FLbPage->Objects.push_back(reinterpret_cast<intptr_t>(&S));
    }
  } else {
    FLbPage->ItemHeight = FRibbon->FRowHeight;
    const TStringList& MRU = FRibbon->ApplicationMenu().MRU();
    for (int i = 0; i < MRU.Count(); ++i) {
      FLbPage->Items.push_back(MRU[i]);
      // Zero in place of an address marks a recent file; HandlePageClick and DrawPageItem tell the
      // two kinds of row apart by it.
      FLbPage->Objects.push_back(0);
    }
  }
  FLbPage->Invalidate();
}

// An entry without an action, or a click on no entry, still closes the menu.
void TQMVRibbonAppMenu::HandleMenuClick() {
  const int H = FLbMenu->FHooverItem;
  if (H >= 0 && H < static_cast<int>(FLbMenu->Items.size())) {
    auto* Item = reinterpret_cast<TAppMenuItem*>(FLbMenu->Objects[static_cast<size_t>(H)]);
    if (Item->Action()) Item->Action()->Execute();
  }
  FRibbon->PostClose();
}

void TQMVRibbonAppMenu::HandlePageClick() {
  FMRUIndex = -1;
  const int H = FLbPage->FHooverItem;
  if (H >= 0 && H < static_cast<int>(FLbPage->Items.size())) {
    if (intptr_t O = FLbPage->Objects[static_cast<size_t>(H)]) {
      auto* S = reinterpret_cast<TAppSubMenuItem*>(O);
      if (S->Action) S->Action->Execute();
    } else if (FRibbon->ApplicationMenu().MRU().Count() > 0) {
      // The index is set just for the length of Execute, so the action can fetch the chosen file
      // with GetMRUString.
      FMRUIndex = H;
      if (FRibbon->MRUAction) FRibbon->MRUAction->Execute();
      FMRUIndex = -1;
      // The chosen file is the newest now; the others keep their order.
      FRibbon->ApplicationMenu().MoveMRUToFront(H);
    }
  }
  FRibbon->PostClose();
}

void TQMVRibbonAppMenu::DrawMenuItem(int I, const tk::TRect& R, tk::TCanvas& C) {
  auto* Item = reinterpret_cast<TAppMenuItem*>(FLbMenu->Objects[static_cast<size_t>(I)]);
  const bool Hover = I == FLbMenu->FHooverItem;
  C.Brush.Style = tk::bsSolid;
  C.Brush.Color = Hover ? 0xC5C5C5 : 0xFFFFFF;
  C.FillRect(R);
  // The text starts one row height in, which leaves a square at the left for the image.
  tk::TRect T{R.Left + R.Height(), R.Top, R.Right, R.Bottom};
  if (Item->Separator) {
    C.Pen.Color = 0xD5D5D5;
    C.MoveTo(T.Left, R.Bottom - 1);
    C.LineTo(R.Right, R.Bottom - 1);
  }
  C.Brush.Style = tk::bsClear;
  C.Font.Color = 0x000000;
  C.DrawText(Item->Caption, T, tk::DT_LEFT | tk::DT_SINGLELINE | tk::DT_VCENTER);
  if (!Item->ShowMRU) {
    tk::TRect A{R.Right - FRibbon->FRowHeight, R.Top, R.Right, R.Bottom};
    // The arrow field gets its own shade only while the mouse is on that part of a split entry.
    if (Item->IsSplit && Hover && FLbMenu->FHooverSplit) {
      C.Brush.Style = tk::bsSolid;
      C.Brush.Color = 0xF1F1F1;
      C.FillRect(A);
    }
    TQMVRibbon::DrawRightBmp(C, A, 0x666666);
  }
  if (tk::TImageList* L = FRibbon->LargeImages(); L && Item->ImageIndex >= 0) {
    // Centres the image in the square: a row of 48 with a 32 pixel image gives an offset of 8.
    const int o = (R.Height() - FRibbon->FLargeImgSz) / 2;
    L->Draw(C, R.Left + o, R.Top + o, Item->ImageIndex);
  }
}

void TQMVRibbonAppMenu::DrawPageItem(int I, const tk::TRect& R, tk::TCanvas& C) {
  C.Brush.Style = tk::bsSolid;
  C.Brush.Color = I == FLbPage->FHooverItem ? 0xC5C5C5 : 0xFFFFFF;
  C.FillRect(R);
  C.Brush.Style = tk::bsClear;
  C.Font.Color = 0x000000;
  const intptr_t O = FLbPage->Objects[static_cast<size_t>(I)];
  if (!O) {
    tk::TRect T = R;
    C.DrawText(FLbPage->Items[static_cast<size_t>(I)], T, tk::DT_LEFT | tk::DT_SINGLELINE | tk::DT_VCENTER);
    return;
  }
  auto* S = reinterpret_cast<TAppSubMenuItem*>(O);
  // The caption starts half a text line down and the description one line below it: with a text
  // height of 16 they begin at 8 and 24.
  tk::TRect T{R.Left + FLbPage->ItemHeight, R.Top + FRibbon->FTextHeight / 2, R.Right, R.Bottom};
  C.Font.Bold = true;
  C.DrawText(S->Caption, T, tk::DT_LEFT | tk::DT_SINGLELINE);
  // The font belongs to the canvas, so bold would otherwise carry over into the description and
  // later rows.
  C.Font.Bold = false;
  T.Top += FRibbon->FTextHeight;
  T.Right -= FRibbon->FTextMargin;
  C.DrawText(S->Description, T, tk::DT_LEFT | tk::DT_WORDBREAK);
  if (tk::TImageList* L = FRibbon->LargeImages(); L && S->ImageIndex >= 0) {
    const int o = (R.Height() - FRibbon->FLargeImgSz) / 2;
    L->Draw(C, R.Left + o, R.Top + o, S->ImageIndex);
  }
}

// ---- the ribbon's side ----

void TQMVRibbon::ShowAppMenu() {
  if (FAppMenu) return;
  tk::TControl* Host = dynamic_cast<tk::TControl*>(Owner());
  FAppMenu = new TQMVRibbonAppMenu(Owner(), this);
  FAppMenu->FreeNotification(this);
  FAppMenu->SetVisible(false);
  if (Host) FAppMenu->SetParent(Host);
  FAppMenu->FMRUIndex = -1;
  // Remembered because the first tab is highlighted while the menu is open; HideAppMenu puts this
  // one back.
  FAppMenu->FCurrTab = FPages->FTabs.FSelected;
  for (int i = 0; i < FAppMenuItems->Count(); ++i) {
    FAppMenu->FLbMenu->Items.push_back(FAppMenuItems->Item(i).Caption);
    FAppMenu->FLbMenu->Objects.push_back(reinterpret_cast<intptr_t>(&FAppMenuItems->Item(i)));
  }
  if (FAppMenuItems->Count() > 0) {
    // HandleSelectPage reads the hover index, so entry 0 is set briefly to fill the page at
    // opening. Resetting it leaves no entry highlighted.
    FAppMenu->FLbMenu->FHooverItem = 0;
    FAppMenu->HandleSelectPage();
    FAppMenu->FLbMenu->FHooverItem = -1;
  }
  const int N = FAppMenuItems->Count();
  // The panel is never lower than four entries. With a row height of 22, three entries need 135
  // but get 184, while six get 270.
  FAppMenu->SetHeight(std::max(4 * (2 * FRowHeight + 2), N * (2 * FRowHeight + 1)));
  if (FPages->FTabs.Count() > 0) FPages->FTabs.FSelected = &FPages->FTabs.Tab(0);
  Invalidate();
  double OX = 0, OY = 0, HX = 0, HY = 0;
  OriginInForm(OX, OY);
  tk::TApplication* App = tk::TApplication::Current();
  tk::TForm* F = ParentForm();
  if (App && App->ShowsPopups && F) {
    // Above the form in a popup of the host, as the drop-downs: not cut by
    // the window, closed by a click outside or the window's focus gone.
    if (!FAppMenuForm) {
      // The popup holder is created once and reused by later openings, unlike the panel inside it.
      FAppMenuForm = new tk::TPopupHolder(Owner());
      FAppMenuForm->SetName(u"RibbonAppMenu");
      FAppMenuForm->FreeNotification(this);
      FAppMenuForm->OnDismiss = [this](tk::TComponent*) { HideAppMenu(); };
    }
    FAppMenuForm->PopupOwner = F;
    FAppMenuForm->PopupX = static_cast<int>(OX);
    FAppMenuForm->PopupY = static_cast<int>(OY) + FTabHeight;
    FAppMenu->SetParent(FAppMenuForm);
    FAppMenu->SetBounds(0, 0, FAppMenu->Width(), FAppMenu->Height());
    FAppMenuForm->SetClientSize(FAppMenu->Width(), FAppMenu->Height());
    FAppMenu->SetVisible(true);
    FAppMenuForm->Show();
    FAppMenuForm->SetActiveControl(FAppMenu->FLbMenu);
    FAppMenu->FLbMenu->SetFocus();
    return;
  }
  if (Host) Host->OriginInForm(HX, HY);
  // Both origins are in form coordinates, so their difference is the place inside the host: ribbon
  // at 30 and host at 10 gives 20.
  FAppMenu->SetBounds(static_cast<int>(OX - HX), static_cast<int>(OY - HY) + FTabHeight, FAppMenu->Width(),
                      FAppMenu->Height());
  FAppMenu->SetVisible(true);
  FAppMenu->FLbMenu->SetFocus();
}

void TQMVRibbon::HideAppMenu() {
  if (!FAppMenu) return;
  TQMVRibbonAppMenu* M = FAppMenu;
  // Cleared first, so that a call coming back through OnDismiss while the popup hides returns at
  // the top.
  FAppMenu = nullptr;
  // The tab that was highlighted before comes back only while it exists.
  bool TabLive = false;
  // Only addresses are compared; the remembered tab may have been deleted and must not be
  // dereferenced.
  for (int i = 0; i < FPages->FTabs.Count(); ++i) TabLive = TabLive || &FPages->FTabs.Tab(i) == M->FCurrTab;
  FPages->FTabs.FSelected = TabLive ? M->FCurrTab : nullptr;
  Invalidate();
  M->SetVisible(false);
  if (FAppMenuForm && FAppMenuForm->Visible()) FAppMenuForm->Hide();
  // Freed from the loop once no handler of it runs: one panel per opening
  // would otherwise pile up on the owner.
  M->Release();
}

// Tells whether a focus move to ANew should close the menu. Only the two lists keep it open; a
// null ANew counts as leaving.
bool TQMVRibbon::CloseThisWindow(tk::TControl* ANew) const {
  if (!FAppMenu) return false;
  return ANew != FAppMenu->FLbMenu && ANew != FAppMenu->FLbPage;
}

// Empty unless a recent file is being run: FMRUIndex is -1 outside the Execute call in
// HandlePageClick, and a closed menu has no index.
UString TQMVRibbon::GetMRUString() const {
  if (!FAppMenu) return UString();
  const int I = FAppMenu->FMRUIndex;
  const TStringList& MRU = FAppMenuItems->MRU();
  return I >= 0 && I < MRU.Count() ? MRU[I] : UString();
}

// Posting lets the click handler that asked for closing return first. Without an application there
// is no loop, so the close happens directly.
void TQMVRibbon::PostClose() {
  tk::TApplication* App = tk::TApplication::Current();
  if (!App) {
    CloseMessage();
    return;
  }
  TQMVRibbon* Self = this;
  App->Loop().PostCall([Self] {
    // The ribbon can be destroyed between the posting and the call, so it is checked before use.
    if (tk::TComponent::IsLive(Self)) Self->CloseMessage();
  });
}

void TQMVRibbon::PostCloseUnlessFocusStays() {
  tk::TApplication* App = tk::TApplication::Current();
  if (!App || !FAppMenu) return;
  TQMVRibbon* Self = this;
  App->Loop().PostCall([Self, App] {
    if (!tk::TComponent::IsLive(Self)) return;
    // The focus is read when the posted call runs, not when it is posted, so the test sees where
    // it ended up.
    if (Self->CloseThisWindow(App->FocusedControl())) Self->CloseMessage();
  });
}

}  // namespace qmv
