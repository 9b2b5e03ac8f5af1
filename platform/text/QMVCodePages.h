#pragma once
// Text in a Windows code page, by its number, turned into UTF-16: 1252 (and
// 0, the ANSI code page of this platform) by our own table, 65001 as UTF-8,
// every other number through glibc iconv under the name glibc gives that
// code page. Nothing here reads or changes the process locale.

#include <cstdint>
#include <string_view>

#include "platform/text/QMVString.h"

namespace qmv {

// True when ACodePage can be converted here.
bool QMVCodePageKnown(int32_t ACodePage);
// Bytes in code page ACodePage into AText (replaced). A byte sequence the
// code page does not define, or one cut off at the end, gives one U+FFFD per
// byte skipped. False (AText emptied) for a code page that cannot be
// converted; never throws for any bytes.
bool QMVTryFromCodePage(int32_t ACodePage, std::string_view ABytes, UString& AText);
// AText in code page ACodePage into ABytes (replaced). False (ABytes
// emptied) when the code page cannot be converted or lacks a character of
// AText: nothing is replaced by a stand-in.
bool QMVTryToCodePage(int32_t ACodePage, UStringView AText, std::string& ABytes);

}  // namespace qmv
