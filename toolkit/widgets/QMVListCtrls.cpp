// List box, combo box, radio group, up-down and memo.
#include "toolkit/widgets/QMVListCtrls.h"

#include <algorithm>
#include <cmath>

#include "toolkit/core/QMVApplication.h"
#include "toolkit/graphics/QMVCanvas.h"
#include "toolkit/graphics/QMVColors.h"
#include "toolkit/widgets/QMVPopupForms.h"
#include "toolkit/widgets/QMVStdCtrls.h"

namespace qmv::tk {

// --- List box ---

TListBox::TListBox(TComponent* AOwner) : TControl(AOwner) {
  SetBounds(0, 0, 121, 97);
  SetTabStop(true);
}

// The handler starts from ItemHeight and may change it. The result is at least 1, so the loops
// that add up heights advance with each item.
int TListBox::HeightOf(int Index) {
  int h = ItemHeight;
  if (Style == lbOwnerDrawVariable && OnMeasureItem) OnMeasureItem(this, Index, h);
  return std::max(1, h);
}

// Positions count from the top item at 0, so items scrolled off above are negative. With 16-pixel
// items and FTopIndex 2, item 4 spans 32 to 48 and item 1 spans -16 to 0.
TRect TListBox::ItemRect(int Index) {
  int y = 0;
  for (int i = FTopIndex; i < Index && i < static_cast<int>(Items.size()); ++i) y += HeightOf(i);
  if (Index < FTopIndex) {
    for (int i = Index; i < FTopIndex; ++i) y -= HeightOf(i);
  }
  return {0, y, Width(), y + HeightOf(Index)};
}

int TListBox::ItemAtPos(double X, double Y) {
  if (X < 0 || X >= Width() || Y < 0) return -1;
  double y = 0;
  for (int i = FTopIndex; i < static_cast<int>(Items.size()); ++i) {
    const int h = HeightOf(i);
    if (Y < y + h) return i;
    y += h;
  }
  return -1;
}

// An index outside the list clears the selection. No click is raised here; KeyDown adds it for a
// choice made by key.
void TListBox::SetItemIndex(int V) {
  if (V < -1 || V >= static_cast<int>(Items.size())) V = -1;
  if (V == FItemIndex) return;
  FItemIndex = V;
  if (V >= 0) MakeVisible(V);
  Invalidate();
}

void TListBox::SetTopIndex(int V) {
  // For an empty list the upper bound is 0, not -1, which keeps the bounds of clamp in order.
  FTopIndex = std::clamp(V, 0, std::max(0, static_cast<int>(Items.size()) - 1));
  Invalidate();
}

// Scrolls no further than needed: an item above becomes the top one, and for an item below the top
// moves down until its bottom fits. The top stops at Index, so an item taller than the box shows
// from its upper edge. Repainting is left to the caller.
void TListBox::MakeVisible(int Index) {
  if (Index < FTopIndex) {
    FTopIndex = Index;
    return;
  }
  while (FTopIndex < Index && ItemRect(Index).Bottom > Height()) ++FTopIndex;
}

// Page Up, Page Down, End, Home and the arrows have consecutive key codes, so one range covers
// them.
bool TListBox::WantKey(uint16_t Key, TShiftState) { return Key >= VK_PRIOR && Key <= VK_DOWN; }

void TListBox::KeyDown(uint16_t& Key, TShiftState Shift) {
  TControl::KeyDown(Key, Shift);
  const int n = static_cast<int>(Items.size());
  if (!n) return;
  // Counted with the nominal ItemHeight even when items vary, and at least 1 so that the page keys
  // move in a very low box.
  const int page = std::max(1, Height() / std::max(1, ItemHeight));
  int i = FItemIndex;
  // With nothing selected i is -1: Up, Down and Page Up then go to item 0, and Page Down counts
  // from item 0.
  switch (Key) {
    case VK_UP: i = std::max(0, i - 1); break;
    case VK_DOWN: i = std::min(n - 1, i + 1); break;
    case VK_HOME: i = 0; break;
    case VK_END: i = n - 1; break;
    case VK_PRIOR: i = std::max(0, i - page); break;
    case VK_NEXT: i = std::min(n - 1, std::max(0, i) + page); break;
    default: return;
  }
  // A key that cannot move further, such as Down on the last item, raises no click.
  if (i != FItemIndex) {
    SetItemIndex(i);
    TControl::Click();
  }
}

void TListBox::MouseDown(TMouseButton Button, TShiftState Shift, double X, double Y) {
  TControl::MouseDown(Button, Shift, X, Y);
  const int i = ItemAtPos(X, Y);
  // A press below the last item keeps the selection.
  if (i >= 0) SetItemIndex(i);
}

bool TListBox::MouseWheel(TShiftState Shift, int WheelDelta, double X, double Y) {
  if (TControl::MouseWheel(Shift, WheelDelta, X, Y)) return true;
  // One notch moves three items: from top item 5 a notch up gives 2. The integer division drops
  // less than a full notch.
  SetTopIndex(FTopIndex - WheelDelta / WHEEL_DELTA * 3);
  return true;
}

void TListBox::Paint(TCanvas& C) {
  C.Brush.Style = bsSolid;
  C.Brush.Color = clWindow;
  C.FillRect({0, 0, Width(), Height()});
  for (int i = FTopIndex; i < static_cast<int>(Items.size()); ++i) {
    TRect r = ItemRect(i);
    // Items run downwards, so the first one past the bottom edge ends the painting.
    if (r.Top >= Height()) break;
    uint32_t state = 0;
    if (i == FItemIndex) state |= odSelected;
    if (i == FItemIndex && Focused()) state |= odFocused;
    if (!EnabledChain()) state |= odDisabled;
    TCanvasState keep(C);
    // A standard list ignores the handler, and an owner-drawn one without a handler gets the
    // built-in look.
    if (Style != lbStandard && OnDrawItem) {
      OnDrawItem(this, i, r, state, C);
      continue;
    }
    C.Brush.Color = (state & odSelected) ? clHighlight : clWindow;
    C.FillRect(r);
    C.Font.Color = (state & odSelected) ? clWhite : clBlack;
    TRect t{r.Left + 2, r.Top, r.Right, r.Bottom};
    C.DrawText(Items[static_cast<size_t>(i)], t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (state & odFocused) C.DrawFocusRect(r);
  }
}

// --- Combo box ---

TComboBox::TComboBox(TComponent* AOwner) : TControl(AOwner) {
  SetBounds(0, 0, 145, 23);
  SetTabStop(true);
}

TComboBox::~TComboBox() {
  // An open popup calls back into this box through its OnKey, so it must not outlive the box.
  if (FPopup && TComponent::IsLive(FPopup)) {
    FPopup->Hide();
    FPopup->Release();
  }
}

// Sets index and text together. An index of -1 empties a drop-down list but leaves an editable box
// its typed text. Tell is true for a choice by the user and false when code sets the value;
// handlers run only on a real change, and after both fields are set.
void TComboBox::Select(int V, bool Tell) {
  if (V < -1 || V >= static_cast<int>(Items.size())) V = -1;
  const UString text = V >= 0 ? Items[static_cast<size_t>(V)] : (Style == csDropDownList ? UString() : FText);
  const bool changed = V != FItemIndex || text != FText;
  FItemIndex = V;
  FText = text;
  Invalidate();
  if (Tell && changed) {
    if (OnSelect) OnSelect(this);
    if (OnChange) OnChange(this);
  }
}

void TComboBox::SetItemIndex(int V) { Select(V, false); }

// A drop-down list can show only its items, so other text clears it. An editable box takes any
// text and just looks up the matching item. Neither way raises OnChange.
void TComboBox::SetText(const UString& V) {
  auto it = std::find(Items.begin(), Items.end(), V);
  if (Style == csDropDownList) {
    Select(it == Items.end() ? -1 : static_cast<int>(it - Items.begin()), false);
    return;
  }
  FText = V;
  FItemIndex = it == Items.end() ? -1 : static_cast<int>(it - Items.begin());
  Invalidate();
}

void TComboBox::SetDroppedDown(bool V) {
  if (V == FDropped) return;
  // Set before any handler runs, so a nested call for the same state returns at once.
  FDropped = V;
  TApplication* app = TApplication::Current();
  // The open list hangs outside the box: the box keeps the mouse meanwhile,
  // unless the host shows the list as a popup of its own.
  if (!(app && app->ShowsPopups)) SetMouseCapture(V);
  // The highlight starts at the selected item and moves apart from it while the list is open.
  FHot = FItemIndex;
  Invalidate();
  if (!V && FPopup) {
    // It may be in its own input handler: it goes from the loop.
    if (TComponent::IsLive(FPopup)) {
      FPopup->Hide();
      FPopup->Release();
    }
    FPopup = nullptr;
  }
  // Runs before the popup is made, so a handler can still fill Items. It may also close the list
  // again, which is why the next line tests FDropped once more.
  if (V && OnDropDown) OnDropDown(this);
  if (V && FDropped && app && app->ShowsPopups && !FPopup) {
    // The popup takes the mouse: the press that opened it may never see
    // its release here.
    if (app->CaptureControl() == this) app->ReleaseCapture();
    FPopup = ShowComboPopup(*this);
    // The list keeps the keys while the box keeps the focus it had.
    if (FPopup)
      FPopup->List()->OnKey = [this](uint16_t& Key, TShiftState Shift) {
        if (Key == VK_RETURN || Key == VK_ESCAPE) return;  // the list picks or cancels
        // KeyDown can close the list, which clears FPopup. The highlight is passed on only if the
        // same popup is still up.
        TPopupForm* shown = FPopup;
        KeyDown(Key, Shift);
        if (shown == FPopup && FPopup) FPopup->List()->SetHot(FHot);
        // Marks the key as used, so the list does not act on it a second time.
        Key = 0;
      };
  }
  if (!V && OnCloseUp) OnCloseUp(this);
}

// Closes before it selects, so OnCloseUp comes ahead of OnSelect and OnChange. A negative Index
// closes without a choice.
void TComboBox::CloseUp(int Index) {
  if (!FDropped) return;
  SetDroppedDown(false);
  if (Index >= 0) Select(Index, true);
}

bool TComboBox::WantKey(uint16_t Key, TShiftState) {
  // Open, the list takes Enter and Escape too.
  if (FDropped && (Key == VK_RETURN || Key == VK_ESCAPE)) return true;
  return Key >= VK_PRIOR && Key <= VK_DOWN;
}

void TComboBox::KeyDown(uint16_t& Key, TShiftState Shift) {
  TControl::KeyDown(Key, Shift);
  const int n = static_cast<int>(Items.size());
  // Alt+Down opens and closes the list, and must be tested before the plain Down below.
  if (Key == VK_DOWN && (Shift & ssAlt)) {
    SetDroppedDown(!FDropped);
    return;
  }
  // While open, the arrows move the highlight alone; the selection changes when Enter hands FHot
  // to CloseUp.
  if (FDropped) {
    if (Key == VK_RETURN) CloseUp(FHot);
    if (Key == VK_ESCAPE) CloseUp(-1);
    if (Key == VK_DOWN) FHot = std::min(n - 1, FHot + 1);
    if (Key == VK_UP) FHot = std::max(0, FHot - 1);
    Invalidate();
    return;
  }
  if (!n) return;
  // Closed, the arrows select at once and tell the handlers. From -1 both Up and Down give item 0.
  if (Key == VK_DOWN) Select(std::min(n - 1, FItemIndex + 1), true);
  if (Key == VK_UP) Select(std::max(0, FItemIndex - 1), true);
  if (Key == VK_HOME && Style == csDropDownList) Select(0, true);
  if (Key == VK_END && Style == csDropDownList) Select(n - 1, true);
}

void TComboBox::KeyPress(char16_t& Key) {
  TControl::KeyPress(Key);
  if (!Key || FDropped) return;
  if (Style == csDropDownList) {
    // A letter picks the next item that starts with it.
    const int n = static_cast<int>(Items.size());
    // Starts behind the current item and wraps round to it: with item 2 of 5 chosen it tries 3, 4,
    // 0, 1, 2. Repeating a letter so steps through its items, and with nothing chosen (-1) the
    // search begins at 0.
    for (int k = 1; k <= n; ++k) {
      const int i = (FItemIndex + k) % n;
      const UString& s = Items[static_cast<size_t>(i)];
      // Setting bit 0x20 makes the comparison ignore the case of ASCII letters: "P" and "p" both
      // become 112.
      if (!s.empty() && (s[0] | 0x20) == (Key | 0x20)) {
        Select(i, true);
        break;
      }
    }
    return;
  }
  // Code 8 is Backspace. There is no caret position, so typing and deleting happen at the end of
  // the text.
  if (Key == 8) {
    if (!FText.empty()) FText.pop_back();
  } else if (Key >= 32) {
    FText += Key;
  } else {
    return;
  }
  auto it = std::find(Items.begin(), Items.end(), FText);
  // Text that equals an item exactly selects it, the first one among duplicates; anything else
  // leaves -1.
  FItemIndex = it == Items.end() ? -1 : static_cast<int>(it - Items.begin());
  Invalidate();
  if (OnChange) OnChange(this);
}

void TComboBox::MouseDown(TMouseButton Button, TShiftState Shift, double X, double Y) {
  TControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  if (FDropped) {
    // The open list hangs below the box, one item per line.
    const int i = static_cast<int>(std::floor((Y - Height()) / 16));
    CloseUp(Y >= Height() && X >= 0 && X < Width() && i < static_cast<int>(Items.size()) ? i : -1);
    return;
  }
  // A drop-down list opens from anywhere in the box, an editable one only from the 17 pixels at
  // the arrow.
  if (Style == csDropDownList || X >= Width() - 17) SetDroppedDown(true);
}

void TComboBox::Paint(TCanvas& C) {
  C.Brush.Style = bsSolid;
  C.Brush.Color = EnabledChain() ? clWindow : clBtnFace;
  C.Pen.Color = clBtnShadow;
  C.Rectangle(0, 0, Width(), Height());
  C.Font.Color = EnabledChain() ? clBlack : clGrayText;
  TRect r{3, 0, Width() - 20, Height()};
  C.DrawText(FText, r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  C.Brush.Color = 0x404040;
  C.Pen.Color = 0x404040;
  const int m = Width() - 9, y = Height() / 2;
  C.Polygon({{m - 4, y - 2}, {m + 4, y - 2}, {m, y + 2}});
  if (Focused()) C.DrawFocusRect({2, 2, Width() - 19, Height() - 2});
}

// --- Radio group ---

TRadioGroup::TRadioGroup(TComponent* AOwner) : TControl(AOwner) { SetBounds(0, 0, 185, 105); }

void TRadioGroup::SetItems(const std::vector<UString>& AItems) {
  // The buttons are built anew for each list, so the selection is lost and ends at -1.
  for (TRadioButton* b : FButtons) delete b;
  FButtons.clear();
  FItems = AItems;
  for (size_t i = 0; i < FItems.size(); ++i) {
    auto* b = new TRadioButton(this);
    b->SetParent(this);
    b->Caption = FItems[i];
    // Only the first button is a tab stop, so Tab does not halt at every item.
    b->SetTabStop(i == 0);
    const int index = static_cast<int>(i);
    // The index is captured by value for each button and stored before the group's click, so a
    // handler on the group reads the new choice.
    b->OnClick = [this, index](TComponent*) {
      FItemIndex = index;
      TControl::Click();
    };
    FButtons.push_back(b);
  }
  FItemIndex = -1;
  Arrange();
}

void TRadioGroup::SetColumns(int V) {
  // At least 1, since Arrange divides by it.
  FColumns = std::clamp(V, 1, 16);
  Arrange();
}

void TRadioGroup::SetItemIndex(int V) {
  if (V < -1 || V >= static_cast<int>(FButtons.size())) V = -1;
  FItemIndex = V;
  // With -1 no button matches, so all are unchecked.
  for (size_t i = 0; i < FButtons.size(); ++i) FButtons[i]->SetChecked(static_cast<int>(i) == V);
}

void TRadioGroup::Resize() {
  TControl::Resize();
  Arrange();
}

void TRadioGroup::Arrange() {
  // Items run down the columns, as many rows as the fullest column needs.
  const int n = static_cast<int>(FButtons.size());
  if (!n) return;
  // Rounds up: 5 items in 2 columns need (5 + 1) / 2 = 3 rows, so items 0 to 2 fill the first
  // column and 3 and 4 the second.
  const int rows = (n + FColumns - 1) / FColumns;
  const int colW = std::max(1, (Width() - 16) / FColumns);
  // Never less than the 17 pixels of a button, so rows do not overlap; in a low group they may run
  // past the bottom instead.
  const int rowH = std::max(17, (Height() - 24) / std::max(1, rows));
  for (int i = 0; i < n; ++i)
    FButtons[static_cast<size_t>(i)]->SetBounds(8 + (i / rows) * colW, 18 + (i % rows) * rowH, colW - 4, 17);
}

void TRadioGroup::Paint(TCanvas& C) {
  C.Brush.Style = bsClear;
  C.Pen.Color = clBtnShadow;
  // The frame starts at 7 so that its upper line runs behind the caption, whose solid background
  // then interrupts it.
  C.Rectangle(0, 7, Width(), Height());
  C.Brush.Style = bsSolid;
  C.Brush.Color = clBtnFace;
  C.Font.Color = clBlack;
  if (!Caption.empty()) C.TextOut(8, 0, Caption);
}

// --- Up-down ---

TUpDown::TUpDown(TComponent* AOwner) : TControl(AOwner) { SetBounds(0, 0, 17, 23); }

void TUpDown::SetPosition(int V) {
  // Wrapping jumps to the other end and drops the overshoot: with 0 to 10, both 11 and 12 give 0.
  if (Wrap) {
    if (V > Max) V = Min;
    if (V < Min) V = Max;
  }
  // With Max below Min the range shrinks to Min, which keeps the bounds of clamp in order.
  V = std::clamp(V, Min, std::max(Min, Max));
  FPosition = V;
  if (FAssociate) FAssociate->SetText(IntToStr(V));
  Invalidate();
}

void TUpDown::SetAssociate(TEdit* E) {
  // The old box stops reporting to this control and the new one starts, so that Notification hears
  // when the box is freed.
  if (FAssociate) FAssociate->RemoveFreeNotification(this);
  FAssociate = E;
  if (E) {
    E->FreeNotification(this);
    SetPosition(FPosition);  // kept in range and shown
  }
}

void TUpDown::Notification(TComponent* AComponent, TOperation Operation) {
  TControl::Notification(AComponent, Operation);
  // Without this, the next SetPosition would write into a freed edit box.
  if (Operation == opRemove && AComponent == FAssociate) FAssociate = nullptr;
}

void TUpDown::Step(TUDBtnType B) {
  // A position typed into the edit box counts from where it stands.
  if (FAssociate) {
    int64_t typed = 0;
    // Clamped as 64 bits before the cast, so a huge number cannot overflow. With Max 100 a typed
    // 250 counts as 100; text that is no number leaves the old position.
    if (TryStrToInt(FAssociate->Text(), typed))
      FPosition = static_cast<int>(std::clamp<int64_t>(typed, Min, std::max(Min, Max)));
  }
  SetPosition(FPosition + (B == btNext ? Increment : -Increment));
  if (OnClick) OnClick(this, B);
}

void TUpDown::MouseDown(TMouseButton Button, TShiftState Shift, double X, double Y) {
  TControl::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft) Step(Y < Height() / 2.0 ? btNext : btPrev);
}

void TUpDown::Paint(TCanvas& C) {
  C.Brush.Style = bsSolid;
  C.Brush.Color = clBtnFace;
  C.Pen.Color = clBtnShadow;
  C.Rectangle(0, 0, Width(), Height() / 2 + 1);
  C.Rectangle(0, Height() / 2, Width(), Height());
  C.Brush.Color = 0x404040;
  C.Pen.Color = 0x404040;
  const int m = Width() / 2, q = Height() / 4;
  C.Polygon({{m - 3, q + 2}, {m + 3, q + 2}, {m, q - 1}});
  C.Polygon({{m - 3, 3 * q - 1}, {m + 3, 3 * q - 1}, {m, 3 * q + 2}});
}

// --- Memo ---

TMemo::TMemo(TComponent* AOwner) : TControl(AOwner) {
  SetBounds(0, 0, 185, 89);
  SetTabStop(true);
  SetCursor(crIBeam);
}

// Line ends stand between lines only, so the last line gets none.
UString TMemo::Text() const {
  UString t;
  for (size_t i = 0; i < Lines.size(); ++i) t += (i ? u"\r\n" : u"") + Lines[i];
  return t;
}

void TMemo::SetText(const UString& V) {
  // Empty text still makes one empty line; the key handlers index Lines[FLine] without a check and
  // need it.
  Lines.assign(1, UString());
  for (size_t i = 0; i < V.size(); ++i) {
    if (V[i] == u'\r' || V[i] == u'\n') {
      // CR LF is one line end, and a lone CR or LF is one too: "a", CR LF, LF, "b" gives three
      // lines with the middle one empty.
      if (V[i] == u'\r' && i + 1 < V.size() && V[i + 1] == u'\n') ++i;
      Lines.emplace_back();
    } else {
      Lines.back() += V[i];
    }
  }
  // The cursor is reset before OnChange, since the old position may lie outside the new lines.
  FLine = FCol = 0;
  Changed();
}

void TMemo::Changed() {
  Invalidate();
  if (OnChange) OnChange(this);
}

bool TMemo::WantKey(uint16_t Key, TShiftState) {
  if (Key == VK_RETURN) return WantReturns;
  if (Key == VK_TAB) return WantTabs;
  return Key >= VK_PRIOR && Key <= VK_DOWN;
}

void TMemo::KeyDown(uint16_t& Key, TShiftState Shift) {
  TControl::KeyDown(Key, Shift);
  const int lines = static_cast<int>(Lines.size());
  auto len = [&](int l) { return static_cast<int>(Lines[static_cast<size_t>(l)].size()); };
  switch (Key) {
    case VK_LEFT:
      // FCol runs from 0 to the line's length, the end being a valid place. Left at the start goes
      // to the end of the line above.
      if (FCol > 0) --FCol;
      else if (FLine > 0) FCol = len(--FLine);
      break;
    case VK_RIGHT:
      if (FCol < len(FLine)) ++FCol;
      else if (FLine + 1 < lines) ++FLine, FCol = 0;
      break;
    case VK_UP:
      // The column is cut to a shorter line and not remembered: from column 10 through a line of 4
      // the cursor goes on at 4.
      if (FLine > 0) FCol = std::min(FCol, len(--FLine));
      break;
    case VK_DOWN:
      if (FLine + 1 < lines) FCol = std::min(FCol, len(++FLine));
      break;
    case VK_HOME: FCol = 0; break;
    case VK_END: FCol = len(FLine); break;
    case VK_DELETE:
      if (ReadOnly) break;
      if (FCol < len(FLine)) {
        Lines[static_cast<size_t>(FLine)].erase(static_cast<size_t>(FCol), 1);
        Changed();
      } else if (FLine + 1 < lines) {
        // Delete at the end of a line joins the next one to it; the cursor stays where the two
        // meet.
        Lines[static_cast<size_t>(FLine)] += Lines[static_cast<size_t>(FLine) + 1];
        Lines.erase(Lines.begin() + FLine + 1);
        Changed();
      }
      break;
    default: return;
  }
  Invalidate();
}

void TMemo::KeyPress(char16_t& Key) {
  TControl::KeyPress(Key);
  if (!Key || ReadOnly) return;
  UString& line = Lines[static_cast<size_t>(FLine)];
  if (Key == 13) {
    // Copied out first, because the insert may move the strings and leave the line reference
    // invalid. With the cursor after "ab" in "abcd", Enter leaves "ab" and puts "cd" below.
    UString rest = line.substr(static_cast<size_t>(FCol));
    line.erase(static_cast<size_t>(FCol));
    Lines.insert(Lines.begin() + FLine + 1, rest);
    ++FLine;
    FCol = 0;
  } else if (Key == 8) {
    if (FCol > 0) {
      line.erase(static_cast<size_t>(--FCol), 1);
    } else if (FLine > 0) {
      // Copied before the erase, after which the reference no longer names this line.
      UString moved = line;
      Lines.erase(Lines.begin() + FLine);
      --FLine;
      // Taken before the text is appended, so the cursor lands where the two lines join.
      FCol = static_cast<int>(Lines[static_cast<size_t>(FLine)].size());
      Lines[static_cast<size_t>(FLine)] += moved;
    } else {
      // Backspace at the very start, like an unused control character below, changes nothing and
      // so raises no OnChange.
      return;
    }
  } else if (Key >= 32 || (Key == 9 && WantTabs)) {
    line.insert(line.begin() + FCol++, Key);
  } else {
    return;
  }
  Changed();
}

void TMemo::Paint(TCanvas& C) {
  C.Brush.Style = bsSolid;
  C.Brush.Color = EnabledChain() ? clWindow : clBtnFace;
  C.Pen.Color = clBtnShadow;
  C.Rectangle(0, 0, Width(), Height());
  C.Font.Color = EnabledChain() ? clBlack : clGrayText;
  TRect r{3, 2, Width() - 3, Height() - 2};
  // The whole text is drawn from the top; only with WordWrap are long lines broken at the right
  // edge.
  C.DrawText(Text(), r, WordWrap ? uint32_t(DT_WORDBREAK) : 0u);
}

}  // namespace qmv::tk
