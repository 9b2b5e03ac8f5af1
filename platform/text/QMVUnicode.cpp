/*
 * Classifies one code unit by its ICU general category; white space below U+0100 and ASCII letters
 * are answered without ICU, punctuation never is.
 */
#include "platform/text/QMVUnicode.h"

#include <unicode/uchar.h>

#include "platform/text/QMVIcu.h"

namespace qmv {

bool IsPunctuation(char16_t c) {
  return (IcuGcMask(static_cast<UChar32>(c)) & U_GC_P_MASK) != 0;
}

bool IsWhiteSpace(char16_t c) {
  if ((c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0) return true;
  if (c < 0x100) return false;
  return (IcuGcMask(static_cast<UChar32>(c)) & U_GC_Z_MASK) != 0;
}

bool IsLetter(char16_t c) {
  // Setting bit 0x20 folds 'A'..'Z' onto 'a'..'z'; '@' becomes 0x60 and '[' 0x7B, both outside.
  if (c < 0x80) return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
  return (IcuGcMask(static_cast<UChar32>(c)) & U_GC_L_MASK) != 0;
}

}  // namespace qmv
