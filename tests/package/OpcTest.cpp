// The package container and the DOCX layout: target resolution, ids, reading
// real and broken packages, and packages written here checked by peers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/TestSupport.h"
#include "tests/package/OpcTestSupport.h"
#include "package/BndDocOPC.h"
#include "package/OPC_DOCX.h"

using namespace qmv;
using namespace opctest;
namespace fs = std::filesystem;

namespace {

// Opens a package built from parts; the stream lives beside the container.
struct Opened {
  // Declared before opc, so it is built first and destroyed last: the container never outlives the
  // bytes it was opened on.
  TMemoryStream stream;
  TOPC_DOCX opc;
  // Building only packs the parts. Opening is a separate call, so that a test can run Open()
  // inside ErrorOf and compare the message.
  explicit Opened(const std::vector<std::pair<std::string, std::string>>& parts) : stream(Package(parts)) {}
  void Open() { opc.OpenRead(stream); }
};

// The order of the parts matters to callers: index 1 is the package's relationship part, which the
// cycle test overwrites in place.
std::vector<std::pair<std::string, std::string>> MinimalDocx(const std::string& docRels = "") {
  std::vector<std::pair<std::string, std::string>> p = {
      {"[Content_Types].xml", kTypes},
      {"_rels/.rels", Rels({Rel("rId1", kOfficeDoc, "word/document.xml")})},
      {"word/document.xml", "<w:document/>"},
  };
  // With no docRels the document's relationship part is left out altogether, rather than written
  // empty, so the document opens without children.
  if (!docRels.empty()) p.push_back({"word/_rels/document.xml.rels", docRels});
  return p;
}

// The flag or a trailing slash is enough. The empty check has to come first, because back() on an
// empty string is undefined.
bool IsFolder(const TXLSZipFile& e) { return e.FIsFolder || (!e.GetName().empty() && e.GetName().back() == u'/'); }

// A null stream becomes the text "(none)", so an absent part can be compared like any other
// content. The stream is only borrowed: callers pass get() of a temporary that lives until the end
// of the full expression.
std::string Str(TStream* s) { return s ? Slurp(*s) : std::string("(none)"); }

}  // namespace

// Builds a chain of items below the root and checks the last one. A target resolves against the
// folder of the part above it, while GetTarget() still returns the text as it was given. For
// "a/b/c.xml" followed by "../../x.xml" the folder is "a/b", two steps up reach the root, and the
// result is "x.xml".
TEST(OpcItem, TargetsResolveAgainstTheirParts) {
  struct Case {
    std::vector<std::string> chain;  // targets from the root down
    // An empty rels means the case makes no claim about the relationship file name.
    std::string absolute, target, rels;
  };
  // Two edges are easy to miss. Below "x.xml" there is no folder left to drop, so "../x" keeps its
  // dots. A leading slash starts again at the package root and also sets the folder for what
  // follows: "/word/header1.xml" below "a/b.xml" puts "media/image1.png" in "word/media".
  const Case cases[] = {
      {{"word/document.xml"}, "word/document.xml", "word/document.xml", "word/_rels/document.xml.rels"},
      {{"word/document.xml", "media/image1.png"}, "word/media/image1.png", "media/image1.png", ""},
      {{"word/document.xml", "../customXml/item1.xml"}, "customXml/item1.xml", "../customXml/item1.xml", ""},
      {{"word/header1.xml", "../media/image1.png"}, "media/image1.png", "../media/image1.png", ""},
      {{"a/b/c.xml", "../../x.xml"}, "x.xml", "../../x.xml", ""},
      {{"x.xml", "../x"}, "../x", "../x", ""},
      {{"/docProps/core.xml"}, "docProps/core.xml", "/docProps/core.xml", "docProps/_rels/core.xml.rels"},
      {{"word/document.xml", "/x.xml"}, "x.xml", "/x.xml", "_rels/x.xml.rels"},
      {{"x.xml"}, "x.xml", "x.xml", "_rels/x.xml.rels"},
      {{"a/b.xml", "/word/header1.xml", "media/image1.png"}, "word/media/image1.png", "media/image1.png", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chain.back());
    TOPCContainer opc;
    TOPCItem* item = opc.Root();
    // The new item becomes the parent for the next target, so after the loop item is the end of
    // the chain.
    for (const std::string& t : c.chain) item = item->AddNew(u"t", U8(t));
    EXPECT_EQ(ToUtf8(item->AbsoluteTarget()), c.absolute);
    EXPECT_EQ(ToUtf8(item->GetTarget()), c.target);
    if (!c.rels.empty()) {
      EXPECT_EQ(ToUtf8(item->MakeFilename_rels()), c.rels);
    }
  }
  // The root has no target of its own: its path is empty and its relationships live in the
  // package-level "_rels/.rels".
  TOPCContainer opc;
  EXPECT_EQ(ToUtf8(opc.Root()->MakeFilename_rels()), "_rels/.rels");
  EXPECT_EQ(opc.Root()->AbsolutePath(), u"");
}

