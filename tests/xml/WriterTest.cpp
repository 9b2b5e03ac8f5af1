/*
 * Drives the XML writer against a memory stream and compares the exact bytes, so a changed space,
 * escape or line end fails a test. A helper opens the stream, which puts the declaration first,
 * then runs a lambda of writer calls and hands back what was written. One table pairs such lambdas
 * with expected output, and a second pairs them with the error text they must raise. The remaining
 * tests cover long element text and how soon a call's output reaches the stream.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/QMVError.h"
#include "xml/BndWriteXML.h"

using namespace qmv;

namespace {

// Lines end in a lone CR, here and in the expected bytes below, not in LF or CRLF.
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r";

// SaveToStream must come before f, since the writer needs a stream to put tags in. The bytes are
// read while the writer is still alive, so nothing here waits for its destructor. An exception
// from f passes through to the caller, which Limits relies on.
std::string Write(const std::function<void(TBndWriteXML&)>& f) {
  TMemoryStream m;
  TBndWriteXML w;
  w.SaveToStream(m);
  f(w);
  return m.Bytes();
}

TEST(Writer, ByteForm) {
  const struct {
    const char* name;
    std::function<void(TBndWriteXML&)> calls;
    std::string bytes;
  } cases[] = {
      {"SimpleTextTag", [](TBndWriteXML& w) { w.SimpleTextTag(u"w:t", u"a<b"); }, "<w:t>a&lt;b</w:t>\r"},
      {"Namespace",
       [](TBndWriteXML& w) {
         // The set prefix goes on attribute names as well as on tag names: val comes out as w:val.
         // A start tag with attributes also has a space before its closing bracket.
         w.SetNamespace(u"w");
         w.AddAttribute(u"val", u"1");
         w.BeginTag(u"body");
         w.EndTag();
       },
       "<w:body w:val=\"1\" >\r</w:body>\r"},
      {"AttributeThenSimpleTag",
       [](TBndWriteXML& w) {
         w.AddAttribute(u"w:val", u"x");
         w.SimpleTag(u"w:b");
       },
       "<w:b w:val=\"x\" />\r"},
      {"PushPopNS",
       [](TBndWriteXML& w) {
         w.SetNamespace(u"w");
         w.PushNS(u"wp");
         w.BeginTag(u"inline");
         // The prefix is looked up when each tag is written, not remembered from BeginTag. Popping
         // before EndTag therefore closes wp:inline as w:inline.
         w.PopNS();
         w.EndTag();
       },
       "<wp:inline>\r</w:inline>\r"},
      {"TextThenEndTag",
       [](TBndWriteXML& w) {
         w.BeginTag(u"a");
         w.Text = u"x";
         w.EndTag();
       },
       "<a>x</a>\r"},
      {"SimpleTagUsesTextOnce",
       [](TBndWriteXML& w) {
         w.Text = u"t";
         // The first SimpleTag uses up Text, so the second finds none and takes the short form.
         w.SimpleTag(u"a");
         w.SimpleTag(u"a");
       },
       "<a>t</a>\r<a/>\r"},
      {"Escaping",
       [](TBndWriteXML& w) {
         // Attributes and element text follow different rules: tab and LF become character
         // references in an attribute but stay as they are in text.
         w.AddAttribute(u"v", u"'\"&\n\t\r");
         w.SimpleTextTag(u"t", u"\u00E9>\n\t");
       },
       "<t v=\"&apos;&quot;&amp;&#10;&#9;&#13;\" >\xC3\xA9&gt;\n\t</t>\r"},
      // Plain ASCII goes out as it stands; one unit that is not plain, at
      // any place, sends the whole value through escaping and conversion.
      {"PlainBesideControlsAndNonCharacters",
       [](TBndWriteXML& w) {
         w.AddAttribute(u"a", u"plain");
         // U+0001 is dropped while U+FFFE turns into a space, so the value ends as "xy" and a
         // blank.
         w.AddAttribute(u"b", u"x\u0001y\uFFFE");
         w.SimpleTextTag(u"\u00E9t", u"ab\u0002c\uFFFF");
         w.SimpleTextTag(u"t", u"a\tb\r");
       },
       "<\xC3\xA9t a=\"plain\" b=\"xy \" >abc </\xC3\xA9t>\r<t>a\tb\r</t>\r"},
      // Escaping and UTF-8 in one pass: pairs joined, a lone surrogate
      // replaced; a dropped control joins the units around it, as it did.
      {"EscapedNonAsciiAndSurrogates",
       [](TBndWriteXML& w) {
         w.AddAttribute(u"v", u"<\u00E9\n\xD83D\xDE00");
         w.SimpleTextTag(u"t", u"\"\u00E9\xD83D\xDE00\xD800x\n");
         w.SimpleTextTag(u"u", u"&\xD83D\u0001\xDE00");
       },
       "<t v=\"&lt;\xC3\xA9&#10;\xF0\x9F\x98\x80\" >&quot;\xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBDx\n</t>\r"
       "<u>&amp;\xF0\x9F\x98\x80</u>\r"},
      {"EmptyTagKeepsPending",
       [](TBndWriteXML& w) {
         w.AddAttribute(u"a", u"1");
         w.Text = u"x";
         // EmptyTag neither writes nor clears the pending attribute and Text; both wait for the
         // next tag, f.
         w.EmptyTag(u"e");
         w.SimpleTag(u"f");
       },
       "<e/>\r<f a=\"1\" >x</f>\r"},
      {"WriteTextStandsStraightBehindTags",
       [](TBndWriteXML& w) {
         w.BeginTag(u"a");
         w.WriteText(u"x<");
         w.SimpleTag(u"b");
         // Even with an empty string passed here, b and c stand side by side. Line breaks return
         // only once a is closed.
         w.WriteText(u"");
         w.SimpleTextTag(u"c", u"t");
         w.WriteText(u" y\n");
         w.EndTag();
         w.SimpleTag(u"d");
       },
       "<a>x&lt;<b/><c>t</c> y\n</a>\r<d/>\r"},
      // Text an end tag writes stands straight behind the child before it:
      // a line break there would be text once read again.
      {"EndTagTextBehindAChild",
       [](TBndWriteXML& w) {
         w.BeginTag(u"a");
         w.SimpleTag(u"b");
         w.Text = u"t";
         w.EndTag();
       },
       "<a>\r<b/>t</a>\r"},
      {"RawAttributes",
       [](TBndWriteXML& w) {
         // The raw string goes out unchanged, its trailing CRLF included, with no further space
         // before the bracket.
         w.SetAttributes(u"xmlns:w=\"urn:x\" \r\n");
         w.BeginTag(u"w:document");
         w.EndTag();
       },
       "<w:document xmlns:w=\"urn:x\" \r\n>\r</w:document>\r"},
  };
  for (const auto& c : cases) EXPECT_EQ(Write(c.calls), kDecl + c.bytes) << c.name;
}

TEST(Writer, Limits) {
  const struct {
    std::function<void(TBndWriteXML&)> calls;
    const char* message;
  } cases[] = {
      {[](TBndWriteXML& w) { w.AddAttribute(u"v", UString(32768, u'x')); }, "Write XML buffer owerflow"},
      {[](TBndWriteXML& w) { w.AddAttribute(u"v", UString(20000, u'\u00E9')); }, "Write XML buffer owerflow"},
      {[](TBndWriteXML& w) {
         for (int i = 0; i < 40; ++i) w.AddAttribute(u"v", UString(1000, u'x'));
       },
       "Write XML buffer owerflow"},
      {[](TBndWriteXML& w) { w.EndTag(); }, "Empty stack"},
      {[](TBndWriteXML& w) { w.WriteText(u"x"); }, "Empty stack"},
  };
  for (const auto& c : cases) {
    try {
      Write(c.calls);
      // Reached only when no exception came, so a missing error fails the test too.
      ADD_FAILURE() << c.message;
    } catch (const EQMVError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // Pending attributes just under the limit still go out whole.
  const std::string ok = Write([](TBndWriteXML& w) {
    w.AddAttribute(u"v", UString(32000, u'x'));
    w.SimpleTag(u"a");
  });
  // The 11 are six bytes before the value, four after it (quote, space, slash, bracket) and the
  // CR.
  EXPECT_EQ(ok.size(), kDecl.size() + 32000 + 11);  // <a v="..." />CR
}

TEST(Writer, LongElementTextIsNotLimited) {
  const UString text(100000, u'\u00E9');
  const std::string out = Write([&](TBndWriteXML& w) {
    w.SimpleTextTag(u"t", text);
    w.BeginTag(u"u");
    w.Text = text;
    w.EndTag();
  });
  // Each character takes two bytes, giving 200000 per element, and each element adds 3 for the
  // start tag, 4 for the end tag and 1 for the CR.
  EXPECT_EQ(out.size(), kDecl.size() + 2 * 200000 + 8 + 8);
}

}  // namespace

// A call's bytes reach the stream as it returns (one write each), also the
// bytes put before a call raises.
TEST(Writer, EachCallIsInTheStreamWhenItReturns) {
  TMemoryStream m;
  TBndWriteXML w;
  w.SaveToStream(m);
  w.BeginTag(u"a");
  // No CR follows the start tag yet. The next call puts it, which is how text can still stand
  // straight behind the tag.
  EXPECT_EQ(m.Bytes(), kDecl + "<a>");
  w.EndTag();
  EXPECT_EQ(m.Bytes(), kDecl + "<a>\r</a>\r");
  w.Text = u"x<";
  EXPECT_THROW(w.EndTag(), EQMVError);  // no element open
  // The pending text is written before the empty stack is noticed, so it stays in the stream after
  // the throw, and the writer can go on.
  EXPECT_EQ(m.Bytes(), kDecl + "<a>\r</a>\rx&lt;");
  w.EmptyTag(u"b");
  EXPECT_EQ(m.Bytes(), kDecl + "<a>\r</a>\rx&lt;<b/>\r");
}
