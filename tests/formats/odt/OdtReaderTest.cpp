// The OpenDocument package reader and importer on small packages made here.
#include <gtest/gtest.h>

#include <cmath>

#include "document/runs/QMVCharRun.h"
#include "document/editor/QMVFootnotes.h"
#include "document/editor/QMVLogEditor.h"
#include "document/paragraphs/QMVLogPara.h"
#include "document/paragraphs/QMVLogParas.h"
#include "document/tables/QMVTable.h"
#include "foundation/QMVDocSettings.h"
#include "formats/odt/QMVODT.h"
#include "formats/odt/QMVReadODT.h"
#include "foundation/props/QMVCharProps.h"
#include "foundation/QMVErrors.h"
#include "foundation/styles/QMVNumbering.h"
#include "foundation/props/QMVParaProps.h"
#include "foundation/props/QMVSectionProps.h"
#include "foundation/styles/QMVStyles.h"
#include "foundation/props/QMVTableProps.h"
#include "foundation/props/QMVBorderGroups.h"
#include "foundation/props/QMVDocPropBorder.h"
#include "platform/QMVError.h"
#include "package/XLSZipArchive.h"
#include "tests/support/TestSupport.h"

using namespace qmv;

namespace {

// Both the content.xml that Content builds and the styles.xml written out in the page layout test
// place this right after a root element's name, so that name ends with a space and ">" follows
// directly. A fragment that uses a further prefix needs its declaration added here.
const char* const kNS =
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
    "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
    "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
    "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\"";

// The two arguments go in unescaped, as the children of the automatic styles and of the text body.
// They must be well-formed XML themselves, with an ampersand written as &amp;, and either may be
// empty.
std::string Content(const std::string& AAutoStyles, const std::string& ABody) {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content ") + kNS +
         "><office:automatic-styles>" + AAutoStyles + "</office:automatic-styles><office:body><office:text>" + ABody +
         "</office:text></office:body></office:document-content>";
}

// A package of the named entries, written by the system's own ZIP writer.
std::string Package(const std::vector<std::pair<std::string, std::string>>& AEntries) {
  // Declared outside the inner block so that it outlives the archive, which writes into it.
  TMemoryStream out;
  {
    TXLSZipArchive zip;
    zip.OpenWrite(out);
    // Entries are written in the order given, which is how Load gets "mimetype" to the front of
    // the package.
    for (const auto& [name, data] : AEntries) {
      TMemoryStream s(data);
      zip.AddEntry(U8(name), s);
    }
    // A ZIP ends with its central directory, which can be complete only after the last entry, so
    // the archive is closed before the bytes are taken.
    zip.Close();
  }
  // The result is a string of its own, because the stream goes away on return.
  return std::string(out.Bytes());
}

// Doc keeps a pointer to Errors, so Errors is declared first: it is built before the document and
// destroyed after it. Swapping the two members would leave the document with a dangling pointer
// while it is torn down.
struct TLoaded {
  TQMVErrorManager Errors;
  TQMVLogDocEditor Doc{aldtMain, &Errors, nullptr};
};

// Runs the whole import: it wraps the XML in a package, reads that into a new document and hands
// back the document with its warnings. A refusal leaves as an exception and the document is lost
// with it, so the test of failures builds its own.
std::unique_ptr<TLoaded> Load(const std::string& AContent, const std::string& AStyles = "") {
  // Kept on the heap so that the address of Errors held by Doc stays valid when the result is
  // handed to the caller.
  auto l = std::make_unique<TLoaded>();
  std::vector<std::pair<std::string, std::string>> entries{{"mimetype", "application/vnd.oasis.opendocument.text"},
                                                           {"content.xml", AContent}};
  // Empty styles mean a package with no styles.xml at all, not one with an empty entry.
  if (!AStyles.empty()) entries.push_back({"styles.xml", AStyles});
  TMemoryStream s(Package(entries));
  // The reader is a temporary, gone after this statement; what the tests look at lives in the
  // document alone.
  TQMVReadODT(&l->Doc).LoadFromStream(s);
  return l;
}

// A paragraph's runs as text: tabs as "\t", line breaks as "|", note references as "^".
std::string Runs(const TQMVLogPara& P) {
  std::string out;
  for (int i = 0; i < P.Count(); ++i) {
    const TQMVCharRun* r = P.GetItems(i);
    // Run kinds not listed add nothing to the text, so a comparison with this string says nothing
    // about whether such a run exists.
    switch (r->Type_()) {
      // A link gives only its visible text here, so its target and tooltip have to be checked on
      // the run itself.
      case acrtText: case acrtHyperlink: out += ToUtf8(r->RawText()); break;
      case acrtTab: out += '\t'; break;
      case acrtBreak: out += '|'; break;
      case acrtFootnoteRef: out += '^'; break;
      default: break;
    }
  }
  return out;
}

// Tables are passed over, so an index into this result equals the index in the model only where no
// table comes before it.
std::vector<std::string> Paras(const TQMVLogParas& AParas) {
  std::vector<std::string> out;
  for (int i = 0; i < AParas.Count(); ++i)
    if (AParas.IsPara(i)) out.push_back(Runs(*AParas.GetParas(i)));
  return out;
}

}  // namespace

