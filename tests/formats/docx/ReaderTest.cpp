// The DOCX reader on small packages: the model it builds, as a dump compared
// with the expected text (sections, paragraph and character formatting,
// tables), and the faults of earlier readings, each with its fixture.
#include <gtest/gtest.h>

#include "document/paragraphs/QMVLogParas.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVErrors.h"
#include "foundation/styles/QMVNumbering.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/styles/QMVStyles.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/runs/QMVCharRun.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "formats/docx/QMVReadDOCX.h"
#include "formats/docx/QMVWriteDOCX.h"
#include "layout/flow/QMVLayoutNumbers.h"
#include "document/editor/QMVFootnotes.h"
#include "tests/formats/docx/DocxTestSupport.h"
#include "package/OPC_DOCX.h"
#include "package/XLSZipArchive.h"

using namespace qmv;
using docxtest::BuildBody;

namespace {

struct Loaded {
  TQMVErrorManager errors;
  TQMVLogDocEditor doc{aldtMain, &errors, nullptr};
  TStringList problems;
  explicit Loaded(const std::string& bytes) {
    TMemoryStream s(bytes);
    TQMVReadDOCX r(&doc);
    r.LoadFromStream(s);
    for (int i = 0; i < r.Errors().Count(); ++i) problems.Add(r.Errors()[i]);
  }
  std::string Body() const { return docxtest::DumpParas(doc.Paras()); }
};

std::string P(const std::string& props, const std::string& runs) {
  return "<w:p>" + (props.empty() ? "" : "<w:pPr>" + props + "</w:pPr>") + runs + "</w:p>";
}
std::string R(const std::string& text, const std::string& props = "") {
  return "<w:r>" + (props.empty() ? "" : "<w:rPr>" + props + "</w:rPr>") + "<w:t xml:space=\"preserve\">" + text +
         "</w:t></w:r>";
}

}  // namespace

TEST(DocxReader, ParagraphAndCharacterFormatting) {
  struct Case {
    const char* name;
    std::string body;
    std::string expected;
  };
  const Case cases[] = {
      {"exact and at-least line spacing are twips",
       P("<w:spacing w:line=\"360\" w:lineRule=\"exact\"/>", R("a")) +
           P("<w:spacing w:line=\"300\" w:lineRule=\"atLeast\"/>", R("b")) +
           P("<w:spacing w:line=\"360\" w:lineRule=\"auto\"/>", R("c")),
       "p line=18 rule=4\n  \"a\"\np line=15 rule=3\n  \"b\"\np line=1.5 rule=5\n  \"c\"\n"},
      {"spacing of 50 pt and more is kept",
       P("<w:spacing w:before=\"1200\" w:after=\"999\"/>", R("a")), "p before=60 after=49.95\n  \"a\"\n"},
      {"a missing w:ind attribute stays unset",
       P("<w:ind w:left=\"720\"/>", R("a")) + P("<w:ind w:hanging=\"360\" w:start=\"1440\"/>", R("b")),
       "p left=36\n  \"a\"\np left=72 hanging=18\n  \"b\"\n"},
      {"auto colour is the automatic colour",
       P("", R("a", "<w:color w:val=\"auto\"/>") + R("b", "<w:color w:val=\"FF0000\"/><w:b/><w:i w:val=\"0\"/>")),
       "p\n  \"a\" color=FF000000\n  \"b\" b i0 color=FF0000\n"},
      {"alignment, borders, tabs and the mark's properties",
       P("<w:jc w:val=\"both\"/><w:pBdr><w:top w:val=\"single\" w:sz=\"0\"/></w:pBdr><w:tabs><w:tab w:val=\"clear\" "
         "w:pos=\"100\"/><w:tab w:val=\"right\" w:pos=\"9000\" w:leader=\"dot\"/></w:tabs><w:rPr><w:sz "
         "w:val=\"28\"/></w:rPr>",
         R("a", "<w:sz w:val=\"21\"/><w:vertAlign w:val=\"superscript\"/><w:u w:val=\"double\"/>")),
       "p align=3 btop=0.0625 tabs=1 mark{ sz=14 }\n  \"a\" u=3 sz=10.5 vert=2\n"},
      {"tabs, breaks and symbols of one run in order",
       P("", "<w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:br/><w:br w:type=\"page\"/><w:sym w:font=\"Symbol\" "
             "w:char=\"F0B7\"/></w:r>"),
       "p\n  \"a\"\n  tab\n  \"b\"\n  break\n  break\n  \"\xEF\x82\xB7\" font=Symbol\n"},
      {"right-to-left paragraphs keep their order and flag",
       P("<w:bidi/>", R("first ") + R("second")), "p rtl\n  \"first second\"\n"},
      {"a field shows its result, not its code, and PAGE becomes a simple field",
       P("", "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> PAGE </w:instrText></w:r>"
             "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" + R("7") +
                 "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>" + R(" pages")),
       "p\n  \"7\" field=PAGE\n  \" pages\"\n"},
      {"tracked insertions and deletions keep their text",
       P("", "<w:ins w:id=\"1\" w:author=\"A\">" + R("new") + "</w:ins><w:del w:id=\"2\" w:author=\"A\"><w:r>"
             "<w:delText>old</w:delText></w:r></w:del>"),
       "p\n  \"new\" rev1\n  \"old\" rev2\n"},
  };
  for (const Case& c : cases) {
    Loaded l(BuildBody(c.body));
    EXPECT_EQ(l.Body(), c.expected) << c.name;
  }
}

TEST(DocxReader, Tables) {
  const std::string cell = "<w:tc><w:tcPr><w:tcW w:w=\"2500\" w:type=\"pct\"/></w:tcPr>" + P("", R("x")) + "</w:tc>";
  const std::string body =
      "<w:tbl><w:tblPr><w:tblW w:w=\"5000\" w:type=\"pct\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"100\"/></w:tblGrid>"
      "<w:tr><w:trPr><w:trHeight w:val=\"400\"/><w:tblHeader/></w:trPr>" + cell +
      "<w:tc><w:tcPr><w:gridSpan w:val=\"2\"/><w:vMerge w:val=\"restart\"/></w:tcPr>" + P("", R("y")) + "</w:tc></w:tr>"
      "<w:tr><w:tc><w:tcPr><w:tcW w:w=\"1440\" w:type=\"dxa\"/></w:tcPr><w:tbl><w:tr><w:tc>" + P("", R("in")) +
      "</w:tc></w:tr></w:tbl></w:tc><w:tc><w:tcPr><w:vMerge/></w:tcPr><w:p/></w:tc></w:tr></w:tbl>" + P("", R("after"));
  Loaded l(BuildBody(body));
  EXPECT_EQ(l.Body(),
            "table w=1 type=2\n"
            "  row h=20 header\n"
            "    cell w=0.5 type=2\n      p\n        \"x\"\n"
            "    cell w=100 type=0 span=2 root\n      p\n        \"y\"\n"
            "  row h=0\n"
            "    cell w=72 type=3\n"
            "      table w=0 type=1\n        row h=0\n          cell w=100 type=0\n            p\n              \"in\"\n"
            "      p\n        \"\"\n"
            "    cell w=100 type=0 merged last\n      p\n        \"\"\n"
            "p\n  \"after\"\n");
}