// Internal and external children draw their ids from one sequence per parent. An internal target
// that is already present returns the existing item even when the type differs, while an external
// one makes a new item each time. Lookup by id ignores case.
TEST(OpcItem, IdsAndChildren) {
  TOPCContainer opc;
  TOPCItem* root = opc.Root();
  TOPCItem* a = root->AddNew(u"t", u"a.xml");
  TOPCItem* b = root->AddNewExternal(u"t", u"http://x/");
  EXPECT_EQ(a->GetId(), u"rId1");
  EXPECT_EQ(b->GetId(), u"rId2");
  EXPECT_EQ(root->AddNew(u"other", u"a.xml"), a);  // same target: same item, no new id
  EXPECT_NE(root->AddNewExternal(u"t", u"http://x/"), b);
  // Two external links and one "a.xml": the repeated internal target added nothing.
  EXPECT_EQ(root->Count(), 3);
  EXPECT_EQ(root->Find(u"RID1"), a);
  EXPECT_EQ(b->GetTarget(), u"http://x/");
  // Three children carry type "t" by now, so a lookup that expects a single item has to throw
  // instead of picking one.
  EXPECT_EQ(ErrorOf([&] { root->FindByType(u"t"); }), "OPC: only one item of type t excpected");

  // Ids read from a file need not run rId1..rIdN: a new id never takes one of them.
  TOPCContainer read;
  opc::TCT_Relationship rel(nullptr);
  rel.FId = u"rId2";
  rel.FType = u"t";
  rel.FTarget = u"r.xml";
  // The root now has one child whose id is rId2. Numbering by count alone would hand out rId2
  // again, so the next ids must be rId3 and rId4.
  read.Root()->Add(rel);
  EXPECT_EQ(read.Root()->AddNew(u"t", u"n.xml")->GetId(), u"rId3");
  EXPECT_EQ(read.Root()->AddNew(u"t", u"m.xml")->GetId(), u"rId4");

  // An override added without a leading slash is found when asked for with one. The second default
  // for "png" is dropped and the first content type stays, which leaves two entries: the override
  // at index 0 and the default at 1.
  TOPC_ContentTypes ct;
  ct.AddOverride(u"word/document.xml", u"a");
  ct.AddDefault(u"png", u"image/png");
  ct.AddDefault(u"png", u"other");
  EXPECT_EQ(ct.FindOverride(u"/word/document.xml"), 0);
  EXPECT_EQ(ct.Count(), 2);
  EXPECT_EQ(ct.GetItems(1)->FContentType, u"image/png");
}

