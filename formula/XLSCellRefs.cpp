/*
 * Converts between A1-style reference text and 0-based column and row numbers. Parsing strips the
 * "$" marks, splits the text and hands the pieces to two strict readers, one for letters and one
 * for digits; area parsing builds on cell parsing. Formatting runs the other way, joining the
 * texts of single columns and rows. A parser that returns false may already have written some of
 * its outputs, so they count only after true.
 */
#include "formula/XLSCellRefs.h"

#include "formula/XLSFuncTable.h"

namespace qmv {

namespace {

bool IsUpper(char16_t c) { return c >= u'A' && c <= u'Z'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Letters A..Z as base 26 (A = 1) minus 1; false without letters, for
// another character or past the last column.
bool LettersToCol(UStringView S, int32_t& Col) {
  // Four letters are past the last column (XFD) already; not reading them
  // keeps the number in range.
  if (S.empty() || S.size() > 3) return false;
  int32_t v = 0;
  for (char16_t c : S) {
    // Lower case is not folded: "a1" fails, so text must arrive in upper case.
    if (!IsUpper(c)) return false;
    // There is no zero digit, so A counts as 1: "AB" is 1 * 26 + 2 = 28, which is column 27.
    v = v * 26 + (c - u'A' + 1);
  }
  Col = v - 1;
  // Three letters can still be too many: "XFD" is 16383 and passes, "XFE" is 16384 and fails.
  return Col <= XLSMaxCol;
}

// Digits as a 32-bit number minus 1; false without digits, for another
// character, on overflow or outside the rows.
bool DigitsToRow(UStringView S, int32_t& Row) {
  if (S.empty()) return false;
  int64_t v = 0;
  for (char16_t c : S) {
    if (!IsDigit(c)) return false;
    v = v * 10 + (c - u'0');
    // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
    if (v > INT32_MAX) return false;
  }
  Row = static_cast<int32_t>(v - 1);
  // "0" becomes row -1 and fails here.
  return Row >= 0 && Row <= XLSMaxRow;
}

}  // namespace

bool ColStrToCol(UStringView S, int32_t& Col) {
  if (!S.empty() && S[0] == u'$') S.remove_prefix(1);
  return LettersToCol(S, Col);
}

bool RowStrToRow(UStringView S, int32_t& Row) {
  if (!S.empty() && S[0] == u'$') S.remove_prefix(1);
  return DigitsToRow(S, Row);
}

bool RefStrToColRow(UStringView S, int32_t& Col, int32_t& Row, bool& ColAbs, bool& RowAbs) {
  ColAbs = RowAbs = false;
  if (S.empty()) return false;
  // Split from the right: the trailing digits are the row, the remainder is the column with both
  // "$" marks. "$B$12" gives "12" and "$B$", hence column 1, row 11, both absolute.
  size_t d = S.size();
  while (d > 0 && IsDigit(S[d - 1])) --d;
  UStringView digits = S.substr(d);
  UStringView col = S.substr(0, d);
  // The row's "$" sits at the end of the letter part. It is taken first, so in "$5" the mark
  // belongs to the row and the empty column then fails.
  if (!col.empty() && col.back() == u'$') {
    RowAbs = true;
    col.remove_suffix(1);
  }
  if (!col.empty() && col[0] == u'$') {
    ColAbs = true;
    col.remove_prefix(1);
  }
  return LettersToCol(col, Col) && DigitsToRow(digits, Row);
}

bool RefStrToColRow(UStringView S, int32_t& Col, int32_t& Row) {
  bool a = false, b = false;
  return RefStrToColRow(S, Col, Row, a, b);
}

bool AreaStrToColRow(UStringView S, int32_t& Col1, int32_t& Row1, int32_t& Col2, int32_t& Row2) {
  const size_t bang = S.find(u'!');
  // A "!" at the very start is not dropped, so "!A1" fails as a cell.
  if (bang != UStringView::npos && bang > 0) S.remove_prefix(bang + 1);
  const size_t colon = S.find(u':');
  if (colon == UStringView::npos) {
    if (!RefStrToColRow(S, Col1, Row1)) return false;
    Col2 = Col1;
    Row2 = Row1;
    return true;
  }
  const UStringView a = S.substr(0, colon), b = S.substr(colon + 1);
  // Cells go first; "A:C" has no digits and "3:5" no letters, so both fall through to the cases
  // below. The corners are returned as written: "B2:A1" is not reordered, while reversed columns
  // or rows fail.
  if (RefStrToColRow(a, Col1, Row1) && RefStrToColRow(b, Col2, Row2)) return true;
  if (ColStrToCol(a, Col1)) {
    // Once the left side is a column the right side must be one too: "A:5" fails here and is not
    // tried as rows.
    if (!ColStrToCol(b, Col2) || Col2 < Col1) return false;
    Row1 = 0;
    Row2 = XLSMaxRow;
    return true;
  }
  if (RowStrToRow(a, Row1)) {
    if (!RowStrToRow(b, Row2) || Row2 < Row1) return false;
    Col1 = 0;
    Col2 = XLSMaxCol;
    return true;
  }
  return false;
}

bool AreaStrToColRow(UStringView S, int32_t& Col1, int32_t& Row1, int32_t& Col2, int32_t& Row2, bool& C1Abs,
                     bool& R1Abs, bool& C2Abs, bool& R2Abs) {
  const size_t colon = S.find(u':');
  if (colon == UStringView::npos) return false;
  return RefStrToColRow(S.substr(0, colon), Col1, Row1, C1Abs, R1Abs) &&
         RefStrToColRow(S.substr(colon + 1), Col2, Row2, C2Abs, R2Abs);
}

UString ColToRefStr(int32_t Col, bool Absolute) {
  UString s = Absolute ? u"$" : u"";
  // Names have one letter below 26, two below 702 (26 + 26 * 26) and three from there on. Col is
  // not checked, so it must be a valid column.
  if (Col < 26) {
    s += char16_t(u'A' + Col);
  } else if (Col < 702) {
    // Col / 26 is at least 1 here, hence the step back from A: 27 gives 1 and 1, "AB".
    s += char16_t(u'A' - 1 + Col / 26);
    s += char16_t(u'A' + Col % 26);
  } else {
    // Counts from "AAA" (702), so all three digits start at A. For 16383 the offset is 15681: c1
    // is 23 (X), r is 133, c2 is 5 (F) and 3 is left (D), "XFD".
    const int32_t c1 = (Col - 702) / 676;
    const int32_t r = Col - (c1 * 676 + 702);
    const int32_t c2 = r / 26;
    s += char16_t(u'A' + c1);
    s += char16_t(u'A' + c2);
    s += char16_t(u'A' + r - c2 * 26);
  }
  return s;
}

// Widened before adding 1, so that the largest 32-bit row does not overflow.
UString RowToRefStr(int32_t Row, bool Absolute) { return (Absolute ? u"$" : u"") + IntToStr(int64_t(Row) + 1); }

UString ColRowToRefStr(int32_t Col, int32_t Row) { return ColRowToRefStr(Col, Row, false, false); }

UString ColRowToRefStr(int32_t Col, int32_t Row, bool ColAbs, bool RowAbs) {
  return ColToRefStr(Col, ColAbs) + RowToRefStr(Row, RowAbs);
}

UString ColsToRefStr(int32_t Col1, int32_t Col2, bool Absolute) {
  return ColToRefStr(Col1, Absolute) + u":" + ColToRefStr(Col2, Absolute);
}

UString RowsToRefStr(int32_t Row1, int32_t Row2, bool Absolute) {
  return RowToRefStr(Row1, Absolute) + u":" + RowToRefStr(Row2, Absolute);
}

UString AreaToRefStr(int32_t Col1, int32_t Row1, int32_t Col2, int32_t Row2) {
  return ColRowToRefStr(Col1, Row1) + u":" + ColRowToRefStr(Col2, Row2);
}

UString AreaToRefStr(int32_t Col1, int32_t Row1, int32_t Col2, int32_t Row2, bool C1Abs, bool R1Abs, bool C2Abs,
                     bool R2Abs) {
  return ColRowToRefStr(Col1, Row1, C1Abs, R1Abs) + u":" + ColRowToRefStr(Col2, Row2, C2Abs, R2Abs);
}

UString ShortAreaToRefStr(int32_t Col1, int32_t Row1, int32_t Col2, int32_t Row2) {
  if (Col1 == Col2 && Row1 == Row2) return ColRowToRefStr(Col1, Row1);
  return AreaToRefStr(Col1, Row1, Col2, Row2);
}

// Checks the limits only; corners in reverse order pass.
bool IsValidArea(int32_t Col1, int32_t Row1, int32_t Col2, int32_t Row2) {
  auto col = [](int32_t c) { return c >= 0 && c <= XLSMaxCol; };
  auto row = [](int32_t r) { return r >= 0 && r <= XLSMaxRow; };
  return col(Col1) && col(Col2) && row(Row1) && row(Row2);
}

}  // namespace qmv
