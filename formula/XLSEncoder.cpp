/*
 * Turns formula text into postfix bytes by operator precedence. XLSEncodeFormula tokenizes the
 * text and hands the tokens to Encode, which resets the state and runs TokenStep over them:
 * operands go straight to FPostfix, while operators and brackets wait on FStack until OperatorStep
 * or the end of the input releases them. Assemble then writes the records in FPostfix order. The
 * records themselves stay in FRecs and the other lists hold indexes into it, so a bracket can
 * still gain arguments after it was stacked. FPStack repeats just the open brackets, which tells a
 * comma what it separates.
 */
#include "formula/XLSEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "formula/XLSFuncTable.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

namespace {

// Low byte first; bits above the sixteenth are dropped, so callers must keep lengths and counts in
// range.
void Put16(std::vector<uint8_t>& d, uint32_t v) {
  d.push_back(uint8_t(v));
  d.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& d, uint32_t v) {
  for (int i = 0; i < 4; ++i) d.push_back(uint8_t(v >> (8 * i)));
}
void PutText(std::vector<uint8_t>& d, const UString& s) {
  for (char16_t c : s) Put16(d, c);
}

// The identifiers whose result may be joined by a comma as a union. Reference operators are among
// them, so a union can itself be an operand: A1,B1,C1 joins A1 and B1 first, then that result and
// C1.
bool IsRefId(uint8_t id) {
  return id == 0x0F || id == 0x10 || id == 0x11 || id == 0x15 || id == 0x84 || id == 0x86 || id == 0x87 ||
         id == 0x88 || (id >= 0xA2 && id <= 0xA9) || (id >= 0xB0 && id <= 0xB3);
}

bool IsCol(TXLSTokenType t) { return t == xttRelCol || t == xttAbsCol; }
bool IsRow(TXLSTokenType t) { return t == xttRelRow || t == xttAbsRow; }

uint16_t ColField(const TXLSToken& t) {
  return static_cast<uint16_t>((t.vInteger & 0x7FFF) | (t.TokenType == xttAbsCol ? XLSColAbsolute : 0));
}
uint32_t RowField(const TXLSToken& t) {
  return (static_cast<uint32_t>(t.vInteger) & 0x7FFFFFFFu) | (t.TokenType == xttAbsRow ? XLSRowAbsolute : 0);
}

// The context knows one sheet and no defined names: every sheet and name
// resolves to index 0.
int32_t FindBookmark(const UString& /*AName*/) { return 0; }

// Strings, names and user functions carry 16-bit lengths.
constexpr size_t kMaxText = 0xFFFF;

}  // namespace

TXLSFormulaEncoder::TXLSFormulaEncoder(TXc12Manager& AManager) : FManager(AManager) {}

void TXLSFormulaEncoder::Report(const UString& AText, int32_t ACode) { FManager.Errors().Error(AText, ACode); }

// Returns an index, not a reference, because a later push_back may move the records. A pending
// blank is attached to the record made here and then forgotten. Closing brackets reuse FRPar and
// make no record, so a blank before one passes on to the next record created.
int32_t TXLSFormulaEncoder::NewRec(uint8_t AId) {
  TRec r;
  r.Id = AId;
  if (FPendingWS) {
    r.HasWS = true;
    r.WSCount = FPendingCount;
    FPendingWS = false;
    ++FAttrCount;
  }
  FRecs.push_back(std::move(r));
  return static_cast<int32_t>(FRecs.size() - 1);
}

// These records stay open on FStack until their closing token arrives.
bool TXLSFormulaEncoder::IsBracket(int32_t ARec) const {
  const uint8_t id = FRecs[size_t(ARec)].Id;
  return id == 0x15 || id == 0x80 || id == 0x81 || id == 0x82 || id == 0xF2;
}

