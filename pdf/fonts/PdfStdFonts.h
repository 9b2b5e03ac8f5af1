#pragma once
// Metrics of the twelve standard Type 1 fonts of every PDF reader (Times,
// Helvetica and Courier in four styles), never embedded. Index = family
// (0 Times, 1 Helvetica, 2 Courier) x 4 + style (0 regular, 1 bold,
// 2 italic, 3 bold italic).

#include <cstdint>
#include <string_view>

namespace qmv {

// "Times-Roman" ... "Courier-BoldOblique"; nullptr outside 0..11.
const char* PdfStandardFontName(int Index);
// Index of a standard name (exact case), -1 when it is none.
int PdfStandardFontIndex(std::string_view Name);
// The 224 widths of the codes 32..255, or nullptr (Courier: every width 600).
const uint16_t* PdfStandardFontWidths(int Index);
int32_t PdfStandardFontAscent(int Index);
int32_t PdfStandardFontDescent(int Index);

}  // namespace qmv
