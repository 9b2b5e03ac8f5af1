// Running report templates over memory datasets: band loops, print
// conditions and events, groups, master-detail, field values with line
// breaks, masks and colours, table bands, page counts, and the guards that
// keep a failed or recursive run from breaking the component.
#include <gtest/gtest.h>

#include <cstdio>

#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/runs/QMVCharRun.h"
#include "document/runs/QMVCharRuns.h"
#include "document/tables/QMVTable.h"
#include "component/QMVWordloom.h"
#include "foundation/QMVMarkup.h"
#include "platform/QMVError.h"
#include "report/QMVReport.h"
#include "tests/report/ReportTestSupport.h"

namespace {

using namespace qmv;
using namespace reporttest;

// The output as lines: a paragraph's text, a table row as "[a|b]".
std::string Lines(const TQMVLogParas& AParas) {
  std::string out;
  for (int k = 0; k < AParas.Count(); ++k) {
    TQMVLogParaItem* item = AParas.Items(k);
    if (item->IsTable()) {
      TQMVTable* t = item->AsTable();
      for (int r = 0; r < t->Count(); ++r) {
        out += "[";
        for (int c = 0; c < t->GetRows(r)->Count(); ++c) {
          if (c) out += "|";
          std::string cell = ToUtf8(t->GetRows(r)->Cells(c)->Paras().GetPlainText());
          while (!cell.empty() && (cell.back() == '\n' || cell.back() == '\r')) cell.pop_back();
          for (char& ch : cell)
            if (ch == '\r' || ch == '\n') ch = '/';
          out += cell;
        }
        out += "]\n";
      }
    } else {
      out += ToUtf8(item->GetPlainText()) + "\n";
    }
  }
  return out;
}

// Orders (Country, Amount, Id) with the given records, and a report over it.
struct TRun {
  TQMVMemDataSet orders{{{u"Country", ftString, 10}, {u"Amount", ftFloat}, {u"Id", ftInteger}}};
  TQMVReport report;
  explicit TRun(std::initializer_list<std::vector<std::u16string>> ARecords) {
    orders.SetName(u"Orders");
    orders.Open();
    AddRecords(orders, ARecords);
    report.SetDataSet(&orders);
  }
  void Load(const std::string& ADocx) {
    TMemoryStream s(ADocx);
    report.LoadFromStream(s);
  }
  std::string Create(const std::string& ADocx) {
    Load(ADocx);
    report.CreateReport();
    return Lines(report.DOCX().Editor()->Paras());
  }
};

const std::initializer_list<std::vector<std::u16string>> kThree = {
    {u"DE", u"10", u"1"}, {u"DE", u"-2", u"2"}, {u"FR", u"5.5", u"3"}};

TEST(ReportRun, LoopsConditionsAndLimits) {
  const struct {
    const char* params;
    const char* expected;
  } cases[] = {
      {"dataset: Orders", "DE 10\nDE -2\nFR 5.5\n"},
      {"", "FR 5.5\n"},  // no dataset: once, on the master's current record (the last appended)
      {"dataset: Orders\nmaxrows: 2", "DE 10\nDE -2\n"},
      {"dataset: Orders\nexpression: =Amount>0", "DE 10\nFR 5.5\n"},
      {"dataset: Orders\nexpression: =Amount", "\n"},  // not a boolean: nothing prints (an empty output
      {"dataset: Orders\nenabled: false", "\n"},        // keeps one empty paragraph)
  };
  for (const auto& c : cases) {
    TRun run(kThree);
    const std::string body = BandedRuns(1, Field("Country") + R(" ") + Field("Amount"));
    EXPECT_EQ(run.Create(Template(body, {std::string("-band\nname: Detail\n") + c.params})), c.expected)
        << c.params;
  }
  TRun empty({});
  EXPECT_EQ(empty.Create(Template(BandedRuns(1, Field("Country")), {"-band\ndataset: Orders"})), "\n");
}

TEST(ReportRun, EventsRefuseRecordsAndSeeEachPrint) {
  TRun run(kThree);
  std::vector<std::string> after;
  run.report.OnBeforePrintBand = [](TQMVReport*, TQMVReportBand* ABand, bool& APrint) {
    APrint = ABand->DataSet()->FindField(u"Id")->AsInteger() != 2;
  };
  run.report.OnAfterPrintBand = [&](TQMVReport*, TQMVReportBand* ABand) {
    after.push_back(ToUtf8(ABand->DataSet()->FindField(u"Id")->AsString()));
  };
  EXPECT_EQ(run.Create(Template(BandedRuns(1, Field("Id")), {"-band\ndataset: Orders"})), "1\n3\n");
  EXPECT_EQ(after, (std::vector<std::string>{"1", "3"}));
}

TEST(ReportRun, GroupHeadersAndFooters) {
  TRun run(kThree);
  const std::string body = BandedRuns(1, R("H ") + Field("=Country")) + BandedRuns(2, Field("Id") + R(" ") + Field("Amount")) +
                           BandedRuns(3, R("F ") + Field("=Detail.Amount|sum"));
  const std::string out = run.Create(Template(
      body, {"-band\ntype: groupheader\ncondition: =Country", "-band\ndataset: Orders\nname: Detail",
             "-band\ntype: groupfooter"}));
  EXPECT_EQ(out, "H DE\n1 10\n2 -2\nF 8.00\nH FR\n3 5.5\nF 5.50\n") << Messages(run.report.Errors());
}

TEST(ReportRun, MasterDetailThroughChildBands) {
  TRun run(kThree);
  TQMVMemDataSet lines({{u"OrderId", ftInteger}, {u"Item", ftString, 10}});
  lines.SetName(u"Lines");
  lines.Open();
  AddRecords(lines, {{u"1", u"pen"}, {u"3", u"ink"}, {u"1", u"cap"}});
  lines.AddMasterLink(u"OrderId", u"Id");
  lines.SetMaster(&run.orders);
  const std::string body = BandedRuns(1, R("Order ") + Field("Id")) + BandedRuns(2, R("- ") + Field("Lines.Item"));
  EXPECT_EQ(run.Create(Template(body, {"-band\nname: M\ndataset: Orders",
                                       "-band\nname: D\nparentband: M\ndataset: Lines"})),
            "Order 1\n- pen\n- cap\nOrder 2\nOrder 3\n- ink\n");
}

TEST(ReportRun, FieldValuesLineBreaksAndMasks) {
  TRun run({{u"a\r\nb", u"-1234.5", u"7"}, {u"a\n\nb", u"0.25", u"8"}, {u"a\r\n", u"2", u"9"}});
  const std::string body = BandedRuns(1, Field("Country") + R(";") + Field("Amount \\* mask: \"#,##0.00;[Red]-#,##0.00\"") +
                                         R(";") + Field("=Amount*2") + R(";") + Field("=Id>7") + R(";") +
                                         Field("=1/0") + R(";") + Field("Nope"));
  const std::string out = run.Create(Template(body, {"-band\ndataset: Orders"}));
  EXPECT_EQ(out, "a\nb;-1,234.50;-2469.00;FALSE;[???];[Null]\na\nb;0.25;0.50;TRUE;[???];[Null]\na;2.00;4.00;TRUE;[???];[Null]\n")
      << Messages(run.report.Errors());
}

TEST(ReportRun, FormattingSwitchesAndMaskColours) {
  TRun run({{u"DE", u"-5", u"1"}});
  const std::string body = BandedRuns(
      1, Field("Id \\* color: \"red\"") + Field("Id \\* color: 255 \\* bold: =0>Amount") +
             Field("Id \\* size: 250") + Field("Id \\* size: 14 \\* underline: \"bogus\"") +
             Field("Amount \\* mask: \"0;[Red]-0\"") + Field("Id \\* subsuperscript: \"super\" \\* fontname: \"Courier\""));
  EXPECT_EQ(run.Create(Template(body, {"-band\ndataset: Orders"})), "1111-51\n");
  EXPECT_EQ(Messages(run.report.Errors()), "3514 Unknown field parameter value \"Underline/bogus\"\n");
  const TQMVLogPara* para = run.report.DOCX().Editor()->Paras().GetParas(0);
  std::vector<std::string> got;
  for (int k = 0; k < para->Runs().Count(); ++k) {
    const TQMVCharRun* r = para->Runs().Items(k);
    if (r->RawText().empty()) continue;
    const TQMVCHPX* c = r->CHPX();
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s color %06X bold %d size %g super %d font %s", ToUtf8(r->RawText()).c_str(),
                  c && c->Find(13) >= 0 ? c->GetColor() : 0xFFFFFFu, c && c->Find(1) >= 0 && c->GetBold(),
                  c && c->Find(21) >= 0 ? c->GetSize() : 0.0, c && c->Find(18) >= 0 ? int(c->GetSubSuperscript()) : 0,
                  c && c->Find(25) >= 0 ? ToUtf8(c->GetFontName()).c_str() : "-");
    got.push_back(buf);
  }
  EXPECT_EQ(got, (std::vector<std::string>{
                     "1 color FF0000 bold 0 size 0 super 0 font -", "1 color 0000FF bold 1 size 0 super 0 font -",
                     "1 color FFFFFF bold 0 size 0 super 0 font -", "1 color FFFFFF bold 0 size 14 super 0 font -",
                     "-5 color FF0000 bold 0 size 0 super 0 font -", "1 color FFFFFF bold 0 size 0 super 2 font Courier"}));
}

