#pragma once
// Swatch grids and swatch sets: plain objects without windows, laid out in
// the client coordinates of the control that holds them. The mouse and
// selection operations change state only; the holder repaints, and Paint
// draws the selected look over the hovered one, as the last painting of a
// click leaves it. Rectangles have their right and bottom edges outside.

#include <memory>
#include <vector>

#include "vcl/ui/colours/QMVXc12Color.h"

namespace qmv {
namespace tk {
class TCanvas;
}

struct TColorSwatch {
  int Col = 0, Row = 0;
  TXc12Color Color;  // its ARGB is what is painted
  int X = 0, Y = 0;
};

class TColorSwatches {
 public:
  TColorSwatches(int ACols, int ARows);
  virtual ~TColorSwatches() = default;

  int X1() const { return FX1; }
  int Y1() const { return FY1; }
  int X2() const { return FX2; }
  int Y2() const { return FY2; }
  int Cols() const { return FCols; }
  int Rows() const { return FRows; }
  int SwatchSize() const { return FSwatchSize; }
  int SwatchXSpacing() const { return FSwatchXSpacing; }
  int SwatchYSpacing() const { return FSwatchYSpacing; }
  // Each write lays the grid out again (grey automatic swatches until the
  // owner fills them).
  void SetX1(int V);
  void SetY1(int V);
  void SetCols(int V);
  void SetRows(int V);
  void SetSwatchSize(int V);
  void SetSwatchXSpacing(int V);
  void SetSwatchYSpacing(int V);
  TColorSwatch& Swatches(int ACol, int ARow);
  const TColorSwatch* Current() const { return FCurrSwatch; }
  const TColorSwatch* Selected() const { return FSelectedSwatch; }
  const TColorSwatch* LastHit() const { return FTempSwatch; }

  void Paint(tk::TCanvas& C);
  void PaintSwatch(tk::TCanvas& C, const TColorSwatch& S);
  void PaintMouseSwatch(tk::TCanvas& C, const TColorSwatch& S);
  // Hover follows a hit; a miss changes nothing.
  void MouseMove(int X, int Y);
  // A hit selects its swatch.
  void MouseUp(int X, int Y);
  void ClearMouse();
  void ClearSelected();
  bool ClientHit(int X, int Y) const;
  // Sets the last hit; neighbouring hit areas share their boundary, which
  // belongs to the swatch tried first (upper, then left).
  bool Hit(int X, int Y);
  // The first swatch in row order that matches; false leaves the selection.
  bool SetSelected(const TXc12Color& AColor);

 protected:
  virtual void InitSwatches();
  friend class TSwatchContainer;
  friend class TEx2007ThemeSwatches;

  int FX1 = 0, FY1 = 0, FX2 = 0, FY2 = 0;
  int FHorizMarg = 0, FVertMarg = 0;
  int FCols = 0, FRows = 0;
  int FSwatchSize = 14, FSwatchXSpacing = 4, FSwatchYSpacing = 4;
  std::vector<std::vector<TColorSwatch>> FSwatches;  // [column][row]
  TColorSwatch* FCurrSwatch = nullptr;
  TColorSwatch* FSelectedSwatch = nullptr;
  TColorSwatch* FTempSwatch = nullptr;
};

class TSwatchContainer {
 public:
  TSwatchContainer() = default;
  virtual ~TSwatchContainer() = default;
  TSwatchContainer(const TSwatchContainer&) = delete;
  TSwatchContainer& operator=(const TSwatchContainer&) = delete;

  int X1() const { return FX1; }
  int Y1() const { return FY1; }
  int X2() const { return FX2; }
  int Y2() const { return FY2; }
  // Stores the value only; nothing moves.
  void SetX1(int V) { FX1 = V; }
  void SetY1(int V) { FY1 = V; }
  int GridCount() const { return static_cast<int>(FSwatchList.size()); }
  TColorSwatches& Grid(int I) { return *FSwatchList.at(static_cast<size_t>(I)); }
  const TXc12Color& SelectedColor() const { return FSelectedColor; }
  void SetSelectedColor(const TXc12Color& C) { FSelectedColor = C; }

  void Paint(tk::TCanvas& C);
  void MouseMove(int X, int Y);
  void MouseUp(int X, int Y);
  void ClearMouse();
  // Clears every grid; the colour keeps its fields but becomes unassigned.
  void ClearSelected();
  void _ClearSelected();
  bool ClientHit(int X, int Y) const;
  bool SwatchHit() const;
  bool SetSelected(const TXc12Color& AColor);

 protected:
  // Lays every grid out again (fields set directly take effect), then Initiate.
  void Create();
  virtual void Initiate();

  int FX1 = 0, FY1 = 0, FX2 = 0, FY2 = 0;
  std::vector<std::unique_ptr<TColorSwatches>> FSwatchList;
  TXc12Color FSelectedColor;
};

// The 56 colours of the indexed palette, indexes 8 to 63.
class TEx97Swatches : public TSwatchContainer {
 public:
  TEx97Swatches();

 protected:
  void Initiate() override;
};

// A row of the theme colours and five rows of their tints.
class TEx2007ThemeSwatches : public TSwatchContainer {
 public:
  explicit TEx2007ThemeSwatches(bool ACompact);
  double Adjust(int ACol, int ARow) const { return FAdjust[ACol][ARow]; }

 protected:
  void Initiate() override;
  double FAdjust[10][5];
};

// The ten standard colours.
class TEx2007StandardSwatches : public TSwatchContainer {
 public:
  TEx2007StandardSwatches();

 protected:
  void Initiate() override;
};

}  // namespace qmv
