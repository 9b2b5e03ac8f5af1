#pragma once
// What the document model needs of the formula engine: the encoded-formula
// types a formula field stores, the formula context (TXc12Manager) that a
// field update holds, and the evaluator made on it. The engine lives in a
// higher layer; it implements these interfaces and installs its factory with
// QMVSetFormulaEngine. Until one is installed, the context is a plain holder
// of the error manager and an evaluator raises "Formula engine is not available".

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/text/QMVString.h"

namespace qmv {

class TQMVErrorManager;

// The record of a token's first byte: its identifier. An encoded formula is a
// byte string of tokens in reverse-Polish order without header or padding;
// its size in bytes travels beside it.
#pragma pack(push, 1)
struct TXLSPtgs {
  uint8_t Id;
};
#pragma pack(pop)
static_assert(sizeof(TXLSPtgs) == 1);
using PXLSPtgs = const TXLSPtgs*;

// An owned encoded formula (the holder frees it with itself).
using TXLSPtgsBlock = std::vector<uint8_t>;

// A view of ABlock's tokens; null for an empty block.
inline PXLSPtgs XLSPtgsOf(const TXLSPtgsBlock& ABlock) {
  return ABlock.empty() ? nullptr : reinterpret_cast<PXLSPtgs>(ABlock.data());
}

enum TXLSFormulaValueType : uint8_t { xfvtUnknown, xfvtFloat, xfvtBoolean, xfvtError, xfvtString };

enum TXc12CellError : uint8_t {
  errUnknown,
  errNull,
  errDiv0,
  errValue,
  errRef,
  errName,
  errNum,
  errNA,
  errGettingData
};

// The value of a formula as a caller sees it: one direct value.
struct TXLSFormulaValue {
  bool Empty = false;
  UString vStr;
  TXLSFormulaValueType ValType = xfvtUnknown;
  double vFloat = 0;
  bool vBool = false;
  TXc12CellError vErr = errUnknown;
};

// The formula context: the error manager formulas report to (not owned) and
// the engine's cell store. The creator frees it.
class TXc12Manager {
 public:
  explicit TXc12Manager(TQMVErrorManager& AErrors) : FErrors(AErrors) {}
  TXc12Manager(const TXc12Manager&) = delete;
  TXc12Manager& operator=(const TXc12Manager&) = delete;
  virtual ~TXc12Manager() = default;

  TQMVErrorManager& Errors() const { return FErrors; }

 private:
  TQMVErrorManager& FErrors;
};

// Computes encoded formulas on one context (not owned, must outlive it).
class TXLSFormulaEvaluator {
 public:
  explicit TXLSFormulaEvaluator(TXc12Manager& AManager) : FManager(AManager) {}
  TXLSFormulaEvaluator(const TXLSFormulaEvaluator&) = delete;
  TXLSFormulaEvaluator& operator=(const TXLSFormulaEvaluator&) = delete;
  virtual ~TXLSFormulaEvaluator() = default;

  TXc12Manager& Manager() const { return FManager; }

  // The value of the APtgsSize bytes at APtgs for the cell ASheetIndex,
  // ACol, ARow (0-based). Raises EQMVError on structural faults of the tokens.
  virtual TXLSFormulaValue Evaluate(int32_t ASheetIndex, int32_t ACol, int32_t ARow, PXLSPtgs APtgs,
                                    int32_t APtgsSize) = 0;

 private:
  TXc12Manager& FManager;
};

// The engine's factory of contexts and evaluators.
class TQMVFormulaEngine {
 public:
  virtual ~TQMVFormulaEngine() = default;
  virtual std::unique_ptr<TXc12Manager> CreateManager(TQMVErrorManager& AErrors) = 0;
  virtual std::unique_ptr<TXLSFormulaEvaluator> CreateEvaluator(TXc12Manager& AManager) = 0;
};

// Installs AEngine (not owned; null uninstalls). The installer keeps it alive
// while installed.
void QMVSetFormulaEngine(TQMVFormulaEngine* AEngine);
TQMVFormulaEngine* QMVGetFormulaEngine();

// The message of an evaluation without an installed engine.
inline constexpr char16_t QMVNoFormulaEngineMessage[] = u"Formula engine is not available";

// A context on AErrors from the installed engine, or a plain one. Owned by the caller.
std::unique_ptr<TXc12Manager> QMVCreateFormulaManager(TQMVErrorManager& AErrors);
// An evaluator on AManager from the installed engine; without one, an
// evaluator whose Evaluate raises EQMVError QMVNoFormulaEngineMessage.
// Owned by the caller.
std::unique_ptr<TXLSFormulaEvaluator> QMVCreateFormulaEvaluator(TXc12Manager& AManager);

}  // namespace qmv
