// Colour pickers, the multi-colour picker and the "Select Color" dialog.
#include "vcl/ui/colours/QMVColorPicker.h"

#include "foundation/QMVRenderData.h"
#include "toolkit/core/QMVServices.h"
#include "toolkit/graphics/QMVCanvas.h"
#include "toolkit/graphics/QMVColors.h"

namespace qmv {

namespace {
// Shows grids of colour swatches and turns a mouse release on a swatch into a chosen colour. A
// picker control owns one swatch container, which MakeSet builds for its mode and which also
// dictates the control's size. Two linked pickers act as one choice: a release in either hands the
// colour to the other before a handler runs, so it can be read from both. The multi-colour picker
// and the dialog each hold such a linked pair and listen through OnClick; the first stores the
// colour at once, the second reads it when OK closes it.
std::unique_ptr<TSwatchContainer> MakeSet(TExcelColorPickerMode M) {
  switch (M) {
    case ecpmExcel2007ThemeCompact: return std::make_unique<TEx2007ThemeSwatches>(true);
    case ecpmExcel2007Theme: return std::make_unique<TEx2007ThemeSwatches>(false);
    case ecpmExcel2007Standard: return std::make_unique<TEx2007StandardSwatches>();
    case ecpmExcel97: return std::make_unique<TEx97Swatches>();
    case ecpmNone: break;
  }
  return nullptr;
}
}  // namespace

TQMVColorPicker::TQMVColorPicker(tk::TComponent* AOwner) : tk::TControl(AOwner) {
  // The set has to exist before SetBounds runs, because SetBounds replaces a positive size with
  // the one it reads from FColorSwatches. The 100 by 100 below therefore only means "take the
  // set's size".
  SetColorMode(ecpmExcel2007Theme);
  SetBounds(0, 0, 100, 100);
}

TQMVColorPicker::~TQMVColorPicker() = default;

void TQMVColorPicker::SetColorMode(TExcelColorPickerMode Value) {
  // Leaving early for the current mode keeps its set, and with it the selection.
  if (Value == ecpmNone || Value == FColorMode) return;
  FColorMode = Value;
  FColorSwatches = MakeSet(Value);
  // Without a parent the size stays as it is until the next SetBounds with a positive size. With
  // one, the parent is repainted too, since a smaller set uncovers part of it.
  if (Parent()) {
    Parent()->Invalidate();
    SizeToSet();
  }
  Invalidate();
}

void TQMVColorPicker::SizeToSet() {
  tk::TControl::SetBounds(Left(), Top(), FColorSwatches->X2() - FColorSwatches->X1(),
                          FColorSwatches->Y2() - FColorSwatches->Y1());
}

void TQMVColorPicker::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // A zero or negative size passes through unchanged, so a picker can still be collapsed;
  // otherwise the caller decides only the position.
  if (AWidth <= 0 || AHeight <= 0) {
    tk::TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    return;
  }
  tk::TControl::SetBounds(ALeft, ATop, FColorSwatches->X2() - FColorSwatches->X1(),
                          FColorSwatches->Y2() - FColorSwatches->Y1());
}

void TQMVColorPicker::SetLinkedPicker(TQMVColorPicker* Value) {
  FLinkedPicker = Value;
  if (!Value) return;
  // The link runs both ways but the parent only one way. After A->SetLinkedPicker(B) each is the
  // other's link, while A is B's parent, so clicks in B go to A's OnClick.
  Value->FLinkedPicker = this;
  Value->FParentPicker = this;
  // Either side going unlinks the other.
  Value->FreeNotification(this);
}

void TQMVColorPicker::Notification(tk::TComponent* AComponent, tk::TOperation Operation) {
  tk::TControl::Notification(AComponent, Operation);
  if (Operation != tk::opRemove) return;
  // Both tests are needed: for the child of a pair the same component is link and parent at once.
  if (AComponent == FLinkedPicker) FLinkedPicker = nullptr;
  if (AComponent == FParentPicker) FParentPicker = nullptr;
}

void TQMVColorPicker::Paint(tk::TCanvas& C) {
  C.Pen = tk::TPen{};
  C.Pen.Color = Color;
  C.Brush.Color = Color;
  C.Brush.Style = tk::bsSolid;
  C.Rectangle(0, 0, Width(), Height());
  FColorSwatches->Paint(C);
}

