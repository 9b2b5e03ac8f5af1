#pragma once
// The cell-border picker (a preview of one cell or a group of cells whose
// border lines are switched by clicks and by up to eleven linked buttons)
// and the border-style picker (the fourteen line styles in two columns),
// with the line painter both use.

#include <cstdint>
#include <vector>

#include "toolkit/controls/QMVControl.h"
#include "toolkit/graphics/QMVCanvas.h"
#include "toolkit/widgets/QMVStdCtrls.h"
#include "vcl/ui/colours/QMVXc12Color.h"

namespace qmv {

enum TXc12CellBorderStyle : uint8_t {
  cbsNone, cbsThin, cbsMedium, cbsDashed, cbsDotted, cbsThick, cbsDouble, cbsHair, cbsMediumDashed, cbsDashDot,
  cbsMediumDashDot, cbsDashDotDot, cbsMediumDashDotDot, cbsSlantedDashDot
};

enum TCellBorderPickerStyle { cbpsCell, cbpsColumn, cbpsRow, cbpsArea };

enum TCellBorderPickerSide { cbpsLeft, cbpsTop, cbpsBottom, cbpsRight, cbpsInsideHoriz, cbpsInsideVert,
                             cbpsDiagUp, cbpsDiagDown };

struct TXYRect {
  int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

struct TQMVCellBorderLine {
  tk::TPoint Pt1, Pt2;
  TXYRect Click;
  bool CanClick = false;
  TXc12CellBorderStyle Style = cbsNone;
  TXc12Color Color;
  bool Changed = false;
};

// Draws one line of a style from Pt1 to Pt2 in AColor's display value;
// the canvas's pen is put back.
void QMVPaintBorderLine(tk::TCanvas& C, TXc12CellBorderStyle Style, const TXc12Color& AColor, tk::TPoint Pt1,
                        tk::TPoint Pt2);

class TQMVCellBorderPicker : public tk::TControl {
 public:
  explicit TQMVCellBorderPicker(tk::TComponent* AOwner);

  TCellBorderPickerStyle Style() const { return FStyle; }
  // Stores the layout, recomputes the lines (lines 0 to 5 off) and enables
  // the buttons the layout allows.
  void SetStyle(TCellBorderPickerStyle V);
  int LineCount() const { return static_cast<int>(FLines.size()); }
  // Raise "Index out of range" outside the lines.
  const TQMVCellBorderLine& GetSides(int I) const;
  TXc12CellBorderStyle GetLineStyle(int I) const;
  // 0xRRGGBB, QMVAutoColor for automatic.
  uint32_t GetLineColor(int I) const;
  // The first clickable line whose rectangle holds the point (edges in), or -1.
  int FindLine(int X, int Y) const;
  void SetLine(int I);
  // Off (and changed) when the line has the current style and colour, else SetLine.
  void UpdateLine(int I);
  // Shows a line as it is in the document: not marked changed.
  void LoadLine(int I, TXc12CellBorderStyle AStyle, const TXc12Color& AColor);

  TXc12CellBorderStyle BorderStyle = cbsMedium;
  TXc12Color BorderColor = RGBColorToXc12(0);
  UString SampleText = u"Text";
  bool Changed() const { return FChanged; }
  void SetChanged(bool V) { FChanged = V; }
  tk::TNotifyEvent OnSelect;

  // Side buttons by TCellBorderPickerSide, presets none, outline, inside.
  // A button's tag becomes its index and its click the picker's handler.
  tk::TButton* Button(int Side) const { return FButtons[Side]; }
  void SetButton(int Side, tk::TButton* B);
  tk::TButton* PresetButton(int I) const { return FBtnPreset[I]; }
  void SetPresetButton(int I, tk::TButton* B);
  void ButtonClick(tk::TComponent* Sender);
  void ButtonPresetClick(tk::TComponent* Sender);

  void Paint(tk::TCanvas& C) override;
  void MouseDown(tk::TMouseButton Button, tk::TShiftState Shift, double X, double Y) override;

 protected:
  void Resize() override;
  void Notification(tk::TComponent* AComponent, tk::TOperation Operation) override;

 private:
  void CalcLines(bool Reset);
  void Toggle(int I);
  void Done();
  int FMargin1 = 5, FMargin2 = 10;
  TCellBorderPickerStyle FStyle = cbpsArea;
  std::vector<TQMVCellBorderLine> FLines;
  tk::TButton* FButtons[8] = {};
  tk::TButton* FBtnPreset[3] = {};
  bool FChanged = false;
};

struct TCellBorderStyleItem {
  TXc12CellBorderStyle Style = cbsNone;
  TXYRect Click;
};

class TQMVCellBorderStylePicker : public tk::TControl {
 public:
  explicit TQMVCellBorderStylePicker(tk::TComponent* AOwner);
  TXc12CellBorderStyle GetLineStyle() const { return FStyles[FSelected].Style; }
  // Selects the item of S and fires OnSelect when it was not selected.
  void SetLineStyle(TXc12CellBorderStyle S);
  int SelectedIndex() const { return FSelected; }
  void SetSelectedIndex(int I);
  const TXc12Color& LineColor() const { return FLineColor; }
  void SetLineColor(const TXc12Color& C);
  const TCellBorderStyleItem& Item(int I) const { return FStyles[I]; }
  tk::TNotifyEvent OnSelect;

  bool AcceptsFocus() const override { return true; }
  bool WantKey(uint16_t Key, tk::TShiftState Shift) override;
  void Paint(tk::TCanvas& C) override;
  void MouseDown(tk::TMouseButton Button, tk::TShiftState Shift, double X, double Y) override;
  void KeyDown(uint16_t& Key, tk::TShiftState Shift) override;

 protected:
  void Resize() override;

 private:
  void CalcStyles();
  TCellBorderStyleItem FStyles[14];
  int FSelected = 0;
  TXc12Color FLineColor = RGBColorToXc12(0);
  int FMargin = 5, FLineCellHeight = 16;
};

}  // namespace qmv
