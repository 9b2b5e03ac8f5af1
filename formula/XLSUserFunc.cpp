// The arguments and result of a call that the built-in table does not know,
// as the host reads and sets them.
#include <cmath>

#include "formula/XLSDateUtil.h"
#include "formula/XLSValueStack.h"
#include "platform/QMVError.h"

namespace qmv {

// Marks the result as absent by its flag alone. The old FResult value, the name and
// post-processing flags and the settings stay as they were, so the object can take the next call's
// arguments.
void TXLSUserFuncData::Clear() {
  FArgs.clear();
  FHasResult = false;
}

// Copies the settings along with the arguments and result, since GetAsString needs them to write
// numbers as text.
void TXLSUserFuncData::Assign(const TXLSUserFuncData& AFuncData) {
  FArgs = AFuncData.FArgs;
  FResult = AFuncData.FResult;
  FHasResult = AFuncData.FHasResult;
  FIsName = AFuncData.FIsName;
  FPostProcess = AFuncData.FPostProcess;
  FSettings = AFuncData.FSettings;
}

// The getters below all come through here, so a bad index throws instead of giving a default
// value. The negative test must come before the cast to size_t.
const TXLSFormulaValueEx& TXLSUserFuncData::Arg(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= ArgCount()) throw EQMVError("Index out of range");
  return FArgs[size_t(AIndex)];
}

// Direct values and single references pass. An area throws even when it spans one cell, because
// the test is on the kind of reference, not on its size.
const TXLSFormulaValueEx& TXLSUserFuncData::Single(int32_t AIndex) const {
  const TXLSFormulaValueEx& v = Arg(AIndex);
  if (v.RefType == xfrtArea) throw EQMVError("Argument is not a single cell");
  return v;
}

// Only an area has corners to report. A single reference gives four zeros just as a direct value
// does, so zeros here do not locate a cell.
void TXLSUserFuncData::Dimensions(int32_t AIndex, int32_t& ACol1, int32_t& ARow1, int32_t& ACol2,
                                  int32_t& ARow2) const {
  const TXLSFormulaValueEx& v = Arg(AIndex);
  if (v.RefType == xfrtArea) {
    ACol1 = v.Col1, ARow1 = v.Row1, ACol2 = v.Col2, ARow2 = v.Row2;
  } else {
    ACol1 = ARow1 = ACol2 = ARow2 = 0;
  }
}

// Both end columns belong to the area: columns 2 to 4 give 4 - 2 + 1 = 3. Anything that is not an
// area counts as one column.
int32_t TXLSUserFuncData::GetCols(int32_t AIndex) const {
  const TXLSFormulaValueEx& v = Arg(AIndex);
  return v.RefType == xfrtArea ? v.Col2 - v.Col1 + 1 : 1;
}

int32_t TXLSUserFuncData::GetRows(int32_t AIndex) const {
  const TXLSFormulaValueEx& v = Arg(AIndex);
  return v.RefType == xfrtArea ? v.Row2 - v.Row1 + 1 : 1;
}

// A reference is read from the cells at the time of the call, not from the value stored in the
// argument. A direct boolean or text is not converted and gives 0.
double TXLSUserFuncData::GetAsFloat(int32_t AIndex) const {
  const TXLSFormulaValueEx& v = Single(AIndex);
  if (v.RefType == xfrtRef) return v.Cells ? v.Cells->GetFloat(v.Col1, v.Row1) : 0;
  return v.ValType == xfvtFloat ? v.vFloat : 0;
}

int32_t TXLSUserFuncData::GetAsInteger(int32_t AIndex) const {
  // In the default rounding mode halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
  const double d = std::nearbyint(GetAsFloat(AIndex));
  // The range is tested before the cast, which would be undefined outside it. NaN fails both
  // comparisons and so gives 0 too.
  return d >= INT32_MIN && d <= INT32_MAX ? int32_t(d) : 0;
}

bool TXLSUserFuncData::GetAsBoolean(int32_t AIndex) const {
  const TXLSFormulaValueEx& v = Single(AIndex);
  if (v.RefType == xfrtRef) return v.Cells && v.Cells->GetBoolean(v.Col1, v.Row1);
  return v.ValType == xfvtBoolean && v.vBool;
}

