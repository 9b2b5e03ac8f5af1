// Pictures of a graphic frame: a picture block built in code is exactly the
// block office suites write (namespaces declared on a:graphic and pic:pic);
// attributes and locks read back as the schema means them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "bindings/drawingml/WpDrawing.h"
#include "platform/io/QMVStream.h"
#include "tests/bindings/drawingml/DmlTestSupport.h"
#include "tests/bindings/wordml/WmlTestSupport.h"
#include "tests/support/OfficePeer.h"
#include "tests/support/TestSupport.h"
#include "xml/BndWriteXML.h"
#include "package/XLSZipArchive.h"

using namespace qmv;
using namespace qmv::wp;

namespace {

// One builder fills an inline picture through the binding objects, and its output feeds two
// checks: a text comparison with fixed XML, and a minimal DOCX that LibreOffice converts to ODT.
// In the second, the frame size and image bytes are read back out of the converted package. The
// relationship id rId5 ties the builder to the package's relationship part, and the extents tie it
// to the expected frame size, so these change together. Another test goes the opposite way, from
// hand-written XML through the reader and back to text.
std::string Write(TCT_WordDrawing& ADrawing) { return dmltest::Tight(dmltest::Written(ADrawing, u"w:drawing")); }

// An element made in code that holds nothing is written only when marked present.
template <typename T>
T* Present(T* AObject) {
  // This replaces the whole flag set with the one flag, so call it on an object that has had
  // nothing assigned yet.
  AObject->FAssigneds = TBndAssigneds::Of(xaRead);
  // The same pointer comes back, so a chain of Create calls can be wrapped in place.
  return AObject;
}

// The picture block of an inline picture as the DOCX writer fills it.
void BuildInlinePicture(TCT_WordDrawing& d, bool ACrop) {
  TCT_Inline& in = *d.Create_Inline();
  // The zeros are assigned explicitly because the golden text expects all four distances as
  // attributes.
  in.FDistT = in.FDistB = in.FDistL = in.FDistR = 0;
  in.Create_Extent();
  // There are 12700 EMU to a point, so 952500 is 75 points and 476250 below is 37.5. The shape
  // transform further down repeats both numbers.
  in.FExtent->FCx = 952500;
  in.FExtent->FCy = 476250;
  in.Create_DocPr()->FId = 1;
  in.FDocPr->FName = u"Picture 1";
  TCT_GraphicalObjectData& data = *in.Create_Graphic()->Create_GraphicData();
  data.FUri = u"http://schemas.openxmlformats.org/drawingml/2006/picture";
  dml::TCT_DrwPicture& pic = *data.Create_Pic();
  dml::TCT_PictureNonVisual& nv = *pic.Create_NvPicPr();
  nv.Create_CNvPr()->FId = 1;
  nv.FCNvPr->FName = u"Picture 1";
  // Nothing is set in this element and it is not marked with Present, yet the golden text expects
  // an empty pic:cNvPicPr.
  nv.Create_CNvPicPr();
  dml::TCT_BlipFillProperties& fill = *pic.Create_BlipFill();
  // The id must match the image relationship that WritePackage puts in
  // word/_rels/document.xml.rels.
  fill.Create_A_Blip()->FR_Embed = u"rId5";
  if (ACrop) {
    // Crops are in thousandths of a percent: 10000 cuts 10 % from the left and 2500 cuts 2.5 %
    // from the bottom. The top and right stay unset and do not appear in the output.
    fill.Create_A_SrcRect()->FL = 10000;
    fill.FA_SrcRect->FB = 2500;
  }
  // The fill rectangle has no offsets, so without the mark a:fillRect would be missing from the
  // output.
  Present(fill.FA_EG_FillModeProperties->Create_A_Stretch()->Create_A_FillRect());
  dml::TCT_ShapeProperties& sp = *pic.Create_SpPr();
  sp.Create_A_Xfrm()->Create_A_Off()->FX = 0;
  sp.FA_Xfrm->FA_Off->FY = 0;
  sp.FA_Xfrm->Create_A_Ext()->FCx = 952500;
  sp.FA_Xfrm->FA_Ext->FCy = 476250;
  sp.FA_EG_Geometry->Create_A_PrstGeom()->FPrst = dml::ststRect;
  // An empty adjustment list needs the mark for the same reason as the fill rectangle above.
  Present(sp.FA_EG_Geometry->FA_PrstGeom->Create_A_AvLst());
}

}  // namespace

