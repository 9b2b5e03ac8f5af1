#pragma once
// Cell-reference text and numbers (0-based columns 0..16383, rows
// 0..1048575): A1 text to columns and rows and back.

#include <cstdint>

#include "platform/text/QMVString.h"

namespace qmv {

bool ColStrToCol(UStringView S, int32_t& Col);
bool RowStrToRow(UStringView S, int32_t& Row);
bool RefStrToColRow(UStringView S, int32_t& Col, int32_t& Row);
bool RefStrToColRow(UStringView S, int32_t& Col, int32_t& Row, bool& ColAbs, bool& RowAbs);
// Drops a sheet prefix ("Sheet1!"); whole columns (A:C) and rows (3:5) count.
bool AreaStrToColRow(UStringView S, int32_t& Col1, int32_t& Row1, int32_t& Col2, int32_t& Row2);
// Two flagged cells joined by ":", without sheet, columns or rows.
bool AreaStrToColRow(UStringView S, int32_t& Col1, int32_t& Row1, int32_t& Col2, int32_t& Row2, bool& C1Abs,
                     bool& R1Abs, bool& C2Abs, bool& R2Abs);

UString ColToRefStr(int32_t Col, bool Absolute);
UString RowToRefStr(int32_t Row, bool Absolute);
UString ColRowToRefStr(int32_t Col, int32_t Row);
UString ColRowToRefStr(int32_t Col, int32_t Row, bool ColAbs, bool RowAbs);
UString ColsToRefStr(int32_t Col1, int32_t Col2, bool Absolute);
UString RowsToRefStr(int32_t Row1, int32_t Row2, bool Absolute);
UString AreaToRefStr(int32_t Col1, int32_t Row1, int32_t Col2, int32_t Row2);
UString AreaToRefStr(int32_t Col1, int32_t Row1, int32_t Col2, int32_t Row2, bool C1Abs, bool R1Abs, bool C2Abs,
                     bool R2Abs);
UString ShortAreaToRefStr(int32_t Col1, int32_t Row1, int32_t Col2, int32_t Row2);
bool IsValidArea(int32_t Col1, int32_t Row1, int32_t Col2, int32_t Row2);

}  // namespace qmv
