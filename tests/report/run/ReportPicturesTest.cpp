// Pictures in reports: binary dataset values shown inline or floating with
// the template's size (one side keeping the aspect), pictures of an image
// list by index, and picture and barcode placeholders in text boxes, whose
// canvas a template cannot make larger than the bound.
#include <gtest/gtest.h>

#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/runs/QMVCharRun.h"
#include "document/runs/QMVCharRuns.h"
#include "foundation/QMVFramework.h"
#include "foundation/graphics/QMVGrBarcode.h"
#include "foundation/graphics/QMVPictures.h"
#include "platform/images/QMVImageCodecs.h"
#include "report/QMVReport.h"
#include "tests/report/ReportTestSupport.h"

namespace {

using namespace qmv;
using namespace reporttest;

std::string Png(int32_t AWidth, int32_t AHeight) {
  TQMVPixels px;
  px.Resize(AWidth, AHeight);
  for (uint8_t& b : px.Data) b = 0x80;
  return EncodePNG(px);
}

// Items (Name, Photo, Icon) with a 40 x 20 picture, no picture and bytes
// that are none, and a report over it.
struct TPictures {
  TQMVMemDataSet items{{{u"Name", ftString, 20}, {u"Photo", ftBlob}, {u"Icon", ftInteger}, {u"Code", ftString, 20}}};
  TQMVReport report;
  TPictures() {
    items.SetName(u"Items");
    items.Open();
    const std::string photos[] = {Png(40, 20), "", "not a picture"};
    for (int k = 0; k < 3; ++k) {
      items.Append();
      items.Fields(0)->SetAsString(u"item" + IntToStr(k));
      if (!photos[k].empty()) items.Fields(1)->SetAsBytes(photos[k]);
      items.Fields(2)->SetAsInteger(k == 2 ? 7 : k);
      items.Fields(3)->SetAsString(k == 0 ? u"400638133393" : u"978020137962");
      items.Post();
    }
    report.SetDataSet(&items);
  }
  const TQMVLogParas& Create(const std::string& ABody, const std::vector<std::string>& AComments) {
    TMemoryStream s(Template(ABody, AComments));
    report.LoadFromStream(s);
    report.CreateReport();
    return report.DOCX().Editor()->Paras();
  }
};

// The inline graphics of a paragraph and its floating ones.
std::vector<TQMVGraphicObj*> Inline(const TQMVLogPara& APara) {
  std::vector<TQMVGraphicObj*> out;
  for (int k = 0; k < APara.Runs().Count(); ++k)
    if (APara.Runs().Items(k)->Type_() == acrtGraphic)
      out.push_back(static_cast<TQMVCharRunGraphic*>(APara.Runs().Items(k))->Graphic());
  return out;
}
int Floating(const TQMVLogPara& APara) { return APara.Graphics() ? APara.Graphics()->Count() : 0; }

TEST(ReportPictures, BinaryValuesBecomePictures) {
  {
    // A blob field shows its picture inline, at its own size; no value or
    // bytes that are no picture show nothing.
    TPictures t;
    const TQMVLogParas& out = t.Create(BandedRuns(1, R("[") + Field("Photo") + R("]")), {"-band\ndataset: Items"});
    ASSERT_EQ(out.Count(), 3) << Messages(t.report.Errors());
    const auto first = Inline(*out.GetParas(0));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_DOUBLE_EQ(first[0]->Width(), 40);
    EXPECT_DOUBLE_EQ(first[0]->Height(), 20);
    EXPECT_TRUE(Inline(*out.GetParas(1)).empty());
    EXPECT_TRUE(Inline(*out.GetParas(2)).empty());
    EXPECT_EQ(ToUtf8(out.GetParas(2)->GetPlainText()).substr(0, 2), "[]");
  }
  {
    // A paragraph picture floats by its paragraph; "width: 2cm" keeps the
    // aspect, "align: right" puts it on the right.
    TPictures t;
    const TQMVLogParas& out = t.Create(
        BandedRuns(1, R("p ") + Field("Photo \\* FieldType: parapicture \\* width: 2cm \\* align: right")),
        {"-band\ndataset: Items"});
    ASSERT_EQ(out.Count(), 3) << Messages(t.report.Errors());
    ASSERT_EQ(Floating(*out.GetParas(0)), 1);
    TQMVGraphicObj* g = out.GetParas(0)->Graphics()->Items(0);
    EXPECT_NEAR(g->Width(), 56.6929, 1e-3);
    EXPECT_NEAR(g->Height(), 28.3465, 1e-3);
    EXPECT_EQ(g->Align(), agoaRight);
    EXPECT_EQ(Floating(*out.GetParas(1)), 0);
    EXPECT_EQ(ToUtf8(out.GetParas(0)->GetPlainText()).substr(0, 2), "p ");
  }
  {
    // A stranger's template cannot make a picture larger than 440 inches a side.
    TPictures t;
    const TQMVLogParas& out = t.Create(BandedRuns(1, Field("Photo \\* FieldType: parapicture \\* width: 9999in")),
                                       {"-band\ndataset: Items"});
    ASSERT_EQ(Floating(*out.GetParas(0)), 1);
    EXPECT_DOUBLE_EQ(out.GetParas(0)->Graphics()->Items(0)->Width(), 31680);
    EXPECT_DOUBLE_EQ(out.GetParas(0)->Graphics()->Items(0)->Height(), 15840);
  }
}

TEST(ReportPictures, ImageIndexFieldsReadTheImageList) {
  TPictures t;
  TQMVImageList list;
  list.Images = {Png(96, 48), Png(8, 8), Png(8, 8), Png(8, 8), Png(8, 8)};
  t.report.SetImageList(&list);
  // The user dataset is filled by the host: index 0, then 7 of five.
  t.report.OnUserDataSet = [](TQMVReport*, TQMVReportBand*, TQMVDataSet* ADataSet) {
    ADataSet->Cancel();
    for (int v : {0, 7}) {
      ADataSet->Append();
      ADataSet->Fields(0)->SetAsInteger(v);
      ADataSet->Post();
    }
    ADataSet->Edit();
  };
  TMemoryStream s(Template(BandedRuns(1, Field("U.Icon \\* FieldType: imageindex") + R("|")), {"-band\nuserdataset: U"}));
  t.report.LoadFromStream(s);
  t.report.CreateReport();
  const TQMVLogParas& paras = t.report.DOCX().Editor()->Paras();
  ASSERT_EQ(paras.Count(), 2) << Messages(t.report.Errors());
  const auto pic = Inline(*paras.GetParas(0));
  ASSERT_EQ(pic.size(), 1u);
  EXPECT_DOUBLE_EQ(pic[0]->Width(), 72);  // 96 pixels at 96 per inch
  EXPECT_DOUBLE_EQ(pic[0]->Height(), 36);
  EXPECT_EQ(ToUtf8(paras.GetParas(1)->GetPlainText()).substr(0, 10), "<<Image>>|");
  // Without an image list every index is the placeholder.
  t.report.SetImageList(nullptr);
  TMemoryStream again(Template(BandedRuns(1, Field("U.Icon \\* FieldType: imageindex")), {"-band\nuserdataset: U"}));
  t.report.LoadFromStream(again);
  t.report.CreateReport();
  EXPECT_EQ(ToUtf8(t.report.DOCX().Editor()->Paras().GetParas(0)->GetPlainText()).substr(0, 9), "<<Image>>");
}

// A VML text box holding LINES, inline when AInline, else floating.
std::string Box(const std::vector<std::string>& ALines, bool AInline, const std::string& ASize = "width:50pt;height:20pt") {
  std::string paras;
  for (const std::string& l : ALines) paras += P(R(l));
  const std::string style = AInline ? ASize + ";mso-position-horizontal-relative:char;mso-position-vertical-relative:line"
                                    : "position:absolute;margin-left:5pt;" + ASize;
  return "<w:r><w:pict xmlns:v=\"urn:schemas-microsoft-com:vml\"><v:shape style=\"" + style +
         "\" path=\"\"><v:textbox><w:txbxContent>" + paras + "</w:txbxContent></v:textbox></v:shape></w:pict></w:r>";
}

TEST(ReportPictures, PlaceholderTextBoxes) {
  struct TCase {
    const char* what;
    std::vector<std::string> lines;
    bool isInline;
    std::string size;
    const char* messages;  // expected warnings, in order
    TQMVBarcodeType type;  // abctUnknown: no barcode printed
  };
  const TCase cases[] = {
      {"an EAN-13 code of the field", {"-Barcode", "field: Code", "type: EAN13", "fontsize: 8"}, true,
       "width:50pt;height:20pt", "", abctEAN13},
      {"an unknown type is EAN-13", {"-barcode", "field: Items.Code", "type: QRX"}, true, "width:50pt;height:20pt",
       "3522 Unknown barcode type \"QRX\" in band \"B/Text box\"\n", abctEAN13},
      {"a floating box prints in its paragraph", {"-barcode", "field: Code", "type: code128B"}, false,
       "width:50pt;height:20pt", "", abct128B},
      {"a huge box is drawn smaller", {"-barcode", "field: Code", "type: ean13"}, true, "width:90000pt;height:20pt",
       "3524 Barcode of 90000x20 points in band \"B\" is drawn smaller\n", abctEAN13},
      {"no field", {"-Picture", "width: 1cm"}, true, "width:50pt;height:20pt",
       "3517 Missing graphic source in \"Band: B/Text box\"\n", abctUnknown},
      {"unknown lines", {"-barcode", "field: Code", "colour: red", "type: EAN13"}, true, "width:50pt;height:20pt",
       "3508 Unknown parameter \"colour\" in band \"B/TextBox\"\n", abctEAN13},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TPictures t;
    const TQMVLogParas& out =
        t.Create(BandedRuns(1, R("a") + Box(c.lines, c.isInline, c.size) + R("b")), {"-band\nname: B\ndataset: Items"});
    EXPECT_EQ(Messages(t.report.Errors()), c.messages);
    ASSERT_EQ(out.Count(), 3);
    for (int k = 0; k < 3; ++k) {
      const TQMVLogPara& p = *out.GetParas(k);
      EXPECT_EQ(Floating(p), 0);  // the placeholder never reaches the output
      const auto g = Inline(p);
      if (c.type == abctUnknown) {
        EXPECT_TRUE(g.empty());
        continue;
      }
      ASSERT_EQ(g.size(), 1u);
      auto* code = dynamic_cast<TQMVGraphicBarcode*>(g[0]);
      ASSERT_NE(code, nullptr);
      EXPECT_EQ(code->BarcodeType(), c.type);
      EXPECT_EQ(code->Text(), k == 0 ? u"400638133393" : u"978020137962");
      EXPECT_LE(code->Canvas()->Width(), QMVBarcodeMaxCanvasSide);
      EXPECT_LE(int64_t{code->Canvas()->Width()} * code->Canvas()->Height(), 1 << 20);  // what each print keeps
      // Painted: the saved image has black bars on white across its middle.
      TQMVBitmap& bmp = code->Canvas()->Bitmap();
      bool black = false, white = false;
      bmp.BeginScanlines();
      const uint8_t* row = bmp.GetScanline(bmp.PixHeight() / 2);
      for (int32_t x = 0; x < bmp.PixWidth(); ++x) {
        const int sum = row[4 * x] + row[4 * x + 1] + row[4 * x + 2];
        black = black || sum == 0;
        white = white || sum == 3 * 255;
      }
      bmp.EndScanlines();
      EXPECT_TRUE(black && white);
    }
  }
}

}  // namespace