void TQMVColorPicker::MouseMove(tk::TShiftState Shift, double X, double Y) {
  tk::TControl::MouseMove(Shift, X, Y);
  // The pair should show one hovered swatch, so a move over the child takes the hover mark off its
  // parent.
  if (FParentPicker) {
    FParentPicker->FColorSwatches->ClearMouse();
    FParentPicker->Invalidate();
  }
  const int x = static_cast<int>(X), y = static_cast<int>(Y);
  if (FColorSwatches->ClientHit(x, y))
    FColorSwatches->MouseMove(x, y);
  else
    FColorSwatches->ClearMouse();
  Invalidate();
}

void TQMVColorPicker::MouseLeave() {
  tk::TControl::MouseLeave();
  FColorSwatches->ClearMouse();
  Invalidate();
}

void TQMVColorPicker::MouseUp(tk::TMouseButton Button, tk::TShiftState Shift, double X, double Y) {
  tk::TControl::MouseUp(Button, Shift, X, Y);
  const int x = static_cast<int>(X), y = static_cast<int>(Y);
  if (!FColorSwatches->ClientHit(x, y)) return;
  // The hit is taken at the released point: the last move may have been
  // over another swatch, or there may have been none.
  for (int i = 0; i < FColorSwatches->GridCount(); ++i) {
    TColorSwatches& g = FColorSwatches->Grid(i);
    if (g.ClientHit(x, y))
      g.Hit(x, y);
    else
      g.ClearMouse();
  }
  // A release between swatches lies inside the container but hits none of them; it ends here and
  // no handler runs.
  if (!FColorSwatches->SwatchHit()) return;
  FColorSwatches->MouseUp(x, y);
  Invalidate();
  tk::THandlerScope keep(this);
  // The other picker gets the colour before any handler runs. Handlers rely on this: they may read
  // the colour from either picker, whichever was clicked.
  if (FLinkedPicker) {
    FLinkedPicker->FColorSwatches->_ClearSelected();
    FLinkedPicker->FColorSwatches->SetSelectedColor(FColorSwatches->SelectedColor());
    FLinkedPicker->Invalidate();
    // A child reports through its parent's handler, with itself as the sender, and returns so that
    // its own OnClick does not fire as well. In a pair from QMVMakeColorPickerPair, a click on a
    // theme swatch thus runs the standard picker's OnClick.
    if (FParentPicker && FParentPicker->OnClick) {
      FParentPicker->OnClick(this);
      return;
    }
  }
  if (OnClick) OnClick(this);
}

void TQMVColorPicker::SetExcelColor(const TXc12Color& AColor) {
  switch (AColor.ColorType) {
    // Automatic has no set of its own: the theme set is shown and the selection is cleared in both
    // pickers before the common lookup below.
    case exctAuto:
      SetColorMode(ecpmExcel2007Theme);
      FColorSwatches->ClearSelected();
      if (FLinkedPicker) {
        FLinkedPicker->FColorSwatches->ClearSelected();
        FLinkedPicker->Invalidate();
      }
      break;
    case exctIndexed: SetColorMode(ecpmExcel97); break;
    default: SetColorMode(ecpmExcel2007Theme); break;
  }
  Invalidate();
  // This comes after the mode change, because a new mode brings a new set and a selection made
  // earlier would be lost. The linked picker is asked only when this set lacks the colour.
  if (!FColorSwatches->SetSelected(AColor) && FLinkedPicker) {
    FLinkedPicker->FColorSwatches->SetSelected(AColor);
    FLinkedPicker->Invalidate();
  }
}

bool TQMVColorPicker::FindAndSelect(const TXc12Color& AColor) {
  Invalidate();
  // False means that neither this set nor a linked one has the colour.
  if (FColorSwatches->SetSelected(AColor)) return true;
  if (!FLinkedPicker) return false;
  FLinkedPicker->Invalidate();
  return FLinkedPicker->FColorSwatches->SetSelected(AColor);
}

// --- Title bands ---

void QMVPaintColorTitles(tk::TCanvas& C, int Width, int TitleHeight, int StandardTop, bool Auto) {
  // Pen, brush and font are set afresh on entry, since the function itself ends with a clear brush
  // and a bold font.
  C.Pen = tk::TPen{};
  C.Pen.Color = 0xDBE5F1;
  C.Brush.Color = 0xDBE5F1;
  C.Brush.Style = tk::bsSolid;
  C.Font.Color = 0x000080;
  C.Font.Bold = false;
  // With a TitleHeight of 20 and a StandardTop of 150 the bands run from 20 to 40 and from 130 to
  // 148, and the black sample from 4 to 16.
  C.Rectangle(1, TitleHeight, Width - 2, 2 * TitleHeight);
  C.Rectangle(1, StandardTop - TitleHeight, Width - 2, StandardTop - 2);
  C.Brush.Color = 0x000000;
  C.Rectangle(4, 4, TitleHeight - 4, TitleHeight - 4);
  if (Auto) {
    // The clear brush keeps the frame, drawn one pixel outside the sample, from filling over it.
    C.Brush.Style = tk::bsClear;
    C.Pen.Color = 0xF29436;
    C.Pen.Width = 2;
    C.Rectangle(3, 3, TitleHeight - 2, TitleHeight - 2);
    C.Pen.Width = 1;
  }
  C.Brush.Style = tk::bsClear;
  C.TextOut(24, 4, u"Automatic");
  C.Font.Bold = true;
  C.TextOut(8, TitleHeight + 2, u"Theme colors");
  C.TextOut(8, StandardTop - TitleHeight + 2, u"Standard colors");
}

