#pragma once
// UTF-8 decoding into a string the caller keeps, so that a reader which
// decodes one value after another reuses the string's storage instead of
// allocating a new string each time (U8 is built on it).

#include <string_view>

#include "platform/text/QMVString.h"

namespace qmv {

// Out = UTF8 decoded to UTF-16 (malformed sequences give U+FFFD, as U8).
// Allocates only when Out's capacity is smaller than UTF8's length; never throws
// except std::bad_alloc.
void AssignU8(UString& out, std::string_view utf8);
// The same, appended to what Out holds.
void AppendU8(UString& out, std::string_view utf8);

}  // namespace qmv
