// The DOCX writer on drawing objects: pictures inline and anchored (rotation,
// crop, flips, outline, wrapping), barcodes by their descriptor, text boxes,
// rectangles, rules, round rectangles, ovals, lines and the watermark, each
// checked in the written XML and read back by our reader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <tuple>

#include "document/runs/QMVCharRun.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "formats/docx/QMVReadDOCX.h"
#include "formats/docx/QMVWriteDOCX.h"
#include "foundation/QMVErrors.h"
#include "foundation/graphics/QMVGrBarcode.h"
#include "foundation/graphics/QMVGrPicture.h"
#include "foundation/graphics/QMVGrTextBox.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "foundation/graphics/QMVShapeTypes.h"
#include "foundation/graphics/QMVPictures.h"
#include "foundation/styles/QMVNumbering.h"
#include "platform/images/QMVImageCodecs.h"
#include "tests/support/TestSupport.h"
#include "package/XLSZipArchive.h"
#include "tests/formats/docx/DocxTestSupport.h"

using namespace qmv;

namespace {

// Gives the same tiny 3x3 picture, all bytes 0xC0, on each call. The tests rely on that: they call
// it again to get the bytes a stored media entry must equal, so nothing variable may go into it.
std::string Png() {
  TQMVPixels px;
  px.Resize(3, 3);
  for (auto& b : px.Data) b = 0xC0;
  return EncodePNG(px);
}

// A document ready for drawing objects: one picture in its picture list and one empty paragraph to
// hang graphics on. Several graphics can be built on the same pic, which is how the tests check
// that its image is stored once.
struct TDoc {
  // Stays ahead of doc: members are constructed in the order declared and destroyed in reverse, so
  // the error manager doc points to exists for the whole of doc's life.
  TQMVErrorManager errors;
  TQMVLogDocEditor doc{aldtMain, &errors, nullptr};
  TQMVPicture* pic = nullptr;
  TDoc() {
    const std::string png = Png();
    TMemoryStream s(png);
    pic = doc.Pictures()->AddPicture(s, u"png");
    doc.Paras().AppendPara();
  }
  TQMVLogPara& Para() { return *doc.Paras().GetParas(0); }
  // Uses a new writer and stream for each call, so a test may save the same document more than
  // once.
  std::string Save() {
    TMemoryStream out;
    TQMVWriteDOCX w(&doc);
    w.SaveToStream(out);
    return out.Bytes();
  }
};

// The named entries of a package.
std::map<std::string, std::string> Entries(const std::string& APackage) {
  std::map<std::string, std::string> out;
  TMemoryStream s(APackage);
  TXLSZipArchive zip;
  zip.OpenRead(s);
  for (int i = 0; i < zip.Count(); ++i) {
    TMemoryStream b;
    zip.GetItems(i)._SaveToStream(b);
    // XML parts without the layout the binding's writer puts between tags.
    const std::string name = ToUtf8(zip.GetItems(i).GetName());
    // The test is on the last extension, so relationship parts (".xml.rels") and images keep their
    // exact bytes; the media checks compare those bytes with the picture put in.
    out[name] = name.ends_with(".xml") ? docxtest::Tight(b.Bytes()) : b.Bytes();
  }
  return out;
}

bool Has(const std::string& AXml, const std::string& APart) { return AXml.find(APart) != std::string::npos; }

}  // namespace

class DocxPictureWriter : public ::testing::Test {
 protected:
  // GoogleTest runs this once before the first test of the suite and the teardown once after the
  // last, so all the tests here share one installed platform.
  static void SetUpTestSuite() { QMVInstallLinuxPlatform(); }
  static void TearDownTestSuite() { QMVUninstallLinuxPlatform(); }
};