// Direct numbers and booleans are converted to text here, unlike in GetAreaAsString. A direct
// error gives empty text and has to be read with GetAsError.
UString TXLSUserFuncData::GetAsString(int32_t AIndex) const {
  const TXLSFormulaValueEx& v = Single(AIndex);
  if (v.RefType == xfrtRef) return v.Cells ? v.Cells->GetString(v.Col1, v.Row1) : UString();
  switch (v.ValType) {
    case xfvtFloat: return XLSFloatToText(v.vFloat, FSettings->Number);
    case xfvtBoolean: return v.vBool ? u"True" : u"False";
    case xfvtString: return v.vStr;
    default: return UString();
  }
}

// An argument without an error yields errNA, the same code as a real errNA value, so check the
// kind of value first where the difference matters.
TXc12CellError TXLSUserFuncData::GetAsError(int32_t AIndex) const {
  const TXLSFormulaValueEx& v = Single(AIndex);
  if (v.RefType == xfrtRef) {
    const TXc12CellError e = v.Cells ? v.Cells->GetError(v.Col1, v.Row1) : errUnknown;
    return e == errUnknown ? errNA : e;
  }
  return v.ValType == xfvtError ? v.vErr : errNA;
}

// ACol and ARow are sheet positions, not offsets: for an area over columns 2 to 4 the first column
// is 2, as Dimensions reports it. They are ignored for a single reference and for a direct value.
double TXLSUserFuncData::GetAreaAsFloat(int32_t AIndex, int32_t ACol, int32_t ARow) const {
  const TXLSFormulaValueEx& v = Arg(AIndex);
  if (v.RefType == xfrtNone) return v.ValType == xfvtFloat ? v.vFloat : 0;
  const int32_t c = v.RefType == xfrtRef ? v.Col1 : ACol, r = v.RefType == xfrtRef ? v.Row1 : ARow;
  return v.Cells ? v.Cells->GetFloat(c, r) : 0;
}

bool TXLSUserFuncData::GetAreaAsBoolean(int32_t AIndex, int32_t ACol, int32_t ARow) const {
  const TXLSFormulaValueEx& v = Arg(AIndex);
  if (v.RefType == xfrtNone) return v.ValType == xfvtBoolean && v.vBool;
  const int32_t c = v.RefType == xfrtRef ? v.Col1 : ACol, r = v.RefType == xfrtRef ? v.Row1 : ARow;
  return v.Cells && v.Cells->GetBoolean(c, r);
}

UString TXLSUserFuncData::GetAreaAsString(int32_t AIndex, int32_t ACol, int32_t ARow) const {
  const TXLSFormulaValueEx& v = Arg(AIndex);
  if (v.RefType == xfrtNone) return v.ValType == xfvtString ? v.vStr : UString();
  const int32_t c = v.RefType == xfrtRef ? v.Col1 : ACol, r = v.RefType == xfrtRef ? v.Row1 : ARow;
  return v.Cells ? v.Cells->GetString(c, r) : UString();
}

TXc12CellError TXLSUserFuncData::GetAreaAsError(int32_t AIndex, int32_t ACol, int32_t ARow) const {
  const TXLSFormulaValueEx& v = Arg(AIndex);
  if (v.RefType == xfrtNone) return v.ValType == xfvtError ? v.vErr : errNA;
  const int32_t c = v.RefType == xfrtRef ? v.Col1 : ACol, r = v.RefType == xfrtRef ? v.Row1 : ARow;
  const TXc12CellError e = v.Cells ? v.Cells->GetError(c, r) : errUnknown;
  return e == errUnknown ? errNA : e;
}

// Each setter starts from a fresh value, so nothing of an earlier result is left behind and the
// last setter called wins.
void TXLSUserFuncData::SetResultAsBoolean(bool AValue) {
  FResult = TXLSFormulaValueEx();
  FResult.ValType = xfvtBoolean;
  FResult.vBool = AValue;
  FHasResult = true;
}

void TXLSUserFuncData::SetResultAsFloat(double AValue) {
  FResult = TXLSFormulaValueEx();
  FResult.ValType = xfvtFloat;
  FResult.vFloat = AValue;
  FHasResult = true;
}

void TXLSUserFuncData::SetResultAsString(const UString& AValue) {
  FResult = TXLSFormulaValueEx();
  FResult.ValType = xfvtString;
  FResult.vStr = AValue;
  FHasResult = true;
}

void TXLSUserFuncData::SetResultAsError(TXc12CellError AValue) {
  FResult = TXLSFormulaValueEx();
  FResult.ValType = xfvtError;
  FResult.vErr = AValue;
  FHasResult = true;
}

}  // namespace qmv
