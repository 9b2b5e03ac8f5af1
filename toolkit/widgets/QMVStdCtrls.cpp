// Label, panel, edit box, button, check box and radio button.
#include "toolkit/widgets/QMVStdCtrls.h"

#include <algorithm>
#include <cmath>

#include "toolkit/controls/QMVForm.h"
#include "toolkit/core/QMVServices.h"
#include "toolkit/graphics/QMVCanvas.h"
#include "toolkit/graphics/QMVColors.h"

namespace qmv::tk {
namespace {
// Draws the left and top edges in one colour, then the right and bottom in the other as one
// continued line. Light at the top left looks raised, and the reverse looks sunken. The pen keeps
// the last colour afterwards.
void DrawBevel(TCanvas& c, const TRect& r, bool raised) {
  c.Pen.Style = psSolid;
  c.Pen.Width = 1;
  c.Pen.Color = raised ? clWhite : clBtnShadow;
  c.MoveTo(r.Left, r.Bottom - 1);
  c.LineTo(r.Left, r.Top);
  c.LineTo(r.Right - 1, r.Top);
  c.Pen.Color = raised ? clBtnShadow : clWhite;
  c.LineTo(r.Right - 1, r.Bottom - 1);
  c.LineTo(r.Left, r.Bottom - 1);
}
}  // namespace

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner) { SetBounds(0, 0, 65, 17); }

void TLabel::Paint(TCanvas& C) {
  C.Font.Color = EnabledChain() ? clBlack : clGrayText;
  TRect r{0, 0, Width(), Height()};
  C.DrawText(Caption, r, Alignment | (WordWrap ? DT_WORDBREAK : DT_SINGLELINE));
}

TPanel::TPanel(TComponent* AOwner) : TControl(AOwner) { SetBounds(0, 0, 185, 41); }