// Puts three graphics on one picture: the first goes into the runs and so stands in the line, the
// other two are anchored to the paragraph. The XML is checked first, then the same package is read
// into a second document and the model compared.
TEST_F(DocxPictureWriter, PicturesStoredOnceAndReadBack) {
  TDoc d;
  auto inl = std::make_unique<TQMVGraphicPicture>(d.pic);
  inl->SetWidth(100);
  inl->SetHeight(50);
  inl->SetAngle(std::numbers::pi / 6);  // 30 degrees counter-clockwise
  inl->SetCropLeft(0.1);
  inl->SetFlipX(true);
  inl->SetStroked(true);
  inl->SetStrokeWeight(2);
  inl->SetURL(u"https://example.com/a?b=1&c=2");  // a picture that is a link
  d.Para().Runs().AddGraphic(std::move(inl));
  auto fl = std::make_unique<TQMVGraphicPicture>(d.pic);
  fl->SetWidth(40);
  fl->SetHeight(20);
  fl->SetWrap(agow_ParaLeft);
  fl->SetPosLeft(300);
  // Anchored graphics are read back in the order they are added, which the checks by index below
  // depend on: 0 is this one, 1 the one behind the text.
  d.Para().AddGraphic(std::move(fl));
  auto behind = std::make_unique<TQMVGraphicPicture>(d.pic);
  behind->SetWidth(40);
  behind->SetHeight(20);
  behind->SetWrap(agowBehind);
  behind->SetHorizPos(agohpCenter);
  behind->SetHorizPosRel(agohprMargin);
  behind->SetPosTop(0);
  d.Para().AddGraphic(std::move(behind));

  const std::string pkg = d.Save();
  const auto entries = Entries(pkg);
  int media = 0;
  for (const auto& [name, bytes] : entries)
    if (name.rfind("word/media/", 0) == 0) {
      ++media;
      EXPECT_EQ(bytes, Png()) << name;
    }
  // Three graphics, one image: the writer must store by picture and not by use.
  EXPECT_EQ(media, 1);
  const std::string& xml = entries.at("word/document.xml");
  // DrawingML counts rotation clockwise in 60000ths of a degree, so 30 degrees counter-clockwise
  // is -30 * 60000 = -1800000.
  EXPECT_TRUE(Has(xml, "rot=\"-1800000\" flipH=\"1\"")) << xml;
  EXPECT_TRUE(Has(xml, "<a:srcRect l=\"10000\"/>"));  // the other sides 0, as the schema reads them
  // Line widths are in EMU, 12700 to the point: a stroke of 2 pt gives 25400.
  EXPECT_TRUE(Has(xml, "<a:ln w=\"25400\">"));
  EXPECT_TRUE(Has(xml, "<wp:wrapSquare wrapText=\"bothSides\"/>"));
  // This is the agow_ParaLeft picture. The offset expected is not taken from its PosLeft: 300 pt
  // would be 3810000 EMU.
  EXPECT_TRUE(Has(xml, "<wp:positionH relativeFrom=\"column\"><wp:posOffset>1000</wp:posOffset>"));
  // An alignment takes the place of an offset in wp:positionH, so the centred picture has no
  // posOffset there, while its PosTop of 0 is still written as an explicit offset in the next
  // check.
  EXPECT_TRUE(Has(xml, "<wp:positionH relativeFrom=\"margin\"><wp:align>center</wp:align></wp:positionH>"));
  EXPECT_TRUE(Has(xml, "<wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset>"));
  // The element carries only a relationship id. The address itself is checked after reading back,
  // where its "&" must have survived.
  EXPECT_TRUE(Has(xml, "<a:hlinkClick r:id=")) << xml;
  // wp:docPr stands outside a:graphic, which declares a: for its own content.
  EXPECT_TRUE(Has(xml.substr(0, xml.find("<w:body>")), " xmlns:a=\"")) << xml;

  TQMVErrorManager errors;
  TQMVLogDocEditor back(aldtMain, &errors, nullptr);
  TMemoryStream s(pkg);
  TQMVReadDOCX(&back).LoadFromStream(s);
  TQMVLogPara& p = *back.Paras().GetParas(0);
  TQMVGraphicPicture* g = nullptr;
  // Stops at the first picture found. The run type is checked before the static_cast, which would
  // be undefined on another kind of run; a graphic that is no picture leaves g null and the search
  // goes on.
  for (int i = 0; i < p.Runs().Count() && !g; ++i)
    if (p.Runs().GetItems(i)->Type_() == acrtGraphic)
      g = dynamic_cast<TQMVGraphicPicture*>(static_cast<TQMVCharRunGraphic*>(p.Runs().GetItems(i))->Graphic());
  ASSERT_NE(g, nullptr);
  // The angle passes through whole 60000ths of a degree (about 3e-7 radian) and back through pi,
  // hence a tolerance. The crop, 10000 / 100000, and the width, 1270000 EMU / 12700, come back
  // exactly.
  EXPECT_NEAR(g->Angle(), std::numbers::pi / 6, 1e-6);
  EXPECT_DOUBLE_EQ(g->CropLeft(), 0.1);
  EXPECT_TRUE(g->FlipX());
  EXPECT_DOUBLE_EQ(g->Width(), 100);
  EXPECT_EQ(g->URL(), u"https://example.com/a?b=1&c=2");
  ASSERT_NE(p.Graphics(), nullptr);
  EXPECT_TRUE(p.Graphics()->Items(0)->URL().empty());
  ASSERT_EQ(p.Graphics()->Count(), 2);
  EXPECT_EQ(p.Graphics()->Items(0)->Wrap(), agow_ParaLeft);
  EXPECT_EQ(p.Graphics()->Items(1)->Wrap(), agowBehind);
  EXPECT_EQ(p.Graphics()->Items(1)->HorizPos(), agohpCenter);
  EXPECT_EQ(back.Pictures()->Count(), 1);
}

