#pragma once
// Decoding the bytes of a text file into UTF-16 with a count of what could
// not be decoded, so a reader can keep going and still report bad input:
// byte-order marks, UTF-8 and UTF-16 in either byte order. Never throws.

#include <cstddef>
#include <string_view>

#include "platform/text/QMVString.h"

namespace qmv {

enum class TQMVTextBOM { None, Utf8, Utf16LE, Utf16BE };

// The byte-order mark at the start of ABytes and its length in bytes (0 without one).
TQMVTextBOM QMVDetectBOM(std::string_view ABytes, size_t& ALength);

// UTF-8 appended to AText. Every maximal ill-formed subsequence (bad lead
// byte, missing continuation, overlong form, surrogate, beyond U+10FFFF)
// becomes one U+FFFD; returns how many were replaced.
size_t QMVDecodeUtf8(std::string_view ABytes, UString& AText);

// True when ABytes is well-formed UTF-8 (what QMVDecodeUtf8 reads with no
// replacement), without decoding it.
bool QMVIsUtf8(std::string_view ABytes);

// UTF-16 in the given byte order appended to AText; a lone last byte (an odd
// byte count) becomes one U+FFFD. Unpaired surrogates are kept as they are
// (UTF-16 text may hold them). Returns how many were replaced (0 or 1).
size_t QMVDecodeUtf16(std::string_view ABytes, bool ABigEndian, UString& AText);

}  // namespace qmv
