#pragma once
// The evaluator's value stack: formula values, the push and pop discipline of
// function calls, the operators, the conversions of a value into a number, a
// boolean, a text or an error, implicit intersection, and the iterator that
// walks references and areas. The built-in functions are further operations
// of the stack, grouped by family in the XLSFunc*.cpp files.

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "formula/XLSCellStore.h"
#include "foundation/QMVFormulaIntf.h"

namespace qmv {

// A single plain value without reference, for comparisons.
struct TXLSVarValue {
  bool Empty = false;
  UString vStr;
  TXLSFormulaValueType ValType = xfvtUnknown;
  double vFloat = 0;
  bool vBool = false;
  TXc12CellError vErr = errUnknown;
};

enum TXLSDbCondOperator : uint8_t { xdcoNone, xdcoLT, xdcoLE, xdcoEQ, xdcoGE, xdcoGT, xdcoNE, xdcoError };

using TDynDoubleArray = std::vector<double>;

class TValueStack;

class TValStackIterator {
 public:
  explicit TValStackIterator(TValueStack& AOwner) : FOwner(AOwner) {}
  void Clear() { FLinked.reset(); }
  void BeginIterate(const TXLSFormulaValueEx& AValue, bool AHaltOnError);
  void BeginIterate(const TXLSFormulaValueEx& AValue1, const TXLSFormulaValueEx& AValue2, bool AHaltOnError);
  void AddLinked();
  bool Next();
  bool NextFloat();
  bool NextFloatA();
  bool NextNotEmpty();
  bool ResIsFloat() const;
  bool ResIsFloatA() const;
  bool ResIsNotEmpty() const;
  bool ResIsError(TXc12CellError& AError) const;
  double AsFloatA() const;
  const TXLSFormulaValueEx* PResult() const { return &FResult; }
  TValStackIterator* Linked() const { return FLinked.get(); }

  bool FIgnoreHidden = false;
  bool FIgnoreError = false;

 private:
  bool DoNext();

  TValueStack& FOwner;
  TXLSCellMMU* FSource = nullptr;
  TXLSFormulaValueEx FFV;
  int32_t FCol = 0, FRow = 0;
  int32_t FLastCol = 0, FLastRow = 0;  // the walk's bounds within the used range
  TXLSFormulaValueEx FResult;
  bool FDone = false;
  bool FHaltOnError = false;
  std::unique_ptr<TValStackIterator> FLinked;
};

// Arguments and result of a call the built-in table does not know, handed
// to the host; the arguments stand last first (index 0 is the last written).
class TXLSUserFuncData {
 public:
  int32_t ArgCount() const { return static_cast<int32_t>(FArgs.size()); }
  void Clear();
  void Assign(const TXLSUserFuncData& AFuncData);
  void Dimensions(int32_t AIndex, int32_t& ACol1, int32_t& ARow1, int32_t& ACol2, int32_t& ARow2) const;
  TXLSFormulaRefType GetRefType(int32_t AIndex) const { return Arg(AIndex).RefType; }
  TXLSFormulaValueType GetArgType(int32_t AIndex) const { return Arg(AIndex).ValType; }
  int32_t GetCols(int32_t AIndex) const;
  int32_t GetRows(int32_t AIndex) const;
  double GetAsFloat(int32_t AIndex) const;
  int32_t GetAsInteger(int32_t AIndex) const;
  bool GetAsBoolean(int32_t AIndex) const;
  UString GetAsString(int32_t AIndex) const;
  TXc12CellError GetAsError(int32_t AIndex) const;
  double GetAreaAsFloat(int32_t AIndex, int32_t ACol, int32_t ARow) const;
  bool GetAreaAsBoolean(int32_t AIndex, int32_t ACol, int32_t ARow) const;
  UString GetAreaAsString(int32_t AIndex, int32_t ACol, int32_t ARow) const;
  TXc12CellError GetAreaAsError(int32_t AIndex, int32_t ACol, int32_t ARow) const;
  void SetResultAsBoolean(bool AValue);
  void SetResultAsFloat(double AValue);
  void SetResultAsString(const UString& AValue);
  void SetResultAsError(TXc12CellError AValue);

