#pragma once
// Constant data every new document starts from: the default style sheet (a
// WordprocessingML styles part, which the DOCX reader's default-styles entry
// fills a style table from), a placeholder picture and the crop cursor masks.

#include <cstddef>
#include <cstdint>

#include "platform/text/QMVString.h"

namespace qmv {

// The default style sheet: the XML declaration and one w:styles element with
// 23 styles (Normal, the note, balloon, heading and TOC styles, the two table
// styles and No List, each once).
extern const UStringView QMVDefaultStyles;

// A 200 x 200 pixel, 8-bit RGB PNG file with pHYs and iCCP chunks.
inline constexpr size_t QMV_DUMMY_PNG_SIZE = 3928;
extern const uint8_t QMV_DUMMY_PNG[QMV_DUMMY_PNG_SIZE];

// The AND and XOR masks of the 32 x 32 monochrome crop cursor, one bit per
// pixel, rows top to bottom, most significant bit leftmost.
inline constexpr size_t QMVCursorCropMaskSize = 128;
extern const uint8_t QMVCursorCropAND[QMVCursorCropMaskSize];
extern const uint8_t QMVCursorCropXOR[QMVCursorCropMaskSize];

}  // namespace qmv
