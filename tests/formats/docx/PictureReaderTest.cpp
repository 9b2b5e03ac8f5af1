// The DOCX reader on drawings: DrawingML pictures (inline and anchored, with
// size, crop, flips, rotation, wrapping and position) and VML shapes (lines,
// rectangles, rules, ovals, shapes, text boxes, watermarks), as the objects
// of the model they become, inline runs or floating graphics.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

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
#include "foundation/graphics/QMVShapePresets.h"
#include "foundation/graphics/QMVShapeTypes.h"
#include "platform/images/QMVImageCodecs.h"
#include "tests/formats/docx/DocxTestSupport.h"

using namespace qmv;

namespace {

// Starts with a space because Loaded splices it in directly after the element name of the root.
// Any prefix a test body uses must be declared on the root, so a new one belongs in this list. The
// w and r prefixes are not in it, as the root gets them elsewhere.
constexpr const char* kNs =
    " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
    " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
    " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\""
    " xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\""
    " xmlns:w10=\"urn:schemas-microsoft-com:office:word\""
    " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\""
    " xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"";

// The picture is 4 by 2 pixels, deliberately unlike the 100 by 50 points the drawings ask for, so
// a test can tell the width of the decoded picture from the width of the object that shows it.
std::string Png() {
  TQMVPixels px;
  px.Resize(4, 2);
  for (auto& b : px.Data) b = 0x80;
  return EncodePNG(px);
}

// A document of the paragraphs in ABody (w:body content), with one PNG
// picture whose relationship id "{P:word/media/image1.png}" names.
struct Loaded {
  // Must stay declared before doc: members are built in this order and doc takes the address of
  // errors in its initializer, and on destruction doc goes first while the error manager still
  // exists.
  TQMVErrorManager errors;
  TQMVLogDocEditor doc{aldtMain, &errors, nullptr};
  // The package, the byte string, the stream and the reader are all locals here, so a test
  // examines the document after they are gone. Whatever the reader puts into doc has to live
  // without them.
  explicit Loaded(const std::string& ABody) {
    docxtest::TPackage p;
    p.Document = docxtest::Document(ABody);
    // 11 is the length of the searched text, so the insertion point is just past the element name
    // and before its own attributes. The root must be written with exactly this prefix: without a
    // match, npos + 11 wraps round to 10 and the namespaces land in the wrong place.
    p.Document.insert(p.Document.find("<w:document") + 11, kNs);
    p.Parts["word/media/image1.png"] = {"image", Png()};
    const std::string bytes = docxtest::Build(p);
    TMemoryStream s(bytes);
    TQMVReadDOCX r(&doc);
    r.LoadFromStream(s);
  }
  TQMVLogPara& Para(int i = 0) { return *doc.Paras().GetParas(i); }
  // The first drawing object of the paragraph, inline or floating; inline tells which.
  TQMVGraphicObj* Object(bool& AInline, int APara = 0) {
    // Runs are searched before the floating list, so a paragraph with both kinds gives its inline
    // graphic. Text runs are skipped, which Anchor relies on as it puts a text run before its
    // drawing. AInline is also false when nothing is found, so it means something only with a
    // non-null result.
    TQMVLogPara& p = Para(APara);
    for (int i = 0; i < p.Runs().Count(); ++i)
      if (p.Runs().GetItems(i)->Type_() == acrtGraphic) {
        AInline = true;
        // The cast is unchecked and rests on the run type tested just above.
        return static_cast<TQMVCharRunGraphic*>(p.Runs().GetItems(i))->Graphic();
      }
    AInline = false;
    // Graphics() is tested for null before its count, so a paragraph without a list of floating
    // objects gives null like one with an empty list.
    return p.Graphics() && p.Graphics()->Count() > 0 ? p.Graphics()->Items(0) : nullptr;
  }
};

// Pic puts this into r:embed and the picture case of VmlShapes into r:id.
// MissingPictureAddsNothing searches a body for the same text to replace it, so the builders must
// write it unchanged.
const std::string kRel = "{P:word/media/image1.png}";

// AXfrm and ASrcRect are whole elements or empty, placed where the schema wants them: the crop
// between the blip and the stretch, the transform before the geometry. AName goes into pic:cNvPr
// alone; wp:docPr stays "p", so the barcode test shows that the name of the picture itself is what
// counts.
std::string Pic(const std::string& AXfrm = "", const std::string& ASrcRect = "", const std::string& AName = "p") {
  return "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
         "<pic:nvPicPr><pic:cNvPr id=\"1\" name=\"" + AName + "\"/><pic:cNvPicPr/></pic:nvPicPr>"
         "<pic:blipFill><a:blip r:embed=\"" + kRel + "\"/>" + ASrcRect + "<a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
         "<pic:spPr>" + AXfrm + "<a:prstGeom prst=\"rect\"/></pic:spPr></pic:pic></a:graphicData></a:graphic>";
}

// DrawingML lengths are in EMU, 12700 to the point. The default extent is therefore 1270000 /
// 12700 = 100 by 635000 / 12700 = 50 points, and the distances are 1 point at the top and 2 on the
// left, which the crop test expects as outer margins.
std::string Inline(const std::string& APic, const std::string& AExtent = "cx=\"1270000\" cy=\"635000\"") {
  return "<w:p><w:r><w:drawing><wp:inline distT=\"12700\" distB=\"0\" distL=\"25400\" distR=\"0\"><wp:extent " + AExtent +
         "/><wp:docPr id=\"1\" name=\"p\"/>" + APic + "</wp:inline></w:drawing></w:r></w:p>";
}

// The caller gives behindDoc through AAttrs, since together with wrapNone it decides between in
// front and behind. simplePos is 0, so the position comes from APos and not from the wp:simplePos
// element. The leading text run makes the paragraph hold more than its drawing.
std::string Anchor(const std::string& AAttrs, const std::string& APos, const std::string& AWrap) {
  return "<w:p><w:r><w:t>x</w:t></w:r><w:r><w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" "
         "simplePos=\"0\" relativeHeight=\"1\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\" " + AAttrs +
         "><wp:simplePos x=\"0\" y=\"0\"/>" + APos + "<wp:extent cx=\"1270000\" cy=\"635000\"/>" + AWrap +
         "<wp:docPr id=\"1\" name=\"p\"/>" + Pic() + "</wp:anchor></w:drawing></w:r></w:p>";
}

// AChild is either a wp:posOffset in EMU or a wp:align keyword; the cases use both, because an
// aligned object is expected with a left offset of 0 and the alignment in HorizPos.
std::string PosH(const std::string& ARel, const std::string& AChild) {
  return "<wp:positionH relativeFrom=\"" + ARel + "\">" + AChild + "</wp:positionH>";
}
std::string PosV(const std::string& ARel, const std::string& AChild) {
  return "<wp:positionV relativeFrom=\"" + ARel + "\">" + AChild + "</wp:positionV>";
}

// The legacy markup sits in a run of its own paragraph, so several calls joined together give
// paragraphs 0, 1 and so on for Loaded::Object to pick from.
std::string Vml(const std::string& AShape) { return "<w:p><w:r><w:pict>" + AShape + "</w:pict></w:r></w:p>"; }

}  // namespace