// A cell of automatic or zero width takes the grid columns it spans (after
// the row's gridBefore); one of its own width keeps it. Without the grid an
// automatic table kept cells of a default 100 pt, squeezing wide columns.
TEST(DocxReader, CellsOfAutomaticWidthTakeTheirGridColumns) {
  auto tc = [](const std::string& props, const char* text) {
    return "<w:tc><w:tcPr>" + props + "</w:tcPr>" + P("", R(text)) + "</w:tc>";
  };
  const std::string body =
      "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"1000\"/>"
      "<w:gridCol w:w=\"8000\"/><w:gridCol w:w=\"2000\"/></w:tblGrid>"
      "<w:tr>" + tc("<w:tcW w:w=\"0\" w:type=\"auto\"/><w:gridSpan w:val=\"2\"/>", "a") +
      tc("<w:tcW w:w=\"0\" w:type=\"dxa\"/>", "b") + "</w:tr>"
      "<w:tr><w:trPr><w:gridBefore w:val=\"1\"/></w:trPr>" + tc("<w:tcW w:w=\"0\" w:type=\"auto\"/>", "c") +
      tc("<w:tcW w:w=\"1440\" w:type=\"dxa\"/>", "d") + "</w:tr></w:tbl>" + P("", R("after")) +
      // Cells asking for more than the table's width and its grid take the grid.
      "<w:tbl><w:tblPr><w:tblW w:w=\"3000\" w:type=\"dxa\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"1000\"/>"
      "<w:gridCol w:w=\"2000\"/></w:tblGrid><w:tr>" + tc("<w:tcW w:w=\"4000\" w:type=\"dxa\"/>", "e") +
      tc("<w:tcW w:w=\"6000\" w:type=\"dxa\"/>", "f") + "</w:tr></w:tbl>" + P("", R("end"));
  Loaded l(BuildBody(body));
  EXPECT_EQ(l.Body(),
            "table w=0 type=1\n"
            "  row h=0\n"
            "    cell w=450 type=3 span=2\n      p\n        \"a\"\n"
            "    cell w=100 type=3\n      p\n        \"b\"\n"
            "  row h=0 before=1/0\n"  // the free grid column kept, without a width of its own
            "    cell w=400 type=3\n      p\n        \"c\"\n"
            "    cell w=72 type=3\n      p\n        \"d\"\n"
            "p\n  \"after\"\n"
            "table w=150 type=3\n"
            "  row h=0\n"
            "    cell w=50 type=3\n      p\n        \"e\"\n"
            "    cell w=100 type=3\n      p\n        \"f\"\n"
            "p\n  \"end\"\n");
}

// A file that gives no page size is on Letter paper, and one that gives no
// margins has an inch on every side, as word processors open them.
TEST(DocxReader, WithoutAPageSizeThePageIsLetter) {
  Loaded l(BuildBody(P("", R("text"))));
  EXPECT_EQ(l.doc.SEP()->GetPageWidth(), 612);
  EXPECT_EQ(l.doc.SEP()->GetPageHeight(), 792);
  for (double m : {l.doc.SEP()->GetMargLeft(), l.doc.SEP()->GetMargTop(), l.doc.SEP()->GetMargRight(),
                   l.doc.SEP()->GetMargBottom()})
    EXPECT_EQ(m, 72);
  Loaded given(BuildBody(P("", R("text")) + "<w:sectPr><w:pgMar w:left=\"720\" w:top=\"360\"/></w:sectPr>"));
  EXPECT_EQ(given.doc.SEP()->GetMargLeft(), 36);
  EXPECT_EQ(given.doc.SEP()->GetMargTop(), 18);
  EXPECT_EQ(given.doc.SEP()->GetMargRight(), 72);
}

// The page colour comes from w:background; "auto" or a colour that is no
// six-digit hexadecimal leaves the paper white.
TEST(DocxReader, PageColourFromTheBackground) {
  struct TCase {
    const char* Background;
    uint32_t Colour;
  } cases[] = {{"<w:background w:color=\"FFFFCC\"><v:background xmlns:v=\"urn:schemas-microsoft-com:vml\" "
                "fillcolor=\"#ffc\"/></w:background>",
                0xFFFFCC},
               {"<w:background w:color=\"auto\"/>", 0xFFFFFF},
               {"<w:background w:color=\"red\"/>", 0xFFFFFF},
               {"", 0xFFFFFF}};
  for (const TCase& c : cases) {
    docxtest::TPackage pkg;
    pkg.Document = docxtest::Document(P("", R("text")));
    pkg.Document.replace(pkg.Document.find("<w:body>"), 8, std::string(c.Background) + "<w:body>");
    Loaded l(docxtest::Build(pkg));
    EXPECT_EQ(l.doc.DOP()->GetColor(), c.Colour) << c.Background;
    // Written and read again, the page keeps its colour.
    TMemoryStream saved;
    TQMVWriteDOCX(&l.doc).SaveToStream(saved);
    Loaded again(saved.Bytes());
    EXPECT_EQ(again.doc.DOP()->GetColor(), c.Colour) << c.Background;
  }
}

TEST(DocxReader, TablesInsideContentControlsAreRead) {
  const std::string body = "<w:sdt><w:sdtPr/><w:sdtContent>" + P("", R("before")) +
                           "<w:tbl><w:tr><w:tc>" + P("", R("cell")) + "</w:tc></w:tr></w:tbl></w:sdtContent></w:sdt>";
  Loaded l(BuildBody(body));
  EXPECT_EQ(l.doc.Paras().Count(), 2);
  EXPECT_EQ(ToUtf8(l.doc.PlainText()).find("cell") != std::string::npos, true) << ToUtf8(l.doc.PlainText());
}

