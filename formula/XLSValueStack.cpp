/*
 * Evaluates formula operands on a stack: values, references and areas are pushed, and operators
 * take them off, convert them and push a result. Function arguments are first set apart by
 * SetResult and then read through the PopRes methods, which on failure push an error value and
 * return false, so the caller must stop there. Spreadsheet errors travel as ordinary values, while
 * a malformed expression throws. Where one value is needed from an area, it is the cell in line
 * with the formula cell given to Clear. The iterator walks the used cells of an area, alone or in
 * step with a second one.
 */
#include "formula/XLSValueStack.h"

#include <cmath>
#include <limits>

#include "formula/XLSDateUtil.h"
#include "formula/XLSFuncTable.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFloatText.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

namespace {

// Stack faults mean the expression itself is malformed, so they are thrown and not pushed as error
// values.
[[noreturn]] void EmptyStack() { throw EQMVError("Empty stack"); }
[[noreturn]] void MissingOperand() { throw EQMVError("Missing operand in expression"); }

// The typed pushes overwrite the whole slot with this before filling it, because slots are reused
// and may still hold the reference or text of an earlier value.
TXLSFormulaValueEx Direct() { return TXLSFormulaValueEx(); }

}  // namespace

// ---- TValueStack

TValueStack::TValueStack(TXc12Manager& AManager)
    : FManager(AManager), FSettings(&XLSSettingsOf(AManager)), FIterator(*this) {}

// Sets the formula cell that area intersection depends on, so it must run before a formula is
// evaluated. Both pointers at -1 mean empty; the slots keep their old contents and storage.
void TValueStack::Clear(int32_t ASheetIndex, int32_t ACol, int32_t ARow) {
  FSheetIndex = ASheetIndex;
  FCol = ACol;
  FRow = ARow;
  FCells = XLSCellsOf(FManager);
  FSettings = &XLSSettingsOf(FManager);
  FStackPtr = -1;
  FResultPtr = -1;
  FIterator.Clear();
}

void TValueStack::IncStackPtr() {
  ++FStackPtr;
  // Growing may move the storage, so a reference obtained from Top, Peek or PeekRes must not be
  // used after a push.
  if (size_t(FStackPtr) >= FStack.size()) FStack.resize(FStack.size() + 127);
}

void TValueStack::DecStackPtr() {
  if (FStackPtr < 0) MissingOperand();
  --FStackPtr;
}

// Does no check of its own: the caller must know that the stack holds a value.
TXLSFormulaValueEx& TValueStack::Top() { return FStack[size_t(FStackPtr)]; }

void TValueStack::Push() {
  IncStackPtr();
  Top() = Direct();
}

void TValueStack::Push(bool AValue) {
  IncStackPtr();
  TXLSFormulaValueEx& v = Top() = Direct();
  v.ValType = xfvtBoolean;
  v.vBool = AValue;
}

void TValueStack::Push(TXc12CellError AValue) {
  IncStackPtr();
  TXLSFormulaValueEx& v = Top() = Direct();
  v.ValType = xfvtError;
  v.vErr = AValue;
}

void TValueStack::Push(const UString& AValue) {
  IncStackPtr();
  TXLSFormulaValueEx& v = Top() = Direct();
  v.ValType = xfvtString;
  v.vStr = AValue;
}

// Infinity and NaN become errNum here, so operators need no overflow test: 1e308 * 10 ends up as
// an error value.
void TValueStack::Push(double AValue) {
  if (!std::isfinite(AValue)) {
    Push(errNum);
    return;
  }
  IncStackPtr();
  TXLSFormulaValueEx& v = Top() = Direct();
  v.ValType = xfvtFloat;
  v.vFloat = AValue == 0 ? 0.0 : AValue;  // no negative zero in a cell
}

void TValueStack::Push(const TXLSFormulaValueEx& AValue) {
  const TXLSFormulaValueEx copy = AValue;  // AValue may live in the stack itself
  IncStackPtr();
  Top() = copy;
}

// Keeps both the position and the cell's value as it is at this moment. Later conversions of a
// single reference use that stored value without going back to the cell.
void TValueStack::PushRef(int32_t ACol, int32_t ARow) {
  IncStackPtr();
  TXLSFormulaValueEx& v = Top() = Direct();
  v.RefType = xfrtRef;
  v.Cells = FCells;
  v.Col1 = v.Col2 = ACol;
  v.Row1 = v.Row2 = ARow;
  GetCellValue(FCells, ACol, ARow, &v);
}