TEST(ReportRun, AlternatingColoursContinueAcrossLoops) {
  TRun run(kThree);
  const std::string body = BandedRuns(1, Field("Id"));
  run.Load(Template(body, {"-band\ndataset: Orders\ncolors: (255,255,0)(255,255,255)"}));
  run.report.CreateReport();
  run.report.CreateReport();  // appends; the colour goes on where it stopped
  const TQMVLogParas& paras = run.report.DOCX().Editor()->Paras();
  ASSERT_GE(paras.Count(), 6);
  std::vector<uint32_t> colours;
  for (int k = 0; k < 6; ++k) colours.push_back(paras.GetParas(k)->PAPX()->GetColor());
  const uint32_t y = colours[0], w = colours[1];
  EXPECT_NE(y, w);
  EXPECT_EQ(colours, (std::vector<uint32_t>{y, w, y, w, y, w}));
  EXPECT_EQ(Lines(paras).substr(0, 12), "1\n2\n3\n1\n2\n3\n");
}

TEST(ReportRun, RowBandWithTotalsBelow) {
  TRun run(kThree);
  const std::string body =
      Table(Row(Cell(P(R("Id"))) + Cell(P(R("Amount")))) +
            Row(Cell(P(Start(1) + Field("Id"))) + Cell(P(Field("Amount") + End(1)))) +
            Row(Cell(P(R("Total"))) + Cell(P(Field("=Detail.Amount|sum")))));
  EXPECT_EQ(run.Create(Template(body, {"-band\nname: Detail\ndataset: Orders"})),
            "[Id|Amount]\n[1|10]\n[2|-2]\n[3|5.5]\n[Total|13.50]\n")
      << Messages(run.report.Errors());
}

