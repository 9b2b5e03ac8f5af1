#pragma once
// The tokenizer: formula text (without a leading "=") into a flat list of
// typed tokens. Problems go to the error manager as numbered errors and
// reading goes on; the caller compares the error count before and after.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/QMVErrors.h"
#include "platform/QMVSettings.h"
#include "platform/text/QMVString.h"
#include "platform/text/QMVStringList.h"

namespace qmv {

enum TXLSTokenType : uint8_t {
  xttNone,
  xttWhitespace,
  xttComma,
  xttColon,
  xttSemicolon,
  xttSpaceOp,
  xttExclamation,
  xttLPar,
  xttRPar,
  xttLSqBracket,
  xttRSqBracket,
  xttAphostrophe,
  xttSpace,
  xttConstErrNull,
  xttConstErrDiv0,
  xttConstErrValue,
  xttConstErrRef,
  xttConstErrName,
  xttConstErrNum,
  xttConstErrNA,
  xttConstErrGettingData,
  xttConstLogicalTrue,
  xttConstLogicalFalse,
  xttConstString,
  xttConstArrayBegin,
  xttConstArrayEnd,
  xttConstNumber,
  xttOpHat,
  xttOpMult,
  xttOpDiv,
  xttOpPlus,
  xttOpMinus,
  xttOpUMinus,
  xttOpUPlus,
  xttOpAmp,
  xttOpEqual,
  xttOpNotEqual,
  xttOpLess,
  xttOpLessEqual,
  xttOpGreater,
  xttOpGreaterEqual,
  xttOpPercent,
  xttOpRange,
  xttOpISect,
  xttRelCol,
  xttAbsCol,
  xttRelRow,
  xttAbsRow,
  xttR1C1RelCol,
  xttR1C1AbsCol,
  xttR1C1RelRow,
  xttR1C1AbsRow,
  xttName,
  xttFuncName,
  xttSheetName,
  xttWorkbookName,
  xttTable,
  xttTableCol,
  xttTableSpecial,
};

enum TXLSTokenValType : uint8_t { xtvtNone, xtvtInteger, xtvtFloat, xtvtChar, xtvtString, xtvtIdetifier, xtvtTokenList };

struct TXLSTokenPos {
  uint16_t P1 = 0;
  uint16_t P2 = 0;
};

struct TXLSToken {
  TXLSTokenPos Pos;
  TXLSTokenType TokenType = xttNone;
  TXLSTokenValType ValueType = xtvtNone;
  int32_t vInteger = 0;
  double vFloat = 0;
  char16_t vChar = 0;
  UString vStr;
};

class TXLSTokenList {
 public:
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  const TXLSToken& Items(int32_t AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }
  TXLSToken& Items(int32_t AIndex) { return FItems.at(static_cast<size_t>(AIndex)); }

  TXLSToken& Add(TXLSTokenType AType, int32_t APos = 0);
  void AddUnknown(char16_t AChar);
  void AddConstLogical(bool AValue, int32_t APos);
  void AddConstNumber(double AValue, int32_t APos);
  void AddStringVal(TXLSTokenType AType, UStringView AText, int32_t APos);
  void AddSpace(int32_t ACount, bool AIsWhiteSpace);
  void AddCol(int32_t ACol, bool AAbsolute, int32_t APos);
  void AddRow(int32_t ARow, bool AAbsolute, int32_t APos);
  void AddTableEnd() { Add(xttRSqBracket); }

  TXLSToken* Last() { return FItems.empty() ? nullptr : &FItems.back(); }
  // Kind of the last token that is not xttSpace; xttNone when none.
  TXLSTokenType LastTokenType() const;
  // Kind of the first token after AIndex that is not xttSpace; xttNone when none.
  TXLSTokenType NextTokenType(int32_t AIndex) const;

  // One line per token (the dump texts of the kinds).
  void Dump(TStringList& AList) const;

 private:
  std::vector<TXLSToken> FItems;
};

// Nesting of parentheses, prefix signs and arrays the tokenizer accepts;
// deeper text is refused with error 4006 rather than read recursively.
inline constexpr int32_t XLSMaxFormulaNesting = 256;
// Reports after which the tokenizer stops reading a text.
inline constexpr int32_t XLSMaxFormulaErrors = 32;

class TXLSTokenizer {
 public:
  // ASettings gives the separators outside strict mode (not owned; the
  // invariant settings when null).
  explicit TXLSTokenizer(TQMVErrorManager& AErrors, const TQMVFormatSettings* ASettings = nullptr);

  bool R1C1Mode() const { return FR1C1Mode; }
  void SetR1C1Mode(bool AValue) { FR1C1Mode = AValue; }
  bool StrictMode() const { return FStrictMode; }
  void SetStrictMode(bool AValue);
  void SetFormula(UStringView AValue);

  // The tokens of the formula; null for an empty or blank text.
  std::unique_ptr<TXLSTokenList> Parse();

 private:
  bool AtEnd() const { return FIndex >= FFormula.size(); }
  char16_t Cur() const { return AtEnd() ? char16_t(0) : FFormula[FIndex]; }
  char16_t At(size_t AIndex) const { return AIndex < FFormula.size() ? FFormula[AIndex] : char16_t(0); }
  int32_t PosNow() const { return static_cast<int32_t>(FIndex + 1); }
  void Error(int32_t ACode);

  void ReadItem();
  bool ReadExpression();
  bool ReadParenthesis();
  bool ReadPrefixOp();
  bool ReadInfixOp();
  bool ReadConstant();
  bool ReadRowRange();
  bool ReadNumber();
  bool ReadString();
  bool ReadArray();
  bool ReadArrayRow();
  bool ReadCellRefOrName();
  bool ReadA1Ref();
  bool ReadR1C1Ref();
  bool ReadR1C1Part(char16_t ALetter, bool AIsRow);
  bool ReadSheetPrefix();
  bool ReadQuotedSheet();
  bool ReadUnquotedSheet(const UString* AWorkbook);
  bool ReadWorkbook();
  bool ReadName();
  bool ReadTableParts();
  bool ReadTableItem();
  void SpaceCheck();

  bool ReadColumn(int32_t& ACol, bool& AAbs);
  bool ReadRowNumber(int32_t& ARow, bool& AAbs);

  TQMVErrorManager& FErrors;
  const TQMVFormatSettings& FSettings;
  bool FR1C1Mode = false;
  bool FStrictMode = true;
  char16_t FDecimalSep = u'.';
  char16_t FListSep = u',';
  UString FFormula;
  UString FOriginal;  // the text as given, for the error reports
  size_t FIndex = 0;
  int32_t FDepth = 0;
  int32_t FReported = 0;
  bool FTooDeep = false;
  std::unique_ptr<TXLSTokenList> FTokenList;
};

}  // namespace qmv
