// DOCX export of drawing objects: pictures and barcodes as DrawingML
// pictures (inline, or anchored to their paragraph), text boxes, rectangles,
// round rectangles, ovals, lines and horizontal rules as VML, and the
// watermark as its VML template. Each picture is stored once in word/media
// with the bytes it was read from; later uses only relate to it.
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

namespace qmv {

namespace {

std::string Emu(double APoints) { return std::to_string(static_cast<long long>(PtsToEmu(APoints))); }

std::string Hex6(uint32_t AColor) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%06X", AColor & 0xFFFFFFu);
  return buf;
}

// A length of a VML style in points, one decimal.
std::string Pt(double APoints) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1fpt", std::isfinite(APoints) ? APoints : 0.0);
  return buf;
}

const char* const kRelH[] = {"margin", "page", "column", "character", "leftMargin", "rightMargin", "insideMargin", "outsideMargin"};
const char* const kRelV[] = {"margin", "page", "paragraph", "line", "topMargin", "bottomMargin", "insideMargin", "outsideMargin"};
const char* const kAlignH[] = {"", "left", "center", "right", "inside", "outside"};
const char* const kAlignV[] = {"", "top", "center", "bottom", "inside", "outside"};
const char* const kVmlRelH[] = {"margin", "page", "text", "char", "left-margin-area", "right-margin-area",
                                "inner-margin-area", "outer-margin-area"};
const char* const kVmlRelV[] = {"margin", "page", "text", "line", "top-margin-area", "bottom-margin-area",
                                "inner-margin-area", "outer-margin-area"};

// An entry of a table by an enumeration, the first one when out of range.
template <size_t N>
const char* At(const char* const (&ATable)[N], unsigned AIndex) {
  return ATable[AIndex < N ? AIndex : 0];
}

// wp:positionH / wp:positionV: the alignment when one is set, else the offset (also 0).
std::string Position(const char* AName, const char* ARel, const char* AAlign, double AOffset) {
  std::string s = std::string("<wp:") + AName + " relativeFrom=\"" + ARel + "\">";
  if (*AAlign) s += std::string("<wp:align>") + AAlign + "</wp:align>";
  else s += "<wp:posOffset>" + Emu(AOffset) + "</wp:posOffset>";
  return s + "</wp:" + AName + ">";
}

constexpr const char* kWatermark =
    "<v:shapetype id=\"_x0000_t136\" coordsize=\"21600,21600\" o:spt=\"136\" adj=\"10800\" "
    "path=\"m@7,l@8,m@5,21600l@6,21600e\"><v:formulas>   <v:f eqn=\"sum #0 0 10800\"/>   <v:f eqn=\"prod #0 2 1\"/>"
    "   <v:f eqn=\"sum 21600 0 @1\"/>   <v:f eqn=\"sum 0 0 @2\"/>   <v:f eqn=\"sum 21600 0 @3\"/>"
    "   <v:f eqn=\"if @0 @3 0\"/>   <v:f eqn=\"if @0 21600 @1\"/>   <v:f eqn=\"if @0 0 @2\"/>"
    "   <v:f eqn=\"if @0 @4 21600\"/>   <v:f eqn=\"mid @5 @6\"/>   <v:f eqn=\"mid @8 @5\"/>   <v:f eqn=\"mid @7 @8\"/>"
    "   <v:f eqn=\"mid @6 @7\"/>   <v:f eqn=\"sum @6 0 @5\"/> </v:formulas> <v:path textpathok=\"t\" "
    "o:connecttype=\"custom\" o:connectlocs=\"@9,0;@10,10800;@11,21600;@12,10800\" o:connectangles=\"270,180,90,0\"/> "
    "<v:textpath on=\"t\" fitshape=\"t\"/> <v:handles>   <v:h position=\"#0,bottomRight\" xrange=\"6629,14971\"/> "
    "</v:handles> <o:lock v:ext=\"edit\" text=\"t\" shapetype=\"t\"/></v:shapetype> <v:shape "
    "id=\"PowerPlusWaterMarkObject86504829\" o:spid=\"_x0000_s2050\" type=\"#_x0000_t136\" "
    "style=\"position:absolute;margin-left:0;margin-top:0;width:491.9pt;height:147.55pt;rotation:315;"
    "z-index:-251654144;mso-position-horizontal:center;mso-position-horizontal-relative:margin;"
    "mso-position-vertical:center;mso-position-vertical-relative:margin\" o:allowincell=\"f\" fillcolor=\"silver\" "
    "stroked=\"f\"> <v:fill opacity=\".5\"/> <v:textpath style=\"font-family:&quot;Calibri&quot;;font-size:1pt\" "
    "string=\"__WATERMARK_TEXT__\"/> <w10:wrap anchorx=\"margin\" anchory=\"margin\"/></v:shape>";