TEST(ReportRun, FillTableRestartsIntoANewCopy) {
  TRun run({{u"A", u"1", u"1"}, {u"B", u"2", u"2"}, {u"C", u"3", u"3"}, {u"D", u"4", u"4"}});
  const std::string empty = Row(Cell(P("")) + Cell(P("")));
  const std::string body = Table(Row(Cell(P(Start(1) + Field("Country"))) + Cell(P(Field("Id") + End(1)))) + empty +
                                 empty + Row(Cell(P(R("Sum"))) + Cell(P(R("-")))));
  EXPECT_EQ(run.Create(Template(body, {"-band\nname: T\ndataset: Orders\nfilltable: true"})),
            "[A|1]\n[B|2]\n[C|3]\n[Sum|-]\n[D|4]\n[|]\n[|]\n[Sum|-]\n");
  // No free row below the template row: each record gets its own copy of
  // the table (the template row always takes the first record of a pass,
  // so every pass places one and the restarts end).
  TRun tight({{u"A", u"1", u"1"}, {u"B", u"2", u"2"}});
  const std::string full = Table(Row(Cell(P(Start(1) + Field("Country"))) + Cell(P(Field("Id") + End(1)))) +
                                 Row(Cell(P(R("Sum"))) + Cell(P(R("-")))));
  EXPECT_EQ(tight.Create(Template(full, {"-band\nname: T\ndataset: Orders\nfilltable: true"})),
            "[A|1]\n[Sum|-]\n[B|2]\n[Sum|-]\n");
}