// The corners may come in any order: columns 5 and 2 are stored as 2 to 5. Intersect and
// AreaCellCount depend on that order. No cell is read yet.
void TValueStack::PushArea(int32_t ACol1, int32_t ARow1, int32_t ACol2, int32_t ARow2) {
  IncStackPtr();
  TXLSFormulaValueEx& v = Top() = Direct();
  v.RefType = xfrtArea;
  v.Cells = FCells;
  v.Col1 = std::min(ACol1, ACol2);
  v.Col2 = std::max(ACol1, ACol2);
  v.Row1 = std::min(ARow1, ARow2);
  v.Row2 = std::max(ARow1, ARow2);
}

// Returns a copy, as the next push overwrites the freed slot.
TXLSFormulaValueEx TValueStack::Pop() {
  if (FStackPtr < 0) EmptyStack();
  return FStack[size_t(FStackPtr--)];
}

// Level 0 is the top value, level 1 the one below it.
const TXLSFormulaValueEx& TValueStack::Peek(int32_t ALevel) const {
  if (ALevel < 0 || FStackPtr - ALevel < 0) EmptyStack();
  return FStack[size_t(FStackPtr - ALevel)];
}

// Turns the top ACount values into arguments without moving them. With FStackPtr at 4 and three
// arguments, FResultPtr becomes 4 and FStackPtr 1, leaving them in slots 2 to 4. The next push
// writes slot 2, so arguments must be read before a result is pushed.
void TValueStack::SetResult(int32_t ACount) {
  if (FStackPtr - ACount < -1) EmptyStack();
  FResultPtr = FStackPtr;
  FStackPtr -= ACount;
}

// Arguments come off in reverse, the last one first. The check only stops at the bottom of the
// stack, so the caller must not take more than it passed to SetResult.
TXLSFormulaValueEx TValueStack::PopRes() {
  if (FResultPtr < 0) EmptyStack();
  return FStack[size_t(FResultPtr--)];
}

const TXLSFormulaValueEx& TValueStack::PeekRes(int32_t ALevel) const {
  if (ALevel < 0 || FResultPtr - ALevel < 0) EmptyStack();
  return FStack[size_t(FResultPtr - ALevel)];
}

// An empty argument counts as 0. On an error AValue is left alone and the error is pushed as the
// result of the call. Throughout, errUnknown stands for no error.
bool TValueStack::PopResFloat(double& AValue) {
  const TXLSFormulaValueEx v = PopRes();
  TXc12CellError e = errUnknown;
  double d = 0;
  if (!GetAsFloat(v, d, e)) d = 0;
  if (e != errUnknown) {
    Push(e);
    return false;
  }
  AValue = d;
  return true;
}

// Uses the stricter GetAsFloatNum, so an area throws, and text or a boolean in a referenced cell
// counts as 0.
bool TValueStack::PopResInt(int32_t& AValue) {
  const TXLSFormulaValueEx v = PopRes();
  TXc12CellError e = errUnknown;
  double d = 0;
  if (!GetAsFloatNum(v, d, e)) d = 0;
  if (e != errUnknown) {
    Push(e);
    return false;
  }
  // Cuts toward zero: 2.9 gives 2 and -2.9 gives -2. The range test below is written in the
  // negative so that NaN is refused as well.
  d = std::trunc(d);
  // Whole numbers past 32 bits have no meaning as counts or positions.
  if (!(d >= INT32_MIN && d <= INT32_MAX)) {
    Push(errNum);
    return false;
  }
  AValue = static_cast<int32_t>(d);
  return true;
}

bool TValueStack::PopResPosInt(int32_t& AValue, int32_t AOkNum) {
  const TXLSFormulaValueEx v = PopRes();
  TXc12CellError e = errUnknown;
  double d = 0;
  if (!GetAsFloatNum(v, d, e)) d = 0;
  if (e != errUnknown) {
    Push(e);
    return false;
  }
  // The minimum is tested before the fraction is cut: with AOkNum 0, -0.5 is refused although it
  // would be cut to 0.
  if (d < AOkNum) {
    Push(errValue);
    return false;
  }
  d = std::trunc(d);
  if (d > INT32_MAX) {
    Push(errNum);
    return false;
  }
  AValue = static_cast<int32_t>(d);
  return true;
}

bool TValueStack::PopResBoolean(bool& AValue) {
  const TXLSFormulaValueEx v = PopRes();
  bool b = false;
  const TXc12CellError e = GetAsBoolean(v, b);
  if (e != errUnknown) {
    Push(e);
    return false;
  }
  AValue = b;
  return true;
}