TEST(DocxReader, SectionsHeadersAndFooters) {
  docxtest::TPackage pkg;
  const std::string hdr = "<w:hdr xmlns:w=\"" + docxtest::kW + "\">";
  pkg.Headers[1] = hdr + P("", R("default head")) + "</w:hdr>";
  pkg.Headers[2] = hdr + P("", R("first head")) + "</w:hdr>";
  pkg.Headers[3] = hdr + "<w:p/></w:hdr>";  // nothing in it: not attached
  pkg.Footers[1] = "<w:ftr xmlns:w=\"" + docxtest::kW + "\">" + P("", R("foot")) + "</w:ftr>";
  pkg.Settings = "<w:settings xmlns:w=\"" + docxtest::kW + "\"><w:evenAndOddHeaders/></w:settings>";
  pkg.Document = docxtest::Document(
      P("<w:sectPr><w:type w:val=\"continuous\"/><w:pgSz w:w=\"16838\" w:h=\"11906\" w:orient=\"landscape\"/>"
        "<w:cols w:num=\"2\" w:space=\"720\"/></w:sectPr>",
        R("one")) +
      P("", R("two")) +
      "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"{H1}\"/><w:headerReference w:type=\"first\" "
      "r:id=\"{H2}\"/><w:headerReference w:type=\"even\" r:id=\"{H3}\"/><w:footerReference w:type=\"default\" "
      "r:id=\"{F1}\"/><w:headerReference w:type=\"default\" r:id=\"rId404\"/><w:pgSz w:w=\"12240\" w:h=\"15840\"/>"
      "<w:pgMar w:top=\"1440\" w:right=\"1800\" w:bottom=\"1440\" w:left=\"1800\" w:header=\"720\" w:footer=\"720\" "
      "w:gutter=\"0\"/><w:titlePg/></w:sectPr>");
  TQMVErrorManager errors;
  TQMVLogDocEditor doc(aldtMain, &errors, nullptr);
  doc.DOP()->SetDefaultHdrsFtrs(true);
  TMemoryStream s(docxtest::Build(pkg));
  TQMVReadDOCX(&doc).LoadFromStream(s);
  EXPECT_FALSE(doc.DOP()->GetDefaultHdrsFtrs());
  EXPECT_EQ(docxtest::Dump(doc),
            "section 12240x15840 marg 1800,1440,1800,1440 hf 720,720 cols 0 type 0 titlepg\n"
            "p\n  \"one\"\n  section 16838x11906 marg 1800,1440,1800,1440 hf 0,0 cols 2 type 1\n"
            "p\n  \"two\"\n"
            "header default\n  p\n    \"default head\"\n"
            "header first\n  p\n    \"first head\"\n"
            "footer default\n  p\n    \"foot\"\n"
            "footer first\n  p\n");  // the title page has no footer of its own: it shows none
}

// A title page without a header of its own shows none, not the default
// header; a document part with two bodies is read whole.
TEST(DocxReader, TitlePageWithoutItsOwnHeaderAndSeveralBodies) {
  docxtest::TPackage pkg;
  pkg.Headers[1] = "<w:hdr xmlns:w=\"" + docxtest::kW + "\">" + P("", R("default head")) + "</w:hdr>";
  const std::string w = " xmlns:w=\"" + docxtest::kW + "\" xmlns:r=\"" + docxtest::kR + "\"";
  pkg.Document = "<w:document" + w + "><w:body>" + P("", R("one")) + "</w:body><w:body>" + P("", R("two")) +
                 "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"{H1}\"/><w:titlePg/></w:sectPr>"
                 "</w:body></w:document>";
  Loaded l(docxtest::Build(pkg));
  ASSERT_NE(l.doc.Headers()->First(), nullptr);
  EXPECT_EQ(ToUtf8(l.doc.Headers()->First()->PlainText()), "");
  EXPECT_NE(l.doc.Headers()->Default_(), nullptr);
  EXPECT_EQ(l.doc.Footers() ? l.doc.Footers()->First() : nullptr, nullptr);  // no footers: none made
  EXPECT_EQ(l.doc.Paras().Count(), 2);
  EXPECT_NE(ToUtf8(l.doc.PlainText()).find("two"), std::string::npos);
}

// A second part for the same header replaces the first, and with it the
// text box anchored in it: the box was left anchored at a freed paragraph
// (laying out the page read it after it was freed).
TEST(DocxReader, AHeaderReadAgainTakesItsTextBoxAlong) {
  docxtest::TPackage pkg;
  const std::string hdr = "<w:hdr xmlns:w=\"" + docxtest::kW + "\" xmlns:v=\"urn:schemas-microsoft-com:vml\">";
  pkg.Headers[1] = hdr + P("", R("boxed head")) +
                   P("", "<w:r><w:pict><v:shape style=\"position:absolute;width:100pt;height:50pt\"><v:textbox>"
                         "<w:txbxContent>" + P("", R("box")) + "</w:txbxContent></v:textbox></v:shape></w:pict></w:r>") +
                   "</w:hdr>";
  pkg.Headers[2] = hdr + P("", R("plain head")) + "</w:hdr>";
  // The body's own section is read first, the paragraph's after it.
  pkg.Document = docxtest::Document(
      P("<w:sectPr><w:headerReference w:type=\"default\" r:id=\"{H2}\"/></w:sectPr>", R("one")) + P("", R("two")) +
      "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"{H1}\"/></w:sectPr>");
  Loaded l(docxtest::Build(pkg));
  ASSERT_NE(l.doc.Headers()->Default_(), nullptr);
  EXPECT_EQ(ToUtf8(l.doc.Headers()->Default_()->PlainText()).find("plain head") != std::string::npos, true);
  EXPECT_EQ(l.doc.TextBoxes()->Count(), 0);
}

// The package's reading budget is a setting of the process, which the
// reader's archive takes when it opens.
TEST(DocxReader, ThePackageBudgetIsASetting) {
  docxtest::TPackage pkg;
  pkg.Document = docxtest::Document(P("", R(std::string(3 << 20, 'x'))));
  const std::string bytes = docxtest::Build(pkg);
  struct TRestore {
    TXLSZipLimits saved = TXLSZipLimits::Defaults();
    ~TRestore() { TXLSZipLimits::Defaults() = saved; }
  } restore;
  TXLSZipLimits::Defaults().MaxTotalSize = 2 << 20;
  try {
    Loaded l(bytes);
    ADD_FAILURE() << "read past the budget";
  } catch (const EQMVError& e) {
    EXPECT_STREQ(e.what(), "ZIP archive inflates to more than 2 MB");
  }
  TXLSZipLimits::Defaults().MaxTotalSize = 8 << 20;
  Loaded l(bytes);
  EXPECT_EQ(l.doc.Paras().GetParas(0)->Len(), 3 << 20);
}

TEST(DocxReader, UnknownContentIsReportedAndReadingGoesOn) {
  // Each report names the row of its element, as the binding counts rows.
  Loaded l(BuildBody("<w:bogus/>\n" + P("", "<w:r><w:t>a</w:t>\n\n<w:strange/></w:r>")));
  EXPECT_EQ(ToUtf8(l.doc.PlainText()), "a");
  ASSERT_EQ(l.problems.Count(), 2);
  EXPECT_EQ(ToUtf8(l.problems[0]), "Row 3: Unknown Element \"w:bogus\"");
  EXPECT_EQ(ToUtf8(l.problems[1]), "Row 5: Unknown Element \"w:strange\"");
  // Values the binding refuses are reported first, once, before what the
  // mapping leaves out.
  Loaded v(BuildBody("<w:bogus/>\n" + P("", "<w:r><w:rPr><w:sz w:val=\"abc\"/></w:rPr><w:t>a</w:t></w:r>")));
  ASSERT_EQ(v.problems.Count(), 2);
  EXPECT_NE(ToUtf8(v.problems[0]).find("Unknown Value \"w:val=abc\""), std::string::npos);
  EXPECT_EQ(ToUtf8(v.problems[1]), "Row 3: Unknown Element \"w:bogus\"");
}