TEST(ReportRun, TemplateMadeInTheModelAndSavedByOurWriter) {
  // Band comments and merge fields written by our DOCX writer read back as
  // the bands and fields they were made as.
  TWordloom made;
  made.Clear();
  TQMVLogParas& paras = made.Editor()->Paras();
  TQMVLogPara* head = paras.Count() > 0 ? paras.GetParas(0) : paras.AppendPara();
  head->AppendTextUncond(nullptr, u"Orders");
  TQMVLogPara* p = paras.AppendPara();
  TQMVComment* band = p->AppendComment(u"t", u"-band\nname: Line\ndataset: Orders\nexpression: =Amount>0");
  p->AppendTextUncond(nullptr, u"No ");
  p->AppendField(u"x", u" MERGEFIELD Id ");
  p->AppendTextUncond(nullptr, u": ");
  p->AppendField(u"x", u" MERGEFIELD Amount \\* mask: \"0.00\" ");
  p->EndComment(band);
  TMemoryStream docx;
  made.SaveToStream(docx, aftDOCX);
  TRun run(kThree);
  EXPECT_EQ(run.Create(docx.Bytes()), "No 1: 10.00\nNo 3: 5.50\n") << Messages(run.report.Errors());
}

TEST(ReportRun, TablesInsideABandCopyPerRecord) {
  TRun run(kThree);
  const std::string body = P(Start(1) + R("Order ") + Field("Id")) +
                           Table(Row(Cell(P(R("Land"))) + Cell(P(Field("Country")))) +
                                 Row(Cell(Table(Row(Cell(P(Field("=Amount*10"))))) + P("")) + Cell(P(R("in")))))  +
                           P(R("end") + End(1));
  EXPECT_EQ(run.Create(Template(body, {"-band\ndataset: Orders"})),
            "Order 1\n[Land|DE]\n[100.00|in]\nend\nOrder 2\n[Land|DE]\n[-20.00|in]\nend\nOrder 3\n[Land|FR]\n[55.00|in]\nend\n")
      << Messages(run.report.Errors());
}

