// DOCX export of drawing objects: pictures and barcodes as DrawingML
// pictures (inline, or anchored to their paragraph), text boxes, rectangles,
// round rectangles, ovals, lines and horizontal rules as VML, and the
// watermark as its VML template. Each picture is stored once in word/media
// with the bytes it was read from; later uses only relate to it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "formats/docx/QMVWriteDOCX.h"
#include "foundation/barcode/QMVBarcode.h"
#include "foundation/graphics/QMVGrBarcode.h"
#include "foundation/graphics/QMVGrPicture.h"
#include "foundation/graphics/QMVGrTextBox.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/graphics/QMVPictures.h"
#include "foundation/props/QMVSectionProps.h"
#include "foundation/graphics/QMVShapeTypes.h"
#include "foundation/QMVUnits.h"
#include "bindings/drawingml/RunDrawings.h"
#include "formats/docx/QMVMSODrawing.h"

namespace qmv {

namespace {

// PtsToEmu works in English Metric Units, 12700 to the point, so 72 points become 914400. A NaN or
// infinite length counts as 0 rather than reaching the conversion.
int64_t Emu64(double APoints) { return PtsToEmu(std::isfinite(APoints) ? APoints : 0.0); }

// A value of a 32-bit attribute, held to its range.
int32_t Int32(double AValue) {
  if (!std::isfinite(AValue)) return 0;
  // The clamp comes before the cast because converting an out-of-range double to int32_t is
  // undefined. The cast cuts off fractions, so callers that need rounding do it first.
  return static_cast<int32_t>(std::clamp(AValue, -2147483647.0, 2147483647.0));
}

// Goes through 64 bits before clamping: the 32-bit limit is reached at about 169093 points, so
// 200000 points is held at 2147483647 instead of wrapping to a negative number.
int32_t Emu(double APoints) { return Int32(static_cast<double>(Emu64(APoints))); }

template <typename TSize>  // wp:extent and a:ext
void SetSize(TSize& AOut, const TQMVGraphicObj& AGraphic) {
  // DrawingML extents may not be negative, so a negative width or height is written as 0.
  AOut.FCx = std::max(0, Emu(AGraphic.Width()));
  AOut.FCy = std::max(0, Emu(AGraphic.Height()));
}

// The room a rotated picture (and its outline AStroke) takes beside its box.
void SetEffectExtent(wp::TCT_EffectExtent& AOut, const TQMVGraphicObj& AGraphic, double AStroke) {
  // The same room is given on both opposite sides. An unrotated picture whose RotXOffs is 0, with
  // a 1.5 point outline, gets 19050 EMU left and right.
  AOut.FL = AOut.FR = Emu(AGraphic.RotXOffs() + AStroke);
  AOut.FT = AOut.FB = Emu(AGraphic.RotYOffs() + AStroke);
}

// An element written also when it holds nothing (a:fillRect: stretch to the whole box).
void Present(TBNDBase* AElement) { AElement->Assigneds().Include(xaRead); }

// The w:drawing of a run, typed.
wp::TCT_WordDrawing& RunDrawing(wml::TCT_R& AOut) {
  dml::DmlInstallRunDrawings();  // a save need not follow a load
  // The cast is unchecked: it relies on Create_Content making a TWpRunDrawing, so the install
  // above has to come first. The reference returned points into the run's own content, and what
  // callers fill in there is what gets written.
  auto* content = static_cast<wp::TWpRunDrawing*>(AOut.Add_w_drawing()->Create_Content());
  return content->FTree;
}

UString Hex6(uint32_t AColor) {
  char buf[8];
  // The mask drops anything above the low 24 bits, so 0xFF112233 gives #112233. It also bounds the
  // text to seven characters, which with the terminator fill the buffer exactly.
  std::snprintf(buf, sizeof buf, "#%06X", AColor & 0xFFFFFFu);
  return U8(buf);
}

// A length of a VML style in points, one decimal.
std::string Pt(double APoints) {
  char buf[32];
  // 12.34 gives 12.3pt, and a non-finite length gives 0.0pt, so the style never carries nan or
  // inf.
  std::snprintf(buf, sizeof buf, "%.1fpt", std::isfinite(APoints) ? APoints : 0.0);
  return buf;
}


// The tables below are indexed directly by the model's enumeration values, so their order must
// follow those enumerations. A value added there needs its entry here, otherwise At falls back to
// the first one.
const char* const kVmlWidthRel[] = {"margin", "page", "left-margin-area", "right-margin-area", "inner-margin-area",
                                    "outer-margin-area"};
const char* const kVmlHeightRel[] = {"margin", "page", "top-margin-area", "bottom-margin-area", "inner-margin-area",
                                     "outer-margin-area"};
// The empty first entry means no alignment. PictAnchor tests for it to choose between an alignment
// and an offset.
const char* const kAlignH[] = {"", "left", "center", "right", "inside", "outside"};
const char* const kAlignV[] = {"", "top", "center", "bottom", "inside", "outside"};
// PictAnchor casts the same model values straight to the DrawingML enumeration, so a reordering of
// the model's values would affect both outputs.
const char* const kVmlRelH[] = {"margin", "page", "text", "char", "left-margin-area", "right-margin-area",
                                "inner-margin-area", "outer-margin-area"};
const char* const kVmlRelV[] = {"margin", "page", "text", "line", "top-margin-area", "bottom-margin-area",
                                "inner-margin-area", "outer-margin-area"};

// An entry of a table by an enumeration, the first one when out of range.
template <size_t N>
const char* At(const char* const (&ATable)[N], unsigned AIndex) {
  // The index is unsigned, so a negative enumeration value turns into a huge one and also ends at
  // the first entry.
  return ATable[AIndex < N ? AIndex : 0];
}

// The watermark's shape type: word art of one line, its text path
// stretched over the shape (the formulas place the two ends).
constexpr const char* const kWatermarkFormulas[] = {
    "sum #0 0 10800", "prod #0 2 1", "sum 21600 0 @1", "sum 0 0 @2", "sum 21600 0 @3", "if @0 @3 0",
    "if @0 21600 @1", "if @0 0 @2", "if @0 @4 21600", "mid @5 @6", "mid @8 @5", "mid @7 @8", "mid @6 @7",
    "sum @6 0 @5"};

// Adds the shape type and then the one shape that uses it. Only the text is taken from AShape;
// size, angle, colour and font are constants here.
void Watermark(vml::TVMLReader& AOut, const TQMVGraphicShape& AShape) {
  vml::TCT_Shapetype& type = *AOut.Add_v_shapetype();
  type.FId = u"_x0000_t136";
  type.FCoordsize = u"21600,21600";
  type.FO_Spt = u"136";
  type.FAdj = u"10800";
  // The @n are results of the formulas, counted from 0, so their order is fixed. With the default
  // adjustment 10800, @0 is 0, @5 and @7 are 0, and @6 and @8 are 21600. The path is then two
  // level lines, along the top and the bottom, between which the text is stretched.
  type.FPath = u"m@7,l@8,m@5,21600l@6,21600e";
  vml::TEG_ShapeElements& te = *type.FV_EG_ShapeElements;
  auto* formulas = te.Create_Formulas()->Create_V_FBndList();
  for (const char* f : kWatermarkFormulas) formulas->Add()->FEqn = U8(f);
  vml::TCT_Path& path = *te.Create_V_Path();
  path.FTextpathok = vml::sttfT;
  path.FO_Connecttype = u"custom";
  path.FO_Connectlocs = u"@9,0;@10,10800;@11,21600;@12,10800";
  path.FO_Connectangles = u"270,180,90,0";
  vml::TCT_TextPath& typePath = *te.Create_V_TextpathBndList()->Add();
  typePath.FOn = vml::sttfT;
  typePath.FFitshape = vml::sttfT;
  vml::TCT_H& handle = *te.Create_V_Handles()->Create_V_HBndList()->Add();
  handle.FPosition = u"#0,bottomRight";
  // The handle moves the adjustment value #0. The range reaches 4171 to either side of the default
  // 10800.
  handle.FXrange = u"6629,14971";
  vml::TCT_Lock& lock = *te.Create_O_LockBndList()->Add();
  lock.FV_Ext = vml::steEdit;
  lock.FText = vml::sttfT;
  lock.FShapetype = vml::sttfT;

  vml::TCT_ShapeVml& shape = *AOut.Add_v_shape();
  shape.FId = u"PowerPlusWaterMarkObject86504829";
  shape.FO_Spid = u"_x0000_s2050";
  // Refers to the shape type above by its id with a leading #, so the two strings must change
  // together.
  shape.FType = u"#_x0000_t136";
  // The negative z-index puts the shape behind the text. VML angles run clockwise, so 315 degrees
  // makes the text climb from left to right.
  shape.FStyle =
      u"position:absolute;margin-left:0;margin-top:0;width:491.9pt;height:147.55pt;rotation:315;"
      u"z-index:-251654144;mso-position-horizontal:center;mso-position-horizontal-relative:margin;"
      u"mso-position-vertical:center;mso-position-vertical-relative:margin";
  shape.FO_Allowincell = vml::sttfF;
  shape.FFillColor = u"silver";
  shape.FStroked = vml::sttfF;
  vml::TEG_ShapeElements& se = *shape.FV_EG_ShapeElements;
  se.Create_V_FillBndList()->Add()->FOpacity = u".5";
  vml::TCT_TextPath& text = *se.Create_V_TextpathBndList()->Add();
  // The font size is nominal: the type sets fitshape, which scales the text to the shape's box.
  text.FStyle = u"font-family:\"Calibri\";font-size:1pt";
  text.FString = AShape.TextPath();
  vml::TCT_Wrap& wrap = *shape.Create_W10_Wrap();
  wrap.FAnchorx = u"margin";
  wrap.FAnchory = u"margin";
}

// A shape's title and description as the alt text the reader splits again
// ("Title: T - Description: D").
template <typename TShape>
void VmlAlt(TShape& AOut, const TQMVGraphicShape& AShape) {
  // One of the two is enough to write both labels, so a title Logo without a description gives
  // "Title: Logo - Description: ". With both empty the attribute is left out.
  if (AShape.Title().empty() && AShape.Description().empty()) return;
  AOut.FAlt = u"Title: " + AShape.Title() + u" - Description: " + AShape.Description();
}

// Fill (when AFill) and outline of a VML shape.
template <typename TShape>
void VmlColors(TShape& AOut, const TQMVGraphicLine& AGraphic, bool AFill) {
  // A VML shape is filled unless told otherwise, so a missing fill has to be written as filled=f.
  // Leaving the attribute out would paint the shape white.
  if (AFill) {
    const auto* r = dynamic_cast<const TQMVGraphicRotate*>(&AGraphic);
    if (r && r->Filled()) AOut.FFillColor = Hex6(r->FillColor());
    else AOut.FFilled = vml::sttfF;
  }
  // Outlines are on by default in VML as well, hence the explicit f. Colour and weight are then of
  // no use and are skipped.
  if (!AGraphic.Stroked()) {
    AOut.FStroked = vml::sttfF;
    return;
  }
  char w[32];
  // %g drops trailing zeros: 0.75 gives 0.75pt and 1.0 gives 1pt.
  std::snprintf(w, sizeof w, "%gpt", AGraphic.StrokeWeight());
  AOut.FStrokeColor = Hex6(AGraphic.StrokeColor());
  AOut.FStrokeWeight = U8(w);
}

// The w:pict of a run, typed.
vml::TVMLReader& RunPict(wml::TCT_R& AOut) {
  // Works like RunDrawing, for w:pict. A call adds a new w:pict to the run, so a caller that
  // writes both a shape type and a shape keeps the reference and uses it for both.
  dml::DmlInstallRunDrawings();
  auto* content = static_cast<vml::TVmlRunPicture*>(AOut.Add_w_pict()->Create_Content());
  return content->FTree;
}

}  // namespace

// The bullet must have a picture, since it is dereferenced without a test.
void TQMVWriteDOCX::PictBullet(wml::TWmlRunDrawing& AOut, const TQMVGraphicPicture& ABullet) {
  dml::DmlInstallRunDrawings();
  auto& pict = static_cast<vml::TVmlRunPicture*>(AOut.Create_Content())->FTree;
  vml::TCT_ShapeVml& s = *pict.Add_v_shape();
  // Takes its number from the counter that other VML shapes use, so the numbers made in one save
  // do not repeat.
  s.FId = U8("_x0000_i" + std::to_string(FShapeId++));
  // Bullets are a few points wide: their size is kept to the hundredth.
  auto pt = [](double APoints) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2fpt", std::isfinite(APoints) ? APoints : 0.0);
    return std::string(buf);
  };
  std::string style;
  // A size of 0 or less is left out, and the separator depends on whether a width came first. A
  // bullet 9 by 9 gives width:9.00pt;height:9.00pt, one with only a height gives height:9.00pt.
  if (ABullet.Width() > 0) style += "width:" + pt(ABullet.Width());
  if (ABullet.Height() > 0) style += (style.empty() ? "height:" : ";height:") + pt(ABullet.Height());
  s.FStyle = U8(style);
  s.FO_Bullet = vml::sttfT;
  s.FV_EG_ShapeElements->Create_V_ImagedataBndList()->Add()->FR_Id = FManager->WriteImage(*ABullet.Picture());
}