// Opens one package holding relative, absolute, absent and external targets, then follows the
// reading calls in order. The order counts, because the Read calls move CurrItem() and add to the
// list of missing parts that later lines check.
TEST(OpcContainer, ReadsTreeAndParts) {
  // A lambda called on the spot builds the list, since Opened needs all parts in its constructor.
  Opened full([&] {
    auto v = MinimalDocx(Rels({Rel("rId1", RelType("styles"), "styles.xml"),
                               Rel("rId2", RelType("header"), "/word/header1.xml"),
                               Rel("rId3", RelType("footer"), "footer1.xml"),
                               "<Relationship Id=\"rId4\" Type=\"" + RelType("hyperlink") +
                                   "\" Target=\"http://example.com/a?b\" TargetMode=\"External\"/>"}));
    v.push_back({"word/styles.xml", "<styles/>"});
    v.push_back({"word/header1.xml", "<hdr/>"});
    // The header lies in "word", so its relationships belong in "word/_rels", and its image target
    // resolves to "word/media/image1.png".
    v.push_back({"word/_rels/header1.xml.rels", Rels({Rel("rId1", RelType("image"), "media/image1.png")})});
    v.push_back({"word/media/image1.png", "PNG"});
    return v;
  }());
  full.Open();
  TOPC_DOCX& opc = full.opc;
  ASSERT_NE(opc.Document(), nullptr);
  EXPECT_EQ(opc.Document()->AbsoluteTarget(), u"word/document.xml");
  EXPECT_EQ(Str(opc.ReadDocument().get()), "<w:document/>");
  EXPECT_EQ(Str(opc.ReadStyles().get()), "<styles/>");
  // No relationship of the numbering type exists. That gives a null stream rather than an error.
  EXPECT_EQ(Str(opc.ReadNumbering().get()), "(none)");
  // The id is matched without regard to case, and a successful read leaves the header as the
  // current item.
  EXPECT_EQ(Str(opc.ReadHeader(u"RID2").get()), "<hdr/>");
  EXPECT_EQ(opc.CurrItem()->GetTarget(), u"/word/header1.xml");
  // An unknown id also gives no stream, and it clears the current item instead of leaving the
  // previous header there.
  EXPECT_EQ(Str(opc.ReadHeader(u"rId9").get()), "(none)");
  EXPECT_EQ(opc.CurrItem(), nullptr);
  // rId3 exists but is a footer. A known id of the wrong type throws, unlike an unknown id, which
  // only reads as none.
  EXPECT_EQ(ErrorOf([&] { opc.ReadHeader(u"rId3"); }),
            "OPC Item is not of excpected type \"" + RelType("header") + "\"");
  // A part the relationship names but the package lacks reads as none, and is noted.
  EXPECT_EQ(Str(opc.ReadFooter(u"rId3").get()), "(none)");
  // Just the footer is listed. The numbering part and rId9 were asked for earlier too, but no
  // relationship names them, so they do not count as missing.
  ASSERT_EQ(opc.MissingParts().size(), 1u);
  EXPECT_EQ(opc.MissingParts()[0], u"word/footer1.xml");
  ASSERT_TRUE(opc.ReadHeaderFooterImages());
  EXPECT_EQ(opc.ResultList().GetItems(0)->AbsoluteTarget(), u"word/media/image1.png");
  // Hyperlinks come back as text, with the relationship id and the target joined by a semicolon.
  // The external target is passed on unresolved, query included.
  TStringList links;
  EXPECT_TRUE(opc.ReadHyperlinks(links));
  EXPECT_EQ(ToUtf8(links[0]), "rId4;http://example.com/a?b");
  EXPECT_EQ(opc.Document()->Find(u"rId4")->FTargetMode, otmExternal);
  EXPECT_EQ(opc.ContentTypes().Count(), 2);  // the package's own table, no preloaded defaults
  // A container has to be closed before it can be opened again, even on the same stream.
  EXPECT_EQ(ErrorOf([&] { opc.OpenRead(full.stream); }), "OPC is allready open");
  opc.Close();
}

// The first library has one adapter: asking for the other changes nothing.
TEST(OpcContainer, TheAlternateZipFlagOpensThePlatformZipHere) {
  // The loop below holds only while no other zip interface is registered, so this precondition is
  // asserted first.
  ASSERT_EQ(G_QMVOwnZipInterface, nullptr);
  for (bool alternate : {false, true}) {
    Opened p(MinimalDocx());
    p.opc.OpenRead(p.stream, alternate);
    // The pointer form of dynamic_cast gives null for a different adapter type, so this proves
    // which class was chosen.
    EXPECT_NE(dynamic_cast<TXLSZipArchiveIntfStd*>(p.opc.Zip()), nullptr);
    EXPECT_EQ(Str(p.opc.Zip()->OpenStream(u"word/document.xml").get()), "<w:document/>");
  }
}