bool TValueStack::PopResStr(UString& AValue, bool AEmptyOk) {
  const TXLSFormulaValueEx v = PopRes();
  UString s;
  const TXc12CellError e = GetAsString(v, s);
  if (e != errUnknown) {
    Push(e);
    return false;
  }
  // An empty cell arrives here as empty text, so it is refused too unless AEmptyOk is set.
  if (!AEmptyOk && s.empty()) {
    Push(errValue);
    return false;
  }
  AValue = s;
  return true;
}

bool TValueStack::PopResDateTime(double& AValue) {
  double d = 0;
  // PopResFloat has already pushed the error, so a second push here would leave an extra value on
  // the stack.
  if (!PopResFloat(d)) return false;
  // An empty argument reads as 0 and so is refused. The upper limit is exact: 2958465.5 is already
  // out of range.
  if (d < 1 || d > 2958465) {
    Push(errValue);
    return false;
  }
  AValue = d;
  return true;
}

// Leaves the operand where it is, so an error goes on top of it. Unlike PopResFloat, an empty
// value is an error here and not 0.
bool TValueStack::PeekFloat(int32_t ALevel, double& AValue) {
  const TXLSFormulaValueEx v = Peek(ALevel);
  TXc12CellError e = errUnknown;
  double d = 0;
  const bool has = GetAsFloat(v, d, e);
  if (e != errUnknown) {
    Push(e);
    return false;
  }
  if (!has) {
    Push(errValue);
    return false;
  }
  AValue = d;
  return true;
}

// Takes the final value of a formula, where an empty result becomes the number 0. False means the
// value is still a reference or an area, which the caller has to resolve.
bool TValueStack::PopResult(TXLSFormulaValueEx& AValue) {
  AValue = Pop();
  if (AValue.RefType == xfrtNone && AValue.ValType == xfvtUnknown) {
    AValue.ValType = xfvtFloat;
    AValue.vFloat = 0;
  }
  return AValue.RefType == xfrtNone;
}

// Replaces the top value and leaves the depth of the stack unchanged.
void TValueStack::SetError(TXc12CellError AError) {
  TXLSFormulaValueEx& v = Top() = Direct();
  v.ValType = xfvtError;
  v.vErr = AError;
}

// ---- Operators

void TValueStack::OpFloat(uint8_t AOperator) {
  if (FStackPtr < 0) MissingOperand();
  // A single value on the stack is one operand short for a binary operator.
  if (FStackPtr == 0) EmptyStack();
  --FStackPtr;
  const TXLSFormulaValueEx right = FStack[size_t(FStackPtr + 1)];
  const TXLSFormulaValueEx left = Top();
  double a = 0, b = 0;
  TXc12CellError ea = errUnknown, eb = errUnknown;
  // The return value can be ignored: an empty operand leaves 0, which is what arithmetic needs,
  // and errors come back in ea and eb.
  GetAsFloat(left, a, ea);
  GetAsFloat(right, b, eb);
  --FStackPtr;  // the result replaces the left operand
  // When both operands are errors, the left one becomes the result.
  if (ea != errUnknown) return Push(ea);
  if (eb != errUnknown) return Push(eb);
  switch (AOperator) {
    // Sum, difference and product are formed in long double and then rounded to double, which can
    // save digits where the platform's long double is wider.
    case 0x03: return Push(static_cast<double>(static_cast<long double>(a) + b));
    case 0x04: return Push(static_cast<double>(static_cast<long double>(a) - b));
    case 0x05: return Push(static_cast<double>(static_cast<long double>(a) * b));
    case 0x06:
      // Only the divisor is tested, so 0 / 0 is also a division error and not a NaN.
      if (b == 0) return Push(errDiv0);
      return Push(a / b);
    default: {
      // 0^negative has no value; a negative base needs a whole exponent.
      if (a == 0 && b < 0) return Push(errDiv0);
      // pow(-8, 0.5) is NaN, which Push turns into errNum; 0 to the power 0 gives 1.
      return Push(std::pow(a, b));
    }
  }
}

