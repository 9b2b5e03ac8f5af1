#pragma once
// LibreOffice Calc as the peer of the formula engine: a table of formulas
// written into one flat spreadsheet (formulas in column A, the shared data
// block in columns D onwards), recalculated and exported to CSV in one
// headless run, cached in the build folder while the table is unchanged.
#include <string>
#include <vector>

#include "formula/XLSCellStore.h"

namespace wltest {

// The data every case may refer to: D1:D10 the numbers 1..10, E1:E6 texts,
// F1:F5 mixed values, G1 #DIV/0!, H1:H6 cash flows, I1:I6 their dates,
// J1:J8 sorted numbers with ties, K1:K4 booleans and blanks.
void FillSheetData(qmv::TXLSCellMap& ACells);

// Calc's value of each formula as CSV text ("" when the suite is absent;
// *AWhy tells why). AName names the cache files.
std::vector<std::string> CalcValues(const std::string& AName, const std::vector<std::string>& AFormulas,
                                    std::string* AWhy);

// Our value of a formula at row ARow (0-based) of column A, as Calc's CSV
// shows values: numbers with 15 significant digits, TRUE/FALSE, errors by name.
std::string OurValue(const std::string& AFormula, int32_t ARow, const qmv::TXLSFormulaSettings* ASettings = nullptr);

// Numbers agree to ARel relative (or 1e-12 absolute near 0); texts exactly;
// Calc's Err:502 (invalid argument) counts as #NUM!.
bool SameValue(const std::string& AOurs, const std::string& APeer, double ARel);

}  // namespace wltest
