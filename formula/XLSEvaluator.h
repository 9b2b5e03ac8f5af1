#pragma once
// The formula evaluator: walks an encoded formula once, pushes operand values
// on its value stack, applies operators and functions, and returns the value
// left on top. Functions the built-in table does not know go to the host
// through OnUserFunction.

#include <cstdint>
#include <functional>

#include "formula/XLSValueStack.h"
#include "foundation/QMVFormulaIntf.h"

namespace qmv {

using TUserFunctionEvent = std::function<void(const UString& AName, TXLSUserFuncData& AData)>;

class TXLSEvaluator : public TXLSFormulaEvaluator {
 public:
  explicit TXLSEvaluator(TXc12Manager& AManager);

  // The result as a direct value: a reference gives its cell's value (an
  // area the cell at its intersection with the position, else "#VALUE!").
  TXLSFormulaValue Evaluate(int32_t ASheetIndex, int32_t ACol, int32_t ARow, PXLSPtgs APtgs,
                            int32_t APtgsSize) override;
  // The result as it stands, references and areas included.
  TXLSFormulaValueEx EvaluateEx(int32_t ASheetIndex, int32_t ACol, int32_t ARow, PXLSPtgs APtgs, int32_t APtgsSize);
  // The result as text ("#DIV/0!" for an error, the cell's text for a reference).
  UString EvaluateStr(int32_t ASheetIndex, int32_t ACol, int32_t ARow, PXLSPtgs APtgs, int32_t APtgsSize);

  TValueStack& Stack() { return FStack; }
  bool Volatile() const { return FVolatile; }
  bool PostProcess() const { return FPostProcess; }
  void SetPostProcess(bool AValue) { FPostProcess = AValue; }
  TUserFunctionEvent OnUserFunction;

 private:
  void DoEvaluate(const uint8_t* APtgs, int32_t ASize);
  void DoFunction(int32_t AFuncId);
  void DoFunction(int32_t AFuncId, int32_t AArgCount);
  void DoFunction(const UString& AName, int32_t AArgCount, bool AIsName);
  void DoIndirect(int32_t AArgCount);
  void Run(int32_t AFuncId, int32_t AArgCount);

  int32_t FSheetIndex = 0;
  int32_t FCol = 0, FRow = 0;
  TValueStack FStack;
  bool FVolatile = false;
  bool FPostProcess = false;
};

// The engine behind the foundation's formula services.
class TXLSFormulaEngine : public TQMVFormulaEngine {
 public:
  std::unique_ptr<TXc12Manager> CreateManager(TQMVErrorManager& AErrors) override;
  std::unique_ptr<TXLSFormulaEvaluator> CreateEvaluator(TXc12Manager& AManager) override;
};

// Installs the engine as the foundation's formula engine; a program linking
// the engine has it installed at start-up already.
void XLSInstallFormulaEngine();

}  // namespace qmv