// A higher number binds tighter. Unary signs (37) rank above the power operator (35), so -2^2 is
// written as 2, minus, 2, power and means (-2)^2. Brackets rank 1 to 4, below the operators and
// the comma, so the releasing loop in OperatorStep stops at an open bracket.
int32_t TXLSFormulaEncoder::Precedence(int32_t ARec) const {
  switch (const uint8_t id = FRecs[size_t(ARec)].Id) {
    case 0x0F: case 0x10: case 0x11: return 38;
    case 0x12: case 0x13: return 37;
    case 0x14: return 36;
    case 0x07: return 35;
    case 0x05: case 0x06: return 34;
    case 0x03: case 0x04: return 33;
    case 0x08: return 32;
    case 0x09: case 0x0A: case 0x0C: case 0x0D: return 31;
    case 0x0B: case 0x0E: return 30;
    case 0xF0: return 6;
    case 0xBC: return 5;
    case 0x82: return 4;
    case 0x81: case 0xF2: return 3;
    case 0x15: return 2;
    case 0x80: return 1;
    default: throw EQMVError(Format(u"Unknown operator %.2X", {unsigned(id)}));
  }
}

uint8_t TXLSFormulaEncoder::Innermost() const { return FPStack.empty() ? 0 : FRecs[size_t(FPStack.back())].Id; }

void TXLSFormulaEncoder::Push(int32_t ARec) {
  FStack.push_back(ARec);
  if (IsBracket(ARec)) FPStack.push_back(ARec);
}

// FStack must not be empty. Push and Pop keep FPStack equal to the brackets on FStack in the same
// order; changing FStack directly would break Innermost and the argument counts.
void TXLSFormulaEncoder::Pop() {
  const int32_t r = FStack.back();
  FStack.pop_back();
  if (IsBracket(r) && !FPStack.empty()) FPStack.pop_back();
}

void TXLSFormulaEncoder::Append(int32_t ARec) {
  TRec& r = FRecs[size_t(ARec)];
  if (r.Id == xptgComma) {
    const uint8_t inner = Innermost();
    // Inside a function or an array the comma has done its work once Separator has counted it, so
    // it leaves no record.
    if (inner == 0x81 || inner == 0x82 || inner == 0xF2 || inner == 0x80) return;
    const size_t n = FPostfix.size();
    // Elsewhere a comma means a union, which needs two references just written. SUM((A1,B1)) gets
    // here because the inner parenthesis, not the function, is the innermost bracket. Other
    // operands are reported, and the comma is dropped.
    if (n >= 2 && IsRefId(FRecs[size_t(FPostfix[n - 1])].Id) && IsRefId(FRecs[size_t(FPostfix[n - 2])].Id)) {
      r.Id = xptgUnion;
    } else {
      Report(u"", 4018);
      return;
    }
  }
  FPostfix.push_back(ARec);
}

void TXLSFormulaEncoder::CloseBracket(int32_t ARec) {
  TRec& r = FRecs[size_t(ARec)];
  // Fixed-count functions are checked here, so that a wrong count in the text
  // is an error of the formula rather than a stack that evaluates to the
  // wrong value; variable counts are checked when the call runs.
  if (r.Id != 0x81) return;
  // ArgCount is final by now, since the separators of this call have all been seen. A wrong count
  // is only reported; the record is still written by the caller.
  const PXc12FuncData f = G_XLSExcelFuncNames().Items(r.FuncId);
  if (!f) return;
  if (r.ArgCount < f->Min) Report(UString(f->Name) + u"(" + IntToStr(r.ArgCount) + u")", 4020);
  if (r.ArgCount > f->Max) Report(UString(f->Name) + u"(" + IntToStr(r.ArgCount) + u")", 4021);
}