TEST(DocxReader, OtherPrefixesForTheMainNamespace) {
  const std::string doc = "<?xml version=\"1.0\"?><ns0:document xmlns:ns0=\"" + docxtest::kW +
                          "\"><ns0:body><ns0:p><ns0:r><ns0:rPr><ns0:b/></ns0:rPr><ns0:t>x</ns0:t></ns0:r></ns0:p>"
                          "</ns0:body></ns0:document>";
  docxtest::TPackage pkg;
  pkg.Document = doc;
  Loaded l(docxtest::Build(pkg));
  EXPECT_EQ(l.Body(), "p\n  \"x\" b\n");
}

TEST(DocxReader, UnreadablePackagesRaise) {
  TQMVErrorManager errors;
  TQMVLogDocEditor doc(aldtMain, &errors, nullptr);
  for (const char* bytes : {"not a zip", ""}) {
    TMemoryStream s(bytes);
    TQMVReadDOCX r(&doc);
    EXPECT_THROW(r.LoadFromStream(s), EQMVError);
  }
  // Malformed XML in the main part raises before the document is touched,
  // also where it comes after blocks that read well (the body is mapped
  // block by block as it is read).
  doc.AppendPara(u"kept");
  std::string good;
  for (int i = 0; i < 200; ++i) good += P("", "<w:r><w:t>new</w:t></w:r>");
  const std::string doc0 = docxtest::Document(good);
  for (const std::string& bad : {std::string("not xml at all"), docxtest::Document(good + "<w:p><w:r></w:p>"),
                                 doc0.substr(0, doc0.size() - 20)}) {
    docxtest::TPackage pkg;
    pkg.Document = bad;
    TMemoryStream s(docxtest::Build(pkg));
    TQMVReadDOCX r(&doc);
    EXPECT_THROW(r.LoadFromStream(s), EQMVError);
    EXPECT_NE(ToUtf8(doc.PlainText()).find("kept"), std::string::npos);
    EXPECT_EQ(ToUtf8(doc.PlainText()).find("new"), std::string::npos);
  }
}

// Styles and lists: bases named before their definition, the default style
// as the document's base, two w:num over one definition sharing its levels.
TEST(DocxReader, StylesAndNumbering) {
  const std::string W = "xmlns:w=\"" + docxtest::kW + "\"";
  const std::string styles =
      "<w:styles " + W + "><w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val=\"22\"/></w:rPr></w:rPrDefault>"
      "</w:docDefaults><w:style w:type=\"paragraph\" w:styleId=\"H1\"><w:name w:val=\"heading 1\"/>"
      "<w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:rPr><w:b/></w:rPr></w:style>"
      "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
      "<w:pPr><w:spacing w:after=\"200\"/></w:pPr></w:style>"
      "<w:style w:type=\"character\" w:styleId=\"Hid\"><w:name w:val=\"Hidden\"/><w:hidden/></w:style>"
      "<w:style w:type=\"character\" w:styleId=\"Em\"><w:name w:val=\"Emphasis\"/>"
      "<w:rPr><w:i/></w:rPr></w:style>"
      "<w:style w:type=\"table\" w:styleId=\"Grid\"><w:name w:val=\"Table Grid\"/><w:tblPr><w:tblW w:w=\"0\" "
      "w:type=\"auto\"/><w:jc w:val=\"center\"/><w:tblInd w:w=\"108\" w:type=\"dxa\"/><w:tblBorders><w:top "
      "w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/><w:insideV w:val=\"dashed\" w:sz=\"8\" "
      "w:space=\"0\" w:color=\"FF0000\"/></w:tblBorders><w:tblCellMar><w:left w:w=\"108\" w:type=\"dxa\"/>"
      "</w:tblCellMar></w:tblPr><w:tblStylePr w:type=\"firstRow\"><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:rPr><w:b/>"
      "</w:rPr><w:trPr><w:trHeight w:val=\"400\"/></w:trPr><w:tcPr><w:tcBorders><w:bottom w:val=\"double\" "
      "w:sz=\"12\" w:space=\"0\" w:color=\"00FF00\"/></w:tcBorders><w:shd w:val=\"clear\" w:color=\"auto\" "
      "w:fill=\"D9D9D9\"/></w:tcPr></w:tblStylePr><w:tblStylePr w:type=\"band1Horz\"><w:tblPr><w:tblCellMar>"
      "<w:top w:w=\"57\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr></w:tblStylePr><w:tcPr><w:tcMar><w:left w:w=\"40\" "
      "w:type=\"dxa\"/></w:tcMar></w:tcPr></w:style></w:styles>";
  const std::string numbering =
      "<w:numbering " + W + "><w:abstractNum w:abstractNumId=\"7\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"3\"/>"
      "<w:numFmt w:val=\"lowerRoman\"/><w:lvlText w:val=\"%1)\"/></w:lvl><w:lvl w:ilvl=\"1\"><w:numFmt "
      "w:val=\"ordinal\"/></w:lvl><w:lvl w:ilvl=\"2\"><w:numFmt w:val=\"decimalZero\"/></w:lvl><w:lvl "
      "w:ilvl=\"3\"><w:numFmt w:val=\"none\"/><w:lvlText w:val=\"\"/></w:lvl><w:lvl w:ilvl=\"12\"/></w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId "
      "w:val=\"7\"/></w:num><w:num w:numId=\"2\"><w:abstractNumId w:val=\"7\"/></w:num></w:numbering>";
  docxtest::TPackage pkg;
  pkg.Document = docxtest::Document(
      P("<w:pStyle w:val=\"H1\"/><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"2\"/></w:numPr>",
        R("x", "<w:rStyle w:val=\"Em\"/>")) +
      P("<w:numPr><w:ilvl w:val=\"1\"/><w:numId w:val=\"1\"/></w:numPr>", R("y")) +
      P("<w:numPr><w:numId w:val=\"9\"/></w:numPr>", R("z")));
  pkg.Parts["word/styles.xml"] = {"styles", styles};
  pkg.Parts["word/numbering.xml"] = {"numbering", numbering};
  Loaded l(docxtest::Build(pkg));
  TQMVStyles& st = *l.doc.Styles();
  TQMVStyle* h1 = st.Find(u"H1");
  ASSERT_NE(h1, nullptr);
  EXPECT_EQ(h1->GetBasedOn(), st.Find(u"Normal"));
  EXPECT_EQ(static_cast<TQMVParaStyle*>(h1)->GetNext(), st.Find(u"Normal"));
  EXPECT_TRUE(st.Find(u"Hid")->GetHidden());  // a style in use is shown again
  EXPECT_EQ(st.DefaultPara(), st.Find(u"Normal"));
  EXPECT_EQ(l.doc.MasterPAP().SpaceAfter, 10);
  EXPECT_EQ(l.doc.MasterCHP().Size, 11);
  const TQMVLogPara* p0 = l.doc.Paras().GetParas(0);
  const TQMVLogPara* p1 = l.doc.Paras().GetParas(1);
  EXPECT_EQ(p0->PAPX()->GetStyle(), h1);
  EXPECT_EQ(p0->GetItems(0)->CHPX()->GetStyle(), st.Find(u"Em"));
  ASSERT_NE(p0->PAPX()->GetNumbering(), nullptr);
  const TQMVNumbering* lvl0 = l.doc.Numberings()->Find(7, 0);
  ASSERT_NE(lvl0, nullptr);
  EXPECT_EQ(p0->PAPX()->GetNumbering(), lvl0);
  EXPECT_EQ(lvl0->GetStyle(), anstLowerRoman);
  EXPECT_EQ(lvl0->GetStartVal(), 3);
  EXPECT_EQ(ToUtf8(lvl0->GetText()), "%1)");
  EXPECT_EQ(l.doc.Numberings()->Find(7, 1)->GetStyle(), anstBullet);  // ordinal keeps the new level's style
  EXPECT_EQ(p1->PAPX()->GetNumbering(), l.doc.Numberings()->Find(7, 1));
  EXPECT_EQ(l.doc.Paras().GetParas(2)->PAPX()->GetNumbering(), nullptr);
  EXPECT_EQ(l.doc.Numberings()->Find(7, 3)->GetStyle(), anstNone);  // a list level without numbers

  // Saved and read again, the sheet is the same: styles with their bases,
  // lists with their formats (the extended ones too), defaults.
  TMemoryStream saved;
  TQMVWriteDOCX(&l.doc).SaveToStream(saved);
  Loaded again(saved.Bytes());
  const std::string sheet = docxtest::DumpSheet(l.doc, false);
  EXPECT_NE(sheet.find("Grid \"Table Grid\" table jc=1 ind=5.4 ml=5.4 bt=2/0.5/FF000000/0 bv=6/1/FF0000/0 w=1/0"),
            std::string::npos) << sheet;
  // Its conditional formats and its cells' margins, which the model holds.
  for (const char* read : {" cells ml=2\n", "cond 1 h=20 align=1", " b cells bb=4/1.5/00FF00/0 fill=D9D9D9\n",
                           "cond 7 table mt=2.85"})
    EXPECT_NE(sheet.find(read), std::string::npos) << read << "\n" << sheet;
  EXPECT_EQ(docxtest::DumpSheet(again.doc, false), sheet);
  TMemoryStream in(saved.Bytes());
  TOPC_DOCX opc;
  opc.OpenRead(in);
  std::unique_ptr<TStream> part = opc.ReadNumbering();
  ASSERT_NE(part, nullptr);
  std::string xml(static_cast<size_t>(part->Size()), '\0');
  part->Read(xml.data(), part->Size());
  xml = docxtest::Tight(xml);
  EXPECT_NE(xml.find("<w:lvl w:ilvl=\"2\"><w:start w:val=\"0\"/><w:numFmt w:val=\"decimalZero\"/>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<w:lvl w:ilvl=\"3\"><w:start w:val=\"0\"/><w:numFmt w:val=\"none\"/>"), std::string::npos);
}