void TValueStack::OpBoolean(uint8_t AOperator) {
  if (FStackPtr < 0) MissingOperand();
  if (FStackPtr == 0) EmptyStack();
  const TXLSFormulaValueEx right = FStack[size_t(FStackPtr)];
  const TXLSFormulaValueEx left = FStack[size_t(FStackPtr - 1)];
  // Both operands have been copied, so they can be dropped now, and each return below pushes
  // exactly one value.
  FStackPtr -= 2;
  TXLSFormulaValueType ta = xfvtUnknown, tb = xfvtUnknown;
  const TXc12CellError ea = GetAsValueType(left, ta);
  const TXc12CellError eb = GetAsValueType(right, tb);
  if (ea != errUnknown) return Push(ea);
  if (eb != errUnknown) return Push(eb);
  // The values behind the kinds (an area's intersected cell included).
  TXLSFormulaValueEx va = left, vb = right;
  // Does nothing to a value that is not an area. An area that could not be intersected has already
  // returned above.
  MakeIntersect(&va);
  MakeIntersect(&vb);
  // For a value that is not an area, GetAsValueType reports an error as the kind and not as its
  // return code, so it has to be caught here.
  if (ta == xfvtError) return Push(va.vErr);
  if (tb == xfvtError) return Push(vb.vErr);
  int cmp = 0;
  if (ta == tb) {
    switch (ta) {
      case xfvtUnknown: cmp = 0; break;  // two empty values are equal
      case xfvtFloat: cmp = va.vFloat < vb.vFloat ? -1 : va.vFloat > vb.vFloat ? 1 : 0; break;
      case xfvtBoolean: cmp = int(va.vBool) - int(vb.vBool); break;
      case xfvtString: cmp = CompareText(va.vStr, vb.vStr); break;
      default: break;
    }
  } else {
    // Numbers before texts before booleans, as spreadsheets order them.
    auto num = [](TXLSFormulaValueType t, const TXLSFormulaValueEx& v) {
      // Puts different kinds on one scale: a number is itself, an empty value 0, text half the
      // largest double and a boolean the largest. So 5 sorts before any text, and text before
      // FALSE.
      if (t == xfvtFloat) return v.vFloat;
      if (t == xfvtUnknown) return 0.0;
      if (t == xfvtString) return std::numeric_limits<double>::max() / 2;
      return std::numeric_limits<double>::max();
    };
    if (AOperator == 0x0B && ((ta == xfvtUnknown && tb == xfvtString) || (tb == xfvtUnknown && ta == xfvtString))) {
      const UString& s = ta == xfvtString ? va.vStr : vb.vStr;
      if (s.empty()) return Push(true);
    }
    const double x = num(ta, va), y = num(tb, vb);
    cmp = x < y ? -1 : x > y ? 1 : 0;
  }
  bool r = false;
  switch (AOperator) {
    case 0x09: r = cmp < 0; break;
    case 0x0A: r = cmp <= 0; break;
    case 0x0B: r = cmp == 0; break;
    case 0x0C: r = cmp >= 0; break;
    case 0x0D: r = cmp > 0; break;
    default: r = cmp != 0; break;
  }
  Push(r);
}

void TValueStack::OpConcat() {
  if (FStackPtr < 0) MissingOperand();
  if (FStackPtr == 0) EmptyStack();
  const TXLSFormulaValueEx right = FStack[size_t(FStackPtr)];
  const TXLSFormulaValueEx left = FStack[size_t(FStackPtr - 1)];
  // Both operands are off the stack before the conversions, so an error takes their place just as
  // the joined text would.
  FStackPtr -= 2;
  UString a, b;
  const TXc12CellError ea = GetAsString(left, a);
  const TXc12CellError eb = GetAsString(right, b);
  if (ea != errUnknown) return Push(ea);
  if (eb != errUnknown) return Push(eb);
  Push(a + b);
}

void TValueStack::OpUnary(uint8_t AOperator) {
  if (FStackPtr < 0) MissingOperand();
  const TXLSFormulaValueEx v = Pop();
  double d = 0;
  TXc12CellError e = errUnknown;
  GetAsFloat(v, d, e);
  if (e != errUnknown) return Push(e);
  if (AOperator == 0x13) return Push(-d);
  // Any code other than 0x13 is taken as percent: 50 becomes 0.5.
  Push(static_cast<double>(static_cast<long double>(d) * 0.01L));
}

// ---- Cells