void TXLSFormulaEncoder::OperatorStep(int32_t ARec) {
  const uint8_t id = FRecs[size_t(ARec)].Id;
  if (id == xptgRPar) {
    // Operators inside the bracket are written first, then the bracket itself, so a function
    // follows its arguments: SUM(1,2+3) gives 1, 2, 3, plus, SUM. With no bracket open, the
    // waiting operators are written and nothing is closed.
    while (!FStack.empty() && !IsBracket(FStack.back())) {
      const int32_t top = FStack.back();
      Pop();
      Append(top);
    }
    if (!FStack.empty()) {
      const int32_t top = FStack.back();
      Pop();
      CloseBracket(top);
      Append(top);
    }
    return;
  }
  // A sign before its operand has nothing on its left to finish, so it must not release anything.
  // In --1 the second minus ranks equal to the first and would otherwise write it out before its
  // operand.
  if (FStack.empty() || id == xptgUPlus || id == xptgUMinus) {
    Push(ARec);
    return;
  }
  // A bracket starts a new operand, so its rank of 100 releases nothing. For the rest, the
  // comparison includes equal ranks, which makes operators group from the left: 5-3-1 gives 5, 3,
  // minus, 1, minus.
  const int32_t p = IsBracket(ARec) ? 100 : Precedence(ARec);
  while (!FStack.empty() && p <= Precedence(FStack.back())) {
    const int32_t top = FStack.back();
    Pop();
    Append(top);
  }
  Push(ARec);
}

void TXLSFormulaEncoder::Separator(TXLSTokenType AKind) {
  const int32_t inner = FPStack.empty() ? -1 : FPStack.back();
  const uint8_t innerId = Innermost();
  // For arrays Cols counts the elements of all rows for now: {1,2;3,4} starts at 1 and 1 and
  // reaches Cols 4, Rows 2. The closing brace turns that into columns per row.
  if (AKind == xttComma) {
    if (innerId == 0x81 || innerId == 0x82 || innerId == 0xF2) ++FRecs[size_t(inner)].ArgCount;
    if (innerId == 0x80) ++FRecs[size_t(inner)].Cols;
  } else if (innerId == 0x80) {
    ++FRecs[size_t(inner)].Cols;
    ++FRecs[size_t(inner)].Rows;
  }
  OperatorStep(NewRec(xptgComma));
  // FPrevToken still holds the token before this one, as TokenStep updates it last. Two equal
  // separators in a row thus mean an omitted argument: in IF(1,,2) the second comma adds the
  // placeholder, keeping the operands in step with the count.
  if ((innerId == 0x81 || innerId == 0x82 || innerId == 0xF2 || innerId == 0x80) && FPrevToken == AKind)
    Append(NewRec(xptgMissArg));
}

void TXLSFormulaEncoder::Function(int32_t AIndex) {
  const TXLSToken& t = FTokens->Items(AIndex);
  const int32_t id = G_XLSExcelFuncNames().FindId(t.vStr);
  // The closing bracket is looked for right after the name, so the function token stands for its
  // opening parenthesis as well. The count starts at 0 or 1 here and grows by one with each comma.
  const bool noArgs = FTokens->NextTokenType(AIndex) == xttRPar;
  int32_t r = 0;
  if (id < 0) {
    r = NewRec(xptgUserFunc);
    FRecs[size_t(r)].Text = t.vStr;
  } else {
    // Names not in the table are kept as text. For known ones the choice decides whether the bytes
    // carry an argument count, since the fixed form has none.
    r = NewRec(G_XLSExcelFuncNames().FixedArgs(id) ? xptgFunc : xptgFuncVar);
    FRecs[size_t(r)].FuncId = id;
  }
  FRecs[size_t(r)].ArgCount = noArgs ? 0 : 1;
  OperatorStep(r);
}

