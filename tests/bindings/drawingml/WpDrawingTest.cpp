// Drawings in runs: every w:drawing of the corpus reads into the binding and
// writes back with the same content; trees built in code write the schema's
// element order, an offset of 0 and negative offsets, and nothing for a
// position whose values were never set.

#include <gtest/gtest.h>

#include <regex>

#include "bindings/drawingml/WpDrawing.h"
#include "tests/bindings/drawingml/DmlTestSupport.h"
#include "platform/io/QMVStream.h"
#include "tests/bindings/wordml/WmlTestSupport.h"
#include "xml/BndWriteXML.h"

using namespace qmv;
using namespace qmv::wp;

namespace {

// The xmlns declarations of the root element of APart.
std::string Declarations(const std::string& APart) {
  // The search steps over an XML declaration, comments and a DOCTYPE, whose openings are "<?" and
  // "<!", and stops at the first tag that opens an element.
  size_t at = APart.find('<');
  while (at != std::string::npos && (APart.compare(at, 2, "<?") == 0 || APart.compare(at, 2, "<!") == 0))
    at = APart.find('<', at + 1);
  // Text with no element yields an empty string, which can still be pasted into a root tag.
  if (at == std::string::npos) return std::string();
  // The closing '>' is left out of the tag, since only its attributes are searched.
  const std::string tag = APart.substr(at, APart.find('>', at) - at);
  std::string out;
  // The pattern takes the default xmlns as well as prefixed ones, in double quotes. It is static
  // so that it is compiled once for the whole corpus.
  static const std::regex decl(R"RE(\s(xmlns(:\w+)?="[^"]*"))RE");
  // Each match gets a blank in front, so the result can follow "<root" directly: <w:document
  // xmlns:w="u" w:x="1"> gives the text xmlns:w="u" after one blank.
  for (std::sregex_iterator it(tag.begin(), tag.end(), decl), end; it != end; ++it) out += " " + (*it)[1].str();
  return out;
}

// Each w:drawing element of APart, nested ones inside their outer one.
std::vector<std::string> Drawings(const std::string& APart) {
  std::vector<std::string> out;
  size_t at = 0;
  // Only a start tag without attributes counts, because the search text includes the '>'.
  while ((at = APart.find("<w:drawing>", at)) != std::string::npos) {
    int depth = 0;
    size_t i = at;
    // Counts nesting to find the end tag that belongs to the drawing at "at". With one drawing
    // inside another the depth runs 1, 2, 1, 0, and both end up in a single entry.
    for (;;) {
      const size_t open = APart.find("<w:drawing>", i), close = APart.find("</w:drawing>", i);
      // A drawing that is never closed ends the scan, and the complete ones found before it are
      // still returned.
      if (close == std::string::npos) return out;
      if (open != std::string::npos && open < close) {
        ++depth;
        // 11 is the length of the start tag and, below, 12 that of the end tag, so the next search
        // begins just past the tag that was counted.
        i = open + 11;
      } else {
        --depth;
        i = close + 12;
        if (depth == 0) break;
      }
    }
    out.push_back(APart.substr(at, i - at));
    // Going on behind the outer end tag keeps a nested drawing from being listed a second time by
    // itself.
    at = i;
  }
  return out;
}

std::string Write(TCT_WordDrawing& ADrawing) { return dmltest::Written(ADrawing, u"w:drawing"); }

}  // namespace

