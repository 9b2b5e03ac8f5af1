/*
 * Checks the character classes against hand-picked samples, and the script lookup that works
 * without ICU against ICU itself over the whole code point range.
 */
#include <gtest/gtest.h>

#include "platform/text/QMVIcu.h"
#include "platform/text/QMVUnicode.h"

using namespace qmv;

// Symbols such as + and $ are not punctuation here, and the zero width space U+200B is not white
// space. A lone surrogate must fall in neither class.
TEST(Unicode, PunctuationAndWhiteSpaceClasses) {
  struct Case {
    char16_t c;
    bool punct, white;
  } cases[] = {
      {u',', true, false},      {u'-', true, false},      {u'_', true, false},  {u'(', true, false},
      {u'\u00AB', true, false}, {u'\u2014', true, false}, {u'\u3001', true, false},
      {u'+', false, false},     {u'$', false, false},     {u'a', false, false}, {u'5', false, false},
      {u' ', false, true},      {u'\t', false, true},     {u'\r', false, true}, {u'\x0B', false, true},
      {u'\x0C', false, true},   {u'\u0085', false, true}, {u'\u00A0', false, true},
      {u'\u3000', false, true}, {u'\u2028', false, true}, {u'\u2029', false, true},
      {u'\x08', false, false},  {u'\u200B', false, false}, {static_cast<char16_t>(0xD800), false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsPunctuation(c.c), c.punct) << std::hex << static_cast<int>(c.c);
    EXPECT_EQ(IsWhiteSpace(c.c), c.white) << std::hex << static_cast<int>(c.c);
  }
}

// The answers given without loading ICU are ICU's own, for every code point.
TEST(Unicode, ScriptsKnownWithoutIcuAgreeWithIcu) {
  int known = 0;
  for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
    UScriptCode script = USCRIPT_INVALID_CODE;
    if (!QMVKnownScript(c, script)) continue;
    ++known;
    UErrorCode err = U_ZERO_ERROR;
    EXPECT_EQ(script, QMVIcu().scriptGetScript(c, &err)) << std::hex << c;
    EXPECT_TRUE(U_SUCCESS(err)) << std::hex << c;
    // A combining mark must never be answered by the lookup, whatever script it would give.
    EXPECT_EQ(IcuGcMask(c) & U_GC_M_MASK, 0u) << std::hex << c;
  }
  UScriptCode script;
  for (UChar32 c : {0x2022, 0x2013, 0x25AA, 0x27A2, 0xF0B7}) EXPECT_TRUE(QMVKnownScript(c, script)) << std::hex << c;
  // Letters, a combining mark, an unassigned code point and a Braille pattern must be left to ICU.
  for (UChar32 c : {0x41, 0x0301, 0x05D0, 0x2065, 0x2800, 0x4E2D}) EXPECT_FALSE(QMVKnownScript(c, script)) << std::hex << c;
  // Keeps the loop above from passing emptily if the lookup refused nearly everything.
  EXPECT_GT(known, 8000);
}