// The model reads lists from the paragraph alone, so a list that a
// paragraph style names reaches its paragraphs: the style's w:numPr gives
// the list, the level that links back to the style (w:pStyle) its level,
// the paragraph's own w:ilvl or w:numId 0 win over the style.
TEST(DocxReader, ListsOfParagraphStyles) {
  const std::string W = "xmlns:w=\"" + docxtest::kW + "\"";
  const std::string styles =
      "<w:styles " + W + "><w:style w:type=\"paragraph\" w:styleId=\"LN\"><w:name w:val=\"List Number\"/>"
      "<w:pPr><w:numPr><w:numId w:val=\"3\"/></w:numPr></w:pPr></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"LN2\"><w:name w:val=\"List Number 2\"/><w:basedOn w:val=\"LN\"/>"
      "</w:style><w:style w:type=\"paragraph\" w:styleId=\"Plain\"><w:name w:val=\"Plain\"/></w:style></w:styles>";
  const std::string numbering =
      "<w:numbering " + W + "><w:abstractNum w:abstractNumId=\"4\"><w:lvl w:ilvl=\"0\"><w:numFmt "
      "w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/></w:lvl><w:lvl w:ilvl=\"1\"><w:pStyle w:val=\"LN2\"/>"
      "<w:numFmt w:val=\"lowerLetter\"/><w:lvlText w:val=\"%2)\"/></w:lvl></w:abstractNum>"
      "<w:num w:numId=\"3\"><w:abstractNumId w:val=\"4\"/></w:num></w:numbering>";
  docxtest::TPackage pkg;
  pkg.Document = docxtest::Document(
      P("<w:pStyle w:val=\"LN\"/>", R("style list")) + P("<w:pStyle w:val=\"LN2\"/>", R("level of the style")) +
      P("<w:pStyle w:val=\"LN2\"/><w:numPr><w:ilvl w:val=\"0\"/></w:numPr>", R("own level")) +
      P("<w:pStyle w:val=\"LN\"/><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"0\"/></w:numPr>", R("removed")) +
      P("<w:pStyle w:val=\"Plain\"/>", R("none")));
  pkg.Parts["word/styles.xml"] = {"styles", styles};
  pkg.Parts["word/numbering.xml"] = {"numbering", numbering};
  Loaded l(docxtest::Build(pkg));
  const TQMVNumberings& n = *l.doc.Numberings();
  const TQMVNumberingRef* expected[] = {n.Find(4, 0), n.Find(4, 1), n.Find(4, 0), nullptr, nullptr};
  ASSERT_NE(expected[0], nullptr);
  ASSERT_NE(expected[1], nullptr);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(l.doc.Paras().GetParas(i)->PAPX()->GetNumbering(), expected[i]) << i;
}