// Each drawing is cut out of its part, wrapped in a small root, read and written, then compared in
// canonical form. Cutting it out loses the namespace declarations of the part's root, so these are
// copied to every wrapper.
TEST(WpDrawingCorpus, EveryDrawingRoundTrips) {
  const auto parts = wmltest::CorpusPartsWhere(dmltest::IsStoryPart);
  if (parts.empty()) GTEST_SKIP() << "shared corpus absent";
  // Namespaces the binding does not hold: newer Word's ids and effects.
  const std::set<TBndNs> skip = {bnsW14, bnsW15, bnsW16, bnsWp14, bnsA14, bnsOther, bnsUnbound};
  int compared = 0;
  for (const auto& [package, name, xml] : parts) {
    const std::string file = package + " " + name;
    const std::string decls = Declarations(xml);
    for (const std::string& d : Drawings(xml)) {
      SCOPED_TRACE(file + ": " + d.substr(0, 200));
      // A document per drawing keeps the errors of one from showing up under another.
      wmltest::TSnippetDoc doc;
      doc.Bind<TCT_WordDrawing>("drawing");
      const std::string in = "<root" + decls + ">" + d + "</root>";
      const std::string out = doc.RoundTrip(in);
      // Other messages are tolerated, for instance about extension elements. Only an unknown wp:,
      // a:graphic or pic: element fails, as the binding is expected to know those.
      for (const std::string& m : wmltest::Messages(doc.Errors()))
        EXPECT_TRUE(m.find("Unknown Element \"wp:") == std::string::npos &&
                    m.find("Unknown Element \"a:graphic") == std::string::npos &&
                    m.find("Unknown Element \"pic:") == std::string::npos)
            << m;
      // The written text is wrapped with the same declarations as the input, so both sides resolve
      // their prefixes alike.
      const std::string first = "<root" + decls + ">" + out + "</root>";
      // With alternate content the output holds one branch while the input holds several, so
      // comparing the two directly would fail on correct output.
      if (d.find("AlternateContent") == std::string::npos) {
        EXPECT_EQ(wmltest::Canonical(first, skip), wmltest::Canonical(in, skip));
      } else {  // the branch read is what is written: the second round trip writes it again
        wmltest::TSnippetDoc again;
        again.Bind<TCT_WordDrawing>("drawing");
        EXPECT_EQ(wmltest::Canonical("<root" + decls + ">" + again.RoundTrip(first) + "</root>", skip),
                  wmltest::Canonical(first, skip));
      }
      ++compared;
    }
  }
  // Keeps the test from passing when the corpus has parts but hardly any drawings are found in
  // them.
  EXPECT_GT(compared, 20);
}

