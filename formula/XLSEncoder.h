#pragma once
// The formula encoder: the tokenizer's infix token list into the
// reverse-Polish byte string of encoded formulas, with an operator-precedence
// pass over an operator stack and a stack of open brackets.

#include <cstdint>
#include <vector>

#include "foundation/QMVFormulaIntf.h"
#include "formula/XLSTokenizer.h"

namespace qmv {

class TXLSFormulaEncoder {
 public:
  explicit TXLSFormulaEncoder(TXc12Manager& AManager);

  bool StopOnError() const { return FStopOnError; }
  void SetStopOnError(bool AValue) { FStopOnError = AValue; }

  // Encodes ATokens into APtgs; the result is its size in bytes.
  int32_t Encode(const TXLSTokenList& ATokens, TXLSPtgsBlock& APtgs, int32_t ASheetId, int32_t ACol, int32_t ARow);

 private:
  struct TRec {
    uint8_t Id = 0;
    std::vector<uint8_t> Data;  // the bytes after the identifier (fixed records)
    bool HasWS = false;
    uint8_t WSCount = 0;
    int32_t ArgCount = 0;  // functions: arguments counted so far
    int32_t FuncId = 0;
    int32_t Cols = 0;  // arrays
    int32_t Rows = 0;
    UString Text;  // strings and names
  };

  int32_t NewRec(uint8_t AId);
  bool IsBracket(int32_t ARec) const;
  int32_t Precedence(int32_t ARec) const;
  uint8_t Innermost() const;
  void Push(int32_t ARec);
  void Pop();
  void Append(int32_t ARec);
  void OperatorStep(int32_t ARec);
  void CloseBracket(int32_t ARec);
  void Separator(TXLSTokenType AKind);
  void TokenStep(int32_t& AIndex);
  void ReadReference(int32_t& AIndex);
  void Function(int32_t AIndex);
  void Assemble(TXLSPtgsBlock& APtgs) const;
  void Report(const UString& AText, int32_t ACode);

  TXc12Manager& FManager;
  const TXLSTokenList* FTokens = nullptr;
  TXLSTokenType FPrevToken = xttNone;
  std::vector<TRec> FRecs;
  std::vector<int32_t> FStack;
  std::vector<int32_t> FPStack;
  std::vector<int32_t> FPostfix;
  bool FPendingWS = false;
  uint8_t FPendingCount = 0;
  int32_t FAttrCount = 0;
  int32_t FRPar = -1;
  int32_t FSheetId = 0, FCol = 0, FRow = 0;
  bool FStopOnError = true;
  bool FDone = false;
};

// Compiles AFormula (without "=") into APtgs. False for an empty or blank
// text (APtgs untouched) and whenever an error was reported; the bytes made
// are still returned. ASettings gives the separators outside strict mode.
bool XLSEncodeFormula(TXc12Manager& AManager, UStringView AFormula, TXLSPtgsBlock& APtgs, bool AStrictMode,
                      const TQMVFormatSettings* ASettings = nullptr);

}  // namespace qmv