// Matches the longest reference at AIndex, with an optional workbook and sheet prefix, and writes
// one record for it. On return AIndex is the next unread token.
void TXLSFormulaEncoder::ReadReference(int32_t& AIndex) {
  const int32_t n = FTokens->Count();
  // Beyond the end this gives xttNone, so the look-ahead below needs no bounds checks.
  auto kind = [&](int32_t i) { return i < n ? FTokens->Items(i).TokenType : xttNone; };
  int32_t i = AIndex;
  const TXLSToken* book = nullptr;
  const TXLSToken* sheet1 = nullptr;
  const TXLSToken* sheet2 = nullptr;
  if (kind(i) == xttWorkbookName) {
    book = &FTokens->Items(i);
    ++i;
  }
  if (kind(i) == xttSheetName) {
    sheet1 = &FTokens->Items(i);
    if (kind(i + 1) == xttColon && kind(i + 2) == xttSheetName) {
      sheet2 = &FTokens->Items(i + 2);
      i += 3;
    } else {
      ++i;
    }
    if (kind(i) == xttExclamation) ++i;
  }
  const bool prefixed = sheet1 != nullptr || book != nullptr;
  const int32_t s = i;
  enum { kNone, kCols, kArea, kCell, kRows, kError, kName } shape = kNone;
  int32_t used = 0;
  if (IsCol(kind(s)) && kind(s + 1) == xttColon && IsCol(kind(s + 2))) {
    shape = kCols;
    used = 3;
  } else if (IsCol(kind(s)) && IsRow(kind(s + 1)) && kind(s + 2) == xttColon && IsCol(kind(s + 3)) &&
             IsRow(kind(s + 4))) {
    shape = kArea;
    used = 5;
  } else if (IsCol(kind(s)) && IsRow(kind(s + 1))) {
    shape = kCell;
    used = 2;
  } else if (IsRow(kind(s)) && kind(s + 1) == xttColon && IsRow(kind(s + 2))) {
    shape = kRows;
    used = 3;
  } else if (prefixed && kind(s) >= xttConstErrNull && kind(s) <= xttConstErrGettingData) {
    shape = kError;
    used = 1;
  } else if (prefixed && kind(s) == xttName) {
    shape = kName;
    used = 1;
  } else if (IsCol(kind(s)) || IsRow(kind(s)) || (kind(s) >= xttR1C1RelCol && kind(s) <= xttR1C1AbsRow) ||
             s >= n) {
    // Nothing for the current token; the rest goes through the token step.
    AIndex += 1;
    return;
  } else {
    throw EQMVError(Format(u"Unknown sheet reference type: \"%.2X\"", {unsigned(kind(s))}));
  }
  // Moved on before the checks below, so that an early return does not read the same tokens again.
  AIndex = s + used;

  int32_t sh1 = 0, sh2 = 0;
  if (sheet1) {
    sh1 = FindBookmark(sheet1->vStr);
    if (sh1 < 0) {
      Report(sheet1->vStr, 4016);
      return;
    }
    if (sheet2) {
      sh2 = FindBookmark(sheet2->vStr);
      if (sh2 < 0) {
        Report(sheet2->vStr, 4016);
        return;
      }
    }
  }
  if (shape == kName) {
    if (book && book->vStr != u"0") throw EQMVError(Format(u"Unknown workbook \"%s\" name", {book->vStr}));
    if (!sheet1 || sheet2) throw EQMVError("Unknown name reference");
    const int32_t nameId = FindBookmark(FTokens->Items(s).vStr);
    const int32_t r = NewRec(xptgName);
    Put16(FRecs[size_t(r)].Data, nameId < 0 ? 0xFFFF : uint32_t(nameId));
    Append(r);
    return;
  }
  const bool one = sheet1 && !sheet2;
  const bool range = sheet1 && sheet2;
  uint8_t id = 0;
  switch (shape) {
    case kCell: id = range ? xptgRef3d : one ? xptgRef1d : xptgRef; break;
    case kError:
      if (range) {
        AIndex = s + 1;  // an error on a sheet range has no record of its own here
        return;
      }
      id = one ? xptgRef1dError : xptgErr;
      break;
    default: id = range ? xptgArea3d : one ? xptgArea1d : xptgArea; break;
  }
  const int32_t r = NewRec(id);
  std::vector<uint8_t>& d = FRecs[size_t(r)].Data;
  auto tok = [&](int32_t k) -> const TXLSToken& { return FTokens->Items(s + k); };
  // Rows are stored before columns although the tokens come the other way round: for B3, token 1
  // is the row and token 0 the column. A cell takes 6 bytes and an area 12, and sheet bytes
  // follow, which is where the decoder looks for them.
  switch (shape) {
    case kCell:
      Put32(d, RowField(tok(1)));
      Put16(d, ColField(tok(0)));
      break;
    case kArea:
      Put32(d, RowField(tok(1)));
      Put32(d, RowField(tok(4)));
      Put16(d, ColField(tok(0)));
      Put16(d, ColField(tok(3)));
      break;
    case kCols:
      // Whole columns are stored as an area over the full row range, which the decoder recognises
      // and prints as columns again.
      Put32(d, 0);
      Put32(d, XLSMaxRow);
      Put16(d, ColField(tok(0)));
      Put16(d, ColField(tok(2)));
      break;
    case kRows:
      Put32(d, RowField(tok(0)));
      Put32(d, RowField(tok(2)));
      Put16(d, 0);
      Put16(d, XLSMaxCol);
      break;
    case kError:
      if (one) {
        // Zero row and column fill the place of the cell, so the error code lies where a sheet
        // reference has its first sheet byte.
        Put32(d, 0);
        Put16(d, 0);
      }
      d.push_back(uint8_t(tok(0).TokenType - xttConstErrNull + 1));
      break;
    default: break;
  }
  if (one) d.push_back(uint8_t(sh1));
  if (range) {
    d.push_back(uint8_t(sh1));
    d.push_back(uint8_t(sh2));
  }
  Append(r);
}

