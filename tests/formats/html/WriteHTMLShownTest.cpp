// The HTML writer on small documents, for what a browser shows of them:
// text boxes that never cover the text, list labels as the document has
// them, headings, note series, table styles' header rows and bands, capitals, hidden text, font fallbacks, the
// first page's header, the page's title and width, pictures written once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <tuple>

#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "formats/docx/QMVReadDOCX.h"
#include "formats/html/QMVReadHTML.h"
#include "formats/html/QMVWriteHTML.h"
#include "foundation/QMVDocSettings.h"
#include "foundation/QMVErrors.h"
#include "foundation/graphics/QMVGrTextBox.h"
#include "foundation/graphics/QMVGraphics.h"
#include "foundation/linux/QMVPlatformLinux.h"
#include "tests/formats/docx/DocxTestSupport.h"
#include "tests/formats/html/DotPng.h"
#include "tests/formats/html/HtmlDump.h"
#include "tests/formats/html/HtmlPeer.h"
#include "tests/support/OfficePeer.h"
#include "tests/support/TestSupport.h"

using namespace qmv;

namespace {

// Builds small DOCX packages, HTML input or in-memory documents, writes them out as HTML and
// checks the text of the resulting page. The string helpers nest: a run goes into a paragraph, and
// paragraphs and list levels go into package parts, which are read into a TDoc and written by
// Html. The table-driven cases compare plain substrings, while the table tests use ShownTables to
// turn markup and style rules back into what a reader sees. The last test compares that result
// with a page made by LibreOffice.
const std::string W = " xmlns:w=\"" + docxtest::kW + "\" xmlns:r=\"" + docxtest::kR + "\"";
// AText goes into the XML unescaped, so callers must pass text without markup characters. The
// xml:space attribute keeps the leading blank of runs such as " more", which would otherwise be
// open to trimming.
std::string R(const std::string& AText, const std::string& ARPr = "") {
  return "<w:r>" + (ARPr.empty() ? "" : "<w:rPr>" + ARPr + "</w:rPr>") + "<w:t xml:space=\"preserve\">" + AText +
         "</w:t></w:r>";
}
// The properties element is written before the runs, as WordprocessingML requires, and is left out
// when APPr is empty. The result of Num is meant to be passed as APPr.
std::string P(const std::string& ARuns, const std::string& APPr = "") {
  return "<w:p>" + (APPr.empty() ? "" : "<w:pPr>" + APPr + "</w:pPr>") + ARuns + "</w:p>";
}
// AId names a w:num, not the w:abstractNum behind it, and ALevel counts from 0: Num(1, 1) puts a
// paragraph on the second level of list 1.
std::string Num(int AId, int ALevel = 0) {
  return "<w:numPr><w:ilvl w:val=\"" + std::to_string(ALevel) + "\"/><w:numId w:val=\"" + std::to_string(AId) +
         "\"/></w:numPr>";
}
// Indents are in twips, twentieths of a point. Level 0 gets a left indent of 720 and level 1 gets
// 1440, both with a hanging indent of 360. That hanging indent is 18 pt, the value the first case
// expects in --label-width.
std::string Lvl(int ALevel, const std::string& AFmt, const std::string& AText, const std::string& ARPr = "") {
  return "<w:lvl w:ilvl=\"" + std::to_string(ALevel) + "\"><w:start w:val=\"1\"/><w:numFmt w:val=\"" + AFmt +
         "\"/><w:lvlText w:val=\"" + AText + "\"/><w:pPr><w:ind w:left=\"" + std::to_string(720 * (ALevel + 1)) +
         "\" w:hanging=\"360\"/></w:pPr>" + (ARPr.empty() ? "" : "<w:rPr>" + ARPr + "</w:rPr>") + "</w:lvl>";
}

// Errors must stay declared before Doc: members are constructed in order of declaration and
// destroyed in reverse, so the error manager whose address Doc receives exists before it and
// outlives it.
struct TDoc {
  TQMVErrorManager Errors;
  TQMVLogDocEditor Doc{aldtMain, &Errors, nullptr};
};

// Writes to memory, so a test can look at the page without touching the disk. The picture test
// calls SaveToFile instead, because it also counts the files written beside the page.
std::string Html(TQMVLogDocEditor& ADoc) {
  TMemoryStream S;
  TQMVWriteHTML(&ADoc).SaveToStream(S);
  return S.Bytes();
}

// One document and what its page must and must not contain. Make receives an empty package and
// fills in its parts. Has and HasNot are matched literally against the whole page, style rules
// included, so a change of spacing in the writer's output is enough to fail a case.
struct TCase {
  const char* Name;
  std::function<void(docxtest::TPackage&)> Make;  // the DOCX
  std::vector<std::string> Has, HasNot;           // in our page
};

const TCase kCases[] = {
    {"ListLabelsAsTheDocumentShowsThem",
     [](docxtest::TPackage& K) {
       // Each w:num points to an abstract list numbered one lower, so numId 5 uses abstractNumId
       // 4. The first bullet is the UTF-8 form of an en dash, which the page is expected to write
       // as &ndash;.
       K.Parts["word/numbering.xml"] = {
           "numbering",
           "<w:numbering" + W + ">" + "<w:abstractNum w:abstractNumId=\"0\">" + Lvl(0, "decimal", "%1.") +
               Lvl(1, "decimal", "%1.%2.") + "</w:abstractNum><w:abstractNum w:abstractNumId=\"1\">" +
               Lvl(0, "bullet", "\xE2\x80\x93") + Lvl(1, "bullet", "o", "<w:rFonts w:ascii=\"Courier New\"/>") +
               "</w:abstractNum><w:abstractNum w:abstractNumId=\"2\">" + Lvl(0, "lowerLetter", "%1)") +
               "</w:abstractNum><w:abstractNum w:abstractNumId=\"3\">" + Lvl(0, "decimal", "NEW-%1-FORMAT") +
               "</w:abstractNum><w:abstractNum w:abstractNumId=\"4\">" + Lvl(0, "decimal", "%1.") +
               "</w:abstractNum>" +
               "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"
               "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"1\"/></w:num>"
               "<w:num w:numId=\"3\"><w:abstractNumId w:val=\"2\"/></w:num>"
               "<w:num w:numId=\"4\"><w:abstractNumId w:val=\"3\"/></w:num>"
               "<w:num w:numId=\"5\"><w:abstractNumId w:val=\"4\"/></w:num></w:numbering>"};
       // List 1 yields 1., then 1.1. one level down, then 2. back on the first level. List 5 has
       // the same format but a definition of its own, so its paragraph must be 1. again; a count
       // carried over from list 1 would give the 3. that HasNot rules out.
       K.Document = docxtest::Document(P(R("one"), Num(1)) + P(R("one.one"), Num(1, 1)) + P(R("two"), Num(1)) +
                                       P(R("dash"), Num(2)) + P(R("circle"), Num(2, 1)) + P(R("letter"), Num(3)) +
                                       P(R("own"), Num(4)) + P(R("another"), Num(5)));
     },
     {"style=\"--label-width: 18.0pt\" data-label=\"1.&nbsp;\"", "data-label=\"1.1.&nbsp;\"",
      "data-label=\"2.&nbsp;\"", "data-label=\"&ndash;&nbsp;\"", "data-label=\"o&nbsp;\"", "data-label=\"a)&nbsp;\"",
      "data-label=\"NEW-1-FORMAT&nbsp;\"", "[data-label]::before {content: attr(data-label);",
      "list-style-type: none;"},
     // A new list starts at its own start, not where the list before it stopped.
     {"data-label=\"3.&nbsp;\"", "list-style-type: decimal"}},
    // A label has its paragraph text's font (a bullet without a size of its
    // own a quarter smaller), as the printed page draws it, in a rule for
    // list items even where a run's rule has the same declarations.
    {"LabelsTakeTheirParagraphsFont",
     [](docxtest::TPackage& K) {
       // The bullet level has no run properties, so its label has no size of its own. The w:sz
       // value 16 is in half-points, giving 8 pt text, and a quarter less gives the expected
       // 6.0pt. The forbidden 9.0pt is what the same reduction would make of 12 pt.
       K.Parts["word/numbering.xml"] = {
           "numbering", "<w:numbering" + W + "><w:abstractNum w:abstractNumId=\"0\">" + Lvl(0, "decimal", "%1.") +
                            Lvl(1, "bullet", "o") + "</w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/>"
                            "</w:num></w:numbering>"};
       K.Document = docxtest::Document(P(R("small", "<w:sz w:val=\"16\"/>"), Num(1)) +
                                       P(R("bullet", "<w:sz w:val=\"16\"/>"), Num(1, 1)));
     },
     {"{font-size: 6.0pt;"},
     {"{font-size: 9.0pt;"}},
    {"HeadingsNotesCapitalsHiddenFonts",
     [](docxtest::TPackage& K) {
       // Outline levels count from 0, so the value 1 is the second heading level and the paragraph
       // must come out as h2.
       K.Parts["word/styles.xml"] = {
           "styles", "<w:styles" + W +
                         "><w:style w:type=\"paragraph\" w:styleId=\"Heading2\"><w:name w:val=\"heading 2\"/>"
                         "<w:pPr><w:outlineLvl w:val=\"1\"/></w:pPr></w:style></w:styles>"};
       // The footnote and the endnote share the id 1 on purpose. The two series must still be kept
       // apart, [1] for the footnote and [i] for the endnote; counting them together would produce
       // the [2] or fnoteRef2 that HasNot forbids.
       K.Parts["word/footnotes.xml"] = {
           "footnotes", "<w:footnotes" + W + "><w:footnote w:id=\"1\"><w:p><w:r><w:footnoteRef/></w:r>" + R(" foot") +
                            "</w:p></w:footnote></w:footnotes>"};
       K.Parts["word/endnotes.xml"] = {
           "endnotes", "<w:endnotes" + W + "><w:endnote w:id=\"1\"><w:p><w:r><w:endnoteRef/></w:r>" + R(" end") +
                           "</w:p></w:endnote></w:endnotes>"};
       // The hidden run must be missing from the whole page, not merely styled away, since HasNot
       // searches all of it. The small capitals run keeps its letters as typed and gets its look
       // from font-variant. The two named fonts check that the generic fallback differs:
       // sans-serif for Calibri, monospace for Courier New.
       K.Document = docxtest::Document(
           P(R("Chapter"), "<w:pStyle w:val=\"Heading2\"/>") +
           P(R("body") + "<w:r><w:footnoteReference w:id=\"1\"/></w:r>" + R(" more") +
             "<w:r><w:endnoteReference w:id=\"1\"/></w:r>") +
           P(R("Small", "<w:smallCaps/>") + R(" secret", "<w:vanish/>") + R(" sans", "<w:rFonts w:ascii=\"Calibri\"/>") +
             R(" mono", "<w:rFonts w:ascii=\"Courier New\"/>")));
     },
     {"<h2 class=\"px", ">Chapter</span></h2>", "h1, h2, h3, h4, h5, h6 {", "id=\"fnoteRef1\" href=\"#fnote1\">[1]</a>",
      "id=\"enoteRef1\" href=\"#enote1\">[i]</a>", "id=\"enote1\" href=\"#enoteRef1\">[i]</a>",
      "font-variant: small-caps;", ">Small</span>", "font-family: Calibri, sans-serif;",
      "font-family: Courier New, monospace;"},
     {"secret", "fnoteRef2", "[2]"}},
    {"TheFirstPageShowsItsOwnHeader",
     [](docxtest::TPackage& K) {
       // The keys match the numbers in the {H1}, {F1} and {F2} references below. There is
       // deliberately no header for the first page, so the page must show none rather than fall
       // back to the default one.
       K.Headers[1] = "<w:hdr" + W + ">" + P(R("later pages")) + "</w:hdr>";
       K.Footers[1] = "<w:ftr" + W + ">" + P(R("later footer")) + "</w:ftr>";
       K.Footers[2] = "<w:ftr" + W + ">" + P(R("first footer")) + "</w:ftr>";
       // The w:titlePg element is what puts the "first" references into effect; without it the
       // default header and footer would apply to the first page too.
       K.Document = docxtest::Document(
           P(R("text")) +
           "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"{H1}\"/>"
           "<w:footerReference w:type=\"default\" r:id=\"{F1}\"/><w:footerReference w:type=\"first\" r:id=\"{F2}\"/>"
           "<w:titlePg/></w:sectPr>");
     },
     {"first footer", "max-width: "},
     {"later pages", "later footer", "style=\"width: "}},
};

// The platform is installed before the test body creates its documents and removed after they are
// destroyed, since they are locals of that body.
class WriteHTMLShown : public ::testing::TestWithParam<TCase> {
 protected:
  void SetUp() override { QMVInstallLinuxPlatform(); }
  void TearDown() override { QMVUninstallLinuxPlatform(); }
};

// Runs one case through the whole path: package, DOCX reader, document, HTML writer, and then the
// HTML reader on the page just written. The checks on substrings are EXPECTs, so one run reports
// all the mismatches of a case together with the page.
TEST_P(WriteHTMLShown, Page) {
  docxtest::TPackage K;
  GetParam().Make(K);
  TDoc D;
  TMemoryStream S(docxtest::Build(K));
  TQMVReadDOCX(&D.Doc).LoadFromStream(S);
  const std::string H = Html(D.Doc);
  for (const std::string& Want : GetParam().Has) EXPECT_NE(H.find(Want), std::string::npos) << Want << "\n" << H;
  for (const std::string& Not : GetParam().HasNot) EXPECT_EQ(H.find(Not), std::string::npos) << Not << "\n" << H;
  // Our reader takes the page back with the same words, labels not among them.
  TDoc E;
  TMemoryStream In(H);
  TQMVReadHTML(&E.Doc).LoadFromStream(In, false);
  // Labels are carried in data-label attributes and drawn by a style rule, so the reader must not
  // turn them into text. The prefix comes from the NEW-1-FORMAT label of the first case.
  EXPECT_EQ(wltest::NormalizeSpace(wltest::PlainText(E.Doc.Paras())).find("NEW-"), std::string::npos);
}

// The name generator makes the case names part of the test names, so they must be unique and
// consist of letters, digits or underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Cases, WriteHTMLShown, ::testing::ValuesIn(kCases),
                         [](const auto& I) { return std::string(I.param.Name); });

