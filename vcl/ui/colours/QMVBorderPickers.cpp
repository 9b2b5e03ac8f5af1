// The cell-border picker, the border-style picker and the line painter.
#include "vcl/ui/colours/QMVBorderPickers.h"

#include "foundation/QMVFramework.h"
#include "foundation/QMVRenderData.h"
#include "toolkit/graphics/QMVCanvas.h"

namespace qmv {

// Paints cell borders and lets the user choose them: one control draws a small model of a cell or
// cell block whose lines can be switched, the other offers the line styles as a list. Both draw
// through the function below, so a style looks the same in either. In the first control, clicks on
// a line and on attached buttons change entries of FLines from BorderStyle and BorderColor, then
// Done repaints and raises OnSelect. CalcLines must have run for the current size and FStyle
// before anything is painted or hit-tested, since it sets the line count, end points and click
// areas.
void QMVPaintBorderLine(tk::TCanvas& C, TXc12CellBorderStyle Style, const TXc12Color& AColor, tk::TPoint Pt1,
                        tk::TPoint Pt2) {
  // The caller's pen is put back at the end, so painting a border, even cbsNone, leaves the canvas
  // pen as it was.
  const tk::TPen keep = C.Pen;
  // Drops the top byte and keeps the low 24 bits: 0xFF112233 is drawn as 0x112233.
  const uint32_t rgb = AColor.ARGB & 0xFFFFFF;
  auto cosmetic = [&](tk::TPenStyle S) {
    // Starts from a fresh pen, so no width or dashes from an earlier style carry over.
    C.Pen = tk::TPen{};
    C.Pen.Color = rgb;
    C.Pen.Style = S;
  };
  // Dash lengths in pixels, dash first; the canvas counts them in widths.
  auto geometric = [&](int W, std::vector<double> Px) {
    C.Pen = tk::TPen{};
    C.Pen.Color = rgb;
    C.Pen.Width = W;
    C.Pen.Geometric = true;
    C.Pen.Cap = tk::pcFlat;
    // Turns pixels into pen widths: {9, 3} at width 2 becomes {4.5, 1.5}, which the canvas scales
    // back to 9 and 3 pixels. At width 1 the numbers stay as they are.
    for (double& d : Px) d /= W;
    C.Pen.Dashes = std::move(Px);
  };
  // The offsets move both ends alike, which gives the styles made of two strokes a parallel second
  // line.
  auto line = [&](int DX, int DY) {
    C.MoveTo(Pt1.X + DX, Pt1.Y + DY);
    C.LineTo(Pt2.X + DX, Pt2.Y + DY);
  };
  // A diagonal counts as not vertical, so its second stroke is moved down or up rather than
  // sideways.
  const bool vertical = Pt1.X == Pt2.X;
  switch (Style) {
    case cbsNone: break;
    case cbsThin: cosmetic(tk::psSolid), line(0, 0); break;
    case cbsMedium: geometric(2, {}), line(0, 0); break;
    case cbsDashed: geometric(1, {3, 1}), line(0, 0); break;
    case cbsDotted: geometric(1, {2, 2}), line(0, 0); break;
    case cbsThick: geometric(3, {}), line(0, 0); break;
    case cbsDouble:
      // Two one-pixel lines at -1 and +1 leave the pixel row or column of the true position open
      // between them.
      cosmetic(tk::psSolid);
      if (vertical)
        line(-1, 0), line(1, 0);
      else
        line(0, -1), line(0, 1);
      break;
    case cbsHair: cosmetic(tk::psAlternate), line(0, 0); break;
    case cbsMediumDashed: geometric(2, {9, 3}), line(0, 0); break;
    case cbsDashDot: geometric(1, {9, 3, 3, 3}), line(0, 0); break;
    case cbsMediumDashDot: geometric(2, {9, 3, 3, 3}), line(0, 0); break;
    case cbsDashDotDot: geometric(1, {9, 3, 3, 3, 3, 3}), line(0, 0); break;
    case cbsMediumDashDotDot: geometric(2, {9, 3, 3, 3, 3, 3}), line(0, 0); break;
    case cbsSlantedDashDot:
      // Both patterns repeat after 18 pixels, so the two strokes stay in step. The first covers 0
      // to 11 and 12 to 17, the second 0 to 10 and 12 to 16: the dashes begin together, but the
      // second stroke ends one pixel sooner, which makes the slant. Changing one pattern's sum
      // would let them drift apart.
      geometric(1, {11, 1, 5, 1});
      line(0, 0);
      geometric(1, {10, 2, 4, 2});
      if (vertical)
        line(1, 0);
      else
        line(0, 1);
      break;
  }
  C.Pen = keep;
}

// --- Cell-border picker ---

TQMVCellBorderPicker::TQMVCellBorderPicker(tk::TComponent* AOwner) : tk::TControl(AOwner) {
  // The size comes first because CalcLines works from Width and Height.
  SetBounds(0, 0, 150, 100);
  CalcLines(true);
}

// A new layout has other lines, so the outer and middle lines go back to none and black before the
// repaint.
void TQMVCellBorderPicker::SetStyle(TCellBorderPickerStyle V) {
  FStyle = V;
  CalcLines(true);
  Invalidate();
}

void TQMVCellBorderPicker::Resize() {
  tk::TControl::Resize();
  // The lines follow the size; what they show stays.
  CalcLines(false);
}

// Lays out the lines for the current size and style. Entries 0 to 3 are left, top, bottom and
// right, 4 is the horizontal middle and 5 the vertical middle, in every style; from 6 on come the
// diagonals, whose number and meaning depend on the style. The buttons use the same numbers for 0
// to 5, so the order must not change. At 150 by 100 the middle lines lie at y = 50 and x = 75.
void TQMVCellBorderPicker::CalcLines(bool Reset) {
  const int M = FMargin2, W = Width(), H = Height(), W2 = W / 2, H2 = H / 2;
  static const size_t counts[4] = {8, 10, 10, 12};
  // Indexed by the style's value, so the table must follow the enum's order. When the style is
  // unchanged the count is too, and the entries keep their style, colour and Changed flag.
  FLines.resize(counts[FStyle]);
  auto& L = FLines;
  L[0].Pt1 = {M - 1, M}, L[0].Pt2 = {M - 1, H - M};
  L[1].Pt1 = {M - 1, M}, L[1].Pt2 = {W - M, M};
  L[2].Pt1 = {M - 1, H - M}, L[2].Pt2 = {W - M, H - M};
  L[3].Pt1 = {W - M, M}, L[3].Pt2 = {W - M, H - M};
  L[4].Pt1 = {M - 1, H2}, L[4].Pt2 = {W - M, H2};
  L[5].Pt1 = {W2, M}, L[5].Pt2 = {W2, H - M};
  for (int i = 0; i < 4; ++i) L[i].CanClick = true;
  // A layout enables what it allows: a button disabled by the last layout
  // comes back when the new one has its line.
  for (tk::TButton* b : FButtons)
    if (b) b->SetEnabled(true);
  for (tk::TButton* b : FBtnPreset)
    if (b) b->SetEnabled(true);
  // Buttons are optional; an empty slot is passed over.
  auto disable = [](tk::TButton* b) {
    if (b) b->SetEnabled(false);
  };
  auto set = [&](int I, tk::TPoint A, tk::TPoint B) { L[I].Pt1 = A, L[I].Pt2 = B; };
  // Diagonals are built from end points set above. In the cell, column and row layouts the even
  // entries rise to the right and the odd ones fall; ButtonClick relies on that numbering.
  switch (FStyle) {
    case cbpsCell:
      L[4].CanClick = L[5].CanClick = false;
      disable(FButtons[cbpsInsideHoriz]);
      disable(FButtons[cbpsInsideVert]);
      // A single cell has no inner lines for this preset to set.
      disable(FBtnPreset[2]);
      set(6, L[2].Pt1, L[1].Pt2);
      set(7, L[1].Pt1, L[2].Pt2);
      break;
    case cbpsColumn:
      L[4].CanClick = true, L[5].CanClick = false;
      disable(FButtons[cbpsInsideVert]);
      set(6, L[4].Pt1, L[1].Pt2);
      set(7, L[1].Pt1, L[4].Pt2);
      set(8, L[2].Pt1, L[4].Pt2);
      set(9, L[4].Pt1, L[2].Pt2);
      break;
    case cbpsRow:
      L[4].CanClick = false, L[5].CanClick = true;
      disable(FButtons[cbpsInsideHoriz]);
      set(6, L[2].Pt1, L[5].Pt1);
      set(7, L[1].Pt1, L[5].Pt2);
      set(8, L[5].Pt2, L[3].Pt1);
      set(9, L[5].Pt1, L[2].Pt2);
      break;
    // With four cells the numbering differs: 6, 7 and 8 rise, 9, 10 and 11 fall. The middle one of
    // each three runs from corner to corner through two cells, the others cross one cell each.
    case cbpsArea:
      L[4].CanClick = L[5].CanClick = true;
      set(6, L[4].Pt1, L[5].Pt1);
      set(7, L[2].Pt1, L[1].Pt2);
      set(8, L[5].Pt2, L[4].Pt2);
      set(9, L[4].Pt1, L[5].Pt2);
      set(10, L[1].Pt1, L[2].Pt2);
      set(11, L[5].Pt1, L[4].Pt2);
      break;
  }
  for (int i = 0; i <= 5; ++i) {
    if (Reset) {
      L[i].Color = RGBColorToXc12(0);
      L[i].Style = cbsNone;
    }
    // Widens the line by M on each side so that it is easy to hit. This needs Pt1 to be the upper
    // or left end, which holds for these six lines.
    L[i].Click = {L[i].Pt1.X - M, L[i].Pt1.Y - M, L[i].Pt2.X + M, L[i].Pt2.Y + M};
  }
  // Diagonals get no click area: some run upwards, and their boxes would cover whole cells. They
  // are switched through the buttons only.
  for (size_t i = 6; i < L.size(); ++i) L[i].CanClick = false;
}

// Diagonals can be read here as well; an index outside the current layout throws EQMVError.
const TQMVCellBorderLine& TQMVCellBorderPicker::GetSides(int I) const {
  if (I < 0 || I >= LineCount()) throw EQMVError("Index out of range");
  return FLines[static_cast<size_t>(I)];
}

TXc12CellBorderStyle TQMVCellBorderPicker::GetLineStyle(int I) const { return GetSides(I).Style; }

uint32_t TQMVCellBorderPicker::GetLineColor(int I) const { return Xc12ColorToRGB(GetSides(I).Color, QMVAutoColor); }

// Returns the first clickable line whose box holds the point, edges included, or -1. Boxes overlap
// at the corners, so the lower index wins: near the top left corner that is the left line, not the
// top one.
int TQMVCellBorderPicker::FindLine(int X, int Y) const {
  for (int i = 0; i < LineCount(); ++i) {
    const TQMVCellBorderLine& l = FLines[static_cast<size_t>(i)];
    if (l.CanClick && l.Click.X1 <= X && X <= l.Click.X2 && l.Click.Y1 <= Y && Y <= l.Click.Y2) return i;
  }
  return -1;
}

// Gives the line the current style and colour whatever it showed before, so repeating it changes
// nothing more. Repainting is left to the caller, through Done.
void TQMVCellBorderPicker::SetLine(int I) {
  TQMVCellBorderLine& l = FLines.at(static_cast<size_t>(I));
  l.Style = BorderStyle;
  l.Color = BorderColor;
  l.Changed = true;
  FChanged = true;
}

// Toggles: a line that already has the current style and colour goes off, any other takes them on.
// With thin red chosen, a thin red line becomes none, while a thick red or thin blue one becomes
// thin red.
void TQMVCellBorderPicker::UpdateLine(int I) {
  TQMVCellBorderLine& l = FLines.at(static_cast<size_t>(I));
  if (l.Style == BorderStyle && Xc12ColorMatch(l.Color, BorderColor)) {
    // Switching a line off is a change too: a line shown from the
    // document and switched off must be written as none.
    l.Style = cbsNone;
    l.Changed = true;
    FChanged = true;
  } else {
    SetLine(I);
  }
}

// Shows a line as it stands, without counting it as an edit: its Changed flag is cleared, FChanged
// is left alone and OnSelect is not raised.
void TQMVCellBorderPicker::LoadLine(int I, TXc12CellBorderStyle AStyle, const TXc12Color& AColor) {
  TQMVCellBorderLine& l = FLines.at(static_cast<size_t>(I));
  l.Style = AStyle;
  l.Color = AColor;
  l.Changed = false;
  Invalidate();
}

void TQMVCellBorderPicker::Toggle(int I) {
  if (I >= 0 && I < LineCount()) UpdateLine(I);
}

// Ends each user action once, so a button that changes several lines causes a single OnSelect,
// after all of them are set.
void TQMVCellBorderPicker::Done() {
  Invalidate();
  if (OnSelect) OnSelect(this);
}

// The button is not owned. The free notification lets the slot be cleared when the button goes,
// and Tag carries the side back to ButtonClick; code that alters Tag later redirects the button.
// Null empties the slot.
void TQMVCellBorderPicker::SetButton(int Side, tk::TButton* B) {
  if (FButtons[Side]) FButtons[Side]->RemoveFreeNotification(this);
  FButtons[Side] = B;
  if (!B) return;
  B->FreeNotification(this);
  B->Tag = Side;
  B->OnClick = [this](tk::TComponent* S) { ButtonClick(S); };
}

void TQMVCellBorderPicker::SetPresetButton(int I, tk::TButton* B) {
  if (FBtnPreset[I]) FBtnPreset[I]->RemoveFreeNotification(this);
  FBtnPreset[I] = B;
  if (!B) return;
  B->FreeNotification(this);
  B->Tag = I;
  B->OnClick = [this](tk::TComponent* S) { ButtonPresetClick(S); };
}

// Forgets a button that is being freed; otherwise the next CalcLines would call SetEnabled on a
// dead object.
void TQMVCellBorderPicker::Notification(tk::TComponent* AComponent, tk::TOperation Operation) {
  tk::TControl::Notification(AComponent, Operation);
  if (Operation != tk::opRemove) return;
  for (tk::TButton*& b : FButtons)
    if (b == AComponent) b = nullptr;
  for (tk::TButton*& b : FBtnPreset)
    if (b == AComponent) b = nullptr;
}

void TQMVCellBorderPicker::ButtonClick(tk::TComponent* Sender) {
  // Without a sender no line is changed, though Done still runs.
  const int side = Sender ? Sender->Tag : -1;
  if (side >= 0 && side <= 5) {
    Toggle(side);
  } else if (side == cbpsDiagUp || side == cbpsDiagDown) {
    const bool up = side == cbpsDiagUp;
    // One button serves all diagonals of its direction, and each is toggled on its own by its
    // present state.
    switch (FStyle) {
      case cbpsCell: Toggle(up ? 6 : 7); break;
      case cbpsColumn:
      case cbpsRow:
        Toggle(up ? 6 : 7);
        Toggle(up ? 8 : 9);
        break;
      case cbpsArea:
        for (int i : up ? std::vector<int>{6, 7, 8} : std::vector<int>{9, 10, 11}) Toggle(i);
        break;
    }
  }
  Done();
}

void TQMVCellBorderPicker::ButtonPresetClick(tk::TComponent* Sender) {
  switch (Sender ? Sender->Tag : -1) {
    case 0:
      // Marks all lines as changed, diagonals and those already off included, so that none is
      // recorded for each of them.
      for (TQMVCellBorderLine& l : FLines) {
        l.Style = cbsNone;
        l.Changed = true;
      }
      FChanged = true;
      break;
    case 1:
      // Sets instead of toggling: a second press keeps the outline.
      for (int i = 0; i < 4; ++i) SetLine(i);
      break;
    case 2:
      // Only inner lines the layout has are set; for a single cell nothing is.
      if (FStyle == cbpsColumn || FStyle == cbpsArea) SetLine(4);
      if (FStyle == cbpsRow || FStyle == cbpsArea) SetLine(5);
      break;
    default: break;
  }
  Done();
}

void TQMVCellBorderPicker::MouseDown(tk::TMouseButton Button, tk::TShiftState Shift, double X, double Y) {
  tk::TControl::MouseDown(Button, Shift, X, Y);
  const int i = FindLine(static_cast<int>(X), static_cast<int>(Y));
  if (i < 0) return;
  UpdateLine(i);
  Done();
}

// Paints from back to front: background, sample texts, marks, and the chosen lines last so that
// nothing covers them.
void TQMVCellBorderPicker::Paint(tk::TCanvas& C) {
  const int W = Width(), H = Height(), M = FMargin2, m1 = FMargin1, m2 = FMargin2;
  C.Pen = tk::TPen{};
  C.Brush.Color = 0xFFFFFF;
  C.Brush.Style = tk::bsSolid;
  C.Rectangle(0, 0, W, H);
  // Sample texts centred on their points.
  const int th = C.TextHeight(SampleText) / 2, tw = C.TextWidth(SampleText);
  const int iw = W - 2 * M, ih = H - 2 * M;
  std::vector<tk::TPoint> at;
  const int xc = iw / 2 + M, yc = ih / 2 + M - th;
  const int xa = iw / 4 + M, xb = 3 * (iw / 4) + M, ya = ih / 4 + M - th, yb = 3 * (ih / 4) + M - th;
  switch (FStyle) {
    case cbpsCell: at = {{xc, yc}}; break;
    case cbpsColumn: at = {{xc, ya}, {xc, yb}}; break;
    case cbpsRow: at = {{xa, yc}, {xb, yc}}; break;
    case cbpsArea: at = {{xa, ya}, {xb, ya}, {xa, yb}, {xb, yb}}; break;
  }
  // A clear brush keeps the text from filling a box behind itself.
  C.Brush.Style = tk::bsClear;
  C.Font.Color = 0x000000;
  for (const tk::TPoint& p : at) C.TextOut(p.X - tw / 2, p.Y, SampleText);
  // Corner marks, then the marks of the divisions.
  C.Pen = tk::TPen{};
  C.Polyline({{m1 - 1, m2}, {m2 - 1, m2}, {m2 - 1, m1}});
  C.Polyline({{W - m1, m2}, {W - m2, m2}, {W - m2, m1}});
  C.Polyline({{m1 - 1, H - m2}, {m2 - 1, H - m2}, {m2 - 1, H - m1}});
  C.Polyline({{W - m1, H - m2}, {W - m2, H - m2}, {W - m2, H - m1}});
  auto seg = [&](int x1, int y1, int x2, int y2) {
    C.MoveTo(x1, y1);
    C.LineTo(x2, y2);
  };
  const int W2 = W / 2, H2 = H / 2;
  if (FStyle == cbpsColumn || FStyle == cbpsArea) {
    seg(W2, m1, W2, m2);
    seg(W2 - m1, m2, W2 + m1, m2);
    seg(W2, H - m1, W2, H - m2);
    seg(W2 - m1, H - m2, W2 + m1, H - m2);
  }
  if (FStyle == cbpsRow || FStyle == cbpsArea) {
    seg(m1, H2, m2, H2);
    seg(m2 - 1, H2 - m1, m2 - 1, H2 + m1);
    seg(W - m1, H2, W - m2, H2);
    seg(W - m2, H2 - m1, W - m2, H2 + m1);
  }
  for (const TQMVCellBorderLine& l : FLines)
    if (l.Style != cbsNone) QMVPaintBorderLine(C, l.Style, l.Color, l.Pt1, l.Pt2);
}

// --- Border-style picker ---

TQMVCellBorderStylePicker::TQMVCellBorderStylePicker(tk::TComponent* AOwner) : tk::TControl(AOwner) {
  // Position in this table is the selection index: 0 to 6 fill the left column from the top, 7 to
  // 13 the right. Each style occurs once, which SetLineStyle relies on.
  static const TXc12CellBorderStyle order[14] = {
      cbsNone,       cbsHair,           cbsDotted,       cbsDashDotDot, cbsDashDot, cbsDashed, cbsThin,
      cbsMediumDashDotDot, cbsSlantedDashDot, cbsMediumDashDot, cbsMediumDashed, cbsMedium, cbsThick, cbsDouble};
  for (int i = 0; i < 14; ++i) FStyles[i].Style = order[i];
  SetTabStop(true);
  SetBounds(0, 0, 110, 2 * FMargin + 7 * FLineCellHeight);
  CalcStyles();
}

void TQMVCellBorderStylePicker::Resize() {
  tk::TControl::Resize();
  CalcStyles();
}

// Both columns are W / 2 - 2 * m wide, which for an even width leaves a gap of 2 * m in the middle
// where clicks hit nothing.
void TQMVCellBorderStylePicker::CalcStyles() {
  const int m = FMargin, h = FLineCellHeight, W = Width(), cw = W / 2 - 2 * m;
  for (int k = 0; k < 7; ++k) {
    FStyles[k].Click = {m, m + k * h, m + cw, m + (k + 1) * h};
    FStyles[7 + k].Click = {W - m - cw, m + k * h, W - m, m + (k + 1) * h};
  }
}

// Selects by style and raises OnSelect, also when called from code, but only if the selection
// really moves. A style not in the table is ignored.
void TQMVCellBorderStylePicker::SetLineStyle(TXc12CellBorderStyle S) {
  for (int i = 0; i < 14; ++i) {
    if (FStyles[i].Style != S || i == FSelected) continue;
    SetSelectedIndex(i);
    if (OnSelect) OnSelect(this);
  }
}

// Moves the selection without raising OnSelect; callers that need the event raise it themselves.
// Refusing indexes outside 0 to 13 keeps FSelected fit for Paint to use unchecked.
void TQMVCellBorderStylePicker::SetSelectedIndex(int I) {
  if (I == FSelected || I < 0 || I >= 14) return;
  FSelected = I;
  Invalidate();
}

void TQMVCellBorderStylePicker::SetLineColor(const TXc12Color& C) {
  FLineColor = C;
  Invalidate();
}

bool TQMVCellBorderStylePicker::WantKey(uint16_t Key, tk::TShiftState Shift) {
  // The four arrow keys have consecutive codes from left to down, so the range covers them all.
  // They are claimed here so that KeyDown gets them.
  return (Key >= tk::VK_LEFT && Key <= tk::VK_DOWN) || tk::TControl::WantKey(Key, Shift);
}

void TQMVCellBorderStylePicker::Paint(tk::TCanvas& C) {
  C.Pen = tk::TPen{};
  C.Brush.Color = 0xFFFFFF;
  C.Brush.Style = tk::bsSolid;
  C.Rectangle(0, 0, Width(), Height());
  for (int i = 0; i < 14; ++i) {
    const TXYRect& r = FStyles[i].Click;
    const int yc = (r.Y1 + r.Y2) / 2;
    if (FStyles[i].Style == cbsNone) {
      C.Brush.Style = tk::bsClear;
      C.Font.Color = 0x000000;
      C.TextOut(r.X1 + 4, yc - C.TextHeight(u"None") / 2, u"None");
    } else {
      QMVPaintBorderLine(C, FStyles[i].Style, FLineColor, {r.X1, yc}, {r.X2, yc});
    }
  }
  const TXYRect& s = FStyles[FSelected].Click;
  // Drawn around the selected item whether or not the control has the focus, as it is the only
  // sign of the selection.
  C.DrawFocusRect({s.X1 - 2, s.Y1, s.X2 + 2, s.Y2});
}

void TQMVCellBorderStylePicker::MouseDown(tk::TMouseButton Button, tk::TShiftState Shift, double X, double Y) {
  tk::TControl::MouseDown(Button, Shift, X, Y);
  if (!Focused() && CanFocus()) SetFocus();
  const int x = static_cast<int>(X), y = static_cast<int>(Y);
  for (const TCellBorderStyleItem& it : FStyles)
    if (it.Click.X1 <= x && x <= it.Click.X2 && it.Click.Y1 <= y && y <= it.Click.Y2) {
      // Neighbouring rows share an edge, and the upper one, found first, wins. Clicking the item
      // already selected raises no OnSelect.
      SetLineStyle(it.Style);
      Invalidate();
      return;
    }
}

void TQMVCellBorderStylePicker::KeyDown(uint16_t& Key, tk::TShiftState Shift) {
  tk::TControl::KeyDown(Key, Shift);
  int next;
  // Right and down both step forward through the table, left and up back, wrapping at the ends:
  // down from 6 goes to 7, the top of the right column, and from 13 to 0.
  if (Key == tk::VK_RIGHT || Key == tk::VK_DOWN)
    next = FSelected == 13 ? 0 : FSelected + 1;
  else if (Key == tk::VK_LEFT || Key == tk::VK_UP)
    next = FSelected == 0 ? 13 : FSelected - 1;
  else
    return;
  SetSelectedIndex(next);
  // A keyboard choice is a choice: the borders dialog hears of it too.
  if (OnSelect) OnSelect(this);
}

}  // namespace qmv
