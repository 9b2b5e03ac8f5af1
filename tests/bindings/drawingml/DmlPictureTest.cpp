// Pictures of a graphic frame: a picture block built in code is exactly the
// block office suites write (namespaces declared on a:graphic and pic:pic);
// attributes and locks read back as the schema means them.

#include <gtest/gtest.h>

#include "bindings/drawingml/WpDrawing.h"
#include "platform/QMVStream.h"
#include "tests/bindings/drawingml/DmlTestSupport.h"
#include "tests/bindings/wordml/WmlTestSupport.h"
#include "xml/BndWriteXML.h"

using namespace qmv;
using namespace qmv::wp;

namespace {

std::string Write(TCT_WordDrawing& ADrawing) {
  TMemoryStream out;
  TBndWriteXML w;
  w.SaveToStream(out);
  const size_t decl = out.Bytes().size();
  ADrawing.CheckAssigned();
  ADrawing.WriteElement(w, u"w:drawing");
  return dmltest::Tight(out.Bytes().substr(decl));
}

// An element made in code that holds nothing is written only when marked present.
template <typename T>
T* Present(T* AObject) {
  AObject->FAssigneds = TBndAssigneds::Of(xaRead);
  return AObject;
}

// The picture block of an inline picture as the DOCX writer fills it.
void BuildInlinePicture(TCT_WordDrawing& d, bool ACrop) {
  TCT_Inline& in = *d.Create_Inline();
  in.FDistT = in.FDistB = in.FDistL = in.FDistR = 0;
  in.Create_Extent();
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
  nv.Create_CNvPicPr();
  dml::TCT_BlipFillProperties& fill = *pic.Create_BlipFill();
  fill.Create_A_Blip()->FR_Embed = u"rId5";
  if (ACrop) {
    fill.Create_A_SrcRect()->FL = 10000;
    fill.FA_SrcRect->FB = 2500;
  }
  Present(fill.FA_EG_FillModeProperties->Create_A_Stretch()->Create_A_FillRect());
  dml::TCT_ShapeProperties& sp = *pic.Create_SpPr();
  sp.Create_A_Xfrm()->Create_A_Off()->FX = 0;
  sp.FA_Xfrm->FA_Off->FY = 0;
  sp.FA_Xfrm->Create_A_Ext()->FCx = 952500;
  sp.FA_Xfrm->FA_Ext->FCy = 476250;
  sp.FA_EG_Geometry->Create_A_PrstGeom()->FPrst = dml::ststRect;
  Present(sp.FA_EG_Geometry->FA_PrstGeom->Create_A_AvLst());
}

}  // namespace

TEST(DmlPicture, BuiltBlocksEqualTheGoldenXml) {
  wmltest::TSnippetDoc owner;
  const std::string head =
      "<w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent cx=\"952500\" cy=\"476250\"/>"
      "<wp:docPr id=\"1\" name=\"Picture 1\"/>"
      "<a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
      "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
      "<pic:pic xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:nvPicPr>"
      "<pic:cNvPr id=\"1\" name=\"Picture 1\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill>"
      "<a:blip r:embed=\"rId5\"/>";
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
    bool written;
  } cases[] = {
      {"<p:cNvPicPr preferRelativeResize=\"0\"><a:picLocks noChangeAspect=\"1\" noCrop=\"true\"/></p:cNvPicPr>", 0, true},
      {"<p:cNvPicPr preferRelativeResize=\"TRUE\"><a:picLocks noChangeAspect=\"1\" noCrop=\"true\"/></p:cNvPicPr>", 1, false},
      {"<p:cNvPicPr preferRelativeResize=\"1\"><a:picLocks noChangeAspect=\"1\" noCrop=\"true\"/></p:cNvPicPr>", 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cNvPicPr);
    wmltest::TSnippetDoc doc;
    doc.Bind<TCT_WordDrawing>("drawing");
    // The picture's own prefix is whatever the file declares.
    const std::string in = std::string("<root") + decls + "><w:drawing><wp:inline><wp:extent cx=\"1\" cy=\"1\"/>"
                           "<wp:docPr id=\"2\" name=\"n\"/><a:graphic><a:graphicData uri=\"u\"><p:pic><p:nvPicPr>"
                           "<p:cNvPr id=\"2\" name=\"n\"/>" + c.cNvPicPr +
                           "</p:nvPicPr><p:blipFill/><p:spPr/></p:pic></a:graphicData></a:graphic></wp:inline></w:drawing></root>";
    const std::string out = dmltest::Tight(doc.RoundTrip(in));
    EXPECT_TRUE(wmltest::Messages(doc.Errors()).empty());
    EXPECT_NE(out.find("<a:picLocks noChangeAspect=\"1\" noCrop=\"1\"/>"), std::string::npos) << out;
    EXPECT_EQ(out.find("preferRelativeResize=\"0\"") != std::string::npos, c.written) << out;
  }
}
