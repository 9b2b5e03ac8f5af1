/*
 * Compiles formula text into tokens and runs them on evaluators stacked by nesting depth, all
 * built on one manager. An evaluation takes the evaluator of its depth, gives the level back when
 * it ends, and keeps the result before it for ResChanged to compare. The aggregate gathers count,
 * sum and extremes, and is read by name.
 */
#include "report/formula/QMVReportFormula.h"

#include <cmath>

#include "formula/XLSEncoder.h"
#include "foundation/QMVErrors.h"

namespace qmv {

TQMVReportFmlaManager::TQMVReportFmlaManager(TQMVErrorManager& AErrors) {
  TXLSFormulaEngine engine;
  FXc12Manager = engine.CreateManager(AErrors);
  // Made at once so FLast is never null, even before the first evaluation.
  FEvaluators.push_back(std::make_unique<TXLSEvaluator>(*FXc12Manager));
  FLast = FEvaluators.front().get();
}

TXLSEvaluator& TQMVReportFmlaManager::Enter() {
  // Evaluators stay in the list after Leave, so a new one is made only when nesting goes deeper
  // than before. The handler is copied at that moment and must already be set on the first.
  if (FDepth == FEvaluators.size()) {
    FEvaluators.push_back(std::make_unique<TXLSEvaluator>(*FXc12Manager));
    FEvaluators.back()->OnUserFunction = FEvaluators.front()->OnUserFunction;
  }
  FLast = FEvaluators[FDepth++].get();
  return *FLast;
}

TQMVReportFmlaManager::~TQMVReportFmlaManager() = default;

TQMVReportFormula::TQMVReportFormula(TQMVReportFmlaManager& AManager, const UString& AFormula) : FManager(AManager) {
  SetFormula(AFormula);
}

void TQMVReportFormula::SetFormula(const UString& AText) {
  FFormula = Trim(AText);
  if (!FFormula.empty() && FFormula[0] == u'=') FFormula.erase(0, 1);
  FPtgs.clear();
  // Both results are reset so a new text is not compared with the old one's values.
  FEvalRes = FPrevRes = TXLSFormulaValue();
  if (Trim(FFormula).empty()) return;
  XLSEncodeFormula(FManager.Xc12Manager(), FFormula, FPtgs, true);
}

const TXLSFormulaValue& TQMVReportFormula::Evaluate() {
  FManager.SetCurrFormula(FFormula);
  FPrevRes = FEvalRes;
  if (Blank()) {
    FEvalRes = TXLSFormulaValue();
    FEvalRes.Empty = true;
    return FEvalRes;
  }
  // The destructor gives the level back even when the evaluation throws.
  struct TLevel {
    TQMVReportFmlaManager& M;
    TXLSEvaluator& Ev;
    explicit TLevel(TQMVReportFmlaManager& AM) : M(AM), Ev(AM.Enter()) {}
    ~TLevel() { M.Leave(); }
  } level(FManager);
  FEvalRes = level.Ev.Evaluate(0, 0, 0, XLSPtgsOf(FPtgs), static_cast<int32_t>(FPtgs.size()));
  // A nested evaluation may have moved FLast to a deeper evaluator; this points it back at the one
  // just used.
  FManager.SetLast(level.Ev);
  return FEvalRes;
}

bool TQMVReportFormula::ResChanged() const {
  if (FEvalRes.ValType != FPrevRes.ValType || FEvalRes.Empty != FPrevRes.Empty) return true;
  if (FEvalRes.ValType == xfvtUnknown) return false;
  // The values compared as the formula language compares them.
  TXLSFormulaValueEx a, b;
  static_cast<TXLSFormulaValue&>(a) = FEvalRes;
  static_cast<TXLSFormulaValue&>(b) = FPrevRes;
  return CompareFVValue(FManager.Evaluator().Stack(), a, b, xdcoNE);
}

void TQMVReportAggregate::Update(double AValue) {
  // The first value seeds both extremes; starting from 0, the minimum of 5 and 7 would come out as
  // 0.
  if (Count == 0) {
    Min = Max = AValue;
  } else {
    Min = std::min(Min, AValue);
    Max = std::max(Max, AValue);
  }
  ++Count;
  Sum += AValue;
}

bool TQMVReportAggregate::Find(const UString& AName, double& AValue, bool& AReads) const {
  int sum = 0;
  // For "Min" the codes 109 + 105 + 110 give 324; an empty name gives 0 and selects nothing.
  for (char16_t c : LowerCase(AName)) sum += c;
  AReads = true;
  switch (sum) {
    case 341: AValue = Sum; return true;
    case 553: AValue = Count; return true;
    case 324: AValue = Min; return true;
    case 326: AValue = Max; return true;
    case 731: AValue = Average(); AReads = false; return true;
    default: return false;
  }
}

}  // namespace qmv
