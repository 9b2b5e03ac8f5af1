/*
 * Checks that number parsing obeys the given separators, and that MulDiv rounds and fails as on
 * Windows.
 */
#include <gtest/gtest.h>

#include "platform/text/QMVFloatText.h"
#include "platform/QMVMulDiv.h"

using namespace qmv;

TEST(FloatText, DecimalSeparatorComesFromSettings) {
  TQMVFormatSettings comma;
  comma.DecimalSeparator = u',';
  struct {
    const char16_t* text;
    const TQMVFormatSettings* fs;
    bool ok;
    double value;
  } cases[] = {{u"1,5", &comma, true, 1.5},     {u"1.5", &comma, false, 0},  {u"-,5e1", &comma, true, -5},
               {u"1.5", &TQMVFormatSettings::Invariant(), true, 1.5},        {u"1,5", &TQMVFormatSettings::Invariant(), false, 0},
               {u"\t2\r\n", &comma, true, 2},   {u"1,000,5", &comma, false, 0}};
  for (const auto& c : cases) {
    // A failed parse must leave this mark in place.
    double v = -99;
    EXPECT_EQ(TryStrToFloat(c.text, v, *c.fs), c.ok) << ToUtf8(c.text);
    EXPECT_EQ(v, c.ok ? c.value : -99) << ToUtf8(c.text);
  }
  EXPECT_EQ(StrToFloatDef(u"x", 4), 4);
}

TEST(MulDiv, WindowsRoundingAndFailures) {
  // 10 * 192 / 72 is 26.67 and gives 27; halves go away from zero, so -7 / 2 gives -4. A zero
  // divisor or a result out of range gives -1. 70000 * 70000 exceeds 32 bits, so the product needs
  // a wider type.
  struct {
    int32_t a, b, c, expected;
  } cases[] = {{10, 192, 72, 27},  {-7, 1, 2, -4},       {7, 1, 2, 4},       {7, 1, -2, -4},     {1, 1, 3, 0},
               {2, 1, 3, 1},       {1, 2, 0, -1},        {INT32_MAX, 2, 1, -1}, {INT32_MIN, 1, 1, -1},
               {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}, {70000, 70000, 70000, 70000}};
  for (const auto& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}