void TValueStack::GetCellValue(TXLSCellMMU* ACells, int32_t ACol, int32_t ARow, TXLSFormulaValueEx* AValue) {
  // A missing cell and a missing cell store both read as empty. Only the value fields are written:
  // reference kind and position stay as the caller set them, which PushRef and MakeIntersect rely
  // on.
  if (!ACells || !ACells->FindCell(ACol, ARow)) {
    AValue->Empty = true;
    AValue->ValType = xfvtUnknown;
    return;
  }
  AValue->Empty = false;
  // A formula cell is treated like a constant of the same kind: its stored result is read and
  // nothing is calculated here.
  switch (ACells->CellType(ACol, ARow)) {
    case xctBoolean:
    case xctBooleanFormula:
      AValue->ValType = xfvtBoolean;
      AValue->vBool = ACells->GetBoolean(ACol, ARow);
      break;
    case xctError:
    case xctErrorFormula:
      AValue->ValType = xfvtError;
      AValue->vErr = ACells->GetError(ACol, ARow);
      break;
    case xctString:
    case xctStringFormula:
      AValue->ValType = xfvtString;
      AValue->vStr = ACells->GetString(ACol, ARow);
      break;
    case xctFloat:
    case xctFloatFormula:
      AValue->ValType = xfvtFloat;
      AValue->vFloat = ACells->GetFloat(ACol, ARow);
      break;
    // A cell that exists but has none of these kinds has no value type, yet Empty stays false,
    // unlike for a cell that was not found.
    default: AValue->ValType = xfvtUnknown; break;
  }
}

// Text that is not a number sets AIsEmpty instead of giving an error, so callers can pass over it.
// Dates written as text are not tried here. A cell's error is the return value.
TXc12CellError TValueStack::GetCellValueFloat(TXLSCellMMU* ACells, int32_t ACol, int32_t ARow, double& AValue,
                                              bool& AIsEmpty) {
  TXLSFormulaValueEx v;
  GetCellValue(ACells, ACol, ARow, &v);
  AIsEmpty = false;
  AValue = 0;
  switch (v.ValType) {
    case xfvtFloat: AValue = v.vFloat; break;
    case xfvtBoolean: AValue = v.vBool ? 1 : 0; break;
    case xfvtString:
      if (!TextToFloat(v.vStr, AValue)) {
        AValue = 0;
        AIsEmpty = true;
      }
      break;
    case xfvtError: return v.vErr;
    default: AIsEmpty = true; break;
  }
  return errUnknown;
}

// A cell that exists as xctBlank counts as blank, but one holding empty text does not.
bool TValueStack::GetCellBlank(TXLSCellMMU* ACells, int32_t ACol, int32_t ARow) {
  return !ACells || !ACells->FindCell(ACol, ARow) || ACells->CellType(ACol, ARow) == xctBlank;
}

TXLSFormulaValueType TValueStack::GetCellType(TXLSCellMMU* ACells, int32_t ACol, int32_t ARow) {
  TXLSFormulaValueEx v;
  GetCellValue(ACells, ACol, ARow, &v);
  return v.ValType;
}

// ACol and ARow go in as the formula cell and come out as the cell found. For column 3, rows 2 to
// 10 and a formula in row 5, the result is column 3, row 5; from row 12 there is none. An area of
// several rows and columns has no intersection. On failure both stay unchanged.
bool TValueStack::Intersect(const TXLSFormulaValueEx* AArea, int32_t& ACol, int32_t& ARow) {
  if (AArea->Col1 == AArea->Col2) {
    if (ARow < AArea->Row1 || ARow > AArea->Row2) return false;
    ACol = AArea->Col1;
    return true;
  }
  if (AArea->Row1 == AArea->Row2) {
    if (ACol < AArea->Col1 || ACol > AArea->Col2) return false;
    ARow = AArea->Row1;
    return true;
  }
  return false;
}

// Turns the area into a single reference holding that cell's value. False leaves the value as it
// was, whether it is not an area or has no cell in line with the formula.
bool TValueStack::MakeIntersect(TXLSFormulaValueEx* AValue) {
  if (AValue->RefType != xfrtArea) return false;
  int32_t c = FCol, r = FRow;
  if (!Intersect(AValue, c, r)) return false;
  AValue->RefType = xfrtRef;
  AValue->Col1 = AValue->Col2 = c;
  AValue->Row1 = AValue->Row2 = r;
  GetCellValue(AValue->Cells, c, r, AValue);
  return true;
}

// One cell is not a vector: exactly one of the two directions must be a single line.
bool TValueStack::IsVector(const TXLSFormulaValueEx* AValue) {
  if (AValue->RefType != xfrtArea) return false;
  const bool oneCol = AValue->Col1 == AValue->Col2, oneRow = AValue->Row1 == AValue->Row2;
  return (oneCol || oneRow) && !(oneCol && oneRow);
}