// A shape's title and description as the alt text the reader splits again
// ("Title: T - Description: D"); line ends as references, which an
// attribute would otherwise turn into spaces.
std::string VmlAlt(const TQMVGraphicShape& AShape) {
  if (AShape.Title().empty() && AShape.Description().empty()) return std::string();
  const std::string e = QMVDocxEsc(u"Title: " + AShape.Title() + u" - Description: " + AShape.Description());
  std::string out;
  for (char c : e) out += c == '\n' ? "&#10;" : c == '\r' ? "&#13;" : c == '\t' ? "&#9;" : std::string(1, c);
  return " alt=\"" + out + "\"";
}

}  // namespace

std::string TQMVWriteDOCX::PictBlock(const TQMVGraphicRotate& AGraphic, TQMVPicture& APicture, double AStroke) {
  const auto* pict = dynamic_cast<const TQMVGraphicPicture*>(&AGraphic);
  const std::string id = std::to_string(++FDrawingId);
  std::string name = ToUtf8(APicture.UserName());
  if (const auto* b = dynamic_cast<const TQMVGraphicBarcode*>(&AGraphic)) {
    char size[32];
    std::snprintf(size, sizeof size, "%.2f", b->Fontsize());
    const unsigned t = b->BarcodeType();
    name = "QMVBarcode+" + ToUtf8(QMVBarcodeNames[t < QMVBarcodeTypeCount ? t : 0].Name) + "+" + size + "+" +
           ToUtf8(b->Text());
  }
  if (name.empty()) name = "Picture " + id;
  std::string s = "<wp:docPr id=\"" + id + "\" name=\"" + QMVDocxEsc(U8(name)) + "\" descr=\"" +
                  QMVDocxEsc(AGraphic.Title()) + "\"/>";
  s += "<a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
       "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
       "<pic:pic xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:nvPicPr><pic:cNvPr id=\"" +
       id + "\" name=\"" + QMVDocxEsc(U8(name)) + "\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"" +
       QMVDocxEsc(FManager->WriteImage(APicture)) + "\"/>";
  if (pict && pict->HasCrop()) {
    auto f = [](double v) { return std::to_string(static_cast<long long>(std::nearbyint(v * 100000))); };
    s += "<a:srcRect l=\"" + f(pict->CropLeft()) + "\" t=\"" + f(pict->CropTop()) + "\" r=\"" + f(pict->CropRight()) +
         "\" b=\"" + f(pict->CropBottom()) + "\"/>";
  }
  s += "<a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm";
  const long long rot = std::llround(-AGraphic.Angle() * 180 / std::numbers::pi * 60000);
  if (rot != 0) s += " rot=\"" + std::to_string(rot) + "\"";
  if (pict && pict->FlipX()) s += " flipH=\"1\"";
  if (pict && pict->FlipY()) s += " flipV=\"1\"";
  s += "><a:off x=\"0\" y=\"0\"/><a:ext cx=\"" + Emu(AGraphic.Width()) + "\" cy=\"" + Emu(AGraphic.Height()) +
       "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>";
  if (AStroke > 0)
    s += "<a:ln w=\"" + Emu(AStroke) + "\"><a:solidFill><a:srgbClr val=\"" + Hex6(AGraphic.StrokeColor()) +
         "\"/></a:solidFill></a:ln>";
  return s + "</pic:spPr></pic:pic></a:graphicData></a:graphic>";
}

std::string TQMVWriteDOCX::PictInline(const TQMVGraphicRotate& AGraphic, TQMVPicture& APicture) {
  const double sw = AGraphic.Stroked() && AGraphic.StrokeWeight() > 0 ? AGraphic.StrokeWeight() : 0;
  return "<w:drawing><wp:inline distT=\"" + Emu(AGraphic.OMargTop()) + "\" distB=\"" + Emu(AGraphic.OMargBottom()) +
         "\" distL=\"" + Emu(AGraphic.OMargLeft()) + "\" distR=\"" + Emu(AGraphic.OMargRight()) + "\"><wp:extent cx=\"" +
         Emu(AGraphic.Width()) + "\" cy=\"" + Emu(AGraphic.Height()) + "\"/><wp:effectExtent l=\"" +
         Emu(AGraphic.RotXOffs() + sw) + "\" t=\"" + Emu(AGraphic.RotYOffs() + sw) + "\" r=\"" +
         Emu(AGraphic.RotXOffs() + sw) + "\" b=\"" + Emu(AGraphic.RotYOffs() + sw) + "\"/>" +
         PictBlock(AGraphic, APicture, sw) + "</wp:inline></w:drawing>";
}