// A list item whose label has its text's font gets a rule of its own: the
// run's rule (span.cxN) would not apply to the item.
TEST(WriteHTMLShownLists, ALabelsRuleIsForTheItem) {
  QMVInstallLinuxPlatform();
  TDoc D;
  TQMVLogPara* Para = D.Doc.Paras().AppendPara(u"text");
  Para->PAPX()->SetNumbering(D.Doc.Numberings()->AddNewNumbering(anstDecimal));
  const std::string H = Html(D.Doc);
  const size_t Li = H.find("<li class=\"");
  ASSERT_NE(Li, std::string::npos) << H;
  // The 11 is the length of the searched text up to and including the opening quote. With the item
  // at 100 and the class cx1, the name starts at 111, the closing quote is at 114 and the length
  // is 3. The item must have a single class, because the name is used whole in the selector below.
  const std::string Class = H.substr(Li + 11, H.find('"', Li + 11) - Li - 11);
  const size_t Rule = H.find("li." + Class + " {");
  ASSERT_NE(Rule, std::string::npos) << H;
  // The document holds one piece of text, so the first span.cx found is taken to be the rule of
  // its run.
  const size_t Span = H.find("span.cx");
  ASSERT_NE(Span, std::string::npos) << H;
  // The two rules say the same.
  EXPECT_EQ(H.substr(H.find('{', Rule), H.find('}', Rule) - H.find('{', Rule)),
            H.substr(H.find('{', Span), H.find('}', Span) - H.find('{', Span)));
  QMVUninstallLinuxPlatform();
}