TEST(DmlPicture, BuiltBlocksEqualTheGoldenXml) {
  wmltest::TSnippetDoc owner;
  // The prefixes w, wp and r have no declaration in this text. The enclosing document has to
  // supply them, as the w:document root in WritePackage does.
  const std::string head =
      "<w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent cx=\"952500\" cy=\"476250\"/>"
      "<wp:docPr id=\"1\" name=\"Picture 1\"/>"
      "<a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
      "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
      "<pic:pic xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:nvPicPr>"
      "<pic:cNvPr id=\"1\" name=\"Picture 1\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill>"
      "<a:blip r:embed=\"rId5\"/>";
  // The golden text is split right after a:blip because a:srcRect belongs between a:blip and
  // a:stretch.
  const std::string tail =
      "<a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
      "<a:ext cx=\"952500\" cy=\"476250\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr>"
      "</pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing>";
  const struct {
    bool crop;
    std::string golden;
  } cases[] = {
      {false, head + tail},
      {true, head + "<a:srcRect l=\"10000\" b=\"2500\"/>" + tail},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.crop ? "cropped" : "plain");
    // Each case gets its own drawing, so nothing created for one can show up in the other.
    TCT_WordDrawing d(&owner);
    BuildInlinePicture(d, c.crop);
    EXPECT_EQ(Write(d), c.golden);
  }
}

TEST(DmlPicture, ReadsLocksAndResizingAsTheSchemaMeansThem) {
  const std::string decls =
      " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
      " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
      " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
      " xmlns:p=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"";
  const struct {
    const char* cNvPicPr;
    uint8_t prefer;
    // Tells whether the output carries preferRelativeResize="0". Both "TRUE" and "1" mean true, so
    // they must not produce it.
    bool written;
  } cases[] = {
      {"<p:cNvPicPr preferRelativeResize=\"0\"><a:picLocks noChangeAspect=\"1\" noCrop=\"true\"/></p:cNvPicPr>", 0, true},
      {"<p:cNvPicPr preferRelativeResize=\"TRUE\"><a:picLocks noChangeAspect=\"1\" noCrop=\"true\"/></p:cNvPicPr>", 1, false},
      {"<p:cNvPicPr preferRelativeResize=\"1\"><a:picLocks noChangeAspect=\"1\" noCrop=\"true\"/></p:cNvPicPr>", 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cNvPicPr);
    wmltest::TSnippetDoc doc;
    // The type has to be bound to the local name before RoundTrip reads the text.
    doc.Bind<TCT_WordDrawing>("drawing");
    // The picture's own prefix is whatever the file declares.
    const std::string in = std::string("<root") + decls + "><w:drawing><wp:inline><wp:extent cx=\"1\" cy=\"1\"/>"
                           "<wp:docPr id=\"2\" name=\"n\"/><a:graphic><a:graphicData uri=\"u\"><p:pic><p:nvPicPr>"
                           "<p:cNvPr id=\"2\" name=\"n\"/>" + c.cNvPicPr +
                           "</p:nvPicPr><p:blipFill/><p:spPr/></p:pic></a:graphicData></a:graphic></wp:inline></w:drawing></root>";
    const std::string out = dmltest::Tight(doc.RoundTrip(in));
    // An empty message list also shows that the upper-case "TRUE" is accepted as a boolean.
    EXPECT_TRUE(wmltest::Messages(doc.Errors()).empty());
    // The input spells noCrop as "true"; the writer uses "1" for both locks.
    EXPECT_NE(out.find("<a:picLocks noChangeAspect=\"1\" noCrop=\"1\"/>"), std::string::npos) << out;
    EXPECT_EQ(out.find("preferRelativeResize=\"0\"") != std::string::npos, c.written) << out;
  }
}

