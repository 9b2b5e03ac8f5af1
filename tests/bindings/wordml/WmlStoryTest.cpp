// Story parts, properties, styles and numbering: the corpus's parts read,
// write and read again to the same bytes and to the same content as the
// input; block order, schema order of properties, change records kept apart,
// cells closed by a paragraph, the body's section last, nesting bounded.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "bindings/wordml/WmlStory.h"
#include "bindings/wordml/WmlStyles.h"
#include "platform/QMVError.h"
#include "platform/io/QMVStream.h"
#include "tests/bindings/wordml/WmlTestSupport.h"

using namespace qmv;
using namespace qmv::wml;

namespace {

const std::string kNs =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

std::string Tight(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r') continue;
    if (s[i] == ' ' && i + 1 < s.size() && (s[i + 1] == '>' || (s[i + 1] == '/' && i + 2 < s.size() && s[i + 2] == '>')))
      continue;
    out.push_back(s[i]);
  }
  return out;
}

template <typename TDoc>
std::string Save(TDoc& doc) {
  TMemoryStream m;
  doc.SaveToStream(m);
  return m.Bytes();
}

template <typename TDoc>
void Load(TDoc& doc, const std::string& xml) {
  TMemoryStream m(xml);
  doc.LoadFromStream(m);
}

// The body of a written document between <w:body> and </w:body>.
std::string Body(const std::string& written) {
  const std::string t = Tight(written);
  const size_t b = t.find("<w:body>"), e = t.rfind("</w:body>");
  return b == std::string::npos || e == std::string::npos ? t : t.substr(b + 8, e - b - 8);
}

std::string RoundTripBody(const std::string& body, std::vector<std::string>* reports = nullptr) {
  TDocxDocument doc;
  Load(doc, "<w:document" + kNs + "><w:body>" + body + "</w:body></w:document>");
  if (reports) *reports = wmltest::Messages(doc.Errors());
  return Body(Save(doc));
}

// The first line where two canonical texts differ, with some context.
std::string FirstDiff(const std::string& a, const std::string& b) {
  size_t i = 0, line = 1;
  while (i < a.size() && i < b.size() && a[i] == b[i]) {
    if (a[i] == '\n') ++line;
    ++i;
  }
  auto lineAt = [](const std::string& s, size_t p) {
    const size_t b = s.rfind('\n', p == 0 ? 0 : p - 1);
    const size_t start = b == std::string::npos ? 0 : b + 1;
    return s.substr(start, s.find('\n', p) - start);
  };
  return "line " + std::to_string(line) + ":\n  written: " + lineAt(a, i) + "\n  input:   " + lineAt(b, i);
}

template <typename TDoc>
void CheckParts(const std::string& partName, bool prefixed) {
  std::vector<std::pair<std::string, std::string>> parts;
  if (prefixed) {
    // Headers, footers: every numbered part of the kind.
    for (int i = 1; i <= 6; ++i)
      for (auto& p : wmltest::CorpusParts(partName + std::to_string(i) + ".xml")) parts.push_back(p);
  } else {
    parts = wmltest::CorpusParts(partName);
  }
  if (wmltest::CorpusParts("word/document.xml").empty()) GTEST_SKIP() << "shared corpus absent";
  const std::set<TBndNs> unbound = {bnsW14, bnsW15, bnsW16, bnsOther, bnsUnbound, bnsWne, bnsWp14};
  int compared = 0;
  for (const auto& [file, xml] : parts) {
    SCOPED_TRACE(file + ":" + partName);
    TDoc first;
    try {
      Load(first, xml);
    } catch (const EQMVError& e) {
      ADD_FAILURE() << e.what();
      continue;
    }
    bool dropped = false;  // an attribute the schema does not have (reported) is not written back
    for (const std::string& m : wmltest::Messages(first.Errors())) {
      EXPECT_EQ(m.find("Unknown Element \"w:"), std::string::npos) << m;
      dropped |= m.find("Unknown Attribute") != std::string::npos;
    }
    const std::string out1 = Save(first);
    TDoc second;
    Load(second, out1);
    const std::string out2 = Save(second);
    if (out2 != out1) {  // read, write, read, write: the same bytes
      size_t i = 0;
      while (i < out1.size() && i < out2.size() && out1[i] == out2[i]) ++i;
      const size_t from = i < 120 ? 0 : i - 120;
      ADD_FAILURE() << "second write differs at byte " << i << ":\n  first:  " << out1.substr(from, 240)
                    << "\n  second: " << out2.substr(from, 240);
    }
    // Without markup-compatibility choices the first write has the input's content.
    if (xml.find("AlternateContent") == std::string::npos && !dropped) {
      ++compared;
      const std::string a = wmltest::Canonical(out1, unbound), b = wmltest::Canonical(xml, unbound);
      EXPECT_TRUE(a == b) << FirstDiff(a, b);
    } else {
      const std::string a = wmltest::Canonical(Save(second), unbound), b = wmltest::Canonical(out1, unbound);
      EXPECT_TRUE(a == b) << FirstDiff(a, b);
    }
  }
  ::testing::Test::RecordProperty("compared", compared);
}