class DocxPictureReader : public ::testing::Test {
 protected:
  // Installed once for the whole suite, before the first document or PNG is made, and removed
  // after the last test. DocxVmlValues at the end is outside this fixture because it only converts
  // strings.
  static void SetUpTestSuite() { QMVInstallLinuxPlatform(); }
  static void TearDownTestSuite() { QMVUninstallLinuxPlatform(); }
};

TEST_F(DocxPictureReader, DrawingMLPictures) {
  struct Case {
    const char* name;
    std::string body;
    bool isInline;
    TQMVGrObjWrap wrap;
    double left, top;
    TQMVGrObjHorizPos hpos;
    TQMVGrObjHorizPosRelative hrel;
  };
  // 254000 / 12700 = 20 points, the value expected wherever the offset is kept.
  const std::string off = "<wp:posOffset>254000</wp:posOffset>";
  // Square wrapping becomes wrapping at a side of the paragraph and drops the offsets, hence 0 and
  // 0. The side follows the free space: an offset of 5080000 / 12700 = 400 points leaves little on
  // the right and gives agow_ParaRight, while 20 points gives agow_ParaLeft. Tight wrapping has no
  // floating counterpart here: the object goes inline, yet its 20 point offsets are still stored.
  const Case cases[] = {
      {"inline", Inline(Pic()), true, agowInLine, 0, 0, agohpAbsolute, agohprColumn},
      {"wrapNone in front", Anchor("behindDoc=\"0\"", PosH("page", off) + PosV("paragraph", off), "<wp:wrapNone/>"),
       false, agowInFront, 20, 20, agohpAbsolute, agohprPage},
      {"wrapNone behind", Anchor("behindDoc=\"1\"", PosH("margin", "<wp:align>center</wp:align>") + PosV("page", off),
                                 "<wp:wrapNone/>"),
       false, agowBehind, 0, 20, agohpCenter, agohprMargin},
      {"square aligned right: offsets 0",
       Anchor("behindDoc=\"0\"", PosH("column", "<wp:align>right</wp:align>") + PosV("paragraph", off),
              "<wp:wrapSquare wrapText=\"bothSides\"/>"),
       false, agow_ParaRight, 0, 0, agohpRight, agohprColumn},
      {"square by free space: little room on the right",
       Anchor("behindDoc=\"0\"", PosH("column", "<wp:posOffset>5080000</wp:posOffset>") + PosV("paragraph", off),
              "<wp:wrapSquare wrapText=\"bothSides\"/>"),
       false, agow_ParaRight, 0, 0, agohpAbsolute, agohprColumn},
      {"square by free space: room on the right",
       Anchor("behindDoc=\"0\"", PosH("column", off) + PosV("paragraph", off), "<wp:wrapSquare wrapText=\"bothSides\"/>"),
       false, agow_ParaLeft, 0, 0, agohpAbsolute, agohprColumn},
      {"wrapTight stays in the text", Anchor("behindDoc=\"0\"", PosH("column", off) + PosV("paragraph", off),
                                            "<wp:wrapTight><wp:wrapPolygon edited=\"0\"><wp:start x=\"0\" y=\"0\"/>"
                                            "<wp:lineTo x=\"1\" y=\"1\"/></wp:wrapPolygon></wp:wrapTight>"),
       true, agowInLine, 20, 20, agohpAbsolute, agohprColumn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Loaded l(c.body);
    bool isInline = false;
    // The cast gives null both for a missing object and for one of another class, so the next
    // check covers both. A failed ASSERT leaves the whole test, and the cases after it are then
    // not run.
    auto* g = dynamic_cast<TQMVGraphicPicture*>(l.Object(isInline));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(isInline, c.isInline);
    EXPECT_EQ(g->Wrap(), c.wrap);
    EXPECT_DOUBLE_EQ(g->Width(), 100);
    EXPECT_DOUBLE_EQ(g->Height(), 50);
    EXPECT_DOUBLE_EQ(g->PosLeft(), c.left);
    EXPECT_DOUBLE_EQ(g->PosTop(), c.top);
    EXPECT_EQ(g->HorizPos(), c.hpos);
    EXPECT_EQ(g->HorizPosRel(), c.hrel);
    // The pixel width of the embedded PNG, which shows that the relationship led to the picture
    // data and not just to a frame of the right size.
    EXPECT_EQ(g->Picture()->Width(), 4);
  }
}

TEST_F(DocxPictureReader, PictureCropFlipRotationAndBarcode) {
  // Rotation is in 60000ths of a degree, so 5400000 is 90 degrees clockwise, stored as -pi/2
  // because the model counts the other way. Crops are in 1000ths of a percent: 10000 becomes 0.1,
  // and the negative -5000 becomes -0.05 instead of being clamped to 0. The bottom crop is left
  // out and must read as 0.
  Loaded l(Inline(Pic("<a:xfrm rot=\"5400000\" flipH=\"1\"><a:off x=\"0\" y=\"0\"/><a:ext cx=\"1\" cy=\"1\"/></a:xfrm>",
                      "<a:srcRect l=\"10000\" t=\"20000\" r=\"-5000\"/>")) +
           Inline(Pic("", "", "qmvbarcode+EAN13+10+4006381333931"), "cx=\"1270000\" cy=\"508000\""));
  bool isInline = false;
  auto* g = dynamic_cast<TQMVGraphicPicture*>(l.Object(isInline));
  ASSERT_NE(g, nullptr);
  EXPECT_NEAR(g->Angle(), -std::numbers::pi / 2, 1e-9);
  EXPECT_TRUE(g->FlipX());
  EXPECT_FALSE(g->FlipY());
  EXPECT_DOUBLE_EQ(g->CropLeft(), 0.1);
  EXPECT_DOUBLE_EQ(g->CropTop(), 0.2);
  EXPECT_DOUBLE_EQ(g->CropRight(), -0.05);
  EXPECT_DOUBLE_EQ(g->CropBottom(), 0);
  EXPECT_DOUBLE_EQ(g->OMargTop(), 1);
  EXPECT_DOUBLE_EQ(g->OMargLeft(), 2);

  // The second paragraph also embeds the PNG, but its name turns it into a barcode object. The
  // fields after the prefix are split at the plus signs: type EAN13, font size 10 and the text to
  // encode.
  auto* b = dynamic_cast<TQMVGraphicBarcode*>(l.Object(isInline, 1));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->BarcodeType(), abctEAN13);
  EXPECT_EQ(b->Text(), u"4006381333931");
  EXPECT_DOUBLE_EQ(b->Fontsize(), 10);
  EXPECT_EQ(b->Canvas()->Width(), 100);
}