  const TXLSFormulaValueEx& Result() const { return FResult; }
  bool HasResult() const { return FHasResult; }
  bool IsName() const { return FIsName; }
  bool PostProcess() const { return FPostProcess; }
  void SetPostProcess(bool AValue) { FPostProcess = AValue; }

 private:
  friend class TXLSEvaluator;
  const TXLSFormulaValueEx& Arg(int32_t AIndex) const;
  const TXLSFormulaValueEx& Single(int32_t AIndex) const;

  std::vector<TXLSFormulaValueEx> FArgs;
  TXLSFormulaValueEx FResult;
  bool FHasResult = false;
  bool FIsName = false;
  bool FPostProcess = false;
  const TXLSFormulaSettings* FSettings = &TXLSFormulaSettings::Invariant();
};

class TValueStack {
 public:
  explicit TValueStack(TXc12Manager& AManager);

  void Clear(int32_t ASheetIndex, int32_t ACol, int32_t ARow);
  int32_t StackSize() const { return FStackPtr; }
  TXc12Manager& Manager() const { return FManager; }
  const TXLSFormulaSettings& Settings() const { return *FSettings; }
  TXLSCellMMU* Cells() const { return FCells; }
  TValStackIterator& Iterator() { return FIterator; }
  int32_t Col() const { return FCol; }
  int32_t Row() const { return FRow; }

  // Pushing (every push lands one above the stack pointer).
  void Push();
  void Push(bool AValue);
  void Push(TXc12CellError AValue);
  void Push(const UString& AValue);
  void Push(const char16_t* AValue) { Push(UString(AValue)); }
  // A number; a non-finite one becomes "#NUM!" (no cell holds inf or NaN).
  void Push(double AValue);
  void Push(int32_t AValue) { Push(static_cast<double>(AValue)); }
  void Push(const TXLSFormulaValueEx& AValue);
  void PushRef(int32_t ACol, int32_t ARow);
  void PushArea(int32_t ACol1, int32_t ARow1, int32_t ACol2, int32_t ARow2);

  TXLSFormulaValueEx Pop();
  const TXLSFormulaValueEx& Peek(int32_t ALevel) const;
  void SetResult(int32_t ACount);
  TXLSFormulaValueEx PopRes();
  const TXLSFormulaValueEx& PeekRes(int32_t ALevel) const;
  // The fetches: each pushes the error and answers false on failure.
  bool PopResFloat(double& AValue);
  bool PopResInt(int32_t& AValue);
  bool PopResPosInt(int32_t& AValue, int32_t AOkNum);
  bool PopResBoolean(bool& AValue);
  bool PopResStr(UString& AValue, bool AEmptyOk);
  bool PopResDateTime(double& AValue);
  bool PeekFloat(int32_t ALevel, double& AValue);
  bool PopResult(TXLSFormulaValueEx& AValue);
  // Moves the stack pointer back to where SetResult found it, for a call
  // that failed its count check (its arguments are then replaced by one value).
  int32_t ResultPtr() const { return FResultPtr; }

  void OpFloat(uint8_t AOperator);
  void OpBoolean(uint8_t AOperator);
  void OpConcat();
  void OpUnary(uint8_t AOperator);
  void SetError(TXc12CellError AError);
  void DecStackPtr();
  void IncStackPtr();

  // Conversions of one value (unchanged).
  bool GetAsFloat(const TXLSFormulaValueEx& AValue, double& AResult, TXc12CellError& AError);
  bool GetAsFloatNum(const TXLSFormulaValueEx& AValue, double& AResult, TXc12CellError& AError);
  TXc12CellError GetAsBoolean(const TXLSFormulaValueEx& AValue, bool& AResult);
  TXc12CellError GetAsString(const TXLSFormulaValueEx& AValue, UString& AResult);
  TXc12CellError GetAsError(const TXLSFormulaValueEx& AValue);
  TXc12CellError GetAsValueType(const TXLSFormulaValueEx& AValue, TXLSFormulaValueType& AType);