std::string TQMVWriteDOCX::PictAnchor(const TQMVGraphicRotate& AGraphic, TQMVPicture& APicture) {
  const TQMVGrObjWrap wrap = AGraphic.Wrap();
  std::string pos, wrapping;
  if (wrap == agow_ParaLeft || wrap == agow_ParaRight) {
    wrapping = "<wp:wrapSquare wrapText=\"bothSides\"/>";
    pos = "<wp:positionH relativeFrom=\"column\"><wp:posOffset>" +
          (wrap == agow_ParaLeft ? std::string("1000") : Emu(FDoc->SEP()->GetClientWidth() - AGraphic.Width())) +
          "</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>1000</wp:posOffset>"
          "</wp:positionV>";
  } else {
    wrapping = "<wp:wrapNone/>";
    pos = Position("positionH", At(kRelH, AGraphic.HorizPosRel()), At(kAlignH, AGraphic.HorizPos()), AGraphic.PosLeft()) +
          Position("positionV", At(kRelV, AGraphic.VertPosRel()), At(kAlignV, AGraphic.VertPos()), AGraphic.PosTop());
  }
  return "<w:drawing><wp:anchor distT=\"" + Emu(AGraphic.OMargTop()) + "\" distB=\"" + Emu(AGraphic.OMargBottom()) +
         "\" distL=\"" + Emu(AGraphic.OMargLeft()) + "\" distR=\"" + Emu(AGraphic.OMargRight()) +
         "\" simplePos=\"0\" relativeHeight=\"" + std::to_string(251659264 + FDrawingId) + "\" behindDoc=\"" +
         (wrap == agowBehind ? "1" : "0") + "\" locked=\"" + (AGraphic.LockAnchor() ? "1" : "0") +
         "\" layoutInCell=\"1\" allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/>" + pos + "<wp:extent cx=\"" +
         Emu(AGraphic.Width()) + "\" cy=\"" + Emu(AGraphic.Height()) + "\"/><wp:effectExtent l=\"" +
         Emu(AGraphic.RotXOffs()) + "\" t=\"" + Emu(AGraphic.RotYOffs()) + "\" r=\"" + Emu(AGraphic.RotXOffs()) +
         "\" b=\"" + Emu(AGraphic.RotYOffs()) + "\"/>" + wrapping + PictBlock(AGraphic, APicture, 0) +
         "</wp:anchor></w:drawing>";
}

