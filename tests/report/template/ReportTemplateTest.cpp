// Template analysis over DOCX templates: which comments are bands, their
// parameters, what they cover and where the hierarchy places them, with
// every message's exact text.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/QMVError.h"
#include "platform/data/QMVMemDataSet.h"
#include "report/QMVReport.h"
#include "report/template/QMVReportDump.h"
#include "tests/report/ReportTestSupport.h"

namespace {

using namespace qmv;
using namespace reporttest;

// Works on the caller's report, so a test can look at its datasets afterwards or load a second
// template into it.
std::string Analyse(TQMVReport& report, const std::string& docx) {
  TMemoryStream s(docx);
  report.LoadFromStream(s);
  return QMVDumpReportTemplate(report);
}

// Uses a fresh report for each call, which keeps messages and bands of different cases apart. The
// master is set before loading because dataset and field names are looked up during the load; with
// null, bands show "dataset -".
std::string Analyse(const std::string& docx, TQMVDataSet* master = nullptr) {
  TQMVReport report;
  report.SetDataSet(master);
  return Analyse(report, docx);
}

TEST(ReportTemplate, BandCommentsAndTheirParameters) {
  TQMVMemDataSet orders({{u"id", ftInteger}}), lines({{u"order_id", ftInteger}});
  orders.SetName(u"Orders");
  lines.SetName(u"Lines");
  // Only Orders is handed to the report. Lines can be found by name solely through this master
  // link.
  lines.SetMaster(&orders);
  // Lines is deliberately left closed, so that the check at the end can show that loading the
  // template opened it.
  orders.Open();
  // Six marked ranges, one for each comment in the list below. The dump has five bands, because
  // the third comment's first line is "band" without the dash.
  const std::string body = Banded(1, "a") + Banded(2, "b") + Banded(3, "c") + Banded(4, "d") + Banded(5, "e") +
                           Banded(6, "f");
  const std::string dump = Analyse(
      Template(body, {"-Band\n-name: Master\ndataset: orders\nmaxrows: 3\ncolors: +(red)(240,240,240)\n"
                      "expression: =Amount>0\nonafterprint: =1\nonafterprint: =2\npagebreaks: TRUE",
                      "-BAND\nName : Detail\nparentband: master\nDataSet: LINES\nenabled: no\nheaderparagraphs: x",
                      "band\nname: NotABand",
                      "-band\nname: Odd\ntype: dataset\nwidth: 2cm\ncolour: red\nmaxrows: many\n;name: Hidden\nname:",
                      "-band\nname: Lost\nparentband: Ghost\ndataset: nope\nuserdataset: Extra\nuserdataset: extra",
                      "-band\nname: Head\ntype: pageheader\nmaxpageloops: 5"}),
      &orders);
  // Names match without regard to case but print as first defined: "orders" gives "Orders", and
  // "userdataset: extra" adds nothing to "Extra". Repeated onafterprint lines are both kept, in
  // order. The rejected "enabled: no" leaves the band as it was, and ";name: Hidden" is skipped,
  // so Odd keeps its name. The pagebreaks setting appears on the last list line and not under
  // Master, because it belongs to the report.
  EXPECT_EQ(dump,
            "band \"Master\" type dataset mode normal dataset \"Orders\" parent - level 0 main maxrows 3 "
            "expression \"=Amount>0\" onafterprint \"=1\" onafterprint \"=2\" "
            "colors (0,0,0),(255,0,0),(240,240,240) childs \"Detail\"\n"
            "band \"Detail\" type dataset mode normal dataset \"Lines\" parent \"Master\" level 1\n"
            "band \"Odd\" type unknown mode normal dataset - parent - level 0\n"
            "band \"Lost\" type dataset mode normal dataset - parent - level 0 userdataset \"Extra\"\n"
            "band \"Head\" type pageheader mode normal dataset - parent - level 0 maxpageloops 5\n"
            "main \"Master\"; reportheader -; pageheader \"Head\"; pagefooter -; subreport -; subpages -; pagebreaks\n"
            "3504 Invalid value for boolean parameter \"enabled\"\n"
            "3511 Unknown band type \"dataset\" in Band \"Odd\"\n"
            "3508 Unknown parameter \"width\" in band \"Odd\"\n"
            "3508 Unknown parameter \"colour\" in band \"Odd\"\n"
            "3505 Invalid value for integer parameter \"maxrows\"\n"
            "3518 Invalid parameter \"name:\" in band \"Odd\"\n"
            "3500 Can not find Data Set \"nope\"\n"
            "3509 Can not find parent band \"Ghost\"\n");
  EXPECT_TRUE(lines.Active());  // found as a detail, and opened
}

// These errors do not throw: they end up among the messages, and the load returns with whatever
// was built up to that point. In each case "main -" and the empty lists show that the later steps
// did not run.
TEST(ReportTemplate, ErrorsStopTheAnalysis) {
  const std::string body = Banded(1, "a") + Banded(2, "b") + Banded(3, "c");
  const struct {
    std::vector<std::string> comments;
    // In the first case C's self-reference is refused before any link is made, so A and B still
    // stand at level 0 with no parent. In the second, A is first placed under B at level 1;
    // linking B under A would then close the loop and is refused, so the first link remains in the
    // dump. In the third, the duplicate band already exists when its name is refused, hence the
    // entry with an empty name. "a" clashes with "A", so case does not matter.
    const char* dump;
  } cases[] = {
      // Two bands naming each other would loop when printed: refused like a band naming itself.
      {{"-band\nname: A\nparentband: B", "-band\nname: B\nparentband: A", "-band\nname: C\nparentband: C"},
       "band \"A\" type dataset mode normal dataset - parent - level 0\n"
       "band \"B\" type dataset mode normal dataset - parent - level 0\n"
       "band \"C\" type dataset mode normal dataset - parent - level 0\n"
       "main -; reportheader -; pageheader -; pagefooter -; subreport -; subpages -\n"
       "4500 Parent band \"C\" can not have child band \"C\"\n"},
      {{"-band\nname: A\nparentband: B", "-band\nname: B\nparentband: A"},
       "band \"A\" type dataset mode normal dataset - parent \"B\" level 1\n"
       "band \"B\" type dataset mode normal dataset - parent - level 0 childs \"A\"\n"
       "main -; reportheader -; pageheader -; pagefooter -; subreport -; subpages -\n"
       "4500 Parent band \"A\" can not have child band \"B\"\n"},
      // A name defined twice stops the scan: the third comment is not read.
      {{"-band\nname: A", "-band\nname: a", "-band\nname: C"},
       "band \"A\" type dataset mode normal dataset - parent - level 0\n"
       "band \"\" type dataset mode normal dataset - parent - level 0\n"
       "main -; reportheader -; pageheader -; pagefooter -; subreport -; subpages -\n"
       "4502 Band \"a\" is allready defined\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Analyse(Template(body, c.comments)), c.dump);
}

TEST(ReportTemplate, ExtentsInTables) {
  // The three rows place the range marks differently: band 1 starts in one cell and ends in the
  // next cell of its row, band 2 stays inside a single cell, and band 3 starts in a row but ends
  // in the paragraph after the table.
  const std::string cells = Table(Row(Cell(P(Start(1) + R("x"))) + Cell(P(R("y") + End(1)))) +
                                  Row(Cell(P(Start(2) + R("z") + End(2))) + Cell(P(R("w")))) +
                                  Row(Cell(P(Start(3) + R("v"))) + Cell(P(R("u"))))) +
                            P(R("after") + End(3));
  // The marks decide the mode: a range across cells of one row is a tablerow band even with
  // "rowmode: false", and a range within one cell is a tablecell band. Bad leaves its row, so it
  // keeps mode normal and raises 4501. That error stops the analysis for the valid bands too,
  // which is why none of them is main.
  EXPECT_EQ(Analyse(Template(cells, {"-band\nname: Rows\nrowmode: false", "-band\nname: Block", "-band\nname: Bad"})),
            "band \"Rows\" type dataset mode tablerow dataset - parent - level 0\n"
            "band \"Block\" type dataset mode tablecell dataset - parent - level 0\n"
            "band \"Bad\" type dataset mode normal dataset - parent - level 0\n"
            "main -; reportheader -; pageheader -; pagefooter -; subreport -; subpages -\n"
            "4501 Invalid report band comment. Start and end must be on the same table row.\n");
}

TEST(ReportTemplate, GroupBandsJoinTheirDatasetBand) {
  // The order of the bands is what is tested, since group bands name no dataset band and are
  // joined by position alone.
  const std::string body =
      Banded(1, "f") + Banded(2, "h1") + Banded(3, "h2") + Banded(4, "d") + Banded(5, "f2") + Banded(6, "r");
  // Headers wait for the next dataset band, so H1 and H2 both go to D, in document order. A footer
  // joins the dataset band before it, so F goes to D, while EarlyFooter has none before it and
  // stays unattached without a message. H2 has no condition, which is only a warning: it is still
  // listed as a header and D still becomes main.
  EXPECT_EQ(Analyse(Template(body, {"-band\nname: EarlyFooter\ntype: groupfooter",
                                    "-band\nname: H1\ntype: groupheader\ncondition: =Country",
                                    "-band\nname: H2\ntype: GroupHeader", "-band\nname: D",
                                    "-band\nname: F\ntype: groupfooter", "-band\nname: R\ntype: reportfooter"})),
            "band \"EarlyFooter\" type groupfooter mode normal dataset - parent - level 0\n"
            "band \"H1\" type groupheader mode normal dataset - parent - level 0 condition \"=Country\"\n"
            "band \"H2\" type groupheader mode normal dataset - parent - level 0\n"
            "band \"D\" type dataset mode normal dataset - parent - level 0 main headers \"H1\",\"H2\" "
            "footers \"F\"\n"
            "band \"F\" type groupfooter mode normal dataset - parent - level 0\n"
            "band \"R\" type reportfooter mode normal dataset - parent - level 0\n"
            "main \"D\"; reportheader -; pageheader -; pagefooter -; subreport -; subpages -\n"
            "3515 Missing condition in band \"H2\"\n");
}

TEST(ReportTemplate, StrangersTemplatesAreBounded) {
  // The title line plus kMaxParameterLines lines holding only ";" gives one line more than the
  // limit. Lines that are skipped as parameters therefore still count towards it.
  std::string lines = "-band";
  for (int k = 0; k < TQMVReport::kMaxParameterLines; ++k) lines += "\n;";
  // Going over the limit throws, unlike a duplicate name or a parent loop, which are reported as
  // messages in a finished dump.
  EXPECT_THROW(Analyse(Template(Banded(1, "a"), {lines})), EQMVError);
  // A template that is no DOCX is refused by the reader, and a later load starts afresh.
  TQMVReport report;
  EXPECT_THROW(Analyse(report, "not a package"), EQMVError);
  // The same report object is loaded again after the failure. The exact match shows that neither
  // bands nor messages of the refused load are left over.
  EXPECT_EQ(Analyse(report, Template(Banded(1, "a"), {"-band\nname: A"})),
            "band \"A\" type dataset mode normal dataset - parent - level 0 main\n"
            "main \"A\"; reportheader -; pageheader -; pagefooter -; subreport -; subpages -\n");
}

}  // namespace

namespace {

// Builds a complex field the way Word stores it: begin mark, instruction, separator, last shown
// result, end mark, each in a run of its own. The instruction comes in whole, with its switches,
// and xml:space keeps its outer blanks. It is inserted without escaping, so it must not contain
// "<" or "&".
std::string Field(const std::string& instr) {
  return "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\">" + instr +
         "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" + R("x") +
         "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
}

TEST(ReportTemplate, FieldsResolveAgainstTheDataSets) {
  // The three types matter to the cases below: Photo is a blob that can be printed as a picture,
  // while Amount and Country are plain values.
  TQMVMemDataSet orders({{u"Amount", ftFloat}, {u"Country", ftString}, {u"Photo", ftBlob}});
  TQMVMemDataSet lines({{u"qty", ftInteger}});
  orders.SetName(u"Orders");
  lines.SetName(u"Lines");
  // As the detail of Orders, Lines can be named in a field reference although the report is given
  // Orders only.
  lines.SetMaster(&orders);
  orders.Open();
  const struct {
    // In a dotted reference of up to three parts the last part is the field and the one before it
    // the dataset, so "db.Lines.qty" reads qty in Lines and ignores "db". Anything from "|" on is
    // dropped. "#1" to "#99" are parameters stored from zero, so "#1" becomes 0 and "#99" becomes
    // 98; "#0" and "#100" give no field. A quoted text that starts with "=" is a formula.
    const char* instr;
    // Switch values lose their quotes, and "MERGEFORMAT" is passed over without a warning. "Name:
    // Q" changes the printed name while the field stays qty. The picture width of 2cm is 2 / 2.54
    // * 72 = 56.69 points, and the height not given prints as 0.
    const char* dump;  // the field line, or the message
  } cases[] = {
      {" MERGEFIELD Amount \\* mask: \"0.00\" \\* bold: =Amount>10 \\* MERGEFORMAT ",
       "  field database name \"Amount\" dataset \"Orders\" field \"Amount\" mask \"0.00\" bold \"=Amount>10\"\n"},
      {" MERGEFIELD Orders.Amount|sum ", "  field database name \"Amount\" dataset \"Orders\" field \"Amount\"\n"},
      {" MERGEFIELD Lines.qty \\* Name: Q ", "  field database name \"Q\" dataset \"Lines\" field \"qty\"\n"},
      {" MERGEFIELD db.Lines.qty ", "  field database name \"qty\" dataset \"Lines\" field \"qty\"\n"},
      {" MERGEFIELD #1 ", "  field parameter parameter 0\n"},
      {" MERGEFIELD #99 ", "  field parameter parameter 98\n"},
      {" MERGEFIELD #0 ", "3521 Invalid parameter field \"#0\" in band \"B\"\n"},
      {" MERGEFIELD #100 ", "3521 Invalid parameter field \"#100\" in band \"B\"\n"},
      // More than three parts: said so, and the third part is read in the master.
      {" MERGEFIELD a.b.Country.d ",
       "  field database name \"Country\" dataset \"Orders\" field \"Country\"\n"
       "3510 Invalid field name \"a.b.Country.d\"\n"},
      // A reference the data cannot answer stays a field that prints "[Null]".
      {" MERGEFIELD a.b.c.d ",
       "  field database name \"c\" dataset \"Orders\" field \"c\" missing\n"
       "3510 Invalid field name \"a.b.c.d\"\n3503 Can not find Field \"c\" in Data Set \"Orders\"\n"},
      {" MERGEFIELD Nope ", "  field database name \"Nope\" dataset \"Orders\" field \"Nope\" missing\n"
                            "3503 Can not find Field \"Nope\" in Data Set \"Orders\"\n"},
      {" MERGEFIELD Ghost.x ", "  field database name \"x\" missing\n3501 Unknown Data Set \"Ghost\" in Field \"x\"\n"},
      {" MERGEFIELD U.Pic \\* FieldType: imageindex ",
       "  field database name \"Pic\" dataset \"U\" field \"Pic\" imageindex\n"},
      {" MERGEFIELD U.Note \\* FieldSize: 12 ", "  field database name \"Note\" dataset \"U\" field \"Note\"\n"},
      {" MERGEFIELD \"=Amount*2\" ", "  field formula formula \"=Amount*2\"\n"},
      {" MERGEFIELD Amount \\* bogus: 1 ",
       "  field database name \"Amount\" dataset \"Orders\" field \"Amount\"\n"
       "3513 Unknown field parameter \"bogus\"\n"},
      {" MERGEFIELD Amount \\* StrikeThrough: =TRUE \\* color: \"red\" ",
       "  field database name \"Amount\" dataset \"Orders\" field \"Amount\" striketrough \"=TRUE\" color \"red\"\n"},
      {" MERGEFIELD Photo \\* FieldType: parapicture \\* Width: 2cm ",
       "  field graphic dataset \"Orders\" field \"Photo\" floating size 56.6929133858268x0\n"},
  };
  for (const auto& c : cases) {
    const std::string dump = Analyse(
        Template(P(Start(1) + Field(c.instr) + End(1)), {"-band\nname: B\nuserdataset: U"}), &orders);
    // This line is the same for every row, because the band never changes: even an invalid field
    // costs only the field or a warning, never the band or its place as main.
    const std::string head = "band \"B\" type dataset mode normal dataset - parent - level 0 main userdataset \"U\"\n";
    const std::string lists = "main \"B\"; reportheader -; pageheader -; pagefooter -; subreport -; subpages -\n";
    // Field lines belong under the band, messages after the lists.
    std::string fields, messages;
    // Splits the expected text by its first character: a line that starts with a blank is a field
    // line, any other a message. For "a.b.Country.d" the first line goes to the fields and the
    // second to the messages. Each line must end in a newline: otherwise find returns npos, npos +
    // 1 wraps to 0 and the loop starts over.
    for (size_t at = 0, nl; at < std::strlen(c.dump); at = nl + 1) {
      nl = std::string(c.dump).find('\n', at);
      (c.dump[at] == ' ' ? fields : messages) += std::string(c.dump).substr(at, nl - at + 1);
    }
    const std::string want = head + fields + lists + messages;
    EXPECT_EQ(dump, want) << c.instr;
  }
  // The user dataset's fields are made from what the template asks of them.
  TQMVReport report;
  // This part needs the report itself after loading, so it does not use the overload that keeps
  // its report local.
  report.SetDataSet(&orders);
  // U.Pic is used twice, first as an image index and then without a type. The second use finds the
  // existing field, so the dataset ends up with two fields, and Pic keeps the type from its first
  // use.
  Analyse(report, Template(P(Start(1) + Field(" MERGEFIELD U.Pic \\* FieldType: imageindex ") +
                             Field(" MERGEFIELD U.Note \\* FieldSize: 12 ") + Field(" MERGEFIELD U.Pic ") + End(1)),
                           {"-band\nname: B\nuserdataset: U"}));
  // The counts are asserted before the indexed reads below, so a missing dataset or field ends the
  // test there.
  ASSERT_EQ(report.UserDataSetCount(), 1);
  TQMVMemDataSet* u = report.UserDataSets(0);
  ASSERT_EQ(u->FieldCount(), 2);
  // An image index is a number, so "FieldType: imageindex" makes an integer field. Note asks only
  // for a size and becomes a string field of 12.
  EXPECT_EQ(u->Fields(0)->DataType(), ftInteger);
  EXPECT_EQ(u->Fields(1)->DataType(), ftString);
  EXPECT_EQ(u->Fields(1)->Size(), 12);
  // The user dataset is opened by the load as well, with no call from the test.
  EXPECT_TRUE(u->Active());
}

// Fields of a row band come from its row and from the other rows of its table.
TEST(ReportTemplate, FieldsOfTableBands) {
  TQMVMemDataSet orders({{u"Amount", ftFloat}, {u"Country", ftString}});
  orders.SetName(u"Orders");
  orders.Open();
  // The first table row lies outside band 1 but in the same table, so its Country field is there
  // to be collected too. In the last paragraph one Country field stands inside band 2, and the
  // Amount field follows its end mark.
  const std::string body =
      Table(Row(Cell(P(R("head") + Field(" MERGEFIELD Country "))) + Cell(P(R("-")))) +
            Row(Cell(P(Start(1) + Field(" MERGEFIELD Amount "))) +
                Cell(P(Field(" MERGEFIELD \"=SUM(1)\" ") + End(1))))) +
      P(Start(2) + R("before ") + Field(" MERGEFIELD Country ") + End(2) + Field(" MERGEFIELD Amount "));
  // The band's own row comes first, so Amount and the formula precede Country, although the head
  // row stands earlier in the document; "in-cell" marks the field taken from that other row. The
  // Amount after the end of band 2 appears nowhere. Neither band names a dataset, yet both are
  // main and their fields resolve in Orders, the report's own dataset.
  EXPECT_EQ(Analyse(Template(body, {"-band\nname: Rows", "-band\nname: Text"}), &orders),
            "band \"Rows\" type dataset mode tablerow dataset - parent - level 0 main\n"
            "  field database name \"Amount\" dataset \"Orders\" field \"Amount\"\n"
            "  field formula formula \"=SUM(1)\"\n"
            "  field database name \"Country\" dataset \"Orders\" field \"Country\" in-cell\n"
            "band \"Text\" type dataset mode normal dataset - parent - level 0 main\n"
            "  field database name \"Country\" dataset \"Orders\" field \"Country\"\n"
            "main \"Rows\",\"Text\"; reportheader -; pageheader -; pagefooter -; subreport -; subpages -\n");
}

}  // namespace
