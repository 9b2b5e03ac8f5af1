/*
 * Pins down the text that Format and FloatToStrInvariant produce, from padding and rounding to
 * separators. Bad formats and arguments must raise instead of printing something.
 */
#include <gtest/gtest.h>

#include "platform/QMVError.h"
#include "platform/text/QMVFormat.h"

using namespace qmv;

TEST(Format, SpecifiersOfTheRunTimeLibrary) {
  EXPECT_EQ(Format(u"Row %d: %s", {12, u"x"}), u"Row 12: x");
  EXPECT_EQ(Format(u"  Color: %.8X", {0xFF0000u}), u"  Color: 00FF0000");
  EXPECT_EQ(Format(u"%x", {255}), u"FF");
  // Precision pads with zeros, width pads with blanks, and a minus sign aligns to the left.
  EXPECT_EQ(Format(u"%.3d|%5d|%-5d|", {7, 42, 42}), u"007|   42|42   |");
  EXPECT_EQ(Format(u"%.1f %.1f %.1f", {0.25, 0.15, -1.05}), u"0.3 0.2 -1.1");  // halves up on the decimal digits
  // A negative value that rounds to zero loses its sign.
  EXPECT_EQ(Format(u"%.2f", {-0.001}), u"0.00");
  EXPECT_EQ(Format(u"%f", {2.0}), u"2.00");
  EXPECT_EQ(Format(u"%n", {1234567.891}), u"1,234,567.89");
  EXPECT_EQ(Format(u"%g", {0.1}), u"0.1");
  // Explicit argument indexes count from 0.
  EXPECT_EQ(Format(u"%1:s %0:s", {u"a", u"b"}), u"b a");
  EXPECT_EQ(Format(u"100%%", {}), u"100%");
}

TEST(Format, DecimalSeparatorComesFromTheSettingsNeverTheLocale) {
  TQMVFormatSettings de;
  de.DecimalSeparator = u',';
  de.ThousandSeparator = u'.';
  EXPECT_EQ(Format(u"%.2f", {3.14159}, de), u"3,14");
  EXPECT_EQ(Format(u"%n", {1234.5}, de), u"1.234,50");
}

TEST(Format, MissingOrMismatchedArgumentsRaise) {
  EXPECT_THROW(Format(u"%d %d", {1}), EQMVError);
  EXPECT_THROW(Format(u"%d", {u"text"}), EQMVError);
  // An integer is not converted for a floating-point specifier; callers must pass 2.0, not 2.
  EXPECT_THROW(Format(u"%f", {1}), EQMVError);
  EXPECT_THROW(Format(u"%", {}), EQMVError);
}

TEST(FloatToStrInvariant, ShortestTextThatReadsBack) {
  EXPECT_EQ(FloatToStrInvariant(12.0), u"12");
  EXPECT_EQ(FloatToStrInvariant(0.1), u"0.1");
  EXPECT_EQ(FloatToStrInvariant(-2.5), u"-2.5");
}

// General text keeps 15 significant digits, also for a number below one,
// whose zeros after the point are no digits of precision.
TEST(FloatToStrInvariant, FifteenSignificantDigits) {
  // 1/7000 is 0.000142857142857142857...: the three zeros after the point do not count, so the
  // fifteen digits start at the first 1 and the last one rounds from 2 up to 3.
  const struct {
    double v;
    const char16_t* text;
  } cases[] = {
      {1.0 / 7000, u"0.000142857142857143"}, {2.0 / 3, u"0.666666666666667"},
      {-1.0 / 300, u"-0.00333333333333333"}, {1.0 / 3 * 1e6, u"333333.333333333"},
      {123456789012345.6, u"123456789012346"},  {0.001, u"0.001"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToStrInvariant(c.v), c.text) << c.v;
  EXPECT_EQ(Format(u"%g", {1.0 / 7000}), u"0.000142857142857143");
}