TEST(ReportRun, CellBandsCopyTheirBlockPerRecord) {
  // A block of one row: the rows above it once, then one copy per record
  // with the band's cell filled and the text beside it kept; a child cell
  // band writes into the same record's block; the row below is not copied.
  TRun run({{u"A", u"1", u"1"}, {u"B", u"2", u"2"}, {u"C", u"3", u"3"}, {u"D", u"4", u"4"}, {u"E", u"5", u"5"}});
  const std::string body = Table(Row(Cell(P(R("Head"))) + Cell(P(R("-"))) + Cell(P(R("-")))) +
                                 Row(Cell(P(Start(1) + Field("Country") + End(1))) + Cell(P(R("is"))) +
                                     Cell(P(Start(2) + Field("Id") + End(2)))) +
                                 Row(Cell(P(R("Below"))) + Cell(P("")) + Cell(P(""))));
  EXPECT_EQ(run.Create(Template(body, {"-band\nname: C\ndataset: Orders", "-band\nname: I\nparentband: C"})),
            "[Head|-|-]\n[A|is|1]\n[B|is|2]\n[C|is|3]\n[D|is|4]\n[E|is|5]\n")
      << Messages(run.report.Errors());
  // A child standing in another table than its parent's block: 4503, and no report.
  TRun split(kThree);
  const std::string two = Table(Row(Cell(P(Start(1) + Field("Country") + End(1))))) + P("") +
                          Table(Row(Cell(P(Start(2) + Field("Id") + End(2)))));
  split.Load(Template(two, {"-band\nname: C\ndataset: Orders", "-band\nname: I\nparentband: C"}));
  EXPECT_EQ(Messages(split.report.Errors()), "4503 All bands must be in the same table\n");
  EXPECT_THROW(split.report.CreateReport(), EQMVError);
}

TEST(ReportRun, SubPagesComeFirstWithTheirOwnPageRecord) {
  // A contents band with a child over the orders: its pages stand before
  // the report and end in a page break; a band run from a formula of the
  // child counts in the contents' page record, the report's pages go on.
  TRun run(kThree);
  const std::string body = Banded(1, "Contents") + BandedRuns(2, Field("Id") + Field("=EXECUTEBAND(\"Where\")")) +
                           BandedRuns(3, R("at ") + Field("=PAGE() \\* mask: \"0\"")) +
                           BandedRuns(4, R("Order ") + Field("Id"));
  run.report.SetPageBreaks(true);
  const std::string out = run.Create(Template(body, {"-band\nname: Contents\ntype: subpages",
                                                     "-band\nname: Entry\nparentband: Contents\ndataset: Orders",
                                                     "-band\nname: Where\nparentband: Contents\nenabled: false",
                                                     "-band\nname: Body\ndataset: Orders\nmaxpageloops: 1"}));
  // (A page break reads as "\r\n" in its paragraph's text.)
  EXPECT_EQ(out, "Contents\n1TRUE\nat 1\n2TRUE\nat 1\n3TRUE\nat 1\r\n\nOrder 1\r\n\nOrder 2\r\n\nOrder 3\n")
      << Messages(run.report.Errors());
  const TQMVLogParas& paras = run.report.DOCX().Editor()->Paras();
  bool breakAfterContents = false;
  const TQMVLogPara* last = paras.GetParas(6);
  for (int k = 0; k < last->Runs().Count(); ++k)
    breakAfterContents = breakAfterContents || last->Runs().Items(k)->Type_() == acrtBreak;
  EXPECT_TRUE(breakAfterContents);
  EXPECT_EQ(run.report.CurrPage(), 3);
}

TEST(ReportRun, PagesCountPageBreaks) {
  for (const bool breaks : {true, false}) {
    TRun run(kThree);
    const std::string body = BandedRuns(1, Field("Id") + R("/") + Field("=PAGE()&\" of \"&PAGES()"));
    run.Load(Template(body, {"-band\ndataset: Orders\nmaxpageloops: 1"}));
    run.report.SetPageBreaks(breaks);
    run.report.CreateReport();
    const std::string out = Lines(run.report.DOCX().Editor()->Paras());
    EXPECT_EQ(out, breaks ? "1/1 of 3\r\n\n2/2 of 3\r\n\n3/3 of 3\n" : "1/1 of 1\n2/1 of 1\n3/1 of 1\n") << out;
  }
}

