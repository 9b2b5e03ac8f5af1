// The DrawingML shape facade: plain units over the binding (points, degrees,
// fractions), one fill type at a time, the default scheme, gradient stops
// and directions, picture effects, line arrows, text runs and plain text;
// and over the shape LibreOffice Calc writes into a spreadsheet drawing.

#include <gtest/gtest.h>

#include <string>

#include "package/OPC_XLSX.h"
#include "formats/docx/QMVMSODrawing.h"
#include "platform/QMVError.h"
#include "platform/io/QMVStream.h"
#include "tests/formats/docx/XlsxSupport.h"

using namespace qmv;
using namespace qmv::dml;

namespace {

std::string Xml(TCT_ShapeProperties& aSpPr) {
  aSpPr.CheckAssigned();
  TMemoryStream out;
  TBndWriteXML w;
  w.SaveToStream(out);
  aSpPr.WriteElement(w, u"xdr:spPr");
  std::string s = out.Bytes();
  std::string t;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' || s[i] == '\n') continue;
    if (s[i] == ' ' && i + 1 < s.size() && (s[i + 1] == '>' || s[i + 1] == '/')) continue;  // the writer's blank
    t.push_back(s[i]);
  }
  return t.substr(t.find("<xdr:spPr"));
}

TEST(MSODrawing, ColoursResolveThroughTheDefaultScheme) {
  TBNDDocBase doc;
  TEG_ColorChoice g(&doc);
  TXLSDrwColor c(&g);
  // An empty group is made scheme colour accent1.
  EXPECT_EQ(c.ColorType(), xdctScheme);
  EXPECT_EQ(c.AsScheme(), stscvAccent1);
  ASSERT_NE(g.FA_SchemeClr, nullptr);
  struct TCase {
    TST_SchemeColorVal v;
    uint32_t rgb;
  } const cases[] = {{stscvAccent1, 0x4F81BD}, {stscvAccent6, 0xF79646}, {stscvFolHlink, 0x800080},
                     {stscvTx1, 0x000000},     {stscvDk1, 0x000000},     {stscvBg1, 0xFFFFFF},
                     {stscvTx2, 0x1F497D},     {stscvBg2, 0xEEECE1},     {stscvPhClr, 0xFFFFFF}};
  for (const TCase& k : cases) {
    c.SetAsScheme(k.v);
    EXPECT_EQ(c.AsRGB(), k.rgb) << ToUtf8(TST_SchemeColorValToStr(k.v));
  }
  EXPECT_THROW(c.AsHSL(), EQMVError);
  // Another kind replaces the element and keeps its transforms.
  c.SetTransparency(40);
  c.SetAsRGB(0x123456);
  EXPECT_EQ(c.ColorType(), xdctRGB);
  EXPECT_EQ(g.FA_SchemeClr, nullptr);
  EXPECT_DOUBLE_EQ(c.Transparency(), 40);
  EXPECT_EQ(c.AsARGB(), (static_cast<uint32_t>(102) << 24) | 0x123456u);
  c.SetAsARGB(0xFF00FF00);
  EXPECT_EQ(c.AsRGB(), 0x00FF00u);
  EXPECT_EQ(c.Transparency(), 0);
  c.SetAsHSL(0x10FF80);
  EXPECT_EQ(c.AsHSL(), 0x10FF80u);
  c.SetAsPreset(stpcvRed);
  EXPECT_EQ(c.AsPreset(), stpcvRed);
  c.SetAsSystem(stscvWindowText);
  EXPECT_EQ(c.ColorType(), xdctSystem);
  EXPECT_THROW(c.AsScheme(), EQMVError);
}