TEST(OdtProps, LengthsKeepTheirSignAndConvertEveryUnit) {
  // Expected values are points, at 72 to the inch: 0.5cm is 0.5 / 2.54 * 72 = 14.173, 6pc is 6 *
  // 12 = 72, and 96px is one inch. A bare number counts as points, while a percentage, a word and
  // "em" give no length.
  struct {
    const char* Text;
    bool Assigned;
    double Points;
  } cases[] = {{"12pt", true, 12},      {"0.5cm", true, 14.173228346456693}, {"2mm", true, 5.669291338582677},
               {"-1cm", true, -28.346456692913385}, {"1in", true, 72},       {"6pc", true, 72},
               {"96px", true, 72},      {"1.5", true, 1.5},                  {"+3pt", true, 3},
               {"50%", false, 0},       {"abc", false, 0},                   {"1em", false, 0}};
  for (const auto& c : cases) {
    // New props for each row, so that "not assigned" cannot be the result of an earlier row.
    TQMVXmlProps p;
    // The name is registered with its kind first; a value for a name that was not registered is
    // dropped.
    p.AddSize(u"fo:margin-left");
    p.Assign(u"fo:margin-left", U8(c.Text));
    EXPECT_EQ(p.Assigned(u"fo:margin-left"), c.Assigned) << c.Text;
    EXPECT_NEAR(p.GetSize(u"fo:margin-left"), c.Points, 1e-9) << c.Text;
    // A later value that is no length leaves the one before.
    p.Assign(u"fo:margin-left", u"50%");
    // In the last three rows there was no earlier value, so the property must still be unassigned
    // and read as 0 after the second attempt.
    EXPECT_EQ(p.Assigned(u"fo:margin-left"), c.Assigned) << c.Text;
    EXPECT_NEAR(p.GetSize(u"fo:margin-left"), c.Points, 1e-9) << c.Text;
  }
}

TEST(OdtProps, StylesShareOneRegisterAndKeepTheirOwnValues) {
  // Both exist before the first assignment, so the checks on b show that values given to a do not
  // leak through the register they share.
  TQMVAttributes a, b;
  TBndDOMAttributes attrs;
  attrs.Add(u"style:name", u"P1");
  attrs.Add(u"fo:margin-top", u"1cm");
  attrs.Add(u"fo:color", u"#00ff00");
  attrs.Add(u"fo:unknown", u"x");
  a.Props().Assign(attrs);
  EXPECT_EQ(a.Name(), u"P1");
  // Four attributes went in but three count: "fo:unknown" is not in the register and is passed
  // over.
  EXPECT_EQ(a.Props().AssignedCount(), 3);
  EXPECT_NEAR(a.Props().GetSize(u"fo:margin-top"), 28.346456692913385, 1e-9);
  // Kinds are kept apart: a colour reads as an integer, a size as a float, not the other way.
  EXPECT_EQ(a.Props().GetInteger(u"fo:color"), 0x00FF00);
  EXPECT_EQ(a.Props().GetSize(u"fo:color"), 0);
  // A size can also be read as a plain float, with the same value in points, but asking for it as
  // a string gives an empty one.
  EXPECT_NEAR(a.Props().GetFloat(u"fo:margin-top"), 28.346456692913385, 1e-9);
  EXPECT_EQ(a.Props().GetString(u"fo:margin-top"), u"");
  EXPECT_FALSE(b.Props().Assigned(u"style:name"));
  EXPECT_EQ(b.Props().AssignedCount(), 0);
  // A name registered on one style's props reaches neither the other style nor the register.
  a.Props().AddString(u"fo:unknown");
  // The attributes are assigned again because the first pass dropped the value of "fo:unknown";
  // registering the name does not bring it back.
  a.Props().Assign(attrs);
  EXPECT_EQ(a.Props().GetString(u"fo:unknown"), u"x");
  // The three names assigned before are overwritten, not counted twice, so one new name makes 3 +
  // 1 = 4.
  EXPECT_EQ(a.Props().AssignedCount(), 4);
  // b receives the very attributes that a did, so the only difference left is the name registered
  // on a.
  b.Props().Assign(attrs);
  EXPECT_FALSE(b.Props().Assigned(u"fo:unknown"));
  EXPECT_FALSE(TQMVAttributes().Props().Assigned(u"fo:unknown"));
}