TEST_F(DocxPictureReader, MissingPictureAddsNothing) {
  std::string body = Inline(Pic());
  // The body must contain kRel, since replace throws out_of_range when find returns npos. The PNG
  // is still added to the package by Loaded; only the reference to it is broken, and the reader
  // must neither fail nor leave an empty object.
  body.replace(body.find(kRel), kRel.size(), "rId999");
  Loaded l(body);
  bool isInline = false;
  EXPECT_EQ(l.Object(isInline), nullptr);
}

TEST_F(DocxPictureReader, VmlShapes) {
  struct Case {
    const char* name;
    std::string shape;
    TQMVGraphicType type;
    bool isInline;
    TQMVGrObjWrap wrap;
    double width, height, left, top;
  };
  // Expected values are in points: 1in is 72, 20px is 15 at 96 pixels to the inch, and 2cm is 72 /
  // 2.54 * 2. A line is placed by its from point, not by the corner of its bounding box: from
  // 10,40 to 110,20 the top is 40 although the line rises to 20, and the size is the absolute
  // difference, 100 by 20. The first entry is used again by index at the end of the test.
  const Case cases[] = {
      {"rectangle positioned on the page",
       "<v:rect style=\"position:absolute;margin-left:10pt;margin-top:1in;width:2cm;height:20px;z-index:2;"
       "mso-position-horizontal-relative:page\" fillcolor=\"#ff0000 [3]\" strokeweight=\"12700\"/>",
       agtRectangle, false, agowInFront, 72 / 2.54 * 2, 15, 10, 72},
      {"behind text by a negative z-index", "<v:oval style=\"position:absolute;width:10pt;height:10pt;z-index:-3\"/>",
       agtEllipse, false, agowBehind, 10, 10, 0, 0},
      {"square wrap", "<v:roundrect arcsize=\"10%\" style=\"position:absolute;width:10pt;height:10pt\"><w10:wrap type=\"square\"/></v:roundrect>",
       agtRoundRect, false, agow_ParaLeft, 10, 10, 0, 0},
      {"inline by char and line", "<v:rect style=\"width:30pt;height:10pt;mso-position-horizontal-relative:char;"
                                  "mso-position-vertical-relative:line\"/>",
       agtRectangle, true, agowInLine, 30, 10, 0, 0},
      {"horizontal rule is inline", "<v:rect style=\"width:0;height:1.5pt\" o:hr=\"t\" o:hralign=\"center\" o:hrstd=\"t\"/>",
       agtHorizLine, true, agowInLine, 0, 1.5, 0, 0},
      {"line from its end points", "<v:line from=\"10pt,40pt\" to=\"110pt,20pt\" style=\"position:absolute\"/>", agtLine,
       false, agowInFront, 100, 20, 10, 40},
      {"negative coordinates stay negative", "<v:line from=\"-10pt,-4pt\" to=\"5pt,-8pt\" style=\"position:absolute\"/>",
       agtLine, false, agowInFront, 15, 4, -10, -4},
      {"formulas beside the shape and a malformed boolean read on",
       "<v:formulas><v:f eqn=\"sum 1 0 0\"/></v:formulas><v:rect style=\"position:absolute;width:5pt;height:5pt;"
       "margin-left:-3pt\" stroked=\"maybe\" filled=\"0\"/>",
       agtRectangle, false, agowInFront, 5, 5, -3, 0},
      {"rectangle filled by a picture keeps it",
       "<v:rect style=\"position:absolute;width:40pt;height:20pt\"><v:imagedata r:id=\"" + kRel + "\"/></v:rect>",
       agtPicture, false, agowInFront, 40, 20, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Loaded l(Vml(c.shape));
    bool isInline = false;
    TQMVGraphicObj* g = l.Object(isInline);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Type_(), c.type);
    EXPECT_EQ(isInline, c.isInline);
    EXPECT_EQ(g->Wrap(), c.wrap);
    // A tolerance is used because centimetres and pixels go through floating point conversions
    // that need not give the exact same last bit.
    EXPECT_NEAR(g->Width(), c.width, 1e-9);
    EXPECT_NEAR(g->Height(), c.height, 1e-9);
    EXPECT_NEAR(g->PosLeft(), c.left, 1e-9);
    EXPECT_NEAR(g->PosTop(), c.top, 1e-9);
  }
  // The editor's preset shapes: the same VML read from a w:pict text alone.
  const std::string pict =
      "<w:pict xmlns:w=\"" + docxtest::kW + "\" xmlns:v=\"urn:schemas-microsoft-com:vml\" "
      "xmlns:o=\"urn:schemas-microsoft-com:office:office\" xmlns:w10=\"urn:schemas-microsoft-com:office:word\">";
  // This pass checks type and size only. The text is parsed without a document root around it, so
  // it declares the namespaces itself, and the object is returned directly instead of being looked
  // up in the paragraph.
  for (const Case& c : cases) {
    if (c.type == agtPicture) continue;  // its picture is a part of a package
    SCOPED_TRACE(std::string("preset: ") + c.name);
    TQMVErrorManager errors;
    TQMVLogDocEditor doc(aldtMain, &errors, nullptr);
    TQMVLogPara* para = doc.Paras().AppendPara();
    TQMVGraphicObj* g = QMVReadXmlDefaultShape(doc, 0, 0, U8(pict + c.shape + "</w:pict>"), *para);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Type_(), c.type);
    EXPECT_NEAR(g->Width(), c.width, 1e-9);
    EXPECT_NEAR(g->Height(), c.height, 1e-9);
  }
  {
    TQMVErrorManager errors;
    TQMVLogDocEditor doc(aldtMain, &errors, nullptr);
    // Formulas alone make no shape, so the result is null. In the cases above the same element
    // beside a rectangle is passed over and the rectangle is still read.
    EXPECT_EQ(QMVReadXmlDefaultShape(doc, 0, 0, U8(pict + "<v:formulas/></w:pict>"), *doc.Paras().AppendPara()), nullptr);
  }
  // Every preset shape the editor inserts (VML without the w:pict around it) becomes an object.
  for (const TQMVShapeData& preset : QMVMetadataShapesAll()) {
    SCOPED_TRACE(ToUtf8(preset.Name));
    TQMVErrorManager errors;
    TQMVLogDocEditor doc(aldtMain, &errors, nullptr);
    EXPECT_NE(QMVReadXmlDefaultShape(doc, 0, 0, preset.Data, *doc.Paras().AppendPara()), nullptr);
  }
  // Relies on cases[0] being the rectangle with fill, stroke weight and page position. It has
  // already loaded in the first loop, so the object is used here without another null check.
  Loaded rect(Vml(cases[0].shape));
  bool isInline = false;
  auto* r = static_cast<TQMVGraphicRotate*>(rect.Object(isInline));
  // The bracketed index after the hex digits of the fillcolor is ignored.
  EXPECT_EQ(r->FillColor(), 0xFF0000u);
  // A strokeweight without a unit is taken as EMU, so 12700 gives 1 point.
  EXPECT_DOUBLE_EQ(r->StrokeWeight(), 1);
  EXPECT_EQ(r->HorizPosRel(), agohprPage);
  EXPECT_EQ(r->VertPosType(), agoptAbsolute);
}

