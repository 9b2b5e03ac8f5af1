// The spreadsheet package layout: packages written by LibreOffice Calc open,
// their parts are found by relationship (workbook, sheets, drawing, shared
// strings, styles, properties); packages we write come back with the same
// layout; refusals name their reason.

#include <gtest/gtest.h>

#include <string>

#include "package/OPC_XLSX.h"
#include "platform/QMVError.h"
#include "platform/io/QMVStream.h"
#include "tests/formats/docx/XlsxSupport.h"
#include "package/XLSZipArchive.h"

using namespace qmv;

namespace {

// A null stream gives an empty string, so a part that was not found makes the caller's comparison
// fail instead of being dereferenced. Callers pass get() of a temporary owner, which lives until
// the end of the full expression, long enough for the copy made here.
std::string ReadAll(TStream* s) {
  if (!s) return {};
  std::string out(static_cast<size_t>(s->Size()), '\0');
  s->SetPosition(0);
  s->Read(out.data(), static_cast<int64_t>(out.size()));
  return out;
}

TEST(XlsxPackage, CalcPackagesOpenAndPartsAreFoundByRelationship) {
  const auto pkgs = xlsxtest::CalcPackages();
  if (pkgs.empty()) GTEST_SKIP() << "LibreOffice is not installed";
  // Fatal on purpose: with a package absent from the map, at() below would throw.
  ASSERT_EQ(pkgs.size(), 2u);
  {
    TFileStream f(pkgs.at("shapes.fods"), TFileMode::fmOpenRead);
    TOPC_XLSX opc;
    opc.OpenRead(f);
    ASSERT_NE(opc.Workbook(), nullptr);
    EXPECT_EQ(opc.Workbook()->AbsoluteTarget(), u"xl/workbook.xml");
    EXPECT_NE(ReadAll(opc.ReadStyles().get()).find("<styleSheet"), std::string::npos);
    EXPECT_NE(ReadAll(opc.ReadSST().get()).find("Name"), std::string::npos);
    EXPECT_NE(ReadAll(opc.ReadDocPropsApp().get()).find("<Properties"), std::string::npos);
    EXPECT_NE(ReadAll(opc.ReadDocPropsCore().get()).find("coreProperties"), std::string::npos);
    // An absent optional part comes back as null, while an unknown sheet id, tried further down,
    // throws.
    EXPECT_EQ(opc.ReadConnections(), nullptr);
    // Both sheets by their relationship ids; the first holds the drawing.
    EXPECT_NE(opc.FindSheet(1), nullptr);
    EXPECT_NE(opc.FindSheet(2), nullptr);
    EXPECT_EQ(opc.FindSheet(3), nullptr);
    // Parts are opened by relationship id, not by sheet number, so the numbers 1 and 2 are first
    // turned into ids.
    const UString sheet1 = opc.FindSheet(1)->GetId(), sheet2 = opc.FindSheet(2)->GetId();
    EXPECT_FALSE(opc.SheetIsChartSheet(sheet1));
    EXPECT_NE(ReadAll(opc.OpenAndReadSheet(sheet1).get()).find("<worksheet"), std::string::npos);
    // CurrSheet() is the sheet that OpenAndReadSheet has just opened, so this lookup has to come
    // before CloseSheet. GetDrawingImages likewise works on the open drawing, and the two are
    // closed innermost first.
    const UString drawingId = opc.FindDrawingId(opc.CurrSheet());
    ASSERT_FALSE(drawingId.empty());
    const std::string drawing = ReadAll(opc.OpenAndReadDrawing(drawingId).get());
    EXPECT_NE(drawing.find("Hello shape"), std::string::npos);
    TStringList images;
    EXPECT_FALSE(opc.GetDrawingImages(images));
    opc.CloseDrawing();
    opc.CloseSheet();
    // A sheet that is not open can be searched too; an empty id means it has no drawing.
    EXPECT_TRUE(opc.FindDrawingId(opc.FindSheet(2)).empty());
    EXPECT_NE(ReadAll(opc.OpenAndReadSheet(sheet2).get()).find("<worksheet"), std::string::npos);
    opc.CloseSheet();
    // Missing parts are named.
    EXPECT_THROW(opc.OpenAndReadSheet(u"rId99"), EQMVError);
    EXPECT_THROW(opc.ReadXLink(u"rId1"), EQMVError);  // rId1 is the styles part: another type
    opc.Close();
  }
  {
    TFileStream f(pkgs.at("plain.csv"), TFileMode::fmOpenRead);
    TOPC_XLSX opc;
    opc.OpenRead(f);
    const std::string sheet = ReadAll(opc.OpenAndReadSheet(opc.FindSheet(1)->GetId()).get());
    EXPECT_NE(sheet.find("<sheetData"), std::string::npos);
    opc.CloseSheet();
    // The cell text is looked for in the shared strings, not in the sheet part.
    EXPECT_NE(ReadAll(opc.ReadSST().get()).find("Bergen"), std::string::npos);
  }
}

TEST(XlsxPackage, WrittenLayoutReadsBack) {
  TMemoryStream pkg;
  {
    TOPC_XLSX opc;
    opc.OpenWrite(pkg);
    TMemoryStream props(std::string("<Properties/>"));
    opc.AddDocPropsApp(props);
    // Closing an item ends its data but not its use as a parent: the sheet is written and closed
    // here before its drawing and printer settings are attached to it.
    auto write = [&](TOPCItem* item, const std::string& text) {
      TMemoryStream data(text);
      opc.ItemWrite(item, data);
      opc.ItemClose(item);
    };
    write(opc.CreateWorkbook(), "<workbook/>");
    EXPECT_THROW(opc.CreateWorkbook(), EQMVError);
    write(opc.CreateStyles(), "<styleSheet/>");
    TOPCItem* sheet = opc.CreateSheet(1);
    EXPECT_EQ(opc.CreateSheet(1), sheet);  // the same target is the same part
    write(sheet, "<worksheet/>");
    write(opc.CreateDrawing(sheet, 1), "<xdr:wsDr/>");
    TOPCItem* chart1 = opc.CreateChart();
    write(chart1, "<chart1/>");
    TOPCItem* chart2 = opc.CreateChart();
    EXPECT_EQ(chart2->AbsoluteTarget(), u"xl/charts/chart2.xml");
    // The style takes its number from its chart: it is the first style created, yet belongs to
    // chart2 and so becomes style2.xml.
    EXPECT_EQ(opc.CreateChartStyle(chart2)->AbsoluteTarget(), u"xl/charts/style2.xml");
    write(chart2, "<chart2/>");
    // No parent is passed, yet the image is found among the drawing's images on reading back.
    write(opc.CreateImage(1, u"png"), "PNG");
    TMemoryStream ps(std::string("printer"));
    EXPECT_FALSE(opc.WritePrinterSettings(sheet, ps).empty());
    opc.Close();
  }
  // The same stream was just written to, so it is rewound before a second package object reads it.
  pkg.SetPosition(0);
  TOPC_XLSX opc;
  opc.OpenRead(pkg);
  EXPECT_EQ(ReadAll(opc.ReadStyles().get()), "<styleSheet/>");
  EXPECT_EQ(ReadAll(opc.OpenAndReadSheet(opc.FindSheet(1)->GetId()).get()), "<worksheet/>");
  EXPECT_FALSE(opc.FindPrinterSettingsId(opc.CurrSheet()).empty());
  EXPECT_EQ(ReadAll(opc.OpenAndReadDrawing(opc.FindDrawingId(opc.CurrSheet())).get()), "<xdr:wsDr/>");
  TStringList images;
  ASSERT_TRUE(opc.GetDrawingImages(images));
  UString target;
  EXPECT_EQ(ReadAll(opc.ReadDrawingMedia(images[0], target).get()), "PNG");
  // The target is the relative path, unlike the xl/ paths that AbsoluteTarget() gives.
  EXPECT_EQ(target, u"../media/image1.png");
  EXPECT_THROW(opc.ReadChart(u"rId77"), EQMVError);
}

TEST(XlsxPackage, Refusals) {
  // No workbook, two workbooks, and parts asked of a package that has no workbook.
  auto make = [](int workbooks) {
    TMemoryStream pkg;
    TOPC_XLSX opc;
    opc.OpenWrite(pkg);
    for (int i = 0; i < workbooks; ++i) {
      TOPCItem* wb = opc.ItemCreate(opc.Root(), u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument",
                                    i == 0 ? u"xl/workbook.xml" : u"xl/other.xml", u"application/xml");
      TMemoryStream d(std::string("<workbook/>"));
      opc.ItemWrite(wb, d);
      opc.ItemClose(wb);
    }
    TMemoryStream d(std::string("<x/>"));
    opc.AddDocPropsApp(d);
    opc.Close();
    return pkg.Bytes();
  };
  struct TCase {
    int workbooks;
    const char* message;
  } const cases[] = {{0, "Can not find workbook in OPC"}, {2, "More than one workbook in OPC"}};
  for (const TCase& c : cases) {
    TMemoryStream pkg(make(c.workbooks));
    TOPC_XLSX opc;
    try {
      opc.OpenRead(pkg);
      // Reached only when OpenRead accepts the package; the exact message is compared so that a
      // refusal for another reason does not pass.
      ADD_FAILURE() << c.message;
    } catch (const EQMVError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  TMemoryStream out;  // outlives the package written into it
  TOPC_XLSX fresh;
  fresh.OpenWrite(out);
  try {
    // The package is open for writing but has no workbook yet, which the shared strings need.
    fresh.CreateSST();
    ADD_FAILURE();
  } catch (const EQMVError& e) {
    EXPECT_STREQ(e.what(), "OPC Workbook is not open.");
  }
  EXPECT_THROW(fresh.CreateChart(), EQMVError);  // no current drawing: refused, never a crash
}

}  // namespace