TEST(OdtProps, ColoursAndExactNames) {
  TQMVXmlProps props;
  props.AddColor(u"fo:color");
  props.AddSize(u"fo:font-size");
  props.AddString(u"style:name");
  TBndDOMAttributes a;
  a.Add(u"fo:color", u"#ff0000");
  a.Add(u"fo:Font-size", u"30pt");  // another name: not assigned
  a.Add(u"style:name", u"T1");
  props.Assign(a);
  // Colours come out as 0xRRGGBB, in the order they are written, with red in the high byte.
  EXPECT_EQ(props.GetColor(u"fo:color"), 0xFF0000);
  EXPECT_FALSE(props.Assigned(u"fo:font-size"));
  EXPECT_EQ(props.GetSize(u"fo:font-size"), 0);
  EXPECT_EQ(props.GetString(u"style:name"), u"T1");
  TBndDOMAttributes black;
  black.Add(u"fo:color", u"#000000");
  props.Assign(black);
  EXPECT_EQ(props.GetColor(u"fo:color"), 0);
  // Black is 0, which is also what an unassigned colour reads as, so only Assigned can tell the
  // two apart.
  EXPECT_TRUE(props.Assigned(u"fo:color"));
}

TEST(OdtImport, InlineContentStaysInDocumentOrder) {
  // Each row is a body and the text of its single paragraph. White space in the XML collapses to
  // one space and is dropped at both ends, so "  lead \n  and\ttrail  " gives "lead and trail".
  // Spaces from a text:s element are content: three of them stay three, and one at the end of "pre
  // " is kept.
  struct {
    const char* Xml;
    const char* Runs;
  } cases[] = {
      {"<text:p>A <text:span>b</text:span> c<text:s text:c=\"3\"/>d<text:tab/>e<text:line-break/>f</text:p>",
       "A b c   d\te|f"},
      {"<text:p>  lead \n  and\ttrail  </text:p>", "lead and trail"},
      {"<text:p>a&amp;b<text:bookmark text:name=\"x\"/>c<text:soft-page-break/>d</text:p>", "a&bcd"},
      {"<text:p><text:span>x<text:span>y</text:span>z</text:span> w</text:p>", "xyz w"},
      {"<text:p>see <text:a xlink:href=\"http://example.com/\">the site</text:a>.</text:p>", "see the site."},
      {"<text:p>page <text:page-number>3</text:page-number> of</text:p>", "page 3 of"},
      {"<text:p>pre<text:s/></text:p>", "pre "},
      {"<text:p/>", ""},
  };
  for (const auto& c : cases) {
    auto l = Load(Content("", c.Xml));
    // An empty text:p still makes a paragraph. The check is an ASSERT because the next line reads
    // paragraph 0.
    ASSERT_EQ(l->Doc.Paras().Count(), 1) << c.Xml;
    EXPECT_EQ(Runs(*l->Doc.Paras().GetParas(0)), c.Runs) << c.Xml;
  }
  // A link's title is its tooltip.
  auto l = Load(Content("", "<text:p><text:a xlink:href=\"http://x.example/\" office:title=\"Tip\">x</text:a></text:p>"));
  // The cast gives null if the first run is not a hyperlink, which the ASSERT catches before the
  // run is used.
  const auto* h = dynamic_cast<const TQMVCharRunHyperlink*>(l->Doc.Paras().GetParas(0)->GetItems(0));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->Hyperlink()->Tooltip(), u"Tip");
}