TEST_F(DocxPictureReader, VmlShapeTypesWatermarksAndRotation) {
  // The first shape refers to a shapetype by id and takes the formula from it, the second has only
  // a path of its own. The entities in the textpath string must come out as plain characters, and
  // the negative z-index puts the watermark behind the text.
  Loaded l(Vml("<v:shapetype id=\"_x0000_t136\" coordsize=\"21600,21600\" adj=\"10800\" path=\"m@7,l@8,m@5,21600l@6,21600e\">"
               "<v:formulas><v:f eqn=\"sum #0 0 10800\"/></v:formulas><v:path textpathok=\"t\" o:connecttype=\"custom\"/>"
               "</v:shapetype><v:shape id=\"PowerPlusWaterMarkObject3\" type=\"#_x0000_t136\" "
               "style=\"position:absolute;width:400pt;height:100pt;rotation:315;z-index:-1\">"
               "<v:textpath string=\"DRAFT &amp; &lt;copy&gt;\"/></v:shape>") +
           Vml("<v:shape style=\"position:absolute;width:10pt;height:10pt;rotation:90\" coordsize=\"10,10\" path=\"m0,0l10,10e\"/>"));
  bool isInline = false;
  auto* wm = dynamic_cast<TQMVGraphicShape*>(l.Object(isInline));
  ASSERT_NE(wm, nullptr);
  EXPECT_TRUE(wm->IsWatermark());
  EXPECT_EQ(wm->TextPath(), u"DRAFT & <copy>");
  EXPECT_EQ(wm->Wrap(), agowBehind);
  ASSERT_NE(wm->ShapeType(), nullptr);
  EXPECT_EQ(wm->ShapeType()->Id(), u"_x0000_t136");
  EXPECT_EQ(wm->ShapeType()->FormulaCount(), 1);

  auto* own = dynamic_cast<TQMVGraphicShape*>(l.Object(isInline, 1));
  ASSERT_NE(own, nullptr);
  // This id occurs nowhere in the markup: a shape without a type still gets a ShapeType, which the
  // reader names itself.
  EXPECT_EQ(own->ShapeType()->Id(), u"QMVQMVQMV_2");
  // VML gives rotation in plain degrees, unlike the 60000ths of DrawingML, but the stored sign is
  // the same: 90 becomes -pi/2.
  EXPECT_NEAR(own->Angle(), -std::numbers::pi / 2, 1e-9);
}