void TPanel::Paint(TCanvas& C) {
  C.Brush.Style = bsSolid;
  C.Brush.Color = Color;
  C.FillRect({0, 0, Width(), Height()});
  if (Bevel) DrawBevel(C, {0, 0, Width(), Height()}, true);
  if (!Caption.empty()) {
    TRect r{0, 0, Width(), Height()};
    C.DrawText(Caption, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

TEdit::TEdit(TComponent* AOwner) : TControl(AOwner) {
  SetBounds(0, 0, 121, 23);
  SetTabStop(true);
  SetCursor(crIBeam);
}

// Longer text is cut when MaxLength is above 0. Caret and anchor are pulled back inside the new
// text before OnChange is raised, and setting the same text raises nothing.
void TEdit::SetText(const UString& V) {
  UString t = MaxLength > 0 && static_cast<int>(V.size()) > MaxLength ? V.substr(0, MaxLength) : V;
  if (t == FText) return;
  FText = t;
  FCaret = std::min<int>(FCaret, static_cast<int>(FText.size()));
  FAnchor = std::min<int>(FAnchor, static_cast<int>(FText.size()));
  Changed();
}

// The selection runs between FAnchor and FCaret; Extend leaves the anchor where it is, otherwise
// both meet and the selection is gone. The clamp lets callers pass FCaret - 1 or + 1 without
// checking the ends.
void TEdit::MoveCaret(int V, bool Extend) {
  FCaret = std::clamp(V, 0, static_cast<int>(FText.size()));
  if (!Extend) FAnchor = FCaret;
  Invalidate();
}

void TEdit::SetSelStart(int V) { MoveCaret(V, false); }

// Puts the anchor at the selection's start and the caret at its end, whichever way round they
// were. A negative length counts as 0, and one too long stops at the end of the text.
void TEdit::SetSelLength(int V) {
  FAnchor = SelStart();
  MoveCaret(FAnchor + std::max(0, V), true);
}

void TEdit::SelectAll() {
  FAnchor = 0;
  MoveCaret(static_cast<int>(FText.size()), true);
}

// Typing, deleting, cutting and pasting all go through here, so the read-only rule, the filter and
// the length limit hold for each. An empty V just deletes the selection.
void TEdit::SetSelText(const UString& V) {
  if (ReadOnly) return;
  UString add;
  for (char16_t c : V)
    if (c >= 32) add += c;  // one line: breaks and tabs of a pasted text go
  const int at = SelStart();
  UString t = FText;
  t.erase(static_cast<size_t>(at), static_cast<size_t>(SelLength()));
  // The room is counted after the selection has been removed. With MaxLength 5 and "bc" selected
  // in "abcd", "ad" remains and three characters fit, so pasting "wxyz" gives "awxyd".
  if (MaxLength > 0) add = add.substr(0, static_cast<size_t>(std::max<int>(0, MaxLength - static_cast<int>(t.size()))));
  t.insert(static_cast<size_t>(at), add);
  const bool changed = t != FText;
  FText = t;
  // The caret goes behind the inserted text before Changed runs, so an OnChange handler sees text
  // and caret in agreement.
  FAnchor = FCaret = at + static_cast<int>(add.size());
  if (changed)
    Changed();
  else
    Invalidate();
}

void TEdit::CopyToClipboard() {
  // A masked text stays in the box.
  if (!SelLength() || PasswordChar || !G_QMVClipboard) return;
  G_QMVClipboard->OpenWrite();
  G_QMVClipboard->SetAsText(SelText());
  G_QMVClipboard->Close();
}

void TEdit::CutToClipboard() {
  // The mask must be tested here too: CopyToClipboard would refuse quietly, and the text would
  // then be deleted without a copy.
  if (ReadOnly || PasswordChar) return;
  CopyToClipboard();
  SetSelText(UString());
}

void TEdit::PasteFromClipboard() {
  if (ReadOnly || !G_QMVClipboard) return;
  G_QMVClipboard->OpenRead();
  const UString t = G_QMVClipboard->GetAsText();
  // Closed before the text goes in, so an OnChange handler does not run with the clipboard open.
  G_QMVClipboard->Close();
  // An empty clipboard text leaves the selection alone instead of deleting it.
  if (!t.empty()) SetSelText(t);
}

void TEdit::Changed() {
  Invalidate();
  if (OnChange) OnChange(this);
}

// The masked text is as long as the real one, so caret and selection indexes fit both.
UString TEdit::DisplayText() const { return PasswordChar ? UString(FText.size(), PasswordChar) : FText; }

bool TEdit::WantKey(uint16_t Key, TShiftState) {
  return Key == VK_LEFT || Key == VK_RIGHT || Key == VK_HOME || Key == VK_END;
}

namespace {
bool WordChar(char16_t c) {
  // Setting bit 0x20 folds A..Z onto a..z, so one range covers both cases. Everything from 0xC0 up
  // counts as part of a word, which takes in accented, Greek and Cyrillic letters.
  const char16_t l = c | 0x20;
  return c == u'_' || (c >= u'0' && c <= u'9') || (l >= u'a' && l <= u'z') || c >= 0xC0;
}
}  // namespace

// Going left it skips separators and then the word, and stops at a word's start. Going right it
// skips the rest of the word and then the separators, and stops at the next word's start. In "one
// two", 7 leads left to 4 and 0 leads right to 4.
int TEdit::WordEdge(int From, int Dir) const {
  const int n = static_cast<int>(FText.size());
  int i = From;
  if (Dir < 0) {
    while (i > 0 && !WordChar(FText[static_cast<size_t>(i - 1)])) --i;
    while (i > 0 && WordChar(FText[static_cast<size_t>(i - 1)])) --i;
  } else {
    while (i < n && WordChar(FText[static_cast<size_t>(i)])) ++i;
    while (i < n && !WordChar(FText[static_cast<size_t>(i)])) ++i;
  }
  return i;
}

void TEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
  TControl::KeyDown(Key, Shift);
  const int n = static_cast<int>(FText.size());
  const bool shift = Shift & ssShift, ctrl = Shift & ssCtrl;
  switch (Key) {
    case VK_LEFT:
      // A plain arrow with a selection only collapses it, to its start for Left and its end for
      // Right, without a further step. With Ctrl the move starts from the caret instead.
      if (!shift && SelLength() && !ctrl)
        SetSelStart(SelStart());
      else
        MoveCaret(ctrl ? WordEdge(FCaret, -1) : FCaret - 1, shift);
      break;
    case VK_RIGHT:
      if (!shift && SelLength() && !ctrl)
        SetSelStart(SelStart() + SelLength());
      else
        MoveCaret(ctrl ? WordEdge(FCaret, 1) : FCaret + 1, shift);
      break;
    case VK_HOME: MoveCaret(0, shift); break;
    case VK_END: MoveCaret(n, shift); break;
    case VK_DELETE:
      if (shift) {
        CutToClipboard();
      } else if (!ReadOnly) {
        // With nothing selected, the next character or the way to the next word is selected first,
        // so that SetSelText has something to delete. At the end of the text the selection stays
        // empty and no change is reported.
        if (!SelLength()) MoveCaret(ctrl ? WordEdge(FCaret, 1) : FCaret + 1, true);
        SetSelText(UString());
      }
      break;
    case VK_INSERT:
      if (ctrl) CopyToClipboard();
      if (shift) PasteFromClipboard();
      break;
    case VK_A:
      if (ctrl && !shift) SelectAll();
      break;
    case 'C':
      if (ctrl && !shift) CopyToClipboard();
      break;
    case 'X':
      if (ctrl && !shift) CutToClipboard();
      break;
    case 'V':
      if (ctrl && !shift) PasteFromClipboard();
      break;
    default: break;
  }
}

void TEdit::KeyPress(char16_t& Key) {
  TControl::KeyPress(Key);
  // A key set to 0 has been used up by the base call and must not be typed.
  if (!Key || ReadOnly) return;
  // Backspace arrives as character 8. Like Delete it selects the character before the caret and
  // removes the selection.
  if (Key == 8) {
    if (!SelLength()) MoveCaret(FCaret - 1, true);
    SetSelText(UString());
    return;
  }
  // Ctrl with a letter also arrives as a control character; KeyDown has handled those shortcuts
  // already.
  if (Key < 32) return;
  // What would remain beside the selection already fills the box, so the key is dropped. Going on
  // would delete the selection and put nothing in its place.
  if (MaxLength > 0 && static_cast<int>(FText.size()) - SelLength() >= MaxLength) return;
  SetSelText(UString(1, Key));
}

// Looks up the nearest caret place among those measured by the last Paint. With places 3, 10 and
// 17, X = 12 gives 1; halfway between two, the left one wins. If the table does not fit the text's
// length, for instance before the first painting, the end of the text is returned.
int TEdit::PositionAt(double X) const {
  if (FCaretX.size() != FText.size() + 1) return static_cast<int>(FText.size());
  int best = 0;
  for (size_t i = 1; i < FCaretX.size(); ++i)
    if (std::abs(FCaretX[i] - X) < std::abs(FCaretX[static_cast<size_t>(best)] - X)) best = static_cast<int>(i);
  return best;
}

void TEdit::MouseDown(TMouseButton Button, TShiftState Shift, double X, double Y) {
  TControl::MouseDown(Button, Shift, X, Y);
  // The second press of a double click is ignored, so the caret stays where the first one set it
  // for DblClick to find the word.
  if (Button != mbLeft || (Shift & ssDouble)) return;
  MoveCaret(PositionAt(X), (Shift & ssShift) != 0);
  FDragging = true;
}

void TEdit::MouseMove(TShiftState Shift, double X, double Y) {
  TControl::MouseMove(Shift, X, Y);
  // A move without the left button ends a drag whose release did not arrive here.
  if (!(Shift & ssLeft)) FDragging = false;
  if (FDragging && MouseCapture()) MoveCaret(PositionAt(X), true);
}

void TEdit::DblClick() {
  TControl::DblClick();
  // The word under the caret (the first click put it there).
  int a = FCaret, b = FCaret;
  const int n = static_cast<int>(FText.size());
  while (a > 0 && WordChar(FText[static_cast<size_t>(a - 1)])) --a;
  while (b < n && WordChar(FText[static_cast<size_t>(b)])) ++b;
  // Ends the drag, so a small move with the button still down does not cut the word's selection
  // short.
  FDragging = false;
  FAnchor = a;
  MoveCaret(b, true);
}

// Entering the box selects its whole text, so that typing replaces it.
void TEdit::DoEnter() {
  SelectAll();
  TControl::DoEnter();
}

void TEdit::Paint(TCanvas& C) {
  C.Brush.Style = bsSolid;
  C.Brush.Color = EnabledChain() ? clWindow : clBtnFace;
  C.FillRect({0, 0, Width(), Height()});
  DrawBevel(C, {0, 0, Width(), Height()}, false);
  C.Font.Color = EnabledChain() ? clBlack : clGrayText;
  const UString shown = DisplayText();
  FCaretX.resize(shown.size() + 1);
  // Stores the left edge of every caret place, one more than there are characters, for PositionAt
  // and for the drawing below. Whole beginnings of the text are measured, not single characters,
  // so spacing between letters is counted. Character widths of 7 give 3, 10, 17.
  for (size_t i = 0; i <= shown.size(); ++i) FCaretX[i] = 3 + (i ? C.TextWidth(shown.substr(0, i)) : 0);
  TRect r{3, 0, Width() - 3, Height()};
  C.DrawText(shown, r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  const bool focused = Focused();
  if (focused && SelLength()) {
    // The selection over the text, in the highlight's colours.
    const int a = SelStart(), b = a + SelLength();
    TCanvasState keep(C);
    C.Brush.Color = clHighlight;
    TRect sel{FCaretX[static_cast<size_t>(a)], 3, FCaretX[static_cast<size_t>(b)], Height() - 3};
    C.FillRect(sel);
    C.ClipTo(sel.Left, sel.Top, sel.Right, sel.Bottom);
    C.Font.Color = clWhite;
    C.Brush.Style = bsClear;
    TRect all{3, 0, Width() - 3, Height()};
    // The whole text is drawn again from the same origin and clipped to the selection, so the
    // white letters lie exactly over the black ones.
    C.DrawText(shown, all, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }
  if (focused) {
    const int x = FCaretX[static_cast<size_t>(FCaret)];
    C.Pen.Color = clBlack;
    C.MoveTo(x, 4);
    C.LineTo(x, Height() - 4);
  }
}

TButton::TButton(TComponent* AOwner) : TControl(AOwner) {
  SetBounds(0, 0, 75, 25);
  SetTabStop(true);
}

void TButton::ActionChanged(TAction& A) {
  Caption = A.Caption();
  Hint = A.Hint;
  SetEnabled(A.Enabled());
  Invalidate();
}

void TButton::Click() {
  // A handler of the button's own comes before its action. ModalResult is read after either has
  // run, so a handler can still change it and thereby decide whether the form gets a result.
  if (!OnClick && Action())
    Action()->Execute();
  else
    TControl::Click();
  if (ModalResult != mrNone)
    if (TForm* f = ParentForm()) f->SetModalResult(ModalResult);
}

void TButton::KeyDown(uint16_t& Key, TShiftState Shift) {
  TControl::KeyDown(Key, Shift);
  if (Key == VK_SPACE) Click();
}

void TButton::Paint(TCanvas& C) {
  C.Brush.Style = bsSolid;
  C.Brush.Color = clBtnFace;
  C.Pen.Color = Default ? clHighlight : clBtnShadow;
  C.Pen.Style = psSolid;
  C.Rectangle(0, 0, Width(), Height());
  int tx = 0;
  if (Glyph) {
    const int gy = (Height() - Glyph->PixHeight()) / 2;
    C.Draw(4, gy, *Glyph, EnabledChain());
    // The caption is centred in what the glyph leaves free: a glyph 16 wide moves its left edge to
    // 20.
    tx = Glyph->PixWidth() + 4;
  }
  C.Font.Color = EnabledChain() ? clBlack : clGrayText;
  TRect r{tx, 0, Width(), Height()};
  C.DrawText(Caption, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (Focused()) C.DrawFocusRect({3, 3, Width() - 3, Height() - 3});
}

TCheckBox::TCheckBox(TComponent* AOwner) : TControl(AOwner) {
  SetBounds(0, 0, 97, 17);
  SetTabStop(true);
}

void TCheckBox::SetChecked(bool V) {
  if (V == FChecked) return;
  FChecked = V;
  Invalidate();
}

void TCheckBox::Click() {
  // The mark changes before the base call, so a click handler reads the new state. SetChecked by
  // itself raises no click.
  SetChecked(!FChecked);
  TControl::Click();
}

void TCheckBox::KeyDown(uint16_t& Key, TShiftState Shift) {
  TControl::KeyDown(Key, Shift);
  if (Key == VK_SPACE) Click();
}

void TCheckBox::Paint(TCanvas& C) {
  const int box = 13, y = (Height() - box) / 2;
  C.Brush.Style = bsSolid;
  C.Brush.Color = EnabledChain() ? clWindow : clBtnFace;
  C.Pen.Color = clBtnShadow;
  C.Rectangle(0, y, box, y + box);
  if (FChecked) {
    C.Pen.Color = clBlack;
    C.Pen.Width = 2;
    C.Pen.Geometric = true;
    C.Polyline({{3, y + 6}, {5, y + 9}, {10, y + 3}});
    // Puts the whole pen back to its defaults, or the width of 2 and the geometric style would
    // carry over into later drawing.
    C.Pen = TPen{};
  }
  C.Font.Color = EnabledChain() ? clBlack : clGrayText;
  TRect r{box + 4, 0, Width(), Height()};
  C.DrawText(Caption, r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  if (Focused()) C.DrawFocusRect({box + 2, 0, std::min(Width(), box + 8 + C.TextWidth(Caption)), Height()});
}

TRadioButton::TRadioButton(TComponent* AOwner) : TCheckBox(AOwner) {}

// The radio buttons with the same parent form a group: checking one clears the others. They are
// cleared through TCheckBox::SetChecked directly, which skips the group search. Unchecking leaves
// the others alone, so a group may have none checked, and without a parent only this button
// changes.
void TRadioButton::SetChecked(bool V) {
  if (V && Parent())
    for (int i = 0; i < Parent()->ControlCount(); ++i)
      if (auto* r = dynamic_cast<TRadioButton*>(Parent()->Controls(i)); r && r != this) r->TCheckBox::SetChecked(false);
  TCheckBox::SetChecked(V);
}

void TRadioButton::Click() {
  SetChecked(true);
  // Goes past TCheckBox::Click, which would toggle and so uncheck a button that is clicked again.
  TControl::Click();
}

void TRadioButton::Paint(TCanvas& C) {
  const int box = 13, y = (Height() - box) / 2;
  C.Brush.Style = bsSolid;
  C.Brush.Color = clWindow;
  C.Pen.Color = clBtnShadow;
  C.Ellipse(0, y, box, y + box);
  if (FChecked) {
    C.Brush.Color = clBlack;
    C.Pen.Style = psClear;
    C.Ellipse(4, y + 4, box - 4, y + box - 4);
    C.Pen.Style = psSolid;
  }
  C.Font.Color = EnabledChain() ? clBlack : clGrayText;
  TRect r{box + 4, 0, Width(), Height()};
  C.DrawText(Caption, r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace qmv::tk
