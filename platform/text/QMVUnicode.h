#pragma once
// Unicode character classes of one UTF-16 code unit, as the run-time
// library's character tables answer them (ICU behind). A lone surrogate code
// unit belongs to no class here.

namespace qmv {

// True for the Unicode punctuation categories (Pc, Pd, Ps, Pe, Pi, Pf, Po).
bool IsPunctuation(char16_t c);
// True for U+0009..U+000D, U+0020, U+0085, U+00A0 and the categories Zs, Zl
// and Zp (so U+3000 and U+2028 count, U+200B does not).
bool IsWhiteSpace(char16_t c);
// True for the Unicode letter categories (Lu, Ll, Lt, Lm, Lo).
bool IsLetter(char16_t c);

}  // namespace qmv