// LibreOffice writes a text box as a wps shape with a VML fallback; the
// fallback is the one read, and the box keeps its text.
TEST_F(DocxPictureReader, TextBoxOfAlternateContentKeepsItsText) {
  // Both branches carry the same text, so the text alone cannot tell which one was read. The
  // centred vertical alignment can, as v-text-anchor:middle stands only in the fallback.
  const std::string txbx = "<w:txbxContent><w:p><w:r><w:t>Boxed text</w:t></w:r></w:p></w:txbxContent>";
  Loaded l("<w:p><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:anchor behindDoc=\"0\">"
           "<wp:extent cx=\"1270000\" cy=\"635000\"/><wp:wrapNone/><wp:docPr id=\"1\" name=\"Frame1\"/><a:graphic>"
           "<a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><wps:wsp>"
           "<wps:txbx>" + txbx + "</wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice>"
           "<mc:Fallback><w:pict><v:rect style=\"position:absolute;margin-left:5pt;width:100pt;height:50pt;"
           "v-text-anchor:middle\"><v:textbox inset=\"1pt,2pt,3pt,4pt\">" + txbx +
           "</v:textbox></v:rect></w:pict></mc:Fallback></mc:AlternateContent></w:r></w:p>"
           "<w:p><w:r><w:pict><v:shape style=\"width:50pt;height:20pt;mso-position-horizontal-relative:char;"
           "mso-position-vertical-relative:line\" path=\"\"><v:textbox>" + txbx + "</v:textbox></v:shape></w:pict></w:r></w:p>");
  bool isInline = false;
  auto* box = dynamic_cast<TQMVGraphicRotate*>(l.Object(isInline));
  ASSERT_NE(box, nullptr);
  ASSERT_NE(box->TextBox(), nullptr);
  EXPECT_EQ(box->TextBox()->VertAlign(), atbvaCenter);
  // The text of a box lives in a document of its own, and Owner() leads to its editor. The cast is
  // unchecked, so it holds only for text boxes that belong to such an editor.
  auto* sub = static_cast<TQMVLogDocEditor*>(box->TextBox()->Owner());
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->Paras().GetParas(0)->GetPlainText(), u"Boxed text");
  // A text box of neither type nor path is the plain text box.
  auto* plain = dynamic_cast<TQMVGraphicShape*>(l.Object(isInline, 1));
  ASSERT_NE(plain, nullptr);
  EXPECT_TRUE(isInline);
  ASSERT_NE(plain->TextBox(), nullptr);
  EXPECT_EQ(static_cast<TQMVLogDocEditor*>(plain->TextBox()->Owner())->Paras().GetParas(0)->GetPlainText(), u"Boxed text");
}