// A part larger than is deflated whole in memory (a 100 MB picture) is
// written while the document's own part is still being streamed: the writer
// must not wait for that part before writing this one, and the picture reads
// back byte for byte.
TEST_F(DocxPictureWriter, AHundredMegabytePictureIsWrittenAndReadBack) {
  // A valid picture followed by 100 MB the picture readers stop before;
  // each 4 KB block stamped with its number, so a block lost or moved shows.
  std::string big = Png();
  big.resize(100u << 20, '\0');
  // Each stamp is the block's own byte offset (4096, 8192 and so on). Starting at 4096 leaves the
  // picture at the front intact, and the bound keeps the 8 bytes of the last stamp inside the
  // string.
  for (size_t at = 4096; at + 8 <= big.size(); at += 4096) std::memcpy(&big[at], &at, sizeof at);
  TDoc d;
  TMemoryStream s(big);
  TQMVPicture* pic = d.doc.Pictures()->AddPicture(s, u"png");
  auto g = std::make_unique<TQMVGraphicPicture>(pic);
  g->SetWidth(100);
  g->SetHeight(50);
  d.Para().Runs().AddGraphic(std::move(g));
  std::string pkg = d.Save();
  TQMVErrorManager errors;
  TQMVLogDocEditor back(aldtMain, &errors, nullptr);
  {
    // The package is moved from and must not be used after this. The block ends the stream's life
    // before the pictures are compared.
    TMemoryStream in(std::move(pkg));
    TQMVReadDOCX(&back).LoadFromStream(in);
  }
  // The document also holds the small picture from TDoc, so the big one is looked for at any
  // index. Comparing into a flag keeps a failure from printing 100 MB of bytes.
  bool found = false;
  for (int i = 0; i < back.Pictures()->Count(); ++i)
    found = found || back.Pictures()->Items(i)->OrigData().Bytes() == big;
  EXPECT_TRUE(found) << "the 100 MB picture did not come back whole";
}