// Keeps one line along the longer side, the first or the last by AFirst. With 3 rows and 5
// columns, 2 < 4 keeps a row; a square area keeps a column.
void TValueStack::MakeVector(TXLSFormulaValueEx* AValue, bool AFirst) {
  if (AValue->Row2 - AValue->Row1 < AValue->Col2 - AValue->Col1) {
    if (AFirst)
      AValue->Row2 = AValue->Row1;
    else
      AValue->Row1 = AValue->Row2;
  } else if (AFirst) {
    AValue->Col2 = AValue->Col1;
  } else {
    AValue->Col1 = AValue->Col2;
  }
}

// Counts in 64 bits, since a sheet of 1048576 rows and 16384 columns has 17179869184 cells, too
// many for 32.
int64_t TValueStack::AreaCellCount(const TXLSFormulaValueEx* AValue) {
  if (AValue->RefType != xfrtArea) return 1;
  return (int64_t(AValue->Col2) - AValue->Col1 + 1) * (int64_t(AValue->Row2) - AValue->Row1 + 1);
}

// Compares the number of cells, not the shape, so 2 by 6 matches 3 by 4. A single reference counts
// as one cell, and a direct value does not match anything.
bool TValueStack::AreasEqualSize(const TXLSFormulaValueEx* AValue1, const TXLSFormulaValueEx* AValue2) {
  if (AValue1->RefType == xfrtNone || AValue2->RefType == xfrtNone) return false;
  return AreaCellCount(AValue1) == AreaCellCount(AValue2);
}

// ---- Conversions

bool TValueStack::TextToFloat(const UString& AText, double& AValue) const {
  return TryStrToFloat(AText, AValue, FSettings->Number);
}

bool TValueStack::TextToDateTime(const UString& AText, double& AValue) const {
  return XLSTextToDateTime(AText, *FSettings, AValue);
}

UString TValueStack::FloatToText(double AValue) const { return XLSFloatToText(AValue, FSettings->Number); }

// False means empty, with AResult 0. An error also returns true and leaves AResult unset, so
// callers must test AError and not rely on the return value alone.
bool TValueStack::GetAsFloat(const TXLSFormulaValueEx& AValue, double& AResult, TXc12CellError& AError) {
  AError = errUnknown;
  TXLSFormulaValueEx v = AValue;
  if (v.RefType == xfrtArea) {
    int32_t c = FCol, r = FRow;
    if (!Intersect(&v, c, r)) {
      AError = errValue;
      return true;
    }
    // The value of the found cell replaces that of the area, and the checks below then treat it
    // like a single reference.
    GetCellValue(v.Cells, c, r, &v);
  }
  if (v.RefType != xfrtNone && v.Empty) {
    AResult = 0;
    return false;
  }
  switch (v.ValType) {
    case xfvtUnknown: AResult = 0; return false;
    case xfvtFloat: AResult = v.vFloat; return true;
    case xfvtBoolean: AResult = v.vBool ? 1 : 0; return true;
    case xfvtError: AError = v.vErr; return true;
    case xfvtString: {
      double d = 0;
      // A plain number is tried first, and only text that is not one is read as a date or time.
      if (TextToFloat(v.vStr, d) || TextToDateTime(v.vStr, d))
        AResult = d;
      else
        AError = errValue;
      return true;
    }
  }
  return true;
}

bool TValueStack::GetAsFloatNum(const TXLSFormulaValueEx& AValue, double& AResult, TXc12CellError& AError) {
  AError = errUnknown;
  // This conversion does not intersect, so an area must be reduced to one cell before it gets
  // here.
  if (AValue.RefType == xfrtArea) throw EQMVError("Invalid ref type in calc formula");
  if (AValue.RefType == xfrtRef) {
    if (AValue.ValType == xfvtError) {
      AError = AValue.vErr;
      return false;
    }
    if (AValue.ValType == xfvtFloat && !AValue.Empty) {
      AResult = AValue.vFloat;
      return true;
    }
    // Text and booleans in a cell are not converted, although the same values given directly are:
    // the text 5 as an argument is 5, but read through a reference it is no number.
    AResult = 0;
    return false;
  }
  switch (AValue.ValType) {
    case xfvtFloat: AResult = AValue.vFloat; return true;
    case xfvtBoolean: AResult = AValue.vBool ? 1 : 0; return true;
    case xfvtString: {
      double d = 0;
      if (TextToFloat(AValue.vStr, d)) {
        AResult = d;
        return true;
      }
      AError = errValue;
      return false;
    }
    case xfvtError: AError = AValue.vErr; return false;
    // AResult is not written here, which is why callers set it to 0 beforehand.
    default: return false;
  }
}