void TXLSFormulaEncoder::TokenStep(int32_t& AIndex) {
  const TXLSToken& t = FTokens->Items(AIndex);
  const TXLSTokenType k = t.TokenType;
  int32_t next = AIndex + 1;
  switch (k) {
    case xttWhitespace: {
      const int32_t r = NewRec(xptgWS);
      FRecs[size_t(r)].Data.push_back(uint8_t(std::min(t.vInteger, 255)));
      Append(r);
      break;
    }
    case xttComma:
    case xttSemicolon: Separator(k); break;
    case xttColon:
    case xttOpRange: OperatorStep(NewRec(xptgRange)); break;
    case xttLPar: OperatorStep(NewRec(xptgParen)); break;
    case xttRPar:
      // A comma right before the bracket leaves the last argument empty: F(1,) already counts two
      // arguments, and this supplies the second operand.
      if (FPrevToken == xttComma) Append(NewRec(xptgMissArg));
      OperatorStep(FRPar);
      break;
    case xttExclamation:
    case xttLSqBracket:
    case xttRSqBracket:
    case xttAphostrophe: break;
    case xttSpace:
      // Held back until NewRec makes the next record; Assemble then writes the blank ahead of it.
      FPendingWS = true;
      FPendingCount = uint8_t(std::min(t.vInteger, 255));
      break;
    case xttConstErrNull: case xttConstErrDiv0: case xttConstErrValue: case xttConstErrRef:
    case xttConstErrName: case xttConstErrNum: case xttConstErrNA: case xttConstErrGettingData: {
      const int32_t r = NewRec(xptgErr);
      FRecs[size_t(r)].Data.push_back(uint8_t(k - xttConstErrNull + 1));
      Append(r);
      break;
    }
    case xttConstLogicalTrue:
    case xttConstLogicalFalse: {
      const int32_t r = NewRec(xptgBool);
      FRecs[size_t(r)].Data.push_back(k == xttConstLogicalTrue ? 1 : 0);
      Append(r);
      break;
    }
    case xttConstString: {
      const int32_t r = NewRec(xptgStr);
      // Longer text is reported and cut to 65535 units, so that the length still fits its 16-bit
      // field.
      if (t.vStr.size() > kMaxText) Report(u"", 4004);
      FRecs[size_t(r)].Text = t.vStr.substr(0, kMaxText);
      Append(r);
      break;
    }
    case xttConstArrayBegin: {
      const int32_t r = NewRec(xptgArray);
      const bool empty = FTokens->NextTokenType(AIndex) == xttConstArrayEnd;
      FRecs[size_t(r)].Cols = FRecs[size_t(r)].Rows = empty ? 0 : 1;
      OperatorStep(r);
      break;
    }
    case xttConstArrayEnd:
      // Must run before OperatorStep closes the array. {1,2;3,4} has 4 elements in 2 rows, giving
      // 2 columns; {1,2;3} leaves a remainder and is reported. An empty array has 0 rows and skips
      // the division.
      if (Innermost() == xptgArray) {
        TRec& a = FRecs[size_t(FPStack.back())];
        if (a.Rows > 0) {
          if (a.Cols % a.Rows != 0)
            Report(u"", 4022);
          else
            a.Cols /= a.Rows;
        }
      }
      OperatorStep(FRPar);
      break;
    case xttConstNumber: {
      const double v = t.vFloat;
      int32_t r = 0;
      // Whole numbers within the limits become 4-byte integers, others 8-byte doubles: 3 is an
      // integer, 0.5 and 3000000000 are doubles. The limits are tested before the cast, which is
      // undefined for a value outside int32_t.
      if (v == std::trunc(v) && v >= -2147483646.0 && v <= 2147483647.0) {
        r = NewRec(xptgInt);
        Put32(FRecs[size_t(r)].Data, static_cast<uint32_t>(static_cast<int32_t>(v)));
      } else {
        r = NewRec(xptgNum);
        uint8_t b[8];
        std::memcpy(b, &v, 8);
        FRecs[size_t(r)].Data.assign(b, b + 8);
      }
      Append(r);
      break;
    }
    case xttOpHat: case xttOpMult: case xttOpDiv: case xttOpPlus: case xttOpMinus: case xttOpUMinus:
    case xttOpUPlus: case xttOpAmp: case xttOpEqual: case xttOpNotEqual: case xttOpLess: case xttOpLessEqual:
    case xttOpGreater: case xttOpGreaterEqual: case xttOpPercent: {
      // Indexed by the distance from xttOpHat, so the entries must keep the order of the token
      // types.
      static const uint8_t kIds[] = {0x07, 0x05, 0x06, 0x03, 0x04, 0x13, 0x12, 0x08,
                                     0x0B, 0x0E, 0x09, 0x0A, 0x0D, 0x0C, 0x14};
      OperatorStep(NewRec(kIds[k - xttOpHat]));
      break;
    }
    case xttOpISect: {
      const int32_t r = NewRec(xptgISect);
      FRecs[size_t(r)].Data.push_back(uint8_t(t.vInteger));
      OperatorStep(r);
      break;
    }
    case xttRelCol: case xttAbsCol: case xttRelRow: case xttAbsRow: case xttR1C1RelCol: case xttR1C1AbsCol:
    case xttR1C1RelRow: case xttR1C1AbsRow: case xttSheetName: case xttWorkbookName:
      next = AIndex;
      ReadReference(next);
      break;
    case xttName: {
      const int32_t r = NewRec(xptgUserName);
      if (t.vStr.size() > kMaxText) Report(u"", 4004);
      FRecs[size_t(r)].Text = t.vStr.substr(0, kMaxText);
      Append(r);
      break;
    }
    case xttFuncName: Function(AIndex); break;
    default:
      // Stopping this way skips the final release in Encode, so only records already in FPostfix
      // are assembled.
      if (FStopOnError) {
        FDone = true;
        return;
      }
      throw EQMVError(Format(u"Invalid xtt token %d", {int(k)}));
  }
  FPrevToken = k;
  AIndex = next;
}

