// Lookup and reference functions: VLOOKUP, HLOOKUP, LOOKUP, MATCH, INDEX,
// CHOOSE, OFFSET, ADDRESS, AREAS, ROWS, COLUMNS, ROW, COLUMN.
#include <cmath>

#include "formula/XLSCellRefs.h"
#include "formula/XLSFuncTable.h"
#include "formula/XLSValueStack.h"

namespace qmv {

namespace {

// The cell at (ACol, ARow) of the value's store as a value of its own.
TXLSFormulaValueEx CellAt(const TXLSFormulaValueEx& AArea, int32_t ACol, int32_t ARow) {
  // The position is stored along with the value, so a lookup result can still serve as a
  // reference, for example to ROW or OFFSET.
  TXLSFormulaValueEx v;
  v.RefType = xfrtRef;
  v.Cells = AArea.Cells;
  v.Col1 = v.Col2 = ACol;
  v.Row1 = v.Row2 = ARow;
  TValueStack::GetCellValue(AArea.Cells, ACol, ARow, &v);
  return v;
}

// -1, 0, 1 for values of one kind; texts compared without letter case.
int Compare(const TXLSFormulaValueEx& a, const TXLSFormulaValueEx& b) {
  // Only a's kind decides which field is read, so the answer has meaning only when b is of the
  // same kind. Empty values compare as equal, which is why ExactMatch and Approximate drop them
  // beforehand.
  switch (a.ValType) {
    case xfvtFloat: return a.vFloat < b.vFloat ? -1 : a.vFloat > b.vFloat ? 1 : 0;
    case xfvtBoolean: return int(a.vBool) - int(b.vBool);
    case xfvtError: return int(a.vErr) - int(b.vErr);
    case xfvtString: {
      const int c = CompareText(a.vStr, b.vStr);
      return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    default: return 0;
  }
}

bool ExactMatch(const TXLSFormulaValueEx& cell, const TXLSFormulaValueEx& lookup) {
  // Kinds are not converted: the number 5 does not match the text "5", and an empty cell matches
  // nothing.
  if (cell.ValType != lookup.ValType || cell.ValType == xfvtUnknown) return false;
  // The lookup text acts as the mask, the cell's text as the subject; swapping them would let cell
  // contents act as patterns.
  if (cell.ValType == xfvtString) return XLSMatchesMask(cell.vStr, lookup.vStr);
  return Compare(cell, lookup) == 0;
}

// The last position of a sorted line whose value is <= lookup (same kind),
// found as the spreadsheets search it; -1 when none.
int64_t Approximate(const std::vector<TXLSFormulaValueEx>& line, const TXLSFormulaValueEx& lookup) {
  int64_t found = -1;
  for (size_t i = 0; i < line.size(); ++i) {
    const TXLSFormulaValueEx& v = line[i];
    // Values of another kind are stepped over without ending the search, yet keep their place in
    // the count. For "Name", 10, 20, 20, 30 and lookup 25 the result is 3, the last of the equal
    // values.
    if (v.ValType != lookup.ValType || v.ValType == xfvtUnknown) continue;
    if (Compare(v, lookup) <= 0)
      found = int64_t(i);
    else
      break;  // sorted: nothing further can qualify
  }
  return found;
}

}  // namespace

void TValueStack::DoHVLookup(int32_t AArgCount, bool AVertical) {
  bool approx = true;
  if (AArgCount == 4 && !PopResBoolean(approx)) return;
  int32_t index = 0;
  // The index is read before the table because arguments are popped last first.
  if (!PopResInt(index)) return;
  const TXLSFormulaValueEx table = PopRes();
  TXLSFormulaValueEx lookup = PopRes();
  if (table.RefType == xfrtNone && table.ValType == xfvtError) return Push(table.vErr);
  if (lookup.RefType == xfrtNone && lookup.ValType == xfvtError) return Push(lookup.vErr);
  if (table.RefType == xfrtNone || index < 1) return Push(errValue);
  // A lookup given as an area is cut down to one cell; if it is still an area afterwards, there is
  // no single value to search for.
  MakeIntersect(&lookup);
  if (lookup.RefType == xfrtArea) return Push(errNA);
  if (lookup.ValType == xfvtError) return Push(lookup.vErr);
  // The span is one less than the number of columns or rows. Three columns give 2, so index 3
  // passes (2 > 2 is false) and index 4 gives errRef.
  const int32_t span = AVertical ? table.Col2 - table.Col1 : table.Row2 - table.Row1;
  if (index - 1 > span) return Push(errRef);
  // Lines past the store's used range are empty and cannot match.
  const TXLSCellArea u = table.Cells ? table.Cells->Dimension() : TXLSCellArea();
  const int32_t last = AVertical ? std::min(table.Row2, u.Row2) : std::min(table.Col2, u.Col2);
  const int32_t first = AVertical ? table.Row1 : table.Col1;
  // The line holds the table's first column, or first row for the horizontal form. Position 0 is
  // the cell at first, so a hit converts back by adding first.
  std::vector<TXLSFormulaValueEx> line;
  for (int32_t i = first; i <= last; ++i)
    line.push_back(AVertical ? CellAt(table, table.Col1, i) : CellAt(table, i, table.Row1));
  int64_t hit = -1;
  if (approx) {
    // This search counts on an ascending line, since it stops at the first greater value. The
    // exact search below makes no such demand and takes the first match.
    hit = Approximate(line, lookup);
  } else {
    for (size_t i = 0; i < line.size() && hit < 0; ++i)
      if (ExactMatch(line[i], lookup)) hit = int64_t(i);
  }
  if (hit < 0) return Push(errNA);
  const int32_t at = first + int32_t(hit);
  // Coordinates are zero-based and index is one-based. For B3:D10, a hit of 4 gives row 2 + 4 = 6,
  // and index 3 gives column 1 + 3 - 1 = 3, which is D7.
  Push(AVertical ? CellAt(table, table.Col1 + index - 1, at) : CellAt(table, at, table.Row1 + index - 1));
}

void TValueStack::DoLookup(int32_t AArgCount) {
  TXLSFormulaValueEx result;
  if (AArgCount == 3) {
    result = PopRes();
    if (result.RefType == xfrtNone && result.ValType == xfvtError) return Push(result.vErr);
    // A result area must be a single row or column, because one position has to name one cell in
    // it.
    if (result.RefType == xfrtArea && !IsVector(&result) && AreaCellCount(&result) > 1) return Push(errNA);
  }
  TXLSFormulaValueEx vec = PopRes();
  TXLSFormulaValueEx lookup = PopRes();
  if (lookup.ValType == xfvtError && lookup.RefType != xfrtArea) return Push(lookup.vErr);
  MakeIntersect(&lookup);
  if (lookup.RefType == xfrtArea) return Push(errNA);
  // A directly given search value acts as a line of one: it matches when it is of the lookup's
  // kind and not greater.
  if (vec.RefType == xfrtNone) {
    if (vec.ValType == xfvtError) return Push(vec.vErr);
    if (Compare(vec, lookup) <= 0 && vec.ValType == lookup.ValType) return Push(AArgCount == 3 ? result : vec);
    return Push(errNA);
  }
  if (AArgCount == 2) {
    // In the two-argument form both lines come from the same area, so the copy must be taken
    // before MakeVector cuts vec down.
    result = vec;
    if (vec.RefType == xfrtArea) MakeVector(&result, false);
    MakeVector(&vec, true);
  }
  const bool across = vec.Col1 != vec.Col2;
  std::vector<TXLSFormulaValueEx> line;
  const int32_t n = across ? vec.Col2 - vec.Col1 + 1 : vec.Row2 - vec.Row1 + 1;
  const TXLSCellArea u = vec.Cells ? vec.Cells->Dimension() : TXLSCellArea();
  // The count is cut at the store's used range, so whole columns stay cheap. For A5:A100 with data
  // down to row 20 it is min(96, 19 - 4 + 1) = 16. If the line starts past the data, the limit is
  // 0 or less, nothing is read and the result is errNA.
  const int32_t limit = across ? std::min(n, u.Col2 - vec.Col1 + 1) : std::min(n, u.Row2 - vec.Row1 + 1);
  for (int32_t i = 0; i < limit; ++i)
    line.push_back(across ? CellAt(vec, vec.Col1 + i, vec.Row1) : CellAt(vec, vec.Col1, vec.Row1 + i));
  const int64_t p = Approximate(line, lookup);
  if (p < 0) return Push(errNA);
  if (result.RefType == xfrtNone) return Push(result);
  // The result's direction is worked out apart from the search line's, so a match found along a
  // row may pick from a column.
  const bool rAcross = result.Col1 != result.Col2;
  Push(rAcross ? CellAt(result, result.Col1 + int32_t(p), result.Row1)
               : CellAt(result, result.Col1, result.Row1 + int32_t(p)));
}

void TValueStack::DoMatch(int32_t AArgCount) {
  // Without a third argument the line is taken as sorted ascending.
  int32_t type = 1;
  if (AArgCount == 3 && !PopResInt(type)) return;
  const TXLSFormulaValueEx arr = PopRes();
  TXLSFormulaValueEx lookup = PopRes();
  if (arr.RefType == xfrtNone && arr.ValType == xfvtError) return Push(arr.vErr);
  MakeIntersect(&lookup);
  if (lookup.ValType == xfvtError) return Push(lookup.vErr);
  if (lookup.RefType == xfrtArea) return Push(errNA);
  // A position is a single number, so an area with several rows and several columns is refused.
  if (arr.RefType == xfrtArea && arr.Col1 != arr.Col2 && arr.Row1 != arr.Row2) return Push(errNA);
  std::vector<TXLSFormulaValueEx> line;
  if (arr.RefType == xfrtNone) {
    // A value given directly is searched as a line with one element.
    line.push_back(arr);
  } else {
    const bool across = arr.Col1 != arr.Col2;
    const int32_t n = across ? arr.Col2 - arr.Col1 + 1 : arr.Row2 - arr.Row1 + 1;
    const TXLSCellArea u = arr.Cells ? arr.Cells->Dimension() : TXLSCellArea();
    // Cells past the used range are empty and cannot match, so they are left out; positions before
    // them do not shift.
    const int32_t limit = across ? std::min(n, u.Col2 - arr.Col1 + 1) : std::min(n, u.Row2 - arr.Row1 + 1);
    for (int32_t i = 0; i < limit; ++i)
      line.push_back(across ? CellAt(arr, arr.Col1 + i, arr.Row1) : CellAt(arr, arr.Col1, arr.Row1 + i));
  }
  int64_t hit = -1;
  if (type == 0) {
    for (size_t i = 0; i < line.size() && hit < 0; ++i)
      if (ExactMatch(line[i], lookup)) hit = int64_t(i);
  } else {
    // Sorted ascending (1) or descending (-1): the last value on the
    // lookup's side of the order.
    for (size_t i = 0; i < line.size(); ++i) {
      const TXLSFormulaValueEx& v = line[i];
      // Other kinds are skipped but still counted, so the result stays a position within the given
      // area.
      if (v.ValType != lookup.ValType || v.ValType == xfvtUnknown) continue;
      const int c = Compare(v, lookup);
      if (type > 0 ? c <= 0 : c >= 0)
        hit = int64_t(i);
      else
        break;
    }
  }
  if (hit < 0) return Push(errNA);
  Push(double(hit + 1));
}

void TValueStack::DoIndex(int32_t AArgCount) {
  int32_t area = 1, col = 0, row = 0;
  if (AArgCount == 4 && !PopResInt(area)) return;
  if (AArgCount >= 3) {
    // The argument is looked at before it is popped, to tell a missing one from a number. A
    // missing column stays 0, which below means all columns; the row is handled alike.
    const TXLSFormulaValueEx& c = PeekRes(0);
    if (c.RefType == xfrtNone && c.ValType == xfvtUnknown) PopRes();
    else if (!PopResInt(col)) return;
  }
  {
    const TXLSFormulaValueEx& r = PeekRes(0);
    if (r.RefType == xfrtNone && r.ValType == xfvtUnknown) PopRes();
    else if (!PopResInt(row)) return;
  }
  const TXLSFormulaValueEx ref = PopRes();
  if (ref.RefType == xfrtNone) {
    if (ref.ValType == xfvtError) return Push(ref.vErr);
    // A value given directly behaves as an area of one cell, so 0 and 1 are the indexes it
    // accepts.
    if (row <= 1 && col <= 1) return Push(ref);
    return Push(errRef);
  }
  // A reference here is one rectangle, so area 1 is the only choice. Zero is allowed for row and
  // column, as it selects the whole line.
  if (area != 1 || row < 0 || col < 0) return Push(errRef);
  const int32_t h = ref.Row2 - ref.Row1 + 1, w = ref.Col2 - ref.Col1 + 1;
  // A single row or column takes one index along it.
  if (AArgCount == 2 && h == 1 && w > 1) col = row, row = 1;
  if (row > h || col > w) return Push(errRef);
  if (row == 0 && col == 0) return Push(ref);
  // Row 0 selects a whole column: for B2:D5 and column 2 the result is C2:C5.
  if (row == 0) return PushArea(ref.Col1 + col - 1, ref.Row1, ref.Col1 + col - 1, ref.Row2);
  if (col == 0) {
    // In an area one column wide the row alone names a cell, so a cell is pushed and not an area.
    if (w == 1) return Push(CellAt(ref, ref.Col1, ref.Row1 + row - 1));
    return PushArea(ref.Col1, ref.Row1 + row - 1, ref.Col2, ref.Row1 + row - 1);
  }
  Push(CellAt(ref, ref.Col1 + col - 1, ref.Row1 + row - 1));
}

void TValueStack::DoChoose(int32_t AArgCount) {
  double d = 0;
  TXc12CellError e = errUnknown;
  // The index is the first argument and so lies deepest, at depth AArgCount - 1.
  const TXLSFormulaValueEx first = PeekRes(AArgCount - 1);
  if (!GetAsFloat(first, d, e) && e == errUnknown) d = 0;
  if (e != errUnknown) return Push(e);
  // The fraction is cut off, so 2.9 picks the second value. Anything below 1 or past the last
  // value gives errValue.
  const double idx = std::trunc(d);
  if (idx < 1 || idx > AArgCount - 1) return Push(errValue);
  // Depth counts from the last argument. CHOOSE(2,a,b,c) has four arguments, so the depth is 4 - 1
  // - 2 = 1, which is b.
  const TXLSFormulaValueEx v = PeekRes(AArgCount - 1 - int32_t(idx));
  Push(v);
}

void TValueStack::DoOffset(int32_t AArgCount) {
  int32_t width = 0, height = 0, cols = 0, rows = 0;
  bool hasW = false, hasH = false;
  // Pops one argument that may be missing. A missing one leaves has false and still counts as
  // success; false comes back only when PopResInt fails.
  auto optional = [&](int32_t& v, bool& has) {
    const TXLSFormulaValueEx& p = PeekRes(0);
    if (p.RefType == xfrtNone && p.ValType == xfvtUnknown) {
      PopRes();
      return true;
    }
    has = true;
    return PopResInt(v);
  };
  if (AArgCount == 5 && !optional(width, hasW)) return;
  if (AArgCount >= 4 && !optional(height, hasH)) return;
  if (!PopResInt(cols) || !PopResInt(rows)) return;
  const TXLSFormulaValueEx ref = PopRes();
  if (ref.RefType == xfrtNone) return Push(ref.ValType == xfvtError ? ref.vErr : errValue);
  // A size of 0 is an error only when it was given. The flags keep it apart from a missing size,
  // which takes over the reference's own.
  if ((hasH && height == 0) || (hasW && width == 0)) return Push(errRef);
  const int64_t h = hasH ? height : ref.Row2 - ref.Row1 + 1, w = hasW ? width : ref.Col2 - ref.Col1 + 1;
  // The sums are done in 64 bits, so large offsets cannot overflow before the limits are checked.
  int64_t r1 = int64_t(ref.Row1) + rows, c1 = int64_t(ref.Col1) + cols;
  int64_t r2 = r1 + h - 1, c2 = c1 + w - 1;
  // A negative height extends upward from the start row and includes it. With r1 = 9 and h = -3
  // the rows are 7 to 9. The width works the same way to the left.
  if (h < 0) r2 = r1, r1 = r1 + h + 1;
  if (w < 0) c2 = c1, c1 = c1 + w + 1;
  // The limits are checked only after negative sizes are turned round, when r1 and c1 are the
  // smaller ends. The casts below rely on this check.
  if (r1 < 0 || c1 < 0 || r2 > XLSMaxRow || c2 > XLSMaxCol) return Push(errRef);
  if (r1 == r2 && c1 == c2) return PushRef(int32_t(c1), int32_t(r1));
  PushArea(int32_t(c1), int32_t(r1), int32_t(c2), int32_t(r2));
}

void TValueStack::DoAddress(int32_t AArgCount) {
  UString sheet;
  bool a1 = true;
  int32_t absNum = 1, col = 0, row = 0;
  if (AArgCount == 5 && !PopResStr(sheet, true)) return;
  if (AArgCount >= 4 && !PopResBoolean(a1)) return;
  if (AArgCount >= 3 && !PopResInt(absNum)) return;
  if (!PopResInt(col) || !PopResInt(row)) return;
  // Row and column are one-based here while XLSMaxRow and XLSMaxCol are zero-based, hence the + 1.
  if (row < 1 || row > XLSMaxRow + 1 || col < 1 || col > XLSMaxCol + 1) return Push(errValue);
  if (absNum < 1 || absNum > 4) return Push(errValue);
  UString ref;
  if (a1) {
    // absNum 1 fixes both parts, 2 only the row, 3 only the column and 4 neither.
    ref = ColRowToRefStr(col - 1, row - 1, absNum == 1 || absNum == 3, absNum <= 2);
  } else {
    // Relative parts are written in brackets: row 2, column 3 and absNum 2 give R2C[3].
    ref = (absNum <= 2 ? u"R" + IntToStr(row) : u"R[" + IntToStr(row) + u"]") +
          (absNum == 1 || absNum == 3 ? u"C" + IntToStr(col) : u"C[" + IntToStr(col) + u"]");
  }
  Push(sheet.empty() ? ref : sheet + u"!" + ref);
}

void TValueStack::DoAreas() {
  const TXLSFormulaValueEx v = PopRes();
  if (v.RefType == xfrtNone) return Push(errValue);
  Push(1.0);
}

void TValueStack::DoRowsColumns(bool ARows) {
  const TXLSFormulaValueEx v = PopRes();
  // A single value given directly is one row and one column.
  if (v.RefType == xfrtNone) return v.ValType == xfvtError ? Push(v.vErr) : Push(1.0);
  // Both corners belong to the area, hence the + 1.
  Push(double(ARows ? v.Row2 - v.Row1 + 1 : v.Col2 - v.Col1 + 1));
}

void TValueStack::DoRowColumn(int32_t AArgCount, bool ARow) {
  // Without an argument the evaluator's current position is used. Positions are zero-based inside
  // and one-based in formulas.
  if (AArgCount == 0) return Push(double((ARow ? Row() : Col()) + 1));
  const TXLSFormulaValueEx v = PopRes();
  if (v.RefType == xfrtNone) return Push(errRef);
  Push(double((ARow ? v.Row1 : v.Col1) + 1));
}

}  // namespace qmv
