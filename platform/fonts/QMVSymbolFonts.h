#pragma once
// Symbol-encoded fonts (Symbol, Wingdings) and the characters documents
// store for them: a byte of the font's own encoding, plain (0x20..0xFF) or
// in the private-use block the symbol cmap uses (0xF020..0xF0FF). Those
// fonts are not on Linux; their stand-ins draw Unicode, so such characters
// are recoded before they are measured or drawn. One code unit stays one
// code unit, so positions and widths line up with the stored text.
#include "platform/text/QMVString.h"

namespace qmv {

enum TQMVSymbolEncoding : uint8_t { asySymbol, asyWingdings, asyNone };

// The encoding of a font family when it is a symbol font whose characters
// must be recoded here (case-insensitive), else asyNone.
TQMVSymbolEncoding QMVSymbolEncodingOf(UStringView Family);

// Ch recoded for the encoding; unchanged when the encoding or the table has
// no Unicode character for it.
char16_t QMVSymbolToUnicode(TQMVSymbolEncoding Encoding, char16_t Ch);

// Text with every character recoded (same length); Text itself for asyNone.
UString QMVSymbolTextToUnicode(TQMVSymbolEncoding Encoding, const UString& Text);

}  // namespace qmv
