#pragma once
// Free number routines shared by the readers, writers, the formula engine,
// layout and the dialogs: clamping, numerals, locale-independent and currency
// parsing, decimal rounding, sorting and multiply-divide. No state.

#include <cstdint>

#include "foundation/QMVDefs.h"
#include "platform/QMVSettings.h"
#include "platform/text/QMVString.h"

namespace qmv {

// Ranges. Fork clamps Value into Low..High (Low wins when Low > High); a NaN
// Value gives Low, so the result is always a number in range.
int32_t Fork(int32_t low, int32_t high, int32_t value);
double Fork(double low, double high, double value);
// True when Low <= Value <= High (false for NaN).
bool Within(int32_t low, int32_t high, int32_t value);
bool Within(double low, double high, double value);
// Swaps A and B when A > B.
void Normalize(int32_t& a, int32_t& b);
void Swap(int32_t& a, int32_t& b);
void Swap(double& a, double& b);

// Exactly two hexadecimal digits (either case): 0..255; any other text 0.
int32_t HexStrToInt(UStringView s);
// 1 to 32 characters, '1' counting as a set bit and anything else as 0, last
// character least significant; other lengths 0. 32 digits wrap to 32-bit signed.
int32_t BinStrToInt(UStringView s);
// Digits binary digits of Value (low bits), most significant first; Digits
// outside 1..32 gives 8.
UString IntToBinStr(int32_t value, int32_t digits);
// Upper-case Roman numeral, greedily; empty below 1 and above QMVMaxRoman.
constexpr int32_t QMVMaxRoman = 99999;
UString IntToRoman(int32_t n);
// True when every code unit is '0'..'9' (true for an empty text).
bool StrIsNumeric(UStringView s);

// The number in S with '.' as decimal separator whatever the user's locale,
// or Default when S is not a number (see platform/text/QMVFloatText.h for the
// grammar; "INF", "NAN" and out-of-range values are not numbers).
double XmlStrToFloatDef(UStringView s, double def);

// A money amount carrying Settings' currency symbol: S is trimmed; currency
// formats 0 and 2 put the symbol first, every other format last; the rest is
// read with Settings' decimal separator. False (Value untouched) when the
// symbol is not there or the rest is not a number.
bool TryCurrencyStrToFloat(UStringView s, double& value, const TQMVFormatSettings& settings);

// V rounded to N decimals, halves away from zero, in extended precision.
// A V whose scaled value does not fit (huge N) comes back unchanged.
long double RoundToDecimal(long double v, int32_t n);

// Sorts ascending in place (quicksort, middle pivot). NaNs end up somewhere
// but never break the sort.
void SortDoubleArray(TDynDoubleArray& a);

// (A * B) div C with a 64-bit product, truncated towards zero, wrapped to 32
// bits. Raises EQMVError "Division by zero" when C is 0.
int32_t QMVMulDiv(int32_t a, int32_t b, int32_t c);
// A * B / C in 32-bit floating point. Raises EQMVError "Floating point
// division by zero" when C is 0.
float QMVMulDivF(float a, float b, float c);

}  // namespace qmv
