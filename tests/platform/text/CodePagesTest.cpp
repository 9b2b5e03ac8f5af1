#include <gtest/gtest.h>

#include "platform/text/QMVCodePages.h"

using namespace qmv;

TEST(CodePages, DecodesByNumber) {
  struct Case {
    int32_t CodePage;
    std::string Bytes;
    UString Text;
  } cases[] = {
      {1252, "\x80 \xE9 \x81", u"\u20AC \u00E9 \u0081"},  // our table keeps the undefined byte
      {0, "\x93x\x94", u"\u201Cx\u201D"},                 // the ANSI code page is 1252 here
      {65001, "\xE2\x82\xAC", u"\u20AC"},
      {1251, "\xC0\xFF", u"\u0410\u044F"},
      {1250, "\x8A\xB9", u"\u0160\u0105"},
      {1258, "a\xEC", u"\u00E1"},  // base letter and combining acute: precomposed
      {874, "\x80\xA1", u"\u20AC\u0E01"},  // Windows' Thai table (the euro sign), not IBM's
      {437, "\x82\xB0", u"\u00E9\u2591"},
      {28595, "\xB0", u"\u0410"},          // ISO 8859-5
      {20866, "\xC1", u"\u0430"},          // KOI8-R
      {1200, std::string("A\0\x3A\x04", 4), u"A\u043A"},
      {932, "\x82\xA0", u"\u3042"},
      {936, "\xC4\xE3", u"\u4F60"},
      {50220, "\x1B$B$\"\x1B(Ba", u"\u3042a"},  // shifts in and out of JIS X 0208
  };
  for (const Case& c : cases) {
    UString out = u"old";
    EXPECT_TRUE(QMVTryFromCodePage(c.CodePage, c.Bytes, out)) << c.CodePage;
    EXPECT_EQ(out, c.Text) << c.CodePage;
    EXPECT_TRUE(QMVCodePageKnown(c.CodePage)) << c.CodePage;
  }
}

TEST(CodePages, BadBytesBecomeReplacementCharacters) {
  UString out;
  ASSERT_TRUE(QMVTryFromCodePage(932, "a\x82", out));  // a lead byte cut off at the end
  EXPECT_EQ(out, u"a\uFFFD");
  ASSERT_TRUE(QMVTryFromCodePage(20127, "a\xC0z", out));  // US-ASCII has no 0xC0
  EXPECT_EQ(out, u"a\uFFFDz");
  ASSERT_TRUE(QMVTryFromCodePage(1201, std::string("\x04\x10\x41", 3), out));  // odd byte count
  EXPECT_EQ(out, u"\u0410\uFFFD");
  // Longer than the converter's buffer, so the output is taken in parts.
  const std::string many(10000, '\xC0');
  ASSERT_TRUE(QMVTryFromCodePage(1251, many, out));
  EXPECT_EQ(out, UString(10000, u'\u0410'));
}

TEST(CodePages, UnknownCodePagesAreReported) {
  for (int32_t cp : {-1, 1, 4242, 99999, 28602}) {
    UString out = u"old";
    EXPECT_FALSE(QMVTryFromCodePage(cp, "abc", out)) << cp;
    EXPECT_EQ(out, u"") << cp;
    EXPECT_FALSE(QMVCodePageKnown(cp)) << cp;
  }
}