// A text box of alternate content is read from its VML fallback (the
// drawing's shape is not taken), but its title and description are the
// drawing's wp:docPr ones where it has them, else those of the fallback's
// alt text (a description of several lines included) and title attribute.
// They survive a save (as the VML alt text) and a second load.
TEST_F(DocxPictureReader, TextBoxOfAlternateContentKeepsTitleAndDescription) {
  const std::string txbx = "<w:txbxContent><w:p><w:r><w:t>Boxed</w:t></w:r></w:p></w:txbxContent>";
  // Builds one paragraph with both branches. ADocPr is added to the drawing's wp:docPr and AAlt to
  // the fallback shape, each as attributes with a leading space or empty. Leaving out
  // position:absolute is what makes the fallback inline, so the kind of the drawing and the style
  // must change together.
  auto alternate = [&](const std::string& ADocPr, const std::string& AAlt, bool AInline) {
    const std::string kind = AInline ? "inline" : "anchor";
    return "<w:p><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:" + kind + ">"
           "<wp:extent cx=\"1270000\" cy=\"635000\"/>" + (AInline ? "" : "<wp:wrapNone/>") +
           "<wp:docPr id=\"1\" name=\"Box\"" + ADocPr + "/><a:graphic><a:graphicData uri=\"http://schemas."
           "microsoft.com/office/word/2010/wordprocessingShape\"><wps:wsp><wps:txbx>" + txbx + "</wps:txbx></wps:wsp>"
           "</a:graphicData></a:graphic></wp:" + kind + "></w:drawing></mc:Choice><mc:Fallback><w:pict><v:shape "
           "style=\"" + (AInline ? "" : "position:absolute;") + "width:100pt;height:50pt\" path=\"\"" + AAlt +
           "><v:textbox>" + txbx + "</v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r></w:p>";
  };
  // Title and description fall back separately: with only descr on the drawing and a title on the
  // VML shape, one comes from each. The alt text is split at its Title and Description labels, not
  // at the first hyphen, so "-Band" and "-name: B" keep theirs. Line breaks are written as
  // character references, because XML turns a literal one in an attribute into a space.
  const struct {
    std::string DocPr, Alt;
    bool Inline;
    UString Title, Description;
  } cases[] = {
      {" title=\"Logo box\" descr=\"Two&#10;lines\"", "", false, u"Logo box", u"Two\nlines"},
      {" descr=\"only d\"", "", true, u"", u"only d"},
      {" title=\"t\" descr=\"d\"", " alt=\"Title: -Band - Description: -name: B\"", false, u"t", u"d"},
      {" descr=\"d\"", " title=\"vml\"", false, u"vml", u"d"},
      {"", " alt=\"Title: -Band - Description: -name: B&#10;dataset: Items\"", false, u"-Band",
       u"-name: B\ndataset: Items"},
      {"", " title=\"vml\"", true, u"vml", u""},
      {"", "", false, u"", u""},
  };
  std::string body;
  // All cases share one document, one paragraph each, so case k is paragraph k in the loop below.
  // A builder that wrote a second paragraph would shift every later case.
  for (const auto& c : cases) body += alternate(c.DocPr, c.Alt, c.Inline);
  Loaded l(body);
  TMemoryStream saved;
  TQMVWriteDOCX(&l.doc).SaveToStream(saved);
  TQMVErrorManager errors;
  TQMVLogDocEditor back(aldtMain, &errors, nullptr);
  // The same stream is written and then read, so it has to be rewound before the load.
  saved.SetPosition(0);
  TQMVReadDOCX(&back).LoadFromStream(saved);
  for (int k = 0; k < static_cast<int>(std::size(cases)); ++k) {
    SCOPED_TRACE(k);
    // The first load and the reloaded copy go through identical checks, so a failure in the copy
    // alone points to the save or the second load. That an inline box is still inline after the
    // save is checked as well.
    for (TQMVLogDocEditor* doc : {&l.doc, &back}) {
      bool isInline = false;
      TQMVLogPara& p = *doc->Paras().GetParas(k);
      TQMVGraphicObj* g = nullptr;
      for (int i = 0; i < p.Runs().Count() && !g; ++i)
        if (p.Runs().GetItems(i)->Type_() == acrtGraphic) g = static_cast<TQMVCharRunGraphic*>(p.Runs().GetItems(i))->Graphic(), isInline = true;
      // Floating objects are looked at only when no run holds a graphic, the same order as in
      // Loaded::Object, which cannot be used here because back is not a Loaded.
      if (!g && p.Graphics() && p.Graphics()->Count() > 0) g = p.Graphics()->Items(0);
      auto* shape = dynamic_cast<TQMVGraphicShape*>(g);
      ASSERT_NE(shape, nullptr);
      EXPECT_EQ(isInline, cases[k].Inline);
      EXPECT_EQ(shape->Title(), cases[k].Title);
      EXPECT_EQ(shape->Description(), cases[k].Description);
    }
  }
}

