// The binding run time: the tree-building reader and the enumeration registry.
#include <gtest/gtest.h>

#include "xml/BndBase.h"

using namespace qmv;

namespace {

// A hand-written node that binds "item" children and logs what reaches it.
class TNode : public TBNDBase {
 public:
  using TBNDBase::TBNDBase;
  TBNDBase* HandleElement(TBNDReader& r) override {
    if (BndQNameIs(r, "item")) {
      Items.push_back(std::make_unique<TNode>(FOwner));
      Items.back()->FAssigneds = TBndAssigneds::Of(xaRead);
      return Items.back().get();
    }
    ReportUnknown(xemUnknownElement, r.QName());
    return this;
  }
  void AssignAttributes(TBndXMLAttributeList& a) override { Attrs += a.Count(); }
  void AfterTag() override { ++AfterTags; }
  std::vector<std::unique_ptr<TNode>> Items;
  int AfterTags = 0;
  int Attrs = 0;
};

class TDoc : public TBNDDocBase {};

}  // namespace

TEST(BindingReader, BuildsTreeReportsUnknownAndCallsAfterTagOnTheParent) {
  for (bool package : {false, true}) {
    TDoc doc;
    std::vector<std::string> errors;
    doc.Errors().OnError = [&](TBndPErrors* e) { errors.push_back(ToUtf8(e->LastErrorText())); };
    TNode root(&doc);
    TBNDReader reader(doc.Errors(), root, package);
    EXPECT_TRUE(doc.Errors().NoDuplicates);
    TMemoryStream in(std::string("<item a=\"1\"><item/><odd><item b=\"2\" c=\"3\"/></odd><item/></item>"));
    reader.LoadFromStream(in);
    ASSERT_EQ(root.Items.size(), 1u);
    TNode& top = *root.Items[0];
    EXPECT_TRUE(top.Available());
    EXPECT_EQ(top.Attrs, 1);
    // <odd> is reported once, stays on top, and its child is offered to top.
    EXPECT_EQ(errors, std::vector<std::string>{"Row 0: Unknown Element \"odd\""});
    ASSERT_EQ(top.Items.size(), 3u);
    EXPECT_EQ(top.Items[1]->Attrs, 2);
    // AfterTag runs on the object current when each child started: top gets
    // one per child item, one for <odd>; root one for top.
    EXPECT_EQ(top.AfterTags, 4);
    EXPECT_EQ(root.AfterTags, 1);
    EXPECT_EQ(top.Items[0]->AfterTags, 0);
  }
}

// A part cut off inside its tree keeps what was bound before the cut and
// says so in its error list.
TEST(BindingReader, CutOffPartIsReported) {
  TDoc doc;
  TNode root(&doc);
  TBNDReader reader(doc.Errors(), root);
  TMemoryStream in(std::string("<item>\n<item/>\n<item b=\"2"));
  reader.LoadFromStream(in);
  ASSERT_EQ(root.Items.size(), 1u);
  EXPECT_EQ(root.Items[0]->Items.size(), 1u);
  ASSERT_EQ(doc.Errors().Count(), 1);
  EXPECT_EQ(ToUtf8(doc.Errors().Items(0)), "Row 2: Unexcpected end of file in XML");
}

// An mc:Choice the reader does not take goes to its document's reader of
// skipped branches, outside the tree (the fallback stands in the tree), or
// to the sink without one; a branch after the one taken is not offered.
TEST(BindingReader, SkippedChoicesGoToTheDocumentsReaderOfThem) {
  struct TPeek : TBndSkippedChoice {
    explicit TPeek(TBNDDocBase* ADoc) : Node(ADoc) {}
    TBNDBase* Begin(TBNDReader&, TBNDBase* AOuter) override {
      Outers.push_back(AOuter);
      return &Node;
    }
    TNode Node;
    std::vector<TBNDBase*> Outers;
  };
  const std::string alt =
      "<item xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\">"
      "<mc:AlternateContent><mc:Choice Requires=\"wps\"><item a=\"1\"/><item/></mc:Choice>"
      "<mc:Fallback><item/></mc:Fallback></mc:AlternateContent>"
      "<mc:AlternateContent><mc:Choice Requires=\"\"><item/></mc:Choice>"
      "<mc:Choice Requires=\"wps\"><item/></mc:Choice></mc:AlternateContent></item>";
  for (bool peek : {false, true}) {
    SCOPED_TRACE(peek);
    TDoc doc;
    TPeek* p = nullptr;
    if (peek) doc.SkippedChoice = std::unique_ptr<TPeek>(p = new TPeek(&doc));
    TNode root(&doc);
    TBNDReader reader(doc.Errors(), root);
    reader.SetNamespaced(true);
    reader.SetUnderstood({bnsMc});
    TMemoryStream in(alt);
    reader.LoadFromStream(in);
    ASSERT_EQ(root.Items.size(), 1u);
    TNode& top = *root.Items[0];
    // The fallback's item and the first choice of the second: nothing of the skipped branches.
    ASSERT_EQ(top.Items.size(), 2u);
    EXPECT_EQ(top.Items[0]->Attrs + top.Items[1]->Attrs, 0);
    EXPECT_EQ(doc.Errors().Count(), 0);
    if (!p) continue;
    EXPECT_EQ(p->Outers, std::vector<TBNDBase*>{&top});
    ASSERT_EQ(p->Node.Items.size(), 2u);
    EXPECT_EQ(p->Node.Items[0]->Attrs, 1);
    EXPECT_EQ(p->Node.AfterTags, 2);
  }
}