// Picture bullets go to the numbering part: one w:numPicBullet per picture
// and size (levels alike share it), the image stored once and related from
// that part under a name of its own beside the document's pictures, and each
// level's w:lvlPicBulletId; read back, every level shows its picture at its
// own size.
TEST_F(DocxPictureWriter, PictureBulletsRoundTrip) {
  TDoc d;
  // Uses the document's own picture in the body, so that the bullet's image has to take the next
  // name, image2.png, beside it.
  d.Para().Runs().AddGraphic(std::make_unique<TQMVGraphicPicture>(d.pic));
  TQMVNumberings& nums = *d.doc.Numberings();
  TMemoryStream bytes(Png());
  // The same bytes as the document's picture, but kept in the numberings' own picture list. The
  // two are not merged on saving, which is why two media entries are expected below.
  TQMVPicture* bullet = nums.GetPictBullets().AddPicture(bytes, u"png");
  ASSERT_NE(bullet, nullptr);
  TQMVNumbering* first = nums.AddNewBullet(u"o");
  TQMVNumberingsList& list = *first->GetNumList();
  struct Case {
    int level;
    double width, height;  // 0: no picture bullet
  } cases[] = {{0, 9, 4.5}, {1, 9, 4.5}, {2, 2.25, 3}, {3, 0, 0}};
  for (const Case& c : cases) {
    if (c.width <= 0) continue;
    TQMVNumbering& n = *list.GetItems(c.level);
    // Has to come before GetPicture: a level without a picture gives null there, as the check on
    // level 3 shows.
    n.AddPicture(bullet);
    n.GetPicture()->SetWidth(c.width);
    n.GetPicture()->SetHeight(c.height);
  }
  nums.AddNewNumbering(anstDecimal);  // a list without pictures keeps none

  const auto entries = Entries(d.Save());
  const std::string& xml = entries.at("word/numbering.xml");
  size_t bullets = 0;
  for (size_t at = xml.find("<w:numPicBullet "); at != std::string::npos; at = xml.find("<w:numPicBullet ", at + 1))
    ++bullets;
  // Three levels have pictures, but levels 0 and 1 are both 9 x 4.5 and share one definition;
  // level 2, at 2.25 x 3, needs the second.
  EXPECT_EQ(bullets, 2u) << xml;
  // The level keeps its text bullet "o" beside the picture's id.
  EXPECT_TRUE(Has(xml, "<w:lvlText w:val=\"o\"/><w:lvlPicBulletId w:val=\"0\"/>")) << xml;
  ASSERT_TRUE(entries.count("word/_rels/numbering.xml.rels"));
  EXPECT_TRUE(Has(entries.at("word/_rels/numbering.xml.rels"), "Target=\"media/image2.png\"")) << entries.at("word/_rels/numbering.xml.rels");
  int media = 0;
  for (const auto& [name, bytes] : entries)
    if (name.rfind("word/media/", 0) == 0) {
      ++media;
      EXPECT_EQ(bytes, Png()) << name;
    }
  EXPECT_EQ(media, 2);  // the document's picture and the bullets' one

  TQMVErrorManager errors;
  TQMVLogDocEditor back(aldtMain, &errors, nullptr);
  // A second save of the same document, so the first one must have left its pictures and lists
  // usable.
  const std::string pkg = d.Save();
  TMemoryStream s(pkg);
  TQMVReadDOCX(&back).LoadFromStream(s);
  ASSERT_GE(back.Numberings()->Count(), 2);
  // Lists come back in the order they were added: 0 is the bullet list, 1 the decimal one. The
  // assertion on the count guards both indexes.
  const TQMVNumberingsList& got = *back.Numberings()->GetItems(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    const TQMVGraphicPicture* pic = got.GetItems(c.level)->GetPicture();
    if (c.width <= 0) {
      EXPECT_EQ(pic, nullptr);
      continue;
    }
    ASSERT_NE(pic, nullptr);
    ASSERT_NE(pic->Picture(), nullptr);
    EXPECT_DOUBLE_EQ(pic->Width(), c.width);
    EXPECT_DOUBLE_EQ(pic->Height(), c.height);
  }
  for (int l = 0; l < back.Numberings()->GetItems(1)->Count(); ++l)
    EXPECT_EQ(back.Numberings()->GetItems(1)->GetItems(l)->GetPicture(), nullptr);
}