// A VML group (a column of text boxes beside the text, as in resume
// templates) keeps every shape and its text, each placed where the group's
// coordinate space puts it, nested groups included.
TEST_F(DocxPictureReader, VmlGroupShapesKeepTheirTextAndPlace) {
  // Numbers without a unit in AStyle are units of the enclosing group's coordinate space, not
  // points, so the same style gives different sizes in different groups.
  auto box = [](const std::string& AStyle, const std::string& AText) {
    return "<v:rect style=\"position:absolute;" + AStyle + "\" stroked=\"f\"><v:textbox inset=\"0,0,0,0\">"
           "<w:txbxContent><w:p><w:r><w:t>" + AText + "</w:t></w:r></w:p></w:txbxContent></v:textbox></v:rect>";
  };
  // The outer group maps 400 by 6000 units to 40 by 600 points, 0.1 point each. The inner group
  // thus starts at 300 points and is 40 by 300, with 100 by 100 units of 0.4 by 3 points. Its box
  // lies at x (0 + 50) * 0.4 = 20, plus 10 for the margin is 30, and at y 300 + 50 * 3 = 450; its
  // size is 20 by 150.
  Loaded l(Vml("<v:group style=\"position:absolute;margin-left:10pt;margin-top:0;width:40pt;height:600pt;"
               "z-index:5;mso-position-horizontal-relative:page;mso-position-vertical:top;"
               "mso-position-vertical-relative:margin\" coordsize=\"400,6000\">" +
               box("width:400;height:3000;v-text-anchor:top", "Allison, Timothy B.") +
               "<v:group style=\"position:absolute;top:3000;width:400;height:3000\" coordsize=\"100,100\" "
               "coordorigin=\"-50,0\">" + box("left:0;top:50;width:50;height:50;v-text-anchor:bottom", "Address 1") +
               "</v:group><w10:wrap type=\"square\" anchorx=\"page\" anchory=\"margin\"/></v:group>"));
  TQMVLogPara& p = l.Para();
  ASSERT_NE(p.Graphics(), nullptr);
  // Groups are dissolved: the two boxes are separate floating objects of the paragraph, in
  // document order, and neither group leaves an object of its own.
  ASSERT_EQ(p.Graphics()->Count(), 2);
  struct Want {
    const char16_t* text;
    double left, top, width, height;
    TQMVTextBoxVertAlign align;
  };
  // The inner group's x origin -50 moves its shape right by half its width.
  const Want want[] = {{u"Allison, Timothy B.", 10, 0, 40, 300, atbvaTop}, {u"Address 1", 30, 450, 20, 150, atbvaBottom}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    auto* g = dynamic_cast<TQMVGraphicRotate*>(p.Graphics()->Items(i));
    ASSERT_NE(g, nullptr);
    EXPECT_NEAR(g->PosLeft(), want[i].left, 0.01);
    EXPECT_NEAR(g->PosTop(), want[i].top, 0.01);
    EXPECT_NEAR(g->Width(), want[i].width, 0.01);
    EXPECT_NEAR(g->Height(), want[i].height, 0.01);
    // The reference areas and the z-index stand only on the outer group, so each shape, the nested
    // one included, must inherit them.
    EXPECT_EQ(g->HorizPosRel(), agohprPage);
    EXPECT_EQ(g->VertPosRel(), agovprMargin);
    // "top" of the margin area is an offset of 0 from it, so the second
    // shape keeps its place below the first.
    EXPECT_EQ(g->VertPos(), agovpAbsolute);
    EXPECT_EQ(g->ZIndex(), 5);
    // Wholly in the page's left margin: nothing wraps round it.
    EXPECT_EQ(g->Wrap(), agowInFront);
    ASSERT_NE(g->TextBox(), nullptr);
    EXPECT_EQ(g->TextBox()->VertAlign(), want[i].align);
    auto* sub = static_cast<TQMVLogDocEditor*>(g->TextBox()->Owner());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->Paras().GetParas(0)->GetPlainText(), want[i].text);
  }

  // A drawing canvas in the line: its empty picture frame draws nothing, its
  // text box stands in the line with its text.
  Loaded canvas(Vml("<v:group editas=\"canvas\" style=\"width:126pt;height:99pt;mso-position-horizontal-relative:char;"
                    "mso-position-vertical-relative:line\" coordorigin=\"3834,5690\" coordsize=\"1976,1533\">"
                    "<v:shape type=\"#_x0000_t75\" style=\"position:absolute;left:3834;top:5690;width:1976;height:1533\"/>" +
                    box("left:4257;top:5969;width:1130;height:1115", "Dictionary") + "</v:group>"));
  bool isInline = false;
  auto* g = dynamic_cast<TQMVGraphicRotate*>(canvas.Object(isInline));
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(isInline);
  // Nothing may float here: the box is positioned absolutely inside its group, but the group
  // stands in the line and that decides for its shapes.
  EXPECT_EQ(canvas.Para().Graphics() ? canvas.Para().Graphics()->Count() : 0, 0);
  // The group's 1976 units span 126 points, so the box of 1130 units is about 72.05 points wide.
  EXPECT_NEAR(g->Width(), 1130 * 126.0 / 1976, 0.01);
  ASSERT_NE(g->TextBox(), nullptr);
  EXPECT_EQ(static_cast<TQMVLogDocEditor*>(g->TextBox()->Owner())->Paras().GetParas(0)->GetPlainText(), u"Dictionary");
}

