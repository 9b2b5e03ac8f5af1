#pragma once
// Conversions between XML attribute text and typed values, all independent of
// the process locale ('.' decimals) unless stated; plus a Base64 decoder and a
// few text routines. Only XmlStrToBool, XmlStrToTime and XmlStrToDate raise
// (EQMVError); every other routine reports failure by its default or result.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/QMVDateTime.h"
#include "platform/text/QMVString.h"

namespace qmv {

// "true"/"1"/"t" and "false"/"0"/"f" in any case; raises
// "Invalid boolean value \"%s\"" for anything else.
bool XmlStrToBool(UStringView s);
bool XmlStrToBoolDef(UStringView s, bool aDefault);
// Only "true"/"false" in any case; V untouched on failure.
bool XmlTryStrToBool(UStringView s, bool& v);
// "True" for "1"/"true" (any case), else "False".
UString XmlStrToBoolToStr(UStringView s);
UString XmlBoolToStr(bool b);  // "1" / "0"

int32_t XmlStrToIntDef(UStringView s, int32_t aDefault);
bool XmlTryStrToInt(UStringView s, int32_t& v);
// Read as a signed 32-bit integer and stored unsigned ("-1" gives 4294967295).
bool XmlTryStrToInt(UStringView s, uint32_t& v);
// "#RRGGBB" reads the rest as hex; other text as an integer.
int32_t XmlStrHexToIntDef(UStringView s, int32_t aDefault);
UString XmlIntToStr(int64_t v);
UString XmlIntToHexStr(uint32_t v, int digits = 6);

double XmlStrToFloat(UStringView s);  // 0 when invalid
bool XmlTryStrToFloat(UStringView s, double& v);
UString XmlFloatToStr(double v);              // shortest form, 15 significant digits
UString XmlFloatToStr(double v, int digits);  // fixed, exactly Digits decimals

// "%d-%.2d-%.2dT%.2d:%.2d:%.2dZ"; no zone conversion, milliseconds dropped.
UString XmlDateTimeToStr(TDateTime v);
bool XmlTryStrToDate(UStringView s, TDateTime& v);
bool XmlTryStrToTime(UStringView s, TDateTime& v);
// ISO 8601 (YYYY-MM-DD[Thh:mm[:ss[.fff]][Z|+hh:mm]], zone applied, giving
// UTC); other text by fixed positions, date and optional time split at the
// first 'T'. V unchanged on failure.
bool XmlTryStrToDateTime(UStringView s, TDateTime& v);
// ISO 8601 as above (a blank may stand for the 'T'), read without the locale;
// 0 when it is no such date-time.
TDateTime XmlStrToDateTime(UStringView s);
// Always raise "Not implemented: XmlStrToTime" / "Not implemented: XmlStrToDate".
TDateTime XmlStrToTime(UStringView s);
TDateTime XmlStrToDate(UStringView s);

// Standard Base64; bytes outside the alphabet are skipped.
std::string BNDDecodeBase64(std::string_view s);
// Standard Base64 with padding, no line breaks.
std::string BNDEncodeBase64(std::string_view s);
// In place: TABs removed, every run of CR and LF becomes one blank.
void HtmlCheckText(UString& s);
// The part after the first ':' (the whole text without one).
UString NameOfQName(UStringView s);
// A byte string in a Windows code page to UTF-16 (precomposed), through the
// platform's code pages; bytes that do not convert become U+FFFD, and a code
// page the platform cannot convert gives every byte as Latin-1.
UString QmCodepageCvtText(int aCodePage, std::string_view s);

// A control character XML 1.0 cannot hold in any form (all but tab, line
// feed and carriage return): the writer leaves it out.
inline bool XmlDropsChar(char16_t c) { return c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r'; }

// Escapes ' " & < > with the five predefined entities (element text).
UString XmlEscape(UStringView s);
// The same for attribute values, plus LF, TAB and CR as "&#10;", "&#9;" and
// "&#13;": written raw, every reader would turn them into blanks.
UString XmlEscapeAttr(UStringView s);

}  // namespace qmv
