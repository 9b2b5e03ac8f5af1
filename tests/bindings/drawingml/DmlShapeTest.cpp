// Shape properties and what they hold (colours, fills, pictures, effects,
// outlines, geometry, transforms, 3D): snippets read and written back,
// whatever prefix the part gives the namespaces; choice groups hold one
// member once a program creates one; the colour helpers.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "bindings/drawingml/DmlShape.h"
#include "tests/bindings/drawingml/DmlTestSupport.h"
#include "tests/bindings/wordml/WmlTestSupport.h"

using namespace qmv;
using namespace qmv::dml;

namespace {

using dmltest::Tight;

// XML snippets are read into the binding objects, written again and compared as text, together
// with the messages the reader reported. A case goes from Check to SpPr, which wraps it in the
// start tag from Root, round-trips it through a fresh document and passes the result through
// Tight. Other tests build objects in code to check choice groups, the lookup of a picture id
// through the owner, and the unit conversions of the colour helpers. Reading and creating follow
// different rules: creating a member of a choice group drops the one already there, while reading
// keeps both.
struct TSnippet {
  // The constructor is not explicit and has defaults, so the tables can list a case as a braced
  // group of one, two or three items.
  TSnippet(std::string aIn, std::string aOut = {}, std::vector<std::string> aReports = {})
      : in(std::move(aIn)), out(std::move(aOut)), reports(std::move(aReports)) {}
  std::string in, out;  // out empty: written back as read
  // The messages are compared in full and in order; an empty list means that the reader must
  // report nothing.
  std::vector<std::string> reports;
};

// This is the one namespace whose prefix varies between calls; the others in Root are fixed.
const char* const kA = "http://schemas.openxmlformats.org/drawingml/2006/main";

// The returned start tag is left open, and SpPr adds the closing tag. The prefix must differ from
// x, r, pic and a14, or the root would declare one prefix twice. There is no line break in it, so
// the messages for the one-line snippets all name row 1.
std::string Root(const std::string& aPrefix) {
  return std::string("<x:root xmlns:x=\"urn:test\" xmlns:") + aPrefix + "=\"" + kA +
         "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
         " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\""
         " xmlns:a14=\"http://schemas.microsoft.com/office/drawing/2010/main\">";
}

// Reads the snippet under a root that gives the DrawingML namespace the
// prefix APrefix, and writes the pic:spPr (or a:ln ...) elements back.
std::string SpPr(const std::string& aBody, std::vector<std::string>& aReports, const std::string& aPrefix = "a") {
  // A new document for each call keeps the messages of one snippet apart from those of another.
  wmltest::TSnippetDoc doc;
  // The bound elements are written with this prefix, which is why the expected texts start with
  // pic:spPr or pic:style.
  doc.FPrefix = "pic:";
  doc.Bind<TCT_ShapeProperties>("spPr");
  doc.Bind<TCT_ShapeStyle>("style");
  const std::string out = doc.RoundTrip(Root(aPrefix) + aBody + "</x:root>");
  // The caller's list is replaced, not extended, and it is filled after the round trip because
  // reading is what produces the messages.
  aReports = wmltest::Messages(doc.Errors());
  return Tight(out);
}

void Check(const std::vector<TSnippet>& aCases) {
  for (const TSnippet& c : aCases) {
    SCOPED_TRACE(c.in);
    std::vector<std::string> reports;
    // The comparison is on text, so a snippet must list its attributes in the order the writer
    // uses. Since an empty second text stands for "same as the input", a case cannot ask for empty
    // output.
    EXPECT_EQ(SpPr(c.in, reports), c.out.empty() ? c.in : c.out);
    EXPECT_EQ(reports, c.reports);
  }
}

// A second text in a case shows what the writer normalises. The colour ff8000 is held as a number
// and comes back as FF8000, and an attribute equal to its default is left out.
TEST(DmlShapeProperties, ColoursAndFillsRoundTrip) {
  // Percentages are in thousandths, so 75000 is 75 %, and angles are in 60000ths of a degree, so
  // 5400000 is 90 degrees.
  Check({
      // transforms in document order, repeated ones kept, those without a value too
      {R"(<pic:spPr><a:solidFill><a:schemeClr val="accent1"><a:lumMod val="75000"/><a:lumOff val="25000"/><a:lumMod val="50000"/><a:inv/><a:gamma/></a:schemeClr></a:solidFill></pic:spPr>)"},
      {R"(<pic:spPr><a:solidFill><a:srgbClr val="ff8000"><a:alpha val="50000"/></a:srgbClr></a:solidFill></pic:spPr>)",
       R"(<pic:spPr><a:solidFill><a:srgbClr val="FF8000"><a:alpha val="50000"/></a:srgbClr></a:solidFill></pic:spPr>)"},
      {R"(<pic:spPr><a:solidFill><a:sysClr val="windowText" lastClr="000000"/></a:solidFill></pic:spPr>)"},
      {R"(<pic:spPr><a:solidFill><a:scrgbClr r="100000" g="0" b="50000"/></a:solidFill></pic:spPr>)"},
      {R"(<pic:spPr><a:solidFill><a:hslClr hue="14400000" sat="100000" lum="50000"/></a:solidFill></pic:spPr>)"},
      {R"(<pic:spPr><a:solidFill><a:prstClr val="dkOliveGreen"><a:shade val="1"/></a:prstClr></a:solidFill></pic:spPr>)"},
      {R"(<pic:spPr><a:noFill/></pic:spPr>)"},
      {R"(<pic:spPr><a:grpFill/></pic:spPr>)"},
      // gradient: stops, linear shade, tile rectangle; three-state rotWithShape kept
      {R"(<pic:spPr><a:gradFill flip="x" rotWithShape="0"><a:gsLst><a:gs pos="0"><a:srgbClr val="FF0000"/></a:gs><a:gs pos="100000"><a:schemeClr val="bg1"/></a:gs></a:gsLst><a:lin ang="5400000" scaled="1"/><a:tileRect l="-5000" b="3"/></a:gradFill></pic:spPr>)"},
      {R"(<pic:spPr><a:gradFill rotWithShape="1"><a:gsLst><a:gs pos="0"><a:srgbClr val="000000"/></a:gs></a:gsLst><a:path path="circle"><a:fillToRect l="50000" t="50000" r="50000" b="50000"/></a:path></a:gradFill></pic:spPr>)"},
      {R"(<pic:spPr><a:gradFill rotWithShape="1"/></pic:spPr>)"},
      {R"(<pic:spPr><a:pattFill prst="dkDnDiag"><a:fgClr><a:srgbClr val="FFFFFF"/></a:fgClr><a:bgClr><a:schemeClr val="tx1"/></a:bgClr></a:pattFill></pic:spPr>)"},
      // picture fill: effects of the picture in document order, extension content as it stands
      {R"(<pic:spPr><a:blipFill dpi="96" rotWithShape="1"><a:blip r:embed="rId7" cstate="print"><a:lum bright="10000"/><a:alphaModFix amt="50000"/><a:grayscl/><a:duotone><a:srgbClr val="000000"/><a:srgbClr val="D9C3A5"/></a:duotone><a:extLst><a:ext uri="{28A0092B-C50C-407E-A947-70E740481C1C}"><a14:useLocalDpi val="0"/></a:ext></a:extLst></a:blip><a:srcRect l="1000" r="2000"/><a:stretch><a:fillRect/></a:stretch></a:blipFill></pic:spPr>)"},
      {R"(<pic:spPr><a:blipFill><a:blip r:link="rId2"/><a:tile tx="5" ty="6" sx="7" sy="8" flip="xy" algn="ctr"/></a:blipFill></pic:spPr>)"},
      // "none", the default compression, is what absence means
      {R"(<pic:spPr><a:blipFill><a:blip r:embed="rId1" cstate="none"/><a:stretch/></a:blipFill></pic:spPr>)",
       R"(<pic:spPr><a:blipFill><a:blip r:embed="rId1"/><a:stretch/></a:blipFill></pic:spPr>)"},
      // two extensions stay two
      {R"(<pic:spPr><a:extLst><a:ext uri="u1"><a14:hiddenFill><a:noFill/></a14:hiddenFill></a:ext><a:ext uri="u2"><a14:x a="1">t</a14:x></a:ext></a:extLst></pic:spPr>)"},
  });
}

// A zero is not treated alike everywhere: w="0" on a line is written back, because a line without
// a width is something else, while w="0" on a path is the default and disappears.
TEST(DmlShapeProperties, OutlinesGeometryAndTransformsRoundTrip) {
  // In the custom geometry an a:ahXY stands between two a:ahPolar handles, and other commands
  // stand between two a:lnTo. Storage grouped by element kind would reorder them and fail here.
  Check({
      {R"(<pic:spPr><a:xfrm rot="5400000" flipH="1"><a:off x="0" y="-12"/><a:ext cx="914400" cy="457200"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr>)"},
      {R"(<pic:spPr bwMode="auto"><a:prstGeom prst="roundRect"><a:avLst><a:gd name="adj" fmla="val 16667"/></a:avLst></a:prstGeom></pic:spPr>)"},
      // a line without a width has none; fills, dashes, joins and ends in schema order
      {R"(<pic:spPr><a:ln><a:noFill/></a:ln></pic:spPr>)"},
      {R"(<pic:spPr><a:ln w="12700" cap="rnd" cmpd="dbl" algn="in"><a:solidFill><a:srgbClr val="4472C4"/></a:solidFill><a:prstDash val="sysDash"/><a:miter lim="800000"/><a:headEnd type="triangle" w="lg" len="sm"/><a:tailEnd type="oval"/></a:ln></pic:spPr>)"},
      {R"(<pic:spPr><a:ln w="0"><a:custDash><a:ds d="100000" sp="50000"/><a:ds d="300000" sp="50000"/></a:custDash><a:round/></a:ln></pic:spPr>)"},
      {R"(<pic:spPr><a:ln><a:bevel/></a:ln></pic:spPr>)"},
      // custom geometry: handles and path commands keep their order
      {R"(<pic:spPr><a:custGeom><a:avLst/><a:gdLst><a:gd name="g0" fmla="*/ w 1 2"/></a:gdLst><a:ahLst><a:ahPolar gdRefAng="adj1" minAng="0" maxAng="21599999"><a:pos x="g0" y="0"/></a:ahPolar><a:ahXY gdRefX="adj2" minX="0" maxX="100000"><a:pos x="hc" y="t"/></a:ahXY><a:ahPolar gdRefR="adj3"><a:pos x="0" y="0"/></a:ahPolar></a:ahLst><a:cxnLst><a:cxn ang="cd4"><a:pos x="hc" y="b"/></a:cxn></a:cxnLst><a:rect l="l" t="t" r="r" b="b"/><a:pathLst><a:path w="21600" h="21600" fill="none" stroke="0" extrusionOk="0"><a:moveTo><a:pt x="0" y="0"/></a:moveTo><a:lnTo><a:pt x="21600" y="0"/></a:lnTo><a:arcTo wR="10800" hR="10800" stAng="0" swAng="5400000"/><a:quadBezTo><a:pt x="1" y="2"/><a:pt x="3" y="4"/></a:quadBezTo><a:lnTo><a:pt x="0" y="21600"/></a:lnTo><a:cubicBezTo><a:pt x="1" y="1"/><a:pt x="2" y="2"/><a:pt x="3" y="3"/></a:cubicBezTo><a:close/></a:path></a:pathLst></a:custGeom></pic:spPr>)"},
      // defaults of a path are not written
      {R"(<pic:spPr><a:custGeom><a:pathLst><a:path w="0" fill="norm" stroke="1"><a:close/></a:path></a:pathLst></a:custGeom></pic:spPr>)",
       R"(<pic:spPr><a:custGeom><a:pathLst><a:path><a:close/></a:path></a:pathLst></a:custGeom></pic:spPr>)"},
  });
}

// Defaults vanish here as well: fadeDir="5400000" on a reflection and type="sib" on an effect
// container are read but not written. Values that differ from the default stay, such as grow="0"
// and rotWithShape="0".
TEST(DmlShapeProperties, EffectsAnd3DRoundTrip) {
  // The a:effectDag case holds two a:blur elements with other effects between them and containers
  // nested inside effects, so order has to survive at each depth.
  Check({
      {R"(<pic:spPr><a:effectLst><a:blur rad="1" grow="0"/><a:glow rad="63500"><a:schemeClr val="accent1"><a:satMod val="175000"/><a:alpha val="40000"/></a:schemeClr></a:glow><a:innerShdw blurRad="2" dist="3" dir="4"><a:prstClr val="black"/></a:innerShdw><a:outerShdw blurRad="40000" dist="23000" dir="5400000" rotWithShape="0"><a:srgbClr val="000000"><a:alpha val="35000"/></a:srgbClr></a:outerShdw><a:prstShdw prst="shdw3" dist="1"><a:prstClr val="red"/></a:prstShdw><a:reflection endPos="65000" fadeDir="5400000" algn="bl"/><a:softEdge rad="12700"/></a:effectLst></pic:spPr>)",
       R"(<pic:spPr><a:effectLst><a:blur rad="1" grow="0"/><a:glow rad="63500"><a:schemeClr val="accent1"><a:satMod val="175000"/><a:alpha val="40000"/></a:schemeClr></a:glow><a:innerShdw blurRad="2" dist="3" dir="4"><a:prstClr val="black"/></a:innerShdw><a:outerShdw blurRad="40000" dist="23000" dir="5400000" rotWithShape="0"><a:srgbClr val="000000"><a:alpha val="35000"/></a:srgbClr></a:outerShdw><a:prstShdw prst="shdw3" dist="1"><a:prstClr val="red"/></a:prstShdw><a:reflection endPos="65000" algn="bl"/><a:softEdge rad="12700"/></a:effectLst></pic:spPr>)"},
      // a container's effects in document order, also of different kinds
      {R"(<pic:spPr><a:effectDag type="tree" name="n"><a:blur rad="5"/><a:cont><a:effect ref="fillLine"/><a:alphaCeiling/></a:cont><a:glow rad="2"><a:srgbClr val="00FF00"/></a:glow><a:blur rad="6"/><a:blend blend="screen"><a:cont/></a:blend><a:xfrm sy="9" tx="7"/><a:relOff tx="1"/><a:fill><a:noFill/></a:fill><a:alphaMod><a:cont><a:grayscl/></a:cont></a:alphaMod></a:effectDag></pic:spPr>)"},
      {R"(<pic:spPr><a:effectDag type="sib"/></pic:spPr>)", R"(<pic:spPr><a:effectDag/></pic:spPr>)"},
      {R"(<pic:spPr><a:scene3d><a:camera prst="perspectiveFront" fov="5400000" zoom="50000"><a:rot lat="0" lon="0" rev="60000"/></a:camera><a:lightRig rig="threePt" dir="t"/><a:backdrop><a:anchor x="0" y="0" z="0"/><a:norm dx="0" dy="0" dz="1"/><a:up dx="0" dy="1" dz="0"/></a:backdrop></a:scene3d><a:sp3d z="1" extrusionH="76200" prstMaterial="metal"><a:bevelT w="50800" prst="angle"/><a:bevelB/><a:extrusionClr><a:srgbClr val="FF0000"/></a:extrusionClr><a:contourClr><a:schemeClr val="tx2"/></a:contourClr></a:sp3d></pic:spPr>)"},
      // a zoom of 100 % is what absence means
      {R"(<pic:spPr><a:scene3d><a:camera prst="orthographicFront" zoom="100000"/><a:lightRig rig="flat" dir="tl"/></a:scene3d></pic:spPr>)",
       R"(<pic:spPr><a:scene3d><a:camera prst="orthographicFront"/><a:lightRig rig="flat" dir="tl"/></a:scene3d></pic:spPr>)"},
      {R"(<pic:style><a:lnRef idx="2"><a:schemeClr val="accent1"><a:shade val="50000"/></a:schemeClr></a:lnRef><a:fillRef idx="1"><a:schemeClr val="accent1"/></a:fillRef><a:effectRef idx="0"><a:scrgbClr r="0" g="0" b="0"/></a:effectRef><a:fontRef idx="minor"><a:schemeClr val="lt1"/></a:fontRef></pic:style>)"},
  });
}

// Elements are matched by namespace and local name, not by prefix. What cannot be matched is
// reported and dropped while its siblings stay: the unknown a:foo goes but its colour remains, and
// the value "nonsense" costs a:prstGeom its attribute, not the element.
TEST(DmlShapeProperties, AnyPrefixAndUnknownContent) {
  // The same properties under the prefix "d" (or as the default namespace) bind alike.
  const std::string body =
      R"(<pic:spPr><d:xfrm flipV="1"><d:off x="1" y="2"/></d:xfrm><d:prstGeom prst="ellipse"/><d:gradFill><d:gsLst><d:gs pos="5"><d:srgbClr val="010203"><d:tint val="1"/></d:srgbClr></d:gs></d:gsLst></d:gradFill><d:ln w="9525"><d:prstDash val="dash"/><d:tailEnd type="arrow"/></d:ln><d:effectLst><d:softEdge rad="3"/></d:effectLst></pic:spPr>)";
  std::vector<std::string> reports;
  // The prefix of the input is not remembered: each d: element comes back as a:.
  EXPECT_EQ(SpPr(body, reports, "d"),
            R"(<pic:spPr><a:xfrm flipV="1"><a:off x="1" y="2"/></a:xfrm><a:prstGeom prst="ellipse"/><a:gradFill><a:gsLst><a:gs pos="5"><a:srgbClr val="010203"><a:tint val="1"/></a:srgbClr></a:gs></a:gsLst></a:gradFill><a:ln w="9525"><a:prstDash val="dash"/><a:tailEnd type="arrow"/></a:ln><a:effectLst><a:softEdge rad="3"/></a:effectLst></pic:spPr>)");
  EXPECT_TRUE(reports.empty());
  // An element of another vocabulary with a DrawingML local name is not one of ours.
  Check({
      {R"(<pic:spPr><pic:prstGeom prst="rect"/><a:noFill/></pic:spPr>)", R"(<pic:spPr><a:noFill/></pic:spPr>)",
       {"Row 1: Unknown Element \"pic:prstGeom\""}},
      {R"(<pic:spPr><a:solidFill><a:srgbClr val="000000"><a:foo val="1"/></a:srgbClr></a:solidFill></pic:spPr>)",
       R"(<pic:spPr><a:solidFill><a:srgbClr val="000000"/></a:solidFill></pic:spPr>)", {"Row 1: Unknown Element \"a:foo\""}},
      {R"(<pic:spPr><a:prstGeom prst="nonsense"/></pic:spPr>)", R"(<pic:spPr><a:prstGeom/></pic:spPr>)",
       {"Row 1: Unknown Value \"prst=nonsense\""}},
  });
}

TEST(DmlShapeProperties, ChoiceGroupsHoldOneMemberOnCreate) {
  // The document is declared before the objects that point to it, so it is destroyed after them.
  TBNDDocBase doc;
  TCT_ShapeProperties sp(&doc);
  // The group object exists as soon as the shape properties do. Only its members need a Create
  // call.
  TEG_FillProperties& fill = *sp.FA_EG_FillProperties;
  TCT_GradientFillProperties* grad = fill.Create_A_GradFill();
  ASSERT_NE(grad, nullptr);
  TCT_SolidColorFillProperties* solid = fill.Create_A_SolidFill();
  // The gradient left the group when the solid fill was created, so the pointer grad must not be
  // used from here on.
  EXPECT_EQ(fill.FA_GradFill, nullptr);
  solid->FA_EG_ColorChoice->Create_A_SrgbClr()->FVal = 0x123456;
  // Creating the present member keeps it and its colour.
  EXPECT_EQ(fill.Create_A_SolidFill(), solid);
  // Had the second call made a new colour, the value set above would be lost.
  EXPECT_EQ(solid->FA_EG_ColorChoice->Create_A_SrgbClr()->FVal, 0x123456);
  solid->FA_EG_ColorChoice->Create_A_SchemeClr();
  // The rule also holds one level down, inside the colour group of the solid fill.
  EXPECT_EQ(solid->FA_EG_ColorChoice->FA_SrgbClr, nullptr);
  // Geometry, line fill, dash and join, fill mode, shade and effect groups alike.
  sp.FA_EG_Geometry->Create_A_CustGeom();
  sp.FA_EG_Geometry->Create_A_PrstGeom()->FPrst = ststRect;
  EXPECT_EQ(sp.FA_EG_Geometry->FA_CustGeom, nullptr);
  // The line is not a member of a choice group. Its fill, dash and join are three separate groups,
  // so a member created in one leaves the other two alone.
  TCT_LineProperties* ln = sp.GetOrCreate_A_Ln();
  ln->FA_EG_LineFillProperties->Create_A_NoFill();
  ln->FA_EG_LineFillProperties->Create_A_SolidFill();
  EXPECT_EQ(ln->FA_EG_LineFillProperties->FA_NoFill, nullptr);
  ln->FA_EG_LineDashProperties->Create_A_CustDash();
  ln->FA_EG_LineDashProperties->Create_A_PrstDash()->FVal = stpldvDash;
  EXPECT_EQ(ln->FA_EG_LineDashProperties->FA_CustDash, nullptr);
  ln->FA_EG_LineJoinProperties->Create_A_Round();
  ln->FA_EG_LineJoinProperties->Create_A_Miter();
  EXPECT_EQ(ln->FA_EG_LineJoinProperties->FA_Round, nullptr);
  sp.FA_EG_EffectProperties->Create_A_EffectDag();
  // The two effect forms exclude each other in either order; here the list replaces the container.
  sp.FA_EG_EffectProperties->Create_A_EffectLst();
  EXPECT_EQ(sp.FA_EG_EffectProperties->FA_EffectDag, nullptr);
  // This drops the solid fill from the group, so the pointer solid is out of use after this call.
  TCT_BlipFillProperties* bf = fill.Create_A_BlipFill();
  EXPECT_EQ(fill.FA_SolidFill, nullptr);
  // The stretch already has a child when the tile replaces it, so a filled member is dropped just
  // like an empty one.
  bf->FA_EG_FillModeProperties->Create_A_Stretch()->GetOrCreate_A_FillRect();
  bf->FA_EG_FillModeProperties->Create_A_Tile();
  EXPECT_EQ(bf->FA_EG_FillModeProperties->FA_Stretch, nullptr);
  bf->GetOrCreate_A_Blip()->FR_Embed = u"rId3";
  ln->FW = 12700;
  // Reading never removes a member: a file holding two fills keeps both.
  std::vector<std::string> reports;
  // The input has a:solidFill first, but a:noFill is written first: the members come out in the
  // group's fixed order, not in document order.
  EXPECT_EQ(SpPr(R"(<pic:spPr><a:solidFill><a:srgbClr val="000000"/></a:solidFill><a:noFill/></pic:spPr>)", reports),
            R"(<pic:spPr><a:noFill/><a:solidFill><a:srgbClr val="000000"/></a:solidFill></pic:spPr>)");
}

TEST(DmlShapeProperties, BlipIdFromTheOwner) {
  TBNDDocBase doc;
  TCT_Blip blip(&doc);
  TCT_NoFillProperties picture(&doc);  // any object the owner knows an id for
  // The owner's callback maps an object to its relationship id, and an empty string stands for an
  // object it does not know.
  doc.OnRId = [&](const TBNDBase* o) { return o == &picture ? UString(u"rId9") : UString(); };
  blip.FRelObj = &picture;
  // No id has been set on the blip itself, only the related object, and it must still count as
  // assigned.
  EXPECT_GT(blip.CheckAssigned(), 0);
  TMemoryStream out;
  TBndWriteXML w;
  // The writer needs its target stream before the element is written.
  w.SaveToStream(out);
  blip.WriteElement(w, u"a:blip");
  // The searched text stops after the id, so the check does not depend on how the tag goes on or
  // closes.
  EXPECT_NE(out.Bytes().find("<a:blip r:embed=\"rId9\""), std::string::npos) << out.Bytes();
}

TEST(DmlColours, TransformsByName) {
  TBNDDocBase doc;
  TEG_ColorTransform t(&doc);
  // A name that is not in the list gives NaN, which keeps it apart from a stored 0.
  EXPECT_TRUE(std::isnan(t.GetAsDouble(u"tint")));
  // Entries keep their reading order, and a repeated name makes a second entry instead of
  // overwriting the first.
  t.ReadAddValue(u"tint", u"10");
  t.ReadAddValue(u"lumMod", u"75000");
  t.ReadAddValue(u"tint", u"20");
  // Text that is no number is stored as it stands. It reads as the integer 0 below, while
  // GetNameValue still returns "x".
  t.ReadAddValue(u"lumOff", u"x");
  EXPECT_EQ(t.GetAsDouble(u"lumMod"), 75000.0);
  EXPECT_EQ(t.GetAsInteger(u"lumOff"), 0);
  t.SetAsInteger(u"tint", 30);  // the first one
  t.SetAsDouble(u"alpha", 2.5);  // halves to even, appended
  UString name, value;
  // Only the first tint changes to 30; the second keeps 20. Setting alpha adds a fifth entry,
  // because no such name was there.
  const char16_t* const want[][2] = {{u"tint", u"30"}, {u"lumMod", u"75000"}, {u"tint", u"20"}, {u"lumOff", u"x"}, {u"alpha", u"2"}};
  // The loop reads five entries by index, so a wrong count has to end the test here.
  ASSERT_EQ(t.Count(), 5);
  for (int i = 0; i < 5; ++i) {
    t.GetNameValue(i, name, value);
    EXPECT_EQ(name, want[i][0]);
    EXPECT_EQ(value, want[i][1]);
  }
  // Both strings still hold the last entry, alpha and 2, so the check proves that an index past
  // the end clears them.
  t.GetNameValue(9, name, value);
  EXPECT_TRUE(name.empty() && value.empty());
}

TEST(DmlColours, PackedForms) {
  TBNDDocBase doc;
  TCT_ScRgbColor sc(&doc);
  // Each byte is scaled from 0..255 to 0..100000: 255 gives 100000, and 128 gives 128 * 100000 /
  // 255 = 50196.08, kept as 50196.
  sc.SetRGB(0xFF8000);
  EXPECT_EQ(sc.FR, 100000);
  EXPECT_EQ(sc.FG, 50196);
  EXPECT_EQ(sc.FB, 0);
  // Going back, 50196 * 255 / 100000 is 127.9998. The result has to be rounded, since cutting it
  // off would give 7F instead of 80.
  EXPECT_EQ(sc.GetRGB(), 0xFF8000);
  // Channels beyond 0..100 % are clamped, never carried into the next one.
  sc.FR = 150000;
  sc.FG = -20000;
  sc.FB = 100000;
  // 150000 is held at 100000 and packs as FF, -20000 is held at 0 and packs as 00, and 100000
  // packs as FF.
  EXPECT_EQ(sc.GetRGB(), 0xFF00FF);
  TCT_HslColor hsl(&doc);
  hsl.SetHSL(0x102030);
  // The three bytes are hue 10, saturation 20 and luminance 30, all hexadecimal. They must survive
  // the change to file units and back without drifting by one.
  EXPECT_EQ(hsl.GetHSL(), 0x102030);
  // The attributes hold the file's units, so what is written is a valid colour.
  hsl.SetHSL(0xFFFFFF);
  // A hue byte of 255 stands for the full circle: 360 degrees times 60000 is 21600000. The scale
  // is therefore 255 steps, not 256.
  EXPECT_EQ(hsl.FHue, 21600000);
  EXPECT_EQ(hsl.FSat, 100000);
  // A colour read from a file packs into one byte per channel.
  hsl.FHue = 14400000;  // 240 degrees
  hsl.FSat = 100000;
  hsl.FLum = 50000;
  // The hue is 14400000 / 21600000 * 255 = 170 and takes the high byte. A luminance of 50000 gives
  // 127.5, which packs as 128.
  EXPECT_EQ(hsl.GetHSL(), (170 << 16) | (255 << 8) | 128);
}

}  // namespace