TEST(WmlCorpus, DocumentParts) { CheckParts<TDocxDocument>("word/document.xml", false); }
TEST(WmlCorpus, HeaderParts) { CheckParts<TDocxHeader>("word/header", true); }
TEST(WmlCorpus, FooterParts) { CheckParts<TDocxFooter>("word/footer", true); }
TEST(WmlCorpus, FootnoteParts) { CheckParts<TDocxFootnotes>("word/footnotes.xml", false); }
TEST(WmlCorpus, EndnoteParts) { CheckParts<TDocxEndnotes>("word/endnotes.xml", false); }
TEST(WmlCorpus, CommentParts) { CheckParts<TDocxComments>("word/comments.xml", false); }
TEST(WmlCorpus, StyleParts) { CheckParts<TDocxStyles>("word/styles.xml", false); }
TEST(WmlCorpus, NumberingParts) { CheckParts<TDocxNumbering>("word/numbering.xml", false); }

struct TSnippet {
  std::string in, out;
};

TEST(WmlStory, BlockContentAndProperties) {
  const std::vector<TSnippet> cases = {
      // document order of blocks, content controls and custom XML; the section last
      {R"(<w:sectPr><w:pgSz w:w="11906" w:h="16838"/></w:sectPr><w:p/><w:sdt><w:sdtContent><w:p><w:r><w:t>a</w:t></w:r></w:p></w:sdtContent></w:sdt><w:tbl><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl><w:customXml w:element="x"><w:p/></w:customXml><w:bookmarkStart w:id="1" w:name="b"/><w:p/>)",
       R"(<w:p/><w:sdt><w:sdtContent><w:p><w:r><w:t>a</w:t></w:r></w:p></w:sdtContent></w:sdt><w:tbl><w:tblPr/><w:tblGrid/><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl><w:customXml w:element="x"><w:p/></w:customXml><w:bookmarkStart w:id="1" w:name="b"/><w:p/><w:sectPr><w:pgSz w:w="11906" w:h="16838"/></w:sectPr>)"},
      // cells A, content control B, C stay in that order; a cell ends with a paragraph; a table
      // has properties and a grid
      {R"(<w:tbl><w:tr><w:tc><w:p><w:r><w:t>A</w:t></w:r></w:p></w:tc><w:sdt><w:sdtContent><w:tc><w:p><w:r><w:t>B</w:t></w:r></w:p></w:tc></w:sdtContent></w:sdt><w:tc><w:tbl><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl></w:tc></w:tr></w:tbl>)",
       R"(<w:tbl><w:tblPr/><w:tblGrid/><w:tr><w:tc><w:p><w:r><w:t>A</w:t></w:r></w:p></w:tc><w:sdt><w:sdtContent><w:tc><w:p><w:r><w:t>B</w:t></w:r></w:p></w:tc></w:sdtContent></w:sdt><w:tc><w:tbl><w:tblPr/><w:tblGrid/><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl><w:p/></w:tc></w:tr></w:tbl>)"},
      // cell properties in schema order, whatever the input's order
      {R"(<w:tbl><w:tr><w:trPr><w:ins w:id="1" w:author="A"/><w:cantSplit/><w:trHeight w:val="300" w:hRule="exact"/><w:tblHeader/></w:trPr><w:tc><w:tcPr><w:tcPrChange w:id="2" w:author="A"><w:tcPr><w:tcW w:w="100" w:type="dxa"/></w:tcPr></w:tcPrChange><w:vAlign w:val="center"/><w:gridSpan w:val="2"/><w:textDirection w:val="btLr"/><w:noWrap/><w:vMerge w:val="restart"/><w:tcW w:w="50%" w:type="pct"/><w:cnfStyle w:val="100000000000"/></w:tcPr><w:p/></w:tc></w:tr></w:tbl>)",
       R"(<w:tbl><w:tblPr/><w:tblGrid/><w:tr><w:trPr><w:cantSplit/><w:trHeight w:val="300" w:hRule="exact"/><w:tblHeader/><w:ins w:id="1" w:author="A"/></w:trPr><w:tc><w:tcPr><w:cnfStyle w:val="100000000000"/><w:tcW w:w="50%" w:type="pct"/><w:gridSpan w:val="2"/><w:vMerge w:val="restart"/><w:noWrap/><w:textDirection w:val="btLr"/><w:vAlign w:val="center"/><w:tcPrChange w:id="2" w:author="A"><w:tcPr><w:tcW w:w="100" w:type="dxa"/></w:tcPr></w:tcPrChange></w:tcPr><w:p/></w:tc></w:tr></w:tbl>)"},
      // the previous table properties and grid stay in their change records
      {R"(<w:tbl><w:tblPr><w:tblW w:w="5000" w:type="pct"/><w:tblPrChange w:id="3" w:author="A"><w:tblPr><w:tblW w:w="0" w:type="auto"/></w:tblPr></w:tblPrChange></w:tblPr><w:tblGrid><w:gridCol w:w="4000"/><w:tblGridChange w:id="4"><w:tblGrid><w:gridCol w:w="100"/><w:gridCol w:w="200"/></w:tblGrid></w:tblGridChange></w:tblGrid><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl>)",
       R"(<w:tbl><w:tblPr><w:tblW w:w="5000" w:type="pct"/><w:tblPrChange w:id="3" w:author="A"><w:tblPr><w:tblW w:w="0" w:type="auto"/></w:tblPr></w:tblPrChange></w:tblPr><w:tblGrid><w:gridCol w:w="4000"/><w:tblGridChange w:id="4"><w:tblGrid><w:gridCol w:w="100"/><w:gridCol w:w="200"/></w:tblGrid></w:tblGridChange></w:tblGrid><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl>)"},
      // paragraph properties: explicit zeros kept, newer justification texts read as left and right
      {R"(<w:p><w:pPr><w:jc w:val="start"/><w:ind w:left="0" w:hanging="0"/><w:spacing w:after="0" w:line="240" w:lineRule="auto"/><w:pStyle w:val="Heading1"/><w:numPr><w:ilvl w:val="0"/><w:numId w:val="3"/></w:numPr><w:rPr><w:b/></w:rPr><w:pPrChange w:id="5" w:author="B"><w:pPr><w:jc w:val="end"/></w:pPr></w:pPrChange></w:pPr></w:p>)",
       R"(<w:p><w:pPr><w:pStyle w:val="Heading1"/><w:numPr><w:ilvl w:val="0"/><w:numId w:val="3"/></w:numPr><w:spacing w:after="0" w:line="240" w:lineRule="auto"/><w:ind w:left="0" w:hanging="0"/><w:jc w:val="left"/><w:rPr><w:b/></w:rPr><w:pPrChange w:id="5" w:author="B"><w:pPr><w:jc w:val="right"/></w:pPr></w:pPrChange></w:pPr></w:p>)"},
      // section properties: references first, change record last
      {R"(<w:sectPr w:rsidR="00AB12CD"><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/><w:headerReference w:type="default" r:id="rId7"/><w:cols w:space="720"/><w:titlePg/><w:footerReference w:type="first" r:id="rId8"/><w:sectPrChange w:id="6" w:author="C"><w:sectPr><w:titlePg w:val="0"/></w:sectPr></w:sectPrChange></w:sectPr>)",
       R"(<w:sectPr w:rsidR="00AB12CD"><w:headerReference w:type="default" r:id="rId7"/><w:footerReference w:type="first" r:id="rId8"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/><w:cols w:space="720"/><w:titlePg/><w:sectPrChange w:id="6" w:author="C"><w:sectPr><w:titlePg w:val="0"/></w:sectPr></w:sectPrChange></w:sectPr>)"},
      // lengths given as universal measures are read as twips
      {R"(<w:p><w:pPr><w:spacing w:before="12pt" w:line="0.5in"/><w:ind w:left="1in" w:hanging="0.25in"/></w:pPr></w:p><w:tbl><w:tblPr/><w:tblGrid><w:gridCol w:w="2in"/></w:tblGrid><w:tr><w:trPr><w:trHeight w:val="18pt"/></w:trPr><w:tc><w:p/></w:tc></w:tr></w:tbl><w:sectPr><w:pgSz w:w="8.5in" w:h="11in"/><w:pgMar w:top="2.54cm" w:right="1in" w:bottom="25.4mm" w:left="72pt" w:header="0.5in" w:footer="3pc" w:gutter="0"/><w:cols w:space="0.5in"/></w:sectPr>)",
       R"(<w:p><w:pPr><w:spacing w:before="240" w:line="720"/><w:ind w:left="1440" w:hanging="360"/></w:pPr></w:p><w:tbl><w:tblPr/><w:tblGrid><w:gridCol w:w="2880"/></w:tblGrid><w:tr><w:trPr><w:trHeight w:val="360"/></w:trPr><w:tc><w:p/></w:tc></w:tr></w:tbl><w:sectPr><w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/><w:cols w:space="720"/></w:sectPr>)"},
  };
  for (const TSnippet& c : cases) {
    SCOPED_TRACE(c.in);
    std::vector<std::string> reports;
    EXPECT_EQ(RoundTripBody(c.in, &reports), c.out);
    EXPECT_TRUE(reports.empty()) << reports.front();
  }
}

