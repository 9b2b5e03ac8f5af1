#pragma once
// Helpers shared by the symbology encoders of TQMVBarcode (not for other users).

#include <string_view>

#include "foundation/barcode/QMVBarcode.h"

namespace qmv::barcode {

inline bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
inline int DigitOf(char16_t c) { return c - u'0'; }

// True when Text is non-empty and consists of '0'..'9' only.
bool AllDigits(UStringView text);

// The EAN/UPC and GS1 modulo-10 check digit of a digit text: weights 3 and 1
// alternately from the right, the rightmost weighted 3. Text must be digits.
char16_t Modulo10Digit(UStringView digits);

// Turns bar/space widths '1'..'4' (a bar first) into module characters: a
// width at an odd position becomes the bar '5'..'8', at an even one the space
// '0'..'3'.
UString WidthsToModules(std::string_view widths);

// Appends a C string of module characters.
inline void Add(UString& s, const char* modules) {
  for (; *modules; ++modules) s.push_back(static_cast<char16_t>(*modules));
}

// The 2 of 5 element patterns of the digits, W wide and N narrow.
extern const char* const kPattern2of5[10];

// The "&FNC1;" marker of the Code 128 texts.
inline constexpr UStringView kFNC1Marker = u"&FNC1;";

}  // namespace qmv::barcode