// Only a box behind or in front of the text is placed over the page; one
// the text wraps around floats, one in line stays in the flow; a box is
// painted only with a fill of its own.
TEST(WriteHTMLShownBoxes, NoBoxCoversTheText) {
  // Has and HasNot are looked up in the opening table tag alone, not in the whole page. The
  // unfilled boxes behind and beside the text must have no background, and a box in front must not
  // get the negative z-index of one behind.
  const struct {
    TQMVGrObjWrap Wrap;
    bool Filled;
    const char* Has;
    const char* HasNot;
  } kBoxes[] = {{agowInLine, false, "<table style=\"width: ", "position: absolute"},
                {agow_ParaLeft, false, "<table style=\"float: left;", "background"},
                {agow_ParaRight, true, "float: right;", "position: absolute"},
                {agowBehind, false, "position: absolute;z-index: -1;", "background"},
                {agowInFront, true, "background: #00ff00;", "z-index: -1"}};
  for (const auto& B : kBoxes) {
    TDoc D;
    // Validate is called before paragraph 0 is fetched, here and for the box's own document below.
    // Keep that order: nothing else has added a paragraph to either document by then.
    D.Doc.Paras().Validate();
    D.Doc.Paras().GetParas(0)->AppendTextUncond(nullptr, u"after");
    TQMVGraphicShape* Shape = D.Doc.Paras().GetParas(0)->AddTextBox();
    Shape->SetWrap(B.Wrap);
    Shape->SetFilled(B.Filled);
    // The colour is set for unfilled boxes as well, so a missing background shows that the filled
    // flag decides, not the presence of a colour.
    Shape->SetFillColor(0x00FF00);
    // A text box holds a document of its own, reached through its owner. The static_cast is
    // unchecked and relies on that owner being a TQMVLogDocEditor.
    auto* Box = static_cast<TQMVLogDocEditor*>(Shape->TextBox()->Owner());
    Box->Paras().Validate();
    Box->Paras().GetParas(0)->AppendTextUncond(nullptr, u"boxed");
    const std::string H = Html(D.Doc);
    // The box is the one thing here written as a table, so the first table tag belongs to it.
    const size_t T = H.find("<table");
    ASSERT_NE(T, std::string::npos) << H;
    const std::string Tag = H.substr(T, H.find('>', T) - T);
    EXPECT_NE(Tag.find(B.Has), std::string::npos) << B.Wrap << " " << Tag;
    EXPECT_EQ(Tag.find(B.HasNot), std::string::npos) << B.Wrap << " " << Tag;
    EXPECT_NE(Tag.find("max-width: 100%;"), std::string::npos) << Tag;
  }
}