// Shared by PictInline and PictAnchor. Both advance FDrawingId before the call, because the value
// found here becomes the id of the drawing and of the picture in it.
void TQMVWriteDOCX::PictBlock(dml::TCT_NonVisualDrawingProps& ADocPr, wp::TCT_GraphicalObject& AGraphicOut,
                              const TQMVGraphicRotate& AGraphic, TQMVPicture& APicture, double AStroke) {
  // Graphic also sends shapes that hold a picture through PictInline. For an object that is not a
  // TQMVGraphicPicture this is null, and crop and flips are left out.
  const auto* pict = dynamic_cast<const TQMVGraphicPicture*>(&AGraphic);
  const int id = FDrawingId;
  std::string name = ToUtf8(APicture.UserName());
  if (const auto* b = dynamic_cast<const TQMVGraphicBarcode*>(&AGraphic)) {
    char size[32];
    std::snprintf(size, sizeof size, "%.2f", b->Fontsize());
    const unsigned t = b->BarcodeType();
    // A barcode is stored as a picture, so its type, font size and text travel in the name, which
    // replaces the user's. A size of 12 and the text 4711 end it in +12.00+4711. A type beyond the
    // table uses the first name.
    name = "QMVBarcode+" + ToUtf8(QMVBarcodeNames[t < QMVBarcodeTypeCount ? t : 0].Name) + "+" + size + "+" +
           ToUtf8(b->Text());
  }
  if (name.empty()) name = "Picture " + std::to_string(id);
  ADocPr.FId = id;
  ADocPr.FName = U8(name);
  ADocPr.FDescr = AGraphic.Title();
  wp::TCT_GraphicalObjectData& data = *AGraphicOut.Create_GraphicData();
  data.FUri = u"http://schemas.openxmlformats.org/drawingml/2006/picture";
  dml::TCT_DrwPicture& pic = *data.Create_Pic();
  dml::TCT_PictureNonVisual& nv = *pic.Create_NvPicPr();
  dml::TCT_NonVisualDrawingProps& cnv = *nv.Create_CNvPr();
  cnv.FId = id;
  cnv.FName = ADocPr.FName;
  // A picture that is a link: one relationship of the part being written,
  // named by the drawing's and the picture's properties alike.
  if (!AGraphic.URL().empty()) {
    TOPC_DOCX& opc = FManager->OPC();
    // Relationship ids belong to a single part. A linked picture in a header needs its
    // relationship there; a null FCurrPart stands for the main document.
    TOPCItem* part = FCurrPart ? FCurrPart : opc.Document();
    if (part) {
      const UString rid = opc.ItemCreateExternal(part, OPCRelType(u"hyperlink"), AGraphic.URL())->GetId();
      ADocPr.Create_A_HlinkClick()->FR_Id = rid;
      cnv.Create_A_HlinkClick()->FR_Id = rid;
    }
  }
  // The schema requires this element even though nothing is set on it, so it is marked as present.
  Present(nv.Create_CNvPicPr());
  dml::TCT_BlipFillProperties& fill = *pic.Create_BlipFill();
  fill.Create_A_Blip()->FR_Embed = FManager->WriteImage(APicture);
  if (pict && pict->HasCrop()) {
    // Crops are held as fractions and written in 1/100000 of the picture: 0.25 becomes 25000. The
    // argument order is left, right, top, bottom.
    auto f = [](double v) { return Int32(std::nearbyint(v * 100000)); };
    fill.Create_A_SrcRect()->SetValues(f(pict->CropLeft()), f(pict->CropRight()), f(pict->CropTop()),
                                       f(pict->CropBottom()));
  }
  Present(fill.FA_EG_FillModeProperties->Create_A_Stretch()->Create_A_FillRect());
  dml::TCT_ShapeProperties& spPr = *pic.Create_SpPr();
  dml::TCT_Transform2D& xfrm = *spPr.Create_A_Xfrm();
  // The model's angle is in radians and runs the other way from DrawingML, which counts clockwise
  // in 1/60000 of a degree. An angle of pi/2 gives -90 degrees, written as -5400000.
  xfrm.FRot = Int32(std::llround(-AGraphic.Angle() * 180 / std::numbers::pi * 60000));
  if (pict && pict->FlipX()) xfrm.FFlipH = 1;
  if (pict && pict->FlipY()) xfrm.FFlipV = 1;
  dml::TCT_Point2D& off = *xfrm.Create_A_Off();
  // The inline or anchor element around the picture places it, so the offset inside stays at zero.
  off.FX = off.FY = 0;
  SetSize(*xfrm.Create_A_Ext(), AGraphic);
  dml::TCT_PresetGeometry2D& geom = *spPr.FA_EG_Geometry->Create_A_PrstGeom();
  geom.FPrst = dml::ststRect;
  Present(geom.Create_A_AvLst());
  if (AStroke > 0) {
    // The outline through the shape facade, as the reader takes it (the
    // facade over the whole a:spPr would add a fill the model does not hold).
    TXLSDrwLineStyle line(spPr.GetOrCreate_A_Ln(), false);
    line.SetWidth(AStroke);
    line.Fill().SetFillType(xdftSolid);
    line.Fill().AsSolid().Color().SetAsRGB(AGraphic.StrokeColor() & 0xFFFFFFu);
  }
}

