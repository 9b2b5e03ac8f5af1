/*
 * Keeps the ruler's geometry in centimetres and turns it into pixels only to hit-test, drag and
 * paint. ItemAt decides what lies under the mouse, both for the hover cursor and for a press.
 * MouseDown copies the starting values, Follow works out the dragged value from those copies at
 * each move, and MouseUp follows once more before the owner is told. The drag fields (item,
 * marker, index, new-tab and moved flags) stay set until OnItemRelease returns, so the owner can
 * read them there. Painting draws the scale first and the markers over it.
 */
#include "toolkit/widgets/QMVRuler.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "toolkit/graphics/QMVCanvas.h"

namespace qmv::tk {
namespace {

// ItemAt grabs an indent marker within this same distance that PaintMarkers draws, so the grip is
// as wide as the picture.
constexpr int kMarkerHalf = 5;  // half the width of an indent marker
constexpr int kGrip = 3;        // how near a border or grip a press must be
constexpr double kCmPerInch = 2.54;

// The display unit in centimetres, the step between numbers in units and
// the ticks between numbers.
struct TScale {
  // One tick lies UnitCm * Major / Minor centimetres from the next: for inches 2.54 * 1 / 8 =
  // 0.3175 cm, for points one tick every 9 points. Major has to be a whole number, as the labels
  // cast it to int.
  double UnitCm;
  double Major;
  int Minor;
};

TScale ScaleOf(TRulerUnit AUnit) {
  switch (AUnit) {
    case ruPoints: return {kCmPerInch / 72, 36, 4};
    case ruMillimeters: return {0.1, 10, 4};
    case ruInches: return {kCmPerInch, 1, 8};
    case ruPicas: return {kCmPerInch / 6, 3, 3};
    case ruCentimeters:
    default: return {1, 1, 4};
  }
}

bool Near(double A, double B, double AWithin) { return std::fabs(A - B) <= AWithin; }

}  // namespace

TRuler::TRuler(TComponent* AOwner) : TControl(AOwner) { SetBounds(0, 0, 200, DefaultSize); }

double TRuler::CellBorderPx(int I) const {
  double cm = MarginStart + TableStart;
  for (int k = 0; k <= I && k < static_cast<int>(Cells.size()); ++k) cm += Cells[static_cast<size_t>(k)];
  return CmToPx(cm);
}

// The first match wins, so the order of the tests is the priority where markers overlap: indents,
// tabs, cell borders, margins, then the empty tab area. The indents reach 5 pixels and the margins
// 3, so an indent standing on a margin is taken first. AMarker and AIndex are reset at the start,
// and diTab with AIndex -1 means that no tab is there yet.
TRulerDragItem TRuler::ItemAt(double X, double Y, TRulerIndentMarker& AMarker, int& AIndex) const {
  AMarker = imNone;
  AIndex = -1;
  const double at = Along(X, Y), across = Across(X, Y);
  const int t = Thickness();
  if (RulerType == rtHorizontal && IndentsShown) {
    // The halves of the ruler tell the markers apart: with both indents at 0 the first-line and
    // following-lines markers share one place along the ruler, and only the height of the press
    // chooses between them.
    if (across < t / 2.0 && Near(at, FirstIndentPx(), kMarkerHalf)) {
      AMarker = imFirst;
      return diIndent;
    }
    if (across >= t / 2.0 && Near(at, LeftIndentPx(), kMarkerHalf)) {
      // The last 6 pixels are the box that PaintMarkers draws from t - 6. On a ruler 24 thick, 12
      // to 17 takes the triangle (imLeft) and 18 and beyond the box (imBoth).
      AMarker = across >= t - 6 ? imBoth : imLeft;
      return diIndent;
    }
    if (across >= t / 2.0 && Near(at, RightIndentPx(), kMarkerHalf)) {
      AMarker = imRight;
      return diIndent;
    }
  }
  if (RulerType == rtHorizontal && across >= t / 2.0)
    for (size_t i = 0; i < Tabs.size(); ++i)
      if (Near(at, CmToPx(MarginStart + Tabs[i].Position), 4)) {
        AIndex = static_cast<int>(i);
        return diTab;
      }
  if (TableActive)
    for (int i = 0; i < static_cast<int>(Cells.size()); ++i)
      if (Near(at, CellBorderPx(i), kGrip)) {
        AIndex = i;
        // The last border is the table's outer edge and is reported as diBorder; inner ones are
        // named by the direction of the ruler.
        if (i + 1 == static_cast<int>(Cells.size())) return diBorder;
        return RulerType == rtHorizontal ? diColumn : diRow;
      }
  // For a margin grip the index tells which one it is: 0 the start margin, 1 the end margin.
  // MouseDown and Follow depend on this.
  if (Near(at, CmToPx(MarginStart), kGrip)) {
    AIndex = 0;
    return diMarginGrip;
  }
  if (Near(at, CmToPx(PageLength - MarginEnd), kGrip)) {
    AIndex = 1;
    return diMarginGrip;
  }
  // The empty tab area between the margins: a new tab.
  if (RulerType == rtHorizontal && across >= t / 2.0 && at > CmToPx(MarginStart) &&
      at < CmToPx(PageLength - MarginEnd))
    return diTab;
  return diNone;
}

void TRuler::MouseDown(TMouseButton Button, TShiftState Shift, double X, double Y) {
  TControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  FDragItem = ItemAt(X, Y, FMarker, FDragIndex);
  if (FDragItem == diNone) return;
  FNewTab = false;
  FMoved = false;
  if (FDragItem == diTab && FDragIndex < 0) {
    // A new left tab where the press came, in the order of the tabs.
    TRulerTab tab;
    tab.Position = PxToCm(Along(X, Y)) - MarginStart;
    // upper_bound puts the new tab behind others at the same position and keeps the vector sorted.
    // With tabs at 2 and 5 cm, a press at 3 cm inserts at index 1. The tab is in Tabs before
    // OnItemSelect is called, so the handler already finds it.
    auto it = std::upper_bound(Tabs.begin(), Tabs.end(), tab.Position,
                               [](double P, const TRulerTab& T) { return P < T.Position; });
    FDragIndex = static_cast<int>(it - Tabs.begin());
    Tabs.insert(it, tab);
    FNewTab = true;
  }
  FDragging = true;
  FPressAt = Along(X, Y);
  FStartFirst = FirstIndent;
  FStartLeft = LeftIndent;
  FStartRight = RightIndent;
  // The start values are taken after the insertion above, as FDragIndex must point at the new tab
  // by now.
  FStartMargin = FDragIndex == 1 ? MarginEnd : MarginStart;
  FStartTab = FDragItem == diTab ? Tabs[static_cast<size_t>(FDragIndex)].Position : 0;
  FStartCells = Cells;
  FGuide = static_cast<int>(std::lround(FPressAt));
  // With the mouse captured, moves and the release still arrive when the pointer leaves the narrow
  // ruler.
  SetMouseCapture(true);
  if (OnItemSelect) OnItemSelect(*this);
  Invalidate();
}

// Each call works from the values at the press, not from the previous move, so rounding does not
// pile up and a value held at its limit comes back as soon as the mouse does. At 96 Ppi a drag of
// 96 pixels is 2.54 cm.
void TRuler::Follow(double APos) {
  if (APos == FPressAt) return;
  FMoved = true;
  const double d = (APos - FPressAt) / PixelsPerCm();
  switch (FDragItem) {
    case diIndent:
      switch (FMarker) {
        case imFirst:
          // The following lines stay where they are.
          FirstIndent = FStartFirst + d;
          // LeftIndent counts from the first line, so it must lose what FirstIndent gains. From 0
          // and 1 cm, a drag of 0.5 cm gives 0.5 and 0.5, and the following lines still start at 1
          // cm.
          LeftIndent = FStartLeft - d;
          break;
        case imLeft: LeftIndent = FStartLeft + d; break;
        // Moving the first line alone carries the following lines with it, because LeftIndent is
        // relative to it.
        case imBoth: FirstIndent = FStartFirst + d; break;
        // The right indent and the end margin are measured from the far side, so a drag towards
        // the end makes them smaller.
        case imRight: RightIndent = FStartRight - d; break;
        case imNone: break;
      }
      break;
    case diMarginGrip:
      // Each margin may go from the page's edge up to the other margin, so the two cannot cross.
      // On a 21 cm page with an end margin of 2.5 the start margin stops at 18.5.
      if (FDragIndex == 0) MarginStart = std::clamp(FStartMargin + d, 0.0, PageLength - MarginEnd);
      else MarginEnd = std::clamp(FStartMargin - d, 0.0, PageLength - MarginStart);
      break;
    case diTab: Tabs[static_cast<size_t>(FDragIndex)].Position = FStartTab + d; break;
    case diColumn:
    case diRow:
    case diBorder: {
      double& c = Cells[static_cast<size_t>(FDragIndex)];
      // A cell keeps at least 0.1 cm, so its border cannot pass the one before it.
      c = std::max(FStartCells[static_cast<size_t>(FDragIndex)] + d, 0.1);
      break;
    }
    case diNone: break;
  }
  FGuide = static_cast<int>(std::lround(APos));
}

void TRuler::MouseMove(TShiftState Shift, double X, double Y) {
  TControl::MouseMove(Shift, X, Y);
  if (!FDragging) {
    // The hover test fills locals, so FMarker and FDragIndex change only with a press or a
    // release.
    TRulerIndentMarker m;
    int i;
    const TRulerDragItem item = ItemAt(X, Y, m, i);
    SetCursor(item == diMarginGrip ? MarginDragCursor
              : item == diColumn || item == diRow || item == diBorder ? TableDragCursor
                                                                       : crDefault);
    return;
  }
  Follow(Along(X, Y));
  if (OnItemMove) OnItemMove(*this);
  Invalidate();
}

void TRuler::MouseUp(TMouseButton Button, TShiftState Shift, double X, double Y) {
  TControl::MouseUp(Button, Shift, X, Y);
  if (!FDragging || Button != mbLeft) return;
  FDragging = false;
  SetMouseCapture(false);
  // Takes in the place of the release itself, which may differ from the last move.
  Follow(Along(X, Y));
  if (OnItemRelease) OnItemRelease(*this);
  // Cleared only after OnItemRelease, whose handler reads them through DragItem, DragIndex, NewTab
  // and Moved.
  FDragItem = diNone;
  FMarker = imNone;
  FDragIndex = -1;
  FNewTab = false;
  FMoved = false;
  Invalidate();
}

void TRuler::Paint(TCanvas& C) {
  C.Brush.Style = bsSolid;
  C.Brush.Color = 0xF0F0F0;
  C.FillRect({0, 0, Width(), Height()});
  PaintScale(C);
  PaintMarkers(C);
  if (!Flat) {
    C.Brush.Color = 0xA0A0A0;
    C.FrameRect({0, 0, Width(), Height()});
  }
}

// Walks the ticks by whole number k from the zero point, so positions do not drift as they would
// by adding the step again and again.
void TRuler::PaintScale(TCanvas& C) {
  const bool h = RulerType == rtHorizontal;
  const int t = Thickness();
  auto band = [&](double A, double B, uint32_t Color) {
    const int a = static_cast<int>(std::lround(A)), b = static_cast<int>(std::lround(B));
    C.Brush.Color = Color;
    C.FillRect(h ? TRect{a, 3, b, t - 3} : TRect{3, a, t - 3, b});
  };
  // The margins grey, the text area white.
  band(CmToPx(0), CmToPx(MarginStart), 0xC8C8C8);
  band(CmToPx(MarginStart), CmToPx(PageLength - MarginEnd), 0xFFFFFF);
  band(CmToPx(PageLength - MarginEnd), CmToPx(PageLength), 0xC8C8C8);
  const TScale s = ScaleOf(Units);
  const double zero = ScaleRelativeToMargin ? MarginStart : 0;
  const double stepCm = s.UnitCm * s.Major / s.Minor;
  C.Pen.Color = 0x404040;
  C.Font.Size = 7;
  C.Brush.Style = bsClear;
  // The zero may lie inside the page, so k can start below 0. With centimetres counted from a 2.5
  // cm margin the step is 0.25 and k runs from -10 to 74.
  const int lo = static_cast<int>(std::floor(-zero / stepCm)), hi = static_cast<int>(std::ceil((PageLength - zero) / stepCm));
  for (int k = lo; k <= hi; ++k) {
    const double cm = zero + k * stepCm;
    if (cm < 0 || cm > PageLength) continue;
    const int p = static_cast<int>(std::lround(CmToPx(cm)));
    if (k % s.Minor == 0) {
      // The zero point itself gets neither number nor tick.
      if (k == 0) continue;
      // Numbers grow in both directions from the zero, so those before the margin show without a
      // sign: k = -4 in centimetres prints 1.
      const UString label = U8(std::to_string(std::abs(k / s.Minor) * static_cast<int>(s.Major)));
      const int w = C.TextWidth(label);
      if (h) C.TextOut(p - w / 2, t / 2 - 6, label);
      else C.TextOut(t / 2 - w / 2, p - 6, label);
    } else {
      // Ticks at half the distance between numbers are longer: every second one for Minor 4, every
      // fourth for 8. Minor 3 halves to 1, which makes all its ticks long; the inner test keeps
      // the divisor from being 0.
      const int len = k % (s.Minor / 2 ? s.Minor / 2 : 1) == 0 ? 4 : 2;
      if (h) {
        C.MoveTo(p, t / 2 - len);
        C.LineTo(p, t / 2 + len);
      } else {
        C.MoveTo(t / 2 - len, p);
        C.LineTo(t / 2 + len, p);
      }
    }
  }
  C.Brush.Style = bsSolid;
}

// Uses the same pixel functions as ItemAt, so a change of a marker's place or shape here needs the
// matching change there.
void TRuler::PaintMarkers(TCanvas& C) {
  const bool h = RulerType == rtHorizontal;
  const int t = Thickness();
  C.Pen.Color = 0x505050;
  C.Brush.Style = bsSolid;
  if (TableActive) {
    C.Brush.Color = 0x808080;
    for (int i = 0; i < static_cast<int>(Cells.size()); ++i) {
      const int p = static_cast<int>(std::lround(CellBorderPx(i)));
      C.FillRect(h ? TRect{p - 2, 2, p + 2, t - 2} : TRect{2, p - 2, t - 2, p + 2});
    }
  }
  // A vertical ruler shows only the table's cells; indents and tabs belong to the horizontal one.
  if (!h || !IndentsShown) return;
  C.Brush.Color = 0xE8E8E8;
  const int f = static_cast<int>(std::lround(FirstIndentPx()));
  const int l = static_cast<int>(std::lround(LeftIndentPx()));
  const int r = static_cast<int>(std::lround(RightIndentPx()));
  // First line: a triangle pointing down at the top; following lines and
  // right indent: triangles pointing up at the bottom, the box under the
  // following-lines marker.
  C.Polygon({{f - kMarkerHalf, 1}, {f + kMarkerHalf, 1}, {f, t / 2 - 1}});
  C.Polygon({{l, t / 2 + 1}, {l + kMarkerHalf, t - 7}, {l - kMarkerHalf, t - 7}});
  C.Rectangle(l - kMarkerHalf, t - 6, l + kMarkerHalf + 1, t - 1);
  C.Polygon({{r, t / 2 + 1}, {r + kMarkerHalf, t - 7}, {r - kMarkerHalf, t - 7}});
  // Tabs: an L (left), an inverted T (centre), a reversed L (right), with a
  // dot for decimal.
  C.Pen.Color = 0x000000;
  for (const TRulerTab& tab : Tabs) {
    const int p = static_cast<int>(std::lround(CmToPx(MarginStart + tab.Position)));
    const int y = t - 4;
    C.MoveTo(p, y - 5);
    C.LineTo(p, y + 1);
    switch (tab.Align) {
      // The foot goes on from where the stem ended, so nothing may move the pen between the two;
      // the other shapes start their foot with a MoveTo.
      case taLeftAlign: C.LineTo(p + 5, y + 1); break;
      case taRightAlign: C.MoveTo(p - 4, y); C.LineTo(p + 1, y); break;
      case taCenterAlign: C.MoveTo(p - 3, y); C.LineTo(p + 4, y); break;
      case taDecimalAlign:
        C.MoveTo(p - 3, y);
        C.LineTo(p + 4, y);
        C.FillRect({p + 2, y - 4, p + 4, y - 2});
        break;
    }
  }
}

}  // namespace qmv::tk