// A paragraph that names no style, or one the file lacks, has the default
// paragraph style, and with it the alignment of that style and of the styles
// it is based on (a centred Normal, a heading based on it); saved, the
// default style is left unnamed again and the alignment stays.
TEST(DocxReader, UnstyledParagraphsHaveTheDefaultStyle) {
  const std::string W = "xmlns:w=\"" + docxtest::kW + "\"";
  const std::string styles =
      "<w:styles " + W + "><w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"a\"><w:name w:val=\"Normal\"/>"
      "<w:pPr><w:jc w:val=\"center\"/></w:pPr></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"H\"><w:name w:val=\"Heading\"/><w:basedOn w:val=\"a\"/></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"L\"><w:name w:val=\"Left\"/><w:basedOn w:val=\"a\"/>"
      "<w:pPr><w:jc w:val=\"left\"/></w:pPr></w:style></w:styles>";
  docxtest::TPackage pkg;
  pkg.Document = docxtest::Document(P("", R("no properties")) + P("<w:ind w:left=\"20\"/>", R("own indent")) +
                                    P("<w:pStyle w:val=\"Missing\"/>", R("unknown style")) +
                                    P("<w:pStyle w:val=\"H\"/>", R("based on the default")) +
                                    P("<w:pStyle w:val=\"L\"/>", R("own left")) +
                                    P("<w:jc w:val=\"right\"/>", R("own right")));
  pkg.Parts["word/styles.xml"] = {"styles", styles};
  const TQMVPapTextAlign expected[] = {qmptaCenter, qmptaCenter, qmptaCenter, qmptaCenter, qmptaLeft, qmptaRight};
  const char* style[] = {"a", "a", "a", "H", "L", "a"};
  Loaded l(docxtest::Build(pkg));
  TMemoryStream saved;
  TQMVWriteDOCX(&l.doc).SaveToStream(saved);
  Loaded again(saved.Bytes());
  for (const Loaded* d : {&l, &again}) {
    ASSERT_EQ(d->doc.Paras().Count(), 6);
    for (int i = 0; i < 6; ++i) {
      const TQMVPAPX* papx = d->doc.Paras().GetParas(i)->PAPX();
      ASSERT_NE(papx->GetStyle(), nullptr) << i;
      EXPECT_EQ(ToUtf8(papx->GetStyle()->GetId()), style[i]) << i;
      EXPECT_EQ(papx->GetStyleAlignment(), expected[i]) << i;
    }
  }
  TMemoryStream in(saved.Bytes());
  TOPC_DOCX opc;
  opc.OpenRead(in);
  std::unique_ptr<TStream> part = opc.ReadDocument();
  ASSERT_NE(part, nullptr);
  std::string xml(static_cast<size_t>(part->Size()), '\0');
  part->Read(xml.data(), part->Size());
  EXPECT_EQ(xml.find("w:val=\"a\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("w:val=\"H\""), std::string::npos) << xml;
}

// A list instance with level overrides restarts its abstract list where it
// is first used (w:startOverride), or numbers a level its own way (w:lvl in
// w:lvlOverride); the other instances of that abstract list continue from
// there, as word processors count them. Saved and read again, the numbers
// are the same.
TEST(DocxReader, ListOverridesRestartTheirList) {
  const std::string W = "xmlns:w=\"" + docxtest::kW + "\"";
  const std::string numbering =
      "<w:numbering " + W + "><w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/>"
      "<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/></w:lvl></w:abstractNum>"
      "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"
      "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"0\"/><w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"1\"/>"
      "</w:lvlOverride></w:num>"
      "<w:num w:numId=\"3\"><w:abstractNumId w:val=\"0\"/><w:lvlOverride w:ilvl=\"0\"><w:lvl w:ilvl=\"0\">"
      "<w:start w:val=\"5\"/><w:numFmt w:val=\"upperRoman\"/><w:lvlText w:val=\"%1)\"/></w:lvl></w:lvlOverride></w:num>"
      "</w:numbering>";
  auto item = [](int numId) {
    return P("<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"" + std::to_string(numId) + "\"/></w:numPr>", R("item"));
  };
  docxtest::TPackage pkg;
  pkg.Document = docxtest::Document(item(1) + item(1) + item(1) + item(2) + item(1) + item(1) + item(3) + item(1));
  pkg.Parts["word/numbering.xml"] = {"numbering", numbering};
  auto numbers = [](TQMVLogDocEditor& ADoc) {
    TQMVListNumbering state;
    std::string out;
    for (int i = 0; i < ADoc.Paras().Count(); ++i) {
      TQMVLogPara* p = ADoc.Paras().GetParas(i);
      if (p->PAPX() && p->PAPX()->GetNumbering()) QMVDoParaNumbering(*p, state);
      out += ToUtf8(p->NumbText()) + " ";
    }
    return out;
  };
  Loaded l(docxtest::Build(pkg));
  EXPECT_EQ(numbers(l.doc), "1. 2. 3. 1. 2. 3. V) VI) ");
  TMemoryStream saved;
  TQMVWriteDOCX(&l.doc).SaveToStream(saved);
  Loaded again(saved.Bytes());
  EXPECT_EQ(numbers(again.doc), "1. 2. 3. 1. 2. 3. V) VI) ");
}

// A body written in several w:body elements is read whole, in order, and
// the last one's section is the document's; a page break before a
// paragraph is read and written back.
TEST(DocxReader, SeveralBodiesAndPageBreakBefore) {
  docxtest::TPackage pkg;
  pkg.Document = docxtest::Document(P("", R("one")) + P("<w:pageBreakBefore/>", R("two")) + "</w:body><w:body>" +
                                    P("<w:pageBreakBefore w:val=\"0\"/>", R("three")) +
                                    "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>");
  Loaded l(docxtest::Build(pkg));
  const std::string dump = docxtest::Dump(l.doc, true);
  ASSERT_EQ(l.doc.Paras().Count(), 3) << dump;
  EXPECT_EQ(ToUtf8(l.doc.Paras().GetParas(2)->GetPlainText()), "three");
  EXPECT_NEAR(l.doc.SEP()->GetPageWidth(), 595.3, 0.01);
  EXPECT_TRUE(l.doc.Paras().GetParas(1)->PAPX()->GetStyledPageBreakBefore());
  EXPECT_FALSE(l.doc.Paras().GetParas(2)->PAPX()->GetStyledPageBreakBefore());
  EXPECT_NE(dump.find(" pagebb"), std::string::npos) << dump;
  TMemoryStream saved;
  TQMVWriteDOCX(&l.doc).SaveToStream(saved);
  Loaded again(saved.Bytes());
  EXPECT_EQ(docxtest::Dump(again.doc, true), dump);
}

