// Text-box bands: a shape titled "-Band" is a band over its box's text, its
// description lines the band's parameters; it prints into the box's copy when
// a formula of the band around it executes it.
#include <gtest/gtest.h>

#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "foundation/graphics/QMVGrTextBox.h"
#include "foundation/graphics/QMVGraphics.h"
#include "platform/QMVError.h"
#include "report/QMVReport.h"
#include "report/template/QMVReportDump.h"
#include "tests/report/ReportTestSupport.h"

namespace {

using namespace qmv;
using namespace reporttest;

// A floating VML text box with alt text ALT (already escaped) around PARAS.
std::string TextBox(const std::string& AAlt, const std::string& AParas, const std::string& AId = "box1") {
  return "<w:r><w:pict xmlns:v=\"urn:schemas-microsoft-com:vml\"><v:shape id=\"" + AId +
         "\" style=\"position:absolute;margin-left:5pt;width:120pt;height:60pt\" path=\"\" alt=\"" + AAlt +
         "\"><v:textbox><w:txbxContent>" + AParas + "</w:txbxContent></v:textbox></v:shape></w:pict></w:r>";
}
std::string BandAlt(const std::string& ALines) { return "Title: -Band - Description: " + ALines; }

struct TItems {
  TQMVMemDataSet items{{{u"Name", ftString, 20}}};
  TQMVReport report;
  TItems() {
    items.SetName(u"Items");
    items.Open();
    AddRecords(items, {{u"pen"}, {u"ink"}, {u"nib"}});
    report.SetDataSet(&items);
  }
  std::string Load(const std::string& ABody, const std::vector<std::string>& AComments) {
    TMemoryStream s(Template(ABody, AComments));
    report.LoadFromStream(s);
    return QMVDumpReportTemplate(report);
  }
};

TEST(ReportTextBox, BandsFromTitledShapes) {
  TItems t;
  // The box's own fields belong to its band, not to the band around it.
  const std::string dump = t.Load(
      BandedRuns(1, R("Head") + TextBox(BandAlt("-name: Box&#10;dataset: Items&#10;colour: red"),
                                        P(Field("Name")) + P(R("end"))) +
                        Field("=EXECUTEBANDLOOP(\"Box\")")),
      {"-band\nname: Outer"});
  EXPECT_EQ(dump,
            "band \"Outer\" type dataset mode normal dataset - parent - level 0 main\n"
            "  field formula formula \"=EXECUTEBANDLOOP(\"Box\")\"\n"
            "band \"Box\" type dataset mode textbox dataset \"Items\" parent - level 0\n"
            "  field database name \"Name\" dataset \"Items\" field \"Name\"\n"
            "main \"Outer\"; reportheader -; pageheader -; pagefooter -; subreport -; subpages -\n"
            "3508 Unknown parameter \"colour\" in band \"Box\"\n");
  // A shape whose title is not exactly "-Band" is no band.
  TItems u;
  EXPECT_EQ(u.Load(BandedRuns(1, R("a") + TextBox("Title: -band - Description: -name: X", P(R("x")))), {"-band\nname: A"})
                .find("\"X\""),
            std::string::npos);
}

TEST(ReportTextBox, NestingIsBounded) {
  std::string inner = P(R("core"));
  for (int k = 0; k <= TQMVReport::kMaxTextBoxNesting; ++k)
    inner = P(TextBox(BandAlt("-name: B" + std::to_string(k)), inner, "box" + std::to_string(k)));
  TItems t;
  EXPECT_THROW(t.Load(BandedRuns(1, R("a") + TextBox(BandAlt("-name: Top"), inner, "top")), {"-band\nname: A"}),
               EQMVError);
  // As deep as allowed loads.
  std::string ok = P(R("core"));
  for (int k = 0; k + 1 < TQMVReport::kMaxTextBoxNesting; ++k)
    ok = P(TextBox(BandAlt("-name: B" + std::to_string(k)), ok, "box" + std::to_string(k)));
  TItems u;
  EXPECT_NO_THROW(u.Load(BandedRuns(1, R("a") + TextBox(BandAlt("-name: Top"), ok, "top")), {"-band\nname: A"}));
}

TEST(ReportTextBox, PrintsOneParagraphPerRecordIntoTheBoxCopy) {
  TItems t;
  t.Load(BandedRuns(1, R("Head") + TextBox(BandAlt("-name: Box&#10;dataset: Items"), P(R("- ") + Field("Name"))) +
                           Field("=EXECUTEBANDLOOP(\"Box\")")),
         {"-band\nname: Outer"});
  t.report.CreateReport();
  const TQMVLogParas& out = t.report.DOCX().Editor()->Paras();
  ASSERT_EQ(out.Count(), 1);
  const TQMVLogPara& p = *out.GetParas(0);
  ASSERT_TRUE(p.Graphics() && p.Graphics()->Count() == 1);
  auto* shape = dynamic_cast<TQMVGraphicShape*>(p.Graphics()->Items(0));
  ASSERT_TRUE(shape && shape->TextBox());
  auto* sub = static_cast<TQMVLogDocEditor*>(shape->TextBox()->Owner());
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(ToUtf8(sub->Paras().GetPlainText()), "- pen\r\n- ink\r\n- nib");
  // The template keeps its box as it was.
  EXPECT_EQ(ToUtf8(t.report.Template().Editor()->Paras().GetPlainText()).find("pen"), std::string::npos);
}

}  // namespace