// The page is named by the document's title; pictures met twice are one file.
TEST(WriteHTMLShownPage, TitleAndOneFilePerPicture) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's directory.
  const fs::path Dir = fs::temp_directory_path() / ("wl_write_html_shown_" + std::to_string(::getpid()));
  fs::create_directories(Dir);
  // Both streams are temporaries, closed at the end of their statement, so the files are complete
  // before the reader opens them.
  std::ofstream(Dir / "dot.png", std::ios::binary).write(reinterpret_cast<const char*>(kDotPng), sizeof kDotPng);
  std::ofstream(Dir / "in.html") << "<p>a<img src=dot.png>b<img src=dot.png>c</p><p><img src=dot.png></p>";
  QMVInstallLinuxPlatform();
  {
    // The inner block destroys the document and the reader before the platform is removed.
    TDoc D;
    TQMVReadHTML R(&D.Doc);
    R.LoadFromFile(U8((Dir / "in.html").string()));
    // The angle brackets check that the title is escaped when it is put into the page's head.
    D.Doc.DocumentProps()->SetTitle(u"Annual <report>");
    TQMVWriteHTML(&D.Doc).SaveToFile(U8((Dir / "out.html").string()));
    const std::string H = wltest::ReadBytes(Dir / "out.html");
    EXPECT_NE(H.find("<title>Annual &lt;report&gt;</title>"), std::string::npos) << H;
    // Counts the entries of the picture directory: three references to one image must leave one
    // file.
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir / "out_files"), {}), 1);
    size_t N = 0;
    const std::string Src = "src=\"out_files/Pict1.png\"";
    // Searching again from At + 1 steps past the match just found. The expected 3 are the two
    // pictures of the first paragraph and the one of the second.
    for (size_t At = H.find(Src); At != std::string::npos; At = H.find(Src, At + 1)) ++N;
    EXPECT_EQ(N, 3u) << H;
  }
  QMVUninstallLinuxPlatform();
  fs::remove_all(Dir);
}