// --- Multi-colour picker ---

void QMVMakeColorPickerPair(tk::TControl& Holder, tk::TComponent* AOwner, int TitleHeight, TQMVColorPicker*& Theme,
                            TQMVColorPicker*& Standard) {
  Theme = new TQMVColorPicker(AOwner);
  Theme->SetParent(&Holder);
  Theme->SetBounds(1, 2 * TitleHeight, Theme->Width(), Theme->Height());
  // The mode is set after the parent, so that the picker shrinks to the compact set at once. The
  // standard picker's top is computed from that final height; with the order changed it would be
  // placed by the height of the full theme set.
  Theme->SetColorMode(ecpmExcel2007ThemeCompact);
  Standard = new TQMVColorPicker(AOwner);
  Standard->SetParent(&Holder);
  Standard->SetBounds(1, Theme->Top() + Theme->Height() + TitleHeight, Standard->Width(), Standard->Height());
  Standard->SetColorMode(ecpmExcel2007Standard);
  Standard->SetLinkedPicker(Theme);
  // An owner frees its newest components first: the holder hears of the
  // pickers going.
  Theme->FreeNotification(&Holder);
  Standard->FreeNotification(&Holder);
}

TQMVMultiColorPicker::TQMVMultiColorPicker(tk::TComponent* AOwner) : tk::TControl(AOwner) {
  FSelColor = Xc12AutoColor();
  QMVMakeColorPickerPair(*this, AOwner, FTitleHeight, FCPTheme, FCPStandard);
  FCPTheme->OnClick = [this](tk::TComponent* S) { ThemeColorClicked(S); };
  FCPStandard->OnClick = [this](tk::TComponent* S) { StandardColorClicked(S); };
  // The standard picker is the lower of the two, so its right and bottom edges plus a margin give
  // the control's size.
  SetBounds(Left(), Top(), FCPStandard->Width() + 5, FCPStandard->Top() + FCPStandard->Height() + 5);
}

TQMVMultiColorPicker::~TQMVMultiColorPicker() {
  // The pickers belong to AOwner, not to this control, so they are deleted here. If the owner
  // freed one first, Notification has already set its pointer to null and the delete does nothing.
  delete FCPTheme;
  delete FCPStandard;
}

void TQMVMultiColorPicker::Notification(tk::TComponent* AComponent, tk::TOperation Operation) {
  tk::TControl::Notification(AComponent, Operation);
  if (Operation != tk::opRemove) return;
  if (AComponent == FCPTheme) FCPTheme = nullptr;
  if (AComponent == FCPStandard) FCPStandard = nullptr;
}

bool TQMVMultiColorPicker::Compact() const { return FCPTheme && FCPTheme->ColorMode() == ecpmExcel2007ThemeCompact; }

void TQMVMultiColorPicker::SetCompact(bool Value) {
  if (!FCPTheme || Value == Compact()) return;
  FCPTheme->SetColorMode(Value ? ecpmExcel2007ThemeCompact : ecpmExcel2007Theme);
}

void TQMVMultiColorPicker::SetColor(const TXc12Color& AColor) {
  // The theme picker goes on to its linked standard picker, so this one call searches both grids.
  if (FCPTheme) FCPTheme->FindAndSelect(AColor);
}

void TQMVMultiColorPicker::Paint(tk::TCanvas& C) {
  C.Pen = tk::TPen{};
  C.Pen.Color = 0x808080;
  C.Brush.Color = 0xFFFFFF;
  C.Brush.Style = tk::bsSolid;
  C.Rectangle(0, 0, Width(), Height());
  const int standardTop = FCPStandard ? FCPStandard->Top() : Height();
  QMVPaintColorTitles(C, Width(), FTitleHeight, standardTop, FSelColor.ColorType == exctAuto);
}