TEST(WmlStory, NotesStylesAndNumbering) {
  TDocxFootnotes notes;
  Load(notes, "<w:footnotes" + kNs +
                  "><w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>"
                  "<w:footnote w:type=\"continuationSeparator\" w:id=\"0\"><w:p><w:r><w:continuationSeparator/></w:r></w:p></w:footnote>"
                  "<w:footnote w:id=\"1\"><w:p><w:r><w:footnoteRef/></w:r><w:r><w:t xml:space=\"preserve\"> Note</w:t></w:r></w:p></w:footnote></w:footnotes>");
  EXPECT_EQ(notes.Errors().Count(), 0);
  ASSERT_EQ(notes.Footnotes()->FFootnoteBndList->Count(), 3);
  EXPECT_EQ(notes.Footnotes()->FFootnoteBndList->Items(0)->FId, -1);
  EXPECT_EQ(notes.Footnotes()->FFootnoteBndList->Items(0)->FType, stftSeparator);
  const std::string n = Tight(Save(notes));
  EXPECT_NE(n.find(R"(<w:footnote w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>)"), std::string::npos) << n;
  EXPECT_NE(n.find(R"(<w:footnote w:type="continuationSeparator" w:id="0">)"), std::string::npos) << n;

  TDocxNumbering num;
  Load(num, "<w:numbering" + kNs + " xmlns:v=\"urn:schemas-microsoft-com:vml\">"
                "<w:numPicBullet w:numPicBulletId=\"0\"><w:pict><v:shape id=\"_x0000_i1\" style=\"width:9pt\"/></w:pict></w:numPicBullet>"
                "<w:abstractNum w:abstractNumId=\"1\"><w:nsid w:val=\"0A1B2C3D\"/><w:multiLevelType w:val=\"hybridMultilevel\"/>"
                "<w:lvl w:ilvl=\"0\" w:tplc=\"04090001\"><w:start w:val=\"1\"/><w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"\"/>"
                "<w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"720\" w:hanging=\"360\"/></w:pPr><w:rPr><w:rFonts w:ascii=\"Symbol\" w:hAnsi=\"Symbol\" w:hint=\"default\"/></w:rPr></w:lvl>"
                "</w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"1\"/><w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"3\"/></w:lvlOverride></w:num></w:numbering>");
  EXPECT_EQ(num.Errors().Count(), 0) << ToUtf8(num.Errors().Items(0));
  const std::string nb = Tight(Save(num));
  EXPECT_NE(nb.find(R"(<w:numPicBullet w:numPicBulletId="0"><w:pict><v:shape id="_x0000_i1" style="width:9pt"/></w:pict></w:numPicBullet>)"), std::string::npos) << nb;
  EXPECT_NE(nb.find(R"(<w:lvlText w:val=""/>)"), std::string::npos) << nb;  // an empty level text is a value
  EXPECT_NE(nb.find(R"(<w:lvl w:ilvl="0" w:tplc="04090001">)"), std::string::npos) << nb;
  EXPECT_NE(nb.find(R"(<w:lvlOverride w:ilvl="0"><w:startOverride w:val="3"/></w:lvlOverride>)"), std::string::npos) << nb;

  TDocxStyles st;
  Load(st, "<w:styles" + kNs + "><w:docDefaults><w:rPrDefault><w:rPr><w:lang w:val=\"en-US\"/></w:rPr></w:rPrDefault>"
               "<w:pPrDefault/></w:docDefaults><w:latentStyles w:defLockedState=\"0\" w:count=\"2\"><w:lsdException w:name=\"Normal\" w:qFormat=\"1\"/></w:latentStyles>"
               "<w:style w:type=\"table\" w:styleId=\"T\"><w:name w:val=\"Grid\"/><w:tblPr><w:tblBorders><w:top w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/></w:tblBorders></w:tblPr>"
               "<w:tblStylePr w:type=\"firstRow\"><w:rPr><w:b/></w:rPr></w:tblStylePr></w:style></w:styles>");
  EXPECT_EQ(st.Errors().Count(), 0);
  ASSERT_NE(st.Styles(), nullptr);
  EXPECT_EQ(st.Styles()->FStyleBndList->Items(0)->FType, ststTable);
  const std::string s = Tight(Save(st));
  EXPECT_NE(s.find(R"(<w:tblStylePr w:type="firstRow"><w:rPr><w:b/></w:rPr></w:tblStylePr>)"), std::string::npos) << s;
  EXPECT_NE(s.find(R"(<w:lsdException w:name="Normal" w:qFormat="1"/>)"), std::string::npos) << s;

  // A reader that has no use for the latent styles passes over them whole,
  // without reading them: markup inside comments, CDATA, instructions and
  // quoted values, the same element nested and a NUL byte inside a tag do
  // not end them early; the rest binds as before, and rows still count the
  // lines passed over.
  const std::string latent =
      "<w:latentStyles w:count=\"1\">\n<w:lsdException w:name=\"a>b/>\" w:x='\"'/>\n"
      "<!-- </w:latentStyles> --><![CDATA[</w:latentStyles>]]><?pi </w:latentStyles> ?>\n"
      "<w:madeUp><w:latentStyles><w:x/></w:latentStyles></w:madeUp>" + std::string("<w:a\0/>", 7) +
      "</w:latentStyles>\n";
  const std::string rest = "<w:style w:type=\"paragraph\" w:styleId=\"P\"><w:name w:val=\"Para\"/></w:style>";
  TDocxStyles dropped;
  dropped.Dropped = {{bnsW, "latentStyles"}};
  Load(dropped, "<w:styles" + kNs + ">" + latent + rest + "<w:bogus/></w:styles>");
  ASSERT_EQ(dropped.Errors().Count(), 1);
  EXPECT_EQ(ToUtf8(dropped.Errors().Items(0)), "Row 5: Unknown Element \"w:bogus\"");
  ASSERT_NE(dropped.Styles(), nullptr);
  ASSERT_EQ(dropped.Styles()->FStyleBndList->Count(), 1);
  EXPECT_EQ(dropped.Styles()->FStyleBndList->Items(0)->FStyleId, u"P");
  const std::string d = Tight(Save(dropped));
  EXPECT_EQ(d.find("latentStyles"), std::string::npos) << d;
  EXPECT_NE(d.find(R"(<w:style w:type="paragraph" w:styleId="P"><w:name w:val="Para"/></w:style>)"), std::string::npos) << d;
  // Cut off inside them, the part is reported as cut off, as it is read in full.
  for (const bool drop : {false, true}) {
    TDocxStyles cut;
    if (drop) cut.Dropped = {{bnsW, "latentStyles"}};
    Load(cut, "<w:styles" + kNs + ">" + latent.substr(0, 60));
    EXPECT_GT(cut.Errors().Count(), 0) << "dropped " << drop;
  }
}