// Notes are read before the body, so that its references find them by
// their file id: separators are skipped, a note without its mark gets one,
// a reference to a note that is not there stands for nothing. A drop cap's
// frame is kept as the file gives it. Both survive a save: each note in the
// notes part after its two separators.
TEST(DocxReader, NotesAndFramesBothWays) {
  const std::string W = "xmlns:w=\"" + docxtest::kW + "\"";
  auto note = [](const std::string& kind, const std::string& id, const std::string& content) {
    return "<w:" + kind + " w:id=\"" + id + "\">" + content + "</w:" + kind + ">";
  };
  const std::string footnotes =
      "<w:footnotes " + W + "><w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p>"
      "</w:footnote><w:footnote w:type=\"continuationSeparator\" w:id=\"0\"><w:p><w:r><w:continuationSeparator/>"
      "</w:r></w:p></w:footnote>" +
      note("footnote", "5", P("", "<w:r><w:footnoteRef/></w:r>" + R(" first note")) + P("", R("its second line"))) +
      note("footnote", "7", P("", R("no mark"))) + "</w:footnotes>";
  const std::string endnotes =
      "<w:endnotes " + W + ">" + note("endnote", "2", P("", "<w:r><w:endnoteRef/></w:r>" + R(" an endnote"))) +
      "</w:endnotes>";
  docxtest::TPackage pkg;
  pkg.Document = docxtest::Document(
      P("<w:framePr w:dropCap=\"drop\" w:lines=\"3\" w:wrap=\"around\" w:vAnchor=\"text\" w:hAnchor=\"text\"/>", R("D")) +
      P("", R("rop") + "<w:r><w:footnoteReference w:id=\"7\"/></w:r>" + R(" and") +
                "<w:r><w:footnoteReference w:id=\"5\"/></w:r>" + "<w:r><w:endnoteReference w:id=\"2\"/></w:r>" +
                "<w:r><w:footnoteReference w:id=\"99\"/></w:r>"));
  pkg.Parts["word/footnotes.xml"] = {"footnotes", footnotes};
  pkg.Parts["word/endnotes.xml"] = {"endnotes", endnotes};
  Loaded l(docxtest::Build(pkg));
  EXPECT_EQ(docxtest::Dump(l.doc),
            "section 12240x15840 marg 1440,1440,1440,1440 hf 709,709 cols 0 type 0\n"
            "p\n  \"D\"\n  frame dropcap=1 lines=3 wrap=2 hanchor=0\n"
            "p\n  \"rop\"\n  footnote ref 2\n  \" and\"\n  footnote ref 1\n  endnote ref 1\n"
            "footnotes\n"
            "  p\n    footnote mark 1\n    \" first note\"\n  p\n    \"its second line\"\n"
            "  p\n    footnote mark 2\n    \"no mark\"\n"
            "endnotes\n  p\n    endnote mark 1\n    \" an endnote\"\n")
      << docxtest::Dump(l.doc);
  ASSERT_EQ(l.doc.FootnotesList()->Count(), 2);
  EXPECT_EQ(l.doc.FootnotesList()->Items(0)->FileId(), 5);
  EXPECT_EQ(l.doc.FootnotesList()->Items(0)->EndPara(), l.doc.Footnotes()->Paras().GetParas(1));
  EXPECT_EQ(l.doc.EndnotesList()->Count(), 1);
  TMemoryStream saved;
  TQMVWriteDOCX(&l.doc).SaveToStream(saved);
  Loaded again(saved.Bytes());
  EXPECT_EQ(docxtest::Dump(again.doc), docxtest::Dump(l.doc));
  EXPECT_EQ(again.problems.Count(), 0);
}

// Hyperlinks: a target of the main part, one of a header's own
// relationships, one of the footnotes part's own, and a bookmark anchor; the
// runs inside become hyperlink runs, and a save writes each part's links
// through relationships of its own.
TEST(DocxReader, HyperlinksBothWays) {
  const std::string W = " xmlns:w=\"" + docxtest::kW + "\" xmlns:r=\"" + docxtest::kR + "\"";
  docxtest::TPackage pkg;
  pkg.Links = {{"main", "https://example.org/main"},
               {"head", "https://example.org/header"},
               {"note", "https://example.org/note"}};
  pkg.Parts["word/footnotes.xml"] = {
      "footnotes", "<w:footnotes" + W + "><w:footnote w:id=\"1\"><w:p><w:r><w:footnoteRef/></w:r><w:hyperlink r:id=\"{L:note}\">" +
                       R("in note") + "</w:hyperlink></w:p></w:footnote></w:footnotes>"};
  pkg.Headers[1] = "<w:hdr" + W + "><w:p><w:hyperlink r:id=\"{L:head}\">" + R("in header") +
                   "</w:hyperlink></w:p></w:hdr>";
  pkg.Document = docxtest::Document(
      P("", R("see ") + "<w:hyperlink r:id=\"{L:main}\" w:history=\"1\">" + R("the ") + R("site", "<w:b/>") +
                "</w:hyperlink>" + R(" or ") + "<w:hyperlink w:anchor=\"intro\">" + R("the intro") +
                "</w:hyperlink><w:hyperlink r:id=\"rIdMissing\">" + R(" plain") + "</w:hyperlink>" +
                "<w:r><w:footnoteReference w:id=\"1\"/></w:r>") +
      "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"{H1}\"/></w:sectPr>");
  Loaded l(docxtest::Build(pkg));
  const std::string dump = docxtest::Dump(l.doc);
  EXPECT_NE(dump.find("  \"see \"\n  \"the \" link=https://example.org/main\n  \"site\" link=https://example.org/main b\n"
                      "  \" or \"\n  \"the intro\" link#intro\n  \" plain\"\n"),
            std::string::npos)
      << dump;
  EXPECT_NE(dump.find("header default\n  p\n    \"in header\" link=https://example.org/header\n"), std::string::npos)
      << dump;
  EXPECT_NE(dump.find("footnotes\n  p\n    footnote mark 1\n    \"in note\" link=https://example.org/note\n"),
            std::string::npos)
      << dump;
  TMemoryStream saved;
  TQMVWriteDOCX(&l.doc).SaveToStream(saved);
  Loaded again(saved.Bytes());
  EXPECT_EQ(docxtest::Dump(again.doc), dump);
}

// A HYPERLINK field's result becomes hyperlink runs (a URL, a URL with an
// anchor, a bookmark alone); other fields keep their result as text.
TEST(DocxReader, HyperlinkFields) {
  auto field = [](const std::string& instr, const std::string& result) {
    return "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\">" + instr +
           "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" + result +
           "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
  };
  Loaded l(BuildBody(
      P("", field(" HYPERLINK \"https://example.org/a b\" \\o \"tip\" ", R("one ") + R("two", "<w:b/>"))) +
      P("", field(" HYPERLINK \"https://example.org/\" \\l \"part\"", R("anchored"))) +
      P("", field("HYPERLINK \\l \"_Toc1\"", R("toc"))) + P("", field(" PAGE ", R("3")))));
  EXPECT_EQ(l.Body(),
            "p\n  \"one \" link=https://example.org/a b\n  \"two\" link=https://example.org/a b b\n"
            "p\n  \"anchored\" link=https://example.org/#part\n"
            "p\n  \"toc\" link#_Toc1\n"
            "p\n  \"3\" field=PAGE\n");
}