// Frames the importer does not keep are named in warnings, so no picture
// vanishes in silence; a text frame's text stays in place.
TEST(OdtImport, FramesNotReadAreReported) {
  const std::string pic = "<draw:frame><draw:image xlink:href=\"Pictures/a.png\"/></draw:frame>";
  // The frame holds an image beside its object. It counts as one embedded object and its image is
  // not added to the pictures.
  const std::string obj = "<draw:frame><draw:object xlink:href=\"./Object 1\"/><draw:image xlink:href=\"b.png\"/></draw:frame>";
  const std::string box = "<draw:frame><draw:text-box><text:p>caption</text:p></draw:text-box></draw:frame>";
  // Two pictures stand inside the paragraph and one directly in the body, which makes the 3 of the
  // first warning; the body-level one must be counted too.
  auto l = Load(Content("", "<text:p>a" + pic + pic + obj + "b</text:p>" + pic + box));
  // The dropped frames leave no gap between "a" and "b", and the body-level picture leaves no
  // empty paragraph before the caption.
  EXPECT_EQ(Paras(l->Doc.Paras()), (std::vector<std::string>{"ab", "caption"}));
  TStringList w;
  l->Errors.GetWarnings(w);
  // There is one warning per kind with its count, not one per frame. The ASSERT guards the three
  // indexed reads below.
  ASSERT_EQ(w.Count(), 3);
  EXPECT_EQ(ToUtf8(w[0]), "ODT file: 3 pictures not read");
  EXPECT_EQ(ToUtf8(w[1]), "ODT file: 1 embedded object not read");
  EXPECT_EQ(ToUtf8(w[2]), "ODT file: 1 text frame read as text in place, without its frame");
  EXPECT_EQ(Load(Content("", "<text:p>plain</text:p>"))->Errors.WarningCount(), 0);
}

TEST(OdtImport, HeadingsListsAndSections) {
  const std::string styles =
      "<text:list-style style:name=\"L1\">"
      "<text:list-level-style-number text:level=\"1\" style:num-format=\"1\" style:num-suffix=\".\"/>"
      "<text:list-level-style-bullet text:level=\"2\" text:bullet-char=\"-\"/></text:list-style>";
  // The inner list names no style, so its level has to come from the style of the list around it.
  // The section, the list header and the two-paragraph item are there to show which paragraphs get
  // a number.
  const std::string body =
      "<text:h text:outline-level=\"2\">Head</text:h>"
      "<text:section><text:list text:style-name=\"L1\">"
      "<text:list-header><text:p>intro</text:p></text:list-header>"
      "<text:list-item><text:p>one</text:p><text:list><text:list-item><text:p>sub</text:p></text:list-item>"
      "</text:list></text:list-item>"
      "<text:list-item><text:p>two</text:p><text:p>more</text:p></text:list-item></text:list></text:section>"
      "<text:p>after</text:p>";
  auto l = Load(Content(styles, body));
  const TQMVLogParas& ps = l->Doc.Paras();
  // Sections and lists add no paragraphs of their own. This order also fixes the indexes used
  // below, from 0 for "Head" to 6 for "after".
  EXPECT_EQ(Paras(ps), (std::vector<std::string>{"Head", "intro", "one", "sub", "two", "more", "after"}));
  // Outline levels count from 1 in the file and from 0 in the model, so 2 becomes 1; the list
  // levels below shift in the same way.
  EXPECT_EQ(ps.GetParas(0)->PAPX()->GetOutlineLevel(), 1);
  // Gives null for a paragraph without numbering, since a dynamic_cast of a null pointer is null.
  auto level = [&](int i) { return dynamic_cast<TQMVNumbering*>(ps.GetParas(i)->PAPX()->GetNumbering()); };
  // Only the first paragraph of a list item is numbered: the heading, the list header's "intro",
  // the second paragraph "more" and the text after the list have no numbering.
  for (int i : {0, 1, 5, 6}) EXPECT_EQ(level(i), nullptr) << i;
  ASSERT_NE(level(2), nullptr);
  ASSERT_NE(level(3), nullptr);
  EXPECT_EQ(level(2), level(4));  // one list, one count
  // The nested level is another level object of the same list, not a list of its own.
  EXPECT_EQ(level(2)->GetNumList(), level(3)->GetNumList());
  EXPECT_EQ(level(2)->GetLevel(), 0);
  EXPECT_EQ(level(2)->GetStyle(), anstDecimal);
  // "%1" stands for the number of the first level and the "." is the style's suffix; a bullet
  // level has just its character as text.
  EXPECT_EQ(level(2)->GetText(), u"%1.");
  EXPECT_EQ(level(3)->GetLevel(), 1);
  EXPECT_EQ(level(3)->GetStyle(), anstBullet);
  EXPECT_EQ(level(3)->GetText(), u"-");
}