// Passed over unread, the latent styles end where a full reading ends them,
// however odd the markup inside: the styles behind them bind the same.
TEST(WmlStory, DroppedElementsEndWhereAFullReadingEndsThem) {
  const char* const inside[] = {
      R"(<w:lsdException w:name="x" w:q-- </w:latentStyles> y="1"/>)",  // a '/' inside a tag: empty
      R"(<w:lsdException w:name="x" ? >)",                               // a '?' inside a tag: a declaration
      R"(<!x- </w:latentStyles> -->)",                                    // a comment, as the tokenizer takes one
      R"(<!DOCTYPE x [ <!ENTITY e "</w:latentStyles>"> ]>)",             // a declaration past brackets and literals
      R"(<w:a"b></w:a"b>)",                                               // a quote in a name is a byte of it
  };
  const std::string rest = "<w:style w:type=\"paragraph\" w:styleId=\"P\"><w:name w:val=\"Para\"/></w:style>";
  for (const char* markup : inside) {
    const std::string xml = "<w:styles" + kNs + "><w:latentStyles>" + markup + "</w:latentStyles>" + rest + "</w:styles>";
    TDocxStyles full, dropped;
    dropped.Dropped = {{bnsW, "latentStyles"}};
    Load(full, xml);
    Load(dropped, xml);
    EXPECT_EQ(dropped.Errors().Count(), 0) << markup;
    std::string f = Tight(Save(full));
    const size_t from = f.find("<w:latentStyles"), to = f.find("</w:latentStyles>");
    if (from != std::string::npos && f.compare(from, 17, "<w:latentStyles/>") == 0) f.erase(from, 17);
    else if (from != std::string::npos && to != std::string::npos) f.erase(from, to + 17 - from);
    EXPECT_EQ(Tight(Save(dropped)), f) << markup;
    EXPECT_NE(f.find(R"(w:styleId="P")"), std::string::npos) << markup;
  }
}

