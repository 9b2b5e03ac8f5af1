// Swatch grids: layout, hit tests, hover and selection; the three sets.
#include "vcl/ui/colours/QMVSwatches.h"

#include <algorithm>
#include <climits>

#include "toolkit/graphics/QMVCanvas.h"

namespace qmv {

// Lays out grids of colour swatches, finds the swatch under a point, tracks hover and selection,
// and groups grids into sets. A grid owns its cells in one table, and its hover, selection and
// last hit are pointers into that table, so a new layout drops all three. A set passes the mouse
// to its grids by their bounds and keeps one selection across them, with a copy of the chosen
// colour. The set constructors add their grids and then call Create, which lays them out, has
// Initiate fill the colours and takes the overall bounds.
TColorSwatches::TColorSwatches(int ACols, int ARows) : FCols(ACols), FRows(ARows) {
  FHorizMarg = FVertMarg = std::max(FSwatchXSpacing / 2, FSwatchYSpacing / 2);
  InitSwatches();
}

void TColorSwatches::InitSwatches() {
  // Reset before assign, which replaces the swatches these pointers refer to.
  FCurrSwatch = FSelectedSwatch = FTempSwatch = nullptr;
  FSwatches.assign(static_cast<size_t>(std::max(0, FCols)), std::vector<TColorSwatch>(std::max(0, FRows)));
  for (int r = 0; r < FRows; ++r)
    for (int c = 0; c < FCols; ++c) {
      TColorSwatch& s = FSwatches[c][r];
      s.Col = c;
      s.Row = r;
      s.Color = TXc12Color{};
      s.Color.ARGB = 0x808080;
      // With size 14, spacing 4, margin 2 and FX1 at 0, column 7 starts at 2 + 18 * 7 = 128, and a
      // grid of eight columns ends at 128 + 14 + 2 = 144.
      s.X = FX1 + FHorizMarg + (FSwatchSize + FSwatchXSpacing) * c;
      s.Y = FY1 + FVertMarg + (FSwatchSize + FSwatchYSpacing) * r;
    }
  if (FCols > 0 && FRows > 0) {
    FX2 = FSwatches[FCols - 1][0].X + FSwatchSize + FHorizMarg;
    FY2 = FSwatches[0][FRows - 1].Y + FSwatchSize + FVertMarg;
  } else {
    FX2 = FX1;
    FY2 = FY1;
  }
}

// Like the setters after it, this also drops the colours, hover and selection, so the owner must
// fill the colours again. The margins keep the values the constructor gave them.
void TColorSwatches::SetX1(int V) { FX1 = V, InitSwatches(); }
void TColorSwatches::SetY1(int V) { FY1 = V, InitSwatches(); }
void TColorSwatches::SetCols(int V) { FCols = V, InitSwatches(); }
void TColorSwatches::SetRows(int V) { FRows = V, InitSwatches(); }
void TColorSwatches::SetSwatchSize(int V) { FSwatchSize = V, InitSwatches(); }
void TColorSwatches::SetSwatchXSpacing(int V) { FSwatchXSpacing = V, InitSwatches(); }
void TColorSwatches::SetSwatchYSpacing(int V) { FSwatchYSpacing = V, InitSwatches(); }

// A bad index throws std::out_of_range, a negative one included, since the cast turns it into a
// huge value. The reference holds until the next layout.
TColorSwatch& TColorSwatches::Swatches(int ACol, int ARow) {
  return FSwatches.at(static_cast<size_t>(ACol)).at(static_cast<size_t>(ARow));
}

void TColorSwatches::Paint(tk::TCanvas& C) {
  C.Pen = tk::TPen{};
  C.Pen.Color = 0xFFFFFF;
  C.Brush.Color = 0xFFFFFF;
  C.Brush.Style = tk::bsSolid;
  C.Rectangle(FX1, FY1, FX2, FY2);
  for (int r = 0; r < FRows; ++r)
    for (int c = 0; c < FCols; ++c) {
      const TColorSwatch& s = FSwatches[c][r];
      // Swatches are told apart by address, so two cells of equal colour do not light up together.
      if (&s == FCurrSwatch && &s != FSelectedSwatch)
        PaintMouseSwatch(C, s);
      else
        PaintSwatch(C, s);
    }
}

void TColorSwatches::PaintSwatch(tk::TCanvas& C, const TColorSwatch& S) {
  const int sz = FSwatchSize;
  const bool sel = &S == FSelectedSwatch;
  C.Pen = tk::TPen{};
  C.Pen.Color = sel ? 0xEF4810 : 0xC5C5C5;
  C.Brush.Style = tk::bsSolid;
  C.Brush.Color = S.Color.ARGB & 0xFFFFFF;
  C.Rectangle(S.X, S.Y, S.X + sz, S.Y + sz);
  if (sel) {
    C.Pen.Color = 0xFFE294;
    C.Brush.Style = tk::bsClear;
    C.Rectangle(S.X + 1, S.Y + 1, S.X + sz - 1, S.Y + sz - 1);
    C.Brush.Style = tk::bsSolid;
  } else if (FSwatchYSpacing == 0) {
    // Touching swatches of one column show no grey line between them.
    C.Pen.Color = S.Color.ARGB & 0xFFFFFF;
    // The top line of the first row and the bottom line of the last row stay grey, which keeps the
    // outer frame of the column.
    if (S.Row > 0) {
      C.MoveTo(S.X + 1, S.Y);
      C.LineTo(S.X + sz - 1, S.Y);
    }
    if (S.Row < FRows - 1) {
      C.MoveTo(S.X + 1, S.Y + sz - 1);
      C.LineTo(S.X + sz - 1, S.Y + sz - 1);
    }
  }
}

void TColorSwatches::PaintMouseSwatch(tk::TCanvas& C, const TColorSwatch& S) {
  const int sz = FSwatchSize;
  C.Pen = tk::TPen{};
  C.Brush.Style = tk::bsSolid;
  C.Brush.Color = S.Color.ARGB & 0xFFFFFF;
  C.Pen.Color = 0xF29436;
  C.Rectangle(S.X, S.Y, S.X + sz, S.Y + sz);
  C.Pen.Color = 0xFFE294;
  C.Rectangle(S.X + 1, S.Y + 1, S.X + sz - 1, S.Y + sz - 1);
}

bool TColorSwatches::ClientHit(int X, int Y) const { return FX1 <= X && X <= FX2 && FY1 <= Y && Y <= FY2; }

bool TColorSwatches::Hit(int X, int Y) {
  // Hit areas grow by half the spacing, so no gap is left between swatches. With spacing 4, column
  // 0 at X 2 takes 0 to 18 and column 1 at X 20 takes 18 to 36; X 18 goes to column 0.
  const int hx = FSwatchXSpacing > 0 ? FSwatchXSpacing / 2 : 0;
  const int hy = FSwatchYSpacing > 0 ? FSwatchYSpacing / 2 : 0;
  for (int r = 0; r < FRows; ++r)
    for (int c = 0; c < FCols; ++c) {
      TColorSwatch& s = FSwatches[c][r];
      if (s.X - hx <= X && X <= s.X + FSwatchSize + hx && s.Y - hy <= Y && Y <= s.Y + FSwatchSize + hy) {
        FTempSwatch = &s;
        return true;
      }
    }
  FTempSwatch = nullptr;
  return false;
}

void TColorSwatches::MouseMove(int X, int Y) {
  // Hit has to run first because it sets FTempSwatch. A miss nulls FTempSwatch but keeps the
  // hover.
  if (Hit(X, Y) && FTempSwatch != FCurrSwatch) FCurrSwatch = FTempSwatch;
}

void TColorSwatches::MouseUp(int X, int Y) {
  if (Hit(X, Y) && FTempSwatch != FSelectedSwatch) FSelectedSwatch = FTempSwatch;
}

void TColorSwatches::ClearMouse() {
  FTempSwatch = nullptr;
  FCurrSwatch = nullptr;
}

void TColorSwatches::ClearSelected() {
  // Dropping the last hit too makes SwatchHit ignore a grid that lost its selection to a click in
  // another.
  FTempSwatch = nullptr;
  FSelectedSwatch = nullptr;
}

bool TColorSwatches::SetSelected(const TXc12Color& AColor) {
  for (int r = 0; r < FRows; ++r)
    for (int c = 0; c < FCols; ++c) {
      TColorSwatch& s = FSwatches[c][r];
      if (!Xc12ColorMatch(s.Color, AColor)) continue;
      if (&s != FSelectedSwatch) {
        ClearSelected();
        FSelectedSwatch = &s;
      }
      return true;
    }
  return false;
}

// --- Sets ---

void TSwatchContainer::Create() {
  // InitSwatches resets the cells to grey, so Initiate must follow it. Called from a set's
  // constructor, Initiate resolves to the override of the class being constructed.
  for (auto& g : FSwatchList) g->InitSwatches();
  Initiate();
}

void TSwatchContainer::Initiate() {
  // With no grids the left edge stays at INT_MAX and the right at 0, so ClientHit fails for every
  // point.
  FX1 = FY1 = INT_MAX;
  FX2 = FY2 = 0;
  for (auto& g : FSwatchList) {
    FX1 = std::min(FX1, g->X1());
    FY1 = std::min(FY1, g->Y1());
    FX2 = std::max(FX2, g->X2());
    FY2 = std::max(FY2, g->Y2());
  }
}

void TSwatchContainer::Paint(tk::TCanvas& C) {
  for (auto& g : FSwatchList) g->Paint(C);
}

void TSwatchContainer::MouseMove(int X, int Y) {
  // Grids away from the pointer lose their hover and last hit, so no hovered swatch stays behind
  // when the pointer crosses into another grid.
  for (auto& g : FSwatchList) {
    if (g->ClientHit(X, Y))
      g->MouseMove(X, Y);
    else
      g->ClearMouse();
  }
}

void TSwatchContainer::MouseUp(int X, int Y) {
  TColorSwatches* at = nullptr;
  for (auto& g : FSwatchList)
    if (g->ClientHit(X, Y)) {
      at = g.get();
      break;
    }
  // A click outside the grids keeps both the selection and the stored colour.
  if (!at) return;
  at->MouseUp(X, Y);
  for (auto& g : FSwatchList)
    if (g.get() != at) g->ClearSelected();
  if (at->Selected()) FSelectedColor = at->Selected()->Color;
}

void TSwatchContainer::ClearMouse() {
  for (auto& g : FSwatchList) g->ClearMouse();
}

void TSwatchContainer::ClearSelected() {
  for (auto& g : FSwatchList) g->ClearSelected();
  FSelectedColor.ColorType = exctUnassigned;
}

// Unlike ClearSelected, this keeps the last hits, so SwatchHit still answers for the latest hit
// test.
void TSwatchContainer::_ClearSelected() {
  for (auto& g : FSwatchList) g->FSelectedSwatch = nullptr;
  FSelectedColor.ColorType = exctUnassigned;
}

bool TSwatchContainer::ClientHit(int X, int Y) const { return FX1 <= X && X <= FX2 && FY1 <= Y && Y <= FY2; }

bool TSwatchContainer::SwatchHit() const {
  for (auto& g : FSwatchList)
    if (g->LastHit()) return true;
  return false;
}

bool TSwatchContainer::SetSelected(const TXc12Color& AColor) {
  for (auto& g : FSwatchList) {
    if (!g->SetSelected(AColor)) continue;
    for (auto& o : FSwatchList)
      if (o != g) o->ClearSelected();
    // The caller's record is kept, not the swatch's, so a tint that matched within the tolerance
    // stays exactly as given.
    FSelectedColor = AColor;
    return true;
  }
  return false;
}

TEx97Swatches::TEx97Swatches() {
  FSwatchList.push_back(std::make_unique<TColorSwatches>(8, 7));
  Create();
}

void TEx97Swatches::Initiate() {
  TColorSwatches& g = *FSwatchList[0];
  // Row 2, column 3 gets index 8 * 3 + 3 = 27, and the last cell, row 6, column 7, gets 63.
  for (int r = 0; r < g.Rows(); ++r)
    for (int c = 0; c < g.Cols(); ++c)
      g.Swatches(c, r).Color = Xc12IndexedColor(static_cast<TXc12IndexColor>(8 * (r + 1) + c));
  TSwatchContainer::Initiate();
}

TEx2007ThemeSwatches::TEx2007ThemeSwatches(bool ACompact) {
  // Indexed by column, then row. Columns 0 and 2 have light base colours and only darkening tints,
  // column 1 is black and has only lightening ones, and the other seven share rest.
  static const double first[3][5] = {
      {-0.05, -0.15, -0.25, -0.35, -0.5}, {0.5, 0.35, 0.25, 0.15, 0.05}, {-0.1, -0.25, -0.5, -0.75, -0.9}};
  static const double rest[5] = {0.8, 0.6, 0.4, -0.25, -0.5};
  for (int c = 0; c < 10; ++c)
    for (int r = 0; r < 5; ++r) FAdjust[c][r] = c < 3 ? first[c][r] : rest[r];
  FSwatchList.push_back(std::make_unique<TColorSwatches>(10, 1));
  auto tints = std::make_unique<TColorSwatches>(10, 5);
  // Set directly: the set's Create lays the grids out again.
  tints->FY1 = 25;
  // Rows then step by 14 instead of 18 while the margin stays 2, so the grid ends at 25 + 2 + 56 +
  // 14 + 2 = 99 instead of 115.
  if (ACompact) tints->FSwatchYSpacing = 0;
  FSwatchList.push_back(std::move(tints));
  // FAdjust must be filled by now, because Create runs Initiate, which reads it.
  Create();
}

void TEx2007ThemeSwatches::Initiate() {
  static const TXc12ClrSchemeColor order[10] = {xscDk1,     xscLt1,     xscDk2,     xscLt2,     xscAccent1,
                                                xscAccent2, xscAccent3, xscAccent4, xscAccent5, xscAccent6};
  TColorSwatches& plain = *FSwatchList[0];
  for (int c = 0; c < plain.Cols(); ++c) plain.Swatches(c, 0).Color = Xc12ThemeColor(order[c], 0);
  TColorSwatches& tints = *FSwatchList[1];
  for (int r = 0; r < tints.Rows(); ++r)
    for (int c = 0; c < tints.Cols(); ++c) tints.Swatches(c, r).Color = Xc12ThemeColor(order[c], FAdjust[c][r]);
  TSwatchContainer::Initiate();
}

TEx2007StandardSwatches::TEx2007StandardSwatches() {
  FSwatchList.push_back(std::make_unique<TColorSwatches>(10, 1));
  Create();
}

void TEx2007StandardSwatches::Initiate() {
  static const uint32_t colours[10] = {0xC00000, 0xFF0000, 0xFFC000, 0xFFFF00, 0x92D050,
                                       0x00B050, 0x00B0F0, 0x0070C0, 0x002060, 0x7030A0};
  TColorSwatches& g = *FSwatchList[0];
  // These are explicit RGB records, so SetSelected does not match a theme or indexed colour that
  // merely looks the same.
  for (int c = 0; c < g.Cols(); ++c) g.Swatches(c, 0).Color = RGBColorToXc12(colours[c]);
  TSwatchContainer::Initiate();
}

}  // namespace qmv