void TQMVWriteDOCX::PictInline(wml::TCT_R& AOut, const TQMVGraphicRotate& AGraphic, TQMVPicture& APicture) {
  // The outline counts only when it is switched on and has a width. The same value widens the
  // effect extent and draws the line, so the room reserved matches what is drawn.
  const double sw = AGraphic.Stroked() && AGraphic.StrokeWeight() > 0 ? AGraphic.StrokeWeight() : 0;
  wp::TCT_Inline& in = *RunDrawing(AOut).Create_Inline();
  // Has to come before PictBlock, which reads the counter. The first drawing of a save thus has id
  // 1.
  ++FDrawingId;
  in.FDistT = Emu(AGraphic.OMargTop());
  in.FDistB = Emu(AGraphic.OMargBottom());
  in.FDistL = Emu(AGraphic.OMargLeft());
  in.FDistR = Emu(AGraphic.OMargRight());
  SetSize(*in.Create_Extent(), AGraphic);
  SetEffectExtent(*in.Create_EffectExtent(), AGraphic, sw);
  PictBlock(*in.Create_DocPr(), *in.Create_Graphic(), AGraphic, APicture, sw);
}

void TQMVWriteDOCX::PictAnchor(wml::TCT_R& AOut, const TQMVGraphicRotate& AGraphic, TQMVPicture& APicture) {
  const TQMVGrObjWrap wrap = AGraphic.Wrap();
  wp::TCT_Anchor& a = *RunDrawing(AOut).Create_Anchor();
  ++FDrawingId;
  a.FDistT = Emu(AGraphic.OMargTop());
  a.FDistB = Emu(AGraphic.OMargBottom());
  a.FDistL = Emu(AGraphic.OMargLeft());
  a.FDistR = Emu(AGraphic.OMargRight());
  a.FSimplePosAttr = 0;
  // The stacking order grows with the drawing id, so of two overlapping pictures the one written
  // later lies on top.
  a.FRelativeHeight = 251659264 + FDrawingId;
  a.FBehindDoc = wrap == agowBehind ? 1 : 0;
  a.FLocked = AGraphic.LockAnchor() ? 1 : 0;
  a.FLayoutInCell = 1;
  a.FAllowOverlap = 1;
  wp::TCT_Point2D& simple = *a.Create_SimplePos();
  simple.FX = simple.FY = 0;
  wp::TCT_PosH& h = *a.Create_PositionH();
  wp::TCT_PosV& v = *a.Create_PositionV();
  // Wrapping beside the paragraph becomes a square wrap at a computed place. Other wraps take the
  // position settings of the object and let no text flow around it.
  if (wrap == agow_ParaLeft || wrap == agow_ParaRight) {
    a.FEG_WrapType->Create_WrapSquare()->FWrapText = wp::stwtBothSides;
    h.FRelativeFrom = wp::strfhColumn;
    // On the right the picture ends at the text area's edge: a client width of 450 points less a
    // width of 100 leaves 350, or 4445000 EMU. The left offset of 1000 EMU is under a tenth of a
    // point.
    h.Create_PosOffset()->FText =
        wrap == agow_ParaLeft ? UString(u"1000") : IntToStr(Emu64(FDoc->SEP()->GetClientWidth() - AGraphic.Width()));
    v.FRelativeFrom = wp::strfvParagraph;
    v.Create_PosOffset()->FText = u"1000";
  } else {
    a.FEG_WrapType->Create_WrapNone();
    // The alignment when one is set, else the offset (also 0).
    h.FRelativeFrom = static_cast<wp::TST_RelFromH>(
        unsigned(AGraphic.HorizPosRel()) <= unsigned(wp::strfhOutsideMargin) ? unsigned(AGraphic.HorizPosRel()) : 0u);
    // The position holds either an alignment or an offset, not both. At gives an empty string for
    // an unset or unknown alignment, and the test of its first character then selects the offset.
    if (*At(kAlignH, AGraphic.HorizPos())) h.Create_Align()->FText = U8(At(kAlignH, AGraphic.HorizPos()));
    else h.Create_PosOffset()->FText = IntToStr(Emu64(AGraphic.PosLeft()));
    v.FRelativeFrom = static_cast<wp::TST_RelFromV>(
        unsigned(AGraphic.VertPosRel()) <= unsigned(wp::strfvOutsideMargin) ? unsigned(AGraphic.VertPosRel()) : 0u);
    if (*At(kAlignV, AGraphic.VertPos())) v.Create_Align()->FText = U8(At(kAlignV, AGraphic.VertPos()));
    else v.Create_PosOffset()->FText = IntToStr(Emu64(AGraphic.PosTop()));
  }
  SetSize(*a.Create_Extent(), AGraphic);
  // The outline is passed as 0 here and to PictBlock below, so an anchored picture is written
  // without one and reserves no room for it.
  SetEffectExtent(*a.Create_EffectExtent(), AGraphic, 0);
  PictBlock(*a.Create_DocPr(), *a.Create_Graphic(), AGraphic, APicture, 0);
}