// Create_ of a child the writer fills in several steps gives the present child back, so successive
// settings gather in one element; every other Create_ makes a new child in place of the present one.
template <typename TObj, typename TChild>
bool SameChildBack(TChild* (TObj::*aCreate)()) {
  TDocxDocument doc;
  TObj o(&doc);
  (o.*aCreate)()->FElementCount = -7;  // a mark the generated code never writes
  return (o.*aCreate)()->FElementCount == -7;
}

TEST(WmlStory, CreateKinds) {
  struct TKind {
    const char* name;
    bool (*same)();
    bool get;
  };
  const std::vector<TKind> cases = {
      {"pPr framePr", [] { return SameChildBack(&TEG_PPrBase::Create_FramePr); }, true},
      {"pPr numPr", [] { return SameChildBack(&TEG_PPrBase::Create_NumPr); }, true},
      {"pPr pBdr", [] { return SameChildBack(&TEG_PPrBase::Create_PBdr); }, true},
      {"pPr shd", [] { return SameChildBack(&TEG_PPrBase::Create_Shd); }, true},
      {"pPr tabs", [] { return SameChildBack(&TEG_PPrBase::Create_Tabs); }, true},
      {"pPr spacing", [] { return SameChildBack(&TEG_PPrBase::Create_Spacing); }, true},
      {"pPr ind", [] { return SameChildBack(&TEG_PPrBase::Create_Ind); }, true},
      {"pPr jc", [] { return SameChildBack(&TEG_PPrBase::Create_Jc); }, true},
      {"pPr keepNext", [] { return SameChildBack(&TEG_PPrBase::Create_KeepNext); }, false},
      {"pPr pStyle", [] { return SameChildBack(&TEG_PPrBase::Create_PStyle); }, false},
      {"pPr rPr", [] { return SameChildBack(&TCT_PPr::Create_RPr); }, true},
      {"pPr sectPr", [] { return SameChildBack(&TCT_PPr::Create_SectPr); }, false},
      {"pPr pPrChange", [] { return SameChildBack(&TCT_PPr::Create_PPrChange); }, false},
      {"numPr ilvl", [] { return SameChildBack(&TCT_NumPr::Create_Ilvl); }, true},
      {"numPr numId", [] { return SameChildBack(&TCT_NumPr::Create_NumId); }, true},
      {"pBdr top", [] { return SameChildBack(&TCT_PBdr::Create_Top); }, false},
      {"sectPr titlePg", [] { return SameChildBack(&TEG_SectPrContents::Create_TitlePg); }, true},
      {"sectPr bidi", [] { return SameChildBack(&TEG_SectPrContents::Create_Bidi); }, true},
      {"sectPr pgSz", [] { return SameChildBack(&TEG_SectPrContents::Create_PgSz); }, false},
      {"tblPr tblW", [] { return SameChildBack(&TEG_TblPrBase::Create_TblW); }, true},
      {"tblPr jc", [] { return SameChildBack(&TEG_TblPrBase::Create_Jc); }, true},
      {"tblPr tblInd", [] { return SameChildBack(&TEG_TblPrBase::Create_TblInd); }, true},
      {"tblPr tblCaption", [] { return SameChildBack(&TEG_TblPrBase::Create_TblCaption); }, true},
      {"tblPr tblBorders", [] { return SameChildBack(&TEG_TblPrBase::Create_TblBorders); }, false},
      {"tblCellMar top", [] { return SameChildBack(&TCT_TblCellMar::Create_Top); }, true},
      {"tblPrEx tblW", [] { return SameChildBack(&TEG_TblPrExBase::Create_TblW); }, true},
      {"tblPrEx tblBorders", [] { return SameChildBack(&TEG_TblPrExBase::Create_TblBorders); }, false},
      {"trPr trHeight", [] { return SameChildBack(&TEG_TrPrBase::Create_TrHeight); }, true},
      {"trPr cnfStyle", [] { return SameChildBack(&TEG_TrPrBase::Create_CnfStyle); }, true},
      {"tcPr tcW", [] { return SameChildBack(&TEG_TcPrBase::Create_TcW); }, true},
      {"tcPr tcBorders", [] { return SameChildBack(&TEG_TcPrBase::Create_TcBorders); }, true},
      {"tcPr vMerge", [] { return SameChildBack(&TEG_TcPrBase::Create_VMerge); }, true},
      {"tcPr gridSpan", [] { return SameChildBack(&TEG_TcPrBase::Create_GridSpan); }, true},
      {"tcPr tcMar", [] { return SameChildBack(&TEG_TcPrBase::Create_TcMar); }, true},
      {"tcPr noWrap", [] { return SameChildBack(&TEG_TcPrBase::Create_NoWrap); }, false},
      {"tcBorders top", [] { return SameChildBack(&TCT_TcBorders::Create_Top); }, false},
      {"tcMar top", [] { return SameChildBack(&TCT_TcMar::Create_Top); }, true},
      {"lvl start", [] { return SameChildBack(&TCT_Lvl::Create_Start); }, true},
      {"lvl numFmt", [] { return SameChildBack(&TCT_Lvl::Create_NumFmt); }, false},
      {"p pPr", [] { return SameChildBack(&TCT_P::Create_PPr); }, true},
      {"tr trPr", [] { return SameChildBack(&TCT_Row::Create_TrPr); }, true},
      {"tr tblPrEx", [] { return SameChildBack(&TCT_Row::Create_TblPrEx); }, false},
      {"tc tcPr", [] { return SameChildBack(&TCT_Tc::Create_TcPr); }, true},
      {"tbl tblPr", [] { return SameChildBack(&TCT_Tbl::Create_TblPr); }, false},
      {"body sectPr", [] { return SameChildBack(&TCT_Body::Create_SectPr); }, true},
  };
  for (const TKind& c : cases) EXPECT_EQ(c.same(), c.get) << c.name;
  // The tab stop list of w:tabs, likewise.
  TDocxDocument doc;
  TCT_Tabs tabs(&doc);
  tabs.Create_TabBndList()->Add();
  EXPECT_EQ(tabs.Create_TabBndList()->Count(), 1);
}