TEST(OdtImport, TablesWithHeaderRowsGroupsAndSpans) {
  // Three rows, one in the header and two in a group, are followed by a row repeated 1,000,000
  // times. The row count expected below is the bound for the whole table, with those three rows
  // included.
  const std::string body =
      "<table:table><table:table-column table:number-columns-repeated=\"2\"/>"
      "<table:table-header-rows><table:table-row>"
      "<table:table-cell table:number-columns-spanned=\"2\"><text:p>H</text:p></table:table-cell>"
      "<table:covered-table-cell/></table:table-row></table:table-header-rows>"
      "<table:table-row-group><table:table-row>"
      "<table:table-cell table:number-rows-spanned=\"2\" table:style-name=\"ce1\"><text:p>a</text:p></table:table-cell>"
      "<table:table-cell><text:p>b</text:p><text:p>b2</text:p></table:table-cell></table:table-row>"
      "<table:table-row><table:covered-table-cell/><table:table-cell><text:p>c</text:p></table:table-cell>"
      "</table:table-row></table:table-row-group>"
      "<table:table-row table:number-rows-repeated=\"1000000\"><table:table-cell/></table:table-row>"
      "</table:table>";
  const std::string cellStyle =
      "<style:style style:name=\"ce1\" style:family=\"table-cell\"><style:table-cell-properties "
      "fo:border=\"0.5pt solid #ff0000\" fo:border-left=\"none\" fo:background-color=\"#cccccc\"/></style:style>";
  auto l = Load(Content(cellStyle, body));
  const TQMVLogParas& ps = l->Doc.Paras();
  ASSERT_TRUE(ps.IsTable(0));
  // The static_cast is unchecked and relies on the IsTable ASSERT just before it.
  const TQMVTable& t = *static_cast<const TQMVTable*>(ps.GetItems(0));
  // Repeated rows are bounded.
  EXPECT_EQ(t.Count(), QMVOdtMaxRepeat);
  // A cell covered from the left is absorbed: the row keeps one cell with a grid span of 2. A cell
  // covered from above stays in its row as a merged cell, so the third row still has two.
  ASSERT_EQ(t.GetRows(0)->Count(), 1);
  EXPECT_EQ(t.GetRows(0)->Cells(0)->GridSpan(), 2);
  EXPECT_EQ(Paras(t.GetRows(0)->Cells(0)->Paras()), std::vector<std::string>{"H"});
  ASSERT_EQ(t.GetRows(1)->Count(), 2);
  EXPECT_TRUE(t.GetRows(1)->Cells(0)->MergedRoot());
  // The cell style's borders (one side without) and background.
  const TQMVTableCell& styled = *t.GetRows(1)->Cells(0);
  // "fo:border" sets all four sides and "fo:border-left" then takes one away; a side without a
  // border is a null pointer, not a border of width 0.
  EXPECT_EQ(styled.Props().GetBorders().Side(abLeft), nullptr);
  ASSERT_NE(styled.Props().GetBorders().Side(abTop), nullptr);
  EXPECT_EQ(styled.Props().GetBorders().Side(abTop)->Color, 0xFF0000u);
  EXPECT_EQ(styled.Props().GetBorders().Side(abTop)->Width, 0.5);
  EXPECT_EQ(styled.FillColor(), 0xCCCCCCu);
  EXPECT_EQ(Paras(t.GetRows(1)->Cells(1)->Paras()), (std::vector<std::string>{"b", "b2"}));
  ASSERT_EQ(t.GetRows(2)->Count(), 2);
  EXPECT_TRUE(t.GetRows(2)->Cells(0)->Merged());
  EXPECT_EQ(Paras(t.GetRows(2)->Cells(1)->Paras()), std::vector<std::string>{"c"});
  // Columns without widths share the text area.
  EXPECT_NEAR(t.GetRows(0)->Cells(0)->Width(), l->Doc.SEP()->GetClientWidth(), 0.01);
}

