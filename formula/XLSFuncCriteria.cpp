// Value comparison, criteria texts ("<>", ">=5", "a*") and SUMIF / COUNTIF.
#include <algorithm>
#include <cmath>

#include "formula/XLSFuncTable.h"
#include "formula/XLSValueStack.h"

namespace qmv {

// Reduces stack entries to plain typed values and tests them against a criterion. A criterion text
// is split into an operator and an operand, the operand is given the type it reads as, and
// CompareVarValue then compares two values of the same type. TValueStack::DoSumif drives this for
// both summing and counting, popping its arguments last to first and testing one cell at a time. A
// conversion that fails still leaves errValue in the result, so a caller that ignores the returned
// false compares an error value.
bool FVToVarValue(TValueStack& AStack, const TXLSFormulaValueEx& AFV, TXLSVarValue& AV) {
  TXLSFormulaValueEx v = AFV;
  (void)AStack;
  if (v.RefType == xfrtArea || v.ValType > xfvtString) {
    AV = TXLSVarValue();
    AV.ValType = xfvtError;
    AV.vErr = errValue;
    return false;
  }
  AV.Empty = v.Empty;
  AV.ValType = v.ValType;
  AV.vStr = v.vStr;
  AV.vFloat = v.vFloat;
  AV.vBool = v.vBool;
  AV.vErr = v.vErr;
  return true;
}

namespace {

// Serves numbers as well as the int forms of booleans and error codes. An operator outside the six
// relations yields true, so it filters nothing out.
template <typename T>
bool Relation(const T& a, const T& b, TXLSDbCondOperator op) {
  switch (op) {
    case xdcoLT: return a < b;
    case xdcoLE: return a <= b;
    case xdcoEQ: return a == b;
    case xdcoGE: return a >= b;
    case xdcoGT: return a > b;
    case xdcoNE: return a != b;
    default: return true;
  }
}

// Matches from position ti of the text and mi of the mask.
bool MaskMatch(UStringView t, UStringView m) {
  // Greedy matching with one point of return: starM is the mask position after the latest star and
  // starT the text position that star currently reaches. On a mismatch the star swallows one more
  // character and matching resumes there. For "aXbXc" against "a*Xc", the X at 1 matches but b is
  // not c, so starT moves to 2, then 3, where "Xc" fits. Earlier stars never need revisiting, so
  // there is no recursion.
  size_t ti = 0, mi = 0, starT = UStringView::npos, starM = UStringView::npos;
  auto one = [&](size_t& mpos, char16_t c) -> int {  // 1 match, 0 no, consumes a set
    const char16_t mc = m[mpos];
    if (mc == u'?') {
      ++mpos;
      return 1;
    }
    if (mc == u'[') {
      // A bracket without a closing partner is not a set; it falls through to the ordinary
      // character comparison below.
      const size_t close = m.find(u']', mpos + 1);
      if (close != UStringView::npos) {
        bool hit = false;
        const char16_t uc = CharUpper(c);
        for (size_t k = mpos + 1; k < close; ++k) {
          // A dash forms a range only with a character on both sides inside the brackets, so in
          // "[a-]" it stands for itself. Both ends are upper-cased like the text character, which
          // makes "[a-c]" accept B.
          if (k + 2 < close && m[k + 1] == u'-') {
            if (uc >= CharUpper(m[k]) && uc <= CharUpper(m[k + 2])) hit = true;
            k += 2;
          } else if (CharUpper(m[k]) == uc) {
            hit = true;
          }
        }
        mpos = close + 1;
        return hit ? 1 : 0;
      }
    }
    ++mpos;
    return CharUpper(mc) == CharUpper(c) ? 1 : 0;
  };
  while (ti < t.size()) {
    if (mi < m.size() && m[mi] == u'*') {
      starM = ++mi;
      starT = ti;
      continue;
    }
    size_t save = mi;
    if (mi < m.size() && one(mi, t[ti])) {
      ++ti;
      continue;
    }
    mi = save;
    if (starM == UStringView::npos) return false;
    mi = starM;
    ti = ++starT;
  }
  while (mi < m.size() && m[mi] == u'*') ++mi;
  // Once the text is used up, only stars may remain in the mask: "ab" matches "ab*" but not "ab?".
  return mi == m.size();
}

}  // namespace

bool XLSMatchesMask(UStringView AText, UStringView AMask) { return MaskMatch(AText, AMask); }

bool CompareVarValue(const TXLSVarValue& A, const TXLSVarValue& B, TXLSDbCondOperator AOp) {
  // This test has to come first, because the switch below looks at A's type alone and then reads
  // the same field from both sides.
  if (A.ValType != B.ValType) return false;
  if (AOp == xdcoNone || AOp == xdcoError || A.ValType == xfvtUnknown) return true;
  switch (A.ValType) {
    case xfvtFloat: return Relation(A.vFloat, B.vFloat, AOp);
    case xfvtBoolean: return Relation(int(A.vBool), int(B.vBool), AOp);
    case xfvtError: return Relation(int(A.vErr), int(B.vErr), AOp);
    case xfvtString:
      // The arguments are not interchangeable here: B supplies the mask and A the text, so callers
      // must pass the cell first and the criterion second.
      if (AOp == xdcoEQ) return XLSMatchesMask(A.vStr, B.vStr);
      // The sign of CompareText is set against 0, so xdcoLT holds when the result is negative.
      return Relation(CompareText(A.vStr, B.vStr), 0, AOp);
    default: return true;
  }
}

// Areas cannot be converted, so a comparison with one on either side is false whatever the
// operator.
bool CompareFVValue(TValueStack& AStack, const TXLSFormulaValueEx& A, const TXLSFormulaValueEx& B, TXLSDbCondOperator AOp) {
  TXLSVarValue a, b;
  if (!FVToVarValue(AStack, A, a) || !FVToVarValue(AStack, B, b)) return false;
  return CompareVarValue(a, b, AOp);
}

// The tests run from the narrowest reading to the widest, and text is what remains. The order
// decides the type, and with it which cells can match: "5" becomes a number and is then compared
// with numeric cells only.
void ConditionValueFromText(const TValueStack& AStack, const UString& S, TXLSVarValue& AV) {
  double d = 0;
  if (AStack.TextToFloat(S, d) || AStack.TextToDateTime(S, d)) {
    AV.ValType = xfvtFloat;
    AV.vFloat = d;
    return;
  }
  if (S == u"TRUE" || S == u"FALSE") {
    AV.ValType = xfvtBoolean;
    AV.vBool = S == u"TRUE";
    return;
  }
  if (!S.empty() && S[0] == u'#') {
    const TXc12CellError e = Xc12CellErrorByName(UpperCase(S));
    if (e != errUnknown) {
      AV.ValType = xfvtError;
      AV.vErr = e;
    }
    return;
  }
  AV.ValType = xfvtString;
  AV.vStr = S;
}

bool ConditionStrToVarValue(const TValueStack& AStack, const UString& S, TXLSDbCondOperator& AOp, TXLSVarValue& AV) {
  // This must be a copy. DoSumif passes cv.vStr as S and cv itself as AV, so resetting AV further
  // down also clears S.
  UString rest = S;
  if (S.size() >= 2) {
    // Two-character operators are tried before single ones; otherwise "<=5" would be read as
    // less-than with the operand "=5". Texts shorter than two characters skip this block and leave
    // AOp as the caller set it, which is xdcoEQ in DoSumif.
    const UStringView two = UStringView(S).substr(0, 2);
    if (two == u"<=") AOp = xdcoLE, rest = S.substr(2);
    else if (two == u"<>") AOp = xdcoNE, rest = S.substr(2);
    else if (two == u">=") AOp = xdcoGE, rest = S.substr(2);
    else if (S[0] == u'<') AOp = xdcoLT, rest = S.substr(1);
    else if (S[0] == u'=') AOp = xdcoEQ, rest = S.substr(1);
    else if (S[0] == u'>') AOp = xdcoGT, rest = S.substr(1);
    else {
      // A plain value: the spreadsheets compare it for equality.
      AOp = xdcoEQ;
    }
  }
  AV = TXLSVarValue();
  ConditionValueFromText(AStack, rest, AV);
  return true;
}

// SUMIF(range, criteria, [sum_range]); with AArgCount -1 COUNTIF(range, criteria).
void TValueStack::DoSumif(int32_t AArgCount) {
  const bool count = AArgCount < 0;
  const int32_t n = count ? 2 : AArgCount;
  TXLSFormulaValueEx sumRange;
  if (n == 3) sumRange = PopRes();
  TXLSFormulaValueEx crit = PopRes();
  if (crit.RefType == xfrtArea) {
    // A criterion given as an area is narrowed to one cell: by intersection if that works,
    // otherwise the cell at Col1, Row1.
    if (!MakeIntersect(&crit)) GetCellValue(crit.Cells, crit.Col1, crit.Row1, &crit);
  }
  TXLSVarValue cv;
  FVToVarValue(*this, crit, cv);
  TXLSDbCondOperator op = xdcoEQ;
  if (cv.ValType == xfvtString) ConditionStrToVarValue(*this, cv.vStr, op, cv);
  // "<>" alone matches every cell that is not empty, numbers included.
  const bool notEmpty = op == xdcoNE && cv.ValType == xfvtString && cv.vStr.empty();
  const bool onlyEmpty = op == xdcoEQ && cv.ValType == xfvtString && cv.vStr.empty();
  TXLSFormulaValueEx range = PopRes();
  if (n == 3 || count) {
    if (range.RefType == xfrtNone) return Push(errValue);
  }
  auto matches = [&](const TXLSFormulaValueEx& cell) {
    TXLSVarValue v;
    FVToVarValue(*this, cell, v);
    if (notEmpty) return v.ValType != xfvtUnknown;
    if (onlyEmpty) return v.ValType == xfvtUnknown || (v.ValType == xfvtString && v.vStr.empty());
    return CompareVarValue(v, cv, op);
  };
  double sum = 0;
  int64_t hits = 0;
  if (n == 3) {
    // The sum range takes the shape of the range from its own top-left cell.
    if (sumRange.RefType == xfrtNone) return Push(errValue);
    sumRange.RefType = xfrtArea;
    sumRange.Col2 = sumRange.Col1 + (range.Col2 - range.Col1);
    // With A1:A10 as the range and C5 as the start of the sum range, the area becomes C5:C14,
    // whatever size was passed in.
    sumRange.Row2 = sumRange.Row1 + (range.Row2 - range.Row1);
    // Only cells the store holds (in the range or at the matching place of
    // the sum range) can add anything; the rest is not walked.
    const TXLSCellArea u = range.Cells ? range.Cells->Dimension() : TXLSCellArea();
    // Row r of the range pairs with row r + dr of the sum range. The bounds below therefore cover
    // the used area both in place and moved back by the offset, clipped to the range. With used
    // rows 1 to 20 and dr 5, the candidates are rows -4 to 20 before clipping, so a whole-column
    // range stops at row 20.
    const int32_t dr = sumRange.Row1 - range.Row1, dc = sumRange.Col1 - range.Col1;
    const int32_t rowLo = std::max(range.Row1, std::min(u.Row1, u.Row1 - dr));
    const int32_t rowHi = std::min(range.Row2, std::max(u.Row2, u.Row2 - dr));
    const int32_t colLo = std::max(range.Col1, std::min(u.Col1, u.Col1 - dc));
    const int32_t colHi = std::min(range.Col2, std::max(u.Col2, u.Col2 - dc));
    for (int32_t r = rowLo; r <= rowHi; ++r) {
      for (int32_t c = colLo; c <= colHi; ++c) {
        TXLSFormulaValueEx cell;
        cell.RefType = xfrtRef;
        GetCellValue(range.Cells, c, r, &cell);
        if (!matches(cell)) continue;
        TXLSFormulaValueEx add;
        GetCellValue(sumRange.Cells, sumRange.Col1 + (c - range.Col1), sumRange.Row1 + (r - range.Row1), &add);
        // An error counts only at a matching position, and the first one met becomes the result.
        // Text and booleans in the sum range add nothing.
        if (add.ValType == xfvtError) return Push(add.vErr);
        if (add.ValType == xfvtFloat) sum += add.vFloat;
      }
    }
    return Push(sum);
  }
  FIterator.BeginIterate(range, false);
  while (FIterator.Next()) {
    const TXLSFormulaValueEx& cell = *FIterator.PResult();
    if (!matches(cell)) continue;
    ++hits;
    if (!count && cell.ValType == xfvtFloat) sum += cell.vFloat;
  }
  if (count) {
    // Cells outside the store's used range are empty: they match an empty criteria.
    if (onlyEmpty && range.RefType == xfrtArea) {
      int64_t inside = 0;
      const TXLSCellArea u = range.Cells ? range.Cells->Dimension() : TXLSCellArea();
      // Both extents are clamped at 0, since without an overlap two negative extents would
      // multiply to a positive count. The arithmetic is 64-bit because the cells of a large area
      // can exceed an int32_t.
      const int64_t w = std::max<int64_t>(0, int64_t(std::min(range.Col2, u.Col2)) - std::max(range.Col1, u.Col1) + 1);
      const int64_t h = std::max<int64_t>(0, int64_t(std::min(range.Row2, u.Row2)) - std::max(range.Row1, u.Row1) + 1);
      inside = w * h;
      // Adds the cells of the range that lie outside the used area: 1000 cells with 10 of them
      // inside add 990.
      hits += AreaCellCount(&range) - inside;
    }
    return Push(double(hits));
  }
  Push(sum);
}

}  // namespace qmv