TXc12CellError TValueStack::GetAsBoolean(const TXLSFormulaValueEx& AValue, bool& AResult) {
  TXLSFormulaValueEx v = AValue;
  if (v.RefType == xfrtArea) {
    int32_t c = FCol, r = FRow;
    if (!Intersect(&v, c, r)) return errValue;
    GetCellValue(v.Cells, c, r, &v);
  }
  switch (v.ValType) {
    case xfvtUnknown: AResult = false; return errUnknown;
    case xfvtFloat: AResult = v.vFloat != 0; return errUnknown;
    case xfvtBoolean: AResult = v.vBool; return errUnknown;
    case xfvtError: return v.vErr;
    case xfvtString: {
      double d = 0;
      // Number text is tried before the words, so 0 as text gives false and 2 gives true. The
      // words are matched in any letter case.
      if (TextToFloat(v.vStr, d)) {
        AResult = d != 0;
        return errUnknown;
      }
      const UString u = UpperCase(v.vStr);
      if (u == u"TRUE") {
        AResult = true;
        return errUnknown;
      }
      if (u == u"FALSE") {
        AResult = false;
        return errUnknown;
      }
      return errValue;
    }
  }
  return errUnknown;
}

TXc12CellError TValueStack::GetAsString(const TXLSFormulaValueEx& AValue, UString& AResult) {
  AResult.clear();
  TXLSFormulaValueEx v = AValue;
  if (v.RefType == xfrtArea) {
    int32_t c = FCol, r = FRow;
    if (!Intersect(&v, c, r)) return errValue;
    GetCellValue(v.Cells, c, r, &v);
  }
  switch (v.ValType) {
    case xfvtUnknown: return errUnknown;
    case xfvtFloat: AResult = FloatToText(v.vFloat); return errUnknown;
    case xfvtBoolean: AResult = v.vBool ? u"TRUE" : u"FALSE"; return errUnknown;
    // Gives the error's name as well as its code, so a caller must look at the code before using
    // the text.
    case xfvtError: AResult = Xc12CellErrorNames[v.vErr]; return v.vErr;
    case xfvtString: AResult = v.vStr; return errUnknown;
  }
  return errUnknown;
}

TXc12CellError TValueStack::GetAsError(const TXLSFormulaValueEx& AValue) {
  TXLSFormulaValueEx v = AValue;
  if (v.RefType == xfrtArea) {
    int32_t c = FCol, r = FRow;
    if (!Intersect(&v, c, r)) return errValue;
    GetCellValue(v.Cells, c, r, &v);
  }
  return v.ValType == xfvtError ? v.vErr : errUnknown;
}

// An error is reported in two ways: for an area it is the return code, whether from the cell found
// or from a failed intersection, but otherwise it is only the kind in AType. Callers must check
// both.
TXc12CellError TValueStack::GetAsValueType(const TXLSFormulaValueEx& AValue, TXLSFormulaValueType& AType) {
  if (AValue.RefType != xfrtArea) {
    AType = AValue.ValType;
    return errUnknown;
  }
  TXLSFormulaValueEx v = AValue;
  int32_t c = FCol, r = FRow;
  if (!Intersect(&v, c, r)) return errValue;
  GetCellValue(v.Cells, c, r, &v);
  if (v.ValType == xfvtError) return v.vErr;
  AType = v.ValType;
  return errUnknown;
}

// ---- TValStackIterator

void TValStackIterator::BeginIterate(const TXLSFormulaValueEx& AValue, bool AHaltOnError) {
  FDone = false;
  FFV = AValue;
  FHaltOnError = AHaltOnError;
  // A second area left from an earlier walk would still be advanced by Next. The overload for two
  // values therefore calls this one first and adds its link afterwards.
  FLinked.reset();
  if (FFV.RefType == xfrtArea) {
    FSource = FFV.Cells;
    const TXLSCellArea used = FSource ? FSource->Dimension() : TXLSCellArea();
    // Starts one column early because DoNext steps before it reads. Clipping to the used cells
    // keeps whole columns cheap: columns 1 to 10, rows 1 to 1000 with used columns 2 to 4, rows 3
    // to 8 visit only 18 cells.
    FCol = std::max(FFV.Col1 - 1, used.Col1 - 1);
    FRow = std::max(FFV.Row1, used.Row1);
    FLastCol = std::min(FFV.Col2, used.Col2);
    FLastRow = std::min(FFV.Row2, used.Row2);
    // The walk restarts each row at the later of the two first columns.
    FFV.Col1 = std::max(FFV.Col1, used.Col1);
  }
}