// Each case packs its parts and opens them, and the exact message is compared. The checks cover
// entry names, size and count limits, nesting depth, the target of the main document and the
// encoding of the XML.
TEST(OpcContainer, RefusesAndReportsBrokenPackages) {
  const std::string doc = Rel("rId1", kOfficeDoc, "word/document.xml");
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> parts;
    // Left empty where any error will do, as the text then comes from the XML reader.
    std::string error;
  };
  std::string wide;  // one relationship more than the package may hold
  // The loop includes kOPCMaxItems itself, which makes kOPCMaxItems + 1 relationships. The ids
  // differ but the target is the same, so the limit counts relationships and not distinct parts.
  for (int i = 0; i <= kOPCMaxItems; ++i) wide += Rel("r" + std::to_string(i), "t", "w.xml");
  std::vector<std::pair<std::string, std::string>> chain = {{"[Content_Types].xml", kTypes},
                                                            {"_rels/.rels", Rels({Rel("r", "t", "p0.xml")})}};
  // Part i names part i + 1, from p0 up to p80. Only the relationship parts are in the package,
  // not the p*.xml files, so nesting is followed even where the named part is absent.
  for (int i = 0; i < 80; ++i)
    chain.push_back({"_rels/p" + std::to_string(i) + ".xml.rels", Rels({Rel("r", "t", "p" + std::to_string(i + 1) + ".xml")})});
  // The padding of 17 << 20 and 5 << 20 spaces (17 and 5 MiB) deflates to very little, so these
  // cases test the unpacked size. The binary and UTF-16 strings are given an explicit length of 10
  // because they contain NUL bytes, at which the plain C-string constructor would stop.
  const Case cases[] = {
      {"no content types", {{"_rels/.rels", Rels({doc})}}, "Can not find file [Content_Types].xml in ZIP"},
      {"no package relationships", {{"[Content_Types].xml", kTypes}}, "Can not find document in OPC"},
      {"strict document type",
       {{"[Content_Types].xml", kTypes},
        {"_rels/.rels", Rels({Rel("rId1", "http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument", "d.xml")})}},
       "Strict Open XML documents are not supported"},
      {"two documents",
       {{"[Content_Types].xml", kTypes}, {"_rels/.rels", Rels({doc, Rel("rId2", kOfficeDoc, "b.xml")})}},
       "More than one document in OPC"},
      {"dot-dot entry", {{"[Content_Types].xml", kTypes}, {"../evil.xml", "x"}}, "Unsafe file name \"../evil.xml\" in ZIP"},
      {"inner dot-dot", {{"[Content_Types].xml", kTypes}, {"word/../../x", "x"}}, "Unsafe file name \"word/../../x\" in ZIP"},
      {"absolute entry", {{"[Content_Types].xml", kTypes}, {"/etc/x", "x"}}, "Unsafe file name \"/etc/x\" in ZIP"},
      {"backslash entry", {{"[Content_Types].xml", kTypes}, {"word\\document.xml", "x"}},
       "Unsafe file name \"word\\document.xml\" in ZIP"},
      {"drive letter", {{"[Content_Types].xml", kTypes}, {"C:x.xml", "x"}}, "Unsafe file name \"C:x.xml\" in ZIP"},
      {"relationship explosion", {{"[Content_Types].xml", kTypes}, {"_rels/.rels", Rels({wide})}},
       "Too many relationships in OPC"},
      {"huge relationship part",
       {{"[Content_Types].xml", kTypes}, {"_rels/.rels", Rels({doc, std::string(17 << 20, ' ')})}},
       "Relationship part \"_rels/.rels\" is too large"},
      {"huge content types", {{"[Content_Types].xml", kTypes + std::string(5 << 20, ' ')}, {"_rels/.rels", Rels({doc})}},
       "[Content_Types].xml is too large"},
      {"document above the package",
       {{"[Content_Types].xml", kTypes}, {"_rels/.rels", Rels({Rel("rId1", kOfficeDoc, "../../../../etc/passwd")})}},
       "Document target \"../../../../etc/passwd\" lies outside the package"},
      {"document as a file URL",
       {{"[Content_Types].xml", kTypes}, {"_rels/.rels", Rels({Rel("rId1", kOfficeDoc, "file:///etc/passwd")})}},
       "Document target \"file:///etc/passwd\" lies outside the package"},
      {"external document",
       {{"[Content_Types].xml", kTypes},
        {"_rels/.rels", Rels({"<Relationship Id=\"rId1\" Type=\"" + kOfficeDoc +
                              "\" Target=\"word/document.xml\" TargetMode=\"External\"/>"})},
        {"word/document.xml", "<w:document/>"}},
       "Document target \"word/document.xml\" lies outside the package"},
      {"deep chain", chain, "OPC relationships nested too deeply"},
      // Binary data in place of the content types read as no entry at all.
      {"binary content types", {{"[Content_Types].xml", std::string("\x8b<\x01\xff<z\x07>\x00\x9c", 10)}, {"_rels/.rels", Rels({doc})}},
       "[Content_Types].xml holds no content types"},
      {"UTF-16 content types", {{"[Content_Types].xml", std::string("\xff\xfe<\0T\0/\0>\0", 10)}, {"_rels/.rels", Rels({doc})}},
       "Unsupported encoding of xml: \"UTF-16\". Must be utf-8"},
      {"broken relationships XML", {{"[Content_Types].xml", kTypes}, {"_rels/.rels", "<Relationships><Relationship"}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Opened p(c.parts);
    // If opening succeeds, err is "(no error)", which matches none of the expected messages, so a
    // package that should be refused cannot slip through.
    const std::string err = ErrorOf([&] { p.Open(); });
    if (c.error.empty()) {
      EXPECT_NE(err, "(no error)");  // the XML reader's own message
    } else {
      EXPECT_EQ(err, c.error);
    }
  }
}

TEST(OpcContainer, EachRelationshipPartIsReadOnce) {
  // 30 layers of parts, each naming the next 50 times: 50^30 paths through
  // the DAG, but every part's relationships are read once, below the first
  // item that reaches it.
  auto parts = MinimalDocx(Rels({Rel("rId1", "t", "p0.xml")}));
  // Writes relationship parts for p0 to p29. The last layer names p30, which has no relationship
  // part and so ends the tree.
  for (int layer = 0; layer < 30; ++layer) {
    std::vector<std::string> rels;
    // The 50 relationships share one target. Read from a file they stay 50 separate items, whereas
    // AddNew would return the same item for a repeated target.
    for (int i = 0; i < 50; ++i) rels.push_back(Rel("r" + std::to_string(i), "t", "p" + std::to_string(layer + 1) + ".xml"));
    parts.push_back({"word/_rels/p" + std::to_string(layer) + ".xml.rels", Rels(rels)});
  }
  Opened p(parts);
  p.Open();
  int items = 0, depth = 0;
  // Walks down the first child only. The items p0 to p30 make 31 steps, and the first 30 of them
  // have 50 children each, which gives 1500.
  for (TOPCItem* it = p.opc.Document()->Find(u"rId1"); it; it = it->Count() ? it->GetItems(0) : nullptr, ++depth)
    items += it->Count();
  EXPECT_EQ(depth, 31);
  EXPECT_EQ(items, 30 * 50);
  EXPECT_EQ(p.opc.Document()->Find(u"rId1")->GetItems(0)->GetItems(1)->Count(), 0);  // the second path stops
}

// Reading must end on a package whose relationships form a loop. The repeated mention of a part is
// kept as an item, but its relationships are not expanded a second time.
TEST(OpcContainer, CyclesAndOddTargetsOpen) {
  // document.xml names itself, and a header that names the document back.
  auto parts = MinimalDocx(Rels({Rel("rId1", RelType("header"), "header1.xml"), Rel("rId2", "self", "document.xml")}));
  parts.push_back({"word/_rels/header1.xml.rels", Rels({Rel("rId1", "back", "document.xml")})});
  // Index 1 is "_rels/.rels" in the list from MinimalDocx. The slash must not end up in the
  // absolute target, or the document would not be recognized when it is named again below.
  parts[1].second = Rels({Rel("rId1", kOfficeDoc, "/word/document.xml")});  // leading "/"
  Opened q(parts);
  q.Open();
  TOPCItem* doc = q.opc.Document();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->AbsoluteTarget(), u"word/document.xml");
  EXPECT_EQ(doc->Count(), 2);
  EXPECT_EQ(doc->Find(u"rId2")->Count(), 0);             // the cycle stops here
  EXPECT_EQ(doc->Find(u"rId1")->Find(u"rId1")->Count(), 0);  // and through the header
  EXPECT_EQ(Str(q.opc.ReadDocument().get()), "<w:document/>");

  // Two parts of a type that should occur once do not stop the package from opening. The error
  // comes when ReadStyles asks for the single item. The ids "a" and "b" also show that ids need
  // not look like rId1.
  Opened twoStyles(MinimalDocx(Rels({Rel("a", RelType("styles"), "s1.xml"), Rel("b", RelType("styles"), "s2.xml")})));
  twoStyles.Open();
  EXPECT_EQ(ErrorOf([&] { twoStyles.opc.ReadStyles(); }), "OPC: only one item of type " + RelType("styles") + " excpected");
}

