/*
 * Runs an encoded formula in one pass from left to right: operand records push values on FStack,
 * operator and function records work on what is already there, and a few records are stepped over.
 * EvaluateEx sets the stack to the cell's position, walks the bytes and pops the result; Evaluate
 * and EvaluateStr build on it and differ in what they make of that result. Function records go
 * through the DoFunction overloads, which settle the argument count before Run or the host's
 * handler takes over. A static initializer registers the engine with the foundation at start-up.
 */
#include "formula/XLSEvaluator.h"

#include <cstring>

#include "formula/XLSCellRefs.h"
#include "formula/XLSFuncTable.h"
#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

namespace qmv {

namespace {

// Built byte by byte, low byte first, because record fields sit at odd offsets and the result must
// not depend on the machine's byte order.
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
// The top bit of the stored row is masked off, as it is for the column in ColOf: 0x80000004 gives
// row 4.
int32_t RowOf(const uint8_t* p) { return int32_t(Get32(p) & 0x7FFFFFFFu); }
int32_t ColOf(const uint8_t* p) { return Get16(p) & 0x7FFF; }

// The length counts 16-bit units, so 2 * len bytes are read from p.
UString TextOf(const uint8_t* p, uint16_t len) {
  UString s;
  s.reserve(len);
  for (uint16_t i = 0; i < len; ++i) s += char16_t(Get16(p + 2 * i));
  return s;
}

}  // namespace

TXLSEvaluator::TXLSEvaluator(TXc12Manager& AManager) : TXLSFormulaEvaluator(AManager), FStack(AManager) {}

TXLSFormulaValue TXLSEvaluator::Evaluate(int32_t ASheetIndex, int32_t ACol, int32_t ARow, PXLSPtgs APtgs,
                                         int32_t APtgsSize) {
  TXLSFormulaValueEx v = EvaluateEx(ASheetIndex, ACol, ARow, APtgs, APtgsSize);
  // MakeIntersect works on v in place; when it fails, v is rebuilt from scratch so that no trace
  // of the area stays beside the error.
  if (v.RefType == xfrtArea && !FStack.MakeIntersect(&v)) {
    v = TXLSFormulaValueEx();
    v.ValType = xfvtError;
    v.vErr = errValue;
  }
  return v;
}

TXLSFormulaValueEx TXLSEvaluator::EvaluateEx(int32_t ASheetIndex, int32_t ACol, int32_t ARow, PXLSPtgs APtgs,
                                             int32_t APtgsSize) {
  // FPostProcess is not reset along with this flag: once a host function sets it, it stays until
  // SetPostProcess clears it.
  FVolatile = false;
  FSheetIndex = ASheetIndex;
  FCol = ACol;
  FRow = ARow;
  FStack.Clear(ASheetIndex, ACol, ARow);
  DoEvaluate(reinterpret_cast<const uint8_t*>(APtgs), APtgsSize);
  TXLSFormulaValueEx v;
  FStack.PopResult(v);
  return v;
}

UString TXLSEvaluator::EvaluateStr(int32_t ASheetIndex, int32_t ACol, int32_t ARow, PXLSPtgs APtgs,
                                   int32_t APtgsSize) {
  const TXLSFormulaValueEx v = EvaluateEx(ASheetIndex, ACol, ARow, APtgs, APtgsSize);
  UString s;
  FStack.GetAsString(v, s);
  return s;
}

void TXLSEvaluator::DoEvaluate(const uint8_t* APtgs, int32_t ASize) {
  int64_t i = 0;
  while (i < ASize) {
    const uint8_t* p = APtgs + i;
    const uint8_t id = p[0];
    if (id == 0) throw EQMVError("Illegal ptgs");
    // Gets the number of bytes left as well as the record; a negative size ends the walk with an
    // exception before any operand byte is read.
    const int32_t size = XLSPtgsTokenSize(p, ASize - i);
    if (size < 0) throw EQMVError(Format(u"Unknown ptgs \"%.2X\"", {unsigned(id)}));
    switch (id) {
      case 0x03: case 0x04: case 0x05: case 0x06: case 0x07: FStack.OpFloat(id); break;
      case 0x08: FStack.OpConcat(); break;
      case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x0E: FStack.OpBoolean(id); break;
      // These records leave the stack as it is; their bytes are skipped by the step at the end of
      // the loop.
      case 0x12: case 0x15: case 0xA0: case 0x83: break;
      case 0x13: case 0x14: FStack.OpUnary(id); break;
      case 0x1C:
        // Codes outside 1 to 8 become errNA here, but errRef in the 0xB0 record below.
        FStack.Push(p[1] >= 1 && p[1] <= 8 ? TXc12CellError(p[1]) : errNA);
        break;
      case 0x1D: FStack.Push(p[1] == 1); break;
      case 0x1F: {
        double d = 0;
        std::memcpy(&d, p + 1, 8);
        FStack.Push(d);
        break;
      }
      // This record holds no argument count, so the overload takes the table's Max; 0x82 carries
      // its count in the byte before the function id.
      case 0x81: DoFunction(Get16(p + 1)); break;
      case 0x82: DoFunction(Get16(p + 2), p[1]); break;
      case 0x84: FStack.PushRef(ColOf(p + 5), RowOf(p + 1)); break;
      // Both rows come first, four bytes each, then both columns, two bytes each.
      case 0x86: FStack.PushArea(ColOf(p + 9), RowOf(p + 1), ColOf(p + 11), RowOf(p + 5)); break;
      case 0x87: case 0x88: case 0xB2: FStack.Push(errRef); break;
      // The cast to int32_t comes first to keep the sign: 0xFFFFFFFF is pushed as -1, not
      // 4294967295.
      case 0x89: FStack.Push(static_cast<double>(static_cast<int32_t>(Get32(p + 1)))); break;
      case 0x8A: FStack.Push(TextOf(p + 3, Get16(p + 1))); break;
      case 0xA2: FStack.PushRef(ColOf(p + 5), RowOf(p + 1)); break;
      case 0xA6: FStack.PushArea(ColOf(p + 9), RowOf(p + 1), ColOf(p + 11), RowOf(p + 5)); break;
      case 0xB0: FStack.Push(p[7] >= 1 && p[7] <= 8 ? TXc12CellError(p[7]) : errRef); break;
      case 0xF1: FStack.Push(); break;
      case 0xF2: case 0xF3: DoFunction(TextOf(p + 4, Get16(p + 2)), p[1], id == 0xF3); break;
      default:
        // Intersections, unions, ranges, array constants and the forms of
        // other workbooks are not evaluated here.
        throw EQMVError(Format(u"Unsupported ptgs \"%.2X\"", {unsigned(id)}));
    }
    i += size;
  }
}

void TXLSEvaluator::DoFunction(int32_t AFuncId) {
  const PXc12FuncData f = G_XLSExcelFuncNames().Items(AFuncId);
  if (!f) XLSRaiseUnknownFuncId(AFuncId);
  FStack.SetResult(f->Max);
  Run(AFuncId, f->Max);
}

void TXLSEvaluator::DoFunction(int32_t AFuncId, int32_t AArgCount) {
  const PXc12FuncData f = G_XLSExcelFuncNames().Items(AFuncId);
  if (!f) XLSRaiseUnknownFuncId(AFuncId);
  // The message names the limit that was broken: with Min 1 and Max 2, three arguments report 2
  // under code 4021, none reports 1 under code 4020.
  if (AArgCount < f->Min || AArgCount > f->Max) {
    const bool few = AArgCount < f->Min;
    Manager().Errors().Error(Format(u"%s(%d)", {UString(f->Name), few ? f->Min : f->Max}), few ? 4020 : 4021);
    // The call's arguments give way to one error value, so that the formula
    // does not go on with a stale operand in place of the call.
    FStack.SetResult(AArgCount);
    FStack.Push(errValue);
    return;
  }
  FStack.SetResult(AArgCount);
  Run(AFuncId, AArgCount);
}

void TXLSEvaluator::DoFunction(const UString& AName, int32_t AArgCount, bool AIsName) {
  if (!OnUserFunction) {
    FStack.SetResult(AArgCount);
    FStack.Push(errNA);
    return;
  }
  TXLSUserFuncData data;
  data.FIsName = AIsName;
  data.FSettings = &FStack.Settings();
  data.FArgs.resize(size_t(AArgCount));
  for (int32_t i = 0; i < AArgCount; ++i) data.FArgs[size_t(i)] = FStack.Pop();
  // Preset, so that a handler that does not know the name and leaves the result alone yields
  // errName.
  data.FResult.ValType = xfvtError;
  data.FResult.vErr = errName;
  OnUserFunction(AName, data);
  if (data.PostProcess()) FPostProcess = true;
  FStack.Push(data.FResult);
}

void TXLSEvaluator::DoIndirect(int32_t AArgCount) {
  // The optional second argument lies on top of the stack and has to come off before the text can
  // be reached.
  if (AArgCount == 2) {
    bool a1 = true;
    if (!FStack.PopResBoolean(a1)) return;
  }
  UString s;
  if (!FStack.PopResStr(s, true)) return;
  const size_t bang = s.find(u'!');
  if (bang != UString::npos && bang >= 1) return FStack.Push(errRef);
  int32_t c1 = 0, r1 = 0, c2 = 0, r2 = 0;
  // A text that names no cell is a reference error of the formula, not a
  // fault of the evaluation.
  if (!AreaStrToColRow(UpperCase(s), c1, r1, c2, r2)) return FStack.Push(errRef);
  // Equal corners are pushed as a single cell, so the result is a reference and not an area of one
  // cell.
  if (c1 == c2 && r1 == r2)
    FStack.PushRef(c1, r1);
  else
    FStack.PushArea(c1, r1, c2, r2);
}

// ---- Engine

std::unique_ptr<TXc12Manager> TXLSFormulaEngine::CreateManager(TQMVErrorManager& AErrors) {
  return std::make_unique<TXLSFormulaManager>(AErrors);
}

std::unique_ptr<TXLSFormulaEvaluator> TXLSFormulaEngine::CreateEvaluator(TXc12Manager& AManager) {
  return std::make_unique<TXLSEvaluator>(AManager);
}

void XLSInstallFormulaEngine() {
  // The foundation is handed a bare pointer, so the object must outlive the call; being static, it
  // is also the same one on repeated calls.
  static TXLSFormulaEngine engine;
  QMVSetFormulaEngine(&engine);
}

namespace {

// A program that links the engine (the deliverables link every folder) has
// its formula fields evaluated without a further call.
const bool G_EngineInstalled = [] {
  // An engine that was set earlier is kept.
  if (!QMVGetFormulaEngine()) XLSInstallFormulaEngine();
  return true;
}();

}  // namespace

}  // namespace qmv
