#pragma once
// Constant tables shared by the whole system (clipboard-format, picture-type
// and unit names, font sizes, formatting-mark map, hex tables, magic numbers,
// paper sizes) and the lookups that detect a type from them.

#include <array>
#include <cstdint>
#include <string_view>

#include "foundation/QMVDefs.h"
#include "platform/io/QMVStream.h"

namespace qmv {

// Shown by the paste-special dialog, one per TQMVClipboardFormat.
extern const char16_t* const TQMVClipboardFormatNames[acfMetafile + 1];
// Font sizes offered by the font dialog, in points.
extern const int QMVStdFontSizes[16];
// Codes 0..127 to the character that shows them with formatting marks on:
// 13 -> U+00B6 (pilcrow), 32 -> U+00B7 (middle dot), every other code itself.
extern const std::array<char16_t, 128> NonPrintableCharMap;
// File-name extensions of embedded pictures, one per TQMVPictureType.
extern const char16_t* const QMVPictureTypeName[aptUnknown + 1];
// Names of the display units, one per TQMVSysOptDistUnit.
extern const char16_t* const TQMVSysOptDistUnitNames[asoduPicas + 1];
// Entry N is N as two upper-case hex digits, "00" .. "FF" (byte strings).
extern const char HexStrs255[256][3];
// '0'..'9' -> 0..9, 'A'..'F' and 'a'..'f' -> 10..15, every other code 0.
extern const std::array<uint8_t, 128> HexCharTable;
// Paper sizes in points, indexed by TQMVPaperSize.
extern const TQMVPaperSizeData QMVDefPaperSizes[apsAnsiB + 1];

// Magic numbers, as bytes.
inline constexpr std::string_view QMV_MAGIC_BMP = std::string_view("BM", 2);
inline constexpr std::string_view QMV_MAGIC_JPG = std::string_view("\xFF\xD8", 2);
inline constexpr std::string_view QMV_MAGIC_PNG = std::string_view("\x89PNG\r\n\x1A\n", 8);
inline constexpr std::string_view QMV_MAGIC_GIF87a = std::string_view("GIF87a", 6);
inline constexpr std::string_view QMV_MAGIC_GIF89a = std::string_view("GIF89a", 6);
// The placeable Windows metafile header; 01 00 00 00 is the first record of an
// enhanced metafile, told apart by " EMF" at offset 40.
inline constexpr std::string_view QMV_MAGIC_WMF = std::string_view("\xD7\xCD\xC6\x9A", 4);
inline constexpr std::string_view QMV_MAGIC_EMF = std::string_view("\x01\x00\x00\x00", 4);
inline constexpr std::string_view XLS_MAGIC_COMPOUND = std::string_view("\xD0\xCF\x11\xE0\xA1\xB1", 6);
inline constexpr std::string_view XLS_MAGIC_ZIP = std::string_view("PK\x03\x04", 4);
inline constexpr std::string_view XLS_MAGIC_RTF = std::string_view("{\\rtf", 5);

// True when the stream begins with Bytes (an empty Bytes always matches).
// Compares from position 0 and leaves the stream at position 0; a short
// stream is a mismatch, never an error.
bool TestMagic(TStream& stream, std::string_view bytes);
// xkftCompound, xkftZIP, xkftRTF or xkftUnknown from the first bytes; the
// stream is left at position 0.
TXLSKnownFiletype FileTypeFromMagic(TStream& stream);
// Picture type from a file extension, with or without its dot, any case;
// aptUnknown for an extension not known.
TQMVPictureType PictureTypeFromExt(UStringView ext);
// The first paper size whose width and height are each within 0.1 point of
// the given ones (points); apsCustom when none is.
TQMVPaperSize MatchPaperSize(double width, double height);

}  // namespace qmv