// Writes a package through the different ways of adding a part, reads it back with the same
// library and then hands the bytes to other programs. The ids checked later follow from the order
// of calls here: below the document, the image is rId1, the styles rId2, the header rId3 and the
// link rId4.
TEST(OpcDocx, WritesAPackagePeersAccept) {
  // Lives outside the block, because the bytes are read back after the writing container is gone.
  TMemoryStream out;
  {
    TOPC_DOCX opc;
    opc.OpenWrite(out);
    TOPCItem* doc = opc.CreateDocument();
    // One document per package: a second request throws, and the first document stays usable.
    EXPECT_EQ(ErrorOf([&] { opc.CreateDocument(); }), "OPC workbook is open");
    TMemoryStream body(std::string("<w:document/>"));
    opc.ItemWrite(doc, body);
    TMemoryStream img(std::string("\x89PNG data"));
    // No header is open yet, so the picture goes to the document and takes its first id, which is
    // checked further down.
    opc.AddImage(1, u"png", &img);
    TOPCItem* styles = opc.CreateStyles();
    // The stepwise route: create the stream, write to it, hand it back by move, then close the
    // item. ItemWrite does the document and the header in a single call.
    auto s = opc.ItemCreateStream(styles);
    s->WriteBuffer("<w:styles/>", 11);
    opc.ItemCloseStream(styles, std::move(s));
    opc.ItemClose(styles);
    TOPCItem* hdr = opc.CreateHeader(1);
    TMemoryStream h(std::string("<w:hdr/>"));
    opc.ItemWrite(hdr, h);
    // With no stream there are no new bytes to store. The header gets its own relationship to
    // image1.png, and the archive listing below shows the picture just once.
    opc.AddImage(1, u"png", nullptr);  // the header shares the document's picture
    opc.ItemClose(hdr);
    EXPECT_EQ(opc.CurrItem(), nullptr);
    // An external target takes an id but adds no entry to the archive. The raw "&" has to survive
    // escaping on writing and come back unchanged.
    opc.ItemCreateExternal(doc, OPCRelType(u"hyperlink"), u"http://example.com/?a&b");
    TMemoryStream core(std::string("<core/>"));
    opc.AddDocPropsCore(core);
    // The root was never opened as a part, so closing it is refused.
    EXPECT_EQ(ErrorOf([&] { opc.ItemClose(opc.Root()); }), "Close on not open OPC Item.");
    // A second container supplies an item that is already closed, which leaves the package being
    // written untouched by the failing call.
    TOPCContainer other;
    TOPCItem* closed = other.Root()->AddNew(u"t", u"c.xml");
    closed->Close();
    EXPECT_EQ(ErrorOf([&] { other.ItemWrite(closed, core); }), "OPC Item is not opened for writing.");
    EXPECT_EQ(doc->Find(u"rId1")->AbsoluteTarget(), u"word/media/image1.png");
    // The content types and relationship parts follow all other entries in the listing below, as
    // they depend on everything added before. The block then ends, so nothing still holds the
    // output when it is read.
    opc.Close();
  }
  // Back through our own reader.
  TOPC_DOCX back;
  back.OpenRead(out);
  TXLSZipArchiveIntfStd& zip = static_cast<TXLSZipArchiveIntfStd&>(*back.Zip());
  // The entry order is part of the check: parts as they were written, then the content types, then
  // the relationships of the root, the document and the header. Styles and core properties have no
  // children and therefore no relationship part.
  std::string order;
  for (int i = 0; i < zip.Count(); ++i) order += ToUtf8(zip.Zip().GetItems(i).GetName()) + " ";
  EXPECT_EQ(order,
            "word/document.xml word/media/image1.png word/styles.xml word/header1.xml docProps/core.xml "
            "[Content_Types].xml _rels/.rels word/_rels/document.xml.rels word/_rels/header1.xml.rels ");
  // Compared byte for byte, including the bare carriage returns as line ends, the space before the
  // closing bracket, and the attribute order Target, Type, Id.
  EXPECT_EQ(Slurp(*zip.OpenStream(u"_rels/.rels")),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r"
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\" >\r"
            "<Relationship Target=\"word/document.xml\" Type=\"" + kOfficeDoc + "\" Id=\"rId1\" />\r"
            "<Relationship Target=\"docProps/core.xml\" Type=\"http://schemas.openxmlformats.org/package/2006/"
            "relationships/metadata/core-properties\" Id=\"rId2\" />\r</Relationships>\r");
  // The four overrides are document, styles, header and core properties. The picture is covered by
  // the default for its extension.
  EXPECT_EQ(back.ContentTypes().Count(), 9 + 4);  // every default, one override per part but images
  EXPECT_EQ(Str(back.ReadStyles().get()), "<w:styles/>");
  ASSERT_TRUE(back.FindHeaders());
  EXPECT_EQ(back.ResultList().GetItems(0)->Find(u"rId1")->AbsoluteTarget(), u"word/media/image1.png");
  TOPCItem* link = back.Document()->Find(u"rId4");
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->FTargetMode, otmExternal);
  EXPECT_EQ(link->GetTarget(), u"http://example.com/?a&b");

  // Peers: unzip -t and Python's zipfile.
  const fs::path file = fs::temp_directory_path() / ("wl_opc_" + std::to_string(::getpid()) + ".docx");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the tools read it.
  std::ofstream(file, std::ios::binary) << out.Bytes();
  int st = 0;
  if (HaveTool("unzip")) {
    const std::string log = RunCommand("unzip -t '" + file.string() + "' 2>&1", st);
    EXPECT_EQ(st, 0) << log;
  }
  if (HaveTool("python3")) {
    // testzip() returns None when all entries match their CRC, otherwise the first bad name.
    // Standard error is merged in, so a Python traceback shows up in the failed comparison.
    const std::string r = RunCommand("python3 -c \"import zipfile,sys; print(zipfile.ZipFile(sys.argv[1]).testzip())\" '" +
                                         file.string() + "' 2>&1",
                                     st);
    EXPECT_EQ(r, "None\n");
  }
  fs::remove(file);
}