// What each cell of the page's tables shows: its text, whether that text is
// bold, its background ("" for none) and whether it is centred, row by row.
using TShownCell = std::tuple<std::string, bool, std::string, bool>;
// First collects the style rules by class name, then walks tables, rows and cells with nested
// regex searches, looking up the classes found inside each cell. The lazy patterns end at the
// first closing tag, so tables must not be nested.
std::vector<std::vector<std::vector<TShownCell>>> ShownTables(const std::string& H) {
  std::map<std::string, std::string> Rules;
  // [^] matches any character including a line break, which a dot would not. Rule drops the
  // element name, so span.cx4 is stored under cx4. Class yields one name per attribute, the first
  // that is letters followed by digits.
  const std::regex Rule(R"(\.([a-z]+\d+) *\{([^}]*)\})"), Table(R"(<table[^]*?</table>)"), Row(R"(<tr[^]*?</tr>)"),
      Cell(R"(<td([^>]*)>([^]*?)</td>)"), Class(R"re(class="[^"]*?([a-z]+\d+)")re"), Tag(R"(<[^>]+>)"),
      Back(R"(background: (#[0-9a-f]{6}))");
  // Rules sharing a class name overwrite each other, and the last one in the page is kept.
  for (std::sregex_iterator I(H.begin(), H.end(), Rule), E; I != E; ++I) Rules[(*I)[1]] = (*I)[2];
  std::vector<std::vector<std::vector<TShownCell>>> Out;
  for (std::sregex_iterator T(H.begin(), H.end(), Table), E; T != E; ++T) {
    // The text is copied into a named string because regex iterators refer to it while they run; a
    // temporary would be gone after the first step. The same holds for the row below.
    const std::string TT = (*T)[0];
    auto& Rows = Out.emplace_back();
    for (std::sregex_iterator R(TT.begin(), TT.end(), Row); R != E; ++R) {
      const std::string RR = (*R)[0];
      auto& Cells = Rows.emplace_back();
      for (std::sregex_iterator C(RR.begin(), RR.end(), Cell); C != E; ++C) {
        const std::string Attrs = (*C)[1], Body = (*C)[2];
        bool Bold = false, Centred = false;
        // Looks at the classes of the paragraphs and spans inside the cell, not at that of the
        // cell itself. One bold or centred element is enough to mark the whole cell. A class
        // without a rule yields an empty string here and so changes nothing.
        for (std::sregex_iterator K(Body.begin(), Body.end(), Class); K != E; ++K) {
          Bold = Bold || Rules[(*K)[1]].find("font-weight: 700") != std::string::npos;
          Centred = Centred || Rules[(*K)[1]].find("text-align: center") != std::string::npos;
        }
        std::smatch B;
        // The background is read from the cell's own attributes, and the pattern accepts
        // lower-case hex digits, so the expected values are written that way.
        const std::string Fill = std::regex_search(Attrs, B, Back) ? B[1].str() : "";
        Cells.emplace_back(wltest::NormalizeSpace(std::regex_replace(Body, Tag, "")), Bold, Fill, Centred);
      }
    }
  }
  return Out;
}

// A table style's header row and bands reach the cells the table's look
// switches them on for; a cell's own shading and a run's own "not bold" win;
// a look without them leaves the cells plain.
TEST(WriteHTMLShownTables, StyleFormatsFollowTheLook) {
  // Banded defines the header row and the last column but no bands. Those come from Base through
  // w:basedOn, so the test also covers formats inherited from a parent style.
  const std::string Styles =
      "<w:styles" + W +
      "><w:style w:type=\"table\" w:styleId=\"Base\"><w:name w:val=\"Base\"/>"
      "<w:tblStylePr w:type=\"band1Horz\"><w:tcPr><w:shd w:val=\"clear\" w:fill=\"DDDDDD\"/></w:tcPr></w:tblStylePr>"
      "</w:style>"
      "<w:style w:type=\"table\" w:styleId=\"Banded\"><w:name w:val=\"Banded\"/><w:basedOn w:val=\"Base\"/>"
      "<w:tblStylePr w:type=\"firstRow\"><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:rPr><w:b/></w:rPr>"
      "<w:tcPr><w:shd w:val=\"clear\" w:fill=\"1F4E79\"/></w:tcPr></w:tblStylePr>"
      "<w:tblStylePr w:type=\"lastCol\"><w:rPr><w:b/></w:rPr></w:tblStylePr>"
      "</w:style></w:styles>";
  // Builds a table of four rows and two columns whose cells are named by position, from r0c0 to
  // r3c1. The extra cell and run properties go to r3c1 alone. The closing paragraph keeps two
  // tables in a row apart, so that the page shows two.
  const auto Tbl = [](const std::string& ALook, const std::string& ALastCellPr, const std::string& ALastRunPr) {
    std::string S = "<w:tbl><w:tblPr><w:tblStyle w:val=\"Banded\"/>" + ALook + "</w:tblPr>";
    for (int Row = 0; Row < 4; ++Row) {
      S += "<w:tr>";
      for (int Col = 0; Col < 2; ++Col) {
        const bool Last = Row == 3 && Col == 1;
        S += "<w:tc>" + (Last ? ALastCellPr : "") +
             P(R("r" + std::to_string(Row) + "c" + std::to_string(Col), Last ? ALastRunPr : "")) + "</w:tc>";
      }
      S += "</w:tr>";
    }
    return S + "</w:tbl>" + P(R("between"));
  };
  docxtest::TPackage K;
  K.Parts["word/styles.xml"] = {"styles", Styles};
  // The first look turns on the header and the horizontal bands. The header is not counted as a
  // band, so rows 1 and 3 are shaded and row 2 is not, and r3c1 shows its own yellow instead. The
  // second look turns on the last column alone, whose bold r3c1 switches off in its run.
  K.Document = docxtest::Document(
      Tbl("<w:tblLook w:val=\"0000\" w:firstRow=\"1\" w:noHBand=\"0\" w:noVBand=\"1\"/>",
          "<w:tcPr><w:shd w:val=\"clear\" w:fill=\"FFFF00\"/></w:tcPr>", "") +
      Tbl("<w:tblLook w:val=\"0000\" w:firstRow=\"0\" w:lastColumn=\"1\" w:noHBand=\"1\" w:noVBand=\"1\"/>", "",
          "<w:b w:val=\"0\"/>"));
  QMVInstallLinuxPlatform();
  TDoc D;
  TMemoryStream S(docxtest::Build(K));
  TQMVReadDOCX(&D.Doc).LoadFromStream(S);
  const std::string H = Html(D.Doc);
  QMVUninstallLinuxPlatform();
  using V = std::vector<std::vector<TShownCell>>;
  const auto Shown = ShownTables(H);
  ASSERT_EQ(Shown.size(), 2u) << H;
  // Header bold and centred on dark blue; the bands (from the base style)
  // start under it.
  EXPECT_EQ(Shown[0], (V{{{"r0c0", true, "#1f4e79", true}, {"r0c1", true, "#1f4e79", true}},
                         {{"r1c0", false, "#dddddd", false}, {"r1c1", false, "#dddddd", false}},
                         {{"r2c0", false, "", false}, {"r2c1", false, "", false}},
                         {{"r3c0", false, "#dddddd", false}, {"r3c1", false, "#ffff00", false}}}))
      << H;
  // No header, no bands: only the last column is bold, but not the run
  // that says it is not.
  EXPECT_EQ(Shown[1], (V{{{"r0c0", false, "", false}, {"r0c1", true, "", false}},
                         {{"r1c0", false, "", false}, {"r1c1", true, "", false}},
                         {{"r2c0", false, "", false}, {"r2c1", true, "", false}},
                         {{"r3c0", false, "", false}, {"r3c1", false, "", false}}}))
      << H;
}

// Styled tables of real files show the header rows and bands LibreOffice's
// page shows: each cell's background and whether its text is bold.
TEST(WriteHTMLShownTables, StyledTablesShowAsInLibreOffice) {
  WL_REQUIRE_CORPUS();
  namespace fs = std::filesystem;
  std::vector<std::string> Sources;
  for (const char* N : {"tables", "table_header_rowspan"})
    Sources.push_back((fs::path(wltest::CorpusDir()) / "pandoc/docx" / (std::string(N) + ".docx")).string());
  std::string Why;
  // The result is looked up by source path below. An empty result skips the test with the reason,
  // whereas one missing page among several fails it.
  const auto Pages = wltest::OfficeConverted(Sources, wltest::PeerCacheDir("html-from-docx"), "html:HTML (StarWriter)",
                                             ".html", &Why);
  if (Pages.empty()) GTEST_SKIP() << "LibreOffice: " << Why;
  // LibreOffice writes a white background where we write none.
  const std::regex Row(R"(<tr[^]*?</tr>)", std::regex::icase), Cell(R"(<td([^>]*)>([^]*?)</td>)", std::regex::icase),
      Bg(R"re(bgcolor="(#[0-9a-fA-F]{6})")re"), Bold(R"(<b>)", std::regex::icase);
  // Reduces the first table of a page to one line per row, with B or - for each cell followed by
  // its background: a bold cell on dark blue gives "B#1f4e79 ". The page must contain a table, as
  // the search results are used unchecked.
  const auto Theirs = [&](const std::string& H) {
    std::string Out;
    const std::string T = H.substr(H.find("<table"), H.find("</table>") - H.find("<table"));
    for (std::sregex_iterator R(T.begin(), T.end(), Row), E; R != E; ++R, Out += "\n") {
      const std::string RR = (*R)[0];
      for (std::sregex_iterator C(RR.begin(), RR.end(), Cell); C != E; ++C) {
        const std::string Attrs = (*C)[1], Body = (*C)[2];
        std::smatch B;
        std::string Fill = std::regex_search(Attrs, B, Bg) ? B[1].str() : "";
        // Lower case matches the form ShownTables returns, so the two strings can be compared
        // directly.
        std::transform(Fill.begin(), Fill.end(), Fill.begin(), [](unsigned char X) { return std::tolower(X); });
        if (Fill == "#ffffff") Fill.clear();
        Out += std::string(std::regex_search(Body, Bold) ? "B" : "-") + Fill + " ";
      }
    }
    return Out;
  };
  QMVInstallLinuxPlatform();
  for (const std::string& Src : Sources) {
    const auto It = Pages.find(Src);
    ASSERT_NE(It, Pages.end()) << Src;
    TDoc D;
    TQMVReadDOCX(&D.Doc).LoadFromFile(U8(Src));
    const auto Shown = ShownTables(Html(D.Doc));
    ASSERT_FALSE(Shown.empty()) << Src;
    std::string Ours;
    // Writes our first table in the same notation as Theirs. Cell text and centring are left out,
    // so a difference in either does not fail the comparison.
    for (const auto& R : Shown[0]) {
      for (const auto& [Text, IsBold, Fill, Centred] : R) Ours += std::string(IsBold ? "B" : "-") + Fill + " ";
      Ours += "\n";
    }
    EXPECT_EQ(Ours, Theirs(wltest::ReadBytes(It->second))) << Src;
  }
  QMVUninstallLinuxPlatform();
}

}  // namespace