// Bookmarks: a start takes effect where the next content begins (a start
// between paragraphs at the next paragraph), an empty range stays a point,
// "_GoBack" leaves no trace, an end without start is ignored; a save keeps
// them, so an anchor link still finds its bookmark.
TEST(DocxReader, BookmarksBothWays) {
  Loaded l(BuildBody(
      P("", R("a") + "<w:bookmarkStart w:id=\"1\" w:name=\"range\"/>" + R("b") + "<w:bookmarkEnd w:id=\"1\"/>" +
                "<w:bookmarkStart w:id=\"2\" w:name=\"point\"/><w:bookmarkEnd w:id=\"2\"/>" +
                "<w:bookmarkStart w:id=\"3\" w:name=\"_GoBack\"/><w:bookmarkEnd w:id=\"3\"/><w:bookmarkEnd w:id=\"9\"/>") +
      "<w:bookmarkStart w:id=\"4\" w:name=\"across\"/>" + P("", R("c")) +
      P("", "<w:hyperlink w:anchor=\"across\">" + R("d") + "</w:hyperlink><w:bookmarkEnd w:id=\"4\"/>")));
  const std::string dump = l.Body();
  EXPECT_EQ(dump,
            "p\n  \"a\"\n  bookmark range\n  \"b\"\n  bookmark end range\n  bookmark point\n"
            "p\n  bookmark across\n  \"c\"\n"
            "p\n  \"d\" link#across\n  bookmark end across\n");
  EXPECT_EQ(l.doc.Bookmarks()->Count(), 3);
  TMemoryStream saved;
  TQMVWriteDOCX(&l.doc).SaveToStream(saved);
  Loaded again(saved.Bytes());
  EXPECT_EQ(again.Body(), dump);
}

// A style the file defines is the file's whole definition: the same style of
// the built-in sheet a new document starts with keeps none of its spacing,
// keep-with-next, colour or base (they changed every heading of a file read
// through the document component), also where the file gives no list.
TEST(DocxReader, FileStylesReplaceTheBuiltInOnesOfTheSameId) {
  const std::string W = "xmlns:w=\"" + docxtest::kW + "\"";
  const std::string builtIn =
      "<w:styles " + W + "><w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\">"
      "<w:name w:val=\"Normal\"/></w:style><w:style w:type=\"paragraph\" w:styleId=\"Heading1\">"
      "<w:name w:val=\"heading 1\"/><w:basedOn w:val=\"Normal\"/><w:pPr><w:keepNext/>"
      "<w:spacing w:before=\"480\" w:after=\"0\"/></w:pPr><w:rPr><w:color w:val=\"2E74B5\"/><w:sz w:val=\"28\"/>"
      "</w:rPr></w:style><w:style w:type=\"character\" w:styleId=\"Strong\"><w:name w:val=\"Strong\"/>"
      "<w:rPr><w:b/></w:rPr></w:style></w:styles>";
  const std::string styles =
      "<w:styles " + W + "><w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\">"
      "<w:name w:val=\"Normal\"/></w:style><w:style w:type=\"paragraph\" w:styleId=\"Heading1\">"
      "<w:name w:val=\"heading 1\"/><w:rPr><w:sz w:val=\"48\"/></w:rPr></w:style>"
      "<w:style w:type=\"character\" w:styleId=\"Strong\"><w:name w:val=\"Strong\"/><w:rPr><w:i/></w:rPr></w:style>"
      "</w:styles>";
  docxtest::TPackage pkg;
  pkg.Document = docxtest::Document(P("<w:pStyle w:val=\"Heading1\"/>", R("x", "<w:rStyle w:val=\"Strong\"/>")));
  pkg.Parts["word/styles.xml"] = {"styles", styles};
  TQMVErrorManager errors;
  TQMVLogDocEditor doc(aldtMain, &errors, nullptr);
  QMVReadXmlDefaultStyles(doc, U8(builtIn));
  TMemoryStream s(docxtest::Build(pkg));
  TQMVReadDOCX(&doc).LoadFromStream(s);
  TQMVStyles& st = *doc.Styles();
  TQMVStyle* h1 = st.Find(u"Heading1");
  ASSERT_NE(h1, nullptr);
  EXPECT_EQ(h1->GetPAPX()->Count(), 0);
  EXPECT_EQ(h1->GetCHPX()->Count(), 1);
  EXPECT_EQ(h1->GetCHPX()->GetSize(), 24);
  EXPECT_EQ(h1->GetBasedOn(), nullptr);
  const TQMVCHPX* strong = st.Find(u"Strong")->GetCHPX();
  EXPECT_EQ(strong->GetAsProp(qmciBold), nullptr);
  EXPECT_NE(strong->GetAsProp(qmciItalic), nullptr);
}

// A style's rFonts naming only the complex-script font keeps the Latin font of
// its base (nested_smart_tags drew its body in Arial for Times New Roman); one
// naming the Latin font takes it, also through the theme.
TEST(DocxReader, AComplexScriptFontAloneKeepsTheLatinFontOfTheBase) {
  const std::string W = "xmlns:w=\"" + docxtest::kW + "\"";
  const std::string styles =
      "<w:styles " + W + "><w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"a\"><w:name w:val=\"Normal\"/>"
      "<w:rPr><w:rFonts w:ascii=\"Times New Roman\" w:hAnsi=\"Times New Roman\" w:cs=\"Times New Roman\"/></w:rPr>"
      "</w:style><w:style w:type=\"paragraph\" w:styleId=\"Body\"><w:name w:val=\"Body\"/><w:basedOn w:val=\"a\"/>"
      "<w:rPr><w:rFonts w:cs=\"Arial\"/></w:rPr></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Latin\"><w:name w:val=\"Latin\"/><w:basedOn w:val=\"a\"/>"
      "<w:rPr><w:rFonts w:ascii=\"Courier New\" w:cs=\"Arial\"/></w:rPr></w:style></w:styles>";
  docxtest::TPackage pkg;
  pkg.Document = docxtest::Document(P("<w:pStyle w:val=\"Body\"/>", R("text")));
  pkg.Parts["word/styles.xml"] = {"styles", styles};
  Loaded l(docxtest::Build(pkg));
  const TQMVStyles& st = *l.doc.Styles();
  ASSERT_NE(st.Find(u"Body"), nullptr);
  EXPECT_EQ(st.Find(u"Body")->GetCHPX()->GetAsProp(qmciFontName), nullptr);
  EXPECT_EQ(ToUtf8(st.Find(u"a")->GetCHPX()->GetAsString(qmciFontName)), "Times New Roman");
  EXPECT_EQ(ToUtf8(st.Find(u"Latin")->GetCHPX()->GetAsString(qmciFontName)), "Courier New");
  EXPECT_EQ(ToUtf8(l.doc.MasterCHP().FontName), "Times New Roman");
}