TEST_F(DocxPictureWriter, ShapesBarcodesAndWatermark) {
  TDoc d;
  TQMVLogPara& para = d.Para();
  for (int k = 0; k < 2; ++k) {
    TQMVGraphicShape* box = para.AddTextBox();
    box->SetWidth(120);
    box->SetHeight(40);
    box->SetWrap(agowInFront);
    box->SetHorizPosRel(agohprColumn);
    box->SetVertPosRel(agovprParagraph);
    // The text box's content is a document editor of its own, reached as the owner of the text
    // box.
    auto* sub = static_cast<TQMVLogDocEditor*>(box->TextBox()->Owner());
    // Paragraph 0 must exist before its text can be set, and a new box may have none.
    if (sub->Paras().Count() == 0) sub->Paras().AppendPara();
    sub->Paras().GetParas(0)->SetPlainText(k == 0 ? u"first box" : u"second box");
    // Title and description over lines (a report band's parameters) survive the attribute.
    if (k == 0) box->SetTitle(u"-Band"), box->SetDescription(u"-name: Box\ndataset: \"Items\"\r\nx");
    if (k == 1) {  // sized and placed relative to the page and its margins
      box->SetPercentWidth(0.5);
      box->SetWidthRel(agowrMargin);
      box->SetPercentHeight(0.25);
      box->SetHeightRel(agohrPage);
      box->SetHorizPosType(agoptPercent);
      box->SetPercentLeft(0.1);
    }
  }
  // The rule's width is left unset; it is expected as width:0 together with o:hrstd.
  auto rule = std::make_unique<TQMVGraphicHorizLine>();
  rule->SetHeight(1.5);
  rule->SetFillColor(0xFFFFFF);
  para.Runs().AddGraphic(std::move(rule));
  auto oval = std::make_unique<TQMVGraphicEllipse>();
  oval->SetWidth(30);
  oval->SetHeight(20);
  oval->SetWrap(agowInFront);
  para.AddGraphic(std::move(oval));
  auto rr = std::make_unique<TQMVGraphicRoundRect>();
  rr->SetWidth(30);
  rr->SetHeight(20);
  rr->SetWrap(agowInFront);
  para.AddGraphic(std::move(rr));
  auto line = std::make_unique<TQMVGraphicLine>();
  line->SetPosLeft(10);
  line->SetPosTop(40);
  line->SetWidth(100);
  line->SetHeight(20);
  line->SetWrap(agowInFront);
  para.AddGraphic(std::move(line));
  // The watermark is built on the text box shape type too; IsWatermark is what sets it apart. It
  // must come back without a text box, or it would add a third entry to the texts below.
  auto wm = std::make_unique<TQMVGraphicShape>(d.doc.ShapeTypes()->AddIfNotHasTextBox());
  wm->SetIsWatermark(true);
  // Holds each kind of character that needs care in an attribute: an ampersand, quotes, angle
  // brackets and a letter outside ASCII.
  wm->SetTextPath(u"R&D \"draft\" <ünique>");
  wm->SetWrap(agowBehind);
  para.AddGraphic(std::move(wm));
  TQMVGraphicBMPCanvas* canvas = d.doc.Pictures()->AddIfNotHas(u"Barcode100x40", 100, 40);
  auto bc = std::make_unique<TQMVGraphicBarcode>(canvas, abctEAN13);
  // A full EAN-13 number with its check digit: the first twelve digits, weighted 1 and 3 in turn,
  // add up to 89, and 1 brings that to 90.
  bc->SetText(u"4006381333931");
  bc->SetFontsize(10);
  bc->SetWidth(100);
  bc->SetHeight(40);
  para.Runs().AddGraphic(std::move(bc));

  const std::string pkg = d.Save();
  const std::string xml = Entries(pkg).at("word/document.xml");
  size_t types = 0;
  for (size_t at = xml.find("<v:shapetype id=\"_x0000_t202\""); at != std::string::npos;
       at = xml.find("<v:shapetype id=\"_x0000_t202\"", at + 1))
    ++types;
  // Both text boxes refer to one shape type, so its definition may appear only once, while each
  // box has its own id, counted from 1000.
  EXPECT_EQ(types, 1u);
  EXPECT_TRUE(Has(xml, "id=\"_x0000_s1000\"")) << xml;
  EXPECT_TRUE(Has(xml, "id=\"_x0000_s1001\""));
  // The column and paragraph set on the boxes are both called "text" in VML.
  EXPECT_TRUE(Has(xml, "mso-position-horizontal-relative:text;mso-position-vertical-relative:text"));
  // The rule: a white fill is the automatic colour, and no outline.
  EXPECT_TRUE(Has(xml, "style=\"width:0;height:1.5pt\" fillcolor=\"#000000\" stroked=\"f\" o:hr=\"t\" o:hrstd=\"t\""
                       " o:hrnoshade=\"t\" o:hralign=\"left\"/>")) << xml;
  EXPECT_TRUE(Has(xml, "<v:oval "));
  EXPECT_TRUE(Has(xml, "<v:roundrect "));
  // The line is written by its two end points: it starts at its position (10, 40), and its right
  // end is at 10 + 100 = 110.
  EXPECT_TRUE(Has(xml, "from=\"10.0pt,40.0pt\" to=\"110.0pt,20.0pt\""));
  EXPECT_TRUE(Has(xml, "string=\"R&amp;D &quot;draft&quot; &lt;\xC3\xBCnique&gt;\""));
  // The barcode travels in the object's name as type, font size with two decimals and text.
  // Reading back must give a barcode object again, with its type and text.
  EXPECT_TRUE(Has(xml, "name=\"QMVBarcode+EAN13+10.00+4006381333931\""));

  TQMVErrorManager errors;
  TQMVLogDocEditor back(aldtMain, &errors, nullptr);
  TMemoryStream s(pkg);
  TQMVReadDOCX(&back).LoadFromStream(s);
  TQMVLogPara& p = *back.Paras().GetParas(0);
  ASSERT_NE(p.Graphics(), nullptr);
  std::vector<TQMVGraphicType> kinds;
  std::vector<UString> texts, alts;
  // For each text box: percent width, whether it is relative to the margin, percent height,
  // whether it is relative to the page, and percent left, or -1 where the position is not a
  // percentage.
  std::vector<std::tuple<double, bool, double, bool, double>> relative;
  for (int i = 0; i < p.Graphics()->Count(); ++i) {
    TQMVGraphicObj* g = p.Graphics()->Items(i);
    kinds.push_back(g->Type_());
    if (auto* r = dynamic_cast<TQMVGraphicRotate*>(g); r && r->TextBox()) {
      texts.push_back(static_cast<TQMVLogDocEditor*>(r->TextBox()->Owner())->Paras().GetParas(0)->GetPlainText());
      const auto* sh = dynamic_cast<TQMVGraphicShape*>(g);
      alts.push_back(sh ? sh->Title() + u"|" + sh->Description() : u"?");
      relative.push_back({g->PercentWidth(), g->WidthRel() == agowrMargin, g->PercentHeight(),
                          g->HeightRel() == agohrPage, g->HorizPosType() == agoptPercent ? g->PercentLeft() : -1});
    }
    if (auto* sh = dynamic_cast<TQMVGraphicShape*>(g); sh && sh->IsWatermark()) {
      EXPECT_EQ(sh->TextPath(), u"R&D \"draft\" <ünique>");
    }
  }
  // The anchored graphics in the order added. The rule and the barcode are missing because they
  // stand in the runs.
  EXPECT_EQ(kinds, (std::vector<TQMVGraphicType>{agtShape, agtShape, agtEllipse, agtRoundRect, agtLine, agtShape}));
  EXPECT_EQ(texts, (std::vector<UString>{u"first box", u"second box"}));
  // The line breaks must come back as they were, the lone "\n" and the "\r\n" alike. The second
  // box has no title or description, so only the separator is left.
  EXPECT_EQ(alts, (std::vector<UString>{u"-Band|-name: Box\ndataset: \"Items\"\r\nx", u"|"}));
  ASSERT_EQ(relative.size(), 2u);
  EXPECT_EQ(std::get<0>(relative[0]), 0);
  EXPECT_EQ(std::get<4>(relative[0]), -1);
  EXPECT_EQ(relative[1], std::make_tuple(0.5, true, 0.25, true, 0.1));
  bool barcode = false;
  for (int i = 0; i < p.Runs().Count(); ++i) {
    if (p.Runs().GetItems(i)->Type_() != acrtGraphic) continue;
    // The rule is a graphic run as well; the cast gives null for it, so only a barcode can set the
    // flag.
    if (auto* b = dynamic_cast<TQMVGraphicBarcode*>(static_cast<TQMVCharRunGraphic*>(p.Runs().GetItems(i))->Graphic()))
      barcode = b->Text() == u"4006381333931" && b->BarcodeType() == abctEAN13;
  }
  EXPECT_TRUE(barcode);
}

