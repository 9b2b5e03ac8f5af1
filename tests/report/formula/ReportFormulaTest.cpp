// Report formulas: the report functions, names of dataset fields, user
// datasets and band aggregates, unknown names warned once, blank formulas.
#include <gtest/gtest.h>

#include "document/editor/QMVLogEditor.h"
#include "foundation/QMVMarkup.h"
#include "platform/data/QMVMemDataSet.h"
#include "report/QMVReport.h"
#include "tests/formats/docx/DocxTestSupport.h"
#include "tests/report/ReportTestSupport.h"

namespace {

using namespace qmv;
using reporttest::Messages;

// A report over Orders (Amount 12.5, Country "DE") whose template has a band
// "Detail" with a field Amount.
struct Fixture {
  // Declared before the report, which is given its address, so it is destroyed after the report.
  TQMVMemDataSet orders{{{u"Amount", ftFloat}, {u"Country", ftString}, {u"Paid", ftBoolean}}};
  TQMVReport report;
  Fixture() {
    orders.SetName(u"Orders");
    orders.Open();
    orders.Append();
    orders.Fields(0)->SetAsString(u"12.5");
    orders.Fields(1)->SetAsString(u"DE");
    orders.Fields(2)->SetAsString(u"true");
    orders.Post();
    report.SetDataSet(&orders);
    const std::string field = "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> MERGEFIELD Amount "
                              "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>x</w:t></w:r>"
                              "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
    docxtest::TPackage p;
    // Id 1 ties this range to the comment in word/comments.xml. The field has to lie between the
    // range's start and end to belong to the band.
    p.Document = docxtest::Document("<w:p><w:commentRangeStart w:id=\"1\"/>" + field +
                                    "<w:commentRangeEnd w:id=\"1\"/><w:r><w:commentReference w:id=\"1\"/></w:r></w:p>");
    p.Parts["word/comments.xml"] = {
        "comments", "<w:comments xmlns:w=\"" + docxtest::kW + "\"><w:comment w:id=\"1\" w:author=\"t\">"
                    "<w:p><w:r><w:t>-band</w:t></w:r></w:p><w:p><w:r><w:t>name: Detail</w:t></w:r></w:p>"
                    "<w:p><w:r><w:t>userdataset: U</w:t></w:r></w:p></w:comment></w:comments>"};
    TMemoryStream s(docxtest::Build(p));
    // The template is loaded but CreateReport is not called, so formulas see the state before any
    // print: PAGE() gives 1, LINE() gives 0 and PAGES() is still the text %%pages%%.
    report.LoadFromStream(s);
  }
  // Each call makes a new formula object on the same manager. Bookmark numbering and the warnings
  // already given therefore carry over from one call to the next, while the previous result does
  // not.
  TXLSFormulaValue Eval(const char16_t* AText) {
    TQMVReportFormula f(report.FmlaManager(), AText);
    return f.Evaluate();
  }
};

TEST(ReportFormula, FunctionsAndNames) {
  Fixture fx;
  // When text is set, number is ignored. RGB puts red in the high byte: 255 * 65536 + 128 * 256 +
  // 0 = 16744448. Parts outside 0 to 255 are clamped, so (300,-5,10) counts as (255,0,10), which
  // is 16711690, and missing parts count as 0.
  const struct {
    const char16_t* formula;
    double number;
    const char16_t* text;
  } cases[] = {
      {u"=RGB(255,128,0)", 16744448, nullptr},
      {u"=RGB(255)", 16711680, nullptr},
      {u"=RGB(300,-5,10)", 16711690, nullptr},
      {u"=RGB(1,255,128,0)", 16744448, nullptr},  // the last three count
      {u"=RGB()", 0, nullptr},
      {u"=PAGE()", 1, nullptr},
      {u"=LINE()", 0, nullptr},
      {u"=\"Page \"&PAGE()&\" of \"&PAGES()", 0, u"Page 1 of %%pages%%"},
      {u"=Amount*2", 25, nullptr},
      {u"=Orders.Country", 0, u"DE"},
      {u"=db.Orders.Amount+1", 13.5, nullptr},
      {u"=IF(Paid,1,2)", 1, nullptr},
      {u"=MAKEBOOKMARK()", 0, u"Bmk1"},
  };
  for (const auto& c : cases) {
    const TXLSFormulaValue v = fx.Eval(c.formula);
    if (c.text) {
      EXPECT_EQ(v.ValType, xfvtString) << ToUtf8(c.formula);
      EXPECT_EQ(v.vStr, c.text) << ToUtf8(c.formula);
    } else {
      EXPECT_EQ(v.ValType, xfvtFloat) << ToUtf8(c.formula);
      EXPECT_EQ(v.vFloat, c.number) << ToUtf8(c.formula);
    }
  }
  // A bookmark of the next name in the output is skipped.
  fx.report.DOCX().Editor()->Bookmarks()->Add(u"bmk2", nullptr);
  // The table above has already used Bmk1. The added bookmark is in lower case, so this also shows
  // that names are compared ignoring case.
  EXPECT_EQ(fx.Eval(u"=MAKEBOOKMARK()").vStr, u"Bmk3");
  EXPECT_EQ(Messages(fx.report.Errors()), "");
}

TEST(ReportFormula, AggregatesOfBandFields) {
  Fixture fx;
  const TQMVReportBand* detail = fx.report.Bands().Find(u"Detail", false);
  ASSERT_NE(detail, nullptr);
  ASSERT_EQ(detail->FieldCount(), 1);
  // The aggregate is fed by hand because no report runs here: 10, 20 and 30 give sum 60, count 3
  // and average 20.
  TQMVReportAggregate& agg = detail->Fields(0)->Aggregate();
  for (double v : {10.0, 20.0, 30.0}) agg.Update(v);
  EXPECT_EQ(fx.Eval(u"=Detail.Amount|sum").vFloat, 60);
  EXPECT_EQ(fx.Eval(u"=Detail.Amount|count").vFloat, 3);
  EXPECT_EQ(fx.Eval(u"=Detail.Amount|nim").vFloat, 10);  // the same character sum as "min"
  EXPECT_EQ(fx.Eval(u"=Detail.Amount|max").vFloat, 30);
  EXPECT_EQ(fx.Eval(u"=Detail.Amount|average").vFloat, 20);
  EXPECT_EQ(fx.report.UsedAggs().size(), 4u);  // average is read without joining the list
  // Unlike "average", "avg" is not a known aggregate: the name evaluates to 0 and is warned about
  // with its suffix.
  EXPECT_EQ(fx.Eval(u"=Detail.Amount|avg").vFloat, 0);
  EXPECT_EQ(Messages(fx.report.Errors()), "3516 Unknown name \"Detail.Amount|avg\" in Formula \"Detail.Amount|avg\"\n");
}

TEST(ReportFormula, UnknownNamesAreOfferedThenWarnedOnce) {
  Fixture fx;
  // The handler sets a result for Tax alone; a name it leaves without one stays unknown.
  fx.report.OnUserFunction = [](const UString& AName, TXLSUserFuncData& AData) {
    if (AName == u"Tax") AData.SetResultAsFloat(0.19);
  };
  EXPECT_NEAR(fx.Eval(u"=Tax*100").vFloat, 19, 1e-12);
  // An unknown name counts as 0, so the sum is 1. Three evaluations must leave a single warning.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(fx.Eval(u"=Nope+1").vFloat, 1);
  fx.Eval(u"=Ghost.x");
  fx.Eval(u"=Orders.Missing");
  fx.Eval(u"=EXECUTEBAND()");
  fx.Eval(u"=EXECUTEBAND(\"Nowhere\")");
  // The order matters. A dotted name that fails is reported in pieces and then whole, and for
  // Orders.Missing even the existing dataset's name is listed. EXECUTEBAND without an argument
  // gives two messages, the missing argument and then the unknown name.
  EXPECT_EQ(Messages(fx.report.Errors()),
            "3516 Unknown name \"Nope\" in Formula \"Nope+1\"\n"
            "3516 Unknown name \"Ghost\" in Formula \"Ghost.x\"\n"
            "3516 Unknown name \"Ghost.x\" in Formula \"Ghost.x\"\n"
            "3516 Unknown name \"Missing\" in Formula \"Orders.Missing\"\n"
            "3516 Unknown name \"Orders\" in Formula \"Orders.Missing\"\n"
            "3516 Unknown name \"Orders.Missing\" in Formula \"Orders.Missing\"\n"
            "3520 Missing argument in formula \"EXECUTEBAND\"\n"
            "3516 Unknown name \"EXECUTEBAND\" in Formula \"EXECUTEBAND()\"\n"
            "3519 Unknown band \"Nowhere\" in formula \"EXECUTEBAND(\"Nowhere\")\"\n");
}

TEST(ReportFormula, BlankFormulasAndResultChanges) {
  Fixture fx;
  // Blank text, with or without the equals sign and spaces, must evaluate without throwing and
  // leave an empty result.
  for (const char16_t* blank : {u"=", u"", u"  =  "}) {
    TQMVReportFormula f(fx.report.FmlaManager(), blank);
    EXPECT_TRUE(f.Blank());
    EXPECT_NO_THROW(f.Evaluate());
    EXPECT_TRUE(f.EvalRes().Empty);
  }
  // One object is kept for all three evaluations, since ResChanged compares with that object's
  // previous result; Eval would start afresh each time.
  TQMVReportFormula country(fx.report.FmlaManager(), u"=Country");
  country.Evaluate();
  EXPECT_TRUE(country.ResChanged());  // the first evaluation always changes
  country.Evaluate();
  EXPECT_FALSE(country.ResChanged());
  // Changes the current record in place from DE to FR, so the same formula must read the dataset
  // again and report a change.
  fx.orders.Edit();
  fx.orders.Fields(1)->SetAsString(u"FR");
  fx.orders.Post();
  country.Evaluate();
  EXPECT_TRUE(country.ResChanged());
  EXPECT_EQ(Messages(fx.report.Errors()), "");
}

}  // namespace