// Builds the style as one string of name:value pairs. ASquare is only ever set to true here, so
// the caller must start it at false.
UString TQMVWriteDOCX::VmlStyle(const TQMVGraphicObj& AGraphic, bool AInRun, const TQMVLogPara& APara,
                                bool& ASquare) {
  // A shape in the line has no position: "position:absolute" would make
  // other readers float it over the text.
  std::string s = AInRun ? "" : "position:absolute;";
  double left = 0, top = 0;
  if (!AInRun) {
    left = AGraphic.PosLeft();
    top = AGraphic.PosTop();
    if (AGraphic.Wrap() == agow_ParaLeft || AGraphic.Wrap() == agow_ParaRight) {
      ASquare = true;
      // The paragraph's own section decides the page size and margins, with the document's as
      // fallback. On the right, a page 595 wide with margins of 72 and a shape of 100 gives a left
      // offset of 351.
      const TQMVSEP* sep = APara.SEP() ? APara.SEP() : FDoc->SEP();
      left = AGraphic.Wrap() == agow_ParaLeft ? 0 : sep->GetPageWidth() - AGraphic.Width() - sep->GetMargLeft() - sep->GetMargRight();
    }
  }
  if (!AInRun) s += "margin-left:" + Pt(left) + ";margin-top:" + Pt(top) + ";";
  s += "width:" + Pt(AGraphic.Width()) + ";height:" + Pt(AGraphic.Height()) + ";";
  // A negative z-index is how VML places a shape behind the text.
  if (!AInRun && AGraphic.Wrap() == agowBehind) s += "z-index:-251657216;";
  if (const auto* r = dynamic_cast<const TQMVGraphicRotate*>(&AGraphic)) {
    // VML takes whole-circle degrees running clockwise, the model radians the other way: pi/4
    // gives rotation:-45. The threshold below keeps rounding noise from writing a rotation.
    const double deg = -r->Angle() * 180 / std::numbers::pi;
    if (std::fabs(deg) > 1e-9) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "rotation:%g;", deg);
      s += buf;
    }
  }
  if (!AInRun && AGraphic.HorizPos() != agohpAbsolute)
    s += std::string("mso-position-horizontal:") + At(kAlignH, AGraphic.HorizPos()) + ";";
  if (!AInRun && AGraphic.VertPos() != agovpAbsolute)
    s += std::string("mso-position-vertical:") + At(kAlignV, AGraphic.VertPos()) + ";";
  // Positions and sizes relative to the page or its margins, in thousandths.
  auto thousandths = [&](const char* AName, double AValue) {
    char buf[64];
    // A share of 0.5 is written as 500, and 0.3333 is rounded to 333.
    std::snprintf(buf, sizeof buf, "%s:%g;", AName, std::nearbyint(AValue * 1000));
    s += buf;
  };
  if (!AInRun && AGraphic.HorizPosType() == agoptPercent) thousandths("mso-left-percent", AGraphic.PercentLeft());
  if (!AInRun && AGraphic.VertPosType() == agoptPercent) thousandths("mso-top-percent", AGraphic.PercentTop());
  // Unlike the positions, relative sizes also apply to a shape in the line. The size in points is
  // written above in either case.
  if (AGraphic.PercentWidth() > 0) {
    thousandths("mso-width-percent", AGraphic.PercentWidth());
    s += std::string("mso-width-relative:") + At(kVmlWidthRel, AGraphic.WidthRel()) + ";";
  }
  if (AGraphic.PercentHeight() > 0) {
    thousandths("mso-height-percent", AGraphic.PercentHeight());
    s += std::string("mso-height-relative:") + At(kVmlHeightRel, AGraphic.HeightRel()) + ";";
  }
  // For a shape in the line the reference is fixed to char and line, whatever the model says. This
  // closes the style, so it ends without a semicolon.
  s += std::string("mso-position-horizontal-relative:") + (AInRun ? "char" : At(kVmlRelH, AGraphic.HorizPosRel())) +
       ";mso-position-vertical-relative:" + (AInRun ? "line" : At(kVmlRelV, AGraphic.VertPosRel()));
  return U8(s);
}