// The second argument, 7, is the fallback, returned for an empty text and also for a negative
// length. Coordinates differ: VmlShapes expects a margin-left of -3pt to stay -3. A number without
// a unit is EMU, and .5mm shows that the leading zero may be missing.
TEST(DocxVmlValues, LengthsAndColors) {
  struct Length {
    const char16_t* text;
    double points;
  } lengths[] = {{u"1pt", 1}, {u"12700", 1}, {u".5mm", 0.5 * 7.2 / 2.54}, {u"0.5in", 36}, {u"1pc", 12},
                 {u"2.54cm", 72}, {u"", 7}, {u"-3pt", 7}};
  for (const Length& c : lengths) EXPECT_NEAR(QMVDocxVmlLength(c.text, 7), c.points, 1e-9) << ToUtf8(c.text);
  // Values are 0xRRGGBB. Three digits are doubled one by one, so f0a becomes FF00AA, and a colour
  // name is found despite its capital letter. The system colour window and a bare hash sign both
  // give 0.
  struct Color {
    const char16_t* text;
    uint32_t rgb;
  } colors[] = {{u"#ff0000 [3]", 0xFF0000}, {u"window", 0}, {u"Navy", 0x000080}, {u"#f0a", 0xFF00AA}, {u"#", 0}};
  for (const Color& c : colors) EXPECT_EQ(QMVDocxVmlColor(c.text), c.rgb) << ToUtf8(c.text);
}
