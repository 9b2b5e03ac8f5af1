// Logical and information functions: IF, AND, OR, IFERROR, TYPE, ERROR.TYPE,
// INFO and the IS... family.
#include <chrono>

#include "formula/XLSFuncTable.h"
#include "formula/XLSValueStack.h"

namespace qmv {

// The arguments come off the stack last first: the else part, then the then part, then the
// condition. Both parts are already evaluated values here, so this only picks one of them.
void TValueStack::DoIf(int32_t AArgCount) {
  TXLSFormulaValueEx otherwise;
  if (AArgCount == 3) {
    otherwise = PopRes();
  } else {
    // With two arguments a false condition yields FALSE, so IF(1>2,5) does not give 0.
    otherwise.ValType = xfvtBoolean;
    otherwise.vBool = false;
  }
  const TXLSFormulaValueEx then = PopRes();
  bool cond = false;
  if (!PopResBoolean(cond)) return;
  const TXLSFormulaValueEx& r = cond ? then : otherwise;
  // A missing then or else part counts 0, as the spreadsheets show it.
  if (r.RefType == xfrtNone && r.ValType == xfvtUnknown) return Push(0.0);
  Push(r);
}

void TValueStack::DoIs(int32_t AFuncId) {
  TXLSFormulaValueEx v = PopRes();
  // The tests that look at references, errors or areas themselves come first. The second switch
  // looks only at the value's kind, after an area has been answered with false.
  switch (AFuncId) {
    case 2: return Push(GetAsError(v) == errNA);
    case 3: return Push(GetAsError(v) != errUnknown);
    case 105: return Push(v.RefType != xfrtNone);
    case 129:
      // A value given directly is never blank, even a missing one; blankness belongs to a cell.
      if (v.RefType == xfrtNone) return Push(false);
      MakeIntersect(&v);
      return Push(GetCellBlank(v.Cells, v.Col1, v.Row1));
    case 190: {
      // An error counts as non-text, so a failed read answers true before the kind is looked at.
      TXLSFormulaValueType t = xfvtUnknown;
      if (GetAsValueType(v, t) != errUnknown) return Push(true);
      return Push(t != xfvtString);
    }
    case 130: return Push(v.RefType != xfrtArea && v.ValType == xfvtString ? v.vStr : UString());
    case 131: return Push(v.RefType != xfrtArea && v.ValType == xfvtFloat ? v.vFloat : 0.0);
    default: break;
  }
  if (v.RefType == xfrtArea) return Push(false);
  switch (AFuncId) {
    case 126: return Push(v.ValType == xfvtError && v.vErr != errNA);
    case 127: return Push(v.ValType == xfvtString);
    case 128: return Push(v.ValType == xfvtFloat);
    default: return Push(v.ValType == xfvtBoolean);  // ISLOGICAL
  }
}

void TValueStack::DoBoolean(int32_t AArgCount, bool AOpAND) {
  // Start from the value that changes nothing: true for AND, false for OR.
  bool result = AOpAND;
  bool any = false;
  TXc12CellError err = errUnknown;
  for (int32_t i = 0; i < AArgCount; ++i) {
    const TXLSFormulaValueEx v = PopRes();
    FIterator.BeginIterate(v, false);
    while (FIterator.Next()) {
      // After an error the loop still runs on, so that the remaining arguments are popped. The
      // first error met is kept.
      if (err != errUnknown) continue;
      const TXLSFormulaValueEx& r = *FIterator.PResult();
      // Texts and empty cells inside references are passed over, as the
      // spreadsheets do; given directly they must read as truth values.
      if (r.RefType != xfrtNone && (r.ValType == xfvtString || r.ValType == xfvtUnknown)) continue;
      if (r.RefType == xfrtNone && r.ValType == xfvtUnknown) continue;
      bool b = false;
      const TXc12CellError e = GetAsBoolean(r, b);
      if (e != errUnknown) {
        err = e;
        continue;
      }
      any = true;
      result = AOpAND ? (result && b) : (result || b);
    }
  }
  if (err != errUnknown) return Push(err);
  // If no truth value was found, as with a range of empty cells, the start value must not pass for
  // a result.
  if (!any) return Push(errValue);
  Push(result);
}

void TValueStack::DoIferror() {
  const TXLSFormulaValueEx alt = PopRes();
  const TXLSFormulaValueEx v = PopRes();
  // GetAsError gives errUnknown for a value that is no error.
  if (GetAsError(v) != errUnknown) return Push(alt);
  Push(v);
}

void TValueStack::DoType() {
  TXLSFormulaValueEx v = PopRes();
  if (v.RefType == xfrtArea && !MakeIntersect(&v)) return Push(16.0);
  switch (v.ValType) {
    case xfvtFloat: return Push(1.0);
    case xfvtString: return Push(2.0);
    case xfvtBoolean: return Push(4.0);
    case xfvtUnknown: return Push(v.RefType == xfrtNone ? 16.0 : 1.0);  // an empty cell is a number (0)
    default: return Push(16.0);
  }
}

void TValueStack::DoError_Type() {
  TXLSFormulaValueEx v = PopRes();
  if (v.RefType == xfrtArea) MakeIntersect(&v);
  // The enumerator's own number is the result, so renumbering TXc12CellError would change what
  // formulas show.
  if (v.RefType != xfrtArea && v.ValType == xfvtError && v.vErr != errUnknown) return Push(double(v.vErr));
  Push(errNA);
}

void TValueStack::DoInfo() {
  UString s;
  if (!PopResStr(s, false)) return;
  if (LowerCase(s) == u"pig") return Push(u"Oink!");
  Push(errNA);
}

double TValueStack::Random() {
  // Seeding waits for the first call and happens once. A RandomSeed other than 0 makes the
  // sequence repeatable; 0 takes the seed from the clock.
  if (!FRandomSeeded) {
    const uint32_t seed = FSettings->RandomSeed
                              ? FSettings->RandomSeed
                              : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    FRandom.seed(seed);
    FRandomSeeded = true;
  }
  std::uniform_int_distribution<int32_t> d(0, 2147483646);
  return d(FRandom) / 2147483646.0;
}

}  // namespace qmv