TEST(WmlStory, NestingIsBounded) {
  // 10,000 tables inside each other: a clear error, no exhausted stack.
  std::string xml = "<w:document" + kNs + "><w:body>";
  for (int i = 0; i < 10000; ++i) xml += "<w:tbl><w:tr><w:tc>";
  for (int i = 0; i < 10000; ++i) xml += "</w:tc></w:tr></w:tbl>";
  xml += "</w:body></w:document>";
  TDocxDocument doc;
  try {
    Load(doc, xml);
    ADD_FAILURE() << "no error";
  } catch (const EQMVError& e) {
    EXPECT_NE(std::string(e.what()).find("nested deeper"), std::string::npos) << e.what();
  }
  // What was read up to the bound still writes.
  EXPECT_FALSE(Save(doc).empty());
}

TEST(WmlStory, RootAttributesAreEscapedAndPartsKeepTheirElement) {
  TDocxHeader h;
  // Names are UTF-8 like the rest of the file: kept elements and attributes keep theirs.
  Load(h, "<w:hdr" + kNs + " x:a=\"1 &amp; 2 &quot;q&quot;\" x:\u00f1=\"1\" xmlns:x=\"urn:x\"><w:p/>"
          "<x:caf\u00e9 x:\u00fc=\"\u00e9\">\u00f6</x:caf\u00e9></w:hdr>");
  const std::string out = Tight(Save(h));
  EXPECT_NE(out.find("x:a=\"1 &amp; 2 &quot;q&quot;\""), std::string::npos) << out;
  EXPECT_NE(out.find("x:\u00f1=\"1\""), std::string::npos) << out;
  EXPECT_NE(out.find("<x:caf\u00e9 x:\u00fc=\"\u00e9\">\u00f6</x:caf\u00e9>"), std::string::npos) << out;
  ASSERT_EQ(h.Errors().Count(), 1);
  EXPECT_NE(ToUtf8(h.Errors().Items(0)).find("\"x:caf\u00e9\""), std::string::npos) << ToUtf8(h.Errors().Items(0));
  EXPECT_NE(out.find("<w:hdr "), std::string::npos) << out;
  EXPECT_NE(out.find("</w:hdr>"), std::string::npos) << out;
  TDocxHeader again;
  Load(again, Save(h));
  EXPECT_EQ(Save(again), Save(h));
  // A part with nothing read still has its outermost element.
  TDocxComments none;
  EXPECT_NE(Tight(Save(none)).find("<w:comments "), std::string::npos);
}

