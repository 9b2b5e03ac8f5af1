#pragma once
// Colour pickers: a windowless control showing one swatch set, which two
// can share as one choice (linked pickers); the multi-colour picker with an
// "Automatic" row, the compact theme set and the standard colours; and the
// "Select Color" dialog. A picker's click is reported from the button-up on
// a swatch through OnClick (the toolkit's own click does not fire it).

#include <cstdint>
#include <memory>

#include "toolkit/controls/QMVForm.h"
#include "toolkit/widgets/QMVStdCtrls.h"
#include "vcl/ui/colours/QMVSwatches.h"

namespace qmv {

enum TExcelColorPickerMode : uint8_t {
  ecpmNone,
  ecpmExcel2007ThemeCompact,
  ecpmExcel2007Theme,
  ecpmExcel2007Standard,
  ecpmExcel97
};

class TQMVColorPicker : public tk::TControl {
 public:
  explicit TQMVColorPicker(tk::TComponent* AOwner);
  ~TQMVColorPicker() override;

  TExcelColorPickerMode ColorMode() const { return FColorMode; }
  // ecpmNone or the current mode does nothing; another makes a new set
  // (the selection is lost) and, with a parent, sizes the picker to it.
  void SetColorMode(TExcelColorPickerMode Value);
  TSwatchContainer& ColorSwatches() { return *FColorSwatches; }
  // A positive size becomes the set's size.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  // Linking makes Value's link and parent this picker; none clears only
  // this side. Either picker going unlinks the other.
  TQMVColorPicker* LinkedPicker() const { return FLinkedPicker; }
  void SetLinkedPicker(TQMVColorPicker* Value);
  TQMVColorPicker* ParentPicker() const { return FParentPicker; }

  TXc12Color GetExcelColor() const { return FColorSwatches->SelectedColor(); }
  // The mode follows the colour's type first (indexed: the indexed set;
  // the others: the theme set), then the colour is looked for here and in
  // the linked picker.
  void SetExcelColor(const TXc12Color& AColor);
  // Looks in this set, then the linked one; the mode stays.
  bool FindAndSelect(const TXc12Color& AColor);

  uint32_t Color = 0xFFFFFF;  // background

  void Paint(tk::TCanvas& C) override;
  void MouseMove(tk::TShiftState Shift, double X, double Y) override;
  void MouseUp(tk::TMouseButton Button, tk::TShiftState Shift, double X, double Y) override;
  void MouseLeave() override;
  void Click() override {}

 protected:
  void Notification(tk::TComponent* AComponent, tk::TOperation Operation) override;

 private:
  void SizeToSet();
  TExcelColorPickerMode FColorMode = ecpmNone;
  std::unique_ptr<TSwatchContainer> FColorSwatches;
  TQMVColorPicker* FLinkedPicker = nullptr;
  TQMVColorPicker* FParentPicker = nullptr;
};

// The "Automatic" row, the theme set and the standard colours under their
// title bands; a press on the top row chooses automatic and hides it.
class TQMVMultiColorPicker : public tk::TControl {
 public:
  explicit TQMVMultiColorPicker(tk::TComponent* AOwner);
  ~TQMVMultiColorPicker() override;

  const TXc12Color& SelectedColor() const { return FSelColor; }
  bool Compact() const;
  void SetCompact(bool Value);
  // Selects AColor where a grid has it; SelectedColor stays.
  void SetColor(const TXc12Color& AColor);
  tk::TNotifyEvent OnSelect;
  TQMVColorPicker* ThemePicker() const { return FCPTheme; }
  TQMVColorPicker* StandardPicker() const { return FCPStandard; }
  int TitleHeight() const { return FTitleHeight; }

  void Paint(tk::TCanvas& C) override;
  void MouseDown(tk::TMouseButton Button, tk::TShiftState Shift, double X, double Y) override;

 protected:
  void ThemeColorClicked(tk::TComponent* Sender);
  void StandardColorClicked(tk::TComponent* Sender);
  void Notification(tk::TComponent* AComponent, tk::TOperation Operation) override;

  TQMVColorPicker* FCPTheme = nullptr;
  TQMVColorPicker* FCPStandard = nullptr;
  int FTitleHeight = 20;
  TXc12Color FSelColor;
};

// The compact theme picker under two title bands and the standard picker
// under a third, linked (the standard one the parent), in Holder.
void QMVMakeColorPickerPair(tk::TControl& Holder, tk::TComponent* AOwner, int TitleHeight, TQMVColorPicker*& Theme,
                            TQMVColorPicker*& Standard);

// Paints the title bands, the automatic sample (framed when Auto) and the
// three captions shared by the multi-colour picker and the colour drop-down.
void QMVPaintColorTitles(tk::TCanvas& C, int Width, int TitleHeight, int StandardTop, bool Auto);

// The "Select Color" dialog.
class TfrmQMVColorPicker : public tk::TForm {
 public:
  explicit TfrmQMVColorPicker(tk::TComponent* AOwner = nullptr);
  // True when closed with OK: AColor becomes QMVAutoColor with "Automatic
  // color" checked, else the chosen colour (0xRRGGBB). Cancel keeps it.
  bool Execute(uint32_t& AColor);

  tk::TCheckBox* cbAutoColor;
  tk::TButton* Button2;  // OK
  tk::TButton* Button1;  // Cancel
  TQMVColorPicker* pickerTheme;
  TQMVColorPicker* pickerStandard;

 private:
  void pickerThemeClick(tk::TComponent* Sender);
  void pickerStandardClick(tk::TComponent* Sender);
};

}  // namespace qmv
