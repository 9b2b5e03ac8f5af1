// The generated package-part bindings: relationship parts and content types.
#include <gtest/gtest.h>

#include "package/BndDocContentType.h"
#include "package/BndDocOPC.h"

using namespace qmv;

namespace {

// Parses the XML on construction and keeps both the resulting document and the messages raised on
// the way.
struct Loaded {
  opc::TBNDDocOPC doc;
  std::vector<std::string> errors;
  explicit Loaded(const std::string& xml) {
    // Set before loading, since messages raised during the parse would otherwise be lost. The
    // handler captures this, so a Loaded object must stay where it was built.
    doc.Errors().OnError = [this](TBndPErrors* e) { errors.push_back(ToUtf8(e->LastErrorText())); };
    TMemoryStream s(xml);
    doc.LoadFromStream(s);
  }
  opc::TCT_Relationship* Item(int i) { return doc.GetRelationships()->FRelationshipBndList->Items(i); }
  int Count() { return doc.GetRelationships()->FRelationshipBndList->Count(); }
};

}  // namespace

TEST(RelsBinding, TargetModesAndUnknownContent) {
  struct Case {
    const char* mode;
    int expected;
  };
  // "Internal" is recognized in either case, and any other text, such as "Other", counts as
  // external.
  const Case cases[] = {{"External", opc::sttmExternal}, {"Internal", opc::sttmInternal},
                        {"internal", opc::sttmInternal}, {"Other", opc::sttmExternal}};
  for (const Case& c : cases) {
    Loaded l(std::string("<Relationships><Relationship Id=\"a\" TargetMode=\"") + c.mode + "\"/></Relationships>");
    ASSERT_EQ(l.Count(), 1);
    EXPECT_EQ(l.Item(0)->FTargetMode, c.expected) << c.mode;
  }
  Loaded unset("<Relationships><Relationship Id=\"a\"/></Relationships>");
  // 255 marks an attribute that was absent, which keeps it apart from an explicit "Internal".
  EXPECT_EQ(unset.Item(0)->FTargetMode, 255);

  // Unknown content is reported and skipped, and the known attributes around it still load. The
  // text inside the element is kept, while the nested b element raises no message.
  Loaded extra(
      "<Relationships><Relationship Id=\"rId1\" Foo=\"x\" Type=\"t\" Target=\"a.xml\">some text<b/></Relationship>"
      "<Relationship Id=\"rId1\"/><Other/></Relationships>");
  ASSERT_EQ(extra.Count(), 2);  // a repeated id makes a second item
  EXPECT_EQ(extra.Item(0)->FType, u"t");
  EXPECT_EQ(extra.Item(0)->FTarget, u"a.xml");
  EXPECT_EQ(extra.Item(0)->FContent, u"some text");
  EXPECT_TRUE(extra.Item(0)->Available());
  EXPECT_EQ(extra.errors, (std::vector<std::string>{"Row 0: Unknown Attribute \"Foo\"", "Row 0: Unknown Element \"Other\""}));

  // Names are matched with their prefix, so "pr:Relationships" is unknown even though its local
  // name fits.
  Loaded prefixed("<pr:Relationships xmlns:pr=\"x\"><pr:Relationship Id=\"a\"/></pr:Relationships>");
  EXPECT_EQ(prefixed.Count(), 0);
  EXPECT_EQ(prefixed.errors,
            (std::vector<std::string>{"Row 0: Unknown Element \"pr:Relationships\"", "Row 0: Unknown Element \"pr:Relationship\""}));
  // Anagrams share the additive hash; matching is exact all the same.
  Loaded anagram("<Relationships><Relationshpi Id=\"a\"/></Relationships>");
  EXPECT_EQ(anagram.Count(), 0);
  EXPECT_EQ(anagram.errors, (std::vector<std::string>{"Row 0: Unknown Element \"Relationshpi\""}));
}

// Attributes come out in a fixed order, TargetMode first and Id last, whatever order they were set
// in, and "&" is escaped.
TEST(RelsBinding, WritesAttributesInOrderAndSkipsEmptyRoots) {
  opc::TBNDDocOPC doc;
  doc.FRoot->FRootAttributes.AddNameValue(u"xmlns", u"urn:x");
  auto* list = doc.GetRelationships()->FRelationshipBndList.get();
  opc::TCT_Relationship* r = list->Add();
  r->FId = u"rId1";
  r->FType = u"t";
  r->FTarget = u"a&b";
  r->FTargetMode = opc::sttmExternal;
  list->Add();  // nothing set: still written, as an empty element
  TMemoryStream out;
  doc.SaveToStream(out);
  EXPECT_EQ(out.Bytes(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r<Relationships xmlns=\"urn:x\" >\r"
            "<Relationship TargetMode=\"External\" Target=\"a&amp;b\" Type=\"t\" Id=\"rId1\" />\r<Relationship/>\r"
            "</Relationships>\r");

  // Here the root has no attributes and its one child has nothing set, so only the XML declaration
  // is written. The same empty child was written above because that root had content.
  opc::TBNDDocOPC empty;
  empty.GetRelationships()->FRelationshipBndList->Add();
  TMemoryStream none;
  empty.SaveToStream(none);
  EXPECT_EQ(none.Bytes(), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r");
}

// The input lists the override first, yet the default is written first. The unknown attribute
// "Bad" costs one message and is not written back, while the namespace from the input is.
TEST(ContentTypeBinding, ReadsAndWritesDefaultsBeforeOverrides) {
  ct::TBNDDocContentType doc;
  int errors = 0;
  doc.Errors().OnError = [&](TBndPErrors*) { ++errors; };
  TMemoryStream in(std::string(
      "<Types xmlns=\"urn:ct\"><Override PartName=\"/a.xml\" ContentType=\"x\"/><Default Extension=\"png\" "
      "ContentType=\"image/png\" Bad=\"1\"/></Types>"));
  doc.LoadFromStream(in);
  EXPECT_EQ(errors, 1);
  ASSERT_EQ(doc.GetTypes()->FDefaultBndList->Count(), 1);
  EXPECT_EQ(doc.GetTypes()->FOverrideBndList->Items(0)->FPartName, u"/a.xml");
  TMemoryStream out;
  doc.SaveToStream(out);
  EXPECT_EQ(out.Bytes(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r<Types xmlns=\"urn:ct\" >\r"
            "<Default Extension=\"png\" ContentType=\"image/png\" />\r<Override ContentType=\"x\" PartName=\"/a.xml\" />\r"
            "</Types>\r");
}
