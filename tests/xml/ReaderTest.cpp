#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/QMVError.h"
#include "tests/support/TestSupport.h"
#include "tests/xml/XmlTestSupport.h"
#include "xml/BndSimpleDOM.h"
#include "xml/BndXmlHash.h"

using namespace qmv;
using namespace std::string_literals;
using xmltest::LoadHtml;
using xmltest::LoadXml;
using xmltest::TLogReader;

namespace {

struct Case {
  const char* name;
  bool html;
  std::string input;
  std::string log;
};

class ReaderLog : public ::testing::TestWithParam<Case> {};

TEST_P(ReaderLog, Callbacks) {
  const Case& c = GetParam();
  TLogReader r;
  c.html ? LoadHtml(r, c.input) : LoadXml(r, c.input);
  EXPECT_EQ(r.Log, c.log) << c.input;
}

INSTANTIATE_TEST_SUITE_P(
    Xml, ReaderLog,
    ::testing::Values(
        Case{"Basic", false, "<a x=\"1\">t<b/></a>", "B(a)[x=1]{t}B(b)E(b)E(a)"},
        Case{"TextAfterEmptyAndEndTag", false, "<a>x<b/>y</a>z<c/>", "B(a){x}B(b){y}E(b)E(a)B(c)E(c)"},
        Case{"BomAndSpaceBeforeFirstTag", false, "\xEF\xBB\xBF  \r\n<a/>", "B(a)E(a)"},
        Case{"Declaration", false, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><a/>", "D(xml)B(a)E(a)"},
        Case{"OtherPiIgnored", false, "<?mso-application progid=\"Word.Document\"?><a/>", "D(mso-application)B(a)E(a)"},
        Case{"PiWithoutAttributes", false, "<?foo?><a/>", "D(foo)B(a)E(a)"},
        Case{"Entities", false, "<t>&lt;&amp;&gt;&quot;&apos;</t>", "B(t){<&>\"'}E(t)"},
        Case{"UnknownEntitiesVanish", false, "<t>a&nbsp;b&X41;c&#12a;d</t>", "B(t){abcd}E(t)"},
        Case{"NumericReferences", false, "<t>&#233;&#x20AC;&#65;&#x1F600;&#0000065;</t>",
             "B(t){\xC3\xA9\xE2\x82\xAC" "A\xF0\x9F\x98\x80" "A}E(t)"},
        Case{"BadCodePointsBecomeReplacement", false, "<t>&#0;&#xD800;&#x110000;&#99999999999;</t>",
             "B(t){\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD}E(t)"},
        Case{"NumericReferencesInAttributes", false, "<a v=\"&#233;&#9;&#10;&#x20AC;\"/>",
             "B(a)[v=\xC3\xA9\t\n\xE2\x82\xAC]E(a)"},
        Case{"NamesMatchExactly", false, "<t>x&mpa;y&reg;z</t>", "B(t){xyz}E(t)"},
        Case{"BareAmpersandStays", false, "<t>a & b; c&&amp;</t>", "B(t){a & b; c&&}E(t)"},
        Case{"AmpersandWithoutSemicolon", false, "<t>a & b</t>", "B(t){a & b}E(t)"},
        Case{"AttributeEntitiesAndLineFeedRef", false, "<a v=\"x&amp;y&#xA;z&#xa;w\"/>", "B(a)[v=x&y\nz\nw]E(a)"},
        Case{"SingleQuotesAndGt", false, "<a v='1>2' w=\"'\"/>", "B(a)[v=1>2 w=']E(a)"},
        Case{"BlanksAroundEquals", false, "<a b = \"x\"/>", "B(a)[=x]E(a)"},
        Case{"UnquotedNotRecorded", false, "<a b=x/>", "B(a)E(a)"},
        Case{"PrefixIsUpToLastColon", false, "<a:b:c/>", "B(a:b:c)E(a:b:c)"},
        Case{"Comment", false, "<a><!-- x --></a>", "B(a)C( x )E(a)"},
        Case{"Utf8Text", false, "<t>caf\xC3\xA9 \xE2\x82\xAC</t>", "B(t){caf\xC3\xA9 \xE2\x82\xAC}E(t)"},
        Case{"MalformedUtf8", false, "<t>a\xFF" "b</t>", "B(t){a\xEF\xBF\xBD" "b}E(t)"},
        Case{"UnterminatedLastTagDropped", false, "<a></a><b x=\"1", "B(a)E(a)"},
        Case{"TrailingWhiteSpace", false, "<a></a>\r\n\r\n\t  ", "B(a)E(a)"},
        Case{"DoctypeSkippedToItsEnd", false, "<!DOCTYPE x [<!ENTITY e \"<b>\">]><a>&e;</a>", "B(a){}E(a)"},
        Case{"CdataIsText", false, "<a><![CDATA[<b>&amp;]]></a><c/>", "B(a){<b>&amp;}E(a)B(c)E(c)"},
        Case{"CdataAmidText", false, "<t>x&amp;<![CDATA[<&>]]>y&lt;<![CDATA[]]]]>z</t>", "B(t){x&<&>y<]]z}E(t)"},
        Case{"CdataAfterEndTagSkipped", false, "<a><b/>t</a><![CDATA[<c>]]><d/>", "B(a)B(b){t}E(b)E(a)B(d)E(d)"},
        Case{"UnterminatedCdata", false, "<a><![CDATA[x<y", "B(a){x<y}"},
        Case{"DoctypeWithQuotedGt", false, "<!DOCTYPE x SYSTEM \"a>b\"><a/>", "B(a)E(a)"},
        Case{"LongNamesWhole", false, "<" + std::string(300, 'n') + " v=\"1\"/>",
             "B(" + std::string(300, 'n') + ")[v=1]E(" + std::string(300, 'n') + ")"},
        Case{"SingleCharNames", false, "<p><r/></p>", "B(p)B(r)E(r)E(p)"},
        Case{"NbspDoesNotBecomeApostrophe", false, "<t>a&nbsp;b</t><u v=\"&nbsp;\"/>", "B(t){ab}E(t)B(u)[v=]E(u)"},
        Case{"AttributesWithoutBlank", false, "<a x=\"1\"y=\"2\"/>", "B(a)[x=1 y=2]E(a)"},
        // The usual shape, name="value", is read on a path of its own; these
        // stand at its edges and must read as the general walk reads them.
        Case{"BlanksOfEveryKindBetween", false, "<a  x=\"1\"\ty='2'\r\n z=\"3\" >t</a>", "B(a)[x=1 y=2 z=3]{t}E(a)"},
        Case{"EmptyValues", false, "<a x=\"\" y=''/>", "B(a)[x= y=]E(a)"},
        Case{"SlashBeforeAnotherAttribute", false, "<a x=\"1\"/y=\"2\">", "B(a)[x=1 /y=2]E(a)"},
        Case{"SlashAndBlanksBeforeGt", false, "<a x=\"1\" / ><b y=\"2\"/ >", "B(a)[x=1]E(a)B(b)[y=2]E(b)"},
        Case{"DoubleEquals", false, "<a x==\"1\"/>", "B(a)[x==1]E(a)"},
        Case{"QuoteWithoutEquals", false, "<a x\"1\" y=\"2\"/>", "B(a)[y=2]E(a)"},
        // The scans stop at a NUL behind the buffer; one inside is a byte.
        Case{"NulInNameAndValue", false, "<a\0b x\0=\"1\0'\"/><c/>"s, "B(a\0b)[x\0=1\0']E(a\0b)B(c)E(c)"s},
        Case{"NulBetweenAttributes", false, "<a x=\"1\"\0y=\"2\"/>"s, "B(a)[x=1 \0y=2]E(a)"s},
        Case{"CutOffAfterName", false, "<a></a><bcd", "B(a)E(a)"},
        Case{"CutOffInAttributeName", false, "<a></a><b xy", "B(a)E(a)"},
        Case{"CutOffInValueWithOtherQuote", false, "<a></a><b x=\"1'", "B(a)E(a)"}),
    [](const auto& i) { return std::string(i.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Html, ReaderLog,
    ::testing::Values(
        Case{"Doctype", true, "<!DOCTYPE html><p>x</p>", "C(DOCTYPE html)B(p){x}E(p)"},
        Case{"Comment", true, "<p><!-- x --></p>", "B(p)C( x )E(p)"},
        Case{"LeadingLineBreaksDropped", true, "<p>\r\n text</p>", "B(p){ text}E(p)"},
        Case{"UnquotedValues", true, "<a href=x.htm class='c'>t</a>", "B(a)[href=x.htm class=c]{t}E(a)"},
        Case{"EmptyMark", true, "<br/><br /><hr>", "B(br)E(br)B(br)E(br)B(hr)"},
        Case{"EmptyMarkAfterAttributes", true, "<input checked/><a x=\"1\"/><b / c>",
             "B(input)[checked=]E(input)B(a)[x=1]E(a)B(b)[c=]"},
        Case{"ValuelessAttributeEmpty", true, "<td nowrap class=\"x\">", "B(td)[nowrap= class=x]"},
        Case{"ValuelessBeforeUnquoted", true, "<td nowrap width=5 x>", "B(td)[nowrap= width=5 x=]"},
        Case{"TabSeparates", true, "<td\tclass=x\twidth='5'\t>", "B(td)[class=x width=5]"},
        Case{"BlanksAroundEquals", true, "<a b = \"x\">", "B(a)[b=x]"},
        Case{"CommentRunsToItsEnd", true, "<p><!-- a > b --></p>", "B(p)C( a > b )E(p)"},
        Case{"LtThatStartsNoTag", true, "<p>a < b <3 </ x <</p>", "B(p){a < b <3 </ x <}E(p)"},
        Case{"RawTextElements", true, "<script>if (a<b) x='</p>';</script><TITLE>a<b>c</Title><style/>x",
             "B(script){if (a<b) x='</p>';}E(script)B(TITLE){a<b>c}E(Title)B(style){x}E(style)"}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(Reader, HtmlRawModeKeepsLineBreaks) {
  TLogReader r;
  r.HtmlRawMode = true;
  LoadHtml(r, "<p>\r\n text</p>");
  EXPECT_EQ(r.Log, "B(p){\r\n text}E(p)");
}

TEST(Reader, HtmlEndTagCarriesFollowingText) {
  struct R : TLogReader {
    void EndTag() override { Log += "E{" + ToUtf8(Text()) + "}"; }
  } r;
  LoadHtml(r, "<b>x</b> tail<i/>");
  EXPECT_EQ(r.Log, "B(b){x}E{ tail}B(i)E{}");
}

// HTML loses no text: what follows a comment or a declaration is theirs.
TEST(Reader, HtmlCommentCarriesFollowingText) {
  struct R : TLogReader {
    void Comment() override { Log += "C{" + ToUtf8(Text()) + "}"; }
    void Declaration() override { Log += "D{" + ToUtf8(Text()) + "}"; }
  } r;
  LoadHtml(r, "<p>a<!-- c -->b<?php x ?>c<!x>d</p>");
  EXPECT_EQ(r.Log, "B(p){a}C{b}D{c}C{d}E(p)");
}

// With EndTagText, end tags carry the text behind them; an empty-element
// tag says so in both its callbacks, since the text it carries is not its own.
TEST(Reader, EndTagTextAndEmptyElementTags) {
  struct R : TLogReader {
    void BeginTag() override {
      Log += "B(" + ToUtf8(Tag()) + (EmptyElementTag() ? "/" : "") + "){" + ToUtf8(Text()) + "}";
    }
    void EndTag() override { Log += "E(" + ToUtf8(Tag()) + (EmptyElementTag() ? "/" : "") + "){" + ToUtf8(Text()) + "}"; }
  } r;
  r.EndTagText = true;
  LoadXml(r, "<a>x<b/>y<c></c>z<d>w</d></a>");
  EXPECT_EQ(r.Log, "B(a){x}B(b/){y}E(b/){y}B(c){}E(c){z}B(d){w}E(d){}E(a){}");
}

TEST(Reader, Errors) {
  const struct {
    std::string input;
    const char* message;
  } cases[] = {
      {"abc", "Syntax error in XML: can not find \"<\""},
      {"<a></a>junk", "Syntax error in XML: can not find \"<\""},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", "Unsupported encoding of xml: \"ISO-8859-1\". Must be utf-8"},
      // UTF-16 with and without a byte-order mark, either byte order.
      {std::string("\xff\xfe<\0a\0/\0>\0", 10), "Unsupported encoding of xml: \"UTF-16\". Must be utf-8"},
      {std::string("\xfe\xff\0<\0a\0/\0>", 10), "Unsupported encoding of xml: \"UTF-16\". Must be utf-8"},
      {std::string("<\0a\0/\0>\0", 8), "Unsupported encoding of xml: \"UTF-16\". Must be utf-8"},
      {std::string("\0<\0a\0/\0>", 8), "Unsupported encoding of xml: \"UTF-16\". Must be utf-8"},
  };
  for (const auto& c : cases) {
    TLogReader r;
    try {
      LoadXml(r, c.input);
      ADD_FAILURE() << "no error for " << c.input.substr(0, 40);
    } catch (const EQMVError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.input;
    }
  }
}

TEST(Reader, BoundsOnNestingAndAttributes) {
  std::string deep;
  for (int i = 0; i < kBndMaxDepth + 1; ++i) deep += "<d>";
  TLogReader r;
  EXPECT_THROW(LoadXml(r, deep), EQMVError);
  std::string ok;
  for (int i = 0; i < kBndMaxDepth; ++i) ok += "<d>";
  EXPECT_NO_THROW(LoadXml(r, ok));
  // Siblings do not count as nesting.
  std::string flat = "<r>";
  for (int i = 0; i < 5000; ++i) flat += "<d></d><e/>";
  EXPECT_NO_THROW(LoadXml(r, flat + "</r>"));

  std::string many = "<a";
  for (int i = 0; i <= kBndMaxAttributes; ++i) many += " a=\"\"";
  EXPECT_THROW(LoadXml(r, many + "/>"), EQMVError);
}

TEST(Reader, DepthAndSizeAreSettings) {
  EXPECT_EQ(kBndMaxDepth, 256);
  TLogReader r;
  EXPECT_EQ(r.MaxDepth, 256);
  EXPECT_EQ(r.MaxStreamSize, int64_t(1) << 30);
  r.MaxDepth = 3;
  EXPECT_NO_THROW(LoadXml(r, "<a><b><c/></b><b/></a>"));
  EXPECT_THROW(LoadXml(r, "<a><b><c><d/></c></b></a>"), EQMVError);  // empty elements count too
  const struct {
    int64_t maxSize;
    std::string input;
    const char* message;
  } cases[] = {
      {1 << 30, "<a>\n<b>\n<c><d>", "XML error: elements nested deeper than 3 (row 2)"},
      {10, "<a>0123456789</a>", "XML error: document larger than 10 bytes"},
  };
  for (const auto& c : cases) {
    r.MaxStreamSize = c.maxSize;
    try {
      LoadXml(r, c.input);
      ADD_FAILURE() << c.input;
    } catch (const EQMVError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  r.MaxStreamSize = 17;
  EXPECT_EQ(LoadXml(r, "<a>0123456789</a>"), 17);
}

TEST(Reader, ManyAttributesGrowTheRecords) {
  std::string x = "<a";
  for (int i = 0; i < 600; ++i) x += " n" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  struct R : TBndReadXML {
    int count = 0;
    UString last;
    void BeginTag() override { count = Attributes().Count(), last = Attributes().AsString(u"n599"); }
  } r;
  LoadXml(r, x + "/>");
  EXPECT_EQ(r.count, 600);
  EXPECT_EQ(r.last, u"599");
}

TEST(Reader, ShortStreamAndReturnedCount) {
  TLogReader r;
  EXPECT_EQ(LoadXml(r, "<a"), 0);
  EXPECT_EQ(r.Log, "");
  EXPECT_EQ(LoadXml(r, "<a/>"), 4);
}

TEST(Reader, ShortReadsAreCollected) {
  // A stream that hands out a few bytes per read, like an inflating stream.
  struct Trickle : TMemoryStream {
    using TMemoryStream::TMemoryStream;
    int64_t Read(void* b, int64_t n) override { return TMemoryStream::Read(b, std::min<int64_t>(n, 3)); }
  } s(std::string("<a x=\"1\">text</a>"));
  TLogReader r;
  r.LoadFromStream(s);
  EXPECT_EQ(r.Log, "B(a)[x=1]{text}E(a)");
}

// A document cut off anywhere is told from a whole one: the reader says so,
// the DOM raises, and a bound part lists it among its errors.
TEST(Reader, CutOffDocumentsAreTruncated) {
  const struct {
    const char* input;
    bool truncated;
  } cases[] = {
      {"<a><b/></a>", false},
      {"<a><b/></a>\r\n  ", false},
      {"<a/>x", false},          // text after the last tag is skipped, as before
      {"<?xml version=\"1.0\"?><a>", true},  // an element left open
      {"<a><b/>", true},
      {"<a><b x=\"1", true},      // inside a value
      {"<a><b", true},           // inside a name
      {"<a></a><!-- note", true},  // inside a comment
      {"<a><![CDATA[x", true},
      {"<a/><!DOCTYPE a [", true},
      {"<a/><b", true},          // the last two bytes
  };
  for (const auto& c : cases) {
    TLogReader r;
    LoadXml(r, c.input);
    EXPECT_EQ(r.Truncated(), c.truncated) << c.input;
    TBndSimpleDOM dom;
    if (c.truncated)
      EXPECT_THROW(dom.LoadFromString(U8(c.input)), EQMVError) << c.input;
    else
      EXPECT_NO_THROW(dom.LoadFromString(U8(c.input))) << c.input;
  }
  // HTML is read as it comes: unclosed elements are no damage there.
  TBndSimpleDOM html;
  TMemoryStream m(std::string("<html><body><p>text"));
  EXPECT_NO_THROW(html.LoadFromStreamHtml(m));
}

TEST(Reader, TruncatedStreamRaises) {
  struct Liar : TMemoryStream {
    using TMemoryStream::TMemoryStream;
    int64_t Size() override { return TMemoryStream::Size() + 10; }
  } s(std::string("<a>x</a>"));
  TLogReader r;
  EXPECT_THROW(r.LoadFromStream(s), EQMVError);
}

TEST(Reader, AbortStopsUntilClear) {
  TLogReader r;
  r.AbortAfter = 0;
  LoadXml(r, "<a/><b/>");
  EXPECT_EQ(r.Log, "B(a)");
  EXPECT_EQ(LoadXml(r, "<c/>"), 0);
  r.Clear();
  r.AbortAfter = -1;
  r.Log.clear();
  LoadXml(r, "<c/>");
  EXPECT_EQ(r.Log, "B(c)E(c)");
}

// Text read as bytes or UTF-16 is decoded exactly when it holds a reference,
// wherever the '&' (or a byte above 0x7F) stands against the '<' that ends
// the text (before it or just behind it, in the same sixteen bytes or not)
// and however long it is.
TEST(Reader, TextBytesDecodeReferencesWhereverTheyStand) {
  struct R : TBndReadXML {
    bool utf16 = false;
    std::vector<std::string> texts;
    void BeginTag() override {
      if (HasText()) texts.push_back(utf16 ? ToUtf8(Text()) : std::string(TextBytes()));
    }
  };
  for (size_t len = 0; len <= 40; ++len) {
    for (int at : {-1, 0, 1, 7, 15, 16, 30}) {
      for (const char* ref : {"&amp;", "\xC3\xA9"}) {
        if (at > static_cast<int>(len)) continue;
        std::string text(len, 'x'), want(len, 'x');
        if (at >= 0) {
          text.insert(static_cast<size_t>(at), ref);
          want.insert(static_cast<size_t>(at), ref[0] == '&' ? "&" : ref);
        }
        const std::vector<std::string> expected = len || at >= 0 ? std::vector<std::string>{want, "<"}
                                                                    : std::vector<std::string>{"<"};
        for (bool utf16 : {false, true}) {
          R r;
          r.utf16 = utf16;
          LoadXml(r, "<a>" + text + "<b v=\"&amp;\">&lt;</b></a>");
          EXPECT_EQ(r.texts, expected) << text << " " << utf16;
        }
      }
    }
  }
}

// Records added through the attribute list inside a callback grow the
// reader's own array; the tags behind still get theirs, in fresh storage.
TEST(Reader, AttributesAddedInACallbackKeepLaterTagsWhole) {
  struct R : TBndReadXML {
    std::vector<std::string> seen;
    void BeginTag() override {
      TBndXMLAttributeList& a = Attributes();
      std::string s = ToUtf8(Tag());
      for (int i = 0; i < a.Count(); ++i) s += " " + ToUtf8(a.Attributes(i)) + "=" + ToUtf8(a.Values(i));
      seen.push_back(s);
      if (Tag() == u"a")
        for (int i = 0; i < 600; ++i) a.Add(u"n", u"v");
    }
  } r;
  LoadXml(r, "<a x=\"1\"><b y=\"2\" z=\"3\"/><c w=\"4\"/></a>");
  EXPECT_EQ(r.seen, (std::vector<std::string>{"a x=1", "b y=2 z=3", "c w=4"}));
}

TEST(Reader, RowsCountLineFeeds) {
  struct R : TBndReadXML {
    std::vector<int> rows;
    void BeginTag() override { rows.push_back(Row()); }
  } r;
  LoadXml(r, "<a>\n<b\nx=\"1\n\"/>\n</a>\n\n<c>t\n</c>");
  EXPECT_EQ(r.rows, (std::vector<int>{1, 4, 7}));
}

// Records each tag's row after decoding its values and text in place, which
// a row count must not be misled by.
struct TDecodingRows : TBndReadXML {
  std::vector<int> rows;
  void BeginTag() override {
    for (int i = 0; i < Attributes().Count(); ++i) (void)Attributes().Values(i);
    if (HasText()) (void)Text();
    rows.push_back(Row());
  }
};

// Text and values are decoded in place, and a reference to a line feed
// decodes to one: the rows of later tags count only the line feeds written.
TEST(Reader, RowsIgnoreDecodedLineFeeds) {
  TDecodingRows r;
  LoadXml(r, "<a v=\"&#10;&#10;x\">&#10;y&#xA;&#10;</a><b>\n</b><c/>");
  EXPECT_EQ(r.rows, (std::vector<int>{0, 1, 1}));
}

// Line feeds far apart (a package part is one long line), and far-reaching
// references to line feeds decoded in place before the tags behind them.
TEST(Reader, RowsOfLongLines) {
  TDecodingRows r;
  std::string tags;
  for (int i = 0; i < 20000; ++i) tags += "<c/>";
  const std::string refs(300000, 'x');
  std::string refsLf;
  for (int i = 0; i < 60000; ++i) refsLf += "&#10;";
  LoadXml(r, "<a v=\"" + refs + "\">" + refsLf + "<b/>" + tags + "\n<d>\n" + refsLf + "</d>" + tags + "\n\n<e/></a>");
  ASSERT_EQ(r.rows.size(), 40004u);
  EXPECT_EQ(r.rows[0], 0);
  EXPECT_EQ(r.rows[1], 0);
  EXPECT_EQ(r.rows[20001], 1);  // the last c, whose text is the first line feed
  EXPECT_EQ(r.rows[20002], 2);  // d, behind its text
  EXPECT_EQ(r.rows[20003], 2);  // the first c behind it
  EXPECT_EQ(r.rows.back(), 4);
  // An error shows the row it stands in after the long lines.
  TLogReader l;
  l.MaxDepth = 2;
  try {
    LoadXml(l, "<a>" + tags + "\n" + refs + tags + "\n\n<b><c/></b></a>");
    ADD_FAILURE() << "no error";
  } catch (const EQMVError& e) {
    EXPECT_NE(std::string(e.what()).find("(row 3)"), std::string::npos) << e.what();
  }
}

TEST(Reader, NamesAndHashes) {
  struct R : TBndReadXML {
    std::vector<std::string> seen;
    void BeginTag() override {
      std::string s = ToUtf8(Namespace()) + "|" + ToUtf8(Tag()) + "|" + QNameP();
      s += std::string("|") + QNameT();
      seen.push_back(s);
      EXPECT_EQ(QNameHashA(), CalcHash_A(QName()));
      EXPECT_EQ(QNameHashB(), CalcHash_B(QName()));
      EXPECT_EQ(QNameHashC(), CalcHash_C(QName()));
      EXPECT_EQ(QNameHashD(), CalcHash_D(QName()));
      // Whatever prefix the document used, a class that knows "w:" gets its hash.
      EXPECT_EQ(NameHashA(u"w:"), CalcHash_A(u"w:" + Tag()));
      EXPECT_EQ(FindAttribute(u"w:val"), Attributes().AsString(u"w:val"));
      ClearNamespace();
      EXPECT_EQ(QName(), Tag());
      EXPECT_EQ(QNameHashA(), CalcHash_A(Tag()));
    }
  } r;
  LoadXml(r, "<w:p w:val=\"a&amp;b\"><x:rPr/><c/></w:p>");
  EXPECT_EQ(r.seen, (std::vector<std::string>{"w|p|w:p|p", "x|rPr|x:rPr|r", "|c|c|c"}));
}

TEST(Reader, LongQualifiedNamesAreWhole) {
  struct R : TBndReadXML {
    std::vector<std::string> names;
    void BeginTag() override { names.push_back(QNameP()); }
  };
  const std::string name = std::string(600, 'p') + ":" + std::string(1000, 'x');
  for (bool html : {false, true}) {
    R r;
    html ? LoadHtml(r, "<" + name + "><s:t/>") : LoadXml(r, "<" + name + "><s:t/>");
    EXPECT_EQ(r.names, (std::vector<std::string>{name, "s:t"})) << html;
  }
}

TEST(Reader, TextIsDecodedOnceWhenReadTwice) {
  struct R : TBndReadXML {
    UString a, b;
    void BeginTag() override { a = Text(), b = Text(); }
  } r;
  LoadXml(r, "<t>&amp;lt;</t>");
  EXPECT_EQ(r.a, u"&lt;");
  EXPECT_EQ(r.b, u"&lt;");
}

// Values and text are decoded when first asked for, so every order of
// asking, and asking nothing, must give what an eager decoder gives; records
// and strings reused from an earlier tag must not show through.
TEST(Reader, LazyDecodingInAnyOrder) {
  struct R : TBndReadXML {
    int n = 0;
    std::vector<std::string> seen;
    void BeginTag() override {
      TBndXMLAttributeList& a = Attributes();
      std::string s;
      switch (n++ % 3) {
        case 0:  // nothing read
          break;
        case 1:  // backwards, then the raw lookup, then again
          for (int i = a.Count() - 1; i >= 0; --i) s += ToUtf8(a.Values(i)) + "|";
          s += ToUtf8(FindAttribute(u"x")) + "|" + ToUtf8(a.Values(0));
          break;
        default:  // raw lookup first, then a sorted lookup and the text form
          s = ToUtf8(FindAttribute(u"x")) + "|" + ToUtf8(a.AsString(u"y")) + "|" + ToUtf8(a.AsXmlText());
      }
      if (HasText()) s += "{" + ToUtf8(Text()) + "|" + ToUtf8(Text()) + "}";
      seen.push_back(s);
    }
  } r;
  LoadXml(r,
          "<a x=\"a long value &amp; more\" y=\"caf\xC3\xA9\">t&amp;u"
          "<b x=\"caf&#233; &lt;\" y=\"\xE2\x82\xAC\">\xC3\xA9<![CDATA[<&>]]></b>"
          "<c x=\"&quot;1&quot;\" y=\" 2 \">plain</c>"
          "<d x=\"&amp;&amp;\">x</d><e x=\"1\" y=\"\"/><f x=\"caf\xC3\xA9\">&#x20AC;</f></a>");
  EXPECT_EQ(r.seen, (std::vector<std::string>{
                        "{t&u|t&u}",
                        // FindAttribute widens bytes one to one
                        "\xE2\x82\xAC|caf\xC3\xA9 <|caf\xC3\x83\xC2\xA9 <|caf\xC3\xA9 <{\xC3\xA9<&>|\xC3\xA9<&>}",
                        "\"1\"|2|x=\"&quot;1&quot;\" y=\" 2 \"{plain|plain}",
                        "{x|x}",
                        "|1|1|1",
                        "caf\xC3\x83\xC2\xA9||x=\"caf\xC3\xA9\"{\xE2\x82\xAC|\xE2\x82\xAC}",
                    }));
}

// Every past crasher loads or fails with a clear error.
TEST(Reader, FuzzReplay) {
  const std::string dir = wltest::FixturePath("xml/fuzz");
  ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    ++files;
    SCOPED_TRACE(e.path().filename().string());
    // A refusal is a clear message; anything else escaping (or a crash,
    // which the sanitizers turn into a failure) is a fault.
    auto clearly = [](const std::function<void()>& load) {
      try {
        load();
      } catch (const EQMVError& err) {
        EXPECT_GT(std::strlen(err.what()), 0u);
      }
    };
    TLogReader r;
    clearly([&] { r.LoadFromFile(U8(e.path().string())); });
    TLogReader h;
    clearly([&] {
      TFileStream f(e.path().string(), TFileMode::fmOpenRead);
      h.LoadFromStreamHtml(f);
    });
    // A second load by the same reader starts afresh and ends alike.
    TLogReader again;
    std::string first, second;
    try {
      again.LoadFromFile(U8(e.path().string()));
    } catch (const EQMVError& err) {
      first = err.what();
    }
    try {
      again.LoadFromFile(U8(e.path().string()));
    } catch (const EQMVError& err) {
      second = err.what();
    }
    EXPECT_EQ(first, second);
  }
  EXPECT_GT(files, 0) << "no past crashers in " << dir;
}

}  // namespace