  static void GetCellValue(TXLSCellMMU* ACells, int32_t ACol, int32_t ARow, TXLSFormulaValueEx* AValue);
  TXc12CellError GetCellValueFloat(TXLSCellMMU* ACells, int32_t ACol, int32_t ARow, double& AValue, bool& AIsEmpty);
  static bool GetCellBlank(TXLSCellMMU* ACells, int32_t ACol, int32_t ARow);
  static TXLSFormulaValueType GetCellType(TXLSCellMMU* ACells, int32_t ACol, int32_t ARow);
  static bool Intersect(const TXLSFormulaValueEx* AArea, int32_t& ACol, int32_t& ARow);
  bool MakeIntersect(TXLSFormulaValueEx* AValue);
  static bool IsVector(const TXLSFormulaValueEx* AValue);
  static void MakeVector(TXLSFormulaValueEx* AValue, bool AFirst);
  static int64_t AreaCellCount(const TXLSFormulaValueEx* AValue);
  static bool AreasEqualSize(const TXLSFormulaValueEx* AValue1, const TXLSFormulaValueEx* AValue2);

  // Text to number and date under the settings; the general number text.
  bool TextToFloat(const UString& AText, double& AValue) const;
  bool TextToDateTime(const UString& AText, double& AValue) const;
  UString FloatToText(double AValue) const;

  // Value collection (each answers false after pushing an error).
  bool DoCollectValues(TDynDoubleArray& AList);
  bool DoCollectValuesA(TDynDoubleArray& AList);
  bool DoCollectAllValues(int32_t AArgCount, TDynDoubleArray& AList);
  bool DoCollectAllValuesA(int32_t AArgCount, TDynDoubleArray& AList);