// Each case fills an empty drawing through the Create_ methods and field assignments, and the
// written element is compared with literal XML.
TEST(WpDrawing, BuiltTreesWriteInSchemaOrder) {
  wmltest::TSnippetDoc owner;
  struct Case {
    const char* name;
    std::function<void(TCT_WordDrawing&)> build;
    std::string expected;
  };
  const Case cases[] = {
      {"anchor with an offset of 0 and a negative one",
       [](TCT_WordDrawing& d) {
         TCT_Anchor& a = *d.Create_Anchor();
         // The attribute and the child element share the name simplePos, so the attribute's field
         // carries the suffix Attr. Attributes set to 0 here must appear as "0", unlike the third
         // case, where they are never set and must be missing.
         a.FSimplePosAttr = 0;
         a.Create_SimplePos();
         a.FRelativeHeight = 3;
         a.FBehindDoc = 0;
         a.FLocked = 0;
         a.FLayoutInCell = 1;
         a.FAllowOverlap = 1;
         a.Create_PositionH()->FRelativeFrom = strfhColumn;
         // The offset is held as text, so "0" is a value that was given and has to be written.
         a.FPositionH->Create_PosOffset()->FText = u"0";
         a.Create_PositionV()->FRelativeFrom = strfvParagraph;
         a.FPositionV->Create_PosOffset()->FText = u"-9525";
         a.Create_Extent();
         a.FExtent->FCx = 100;
         a.FExtent->FCy = 50;
         // The wrap group is used without a Create_ call of its own, and only the choice inside it
         // is created.
         a.FEG_WrapType->Create_WrapSquare()->FWrapText = stwtBothSides;
         a.Create_DocPr()->FId = 4;
         a.FDocPr->FName = u"Picture 3";
         a.Create_Graphic()->Create_GraphicData()->FUri = u"http://schemas.openxmlformats.org/drawingml/2006/picture";
       },
       "<w:drawing><wp:anchor simplePos=\"0\" relativeHeight=\"3\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" "
       "allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"column\"><wp:posOffset>0"
       "</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>-9525</wp:posOffset>"
       "</wp:positionV><wp:extent cx=\"100\" cy=\"50\"/><wp:wrapSquare wrapText=\"bothSides\"/><wp:docPr id=\"4\" "
       "name=\"Picture 3\"/><a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"/>"
       "</a:graphic></wp:anchor></w:drawing>"},
      {"a position never set writes no relativeFrom",
       [](TCT_WordDrawing& d) {
         // No graphic is created here, yet the expected text has an empty a:graphic: it is written
         // even when the builder leaves it out.
         TCT_Inline& i = *d.Create_Inline();
         i.Create_Extent();
         i.FExtent->FCx = 1;
         i.FExtent->FCy = 2;
         i.Create_DocPr()->FId = 1;
         i.FDocPr->FName = u"p";
       },
       "<w:drawing><wp:inline><wp:extent cx=\"1\" cy=\"2\"/><wp:docPr id=\"1\" name=\"p\"/><a:graphic/></wp:inline>"
       "</w:drawing>"},
      {"enumerations unset or out of range are left out, never looked up past their names",
       [](TCT_WordDrawing& d) {
         TCT_Anchor& a = *d.Create_Anchor();
         a.Create_SimplePos();
         // relativeFrom is left unset on purpose, so positionH must be written without the
         // attribute but with its offset.
         a.Create_PositionH()->Create_PosOffset()->FText = u"12";
         // The cast gives a value that has no name in the enumeration. The attribute must vanish
         // while the align child is still written.
         a.Create_PositionV()->FRelativeFrom = static_cast<TST_RelFromV>(200);
         a.FPositionV->Create_Align()->FText = u"top";
         a.Create_Extent();
         a.FExtent->FCx = a.FExtent->FCy = 5;
         // 4 tests the same rule for the wrap text. The expected wrapTight also holds an empty
         // wrapPolygon that nobody created.
         a.FEG_WrapType->Create_WrapTight()->FWrapText = static_cast<TST_WrapText>(4);
         a.Create_DocPr()->FId = 2;
         a.FDocPr->FName = u"q";
       },
       "<w:drawing><wp:anchor><wp:simplePos x=\"0\" y=\"0\"/><wp:positionH><wp:posOffset>12</wp:posOffset>"
       "</wp:positionH><wp:positionV><wp:align>top</wp:align></wp:positionV><wp:extent cx=\"5\" cy=\"5\"/>"
       "<wp:wrapTight><wp:wrapPolygon/></wp:wrapTight>"
       "<wp:docPr id=\"2\" name=\"q\"/><a:graphic/></wp:anchor></w:drawing>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCT_WordDrawing d(&owner);
    c.build(d);
    const std::string decls =
        " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
        " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
        " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"";
    // No namespaces are skipped here, so unexpected content from any vocabulary would make the two
    // sides differ.
    EXPECT_EQ(wmltest::Canonical("<r" + decls + ">" + Write(d) + "</r>"), wmltest::Canonical("<r" + decls + ">" + c.expected + "</r>"));
  }
}

TEST(WpDrawing, ReadsPositionsAndKeepsWhatTheFrameHolds) {
  wmltest::TSnippetDoc doc;
  doc.Bind<TCT_WordDrawing>("drawing");
  // The vertical offset "abc" is not a number, and the picture holds nothing but an empty nvPicPr.
  // Neither may raise a message, as the check for an empty error list below shows.
  const std::string in =
      "<root xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
      "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
      "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
      "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><w:drawing><wp:anchor distT=\"0\" "
      "distB=\"0\" distL=\"114300\" distR=\"114300\" simplePos=\"0\" relativeHeight=\"2\" behindDoc=\"1\" locked=\"0\" "
      "layoutInCell=\"1\" allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"margin\">"
      "<wp:align>center</wp:align></wp:positionH><wp:positionV relativeFrom=\"page\"><wp:posOffset>abc</wp:posOffset>"
      "</wp:positionV><wp:extent cx=\"10\" cy=\"20\"/><wp:wrapNone/><wp:docPr id=\"7\" name=\"x\"/><a:graphic>"
      "<a:graphicData uri=\"u\"><pic:pic><pic:nvPicPr/></pic:pic></a:graphicData></a:graphic></wp:anchor>"
      "</w:drawing></root>";
  const std::string out = doc.RoundTrip(in);
  EXPECT_NE(out.find("<wp:align>center</wp:align>"), std::string::npos) << out;
  // The picture is bound: a picture missing its required parts is written with them empty.
  EXPECT_NE(out.find("<pic:nvPicPr><pic:cNvPr/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill/><pic:spPr/></pic:pic>"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("<wp:wrapNone/>"), std::string::npos) << out;
  EXPECT_TRUE(wmltest::Messages(doc.Errors()).empty());
  // Every attribute of the read anchor is one field, written once.
  for (const char* attr : {" distT=", " distL=", " simplePos=", " relativeHeight=", " behindDoc=", " locked=",
                           " layoutInCell=", " allowOverlap="}) {
    size_t n = 0;
    // The blank before the name and the '=' after it restrict the count to attributes, so the
    // element wp:simplePos is not counted as the attribute simplePos.
    for (size_t at = out.find(attr); at != std::string::npos; at = out.find(attr, at + 1)) ++n;
    EXPECT_EQ(n, 1u) << attr << " in " << out;
  }
}