std::string TQMVWriteDOCX::VmlStyle(const TQMVGraphicObj& AGraphic, bool AInRun, const TQMVLogPara& APara,
                                    std::string& AWrap) {
  // A shape in the line has no position: "position:absolute" would make
  // other readers float it over the text.
  std::string s = AInRun ? "" : "position:absolute;";
  double left = 0, top = 0;
  if (!AInRun) {
    left = AGraphic.PosLeft();
    top = AGraphic.PosTop();
    if (AGraphic.Wrap() == agow_ParaLeft || AGraphic.Wrap() == agow_ParaRight) {
      AWrap = "<w10:wrap type=\"square\"/>";
      const TQMVSEP* sep = APara.SEP() ? APara.SEP() : FDoc->SEP();
      left = AGraphic.Wrap() == agow_ParaLeft ? 0 : sep->GetPageWidth() - AGraphic.Width() - sep->GetMargLeft() - sep->GetMargRight();
    }
  }
  if (!AInRun) s += "margin-left:" + Pt(left) + ";margin-top:" + Pt(top) + ";";
  s += "width:" + Pt(AGraphic.Width()) + ";height:" + Pt(AGraphic.Height()) + ";";
  if (!AInRun && AGraphic.Wrap() == agowBehind) s += "z-index:-251657216;";
  if (const auto* r = dynamic_cast<const TQMVGraphicRotate*>(&AGraphic)) {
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
  s += std::string("mso-position-horizontal-relative:") + (AInRun ? "char" : At(kVmlRelH, AGraphic.HorizPosRel())) +
       ";mso-position-vertical-relative:" + (AInRun ? "line" : At(kVmlRelV, AGraphic.VertPosRel()));
  return s;
}

std::string TQMVWriteDOCX::VmlColors(const TQMVGraphicLine& AGraphic, bool AFill) {
  std::string s;
  if (AFill) {
    const auto* r = dynamic_cast<const TQMVGraphicRotate*>(&AGraphic);
    if (r && r->Filled()) s += " fillcolor=\"#" + Hex6(r->FillColor()) + "\"";
    else s += " filled=\"f\"";
  }
  if (!AGraphic.Stroked()) return s + " stroked=\"f\"";
  char w[32];
  std::snprintf(w, sizeof w, "%gpt", AGraphic.StrokeWeight());
  return s + " strokecolor=\"#" + Hex6(AGraphic.StrokeColor()) + "\" strokeweight=\"" + w + "\"";
}

std::string TQMVWriteDOCX::ShapeXml(const TQMVGraphicShape& AShape, bool AInRun, const TQMVLogPara& APara) {
  const TQMVShapeType* type = AShape.ShapeType();
  if (!type) return std::string();
  std::string s = "<w:pict>";
  // A shape's type is written once, with its first shape: the formulas, path and handles it draws with.
  if (FShapeTypesWritten.insert(type).second) {
    s += "<v:shapetype id=\"" + QMVDocxEsc(type->Id()) + "\" coordsize=\"" + QMVDocxEsc(type->CoordSize()) + "\"";
    if (type->Adjust().Count() > 0) s += " adj=\"" + QMVDocxEsc(type->Adjust().AsString()) + "\"";
    s += " path=\"" + QMVDocxEsc(type->Path().AsString()) + "\"";
    if (!type->Filled()) s += " filled=\"f\"";
    s += ">";
    if (type->FormulaCount() > 0) {
      s += "<v:formulas>";
      for (int i = 0; i < type->FormulaCount(); ++i)
        s += "<v:f eqn=\"" + QMVDocxEsc(ShapeFormulaText(type->Formulas(i))) + "\"/>";
      s += "</v:formulas>";
    }
    s += "<v:path";
    if (type->ArrowsOk()) s += " arrowok=\"t\"";
    if (type->ConnectLocs().Count() > 0) s += " o:connectlocs=\"" + QMVDocxEsc(type->ConnectLocs().AsString()) + "\"";
    if (type->TextBoxRect().Count() > 0) s += " textboxrect=\"" + QMVDocxEsc(type->TextBoxRect().AsString()) + "\"";
    if (!AShape.TextPath().empty()) s += " textpathok=\"t\"";
    s += "/></v:shapetype>";
  }
  const std::string spid = std::to_string(FShapeId++);
  std::string wrap;
  s += "<v:shape id=\"" + QMVDocxEsc(AShape.ShapeId().empty() ? U8("_x0000_s" + spid) : AShape.ShapeId()) +
       "\" type=\"#" + QMVDocxEsc(type->Id()) + "\" style=\"" + VmlStyle(AShape, AInRun, APara, wrap) + "\"";
  if (AShape.Adjust() && AShape.Adjust()->Count() > 0) s += " adj=\"" + QMVDocxEsc(AShape.Adjust()->AsString()) + "\"";
  s += VmlAlt(AShape) + VmlColors(AShape, true) + ">";
  if (AShape.Picture()) s += "<v:imagedata r:id=\"" + QMVDocxEsc(FManager->WriteImage(*AShape.Picture())) + "\"/>";
  if (!AShape.TextPath().empty()) s += "<v:textpath on=\"t\" string=\"" + QMVDocxEsc(AShape.TextPath()) + "\"/>";
  return s + wrap + "</v:shape></w:pict>";
}

std::string TQMVWriteDOCX::GraphicXml(const TQMVGraphicObj& AGraphic, bool AInRun, const TQMVLogPara& APara) {
  auto& g = const_cast<TQMVGraphicObj&>(AGraphic);
  g.BeforeSave();  // a barcode paints its canvas into the bytes written
  const auto* rot = dynamic_cast<const TQMVGraphicRotate*>(&AGraphic);
  const std::string spid = std::to_string(FShapeId);
  switch (AGraphic.Type_()) {
    case agtPicture:
    case agtBarcode: {
      TQMVPicture* pic = static_cast<const TQMVGraphicPicture&>(AGraphic).Picture();
      if (!pic) return std::string();
      return AInRun ? PictInline(*rot, *pic) : PictAnchor(*rot, *pic);
    }
    case agtShape: {
      const auto& shape = static_cast<const TQMVGraphicShape&>(AGraphic);
      if (shape.IsWatermark() && !AInRun) {
        std::string t = kWatermark;
        const std::string text = QMVDocxEsc(shape.TextPath());
        t.replace(t.find("__WATERMARK_TEXT__"), 18, text);
        return "<w:pict>" + t + "</w:pict>";
      }
      const TQMVGrTextBox* box = shape.TextBox();
      if (!box) {
        if (AInRun && shape.Picture() && shape.TextPath().empty()) return PictInline(shape, *shape.Picture());
        return ShapeXml(shape, AInRun, APara);
      }
      std::string wrap;
      std::string s = "<w:pict>";
      if (!FShapeTypeWritten) {
        s += "<v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" path=\"m,l,21600r21600,l21600,xe\">"
             "<v:stroke joinstyle=\"miter\"/><v:path gradientshapeok=\"t\" o:connecttype=\"rect\"/></v:shapetype>";
        FShapeTypeWritten = true;
      }
      ++FShapeId;
      s += "<v:shape id=\"_x0000_s" + spid + "\" o:spid=\"_x0000_s" + spid + "\" type=\"#_x0000_t202\" style=\"" +
           VmlStyle(AGraphic, AInRun, APara, wrap) + "\"" + VmlAlt(shape) + VmlColors(shape, true) + "><v:textbox inset=\"" +
           QMVDocxEsc(box->MargsAsString()) + "\">";
      const auto* sub = static_cast<const TQMVLogDocEditor*>(box->Owner());
      const std::string content = sub ? TextBoxXml(sub->Paras()) : std::string("<w:txbxContent><w:p/></w:txbxContent>");
      return s + content + "</v:textbox>" + wrap + "</v:shape></w:pict>";
    }
    case agtHorizLine: {
      const auto& hr = static_cast<const TQMVGraphicHorizLine&>(AGraphic);
      ++FShapeId;
      static const char* const kAlign[] = {"left", "center", "right"};
      const uint32_t fill = hr.FillColor() == 0xFFFFFF ? 0 : hr.FillColor();
      std::string s = "<w:pict><v:rect id=\"_x0000_i" + spid + "\" style=\"width:0;height:" + Pt(hr.Height()) +
                      (!AInRun && hr.Wrap() == agowBehind ? ";z-index:-251657216" : "") + "\" o:hr=\"t\" o:hrstd=\"t\"" +
                      " o:hrnoshade=\"t\" o:hralign=\"" + At(kAlign, hr.Align()) + "\" fillcolor=\"#" + Hex6(fill) +
                      "\" stroked=\"f\"/></w:pict>";
      return s;
    }
    case agtRectangle:
    case agtRoundRect:
    case agtEllipse: {
      ++FShapeId;
      const char* tag = AGraphic.Type_() == agtRectangle ? "v:rect" : AGraphic.Type_() == agtRoundRect ? "v:roundrect" : "v:oval";
      std::string wrap;
      std::string s = std::string("<w:pict><") + tag + " id=\"_x0000_s" + spid + "\" style=\"" +
                      VmlStyle(AGraphic, AInRun, APara, wrap) + "\"";
      if (AGraphic.Type_() == agtRoundRect) {
        s += " arcsize=\"" + QMVDocxEsc(static_cast<const TQMVGraphicRoundRect&>(AGraphic).StrArcSize()) + "\"";
      }
      s += VmlColors(*rot, true) + ">" + wrap + "</" + tag + "></w:pict>";
      return s;
    }
    case agtLine: {
      const auto& line = static_cast<const TQMVGraphicLine&>(AGraphic);
      ++FShapeId;
      // Width and height run from the start point; the end lies up and to the right.
      const double x1 = AInRun ? 0 : line.PosLeft(), y1 = AInRun ? 0 : line.PosTop();
      std::string wrap;
      std::string s = "<w:pict><v:line id=\"_x0000_s" + spid + "\" style=\"" + VmlStyle(AGraphic, AInRun, APara, wrap) +
                      "\" from=\"" + Pt(x1) + "," + Pt(y1) + "\" to=\"" + Pt(x1 + line.Width()) + "," +
                      Pt(y1 - line.Height()) + "\"" + VmlColors(line, false) + ">" + wrap + "</v:line></w:pict>";
      return s;
    }
    default: return std::string();
  }
}

}  // namespace qmv