TEST(ReportRun, BreaksPrintPageBandsAndFillColumnsFirst) {
  // Two text columns and a break before every print after the first: a
  // column break first, then a page break; the page footer prints before
  // and the page header after each break; the header paragraph only once.
  TRun run(kThree);
  const std::string body = Banded(1, "PH") + Banded(2, "PF") + P(Start(3) + R("Title")) + P(Field("Id") + End(3)) +
                           "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:cols w:num=\"2\" w:space=\"720\"/>"
                           "</w:sectPr>";
  run.report.SetPageBreaks(true);
  const std::string out = run.Create(Template(body, {"-band\ntype: pageheader", "-band\ntype: pagefooter",
                                                     "-band\ndataset: Orders\nmaxpageloops: 1\nheaderparagraphs: 1"}));
  EXPECT_EQ(out, "PH\nTitle\n1\nPF\nPH\n2\nPF\r\n\nPH\n3\nPF\n") << Messages(run.report.Errors());
  std::vector<int> breaks;  // paragraph index * 10 + break kind
  const TQMVLogParas& paras = run.report.DOCX().Editor()->Paras();
  for (int k = 0; k < paras.Count(); ++k)
    for (int r = 0; paras.IsPara(k) && r < paras.GetParas(k)->Runs().Count(); ++r)
      if (const TQMVCharRun* cr = paras.GetParas(k)->Runs().Items(r); cr->Type_() == acrtBreak)
        breaks.push_back(k * 10 + static_cast<const TQMVCharRunBreak*>(cr)->BreakType());
  EXPECT_EQ(breaks, (std::vector<int>{30 + acrbtColumn, 60 + acrbtPageBreak}));
  EXPECT_EQ(run.report.CurrPage(), 2);
  // Without a band: the template's section reaches the output, nothing else.
  TRun none(kThree);
  EXPECT_EQ(none.Create(Template(P(R("only text")) + "<w:sectPr><w:cols w:num=\"2\"/></w:sectPr>", {})), "\n");
  EXPECT_EQ(none.report.ColumnCount(), 2);
}

TEST(ReportRun, ABandThatFillsThePageExactlyStaysOnIt) {
  // A 36 pt text area (a 108 pt page with 36 pt margins) and a band of one
  // line of exactly 12 pt: three prints fill it to the point and stay, the
  // fourth breaks.
  const std::string body =
      "<w:p><w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"240\" w:lineRule=\"exact\"/></w:pPr>" +
      Start(1) + Field("Id") + End(1) +
      "</w:p><w:sectPr><w:pgSz w:w=\"11906\" w:h=\"2160\"/><w:pgMar w:top=\"720\" w:bottom=\"720\" "
      "w:left=\"720\" w:right=\"720\" w:header=\"0\" w:footer=\"0\"/></w:sectPr>";
  for (const int records : {3, 4}) {
    SCOPED_TRACE(records);
    TRun run({});
    for (int k = 1; k <= records; ++k) AddRecords(run.orders, {{u"DE", u"1", IntToStr(k)}});
    run.Load(Template(body, {"-band\ndataset: Orders"}));
    run.report.SetPageBreaks(true);
    run.report.CreateReport();
    // Measured as the run measures them: the output's section, the laid-out template.
    EXPECT_DOUBLE_EQ(run.report.ClientHeight(), 36);
    ASSERT_EQ(run.report.MainBands().Count(), 1);
    EXPECT_DOUBLE_EQ(run.report.MainBands().Items(0)->Height(), 12);
    EXPECT_EQ(run.report.CurrPage(), records == 3 ? 1 : 2);
  }
}

