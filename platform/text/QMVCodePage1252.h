#pragma once
// The Windows-1252 code page ("ANSI" text of Western systems): Latin-1 with
// printable characters (euro sign, curly quotes, dashes ...) in 0x80..0x9F.
// Our own table, so no process locale or iconv state is involved.

#include <string>
#include <string_view>

#include "platform/text/QMVString.h"

namespace qmv {

// One code unit per byte; the five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value.
UString FromCp1252(std::string_view bytes);
// The character of one byte, as FromCp1252 reads it.
char16_t Cp1252Char(unsigned char AByte);
// One byte per code unit; a code unit the code page cannot hold becomes '?'.
std::string ToCp1252(UStringView s);

}  // namespace qmv