TEST(OdtImport, NamedAutomaticAndDefaultStylesAndPageLayout) {
  // "Heading_20_1" comes before its parent "Standard", so the link to the parent must not depend
  // on the order of the styles. Sizes on the default style are meant for the document as a whole,
  // not for a named style.
  const std::string styles =
      std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-styles ") + kNS +
      "><office:font-face-decls><style:font-face style:name=\"F1\" svg:font-family=\"'DejaVu Sans'\"/>"
      "</office:font-face-decls><office:styles>"
      "<style:default-style style:family=\"paragraph\"><style:text-properties fo:font-size=\"12pt\" "
      "style:font-name=\"Liberation Serif\"/></style:default-style>"
      "<style:style style:name=\"Heading_20_1\" style:display-name=\"Heading 1\" style:family=\"paragraph\" "
      "style:parent-style-name=\"Standard\"><style:text-properties fo:font-size=\"16pt\" fo:font-weight=\"bold\"/>"
      "</style:style><style:style style:name=\"Standard\" style:family=\"paragraph\"/>"
      "<style:style style:name=\"Strong\" style:family=\"text\"><style:text-properties fo:font-weight=\"bold\"/>"
      "</style:style></office:styles><office:automatic-styles>"
      "<style:page-layout style:name=\"pm1\"><style:page-layout-properties fo:page-width=\"21cm\" "
      "fo:page-height=\"29.7cm\" fo:margin-left=\"2cm\" fo:margin-right=\"2cm\" fo:margin-top=\"2cm\" "
      "fo:margin-bottom=\"2cm\" fo:background-color=\"#ffffe0\"/></style:page-layout></office:automatic-styles>"
      "<office:master-styles>"
      "<style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\"/></office:master-styles>"
      "</office:document-styles>";
  // P1 and T1 each have a named parent and T2 has none. Their own properties end up on the
  // paragraph and the runs, as the checks below show.
  const std::string autos =
      "<style:style style:name=\"P1\" style:family=\"paragraph\" style:parent-style-name=\"Heading_20_1\">"
      "<style:paragraph-properties fo:margin-top=\"0.5cm\" fo:margin-left=\"-1cm\" fo:text-align=\"center\"/>"
      "</style:style><style:style style:name=\"T1\" style:family=\"text\" style:parent-style-name=\"Strong\">"
      "<style:text-properties fo:color=\"#ff0000\" style:font-name=\"F1\" fo:font-style=\"italic\"/></style:style>"
      "<style:style style:name=\"T2\" style:family=\"text\"><style:text-properties fo:color=\"#000000\"/>"
      "</style:style>";
  auto l = Load(Content(autos, "<text:h text:style-name=\"P1\">A <text:span text:style-name=\"T1\">red</text:span>"
                               "<text:span text:style-name=\"T2\">black</text:span></text:h>"),
                styles);
  TQMVLogDocEditor& doc = l->Doc;
  // Styles are found by their encoded name, which serves as the id; the display name becomes the
  // style's name.
  const TQMVStyle* h1 = doc.Styles()->Find(u"Heading_20_1");
  ASSERT_NE(h1, nullptr);
  EXPECT_EQ(h1->GetName(), u"Heading 1");
  ASSERT_NE(h1->GetBasedOn(), nullptr);
  EXPECT_EQ(h1->GetBasedOn()->GetId(), u"Standard");
  EXPECT_TRUE(h1->GetCHPX()->GetBold());
  EXPECT_EQ(h1->GetCHPX()->GetSize(), 16);
  EXPECT_EQ(doc.MasterCHP().Size, 12);
  // This name has no font-face declaration and is used as it stands, whereas "F1" is declared and
  // resolves to its family, with the inner quotes removed.
  EXPECT_EQ(doc.MasterCHP().FontName, u"Liberation Serif");
  const TQMVLogPara& p = *doc.Paras().GetParas(0);
  // An automatic style does not become the paragraph's style: the paragraph points at the named
  // parent and carries P1's margins and alignment as its own properties.
  EXPECT_EQ(p.PAPX()->GetStyle(), h1);
  EXPECT_NEAR(p.PAPX()->GetSpaceBefore(), 14.1732, 1e-3);
  EXPECT_NEAR(p.PAPX()->GetIndentLeft(), -28.3465, 1e-3);
  EXPECT_EQ(p.PAPX()->GetAlignment(), qmptaCenter);
  // An ASSERT, because the runs are then picked by position: 0 is "A ", 1 is "red" and 2 is
  // "black".
  ASSERT_EQ(Runs(p), "A redblack");
  const TQMVCHPX* red = p.GetItems(1)->CHPX();
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->GetColor(), 0xFF0000u);
  EXPECT_TRUE(red->GetItalic());
  EXPECT_EQ(red->GetFontName(), u"DejaVu Sans");
  ASSERT_NE(red->GetStyle(), nullptr);
  EXPECT_EQ(red->GetStyle()->GetId(), u"Strong");
  const TQMVCHPX* black = p.GetItems(2)->CHPX();
  ASSERT_NE(black, nullptr);
  // Black must be recorded as a colour that was set, since its value 0 alone looks the same as no
  // colour.
  EXPECT_TRUE(black->Assigned(qmciColor));
  EXPECT_EQ(black->GetColor(), 0u);
  // 21 cm is 21 / 2.54 * 72 = 595.2756 points; in the same way 29.7 cm gives 841.8898 and 2 cm
  // gives 56.6929.
  EXPECT_NEAR(doc.SEP()->GetPageWidth(), 595.2756, 1e-3);
  EXPECT_NEAR(doc.SEP()->GetPageHeight(), 841.8898, 1e-3);
  EXPECT_NEAR(doc.SEP()->GetMargLeft(), 56.6929, 1e-3);
  EXPECT_EQ(doc.DOP()->GetColor(), 0xFFFFE0u);  // the page's colour
}

