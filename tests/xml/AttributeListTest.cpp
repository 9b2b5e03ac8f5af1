/*
 * Checks the attribute list a reader fills for a start tag, the string hashes, the conversions
 * between XML text and values, and the list of parse errors. Most attribute cases parse a
 * one-element document and examine the list inside BeginTag, while the reader is still on that
 * tag. The list has state, so the order of calls in a case matters: reads after BeginSnatch count
 * as uses until EndSnatch reports the rest, and ClearNamespace changes names and hashes. The other
 * cases mostly run inputs through free functions, some with preset outputs that a failed call must
 * leave alone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/QMVError.h"
#include "tests/xml/XmlTestSupport.h"
#include "xml/BndXmlAttributeList.h"
#include "xml/BndXmlConvert.h"
#include "xml/BndXmlHash.h"

using namespace qmv;

namespace {

// Runs Check inside BeginTag of the first element of Xml.
template <typename F>
void WithAttributes(const std::string& xml, F check) {
  // The check gets the reader's own list, not a copy, and the reader is gone when WithAttributes
  // returns, so a check must not keep the list.
  struct R : TBndReadXML {
    F* f;
    void BeginTag() override { (*f)(Attributes()); }
  } r;
  r.f = &check;
  xmltest::LoadXml(r, xml);
}

TEST(AttributeList, TypedAccessors) {
  WithAttributes("<a n=\" 12 \" u=\"unbounded\" x=\"x\" t=\"TRUE\" one=\"1\" e=\"mid\"/>", [](TBndXMLAttributeList& a) {
    // Blanks around a number are ignored. The word unbounded gives the largest 32-bit int, and
    // text that is no number gives the default, as a missing attribute does.
    EXPECT_EQ(a.AsIntegerDef(u"n", -1), 12);
    EXPECT_EQ(a.AsIntegerDef(u"u", -1), 2147483647);
    EXPECT_EQ(a.AsIntegerDef(u"x", -1), -1);
    EXPECT_EQ(a.AsIntegerDef(u"missing", 7), 7);
    EXPECT_TRUE(a.AsBoolDef(u"t", false));
    EXPECT_FALSE(a.AsBoolDef(u"one", false));  // "1" is not a boolean here
    EXPECT_EQ(a.AsString(u"n"), u"12");
    EXPECT_EQ(a.AsStringDef(u"missing", u"d"), u"d");
    EXPECT_EQ(a.Values(0), u" 12 ");  // untrimmed in document order
    const std::vector<UString> enums{u"low", u"mid", u"high"};
    EXPECT_EQ(a.AsEnumDef(u"e", enums, -1), 1);
    EXPECT_EQ(a.AsEnumDef(u"x", enums, -1), -1);
    EXPECT_EQ(a.Find(u"n") >= 0, true);
    EXPECT_EQ(a.Find(u"N"), -1);  // case-sensitive
  });
}

// A value taken out of the records (the DOM keeps it) reads the same again,
// decoded once.
TEST(AttributeList, TakenValuesReadAgain) {
  // The first value holds &amp;lt;, which decodes to &lt; and would become a bare less-than sign
  // if a later read decoded it again.
  WithAttributes("<a x=\"caf&#233; &amp;lt;\" y=\"plain\"/>", [](TBndXMLAttributeList& a) {
    for (int i = 0; i < 2; ++i) {
      const UString want = i ? u"plain" : u"caf\u00E9 &lt;";
      EXPECT_EQ(a.TakeValue(i), want);
      EXPECT_EQ(a.Values(i), want);
      EXPECT_EQ(a.TakeValue(i), want);
    }
  });
}

// The bytes of a value are the decoded UTF-8 of its string, in any order of
// asking and for records added by name too.
TEST(AttributeList, ValueBytesAreTheDecodedValue) {
  WithAttributes("<a x=\"caf&#233; &amp;lt;\" y=\"plain\" z=\"\"/>", [](TBndXMLAttributeList& a) {
    // Record 0 is asked for its bytes first and record 1 for its string first, so neither form may
    // rely on the other.
    EXPECT_EQ(a.ValueBytes(0), "caf\xC3\xA9 &lt;");
    EXPECT_EQ(a.Values(0), u"caf\u00E9 &lt;");
    EXPECT_EQ(a.ValueBytes(0), "caf\xC3\xA9 &lt;");
    EXPECT_EQ(a.Values(1), u"plain");
    EXPECT_EQ(a.ValueBytes(1), "plain");
    EXPECT_EQ(a.ValueBytes(2), "");
  });
  TBndXMLAttributeList own;
  own.Add(u"n", u"\u00FC&");
  EXPECT_EQ(own.ValueBytes(0), "\xC3\xBC&");
}

// Plain bytes are widened in one pass; anything that needs decoding is
// refused, wherever it stands among the eight-byte blocks and the tail.
// BndWidenAscii, for bytes decoded already, refuses only bytes above 0x7F.
TEST(AttributeList, WidenPlainFindsEveryByteToDecode) {
  // The & is the last of the first eight bytes in "0123456&" and the first byte after them in
  // "01234567&". Control characters and a counted NUL are plain.
  const struct {
    std::string bytes;
    bool plain;
  } cases[] = {
      {"", true}, {"abc", true}, {"0123456789abcdef!", true}, {"a&b", false}, {"0123456&", false},
      {"01234567&", false}, {"01234567<", false}, {"\xC3\xA9", false}, {"0123456789ab\x80", false},
      {"\x7F\x01 ~", true}, {std::string("0123456789\0", 11), true},
  };
  for (const auto& c : cases) {
    UString out = u"old";
    EXPECT_EQ(BndWidenPlain(out, c.bytes, '<'), c.plain) << c.bytes;
    if (c.plain) {
      EXPECT_EQ(out, FromLatin1(c.bytes)) << c.bytes;
    }
  }
  // Every length through the short forms (words read and written
  // overlapping) and every position of the byte that needs decoding.
  for (size_t n = 0; n <= 40; ++n) {
    std::string plain(n, ' ');
    // Gives 'A' up to 'h' in the longest string, clear of & and < and of bytes above 0x7F.
    // Neighbours differ, so a word copied to the wrong offset shows in the comparison.
    for (size_t i = 0; i < n; ++i) plain[i] = static_cast<char>('A' + i % 50);
    UString out(3, u'x');
    ASSERT_TRUE(BndWidenPlain(out, plain, '<')) << n;
    EXPECT_EQ(out, FromLatin1(plain)) << n;
    UString ascii(5, u'y');
    ASSERT_TRUE(BndWidenAscii(ascii, plain)) << n;
    EXPECT_EQ(ascii, FromLatin1(plain)) << n;
    for (size_t at = 0; at < n; ++at)
      for (char bad : {'&', '<', '\xE9', '\x80', '\xFF'}) {
        std::string b = plain;
        b[at] = bad;
        EXPECT_FALSE(BndWidenPlain(out, b, '<')) << n << " " << at << " " << int(bad);
        // BndWidenAscii accepts & and <; 0x80 and 0xFF are the two ends of the range it refuses.
        const bool high = static_cast<unsigned char>(bad) >= 0x80;
        EXPECT_EQ(BndWidenAscii(ascii, b), !high) << n << " " << at << " " << int(bad);
        if (!high) {
          EXPECT_EQ(ascii, FromLatin1(b)) << n << " " << at;
        }
      }
  }
}

TEST(AttributeList, SnatchingReportsUnreadAttributesAndBadEnums) {
  WithAttributes("<a w:x=\"1\" w:y=\"2\" r:id=\"rId1\" v=\"odd\"/>", [](TBndXMLAttributeList& a) {
    a.BeginSnatch();
    a.AsString(u"w:x");
    // The default 0 is also the position of even, so the result alone can't tell a match from a
    // bad value. EnumError holds the rejected text, and reading it clears it, as the next two
    // lines show.
    EXPECT_EQ(a.AsEnumDef(u"v", {u"even"}, 0), 0);
    EXPECT_EQ(a.EnumError(), u"odd");
    EXPECT_EQ(a.EnumError(), u"");
    TStringList collected;
    a.CollectPrefixed(u"r", collected);
    EXPECT_EQ(collected.Text(), u"r:id=rId1\r\n");
    TStringList bad;
    // w:x was read by name, v as an enumeration and r:id through its prefix, which leaves w:y as
    // the only name reported.
    a.EndSnatch(bad);
    EXPECT_EQ(bad.Text(), u"w:y\r\n");
  });
}

TEST(AttributeList, ClearNamespaceAndHashes) {
  WithAttributes("<a w:val=\"1\" val=\"2\" :x=\"3\"/>", [](TBndXMLAttributeList& a) {
    // The first two names both become val, so the name no longer tells them apart. The hashes must
    // follow the new name: 118 + 97 + 108 = 323 for the letters v, a and l.
    a.ClearNamespace();
    EXPECT_EQ(a.Attributes(0), u"val");
    EXPECT_EQ(a.HashA(0), 323u);
    EXPECT_EQ(a.Attributes(1), u"val");
    EXPECT_EQ(a.HashA(1), 323u);
    // An empty prefix stays in the name, while the hash covers only the x, so the two differ here.
    EXPECT_EQ(a.Attributes(2), u":x");
    EXPECT_EQ(a.HashA(2), CalcHash_A(u"x"));  // the slice lost its ':'
    EXPECT_EQ(a.HashB(1), CalcHash_B(u"val"));
    EXPECT_EQ(a.HashC(1), CalcHash_C(u"val"));
    EXPECT_EQ(a.HashD(1), CalcHash_D(u"val"));
  });
}

TEST(AttributeList, NamesAreUtf8) {
  // A name is Unicode like a value: "x:\u00fc" is two letters after the colon, not bytes widened one by one.
  WithAttributes("<a x:\u00fc=\"1\" na\u00efve=\"\u00e9\" plain=\"2\"/>", [](TBndXMLAttributeList& a) {
    EXPECT_EQ(a.Attributes(0), u"x:\u00fc");
    EXPECT_EQ(a.Attributes(1), u"na\u00efve");
    EXPECT_EQ(a.Values(1), u"\u00e9");
    EXPECT_EQ(a.Attributes(2), u"plain");
  });
}

TEST(AttributeList, AssignCopiesAndXmlTextIsWellFormed) {
  TBndXMLAttributeList own;
  // The parsed list ends with the reader inside WithAttributes, so the checks below hold only if
  // Assign copied the names and values.
  WithAttributes("<a x=\"a &amp; &quot;b&quot;\" y=\"&lt;&#10;&#9;\"/>", [&](TBndXMLAttributeList& a) { own.Assign(a); });
  ASSERT_EQ(own.Count(), 2);
  EXPECT_EQ(own.Values(0), u"a & \"b\"");
  // Written back it must read as the same values, line feed and TAB included.
  EXPECT_EQ(own.AsXmlText(), u"x=\"a &amp; &quot;b&quot;\" y=\"&lt;&#10;&#9;\"");
  WithAttributes("<a " + ToUtf8(own.AsXmlText()) + "/>", [](TBndXMLAttributeList& a) {
    EXPECT_EQ(a.Values(0), u"a & \"b\"");
    EXPECT_EQ(a.Values(1), u"<\n\t");
  });
  own.Add(u"z", u"3");
  EXPECT_EQ(own.AsString(u"z"), u"3");  // found even after an earlier lookup
}

TEST(Hash, KnownValues) {
  EXPECT_EQ(CalcHash_A(u"val"), 323u);
  EXPECT_EQ(CalcHash_A(u""), 0u);
  EXPECT_EQ(CalcHash_A(u"\u0101"), 2u);  // bytes 01 01 of the UTF-16LE form
  EXPECT_EQ(CalcHash_A_P("val"), 323u);
  EXPECT_EQ(CalcHash_B(u""), 0u);
  EXPECT_EQ(CalcHash_C(u""), 1315423911u);
  EXPECT_EQ(CalcHash_D(u""), 0xAAAAAAAAu);
  EXPECT_EQ(CalcHash_CRC32(u""), 0xFFFFFFFFu);
  // Without the final inversion, the standard CRC-32 of "123456789" is
  // 0xCBF43926, so the raw register is its complement.
  EXPECT_EQ(CalcHash_CRC32(u"123456789"), ~0xCBF43926u);
  EXPECT_EQ(BndCrcTable(1), 0x77073096u);
  // The multiplier starts at 63689 and is itself multiplied by 378551 after a character, so a
  // gives 97 and b then gives 97 * (63689 * 378551) + 98, modulo 2^32.
  EXPECT_EQ(CalcHash_B(u"ab"), (0u * 63689u + 'a') * (63689u * 378551u) + 'b');
}

TEST(Convert, Booleans) {
  // strict is the answer of XmlStrToBool, which also takes single letters and digits. tryV is that
  // of XmlTryStrToBool, which accepts only the words true and false among these inputs.
  const struct {
    const char16_t* s;
    int strict;  // -1 raises
    int tryV;    // -1 fails
  } cases[] = {{u"true", 1, 1}, {u"TRUE", 1, 1}, {u"1", 1, -1}, {u"t", 1, -1}, {u"F", 0, -1},
               {u"0", 0, -1},   {u"false", 0, 0}, {u"yes", -1, -1}, {u"", -1, -1}};
  for (const auto& c : cases) {
    if (c.strict < 0) {
      try {
        XmlStrToBool(c.s);
        ADD_FAILURE();
      } catch (const EQMVError& e) {
        EXPECT_EQ(e.Message(), u"Invalid boolean value \"" + UString(c.s) + u"\"");
      }
      EXPECT_TRUE(XmlStrToBoolDef(c.s, true));
    } else {
      EXPECT_EQ(XmlStrToBool(c.s), c.strict == 1);
    }
    bool v = false;
    EXPECT_EQ(XmlTryStrToBool(c.s, v), c.tryV >= 0);
    if (c.tryV >= 0) {
      EXPECT_EQ(v, c.tryV == 1);
    }
  }
  EXPECT_EQ(XmlStrToBoolToStr(u"1"), u"True");
  EXPECT_EQ(XmlStrToBoolToStr(u"t"), u"False");
  EXPECT_EQ(XmlBoolToStr(true), u"1");
}

TEST(Convert, Numbers) {
  EXPECT_EQ(XmlStrToIntDef(u"-12", 0), -12);
  EXPECT_EQ(XmlStrToIntDef(u"2147483648", 5), 5);
  uint32_t u = 0;
  EXPECT_TRUE(XmlTryStrToInt(u"-1", u));
  EXPECT_EQ(u, 4294967295u);
  EXPECT_EQ(XmlStrHexToIntDef(u"#FF8000", 0), 0xFF8000);
  EXPECT_EQ(XmlStrHexToIntDef(u"#zz", 9), 9);
  // Without the leading # the digits are read as decimal: 42, not 0x42, which is 66.
  EXPECT_EQ(XmlStrHexToIntDef(u"42", 9), 42);
  EXPECT_EQ(XmlIntToHexStr(0xABC), u"000ABC");
  // The digit count is a minimum, so three digits aren't cut to two; without the argument it is
  // six.
  EXPECT_EQ(XmlIntToHexStr(0xABC, 2), u"ABC");
  EXPECT_EQ(XmlStrToFloat(u"1e3"), 1000.0);
  EXPECT_EQ(XmlStrToFloat(u"-0.25"), -0.25);
  EXPECT_EQ(XmlStrToFloat(u"1,5"), 0.0);
  EXPECT_EQ(XmlStrToFloat(u"inf"), 0.0);
  double d = 7;
  EXPECT_FALSE(XmlTryStrToFloat(u"x", d));
  EXPECT_EQ(d, 7);
  EXPECT_EQ(XmlFloatToStr(0.1), u"0.1");
  EXPECT_EQ(XmlFloatToStr(1000.0), u"1000");
  EXPECT_EQ(XmlFloatToStr(1234.5, 2), u"1234.50");
  EXPECT_EQ(XmlFloatToStr(-0.125, 1), u"-0.1");
  EXPECT_EQ(XmlFloatToStr(3.0, 0), u"3");
}

TEST(Convert, DatesAndTimes) {
  TDateTime d, t;
  ASSERT_TRUE(TryEncodeDate(2024, 3, 5, d));
  ASSERT_TRUE(TryEncodeTime(7, 8, 9, 0, t));
  EXPECT_EQ(d, 45356.0);  // days since 1899-12-30
  EXPECT_EQ(XmlDateTimeToStr(d + t), u"2024-03-05T07:08:09Z");
  TDateTime early;
  ASSERT_TRUE(TryEncodeDate(999, 1, 2, early));
  EXPECT_EQ(XmlDateTimeToStr(early), u"999-01-02T00:00:00Z");
  TDateTime v = -1;
  EXPECT_TRUE(XmlTryStrToDateTime(u"2024-03-05", v));
  EXPECT_EQ(v, d);
  // A zone offset is applied, since the value is written back with a Z.
  EXPECT_TRUE(XmlTryStrToDateTime(u"2024-03-05T07:08:09.5+02:00", v));
  // Two hours come off for the offset, and the half second is dropped in writing rather than
  // rounded.
  EXPECT_EQ(XmlDateTimeToStr(v), u"2024-03-05T05:08:09Z");
  v = -1;
  EXPECT_FALSE(XmlTryStrToDateTime(u"2024-13-05T00:00:00", v));
  EXPECT_EQ(v, -1);
  EXPECT_FALSE(XmlTryStrToDateTime(u"2024-03-05T25:00:00", v));
  EXPECT_EQ(XmlStrToDateTime(u"2024-03-05 07:08:09"), d + t);
  EXPECT_EQ(XmlStrToDateTime(u"nonsense"), 0);
  EXPECT_THROW(XmlStrToTime(u"x"), EQMVError);
  try {
    XmlStrToDate(u"x");
  } catch (const EQMVError& e) {
    EXPECT_STREQ(e.what(), "Not implemented: XmlStrToDate");
  }
}

// ISO 8601 as documents write it, read without the locale; nothing that
// fails may come back as day 0 written as 1899-12-30.
TEST(Convert, IsoDateTimes) {
  // The offset is subtracted and may change the date: 01:30 at +0200 is 23:30 of the day before.
  // Fractions are cut to milliseconds, so .9999 gives 999 and does not carry into the next second.
  const struct {
    const char16_t* text;
    const char16_t* written;  // nullptr: not a date-time, XmlStrToDateTime gives 0
    int msec = 0;
  } cases[] = {
      {u"2024-03-05T10:00:00Z", u"2024-03-05T10:00:00Z"},
      {u"2024-03-05T10:00:00", u"2024-03-05T10:00:00Z"},
      {u"2024-03-05T10:00:00.25Z", u"2024-03-05T10:00:00Z", 250},
      {u"2024-03-05T10:00:00,5", u"2024-03-05T10:00:00Z", 500},
      {u"2024-03-05T10:00:00.9999Z", u"2024-03-05T10:00:00Z", 999},
      {u"2024-03-05T10:00:00+02:00", u"2024-03-05T08:00:00Z"},
      {u"2024-03-05T01:30:00+0200", u"2024-03-04T23:30:00Z"},
      {u"2024-03-05T22:00:00-05", u"2024-03-06T03:00:00Z"},
      {u"2024-12-31T23:30-01:00", u"2025-01-01T00:30:00Z"},
      {u"2024-03-05 07:08:09", u"2024-03-05T07:08:09Z"},
      {u" 2024-03-05 ", u"2024-03-05T00:00:00Z"},
      {u"2024-03-05", u"2024-03-05T00:00:00Z"},
      {u"2024-02-30", nullptr},
      {u"2024-03-05T24:00:01", nullptr},
      {u"2024-03-05T10:00:00+25:00", nullptr},
      {u"2024-03-05T10", nullptr},
      {u"2024-03-05T10:00:00Zjunk", nullptr},
      {u"05.03.2024", nullptr},
      {u"2024-3-5", nullptr},
      {u"nonsense", nullptr},
  };
  for (const auto& c : cases) {
    const TDateTime v = XmlStrToDateTime(c.text);
    if (!c.written) {
      EXPECT_EQ(v, 0) << ToUtf8(c.text);
      continue;
    }
    EXPECT_EQ(XmlDateTimeToStr(v), c.written) << ToUtf8(c.text);
    int h, m, s, ms;
    // The written form stops at whole seconds, so the milliseconds have to be checked on the value
    // itself.
    DecodeTime(v, h, m, s, ms);
    EXPECT_EQ(ms, c.msec) << ToUtf8(c.text);
    TDateTime w = -1;
    EXPECT_TRUE(XmlTryStrToDateTime(c.text, w)) << ToUtf8(c.text);
    EXPECT_EQ(XmlDateTimeToStr(w), c.written) << ToUtf8(c.text);
  }
}

TEST(Convert, Base64AndText) {
  EXPECT_EQ(BNDDecodeBase64("QUJD"), "ABC");
  EXPECT_EQ(BNDDecodeBase64("QUI="), "AB");
  // Missing padding is accepted: QQ carries 12 bits, enough for one byte. A lone Q has only 6, so
  // nothing comes out. Line breaks are skipped.
  EXPECT_EQ(BNDDecodeBase64("QQ"), "A");
  EXPECT_EQ(BNDDecodeBase64("Q"), "");
  EXPECT_EQ(BNDDecodeBase64("QU\r\nJD"), "ABC");
  // Lengths 0 to 5 meet each remainder by three twice. The explicit 5 keeps the NUL inside the
  // last string.
  for (const std::string& bytes : {std::string(), std::string("A"), std::string("AB"), std::string("ABC"),
                                   std::string("ABCD"), std::string("\xFF\xFE\x00\x80z", 5)}) {
    const std::string coded = BNDEncodeBase64(bytes);
    EXPECT_EQ(coded.size() % 4, 0u) << coded;
    EXPECT_EQ(BNDDecodeBase64(coded), bytes) << coded;
  }
  EXPECT_EQ(BNDEncodeBase64("AB"), "QUI=");
  UString s = u"a\r\n\r\nb\tc";
  // Changes the string in place: the run of line breaks becomes one blank, and the TAB goes
  // without leaving one.
  HtmlCheckText(s);
  EXPECT_EQ(s, u"a bc");
  EXPECT_EQ(NameOfQName(u"w:val"), u"val");
  EXPECT_EQ(NameOfQName(u"val"), u"val");
  EXPECT_EQ(QmCodepageCvtText(1252, "\x80 \xE9"), u"\u20AC \u00E9");
  EXPECT_EQ(QmCodepageCvtText(1251, "\xC0"), u"\u0410");
  EXPECT_EQ(QmCodepageCvtText(1252, "\x81"), u"\u0081");      // the platform's own 1252 table
  EXPECT_EQ(QmCodepageCvtText(4242, "\xC0\x80"), u"\u00C0\u0080");  // unknown: bytes as Latin-1
}

TEST(PErrors, FormatsAndNotifies) {
  TBndPErrors e;
  int calls = 0;
  e.OnError = [&](TBndPErrors* s) {
    ++calls;
    EXPECT_EQ(s, &e);
  };
  e.Error(xemUnknownElement, u"w:foo", 12);
  EXPECT_EQ(e.LastErrorText(), u"Row 12: Unknown Element \"w:foo\"");
  e.Error(xemUnknownAttribute, u"w:bar", 3);
  EXPECT_EQ(e.LastErrorText(), u"Row 3: Unknown Attribute \"w:bar\"");
  EXPECT_EQ(calls, 2);
  ASSERT_EQ(e.Count(), 2);
  EXPECT_EQ(e.Items(0), u"Row 12: Unknown Element \"w:foo\"");
  TStringList l;
  e.GetDuplicates(l);
  EXPECT_EQ(l.Count(), 2);
}

// Messages show the first 200 characters of a name or value.
TEST(PErrors, LongTextsAreCut) {
  constexpr size_t kBndMaxErrorArgs = 200;
  TBndPErrors e;
  e.Error(xemUnknownValue, u"w:val=" + UString(1 << 20, u'x'), 1);
  // w:val= takes 6 of the 200 characters, which leaves 194 of x; the dots come on top.
  EXPECT_EQ(e.LastErrorText(), u"Row 1: Unknown Value \"w:val=" + UString(kBndMaxErrorArgs - 6, u'x') + u"...\"");
  const UString exact(kBndMaxErrorArgs, u'y');
  e.Error(xemUnknownAttribute, exact, 2);
  EXPECT_EQ(e.LastErrorText(), u"Row 2: Unknown Attribute \"" + exact + u"\"");
}

TEST(PErrors, KeepsTheFirstThousand) {
  TBndPErrors e;
  for (int i = 0; i < 1005; ++i) e.Error(xemUnknownAttribute, u"a", i);
  // Rows 0 to 999 fill the list. The five later errors aren't stored, but LastErrorText still
  // follows them up to row 1004.
  EXPECT_EQ(e.Count(), kBndMaxErrors);
  EXPECT_EQ(e.Items(999), u"Row 999: Unknown Attribute \"a\"");
  EXPECT_EQ(e.LastErrorText(), u"Row 1004: Unknown Attribute \"a\"");
}

}  // namespace