void TValStackIterator::BeginIterate(const TXLSFormulaValueEx& AValue1, const TXLSFormulaValueEx& AValue2,
                                     bool AHaltOnError) {
  BeginIterate(AValue1, AHaltOnError);
  AddLinked();
  FLinked->BeginIterate(AValue2, AHaltOnError);
}

void TValStackIterator::AddLinked() {
  if (!FLinked) FLinked = std::make_unique<TValStackIterator>(FOwner);
}

bool TValStackIterator::DoNext() {
  for (;;) {
    // When halting on errors the kind is kept: NextFloat steps past an error cell, gets false from
    // the following call, and ResIsError can still find the error after the loop.
    if (!FIgnoreError && !FHaltOnError) FResult.ValType = xfvtUnknown;
    FResult.RefType = xfrtNone;
    if (FDone) return false;
    // A direct value or a single reference is delivered once, and FDone ends the walk on the next
    // call.
    if (FFV.RefType != xfrtArea) {
      FResult.Empty = FFV.Empty;
      if (!FFV.Empty) {
        FResult.ValType = FFV.ValType;
        FResult.vFloat = FFV.vFloat;
        FResult.vBool = FFV.vBool;
        FResult.vErr = FFV.vErr;
        FResult.vStr = FFV.vStr;
      } else {
        FResult.ValType = xfvtUnknown;
      }
      FResult.RefType = FFV.RefType;
      FDone = true;
      // An ignored error is still delivered here, but without a kind, whereas inside an area such
      // a cell is skipped.
      if (FIgnoreError && FResult.ValType == xfvtError) {
        FResult.ValType = xfvtUnknown;
      }
      return true;
    }
    // Goes along a row first and then down to the next one.
    ++FCol;
    if (FCol > FLastCol) {
      FCol = FFV.Col1;
      ++FRow;
    }
    // The column test catches an area that lies beside the used cells, where even the first column
    // is past the last.
    if (FRow > FLastRow || FCol > FLastCol) {
      FDone = true;
      return false;
    }
    TValueStack::GetCellValue(FSource, FCol, FRow, &FResult);
    // A cell of the area: a value read from a cell, as a single reference is.
    FResult.RefType = xfrtRef;
    // The error cell itself is delivered with true, so the caller can see it, and the walk ends
    // after it.
    if (FHaltOnError && !FIgnoreError && FResult.ValType == xfvtError) {
      FDone = true;
      return true;
    }
    if (FIgnoreError && FResult.ValType == xfvtError) continue;
    return true;
  }
}

bool TValStackIterator::Next() {
  const bool a = DoNext();
  if (!FLinked) return a;
  // Advanced even when the first walk has ended, so it must not be folded into a short-circuit
  // with a. The pair ends as soon as either side does.
  const bool b = FLinked->DoNext();
  return a && b;
}

// With two areas a pair is delivered only if both sides are numbers. False can also mean that an
// error stopped the walk, so check ResIsError afterwards.
bool TValStackIterator::NextFloat() {
  while (Next())
    if (ResIsFloat()) return true;
  return false;
}

bool TValStackIterator::NextFloatA() {
  while (Next())
    if (ResIsFloatA()) return true;
  return false;
}

bool TValStackIterator::NextNotEmpty() {
  while (Next())
    if (ResIsNotEmpty()) return true;
  return false;
}

bool TValStackIterator::ResIsFloat() const {
  return FResult.ValType == xfvtFloat && (!FLinked || FLinked->ResIsFloat());
}

// Text counts as a value here although AsFloatA gives 0 for it, so it adds to a count without
// changing a sum.
bool TValStackIterator::ResIsFloatA() const {
  const TXLSFormulaValueType t = FResult.ValType;
  return (t == xfvtFloat || t == xfvtBoolean || t == xfvtString) && (!FLinked || FLinked->ResIsFloatA());
}

// A cell holding empty text has a kind and so is not empty.
bool TValStackIterator::ResIsNotEmpty() const {
  return FResult.ValType != xfvtUnknown && (!FLinked || FLinked->ResIsNotEmpty());
}

// The first area's error wins over that of the linked one. AError is left alone when there is
// none.
bool TValStackIterator::ResIsError(TXc12CellError& AError) const {
  if (FResult.ValType == xfvtError) {
    AError = FResult.vErr;
    return true;
  }
  return FLinked ? FLinked->ResIsError(AError) : false;
}

double TValStackIterator::AsFloatA() const {
  if (FResult.ValType == xfvtFloat) return FResult.vFloat;
  if (FResult.ValType == xfvtBoolean) return FResult.vBool ? 1 : 0;
  return 0;
}

}  // namespace qmv