TEST(OdtImport, FootnotesAndEndnotesGoToTheirAreas) {
  auto l = Load(Content("",
                        "<text:p>Some<text:note text:note-class=\"footnote\"><text:note-citation>1</text:note-citation>"
                        "<text:note-body><text:p>Note text</text:p></text:note-body></text:note> text"
                        "<text:note text:note-class=\"endnote\"><text:note-citation>i</text:note-citation>"
                        "<text:note-body><text:p>End</text:p></text:note-body></text:note></text:p>"));
  TQMVLogDocEditor& doc = l->Doc;
  // Each note leaves one reference where it stood, and neither its body nor its citation mark ends
  // up in the main text.
  EXPECT_EQ(Paras(doc.Paras()), std::vector<std::string>{"Some^ text^"});
  ASSERT_EQ(doc.FootnotesList()->Count(), 1);
  ASSERT_EQ(doc.EndnotesList()->Count(), 1);
  // The citation "1" is not part of the note's text either.
  EXPECT_EQ(Paras(doc.Footnotes()->Paras()), std::vector<std::string>{"Note text"});
  EXPECT_EQ(Paras(doc.Endnotes()->Paras()), std::vector<std::string>{"End"});
}

TEST(OdtImport, FailuresAreClear) {
  // Each row is a package as raw bytes and a part of the message it must give. Bytes that are no
  // archive end in the same message as a package without content.xml. The last row has a root with
  // no body and no namespace declarations, and still loads.
  struct {
    std::string Bytes;
    const char* Error;  // nullptr: loads
  } cases[] = {
      {Package({{"mimetype", "application/vnd.oasis.opendocument.text"}}),
       "Can not open file. content.xml is missing"},
      {"not a package at all", "Can not open file. content.xml is missing"},
      {Package({{"content.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><x/>"}}), "Unsupported encoding"},
      {Package({{"content.xml", "<office:document-content/>"}}), nullptr},
  };
  for (const auto& c : cases) {
    TQMVErrorManager errors;
    // Built here and not through Load, so that the document survives the exception and its update
    // state can be checked afterwards.
    TQMVLogDocEditor doc(aldtMain, &errors, nullptr);
    TMemoryStream s(c.Bytes);
    if (!c.Error) {
      TQMVReadODT(&doc).LoadFromStream(s);
      EXPECT_EQ(doc.Paras().Count(), 1);  // an empty document
      EXPECT_FALSE(doc.Updating());
      continue;
    }
    try {
      TQMVReadODT(&doc).LoadFromStream(s);
      ADD_FAILURE() << "no error for " << c.Error;
    } catch (const EQMVError& e) {
      // Only a part of the message is compared. An exception of another type is not caught here
      // and fails the test.
      EXPECT_NE(std::string(e.what()).find(c.Error), std::string::npos) << e.what();
    }
    EXPECT_FALSE(doc.Updating()) << c.Error;  // the bracket closes on failure too
  }
}

