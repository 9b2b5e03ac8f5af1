#include <gtest/gtest.h>

#include "platform/text/QMVUnicode.h"

using namespace qmv;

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