TEST(MSODrawing, FillsLinesAndArrows) {
  TBNDDocBase doc;
  TCT_ShapeProperties sp(&doc);
  // A pattern fill is no fill of the facade, but stays in the shape until a fill type is set.
  sp.FA_EG_FillProperties->Create_A_PattFill()->FPrst = stppvPct5;
  {
    TXLSDrwShapeProperies props(&sp);
    EXPECT_EQ(props.Fill().FillType(), xdftNone);
    EXPECT_NE(sp.FA_EG_FillProperties->FA_PattFill, nullptr);
    EXPECT_EQ(sp.FA_EG_FillProperties->FA_NoFill, nullptr);
    props.Fill().SetFillType(xdftSolid);
    EXPECT_EQ(sp.FA_EG_FillProperties->FA_PattFill, nullptr);
    props.Fill().AsSolid().Color().SetAsRGB(0xFF0000);
    EXPECT_THROW(props.Fill().AsGradient(), EQMVError);
    EXPECT_FALSE(props.HasLine());
    props.SetHasLine(true);
    TXLSDrwLineStyle& ln = *props.Line();
    ln.SetWidth(1.5);
    ln.SetDashType(stpldvDash);
    ln.SetJoinType(xdljtMiter);
    ln.Fill().SetFillType(xdftSolid);
    ln.Fill().AsSolid().Color().SetAsScheme(stscvTx1);
    EXPECT_THROW(ln.Fill().SetFillType(xdftPicture), EQMVError);
    EXPECT_THROW(ln.SetHasBeginArrow(true), EQMVError);  // a closed outline has no arrows
    EXPECT_DOUBLE_EQ(ln.Width(), 1.5);
  }
  EXPECT_EQ(Xml(sp),
            R"(<xdr:spPr><a:solidFill><a:srgbClr val="FF0000"/></a:solidFill><a:ln w="19050"><a:solidFill><a:schemeClr val="tx1"/></a:solidFill><a:prstDash val="dash"/><a:miter/></a:ln></xdr:spPr>)");
  TCT_LineProperties open(&doc);
  TXLSDrwLineStyle line(&open, true);
  line.SetHasEndArrow(true);
  line.EndArrow()->SetEndType(stletTriangle);
  EXPECT_NE(open.FA_TailEnd, nullptr);
  line.SetHasEndArrow(false);
  EXPECT_EQ(open.FA_TailEnd, nullptr);
}

TEST(MSODrawing, GradientsAndPictures) {
  TBNDDocBase doc;
  TEG_FillProperties g(&doc);
  g.Create_A_GradFill()->GetOrCreate_A_GsLst()->Create_A_GsBndList()->Add()->FPos = 0;  // a single stop
  TXLSDrwFillChoice fill(&g);
  TXLSDrwFillGradient& grad = fill.AsGradient();
  ASSERT_EQ(grad.Stops().Count(), 3);  // the defaults
  EXPECT_DOUBLE_EQ(grad.Stops().Items(1).StopPosition(), 0.5);
  EXPECT_EQ(grad.Stops().Items(2).Color().ColorTransform()->GetAsInteger(u"tint"), 23500);
  grad.Stops().Remove(0);
  EXPECT_EQ(g.FA_GradFill->FA_GsLst->FA_GsBndList->Count(), 2);
  EXPECT_EQ(grad.GradientType(), xdgftLinear);
  grad.SetAngle(90);
  EXPECT_EQ(g.FA_GradFill->FA_EG_ShadeProperties->FA_Lin->FAng, 5400000);
  struct TCase {
    TXLSDrwGradientFillType type;
    TXLSDrwGradientFillDirection dir;
  } const cases[] = {{xdgftRectangular, xdgfdTopRight}, {xdgftRadial, xdgfdCentre}, {xdgftRadial, xdgfdBottomLeft},
                     {xdgftRectangular, xdgfdTopLeft}};
  for (const TCase& c : cases) {
    grad.SetGradientType(c.type);
    grad.SetDirection(c.dir);
    EXPECT_EQ(grad.Direction(), c.dir);
    EXPECT_EQ(grad.GradientType(), c.type);
  }
  grad.SetGradientType(xdgftLinear);
  grad.SetDirection(xdgfdTopLeft);
  EXPECT_DOUBLE_EQ(grad.Angle(), 45);
  EXPECT_EQ(g.FA_GradFill->FA_TileRect, nullptr);

  fill.SetFillType(xdftPicture);
  TXLSDrwFillPicture& pic = fill.AsPicture();
  EXPECT_TRUE(pic.TilePicture());
  pic.Tile()->SetOffsetX(2);
  EXPECT_EQ(g.FA_BlipFill->FA_EG_FillModeProperties->FA_Tile->FTx, 25400);
  pic.SetTilePicture(false);
  pic.Stretch()->SetOffsetLeft(0.25);
  EXPECT_EQ(g.FA_BlipFill->FA_EG_FillModeProperties->FA_Tile, nullptr);
  pic.SetBrightness(0.2);
  EXPECT_DOUBLE_EQ(pic.Brightness(), 0.2);
  pic.SetBrightness(0);
  EXPECT_TRUE(g.FA_BlipFill->FA_Blip->FEffects.empty());  // no a:lum left at zero
  pic.SetTransparency(0.5);
  EXPECT_DOUBLE_EQ(pic.Transparency(), 0.5);
  pic.SetTransparency(0);
  EXPECT_TRUE(g.FA_BlipFill->FA_Blip->FEffects.empty());
}