void TXLSFormulaEncoder::Assemble(TXLSPtgsBlock& APtgs) const {
  APtgs.clear();
  for (const int32_t e : FPostfix) {
    const TRec& r = FRecs[size_t(e)];
    if (r.HasWS) {
      APtgs.push_back(xptgWS);
      APtgs.push_back(r.WSCount);
    }
    APtgs.push_back(r.Id);
    switch (r.Id) {
      case xptgFunc: Put16(APtgs, uint32_t(r.FuncId)); break;
      case xptgFuncVar:
        // The count has one byte, so it is capped at 255.
        APtgs.push_back(uint8_t(std::min(r.ArgCount, 255)));
        Put16(APtgs, uint32_t(r.FuncId));
        break;
      case xptgArray:
        Put16(APtgs, uint32_t(r.Cols));
        Put32(APtgs, uint32_t(r.Rows));
        break;
      case xptgStr:
        Put16(APtgs, uint32_t(r.Text.size()));
        PutText(APtgs, r.Text);
        break;
      case xptgUserFunc:
      case xptgUserName:
        APtgs.push_back(uint8_t(std::min(r.ArgCount, 255)));
        Put16(APtgs, uint32_t(r.Text.size()));
        PutText(APtgs, r.Text);
        break;
      default: {
        // The table's size includes the identifier byte, hence the + 1. The check stops a record
        // whose length would make a reader lose its place in the bytes that follow.
        const int32_t size = G_XLSPtgsSize[r.Id];
        if (size < 1 || size_t(size) != r.Data.size() + 1)
          throw EQMVError(Format(u"Unknown ptgs \"%.2X\"", {unsigned(r.Id)}));
        APtgs.insert(APtgs.end(), r.Data.begin(), r.Data.end());
        break;
      }
    }
  }
}