// The style and wrapping of a VML shape.
template <typename TShape>
void TQMVWriteDOCX::VmlPlace(TShape& AOut, const TQMVGraphicObj& AGraphic, bool AInRun, const TQMVLogPara& APara) {
  bool square = false;
  AOut.FStyle = VmlStyle(AGraphic, AInRun, APara, square);
  // Only a shape beside its paragraph gets a w10:wrap; for others the element is not created at
  // all.
  if (square) AOut.Create_W10_Wrap()->FType = vml::stw10wSquare;
}

bool TQMVWriteDOCX::ShapeVml(wml::TCT_R& AOut, const TQMVGraphicShape& AShape, bool AInRun, const TQMVLogPara& APara) {
  const TQMVShapeType* type = AShape.ShapeType();
  // Leaves before RunPict, so a shape without a type adds no empty w:pict to the run.
  if (!type) return false;
  vml::TVMLReader& pict = RunPict(AOut);
  // A shape's type is written once, with its first shape: the formulas, path and handles it draws with.
  if (FShapeTypesWritten.insert(type).second) {
    // The type has to stand before the shape in the same w:pict. Later shapes of this type name it
    // only through the # reference in their type attribute.
    vml::TCT_Shapetype& t = *pict.Add_v_shapetype();
    t.FId = type->Id();
    t.FCoordsize = type->CoordSize();
    if (type->Adjust().Count() > 0) t.FAdj = type->Adjust().AsString();
    t.FPath = type->Path().AsString();
    if (!type->Filled()) t.FFilled = vml::sttfF;
    vml::TEG_ShapeElements& te = *t.FV_EG_ShapeElements;
    if (type->FormulaCount() > 0) {
      auto* formulas = te.Create_Formulas()->Create_V_FBndList();
      for (int i = 0; i < type->FormulaCount(); ++i) formulas->Add()->FEqn = ShapeFormulaText(type->Formulas(i));
    }
    vml::TCT_Path& path = *te.Create_V_Path();
    if (type->ArrowsOk()) path.FArrowok = vml::sttfT;
    if (type->ConnectLocs().Count() > 0) path.FO_Connectlocs = type->ConnectLocs().AsString();
    if (type->TextBoxRect().Count() > 0) path.FTextboxrect = type->TextBoxRect().AsString();
    if (!AShape.TextPath().empty()) path.FTextpathok = vml::sttfT;
    // Marks the path as present, so it is written even when none of the attributes above was set.
    Present(&path);
  }
  const std::string spid = std::to_string(FShapeId++);
  vml::TCT_ShapeVml& s = *pict.Add_v_shape();
  // An id the shape already has is kept; otherwise one is made from the counter, which moves on in
  // both cases.
  s.FId = AShape.ShapeId().empty() ? U8("_x0000_s" + spid) : AShape.ShapeId();
  s.FType = u"#" + type->Id();
  VmlPlace(s, AShape, AInRun, APara);
  if (AShape.Adjust() && AShape.Adjust()->Count() > 0) s.FAdj = AShape.Adjust()->AsString();
  VmlAlt(s, AShape);
  VmlColors(s, AShape, true);
  vml::TEG_ShapeElements& se = *s.FV_EG_ShapeElements;
  if (AShape.Picture()) se.Create_V_ImagedataBndList()->Add()->FR_Id = FManager->WriteImage(*AShape.Picture());
  if (!AShape.TextPath().empty()) {
    vml::TCT_TextPath& text = *se.Create_V_TextpathBndList()->Add();
    text.FOn = vml::sttfT;
    text.FString = AShape.TextPath();
  }
  return true;
}

