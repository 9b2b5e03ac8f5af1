/*
 * Covers the string basics: UTF-8 to UTF-16 and back, the one-based editing functions, trimming,
 * case mapping and integer text. Conversion never fails on bad input but puts in U+FFFD, so such
 * text does not survive a round trip. The editing functions tolerate positions and counts out of
 * range, though not all in the same way.
 */
#include <gtest/gtest.h>

#include "platform/QMVError.h"
#include "platform/text/QMVString.h"
#include "platform/text/QMVUtf8Assign.h"

using namespace qmv;

TEST(Utf8, RoundTripsEveryPlane) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a é € 😀
  const UString u = U8(text);
  EXPECT_EQ(u, UString(u"a\u00E9\u20AC\U0001F600"));
  // Three characters of one unit each, plus two for the emoji.
  EXPECT_EQ(u.size(), 5u);  // the emoji is a surrogate pair
  EXPECT_EQ(ToUtf8(u), text);
}

TEST(Utf8, MalformedInputBecomesReplacementCharacters) {
  // A malformed sequence gives one replacement as a whole: the three bytes ED A0 80 become a
  // single U+FFFD, and decoding goes on at the "x".
  struct Case {
    std::string in;
    UString out;
  } cases[] = {
      {"\xFF", u"\uFFFD"},
      {"a\xC3", u"a\uFFFD"},              // truncated sequence
      {"\xC0\xAF", u"\uFFFD"},            // overlong '/'
      {"\xED\xA0\x80x", u"\uFFFDx"},      // encoded surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(U8(c.in), c.out) << c.in;
  EXPECT_EQ(ToUtf8(UString(1, char16_t(0xD800))), "\xEF\xBF\xBD");  // lone surrogate
}

// Runs of ASCII are converted several units at a time: a character beyond
// ASCII, a pair or a malformed byte at every place around those chunks.
TEST(Utf8, CharactersBeyondAsciiAtEveryOffsetOfAsciiRuns) {
  struct Case {
    std::string bytes;
    UString units;
    // Differs from the input just for 0xFF, which comes back as the three bytes of U+FFFD.
    std::string back;  // what the units give back
  } cases[] = {
      {"\xC3\xA9", u"\u00E9", "\xC3\xA9"},
      {"\xE2\x82\xAC", u"\u20AC", "\xE2\x82\xAC"},
      {"\xF0\x9F\x98\x80", u"\U0001F600", "\xF0\x9F\x98\x80"},
      {"\xFF", u"\uFFFD", "\xEF\xBF\xBD"},
  };
  // Prefixes of 0 to 17 units move the character across the chunk borders, and the three suffix
  // lengths vary how much ASCII is left to convert after it.
  for (const auto& c : cases)
    for (size_t k = 0; k < 18; ++k)
      for (size_t m : {size_t(0), size_t(3), size_t(9)}) {
        const std::string in = std::string(k, 'x') + c.bytes + std::string(m, 'y');
        const UString units = UString(k, u'x') + c.units + UString(m, u'y');
        EXPECT_EQ(U8(in), units) << k << " " << m;
        EXPECT_EQ(ToUtf8(units), std::string(k, 'x') + c.back + std::string(m, 'y')) << k << " " << m;
        // Text already there must survive, and it shifts where the converted units are written.
        UString appended = u"ab";
        AppendU8(appended, in);
        EXPECT_EQ(appended, u"ab" + units) << k << " " << m;
      }
  EXPECT_EQ(ToUtf8(UString(20, u'a')), std::string(20, 'a'));
  EXPECT_EQ(U8(std::string(20, 'a')), UString(20, u'a'));
}

TEST(OneBased, CopyDeleteInsertPosClampLikeTheRunTimeLibrary) {
  EXPECT_EQ(Copy(u"abcdef", 2, 3), u"bcd");
  EXPECT_EQ(Copy(u"abcdef", 0, 2), u"ab");     // index below 1 counts as 1
  EXPECT_EQ(Copy(u"abcdef", 5, 100), u"ef");   // count clamped
  EXPECT_EQ(Copy(u"abcdef", 7, 1), u"");
  EXPECT_EQ(Copy(u"abcdef", 2, -1), u"");

  UString s = u"abcdef";
  Delete(s, 2, 2);
  EXPECT_EQ(s, u"adef");
  // Unlike Copy, Delete does not raise a low index to 1.
  Delete(s, 0, 2);  // out of range: nothing
  EXPECT_EQ(s, u"adef");
  Delete(s, 3, 99);
  EXPECT_EQ(s, u"ad");
  Insert(u"XY", s, 2);
  EXPECT_EQ(s, u"aXYd");
  // A position past the end appends.
  Insert(u"!", s, 99);
  EXPECT_EQ(s, u"aXYd!");

  EXPECT_EQ(Pos(u"b", u"abcb"), 2);
  // The search starts at 3, but the result still counts from the start of the string.
  EXPECT_EQ(Pos(u"b", u"abcb", 3), 4);
  EXPECT_EQ(Pos(u"z", u"abc"), 0);
  // An empty pattern counts as not found.
  EXPECT_EQ(Pos(u"", u"abc"), 0);
}

TEST(Trim, StripsEveryCodeUnitUpToSpace) {
  EXPECT_EQ(Trim(u"\x01\t a b \r\n\x1F"), u"a b");
  EXPECT_EQ(TrimLeft(u"  a "), u"a ");
  EXPECT_EQ(TrimRight(u"  a "), u"  a");
  EXPECT_EQ(Trim(u"\u00A0a"), u"\u00A0a");  // no-break space is not stripped
}

TEST(CaseMapping, AsciiAndUnicodeKeepTheLength) {
  EXPECT_EQ(LowerCase(u"ÄBC"), u"Äbc");  // ASCII only
  EXPECT_EQ(AnsiLowerCase(u"ÄBC"), u"äbc");
  EXPECT_EQ(AnsiUpperCase(u"straße"), u"STRAßE");  // ß has no one-unit upper case
  EXPECT_TRUE(SameText(u"Hello", u"hELLO"));
  // Case is ignored, so "c" against "D" decides; by plain code units "a" (97) would sort after "A"
  // (65).
  EXPECT_LT(CompareText(u"abc", u"ABD"), 0);
}

TEST(IntegerText, ParsesLikeTheRunTimeLibrary) {
  // A "$" or "0x" prefix selects hexadecimal, and blanks around the number are allowed. Twenty
  // nines exceed the 64-bit range and are refused, not wrapped.
  struct Case {
    const char16_t* in;
    bool ok;
    int64_t value;
  } cases[] = {
      {u"42", true, 42},   {u" -7 ", true, -7}, {u"+3", true, 3}, {u"$FF", true, 255},
      {u"0x10", true, 16}, {u"", false, 0},     {u"1.5", false, 0}, {u"abc", false, 0},
      {u"-", false, 0},    {u"99999999999999999999", false, 0},
  };
  for (const auto& c : cases) {
    int64_t v = 0;
    EXPECT_EQ(TryStrToInt(c.in, v), c.ok) << ToUtf8(c.in);
    if (c.ok) {
      EXPECT_EQ(v, c.value) << ToUtf8(c.in);
    }
  }
  EXPECT_EQ(StrToIntDef(u"x", -1), -1);
  EXPECT_EQ(IntToStr(-12), u"-12");
  // The second argument is a minimum digit count, filled up with zeros.
  EXPECT_EQ(IntToHex(255, 4), u"00FF");
}

TEST(EQMVError, CarriesTheMessageInBothEncodings) {
  try {
    // The message goes in as UTF-16 and what() returns it as UTF-8, so a handler for
    // std::exception can read it too.
    throw EQMVError(u"Invalid char pos \u00E9");
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Invalid char pos \xC3\xA9");
  }
}
