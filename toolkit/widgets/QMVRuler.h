#pragma once
// A ruler beside a page: the page's length with its two margins, and for a
// horizontal ruler the paragraph's indents and tab stops; both show the
// cells (columns or rows) of a table. Positions are centimetres from the
// page's start; the scale is drawn in the display unit. Every marker can be
// dragged: a press selects it (OnItemSelect), moves follow the mouse
// (OnItemMove) and the release hands the result to the owner
// (OnItemRelease), which applies it. A press on the tab area where no
// marker stands drags out a new left tab.
//
// Geometry: Inset is the pixel where the page starts (the page may be
// scrolled or centred); Ppi the screen's pixels per inch with the zoom.

#include <functional>
#include <vector>

#include "toolkit/controls/QMVControl.h"

namespace qmv::tk {

enum TRulerUnit { ruPoints, ruCentimeters, ruMillimeters, ruInches, ruPicas };
enum TRulerType { rtHorizontal, rtVertical };
enum TRulerTabAlign { taLeftAlign, taCenterAlign, taRightAlign, taDecimalAlign };
enum TRulerDragItem { diNone, diBorder, diColumn, diRow, diIndent, diMarginGrip, diTab };
// Which indent marker: the first line, the following lines, both at once
// (the box under the following-lines marker) or the right indent.
enum TRulerIndentMarker { imNone, imFirst, imLeft, imBoth, imRight };

struct TRulerTab {
  double Position = 0;  // cm from the start margin
  TRulerTabAlign Align = taLeftAlign;
  void* Tag = nullptr;  // the owner's tab stop, when it ties one
};

class TRuler : public TControl {
 public:
  static constexpr int DefaultSize = 24;
  // Pixels a release may stray from the ruler before a dragged tab is
  // taken off it.
  static constexpr int TearOff = 12;

  explicit TRuler(TComponent* AOwner);

  TRulerType RulerType = rtHorizontal;
  TRulerUnit Units = ruCentimeters;
  // Numbers count from the start margin instead of the page's edge.
  bool ScaleRelativeToMargin = false;
  bool Flat = true;
  int Inset = 0;
  double Ppi = 96;
  double PageLength = 21;  // cm
  double MarginStart = 2.5, MarginEnd = 2.5;  // cm
  int MarginDragCursor = crSizeWE;
  // Indents in cm: the first line from the start margin, the following
  // lines from the first line, the right indent from the end margin.
  double FirstIndent = 0, LeftIndent = 0, RightIndent = 0;
  bool IndentsShown = true;
  std::vector<TRulerTab> Tabs;
  // Table cells (widths or heights, cm) from TableStart (cm from the
  // start margin); CellIndex the caret's cell (or row), -1 for none.
  bool TableActive = false;
  double TableStart = 0, CellPadding = 0;
  std::vector<double> Cells;
  int CellIndex = -1;
  int TableDragCursor = -14;  // horizontal split

  // The drag under way (or the last one, in OnItemRelease).
  TRulerDragItem DragItem() const { return FDragItem; }
  TRulerIndentMarker DragMarker() const { return FMarker; }
  int DragIndex() const { return FDragIndex; }
  // The dragged tab was made by the press (not one of the paragraph's).
  bool NewTab() const { return FNewTab; }
  // The marker left the place of the press.
  bool Moved() const { return FMoved; }
  // The guide's place: the dragged marker, in the ruler's pixels.
  int GuidePos() const { return FGuide; }

  std::function<void(TRuler& ARuler)> OnItemSelect, OnItemMove, OnItemRelease;

  // Centimetres from the page's start to the ruler's pixels and back.
  double PixelsPerCm() const { return Ppi / 2.54; }
  double CmToPx(double ACm) const { return Inset + ACm * PixelsPerCm(); }
  double PxToCm(double APx) const { return (APx - Inset) / PixelsPerCm(); }
  // The pixel of each marker (horizontal ruler along X, vertical along Y).
  double FirstIndentPx() const { return CmToPx(MarginStart + FirstIndent); }
  double LeftIndentPx() const { return CmToPx(MarginStart + FirstIndent + LeftIndent); }
  double RightIndentPx() const { return CmToPx(PageLength - MarginEnd - RightIndent); }
  // The border after cell I.
  double CellBorderPx(int I) const;
  // What a press at (X, Y) would take.
  TRulerDragItem ItemAt(double X, double Y, TRulerIndentMarker& AMarker, int& AIndex) const;

  void MouseDown(TMouseButton Button, TShiftState Shift, double X, double Y) override;
  void MouseMove(TShiftState Shift, double X, double Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, double X, double Y) override;
  void Paint(TCanvas& ACanvas) override;

 private:
  double Along(double X, double Y) const { return RulerType == rtHorizontal ? X : Y; }
  double Across(double X, double Y) const { return RulerType == rtHorizontal ? Y : X; }
  int Thickness() const { return RulerType == rtHorizontal ? Height() : Width(); }
  void Follow(double APos);
  void PaintScale(TCanvas& C);
  void PaintMarkers(TCanvas& C);

  TRulerDragItem FDragItem = diNone;
  TRulerIndentMarker FMarker = imNone;
  int FDragIndex = -1;
  bool FNewTab = false;
  bool FDragging = false;
  bool FMoved = false;
  double FPressAt = 0;
  // Values when the press came, so a drag moves from them.
  double FStartFirst = 0, FStartLeft = 0, FStartRight = 0, FStartMargin = 0, FStartTab = 0;
  std::vector<double> FStartCells;
  int FGuide = 0;
};

}  // namespace qmv::tk