bool TQMVWriteDOCX::Graphic(wml::TCT_R& AOut, const TQMVGraphicObj& AGraphic, bool AInRun, const TQMVLogPara& APara) {
  auto& g = const_cast<TQMVGraphicObj&>(AGraphic);
  g.BeforeSave();  // a barcode paints its canvas into the bytes written
  const auto* rot = dynamic_cast<const TQMVGraphicRotate*>(&AGraphic);
  // The number is read here, and the branches that use it advance FShapeId themselves. A new
  // branch must do the same, or the next shape would repeat its id. ShapeVml takes its own number,
  // so nothing is advanced before calling it.
  const std::string spid = std::to_string(FShapeId);
  switch (AGraphic.Type_()) {
    case agtPicture:
    case agtBarcode: {
      TQMVPicture* pic = static_cast<const TQMVGraphicPicture&>(AGraphic).Picture();
      // Without a picture nothing is added, and the test at the end then reports false for an
      // empty run.
      if (pic) AInRun ? PictInline(AOut, *rot, *pic) : PictAnchor(AOut, *rot, *pic);
      break;
    }
    case agtShape: {
      const auto& shape = static_cast<const TQMVGraphicShape&>(AGraphic);
      // A watermark set in the line is not given the template; it continues below like an ordinary
      // shape.
      if (shape.IsWatermark() && !AInRun) {
        Watermark(RunPict(AOut), shape);
        break;
      }
      const TQMVGrTextBox* box = shape.TextBox();
      if (!box) {
        // A picture in the line with no word art can be written as a DrawingML picture. An
        // anchored one, or one with text along a path, stays VML.
        if (AInRun && shape.Picture() && shape.TextPath().empty()) {
          PictInline(AOut, shape, *shape.Picture());
          break;
        }
        return ShapeVml(AOut, shape, AInRun, APara);
      }
      vml::TVMLReader& pict = RunPict(AOut);
      if (!FShapeTypeWritten) {
        vml::TCT_Shapetype& t = *pict.Add_v_shapetype();
        t.FId = u"_x0000_t202";
        t.FCoordsize = u"21600,21600";
        t.FO_Spt = u"202";
        // Omitted numbers are 0 and r is relative: from 0,0 down to 0,21600, across to
        // 21600,21600, up to 21600,0 and closed, which is a rectangle.
        t.FPath = u"m,l,21600r21600,l21600,xe";
        t.FV_EG_ShapeElements->Create_V_Stroke()->FJoinstyle = u"miter";
        vml::TCT_Path& path = *t.FV_EG_ShapeElements->Create_V_Path();
        path.FGradientshapeok = vml::sttfT;
        path.FO_Connecttype = u"rect";
        FShapeTypeWritten = true;
      }
      ++FShapeId;
      vml::TCT_ShapeVml& s = *pict.Add_v_shape();
      s.FId = s.FO_Spid = U8("_x0000_s" + spid);
      s.FType = u"#_x0000_t202";
      VmlPlace(s, AGraphic, AInRun, APara);
      VmlAlt(s, shape);
      VmlColors(s, shape, true);
      vml::TCT_TextBox& tb = *s.Create_V_Textbox();
      tb.FInset = box->MargsAsString();
      // The owner is cast without a check, so it must be a document editor. With no owner TextBox
      // receives null and still writes the paragraph that the content needs.
      const auto* sub = static_cast<const TQMVLogDocEditor*>(box->Owner());
      TextBox(*tb.Create_TxbxContent(), sub ? &sub->Paras() : nullptr);
      break;
    }
    case agtHorizLine: {
      const auto& hr = static_cast<const TQMVGraphicHorizLine&>(AGraphic);
      ++FShapeId;
      static const char* const kAlign[] = {"left", "center", "right"};
      // A white rule would not show on a white page, so white is written as black.
      const uint32_t fill = hr.FillColor() == 0xFFFFFF ? 0 : hr.FillColor();
      vml::TCT_Rect& r = *RunPict(AOut).Add_v_rect();
      r.FId = U8("_x0000_i" + spid);
      // The rule's own width is not written. A height of 1.5 gives width:0;height:1.5pt.
      r.FStyle = U8("width:0;height:" + Pt(hr.Height()) + (!AInRun && hr.Wrap() == agowBehind ? ";z-index:-251657216" : ""));
      r.FO_Hr = r.FO_Hrstd = r.FO_Hrnoshade = vml::sttfT;
      r.FO_Hralign = U8(At(kAlign, hr.Align()));
      r.FFillColor = Hex6(fill);
      r.FStroked = vml::sttfF;
      break;
    }
    case agtRectangle:
    case agtRoundRect:
    case agtEllipse: {
      ++FShapeId;
      vml::TVMLReader& pict = RunPict(AOut);
      // Generic because the three VML elements are different types that share only these
      // attributes. It dereferences rot, so the objects of these kinds must be TQMVGraphicRotate.
      auto fill = [&](auto& s) {
        s.FId = U8("_x0000_s" + spid);
        VmlPlace(s, AGraphic, AInRun, APara);
        VmlColors(s, *rot, true);
      };
      if (AGraphic.Type_() == agtRectangle) fill(*pict.Add_v_rect());
      else if (AGraphic.Type_() == agtEllipse) fill(*pict.Add_v_oval());
      else {
        vml::TCT_RoundRect& s = *pict.Add_v_roundrect();
        fill(s);
        s.FArcsize = static_cast<const TQMVGraphicRoundRect&>(AGraphic).StrArcSize();
      }
      break;
    }
    case agtLine: {
      const auto& line = static_cast<const TQMVGraphicLine&>(AGraphic);
      ++FShapeId;
      // Width and height run from the start point; the end lies up and to the right.
      const double x1 = AInRun ? 0 : line.PosLeft(), y1 = AInRun ? 0 : line.PosTop();
      vml::TCT_Line& l = *RunPict(AOut).Add_v_line();
      l.FId = U8("_x0000_s" + spid);
      VmlPlace(l, AGraphic, AInRun, APara);
      l.FFrom = U8(Pt(x1) + "," + Pt(y1));
      // VML's y axis points down, so going up means subtracting the height. A line at 10,50 with
      // width 100 and height 30 runs from 10,50 to 110,20; in the line of text it runs from 0,0 to
      // 100,-30.
      l.FTo = U8(Pt(x1 + line.Width()) + "," + Pt(y1 - line.Height()));
      // A line encloses no area, so only its outline is written and the fill attributes stay
      // unset.
      VmlColors(l, line, false);
      break;
    }
    default: return false;
  }
  // Tests the run as a whole, so it tells whether something was added only if AOut came in empty.
  return !AOut.FContent.empty();
}

}  // namespace qmv
