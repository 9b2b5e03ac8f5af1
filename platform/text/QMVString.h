#pragma once
// Document text is UTF-16 (std::u16string); UTF-8 appears only at the edges
// (files, XML, the command line). Every helper here keeps the run-time
// library's rules: positions are 1-based, out-of-range indexes and counts are
// clamped instead of failing, and "not found" from Pos is 0.

#include <cstdint>
#include <string>
#include <string_view>

namespace qmv {

using UString = std::u16string;
using UStringView = std::u16string_view;

// UTF-8 <-> UTF-16. Malformed input becomes U+FFFD; nothing throws.
UString U8(std::string_view utf8);
std::string ToUtf8(UStringView s);
// The same, appended to what Out holds.
void AppendUtf8(std::string& out, UStringView s);

// Latin-1 bytes to UTF-16, one code unit per byte (for byte strings carried in
// UStrings) and back (code units above 255 become '?').
UString FromLatin1(std::string_view bytes);
std::string ToLatin1(UStringView s);

// 1-based substring: Index below 1 counts as 1; Count is clamped to what exists.
UString Copy(UStringView s, int64_t index, int64_t count);
// Removes Count code units from Index (1-based); out-of-range does nothing.
void Delete(UString& s, int64_t index, int64_t count);
// Inserts Sub before Index (1-based), clamped to 1..Length+1.
void Insert(UStringView sub, UString& s, int64_t index);
// 1-based position of Sub in S at or after Offset; 0 when absent or Sub empty.
int64_t Pos(UStringView sub, UStringView s, int64_t offset = 1);

// Trim strips every code unit up to U+0020 (control characters included).
UString Trim(UStringView s);
UString TrimLeft(UStringView s);
UString TrimRight(UStringView s);

// ASCII-only case mapping (the run-time library's LowerCase/UpperCase).
UString LowerCase(UStringView s);
UString UpperCase(UStringView s);
// Unicode case mapping per code unit, so the length never changes.
UString AnsiLowerCase(UStringView s);
UString AnsiUpperCase(UStringView s);
char16_t CharLower(char16_t c);
char16_t CharUpper(char16_t c);
bool SameText(UStringView a, UStringView b);  // ASCII case-insensitive equality
int CompareText(UStringView a, UStringView b);  // ASCII case-insensitive order

// Locale-independent integer text.
UString IntToStr(int64_t v);
UString IntToHex(uint64_t v, int digits);  // upper-case, zero-padded to Digits
// Decimal, with optional sign and surrounding blanks; a leading '$' or "0x"
// reads hex, as the run-time library does. Returns false on anything else.
bool TryStrToInt(UStringView s, int64_t& out);
int64_t StrToIntDef(UStringView s, int64_t def);

}  // namespace qmv
