#pragma once
// Which conditional formats of a table's style govern a cell, as the table's
// look switches them on: the one answer for every writer and painter.
#include <vector>

namespace qmv {

class TQMVTable;
class TQMVTableStyleProp;
class TQMVCHPX;
class TQMVPAPX;
class TQMVTableStyle;

// The look a table without one of its own takes: first row, first column and
// row bands, as a new table gets them.
constexpr int kQMVDefaultTableLook = 0x04A0;

// ATable's style and the styles it is based on, the base first (a derived
// style's format wins over its base's); a chain that returns to itself stops.
std::vector<const TQMVTableStyle*> QMVTableStyleChain(const TQMVTable& ATable);

// The conditional formats of ATable's style (and the styles it is based on)
// that apply to cell ACell of row ARow, in the order they apply: a later one
// wins over an earlier one. Whole-table formats come first, then column and
// row bands, first/last column, first/last row and the corner cells. Empty
// when the table has no style or the indexes are out of range.
std::vector<const TQMVTableStyleProp*> QMVCellConditions(const TQMVTable& ATable, int ARow, int ACell);

// The character and paragraph properties a cell's text takes from its
// table's style, each in the order they apply: the style chain's own, then
// those of the cell's formats.
struct TQMVCellStyleProps {
  std::vector<const TQMVCHPX*> CHPX;
  std::vector<const TQMVPAPX*> PAPX;
};
TQMVCellStyleProps QMVCellStyleProps(const TQMVTable& ATable, int ARow, int ACell);

}  // namespace qmv
