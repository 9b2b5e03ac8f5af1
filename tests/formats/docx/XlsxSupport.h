#pragma once
// Spreadsheet packages written by LibreOffice Calc from the small fixtures of
// tests/fixtures/xlsx, converted in one run and cached in the build folder.
#include <map>
#include <string>

namespace xlsxtest {

// Output path by fixture name ("shapes.fods"). Empty with the test skipped
// when LibreOffice is not installed; a failed conversion fails the test.
std::map<std::string, std::string> CalcPackages();

}  // namespace xlsxtest