TEST(ReportRun, ErrorsStopAndFailuresLeaveTheComponentUsable) {
  TRun run(kThree);
  run.Load(Template(Banded(1, "a") + Banded(2, "b"), {"-band\nname: X", "-band\nname: x"}));
  try {
    run.report.CreateReport();
    ADD_FAILURE() << "no error";
  } catch (const EQMVError& e) {
    EXPECT_STREQ(e.what(), "Can not create report, there are errors");
  }
  EXPECT_EQ(run.report.DOCX().Editor()->Paras().GetPlainText().size(), 0u);

  // A handler that raises mid-run: the next load and run work as the first.
  const std::string docx = Template(BandedRuns(1, Field("Id")), {"-band\ndataset: Orders"});
  run.report.OnAfterPrintBand = [](TQMVReport*, TQMVReportBand*) { throw EQMVError("stop"); };
  run.Load(docx);
  EXPECT_THROW(run.report.CreateReport(), EQMVError);
  run.report.OnAfterPrintBand = nullptr;
  EXPECT_EQ(run.Create(docx), "1\n2\n3\n");
}

TEST(ReportRun, ExecuteBandWithArgumentsAndItsDepthLimit) {
  TRun run(kThree);
  const std::string body = BandedRuns(1, Field("=EXECUTEBAND(\"Sub\",\"x\",Id)")) + BandedRuns(2, Field("#1") + R("-") + Field("#2") + R("-") + Field("#3"));
  const std::string out = run.Create(Template(body, {"-band\ndataset: Orders", "-band\nname: Sub\ntype: subreport"}));
  EXPECT_EQ(out, "TRUE\nx-1-\nTRUE\nx-2-\nTRUE\nx-3-\n") << Messages(run.report.Errors());

  // "#n" hyperlinks: the n-th argument after the band name as the target,
  // a URL or a place in the document; past the last, plain text.
  TRun linked({{u"DE", u"1", u"1"}});
  const std::string links = BandedRuns(1, Field("=EXECUTEBAND(\"L\",\"https://example.com/a\",\"Top\")")) +
                            BandedRuns(2, Field("Id \\* hyperlink: \"#1\"") + Field("Id \\* hyperlink: \"#2\"") +
                                              Field("Id \\* hyperlink: \"#3\""));
  EXPECT_EQ(linked.Create(Template(links, {"-band\ndataset: Orders", "-band\nname: L\ntype: subreport"})),
            "TRUE\n111\n") << Messages(linked.report.Errors());
  std::vector<std::string> kinds;
  const TQMVLogPara* lp = linked.report.DOCX().Editor()->Paras().GetParas(1);
  for (int k = 0; k < lp->Runs().Count(); ++k)
    if (const TQMVCharRun* r = lp->Runs().Items(k); r->Type_() == acrtHyperlink) {
      const TQMVHyperlink* h = static_cast<const TQMVCharRunHyperlink*>(r)->Hyperlink();
      kinds.push_back((h->Type_() == ahtURL ? "url " : "place ") + ToUtf8(h->Address()));
    } else if (!r->RawText().empty()) {
      kinds.push_back("text");
    }
  EXPECT_EQ(kinds, (std::vector<std::string>{"url https://example.com/a", "place Top", "text"}));

  // EXECUTEBANDLOOP runs the band over its dataset, each print with the arguments.
  TRun looped(kThree);
  const std::string each = BandedRuns(1, R("all:") + Field("=EXECUTEBANDLOOP(\"Each\",\"p\")")) +
                           BandedRuns(2, Field("Id") + R("/") + Field("#1"));
  EXPECT_EQ(looped.Create(Template(each, {"-band", "-band\nname: Each\ntype: subreport\ndataset: Orders"})),
            "all:TRUE\n1/p\n2/p\n3/p\n") << Messages(looped.report.Errors());

  TRun direct(kThree);
  const std::string loop = BandedRuns(1, Field("=EXECUTEBAND(\"Me\")"));
  direct.Create(Template(loop + BandedRuns(2, Field("=EXECUTEBAND(\"Me\")")),
                                                  {"-band\nname: Me\ntype: subreport", "-band"}));
  EXPECT_NE(Messages(direct.report.Errors()).find("3523 Band \"Me\" runs itself too deep in formula"), std::string::npos)
      << Messages(direct.report.Errors());
}

}  // namespace