TEST(OpcDocx, SameCallsGiveSameIdsAndClearEmptiesDefaults) {
  // Returns the document's relationships and the content types as one string, so a single
  // comparison covers both ids and types. Clear() runs before OpenWrite(), while the table holds
  // nothing but the defaults.
  auto build = [](bool clear) {
    TMemoryStream out;
    TOPC_DOCX opc;
    if (clear) opc.Clear();
    opc.OpenWrite(out);
    TMemoryStream x(std::string("x"));
    opc.ItemWrite(opc.CreateDocument(), x);
    opc.ItemClose(opc.CreateNumbering());
    opc.AddSettings(x);
    opc.Close();
    TXLSZipArchiveIntfStd zip;
    zip.LoadFromStream(out);
    return Slurp(*zip.OpenStream(u"word/_rels/document.xml.rels")) + Slurp(*zip.OpenStream(u"[Content_Types].xml"));
  };
  const std::string a = build(false);
  EXPECT_EQ(a, build(false));
  // Numbering comes first below the document and settings second, so settings must be rId2.
  EXPECT_NE(a.find("Id=\"rId2\""), std::string::npos);
  EXPECT_NE(a.find("Extension=\"tiff\""), std::string::npos);
  EXPECT_EQ(build(true).find("Extension=\"tiff\""), std::string::npos);
}