// A text box standing in the line (textbox_image.docx: a picture in a text
// box between two lines of text) is written without a position, so other
// readers keep it in the line instead of floating it over the next line.
TEST_F(DocxPictureWriter, TextBoxInTheLineIsWrittenInline) {
  WL_REQUIRE_CORPUS();
  const std::string file = wltest::CorpusDir() + "/pandoc/docx/textbox_image.docx";
  TQMVErrorManager errors;
  TQMVLogDocEditor doc(aldtMain, &errors, nullptr);
  TQMVReadDOCX(&doc).LoadFromFile(U8(file));
  TMemoryStream out;
  TQMVWriteDOCX(&doc).SaveToStream(out);
  const std::string xml = Entries(out.Bytes()).at("word/document.xml");
  // The space after the name keeps the search from stopping at a v:shapetype.
  const size_t at = xml.find("<v:shape ");
  ASSERT_NE(at, std::string::npos) << xml;
  // Cuts out the opening tag alone, so that a position in another element's style cannot decide
  // the checks.
  const std::string tag = xml.substr(at, xml.find('>', at) - at);
  EXPECT_FALSE(Has(tag, "position:absolute")) << tag;
  EXPECT_FALSE(Has(tag, "margin-left")) << tag;
  EXPECT_TRUE(Has(tag, "mso-position-horizontal-relative:char;mso-position-vertical-relative:line")) << tag;

  TQMVLogDocEditor back(aldtMain, &errors, nullptr);
  TMemoryStream in(out.Bytes());
  TQMVReadDOCX(&back).LoadFromStream(in);
  int inlineBoxes = 0, floating = 0;
  for (int i = 0; i < back.Paras().Count(); ++i) {
    TQMVLogPara& p = *back.Paras().GetParas(i);
    for (int k = 0; k < p.Runs().Count(); ++k)
      if (p.Runs().GetItems(k)->Type_() == acrtGraphic)
        if (auto* r = dynamic_cast<TQMVGraphicRotate*>(static_cast<TQMVCharRunGraphic*>(p.Runs().GetItems(k))->Graphic()))
          inlineBoxes += r->TextBox() != nullptr;
    // A paragraph without anchored graphics may have no list at all, which counts as 0.
    floating += p.Graphics() ? p.Graphics()->Count() : 0;
  }
  // Counting both places shows that the box came back once, in the line, and was neither lost nor
  // turned into an anchored one.
  EXPECT_EQ(inlineBoxes, 1);
  EXPECT_EQ(floating, 0);
}