  // ---- Criteria and SUMIF
  void DoSumif(int32_t AArgCount);
  // ---- Statistical aggregates
  void DoAverage(int32_t AArgCount, bool AAll);
  int32_t DoCount(int32_t AArgCount);
  void DoCounta(int32_t AArgCount);
  void DoCountblank();
  void DoMaxMin(int32_t AArgCount, bool AMax, bool AAll);
  void DoAveDev(int32_t AArgCount);
  void DoDevSq(int32_t AArgCount);
  void DoGeomean(int32_t AArgCount);
  void DoHarmean(int32_t AArgCount);
  void DoKurt(int32_t AArgCount);
  void DoSkew(int32_t AArgCount);
  void DoStDev(int32_t AArgCount, bool AAll, bool APopulation);
  void DoVar(int32_t AArgCount, bool AAll, bool APopulation);
  void DoFisher();
  void DoFisherInv();
  void DoStandardize();
  void DoSubtotal(int32_t AArgCount);
  void DoAggregate(int32_t AArgCount);
  // ---- Mathematical functions
  void DoSum(int32_t AArgCount);
  void DoSumsq(int32_t AArgCount);
  void DoSumXY(int32_t AKind);  // 0 SUMX2MY2, 1 SUMX2PY2, 2 SUMXMY2
  void DoSumProduct(int32_t AArgCount);
  void DoProduct(int32_t AArgCount);
  void DoCeiling();
  void DoFloor();
  void DoCeilingFloorPrecise(int32_t AArgCount, bool ACeiling);
  void DoRoundUp();
  void DoTrunc(int32_t AArgCount);
  void DoOdd();
  void DoQuotient();
  void DoPower();
  void DoRoman(int32_t AArgCount);
  void DoRound();
  void DoMod();
  void DoEven();
  void DoLog(int32_t AArgCount);
  void DoFact();
  void DoCombin();
  void DoPermut();
  void DoMath1(int32_t AFuncId);
  // ---- Order and paired statistics
  void DoMedian(int32_t AArgCount);
  void DoMode(int32_t AArgCount);
  void DoSmallLarge(bool ALarge);
  void DoPercentile();
  void DoQuartile();
  void DoPercentRank(int32_t AArgCount);
  void DoRank(int32_t AArgCount);
  void DoTrimMean();
  void DoProb(int32_t AArgCount);
  void DoPaired(int32_t AFuncId);
  bool Percentile(double APercent, double& AResult);
  // ---- Text functions
  void DoText1(int32_t AFuncId);
  void DoLeftRight(int32_t AArgCount, bool ALeft);
  void DoMid();
  void DoRept();
  void DoExact();
  void DoFixedDollar(int32_t AArgCount, bool ADollar);
  void DoClean();
  void DoConcatenate(int32_t AArgCount);
  void DoReplace();
  void DoSearch(int32_t AArgCount, bool ACaseSensitive);
  void DoSubstitute(int32_t AArgCount);
  void DoText();
  void DoValue();
  void DoHyperlink(int32_t AArgCount);
  // ---- Date and time functions
  void DoDate();
  void DoTime();
  void DoExtractDateTime(int32_t AFuncId, int32_t AArgCount);
  void DoDays360(int32_t AArgCount);
  void DoEDate();
  void DoEOMonth();
  void DoYearfrac(int32_t AArgCount);
  void DoWorkday(int32_t AArgCount);
  void DoNetWorkdays(int32_t AArgCount);
  void DoNow(bool ADateOnly);
  void DoDateValue(bool ATime);
  // ---- Lookup and reference functions
  void DoLookup(int32_t AArgCount);
  void DoMatch(int32_t AArgCount);
  void DoHVLookup(int32_t AArgCount, bool AVertical);
  void DoChoose(int32_t AArgCount);
  void DoOffset(int32_t AArgCount);
  void DoAddress(int32_t AArgCount);
  void DoAreas();
  void DoRowsColumns(bool ARows);
  void DoIndex(int32_t AArgCount);
  void DoRowColumn(int32_t AArgCount, bool ARow);
  // ---- Financial functions
  void DoNPV(int32_t AArgCount);
  void DoAnnuity(int32_t AFuncId, int32_t AArgCount);
  void DoIPMT(int32_t AArgCount, bool APrincipal);
  void DoISPMT();
  void DoIRR(int32_t AArgCount);
  void DoMIRR();
  void DoXIRR(int32_t AArgCount);
  void DoXNPV();
  void DoSLN();
  void DoSYD();
  void DoDB(int32_t AArgCount);
  void DoDDB(int32_t AArgCount);
  void DoVDB(int32_t AArgCount);
  void DoAccrInt(int32_t AArgCount);
  // ---- Logical and information functions
  void DoBoolean(int32_t AArgCount, bool AOpAND);
  void DoIferror();
  void DoType();
  void DoError_Type();
  void DoInfo();
  void DoIf(int32_t AArgCount);
  void DoIs(int32_t AFuncId);
  // RAND's draw: a whole number 0..2147483646 divided by 2147483646.
  double Random();

 private:
  TXLSFormulaValueEx& Top();
  bool Fetch(double& AValue, bool APushOnFail);

  int32_t FStackPtr = -1;
  int32_t FResultPtr = -1;
  TXc12Manager& FManager;
  const TXLSFormulaSettings* FSettings;
  int32_t FCol = 0, FRow = 0;
  TXLSCellMMU* FCells = nullptr;
  int32_t FSheetIndex = 0;
  std::vector<TXLSFormulaValueEx> FStack;
  TValStackIterator FIterator;
  std::mt19937 FRandom;
  bool FRandomSeeded = false;
};

// Plain values from formula values, and their comparison (criteria, MATCH).
bool FVToVarValue(TValueStack& AStack, const TXLSFormulaValueEx& AFV, TXLSVarValue& AV);
bool CompareVarValue(const TXLSVarValue& A, const TXLSVarValue& B, TXLSDbCondOperator AOp);
bool CompareFVValue(TValueStack& AStack, const TXLSFormulaValueEx& A, const TXLSFormulaValueEx& B, TXLSDbCondOperator AOp);
bool ConditionStrToVarValue(const TValueStack& AStack, const UString& S, TXLSDbCondOperator& AOp, TXLSVarValue& AV);
void ConditionValueFromText(const TValueStack& AStack, const UString& S, TXLSVarValue& AV);
// The platform's file-mask match: "*" any run, "?" one character, [set] and
// [a-z] ranges; letter case ignored.
bool XLSMatchesMask(UStringView AText, UStringView AMask);

}  // namespace qmv