TEST(MSODrawing, TextRunsAndPlainText) {
  TBNDDocBase doc;
  TCT_TextBody body(&doc);
  TXLSDrwTextBody tb(&body);
  // A new run takes the default font when nothing else has one.
  tb.DefaultFont().SetSize(14);
  TXLSDrwTextPara& p1 = tb.Paras().Add();
  TXLSDrwTextRun& r1 = p1.AddText(u"ab");
  ASSERT_NE(r1.Font(), nullptr);
  EXPECT_DOUBLE_EQ(r1.Font()->Size(), 14);
  r1.Font()->SetBold(true);
  r1.Font()->SetName(u"Arial");
  // ... and then the font of the last run.
  TXLSDrwTextPara& p2 = tb.Paras().Add();
  TXLSDrwTextRun& r2 = p2.AddText(u"c");
  EXPECT_TRUE(r2.Font()->Bold());
  EXPECT_EQ(r2.Font()->Name(), u"Arial");
  EXPECT_EQ(tb.PlainText(), u"ab\rc");
  // A text that begins with a carriage return makes the run a line break.
  r2.SetText(u"\r");
  EXPECT_EQ(body.FA_PBndList->Items(1)->FRuns[0].kind, TCT_TextParagraph::ik1_a_br);
  EXPECT_TRUE(r2.Font()->Bold());
  r2.SetText(u"d");
  EXPECT_EQ(p2.PlainText(), u"d");
  p2.SetAlign(xdtaRight);
  EXPECT_EQ(p2.Align(), xdtaRight);
  tb.SetPlainText(u"one");
  EXPECT_EQ(body.FA_PBndList->Count(), 1);
  EXPECT_EQ(tb.PlainText(), u"one");
}

// The drawing of the LibreOffice package: the shape's outline, fill and text
// read through the binding and the facade.
class TDrawingRoot : public TBNDBase {
 public:
  explicit TDrawingRoot(TBNDDocBase* aOwner) : TBNDBase(aOwner) {}
  TBNDBase* HandleElement(TBNDReader& aReader) override {
    if (aReader.ElementNs() == bnsXdr && aReader.LocalName() == "sp") {
      FShape = std::make_unique<TCT_Shape>(FOwner);
      return FShape.get();
    }
    return this;  // the anchors around it
  }
  std::unique_ptr<TCT_Shape> FShape;
};

TEST(MSODrawing, ShapeOfACalcDrawing) {
  const auto pkgs = xlsxtest::CalcPackages();
  if (pkgs.empty()) GTEST_SKIP() << "LibreOffice is not installed";
  TFileStream f(pkgs.at("shapes.fods"), TFileMode::fmOpenRead);
  TOPC_XLSX opc;
  opc.OpenRead(f);
  opc.OpenAndReadSheet(opc.FindSheet(1)->GetId());
  std::unique_ptr<TStream> drawing = opc.OpenAndReadDrawing(opc.FindDrawingId(opc.CurrSheet()));
  TBNDDocBase doc;
  TDrawingRoot root(&doc);
  TBNDReader reader(doc.Errors(), root);
  reader.SetNamespaced(true);
  reader.LoadFromStream(*drawing);
  ASSERT_NE(root.FShape, nullptr);
  EXPECT_EQ(doc.Errors().Count(), 0);
  TCT_Shape& sp = *root.FShape;
  EXPECT_EQ(sp.FNvSpPr->FCNvPr->FName, u"Box");
  TXLSDrwShapeProperies props(sp.FSpPr.get());
  // 4 cm by 2 cm at 1 cm, a 0.1 cm red outline, a blue fill (fixture shapes.fods).
  EXPECT_EQ(sp.FSpPr->FA_Xfrm->FA_Ext->FCx, 1440000);
  EXPECT_EQ(props.Fill().AsSolid().Color().AsRGB(), 0x3465A4u);
  ASSERT_TRUE(props.HasLine());
  EXPECT_NEAR(props.Line()->Width(), 72.0 / 25.4, 0.01);
  EXPECT_EQ(props.Line()->Fill().AsSolid().Color().AsRGB(), 0xFF0000u);
  EXPECT_EQ(props.Line()->JoinType(), xdljtRound);
  TXLSDrwTextBody text(sp.FTxBody.get());
  EXPECT_EQ(text.PlainText(), u"Hello shape");
  ASSERT_NE(text.Paras().Items(0).Runs().Items(0).Font(), nullptr);
  EXPECT_DOUBLE_EQ(text.Paras().Items(0).Runs().Items(0).Font()->Size(), 12);
}

}  // namespace