TEST(BindingRegistry, LooksUpNamesIgnoringCase) {
  EXPECT_EQ(StrToEnum(u"STETPARALLEL"), 1);
  EXPECT_EQ(StrToEnum(u"stetXYZ"), 0);
  EXPECT_EQ(StrToEnumDef(u"stetXYZ", 7), 7);
  EXPECT_EQ(StrToEnum(u"steaBullseye"), 6);
  EXPECT_EQ(StrToEnum(u"stlsnothing"), 2);
  int v = -1;
  EXPECT_TRUE(TryStrToEnum(u"stctRect", u"Rect", {u"None", u"Rect"}, v));
  EXPECT_EQ(v, 1);
  EXPECT_FALSE(TryStrToEnum(u"stctRect", u"Rect", {u"None"}, v));
  EXPECT_FALSE(TryStrToEnum(u"stctRect", u"rect", {u"None", u"Rect"}, v));
  TBndEnumRegistry r;
  r.Add(u"stxA", 3);
  r.Add(u"STXa", 4);  // the same key in another case keeps the first value
  EXPECT_EQ(r.Count(), 1);
  EXPECT_EQ(r.StrToEnum(u"stxa"), 3);
}

TEST(BindingAnyElements, WriteBackWhatWasKept) {
  TBNDAnyElements any;
  any.Add(u"x:a", u"text")->FAttributes.Add(u"k", u"v&");
  any.Add(u"x:b", u"");
  TMemoryStream out;
  TBndWriteXML w;
  w.SaveToStream(out);
  any.Write(w);
  EXPECT_NE(out.Bytes().find("<x:a k=\"v&amp;\" >text</x:a>\r<x:b/>\r"), std::string::npos) << out.Bytes();
}

// What counts as text rather than layout between tags, and what needs
// "preserve": both must count the same once written, where control
// characters go and non-characters become blanks.
TEST(BindingText, TextIsWhatStaysTextOnceWritten) {
  const struct {
    std::u16string_view text;
    bool isText;
  } cases[] = {
      {u"", false},         {u" ", true},           {u"\n  ", false},         {u"a", true},
      {u"\u0001\u0002", false}, {u"\u0001 ", true},  {u"\u0001\n", false},
      {u"\uFFFE", true},     {u"\uFFFF\r\n", false},
  };
  for (const auto& c : cases) EXPECT_EQ(BndIsText(UString(c.text)), c.isText) << ToUtf8(UString(c.text));
  // Blanks at either end, as written, ask for xml:space="preserve".
  const struct {
    std::u16string_view text;
    bool preserve;
  } ends[] = {
      {u"a", false},     {u" a", true},         {u"a\n", true},         {u"\u0001\r a", true},
      {u"\u0001a\u0002", false}, {u"a\uFFFF", true}, {u"\u0001\u0002", false}, {u"", false},
  };
  for (const auto& c : ends) EXPECT_EQ(BndNeedsPreserve(UString(c.text)), c.preserve) << ToUtf8(UString(c.text));
}

namespace {

// The scope answers by the innermost declaration, also after the lookups it
// remembers: a prefix declared again inside, and back out.
TEST(BindingScope, PrefixesResolveByTheirInnermostDeclaration) {
  const std::string w = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
  const std::string r = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  TBndNsScope s;
  EXPECT_EQ(s.ResolveElement("a"), bnsA);  // conventional without a declaration
  s.Push();
  s.Declare("a", w);
  EXPECT_EQ(s.ResolveElement("a"), bnsW);
  EXPECT_EQ(s.ResolveAttribute("a"), bnsW);
  s.Push();
  EXPECT_EQ(s.ResolveElement("a"), bnsW);
  s.Declare("a", r);
  EXPECT_EQ(s.ResolveElement("a"), bnsR);
  s.Pop();
  EXPECT_EQ(s.ResolveElement("a"), bnsW);
  EXPECT_EQ(s.ResolveElement(""), bnsNone);
  s.Push();
  s.Declare("", w);
  EXPECT_EQ(s.ResolveElement(""), bnsW);
  s.Pop();
  EXPECT_EQ(s.ResolveElement(""), bnsNone);
  s.Pop();
  EXPECT_EQ(s.ResolveElement("a"), bnsA);
}

// The objects of a load come from its arena: one kept after its tree and
// document are gone, or freed alone before them, is still a whole object
// (the address sanitizer build sees any use of freed memory).
TEST(BindingArena, ObjectsOutliveTheirLoadAndFreeAlone) {
  std::unique_ptr<TNode> kept;
  {
    TDoc doc;
    TNode root(&doc);
    TBNDReader reader(doc.Errors(), root);
    std::string xml = "<r>";
    for (int i = 0; i < 5000; ++i) xml += "<item a=\"1\"><item/></item>";
    xml += "</r>";
    TMemoryStream m(xml);
    reader.LoadFromStream(m);
    ASSERT_EQ(root.Items.size(), 5000u);
    root.Items[10].reset();  // freed alone, inside a block
    kept = std::move(root.Items[4321]);
    root.Items.clear();
    // Made after the load: from the heap, freed there.
    root.Items.push_back(std::make_unique<TNode>(&doc));
  }
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->Attrs, 1);
  ASSERT_EQ(kept->Items.size(), 1u);
  kept->Items.push_back(std::make_unique<TNode>(nullptr));
  EXPECT_EQ(kept->Items.back()->Attrs, 0);
}

}  // namespace
