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

void TEdit::SetText(const UString& V) {
  UString t = MaxLength > 0 && static_cast<int>(V.size()) > MaxLength ? V.substr(0, MaxLength) : V;
  if (t == FText) return;
  FText = t;
  FCaret = std::min<int>(FCaret, static_cast<int>(FText.size()));
  Changed();
}

void TEdit::SetSelStart(int V) {
  FCaret = std::clamp(V, 0, static_cast<int>(FText.size()));
  Invalidate();
}

void TEdit::Changed() {
  Invalidate();
  if (OnChange) OnChange(this);
}

UString TEdit::DisplayText() const { return PasswordChar ? UString(FText.size(), PasswordChar) : FText; }

bool TEdit::WantKey(uint16_t Key, TShiftState) {
  return Key == VK_LEFT || Key == VK_RIGHT || Key == VK_HOME || Key == VK_END;
}

void TEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
  TControl::KeyDown(Key, Shift);
  const int n = static_cast<int>(FText.size());
  switch (Key) {
    case VK_LEFT: SetSelStart(FCaret - 1); break;
    case VK_RIGHT: SetSelStart(FCaret + 1); break;
    case VK_HOME: SetSelStart(0); break;
    case VK_END: SetSelStart(n); break;
    case VK_DELETE:
      if (!ReadOnly && FCaret < n) {
        FText.erase(static_cast<size_t>(FCaret), 1);
        Changed();
      }
      break;
    default: break;
  }
}

void TEdit::KeyPress(char16_t& Key) {
  TControl::KeyPress(Key);
  if (!Key || ReadOnly) return;
  if (Key == 8) {
    if (FCaret > 0) {
      FText.erase(static_cast<size_t>(--FCaret), 1);
      Changed();
    }
    return;
  }
  if (Key < 32) return;
  if (MaxLength > 0 && static_cast<int>(FText.size()) >= MaxLength) return;
  FText.insert(FText.begin() + FCaret++, Key);
  Changed();
}

void TEdit::MouseDown(TMouseButton Button, TShiftState Shift, double X, double Y) {
  TControl::MouseDown(Button, Shift, X, Y);
  // Without the canvas at hand the click puts the caret at the end, as a
  // first click into a field does on the desktop.
  (void)X;
  (void)Y;
  SetSelStart(static_cast<int>(FText.size()));
}

void TEdit::DoEnter() {
  FCaret = static_cast<int>(FText.size());
  TControl::DoEnter();
}

void TEdit::Paint(TCanvas& C) {
  C.Brush.Style = bsSolid;
  C.Brush.Color = EnabledChain() ? clWindow : clBtnFace;
  C.FillRect({0, 0, Width(), Height()});
  DrawBevel(C, {0, 0, Width(), Height()}, false);
  C.Font.Color = EnabledChain() ? clBlack : clGrayText;
  TRect r{3, 0, Width() - 3, Height()};
  const UString shown = DisplayText();
  C.DrawText(shown, r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  if (Focused()) {
    const int x = 3 + C.TextWidth(shown.substr(0, static_cast<size_t>(FCaret)));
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
    C.Pen = TPen{};
  }
  C.Font.Color = EnabledChain() ? clBlack : clGrayText;
  TRect r{box + 4, 0, Width(), Height()};
  C.DrawText(Caption, r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  if (Focused()) C.DrawFocusRect({box + 2, 0, std::min(Width(), box + 8 + C.TextWidth(Caption)), Height()});
}

TRadioButton::TRadioButton(TComponent* AOwner) : TCheckBox(AOwner) {}

void TRadioButton::SetChecked(bool V) {
  if (V && Parent())
    for (int i = 0; i < Parent()->ControlCount(); ++i)
      if (auto* r = dynamic_cast<TRadioButton*>(Parent()->Controls(i)); r && r != this) r->TCheckBox::SetChecked(false);
  TCheckBox::SetChecked(V);
}

void TRadioButton::Click() {
  SetChecked(true);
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