namespace {

// A file that cannot be opened gives an empty string. The peer test relies on this: on a first run
// the missing picture_block.xml differs from the block, so the package gets written.
std::string FileBytes(const std::string& APath) {
  std::ifstream f(APath, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The bytes of one entry of a ZIP package; empty when it is absent.
std::string Entry(const std::string& APackage, const std::string& AName) {
  TXLSZipArchive zip;
  zip.OpenRead(APackage);
  for (int i = 0; i < zip.Count(); ++i) {
    TXLSZipFile& e = zip.GetItems(i);
    // Names are compared exactly, letter case included, and the first match is returned.
    if (ToUtf8(e.GetName()) != AName) continue;
    TMemoryStream bytes;
    e._SaveToStream(bytes);
    return bytes.Bytes();
  }
  return std::string();
}

// A package whose only paragraph holds the written picture block.
void WritePackage(const std::string& APath, const std::string& ADrawing, const std::string& APng) {
  // The image target media/image1.png is relative to the word folder, which is why the part itself
  // is named word/media/image1.png.
  const std::pair<const char*, std::string> parts[] = {
      {"[Content_Types].xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Types "
       "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
       "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
       "ContentType=\"application/xml\"/><Default Extension=\"png\" ContentType=\"image/png\"/><Override "
       "PartName=\"/word/document.xml\" "
       "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
      {"_rels/.rels",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Relationships "
       "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
       "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
       "Target=\"word/document.xml\"/></Relationships>"},
      {"word/_rels/document.xml.rels",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Relationships "
       "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId5\" "
       "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
       "Target=\"media/image1.png\"/></Relationships>"},
      {"word/document.xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document "
       "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
       "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\"><w:body><w:p><w:r>"
       "<w:t>Before</w:t></w:r><w:r>" + ADrawing + "</w:r></w:p></w:body></w:document>"},
      {"word/media/image1.png", APng},
  };
  TXLSZipArchive zip;
  zip.OpenWrite(APath);
  for (const auto& [name, bytes] : parts) {
    TMemoryStream in(bytes);
    zip.AddStream(U8(name), in);
  }
  // The archive must be finished here, since the caller hands its path to LibreOffice next.
  zip.Close();
}

}  // namespace

// LibreOffice opens a package carrying the written picture block and keeps
// the picture: its size and its bytes.
TEST(DmlPicturePeer, LibreOfficeOpensTheWrittenPictureBlock) {
  if (wltest::OfficeProgram().empty()) GTEST_SKIP() << "LibreOffice is not installed";
  wmltest::TSnippetDoc owner;
  TCT_WordDrawing d(&owner);
  BuildInlinePicture(d, false);
  const std::string png = FileBytes(wltest::FixturePath("bindings/red_8x4.png"));
  // An empty image would also equal the empty result Entry gives for an absent entry, so the last
  // comparison needs real bytes.
  ASSERT_FALSE(png.empty());
  const std::string dir = wltest::PeerCacheDir("drawing-binding");
  std::filesystem::create_directories(dir);
  const std::string docx = dir + "/picture_block.docx";
  // Rewritten only when the block changes, so LibreOffice's output stays cached.
  const std::string block = Write(d);
  if (FileBytes(dir + "/picture_block.xml") != block) {
    WritePackage(docx, block, png);
    // The block text is saved after the package, so a run that fails inside WritePackage leaves
    // the old text behind and the next run tries again.
    std::ofstream(dir + "/picture_block.xml", std::ios::binary) << block;
  }
  std::string why;
  const auto done = wltest::OfficeConverted({docx}, dir, "odt", ".odt", &why);
  ASSERT_EQ(done.count(docx), 1u) << why;
  const std::string content = Entry(done.at(docx), "content.xml");
  const size_t frame = content.find("<draw:frame");
  ASSERT_NE(frame, std::string::npos) << content.substr(0, 2000);
  // Cutting the start tag out keeps the attribute search from matching an element further on.
  const std::string tag = content.substr(frame, content.find('>', frame) - frame);
  // 952500 by 476250 EMU (75 by 37.5 points), in whatever unit LibreOffice writes.
  auto points = [&](const std::string& AAttr) {
    const size_t at = tag.find(AAttr + "=\"");
    // A missing attribute gives -1, as does an unknown unit below, and either fails the size
    // checks.
    if (at == std::string::npos) return -1.0;
    size_t used = 0;
    const std::string v = tag.substr(at + AAttr.size() + 2);
    // The conversion stops at the first character of the unit, and used then holds that position.
    // For "2.646cm" it gives 2.646 and 5, and 2.646 * 72 / 2.54 is about 75.005 points.
    const double n = std::stod(v, &used);
    const std::string unit = v.substr(used, 2);
    return unit == "in" ? n * 72 : unit == "cm" ? n * 72 / 2.54 : unit == "mm" ? n * 7.2 / 2.54 : unit == "pt" ? n : -1.0;
  };
  // The tolerance absorbs the rounding of the length as LibreOffice prints it.
  EXPECT_NEAR(points("svg:width"), 75, 0.05) << tag;
  EXPECT_NEAR(points("svg:height"), 37.5, 0.05) << tag;
  const size_t href = content.find("xlink:href=\"", frame);
  ASSERT_NE(href, std::string::npos);
  // The 12 is the length of the searched text xlink:href=" so the value runs from there to the
  // next quote. It serves as an entry name within the same ODT package.
  const std::string target = content.substr(href + 12, content.find('"', href + 12) - href - 12);
  EXPECT_EQ(Entry(done.at(docx), target), png) << target;
}