// A conventional prefix the document element declares for another namespace
// and an inner element for its own: what was bound in its own is written
// under a declaration of its own namespace, so it reads back the same.
TEST(WmlStory, ConventionalPrefixesAreDeclaredForTheirOwnNamespace) {
  TDocxHeader h;
  Load(h, "<w:hdr" + kNs + " xmlns:v=\"urn:wrong\" xmlns:x=\"urn:x\"><w:p><w:r>"
          "<w:pict xmlns:v=\"urn:schemas-microsoft-com:vml\"><v:shape id=\"s\"/></w:pict></w:r></w:p></w:hdr>");
  const std::string out = Tight(Save(h));
  EXPECT_NE(out.find("xmlns:v=\"urn:schemas-microsoft-com:vml\""), std::string::npos) << out;
  EXPECT_EQ(out.find("urn:wrong"), std::string::npos) << out;
  EXPECT_NE(out.find("xmlns:x=\"urn:x\""), std::string::npos) << out;
  EXPECT_NE(out.find("<v:shape id=\"s\""), std::string::npos) << out;
  TDocxHeader again;
  Load(again, Save(h));
  EXPECT_EQ(Save(again), Save(h));
}

// Control characters XML cannot hold are not kept in values: a value of
// nothing else is not given, and the part writes again to the same bytes.
TEST(WmlStory, ValuesKeepNoControlCharacters) {
  TDocxStyles st;
  Load(st, "<w:styles" + kNs + "><w:style w:type=\"paragraph\" w:styleId=\"\x01\x02\">"
           "<w:name w:val=\"a\x01" "b\"/></w:style></w:styles>");
  const std::string out = Tight(Save(st));
  EXPECT_NE(out.find(R"(<w:style w:type="paragraph"><w:name w:val="ab"/></w:style>)"), std::string::npos) << out;
  TDocxStyles again;
  Load(again, Save(st));
  EXPECT_EQ(Save(again), Save(st));
}

