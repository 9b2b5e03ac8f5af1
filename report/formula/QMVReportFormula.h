#pragma once
// The report's formulas: one formula context for the whole report, whose
// evaluator asks the report for names and functions it does not know, and
// the compiled formulas of bands and fields with their last two results.

#include <memory>
#include <vector>

#include "formula/XLSEvaluator.h"
#include "foundation/QMVFormulaIntf.h"

namespace qmv {

class TQMVCharRun;
class TQMVErrorManager;

class TQMVReportFmlaManager {
 public:
  explicit TQMVReportFmlaManager(TQMVErrorManager& AErrors);
  ~TQMVReportFmlaManager();

  TXc12Manager& Xc12Manager() { return *FXc12Manager; }
  // The evaluator of the last evaluation (its post-process flag is that
  // formula's); the first one's user-function event serves every level.
  TXLSEvaluator& Evaluator() { return *FLast; }
  // A formula evaluated while another one is (EXECUTEBAND runs a band whose
  // fields have formulas) gets an evaluator of its own level, so the outer
  // value stack is left as it was.
  TXLSEvaluator& Enter();
  void Leave() { --FDepth; }
  void SetLast(TXLSEvaluator& AEvaluator) { FLast = &AEvaluator; }
  // Output runs whose text holds "%%pages%%" (not owned).
  std::vector<TQMVCharRun*>& PostProcess() { return FPostProcess; }
  // The text of the formula being evaluated, for warnings.
  const UString& CurrFormula() const { return FCurrFormula; }
  void SetCurrFormula(const UString& A) { FCurrFormula = A; }
  void Clear() { FPostProcess.clear(); }

 private:
  std::unique_ptr<TXc12Manager> FXc12Manager;
  std::vector<std::unique_ptr<TXLSEvaluator>> FEvaluators;
  TXLSEvaluator* FLast = nullptr;
  size_t FDepth = 0;
  std::vector<TQMVCharRun*> FPostProcess;
  UString FCurrFormula;
};

class TQMVReportFormula {
 public:
  TQMVReportFormula(TQMVReportFmlaManager& AManager, const UString& AFormula);

  // Trimmed, one leading "=" removed, compiled strictly; compile errors go to
  // the error manager (and keep the report from being created).
  void SetFormula(const UString& AText);
  const UString& Formula() const { return FFormula; }
  // A blank formula ("=" alone, an empty switch) has no tokens: it is
  // evaluated as no value instead of being handed to the evaluator.
  bool Blank() const { return FPtgs.empty(); }
  const TXLSFormulaValue& Evaluate();
  const TXLSFormulaValue& EvalRes() const { return FEvalRes; }
  // The last two results differ in type or value (the first evaluation
  // always counts as a change).
  bool ResChanged() const;

 private:
  TQMVReportFmlaManager& FManager;
  UString FFormula;
  TXLSPtgsBlock FPtgs;
  TXLSFormulaValue FEvalRes, FPrevRes;
};

// Aggregates by the character-code sum of their lower-cased name: 341 sum,
// 553 count, 731 average, 324 min, 326 max.
struct TQMVReportAggregate {
  int Count = 0;
  double Sum = 0, Min = 0, Max = 0;
  void Clear() { *this = {}; }
  void Update() { ++Count; }
  void Update(double AValue);
  double Average() const { return Count < 1 ? 0 : Sum / Count; }
  // False for a name that selects none; AReads tells whether the value is one
  // that joins the report's list of aggregates read since the last print.
  bool Find(const UString& AName, double& AValue, bool& AReads) const;
};

}  // namespace qmv