TEST(OdtPackage, PartsAreReadWithinTheArchiveBudget) {
  // The text is one repeated letter, so it packs very small; the limit set below can be passed
  // only by the unpacked size, 100,000 bytes and more against 50,000.
  const std::string big = Content("", "<text:p>" + std::string(100000, 'x') + "</text:p>");
  TMemoryStream s(Package({{"content.xml", big}}));
  TQMVODT odt;
  odt.OpenRead(s, true);
  // The limit is lowered between opening the package and reading its content, so it is the
  // unpacking of content.xml that must run into it. The cast is unchecked and holds only while the
  // archive is of this standard kind.
  static_cast<TXLSZipArchiveIntfStd*>(odt.Archive())->Zip().FLimits.MaxTotalSize = 50000;
  try {
    odt.ReadContent();
    ADD_FAILURE() << "the budget was not applied";
  } catch (const EQMVError& e) {
    EXPECT_NE(std::string(e.what()).find("inflates to more than"), std::string::npos) << e.what();
  }
}

namespace {

// A paragraph no style spaces has OpenDocument's defaults: nothing after it
// and single lines, not the 8 pt and 1.08 lines of a new document.
TEST(OdtImport, UnstyledParagraphsHaveNoSpacing) {
  auto l = Load(Content("", "<text:p>one</text:p><text:p>two</text:p>"));
  // Checked first because the next line reads paragraph 0.
  ASSERT_EQ(l->Doc.Paras().Count(), 2);
  const TQMVPAPX* p = l->Doc.Paras().GetParas(0)->PAPX();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetStyledSpaceAfter(), 0);
  EXPECT_EQ(l->Doc.MasterPAP().LineSpacing, 1.0);
  EXPECT_EQ(l->Doc.MasterPAP().LineSpacingType, aplstSingle);
}

// The page is the master page of the text's first paragraph (LibreOffice's
// files of a document whose first section is not the default page style
// name it there); a first paragraph naming none keeps "Standard".
TEST(OdtImport, FirstParagraphsMasterPageIsThePage) {
  // W, H and L are the page width, page height and left margin in points: 792 by 612 is 11 by 8.5
  // inches, and 72 is a margin of one inch.
  const struct {
    const char* File;
    double W, H, L;
  } Cases[] = {
      {"odt/page_master.odt", 792, 612, 36},     // "Convert 1": landscape, 0.5 in sides
      {"odt/page_sections.odt", 612, 792, 72},  // the switch comes later: "Standard"
  };
  for (const auto& C : Cases) {
    // A new document for each file, so no page size carries over from the one before; the error
    // manager comes first because the document points to it.
    TQMVErrorManager E;
    TQMVLogDocEditor D(aldtMain, &E, nullptr);
    TQMVReadODT(&D).LoadFromFile(U8(wltest::FixturePath(C.File)));
    EXPECT_NEAR(D.SEP()->GetPageWidth(), C.W, 0.05) << C.File;
    EXPECT_NEAR(D.SEP()->GetPageHeight(), C.H, 0.05) << C.File;
    EXPECT_NEAR(D.SEP()->GetMargLeft(), C.L, 0.05) << C.File;
  }
}

}  // namespace