TEST(WmlStory, KeptContentHasNoTagsWithoutAName) {
  // "<>", "<x:/>", a name with '/' or a NUL name no element, "/" names no
  // attribute: kept, they would be written as tags no reader takes back the
  // same way.
  static const char kNul[] = "><x\0y>t</x\0y></w:hdr>";
  const std::string kInputs[] = {
      "<w:hdr" + kNs + "><w:p/><><x:/></></w:hdr>",
      "<w:hdr" + kNs + " xmlns:x=\"urn:x\"><x:k><x:/>t<x:c/></x:k></w:hdr>",
      "<w:document" + kNs + "><><:>",
      "<w:hdr" + kNs + "><w:p/><a/b>t</a/b></w:hdr>",
      "<w:hdr" + kNs + std::string(kNul, sizeof kNul - 1),
      // An attribute named "/" read back as the empty-element mark.
      "<w:hdr" + kNs + "><w:p/><k /=\"\"> <b/></k></w:hdr>",
      // Names of no UTF-8: both prefixes were written as U+FFFD, the
      // declared one and the undeclared, so the second read bound the
      // element to WordprocessingML.
      "<w:hdr" + kNs + " xmlns:\xb1=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                       "<w:p/><\x80:docPartObj/><k \xff=\"1\"/></w:hdr>",
      // The same on the document element's own attributes, which are kept
      // too: a '/' in a name ended its tag on the next read.
      "<w:hdr xm/l=\"1\"" + kNs + "><w:p/></w:hdr>",
      // A conventional prefix bound to another namespace: the writer
      // declares it for its own, so the kept tag read back as markup
      // compatibility content (and went).
      "<w:hdr" + kNs + " xmlns:mc=\"urn:not-mc\"><w:p/><k><mc:AlternateContent/></k></w:hdr>",
      // A name that would read back as a declaration, alone in its parent
      // and between texts, which join.
      "<w:hdr" + kNs + "><w:p/><k>< !x/></k><j>a< !x/>b</j></w:hdr>",
      "<w:hdr" + kNs + "><w:p>< !x/></w:p></w:hdr>",
  };
  for (const std::string& in : kInputs) {
    TDocxHeader h;
    try {
      Load(h, in);
    } catch (const EQMVError&) {
    }
    const std::string out = Tight(Save(h));
    EXPECT_EQ(out.find("<>"), std::string::npos) << out;
    EXPECT_EQ(out.find("</>"), std::string::npos) << out;
    EXPECT_EQ(out.find("<x:/>"), std::string::npos) << out;
    EXPECT_EQ(out.find("a/b"), std::string::npos) << out;
    EXPECT_EQ(out.find('\0'), std::string::npos) << out;
    EXPECT_EQ(out.find("/=\""), std::string::npos) << out;
    EXPECT_EQ(out.find("\xef\xbf\xbd"), std::string::npos) << out;
    EXPECT_EQ(out.find("xm/l"), std::string::npos) << out;
    EXPECT_EQ(out.find("AlternateContent"), std::string::npos) << out;
    EXPECT_EQ(out.find("<!x"), std::string::npos) << out;
    if (in.find("<j>") != std::string::npos) {
      EXPECT_NE(out.find("<j>ab</j>"), std::string::npos) << out;
    }
    // What was written reads back as the same part: such tags count as no content.
    TDocxHeader again;
    Load(again, Save(h));
    EXPECT_EQ(Save(again), Save(h)) << in;
  }
}

}  // namespace

namespace {

// Elements no binding models keep their text before, between and behind their
// children, in order; layout alone between children stays the writer's.
TEST(WmlStory, KeptElementsKeepMixedContent) {
  const struct {
    const char* name;
    std::string body;  // inside w:body
    std::string kept;  // what the first write holds, byte for byte
  } cases[] = {
      {"TextAroundChildren", "<x:a>before<x:b/>between<x:c>in</x:c>after</x:a>",
       "<x:a>before<x:b/>between<x:c>in</x:c>after</x:a>\r"},
      {"Nested", "<x:a>1<x:b>2<x:c/>3</x:b>4</x:a>", "<x:a>1<x:b>2<x:c/>3</x:b>4</x:a>\r"},
      {"TextOnlyBehindAnEmptyChild", "<x:a><x:b/>tail</x:a>", "<x:a><x:b/>tail</x:a>\r"},
      {"BlanksOfMixedContentAreText", "<x:a>t <x:b/>\n <x:c/></x:a>", "<x:a>t <x:b/>\n <x:c/></x:a>\r"},
      {"References", "<x:a>a&amp;b<x:b q=\"1\"/>&lt;</x:a>", "<x:a>a&amp;b<x:b q=\"1\" />&lt;</x:a>\r"},
      {"LayoutOnly", "<x:a>\n  <x:b/>\n  <x:c>t</x:c>\n</x:a>", "<x:a>\r<x:b/>\r<x:c>t</x:c>\r</x:a>\r"},
      {"InsideAParagraph", "<w:p><x:a>q<x:b/></x:a><w:r><w:t>r</w:t></w:r></w:p>",
       "<x:a>q<x:b/></x:a>\r<w:r>\r<w:t>r</w:t>\r</w:r>\r"},
      {"DirectlyInAPicture", "<w:p><w:r><w:pict><v:x>a<v:y/>b</v:x>c<v:z/></w:pict></w:r></w:p>",
       "<w:pict><v:x>a<v:y/>b</v:x>c<v:z/></w:pict>\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TDocxDocument doc;
    Load(doc, "<w:document" + kNs + "><w:body>" + c.body + "</w:body></w:document>");
    const std::string out = Save(doc);
    EXPECT_NE(out.find(c.kept), std::string::npos) << out;
    TDocxDocument again;
    Load(again, out);
    EXPECT_EQ(Save(again), out);
  }
  // An unknown element of the document itself, as the fuzzer found it.
  TDocxDocument doc;
  Load(doc, "<w:document" + kNs + "><w:bod>y<w:p/>z</w:bod></w:document>");
  const std::string out = Save(doc);
  EXPECT_NE(out.find("<w:bod>y<w:p/>z</w:bod>"), std::string::npos) << out;
  TDocxDocument again;
  Load(again, out);
  EXPECT_EQ(Save(again), out);
}

}  // namespace