void TQMVMultiColorPicker::MouseDown(tk::TMouseButton Button, tk::TShiftState Shift, double X, double Y) {
  tk::TControl::MouseDown(Button, Shift, X, Y);
  // Only the automatic row counts: with a title height of 20, a press at 19 chooses automatic and
  // one at 20 does nothing.
  if (Y >= FTitleHeight) return;
  FSelColor = Xc12AutoColor();
  Invalidate();
  tk::THandlerScope keep(this);
  if (OnSelect) OnSelect(this);
  // The handler may have freed this control, so it is hidden only if it still exists.
  if (tk::TComponent::IsLive(this)) Hide();
}

void TQMVMultiColorPicker::ThemeColorClicked(tk::TComponent*) {
  FSelColor = FCPTheme->GetExcelColor();
  Invalidate();
  if (OnSelect) OnSelect(this);
}

void TQMVMultiColorPicker::StandardColorClicked(tk::TComponent*) {
  // Theme swatches arrive here too, because the standard picker is the parent of the pair. Its
  // colour is the right one even then, as MouseUp has copied the choice into it.
  FSelColor = FCPStandard->GetExcelColor();
  Invalidate();
  if (OnSelect) OnSelect(this);
}

// --- "Select Color" ---

TfrmQMVColorPicker::TfrmQMVColorPicker(tk::TComponent* AOwner) : tk::TForm(AOwner) {
  Caption = u"Select Color";
  BorderStyle = tk::bsToolWindow;
  Color = tk::clBtnFace;
  SetClientSize(191, 219);
  auto place = [this](tk::TControl* c, int x, int y, int w, int h) {
    // The parent comes before the bounds, so a SetColorMode that follows finds a parent and sizes
    // the picker to its new set.
    c->SetParent(this);
    c->SetBounds(x, y, w, h);
  };
  Button2 = new tk::TButton(this);
  Button2->SetName(u"Button2");
  place(Button2, 2, 188, 75, 25);
  Button2->Caption = u"OK";
  Button2->Default = true;
  Button2->ModalResult = tk::mrOk;
  Button2->SetTabStop(true);
  Button1 = new tk::TButton(this);
  Button1->SetName(u"Button1");
  place(Button1, 107, 188, 75, 25);
  Button1->Caption = u"Cancel";
  Button1->Cancel = true;
  Button1->ModalResult = tk::mrCancel;
  Button1->SetTabStop(true);
  cbAutoColor = new tk::TCheckBox(this);
  cbAutoColor->SetName(u"cbAutoColor");
  // Wider than the desktop's 97: our dialog font is wider than its 8-point one.
  place(cbAutoColor, 8, 5, 130, 17);
  cbAutoColor->Caption = u"Automatic color";
  cbAutoColor->SetChecked(true);
  cbAutoColor->SetTabStop(true);
  Button2->SetTabOrder(0);
  Button1->SetTabOrder(1);
  cbAutoColor->SetTabOrder(2);
  // The free band between the check box and the buttons: the theme set,
  // then the standard colours, linked as in the multi-colour picker (the
  // standard picker is the parent), so either grid's choice reaches
  // pickerTheme, which Execute reads.
  pickerTheme = new TQMVColorPicker(this);
  pickerTheme->SetName(u"pickerTheme");
  // Only the position matters here: the picker takes its size from the set, not from the 100 by
  // 100.
  place(pickerTheme, 5, 28, 100, 100);
  pickerTheme->OnClick = [this](tk::TComponent* S) { pickerThemeClick(S); };
  pickerStandard = new TQMVColorPicker(this);
  pickerStandard->SetName(u"pickerStandard");
  place(pickerStandard, 5, 160, 100, 100);
  pickerStandard->SetColorMode(ecpmExcel2007Standard);
  pickerStandard->SetLinkedPicker(pickerTheme);
  pickerStandard->OnClick = [this](tk::TComponent* S) { pickerStandardClick(S); };
}

// Choosing a swatch turns automatic off, or Execute would ignore the chosen colour. While the
// pickers are linked, theme clicks run the standard handler below, so the two have to do the same.
void TfrmQMVColorPicker::pickerThemeClick(tk::TComponent*) { cbAutoColor->SetChecked(false); }
void TfrmQMVColorPicker::pickerStandardClick(tk::TComponent*) { cbAutoColor->SetChecked(false); }

bool TfrmQMVColorPicker::Execute(uint32_t& AColor) {
  if (ShowModal() != tk::mrOk) return false;
  // The check box wins over a selected swatch. The theme picker alone is enough to read, since a
  // standard swatch has been copied into it by the link.
  AColor = cbAutoColor->Checked() ? QMVAutoColor : Xc12ColorToRGB(pickerTheme->GetExcelColor(), QMVAutoColor);
  return true;
}

}  // namespace qmv
