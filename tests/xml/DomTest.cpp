#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/QMVError.h"
#include "tests/support/TestSupport.h"
#include "xml/BndSimpleDOM.h"
#include "xml/BndXmlConvert.h"

using namespace qmv;

namespace {

TEST(Dom, PathLookup) {
  TBndSimpleDOM dom;
  dom.LoadFromString(u"<a><b x=\"1\">t</b><b>u</b><c><d/></c></a>");
  TBndDOMNode* root = dom.Root();
  EXPECT_EQ(root->QName(), u"__ROOT__");
  ASSERT_EQ(root->Count(), 1);
  EXPECT_EQ(root->Find(u"a/b", true)->Content(), u"t");
  EXPECT_EQ(root->FindAll(u"a/b").size(), 2u);
  EXPECT_EQ(root->Find(u"a/c/d", false)->Parent()->QName(), u"c");
  EXPECT_EQ(root->Find(u"a/x/d", false), nullptr);
  try {
    root->Find(u"a/c", true)->Find(u"e/f", true);
    ADD_FAILURE();
  } catch (const EQMVError& e) {
    EXPECT_EQ(e.Message(), u"XML error: Can not find expected node \"e/f\"");
  }
  try {
    root->Find(u"a/c", true);
    root->Find(u"a/q", true);
    ADD_FAILURE();
  } catch (const EQMVError& e) {
    EXPECT_EQ(e.Message(), u"XML error: Can not find expected node \"q\"");
  }
  TBndDOMNode* n = nullptr;
  EXPECT_EQ(root->Items(0)->Find({u"z", u"c", u"b"}, false, n), 1);
  EXPECT_EQ(n->QName(), u"c");
  EXPECT_THROW(root->Items(0)->Find({u"z"}, true, n), EQMVError);
  TBndDOMNode* b2 = root->Items(0)->Items(1);
  EXPECT_EQ(b2->FindIndex(), 1);
  EXPECT_EQ(b2->PrevSibling()->Content(), u"t");
  EXPECT_EQ(b2->NextSibling()->QName(), u"c");
  EXPECT_EQ(root->Items(0)->FindChildWithAttrValue(u"x", u"1"), root->Items(0)->Items(0));
}

TEST(Dom, TextAttributesAndRoundTrip) {
  TBndSimpleDOM dom;
  dom.LoadFromString(u"<?xml version=\"1.0\"?><!-- c --><r><t>A &amp; B</t><s>  x  </s>"
                     u"<v a=\"A &amp; B\" n=\"1&#xA;2\" tab=\"a\tb\"/></r>");
  TBndDOMNode* r = dom.Root()->Find(u"r", true);
  // Element text is decoded like attribute values, so saving gives it back.
  EXPECT_EQ(r->GetContent(u"t"), u"A & B");
  EXPECT_EQ(r->GetContent(u"s"), u"x");
  TBndDOMAttributes& a = r->Find(u"v", true)->Attributes();
  EXPECT_EQ(a.FindValue(u"a"), u"A & B");
  EXPECT_EQ(a.FindValue(u"n"), u"1 2");
  EXPECT_EQ(a.FindValue(u"tab"), u"ab");
  const UString saved = dom.SaveToString();
  EXPECT_EQ(saved, u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r<r>\r<t>A &amp; B</t>\r<s>x</s>\r"
                   u"<v a=\"A &amp; B\" n=\"1 2\" tab=\"ab\" />\r</r>\r");
  TBndSimpleDOM again;
  again.LoadFromString(saved);
  EXPECT_EQ(again.SaveToString(), saved);

  TBndSimpleDOM keep;
  keep.PreserveSpaces = true;
  keep.LoadFromString(u"<s>  x  </s>");
  EXPECT_EQ(keep.Root()->GetContent(u"s"), u"  x  ");
  // Blank text trims to nothing; text and values taken from the reader stay
  // whole when the next tag reuses its strings.
  dom.LoadFromString(u"<r><s> \t\r\n </s><t v=\"a long value &amp; more\">a long text &lt; more</t><u v=\"x\">y</u></r>");
  r = dom.Root()->Find(u"r", true);
  EXPECT_EQ(r->GetContent(u"s"), u"");
  EXPECT_EQ(r->GetContent(u"t"), u"a long text < more");
  EXPECT_EQ(r->Find(u"t", true)->Attributes().FindValue(u"v"), u"a long value & more");
  EXPECT_EQ(r->GetContent(u"u"), u"y");
}

// Attributes live in one array: adding one named after another of the same
// node (the array may move meanwhile) must copy the name first.
TEST(Dom, AttributesAddedFromTheirOwnNames) {
  TBndDOMAttributes a;
  a.Add(u"a long attribute name", u"v");
  for (int i = 0; i < 40; ++i) a.Add(a.Items(i)->Name(), a.Items(i)->Value() + u"+");
  ASSERT_EQ(a.Count(), 41);
  EXPECT_EQ(a.Items(40)->Name(), u"a long attribute name");
  EXPECT_EQ(a.Items(40)->Value(), u"v" + UString(40, u'+'));
  TBndDOMAttributes copy;
  copy.Assign(a);
  copy.Assign(copy);  // itself: unchanged
  EXPECT_EQ(copy.AsText(), a.AsText());
}

// A load's names, values and texts point into the buffer its DOM keeps; a
// node that leaves the tree (detached or copied) must own them, and a failed
// load must leave what it built readable (run under AddressSanitizer).
TEST(Dom, LoadedTextOutlivesItsBuffer) {
  const UString doc = u"<r xmlns:\u00e9=\"u\"><\u00e9:p \u00e9:k=\"caf\u00e9 &amp; \u20ac\">na\u00efve<q v=\"1\"/></\u00e9:p>"
                      u"<s>  t  </s></r>";
  std::unique_ptr<TBndDOMNode> detached, copy;
  {
    TBndSimpleDOM dom;
    dom.LoadFromString(doc);
    TBndDOMNode* r = dom.Root()->Items(0);
    // Element names as the reader gives them (one character per byte),
    // attribute names and all text UTF-8 decoded.
    const UString p = FromLatin1(ToUtf8(u"\u00e9:p"));
    ASSERT_EQ(r->Items(0)->QName(), p);
    EXPECT_EQ(r->Items(0)->Attributes().FindValue(u"\u00e9:k"), u"caf\u00e9 & \u20ac");
    EXPECT_EQ(r->Items(0)->Attributes().FindBytes("\xc3\xa9:k"), r->Items(0)->Attributes().Items(0));
    EXPECT_EQ(r->Items(0)->ContentBytes(), "na\xc3\xafve");
    copy = r->Clone();
    detached = r->Detach(0);
    dom.LoadFromString(u"<other a=\"b\"/>");  // frees the first buffer
    EXPECT_EQ(dom.Root()->Items(0)->Attributes().FindValue(u"a"), u"b");
  }
  EXPECT_EQ(detached->Content(), u"na\u00efve");
  EXPECT_EQ(detached->Attributes().Items(0)->Name(), u"\u00e9:k");
  EXPECT_EQ(detached->Attributes().Items(0)->Value(), u"caf\u00e9 & \u20ac");
  EXPECT_EQ(detached->Items(0)->Attributes().FindValue(u"v"), u"1");
  EXPECT_EQ(copy->Items(1)->Content(), u"t");
  EXPECT_EQ(copy->Items(0)->Items(0)->QName(), u"q");

  TBndSimpleDOM cut;
  EXPECT_THROW(cut.LoadFromString(u"<r><a v=\"kept\">text</a><b>"), EQMVError);
  EXPECT_EQ(cut.Root()->Find(u"r/a", true)->Content(), u"text");
  EXPECT_EQ(cut.Root()->Find(u"r/a", true)->Attributes().FindValue(u"v"), u"kept");
}

TEST(Dom, SaveWritesOnlyTheFirstTopLevelElement) {
  TBndSimpleDOM dom;
  dom.LoadFromString(u"<a>lost<b/></a><second/>");
  EXPECT_EQ(dom.Root()->Count(), 2);
  EXPECT_EQ(dom.SaveToString(), u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r<a>\r<b/>\r</a>\r");
}

TEST(Dom, HtmlModeKeepsEntityReferences) {
  TBndSimpleDOM dom;
  TMemoryStream m(std::string("<p class=\"a&amp;b\">x &nbsp; y</p>"));
  dom.LoadFromStreamHtml(m);
  TBndDOMNode* p = dom.Root()->Find(u"p", true);
  EXPECT_EQ(p->Content(), u"x &nbsp; y");
  EXPECT_EQ(p->Attributes().FindValue(u"class"), u"a&b");
}

TEST(Dom, AttributeAccessors) {
  TBndDOMAttributes a;
  a.Add(u"w", u"x");
  a.Add(u"i", 42);
  a.Add(u"f", 0.5);
  a.Add(u"b", true);
  a.Add(u"cls", u"big \"two words\" red");
  EXPECT_EQ(a.FindValueIntDef(u"missing", 5), 5);
  EXPECT_EQ(a.FindValueIntDef(u"w", 5), 0);
  EXPECT_EQ(a.FindValueInt(u"i"), 42);
  EXPECT_EQ(a.FindValueFloat(u"f"), 0.5);
  EXPECT_EQ(a.FindValueFloatDef(u"missing", 2.5), 2.5);
  EXPECT_EQ(a.FindValueFloatDef(u"w", 2.5), 0.0);
  EXPECT_TRUE(a.FindValueBool(u"b"));
  EXPECT_FALSE(a.FindValueBool(u"w"));
  EXPECT_TRUE(a.FindValueBoolDef(u"w", true));
  EXPECT_TRUE(a.EqualValue(u"cls", u"x-", u"x-red"));
  EXPECT_TRUE(a.EqualValue(u"cls", u"", u"two words"));
  EXPECT_FALSE(a.EqualValue(u"cls", u"", u"two"));
  EXPECT_EQ(a.Update(u"i", 2.5)->Value(), u"2");  // halves to even
  EXPECT_EQ(a.Update(u"i", 3.5)->Value(), u"4");
  EXPECT_EQ(a.Update(u"new", u"v")->Value(), u"v");
  EXPECT_EQ(a.Count(), 6);

  TBndDOMAttributes p;
  p.Assign(u" a=1 b=\"2\" c= d='x' ");
  EXPECT_EQ(p.AsText(), u"a=\"1\" b=\"2\" d=\"x\" ");
  auto c = p.Clone();
  EXPECT_EQ(c->AsText(), p.AsText());
  TBndDOMAttribute b64;
  b64.SetValue(u"QUJD");
  EXPECT_EQ(b64.AsBase64(), "ABC");
}

TEST(Dom, NodeEditing) {
  TBndDOMNode n(nullptr);
  TBndDOMNode* c = n.CheckChild(u"c");
  EXPECT_EQ(n.CheckChild(u"c"), c);
  n.AddChild(u"f", 1.5);
  n.AddChild(u"b", true);
  n.AddChild(u"c", u"second");
  EXPECT_EQ(n.GetContent(u"f"), u"1.5");
  EXPECT_EQ(n.GetContent(u"b"), u"true");
  c->AddChild(u"g")->SetAsInteger(7);
  c->CheckAttribute(u"k", u"d");
  EXPECT_EQ(c->CheckAttribute(u"k", u"other")->Value(), u"d");

  auto clone = n.Clone();
  EXPECT_EQ(clone->Parent(), nullptr);
  EXPECT_EQ(clone->Items(0)->Parent(), clone.get());
  EXPECT_EQ(clone->Items(0)->Items(0)->Parent(), clone->Items(0));
  EXPECT_EQ(clone->Items(0)->Items(0)->AsInteger(), 7);
  EXPECT_EQ(clone->Items(0)->Attributes().FindValue(u"k"), u"d");

  EXPECT_EQ(n.DeleteChildAll(u"c"), 2);
  EXPECT_TRUE(n.DeleteChildFirst(std::vector<UString>{u"x", u"b"}));
  EXPECT_FALSE(n.DeleteChildFirst(u"b"));
  std::unique_ptr<TBndDOMNode> f = n.Detach(0);
  EXPECT_EQ(n.Count(), 0);
  EXPECT_EQ(f->Parent(), nullptr);
  clone->Insert(std::move(f));
  EXPECT_EQ(clone->Items(clone->Count() - 1)->Parent(), clone.get());
  EXPECT_THROW(n.Delete(0), EQMVError);

  TBndDOMNode d(nullptr);
  TDateTime v;
  ASSERT_TRUE(XmlTryStrToDateTime(u"2024-03-05T10:00:00Z", v));
  d.SetAsDateTime(v);
  EXPECT_EQ(d.Content(), u"2024-03-05T10:00:00Z");
  EXPECT_EQ(d.AsDateTime(), v);
  d.SetContent(u"TRUE");
  EXPECT_TRUE(d.AsBoolean());
}

TEST(Dom, LoadFromBufferStopsAtTheFirstNonTextByte) {
  TBndSimpleDOM dom;
  const char buf[] = "<a x=\"1\"/>\r\n\0\x01garbage";
  EXPECT_EQ(dom.LoadFromBuffer(buf, sizeof buf), 12);
  EXPECT_EQ(dom.Root()->Find(u"a", true)->Attributes().FindValue(u"x"), u"1");
  EXPECT_EQ(dom.LoadFromBuffer("<b/>\0<c/>", 9), 4);
  EXPECT_EQ(dom.Root()->Items(0)->QName(), u"b");
  EXPECT_FALSE(dom.Empty());
}

TEST(Dom, MalformedNesting) {
  TBndSimpleDOM dom;
  EXPECT_THROW(dom.LoadFromString(u"<a/></b></c><d/>"), EQMVError);
  // Deep input is refused before a node is made for it; deep trees built by
  // hand are freed, copied and written without recursion.
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "<d>";
  TMemoryStream m(deep);
  EXPECT_THROW(dom.LoadFromStreamHtml(m), EQMVError);
  // The bound is a setting of the DOM (the reader's), 256 by default.
  for (bool html : {false, true}) {
    TBndSimpleDOM small;
    small.MaxDepth = 2;
    TMemoryStream ok("<a><b/></a>"), bad("<a><b><c/></b></a>");
    html ? small.LoadFromStreamHtml(ok) : small.LoadFromStream(ok);
    try {
      html ? small.LoadFromStreamHtml(bad) : small.LoadFromStream(bad);
      ADD_FAILURE() << html;
    } catch (const EQMVError& e) {
      EXPECT_STREQ(e.what(), "XML error: elements nested deeper than 2 (row 0)");
    }
  }
  TBndDOMNode top(nullptr);
  TBndDOMNode* n = &top;
  for (int i = 0; i < 200000; ++i) n = n->AddChild(u"d");
  auto copy = top.Clone();
  TMemoryStream out;
  TBndWriteXML w;
  w.SaveToStream(out);
  copy->SaveTo(w);
  EXPECT_GT(out.Size(), 200000 * 8);
}

// Our DOM against Python's xml.etree over real document parts: the same
// elements, attribute counts and texts in the same order.
TEST(Dom, RealPartsMatchAPeerParser) {
  for (const char* name : {"special_punctuation", "i18n_blocks", "track_changes_move"}) {
    TBndSimpleDOM dom;
    dom.PreserveSpaces = true;
    dom.LoadFromFile(U8(wltest::FixturePath(std::string("xml/") + name + ".document.xml")));
    std::string outline;
    std::vector<std::pair<const TBndDOMNode*, int>> work{{dom.Root()->Items(0), 0}};
    while (!work.empty()) {
      auto [node, depth] = work.back();
      work.pop_back();
      int attrs = 0;
      for (int i = 0; i < node->Attributes().Count(); ++i) {
        const UString& an = node->Attributes().Items(i)->Name();
        if (an != u"xmlns" && an.rfind(u"xmlns:", 0) != 0) ++attrs;
      }
      std::string text;
      for (char c : ToUtf8(node->Content())) {
        if (c == '\\') text += "\\\\";
        else if (c == '\n') text += "\\n";
        else if (c == '\r') text += "\\r";
        else if (c == '\t') text += "\\t";
        else text += c;
      }
      outline += std::to_string(depth) + " " + ToUtf8(NameOfQName(node->QName())) + " " + std::to_string(attrs) + " " +
                 text + "\n";
      for (int i = node->Count(); i-- > 0;) work.push_back({node->Items(i), depth + 1});
    }
    std::ifstream f(wltest::FixturePath(std::string("xml/") + name + ".outline.txt"), std::ios::binary);
    std::stringstream expected;
    expected << f.rdbuf();
    EXPECT_EQ(outline, expected.str()) << name;

    // Saved and loaded again, the part gives the same tree. (Trimmed: the
    // writer's CR after an empty element reads back as that element's text.)
    TBndSimpleDOM trimmed;
    trimmed.LoadFromFile(U8(wltest::FixturePath(std::string("xml/") + name + ".document.xml")));
    const UString saved = trimmed.SaveToString();
    TBndSimpleDOM again;
    again.LoadFromString(saved);
    EXPECT_EQ(again.SaveToString(), saved) << name;

    // A part handed over as its bytes (parsed in them, as a package's parts
    // are) gives the same tree as the file.
    std::ifstream part(wltest::FixturePath(std::string("xml/") + name + ".document.xml"), std::ios::binary);
    std::stringstream bytes;
    bytes << part.rdbuf();
    TBndSimpleDOM fromBytes;
    fromBytes.LoadFromBytes(bytes.str());
    EXPECT_EQ(fromBytes.SaveToString(), saved) << name;
  }
  // Bytes cut off inside an element are refused as a cut-off stream is, and
  // a load from bytes after one from a stream (and back) keeps only its own.
  TBndSimpleDOM dom;
  EXPECT_THROW(dom.LoadFromBytes("<r><a>text</a><b>"), EQMVError);
  TMemoryStream first("<one v=\"1\"/>");
  dom.LoadFromStream(first);
  dom.LoadFromBytes("<two v=\"2\">t</two>");
  ASSERT_EQ(dom.Root()->Count(), 1);
  EXPECT_EQ(dom.Root()->Items(0)->QName(), u"two");
  EXPECT_EQ(dom.Root()->Items(0)->Attributes().FindValue(u"v"), u"2");
  EXPECT_EQ(dom.Root()->Items(0)->Content(), u"t");
}

}  // namespace