int32_t TXLSFormulaEncoder::Encode(const TXLSTokenList& ATokens, TXLSPtgsBlock& APtgs, int32_t ASheetId,
                                   int32_t ACol, int32_t ARow) {
  FTokens = &ATokens;
  FSheetId = ASheetId;
  FCol = ACol;
  FRow = ARow;
  FRecs.clear();
  FStack.clear();
  FPStack.clear();
  FPostfix.clear();
  FPendingWS = false;
  FAttrCount = 0;
  FDone = false;
  FPrevToken = xttNone;
  FRecs.reserve(size_t(ATokens.Count()) + 2);
  // Made after the reset of FPendingWS, so it cannot take a blank left from an earlier run. One
  // record serves every closing bracket, because it is compared but not stacked or written.
  FRPar = NewRec(xptgRPar);
  int32_t i = 0;
  while (i < ATokens.Count() && !FDone) TokenStep(i);
  if (!FDone) {
    // The end of the input acts like closing brackets for whatever is still open, so SUM(1,2
    // encodes as SUM(1,2) does.
    while (!FStack.empty()) {
      const int32_t top = FStack.back();
      Pop();
      // An unclosed function still gets its count checked.
      if (IsBracket(top)) CloseBracket(top);
      Append(top);
    }
  }
  Assemble(APtgs);
  return static_cast<int32_t>(APtgs.size());
}

bool XLSEncodeFormula(TXc12Manager& AManager, UStringView AFormula, TXLSPtgsBlock& APtgs, bool AStrictMode,
                      const TQMVFormatSettings* ASettings) {
  // The manager may already hold errors from earlier formulas, so success means that the count has
  // not grown. On false APtgs may still have been filled, and exceptions from the encoder pass
  // through to the caller.
  const int32_t errors = AManager.Errors().ErrorCount();
  TXLSTokenizer tokenizer(AManager.Errors(), ASettings);
  tokenizer.SetStrictMode(AStrictMode);
  tokenizer.SetR1C1Mode(false);
  tokenizer.SetFormula(AFormula);
  const std::unique_ptr<TXLSTokenList> tokens = tokenizer.Parse();
  if (!tokens) return false;
  TXLSFormulaEncoder encoder(AManager);
  const int32_t size = encoder.Encode(*tokens, APtgs, 0, 0, 0);
  return size > 0 && AManager.Errors().ErrorCount() == errors;
}

}  // namespace qmv
