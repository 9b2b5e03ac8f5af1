#pragma once
// The byte format of encoded formulas: token identifiers, the token-size
// table, the spreadsheet error values and the table of built-in functions
// through which a function token names its function.

#include <array>
#include <cstdint>

#include "foundation/QMVFormulaIntf.h"
#include "platform/text/QMVString.h"

namespace qmv {

// Token identifiers (the first byte of every token).
enum : uint8_t {
  xptgAdd = 0x03,
  xptgSub = 0x04,
  xptgMul = 0x05,
  xptgDiv = 0x06,
  xptgPower = 0x07,
  xptgConcat = 0x08,
  xptgLT = 0x09,
  xptgLE = 0x0A,
  xptgEQ = 0x0B,
  xptgGE = 0x0C,
  xptgGT = 0x0D,
  xptgNE = 0x0E,
  xptgISect = 0x0F,
  xptgUnion = 0x10,
  xptgRange = 0x11,
  xptgUPlus = 0x12,
  xptgUMinus = 0x13,
  xptgPercent = 0x14,
  xptgParen = 0x15,
  xptgErr = 0x1C,
  xptgBool = 0x1D,
  xptgNum = 0x1F,
  xptgArray = 0x80,
  xptgFunc = 0x81,
  xptgFuncVar = 0x82,
  xptgName = 0x83,
  xptgRef = 0x84,
  xptgArea = 0x86,
  xptgRefErr = 0x87,
  xptgAreaErr = 0x88,
  xptgInt = 0x89,
  xptgStr = 0x8A,
  xptgWS = 0xA0,
  xptgRPar = 0xA1,  // closing marker, only while encoding
  xptgRef1d = 0xA2,
  xptgRef3d = 0xA3,
  xptgXRef1d = 0xA4,
  xptgXRef3d = 0xA5,
  xptgArea1d = 0xA6,
  xptgArea3d = 0xA7,
  xptgXArea1d = 0xA8,
  xptgXArea3d = 0xA9,
  xptgRef1dError = 0xB0,
  xptgRef3dError = 0xB1,
  xptgArea1dError = 0xB2,
  xptgArea3dError = 0xB3,
  xptgArrayChildFmla = 0xB8,
  xptgDataTableFmla = 0xBA,
  xptgDataTableChildFmla = 0xBB,
  xptgTable = 0xBC,
  xptgTableCol = 0xBD,
  xptgTableSpecial = 0xBE,
  xptgComma = 0xF0,  // list separator, only while encoding
  xptgMissArg = 0xF1,
  xptgUserFunc = 0xF2,
  xptgUserName = 0xF3,
};

// Absolute bits of the row (32-bit) and column (16-bit) fields.
inline constexpr uint32_t XLSRowAbsolute = 0x80000000u;
inline constexpr uint16_t XLSColAbsolute = 0x8000u;
inline constexpr int32_t XLSMaxRow = 1048575;
inline constexpr int32_t XLSMaxCol = 16383;

// Display texts of the error values, indexed by TXc12CellError.
extern const std::array<const char16_t*, 9> Xc12CellErrorNames;
// The error whose display text is AText (case-insensitive); errUnknown when none.
TXc12CellError Xc12CellErrorByName(UStringView AText);

// Size in bytes of a token by identifier; -1 where variable or unknown.
extern const std::array<int32_t, 256> G_XLSPtgsSize;
// The size of the token at AP with AAvail bytes left, variable-length tokens
// included (0x87 and 0x88 count 7 and 13); -1 for an unknown identifier or a
// token that claims more bytes than are left.
int32_t XLSPtgsTokenSize(const uint8_t* AP, int64_t AAvail);

enum TXLSExcelFuncType : uint8_t { xeftNormal, xeftArray };

struct TXc12FuncData {
  int32_t Id;
  int32_t Min;
  int32_t Max;  // 254: any number
  const char16_t* Name;
  TXLSExcelFuncType Type_ = xeftNormal;
};
using PXc12FuncData = const TXc12FuncData*;

inline constexpr int32_t XLSMaxFuncArgs = 254;
// The highest function identifier; EDATE (873) closes the table.
inline constexpr int32_t XLSHighestFuncId = 873;

// The built-in functions by identifier and by name.
class TXLSExcelFuncNames {
 public:
  TXLSExcelFuncNames();

  int32_t Count() const { return XLSHighestFuncId + 1; }
  // The identifier of AName (case-insensitive), -1 when unknown.
  int32_t FindId(UStringView AName) const;
  // The name of AId; empty for an identifier without a row. Raises for an
  // identifier outside 0..Count()-1.
  UString FindName(int32_t AId) const;
  // The row of AIndex, or null (also outside the table).
  PXc12FuncData Items(int32_t AIndex) const;
  // The row's Min; raises "Unknown function id \"%d\"" without a row.
  int32_t ArgCount(int32_t AId) const;
  bool ArgCount(int32_t AId, int32_t& AMin, int32_t& AMax) const;
  bool FixedArgs(int32_t AId) const;

 private:
  PXc12FuncData Row(int32_t AId) const;
  std::array<PXc12FuncData, XLSHighestFuncId + 1> FById{};
};

const TXLSExcelFuncNames& G_XLSExcelFuncNames();

// "Unknown function id \"%d\"".
[[noreturn]] void XLSRaiseUnknownFuncId(int32_t AId);

}  // namespace qmv