// Every DOCX of the corpus opens, its tree lists, its main part is found and
// every part's bytes equal what unzip gives; ODT packages (no content types)
// are refused by the container but their entries read the same.
TEST(OpcCorpus, EveryPackageOpensAndMatchesUnzip) {
  WL_REQUIRE_CORPUS();
  const bool haveUnzip = HaveTool("unzip");
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(wltest::CorpusDir()))
    if (e.path().extension() == ".docx" || e.path().extension() == ".odt") files.push_back(e.path());
  // Directory iteration has no fixed order. Sorting makes runs comparable.
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  int parts = 0, compared = 0;
  for (const fs::path& f : files) {
    SCOPED_TRACE(f.string());
    TFileStream in(f.string(), TFileMode::fmOpenRead);
    TOPC_DOCX opc;
    if (f.extension() == ".odt") {
      // The refusal leaves the archive itself loaded: the code below goes on to use opc.Zip() for
      // these files too.
      EXPECT_EQ(ErrorOf([&] { opc.OpenRead(in); }), "Can not find file [Content_Types].xml in ZIP");
    } else {
      ASSERT_EQ(ErrorOf([&] { opc.OpenRead(in); }), "(no error)");
      ASSERT_NE(opc.Document(), nullptr);
      // The main part needs a content type from somewhere, either its own override or the default
      // for "xml".
      EXPECT_EQ(opc.ContentTypes().FindOverride(u"/" + opc.Document()->AbsoluteTarget()) >= 0 ||
                    opc.ContentTypes().FindDefault(u"xml") >= 0,
                true);
      EXPECT_GT(opc.ReadDocument()->Size(), 0);
    }
    TXLSZipArchiveIntfStd& zip = static_cast<TXLSZipArchiveIntfStd&>(*opc.Zip());
    std::string names;
    for (int i = 0; i < zip.Count(); ++i)
      if (!IsFolder(zip.Zip().GetItems(i))) names += ToUtf8(zip.Zip().GetItems(i).GetName()) + "\n";
    int st = 0;
    if (haveUnzip) {
      // In a pipeline the status is that of grep, the last command. If unzip prints nothing, grep
      // selects no line and returns 1, so the comparison below is skipped. The pattern drops
      // folder entries, as IsFolder does for names.
      const std::string list = RunCommand("unzip -Z1 '" + f.string() + "' 2>/dev/null | grep -v '/$'", st);
      std::vector<std::string> sorted;
      std::istringstream in(list);
      for (std::string l; std::getline(in, l);) sorted.push_back(l);
      // Only the copy is sorted, to bring repeated names side by side. The comparison below uses
      // the unsorted list and so checks the order of entries as well.
      std::sort(sorted.begin(), sorted.end());
      // A package that repeats an entry name is one unzip reads its own way.
      if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) continue;
      if (st == 0) {
        EXPECT_EQ(names, list);
      }
    }
    for (int i = 0; i < zip.Count(); ++i) {
      const TXLSZipFile& e = zip.Zip().GetItems(i);
      if (IsFolder(e)) continue;
      ++parts;
      const std::string ours = Slurp(*zip.ReadStream(e.GetName()));
      const std::string name = ToUtf8(e.GetName());
      // A single quote in the name would end the shell quoting of the command, so such entries are
      // skipped along with those that hold pattern characters.
      if (!haveUnzip || name.find_first_of("'[]*?\\") != std::string::npos) continue;  // unzip takes patterns
      const std::string peer = RunCommand("unzip -p '" + f.string() + "' '" + name + "' 2>/dev/null", st);
      if (st != 0) continue;  // a package the peer cannot read
      EXPECT_EQ(ours, peer) << name;
      ++compared;
    }
  }
  EXPECT_GT(parts, 0);
  if (haveUnzip) {
    // Guards against a run in which skips leave nearly nothing checked. With 101 parts, parts / 2
    // is 50, so at least 51 must have been compared.
    EXPECT_GT(compared, parts / 2);
  }
}
